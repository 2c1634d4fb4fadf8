/*
 * Assembles the objects of a battle scene in code and connects them by filling the reference
 * fields of their components. buildBattleSkeleton creates five root objects asleep, so that the
 * battle screen, the effects and the sounds have their references before they wake, and wakes them
 * at the end, the scripts last. Below it uiChild places a rectangle, the text, image and button
 * helpers dress it, and buildCanvas joins the pieces and hands them to UI_Battle and
 * ParticleEfects. A separate launcher, added on request, keeps an autopilot on the local ship.
 */
#include "game/scenes/BattleSkeleton.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ambience/ChangeCursor.h"
#include "game/ambience/OceanSound.h"
#include "game/ambience/SoundAmbientFadeIn.h"
#include "game/battle/ship/Autopilot.h"
#include "game/battle/ship/BattleButtons.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/GoldCounter.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/AudioController.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/scenes/BattleLooks.h"
#include "game/scenes/BattleTemplates.h"
#include "game/shared/App42Data.h"
#include "game/shared/Layers.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// The number aimed for; buildCanvas stops earlier if a pop-up can't be built.
constexpr int kGoldPopups = 10;


// The anchor is fixed at the parent's centre, so positions count from there. The text has no
// content until a caller sets it, as the scoreboard cells are left.
engine::Text& text(GameObject& parent, const char* name, Vector2 position, Vector2 size, int fontSize,
                   engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft) {
  GameObject& o = uiChild(parent, name, {0.5f, 0.5f}, position, size);
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.setColor({0.1f, 0.1f, 0.12f, 1.0f});
  return t;
}

engine::Image& image(GameObject& o, engine::Color color) {
  auto& i = o.AddComponent<engine::Image>();
  i.setColor(color);
  return i;
}

// A reload indicator: a radial fill over its button (whatever size the player gives the
// buttons), empty when the barrel is ready.
engine::Image& indicator(GameObject& button) {
  GameObject& o = uiChild(button, "ShootIndicator", {0.5f, 0.5f}, {}, {});
  // The size was given as zero, so anchors on two opposite corners of the button make the overlay
  // exactly as large as the button, and it follows when the button is resized.
  RectTransform::Of(o).setAnchors({0, 0}, {1, 1});
  auto& i = image(o, {0.0f, 0.0f, 0.0f, 0.55f});
  i.type = engine::ImageType::Filled;
  i.fillMethod = engine::FillMethod::Radial360;
  i.fillOrigin = 2;
  i.setFillAmount(0.0f);
  // The overlay covers the whole button and would otherwise catch the taps meant for it.
  i.setRaycastTarget(false);
  return i;
}

// Makes the look and the Button component only: unlike screenButton it attaches no listener, and
// it leaves the button at 100 by 100 in the centre of the group.
GameObject& battleButton(GameObject& group, const char* name, const char* label) {
  GameObject& b = uiChild(group, name, {0.5f, 0.5f}, {}, {100, 100});
  image(b, {1.0f, 1.0f, 1.0f, 0.8f});
  b.AddComponent<engine::Button>();
  text(b, "Text", {}, {100, 30}, 18, engine::TextAnchor::MiddleCenter).setText(label);
  return b;
}

// A button of the battle screen that calls `press` on the battle screen.
GameObject& screenButton(GameObject& parent, const char* name, const char* label, Vector2 anchor, Vector2 at,
                         Vector2 size, UI_Battle& ui, void (UI_Battle::*press)()) {
  GameObject& b = uiChild(parent, name, anchor, at, size);
  image(b, {1.0f, 1.0f, 1.0f, 0.85f});
  // The listener holds a Ref and tests it before the call, so a press that comes after the battle
  // screen is gone does nothing. The member pointer lets one helper serve the info, leave, yes and
  // no buttons.
  b.AddComponent<engine::Button>().onClick.AddListener([screen = engine::Ref<UI_Battle>(ui), press] {
    if (screen) (screen.get()->*press)();
  });
  text(b, "Text", {}, size, 24, engine::TextAnchor::MiddleCenter).setText(label);
  return b;
}

