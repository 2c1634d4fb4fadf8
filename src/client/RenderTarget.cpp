/*
 * Keeps the GL buffers a frame is drawn into and moves the finished frame out of them. The order
 * is ensure, bindForDrawing, the drawing itself, resolve, then blitTo or read; these last two take
 * the plain framebuffer when there are samples and the drawn one when there are none. The size and
 * sample count stored by ensure steer the other calls, so it has to succeed first.
 */
#include "client/RenderTarget.h"

#include <algorithm>
#include <vector>

namespace client {
namespace {

// Zero samples gives plain storage. The new renderbuffer stays bound on return.
GlObject storage(GLenum format, int samples, int width, int height) {
  GlObject rb = GlObject::make(GlKind::Renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, rb.id());
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  return rb;
}

}  // namespace

bool RenderTarget::ensure(int width, int height, int samples) {
  // An unchanged target costs no GL call. A refused one had its framebuffer cleared below, so
  // asking again for the same size tries again.
  if (width == width_ && height == height_ && samples == samples_ && framebuffer_) return true;
  width_ = width;
  height_ = height;
  samples_ = samples;
  framebuffer_ = GlObject::make(GlKind::Framebuffer);
  color_ = storage(GL_RGBA8, samples, width, height);
  depth_ = storage(GL_DEPTH24_STENCIL8, samples, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A multisampled buffer has to be resolved before its pixels can be read; the plain copy needs
  // only colour, as depth is not used after drawing.
  if (samples > 0) {
    resolveFramebuffer_ = GlObject::make(GlKind::Framebuffer);
    resolveColor_ = storage(GL_RGBA8, 0, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_.id());
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  } else {
    // Frees what an earlier multisampled size left behind.
    resolveFramebuffer_.reset();
    resolveColor_.reset();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) framebuffer_.reset();
  return ok;
}

void RenderTarget::bindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glViewport(0, 0, width_, height_);
}

void RenderTarget::resolve() const {
  if (samples_ <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_.id());
  // The rectangles are equal because GL does not scale a multisampled blit.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// With samples, resolve must have run for this frame, or the copy shows what the plain framebuffer
// held before.
void RenderTarget::blitTo(GLuint framebuffer) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::read(Image& out) const {
  out = Image(width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> bottomUp(out.rgba.size());
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  // GL delivers the bottom row first, so the rows are turned over: at height 3, row 0 of the
  // picture comes from row 2 of the buffer.
  for (int y = 0; y < height_; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)), row, out.at(0, y));
  // A frame is opaque; what blending left in alpha means nothing.
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace client
