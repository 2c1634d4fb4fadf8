/*
 * Draws the UI by collecting it first and sending it to GL afterwards. For world or screen
 * canvases, drawCanvases() empties the shared lists, walks each canvas with visit(), and lets
 * flush() upload and draw the result. Images, sliders and text append to the same vertex and index
 * lists in tree order, so later elements lie on top, and one shader with two textures serves them
 * all. Only a change of clip rectangle starts a new segment, which is a draw call of its own. Text
 * layouts are cached across frames; the other lists are rebuilt on each pass.
 */
#include "client/UiDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <typeinfo>

#include "client/Font.h"
#include "client/Shaders.h"
#include "client/TextureLibrary.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace client {
namespace {

constexpr float kPressedDim = 0.78f;
// Both the age at which an unused text layout may be dropped and the number of frames between the
// sweeps that drop them.
constexpr std::uint64_t kTextCacheFrames = 300;
const engine::Color kSliderFill{0.33f, 0.62f, 1.0f, 1.0f};

std::uint8_t unorm(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The element's place brought up to date with its parent's rectangle (a parent that
// resized since anyone last asked); every reader of a rectangle's place does this.
engine::Rect settledRect(const engine::RectTransform& rt) {
  (void)rt.anchoredPosition();
  return rt.rect();
}

// Rectangles that do not meet give a size of 0, not a negative one: 0..10 and 20..30 give x = 20
// and width 0. glScissor rejects negative sizes, while a size of 0 clips everything away.
engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// Where a ray from the centre of the square -1..1 at `degrees` leaves it.
engine::Vector2 squareEdge(float degrees) {
  float a = degrees * 3.14159265f / 180.0f;
  float dx = std::cos(a), dy = std::sin(a);
  // Scales the larger component to 1: 45 degrees gives (1, 1) and 30 degrees gives (1, 0.577). The
  // larger of |cos| and |sin| is at least 0.707, so the division cannot be by zero.
  float s = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
  return {dx * s, dy * s};
}

}  // namespace

engine::Result<std::unique_ptr<UiDrawer>> UiDrawer::create(std::unique_ptr<Font> font) {
  std::unique_ptr<UiDrawer> d(new UiDrawer());
  auto source = shaders::ui();
  auto p = ShaderProgram::build("ui", source.vertex, source.fragment);
  if (!p) return p.error();
  d->program_ = std::move(p.value());
  d->matrix_ = d->program_.uniform("uMatrix");
  d->program_.use();
  // Sampler uniforms belong to the program and need it in use when they are set. Units 0 and 1
  // have to match the ones flush() binds the sprites and the font to.
  glUniform1i(d->program_.uniform("uSprites"), 0);
  glUniform1i(d->program_.uniform("uFont"), 1);
  d->font_ = std::move(font);

  d->vertexArray_ = GlObject::make(GlKind::VertexArray);
  d->vertexBuffer_ = GlObject::make(GlKind::Buffer);
  d->indexBuffer_ = GlObject::make(GlKind::Buffer);
  // The vertex array records the attribute layout and the index buffer binding, so flush() gets
  // both back by binding it. The vertex buffer must be bound before the glVertexAttribPointer
  // calls, as each of them captures the buffer bound at that moment.
  glBindVertexArray(d->vertexArray_.id());
  glBindBuffer(GL_ARRAY_BUFFER, d->vertexBuffer_.id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->indexBuffer_.id());
  auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised, so the four bytes reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, rgba)));
  glEnableVertexAttribArray(3);
  // Tells the shader what a vertex belongs to: 0 for sprites, 1 for glyphs, 2 for glyphs to be
  // thickened into bold.
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, kind)));
  glBindVertexArray(0);

  d->spriteTexture_ = uploadTexture(d->atlas_.image(), TextureWrap::Clamp);
  d->fontTexture_ = GlObject::make(GlKind::Texture);
  glBindTexture(GL_TEXTURE_2D, d->fontTexture_.id());
  // Only reserves one byte per texel. flush() copies the font's atlas in when its version differs
  // from the one last uploaded. There are no mipmaps, hence the plain linear filter below.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return d;
}

