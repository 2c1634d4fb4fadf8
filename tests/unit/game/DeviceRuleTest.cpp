// Two devices in one process share nothing: each has its own preferences, random numbers,
// scene and shared game state, as two phones would.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"

using namespace engine;
using namespace game;

namespace {

TEST(DeviceRule, TwoDevicesShareNothing) {
  Device one({.name = "one", .seed = 5, .logLevel = "off"});
  Device two({.name = "two", .seed = 5, .logLevel = "off"});
  one.setDeviceId("phone-one");
  two.setDeviceId("phone-two");

  {
    Device::Scope s(one);
    SecurePlayerPrefs::Set(keys::ZLATO, 1500);
    PlayerPrefs::SetInt("Tutorial", 1);
    App42Data::IS_CREATE_ROOM() = true;
    App42Data::MY_SHIP_NAME() = "ONE";
    one.scene().CreateGameObject("_Scripts");
    for (int i = 0; i < 10; ++i) Random::Range(0, 1000);
    PhotonNetwork::ins().setOfflineMode(true);
  }
  {
    Device::Scope s(two);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::ZLATO), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial", 0), 0);
    EXPECT_FALSE(App42Data::IS_CREATE_ROOM());
    EXPECT_EQ(App42Data::MY_SHIP_NAME(), "");
    EXPECT_EQ(GameObject::Find("_Scripts"), nullptr);
    EXPECT_FALSE(PhotonNetwork::ins().offlineMode());
  }
  // Same seed, separate generators: the second device's first draw is the first device's
  // first draw, whatever the first device drew since.
  RandomGenerator fresh(5);
  Device::Scope s(two);
  EXPECT_EQ(Random::Range(0, 1000), fresh.range(0, 1000));
  {
    Device::Scope inner(one);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::ZLATO), 1500);
    EXPECT_EQ(App42Data::MY_SHIP_NAME(), "ONE");
  }
}

}  // namespace
