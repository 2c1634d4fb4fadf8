/*
 * Assembles the tutorial on top of the battle skeleton, whose scripts object, canvas and battle
 * screen it extends. It places the spawn points, adds the offline match controller and the
 * lesson's interface, then hands all of these to the Tutorial component by reference. The
 * controller and the tutorial share the player's spawn transform, and the gun buttons are shared
 * with the battle screen. Objects whose components depend on each other are created asleep and
 * woken once filled in.
 */
#include "game/tutorial/TutorialScene.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ambience/WeatherManagement.h"
#include "game/battle/ai/AiNames.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/match/MatchController.h"
#include "game/match/PhotonController.h"
#include "game/scenes/BattleSkeleton.h"
#include "game/scenes/GameContent.h"
#include "game/shared/Layers.h"
#include "game/shared/PhotonView.h"
#include "game/tutorial/FingerHint.h"
#include "game/tutorial/Tips.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialCheckPoint.h"
#include "game/tutorial/TutorialPlayer.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// The course of the lessons, on open water: the player starts at the origin heading north
// (+z), passes the two checkpoints, and meets the first target off the starboard bow; the
// two sailing targets circle farther on, one to each side.
constexpr Vector3 kPlayerStart{0, 0, 0};
// The checkpoints lie on the starting course, so a player who holds it passes both without another
// turn.
constexpr Vector3 kCheckPoint1{0, 0, 70};
constexpr Vector3 kCheckPoint2{0, 0, 140};
// Seen from the second checkpoint this is 60 to the right and 120 ahead: about 134 away and 27
// degrees off the bow.
constexpr Vector3 kTarget1{60, 0, 260};
// About 220 from the second checkpoint, like its mirror image on the other side. That is beyond
// the 150 at which the scripted player first closes in.
constexpr Vector3 kTarget4{-110, 0, 330};
constexpr Vector3 kTarget5{110, 0, 330};

// Yaw is in degrees about the vertical: 0 faces +z and 90 faces +x.
engine::Transform& place(engine::Scene& scene, const char* name, Vector3 at, float yaw) {
  GameObject& o = scene.CreateGameObject(name);
  o.transform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
  return o.transform();
}

// The name is more than a label: the tutorial tells the checkpoints apart by it, and the scripted
// player looks up "1" to find its course.
void checkPoint(engine::Scene& scene, const char* name, Vector3 at) {
  GameObject& o = scene.CreateSleeping(name);
  o.transform().SetPositionAndRotation(at, Quaternion::identity());
  // Wide across the course and thin along it, so a ship somewhat off the centre line still enters.
  // As a trigger it reports the ship without stopping it.
  o.AddComponent<engine::BoxCollider>(Vector3(80, 30, 12), Vector3(0, 5, 0)).setTrigger(true);
  o.AddComponent<TutorialCheckPoint>();
  scene.Wake(o);
}

engine::Text& label(GameObject& o, int size, engine::Color color) {
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = size;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.setColor(color);
  return t;
}

}  // namespace