UiDrawer::~UiDrawer() = default;

void UiDrawer::drawWorldCanvases(engine::Device& device, const FrameView& view, RenderStats& stats) {
  // World canvases are placed by the camera's view projection, so without a camera there is
  // nothing to draw them with.
  if (view.hasCamera) drawCanvases(device, true, view, stats);
}

void UiDrawer::drawScreenCanvases(engine::Device& device, const FrameView& view, RenderStats& stats) {
  drawCanvases(device, false, view, stats);
}

void UiDrawer::drawCanvases(engine::Device& device, bool world, const FrameView& view, RenderStats& stats) {
  frame_ = device.time().frameCount;
  engine::CanvasRegistry::of(device).rootsInDrawOrder(canvases_);
  vertices_.clear();
  indices_.clear();
  segments_.clear();
  // Holds addresses of transforms met during one walk, so it must not outlive that walk.
  scrollContents_.clear();

  caretText_ = nullptr;
  if (auto* events = device.findLocal<engine::EventSystem>())
    if (engine::InputField* field = events->focused())
      if (std::fmod(device.time().time, 1.0) < 0.55) caretText_ = field->textComponent.get();

  for (engine::Canvas* c : canvases_) {
    // Skips the other kind: screen canvases in the world pass, world canvases in the screen pass.
    if (c->isScreenSpace() == world) continue;
    c->refresh();
    visit(c->transform(), {1.0f, Clip{}}, device);
  }
  if (indices_.empty()) return;

  const engine::ScreenState& screen = engine::Screen::of(device);
  // On the screen one unit is one screen pixel, with the origin at the bottom left. The wide depth
  // range keeps elements with a z offset from being cut away.
  engine::Matrix4x4 matrix = world ? view.viewProjection
                                   : engine::Matrix4x4::Ortho(0, static_cast<float>(screen.width), 0,
                                                              static_cast<float>(screen.height), -1e5f, 1e5f);
  // Clip rectangles are in screen pixels, while the scissor works in pixels of the target. A
  // target 2160 high for a screen 1080 high gives a factor of 2.
  flush(matrix, world, static_cast<float>(view.height) / static_cast<float>(screen.height), stats);

  // A layout last used in frame 250 survives the sweep at 300 and goes at 600, since 250 + 300 <
  // 600. Adding to the stored frame avoids a subtraction that would wrap in the first 300 frames.
  if (frame_ % kTextCacheFrames == 0)
    std::erase_if(texts_, [this](const auto& entry) { return entry.second.frame + kTextCacheFrames < frame_; });
}

