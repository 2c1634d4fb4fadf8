/*
 * Builds whole ships from class numbers and registers the builders as templates of a device. Each
 * registered lambda hands its root object to buildShip, which adds the body, model, collider,
 * three gun batteries, marker points and helper components, and wires the references between them.
 * ShipLayout supplies the barrel positions, while materials and fixed meshes come from per-device
 * stores. Components meant for one side only are left disabled here, for ShipNetworkSpliter and
 * the player's HUD to switch on later.
 */
#include "game/battle/ship/ShipTemplates.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ambience/MyLOD.h"
#include "game/ambience/ShipShadow.h"
#include "game/ambience/SoundShipRopes.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ship/ShipCreationRule.h"
#include "game/battle/ship/DirectionPointer.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/ShipModel.h"
#include "game/battle/ship/ShipNetworkSpliter.h"
#include "game/battle/weapons/BallLongRangePath.h"
#include "game/battle/weapons/BallShortRangePath.h"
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

// Components receive these names as plain strings. The plate and the hit marker are registered
// under the same constants at the end of this file, so both uses stay in step.
constexpr const char* kExplosionTemplate = "ShipExplosion";
constexpr const char* kHitIndicatorTemplate = "HitIndicator";
constexpr const char* kPlateTemplate = "UI_HealthBar";
constexpr int kDeckArcPairs = 20;   // the last pair is where the shot comes down
constexpr int kSideArcPairs = 30;
constexpr float kSideArcStep = 0.15f;  // seconds of flight between two pairs: 4.35 s of arc
// The shadow sheet draws a ship over 0.84 of an image's side.
constexpr float kShadowShipShare = 0.84f;


// The looks of the aim previews, the hit markers and the shadows, made once per device.
struct AimLooks {
  std::shared_ptr<engine::Material> deckArc, sideArc, marker, shadow;
  std::shared_ptr<engine::Mesh> shadowPlane;  // 1 x 1, u along +X, v along +Z

  static const AimLooks& of(engine::Device& device) {
    struct Slot {
      bool made = false;
      AimLooks looks;
    };
    // The slot lives in the device, so the first call fills it and later calls return the same
    // looks. The flag is set only after every look is ready.
    Slot& slot = device.local<Slot>();
    if (!slot.made) {
      AimLooks& l = slot.looks;
      l.deckArc = engine::Material::Make("deck aim arc", engine::ShaderKind::Unlit, {1.0f, 0.92f, 0.55f, 0.55f}, true);
      // A ribbon has triangles facing one way only, so without this the arc would vanish when seen
      // from its other side.
      l.deckArc->doubleSided = true;
      l.sideArc = engine::Material::Make("broadside aim arc", engine::ShaderKind::Unlit, {1.0f, 1.0f, 1.0f, 0.5f}, true);
      l.sideArc->doubleSided = true;
      l.marker = engine::Material::Make("hit marker", engine::ShaderKind::Unlit, {1.0f, 0.3f, 0.2f, 0.8f}, true);
      l.shadow = engine::Material::Make("ship shadow", engine::ShaderKind::Unlit, {0.0f, 0.0f, 0.0f, 0.45f}, true);
      l.shadow->mainTexture = "shadow_sheet";
      auto plane = std::make_shared<engine::Mesh>("shadow plane");
      plane->SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
      // Each corner's UV is its x and z plus 0.5, in the same order as the vertices, so the top of
      // the image points to the bow.
      plane->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
      plane->SetNormals({Vector3::up(), Vector3::up(), Vector3::up(), Vector3::up()});
      plane->SetTriangles({0, 1, 2, 0, 2, 3});  // facing up
      plane->RecalculateBounds();
      l.shadowPlane = plane;
      slot.made = true;
    }
    return slot.looks;
  }
};

