#include "game/battle/ship/ShipTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/ShipModel.h"
#include "game/battle/ship/ShipNetworkSpliter.h"
#include "game/battle/weapons/Gun.h"
#include "game/battle/weapons/GunRPC.h"
#include "game/scenes/BattleLooks.h"
#include "game/shared/Constants.h"
#include "game/shared/Layers.h"
#include "game/shared/PhotonView.h"
#include "platform/Paths.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr const char* kExplosionTemplate = "ShipExplosion";

Quaternion sideRotation(bool left) { return Quaternion::Euler(0.0f, left ? -90.0f : 90.0f, 0.0f); }

// One barrel: "Gun i" / "Cannon Holder" / "Cannon" (the barrel look) / "SpawnBall" (the muzzle).
engine::Transform& addBarrel(GameObject& battery, int index, Vector3 localPosition, const BattleLooks& looks) {
  GameObject& gun = battery.CreateChild("Gun " + std::to_string(index));
  gun.transform().setLocalPosition(localPosition);
  GameObject& holder = gun.CreateChild("Cannon Holder");
  GameObject& cannon = holder.CreateChild("Cannon");
  cannon.AddComponent<engine::MeshFilter>().setSharedMesh(looks.barrel);
  cannon.AddComponent<engine::MeshRenderer>().setSharedMaterial(looks.iron);
  GameObject& muzzle = cannon.CreateChild("SpawnBall");
  muzzle.transform().setLocalPosition({0.0f, 0.0f, ShipLayout::kMuzzleReach});
  return gun.transform();
}

// The camera pivot of a battery and the camera place hanging under it.
void addCameraPlace(GameObject& battery, Gun& gun, const char* pivotName, Vector3 pivotAt, Vector3 placeAt, float pitch) {
  GameObject& pivot = battery.CreateChild(pivotName);
  pivot.transform().setLocalPosition(pivotAt);
  GameObject& place = pivot.CreateChild("PlaceForCamera");
  place.transform().setLocalPosition(placeAt);
  place.transform().setLocalRotation(Quaternion::Euler(pitch, 0.0f, 0.0f));
  gun.GunCameraPivot = &pivot.transform();
  gun.PlaceForCamera = &place.transform();
}

void setLimits(Gun& gun, const BatteryLimits& l) {
  gun.MinRange = l.MinRange;
  gun.MaxRotY = l.MaxRotY;
  gun.MaxPosRotX = l.MaxPosRotX;
  gun.MaxNegRotX = l.MaxNegRotX;
}

Gun& addDeckBattery(GameObject& root, const ShipClass& c, const BattleLooks& looks) {
  GameObject& battery = root.CreateChild("LongRangeGuns");
  battery.transform().setLocalPosition({0.0f, c.height, 0.0f});
  Gun& gun = battery.AddComponent<Gun>();
  gun.ThisGun = GunType::LongRangeGun;
  setLimits(gun, c.deck);
  int i = 0;
  for (Vector3 p : ShipLayout::deckBarrels(c)) gun.Guns.emplace_back(addBarrel(battery, i++, p - Vector3(0, c.height, 0), looks));
  addCameraPlace(battery, gun, "DeckGunCamPivot", {0.0f, 1.5f, 0.0f}, {0.0f, 3.0f + 0.2f * c.length, -(0.55f * c.length + 8.0f)}, 12.0f);
  return gun;
}

Gun& addSideBattery(GameObject& root, const ShipClass& c, bool left, const BattleLooks& looks) {
  GameObject& battery = root.CreateChild(left ? "LeftGuns" : "RightGuns");
  Vector3 at = ShipLayout::sideBattery(c, left);
  Quaternion rot = sideRotation(left);
  battery.transform().setLocalPosition(at);
  battery.transform().setLocalRotation(rot);
  Gun& gun = battery.AddComponent<Gun>();
  gun.ThisGun = left ? GunType::LeftGuns : GunType::RightGuns;
  setLimits(gun, c.broadside);
  int i = 0;
  for (Vector3 p : ShipLayout::sideBarrels(c, left))
    gun.Guns.emplace_back(addBarrel(battery, i++, Quaternion::Inverse(rot) * (p - at), looks));
  // Over the middle of the deck, looking out over the battery's side.
  addCameraPlace(battery, gun, left ? "LeftGunCamPivot" : "RightGunCamPivot", {0.0f, 1.2f, -(c.beam * 0.5f)},
                 {0.0f, 2.5f + 0.1f * c.length, -(c.beam + 6.0f)}, 8.0f);
  return gun;
}

