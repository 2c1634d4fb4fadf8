// Renderers' own materials and particle emitters that keep one frame of requests.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class RenderDataTest : public ::testing::Test {
 protected:
  Device device{{.name = "test", .logLevel = "off"}};
  // Declared after the device, so that it ends before the device is destroyed.
  Device::Scope scope{device};
};

TEST_F(RenderDataTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
  auto shadow = std::make_shared<Material>();
  shadow->mainTexture = "shadow_sheet";
  auto& a = device.scene().CreateGameObject("a").AddComponent<MeshRenderer>();
  auto& b = device.scene().CreateGameObject("b").AddComponent<MeshRenderer>();
  // Both renderers start out holding the very same material object.
  a.setSharedMaterial(shadow);
  b.setSharedMaterial(shadow);

  // The first call to material() gives the renderer a copy of its own, and from then on
  // sharedMaterial() returns that copy.
  a.material().mainTextureOffset = {0.83f, 1.0f};
  // A second copy taken from the shared material here would lose the offset just set; both values
  // must be found together below.
  Material& again = a.material();
  again.mainTextureScale = {1.0f / 6, 1.0f / 6};

  EXPECT_EQ(a.sharedMaterial()->mainTextureOffset, (Vector2{0.83f, 1.0f}));
  EXPECT_EQ(a.sharedMaterial()->mainTextureScale, (Vector2{1.0f / 6, 1.0f / 6})) << "copied once, then kept";
  EXPECT_EQ(a.sharedMaterial()->mainTexture, "shadow_sheet");
  EXPECT_EQ(shadow->mainTextureOffset, Vector2::zero());
  // Compares pointers: the other renderer still holds the original object, not an equal one.
  EXPECT_EQ(b.sharedMaterial(), shadow);
}

TEST_F(RenderDataTest, AnEmitterKeepsTheRequestsOfTheCurrentFrameOnly) {
  GameObject& o = device.scene().CreateGameObject("splash");
  o.transform().setPosition({1, 2, 3});
  auto& splash = o.AddComponent<ParticleEmitter>();
  device.step();

  splash.EmitAt({10, 0, 5}, 15);
  // Without a point the request takes the emitter's own position, and its up as the direction.
  splash.Emit(2);
  // A count of zero leaves no request behind, so the size below is 2.
  splash.Emit(0);
  ASSERT_EQ(splash.requests().size(), 2u);
  EXPECT_EQ(splash.requests()[0].point, (Vector3{10, 0, 5}));
  EXPECT_EQ(splash.requests()[0].count, 15);
  EXPECT_EQ(splash.requests()[1].point, (Vector3{1, 2, 3}));
  EXPECT_EQ(splash.requests()[1].direction, Vector3::up());
  device.step();
  EXPECT_TRUE(splash.requests().empty()) << "nobody drew them: gone with their frame";
  // The total outlives the requests: 15 + 2, with nothing added by the empty emission.
  EXPECT_EQ(splash.totalEmitted(), 17u);

  // Warm: a frame of the same emissions allocates nothing new.
  splash.EmitAt({0, 0, 0}, 1);
  splash.EmitAt({0, 0, 0}, 1);
  // The address of the storage after two requests. If the next frame's two land at the same
  // address, the buffer was emptied without being given up.
  const EmissionRequest* storage = splash.requests().data();
  device.step();
  splash.EmitAt({0, 0, 0}, 1);
  splash.EmitAt({0, 0, 0}, 1);
  EXPECT_EQ(splash.requests().data(), storage);
}

TEST_F(RenderDataTest, PointsEmittedTogetherAreTheRequestsOfOneEmitEach) {
  GameObject& o = device.scene().CreateGameObject("smoke");
  // Tilts the emitter's up away from world up, so a fixed upward direction would fail the check
  // below.
  o.transform().setRotation(Quaternion::Euler(90, 0, 0));
  auto& smoke = o.AddComponent<ParticleEmitter>();
  device.step();
  smoke.EmitAt({9, 9, 9}, 1);  // an older frame's request goes with the first of the new frame
  device.step();
  const Vector3 points[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  // The count is for each point, not shared between them: three requests of 2.
  smoke.EmitAt(points, 2);
  // Neither an empty list of points nor a count of zero adds a request.
  smoke.EmitAt(std::span<const Vector3>{}, 2);
  smoke.EmitAt(points, 0);
  ASSERT_EQ(smoke.requests().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(smoke.requests()[i].point, points[i]);
    EXPECT_EQ(smoke.requests()[i].count, 2);
    EXPECT_EQ(smoke.requests()[i].direction, o.transform().up()) << "the emitter's up, as EmitAt gives";
  }
  // One from the earlier frame, then 3 points * 2.
  EXPECT_EQ(smoke.totalEmitted(), 1u + 6u);
}

}  // namespace