// A ribbon of `pairs` vertex pairs along +Z, `width` across: vertices 2i and 2i+1 are its
// edges at step i. Every arc has its own, since it is rewritten every frame.
std::shared_ptr<engine::Mesh> ribbon(const char* name, int pairs, float width) {
  auto mesh = std::make_shared<engine::Mesh>(name);
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> triangles;
  for (int i = 0; i < pairs; ++i) {
    vertices.emplace_back(-0.5f * width, 0.0f, static_cast<float>(i));
    vertices.emplace_back(0.5f * width, 0.0f, static_cast<float>(i));
    if (i == 0) continue;
    // Joins this pair to the one before it, which is why the first pair adds no triangles. For i =
    // 1, a is 0 and the triangles are 0, 2, 3 and 0, 3, 1; 20 pairs give 40 vertices and 38
    // triangles.
    auto a = static_cast<std::uint32_t>(2 * (i - 1));
    triangles.insert(triangles.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles);
  mesh->RecalculateBounds();
  return mesh;
}

// An aim arc hanging at a barrel.
GameObject& addArc(engine::Transform& barrel, const char* name, int pairs, float width,
                   const std::shared_ptr<engine::Material>& look) {
  // buildShip looks the deck arcs up by this name when it fills the splitter's list, so the two
  // must change together.
  GameObject& arc = barrel.gameObject().CreateChild("ShootPath");
  arc.setLayer(Layers::Effects);
  arc.AddComponent<engine::MeshFilter>().setSharedMesh(ribbon(name, pairs, width));
  auto& r = arc.AddComponent<engine::MeshRenderer>();
  r.setSharedMaterial(look);
  r.setCastShadows(false);
  return arc;
}

// Turns a battery so that its own +Z, the direction its barrels point, looks out over the side:
// towards -X on the left and +X on the right.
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
  // The muzzle is a child of the cannon, so it follows whatever turns the holder or the cannon.
  muzzle.transform().setLocalPosition({0.0f, 0.0f, ShipLayout::kMuzzleReach});
  // The outer object is returned, not the cannon. An arc hung here is a sibling of the holder and
  // does not turn with it.
  return gun.transform();
}

