// The world as the renderer draws it: particles from an emitter's requests, meshes shared
// and uploaded once, what the camera cannot see left out, the sky's colours.
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"
#include "TestScene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace clienttest {
namespace {

bool lit(engine::Color c) { return c.r + c.g + c.b > 1.2f; }

class WorldRenderTest : public RenderFixture {
 protected:
  engine::Camera& camera = addCamera(device, {0, 0, 0}, {0, 0, 0});
};

TEST_F(WorldRenderTest, AnEmittersBurstShowsWhereItWasAskedForAndDiesWithItsLifetime) {
  auto& o = device.scene().CreateGameObject("Explosion");
  auto& emitter = o.AddComponent<engine::ParticleEmitter>();
  emitter.parameters.lifetime = 0.5f;
  emitter.parameters.startSpeed = 0.5f;
  emitter.parameters.startSize = 1.5f;
  emitter.parameters.endSize = 2.0f;
  emitter.parameters.startColor = {1, 0.8f, 0.3f, 1};
  emitter.parameters.endColor = {1, 0.3f, 0.1f, 0};
  emitter.material = material(engine::ShaderKind::Particle, engine::Color::white());
  emitter.material->SetFloat("_Additive", 1);

  device.step();
  // Ten units ahead and two to the right: right of the middle of the picture.
  emitter.EmitAt({2, 0, 10}, 30);
  Picture burst = shoot(0);
  EXPECT_GT(renderer->stats().particles, 0u);
  EXPECT_TRUE(lit(burst.average(380, 170, 400, 190))) << "the burst glows where it was asked for";
  EXPECT_FALSE(lit(burst.average(0, 0, 100, 100))) << "and nowhere else";

  Picture later = shoot(40);  // two thirds of a second
  EXPECT_EQ(renderer->stats().particles, 0u);
  EXPECT_FALSE(lit(later.average(370, 160, 410, 200))) << "burnt out";
}

TEST_F(WorldRenderTest, AnEmitterWithARateFillsItsBoxWhileItIsOn) {
  auto& o = device.scene().CreateGameObject("Rain");
  o.transform().setPosition({0, 0, 20});
  auto& rain = o.AddComponent<engine::ParticleEmitter>();
  rain.rateOverTime = 3000;
  rain.parameters.lifetime = 1.0f;
  rain.parameters.startSpeed = 0;
  rain.parameters.startSize = 0.3f;
  rain.parameters.emissionBox = {30, 16, 1};
  rain.parameters.renderMode = engine::ParticleRenderMode::Billboard;
  rain.material = material(engine::ShaderKind::Particle, engine::Color::white());
  rain.material->mainTexture = "snowflake";
  shoot(10);
  std::size_t falling = renderer->stats().particles;
  EXPECT_GT(falling, 200u) << "about 3000 a second for a sixth of a second";
  EXPECT_LE(falling, 1000u) << "the emitter's own limit";

  o.SetActive(false);
  shoot(1);
  EXPECT_EQ(renderer->stats().particles, 0u) << "a switched-off effect takes its particles with it";
}

TEST_F(WorldRenderTest, SharedMeshesUploadOnceAndAgainOnlyWhenChanged) {
  auto hull = boxMesh(1);
  auto look = material(engine::ShaderKind::Lit, {0.6f, 0.4f, 0.2f, 1});
  for (int i = 0; i < 5; ++i) addMesh(device, "Ship", hull, look, {static_cast<float>(i * 2 - 4), 0, 12});
  shoot(1);
  EXPECT_EQ(renderer->meshUploads(), 1u) << "five ships of one class, one hull";
  EXPECT_EQ(renderer->stats().meshesDrawn, 5);
  shoot(1);
  EXPECT_EQ(renderer->meshUploads(), 1u) << "nothing changed";

  std::vector<engine::Vector3> v = hull->vertices();
  for (auto& p : v) p.y += 0.1f;
  hull->SetVertices(v);
  shoot(1);
  EXPECT_EQ(renderer->meshUploads(), 2u) << "moved vertices go up again";
}

TEST_F(WorldRenderTest, WhatTheCameraCannotSeeIsLeftOut) {
  auto look = material(engine::ShaderKind::Unlit, engine::Color::white());
  addMesh(device, "Ahead", boxMesh(2), look, {0, 0, 10});
  addMesh(device, "Behind", boxMesh(2), look, {0, 0, -10});
  auto& hidden = addMesh(device, "OtherLayer", boxMesh(2), look, {3, 0, 10});
  hidden.setLayer(4);
  camera.cullingMask = ~(1u << 4);
  Picture p = shoot(1);
  EXPECT_EQ(renderer->stats().meshesDrawn, 1);
  EXPECT_EQ(renderer->stats().meshesCulled, 1) << "behind the camera";
  EXPECT_TRUE(lit(p.average(310, 170, 330, 190)));
  EXPECT_FALSE(lit(p.average(420, 170, 440, 190))) << "a layer the camera does not draw";
}

TEST_F(WorldRenderTest, TheSkyRunsFromItsHorizonToItsZenith) {
  camera.clearFlags = engine::CameraClearFlags::Skybox;
  camera.transform().setEulerAngles({-30, 0, 0});  // looking up
  auto sky = material(engine::ShaderKind::Sky, {0.0f, 0.1f, 0.6f, 1});
  sky->SetColor("_HorizonColor", {0.9f, 0.9f, 1.0f, 1});
  engine::RenderSettings::of(device).skybox = sky;
  engine::RenderSettings::of(device).sunDirection = {0, -1, 1};  // behind the camera's view
  Picture p = shoot(1);
  engine::Color top = p.average(300, 0, 340, 20), bottom = p.average(300, 340, 340, 360);
  EXPECT_GT(bottom.r, top.r + 0.2f) << "paler towards the horizon";
  EXPECT_GT(top.b, top.r + 0.3f) << "deep blue overhead";
}

TEST_F(WorldRenderTest, TheSeaTakesTheLookOfTheQuality) {
  // Looking along the sea at a grazing angle: the reflective look mirrors the pale sky there.
  camera.transform().setPosition({0, 3, 0});
  camera.transform().setEulerAngles({4, 0, 0});
  camera.clearFlags = engine::CameraClearFlags::Skybox;
  auto sky = material(engine::ShaderKind::Sky, {0.2f, 0.4f, 0.9f, 1});
  sky->SetColor("_HorizonColor", {0.9f, 0.92f, 1.0f, 1});
  engine::RenderSettings::of(device).skybox = sky;
  addMesh(device, "WaterProDaytime", planeMesh(3000), material(engine::ShaderKind::Water, {0.02f, 0.15f, 0.2f, 1}), {0, 0, 0});

  auto& quality = engine::QualitySettings::of(device);
  quality.setWater(engine::WaterLook::Simple);
  Picture simple = shoot(1);
  quality.setWater(engine::WaterLook::Reflective);
  Picture reflective = shoot(1);
  // Just below the horizon (about a third of the way down the lower half).
  engine::Color a = simple.average(200, 215, 440, 235), b = reflective.average(200, 215, 440, 235);
  EXPECT_GT(b.r + b.g + b.b, a.r + a.g + a.b + 0.3f) << "the far sea shines with the sky";
}

TEST_F(WorldRenderTest, AWorldCanvasStandsInTheWorldBehindWhatIsNearer) {
  // A plate 8 x 2 units, 12 units ahead; a box 6 units ahead covers its middle.
  auto& plate = device.scene().CreateGameObject("UiShip");
  auto& canvas = plate.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
  // Placed once it is a world canvas (a new canvas starts fitted to the screen).
  plate.transform().setPosition({0, 0, 12});
  plate.transform().setLocalScale({0.01f, 0.01f, 0.01f});
  engine::RectTransform::Of(plate).setSizeDelta({800, 200});
  addImage(plate, "HealthBar", {0.5f, 0.5f}, {0, 0}, {800, 200}, engine::Color::green());
  addMesh(device, "Mast", boxMesh(1), material(engine::ShaderKind::Unlit, engine::Color::red()), {0, 0, 6});
  Picture p = shoot(1);
  // The plate spans x 216..424 of the picture, the box 294..346.
  engine::Color side = p.average(220, 170, 240, 190), middle = p.average(310, 170, 330, 190);
  EXPECT_GT(side.g, 0.8f) << "the plate shows in the world";
  EXPECT_LT(side.r, 0.2f);
  EXPECT_GT(middle.r, 0.8f) << "the nearer box stands in front of it";
  EXPECT_LT(middle.g, 0.2f);
}

struct ShadowCase {
  float heading;  // the ship's yaw
  bool alongZ;    // long axis up the picture (else across)
  bool bowFirst;  // the bow towards +Z (up) or +X (right)
};

void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.heading << " degrees"; }

