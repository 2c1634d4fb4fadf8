// Cloud save against a real backend server on loopback: headless menu devices sign in to a
// games account through the LOG IN dialog, merge with the slot "MojaStatistika" and write it,
// as a player's game does.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

#include "backend/client/BackendClient.h"
#include "game/menu/ShipStats.h"
#include "game/services/CloudSave.h"
#include "game/services/DataToSave.h"
#include "integration/account/LoopbackServer.h"
#include "game/shared/App42Data.h"
#include "platform/games/BackendGamesServices.h"
#include "platform/online/OnlineBackend.h"
#include "unit/menu/MenuDevice.h"

namespace {

using namespace std::chrono_literals;
using game::CloudSave;
using game::DataToSave;
using game::PlayerStats;
using game::SecurePlayerPrefs;
using game::ShipStats;
namespace keys = game::keys;

constexpr const char* kLogIn = "Canvas/CloudSave/ClickLogIn";
constexpr const char* kLogInTxt = "Canvas/CloudSave/ClickLogIn/LogInTxt";
constexpr const char* kDialog = "Canvas/LogInAnimator";
constexpr const char* kName = "Canvas/LogInAnimator/Dialog/AccountNameInput";
constexpr const char* kPassword = "Canvas/LogInAnimator/Dialog/AccountPasswordInput";
constexpr const char* kError = "Canvas/LogInAnimator/Dialog/LogInErrorTxt";
constexpr const char* kSignIn = "Canvas/LogInAnimator/Dialog/ClickSignInAccount";
constexpr const char* kCreate = "Canvas/LogInAnimator/Dialog/ClickCreateAccount";
constexpr const char* kCancel = "Canvas/LogInAnimator/Dialog/ClickCancelLogIn";

// A games account's slot, straight through the client library: what another device left there.
class Slot {
 public:
  Slot(const std::string& address, std::string account, std::string password)
      : client_({.address = address}), account_(std::move(account)), password_(std::move(password)) {}

  void createAccount() {
    ASSERT_TRUE(call([&](auto done) { client_.createUser(account_, password_, account_ + "@test.example", done); }).ok);
  }
  void write(const std::string& text) {
    signIn();
    ASSERT_TRUE(call([&](auto done) { client_.openSlot(CloudSave::kSlot, backend::SlotConflict::NewerWins, done); }).ok);
    ASSERT_TRUE(call([&](auto done) { client_.commitSlot(CloudSave::kSlot, "seeded", 0, text, done); }).ok);
  }
  // The slot's text and version.
  std::pair<std::string, std::int64_t> read() {
    signIn();
    backend::Reply r = call([&](auto done) { client_.readSlot(CloudSave::kSlot, done); });
    EXPECT_TRUE(r.ok) << r.error;
    return {r.text, r.body.value("version", std::int64_t{-1})};
  }
  backend::Reply opened() {
    signIn();
    return call([&](auto done) { client_.openSlot(CloudSave::kSlot, backend::SlotConflict::OlderWins, done); });
  }
  DataToSave record() { return game::fromSlotText(read().first).value_or(DataToSave{"(no record)"}); }

 private:
  void signIn() {
    if (client_.session().empty()) call([&](auto done) { client_.authenticate(account_, password_, done); });
  }
  template <class Send>
  backend::Reply call(Send send) {
    return account_test::waitForReply(client_, send);
  }
  backend::BackendClient client_;
  std::string account_, password_;
};

// One player's game: a headless menu on the test's backend.
struct Game {
  explicit Game(const std::string& address, const std::string& deviceId = "device") {
    menu.device.setDeviceId(deviceId);
    menu.on([&] {
      menu.device.local<backend::ClientOptions>().address = address;
      return 0;
    });
  }

