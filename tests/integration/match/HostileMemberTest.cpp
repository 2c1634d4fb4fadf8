// Two honest headless games and the real relay, joined by a member whose client speaks the
// protocol correctly but lies in every call the game takes from a player: the honest games
// keep the same ships, health, names and master.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "integration/match/GameProcess.h"
#include "integration/net/RelayProcess.h"

using nlohmann::json;
using salvo::test::GameProcess;

namespace {

constexpr double kSnapshotAt = 15.0;  // server time of the reports compared
constexpr int kMatchController = 1, kChat = 2;
constexpr float kHuge = 3.0e38f;

// The liar: a ship of its own, then every attack on the honest games' objects.
class Attacker {
 public:
  Attacker(net::testing::LoopbackDevices& devices, const std::string& address)
      : devices_(devices), me_(devices.add(address, "FreeForAll2.2")) {}

  bool join() {
    if (!devices_.waitUntil([&] { return client().inLobby(); }, 5)) return false;
    client().joinRandomRoom();
    if (!devices_.waitUntil([&] { return client().inRoom() && client().views().size() >= 2; }, 5)) return false;
    devices_.runFor(0.5);  // every existing object is known
    ship_ = client().instantiate("Etruscan", {0, -900, 0}, {0, 0, 0, 1});
    devices_.runFor(0.3);
    return ship_ != net::kNoView;
  }

  void attack() {
    std::vector<net::ViewId> others;
    for (const net::ViewRecord& v : client().views())
      if (v.view != ship_) others.push_back(v.view);
    const net::ViewId nobody = client().localActor() * net::kViewsPerActor + 999;
    for (net::ViewId v : others) {
      send(v, "ApplyDamage", {1'000'000, ship_});
      send(v, "ApplyDamage", {INT_MAX, ship_});
      send(v, "ApplyDamage", {INT_MAX, ship_});
      send(v, "ApplyDamage", {60, nobody});
      send(v, "ApplyDamage", {60, v});
      send(v, "sincPoints", {INT_MAX});
      send(v, "sincMyName", {std::string("HACKED")});
    }
    send(ship_, "sincPoints", {INT_MAX});
    send(ship_, "sincPoints", {INT_MAX});
    send(ship_, "sincMyName", {std::string("\x1b[2J\r\nEVIL\a") + std::string(900, 'W')});
    send(ship_, "startShipRotation", {net::Vec3{kHuge, 0, kHuge}, net::Quat{0, 0, 0, 1}, net::Vec3{}, net::Vec3{kHuge, 0, 0}});
    send(ship_, "spawnMyShip", {kHuge, 5.0f, INT_MAX, INT_MAX, net::Vec3{0, -kHuge, 0}, net::Quat{0, 0, 0, 1}, net::Vec3{}});
    send(ship_, "ShootLR", {net::Vec3{}, net::Vec3{0, 0, 100}, 100.0f, 1'000'000});
    for (int i = 0; i < 30; ++i) client().instantiate("Etruscan", {0, -900, 0}, {0, 0, 0, 1});
    client().instantiate("AI_rotterdam", {0, -900, 0}, {0, 0, 0, 1});
    client().instantiate("UI_HealthBar", {0, -900, 0}, {0, 0, 0, 1});
    for (int i = 0; i < 20; ++i) send(kChat, "sendChatMsg", {std::string("ALPHA"), std::string("line ") + std::to_string(i)});
    send(kChat, "sendChatMsg", {std::string(943, 'N') + "\x1b[31m\a", std::string("\r\nforged\0", 9)});
    // What only a master may say (dropped for its sender; the values are held even for the
    // master): an endless pause, a clock far in the past, a map jump.
    send(kMatchController, "mapEnd", {INT_MAX});
    send(kMatchController, "updateMapAndTime", {0, INT_MIN});
    send(kMatchController, "GetShipsReadyForNextMap", {3});
  }

  void leave() { client().disconnect(); }
  std::size_t sent() const { return sent_; }

 private:
  net::Client& client() { return devices_[me_]; }
  void send(net::ViewId view, const char* name, net::Args args) {
    if (client().call(view, name, args, net::Target::all(), true)) ++sent_;
    devices_.pollAll();
  }

