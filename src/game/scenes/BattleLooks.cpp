/*
 * Builds the small meshes and flat materials of the battle in code and hangs them on objects. The
 * first call of of() fills a slot kept in the device and later calls return the same set, so that
 * every ball or wreck part drawn shares one mesh and one material. addLook then attaches such a
 * pair to a new child object.
 */
#include "game/scenes/BattleLooks.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/scenes/MeshShapes.h"

namespace game {
namespace {

BattleLooks make() {
  using engine::Vector3;
  BattleLooks l;
  {
    shapes::MeshBuilder b;  // a gun barrel along +Z from its trunnion
    b.cylinder({0, 0, -0.3f}, Vector3::forward(), 1.9f, 0.18f, 8, 0.14f);
    l.barrel = b.build("barrel");
  }
  {
    shapes::MeshBuilder b;
    b.sphere({}, 0.22f, 5, 8);
    l.ball = b.build("ball");
  }
  {
    shapes::MeshBuilder b;  // shaft and barbed head, pointing along +Z
    b.cylinder({0, 0, -1.2f}, Vector3::forward(), 2.0f, 0.05f, 6);
    // The head starts where the shaft ends, at -1.2 + 2.0 = 0.8, and narrows to a point at 1.3.
    b.cylinder({0, 0, 0.8f}, Vector3::forward(), 0.5f, 0.16f, 6, 0.0f);
    l.harpoon = b.build("harpoon");
  }
  {
    shapes::MeshBuilder b;  // radius 0.5: scaled by twice the range it shows the range
    // For a range of 150 the scale is 300: the outer edge lies at 150 and the inner one at 145.5.
    b.ring(0.485f, 0.5f, 64);
    l.rangeRing = b.build("range ring");
  }
  {
    shapes::MeshBuilder b;  // pole and pennant of the steering marker
    b.cylinder({}, Vector3::up(), 4.0f, 0.06f, 6);
    b.doubleTriangle({0, 4.0f, 0}, {0, 3.2f, 0}, {1.4f, 3.6f, 0});
    l.flag = b.build("direction flag");
  }
  {
    shapes::MeshBuilder b;  // a charred piece of hull
    b.box({}, {2.4f, 0.8f, 3.0f});
    l.wreck = b.build("wreck part");
  }
  {
    shapes::MeshBuilder b;
    b.box({}, {0.6f, 0.2f, 0.9f});
    l.debris = b.build("debris");
  }
  {
    shapes::MeshBuilder b;  // the sea surface, 4 km across
    b.quad({-2000, 0, -2000}, {2000, 0, -2000}, {2000, 0, 2000}, {-2000, 0, 2000}, Vector3::up());
    l.sea = b.build("sea");
  }
  l.iron = engine::Material::Make("iron", engine::ShaderKind::Lit, {0.12f, 0.12f, 0.13f});
  l.brass = engine::Material::Make("brass", engine::ShaderKind::Lit, {0.72f, 0.56f, 0.22f});
  l.ringMaterial = engine::Material::Make("range ring", engine::ShaderKind::Unlit, {1.0f, 1.0f, 1.0f, 0.5f}, true);
  l.flagMaterial = engine::Material::Make("direction flag", engine::ShaderKind::Unlit, {0.95f, 0.2f, 0.15f});
  l.wood = engine::Material::Make("charred wood", engine::ShaderKind::Lit, {0.18f, 0.12f, 0.08f});
  l.seaMaterial = engine::Material::Make("sea", engine::ShaderKind::Water, {0.12f, 0.32f, 0.45f});
  return l;
}

}  // namespace

const BattleLooks& BattleLooks::of(engine::Device& device) {
  struct Slot {
    bool made = false;
    BattleLooks looks;
  };
  Slot& s = device.local<Slot>();
  if (!s.made) {
    s.looks = make();
    // Set only once the looks are complete, so that a build that throws is tried again at the next
    // call.
    s.made = true;
  }
  return s.looks;
}

engine::GameObject& addLook(engine::GameObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                            const std::shared_ptr<engine::Material>& material) {
  // No layer is chosen here; callers that need one set it on the returned object.
  engine::GameObject& o = parent.CreateChild(name);
  o.AddComponent<engine::MeshFilter>().setSharedMesh(mesh);
  o.AddComponent<engine::MeshRenderer>().setSharedMaterial(material);
  return o;
}

}  // namespace game
