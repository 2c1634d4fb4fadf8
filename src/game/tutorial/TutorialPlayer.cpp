/*
 * Plays the lessons by turning decisions into touches. The coroutine run() picks what to do for
 * the current step, touch() stores one gesture and sets busy_, and Update() feeds that gesture to
 * the input over the following frames. There is room for one gesture, so run() awaits idle()
 * before it starts the next. Aiming is a feedback loop: aimDrag() reads the pivot's present angles
 * and drags off the remaining error until it is small. The count of misses at one target selects
 * variations of that aim.
 */
#include "game/tutorial/TutorialPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ship/Autopilot.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/Gun.h"
#include "game/tutorial/Tutorial.h"

namespace game {

using engine::Vector2;
using engine::Vector3;
using Step = Tutorial::Step;

namespace {

// Both yaw and pitch must be within this for aimDrag() to stop dragging.
constexpr float kAimTolerance = 0.7f;  // degrees
// A longer turn is split: aimDrag() shortens the drag and the next call covers what is left.
constexpr float kLongestDrag = 250.0f;  // pixels in one drag
constexpr int kMissesPerTry = 4;

// fmod keeps the sign and leaves less than one full turn, so a single correction is enough: 350
// becomes -10 and -190 becomes 170. Angles can then be subtracted from limits that lie on both
// sides of zero.
float signedAngle(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

float horizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

Vector2 screenCentreOf(engine::GameObject& o) { return engine::RectTransform::Of(o).screenRect().center(); }

}  // namespace

void TutorialPlayer::Start() {
  tutorial_ = GetComponent<Tutorial>();
  if (tutorial_) StartCoroutine(run());
}

// Overwrites the stored gesture and resets its elapsed time and down flag, so a call while busy_
// is set would drop the touch under way before its TouchUp.
void TutorialPlayer::touch(Vector2 from, Vector2 to, float seconds) {
  gesture_ = Gesture{.from = from, .to = to, .seconds = seconds};
  busy_ = true;
}

// Feeds the touch under way to the device's input, a step each frame, as a finger would.
void TutorialPlayer::Update() {
  if (!busy_) return;
  engine::InputState& input = engine::Input::of(device());
  Gesture& g = gesture_;
  // The press takes a frame of its own. Even a tap of zero seconds therefore lasts two updates,
  // down in one and up in the next.
  if (!g.down) {
    input.TouchDown(kFinger, g.from);
    g.down = true;
    return;
  }
  g.elapsed += engine::Time::deltaTime();
  // Capped at 1 so that a long frame cannot carry the finger past the end point; zero seconds
  // gives 1 at once and avoids the division.
  const float t = g.seconds > 0.0f ? std::min(1.0f, g.elapsed / g.seconds) : 1.0f;
  if (g.to != g.from) input.TouchMove(kFinger, g.from + (g.to - g.from) * t);
  if (t < 1.0f) return;
  input.TouchUp(kFinger, g.to);
  busy_ = false;
}

// False means no touch was started, so callers wait for idle() only on true. Null is accepted
// because batteryButton() returns it when there is nothing to press.
bool TutorialPlayer::press(engine::GameObject* button) {
  if (!button || !button->activeInHierarchy()) return false;
  const Vector2 at = screenCentreOf(*button);
  touch(at, at, 0.0f);
  return true;
}

void TutorialPlayer::tapWater(Vector3 world) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const Vector2 screen = engine::Screen::size();
  // A point is tapped directly only in the lower 60% of the screen. On a 1920 x 1080 screen, one
  // that projects to y = 800 is above the limit of 648, so the tap goes to (1632, 324) if it lies
  // to the right, or (288, 324) to the left.
  Vector3 p = camera->WorldToScreenPoint(Vector3(world.x, 0.0f, world.z));
  // Off the screen or behind: a tap low on the side it lies on turns the ship that way.
  if (p.z <= 0 || p.x < 0 || p.x > screen.x || p.y < 0 || p.y > screen.y * 0.6f) {
    Vector3 local = camera->transform().InverseTransformPoint(world);
    p = Vector3(local.x >= 0 ? screen.x * 0.85f : screen.x * 0.15f, screen.y * 0.3f, 1.0f);
  }
  touch({p.x, p.y}, {p.x, p.y}, 0.0f);
}

// Makes one correction per call, so the caller repeats it after each finished touch. False also
// comes back when the camera or pivot is missing, which ends that loop too.
bool TutorialPlayer::aimDrag(Gun& gun, Vector3 world) {
  auto* camera = tutorial_->ship ? tutorial_->ship->GetComponent<MyCamera>() : nullptr;
  engine::Transform* pivot = gun.GunCameraPivot.get();
  if (!camera || !pivot || !pivot->parent()) return false;
  const engine::Transform& ship = tutorial_->ship->transform();
  // Measured in the space of the pivot's parent, the frame its local angles belong to. Yaw 0 is
  // along +z there and +x is positive: a local offset of (10, 0, 10) gives 45 degrees.
  const Vector3 local = pivot->parent()->InverseTransformPoint(world) - pivot->localPosition();
  // A player whose shots keep missing tries the aim mirrored.
  const float yaw = std::atan2(local.x, local.z) * engine::Mathf::Rad2Deg * (mirrored() ? -1.0f : 1.0f);
  const float distance = horizontalDistance(ship.position(), world);
  float pitch = 0.0f;
  if (gun.ThisGun == GunType::LongRangeGun) {
    pitch = Autopilot::DeckPitchFor(gun, yaw, distance, ship);
  } else {
    // The elevation that carries a broadside ball that far: MaxRange at the highest one.
    const float highest = std::fabs(gun.MaxNegRotX);
    // Range grows with the sine of twice the elevation. With a highest elevation of 15 degrees and
    // MaxRange 100, a target at 50 gives 0.5 x 0.5 = 0.25, and half its arcsine is about 7.2
    // degrees. A ratio of 1 or more has no usable arcsine and takes the highest elevation, as does
    // a MaxRange of zero.
    const float ratio = gun.MaxRange() > 0.0f
                            ? distance / gun.MaxRange() * std::sin(2.0f * highest * engine::Mathf::Deg2Rad)
                            : 1.0f;
    pitch = -(ratio >= 1.0f ? highest : 0.5f * std::asin(ratio) * engine::Mathf::Rad2Deg) * elevationScale();
  }
  const Vector3 now = pivot->localEulerAngles();
  // The wanted angles are clamped before the present ones are subtracted. A target outside the
  // gun's arc then settles at the limit and counts as aimed, instead of asking for more drags that
  // cannot turn the pivot further.
  const float dYaw = std::clamp(yaw, -gun.MaxRotY, gun.MaxRotY) - signedAngle(now.y);
  const float dPitch = std::clamp(pitch, gun.MaxNegRotX, gun.MaxPosRotX) - signedAngle(now.x);
  if (std::fabs(dYaw) < kAimTolerance && std::fabs(dPitch) < kAimTolerance) return false;
  // The pivot turns 100 x sensitivity² degrees per screen height dragged; up lowers the pitch.
  const Vector2 screen = engine::Screen::size();
  // Degrees per pixel: with sensitivity 1 and a screen 1000 pixels high it is 0.1, so 10 degrees
  // takes 100 pixels and the longest drag turns 25.
  const float gain = camera->Sensitivity * camera->Sensitivity / screen.y * 100.0f;
  Vector2 move(dYaw / gain, -dPitch / gain);
  if (move.magnitude() > kLongestDrag) move = move * (kLongestDrag / move.magnitude());
  // On open water, and longer than a tap so that the ship keeps its course.
  const Vector2 start(screen.x * 0.5f, screen.y * 0.45f);
  touch(start, start + move, 0.3f);
  return true;
}

// After every few misses at one target the next try: mirrored, then lower, then higher.
bool TutorialPlayer::mirrored() const { return (misses_ / kMissesPerTry) % 2 == 1; }

// The scale changes every 8 misses: 0 to 7 use 1.0, 8 to 15 use 0.7, 16 to 23 use 1.4, and 24
// starts over. Within each eight the last four are mirrored. Only the side guns' pitch is scaled.
float TutorialPlayer::elevationScale() const {
  static constexpr float kScales[] = {1.0f, 0.7f, 1.4f};
  return kScales[(misses_ / (2 * kMissesPerTry)) % 3];
}

engine::GameObject* TutorialPlayer::batteryButton(Vector3 world, bool deck) const {
  auto* hud = tutorial_->ship ? tutorial_->ship->GetComponent<HUDController>() : nullptr;
  if (!hud) return nullptr;
  engine::GameObject* button = tutorial_->LrGun.get();
  Gun* gun = hud->DeckGun.get();
  if (!deck) {
    // The side is judged in the ship's own space, so it follows the heading; a target exactly
    // ahead or astern counts as right.
    const bool right = tutorial_->ship->transform().InverseTransformPoint(world).x >= 0;
    button = right ? tutorial_->SrGun.get() : tutorial_->SlGun.get();
    gun = right ? hud->RightGun.get() : hud->LeftGun.get();
  }
  return gun && MyCamera::ActiveGun() != gun ? button : nullptr;
}

Vector3 TutorialPlayer::aimPoint(engine::GameObject& target, bool deck) const {
  Vector3 aim = target.transform().position();
  // A sailing target is led by the deck ball's flight.
  Gun* gun = MyCamera::ActiveGun();
  // The lead is speed times flight time along the target's heading: speed 5 and a flight of 4 put
  // the aim 20 ahead. Side guns aim at the target's position itself.
  if (auto* other = target.GetComponent<ShipController>(); other && deck && gun)
    aim = aim + target.transform().forward() * (other->Speed() * gun->CannonBallFlightTime());
  return aim;
}

engine::Co TutorialPlayer::run() {
  Tutorial& t = *tutorial_;
  // The ship is used right after this, so the wait has to come first.
  co_await engine::waitUntil([&t] { return t.step() != Step::WaitingForShip; });
  const Vector3 checkPoint = engine::GameObject::Find("1") ? engine::GameObject::Find("1")->transform().position()
                                                            : t.ship->transform().position() + t.ship->transform().forward() * 50.0f;
  // Steering: tap the water towards the first checkpoint, then hold the course to it.
  while (t.step() < Step::Aiming) {
    // The loop compares steps by their order in the enum, so it covers Tap and Sailing. Repeating
    // the tap corrects the course as the ship moves.
    tapWater(checkPoint);
    co_await idle();
    co_await engine::waitSeconds(t.step() == Step::Tap ? 0.5f : 3.0f);
  }
  // Aiming: a drag to the side.
  const Vector2 screen = engine::Screen::size();
  while (t.step() == Step::Aiming) {
    touch({screen.x * 0.5f, screen.y * 0.45f}, {screen.x * 0.6f, screen.y * 0.45f}, 0.3f);
    co_await idle();
    co_await engine::waitSeconds(1.0f);
  }
  auto* hud = t.ship ? t.ship->GetComponent<HUDController>() : nullptr;
  while (t.step() != Step::Done && t.ship && hud) {
    engine::GameObject* target = nullptr;
    bool deck = true;
    if (t.step() == Step::LongRange) {
      target = t.target("1");
    } else if (t.step() == Step::SideGuns) {
      // The second target is taken up only when the first is no longer found.
      target = t.target("2") ? t.target("2") : t.target("3");
      deck = false;
    } else if (t.step() == Step::FreeFight) {
      target = t.target("4") ? t.target("4") : t.target("5");
      // Close in on a far target first.
      if (target && horizontalDistance(target->transform().position(), t.ship->transform().position()) > 150.0f) {
        tapWater(target->transform().position());
        co_await idle();
      }
    }
    if (!target) {
      // Without giving up the frame here, the loop would spin and the game could never bring the
      // next target or step.
      co_await engine::nextFrame();
      continue;
    }
    engine::Ref<engine::GameObject> aimed(target);
    auto* aimedShip = target->GetComponent<ShipController>();
    // A new target or changed health restarts the aim variations from the first. Any other pass
    // counts as a miss, about half a second or more after the last.
    if (target != lastTarget_.get() || (aimedShip && aimedShip->CurentHealth() != lastHealth_)) {
      if (target == lastTarget_.get()) device().log().debug("tutorial player: hit {} after {} misses", target->name(), misses_);
      lastTarget_ = target;
      lastHealth_ = aimedShip ? aimedShip->CurentHealth() : 0;
      misses_ = 0;
    } else {
      ++misses_;
    }
    if (press(batteryButton(target->transform().position(), deck))) {
      co_await idle();
      // ActiveGun() is read after this wait, so the aim is worked out for the battery just chosen.
      co_await engine::waitSeconds(hud->MyCameraSpeed + 0.3f);
    }
    Gun* gun = MyCamera::ActiveGun();
    device().log().debug("tutorial player: {} at {:.0f} m with {}", target->name(),
                         horizontalDistance(target->transform().position(), t.ship->transform().position()),
                         gun ? gun->gameObject().name() : "no battery");
    // The aim point is worked out anew for each drag, to follow a sailing target. After eight
    // drags it shoots even if the aim is still off.
    for (int drags = 0; gun && aimed && drags < 8 && aimDrag(*gun, aimPoint(*aimed, deck)); ++drags) co_await idle();
    if (press(t.ShootBtn.get())) co_await idle();
    co_await engine::waitSeconds(0.5f);
  }
  // The leave dialog: confirm it.
  co_await engine::waitSeconds(1.0f);
  device().local<Outcome>().finished = true;
  auto* ui = scene().FindObjectOfType<UI_Battle>();
  engine::Transform* yes = ui && ui->LeaveTheGame ? ui->LeaveTheGame->transform().Find("Yes") : nullptr;
  // Nothing waits for this last touch; Update() carries it to its end after the coroutine has
  // returned.
  if (yes) press(&yes->gameObject());
}

}  // namespace game