// Goes depth first, parent before children, and an inactive object hides its whole subtree. The
// state is passed by value, so the alpha and clip a branch sets reach its descendants but not its
// siblings. Components are matched by exact type: a class derived from Image, say, is not drawn
// here without a line of its own.
void UiDrawer::visit(const engine::Transform& t, Visit state, engine::Device& device) {
  const engine::GameObject& o = t.gameObject();
  if (!o.activeSelf()) return;
  const engine::Image* image = nullptr;
  const engine::Text* text = nullptr;
  const engine::Selectable* widget = nullptr;
  const engine::Slider* slider = nullptr;
  const engine::ScrollRect* scroll = nullptr;
  const engine::CanvasGroup* group = nullptr;
  for (const auto& c : o.components()) {
    const engine::Component& component = *c;
    const std::type_info& type = typeid(component);
    if (type == typeid(engine::Image)) image = image ? image : static_cast<const engine::Image*>(c.get());
    else if (type == typeid(engine::Text)) text = text ? text : static_cast<const engine::Text*>(c.get());
    else if (type == typeid(engine::Button) || type == typeid(engine::InputField)) widget = static_cast<const engine::Selectable*>(c.get());
    else if (type == typeid(engine::Slider)) widget = slider = static_cast<const engine::Slider*>(c.get());
    else if (type == typeid(engine::ScrollRect)) scroll = static_cast<const engine::ScrollRect*>(c.get());
    else if (type == typeid(engine::CanvasGroup)) group = static_cast<const engine::CanvasGroup*>(c.get());
  }
  if (group && group->enabled()) {
    float a = std::clamp(group->alpha, 0.0f, 1.0f);
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A group that ignores its parents starts
    // again from its own alpha.
    state.alpha = group->ignoreParentGroups ? a : state.alpha * a;
  }
  // A scroll area clips from its content downwards, not from the object that holds the ScrollRect,
  // so siblings of the content stay unclipped by it. The entry is made when the walk meets the
  // ScrollRect, hence the content must come later in the walk, as a descendant does.
  for (const auto& [content, clip] : scrollContents_)
    if (content == &t) {
      state.clip.screen = state.clip.on ? intersect(state.clip.screen, clip.screen) : clip.screen;
      state.clip.on = true;
    }
  if (scroll && scroll->enabled())
    if (engine::RectTransform* content = scroll->content.get()) {
      engine::RectTransform* viewport = scroll->viewport.get();
      // Without a viewport of its own, the scroll area clips to the rectangle of the object it
      // sits on.
      if (!viewport) viewport = o.GetComponent<engine::RectTransform>();
      if (viewport) {
        (void)settledRect(*viewport);
        engine::Rect r = viewport->screenRect();
        // Already cut by the clip in force here, so a scroll area inside another cannot show
        // outside the outer one.
        scrollContents_.push_back({&content->transform(), Clip{true, state.clip.on ? intersect(state.clip.screen, r) : r}});
      }
    }
  setClip(state.clip);

  // Negative: greyed out, not interactable.
  float dim = 1.0f;
  if (widget && widget->enabled()) dim = !widget->IsInteractable() ? -1.0f : widget->isPressed() ? kPressedDim : 1.0f;
  // At zero alpha only this object's own drawing is skipped. The children are still visited,
  // because a group below that ignores its parents can be visible again.
  if (state.alpha > 0.0f) {
    if (image && image->enabled()) addImage(*image, state.alpha, dim, device);
    // A slider has no colour to dim, so a greyed out one is drawn at half alpha. A pressed one
    // looks the same as at rest.
    if (slider && slider->enabled()) addSlider(*slider, state.alpha * (dim < 0 ? 0.5f : 1.0f));
    if (text && text->enabled()) addText(*text, state.alpha);
  }
  for (const engine::Transform* child : t.children()) visit(*child, state, device);
}

// Starts a segment at the current end of the index list only if the clip really changes, since
// each segment costs a draw call. Runs before an element adds anything, so the first call creates
// the segment that starts at index 0.
void UiDrawer::setClip(const Clip& clip) {
  if (!segments_.empty()) {
    const Clip& last = segments_.back().clip;
    if (last.on == clip.on && (!clip.on || last.screen == clip.screen)) return;
    if (segments_.back().firstIndex == indices_.size()) {
      segments_.back().clip = clip;  // nothing was drawn under the old clip
      return;
    }
  }
  segments_.push_back({indices_.size(), clip});
}

const Sprite& UiDrawer::spriteFor(const std::string& name, engine::Device& device) {
  if (name.empty()) return atlas_.white();
  if (const Sprite* s = atlas_.find(name)) return *s;
  // The name is remembered so that the warning appears once and not on each frame.
  if (std::find(unknownSprites_.begin(), unknownSprites_.end(), name) == unknownSprites_.end()) {
    device.log().warn("the sprite \"{}\" is not one the renderer makes: drawn as a plain rectangle", name);
    unknownSprites_.push_back(name);
  }
  return atlas_.white();
}

