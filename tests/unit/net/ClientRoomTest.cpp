#include "net/CallNames.h"
#include "net/ClientRoom.h"
#include "net/Limits.h"

#include <gtest/gtest.h>

namespace net {
namespace {

// View numbers come from the local actor's range without asking anyone; one freed is
// taken again as late as possible, so a late call for a gone object rarely finds a new one.
TEST(ClientRoom, ViewNumbersCycleThroughTheActorsRange) {
  ClientRoom room;
  EXPECT_EQ(room.allocateView(), kNoView) << "no actor yet";
  room.enter(1, 10, true, 3, 1, {1, 2, 3});
  ViewId first = room.allocateView();
  EXPECT_EQ(first, 3001);
  room.addView(ViewRecord{first, "nina", 3, 3, {}, {}});
  EXPECT_EQ(room.allocateView(), 3002) << "not yet the freed one";
  for (ViewId v = 3003; v <= 3999; ++v) {
    ViewId got = room.allocateView();
    ASSERT_EQ(got, v);
    room.addView(ViewRecord{got, "x", 3, 3, {}, {}});
  }
  EXPECT_EQ(room.allocateView(), 3002) << "wraps past 3999, skipping 3001 which is live";
  room.addView(ViewRecord{3002, "x", 3, 3, {}, {}});
  EXPECT_EQ(room.allocateView(), kNoView) << "the whole range is live";
  room.removeView(3500);
  EXPECT_EQ(room.allocateView(), 3500);
}

TEST(CallNames, KeepsEachNameOnceAndStopsAtItsBound) {
  CallNames names;
  std::string_view first = names.intern("startShipRotation");
  std::string temporary = "startShipRotation";
  EXPECT_EQ(names.intern(temporary).data(), first.data()) << "the same kept copy";
  for (std::size_t i = names.size(); i < limits::kMaxInternedNames; ++i) names.intern("name" + std::to_string(i));
  EXPECT_TRUE(names.intern("oneTooMany").empty());
  EXPECT_EQ(names.intern("startShipRotation"), "startShipRotation") << "known names still resolve";
}

}  // namespace
}  // namespace net
