#pragma once
// A linked GL program built from GLSL 330 sources, and its uniforms by name.
#include <string>
#include <string_view>

#include "client/Gl.h"
#include "engine/core/Result.h"

namespace client {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  // Compiles and links; the error says which stage failed and the driver's words.
  static engine::Result<ShaderProgram> build(std::string_view name, const std::string& vertex, const std::string& fragment);

  GLuint id() const { return program_.id(); }
  void use() const { glUseProgram(program_.id()); }
  // -1 for a uniform the program does not use (GL ignores sets of -1).
  GLint uniform(const char* name) const { return glGetUniformLocation(program_.id(), name); }

 private:
  GlObject program_;
};

}  // namespace client
