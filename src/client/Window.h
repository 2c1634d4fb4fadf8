#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (GLX under X, EGL with
// SDL_VIDEODRIVER=offscreen), resizable, with a fullscreen toggle and vsync where the
// driver offers it. The context is current on the thread that opened the window.
//
// SDL's video system and the GL driver stay loaded for the rest of the process once a window
// has opened: the driver keeps its tables until the process ends, as drivers expect.
#include <memory>
#include <string>

#include "engine/core/Result.h"

struct SDL_Window;

namespace client {

struct WindowOptions {
  std::string title = "Salvo";
  int width = 1280;  // window size in screen points
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  // for screenshots and tests: nothing shows on the desktop
  bool vsync = true;
};

class Window {
 public:
  static engine::Result<std::unique_ptr<Window>> open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  // The area GL draws into, in pixels (larger than the window on a high-density screen).
  void drawableSize(int& width, int& height) const;
  // The window's size in screen points, as mouse positions come.
  void windowSize(int& width, int& height) const;

  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  // True when swaps wait for the display; the run loop then does not sleep itself.
  bool vsync() const { return vsync_; }
  void swap();
  // The GL renderer's name (llvmpipe under Xvfb).
  const std::string& glRenderer() const { return glRenderer_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
  std::string glRenderer_;
};

}  // namespace client
