/*
 * Builds enemies as object trees from level data. Each builder makes a root under the holder,
 * places it on the water, hangs looks, a trigger collider and a target point below it, and adds
 * the components that steer it or keep its health, copying the entry's figures into them. Ships
 * take their look and dimensions from the ship catalogue; the creature takes a mesh and material
 * made once per device. The holder must be switched off meanwhile, since fields are filled in
 * after their components are added.
 */
#include "game/levels/LevelEnemies.h"

#include <cmath>
#include <string>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/ShipModel.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/battle/weapons/Gun.h"
#include "game/battle/weapons/NewGunRpc.h"
#include "game/levels/FollowPlayer.h"
#include "game/levels/Monster_Health.h"
#include "game/levels/NewAI.h"
#include "game/levels/NewAIShipController.h"
#include "game/scenes/BattleLooks.h"
#include "game/scenes/MeshShapes.h"
#include "game/shared/Layers.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The serpent's humps: along +Z, each a sphere half out of the water.
constexpr int kHumps = 4;
constexpr float kHumpRadius = 3.2f;
constexpr float kHumpSpacing = 6.5f;
constexpr float kHeadRadius = 4.0f;

struct CreatureLooks {
  std::shared_ptr<engine::Mesh> body;
  std::shared_ptr<engine::Material> skin, eyes;
};

// The first call on a device makes the mesh and the material; later calls hand out the same shared
// pointers instead of building them again.
const CreatureLooks& creatureLooks(engine::Device& device) {
  struct Slot {
    bool made = false;
    CreatureLooks looks;
  };
  Slot& slot = device.local<Slot>();
  if (!slot.made) {
    slot.looks.body = seaSerpentMesh();
    slot.looks.skin = engine::Material::Make("sea serpent skin", engine::ShaderKind::Lit, {0.55f, 0.12f, 0.45f});
    slot.made = true;
  }
  return slot.looks;
}

// Only x, z and the heading come from the data; the height is fixed at 0, the waterline that hull
// draft and humps are measured from.
void placeAt(GameObject& o, const LevelEnemy& e) {
  o.transform().setPosition({e.x, 0.0f, e.z});
  o.transform().setRotation(Quaternion::Euler(0.0f, e.heading, 0.0f));
}

}  // namespace

std::shared_ptr<engine::Mesh> seaSerpentMesh() {
  shapes::MeshBuilder b;
  for (int i = 0; i < kHumps; ++i) {
    // Humps shrink towards the tail.
    const float r = kHumpRadius * (1.0f - 0.15f * static_cast<float>(i));
    // The centre stays at y 0 while the radius falls by 15% of the first hump's per step: the last
    // one, i = 3, has 3.2 * 0.55 = 1.76 and lies at z -19.5.
    b.sphere({0.0f, 0.0f, -kHumpSpacing * static_cast<float>(i)}, r, 6, 10);
  }
  const Vector3 head{0.0f, 3.5f, kHumpSpacing};
  b.cylinder({0.0f, -1.0f, kHumpSpacing * 0.4f}, Vector3(0.0f, 0.8f, 0.6f).normalized(), 6.0f, 2.2f, 8, 1.8f);
  b.sphere(head, kHeadRadius, 6, 10);
  // The jaw and two horns.
  b.cylinder(head + Vector3(0.0f, -0.5f, 2.5f), Vector3::forward(), 4.0f, 2.0f, 8, 0.6f);
  b.cylinder(head + Vector3(1.8f, 2.5f, -0.5f), Vector3(0.3f, 1.0f, -0.4f).normalized(), 3.0f, 0.7f, 6, 0.0f);
  b.cylinder(head + Vector3(-1.8f, 2.5f, -0.5f), Vector3(-0.3f, 1.0f, -0.4f).normalized(), 3.0f, 0.7f, 6, 0.0f);
  return b.build("sea serpent");
}

