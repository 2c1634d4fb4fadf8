#pragma once
// Drives the game's screens from a file, in the window or headless: one JSON object a line,
// run in order. A step may wait first ("after": seconds of game time since the previous
// step ended; a scene that is loading is waited for first), then does one thing:
//   {"click": PATH}                     pointer down and up at the centre of that object
//   {"type": [PATH, TEXT]}              replaces an input field's text and ends the edit
//   {"key": "back"}                     the back key (Escape)
//   {"tap": [x, y]}                     pointer down and up at a screen pixel
//   {"drag": [[x0, y0], [x1, y1], s]}   pointer down, moved over s seconds, up
//   {"dump": FILE}                      the UI tree as JSON (engine/ui/UiDump.h)
//   {"screenshot": FILE}                the frame as a PNG (window only)
//   {"quit": true}                      ends the game
// Pixels count from the bottom-left of the screen, as in the dump's rectangles. Presses go
// through the device's input and its event system, as a player's would: a click on an
// object that is missing, inactive, hidden, not interactable or covered by another widget
// fails the script, with the line and the reason.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Device.h"
#include "engine/core/Result.h"
#include "engine/math/Vector2.h"

namespace salvo {

class UiScript {
 public:
  using Screenshot = std::function<engine::Result<void>(const std::filesystem::path&)>;
  enum class State { Running, Finished, Failed };

  // Reads and checks the whole file first: a bad line fails before anything runs.
  static engine::Result<UiScript> Load(const std::filesystem::path& file);
  static engine::Result<UiScript> Parse(const std::string& text, const std::string& name);

  // Before each frame: runs what is due and feeds the input for the coming frame.
  // `screenshot` is empty headless.
  State tick(engine::Device& device, const Screenshot& screenshot);
  // Why the script failed ("ui script line 3 (click ...): ...").
  const std::string& error() const { return error_; }
  // A "quit" step ran.
  bool quitRequested() const { return quit_; }

 private:
  struct Step {
    int line = 0;
    double after = 0.0;
    std::string kind;
    nlohmann::json arg;
  };
  // A pointer that goes down, maybe moves, and comes up over several frames.
  struct Gesture {
    engine::Vector2 from, to;
    double seconds = 0.0;
    double began = 0.0;
    bool down = false;
  };

  State fail(const Step& step, const std::string& why);
  // Runs the step now; false when it failed.
  bool run(const Step& step, engine::Device& device, const Screenshot& screenshot);
  bool click(const Step& step, engine::Device& device);
  bool type(const Step& step, engine::Device& device);
  // Advances a gesture; true once the pointer is up again.
  bool feed(engine::Device& device);

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  double stepStart_ = -1.0;
  std::optional<Gesture> gesture_;
  std::string error_;
  bool quit_ = false;
  State state_ = State::Running;
};

// Writes the device's UI tree (engine/ui/UiDump.h) to a file; false when it cannot.
bool writeUiDump(engine::Device& device, const std::filesystem::path& file);

}  // namespace salvo
