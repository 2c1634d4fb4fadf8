/*
 * Brings up the window, renderer, sound and input in that order, then drives them one frame at a
 * time. Client::frame gathers events into requests, acts on those, steps the device, draws, and
 * feeds the mixer with the sounds the renderer collected. It stops short of swapping buffers: run
 * does that, so that a screenshot can be read in between.
 */
#include "client/Client.h"

#include <SDL.h>

#include "engine/core/Device.h"

namespace client {

engine::Result<std::unique_ptr<Client>> Client::open(engine::Device& device, const WindowOptions& options) {
  // Touches come as fingers; SDL must not make a mouse of them as well (nor the reverse).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The constructor is private, hence no make_unique. Until the end of open the client is only
  // partly built; an early return destroys what it has so far.
  std::unique_ptr<Client> c(new Client(device));
  auto window = Window::open(options);
  if (!window) return window.error();
  c->window_ = std::move(window.value());
  // GL calls need a current context, so the renderer comes after the window.
  auto renderer = Renderer::create();
  if (!renderer) return renderer.error();
  c->renderer_ = std::move(renderer.value());
  c->audio_ = std::make_unique<AudioOutput>(device);
  device.log().info("window open: OpenGL on {}{}", c->window_->glRenderer(), c->window_->vsync() ? ", vsync" : "");
  // Gives the device its screen size before the first step.
  c->input_.resize(c->sizes());
  SDL_StopTextInput();
  return c;
}

WindowSizes Client::sizes() const {
  WindowSizes s;
  window_->windowSize(s.windowWidth, s.windowHeight);
  window_->drawableSize(s.drawableWidth, s.drawableHeight);
  return s;
}

bool Client::frame(float dt) {
  InputRequests requests;
  WindowSizes s = sizes();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Read again at once, so that events later in the same queue are mapped with the new size.
    if (e.type == SDL_WINDOWEVENT) s = sizes();
    input_.handle(e, s, requests);
  }
  if (requests.toggleFullscreen) window_->toggleFullscreen();
  if (requests.quit) return false;

  device_.step(dt);

  // The keyboard's text goes to a focused field only (no text boxes pop up elsewhere).
  bool wantsText = input_.wantsText();
  if (wantsText != textInput_) {
    wantsText ? SDL_StartTextInput() : SDL_StopTextInput();
    textInput_ = wantsText;
  }
  // The fullscreen toggle above may have changed the size since the events were read.
  s = sizes();
  renderer_->render(device_, s.drawableWidth, s.drawableHeight);
  renderer_->present();
  // Must follow render, which gathers this frame's sounds.
  audio_->pump(device_, renderer_->contents().sounds);
  return true;
}

engine::Result<void> Client::writeScreenshot(const std::filesystem::path& file) {
  Image picture;
  renderer_->readPixels(picture);
  auto written = writePng(picture, file);
  if (written) device_.log().info("screenshot written to {}", file.string());
  return written;
}

engine::Result<void> run(engine::Device& device, const RunOptions& options) {
  auto client = Client::open(device, options.window);
  if (!client) return client.error();
  Client& c = *client.value();
  FramePacer pacer;
  for (int frame = 1;; ++frame) {
    float dt = pacer.beginFrame();
    if (options.beforeFrame) options.beforeFrame(dt);
    if (options.beforeEachFrame && !options.beforeEachFrame(c, device)) return {};
    if (!c.frame(dt)) return {};
    // Frames count from 1, so 60 writes the sixtieth; 0 or less writes the first. The pixels are
    // read before the swap, after which GL leaves the back buffer undefined.
    if (!options.screenshot.empty() && frame >= options.screenshotFrames) {
      Image picture;
      c.renderer().readPixels(picture);
      auto written = writePng(picture, options.screenshot);
      if (written) device.log().info("screenshot of frame {} written to {}", frame, options.screenshot.string());
      return written;
    }
    c.window().swap();
    if (options.keepRunning && !options.keepRunning()) return {};
    pacer.endFrame();
  }
}

}  // namespace client
