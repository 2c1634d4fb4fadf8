#pragma once
// The framebuffer a frame is drawn into: colour and depth-stencil of the frame's size,
// multisampled when asked. After a frame it is resolved into a plain one, which is what the
// window shows and what a screenshot reads, never the window's back buffer.
#include "client/Gl.h"
#include "client/Image.h"

namespace client {

class RenderTarget {
 public:
  // Makes the target width x height with `samples` (0 for none); false when the driver
  // refuses the framebuffer.
  bool ensure(int width, int height, int samples);
  void bindForDrawing() const;
  // Brings a multisampled frame into the plain framebuffer.
  void resolve() const;
  // Copies the resolved frame to another framebuffer (0: the window) of the same size.
  void blitTo(GLuint framebuffer) const;
  // The resolved frame as opaque RGBA, rows from the top down.
  void read(Image& out) const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLuint resolvedFramebuffer() const { return samples_ > 0 ? resolveFramebuffer_.id() : framebuffer_.id(); }

  GlObject framebuffer_, color_, depth_;
  GlObject resolveFramebuffer_, resolveColor_;
  int width_ = 0, height_ = 0, samples_ = -1;
};

}  // namespace client