// The info panel: ten scoreboard rows, the ping and map-time rows, the next-map text.
GameObject& buildGameInfo(GameObject& canvas, UI_Battle& ui) {
  GameObject& panel = uiChild(canvas, "GameInfo", {0.5f, 0.5f}, {}, {900, 640});
  image(panel, {1.0f, 1.0f, 1.0f, 0.85f});
  text(panel, "Title", {0, 290}, {860, 40}, 26, engine::TextAnchor::MiddleCenter).setText("SCOREBOARD");
  for (int i = 0; i < 10; ++i) {
    // Rows are 40 high and 44 apart: row 0 sits at 230 and row 9 at 230 - 396 = -166, which ends
    // at -186 and leaves room for the ping and time rows, whose top is at -232.
    float y = 230.0f - 44.0f * static_cast<float>(i);
    std::string row = std::to_string(i);
    GameObject& r = uiChild(panel, row.c_str(), {0.5f, 0.5f}, {0, y}, {860, 40});
    text(r, "Name", {-200, 0}, {440, 40}, 22);
    text(r, "Score", {110, 0}, {140, 40}, 22, engine::TextAnchor::MiddleCenter);
    text(r, "Kills", {240, 0}, {110, 40}, 22, engine::TextAnchor::MiddleCenter);
    text(r, "Deaths", {360, 0}, {110, 40}, 22, engine::TextAnchor::MiddleCenter);
  }
  GameObject& ping = uiChild(panel, "GameInfoPing", {0.5f, 0.5f}, {-220, -250}, {400, 36});
  text(ping, "Label", {-90, 0}, {200, 36}, 20).setText("PING");
  ui.PhotonPing = text(ping, "PhotonPing", {90, 0}, {160, 36}, 20);
  GameObject& time = uiChild(panel, "GameInfoTime", {0.5f, 0.5f}, {220, -250}, {400, 36});
  text(time, "Label", {-90, 0}, {200, 36}, 20).setText("MAP TIME");
  ui.MapTimeValue = text(time, "MapTimeValue", {90, 0}, {160, 36}, 20);
  engine::Text& next = text(panel, "GameInfoNextMapTime", {0, -295}, {860, 40}, 24, engine::TextAnchor::MiddleCenter);
  // Hidden on its own, so that showing the panel doesn't bring this line up along with the
  // scoreboard.
  next.gameObject().SetActive(false);
  ui.GameInfo = panel;
  ui.GameInfoPing = ping;
  ui.GameInfoTime = time;
  ui.GameInfoNextMapTime = next;
  panel.SetActive(false);  // shown by the match controller and the info button
  return panel;
}

