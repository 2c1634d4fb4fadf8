/*
 * Works out an animator's state on demand instead of ticking it. Only the entered state, its entry
 * time and its speed are stored; advance replays the clips that have ended since then. The queries
 * and SetTrigger call advance before they look at the current state, which is why the playback
 * fields are mutable. Each change of state goes through enter.
 */
#include "engine/ui/Animator.h"

#include "engine/core/Device.h"

namespace engine {
namespace {
// currentState returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoState;
}

double Animator::now() const { return device().time().time; }

int Animator::find(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::AddState(std::string name, float clipLength, AnimatorStateOptions options) {
  if (int at = find(name); at >= 0) {
    // Replaced in its slot: default_ and current_ are indices and stay valid.
    states_[static_cast<std::size_t>(at)] = {std::move(name), clipLength, std::move(options)};
    return;
  }
  states_.push_back({std::move(name), clipLength, std::move(options)});
  if (default_ < 0) {
    default_ = 0;
    if (isActiveAndEnabled()) enter(default_, now());
  }
}

void Animator::SetDefaultState(std::string_view name) {
  if (int at = find(name); at >= 0) default_ = at;
}

void Animator::AddTransition(std::string trigger, std::string to, std::string from) {
  transitions_.push_back({std::move(trigger), std::move(from), std::move(to)});
}

void Animator::enter(int state, double at) const {
  current_ = state;
  enteredAt_ = at;
  // The speed is fixed at entry, so changing it mid-clip does not make the position jump.
  enteredSpeed_ = speed;
  ++entries_;
}

void Animator::advance() const {
  // Each step enters a different state or stops; a cycle of empty clips stops after one lap.
  for (std::size_t step = 0; step <= states_.size() && current_ >= 0; ++step) {
    const State& s = states_[static_cast<std::size_t>(current_)];
    // A speed of zero or less holds the state, and the division below never sees zero.
    if (s.options.loop || s.options.next.empty() || enteredSpeed_ <= 0.0f) return;
    double ends = enteredAt_ + s.length / enteredSpeed_;
    int next = find(s.options.next);
    if (next < 0 || now() < ends) return;
    // Entered at the moment the last clip ended, not now. A 0.5 s clip entered at 10 and first
    // looked at when the time is 10.7 puts the next state at 10.5, already 0.2 s in.
    enter(next, ends);
  }
}

void Animator::SetTrigger(std::string_view trigger) {
  if (!isActiveAndEnabled()) return;
  advance();
  const std::string& from = currentState();
  for (const Transition& t : transitions_) {
    // Transitions are tried in the order they were added; one whose target state is unknown is
    // passed over and the search goes on.
    if (t.trigger != trigger || (!t.from.empty() && t.from != from)) continue;
    if (int to = find(t.to); to >= 0) {
      enter(to, now());
      return;
    }
  }
}

bool Animator::Play(std::string_view state) {
  int at = find(state);
  if (at < 0 || !isActiveAndEnabled()) return false;
  enter(at, now());
  return true;
}

const std::string& Animator::currentState() const {
  advance();
  return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : kNoState;
}

float Animator::normalizedTime() const {
  advance();
  if (current_ < 0) return 0.0f;
  float length = states_[static_cast<std::size_t>(current_)].length;
  // An empty clip counts as finished, which also avoids dividing by zero.
  if (length <= 0.0f) return 1.0f;
  return static_cast<float>((now() - enteredAt_) * enteredSpeed_ / length);
}

std::uint64_t Animator::stateEntries() const {
  advance();
  return entries_;
}

void Animator::OnEnable() {
  if (default_ >= 0) enter(default_, now());
}

}  // namespace engine