// The order of the steps follows the references: later components are handed earlier parts, the
// health bar its anchor, FollowPlayer the agent and NewAI the gun, so those parts must be made
// first.
GameObject& buildEnemyShip(GameObject& holder, const LevelEnemy& e, int index) {
  engine::Device& device = holder.device();
  const ShipClass* c = device.local<ShipCatalogue>().find(e.ship);
  // An unknown class name falls back to the first class in the catalogue. With an empty catalogue
  // c stays null, and the ship gets no hull model but keeps the default dimensions set below.
  if (!c && !device.local<ShipCatalogue>().classes.empty()) c = &device.local<ShipCatalogue>().classes.front();
  GameObject& root = holder.CreateChild("EnemyShip " + std::to_string(index));
  placeAt(root, e);

  // The hull and the battery hang two levels below the controller, where hits look for it.
  GameObject& body = root.CreateChild("Ship");
  GameObject& model = body.CreateChild("Model");
  float height = 3.0f, beam = 8.0f, length = 30.0f, draft = 2.0f, mast = 12.0f;
  if (c) {
    const ShipModel& look = shipModelOf(device, *c);
    for (const ShipModel::Part& part : look.parts) addLook(model, part.name.c_str(), part.mesh, part.material);
    mast = look.mastHeight;
    height = c->height;
    beam = c->beam;
    length = c->length;
    draft = c->draft;
  }
  GameObject& hull = body.CreateChild("HullCollider");
  hull.setLayer(Layers::Ship);
  hull.setTag("Ship");
  // The box reaches from the keel to the deck: with height 3 and draft 2 it is 5 tall and centred
  // at 0.5, so it spans -2 to 3.
  hull.AddComponent<engine::BoxCollider>(Vector3(beam, height + draft, length), Vector3(0.0f, (height - draft) * 0.5f, 0.0f))
      .setTrigger(true);
  auto& rb = root.AddComponent<engine::Rigidbody>();
  rb.setIsKinematic(true);
  rb.setUseGravity(false);

  GameObject& battery = body.CreateChild("LongRangeGuns");
  battery.transform().setLocalPosition({0.0f, height, 0.0f});
  GameObject& barrel = battery.CreateChild("Gun 0");
  barrel.transform().setLocalPosition({0.0f, 0.0f, length * 0.3f});
  GameObject& cannon = barrel.CreateChild("Cannon Holder").CreateChild("Cannon");
  const BattleLooks& looks = BattleLooks::of(device);
  cannon.AddComponent<engine::MeshFilter>().setSharedMesh(looks.barrel);
  cannon.AddComponent<engine::MeshRenderer>().setSharedMaterial(looks.iron);
  cannon.CreateChild("SpawnBall").transform().setLocalPosition({0.0f, 0.0f, ShipLayout::kMuzzleReach});
  auto& gun = battery.AddComponent<Gun>();
  gun.ThisGun = GunType::LongRangeGun;
  // The gun component sits on the battery and gets the barrel's transform as its one gun; the
  // volley size goes to NewAI instead.
  gun.Guns.emplace_back(barrel.transform());
  gun.setMaxRange(e.range);
  gun.setDamage(e.damage);

  GameObject& target = root.CreateChild("TargetPoint");
  target.setTag("TargetPoint");
  target.transform().setLocalPosition({0.0f, height * 0.5f, 0.0f});

  // The floating health bar of a battle ship over it, with no name.
  GameObject& plateAnchor = root.CreateChild("PlatePoint");
  plateAnchor.transform().setLocalPosition({0.0f, mast + 2.0f, 0.0f});
  auto& plate = root.AddComponent<GuiFollow>();
  plate.ParentP = &plateAnchor.transform();

  auto& controller = root.AddComponent<NewAIShipController>();
  // The shot damage goes both to the controller and into the gun above, so the two must be set
  // from the same figure.
  controller.curentHealth = e.health;
  controller.shotDamage = e.damage;
  root.AddComponent<NewGunRpc>();
  auto& agent = root.AddComponent<engine::NavMeshAgent>();
  agent.setSpeed(e.speed);
  agent.setAngularSpeed(40.0f);
  agent.setStoppingDistance(20.0f);
  auto& follow = root.AddComponent<FollowPlayer>();
  follow.enemy = agent;
  auto& captain = root.AddComponent<NewAI>();
  captain.LongRangeGun = gun;
  captain.NumbOfLongRGuns = e.volley;
  return root;
}

GameObject& buildSeaCreature(GameObject& holder, const LevelEnemy& e, int index) {
  engine::Device& device = holder.device();
  const CreatureLooks& looks = creatureLooks(device);
  // The holder is what goes when the creature has died.
  GameObject& root = holder.CreateChild("Monster " + std::to_string(index));
  placeAt(root, e);
  GameObject& creature = root.CreateChild("SeaSerpent");
  // Scaling this object rather than the root carries the mesh, the collider and the target point
  // along: at size 2 the target sits 2 above the water instead of 1.
  creature.transform().setLocalScale({e.size, e.size, e.size});
  auto& health = creature.AddComponent<Monster_Health>();
  health.heatlh = e.heatlh;
  health.takeDamage = e.takeDamage;
  health.damageReward = e.DamageReward;
  auto& animator = creature.AddComponent<engine::Animator>();
  animator.AddState("Swim", 2.0f, {.loop = true});
  // Dead lasts as long as the delay before removal, taken from the same constant so that the two
  // stay in step.
  animator.AddState("Dead", Monster_Health::kRemovalDelay);
  animator.SetDefaultState("Swim");
  animator.AddTransition("IsDead", "Dead");

  GameObject& body = addLook(creature, "Body", looks.body, looks.skin);
  body.setTag("Monster");
  // One trigger over the humps and one over the head: what balls and hulls meet.
  auto& rb = creature.AddComponent<engine::Rigidbody>();
  rb.setIsKinematic(true);
  rb.setUseGravity(false);
  const float span = kHumpSpacing * static_cast<float>(kHumps) + kHeadRadius;
  body.AddComponent<engine::BoxCollider>(Vector3(2.0f * kHeadRadius, 2.0f * kHumpRadius + 4.0f, span),
                                         Vector3(0.0f, 1.0f, (kHumpSpacing - kHumpSpacing * (kHumps - 1)) * 0.5f))
      .setTrigger(true);
  GameObject& target = creature.CreateChild("TargetPoint");
  target.setTag("TargetPoint");
  target.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
  return root;
}

}  // namespace game