// The camera pivot of a battery and the camera place hanging under it.
void addCameraPlace(GameObject& battery, Gun& gun, const char* pivotName, Vector3 pivotAt, Vector3 placeAt, float pitch) {
  // The camera place hangs under the pivot, so turning the pivot swings the camera around it at a
  // fixed distance. A positive pitch looks down.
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

// Builds the battery on the centre line, with its aim preview, and returns its Gun so that
// buildShip can hand it to the AI or the HUD.
Gun& addDeckBattery(GameObject& root, const ShipClass& c, const BattleLooks& looks) {
  GameObject& battery = root.CreateChild("LongRangeGuns");
  battery.transform().setLocalPosition({0.0f, c.height, 0.0f});
  Gun& gun = battery.AddComponent<Gun>();
  gun.ThisGun = GunType::LongRangeGun;
  setLimits(gun, c.deck);
  int i = 0;
  // ShipLayout gives positions in the ship's frame, but the battery already stands at deck height,
  // so that height is taken off again: with a height of 5, a barrel at y = 5.55 becomes 0.55.
  for (Vector3 p : ShipLayout::deckBarrels(c)) gun.Guns.emplace_back(addBarrel(battery, i++, p - Vector3(0, c.height, 0), looks));
  // The camera moves up and back with the ship's length to keep the hull in view: a length of 40
  // puts it 11 above and 30 behind the pivot.
  addCameraPlace(battery, gun, "DeckGunCamPivot", {0.0f, 1.5f, 0.0f}, {0.0f, 3.0f + 0.2f * c.length, -(0.55f * c.length + 8.0f)}, 12.0f);

  // The arcs show on the owner's device only (the splitter switches their renderers on).
  auto& preview = battery.AddComponent<BallLongRangePath>();
  preview.WaterLayer = engine::LayerMask::Of(Layers::Water);
  // Twenty pairs have 19 gaps between them, so dividing by 19 puts the last pair exactly at the
  // end of the flight. A later change of FlightTime would need this worked out again.
  preview.TimerPlus = preview.FlightTime / static_cast<float>(kDeckArcPairs - 1);
  const AimLooks& aim = AimLooks::of(battery.device());
  for (const auto& barrel : gun.Guns) {
    GameObject& arc = addArc(*barrel, "deck aim arc", kDeckArcPairs, 0.5f, aim.deckArc);
    // Only the renderer is switched off, not the object, because the splitter enables renderers.
    arc.GetComponent<engine::MeshRenderer>()->setEnabled(false);
    preview.SpList.push_back(ShootPath{.ShootPathTra = &arc.transform()});
  }
  preview.setEnabled(false);  // switched on by the player's HUD
  return gun;
}

Gun& addSideBattery(GameObject& root, const ShipClass& c, bool left, const BattleLooks& looks) {
  GameObject& battery = root.CreateChild(left ? "LeftGuns" : "RightGuns");
  // The battery's place is needed twice: to position it here and to bring the barrels into its
  // frame below.
  Vector3 at = ShipLayout::sideBattery(c, left);
  Quaternion rot = sideRotation(left);
  battery.transform().setLocalPosition(at);
  battery.transform().setLocalRotation(rot);
  Gun& gun = battery.AddComponent<Gun>();
  gun.ThisGun = left ? GunType::LeftGuns : GunType::RightGuns;
  setLimits(gun, c.broadside);
  int i = 0;
  // Each barrel is taken from the ship's frame into the battery's: first the battery's place is
  // subtracted, then its turn is undone. On the left side a barrel 12 ahead of the battery ends up
  // at 12 along its local X.
  for (Vector3 p : ShipLayout::sideBarrels(c, left))
    gun.Guns.emplace_back(addBarrel(battery, i++, Quaternion::Inverse(rot) * (p - at), looks));
  // High over the battery's side of the deck, looking out and down at the sea beside the ship
  // (further in, the ship's own sails fill the view).
  addCameraPlace(battery, gun, left ? "LeftGunCamPivot" : "RightGunCamPivot", {0.0f, 1.2f, -(c.beam * 0.5f)},
                 {0.0f, 3.0f + 0.12f * c.length, 0.3f * c.beam}, 18.0f);

  // The arcs and markers show while the battery is selected on the owner's device.
  auto& preview = battery.AddComponent<BallShortRangePath>();
  preview.TimerPlus = kSideArcStep;
  preview.HitIndicator = kHitIndicatorTemplate;
  // The preview gets the first barrel's cannon, found by the names addBarrel gives. A class
  // without side barrels has no element 0, hence the check.
  if (!gun.Guns.empty()) preview.SR_Gun = gun.Guns[0]->Find("Cannon Holder/Cannon");
  const AimLooks& aim = AimLooks::of(battery.device());
  for (const auto& barrel : gun.Guns) {
    GameObject& arc = addArc(*barrel, "broadside aim arc", kSideArcPairs, 0.3f, aim.sideArc);
    // Here the whole object is switched off, unlike the deck arcs, so these arcs are not in the
    // splitter's renderer list.
    arc.SetActive(false);
    preview.ShootPaths.emplace_back(arc);
  }
  preview.setEnabled(false);  // switched on by the player's HUD
  return gun;
}

// Builds one ship under root. The ai flag decides between an AI captain and the player's HUD,
// camera and rigging sound; the rest is the same for both. The splitter is filled last because it
// needs the range ring and the deck arcs to exist.
void buildShip(GameObject& root, const ShipClass& c, bool ai, engine::Device& device) {
  const BattleLooks& looks = BattleLooks::of(device);
  root.AddComponent<PhotonView>();
  auto& body = root.AddComponent<engine::Rigidbody>();
  // A kinematic body without gravity is neither sunk nor pushed by the physics step, so the ship
  // moves only where code puts it.
  body.setIsKinematic(true);
  body.setUseGravity(false);

  // The look, in one holder so that the detail switch and the explosion can switch it.
  GameObject& model = root.CreateChild("Model");
  const ShipModel& shipModel = shipModelOf(device, c);
  // Collected for the distance switch further down, which therefore covers the model's parts but
  // not the shadow, flag or range ring.
  std::vector<engine::Ref<engine::Renderer>> modelRenderers;
  for (const ShipModel::Part& part : shipModel.parts)
    modelRenderers.emplace_back(
        addLook(model, part.name.c_str(), part.mesh, part.material).GetComponent<engine::MeshRenderer>());

  GameObject& hull = root.CreateChild("HullCollider");
  // The layer and tag sit on this child, not on the root, so a collision lookup meets the
  // collider's object first.
  hull.setLayer(Layers::Ship);
  hull.setTag("Ship");
  // The box reaches from keel to deck amidships: a height of 5 and a draft of 3 give a box 8 tall
  // centred at y = 1, from -3 to 5. Masts and castles stick out of it.
  auto& box = hull.AddComponent<engine::BoxCollider>(Vector3(c.beam, c.height + c.draft, c.length),
                                                    Vector3(0.0f, (c.height - c.draft) * 0.5f, 0.0f));
  // As a trigger it reports overlaps without holding anything back.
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
  // ShipNetworkSpliter finds this child and MaxRange below by name under the root, so neither may
  // be renamed or moved deeper on its own.
  GameObject& flag = addLook(root, "DirectionFlag", looks.flag, looks.flagMaterial);
  flag.setLayer(Layers::Effects);
  flag.transform().setLocalPosition({0.0f, 0.0f, c.bowPointDistance});
  flag.SetActive(false);
  // The animation's length comes from the pointer's own display time, which keeps the two equal.
  flag.AddComponent<engine::Animator>().AddState("FlagShow", DirectionPointer::kShownSeconds);
  flag.AddComponent<DirectionPointer>();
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
  // Two units above the highest mast or funnel, so the plate clears the rigging of every class.
  plateAnchor.transform().setLocalPosition({0.0f, shipModel.mastHeight + 2.0f, 0.0f});

  auto& plate = root.AddComponent<GuiFollow>();
  plate.UI_HealthBar = kPlateTemplate;
  plate.ParentP = &plateAnchor.transform();
  plate.setEnabled(false);

  // The heading shadow on the water, and the distance switch of other devices' ships.
  const AimLooks& aim = AimLooks::of(device);
  GameObject& shadowPlane = addLook(root, "ShadowPlane", aim.shadowPlane, aim.shadow);
  shadowPlane.setLayer(Layers::Effects);
  // Slightly above the water and below the range ring at 0.3, so that the flat sheets do not share
  // a plane and flicker.
  shadowPlane.transform().setLocalPosition({0.0f, 0.25f, 0.0f});
  // The drawn ship fills only part of the image, so the plane must be longer than the hull: a
  // length of 42 gives a side of 50. The mesh is 1 x 1, so the scale is the size.
  const float shadowSide = c.length / kShadowShipShare;
  shadowPlane.transform().setLocalScale({shadowSide, 1.0f, shadowSide});
  shadowPlane.GetComponent<engine::MeshRenderer>()->setCastShadows(false);
  root.AddComponent<ShipShadow>().ShadowPlane = &shadowPlane.transform();
  auto& lod = root.AddComponent<MyLOD>();
  lod.Graphics = modelRenderers;
  lod.setEnabled(false);
  if (ai) {
    auto& captain = root.AddComponent<AI>();
    // The captain is handed the deck battery only; the broadsides are built for AI ships as well
    // but not passed to it.
    captain.LongRangeGun = deck;
    captain.choseDirectionSpeed = c.captain.choseDirectionSpeed;
    captain.accuracy = c.captain.accuracy;
    captain.collisionDistance = c.captain.collisionDistance;
    captain.MountainsLayer = engine::LayerMask::Of(Layers::Mountains);
    // The same count that ShipLayout::deckBarrels uses, so it equals the number of barrels in the
    // deck battery.
    captain.NumbOfLongRGuns = c.deckBarrels();
  } else {
    auto& hud = root.AddComponent<HUDController>();
    hud.DeckGun = deck;
    hud.LeftGun = left;
    hud.RightGun = right;
    // HUD and camera stay off until the splitter has found that this device plays the ship;
    // otherwise every player ship in the battle would bring its own.
    hud.setEnabled(false);
    auto& camera = root.AddComponent<MyCamera>();
    camera.Ship = &root.transform();
    camera.Water = engine::LayerMask::Of(Layers::Water);
    camera.setEnabled(false);
    hud.Water = engine::LayerMask::Of(Layers::Water);
    // The rigging, heard on the owner's device only.
    auto& rigging = root.AddComponent<engine::AudioSource>();
    rigging.setClip(engine::AudioClip::Create("rigging_loop", 6.0f));
    rigging.loop = true;
    rigging.playOnAwake = false;
    rigging.volume = 0.2f;
    rigging.setEnabled(false);
    root.AddComponent<SoundShipRopes>().setEnabled(false);
  }
  auto& spliter = root.AddComponent<ShipNetworkSpliter>();
  spliter.MyPhotonViewRenderers.emplace_back(ring);
  // Only the deck arcs are listed. On an AI ship they stay hidden, since the splitter does not
  // treat it as played.
  for (const auto& barrel : deck.Guns)
    if (engine::Transform* arc = barrel->Find("ShootPath"))
      spliter.MyPhotonViewRenderers.emplace_back(arc->gameObject().GetComponent<engine::MeshRenderer>());
}

// The floating plate over another device's ship: a fade group with the bar "HealthBar" and
// the name "ShipName" above it.
void buildPlate(GameObject& root) {
  root.setLayer(Layers::UI);
  engine::RectTransform::Of(root).setSizeDelta({120, 40});
  // The plate only shows things, so neither the group nor its images may catch touches meant for
  // what lies behind them.
  root.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
  auto child = [&](const char* name, engine::Vector2 at, engine::Vector2 size) -> GameObject& {
    GameObject& o = root.CreateChild(name);
    o.setLayer(Layers::UI);
    engine::RectTransform& rt = engine::RectTransform::Of(o);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(at);
    return o;
  };
  // Four units larger than the bar both ways around the same centre, which leaves a dark rim of 2
  // on each side.
  auto& back = child("Back", {0, -8}, {104, 12}).AddComponent<engine::Image>();
  back.setColor({0.05f, 0.05f, 0.05f, 0.6f});
  back.setRaycastTarget(false);
  auto& bar = child("HealthBar", {0, -8}, {100, 8}).AddComponent<engine::Image>();
  // A filled image can show a part of itself, so the bar can shrink without being resized.
  bar.type = engine::ImageType::Filled;
  bar.setColor({0.2f, 0.85f, 0.2f, 1});
  bar.setRaycastTarget(false);
  auto& name = child("ShipName", {0, 10}, {220, 22}).AddComponent<engine::Text>();
  name.alignment = engine::TextAnchor::MiddleCenter;
  name.fontSize = 16;
  name.setColor(engine::Color::white());
}

// A broadside's hit marker: a flat ring lying where the arc meets the water.
void buildHitIndicator(GameObject& root, engine::Device& device) {
  root.setLayer(Layers::Effects);
  // Uses the range ring's mesh again with the red marker material, at a scale of its own.
  GameObject& ring = addLook(root, "Ring", BattleLooks::of(device).rangeRing, AimLooks::of(device).marker);
  ring.setLayer(Layers::Effects);
  ring.transform().setLocalPosition({0.0f, 0.3f, 0.0f});
  ring.transform().setLocalScale({3.0f, 1.0f, 3.0f});
  ring.GetComponent<engine::MeshRenderer>()->setCastShadows(false);
}

}  // namespace

