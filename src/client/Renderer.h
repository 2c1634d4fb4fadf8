#pragma once
// Draws a device with OpenGL 3.3: its world through the main camera (sky, surfaces, sea,
// particles, world canvases) and then its screen canvases, into a framebuffer of its own
// that the window shows and screenshots read. Everything it draws is engine data: the game
// never calls GL.
//
// GL state and resources stay inside the renderer; a steady frame allocates nothing. The
// renderer needs the window's GL context current on its thread, from creation on.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "client/FrameView.h"
#include "client/Image.h"
#include "client/MeshCache.h"
#include "client/ParticleSimulation.h"
#include "client/RenderStats.h"
#include "client/RenderTarget.h"
#include "client/SceneContents.h"
#include "engine/core/Result.h"

namespace engine {
class Device;
}

namespace client {

class ParticleDrawer;
class SceneDrawer;
class TextureLibrary;
class UiDrawer;

struct RendererOptions {
  // The font files; empty: DejaVu Sans and DejaVu Sans Bold as fontconfig finds them.
  std::string fontFile;
  std::string boldFontFile;
};

class Renderer {
 public:
  static engine::Result<std::unique_ptr<Renderer>> create(const RendererOptions& options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Takes in what the device's frame that just ran asked of the particles, and moves them
  // on by its frame time. Call it after every step of the device, drawn or not; render
  // calls it too (once a frame is enough, more does nothing).
  void update(engine::Device& device);
  // Draws the device as it is now into a frame of width x height pixels; false (and the
  // reason in the device's log) when the driver refuses a framebuffer of that size.
  bool render(engine::Device& device, int width, int height);
  // Shows the last frame in the window's framebuffer, which has the frame's size.
  void present() const;
  // The last frame, opaque RGBA rows from the top down.
  void readPixels(Image& out) const;

  const RenderStats& stats() const { return stats_; }
  // What the last update found in the scene (its sound sources feed the mixer).
  const SceneContents& contents() const { return contents_; }
  std::size_t meshUploads() const { return meshes_.uploads(); }

 private:
  Renderer() = default;

  std::unique_ptr<TextureLibrary> textures_;
  std::unique_ptr<SceneDrawer> scene_;
  std::unique_ptr<ParticleDrawer> particles_;
  std::unique_ptr<UiDrawer> ui_;
  MeshCache meshes_;
  ParticleSimulation simulation_;
  SceneContents contents_;
  std::uint64_t contentsFrame_ = ~0ull;
  const engine::Device* contentsDevice_ = nullptr;
  RenderTarget target_;
  FrameView view_;
  RenderStats stats_;
};

// Writes an image as a PNG file.
engine::Result<void> writePng(const Image& image, const std::filesystem::path& path);

// Draws the device's current frame off-screen at width x height and writes it as a PNG.
// The device's screen becomes width x height first, so that its camera and canvases fit the
// picture. Particles show what this renderer has followed of the device's frames.
engine::Result<void> renderToPng(Renderer& renderer, engine::Device& device, const std::filesystem::path& path, int width,
                                 int height);

}  // namespace client
