#pragma once
// Flat-shaded meshes made by code: every look in the battle (hulls, masts, sails, barrels,
// balls, markers) is built from these few shapes. Triangles are wound to face the side they
// are told, so the renderer's front faces are always the outside.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace game::shapes {

class MeshBuilder {
 public:
  // A triangle facing `outward` (its winding is chosen to face it).
  void triangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 outward);
  // Two triangles a-b-c, a-c-d facing `outward`.
  void quad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d, engine::Vector3 outward);
  // The same quad seen from both sides (sails, flags).
  void doubleQuad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d);
  void doubleTriangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c);
  void box(engine::Vector3 center, engine::Vector3 size, engine::Quaternion rotation = engine::Quaternion::identity());
  // A prism or cone along `axis` (unit) from `base`: `sides` faces, capped at both ends.
  void cylinder(engine::Vector3 base, engine::Vector3 axis, float length, float radius, int sides, float endRadius = -1.0f);
  void sphere(engine::Vector3 center, float radius, int rings, int segments);
  // A flat ring in the XZ plane around the origin, facing up.
  void ring(float innerRadius, float outerRadius, int segments);

  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
  std::shared_ptr<engine::Mesh> build(std::string name) const;

 private:
  std::vector<engine::Vector3> vertices_;
  std::vector<std::uint32_t> triangles_;
};

}  // namespace game::shapes