const ShipClass* ShipCatalogue::find(std::string_view name) const {
  // With the prefix removed, both templates of a class lead to the same entry, so an id must not
  // itself begin with the prefix. The pointer returned points into classes and is no longer valid
  // once that list is replaced.
  if (name.starts_with(Constants::AI_PREFIX)) name.remove_prefix(Constants::AI_PREFIX.size());
  for (const ShipClass& c : classes)
    if (c.id == name) return &c;
  return nullptr;
}

std::vector<Vector3> ShipLayout::deckBarrels(const ShipClass& c) {
  std::vector<Vector3> out;
  int n = c.deckBarrels();
  for (int i = 0; i < n; ++i) {
    // Spreads the barrels over the middle half of the ship, bow first: three barrels on a length
    // of 40 stand at 10, 0 and -10. A single barrel goes amidships, which also avoids dividing by
    // zero; no barrels give an empty list.
    float z = n == 1 ? 0.0f : c.length * (0.25f - 0.5f * static_cast<float>(i) / static_cast<float>(n - 1));
    out.emplace_back(0.0f, c.height + 0.55f, z);
  }
  return out;
}

Vector3 ShipLayout::sideBattery(const ShipClass& c, bool left) {
  // Just outside the widest part of the hull, at 60% of its height: a beam of 10 gives x = 5.2 on
  // the right and -5.2 on the left.
  return {(left ? -1.0f : 1.0f) * (c.beam * 0.5f + 0.2f), c.height * 0.6f, 0.0f};
}

