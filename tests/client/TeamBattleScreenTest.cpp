// The team battle's screens as the window draws them: the list of the formed teams in their
// colours, and the battle with red and blue name plates. The team scene runs without a room
// here; the waiting list and the teams are fed to the controller as the master would send
// them, and the ships are made from their templates.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/match/PhotonTeam.h"
#include "game/match/TeamSplit.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/TeamBattleScene.h"
#include "game/shared/PhotonNetwork.h"
#include "platform/Paths.h"

namespace clienttest {
namespace {

constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

bool reddish(engine::Color c) { return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f; }
bool bluish(engine::Color c) { return c.b > 0.6f && c.r < 0.35f && c.b - c.g > 0.3f; }

class TeamBattleScreen : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (HasFatalFailure()) return;
    engine::Screen::SetResolution(kShotWidth, kShotHeight);
    auto store = engine::PreferenceStore::inMemory();
    ASSERT_TRUE(store);
    device.setPrefs(std::make_unique<engine::PreferenceStore>(std::move(store.value())));
    // No relay answers here: the screens are fed by hand.
    device.local<game::PhotonNetwork>().configure({.relayAddress = "127.0.0.1:9"});
    game::registerGameContent(device, platform::contentDirectory(platform::processEnvironment()));
    game::startTeamBattle(device, {}, {.players = 6});
    device.step();
    team = game::PhotonTeam::Instance();
    ASSERT_NE(team, nullptr);
  }

  // Six entries of strengths 6 to 1, split and sent as the master would.
  void formTeams() {
    const char* names[] = {"ANNE", "BRAM", "CORA", "DIRK", "EVA", "FINN"};
    const char* ships[] = {"black_pearl", "hms_surprise", "nina", "chinese_junk", "greek_scout", "Etruscan"};
    const game::PhotonMessageInfo fromMaster{.sender = device.local<game::PhotonNetwork>().masterClient()};
    for (int i = 0; i < 6; ++i) team->updateMyData(-1 - i, names[i], ships[i], true, fromMaster);
    ASSERT_EQ(team->allPlayers.size(), 6u);
    game::TeamIds ids = game::splitTeams(team->allPlayers);
    team->sincTeams(ids.red, ids.blue);
    ASSERT_EQ(team->TeamRed.size(), 3u);
  }

  game::PhotonTeam* team = nullptr;
};

TEST_F(TeamBattleScreen, TheListShowsRedMembersFirstThenBlueInTheirColours) {
  formTeams();
  // As on entering the room.
  team->GetComponent<game::UI_Battle>()->ShowGameInfoPnl(true);
  Picture p = shoot(3, kShotWidth, kShotHeight);
  ASSERT_EQ(p.width, kShotWidth);
  // The info panel's rows: 860 x 40 at 230 - 44 i above the centre of a 1920 x 1080 layout.
  const float scale = static_cast<float>(kShotHeight) / 1080.0f;
  auto row = [&](int i) {
    int y = static_cast<int>(kShotHeight / 2.0f - (230.0f - 44.0f * static_cast<float>(i)) * scale);
    // The background beside the name, right of the texts' columns.
    return p.average(kShotWidth / 2 + static_cast<int>(380 * scale), y - 8, kShotWidth / 2 + static_cast<int>(420 * scale), y + 8);
  };
  for (int i = 0; i < 3; ++i) EXPECT_GT(row(i).r, row(i).b + 0.2f) << "row " << i << " is red";
  for (int i = 3; i < 6; ++i) EXPECT_GT(row(i).b, row(i).r + 0.2f) << "row " << i << " is blue";
  for (int i = 6; i < 10; ++i) EXPECT_NEAR(row(i).r, row(i).b, 0.1f) << "row " << i << " is empty";
}

TEST_F(TeamBattleScreen, PlatesNameEachCaptainInHisSidesColour) {
  formTeams();
  auto* ui = team->GetComponent<game::UI_Battle>();
  ASSERT_NE(ui, nullptr);
  ui->ShowGameInfoPnl(false);

  // The watched ship in front, a red and a blue ship beyond it to either side.
  struct Made {
    const char* templateName;
    engine::Vector3 at;
    int team;
    const char* captain;
  } made[] = {{"AI_nina", {0, 0, 0}, 1, "WATCHED"}, {"AI_black_pearl", {-30, 0, 70}, 0, "REDCAPTAIN"},
              {"AI_hms_surprise", {30, 0, 70}, 1, "BLUECAPTAIN"}};
  std::vector<engine::Ref<engine::GameObject>> ships;
  for (const Made& m : made) {
    engine::GameObject* ship = device.templates().Instantiate(m.templateName, m.at, engine::Quaternion::identity());
    ASSERT_NE(ship, nullptr) << m.templateName;
    ship->GetComponent<game::ShipGameStats>()->sincMyNameAndTeam(m.captain, m.team, -10);
    ships.emplace_back(*ship);
  }
  Picture p = shoot(20, kShotWidth, kShotHeight);
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);

  for (std::size_t i = 1; i < ships.size(); ++i) {
    auto* plate = ships[i]->GetComponent<game::GuiFollow>();
    ASSERT_TRUE(plate && plate->ParentP);
    engine::Vector3 s = cam->WorldToScreenPoint(plate->ParentP->position());
    ASSERT_GT(s.z, 0.0f) << made[i].captain << " is in front of the camera";
    int x = static_cast<int>(s.x), y = kShotHeight - static_cast<int>(s.y);
    int red = p.count(x - 90, y - 40, x + 90, y + 20, reddish);
    int blue = p.count(x - 90, y - 40, x + 90, y + 20, bluish);
    if (made[i].team == 0) {
      EXPECT_GT(red, 15) << "the red captain's name";
      EXPECT_LT(blue, red / 4);
    } else {
      EXPECT_GT(blue, 15) << "the blue captain's name";
      EXPECT_LT(red, blue / 4);
    }
  }
}

}  // namespace
}  // namespace clienttest