  template <class Pred>
  bool until(Pred done) {
    return account_test::stepUntil(menu, done);
  }
  platform::BackendGamesServices& games() {
    return menu.on([] {
      return std::ref(dynamic_cast<platform::BackendGamesServices&>(platform::gamesServices(engine::Device::current())));
    });
  }
  // Every request of the games services answered and handled, and a few frames more.
  bool settled() {
    bool quiet = until([&] { return games().inFlight() == 0; });
    menu.frames(3);
    return quiet && until([&] { return games().inFlight() == 0; });
  }
  // Presses LOG IN; the dialog opens when no account is remembered.
  void pressLogIn() {
    menu.click(kLogIn);
    menu.seconds(0.6f);  // the dialog's fade
  }
  void fill(const std::string& name, const std::string& password) {
    menu.on([&] {
      field(kName)->setText(name);
      field(kPassword)->setText(password);
      return 0;
    });
  }
  engine::InputField* field(const char* path) { return menu.at(path).GetComponent<engine::InputField>(); }
  // Signs in (or creates) through the dialog and waits for the merge.
  void signIn(const std::string& name, const std::string& password, bool create = false) {
    pressLogIn();
    ASSERT_TRUE(menu.shown(kDialog));
    fill(name, password);
    menu.click(create ? kCreate : kSignIn);
    ASSERT_TRUE(until([] { return CloudSave::IsLoggedIn(); })) << menu.text(kError);
    ASSERT_TRUE(settled());
    menu.seconds(1.2f);  // the dialog fades out
  }
  void setGold(int gold) {
    menu.on([&] {
      SecurePlayerPrefs::Set(keys::ZLATO, gold);
      return 0;
    });
  }
  int gold() { return menu.on([] { return PlayerStats::ZLATO(); }); }
  bool owns(std::string_view ship) { return menu.on([&] { return ShipStats::IsUnlocked(ship); }); }