std::vector<Vector3> ShipLayout::sideBarrels(const ShipClass& c, bool left) {
  std::vector<Vector3> out;
  int n = c.sideBarrels();
  Vector3 at = sideBattery(c, left);
  for (int i = 0; i < n; ++i) {
    // Four barrels on a length of 40 stand at 12, 4, -4 and -12. They all keep the battery's x, so
    // the row stays straight where the hull narrows.
    float z = n == 1 ? 0.0f : c.length * (0.3f - 0.6f * static_cast<float>(i) / static_cast<float>(n - 1));
    out.emplace_back(at.x, at.y, z);
  }
  return out;
}

void registerShipTemplates(engine::Device& device, const std::vector<ShipClass>& classes) {
  // Replaces any earlier list, so pointers obtained from ShipCatalogue::find before this call must
  // not be kept.
  device.local<ShipCatalogue>().classes = classes;
  installShipCreationRule(device);
  // A hull always stands in the sea and only land and other hulls matter to it: without
  // this every hull would be tested against the sea's box and sheet at every step.
  device.local<engine::PhysicsWorld>().IgnoreLayerCollision(Layers::Ship, Layers::Water);
  engine::Device* dev = &device;
  device.templates().Register(kPlateTemplate, buildPlate);
  device.templates().Register(kHitIndicatorTemplate, [dev](GameObject& root) { buildHitIndicator(root, *dev); });
  for (const ShipClass& c : classes) {
    engine::Device* d = &device;
    // The class is copied into the lambda because the caller's vector may be gone when a ship is
    // built. The device is held by pointer and has to outlive its templates.
    device.templates().Register(c.id, [c, d](GameObject& root) { buildShip(root, c, false, *d); });
    device.templates().Register(std::string(Constants::AI_PREFIX) + c.id,
                                [c, d](GameObject& root) { buildShip(root, c, true, *d); });
  }
}

bool registerShipTemplates(engine::Device& device) {
  auto file = platform::contentDirectory(platform::processEnvironment()) / "ships.json";
  // The file is loaded completely before the device is touched, so a failure leaves earlier
  // registrations as they were.
  auto classes = loadShipClasses(file);
  if (!classes) {
    device.log().error("ship templates not registered: {}", classes.error().message);
    return false;
  }
  registerShipTemplates(device, *classes);
  return true;
}

}  // namespace game
