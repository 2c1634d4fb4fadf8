// The ambience and the rendering utilities: the sea's and the rigging's volumes, the fade-in,
// the heading shadow, the distance switch, the spinner, the steering marker, the finger
// marker, the random effect sound and the self-removal.
#include <memory>

#include <gtest/gtest.h>

#include "HudDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ambience/ChangeCursor.h"
#include "game/ambience/DestroyTime.h"
#include "game/ambience/MyLOD.h"
#include "game/ambience/OceanSound.h"
#include "game/ambience/ParticlePlayRandomSound.h"
#include "game/ambience/ShipShadow.h"
#include "game/ambience/SoundAmbientFadeIn.h"
#include "game/ambience/SoundShipRopes.h"
#include "game/ambience/Spinner.h"

using namespace game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Objects made here belong to the device's scene, so each test starts with an empty one and needs
// no cleanup of its own.
class AmbienceTest : public ::testing::Test {
 protected:
  void seconds(float s) {
    // Counts 60 steps to the second, which relies on the device's default frame time as none is
    // set here. Adding 0.5 before the cut rounds to the nearest frame, so a product just under 6
    // still gives 6 steps.
    for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) device.step();
  }
  GameObject& make(const char* name) { return device.scene().CreateGameObject(name); }

  engine::Device device{{.name = "ambience", .logLevel = "off"}};
  engine::Device::Scope scope{device};
};

TEST_F(AmbienceTest, TheSeaFadesWithHeight) {
  struct Case {
    float height, volume;
  };
  // The volume falls in a straight line from 0.1 at sea level to 0 at height 100: at 50 it is 0.1
  // * (1 - 50 / 100) = 0.05. The last case shows that it stops at 0 and does not go negative.
  for (Case c : {Case{0, 0.1f}, Case{50, 0.05f}, Case{100, 0.0f}, Case{250, 0.0f}}) {
    GameObject& sea = make("OceanSound");
    sea.transform().setPosition({0, c.height, 0});
    auto& source = sea.AddComponent<engine::AudioSource>();
    // Starts far from each expected value, so the check passes only if the component has set the
    // volume.
    source.volume = 1.0f;
    sea.AddComponent<OceanSound>();
    seconds(0.1f);
    EXPECT_NEAR(source.volume, c.volume, 1e-6f) << c.height;
    device.scene().Destroy(sea);
  }
}

TEST_F(AmbienceTest, AmbientSoundsFadeInOverFiveSeconds) {
  GameObject& o = make("ambient");
  auto& a = o.AddComponent<engine::AudioSource>();
  auto& b = o.AddComponent<engine::AudioSource>();
  // The two sources differ so that the test can tell a fade to each one's own volume from a fade
  // to a shared level.
  a.volume = 0.8f;
  b.volume = 0.4f;
  o.AddComponent<SoundAmbientFadeIn>();
  device.step();
  device.step();
  // At 0.8 over 5 seconds a frame adds about 0.0027, so two frames stay well below 0.01.
  EXPECT_LT(a.volume, 0.01f);
  // With the two steps above this makes 152 frames, about 2.53 seconds, or just over half of each
  // volume. The tolerance of 0.01 takes up the small excess.
  seconds(2.5f);
  EXPECT_NEAR(a.volume, 0.4f, 0.01f);
  EXPECT_NEAR(b.volume, 0.2f, 0.01f);
  // Now past 5 seconds, the volumes must equal the original ones and go no higher.
  seconds(2.6f);
  EXPECT_FLOAT_EQ(a.volume, 0.8f);
  EXPECT_FLOAT_EQ(b.volume, 0.4f);
}

