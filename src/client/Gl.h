#pragma once
// OpenGL through epoxy, and an owner for GL names so that the renderer's resources go away
// with it. Every GL call needs the window's context current on the calling thread.
#include <epoxy/gl.h>

#include <utility>

namespace client {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program };

// One GL name of a kind, deleted when the owner goes; movable, not copyable.
class GlObject {
 public:
  GlObject() = default;
  GlObject(GlKind kind, GLuint id) : kind_(kind), id_(id) {}
  GlObject(GlObject&& o) noexcept : kind_(o.kind_), id_(std::exchange(o.id_, 0)) {}
  GlObject& operator=(GlObject&& o) noexcept {
    if (this != &o) {
      reset();
      kind_ = o.kind_;
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;
  ~GlObject() { reset(); }

  static GlObject make(GlKind kind);

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset();

 private:
  GlKind kind_ = GlKind::Buffer;
  GLuint id_ = 0;
};

}  // namespace client
