/*
 * Leads the player through the tutorial, with step_ recording how far it has come. waitForShip
 * prepares the ship and opens the tap lesson, Update watches for the tap, ShipTriggerEnter starts
 * the aiming lesson, and ShipDestroyed asks lessonAfter what follows each sinking until finish
 * leaves the game. Triggers and sinkings can arrive while a coroutine is waiting, so afterTap and
 * aimingLesson look at step_ again after their waits. Ship speed, buttons and targets are changed
 * along with the step.
 */
#include "game/tutorial/Tutorial.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/Gun.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/services/StoredKeys.h"
#include "game/shared/App42Data.h"
#include "game/shared/Constants.h"
#include "game/shared/PhotonNetwork.h"
#include "game/tutorial/AiShipTutorial.h"
#include "game/tutorial/Lessons.h"
#include "game/tutorial/TutorialTexts.h"
#include "platform/Services.h"

namespace game {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kRayLength = 1000.0f;
// The dot product of two unit quaternions is the cosine of half the angle between them, so this
// limit is passed after a turn of roughly 0.16 degrees.
constexpr float kSameRotation = 0.999999f;

// The ship's heading on the water: forward and right without their height.
Vector3 level(Vector3 v) { return Vector3(v.x, 0.0f, v.z).normalized(); }

}  // namespace

void Tutorial::Start() {
  for (auto* o : {&ShootBtn, &LrGun, &SrGun, &SlGun, &FingerTouch}) setActive(*o, false);
  if (StepText) StepText->setText("");
  StartCoroutine(waitForShip());
}

engine::Co Tutorial::waitForShip() {
  co_await engine::waitUntil([] { return !App42Data::ALL_SHIPS().empty() && App42Data::ALL_SHIPS().front(); });
  // Held as a Ref, so a ship destroyed during the wait reads as null, which ends the wait and then
  // the coroutine.
  engine::Ref<GameObject> mine(App42Data::ALL_SHIPS().front().get());
  // The ship takes its stored figures on its first frame and waits below the sea until the
  // match controller places it: the lesson's figures go on once it is on the water.
  co_await engine::waitUntil([&mine] { return !mine || mine->transform().position().y > -50.0f; });
  if (!mine) co_return;
  ship = mine->GetComponent<ShipController>();
  if (!ship) co_return;
  ship->setRotationSpeed(10.0f);
  // The ship lies still until the player's tap; afterTap gives it its sailing speed.
  ship->setSpeed(0.0f);
  if (engine::Transform* range = mine->transform().Find("MaxRange")) range->gameObject().SetActive(false);
  showSight(false);
  co_await engine::waitSeconds(2.0f);

  show(tutorial_text::kTapTheWater);
  showFinger("FingerTouch");
  if (Ai1SpawnPoint) createTarget("1", "greek_scout", Ai1SpawnPoint->position(), Ai1SpawnPoint->rotation());
  // Set last, so touches made before the prompt appears are not taken for the tap.
  step_ = Step::Tap;
}

void Tutorial::Update() {
  if (step_ == Step::Tap) tapPass();
}

// Follows the first touch only. A press on the water at 3.00 seconds and lifted at 3.10 is a tap;
// lifted at 3.20 it is not, and the player may simply try again.
void Tutorial::tapPass() {
  engine::InputState& input = engine::Input::of(device());
  if (input.touchCount() == 0) return;
  const engine::Touch& touch = input.GetTouch(0);
  const float now = engine::Time::time();
  if (touch.phase == engine::TouchPhase::Began) {
    engine::Camera* camera = engine::Camera::main();
    engine::RaycastHit hit;
    bool onWater = false;
    if (camera) {
      engine::Ray ray = camera->ScreenPointToRay(touch.position);
      onWater = engine::Physics::Raycast(ray.origin, ray.direction, kRayLength, Water, hit);
    }
    tap_.down(now, onWater);
  } else if (touch.phase == engine::TouchPhase::Ended && tap_.up(now)) {
    // Leaving the Tap step stops Update from calling tapPass, so afterTap is started once.
    step_ = Step::Sailing;
    StartCoroutine(afterTap());
  }
}

engine::Co Tutorial::afterTap() {
  if (ship) {
    ship->setSpeed(kSailingSpeed);
    if (auto* hud = ship->GetComponent<HUDController>(); hud && hud->DeckGun) hud->DeckGun->setRateOfFire(kDeckReloadSeconds);
  }
  setActive(FingerTouch, false);
  co_await engine::waitSeconds(5.0f);
  // A checkpoint reached meanwhile has its own line already.
  if (step_ == Step::Sailing) show(tutorial_text::kContinueForward);
}

