#pragma once
// A small named-state animator, enough for panels that slide in and out and for the gold
// counter's pulse. States have a clip length; a state may loop, or move on to a next state
// when its clip ends (a one-shot that returns to the default state). Triggers move from a
// named state, or from any state, to another; a trigger with no transition from the
// current state does nothing. Triggers and Play take effect at once, so IsInState answers
// the new state right after. A trigger whose target is the current state re-enters it,
// which starts the clip again.
//
// Time is game time: the current state and its clip position follow from when the state
// was entered, so an animator costs nothing per frame. Like a panel that is switched off,
// an animator starts over in its default state each time it is enabled, and ignores
// triggers while it is off.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct AnimatorStateOptions {
  bool loop = false;
  std::string next;  // where a non-looping clip goes when it ends; empty: it stays
};

class Animator final : public Component {
 public:
  float speed = 1.0f;  // applies from the next state change or Play

  // The first state added is the default one unless SetDefaultState says otherwise.
  void AddState(std::string name, float clipLength, AnimatorStateOptions options = {});
  void SetDefaultState(std::string_view name);
  // A transition on `trigger` to `to`, from the state `from`, or from any state when empty.
  void AddTransition(std::string trigger, std::string to, std::string from = {});

  void SetTrigger(std::string_view trigger);
  // Enters the state now, from the start of its clip. False for an unknown state.
  bool Play(std::string_view state);

  const std::string& currentState() const;
  bool IsInState(std::string_view state) const { return currentState() == state; }
  // Clip position in the current state, in clip lengths (past 1 for a looping clip).
  float normalizedTime() const;
  // Bumped every time a state is entered, also the same one again.
  std::uint64_t stateEntries() const;

  void OnEnable() override;

 private:
  struct State {
    std::string name;
    float length = 0.0f;
    AnimatorStateOptions options;
  };
  struct Transition {
    std::string trigger;
    std::string from;
    std::string to;
  };

  int find(std::string_view name) const;
  void enter(int state, double at) const;
  // Moves on through one-shot clips that have ended by now.
  void advance() const;
  double now() const;

  std::vector<State> states_;
  std::vector<Transition> transitions_;
  int default_ = -1;
  mutable int current_ = -1;
  mutable double enteredAt_ = 0.0;
  mutable float enteredSpeed_ = 1.0f;
  mutable std::uint64_t entries_ = 0;
};

}  // namespace engine
