#include "client/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "client/ProcessLifetimeAllocations.h"

namespace client {
namespace {

engine::Error sdlError(const char* what) { return {std::string(what) + ": " + SDL_GetError()}; }

}  // namespace

engine::Result<std::unique_ptr<Window>> Window::open(const WindowOptions& options) {
  ProcessLifetimeAllocations lifetime;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return sdlError("cannot start the video system");
  std::unique_ptr<Window> w(new Window());

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn into the renderer's own framebuffer; the window only shows it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  // Loaded once more than the window needs, so that the driver stays for the process (see
  // the header) whatever the windows do.
  if (SDL_GL_LoadLibrary(nullptr) != 0) return sdlError("cannot load the OpenGL driver");

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
  if (!w->window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return sdlError("cannot open the window");
  }
  w->fullscreen_ = options.fullscreen;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return sdlError("cannot make an OpenGL 3.3 core context");
  if (epoxy_gl_version() < 33) return engine::Error{"the OpenGL driver offers less than version 3.3"};

  // Late swap tearing first (adaptive vsync), then plain vsync; neither is fine too.
  w->vsync_ = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) w->glRenderer_ = name;
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::windowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void Window::setFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace client
