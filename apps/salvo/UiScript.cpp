/*
 * Plays a script of user interface steps against the running game. The text is parsed and checked
 * in full first, one JSON object a line, and the caller then calls tick repeatedly to run the
 * steps that have come due. Clicks, taps and drags become a gesture that is fed to the input as
 * touches over several ticks, and no further step starts until the finger is up. A step that
 * cannot be done records an error and stops the script for good.
 */
#include "UiScript.h"

#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDump.h"

namespace salvo {
namespace {

using nlohmann::json;

// The finger the script presses with: not the mouse's, so a real mouse in the window does
// not get in the way.
constexpr int kFinger = 7;

bool isPoint(const json& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }
// Expects a value that isPoint has accepted; nlohmann's get throws on another type.
engine::Vector2 point(const json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

// Checks a step's shape; empty when it is fine.
std::string check(const std::string& kind, const json& arg) {
  if (kind == "click") return arg.is_string() ? "" : "\"click\" takes an object path";
  if (kind == "type")
    return arg.is_array() && arg.size() == 2 && arg[0].is_string() && arg[1].is_string()
               ? ""
               : "\"type\" takes [path, text]";
  if (kind == "key") return arg == "back" ? "" : "\"key\" knows only \"back\"";
  if (kind == "tap") return isPoint(arg) ? "" : "\"tap\" takes [x, y]";
  if (kind == "drag")
    return arg.is_array() && arg.size() == 3 && isPoint(arg[0]) && isPoint(arg[1]) && arg[2].is_number() &&
                   arg[2].get<double>() >= 0
               ? ""
               : "\"drag\" takes [[x0, y0], [x1, y1], seconds]";
  if (kind == "dump" || kind == "screenshot") return arg.is_string() && !arg.get<std::string>().empty() ? "" : "takes a file name";
  // The argument of quit is ignored, so any value will do.
  if (kind == "quit") return "";
  return "unknown step \"" + kind + "\"";
}

// The object at a full path, active or not.
engine::GameObject* findPath(engine::Scene& scene, std::string_view path) {
  // For Canvas/Menu/Play the head is Canvas and the rest, Menu/Play, is looked up below that root.
  // Without a slash the whole path is the root's name.
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (engine::Transform* root : scene.rootTransforms()) {
    if (root->gameObject().name() != head) continue;
    if (slash == std::string_view::npos) return &root->gameObject();
    // Roots may share a name, so when the rest is not found under this one the search goes on to
    // the next.
    if (engine::Transform* t = root->Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace

engine::Result<UiScript> UiScript::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return engine::Error{"cannot read the ui script " + file.string()};
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

// Blank lines are skipped but still counted, so messages give the line number an editor shows. The
// first bad line rejects the whole script, before a single step has run.
engine::Result<UiScript> UiScript::Parse(const std::string& text, const std::string& name) {
  UiScript script;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // With exceptions turned off, malformed text gives a discarded value, which is tested below.
    json step = json::parse(line, nullptr, false);
    auto bad = [&](const std::string& why) {
      return engine::Error{name + " line " + std::to_string(number) + ": " + why};
    };
    if (step.is_discarded() || !step.is_object()) return bad("not a JSON object");
    Step s{.line = number};
    for (const auto& [key, value] : step.items()) {
      // The delay may share the object with the one key that names the step. {"after": 1.5,
      // "click": "Canvas/Play"} gives a click with a delay of 1.5 seconds, while a second step key
      // is refused.
      if (key == "after") {
        if (!value.is_number() || value.get<double>() < 0) return bad("\"after\" takes seconds");
        s.after = value.get<double>();
      } else if (!s.kind.empty()) {
        return bad("one step a line (\"" + s.kind + "\" and \"" + key + "\")");
      } else {
        s.kind = key;
        s.arg = value;
      }
    }
    if (s.kind.empty()) return bad("no step");
    // run and its helpers read the arguments without testing their types, so a new kind of step
    // needs its check here as well.
    if (std::string why = check(s.kind, s.arg); !why.empty()) return bad(why);
    script.steps_.push_back(std::move(s));
  }
  return script;
}

// Failed is final: tick returns at once in any state but Running, so the message kept here stays
// that of the first failure.
UiScript::State UiScript::fail(const Step& step, const std::string& why) {
  error_ = "ui script line " + std::to_string(step.line) + " (" + step.kind + " " + step.arg.dump() + "): " + why;
  state_ = State::Failed;
  return state_;
}

// Meant to be called once a frame. It finishes a gesture under way, waits out a scene load, then
// runs steps until one is not yet due, fails, or puts the finger down. Calling it after the end is
// harmless and just returns the final state.
UiScript::State UiScript::tick(engine::Device& device, const Screenshot& screenshot) {
  engine::Device::Scope scope(device);
  if (state_ != State::Running) return state_;
  if (gesture_ && !feed(device)) return state_;
  // A scene about to load replaces everything a step could name: wait for it.
  if (device.scenes().loadPending() || device.scenes().activeSceneName().empty()) return state_;
  const double now = device.time().time;
  while (next_ < steps_.size()) {
    const Step& step = steps_[next_];
    // A negative start marks a step not yet reached. The delay counts in game time from the tick
    // that first reaches it, after the previous gesture and any scene load: reached at 10 with a
    // delay of 2, it runs from 12 on.
    if (stepStart_ < 0) stepStart_ = now;
    if (now - stepStart_ < step.after) return state_;
    // False means that fail has already set the state, so it can be returned as it is.
    if (!run(step, device, screenshot)) return state_;
    ++next_;
    stepStart_ = -1;
    // Steps after a quit are dropped.
    if (quit_) return state_ = State::Finished;
    if (gesture_) return state_;  // the pointer is down: wait for it to come up
  }
  return state_ = State::Finished;
}

// Returns false only after calling fail. True means the step was done or, for a click, tap or
// drag, that its gesture has begun.
bool UiScript::run(const Step& step, engine::Device& device, const Screenshot& screenshot) {
  engine::InputState& input = engine::Input::of(device);
  if (step.kind == "click") return click(step, device);
  if (step.kind == "type") return type(step, device);
  // The check at parsing lets only "back" through, and that is sent as Escape.
  if (step.kind == "key") {
    input.KeyPress(engine::KeyCode::Escape);
    return true;
  }
  if (step.kind == "tap") {
    engine::Vector2 p = point(step.arg);
    // The finger goes down in this tick and comes up in a later one, through the call to feed at
    // the top of tick.
    gesture_ = Gesture{.from = p, .to = p};
    return feed(device), true;
  }
  if (step.kind == "drag") {
    gesture_ = Gesture{.from = point(step.arg[0]), .to = point(step.arg[1]), .seconds = step.arg[2].get<double>()};
    return feed(device), true;
  }
  if (step.kind == "dump") {
    if (!writeUiDump(device, step.arg.get<std::string>())) return fail(step, "cannot write the file"), false;
    return true;
  }
  if (step.kind == "screenshot") {
    // The caller passes an empty function when there is no window to capture.
    if (!screenshot) return fail(step, "screenshots need the window (not --headless)"), false;
    auto written = screenshot(step.arg.get<std::string>());
    if (!written) return fail(step, written.error().message), false;
    return true;
  }
  if (step.kind == "quit") {
    quit_ = true;
    return true;
  }
  return fail(step, "unknown step"), false;
}

// Refuses a click that a player could not make, and says why, rather than calling the object
// directly. The tests run in order from finding the object to seeing what lies on top of it.
bool UiScript::click(const Step& step, engine::Device& device) {
  const std::string path = step.arg.get<std::string>();
  engine::GameObject* target = findPath(device.scene(), path);
  if (!target) return fail(step, "no such object"), false;
  if (!target->activeInHierarchy()) return fail(step, "the object is inactive"), false;
  if (engine::CanvasGroup::EffectiveAlpha(*target) <= 0.0f) return fail(step, "the object is hidden (faded out)"), false;
  auto* rect = target->GetComponent<engine::RectTransform>();
  if (!rect) return fail(step, "the object is not on a screen"), false;
  const engine::Rect r = rect->screenRect();
  const engine::Vector2 centre = r.center();
  const engine::Vector2 screen = engine::Screen::size();
  // Only the centre has to be on the screen, so an object partly over the edge still passes. The
  // far edges are excluded: on a screen 1280 wide, x = 1280 is outside.
  if (r.width <= 0 || r.height <= 0 || centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y)
    return fail(step, "the object is hidden (off the screen or of no size)"), false;
  // An object with no Selectable is let through, since it has nothing that could be disabled.
  if (auto* widget = target->GetComponent<engine::Selectable>(); widget && !widget->IsInteractable())
    return fail(step, "the object is not interactable"), false;
  engine::GameObject* hit = engine::EventSystem::of(device).Raycast(centre);
  if (!hit) return fail(step, "nothing takes the pointer at its centre"), false;
  // A hit on a descendant counts as the target, as when a button's label lies over the button.
  // Anything else is in the way.
  if (hit != target && !hit->transform().IsChildOf(target->transform()))
    return fail(step, "covered by " + engine::PathOf(*hit)), false;
  gesture_ = Gesture{.from = centre, .to = centre};
  feed(device);
  return true;
}

// Fills the field directly within one tick, with no gesture, so unlike click it does not test
// whether the field is covered or off the screen.
bool UiScript::type(const Step& step, engine::Device& device) {
  engine::GameObject* target = findPath(device.scene(), step.arg[0].get<std::string>());
  if (!target) return fail(step, "no such object"), false;
  auto* field = target->GetComponent<engine::InputField>();
  if (!field) return fail(step, "the object is no input field"), false;
  if (!field->IsInteractable()) return fail(step, "the field is not interactable"), false;
  // As a player does: focus the field, clear it, type, and press Return.
  field->ActivateInputField();
  field->setText("");
  field->AppendText(step.arg[1].get<std::string>());
  field->Submit();
  return true;
}

// Moves the current gesture on by one call and returns true once the finger is up. The first call
// only presses, so press and release never fall in the same call. gesture_ must be set.
bool UiScript::feed(engine::Device& device) {
  engine::InputState& input = engine::Input::of(device);
  Gesture& g = *gesture_;
  const double now = device.time().time;
  if (!g.down) {
    input.TouchDown(kFinger, g.from);
    g.down = true;
    g.began = now;
    return false;
  }
  // A gesture without duration counts as complete, which also avoids dividing by zero. A
  // two-second drag from (0, 0) to (100, 0) that began at 5 has t = 0.25 at 5.5 and is at (25, 0).
  const double t = g.seconds > 0 ? std::min(1.0, (now - g.began) / g.seconds) : 1.0;
  const engine::Vector2 at = g.from + (g.to - g.from) * static_cast<float>(t);
  if (t < 1.0 || at != g.to) {
    input.TouchMove(kFinger, at);
    if (t < 1.0) return false;
  }
  if (g.seconds > 0 && g.to != g.from) input.TouchMove(kFinger, g.to);
  input.TouchUp(kFinger, g.to);
  // g refers into gesture_, so this must come after its last use. The empty gesture_ is what lets
  // tick go on to the next step.
  gesture_.reset();
  return true;
}

// If the file cannot be opened, the stream stays in its failed state through the write and the
// result is false.
bool writeUiDump(engine::Device& device, const std::filesystem::path& file) {
  std::ofstream out(file);
  out << engine::DumpUi(device).dump(2) << '\n';
  return static_cast<bool>(out);
}

}  // namespace salvo
