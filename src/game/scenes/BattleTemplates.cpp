/*
 * Registers, under fixed names, the functions that turn an empty root object into a projectile, a
 * burning spot, a pooled sound, a ship explosion or a gold pop-up. The functions fetch meshes,
 * materials and clips when they run, from sets kept once per device, so objects built from one
 * template share them. Each function adds the behaviour component to the root and fills its fields
 * with the children it makes. They hold a plain pointer to the device, which therefore has to
 * outlive them.
 */
#include "game/scenes/BattleTemplates.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/ship/EarnedGold.h"
#include "game/battle/ship/ExplosionShip.h"
#include "game/battle/ship/ExplosionShipParts.h"
#include "game/battle/ship/FlyingParts.h"
#include "game/battle/ship/ShipsFire.h"
#include "game/battle/weapons/BallLongRange.h"
#include "game/battle/weapons/BallShortRange.h"
#include "game/battle/weapons/PooledSound.h"
#include "game/scenes/BattleLooks.h"
#include "game/shared/Layers.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

BattleClips makeClips() {
  using engine::AudioClip;
  BattleClips c;
  c.cannonClose = {AudioClip::Create("cannon_close_1", 1.4f), AudioClip::Create("cannon_close_2", 1.5f),
                   AudioClip::Create("cannon_close_3", 1.3f)};
  c.cannonFar = {AudioClip::Create("cannon_far_1", 2.2f), AudioClip::Create("cannon_far_2", 2.4f)};
  c.enemyGuns = {AudioClip::Create("enemy_gun_1", 1.6f), AudioClip::Create("enemy_gun_2", 1.7f)};
  c.longRangeGuns = {AudioClip::Create("long_range_gun", 1.8f)};
  c.shortRangeGuns = {AudioClip::Create("short_range_gun_1", 1.2f), AudioClip::Create("short_range_gun_2", 1.1f)};
  c.shipHits = {AudioClip::Create("ship_hit_1", 1.0f), AudioClip::Create("ship_hit_2", 1.1f)};
  c.shipDestroyed = {AudioClip::Create("ship_destroyed", 3.0f)};
  // These two are single clips that buildSound sets on a source; the lists above are handed whole
  // to the component that plays them.
  c.explosion = AudioClip::Create("explosion", 2.5f);
  c.splash = AudioClip::Create("splash", 1.2f);
  return c;
}

// What a flying projectile passes through: other projectiles, effects, the screen.
engine::LayerMask projectileIgnores() {
  // The water layer isn't in the list, so a shot does meet the sea.
  return engine::LayerMask::Of({Layers::IgnoreRaycast, Layers::Projectile, Layers::Effects, Layers::UI});
}

engine::AudioSource& addSource(GameObject& parent, const char* name, float minDistance, float maxDistance) {
  GameObject& o = parent.CreateChild(name);
  auto& s = o.AddComponent<engine::AudioSource>();
  s.playOnAwake = false;
  s.spatialBlend = 1.0f;
  s.minDistance = minDistance;
  s.maxDistance = maxDistance;
  return s;
}

// Works for any component with the fields set below; it is used with BallLongRange and
// BallShortRange. The root carries the behaviour, and the mesh sits on a child of its own that the
// component can reach through CnnBll.
template <class Ball>
void buildBall(GameObject& root, const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& look,
               engine::Device& device) {
  const BattleClips& clips = BattleClips::of(device);
  root.setLayer(Layers::Projectile);
  auto& ball = root.AddComponent<Ball>();
  ball.IgnoreRaycast = projectileIgnores();
  GameObject& visible = addLook(root, "CnnBll", mesh, look);
  // addLook sets no layer, and the visible part has to be ignored by other projectiles just as the
  // root is.
  visible.setLayer(Layers::Projectile);
  ball.CnnBll = &visible.transform();
  ball.CloseSound = addSource(root, "CloseSound", 5.0f, 150.0f);
  // The ranges of the two sources overlap: the close one fades out by 150, while the far one
  // begins to fade at 50 and carries to 1500.
  ball.FarSound = addSource(root, "FarSound", 50.0f, 1500.0f);
  ball.CloseSounds = clips.cannonClose;
  ball.FarSounds = clips.cannonFar;
}

void buildSound(GameObject& root, std::shared_ptr<engine::AudioClip> clip, float maxDistance) {
  root.setLayer(Layers::Effects);
  auto& s = root.AddComponent<engine::AudioSource>();
  // Waking an object from the pool must not sound by itself.
  s.playOnAwake = false;
  s.spatialBlend = 1.0f;
  s.minDistance = 10.0f;
  s.maxDistance = maxDistance;
  // SoundObject passes null and so starts with a source that has no clip.
  if (clip) s.setClip(std::move(clip));
  root.AddComponent<PooledSound>();
}

