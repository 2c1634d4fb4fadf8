/*
 * Turns battle button presses into battery changes, camera moves and shots. Selecting a battery
 * goes through select, which publishes the gun as MyCamera's active gun; setUpCamera,
 * cameraArrived and both firing methods read it from there, so it must be set before they run. The
 * camera is reparented to the gun's camera place and a coroutine then brings its local pose to
 * zero. The glide_ handle lets a new selection or the ship's death stop a glide under way. Setup
 * is repeated on demand until the camera and the battle screen have both been found.
 */
#include "game/battle/ship/HUDController.h"

#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/battle/ship/BattleButtons.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/BallLongRangePath.h"
#include "game/battle/weapons/BallShortRangePath.h"
#include "game/battle/weapons/Gun.h"
#include "game/shared/App42Data.h"

namespace game {
namespace {

void startPreview(const engine::Ref<Gun>& gun, float delay) {
  if (gun)
    if (auto* path = gun->GetComponent<BallShortRangePath>()) path->StartDrawPath(delay);
}

void stopPreview(const engine::Ref<Gun>& gun) {
  if (gun)
    if (auto* path = gun->GetComponent<BallShortRangePath>()) path->StopDrawPath();
}

// The deck battery's arcs follow the crosshair all the time, but show only while it is the
// selected battery: a broadside's own arcs are what the player aims by then.
void showDeckArcs(const engine::Ref<Gun>& deck, bool show) {
  if (!deck) return;
  if (auto* path = deck->GetComponent<BallLongRangePath>())
    for (const ShootPath& arc : path->SpList)
      if (arc.ShootPathTra) arc.ShootPathTra->gameObject().SetActive(show);
}

}  // namespace

void HUDController::Awake() {
  // The template may leave the batteries to be found: they are the Gun children of the ship.
  if (!(DeckGun && LeftGun && RightGun)) {
    std::vector<Gun*> guns;
    gameObject().GetComponentsInChildren<Gun>(guns, true);
    for (Gun* g : guns) {
      // References already set are kept, and for an empty one the first gun of its type wins.
      if (g->ThisGun == GunType::LongRangeGun && !DeckGun) DeckGun = g;
      if (g->ThisGun == GunType::LeftGuns && !LeftGun) LeftGun = g;
      if (g->ThisGun == GunType::RightGuns && !RightGun) RightGun = g;
    }
  }
  // The battle buttons call these by their object names.
  expose("LongRangBtn", [this] { LongRangBtn(); });
  expose("ShortRangeLeftBtn", [this] { ShortRangeLeftBtn(); });
  expose("ShortRangeRightBtn", [this] { ShortRangeRightBtn(); });
  expose("ButtonLongRange", [this] { ButtonLongRange(); });
  expose("ButtonShortRange", [this] { ButtonShortRange(); });
}

void HUDController::Start() {
  setUp();
  // The aim previews belong to the ship the player sails: they run on this device only.
  if (DeckGun)
    if (auto* path = DeckGun->GetComponent<BallLongRangePath>()) path->setEnabled(true);
  for (const auto* side : {&LeftGun, &RightGun})
    if (*side)
      if (auto* path = (*side)->GetComponent<BallShortRangePath>()) path->setEnabled(true);
}

void HUDController::setUp() {
  // A ship can be placed (and its battery chosen) before this component's first frame, so
  // every operation makes sure of what it needs.
  if (setUpDone_) return;
  if (!MainCamera)
    if (engine::Camera* cam = engine::Camera::main(device())) MainCamera = &cam->transform();
  if (!myCam) myCam = GetComponent<MyCamera>();
  if (!croshair && MainCamera) croshair = MainCamera->Find("Croshair");
  auto* ship = GetComponent<ShipController>();
  UI_Battle* ui = ship && ship->Scripts ? ship->Scripts->gameObject().GetComponent<UI_Battle>() : nullptr;
  if (ui) {
    ShootButton = ui->ShootBtn;
    // Gives each button its way back to this ship, so that its press reaches ButtonPressed here.
    for (const auto* button : {&ui->ShootBtn, &ui->LongRangBtn, &ui->ShortRangeLeftBtn, &ui->ShortRangeRightBtn})
      if (*button)
        if (auto* b = (*button)->GetComponent<BattleButtons>()) b->hudController = this;
  }
  // Stays false while the camera or the battle screen is missing, so the next operation tries
  // again.
  setUpDone_ = MainCamera && ui;
}

void HUDController::ButtonPressed(std::string_view buttonName) {
  if (!gameObject().activeInHierarchy() || !App42Data::of(device()).IS_CONNECTION_OK) return;
  // The name is looked up among the operations exposed in Awake, so a button's object name must
  // match one of them exactly.
  Invoke(buttonName, 0.0f);
}

void HUDController::LongRangBtn() {
  stopPreview(LeftGun);
  stopPreview(RightGun);
  select(DeckGun.get(), true, "ButtonLongRange");
}

void HUDController::ShortRangeLeftBtn() {
  stopPreview(RightGun);
  // The delay equals the glide time, so the arcs wait until the camera has reached the broadside.
  startPreview(LeftGun, MyCameraSpeed);
  select(LeftGun.get(), false, "ButtonShortRange");
}

void HUDController::ShortRangeRightBtn() {
  stopPreview(LeftGun);
  startPreview(RightGun, MyCameraSpeed);
  select(RightGun.get(), false, "ButtonShortRange");
}

void HUDController::select(Gun* gun, bool crosshair, const char* shootName) {
  setUp();
  if (croshair) croshair->gameObject().SetActive(crosshair);
  showDeckArcs(DeckGun, gun == DeckGun.get());
  // Has to come before setUpCamera, which takes the gun from MyCamera and not from a parameter.
  MyCamera::setActiveGun(gun);
  // The new name decides which operation the next press of the shoot button runs.
  if (ShootButton) ShootButton->setName(shootName);
  setUpCamera();
}

void HUDController::setUpCamera() {
  Gun* gun = MyCamera::ActiveGun();
  if (!gun || !MainCamera) return;
  // Keeps the world pose, so the camera doesn't jump: its offset from the new place becomes the
  // local pose that the glide reduces to zero.
  if (gun->PlaceForCamera) MainCamera->SetParent(gun->PlaceForCamera.get(), true);
  if (myCam) {
    myCam->CameraPivot = gun->GunCameraPivot;
    myCam->MaxRotY = gun->MaxRotY;
    myCam->MaxPosRotX = gun->MaxPosRotX;
    myCam->MaxNegRotX = gun->MaxNegRotX;
  }
  // Two glides at once would both write the camera's local pose each frame.
  if (glide_) StopCoroutine(glide_);
  glide_ = {};
  if (isActiveAndEnabled()) {
    glide_ = StartCoroutine(moveCamera());
  } else {
    // While this component is inactive no glide is started, so the camera goes straight to its
    // place.
    MainCamera->setLocalPosition(engine::Vector3::zero());
    MainCamera->setLocalRotation(engine::Quaternion::identity());
  }
}

engine::Co HUDController::moveCamera() {
  // The start pose is taken once, after the reparenting, and every step blends from it; blending
  // from the current pose would change the glide's timing.
  const engine::Vector3 fromPosition = MainCamera ? MainCamera->localPosition() : engine::Vector3::zero();
  const engine::Quaternion fromRotation = MainCamera ? MainCamera->localRotation() : engine::Quaternion::identity();
  float t = 0.0f;
  while (t <= 1.0f) {
    // With 0.5 seconds and frames of 0.1 seconds t grows by 0.2 a frame. A time of zero or less
    // adds 2 instead, which avoids the division and arrives in the first pass.
    t += MyCameraSpeed > 0.0f ? engine::Time::deltaTime() / MyCameraSpeed : 2.0f;
    // Checked on every pass, because the camera can go away between frames.
    if (!MainCamera) co_return;
    const float k = engine::Mathf::Clamp01(t);
    MainCamera->setLocalPosition(engine::Vector3::Lerp(fromPosition, engine::Vector3::zero(), k));
    MainCamera->setLocalRotation(engine::Quaternion::Lerp(fromRotation, engine::Quaternion::identity(), k));
    co_await engine::nextFrame();
  }
  if (MainCamera) {
    // Sets the exact end pose, since cameraArrived compares with zero and identity by plain
    // equality.
    MainCamera->setLocalPosition(engine::Vector3::zero());
    MainCamera->setLocalRotation(engine::Quaternion::identity());
  }
  glide_ = {};
}

// The parent is compared too: a zero local pose under another battery's place doesn't count as
// arrived.
bool HUDController::cameraArrived() const {
  Gun* gun = MyCamera::ActiveGun();
  return gun && MainCamera && MainCamera->parent() == gun->PlaceForCamera.get() &&
         MainCamera->localPosition() == engine::Vector3::zero() &&
         MainCamera->localRotation() == engine::Quaternion::identity();
}

void HUDController::ButtonLongRange() {
  setUp();
  Gun* gun = MyCamera::ActiveGun();
  if (!gun || !MainCamera || !croshair) return;
  auto* cam = MainCamera->gameObject().GetComponent<engine::Camera>();
  if (!cam) return;
  // Going through the crosshair's screen point gives a ray from the camera's view through the
  // crosshair, whatever the crosshair's own rotation.
  engine::Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(croshair->position()));
  engine::RaycastHit hit;
  // Only the Water layer is tested, so ships in between don't stop the ray. With no water within
  // 1000 units, as when aiming at the sky, nothing is fired.
  if (engine::Physics::Raycast(ray.origin, ray.direction, kAimRayLength, Water, hit)) gun->ShootLongRange(hit.point, false);
}