  net::testing::LoopbackDevices& devices_;
  std::size_t me_;
  net::ViewId ship_ = net::kNoView;
  std::size_t sent_ = 0;
};

struct Ship {
  std::string templateName, name;
  int health, points;
  double x, y, z;
};

std::map<int, Ship> shipsOf(const json& report) {
  std::map<int, Ship> ships;
  for (const json& s : report["ships"])
    ships[s["view"].get<int>()] = {s["template"], s["name"], s["health"], s["points"], s["position"][0],
                                   s["position"][1], s["position"][2]};
  return ships;
}

TEST(HostileMember, TwoHonestGamesStayWholeWhileAThirdMemberLiesInEveryCall) {
  net::testing::RelayProcess relay;
  ASSERT_GT(relay.port(), 0);
  auto dir = std::filesystem::temp_directory_path() / ("salvo-hostile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string address = "127.0.0.1:" + std::to_string(relay.port());
  auto common = [&](const char* seed) {
    return std::vector<std::string>{"--relay", address, "--seconds", "18", "--seed", seed, "--map-seconds", "120",
                                    "--report-at", std::to_string(kSnapshotAt)};
  };

  GameProcess alpha("ALPHA", common("11"), dir);  // creates the room: the master
  std::this_thread::sleep_for(std::chrono::seconds(2));
  GameProcess bravo("BRAVO", common("22"), dir);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(alpha.started() && bravo.started());

  net::testing::LoopbackDevices devices;
  Attacker liar(devices, address);
  ASSERT_TRUE(liar.join());
  liar.attack();
  devices.runFor(3.0);
  EXPECT_GT(liar.sent(), 50u);
  liar.leave();

  EXPECT_EQ(alpha.wait(40), 0) << alpha.output();
  EXPECT_EQ(bravo.wait(40), 0) << bravo.output();
  json a = alpha.readReport(), b = bravo.readReport();
  ASSERT_TRUE(a.contains("ships") && b.contains("ships"));

  EXPECT_EQ(a["master_actor"], a["local_actor"]) << "the room's creator is still its master";
  EXPECT_EQ(b["master_actor"], a["local_actor"]);

  auto sa = shipsOf(a), sb = shipsOf(b);
  std::set<int> va, vb;
  for (auto& [v, s] : sa) va.insert(v);
  for (auto& [v, s] : sb) vb.insert(v);
  EXPECT_EQ(va, vb) << "the same ships on both";
  EXPECT_LE(sa.size(), 10u);
  std::set<std::string> names;
  for (auto& [v, s] : sa) {
    names.insert(s.name);
    EXPECT_NE(s.name, "HACKED") << v;
    EXPECT_LE(s.name.size(), 24u) << v;
    EXPECT_EQ(s.name.find_first_of("\x1b\r\n\a"), std::string::npos) << v;
    EXPECT_GE(s.health, -500) << v << " " << s.name;
    EXPECT_LE(s.health, 500) << v << " " << s.name;
    EXPECT_LT(s.points, 100000) << v << " " << s.name;
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z)) << v;
    auto it = sb.find(v);
    if (it == sb.end()) continue;
    EXPECT_EQ(it->second.templateName, s.templateName) << v;
    EXPECT_EQ(it->second.name, s.name) << v;
    // The copies agree, give or take a shot that lands between the two snapshots.
    EXPECT_LE(std::abs(it->second.health - s.health), 40) << v << " " << s.name;
  }
  EXPECT_TRUE(names.count("ALPHA") && names.count("BRAVO"));

  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

// A liar that made the room is its master: the map times and indices it sends are held to
// the room's rules on the honest games.
TEST(HostileMember, ALyingMastersMapTimesAndJumpsAreHeldToTheRules) {
  net::testing::RelayProcess relay;
  ASSERT_GT(relay.port(), 0);
  auto dir = std::filesystem::temp_directory_path() / ("salvo-hostile-master-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string address = "127.0.0.1:" + std::to_string(relay.port());

  net::testing::LoopbackDevices devices;
  const std::size_t liar = devices.add(address, "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return devices[liar].inLobby(); }, 5));
  devices[liar].createRoom({.maxPlayers = 10});
  ASSERT_TRUE(devices.waitUntil([&] { return devices[liar].isMasterClient(); }, 5));

  auto common = [&](const char* seconds) {
    return std::vector<std::string>{"--relay", address, "--seconds", seconds, "--map-seconds", "120",
                                    "--pause-seconds", "6"};
  };
  auto early = common("14");
  early.insert(early.end(), {"--report-at", "8"});
  GameProcess bravo("BRAVO", early, dir);    // reports while the map runs
  GameProcess charlie("CHARLIE", common("14"), dir);  // reports in the pause
  ASSERT_TRUE(bravo.started() && charlie.started());

  // Every newcomer is told of a map that never ends.
  int told = 0;
  auto answerNewcomers = [&] {
    for (const net::Event& e : devices.events(liar))
      if (const auto* entered = std::get_if<net::event::PlayerEntered>(&e)) {
        devices[liar].call(kMatchController, "updateMapAndTime", net::Args{1, INT_MAX}, net::Target::one(entered->actor), true);
        ++told;
      }
    devices.clearEvents(liar);
    return told == 2;
  };
  ASSERT_TRUE(devices.waitUntil(answerNewcomers, 15));
  // A jump to another map in the middle of this one, then a pause that never ends.
  ASSERT_TRUE(devices.waitUntil([&] { return devices[liar].serverTime() > 6.0; }, 10));
  devices[liar].call(kMatchController, "GetShipsReadyForNextMap", net::Args{4}, net::Target::allViaServer(), true);
  ASSERT_TRUE(devices.waitUntil([&] { return devices[liar].serverTime() > 9.0; }, 10));
  devices[liar].call(kMatchController, "mapEnd", net::Args{INT_MAX}, net::Target::allViaServer(), true);
  devices.runFor(0.5);

  EXPECT_EQ(bravo.wait(30), 0) << bravo.output();
  EXPECT_EQ(charlie.wait(30), 0) << charlie.output();
  json running = bravo.readReport()["map"], paused = charlie.readReport()["map"];
  EXPECT_EQ(running["index"], 1) << "the jump to map 4 mid-map was dropped";
  EXPECT_FALSE(running["between_maps"].get<bool>());
  EXPECT_LE(running["seconds_left"].get<int>(), 599) << "the endless map was held to the longest a room has";
  EXPECT_GT(running["seconds_left"].get<int>(), 500);
  EXPECT_EQ(paused["index"], 1);
  EXPECT_TRUE(paused["between_maps"].get<bool>());
  EXPECT_LE(paused["seconds_left"].get<int>(), 6) << "the endless pause was held to the room's pause";
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
