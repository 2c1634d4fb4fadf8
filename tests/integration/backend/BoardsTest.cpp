// Score boards against the real backend: each user's best entry, ties, top N with the
// users' name documents, edits by id, ranks, and the same boards after a restart.

#include "BackendFixture.h"
#include "backend/common/BoardNames.h"

namespace backend::testing {
namespace {

using ::testing::ElementsAre;

TEST_P(BackendTest, BoardsKeepEachUsersBestEntryAndRankTiesByWhoCameFirst) {
  const std::chrono::year_month_day march{std::chrono::year{2024}, std::chrono::March, std::chrono::day{15}};
  const std::string year = yearBoard(march);
  const std::string month = monthBoard(march);
  ASSERT_EQ(year, "W2024");
  ASSERT_EQ(month, "WMARCH");
  startBackend();

  auto alice = newPlayer("alice", "Alice");
  auto bob = newPlayer("bob", "Bob");
  auto carol = newPlayer("carol", "Carol");
  auto dave = newPlayer("dave", std::nullopt);  // never named: on the board, no document
  auto eve = newPlayer("eve", "Eve");

  Reply aliceEntry = save(*alice, year, 500);
  ASSERT_EQ(aliceEntry.status, 201) << aliceEntry.error;
  save(*bob, year, 700);
  Reply carolEntry = save(*carol, year, 700);  // the same as bob, later: below him
  save(*dave, year, 300);
  Reply eveLow = save(*eve, year, 200);
  save(*eve, year, 900);  // a second, better entry: eve is on the board once, at 900
  save(*alice, month, 40);

  Reply first = top(*alice, year);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_THAT(standings(first), ElementsAre("eve:900", "bob:700", "carol:700", "alice:500", "dave:300"));
  // Each entry carries the user's name document as stored; dave has none.
  EXPECT_EQ(first.body["scores"][1]["documents"][0]["json"], "{\"displayName\":\"Bob\",}");
  EXPECT_TRUE(first.body["scores"][4]["documents"].empty());
  EXPECT_THAT(standings(top(*alice, month)), ElementsAre("alice:40"));

  Reply carolRank = rank(*alice, year, "carol");
  ASSERT_TRUE(carolRank.ok) << carolRank.error;
  EXPECT_EQ(carolRank.body["rank"], 3);
  EXPECT_EQ(carolRank.body["value"], 700);
  EXPECT_EQ(carolRank.body["scoreId"], carolEntry.body["score"]["scoreId"]);
  EXPECT_EQ(rank(*alice, year, "nobody").status, 404);

  // Edited by id: alice climbs to second; carol reaches eve's 900 later, so eve stays first.
  Reply edited = await(*alice, [&](auto done) { alice->editScore(aliceEntry.body["score"]["scoreId"], 800, done); });
  ASSERT_EQ(edited.status, 200) << edited.error;
  EXPECT_EQ(edited.body["score"]["scoreId"], aliceEntry.body["score"]["scoreId"]);
  await(*carol, [&](auto done) { carol->editScore(carolEntry.body["score"]["scoreId"], 900, done); });
  EXPECT_THAT(standings(top(*bob, year)), ElementsAre("eve:900", "carol:900", "alice:800", "bob:700", "dave:300"));

  // Lowering eve's best entry makes her other entry her best again.
  Reply eveTop = rank(*eve, year, "eve");
  await(*eve, [&](auto done) { eve->editScore(eveTop.body["scoreId"], 100, done); });
  Reply eveNow = rank(*eve, year, "eve");
  EXPECT_EQ(eveNow.body["value"], 200);
  EXPECT_EQ(eveNow.body["scoreId"], eveLow.body["score"]["scoreId"]);
  EXPECT_EQ(eveNow.body["rank"], 5);

  // Top N cuts the list; a restart rebuilds the same order from the store.
  EXPECT_THAT(standings(top(*bob, year, 2)), ElementsAre("carol:900", "alice:800"));
  std::vector<std::string> before = standings(top(*bob, year));
  backend_->restart();
  auto reader = newClient();
  EXPECT_EQ(standings(top(*reader, year)), before);
  EXPECT_EQ(rank(*reader, year, "eve").body["rank"], 5);
}

TEST_P(BackendTest, SignInAuthenticatesWithThePasswordAndDocumentsAreFoundAndUpdatedById) {
  startBackend();
  auto alice = newPlayer("alice", "Alice");
  auto other = newClient();
  EXPECT_EQ(await(*other, [&](auto done) { other->authenticate("alice", "wrong", done); }).status, 401);
  EXPECT_EQ(await(*other, [&](auto done) { other->authenticate("nobody", "salvoPassword", done); }).status, 401);
  Reply signedIn = await(*other, [&](auto done) { other->authenticate("alice", "salvoPassword", done); });
  ASSERT_EQ(signedIn.status, 200) << signedIn.error;
  EXPECT_NE(signedIn.body["sessionId"], alice->session());  // every sign-in is a session of its own
  EXPECT_EQ(await(*other, [&](auto done) { other->createUser("alice", "x", "", done); }).status, 409);

  Reply inserted = await(*other, [&](auto done) { other->insertDocument("USERDETAILS", "UserName", R"({"displayName":"A2",})", done); });
  ASSERT_EQ(inserted.status, 201);
  const std::string id = inserted.body["documents"][0]["docId"];
  EXPECT_EQ(id.size(), 24u);
  EXPECT_GT(inserted.body["documents"][0]["createdAt"].get<std::int64_t>(), 0);
  Reply updated = await(*alice, [&](auto done) { alice->updateDocument("USERDETAILS", "UserName", id, R"({"displayName":"Ann",})", done); });
  ASSERT_EQ(updated.status, 200) << updated.error;
  Reply found = await(*other, [&](auto done) { other->findDocument("USERDETAILS", "UserName", id, done); });
  EXPECT_EQ(found.body["documents"][0]["json"], R"({"displayName":"Ann",})");
  EXPECT_EQ(await(*other, [&](auto done) { other->findDocument("USERDETAILS", "UserName", "0123456789abcdef01234567", done); }).status, 404);
  EXPECT_EQ(await(*other, [&](auto done) { other->insertDocument("USERDETAILS", "UserName", "not json", done); }).status, 400);
}

TEST_P(BackendTest, VersionFileAndVersionDocumentComeFromTheSettings) {
  startBackend({{"version_document", {{"Version", "2.2"}, {"androidGameUrl", "https://salvo.test/get"}}}});
  auto client = newClient();
  Reply file = await(*client, [&](auto done) { client->versionFile(done); });
  EXPECT_EQ(file.text, "2.0");  // exactly: no line break
  Reply doc = await(*client, [&](auto done) { client->versionDocument(done); });
  ASSERT_TRUE(doc.ok) << doc.error;
  auto version = nlohmann::json::parse(doc.body["documents"][0]["json"].get<std::string>());
  EXPECT_EQ(version["Version"], "2.2");
  EXPECT_EQ(version["androidGameUrl"], "https://salvo.test/get");
  EXPECT_TRUE(version.contains("imgUrl"));

  backend_ = nullptr;
  startBackend({{"version_file", "2.1\n"}});
  client = newClient();
  EXPECT_EQ(await(*client, [&](auto done) { client->versionFile(done); }).text, "2.1\n");
}

TEST_P(BackendTest, AnalyticsBatchesAreTakenWhole) {
  startBackend();
  auto client = newClient();
  std::vector<AnalyticsEventData> batch = {{"TutorialOver", {{"seconds", 95}}}, {"ShipBought", {{"ship", "nina"}}}};
  Reply taken = await(*client, [&](auto done) { client->sendAnalytics("device-1", batch, done); });
  ASSERT_TRUE(taken.ok) << taken.error;
  EXPECT_EQ(taken.body["accepted"], 2);
  EXPECT_EQ(await(*client, [&](auto done) { client->sendAnalytics("device-1", {{"", {}}}, done); }).status, 400);
}

INSTANTIATE_TEST_SUITE_P(Stores, BackendTest, ::testing::Values(Store::Sqlite, Store::Postgres), storeName);

}  // namespace
}  // namespace backend::testing