// Every trigger moves the player's spawn point to its own place and heading; only the one named
// "1" goes on to open the aiming lesson.
void Tutorial::ShipTriggerEnter(const GameObject& trigger) {
  if (PlayerSpawnPoint)
    PlayerSpawnPoint->SetPositionAndRotation(trigger.transform().position(), trigger.transform().rotation());
  if (trigger.name() != "1") return;
  setActive(ShootBtn, true);
  setActive(LrGun, true);
  if (ship)
    if (engine::Transform* range = ship->transform().Find("MaxRange")) range->gameObject().SetActive(true);
  showSight(true);
  // Steps are compared by their order in the enum, so passing the checkpoint again during a later
  // step does not set the step back.
  if (step_ < Step::Aiming) step_ = Step::Aiming;
  // Entering again replaces the running lesson, so that two copies do not wait on the camera and
  // write their lines over each other.
  if (aiming_) StopCoroutine(aiming_);
  aiming_ = StartCoroutine(aimingLesson());
}

engine::Co Tutorial::aimingLesson() {
  show(tutorial_text::kTapAndDrag);
  showFinger("ClickAndDrag");
  // The camera pivot: the main camera sits on a battery's camera place under it.
  engine::Camera* camera = engine::Camera::main();
  engine::Transform* place = camera ? camera->transform().parent() : nullptr;
  engine::Ref<engine::Transform> pivot(place ? place->parent() : nullptr);
  if (!pivot) co_return;
  const Quaternion start = pivot->localRotation();
  // Waits for the player to turn the view; a pivot that disappears ends the wait too. The captured
  // locals live in the coroutine's frame, so the references hold across frames.
  co_await engine::waitUntil([&] { return !pivot || Quaternion::Dot(pivot->localRotation(), start) <= kSameRotation; });
  setActive(FingerTouch, false);
  co_await engine::waitSeconds(2.0f);
  show(tutorial_text::kLongRange);
  // A target sunk during the waits may have moved the step on already, and that later step is
  // kept.
  if (step_ == Step::Aiming) step_ = Step::LongRange;
}

void Tutorial::ShipDestroyed(GameObject& enemyShip) {
  // Counted first, because lessonAfter expects a number that includes this target. Sinking "1",
  // "2", "3", "4", "5" in turn gives SideGuns, None, FreeFight, None, Done.
  ++enemyShipsDestroyed;
  switch (lessonAfter(enemyShip.name(), enemyShipsDestroyed)) {
    case Lesson::SideGuns: {
      show(tutorial_text::kSideGuns);
      step_ = Step::SideGuns;
      if (!ship) return;
      ship->setRotationSpeed(0.0f);
      ship->setSpeed(0.0f);
      // From here until the free fight, ClickLongRange hides the shoot button.
      isTutShortRange = true;
      setActive(ShootBtn, false);
      setActive(SrGun, true);
      setActive(SlGun, true);
      const engine::Transform& t = ship->transform();
      // Without their height, the directions keep a pitching or rolling hull from lifting the
      // targets off the ship's own level. For a ship at the origin with forward (0, 0, 1) and
      // right (1, 0, 0), target "2" lies at (40, 0, 20) and target "3" at (-35, 0, -15), one on
      // each side.
      const Vector3 forward = level(t.forward()), right = level(t.right());
      const float yaw = t.eulerAngles().y;
      createTarget("2", Constants::ETRUSCAN.data(), t.position() + right * 40.0f + forward * 20.0f,
                   Quaternion::Euler(0, yaw + 20.0f, 0));
      createTarget("3", Constants::ETRUSCAN.data(), t.position() - right * 35.0f - forward * 15.0f,
                   Quaternion::Euler(0, yaw + 180.0f, 0));
      break;
    }
    case Lesson::FreeFight: {
      isTutShortRange = false;
      show(tutorial_text::kAllGuns);
      step_ = Step::FreeFight;
      setActive(ShootBtn, true);
      if (!ship) return;
      ship->setRotationSpeed(8.0f);
      ship->setSpeed(kSailingSpeed);
      if (auto* hud = ship->GetComponent<HUDController>()) hud->LongRangBtn();
      if (Ai2SpawnPoint) sailTarget(createTarget("4", "chinese_junk", Ai2SpawnPoint->position(), Ai2SpawnPoint->rotation()), -2.0f);
      if (Ai3SpawnPoint) sailTarget(createTarget("5", "hms_surprise", Ai3SpawnPoint->position(), Ai3SpawnPoint->rotation()), 2.0f);
      break;
    }
    case Lesson::Done:
      finish();
      break;
    case Lesson::None:
      break;
  }
}