void buildShip(GameObject& root, const ShipClass& c, bool ai, engine::Device& device) {
  const BattleLooks& looks = BattleLooks::of(device);
  root.AddComponent<PhotonView>();
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.setIsKinematic(true);
  body.setUseGravity(false);

  // The look, in one holder so that the detail switch and the explosion can switch it.
  GameObject& model = root.CreateChild("Model");
  const ShipModel& shipModel = shipModelOf(device, c);
  for (const ShipModel::Part& part : shipModel.parts) addLook(model, part.name.c_str(), part.mesh, part.material);

  GameObject& hull = root.CreateChild("HullCollider");
  hull.setLayer(Layers::Ship);
  hull.setTag("Ship");
  auto& box = hull.AddComponent<engine::BoxCollider>(Vector3(c.beam, c.height + c.draft, c.length),
                                                    Vector3(0.0f, (c.height - c.draft) * 0.5f, 0.0f));
  box.setTrigger(true);

  auto& ship = root.AddComponent<ShipController>();
  ship.IsAi = ai;
  ship.ShipExplosion = kExplosionTemplate;
  ship.MyDamegaReward = c.MyDamegaReward;
  root.AddComponent<ShipGameStats>();
  root.AddComponent<GunRPC>();

  Gun& deck = addDeckBattery(root, c, looks);
  Gun& left = addSideBattery(root, c, true, looks);
  Gun& right = addSideBattery(root, c, false, looks);

  GameObject& forward = root.CreateChild("DirectionForward");
  forward.transform().setLocalPosition({0.0f, 0.0f, c.bowPointDistance});
  ship.DirectionForward = &forward.transform();
  GameObject& waves = root.CreateChild("ShipWavesPoint");
  waves.transform().setLocalPosition({0.0f, 0.1f, c.length * 0.5f});
  ship.ShipWavesPoint = &waves.transform();
  GameObject& flames = root.CreateChild("Flames");
  ship.Flames = &flames.transform();
  GameObject& flag = addLook(root, "DirectionFlag", looks.flag, looks.flagMaterial);
  flag.setLayer(Layers::Effects);
  flag.transform().setLocalPosition({0.0f, 0.0f, c.bowPointDistance});
  flag.SetActive(false);
  ship.DirectionFlag = &flag.transform();
  GameObject& range = addLook(root, "MaxRange", looks.rangeRing, looks.ringMaterial);
  range.setLayer(Layers::Effects);
  range.transform().setLocalPosition({0.0f, 0.3f, 0.0f});
  deck.MaxRangeGraphic = &range.transform();
  auto* ring = range.GetComponent<engine::MeshRenderer>();
  ring->setEnabled(false);  // shown on the owner's device only
  GameObject& target = root.CreateChild("TargetPoint");
  target.setTag("TargetPoint");
  target.transform().setLocalPosition({0.0f, c.height * 0.5f, 0.0f});
  GameObject& plateAnchor = root.CreateChild("PlatePoint");
  plateAnchor.transform().setLocalPosition({0.0f, shipModel.mastHeight + 2.0f, 0.0f});

  auto& plate = root.AddComponent<GuiFollow>();
  plate.ParentP = &plateAnchor.transform();
  plate.setEnabled(false);
  if (ai) {
    auto& captain = root.AddComponent<AI>();
    captain.LongRangeGun = deck;
    captain.choseDirectionSpeed = c.captain.choseDirectionSpeed;
    captain.accuracy = c.captain.accuracy;
    captain.collisionDistance = c.captain.collisionDistance;
    captain.MountainsLayer = engine::LayerMask::Of(Layers::Mountains);
    captain.NumbOfLongRGuns = c.deckBarrels();
  } else {
    auto& hud = root.AddComponent<HUDController>();
    hud.DeckGun = deck;
    hud.LeftGun = left;
    hud.RightGun = right;
    hud.setEnabled(false);
    auto& camera = root.AddComponent<MyCamera>();
    camera.Ship = &root.transform();
    camera.setEnabled(false);
  }
  auto& spliter = root.AddComponent<ShipNetworkSpliter>();
  spliter.MyPhotonViewRenderers.emplace_back(ring);
}

}  // namespace

const ShipClass* ShipCatalogue::find(std::string_view name) const {
  if (name.starts_with(Constants::AI_PREFIX)) name.remove_prefix(Constants::AI_PREFIX.size());
  for (const ShipClass& c : classes)
    if (c.id == name) return &c;
  return nullptr;
}

std::vector<Vector3> ShipLayout::deckBarrels(const ShipClass& c) {
  std::vector<Vector3> out;
  int n = c.deckBarrels();
  for (int i = 0; i < n; ++i) {
    float z = n == 1 ? 0.0f : c.length * (0.25f - 0.5f * static_cast<float>(i) / static_cast<float>(n - 1));
    out.emplace_back(0.0f, c.height + 0.55f, z);
  }
  return out;
}

Vector3 ShipLayout::sideBattery(const ShipClass& c, bool left) {
  return {(left ? -1.0f : 1.0f) * (c.beam * 0.5f + 0.2f), c.height * 0.6f, 0.0f};
}

std::vector<Vector3> ShipLayout::sideBarrels(const ShipClass& c, bool left) {
  std::vector<Vector3> out;
  int n = c.sideBarrels();
  Vector3 at = sideBattery(c, left);
  for (int i = 0; i < n; ++i) {
    float z = n == 1 ? 0.0f : c.length * (0.3f - 0.6f * static_cast<float>(i) / static_cast<float>(n - 1));
    out.emplace_back(at.x, at.y, z);
  }
  return out;
}

void registerShipTemplates(engine::Device& device, const std::vector<ShipClass>& classes) {
  device.local<ShipCatalogue>().classes = classes;
  for (const ShipClass& c : classes) {
    engine::Device* d = &device;
    device.templates().Register(c.id, [c, d](GameObject& root) { buildShip(root, c, false, *d); });
    device.templates().Register(std::string(Constants::AI_PREFIX) + c.id,
                                [c, d](GameObject& root) { buildShip(root, c, true, *d); });
  }
}

bool registerShipTemplates(engine::Device& device) {
  auto file = platform::contentDirectory(platform::processEnvironment()) / "ships.json";
  auto classes = loadShipClasses(file);
  if (!classes) {
    device.log().error("ship templates not registered: {}", classes.error().message);
    return false;
  }
  registerShipTemplates(device, *classes);
  return true;
}

}  // namespace game
