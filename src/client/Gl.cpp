/*
 * Pairs the GL call that creates each kind of name with the one that deletes it. A new kind needs
 * a case in both switches, or its names would stay 0 or leak.
 */
#include "client/Gl.h"

namespace client {

GlObject GlObject::make(GlKind kind) {
  GLuint id = 0;
  switch (kind) {
    case GlKind::Buffer: glGenBuffers(1, &id); break;
    case GlKind::VertexArray: glGenVertexArrays(1, &id); break;
    case GlKind::Texture: glGenTextures(1, &id); break;
    case GlKind::Framebuffer: glGenFramebuffers(1, &id); break;
    case GlKind::Renderbuffer: glGenRenderbuffers(1, &id); break;
    case GlKind::Program: id = glCreateProgram(); break;
  }
  return {kind, id};
}

void GlObject::reset() {
  // An empty or moved-from owner makes no GL call, so it may go without a context.
  if (!id_) return;
  switch (kind_) {
    case GlKind::Buffer: glDeleteBuffers(1, &id_); break;
    case GlKind::VertexArray: glDeleteVertexArrays(1, &id_); break;
    case GlKind::Texture: glDeleteTextures(1, &id_); break;
    case GlKind::Framebuffer: glDeleteFramebuffers(1, &id_); break;
    case GlKind::Renderbuffer: glDeleteRenderbuffers(1, &id_); break;
    case GlKind::Program: glDeleteProgram(id_); break;
  }
  // Cleared so that a second reset, or the destructor after one, does not delete the name twice.
  id_ = 0;
}

}  // namespace client