void Tutorial::finish() {
  // Leaving the game, storing the flag and sending the event must happen once, however often this
  // is reached. A failure to store or to record is only logged and does not hold the player back.
  if (finished_) return;
  finished_ = true;
  step_ = Step::Done;
  show(tutorial_text::kWellDone);
  if (auto* ui = scene().FindObjectOfType<UI_Battle>()) ui->ClickLeaveTheGame();
  if (auto r = SecurePlayerPrefs::store(device()).Set(keys::Tutorial, 1); !r)
    device().log().error("cannot store that the tutorial is over: {}", r.error().message);
  if (!platform::analytics(device()).CustomEvent("TutorialOver", {}))
    device().log().warn("the analytics event \"TutorialOver\" was not recorded");
}

// With ClickShortRange this leaves the shoot button visible in the side-gun lesson only while
// short range is chosen. Outside that lesson, choosing long range leaves the button as it is.
void Tutorial::ClickLongRange() {
  if (isTutShortRange) setActive(ShootBtn, false);
}

void Tutorial::ClickShortRange() { setActive(ShootBtn, true); }

GameObject* Tutorial::target(std::string_view name) const {
  // A ship already marked for destruction can still be in the list, so it is passed over and not
  // returned as a live target.
  for (const engine::Ref<GameObject>& s : App42Data::ALL_SHIPS())
    if (s && !s->destroyPending() && s->name() == name) return s.get();
  return nullptr;
}

// Returns null, after logging, when the template cannot be instantiated; sailTarget accepts that
// null.
GameObject* Tutorial::createTarget(const char* name, const char* shipId, Vector3 at, Quaternion heading) {
  std::string templateName = std::string(Constants::AI_PREFIX) + shipId;
  GameObject* target = PhotonNetwork::ins().InstantiateSceneObject(templateName, at, heading);
  if (!target) {
    device().log().error("tutorial: no ship template \"{}\"", templateName);
    return nullptr;
  }
  // The name must be set before the plate is attached, since the plate's own name is built from
  // it, and it is what ShipDestroyed later hands to lessonAfter.
  target->setName(name);
  if (auto* captain = target->GetComponent<AI>()) captain->MapEnd();
  if (auto* controller = target->GetComponent<ShipController>()) {
    controller->setHealth(kTargetHealth);
    controller->setCurentHealth(kTargetHealth);
  }
  if (auto* stats = target->GetComponent<ShipGameStats>()) stats->SetMyName("");
  if (TargetPlates) AiShipTutorial::Attach(*TargetPlates, *target);
  return target;
}

// The sign of `sideways` chooses the side: -2 passes a point two units to the target's left, 2 one
// to its right, both level with the target.
void Tutorial::sailTarget(GameObject* target, float sideways) {
  if (!target) return;
  auto* controller = target->GetComponent<ShipController>();
  if (!controller) return;
  controller->setSpeed(kSailingSpeed);
  controller->setRotationSpeed(5.0f);
  const engine::Transform& t = target->transform();
  controller->StartTutorialAiShip(t.position() + level(t.right()) * sideways);
}

void Tutorial::show(const char* text) {
  if (!StepText) return;
  StepText->setText(text);
  StepText->gameObject().SetActive(true);
}

void Tutorial::showFinger(const char* clip) {
  if (!FingerTouch) return;
  FingerTouch->SetActive(true);
  if (auto* animator = FingerTouch->GetComponent<engine::Animator>()) animator->Play(clip);
}

void Tutorial::setActive(const engine::Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Only the canvases under the sight are switched; the "Croshair" object keeps its own active
// state.
void Tutorial::showSight(bool on) {
  engine::Camera* camera = engine::Camera::main();
  engine::Transform* cross = camera ? camera->transform().Find("Croshair") : nullptr;
  if (!cross) return;
  std::vector<engine::Canvas*> looks;
  cross->gameObject().GetComponentsInChildren<engine::Canvas>(looks, true);
  for (engine::Canvas* c : looks) c->setEnabled(on);
}

std::string describeTutorialStep(engine::Device& device) {
  // Indexed by the step's numeric value, so the names must stay in the order of the enum, and a
  // new step needs its entry at the same position.
  static constexpr const char* kNames[] = {"waiting for the ship", "tap the water", "sailing to checkpoint 1",
                                           "aiming", "long-range target", "side-gun targets", "free fight", "done"};
  auto* lessons = device.scene().FindObjectOfType<Tutorial>();
  if (!lessons) return "not in the tutorial (scene \"" + device.scenes().activeSceneName() + "\")";
  return std::string(kNames[static_cast<int>(lessons->step())]) + ", " + std::to_string(lessons->enemyShipsDestroyed) +
         " of 5 targets sunk";
}

}  // namespace game
