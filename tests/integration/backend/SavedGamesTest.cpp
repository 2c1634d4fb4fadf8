// Saved-game slots per account against the real backend: two devices of one player race to
// write the same slot, and the copy written first stays ("older wins").

#include "BackendFixture.h"

namespace backend::testing {
namespace {

TEST_P(BackendTest, SlotCommitsFromAStaleOpenKeepTheOlderCopy) {
  startBackend();
  auto phone = newPlayer("captain", "Captain");
  auto tablet = newClient();
  ASSERT_TRUE(await(*tablet, [&](auto done) { tablet->authenticate("captain", "salvoPassword", done); }).ok);

  const std::string slot = "MojaStatistika";
  Reply opened = await(*phone, [&](auto done) { phone->openSlot(slot, SlotConflict::OlderWins, done); });
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_EQ(opened.body["exists"], false);
  await(*tablet, [&](auto done) { tablet->openSlot(slot, SlotConflict::OlderWins, done); });

  // Both opened the empty slot; the phone writes first, so the tablet's copy loses.
  Reply phoneWrite = await(*phone, [&](auto done) { phone->commitSlot(slot, "Saved game at phone", 3600000, "{\"Gold\":500}", done); });
  ASSERT_EQ(phoneWrite.status, 200) << phoneWrite.error;
  EXPECT_EQ(phoneWrite.body["version"], 1);
  Reply tabletWrite = await(*tablet, [&](auto done) { tablet->commitSlot(slot, "Saved game at tablet", 60000, "{\"Gold\":9}", done); });
  EXPECT_EQ(tabletWrite.status, 409);
  EXPECT_EQ(tabletWrite.body["written"], false);
  EXPECT_EQ(tabletWrite.body["description"], "Saved game at phone");

  Reply read = await(*tablet, [&](auto done) { tablet->readSlot(slot, done); });
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.text, "{\"Gold\":500}");
  EXPECT_EQ(read.body["playedMs"], 3600000);

  // Having read the current copy, the tablet may write over it.
  Reply again = await(*tablet, [&](auto done) { tablet->commitSlot(slot, "Saved game at tablet", 60000, std::string("bytes\0\xff", 7), done); });
  EXPECT_EQ(again.status, 200) << again.error;
  Reply phoneRead = await(*phone, [&](auto done) { phone->readSlot(slot, done); });
  EXPECT_EQ(phoneRead.text, std::string("bytes\0\xff", 7));

  // Under "newer wins" a stale open does not matter.
  await(*phone, [&](auto done) { phone->openSlot(slot, SlotConflict::NewerWins, done); });
  await(*tablet, [&](auto done) { tablet->commitSlot(slot, "t", 1, "tablet", done); });
  EXPECT_EQ(await(*phone, [&](auto done) { phone->commitSlot(slot, "p", 1, "phone", done); }).status, 200);

  // Another player has a slot of that name of his own.
  auto stranger = newPlayer("stranger", "Stranger");
  Reply theirs = await(*stranger, [&](auto done) { stranger->readSlot(slot, done); });
  EXPECT_EQ(theirs.body["exists"], false);
  EXPECT_EQ(theirs.text, "");
}

}  // namespace
}  // namespace backend::testing
