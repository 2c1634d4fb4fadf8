// Editable meshes: bounds, versions per channel, and storage reused when an arc is
// rewritten every frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// A ribbon of `pairs` vertex pairs along a parabola, as the aim arcs draw them.
std::vector<Vector3> arc(int pairs, float speed, float t0) {
  std::vector<Vector3> v;
  for (int i = 0; i < pairs; ++i) {
    float t = t0 * static_cast<float>(i);
    float y = speed * t * 0.5f - 5.0f * t * t, z = speed * t * 0.8660254f;
    v.push_back({-0.1f, y, z});
    v.push_back({0.1f, y, z});
  }
  return v;
}

TEST(MeshTest, BoundsFollowTheVerticesWhenRecalculated) {
  Mesh mesh("arc");
  EXPECT_EQ(mesh.bounds().size(), Vector3::zero());
  // Speed 20 at 30°: up 10 t - 5 t², so the top (5) at t = 1 and back to 0 at t = 2.
  mesh.SetVertices(arc(21, 20.0f, 0.1f));
  EXPECT_EQ(mesh.bounds().size(), Vector3::zero()) << "bounds wait for RecalculateBounds";
  mesh.RecalculateBounds();
  EXPECT_NEAR(mesh.bounds().min().x, -0.1f, 1e-5f);
  EXPECT_NEAR(mesh.bounds().max().x, 0.1f, 1e-5f);
  EXPECT_NEAR(mesh.bounds().min().y, 0.0f, 1e-4f);
  EXPECT_NEAR(mesh.bounds().max().y, 5.0f, 1e-4f);
  EXPECT_NEAR(mesh.bounds().max().z, 34.641f, 1e-3f);
  EXPECT_TRUE(mesh.bounds().Contains({0, 4.9f, 17.32f}));

  mesh.Clear();
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.bounds().size(), Vector3::zero());
}

TEST(MeshTest, VersionsTellWhichChannelChanged) {
  Mesh mesh;
  mesh.SetVertices(arc(4, 20, 0.1f));
  ASSERT_TRUE(mesh.SetTriangles({0, 2, 1, 1, 2, 3}));
  const std::uint64_t triangles = mesh.version(MeshChannel::Triangles);
  const std::uint64_t before = mesh.version();

  mesh.SetVertices(arc(4, 25, 0.1f));
  EXPECT_GT(mesh.version(), before);
  EXPECT_EQ(mesh.version(MeshChannel::Vertices), mesh.version());
  EXPECT_EQ(mesh.version(MeshChannel::Triangles), triangles) << "the indices need no upload";
  EXPECT_EQ(mesh.version(MeshChannel::Uv), 0u);

  std::uint64_t v = mesh.version();
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.version(), v) << "bounds are not drawn";
}

TEST(MeshTest, BadTrianglesAreRefusedAndChangeNothing) {
  Mesh mesh;
  mesh.SetVertices(arc(2, 20, 0.1f));  // 4 vertices
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
  std::uint64_t v = mesh.version();
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 4})) << "index past the vertices";
  EXPECT_FALSE(mesh.SetTriangles({0, 1})) << "not whole triangles";
  EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(mesh.version(), v);
}

TEST(MeshTest, RewritingTheSameNumberOfVerticesReusesTheStorage) {
  Mesh mesh;
  std::vector<Vector3> vertices = arc(30, 20, 0.1f);
  mesh.SetVertices(vertices);
  const Vector3* storage = mesh.vertices().data();
  for (int frame = 0; frame < 10; ++frame) {
    for (Vector3& p : vertices) p.y += 0.5f;
    mesh.SetVertices(vertices);
  }
  EXPECT_EQ(mesh.vertices().data(), storage);
  EXPECT_EQ(mesh.vertices()[2].y, vertices[2].y);
}

TEST(MeshTest, NormalsPointToTheFrontOfClockwiseTriangles) {
  // A square in the XY plane, clockwise seen from -Z: its front faces -Z.
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2, 0, 2, 3}));
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals().size(), 4u);
  for (const Vector3& n : mesh.normals()) EXPECT_TRUE(Vector3::ApproxEqual(n, {0, 0, -1})) << n;
}

}  // namespace