void buildTutorialScene(engine::Scene& scene) {
  engine::Device& device = scene.device();
  BattleSkeleton skeleton = buildBattleSkeleton(scene);
  GameObject& scripts = *skeleton.scripts;
  GameObject& canvas = *skeleton.canvas;
  auto& ui = *scripts.GetComponent<UI_Battle>();

  engine::Transform& spawn = place(scene, "PlayerSpawnPoint", kPlayerStart, 0);
  // The first target lies across the player's course and shows its side. Spawn points 2 and 3 hold
  // the places of targets 4 and 5; the side-gun targets have none here, since they appear beside
  // the ship.
  engine::Transform& ai1 = place(scene, "Ai1SpawnPoint", kTarget1, 90);
  engine::Transform& ai2 = place(scene, "Ai2SpawnPoint", kTarget4, 0);
  engine::Transform& ai3 = place(scene, "Ai3SpawnPoint", kTarget5, 180);

  scripts.AddComponent<PhotonView>().setSceneView(kMatchControllerViewId);
  scripts.AddComponent<AiNames>();
  auto& controller = scripts.AddComponent<PhotonController>();
  controller.isTutorialScene = true;
  // The tutorial gets this same transform below. When a checkpoint moves it, the controller's next
  // placement of the ship follows without a further call.
  controller.TutorialSpawnPoint = spawn;
  GameObject& status = uiChild(canvas, "PhotonMsgPanel", {0.5f, 1}, {0, -200}, {900, 120});
  controller.PhotonMsg = label(status.CreateChild("PhotonMsg"), 26, {0.1f, 0.1f, 0.12f, 1});
  RectTransform::Of(controller.PhotonMsg->gameObject()).setSizeDelta({900, 120});
  GameObject& myName = uiChild(canvas, "MyNamePanel", {0.5f, 1}, {0, -40}, {900, 60});
  label(myName.CreateChild("MyName"), 26, {0.1f, 0.1f, 0.12f, 1});
  GameObject& tips = uiChild(canvas, "TipsPanel", {0.5f, 1}, {0, -320}, {900, 120});
  GameObject& tipsText = tips.CreateChild("TipsTxt");
  RectTransform::Of(tipsText).setSizeDelta({900, 120});
  scripts.AddComponent<Tips>().TipsTxt = label(tipsText, 26, {0.1f, 0.1f, 0.12f, 1});

  // The lessons' own screen: the instruction line, the hand, the targets' plates, the skip.
  GameObject& stepPanel = uiChild(canvas, "StepPanel", {0.5f, 1}, {0, -110}, {1300, 150});
  stepPanel.AddComponent<engine::Image>().setColor({0, 0, 0, 0.45f});
  GameObject& stepText = stepPanel.CreateChild("StepText");
  RectTransform::Of(stepText).setSizeDelta({1300, 150});
  engine::Text& step = label(stepText, 40, {1, 1, 1, 1});
  GameObject& hand = uiChild(canvas, "FingerTouch", {0.5f, 0.5f}, {330, -170}, {150, 150});
  auto& handLook = hand.AddComponent<engine::Image>();
  handLook.sprite = "hand";
  // The hand lies over the water, and as a raycast target it would catch the very taps and drags
  // it demonstrates.
  handLook.setRaycastTarget(false);
  auto& handAnim = hand.AddComponent<engine::Animator>();
  // The tutorial picks the hand's animation by these state names, so they must stay the same on
  // both sides. Both loop, because a hint stays up until the player acts.
  handAnim.AddState("FingerTouch", 1.0f, {.loop = true});
  handAnim.AddState("ClickAndDrag", 1.6f, {.loop = true});
  hand.AddComponent<FingerHint>();
  GameObject& plates = uiChild(canvas, "TargetPlates", {0.5f, 0.5f}, {}, {});
  // Stretched from corner to corner, so the plates' area follows the canvas at any screen size.
  RectTransform::Of(plates).setAnchors({0, 0}, {1, 1});
  GameObject& skip = uiChild(canvas, "Skip", {1, 1}, {-40, -280}, {160, 70});
  skip.AddComponent<engine::Image>().setColor({1, 1, 1, 0.85f});
  // The listener holds a Ref and tests it at the click, so it does nothing once the battle screen
  // is gone.
  skip.AddComponent<engine::Button>().onClick.AddListener([screen = engine::Ref<UI_Battle>(ui)] {
    if (screen) screen->Skip();
  });
  GameObject& skipText = skip.CreateChild("Text");
  RectTransform::Of(skipText).setSizeDelta({160, 70});
  label(skipText, 24, {0.1f, 0.1f, 0.12f, 1}).setText("SKIP");

  // Kept asleep until the fields below are set and the scripted player, if wanted, is attached;
  // neither component should start on a half-filled object.
  GameObject& lessons = scene.CreateSleeping("Tutorial");
  auto& tutorial = lessons.AddComponent<Tutorial>();
  tutorial.StepText = step;
  // These are the battle screen's own buttons, not copies, so showing or hiding them in a lesson
  // changes the battle controls themselves.
  tutorial.ShootBtn = ui.ShootBtn;
  tutorial.LrGun = ui.LongRangBtn;
  tutorial.SrGun = ui.ShortRangeRightBtn;
  tutorial.SlGun = ui.ShortRangeLeftBtn;
  tutorial.FingerTouch = hand;
  tutorial.TargetPlates = plates;
  tutorial.PlayerSpawnPoint = spawn;
  tutorial.Ai1SpawnPoint = ai1;
  tutorial.Ai2SpawnPoint = ai2;
  tutorial.Ai3SpawnPoint = ai3;
  const engine::Ref<Tutorial> lesson(tutorial);
  ui.LongRangBtn->GetComponent<engine::Button>()->onClick.AddListener([lesson] {
    if (lesson) lesson->ClickLongRange();
  });
  // Both sides report the same click, as the lesson only distinguishes side guns from deck guns.
  for (GameObject* side : {ui.ShortRangeLeftBtn.get(), ui.ShortRangeRightBtn.get()})
    side->GetComponent<engine::Button>()->onClick.AddListener([lesson] {
      if (lesson) lesson->ClickShortRange();
    });
  // It must sit on the same object as the tutorial, because it finds it there with GetComponent.
  if (device.local<BattleSetup>().autopilot) lessons.AddComponent<TutorialPlayer>();
  scene.Wake(lessons);

  // Each checkpoint looks for the tutorial once, at its start, so they are made after the tutorial
  // is in the scene.
  checkPoint(scene, "1", kCheckPoint1);
  checkPoint(scene, "2", kCheckPoint2);
  buildWeather(scene, skeleton.canvas);
}

}  // namespace game
