#pragma once
// A scripted player for the tutorial (`--autopilot` in the "Tutorial" scene): it plays the
// lessons through the same touches a player makes. It taps the water to steer, drags on the
// water to turn the active battery's aim, and presses the gun buttons and the shoot button
// on the screen, then confirms the leave dialog at the end. It never sets the ship, the
// guns or the tutorial directly.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace game {

class Gun;
class Tutorial;

class TutorialPlayer final : public engine::Component {
 public:
  static constexpr int kFinger = 7;

  // How the scripted player's run went, kept by the device past the scene change.
  struct Outcome {
    bool finished = false;  // every lesson done and the leave dialog confirmed
  };

  void Start() override;
  void Update() override;

 private:
  // One touch: down at `from`, moved to `to` over `seconds`, up.
  struct Gesture {
    engine::Vector2 from, to;
    float seconds = 0.0f;
    float elapsed = 0.0f;
    bool down = false;
  };

  engine::Co run();
  // Waits until the touch under way is over.
  auto idle() {
    return engine::waitUntil([this] { return !busy_; });
  }
  void touch(engine::Vector2 from, engine::Vector2 to, float seconds);
  // A press on a button at its centre; false when the button is not shown.
  bool press(engine::GameObject* button);
  void tapWater(engine::Vector3 world);
  // The next drag that turns `gun`'s aim onto `world`; false once it is on it.
  bool aimDrag(Gun& gun, engine::Vector3 world);
  // The battery's button to press for a target, or null when it is already chosen.
  engine::GameObject* batteryButton(engine::Vector3 world, bool deck) const;
  // Where to aim at a target with the active battery.
  engine::Vector3 aimPoint(engine::GameObject& target, bool deck) const;

  engine::Ref<Tutorial> tutorial_;
  Gesture gesture_;
  bool busy_ = false;
  // The target fired at and its health then: shots that change nothing are misses.
  engine::Ref<engine::GameObject> lastTarget_;
  int lastHealth_ = 0;
  int misses_ = 0;
  bool mirrored() const;
  float elevationScale() const;
};

}  // namespace game
