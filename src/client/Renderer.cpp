/*
 * Runs a whole frame: it gathers the scene, moves the particles, then draws into its own target
 * and resolves it, so that present and readPixels can copy the result out. The drawers share one
 * view, one set of statistics and one texture library, and are called from back to front: sky,
 * surfaces, particles, world canvases, screen canvases. Gathering happens once per device frame
 * however often it is asked for, while drawing can be repeated.
 */
#include "client/Renderer.h"

#include <stb_image_write.h>

#include "client/Font.h"
#include "client/FontFiles.h"
#include "client/ParticleDrawer.h"
#include "client/SceneDrawer.h"
#include "client/TextureLibrary.h"
#include "client/UiDrawer.h"
#include "engine/core/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"

namespace client {
namespace {

constexpr std::uint64_t kPruneEveryFrames = 120;

// Anti-aliasing costs the software renderer dearly: only the best two levels have it.
int samplesFor(const engine::QualitySettings& q) { return q.GetQualityLevel() >= 4 ? 4 : 0; }

}  // namespace

// Defined here because the drawers are only declared in the header, and deleting them needs their
// full types.
Renderer::~Renderer() = default;

engine::Result<std::unique_ptr<Renderer>> Renderer::create(const RendererOptions& options) {
  std::string regular = options.fontFile.empty() ? findFontFile("DejaVu Sans", kDejaVuSans) : options.fontFile;
  std::string bold = options.boldFontFile.empty() ? findFontFile("DejaVu Sans:bold", kDejaVuSansBold) : options.boldFontFile;
  // When both names lead to the same file, the bold one is passed as empty.
  auto font = Font::load(regular, bold == regular ? std::string() : bold);
  if (!font) return font.error();

  // The constructor is private, so make_unique cannot call it. On each early return below, the
  // unique_ptr frees what was already built.
  std::unique_ptr<Renderer> r(new Renderer());
  r->textures_ = std::make_unique<TextureLibrary>();
  auto scene = SceneDrawer::create();
  if (!scene) return scene.error();
  r->scene_ = std::move(scene.value());
  auto particles = ParticleDrawer::create();
  if (!particles) return particles.error();
  r->particles_ = std::move(particles.value());
  auto ui = UiDrawer::create(std::move(font.value()));
  if (!ui) return ui.error();
  r->ui_ = std::move(ui.value());
  return r;
}

void Renderer::update(engine::Device& device) {
  const std::uint64_t frame = device.time().frameCount;
  // Without this check a second call in a frame would age the particles twice. The stored frame
  // starts at the largest value, so frame 0 is not skipped.
  if (frame == contentsFrame_ && &device == contentsDevice_) return;
  contentsFrame_ = frame;
  contentsDevice_ = &device;
  contents_.collect(device.scene());
  // The simulation reads the emitter list that collect has just refilled, so the order matters.
  simulation_.update(contents_.emitters, frame, device.time().deltaTime);
}

bool Renderer::render(engine::Device& device, int width, int height) {
  engine::Device::Scope scope(device);
  update(device);
  stats_ = {};
  // A size of zero or less becomes one pixel, since a framebuffer cannot be empty.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!target_.ensure(width, height, samplesFor(engine::QualitySettings::of(device)))) {
    device.log().error("the renderer cannot make a {}x{} framebuffer", width, height);
    return false;
  }
  engine::Camera* camera = engine::Camera::main(device);
  view_.setUp(device, camera, width, height);

  target_.bindForDrawing();
  // The scissor and the write masks also limit glClear, so whatever the last frame left has to be
  // undone before clearing.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  engine::Color bg = camera ? camera->backgroundColor : engine::Color::black();
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  auto flags = camera ? camera->clearFlags : engine::CameraClearFlags::SolidColor;
  // The skybox case clears colour as well, because drawSky may draw nothing when the view has no
  // sky.
  if (flags == engine::CameraClearFlags::Skybox || flags == engine::CameraClearFlags::SolidColor)
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  else if (flags == engine::CameraClearFlags::Depth)
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (flags == engine::CameraClearFlags::Skybox) scene_->drawSky(view_);

  scene_->drawSurfaces(device, view_, contents_, meshes_, *textures_, stats_);
  particles_->draw(device, view_, simulation_, *textures_, stats_);
  ui_->drawWorldCanvases(device, view_, stats_);
  ui_->drawScreenCanvases(device, view_, stats_);
  target_.resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Pruning happens when a drawn frame's number is a multiple of 120; if that frame is not drawn,
  // it waits for the next multiple.
  if (device.time().frameCount % kPruneEveryFrames == 0) meshes_.prune(device.time().frameCount);
  return true;
}

void Renderer::present() const { target_.blitTo(0); }

void Renderer::readPixels(Image& out) const { target_.read(out); }

engine::Result<void> writePng(const Image& image, const std::filesystem::path& path) {
  if (image.empty()) return engine::Error{"there is no picture to write to " + path.string()};
  // The last argument is the row stride: the rows are packed, four bytes to a pixel. The function
  // returns 0 on failure.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return engine::Error{"cannot write the picture " + path.string()};
  return {};
}

engine::Result<void> renderToPng(Renderer& renderer, engine::Device& device, const std::filesystem::path& path, int width,
                                 int height) {
  {
    // SetResolution names no device, so it needs the scope; render opens its own.
    engine::Device::Scope scope(device);
    engine::Screen::SetResolution(width, height);
  }
  if (!renderer.render(device, width, height)) return engine::Error{"cannot draw a picture of that size"};
  Image image;
  renderer.readPixels(image);
  return writePng(image, path);
}

}  // namespace client