// Needs the battle screen and the effects to exist already, since it fills their fields while it
// builds. The canvas is returned still asleep.
GameObject& buildCanvas(engine::Scene& scene, UI_Battle& ui, ParticleEfects& fx) {
  GameObject& canvas = scene.CreateSleeping("Canvas");
  canvas.setLayer(Layers::UI);
  auto& c = canvas.AddComponent<engine::Canvas>();
  c.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  c.referenceResolution = {1920, 1080};
  // At 1920 by 1080 the sizes below apply one to one; on other screens width and height weigh
  // equally in the scale.
  c.matchWidthOrHeight = 0.5f;
  ui.maincanvas = canvas;

  // The local ship's health bar, top left.
  GameObject& back = uiChild(canvas, "HealthBack", {0, 1}, {30, -30}, {420, 34});
  image(back, {0.1f, 0.1f, 0.1f, 0.6f});
  // The bar lies inside its back with a border of 5 on each side: 5 further in from the corner,
  // and 10 less in width and in height. It is created after the back and so drawn over it.
  GameObject& health = uiChild(canvas, "Health", {0, 1}, {35, -35}, {410, 24});
  auto& bar = image(health, {0.85f, 0.15f, 0.12f, 1.0f});
  bar.type = engine::ImageType::Filled;
  bar.setRaycastTarget(false);

  // The gold counter, top right, with its pulse.
  GameObject& gold = uiChild(canvas, "Gold", {1, 1}, {-40, -30}, {220, 50});
  auto& goldText = gold.AddComponent<engine::Text>();
  goldText.fontSize = 30;
  goldText.alignment = engine::TextAnchor::MiddleRight;
  gold.AddComponent<GoldCounter>().ZlatoTxt = goldText;
  auto& anim = gold.AddComponent<engine::Animator>();
  anim.AddState("Idle", 1.0f, {.loop = true});
  anim.AddState("EarnGoldAnim", 0.6f, {.loop = false, .next = "Idle"});
  // The trigger starts the 0.6 second pulse, which doesn't loop and goes back to Idle by its next
  // state, so nobody has to end it.
  anim.AddTransition("EarnGold", "EarnGoldAnim");

  buildGameInfo(canvas, ui);

  // The battle buttons' places are measured from the canvas centre: the group covers it all.
  GameObject& buttons = uiChild(canvas, "BattleButtons", {0.5f, 0.5f}, {}, {});
  RectTransform::Of(buttons).setAnchors({0, 0}, {1, 1});
  RectTransform::Of(buttons).setSizeDelta({0, 0});
  ui.BattleButtons = buttons;
  GameObject& shoot = battleButton(buttons, "ButtonLongRange", "FIRE");
  GameObject& longRange = battleButton(buttons, "LongRangBtn", "LONG");
  GameObject& left = battleButton(buttons, "ShortRangeLeftBtn", "LEFT");
  GameObject& right = battleButton(buttons, "ShortRangeRightBtn", "RIGHT");
  ui.ShootBtn = shoot;
  ui.LongRangBtn = longRange;
  ui.ShortRangeLeftBtn = left;
  ui.ShortRangeRightBtn = right;
  // The reload of the long range guns is shown on LongRangBtn; the fire button has no indicator.
  ui.LongRangShootIndicator = indicator(longRange);
  ui.ShortRangeLeftShootIndicator = indicator(left);
  ui.ShortRangeRightShootIndicator = indicator(right);
  // Only these four carry the BattleButtons component. The harpoon button, made after the loop,
  // goes without it and starts hidden.
  for (GameObject* b : {&shoot, &longRange, &left, &right}) b->AddComponent<BattleButtons>();
  GameObject& harpoon = battleButton(buttons, "Harpoon", "HARPOON");
  harpoon.SetActive(false);
  ui.Harpoon = harpoon;

  GameObject& ping = uiChild(canvas, "PingIsToHigh", {0.5f, 1}, {0, -40}, {600, 40});
  text(ping, "Text", {}, {600, 40}, 24, engine::TextAnchor::MiddleCenter).setText("PING IS TOO HIGH");
  ping.SetActive(false);
  ui.PingIsToHigh = ping;
  // Anchor and pivot are both the top right corner, so the pieces there stack downwards without
  // overlap: the gold counter from 30 to 80, this button from 100 to 170, the leave button from
  // 190 to 260.
  screenButton(canvas, "GameInfoButton", "INFO", {1, 1}, {-40, -100}, {160, 70}, ui, &UI_Battle::ClickCallGameInfo);
  screenButton(canvas, "LeaveButton", "LEAVE", {1, 1}, {-40, -190}, {160, 70}, ui, &UI_Battle::ClickLeaveTheGame);
  GameObject& leave = uiChild(canvas, "LeaveTheGame", {0.5f, 0.5f}, {}, {700, 300});
  image(leave, {1, 1, 1, 0.9f});
  text(leave, "Text", {0, 60}, {660, 60}, 30, engine::TextAnchor::MiddleCenter).setText("LEAVE THE GAME?");
  screenButton(leave, "Yes", "YES", {0.5f, 0.5f}, {-150, -70}, {220, 80}, ui, &UI_Battle::ClickLeaveTheGameYes);
  screenButton(leave, "No", "NO", {0.5f, 0.5f}, {150, -70}, {220, 80}, ui, &UI_Battle::ClickLeaveTheGameNo);
  // Only the dialog's own object is switched off. The question and both answers stay active
  // beneath it, so activating this one object shows them all.
  leave.SetActive(false);
  ui.LeaveTheGame = leave;
  GameObject& bonuses = uiChild(canvas, "Bonuses", {0, 1}, {30, -90}, {300, 80});
  for (int b = 0; b < 3; ++b) {
    // The order of the names fixes the slots: Bonuses[0] is Yearly, [1] is Random and [2] is
    // Monthly.
    static constexpr const char* kNames[] = {"Yearly", "Random", "Monthly"};
    GameObject& icon = uiChild(bonuses, kNames[b], {0, 0.5f}, {100.0f * static_cast<float>(b), 0}, {90, 80});
    // Nine children named 0 to 8 lie on the same spot, all hidden. One is seen only while it, its
    // icon and the "Bonuses" parent are all active.
    for (int kind = 0; kind <= 8; ++kind) {
      std::string name = std::to_string(kind);
      uiChild(icon, name.c_str(), {0.5f, 0.5f}, {}, {80, 80}).SetActive(false);
    }
    icon.SetActive(false);
    ui.Bonuses[static_cast<std::size_t>(b)] = icon;
  }
  bonuses.SetActive(false);

  // The gold pop-ups fly on top of everything else.
  for (int i = 0; i < kGoldPopups; ++i) {
    GameObject* popup = scene.device().templates().Build("GoldToGet");
    // GoldsToGet then holds just the pop-ups made so far, so its size can be below kGoldPopups.
    if (!popup) break;
    // Later children of a canvas are drawn over earlier ones, so this loop has to stay the last
    // step that adds to the canvas.
    popup->transform().SetParent(&canvas.transform(), false);
    popup->SetActive(false);
    fx.GoldsToGet.emplace_back(*popup);
  }
  return canvas;
}

