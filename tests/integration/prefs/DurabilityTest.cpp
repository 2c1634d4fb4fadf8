// A write that returned is on disk: a process killed in the middle of a burst of writes
// loses none of the writes it was told had happened.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "engine/prefs/PreferenceStore.h"
#include "unit/prefs/Support.h"

namespace {

// Writes "w<i>" = i and "last" = i for i = 0, 1, ... and reports each i on `report` once
// its writes returned. Never returns: it is killed.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& file, int report) {
  auto store = engine::PreferenceStore::open(file);
  if (!store) _exit(3);
  for (int i = 0;; ++i) {
    if (!store->setInt("w" + std::to_string(i), i) || !store->setInt("last", i)) _exit(4);
    if (write(report, &i, sizeof i) != sizeof i) _exit(5);
  }
}

bool readReport(int fd, int& value) {
  std::size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TEST(PreferenceStoreDurability, AKilledWriterLosesNoWriteThatReturned) {
  prefs_test::TempDir dir;
  const auto file = dir / "prefs.db";
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);

  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(ends[0]);
    writeUntilKilled(file, ends[1]);
  }
  close(ends[1]);

  // Let a burst run, then kill the writer wherever it is.
  std::set<int> returned;
  int i = 0;
  while (returned.size() < 40 && readReport(ends[0], i)) returned.insert(i);
  ASSERT_EQ(returned.size(), 40u) << "the writer stopped early";
  ASSERT_EQ(kill(writer, SIGKILL), 0);
  // Reports already in the pipe were writes that returned too.
  while (readReport(ends[0], i)) returned.insert(i);
  close(ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;

  auto store = engine::PreferenceStore::open(file);
  ASSERT_TRUE(store) << store.error().message;
  for (const int written : returned) {
    EXPECT_EQ(store->getInt("w" + std::to_string(written), -1), written) << "write " << written << " was lost";
  }
  EXPECT_GE(store->getInt("last", -1), *returned.rbegin());
}
