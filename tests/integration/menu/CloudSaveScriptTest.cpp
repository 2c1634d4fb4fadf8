// The real `salvo --headless` signing in to cloud save through its LOG IN dialog, on the
// backend it embeds: the account is created in the dialog, the next run signs in without
// asking, and the password shows up in no log and no plain preference.
#include <fstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "integration/prefs/HeadlessRun.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::json;

constexpr const char* kPassword = "tide-and-sail";

class CloudSaveScript : public prefs_test::HeadlessRun {
 protected:
  CloudSaveScript() : HeadlessRun("salvo-cloud-", "cloud-test-device") {}

  prefs_test::ProcessResult script(const std::string& lines) const {
    std::ofstream(dir / "script.jsonl") << lines;
    return prefs_test::runProcess({salvo, "--headless", "--log-level", "info", "--seconds", "30", "--ui-script",
                       (dir / "script.jsonl").string()},
                      environment());
  }
  std::string dump(const char* name) const { return (dir / name).string(); }
  static json object(const std::filesystem::path& file, const std::string& path) {
    std::ifstream in(file);
    json ui = json::parse(in, nullptr, false);
    if (ui.is_discarded()) return nullptr;
    for (const json& o : ui["objects"])
      if (o["path"] == path) return o;
    return nullptr;
  }
};

constexpr const char* kLogInTxt = "MainMenu/Canvas/CloudSave/ClickLogIn/LogInTxt";
constexpr const char* kDialog = "MainMenu/Canvas/LogInAnimator";

TEST_F(CloudSaveScript, AnAccountMadeInTheDialogSignsInAgainWithoutAsking) {
  ASSERT_EQ(prefs_test::runProcess({salvo, "prefs", "set", "--secure", "--int", "ZLATO", "2500"}, environment()).exitCode, 0);
  auto first = script(R"({"after": 0.5, "click": "MainMenu/Canvas/CloudSave/ClickLogIn"}
{"after": 0.8, "type": ["MainMenu/Canvas/LogInAnimator/Dialog/AccountNameInput", "captain-nemo"]}
{"type": ["MainMenu/Canvas/LogInAnimator/Dialog/AccountPasswordInput", ")" + std::string(kPassword) + R"("]}
{"dump": ")" + dump("typed.json") + R"("}
{"click": "MainMenu/Canvas/LogInAnimator/Dialog/ClickCreateAccount"}
{"after": 3.0, "dump": ")" + dump("signed-in.json") + R"("}
{"quit": true}
)");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // What was typed in the password field is stars, even in the dump.
  EXPECT_EQ(object(dir / "typed.json", "MainMenu/Canvas/LogInAnimator/Dialog/AccountPasswordInput")["text"],
            std::string(std::string_view(kPassword).size(), '*'));
  EXPECT_EQ(object(dir / "signed-in.json", kLogInTxt)["text"], "LOG OUT");
  EXPECT_EQ(object(dir / "signed-in.json", kDialog)["active"], false);
  EXPECT_THAT(prefs_test::runProcess({salvo, "prefs", "get", "isLoggedIn"}, environment()).out, HasSubstr("true"));

  auto second = script(R"({"after": 3.0, "dump": ")" + dump("restart.json") + R"("}
{"quit": true}
)");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(object(dir / "restart.json", kLogInTxt)["text"], "LOG OUT");
  EXPECT_EQ(object(dir / "restart.json", kDialog)["active"], false);
  EXPECT_THAT(second.out + second.err, HasSubstr("games account: signed in as captain-nemo"));

  // The password is in no log and no plain entry; the secure store gives it back on this device.
  for (const auto* run : {&first, &second}) EXPECT_THAT(run->out + run->err, Not(HasSubstr(kPassword)));
  EXPECT_THAT(prefs_test::runProcess({salvo, "prefs", "list"}, environment()).out, Not(HasSubstr(kPassword)));
  EXPECT_THAT(prefs_test::runProcess({salvo, "prefs", "get", "--secure", "GamesAccountPassword"}, environment()).out,
              HasSubstr(kPassword));
}

}  // namespace