// The name serves both the object and its material. The parameters come by value and their two
// colours are overwritten here, so callers give only motion and size.
engine::ParticleEmitter& emitter(GameObject& scripts, const char* name, engine::ParticleParameters p,
                                 engine::Color color) {
  GameObject& o = scripts.CreateChild(name);
  o.setLayer(Layers::Effects);
  auto& e = o.AddComponent<engine::ParticleEmitter>();
  p.startColor = color;
  // The same colour with no opacity, so that particles fade out in place of vanishing at the end
  // of their life.
  p.endColor = {color.r, color.g, color.b, 0.0f};
  e.parameters = p;
  e.material = engine::Material::Make(name, engine::ShaderKind::Particle, color, true);
  return e;
}

void buildEmitters(GameObject& scripts, ParticleEfects& fx) {
  using P = engine::ParticleParameters;
  // Fields that aren't named keep the defaults of ParticleParameters, and those named have to
  // follow its order of declaration. Positive gravity pulls down, as for the splash with 10; the
  // smoke and the fire have negative values and rise.
  fx.ExplosionParticles = emitter(scripts, "ExplosionParticles", P{.lifetime = 0.8f, .startSpeed = 8, .startSize = 1.5f, .endSize = 4, .spread = 80}, {1.0f, 0.55f, 0.1f});
  fx.WaterSplashParticles = emitter(scripts, "WaterSplashParticles", P{.lifetime = 1.0f, .startSpeed = 9, .startSize = 0.6f, .endSize = 1.2f, .gravity = 10, .spread = 20}, {0.9f, 0.95f, 1.0f});
  fx.WaterSplashWaveParticles = emitter(scripts, "WaterSplashWaveParticles", P{.lifetime = 1.5f, .startSpeed = 0.5f, .startSize = 1, .endSize = 6, .spread = 5}, {0.85f, 0.92f, 0.95f});
  fx.ShipWaves = emitter(scripts, "ShipWaves", P{.lifetime = 2.5f, .startSpeed = 0.8f, .startSize = 1.5f, .endSize = 5, .spread = 60}, {0.9f, 0.95f, 1.0f});
  fx.BallLongRangeSmoke = emitter(scripts, "BallLongRangeSmoke", P{.lifetime = 1.2f, .startSpeed = 0.3f, .startSize = 0.6f, .endSize = 2, .gravity = -0.5f}, {0.75f, 0.75f, 0.75f});
  fx.BallSmallRangeSmoke = emitter(scripts, "BallSmallRangeSmoke", P{.lifetime = 0.8f, .startSpeed = 0.3f, .startSize = 0.4f, .endSize = 1.4f, .gravity = -0.5f}, {0.8f, 0.8f, 0.8f});
  fx.ShipsFire = emitter(scripts, "ShipsFire", P{.lifetime = 0.6f, .startSpeed = 1.5f, .startSize = 0.8f, .endSize = 0.2f, .gravity = -2, .spread = 15}, {1.0f, 0.45f, 0.05f});
  fx.ShipsFireSmoke = emitter(scripts, "ShipsFireSmoke", P{.lifetime = 2.0f, .startSpeed = 1.0f, .startSize = 1, .endSize = 3, .gravity = -1, .spread = 15}, {0.2f, 0.2f, 0.2f});
  fx.ShipExplosionSmokeTrail = emitter(scripts, "ShipExplosionSmokeTrail", P{.lifetime = 1.5f, .startSpeed = 0.5f, .startSize = 1, .endSize = 3, .gravity = -1}, {0.15f, 0.15f, 0.15f});
  fx.ShipExplosion = emitter(scripts, "ShipExplosion", P{.lifetime = 1.5f, .startSpeed = 14, .startSize = 3, .endSize = 8, .spread = 90}, {1.0f, 0.5f, 0.1f});
}