TEST(RiggingSound, LoudAtTheShipAndHalfAsLoudAtTheDeckCamerasDistanceOnTheOwnersDeviceOnly) {
  hud_test::HudDevice d;
  ShipController& ship = d.playerShip();
  auto* ropes = ship.GetComponent<SoundShipRopes>();
  ASSERT_TRUE(ropes->enabled());
  Gun& deck = hud_test::battery(ship, GunType::LongRangeGun);
  // The expected distance is measured on the ship itself, from the deck gun's camera place to its
  // pivot, so the test holds if the ship's layout changes.
  const float place = Vector3::Distance(deck.PlaceForCamera->position(), deck.GunCameraPivot->position());
  EXPECT_FLOAT_EQ(ropes->maxDistance, place);
  EXPECT_FLOAT_EQ(ropes->VolumeAt(0.0f), 0.2f);
  EXPECT_FLOAT_EQ(ropes->VolumeAt(place), 0.1f);
  auto* source = ship.GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  // The volume in use must come from the same curve, taken at the distance between the ship and
  // the main camera.
  const float heard = Vector3::Distance(ship.transform().position(), d.mainCamera().position());
  EXPECT_FLOAT_EQ(source->volume, ropes->VolumeAt(heard));

  // Another device's ship: no rigging here, and its detail switch on instead.
  engine::GameObject* ai = d.on([&] {
    return d.device.local<PhotonNetwork>().Instantiate("AI_Etruscan", {0, 0, 300}, Quaternion::identity());
  });
  // Gives the new ship two frames to settle before its components are checked.
  d.frames(2);
  EXPECT_EQ(ai->GetComponent<SoundShipRopes>(), nullptr);
  EXPECT_TRUE(ai->GetComponent<MyLOD>()->enabled());
  EXPECT_FALSE(ship.GetComponent<MyLOD>()->enabled());
}

TEST_F(AmbienceTest, TheShadowShowsTheSheetImageOfTheHeadingAndLiesAtYaw90) {
  GameObject& ship = make("ship");
  GameObject& plane = ship.CreateChild("ShadowPlane");
  plane.AddComponent<engine::MeshFilter>();
  plane.AddComponent<engine::MeshRenderer>().setSharedMaterial(std::make_shared<engine::Material>());
  auto& shadow = ship.AddComponent<ShipShadow>();
  shadow.ShadowPlane = &plane.transform();
  struct Case {
    float heading;
    Vector2 offset;
  };
  // Each image covers 10 degrees. With n = 36 - floor(heading / 10) and row = floor(n / 6), the
  // offset is (row - n / 6 + 0.83, row / 6). A heading of 15 gives n = 35 and row 5, so x = 5 - 35
  // / 6 + 0.83 and y = 5 / 6. A heading of 9.9 still shows the first image, because the heading is
  // cut down to its step and not rounded.
  for (Case c : {Case{0, {0.83f, 1.0f}}, Case{9.9f, {0.83f, 1.0f}}, Case{15, {5.0f - 35.0f / 6 + 0.83f, 5.0f / 6}},
                 Case{185, {3.0f - 18.0f / 6 + 0.83f, 0.5f}}, Case{355, {0.83f - 1.0f / 6, 0.0f}}}) {
    ship.transform().setRotation(Quaternion::Euler(0, c.heading, 0));
    seconds(0.25f);
    engine::Material& m = plane.GetComponent<engine::MeshRenderer>()->material();
    EXPECT_NEAR(m.mainTextureOffset.x, c.offset.x, 1e-5f) << c.heading;
    EXPECT_NEAR(m.mainTextureOffset.y, c.offset.y, 1e-5f) << c.heading;
    EXPECT_NEAR(m.mainTextureScale.x, 1.0f / 6, 1e-6f);
    // The plane is a child of the ship and would turn with it, so its world yaw stays at 90 only
    // if the component undoes the ship's heading.
    EXPECT_NEAR(plane.transform().eulerAngles().y, 90.0f, 1e-3f) << c.heading;
  }
}

TEST_F(AmbienceTest, AFarShipIsHiddenWithinAFifthOfASecondAndShownAgainWhenItComesBack) {
  GameObject& cam = make("Main Camera");
  cam.setTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  GameObject& ship = make("ship");
  auto& hull = ship.CreateChild("Hull").AddComponent<engine::MeshRenderer>();
  auto& sail = ship.CreateChild("Sail").AddComponent<engine::MeshRenderer>();
  auto& lod = ship.AddComponent<MyLOD>();
  lod.ViewDistance = 100;
  lod.Graphics = {hull, sail};
  device.step();
  // The camera stays at the origin, so the ship is 150 or 50 away against a view distance of 100.
  // Going far a second time shows that hiding still works after the ship has been shown again.
  for (bool far : {true, false, true}) {
    ship.transform().setPosition({0, 0, far ? 150.0f : 50.0f});
    seconds(0.2f);
    EXPECT_EQ(hull.enabled(), !far);
    EXPECT_EQ(sail.enabled(), !far);
  }
}

