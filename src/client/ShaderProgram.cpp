/*
 * Turns a vertex and a fragment source into one linked GL program. Each stage is compiled on its
 * own, then both are attached and linked, and the first step that fails ends the build with an
 * error carrying the driver's log. All of it needs a current GL context.
 */
#include "client/ShaderProgram.h"

#include <vector>

namespace client {
namespace {

// Gives the caller a shader to own only when it returns true; on failure the shader is deleted and
// set to 0.
bool compile(GLenum stage, const std::string& source, GLuint& shader, std::string& log) {
  shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // One zeroed char at the least, so a reported length of 0 still reads as an empty string.
  std::vector<char> text2(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text2.size()), nullptr, text2.data());
  log = text2.data();
  glDeleteShader(shader);
  shader = 0;
  return false;
}

}  // namespace

engine::Result<ShaderProgram> ShaderProgram::build(std::string_view name, const std::string& vertex, const std::string& fragment) {
  std::string log;
  GLuint vs = 0, fs = 0;
  if (!compile(GL_VERTEX_SHADER, vertex, vs, log))
    return engine::Error{"the " + std::string(name) + " vertex shader does not compile: " + log};
  if (!compile(GL_FRAGMENT_SHADER, fragment, fs, log)) {
    glDeleteShader(vs);
    return engine::Error{"the " + std::string(name) + " fragment shader does not compile: " + log};
  }
  ShaderProgram p;
  p.program_ = GlObject::make(GlKind::Program);
  glAttachShader(p.id(), vs);
  glAttachShader(p.id(), fs);
  glLinkProgram(p.id());
  // Attached shaders are only flagged here: GL frees them once the program lets them go.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p.id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char text[1024] = {};
    glGetProgramInfoLog(p.id(), sizeof text, nullptr, text);
    return engine::Error{"the " + std::string(name) + " shader does not link: " + text};
  }
  return p;
}

}  // namespace client