// The crosshair's look: a small world canvas on the camera's "Croshair" point.
void buildSight(GameObject& cross) {
  GameObject& sight = cross.CreateChild("Sight");
  sight.setLayer(Layers::UI);
  auto& c = sight.AddComponent<engine::Canvas>();
  c.renderMode = engine::CanvasRenderMode::WorldSpace;
  RectTransform::Of(sight).setSizeDelta({100, 100});
  // 100 canvas units times 0.008 make the sight 0.8 world units across, seen from the 10 units at
  // which the "Croshair" point is set before the camera.
  sight.transform().setLocalScale({0.008f, 0.008f, 0.008f});
  GameObject& mark = uiChild(sight, "Mark", {0.5f, 0.5f}, {}, {100, 100});
  auto& i = image(mark, {1.0f, 1.0f, 1.0f, 0.9f});
  i.sprite = "crosshair";
  i.setRaycastTarget(false);
}

// The sea's sound rides with the camera and fades in with the scene.
void buildOceanSound(GameObject& camera) {
  GameObject& sea = camera.CreateChild("OceanSound");
  auto& source = sea.AddComponent<engine::AudioSource>();
  source.setClip(engine::AudioClip::Create("sea_loop", 8.0f));
  source.loop = true;
  // The starting volume comes from the height of the camera, so the camera has to be in its place
  // before this is called; in this skeleton the height is 30.
  source.volume = OceanSound::VolumeAt(camera.transform().position().y);
  sea.AddComponent<OceanSound>();
  sea.AddComponent<SoundAmbientFadeIn>();
}

// The finger marker, on a canvas of its own above everything.
GameObject& buildFingerMarker(engine::Scene& scene) {
  GameObject& canvas = scene.CreateSleeping("FingerCanvas");
  canvas.setLayer(Layers::UI);
  auto& c = canvas.AddComponent<engine::Canvas>();
  c.sortingOrder = 100;
  GameObject& finger = uiChild(canvas, "Finger", {0.5f, 0.5f}, {}, {60, 60});
  auto& i = image(finger, {1.0f, 1.0f, 1.0f, 0.45f});
  i.sprite = "circle";
  // The marker lies on top of all controls and must not take the taps meant for them.
  i.setRaycastTarget(false);
  // The image alone is switched off. The objects stay active, so that ChangeCursor on the canvas
  // still runs.
  i.setEnabled(false);
  canvas.AddComponent<ChangeCursor>().Finger = RectTransform::Of(finger);
  return canvas;
}

}  // namespace

