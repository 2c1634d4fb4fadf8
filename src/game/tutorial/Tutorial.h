#pragma once
// The offline teaching battle. Its lessons, in order: tap the water to steer, sail forward to
// the first checkpoint, drag to aim, sink a stopped target with the long-range (deck) guns,
// sink two stopped targets beside the ship with the side guns, then sink two sailing targets
// with any guns. The targets never fire. At the end the tutorial counts as done (the plain
// preference "Tutorial" = 1), the "TutorialOver" analytics event is sent and the leave
// dialog opens.
//
// The scene's match controller runs offline and places the player's ship at
// PlayerSpawnPoint; the checkpoints move that point forward, so a sunk ship comes back at
// the last one reached, and the lesson goes on where it was.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Text.h"
#include "game/tutorial/TapRule.h"

namespace game {

class ShipController;

class Tutorial final : public engine::Component {
 public:
  enum class Step { WaitingForShip, Tap, Sailing, Aiming, LongRange, SideGuns, FreeFight, Done };

  static constexpr int kTargetHealth = 40;
  static constexpr float kSailingSpeed = 20.0f / 3.6f;  // 20 km/h
  static constexpr float kDeckReloadSeconds = 4.0f;

  engine::LayerMask Water = engine::LayerMask::Of(engine::Layers::Water);
  engine::Ref<engine::Text> StepText;
  engine::Ref<engine::GameObject> ShootBtn;
  engine::Ref<engine::GameObject> LrGun, SrGun, SlGun;
  engine::Ref<engine::GameObject> FingerTouch;  // the hand hint, animator states "FingerTouch" and "ClickAndDrag"
  engine::Ref<engine::Transform> PlayerSpawnPoint;
  engine::Ref<engine::Transform> Ai1SpawnPoint, Ai2SpawnPoint, Ai3SpawnPoint;
  engine::Ref<engine::GameObject> TargetPlates;  // where the targets' name plates go (a canvas)
  engine::Ref<ShipController> ship;
  int enemyShipsDestroyed = 0;
  bool isTutShortRange = false;

  // A target was sunk (the match controller calls this, then removes the target).
  void ShipDestroyed(engine::GameObject& enemyShip);
  // A ship entered the checkpoint named "1" or "2".
  void ShipTriggerEnter(const engine::GameObject& trigger);
  // Next to the gun selection buttons' own actions: the deck guns cannot fire while the
  // side-gun lesson runs.
  void ClickLongRange();
  void ClickShortRange();

  Step step() const { return step_; }
  // A live target by its name ("1".."5"), or null.
  engine::GameObject* target(std::string_view name) const;

  void Start() override;
  void Update() override;

 private:
  engine::Co waitForShip();
  engine::Co afterTap();
  engine::Co aimingLesson();
  void tapPass();
  void show(const char* text);
  void showFinger(const char* clip);
  void setActive(const engine::Ref<engine::GameObject>& o, bool on);
  void showSight(bool on);
  engine::GameObject* createTarget(const char* name, const char* shipId, engine::Vector3 at, engine::Quaternion heading);
  void sailTarget(engine::GameObject* target, float sideways);
  void finish();

  Step step_ = Step::WaitingForShip;
  TapRule tap_;
  engine::CoroutineId aiming_;
  bool finished_ = false;
};

// Where the device's tutorial is, for a report: the lesson and the targets sunk.
std::string describeTutorialStep(engine::Device& device);

}  // namespace game