TEST_F(AmbienceTest, TheSpinnerTurnsThirtyDegreesATenthAboutItsForwardAxis) {
  GameObject& o = make("spinner");
  o.AddComponent<Spinner>();
  // Three tenths of a second at 30 degrees each make 90 degrees about z. The forward axis must not
  // move, which rules out a turn about any other axis.
  seconds(0.3f);
  EXPECT_NEAR(Quaternion::Angle(o.transform().rotation(), Quaternion::Euler(0, 0, 90)), 0.0f, 0.1f);
  EXPECT_LT(Vector3::Distance(o.transform().forward(), Vector3::forward()), 1e-5f);
}

TEST_F(AmbienceTest, AShortLivedObjectRemovesItself) {
  GameObject& o = make("smoke");
  o.AddComponent<DestroyTime>().TimeToDestroy = 0.5f;
  // The Ref turns false once the object is gone. The plain reference would dangle by then, so it
  // is not used after the steps.
  engine::Ref<GameObject> ref = o;
  seconds(0.4f);
  EXPECT_TRUE(ref);
  // The total is now 0.6 seconds, past the 0.5 that was set; the 0.4 before it was still short.
  seconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(AmbienceTest, AnEffectPlaysOneOfItsSounds) {
  GameObject& o = make("splash");
  auto& source = o.AddComponent<engine::AudioSource>();
  // Without this the source could start by itself, and isPlaying would say nothing about the
  // component.
  source.playOnAwake = false;
  auto& pick = o.AddComponent<ParticlePlayRandomSound>();
  pick.Clips = {engine::AudioClip::Create("a", 1), engine::AudioClip::Create("b", 1)};
  device.step();
  device.step();
  EXPECT_TRUE(source.isPlaying());
  // The choice is random, so either clip is accepted.
  EXPECT_TRUE(source.clip() == pick.Clips[0] || source.clip() == pick.Clips[1]);
}

TEST_F(AmbienceTest, TheFingerMarkerFollowsThePointerAndShowsWhilePressed) {
  GameObject& canvas = make("FingerCanvas");
  canvas.AddComponent<engine::Canvas>();
  GameObject& finger = canvas.CreateChild("Finger");
  auto& image = finger.AddComponent<engine::Image>();
  canvas.AddComponent<ChangeCursor>().Finger = engine::RectTransform::Of(finger);
  engine::InputState& input = engine::Input::of(device);
  input.TouchDown(0, {300, 200});
  // The touch stays down over both steps, so the marker is checked while the finger is pressed and
  // at rest.
  device.step();
  device.step();
  EXPECT_TRUE(image.enabled());
  EXPECT_LT((engine::RectTransform::Of(finger).screenPosition() - Vector2(300, 200)).magnitude(), 1e-3f);
  input.TouchUp(0, {300, 200});
  device.step();
  device.step();
  EXPECT_FALSE(image.enabled());
}

TEST(SteeringMarker, ShowsForOneSecondAfterEachCourseChange) {
  hud_test::HudDevice d;
  ShipController& ship = d.playerShip();
  engine::GameObject& flag = ship.DirectionFlag->gameObject();
  // Lets any showing left from the ship's start run out. The ASSERT matters, because a flag that
  // was already visible would make the next check pass without a course change.
  d.seconds(1.2f);
  ASSERT_FALSE(flag.activeSelf());
  d.on([&] { ship.StartShipRotation({100, 0, 100}); });
  // No frame has run since the order, so the flag must be switched on inside the call itself.
  EXPECT_TRUE(flag.activeSelf());
  d.seconds(0.9f);
  EXPECT_TRUE(flag.activeSelf());
  // Brings the time since the course change to 1.1 seconds, just past the one second; at 0.9 the
  // flag still had to be there.
  d.seconds(0.2f);
  EXPECT_FALSE(flag.activeSelf());
}

}  // namespace