BattleSkeleton buildBattleSkeleton(engine::Scene& scene) {
  BattleSkeleton out;
  engine::Device& device = scene.device();

  // Created asleep because the components added here refer to emitters, sounds and canvas parts
  // that are made further down; awake, they would start with empty fields.
  GameObject& scripts = scene.CreateSleeping("_Scripts");
  scripts.setTag(kScriptsTag);
  auto& ui = scripts.AddComponent<UI_Battle>();
  auto& fx = scripts.AddComponent<ParticleEfects>();
  GameObject& pool = scripts.CreateChild("Pool");
  fx.Pool = &pool.transform();
  buildEmitters(scripts, fx);
  auto& audio = scripts.AddComponent<AudioController>();
  const BattleClips& clips = BattleClips::of(device);
  audio.EnemyGuns = clips.enemyGuns;
  audio.LongRangeGuns = clips.longRangeGuns;
  audio.ShortRangeGuns = clips.shortRangeGuns;
  audio.ShipHits = clips.shipHits;
  audio.ShipDestroyed = clips.shipDestroyed;
  auto& click = scripts.CreateChild("ClickButtonSound").AddComponent<engine::AudioSource>();
  click.setClip(engine::AudioClip::Create("click", 0.15f));
  // Otherwise waking the scripts would sound a click at the start of the battle.
  click.playOnAwake = false;
  ui.ClickButtonSound = click;

  // Comes after the scripts, whose screen and effects it fills, and before any object wakes.
  GameObject& canvas = buildCanvas(scene, ui, fx);

  GameObject& camera = scene.CreateSleeping("Main Camera");
  camera.setTag("MainCamera");
  // Looking 20 degrees down from a height of 30, the middle of the view meets the sea about 82
  // units ahead, near z = 22.
  camera.transform().SetPositionAndRotation({0, 30, -60}, engine::Quaternion::Euler(20, 0, 0));
  auto& cam = camera.AddComponent<engine::Camera>();
  // From the starting place the farthest corner of the drawn sea is about 2871 units away (2000
  // across, 2060 along, 30 down), which still lies inside this distance.
  cam.farClipPlane = 3000.0f;
  GameObject& cross = camera.CreateChild("Croshair");
  cross.transform().setLocalPosition({0, 0, 10});
  buildSight(cross);
  buildOceanSound(camera);

  const BattleLooks& looks = BattleLooks::of(device);
  GameObject& water = scene.CreateSleeping("WaterProDaytime");
  water.setTag("Water");
  water.setLayer(Layers::Water);
  // The sea surface is the top of one large box at sea level, which falling things land in;
  // rays (a tap, the crosshair, the aim previews) meet it on a flat sheet of two triangles
  // there, which they never miss, as they can a box this large.
  water.AddComponent<engine::BoxCollider>(Vector3(20000, 10, 20000), Vector3(0, -5, 0));
  // The drawn sea reaches 2000 units each way from the origin, while the box and the sheet reach
  // 10000, so objects and rays still meet water beyond the visible edge.
  GameObject& surface = addLook(water, "Surface", looks.sea, looks.seaMaterial);
  // A ray that hits the sheet meets this child and not its parent, so the layer and the tag of the
  // water are repeated here.
  surface.setLayer(Layers::Water);
  surface.setTag("Water");
  // Both triangles are wound so that the cross product of their edges points up, towards the rays
  // that come down on the sea. Keep that order if the corners change.
  surface.AddComponent<engine::MeshCollider>(engine::TriangleMesh{
      .vertices = {{-10000, 0, -10000}, {-10000, 0, 10000}, {10000, 0, 10000}, {10000, 0, -10000}},
      .triangles = {0, 1, 2, 0, 2, 3}});

  GameObject& finger = buildFingerMarker(scene);

  scene.Wake(canvas);
  scene.Wake(finger);
  scene.Wake(camera);
  scene.Wake(water);
  // Last, so that the canvas with its pop-ups, the camera and the sea are already awake when the
  // screen and the effects start.
  scene.Wake(scripts);
  out.scripts = &scripts;
  out.canvas = &canvas;
  out.camera = &camera;
  out.water = &water;
  return out;
}

namespace {

// Keeps no state of its own: the Autopilot component on the ship is the mark that the work is
// done. A replacement ship lacks it and therefore gets one at the next update.
class AutopilotLauncher final : public engine::Component {
 public:
  void Update() override {
    engine::GameObject* my = App42Data::MY_SHIP().get();
    // Covers the time without a ship, and keeps a second autopilot from being added on the
    // following frames.
    if (!my || my->GetComponent<Autopilot>()) return;
    my->AddComponent<Autopilot>();
  }
};

}  // namespace

GameObject& uiChild(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject& o = parent.CreateChild(name);
  o.setLayer(Layers::UI);
  RectTransform& r = RectTransform::Of(o);
  r.setAnchors(anchor, anchor);
  // With the pivot on the anchor, the position is the distance between matching corners: anchor
  // {0, 1} with position {30, -30} puts the top left corner 30 to the right of and 30 below the
  // parent's. Both anchors being one point, the size is taken as it is and doesn't depend on the
  // parent.
  r.setPivot(anchor);
  r.setSizeDelta(size);
  r.setAnchoredPosition(position);
  return o;
}

engine::GameObject& addScreenText(engine::GameObject& canvas, const char* holder, const char* name, engine::Vector2 at) {
  engine::GameObject& panel = canvas.CreateChild(holder);
  auto& rt = engine::RectTransform::Of(panel);
  // The pivot isn't moved to the anchor as uiChild does, so a position that suits uiChild would
  // put this panel at a different height.
  rt.setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rt.setSizeDelta({900, 120});
  rt.setAnchoredPosition(at);
  engine::GameObject& label = panel.CreateChild(name);
  // As large as its holder, so that the centred text is centred in the panel too.
  engine::RectTransform::Of(label).setSizeDelta({900, 120});
  auto& text = label.AddComponent<engine::Text>();
  text.fontSize = 26;
  text.alignment = engine::TextAnchor::MiddleCenter;
  return label;
}

void addAutopilotLauncher(engine::GameObject& scripts) { scripts.AddComponent<AutopilotLauncher>(); }

}  // namespace game
