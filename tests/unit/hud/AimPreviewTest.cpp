// The aim previews: the deck arc flies the long-range rule to the water under the crosshair,
// the broadside arc comes down where a broadside ball would, and its marker sits where the
// arc meets the sea.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "game/battle/weapons/BallLongRangePath.h"
#include "game/battle/weapons/BallShortRangePath.h"
#include "game/battle/weapons/Gun.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/Layers.h"

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Deg2Rad;

namespace {

// A sea whose surface is y = 0, and a camera.
class SeaFixture : public ::testing::Test {
 protected:
  SeaFixture() {
    GameObject& water = device.scene().CreateGameObject("Water");
    water.setLayer(Layers::Water);
    water.AddComponent<engine::BoxCollider>(Vector3(4000, 10, 4000), Vector3(0, -5, 0));
    camera.setTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.CreateChild("Croshair").transform().setLocalPosition({0, 0, 10});
  }

  // An arc object with a ribbon of `pairs` vertex pairs 0.5 wide.
  GameObject& arc(engine::Transform* parent, int pairs) {
    GameObject& o = device.scene().CreateGameObject("ShootPath");
    if (parent) o.transform().SetParent(parent, false);
    auto mesh = std::make_shared<engine::Mesh>("arc");
    std::vector<Vector3> v;
    for (int i = 0; i < pairs; ++i) {
      v.emplace_back(-0.25f, 0.0f, static_cast<float>(i));
      v.emplace_back(0.25f, 0.0f, static_cast<float>(i));
    }
    mesh->SetVertices(v);
    o.AddComponent<engine::MeshFilter>().setSharedMesh(mesh);
    return o;
  }
  const std::vector<Vector3>& vertices(GameObject& o) { return o.GetComponent<engine::MeshFilter>()->sharedMesh()->vertices(); }

  engine::Device device{{.name = "aim", .logLevel = "off"}};
  engine::Device::Scope scope{device};
  GameObject& camera = device.scene().CreateGameObject("Main Camera");
};

using DeckArcTest = SeaFixture;

TEST_F(DeckArcTest, A150UnitThreeSecondShotRises16Point7DegreesAt52Point2UnitsASecondAndLandsOnTheTarget) {
  // The crosshair looks down onto the water 150 ahead of the arc.
  camera.transform().SetPositionAndRotation({0, 50, 100}, Quaternion::LookRotation({0, -50, 50}));
  constexpr int kPairs = 20;
  GameObject& path = arc(nullptr, kPairs);
  GameObject& holder = device.scene().CreateGameObject("LongRangeGuns");
  auto& preview = holder.AddComponent<BallLongRangePath>();
  preview.FlightTime = 3.0f;
  preview.TimerPlus = 3.0f / (kPairs - 1);
  preview.SpList.push_back(ShootPath{.ShootPathTra = &path.transform()});
  device.step();
  device.step();

  const ShootPath& sp = preview.SpList[0];
  EXPECT_NEAR(sp.Angle, 16.70f, 0.01f);
  EXPECT_NEAR(sp.Speed, 52.20f, 0.01f);
  const auto& v = vertices(path);
  ASSERT_EQ(v.size(), 2u * kPairs);
  for (std::size_t i = 0; i < v.size(); i += 2) {
    float t = preview.TimerPlus * static_cast<float>(i / 2);
    EXPECT_NEAR(v[i].y, sp.Speed * t * std::sin(sp.Angle * Deg2Rad) - 5 * t * t, 1e-3f) << i;
    EXPECT_NEAR(v[i].z, sp.Speed * t * std::cos(sp.Angle * Deg2Rad), 1e-3f) << i;
    EXPECT_EQ(v[i].x, -0.25f);
    EXPECT_EQ(v[i + 1].x, 0.25f);
  }
  // After the shot's flight time the arc is on the target.
  Vector3 end = path.transform().TransformPoint(v.back());
  EXPECT_LT(Vector3::Distance(end, {0.25f, 0, 150}), 0.05f);

  // Pointed at the sky, the arcs keep their last shape.
  const std::vector<Vector3> kept = v;
  camera.transform().setRotation(Quaternion::Euler(-30, 0, 0));
  device.step();
  EXPECT_EQ(vertices(path), kept);
}

class BroadsideArcTest : public SeaFixture {
 protected:
  // A left broadside of one barrel standing 5 above the sea, range 100, highest elevation
  // 30 degrees, its barrel raised by `elevation`.
  BallShortRangePath& battery(float elevation) {
    SecurePlayerPrefs::Set(keys::ShortRangeRange, 100.0f);
    GameObject& root = device.scene().CreateGameObject("LeftGuns");
    root.transform().setPosition({0, 5, 0});
    GameObject& barrel = root.CreateChild("Gun 0");
    GameObject& cannon = barrel.CreateChild("Cannon Holder").CreateChild("Cannon");
    cannon.transform().setLocalRotation(Quaternion::Euler(-elevation, 0, 0));
    auto& gun = root.AddComponent<Gun>();
    gun.ThisGun = GunType::LeftGuns;
    gun.MaxNegRotX = -30.0f;
    gun.Guns.emplace_back(barrel.transform());
    auto& preview = root.AddComponent<BallShortRangePath>();
    preview.TimerPlus = 0.01f;
    preview.SR_Gun = &cannon.transform();
    arcObject = &arc(&barrel.transform(), 600);
    preview.ShootPaths.emplace_back(*arcObject);
    arcObject->SetActive(false);
    preview.setEnabled(false);
    device.step();  // the battery takes its figures first
    preview.setEnabled(true);
    device.step();
    return preview;
  }