class ShadowSheetTest : public WorldRenderTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowSheetTest, TheSheetImageForAHeadingLiesAlongIt) {
  const ShadowCase& c = GetParam();
  // Seen from above: up the picture is +Z, right is +X.
  camera.transform().setPosition({0, 30, 0});
  camera.transform().setEulerAngles({90, 0, 0});
  camera.backgroundColor = engine::Color::white();
  auto look = material(engine::ShaderKind::Unlit, engine::Color::black());
  look->mainTexture = "shadow_sheet";
  look->transparent = true;
  look->mainTextureScale = {1.0f / 6, 1.0f / 6};
  // The ship's shadow component picks the image by heading and holds the plane at yaw 90.
  int g = 36 - static_cast<int>(c.heading) / 10, h = g / 6;
  look->mainTextureOffset = {static_cast<float>(h) - static_cast<float>(g) / 6 + 0.83f, static_cast<float>(h) / 6};
  auto& plane = addMesh(device, "ShadowPlane", planeMesh(20), look, {0, 0, 0});
  plane.transform().setEulerAngles({0, 90, 0});
  Picture p = shoot(1);

  auto dark = [](engine::Color x) { return x.r < 0.25f; };  // the hull, not the paler sails
  int x0 = p.width, x1 = 0, y0 = p.height, y1 = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (dark(p.at(x, y))) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  ASSERT_LT(x0, x1) << "a shadow shows";
  int w = x1 - x0, hgt = y1 - y0;
  if (c.alongZ) {
    EXPECT_GT(hgt, 2 * w);
  } else {
    EXPECT_GT(w, 2 * hgt);
  }
  // The bow is the pointed end: less shadow in its fifth of the length than in the stern's.
  int nearEnd = c.alongZ ? p.count(x0, y0, x1 + 1, y0 + hgt / 5, dark) : p.count(x1 - w / 5, y0, x1 + 1, y1 + 1, dark);
  int farEnd = c.alongZ ? p.count(x0, y1 - hgt / 5, x1 + 1, y1 + 1, dark) : p.count(x0, y0, x0 + w / 5, y1 + 1, dark);
  // nearEnd is the top (or right) end.
  if (c.bowFirst) {
    EXPECT_LT(nearEnd, farEnd);
  } else {
    EXPECT_GT(nearEnd, farEnd);
  }
}

INSTANTIATE_TEST_SUITE_P(Headings, ShadowSheetTest,
                         ::testing::Values(ShadowCase{0, true, true}, ShadowCase{90, false, true}, ShadowCase{180, true, false},
                                           ShadowCase{270, false, false}, ShadowCase{355, true, true}));

}  // namespace
}  // namespace clienttest
