#pragma once
// The desktop client of one device: its window, renderer, speakers and input, and the loop
// that runs them. Each frame: the window's events go into the device's input, the device
// steps by the real time the frame took, the renderer draws it and the window shows it,
// and the mixer feeds the speakers.
#include <filesystem>
#include <functional>
#include <memory>

#include "client/AudioOutput.h"
#include "client/FramePacer.h"
#include "client/InputMapper.h"
#include "client/Renderer.h"
#include "client/Window.h"
#include "engine/core/Result.h"

namespace engine {
class Device;
}

namespace client {

struct RunOptions {
  WindowOptions window;
  // After `screenshotFrames` frames, write the frame to this PNG and stop; empty: play on.
  std::filesystem::path screenshot;
  int screenshotFrames = 60;
  // Called before each frame with its length (to pump an embedded server, say).
  std::function<void(float)> beforeFrame;
  // Asked after each frame; false ends the loop (the game quits).
  std::function<bool()> keepRunning;
  // Called before each frame with the client (a script that takes screenshots); false ends
  // the loop.
  std::function<bool(class Client&, engine::Device&)> beforeEachFrame;
};

class Client {
 public:
  static engine::Result<std::unique_ptr<Client>> open(engine::Device& device, const WindowOptions& options);

  // One frame of `dt` seconds; false once the player closed the window.
  bool frame(float dt);

  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }
  AudioOutput& audio() { return *audio_; }
  WindowSizes sizes() const;
  // The last frame drawn, as a PNG.
  engine::Result<void> writeScreenshot(const std::filesystem::path& file);

 private:
  explicit Client(engine::Device& device) : device_(device), input_(device) {}

  engine::Device& device_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioOutput> audio_;
  InputMapper input_;
  bool textInput_ = false;
};

// Opens the window and runs the device in it until the player quits (or the screenshot is
// written). The error says why the window, the GL context or the screenshot failed.
engine::Result<void> run(engine::Device& device, const RunOptions& options);

}  // namespace client
