#pragma once
// Draws the canvases: world canvases (plates over ships) in the world, through the camera,
// then the screen canvases in their sorting order, each in the order of its tree. Every
// canvas's quads go into one buffer and are drawn in as few batches as the clipping of
// scroll views allows.
//
// Images draw their sprite (or a plain rectangle) tinted by their colour, simple,
// nine-sliced or filled (horizontal, vertical, radial). A widget's own image is dimmed
// while it is pressed and greyed out while it is not interactable. Sliders draw their fill
// and knob over their own image. Texts draw their styled runs with the game's font; a
// focused input field shows a blinking caret after its text. Fade groups multiply the
// alpha of everything below them. A scroll view shows its content only inside its viewport.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/FrameView.h"
#include "client/Gl.h"
#include "client/RenderStats.h"
#include "client/ShaderProgram.h"
#include "client/SpriteAtlas.h"
#include "client/TextLayout.h"
#include "engine/core/Result.h"
#include "engine/ui/Rect.h"

namespace engine {
class Canvas;
class Device;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace client {

class Font;

class UiDrawer {
 public:
  static engine::Result<std::unique_ptr<UiDrawer>> create(std::unique_ptr<Font> font);
  ~UiDrawer();

  void drawWorldCanvases(engine::Device& device, const FrameView& view, RenderStats& stats);
  void drawScreenCanvases(engine::Device& device, const FrameView& view, RenderStats& stats);

 private:
  struct Vertex {
    float x, y, z;
    float u, v;
    std::uint8_t rgba[4];
    float kind;  // 0 sprite, 1 text, 2 text drawn bold
  };
  struct Clip {
    bool on = false;
    engine::Rect screen;  // pixels
  };
  struct Segment {
    std::size_t firstIndex;
    Clip clip;
  };
  struct CachedText {
    std::uint64_t version = 0;
    float width = -1, height = -1;
    int fontSize = 0;
    int alignment = 0;
    float lineSpacing = 0;
    bool bold = false, rich = false;
    engine::Color color;
    TextLayout layout;
    std::uint64_t frame = 0;
  };
  struct Visit {
    float alpha;
    Clip clip;
  };

  UiDrawer() = default;
  void drawCanvases(engine::Device& device, bool world, const FrameView& view, RenderStats& stats);
  void visit(const engine::Transform& t, Visit state, engine::Device& device);
  void addImage(const engine::Image& image, float alpha, float dim, engine::Device& device);
  void addSlider(const engine::Slider& slider, float alpha);
  void addText(const engine::Text& text, float alpha);
  const TextLayout& layoutOf(const engine::Text& text, const engine::Rect& rect, std::uint64_t frame);
  void addQuad(const engine::Matrix4x4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
               engine::Color c, float kind);
  std::uint32_t addVertex(const engine::Matrix4x4& m, float x, float y, float u, float v, engine::Color c, float kind);
  void setClip(const Clip& clip);
  void flush(const engine::Matrix4x4& matrix, bool world, float screenToTarget, RenderStats& stats);
  const Sprite& spriteFor(const std::string& name, engine::Device& device);

  std::unique_ptr<Font> font_;
  SpriteAtlas atlas_;
  ShaderProgram program_;
  GLint matrix_ = -1;
  GlObject vertexArray_, vertexBuffer_, indexBuffer_, spriteTexture_, fontTexture_;
  std::uint64_t fontVersion_ = 0;
  std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;

  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Segment> segments_;
  std::vector<engine::Canvas*> canvases_;
  std::vector<std::pair<const engine::Transform*, Clip>> scrollContents_;  // content -> its viewport
  std::unordered_map<const engine::Text*, CachedText> texts_;
  std::vector<engine::TextRun> runs_;
  std::vector<std::string> unknownSprites_;
  TextLayouter layouter_;
  const engine::Text* caretText_ = nullptr;  // the focused field's text, when the caret shows
  std::uint64_t frame_ = 0;
};

}  // namespace client
