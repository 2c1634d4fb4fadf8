/*
 * Checks how the data directory, the configuration directory and the device identifier are chosen.
 * The functions take the environment as an argument, built here from a map, so no test has to
 * alter the variables of the process. Files and directories live in a temporary directory made per
 * test. Failures come back as values, and the tests search their messages for the path or variable
 * a user would have to correct.
 */
#include <gtest/gtest.h>

#include "platform/DeviceId.h"
#include "platform/Paths.h"
#include "unit/prefs/Support.h"

using prefs_test::environment;

TEST(Paths, TheDataDirectoryIsChosenInOrderAndMade) {
  prefs_test::TempDir dir;
  const auto d = dir.path().string();
  // An own directory is used as given, while the other two choices get a salvo folder below them.
  // The second case shows that an empty variable counts as unset, the third that a relative XDG
  // path is passed over for HOME.
  const struct {
    std::map<std::string, std::string> env;
    std::filesystem::path expected;
  } cases[] = {
      {{{"SALVO_DATA_DIR", d + "/own"}, {"XDG_DATA_HOME", d + "/xdg"}, {"HOME", d + "/home"}}, d + "/own"},
      {{{"SALVO_DATA_DIR", ""}, {"XDG_DATA_HOME", d + "/xdg"}, {"HOME", d + "/home"}}, d + "/xdg/salvo"},
      {{{"XDG_DATA_HOME", "relative/xdg"}, {"HOME", d + "/home"}}, d + "/home/.local/share/salvo"},
      {{{"HOME", d + "/home"}}, d + "/home/.local/share/salvo"},
  };
  for (const auto& c : cases) {
    const auto directory = platform::dataDirectory(environment(c.env));
    ASSERT_TRUE(directory) << directory.error().message;
    EXPECT_EQ(*directory, c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(*directory)) << *directory;
  }
}

TEST(Paths, ADataDirectoryThatCannotBeIsAClearError) {
  prefs_test::TempDir dir;
  prefs_test::writeFile(dir / "file", "x");
  // No directory can be made below a regular file, so creating it has to fail whatever the
  // permissions are.
  const auto underFile = platform::dataDirectory(environment({{"SALVO_DATA_DIR", (dir / "file" / "salvo").string()}}));
  ASSERT_FALSE(underFile);
  EXPECT_NE(underFile.error().message.find((dir / "file").string()), std::string::npos) << underFile.error().message;
  const auto nowhere = platform::dataDirectory(environment({}));
  ASSERT_FALSE(nowhere);
  EXPECT_NE(nowhere.error().message.find("HOME"), std::string::npos) << nowhere.error().message;
}

TEST(Paths, TheConfigDirectoryIsNamedNotMade) {
  prefs_test::TempDir dir;
  const auto d = dir.path().string();
  EXPECT_EQ(*platform::configDirectory(environment({{"XDG_CONFIG_HOME", d + "/xdg"}, {"HOME", d}})), d + "/xdg/salvo");
  EXPECT_EQ(*platform::configDirectory(environment({{"HOME", d}})), d + "/.config/salvo");
  // Asking for the path must leave the disk alone, unlike the data directory, which is created on
  // the way.
  EXPECT_FALSE(std::filesystem::exists(dir / ".config"));
  EXPECT_FALSE(platform::configDirectory(environment({})));
}

TEST(DeviceId, IsTheEnvironmentsElseTheFirstMachineIdFound) {
  prefs_test::TempDir dir;
  prefs_test::writeFile(dir / "empty", "\n");
  prefs_test::writeFile(dir / "first", "0123456789abcdef\n");
  prefs_test::writeFile(dir / "second", "fedcba9876543210\n");
  // An absent file and one holding only a line break are both passed over, and the line break
  // after an identifier is dropped. The order of this list decides, as the swapped pair below
  // shows.
  const std::vector<std::filesystem::path> files = {dir / "absent", dir / "empty", dir / "first", dir / "second"};

  EXPECT_EQ(platform::deviceId(environment({{"SALVO_DEVICE_ID", "phone-7"}}), files).value(), "phone-7");
  EXPECT_EQ(platform::deviceId(environment({{"SALVO_DEVICE_ID", ""}}), files).value(), "0123456789abcdef");
  EXPECT_EQ(platform::deviceId(environment({}), {dir / "second", dir / "first"}).value(), "fedcba9876543210");
}

TEST(DeviceId, NoUsableIdentifierIsAClearError) {
  prefs_test::TempDir dir;
  const auto none = platform::deviceId(environment({}), {dir / "absent"});
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().message.find("SALVO_DEVICE_ID"), std::string::npos) << none.error().message;
  // One holding a space is given as it is: the secure store normalises it.
  EXPECT_EQ(platform::deviceId(environment({{"SALVO_DEVICE_ID", "my phone"}}), {}).value(), "my phone");
}
