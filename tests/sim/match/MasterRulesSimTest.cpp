// What only the master client does for the room's AI ships, on whole games over the virtual
// network: it alone places them again after they sink, every device holds the same deck
// battery figures for each of them, and a ship it removes for a newcomer says nothing more.
#include <gtest/gtest.h>

#include "sim/match/GameSim.h"

using namespace game;
using namespace game_sim;
using engine::Device;

namespace {

Gun* deckOf(ShipController& ship) {
  auto* ai = ship.GetComponent<AI>();
  return ai ? ai->LongRangeGun.get() : nullptr;
}

class MasterRulesSim : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.runUntil([&] { return playing(alpha); }, 10));
    world.run(1.0f);
  }
  // Bravo comes later, into alpha's room.
  void joinBravo() {
    bravoDevice = &world.addDevice("bravo", {.latency = 0.07, .jitter = 0.01}, 0.7, battle("BRAVO"));
    ASSERT_TRUE(world.runUntil([&] { return playing(*bravoDevice); }, 10));
    world.run(1.0f);
    ASSERT_EQ(netOf(alpha).client().roomId(), netOf(*bravoDevice).client().roomId());
  }
  // One more AI ship made and placed by the master, as the room's top-up does.
  void addAiShip(Device& master) {
    on(master, [] {
      engine::GameObject* ship = PhotonController::ins()->createRandomAiShip();
      ASSERT_NE(ship, nullptr);
      ship->GetComponent<ShipGameStats>()->SetMyName("Extra Hand");
      engine::GameObject& place = engine::Device::current().scene().CreateGameObject("place");
      place.transform().setPosition({0, 0, 900});
      ship->GetComponent<ShipController>()->RespawnShip(place.transform());
      engine::Device::current().scene().Destroy(place);
    });
  }

  salvo::test::SimWorld world{9};
  Device& alpha = world.addDevice("alpha", {.latency = 0.04}, 0.0, battle("ALPHA"));
  Device* bravoDevice = nullptr;
};

TEST_F(MasterRulesSim, AnAiShipThatSankBeforeAHandOverIsNotPlacedAgainByTheOldMaster) {
  joinBravo();
  Device& bravo = *bravoDevice;
  ShipController* ship = nullptr;
  int view = 0;
  for (auto [v, s] : aiShips(alpha))
    if (s->gameObject().activeInHierarchy() && !s->isDestroy) {
      ship = s;
      view = v;
      break;
    }
  ASSERT_NE(ship, nullptr);
  // Sunk by the master, which schedules its respawn; then, within the respawn's five
  // seconds, the master role goes to bravo as the slow-ping check hands it over.
  // (one hit of its own full health: the most a hit may carry)
  on(alpha, [&] {
    ship->GetComponent<PhotonView>()->RPC("ApplyDamage", net::Target::all(), true, static_cast<int>(ship->CurentHealth()), view);
  });
  world.run(1.0f);
  ASSERT_LE(aiShips(bravo).at(view)->CurentHealth(), 0) << "sunk on every device";
  on(alpha, [&] { PhotonNetwork::ins().SetMasterClient(bravo.local<PhotonNetwork>().localActor()); });
  ASSERT_TRUE(world.runUntil([&] { return netOf(bravo).isMasterClient() && netOf(alpha).masterClient() == netOf(bravo).localActor(); }, 3));
  world.run(6.0f);
  ShipController* onAlpha = aiShips(alpha).at(view);
  ShipController* onBravo = aiShips(bravo).at(view);
  EXPECT_LE(onBravo->CurentHealth(), 0) << "nobody placed it for the room";
  EXPECT_LE(onAlpha->CurentHealth(), 0) << "the old master did not place it on its own screen";
  EXPECT_EQ(onAlpha->gameObject().activeSelf(), onBravo->gameObject().activeSelf());
}

TEST_F(MasterRulesSim, EveryDeviceHoldsTheMastersDeckFiguresForEveryAiShipThroughAHandOver) {
  joinBravo();
  Device& bravo = *bravoDevice;
  addAiShip(alpha);  // made while bravo is in the room
  world.run(1.0f);
  on(alpha, [&] { PhotonNetwork::ins().SetMasterClient(bravo.local<PhotonNetwork>().localActor()); });
  ASSERT_TRUE(world.runUntil([&] { return netOf(bravo).isMasterClient(); }, 3));
  addAiShip(bravo);  // and one by the new master
  world.run(1.0f);

  auto onAlpha = aiShips(alpha), onBravo = aiShips(bravo);
  ASSERT_EQ(onAlpha.size(), onBravo.size());
  ASSERT_GE(onAlpha.size(), 2u);
  for (auto [view, ship] : onAlpha) {
    ASSERT_TRUE(onBravo.count(view)) << view;
    Gun* a = deckOf(*ship);
    Gun* b = deckOf(*onBravo.at(view));
    ASSERT_TRUE(a && b) << view;
    EXPECT_EQ(a->Damage(), b->Damage()) << "view " << view;
    EXPECT_EQ(a->MaxRange(), b->MaxRange()) << "view " << view;
  }
}

TEST_F(MasterRulesSim, TheAiShipRemovedToMakeRoomForANewcomerSendsNothingMore) {
  // Fill the room to nine ships before bravo comes.
  for (int i = 0; i < 12 && App42Data::of(alpha).ALL_SHIPS.size() < 9; ++i) {
    addAiShip(alpha);
    world.run(0.2f);
  }
  ASSERT_GE(App42Data::of(alpha).ALL_SHIPS.size(), 9u);
  const std::size_t before = aiShips(alpha).size();
  joinBravo();
  EXPECT_EQ(aiShips(alpha).size(), before - 1) << "one AI ship made room";
  EXPECT_EQ(aiShips(*bravoDevice).size(), before - 1);
  const std::string log = world.relayLog();
  EXPECT_EQ(log.find("unknown view"), std::string::npos) << log.substr(0, 4000);
}

}  // namespace
