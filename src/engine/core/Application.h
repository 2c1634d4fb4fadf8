#pragma once
// What the game asks of the program around it: to quit, or to open a web page. The game only
// asks; the program (the window loop, the headless loop) looks after each frame and acts.
#include <string>
#include <vector>

#include "engine/core/Device.h"

namespace engine {

class Application {
 public:
  static Application& of(Device& device) { return device.local<Application>(); }
  static void Quit() { of(Device::current()).quitRequested_ = true; }
  static void OpenURL(std::string url) { of(Device::current()).openedUrls_.push_back(std::move(url)); }

  bool quitRequested() const { return quitRequested_; }
  // Pages asked for, oldest first; the program opens them (or logs them) and clears the list.
  std::vector<std::string>& openedUrls() { return openedUrls_; }

 private:
  bool quitRequested_ = false;
  std::vector<std::string> openedUrls_;
};

}  // namespace engine