void HUDController::ButtonShortRange() {
  Gun* gun = MyCamera::ActiveGun();
  if (!gun) return;
  // Counted before the first shot, so that shot can't affect whether a second follows: five
  // barrels give one call, six give two.
  const std::size_t barrels = gun->Guns.size();
  gun->ShootShortRange();
  if (barrels > 5) gun->ShootShortRange();
}

void HUDController::DeathCamera() {
  setUp();
  MyCamera::setActiveGun(DeckGun.get());
  // A glide still running would go on writing the local pose after the camera is detached below,
  // where local means world, and pull it to the world's origin.
  if (glide_) StopCoroutine(glide_);
  glide_ = {};
  if (!DeckGun || !MainCamera) return;
  if (DeckGun->PlaceForCamera) MainCamera->SetParent(DeckGun->PlaceForCamera.get(), true);
  if (myCam) myCam->CameraPivot = DeckGun->GunCameraPivot;
  // Set at once, without a glide, because the detach that follows keeps whatever world pose the
  // camera has at this moment.
  MainCamera->setLocalPosition(engine::Vector3::zero());
  MainCamera->setLocalRotation(engine::Quaternion::identity());
  // Left in place while the ship sinks; the next respawn attaches it again.
  MainCamera->SetParent(nullptr, true);
}

}  // namespace game