void buildExplosion(GameObject& root, engine::Device& device) {
  const BattleLooks& looks = BattleLooks::of(device);
  root.setLayer(Layers::Effects);
  auto& explosion = root.AddComponent<ExplosionShip>();
  // The hull as it was, hidden at once when the blast goes off.
  GameObject& ship = root.CreateChild("Ship");
  // The wreck box of 2.4 by 0.8 by 3.0 becomes a hull 4.8 wide, 1.6 high and 18 long.
  addLook(ship, "Hull", looks.wreck, looks.wood).transform().setLocalScale({2.0f, 2.0f, 6.0f});
  explosion.Ship = &ship.transform();
  GameObject& blast = root.CreateChild("ShipExplosion");
  blast.transform().setLocalPosition({0.0f, 1.5f, 0.0f});
  explosion.ShipExplosion = &blast.transform();

  // Burning wreck parts thrown up and out; loose debris flying farther.
  for (int i = 0; i < 3; ++i) {
    GameObject& part = addLook(root, "WreckPart", looks.wreck, looks.wood);
    part.setLayer(Layers::Effects);
    part.transform().setLocalPosition({0.0f, 1.5f, -6.0f + 6.0f * static_cast<float>(i)});
    // The parts start at z = -6, 0 and 6 with velocities (-1.5, 7, -2), (0, 7, 0) and (1.5, 7, 2):
    // the outer two fly apart and the middle one goes straight up.
    part.AddComponent<engine::Rigidbody>(200.0f).setVelocity({1.5f * static_cast<float>(i - 1), 7.0f, 2.0f * static_cast<float>(i - 1)});
    // The size of the wreck mesh in BattleLooks, so that the part collides as it looks; change the
    // two together.
    part.AddComponent<engine::BoxCollider>(Vector3(2.4f, 0.8f, 3.0f));
    GameObject& fire = part.CreateChild("FirePoint");
    // The part is 0.8 high, so this is 0.2 above its top. As a child, the point travels with the
    // part.
    fire.transform().setLocalPosition({0.0f, 0.6f, 0.0f});
    part.AddComponent<ExplosionShipParts>().FirePoint = &fire.transform();
  }
  for (int i = 0; i < 6; ++i) {
    // Steps of 60 degrees: piece 0 starts at (2, 2, 0) and flies with (6, 9, 0), piece 3 goes the
    // opposite way. The starting ring is longer along z, but the sideways speed is 6 for each
    // piece.
    float a = static_cast<float>(i) * engine::Mathf::PI / 3.0f;
    GameObject& piece = addLook(root, "Debris", looks.debris, looks.wood);
    piece.setLayer(Layers::Effects);
    piece.transform().setLocalPosition({std::cos(a) * 2.0f, 2.0f, std::sin(a) * 3.0f});
    piece.AddComponent<engine::Rigidbody>(20.0f).setVelocity({std::cos(a) * 6.0f, 9.0f, std::sin(a) * 6.0f});
    piece.AddComponent<engine::BoxCollider>(Vector3(0.6f, 0.2f, 0.9f));
    piece.AddComponent<FlyingParts>();
  }
}

void buildGoldPopup(GameObject& root) {
  root.setLayer(Layers::UI);
  engine::RectTransform::Of(root).setSizeDelta({120.0f, 40.0f});
  GameObject& label = root.CreateChild("GoldTxt");
  auto& text = label.AddComponent<engine::Text>();
  text.fontSize = 28;
  text.bold = true;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.setColor({1.0f, 0.84f, 0.0f, 1.0f});
  engine::RectTransform::Of(label).setSizeDelta({120.0f, 40.0f});
  root.AddComponent<EarnedGold>().GoldTxt = text;
}

}  // namespace

const BattleClips& BattleClips::of(engine::Device& device) {
  struct Slot {
    bool made = false;
    BattleClips clips;
  };
  Slot& s = device.local<Slot>();
  if (!s.made) {
    s.clips = makeClips();
    // Set after the clips are stored, so a failed start isn't taken for a finished one.
    s.made = true;
  }
  return s.clips;
}

// The names are the only link to the users of a template: buildCanvas, for one, asks for
// "GoldToGet", so a rename has to be made on both sides.
void registerBattleTemplates(engine::Device& device) {
  engine::Device* d = &device;
  auto& t = device.templates();
  t.Register("BallLongRange", [d](GameObject& root) {
    const BattleLooks& looks = BattleLooks::of(*d);
    buildBall<BallLongRange>(root, looks.ball, looks.iron, *d);
  });
  t.Register("Harpoon", [d](GameObject& root) {
    const BattleLooks& looks = BattleLooks::of(*d);
    // A harpoon behaves as a long range ball; only its mesh and its material differ.
    buildBall<BallLongRange>(root, looks.harpoon, looks.brass, *d);
  });
  t.Register("BallShortRange", [d](GameObject& root) {
    const BattleLooks& looks = BattleLooks::of(*d);
    buildBall<BallShortRange>(root, looks.ball, looks.iron, *d);
  });
  t.Register("BurningSpot", [](GameObject& root) {
    root.setLayer(Layers::Effects);
    root.AddComponent<ShipsFire>();
  });
  t.Register("ExplosionSound", [d](GameObject& root) { buildSound(root, BattleClips::of(*d).explosion, 800.0f); });
  t.Register("WaterSplashSound", [d](GameObject& root) { buildSound(root, BattleClips::of(*d).splash, 300.0f); });
  t.Register("SoundObject", [](GameObject& root) { buildSound(root, nullptr, 600.0f); });
  t.Register("ShipExplosion", [d](GameObject& root) { buildExplosion(root, *d); });
  t.Register("GoldToGet", [](GameObject& root) { buildGoldPopup(root); });
}

}  // namespace game
