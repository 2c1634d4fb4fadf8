// A headless game that cannot play says so and fails; one whose relay comes back plays on.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "integration/match/GameProcess.h"
#include "integration/net/RelayProcess.h"

using salvo::test::GameProcess;
using nlohmann::json;

namespace {

constexpr int kCouldNotPlay = 3;

// A loopback UDP port with nothing on it.
std::uint16_t freePort() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

class HeadlessFailure : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }
  std::vector<std::string> args(const std::string& address, const char* seconds) {
    return {"--relay", address, "--seconds", seconds, "--seed", "5", "--autopilot"};
  }
  static double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  }
  // The run failed, said why on one line of stderr, and the report carries the same reason.
  static void expectCouldNotPlay(GameProcess& game, int code, const std::string& reason) {
    EXPECT_EQ(code, kCouldNotPlay) << game.output();
    const std::string out = game.output();
    EXPECT_NE(out.find("salvo: cannot play: "), std::string::npos) << out;
    EXPECT_NE(out.find(reason), std::string::npos) << out;
    EXPECT_EQ(out.find("CAPTAIN"), std::string::npos) << "no scoreboard as if it had played\n" << out;
    json report = game.readReport();
    ASSERT_TRUE(report.contains("error")) << report.dump();
    EXPECT_NE(report["error"].get<std::string>().find(reason), std::string::npos) << report.dump();
  }

  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("salvo-headless-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(HeadlessFailure, NothingListeningOnTheRelayPortFailsWithinSeconds) {
  const std::string address = "127.0.0.1:" + std::to_string(freePort());
  auto started = std::chrono::steady_clock::now();
  GameProcess game("LONER", args(address, "60"), dir);
  int code = game.wait(30);
  // The host answers that nothing listens there: a few quick tries, not the whole budget of
  // a relay that does not answer.
  EXPECT_LT(secondsSince(started), 10.0) << "it gives up within seconds";
  expectCouldNotPlay(game, code, "could not connect to the relay at " + address + ": nothing is listening there");
}

// A relay that cannot show the key the settings pin: the run says so in the relay's words.
TEST_F(HeadlessFailure, ARelayWithAnotherKeyThanThePinnedOneIsRefusedWithTheReason) {
  net::testing::RelayProcess relay;
  std::filesystem::create_directories(dir / "salvo");
  std::ofstream(dir / "salvo" / "salvo.json") << R"({"network": {"relay_key": ")" + std::string(64, 'a') + R"("}})";
  GameProcess game("WARY", args(relay.address(), "30"), dir);
  expectCouldNotPlay(game, game.wait(30), "not the one this game is set to trust");
}

TEST_F(HeadlessFailure, AFullRelaySaysSo) {
  net::testing::RelayProcess relay({"--max-players", "1"});
  net::testing::LoopbackDevices others;
  std::size_t first = others.add(relay.address(), "FreeForAll2.2");
  ASSERT_TRUE(others.waitUntil([&] { return others[first].inLobby(); }, 5));
  // The first player stays connected while the game tries.
  std::atomic<bool> done = false;
  std::thread keepUp([&] { others.waitUntil([&] { return done.load(); }, 30); });
  auto started = std::chrono::steady_clock::now();
  GameProcess game("LATE", args(relay.address(), "60"), dir);
  int code = game.wait(20);
  done = true;
  keepUp.join();
  EXPECT_LT(secondsSince(started), 10.0);
  expectCouldNotPlay(game, code, "is full");
}

TEST_F(HeadlessFailure, ARelayThatGoesAwayForGoodEndsTheRunWithAnError) {
  auto relay = std::make_unique<net::testing::RelayProcess>();
  GameProcess game("ORPHAN", args(relay->address(), "14"), dir);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  relay.reset();
  expectCouldNotPlay(game, game.wait(40), "not in a battle when the 14 seconds were over");
}

// The relay stops and is back four seconds later on the same port (a restart, or the
// network out for as long): the game gets a connection again, makes a new battle and plays
// it to the end.
TEST_F(HeadlessFailure, ARunSurvivesTheRelayBeingGoneForFourSeconds) {
  const std::uint16_t port = freePort();
  const std::string address = "127.0.0.1:" + std::to_string(port);
  // The same relay comes back: same identity key, so the game's pin still holds.
  std::filesystem::create_directories(dir);
  const std::vector<std::string> identity = {"--key-file", (dir / "relay.key").string()};
  auto relay = std::make_unique<net::testing::RelayProcess>(identity, port);
  GameProcess game("SURVIVOR", args(address, "22"), dir);
  std::this_thread::sleep_for(std::chrono::seconds(7));
  relay.reset();
  std::this_thread::sleep_for(std::chrono::seconds(4));
  relay = std::make_unique<net::testing::RelayProcess>(identity, port);
  ASSERT_EQ(relay->port(), port);
  EXPECT_EQ(game.wait(40), 0) << game.output();
  json report = game.readReport();
  EXPECT_FALSE(report.contains("error")) << report.dump();
  bool mine = false;
  for (const json& s : report["ships"]) mine |= s["name"] == "SURVIVOR" && s["active"] == true;
  EXPECT_TRUE(mine) << report.dump();
  EXPECT_GE(report["ships"].size(), 5u) << "a battle with AI ships again";
}

}  // namespace