  menu_test::MenuDevice menu;
};

DataToSave ninaRecord() {
  DataToSave r;
  r.Name = "NINA";
  r.Gold = 50000;
  r.NinaCost = 25000;
  r.SpeedUpgrades = 5;   // 25 km/h
  r.HealthUpgrades = 3;  // 160 hp
  r.NumberOfUpgrades = 8;
  return r;
}

class CloudSaveTest : public ::testing::Test {
 protected:
  account_test::Server server;
  Slot slot{server.address(), "sailor", "sea-secret"};
};

// A new device signed in to a slot with 50000 gold and the nina takes all of it.
TEST_F(CloudSaveTest, ANewDeviceTakesARicherSlot) {
  slot.createAccount();
  slot.write(game::toSlotText(ninaRecord()));
  const std::int64_t version = slot.read().second;

  Game game(server.address());
  game.menu.open();
  EXPECT_EQ(game.menu.text(kLogInTxt), "LOG IN");
  game.signIn("sailor", "sea-secret");

  EXPECT_EQ(game.gold(), 50000);
  EXPECT_EQ(game.menu.text("Canvas/Gold/ZlatoTxt"), "50000");
  EXPECT_TRUE(game.owns("nina"));
  EXPECT_EQ(game.menu.on([] { return SecurePlayerPrefs::Get(keys::SpeedUpgrade); }), 25.0f);
  EXPECT_EQ(game.menu.on([] { return SecurePlayerPrefs::Get(keys::HealthUpgrade); }), 160.0f);
  EXPECT_EQ(game.menu.on([] { return SecurePlayerPrefs::Get(keys::NumbOfUpgrades); }), 8);
  EXPECT_EQ(game.menu.on([] { return PlayerStats::IME(); }), "NINA");
  EXPECT_EQ(game.menu.at("Canvas/Profile/ImeInput").GetComponent<engine::InputField>()->text(), "NINA");
  EXPECT_NE(game.menu.text("Canvas/InfoTxt").find(CloudSave::kLoadedNotice), std::string::npos);
  // The ship lists follow: the nina is owned and, as the last owned ship, the one shown.
  game.menu.frames(2);
  EXPECT_EQ(game.menu.on([] { return ShipStats::TrenutniBrod(); }), "nina");
  EXPECT_EQ(game.menu.text("Canvas/ShipPanels/ShipStatsAnimator/MyShipName"), "NINA");
  EXPECT_EQ(game.menu.text(kLogInTxt), "LOG OUT");
  EXPECT_FALSE(game.menu.shown(kDialog));
  // The slot had more: it is left as it was.
  EXPECT_EQ(slot.read().second, version);
}

// The same slot on a device with 80000 gold: the device has more and writes the slot.
TEST_F(CloudSaveTest, ARicherDeviceOverwritesTheSlot) {
  slot.createAccount();
  slot.write(game::toSlotText(ninaRecord()));

  Game game(server.address());
  game.setGold(80000);
  game.menu.open();
  game.signIn("sailor", "sea-secret");

  EXPECT_EQ(game.gold(), 80000);
  EXPECT_FALSE(game.owns("nina"));
  const DataToSave cloud = slot.record();
  EXPECT_EQ(cloud.Gold, 80000);
  EXPECT_EQ(cloud.NinaCost, 0);
  EXPECT_EQ(cloud.Name, std::string(PlayerStats::kNoName));
  EXPECT_EQ(slot.opened().body.value("description", "").rfind("Saved game at ", 0), 0u);
  EXPECT_EQ(slot.opened().body.value("playedMs", 0), 3600000);
}

// An empty slot (a new account, or fewer than 21 characters) gets the device's record.
TEST_F(CloudSaveTest, AnEmptyOrShortSlotGetsTheDeviceRecord) {
  for (const char* seeded : {"", "{\"Gold\":99999}"}) {
    SCOPED_TRACE(seeded);
    account_test::Server fresh;
    Slot empty(fresh.address(), "newcomer", "sea-secret");
    Game game(fresh.address());
    game.setGold(1234);
    game.menu.open();
    if (*seeded) {
      empty.createAccount();
      empty.write(seeded);
      game.signIn("newcomer", "sea-secret");
    } else {
      game.signIn("newcomer", "sea-secret", /*create=*/true);
    }
    EXPECT_EQ(empty.record().Gold, 1234);
    EXPECT_EQ(game.gold(), 1234);
  }
}

// Signing out leaves the slot and the device as they are; nothing more is written, and the
// next LOG IN asks again, with the name filled in.
TEST_F(CloudSaveTest, SigningOutLeavesSlotAndDeviceAsTheyAre) {
  Game game(server.address());
  game.setGold(5000);
  game.menu.open();
  game.signIn("sailor", "sea-secret", /*create=*/true);
  const auto [text, version] = slot.read();

  game.menu.click(kLogIn);
  ASSERT_TRUE(game.settled());
  EXPECT_EQ(game.menu.text(kLogInTxt), "LOG IN");
  EXPECT_FALSE(game.menu.on([] { return CloudSave::IsLoggedIn(); }));
  EXPECT_EQ(game.gold(), 5000);
  EXPECT_EQ(slot.read(), std::make_pair(text, version));

  // A purchase while signed out stays on the device.
  game.menu.on([] {
    SecurePlayerPrefs::Set(keys::ZLATO, 7000);
    ShipStats::PurchaseComplited();
    return 0;
  });
  ASSERT_TRUE(game.settled());
  EXPECT_EQ(slot.read().second, version);

  game.pressLogIn();
  EXPECT_TRUE(game.menu.shown(kDialog));
  EXPECT_EQ(game.field(kName)->text(), "sailor");
  EXPECT_EQ(game.field(kPassword)->text(), "");
}

// A second device (its own store and identifier) signed in to the same account takes the
// first one's progress; the first, started again, signs in without asking.
TEST_F(CloudSaveTest, ASecondDeviceGetsTheFirstDevicesProgress) {
  {
    Game first(server.address(), "first-device");
    first.setGold(30000);
    first.menu.on([] {
      ShipStats::Unlock("greek_scout");
      SecurePlayerPrefs::Set(keys::LongRangeRange, 200.0f);
      SecurePlayerPrefs::Set(keys::NumbOfUpgrades, 5);
      return 0;
    });
    first.menu.open();
    first.signIn("sailor", "sea-secret", /*create=*/true);
    EXPECT_EQ(slot.record().Gold, 30000);

    // Started again: new games services and a new menu sign in silently, no dialog.
    first.menu.on([] {
      platform::setGamesServices(engine::Device::current(), nullptr);
      return 0;
    });
    first.menu.open();
    ASSERT_TRUE(first.until([&] { return first.games().IsAuthenticated(); }));
    ASSERT_TRUE(first.settled());
    EXPECT_FALSE(first.menu.shown(kDialog));
    EXPECT_EQ(first.menu.text(kLogInTxt), "LOG OUT");
    // What keeps it signed in lives in the secure store only.
    const auto entries = first.menu.on([] { return engine::Device::current().prefs().entries(); });
    ASSERT_TRUE(entries);
    for (const auto& e : entries.value()) {
      const auto* text = std::get_if<std::string>(&e.value);
      EXPECT_TRUE(!text || text->find("sea-secret") == std::string::npos) << e.key;
      EXPECT_NE(e.key, "GamesAccountPassword");
    }
  }

  Game second(server.address(), "second-device");
  second.menu.open();
  second.signIn("sailor", "sea-secret");
  EXPECT_EQ(second.gold(), 30000);
  EXPECT_TRUE(second.owns("greek_scout"));
  EXPECT_EQ(second.menu.on([] { return SecurePlayerPrefs::Get(keys::LongRangeRange); }), 200.0f);
}

// While signed in, a purchase writes the slot: a ship bought for gold is in it at once.
TEST_F(CloudSaveTest, APurchaseWhileSignedInWritesTheSlot) {
  Game game(server.address());
  game.setGold(10000);
  game.menu.open();
  game.signIn("sailor", "sea-secret", /*create=*/true);
  ASSERT_EQ(slot.record().GreekScoutCost, 0);

  game.menu.on([] {
    ShipStats* stats = engine::Device::current().scene().FindObjectOfType<ShipStats>();
    stats->ShowLockedShips();  // the first ship for sale: greek_scout, 3000
    stats->ClickBuyShip();
    return 0;
  });
  ASSERT_TRUE(game.settled());
  const DataToSave cloud = slot.record();
  EXPECT_EQ(cloud.GreekScoutCost, 3000);
  EXPECT_EQ(cloud.Gold, 7000);
}

// A session the backend no longer knows (it was started again without them) is renewed with the remembered
// account, and the write goes through.
TEST_F(CloudSaveTest, AnEndedSessionIsRenewedForTheWrite) {
  Game game(server.address());
  game.setGold(10000);
  game.menu.open();
  game.signIn("sailor", "sea-secret", /*create=*/true);

  // The server is started again without the sessions it knew.
  server.restart([&] {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server.databaseFile().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM sessions", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  });

  game.menu.on([] {
    SecurePlayerPrefs::Set(keys::ZLATO, 9000);
    ShipStats::PurchaseComplited();
    return 0;
  });
  ASSERT_TRUE(game.settled());
  EXPECT_EQ(slot.record().Gold, 9000);
}

// A new display name reaches the slot once the account has renamed its document.
TEST_F(CloudSaveTest, ANameChangeWhileSignedInWritesTheSlot) {
  Game game(server.address());
  game.menu.on([] {
    PlayerStats::setIME("CAPTAIN");
    game::App42Data::IsSaveScore() = true;  // back from a battle: the account is made
    return 0;
  });
  game.menu.open();
  ASSERT_TRUE(game.until([] { return !PlayerStats::MY_NAME_ID().empty(); }));
  game.signIn("sailor", "sea-secret", /*create=*/true);
  ASSERT_EQ(slot.record().Name, "CAPTAIN");

  game.menu.on([] {
    engine::Device::current().scene().FindObjectOfType<PlayerStats>()->ClikName("first mate");
    return 0;
  });
  ASSERT_TRUE(game.until([&] { return platform::onlineBackend(engine::Device::current()).inFlight() == 0; }));
  ASSERT_TRUE(game.settled());
  EXPECT_EQ(slot.record().Name, "FIRST MATE");
}

// A purchase made while the sign-in's merge is still reading the slot waits for the merge:
// the richer slot is taken first, and then the device (with it) is written.
TEST_F(CloudSaveTest, APurchaseDuringTheMergeWaitsForIt) {
  slot.createAccount();
  slot.write(game::toSlotText(ninaRecord()));

  Game game(server.address());
  game.menu.open();
  game.pressLogIn();
  game.fill("sailor", "sea-secret");
  game.menu.click(kSignIn);
  ASSERT_TRUE(game.until([] { return CloudSave::IsLoggedIn(); }));
  // The slot's open is on its way; a purchase now.
  game.menu.on([] {
    ShipStats::Unlock("dying_gull");
    ShipStats::PurchaseComplited();
    return 0;
  });
  ASSERT_TRUE(game.settled());
  EXPECT_EQ(game.gold(), 50000);
  EXPECT_TRUE(game.owns("nina"));
  const DataToSave cloud = slot.record();
  EXPECT_EQ(cloud.Gold, 50000);
  EXPECT_EQ(cloud.NinaCost, 25000);
  EXPECT_EQ(cloud.DyingGullCols, 8000);
}

// The dialog says why a try did not work and stays open; CANCEL closes it signed out.
TEST_F(CloudSaveTest, TheDialogExplainsAFailedTryAndCancelLeavesItSignedOut) {
  slot.createAccount();
  struct Case {
    const char* name;
    const char* password;
    bool create;
    const char* error;
  };
  Game game(server.address());
  game.menu.open();
  game.pressLogIn();
  for (Case c : {Case{"sailor", "wrong-one", false, "Wrong account name or password."},
                 Case{"nobody", "sea-secret", false, "Wrong account name or password."},
                 Case{"sailor", "sea-secret", true, "That account name is taken. Choose another or sign in."},
                 Case{"bad name!", "sea-secret", true, "An account name holds letters, digits, _ and - only."},
                 Case{"fresh", "short", true, "A new account needs a password of at least 6 characters."}}) {
    SCOPED_TRACE(c.name);
    game.fill(c.name, c.password);
    game.menu.click(c.create ? kCreate : kSignIn);
    ASSERT_TRUE(game.settled());
    EXPECT_EQ(game.menu.text(kError), c.error);
    EXPECT_TRUE(game.menu.shown(kDialog));
    EXPECT_FALSE(game.menu.on([] { return CloudSave::IsLoggedIn(); }));
  }
  // The password field shows stars only.
  game.fill("sailor", "sea-secret");
  EXPECT_EQ(game.menu.text(std::string(kPassword) + "/Text"), "**********");

  game.menu.click(kCancel);
  game.menu.seconds(1.2f);
  EXPECT_FALSE(game.menu.shown(kDialog));
  // The back key cancels it too, and only it: the menu stays.
  game.pressLogIn();
  ASSERT_TRUE(game.menu.shown(kDialog));
  game.menu.backKey();
  game.menu.seconds(1.2f);
  EXPECT_FALSE(game.menu.shown(kDialog));
  EXPECT_FALSE(game.menu.quit());
  EXPECT_EQ(game.menu.text(kLogInTxt), "LOG IN");
  EXPECT_FALSE(game.menu.on([] { return CloudSave::IsLoggedIn(); }));
  EXPECT_FALSE(game.games().IsAuthenticated());
}

// With no backend to reach, the dialog says so and the device keeps everything.
TEST(CloudSaveOffline, AnUnreachableBackendIsNamedInTheDialog) {
  Game game("127.0.0.1:1");
  game.setGold(4321);
  game.menu.open();
  game.pressLogIn();
  game.fill("sailor", "sea-secret");
  game.menu.click(kSignIn);
  ASSERT_TRUE(game.settled());
  EXPECT_EQ(game.menu.text(kError), "Can't reach the server. Check your internet and try again.");
  EXPECT_TRUE(game.menu.shown(kDialog));
  EXPECT_EQ(game.gold(), 4321);
  EXPECT_FALSE(game.menu.on([] { return CloudSave::IsLoggedIn(); }));
}

}  // namespace

namespace {

// The desktop games services on their own: a sign-in still on its way when the player
// signs out or cancels does not sign in after all, and is not remembered.
TEST_F(CloudSaveTest, ASignInOvertakenBySignOutOrCancelStaysSignedOut) {
  slot.createAccount();
  engine::Device device({.name = "games", .logLevel = "off"});
  device.local<backend::ClientOptions>().address = server.address();
  platform::GamesAccountVault vault;
  platform::GamesAccountVault::Account kept{"sailor", "sea-secret"};
  vault.load = [&] { return kept; };
  vault.save = [&](const platform::GamesAccountVault::Account& a) { kept = a; };
  platform::BackendGamesServices games(device, vault);
  auto settle = [&] {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (games.inFlight() > 0 && std::chrono::steady_clock::now() < end) {
      games.poll();
      std::this_thread::sleep_for(1ms);
    }
  };

  std::optional<bool> signedIn;
  games.Authenticate([&](bool ok) { signedIn = ok; });
  games.SignOut();  // before the answer is handled
  settle();
  EXPECT_EQ(signedIn, false);
  EXPECT_FALSE(games.IsAuthenticated());
  EXPECT_EQ(kept.password, "");  // signing out forgets the password, keeps the name
  EXPECT_EQ(kept.name, "sailor");

  bool asked = false;
  games.SetSignInPrompt([&] { asked = true; });
  games.Authenticate([&](bool ok) { signedIn = ok; });
  settle();
  ASSERT_TRUE(asked);
  bool answered = false;
  games.SignInAccount("sailor", "sea-secret", false, [&](platform::AccountOutcome, const std::string&) { answered = true; });
  games.CancelSignIn();
  settle();
  EXPECT_EQ(signedIn, false);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(games.IsAuthenticated());
  EXPECT_EQ(kept.password, "");
}

}  // namespace