std::uint32_t UiDrawer::addVertex(const engine::Matrix4x4& m, float x, float y, float u, float v, engine::Color c, float kind) {
  // Positions are transformed here and not in the shader, which is what lets elements with
  // different transforms share one draw call.
  engine::Vector3 p = m.MultiplyPoint3x4({x, y, 0});
  vertices_.push_back({p.x, p.y, p.z, u, v, {unorm(c.r), unorm(c.g), unorm(c.b), unorm(c.a)}, kind});
  return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void UiDrawer::addQuad(const engine::Matrix4x4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                       float v1, engine::Color c, float kind) {
  // Empty and inverted quads are dropped. Callers rely on this for slices squeezed to nothing, and
  // must pass the smaller coordinate first.
  if (x1 <= x0 || y1 <= y0) return;
  std::uint32_t a = addVertex(m, x0, y0, u0, v0, c, kind);
  std::uint32_t b = addVertex(m, x0, y1, u0, v1, c, kind);
  std::uint32_t d = addVertex(m, x1, y1, u1, v1, c, kind);
  std::uint32_t e = addVertex(m, x1, y0, u1, v0, c, kind);
  // Two triangles over four shared corners. Their winding turns round under a mirroring transform,
  // which is why flush() switches face culling off.
  indices_.insert(indices_.end(), {a, b, d, a, d, e});
}

void UiDrawer::addImage(const engine::Image& image, float alpha, float dim, engine::Device& device) {
  engine::Rect r = settledRect(image.rectTransform());
  engine::Color c = image.color();
  c.a *= alpha;
  if (dim < 0) {
    // The greyed out look: as dark as a pressed widget and half as opaque.
    c = {c.r * kPressedDim, c.g * kPressedDim, c.b * kPressedDim, c.a * 0.5f};
  } else {
    c = {c.r * dim, c.g * dim, c.b * dim, c.a};
  }
  if (c.a <= 0.001f || r.width <= 0 || r.height <= 0) return;
  const engine::Matrix4x4 m = image.transform().localToWorldMatrix();
  const Sprite& s = spriteFor(image.sprite, device);

  // Shrinks the longer side about the centre: a square sprite in a rectangle of 200 by 100 is
  // drawn 100 by 100, with 50 left free on both sides. Sliced images skip this, as their borders
  // already keep the corners' shape.
  if (image.preserveAspect && image.type != engine::ImageType::Sliced && s.width > 0 && s.height > 0) {
    float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
    engine::Vector2 centre = r.center();
    if (r.width / r.height > aspect) r.width = r.height * aspect;
    else r.height = r.width / aspect;
    r.x = centre.x - r.width * 0.5f;
    r.y = centre.y - r.height * 0.5f;
  }

  if (image.type == engine::ImageType::Sliced && s.border > 0) {
    // Corners keep their size until the rectangle is too small for two of them. With a border of
    // 16 and a width of 20, bx is 10, so the corners are squeezed together and addQuad() drops the
    // middle column, which has no width. The texture still gives the full border.
    float bx = std::min(s.border, r.width * 0.5f), by = std::min(s.border, r.height * 0.5f);
    float du = (s.u1 - s.u0) * s.border / static_cast<float>(s.width), dv = (s.v1 - s.v0) * s.border / static_cast<float>(s.height);
    const float xs[4] = {r.xMin(), r.xMin() + bx, r.xMax() - bx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + by, r.yMax() - by, r.yMax()};
    const float us[4] = {s.u0, s.u0 + du, s.u1 - du, s.u1};
    const float vs[4] = {s.v0, s.v0 + dv, s.v1 - dv, s.v1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) addQuad(m, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c, 0);
    return;
  }

  const float fill = image.fillAmount();
  // Sliced images whose sprite has no border arrive here too and are stretched whole.
  if (image.type != engine::ImageType::Filled || fill >= 1.0f) {
    addQuad(m, r.xMin(), r.yMin(), r.xMax(), r.yMax(), s.u0, s.v0, s.u1, s.v1, c, 0);
    return;
  }
  if (fill <= 0.0f) return;
  switch (image.fillMethod) {
    case engine::FillMethod::Horizontal: {
      // Rectangle and texture are cut by the same fraction, so the picture is uncovered and not
      // squashed: a fill of 0.25 on a width of 200 shows the first 50 units, or the last 50 from
      // origin 1.
      float w = r.width * fill, du = (s.u1 - s.u0) * fill;
      if (image.fillOrigin == 1) addQuad(m, r.xMax() - w, r.yMin(), r.xMax(), r.yMax(), s.u1 - du, s.v0, s.u1, s.v1, c, 0);
      else addQuad(m, r.xMin(), r.yMin(), r.xMin() + w, r.yMax(), s.u0, s.v0, s.u0 + du, s.v1, c, 0);
      return;
    }
    case engine::FillMethod::Vertical: {
      float h = r.height * fill, dv = (s.v1 - s.v0) * fill;
      if (image.fillOrigin == 1) addQuad(m, r.xMin(), r.yMax() - h, r.xMax(), r.yMax(), s.u0, s.v1 - dv, s.u1, s.v1, c, 0);
      else addQuad(m, r.xMin(), r.yMin(), r.xMax(), r.yMin() + h, s.u0, s.v0, s.u1, s.v0 + dv, c, 0);
      return;
    }
    case engine::FillMethod::Radial360: {
      // A fan from the centre, through every corner the sweep passes, to where it ends.
      constexpr std::array<float, 4> kStart{-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
      float start = kStart[static_cast<std::size_t>(std::clamp(image.fillOrigin, 0, 3))];
      // Angles grow anticlockwise, as y points up, so a clockwise fill sweeps through negative
      // degrees.
      float sweep = fill * 360.0f * (image.fillClockwise ? -1.0f : 1.0f);
      engine::Vector2 centre = r.center();
      float cu = (s.u0 + s.u1) * 0.5f, cv = (s.v0 + s.v1) * 0.5f;
      auto point = [&](float degrees) {
        engine::Vector2 e = squareEdge(degrees);
        return addVertex(m, centre.x + e.x * r.width * 0.5f, centre.y + e.y * r.height * 0.5f, cu + e.x * (s.u1 - s.u0) * 0.5f,
                         cv + e.y * (s.v1 - s.v0) * 0.5f, c, 0);
      };
      std::uint32_t hub = addVertex(m, centre.x, centre.y, cu, cv, c, 0);
      std::uint32_t previous = point(start);
      float end = start + sweep;
      float step = sweep < 0 ? -90.0f : 90.0f;
      // Corners sit at 45 degrees plus multiples of 90.
      float corner = 45.0f + 90.0f * (sweep < 0 ? std::floor((start - 45.0f) / 90.0f) : std::ceil((start - 45.0f) / 90.0f));
      if (corner == start) corner += step;
      // A straight line between two edge points would cut off a corner lying between them, so each
      // corner passed becomes a point of the fan. From the top (90), clockwise with a fill of
      // 0.25, the sweep ends at 0: the corner at 45 is added, the next at -45 is past the end, and
      // two triangles fill the quarter.
      while ((sweep < 0 && corner > end) || (sweep > 0 && corner < end)) {
        std::uint32_t next = point(corner);
        indices_.insert(indices_.end(), {hub, previous, next});
        previous = next;
        corner += step;
      }
      std::uint32_t last = point(end);
      indices_.insert(indices_.end(), {hub, previous, last});
      return;
    }
  }
}

// Draws a bar from the slider's low end to its value and a round handle on top. For a rectangle of
// 200 by 20 at value 0.25, left to right, the handle's centre is 50 from the left, the bar is 8
// high and the handle 24 across. The handle is thus larger than the rectangle's thickness and
// reaches 12 past its end at 0 and 1.
void UiDrawer::addSlider(const engine::Slider& slider, float alpha) {
  engine::Rect r = settledRect(slider.rectTransform());
  if (r.width <= 0 || r.height <= 0) return;
  const engine::Matrix4x4 m = slider.transform().localToWorldMatrix();
  using D = engine::SliderDirection;
  const bool horizontal = slider.direction == D::LeftToRight || slider.direction == D::RightToLeft;
  const bool reversed = slider.direction == D::RightToLeft || slider.direction == D::TopToBottom;
  const float v = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
  const Sprite& white = atlas_.white();
  // Dereferenced without a test, so the atlas must keep a sprite of this name.
  const Sprite& knob = *atlas_.find("knob");
  engine::Color fill = kSliderFill;
  fill.a *= alpha;
  engine::Color handle{1, 1, 1, alpha};
  engine::Vector2 centre = r.center();
  if (horizontal) {
    float thickness = r.height, at = reversed ? r.xMax() - v * r.width : r.xMin() + v * r.width;
    float y0 = centre.y - thickness * 0.2f, y1 = centre.y + thickness * 0.2f;
    // When reversed, the value lies before the end the bar grows from; min and max put the corners
    // in the order addQuad() needs.
    addQuad(m, std::min(at, reversed ? r.xMax() : r.xMin()), y0, std::max(at, reversed ? r.xMax() : r.xMin()), y1, white.u0,
            white.v0, white.u1, white.v1, fill, 0);
    float k = thickness * 0.6f;
    addQuad(m, at - k, centre.y - k, at + k, centre.y + k, knob.u0, knob.v0, knob.u1, knob.v1, handle, 0);
  } else {
    float thickness = r.width, at = reversed ? r.yMax() - v * r.height : r.yMin() + v * r.height;
    float x0 = centre.x - thickness * 0.2f, x1 = centre.x + thickness * 0.2f;
    addQuad(m, x0, std::min(at, reversed ? r.yMax() : r.yMin()), x1, std::max(at, reversed ? r.yMax() : r.yMin()), white.u0,
            white.v0, white.u1, white.v1, fill, 0);
    float k = thickness * 0.6f;
    addQuad(m, centre.x - k, at - k, centre.x + k, at + k, knob.u0, knob.v0, knob.u1, knob.v1, handle, 0);
  }
}

// Returns the text's cached layout, made anew if something it depends on has changed. A setting
// that affects the layout has to be added both to the comparison and to the values stored at the
// end, or stale quads would be drawn. Alpha is left out on purpose: addText() applies it to the
// finished quads, so a fading text is not laid out again.
const TextLayout& UiDrawer::layoutOf(const engine::Text& text, const engine::Rect& rect, std::uint64_t frame) {
  CachedText& c = texts_[&text];
  // Stamped even when the layout is reused, since the sweep in drawCanvases() goes by this.
  c.frame = frame;
  const engine::Color color = text.color();
  const bool same = c.version == text.textVersion() && c.width == rect.width && c.height == rect.height &&
                    c.fontSize == text.fontSize && c.alignment == static_cast<int>(text.alignment) &&
                    c.lineSpacing == text.lineSpacing && c.bold == text.bold && c.rich == text.supportRichText &&
                    c.color == color && c.width >= 0;
  if (same) return c.layout;
  if (text.supportRichText) {
    engine::RichText::Parse(text.text(), color, text.bold, runs_);
  } else {
    // Plain text is a single run. Resizing the shared list also drops runs left over from the text
    // before.
    runs_.resize(1);
    runs_[0].text = text.text();
    runs_[0].color = color;
    runs_[0].bold = text.bold;
  }
  TextStyle style{static_cast<float>(text.fontSize), text.alignment, text.lineSpacing};
  // Laid out about the rectangle's own origin; the rectangle's place is in the matrix.
  layouter_.layout(*font_, runs_, style, rect, c.layout);
  c.version = text.textVersion();
  c.width = rect.width;
  c.height = rect.height;
  c.fontSize = text.fontSize;
  c.alignment = static_cast<int>(text.alignment);
  c.lineSpacing = text.lineSpacing;
  c.bold = text.bold;
  c.rich = text.supportRichText;
  c.color = color;
  return c.layout;
}

void UiDrawer::addText(const engine::Text& text, float alpha) {
  engine::Rect r = settledRect(text.rectTransform());
  const TextLayout& layout = layoutOf(text, r, frame_);
  const engine::Matrix4x4 m = text.transform().localToWorldMatrix();
  for (const GlyphQuad& q : layout.quads) {
    engine::Color c = q.color;
    c.a *= alpha;
    addQuad(m, q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, c, q.thicken ? 2.0f : 1.0f);
  }
  // For a font size of 20 the caret stands 1 unit after the last character, is 1.5 wide (the
  // minimum, as 0.07 * 20 is 1.4), and reaches from 4.4 below the baseline up to the ascent.
  if (&text == caretText_) {
    const Sprite& white = atlas_.white();
    float size = static_cast<float>(text.fontSize);
    engine::Color c = text.color();
    c.a *= alpha;
    float x = layout.caret.x + size * 0.05f;
    addQuad(m, x, layout.caret.y - size * 0.22f, x + std::max(1.5f, size * 0.07f), layout.caret.y + layout.ascent, white.u0,
            white.v0, white.u1, white.v1, c, 0);
  }
}

void UiDrawer::flush(const engine::Matrix4x4& matrix, bool world, float screenToTarget, RenderStats& stats) {
  // Bound first, because the index buffer uploads below go to whichever buffer this vertex array
  // holds.
  glBindVertexArray(vertexArray_.id());
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.id());
  if (vertices_.size() > vertexCapacity_) {
    // Grows at least twofold, so a UI that grows slowly does not reallocate each frame: a capacity
    // of 1000 becomes 2000 for 1200 vertices, but 5000 for 5000.
    vertexCapacity_ = std::max(vertices_.size(), vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
  if (indices_.size() > indexCapacity_) {
    indexCapacity_ = std::max(indices_.size(), indexCapacity_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_ * sizeof(std::uint32_t)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)), indices_.data());

  program_.use();
  glUniformMatrix4fv(matrix_, 1, GL_FALSE, matrix.m);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, fontTexture_.id());
  // Comes after the whole walk, so glyphs the font added while texts were laid out are in the
  // texture before they are drawn. The rows are single bytes without padding, hence the alignment
  // of 1.
  if (fontVersion_ != font_->atlasVersion()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, Font::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, font_->atlas().data());
    fontVersion_ = font_->atlasVersion();
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_.id());

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (world) {
    // The scene can hide world canvases, but they write no depth themselves, so overlapping
    // elements in one plane blend in drawing order and do not cut each other out.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const Segment& s = segments_[i];
    // A segment runs to where the next one starts, the last to the end of the list.
    std::size_t end = i + 1 < segments_.size() ? segments_[i + 1].firstIndex : indices_.size();
    if (end <= s.firstIndex) continue;
    if (s.clip.on) {
      glEnable(GL_SCISSOR_TEST);
      const engine::Rect& c = s.clip.screen;
      // The origin is rounded down and the size up to whole pixels: at a factor of 1.5, x = 11 and
      // width 21 become 16 and 32.
      glScissor(static_cast<GLint>(std::floor(c.x * screenToTarget)), static_cast<GLint>(std::floor(c.y * screenToTarget)),
                static_cast<GLsizei>(std::ceil(c.width * screenToTarget)), static_cast<GLsizei>(std::ceil(c.height * screenToTarget)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // With an index buffer bound, the last argument is a byte offset into it and not an address.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - s.firstIndex), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(s.firstIndex * sizeof(std::uint32_t)));
    ++stats.drawCalls;
  }
  // Six indices count as one quad, so the triangles of a radial fill count as halves.
  stats.uiQuads += static_cast<int>(indices_.size() / 6);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  // Depth writing has to be on again for later passes, as glClear leaves the depth buffer alone
  // while it is off. Face culling and the depth test are not put back, so a pass that depends on
  // them must set them itself.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace client
