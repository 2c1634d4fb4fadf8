// The captain names of AI ships.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "game/battle/ai/AiNames.h"

using namespace engine;
using namespace game;

namespace {

// Checks how the component turns one comma-separated string into a list on the first device step,
// and how names are drawn from it. Each test gets a fresh device, and the fixture's members are
// built in their order: device, scope, then the component on a scene object.
class AiNamesTest : public ::testing::Test {
 protected:
  Device device{{.name = "names", .logLevel = "off"}};
  Device::Scope scope{device};
  AiNames& names = device.scene().CreateGameObject("_Scripts").AddComponent<AiNames>();
};

TEST_F(AiNamesTest, The916NamesAreSplitOnTheFirstFrame) {
  EXPECT_FALSE(names.aiNames.empty());
  EXPECT_TRUE(names.AiNamesList.empty());
  device.step();
  ASSERT_EQ(names.AiNamesList.size(), 916u);
  for (const std::string& name : names.AiNamesList) {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('\n'), std::string::npos);
    EXPECT_NE(name.front(), ' ');
  }
  EXPECT_EQ(names.AiNamesList.front(), names.aiNames.substr(0, names.aiNames.find(',')));
}

TEST_F(AiNamesTest, EveryNameCanBeDrawnTheFirstAndTheLastToo) {
  device.step();
  std::set<std::string> drawn;
  // With 916 equally likely names, 20000 draws miss a given one with a chance of about e^-21.8, so
  // a shortfall points to the draw's range.
  for (int i = 0; i < 20000; ++i) drawn.insert(names.GetRandomAiName());
  EXPECT_EQ(drawn.size(), names.AiNamesList.size());
  EXPECT_TRUE(drawn.count(names.AiNamesList.front()));
  EXPECT_TRUE(drawn.count(names.AiNamesList.back()));
}

TEST_F(AiNamesTest, AShipMadeBeforeTheFirstFrameStillGetsAName) {
  // No step has run, so AiNamesList is still empty here.
  EXPECT_FALSE(names.GetRandomAiName().empty());
  AiNames& none = device.scene().CreateGameObject("empty").AddComponent<AiNames>();
  none.aiNames.clear();
  none.AiNamesList.clear();
  EXPECT_EQ(none.GetRandomAiName(), "");
}

}  // namespace