  GameObject* arcObject = nullptr;
};

TEST_F(BroadsideArcTest, TheArcComesBackToMuzzleHeightAtMaxRangeTimesSin2ThetaOverSin60) {
  for (float theta : {30.0f, 15.0f, 10.0f}) {
    BallShortRangePath& preview = battery(theta);
    preview.StartDrawPath(0.0f);
    ASSERT_TRUE(arcObject->activeSelf());
    device.step();
    EXPECT_NEAR(preview.angle, theta, 1e-3f);
    // Where the arc crosses its own height again, between two vertex pairs.
    const auto& v = vertices(*arcObject);
    float landing = NAN;
    for (std::size_t i = 2; i + 2 < v.size(); i += 2)
      if (v[i].y >= 0.0f && v[i + 2].y < 0.0f) {
        landing = v[i].z + (v[i + 2].z - v[i].z) * v[i].y / (v[i].y - v[i + 2].y);
        break;
      }
    const float expected = 100.0f * std::sin(2 * theta * Deg2Rad) / std::sin(60 * Deg2Rad);
    EXPECT_NEAR(landing, expected, 0.05f) << theta;

    // One more frame and the marker stands where last frame's arc meets the sea, 5 lower.
    device.step();
    GameObject& marker = *preview.hitIndicators.at(0);
    EXPECT_TRUE(marker.activeSelf());
    const float v0 = preview.speed, s = std::sin(theta * Deg2Rad), c = std::cos(theta * Deg2Rad);
    const float t = (v0 * s + std::sqrt(v0 * v0 * s * s + 4 * 5 * 5)) / (2 * 5);
    EXPECT_NEAR(marker.transform().position().z, v0 * c * t, v0 * preview.TimerPlus) << theta;
    EXPECT_NEAR(marker.transform().position().y, 0.0f, 1e-3f);

    preview.StopDrawPath();
    EXPECT_FALSE(arcObject->activeSelf());
    EXPECT_FALSE(marker.activeSelf());
    device.scene().Destroy(preview.gameObject());
    device.step();
  }
}

TEST_F(BroadsideArcTest, DrawingWaitsForTheCameraToArrive) {
  BallShortRangePath& preview = battery(20.0f);
  const std::vector<Vector3> flat = vertices(*arcObject);
  preview.StartDrawPath(0.5f);
  device.step();
  EXPECT_EQ(vertices(*arcObject), flat);
  for (int i = 0; i < 31; ++i) device.step();
  EXPECT_NE(vertices(*arcObject), flat);
}

}  // namespace
