// When a client tries its relay again, and when it stops trying.
#include <gtest/gtest.h>

#include <vector>

#include "net/Reconnect.h"

namespace {

struct Attempt {
  double start, deadline;
};

// Every attempt of a run in which nothing ever answers: each fails at its deadline.
std::vector<Attempt> runNobodyAnswers(bool afterLoss) {
  net::ReconnectSchedule schedule;
  std::vector<Attempt> attempts;
  double start = 100.0;
  schedule.begin(start, afterLoss);
  for (;;) {
    double deadline = schedule.attemptDeadline(start);
    attempts.push_back({start, deadline});
    std::optional<double> next = schedule.failed(deadline);
    if (!next) return attempts;
    start = *next;
  }
}

TEST(ReconnectSchedule, AFirstConnectionIsTriedThreeTimesWithinFifteenSeconds) {
  auto attempts = runNobodyAnswers(false);
  ASSERT_EQ(attempts.size(), 3u);
  EXPECT_DOUBLE_EQ(attempts[0].start, 100.0);
  EXPECT_DOUBLE_EQ(attempts[0].deadline, 103.0);
  EXPECT_DOUBLE_EQ(attempts[1].start, 103.5) << "after half a second";
  EXPECT_DOUBLE_EQ(attempts[1].deadline, 108.0) << "a longer attempt for a slow link";
  EXPECT_DOUBLE_EQ(attempts[2].start, 109.0) << "after a second";
  EXPECT_LE(attempts.back().deadline, 115.0) << "the player hears within the budget";
}

TEST(ReconnectSchedule, ALostConnectionIsTriedForHalfAMinuteWithPausesThatDoubleUpToFourSeconds) {
  auto attempts = runNobodyAnswers(true);
  ASSERT_GE(attempts.size(), 4u);
  const double pauses[] = {0.5, 1.0, 2.0, 4.0};
  for (std::size_t i = 1; i < attempts.size(); ++i) {
    double pause = attempts[i].start - attempts[i - 1].deadline;
    EXPECT_DOUBLE_EQ(pause, pauses[std::min<std::size_t>(i - 1, 3)]) << "attempt " << i;
    EXPECT_LE(attempts[i].deadline - attempts[i].start, 8.0) << "attempt " << i;
  }
  EXPECT_LE(attempts.back().deadline, 130.0);
  EXPECT_GT(attempts.back().deadline, 120.0) << "most of the budget is used";
}

TEST(ReconnectSchedule, ANewRunStartsAfreshAfterAConnectionWasMade) {
  net::ReconnectSchedule schedule;
  schedule.begin(0.0, false);
  ASSERT_TRUE(schedule.failed(3.0));
  ASSERT_TRUE(schedule.failed(8.0));
  ASSERT_FALSE(schedule.failed(15.0)) << "the first connection's budget is spent";
  schedule.begin(50.0, true);
  EXPECT_EQ(schedule.attempts(), 1);
  EXPECT_DOUBLE_EQ(schedule.attemptDeadline(50.0), 53.0);
  EXPECT_DOUBLE_EQ(*schedule.failed(53.0), 53.5);
}

}  // namespace

namespace {

// Once the relay has answered, it is there and the link is bad: the first connection gets
// the long budget too.
TEST(ReconnectSchedule, ARelayThatAnsweredOnceIsTriedForTheLongBudget) {
  net::ReconnectSchedule schedule;
  schedule.begin(0.0, false);
  schedule.heard(2.0);
  double start = 0.0;
  int attempts = 1;
  for (std::optional<double> next; (next = schedule.failed(schedule.attemptDeadline(start)));) {
    start = *next;
    ++attempts;
  }
  EXPECT_GE(attempts, 4);
  EXPECT_GT(schedule.attemptDeadline(start), 20.0);
  EXPECT_LE(schedule.attemptDeadline(start), 30.0);
}

// A connection that came up has its greeting waited for as long as the longest attempt, on
// the first attempt as on the last, but never past the budget.
TEST(ReconnectSchedule, AGreetingIsGivenTheLongestAttemptWithinTheBudget) {
  net::ReconnectSchedule schedule;
  schedule.begin(0.0, false);
  schedule.heard(1.0);
  EXPECT_DOUBLE_EQ(schedule.attemptDeadline(1.0), 4.0);
  EXPECT_DOUBLE_EQ(schedule.greetingDeadline(1.0), 9.0);
  EXPECT_DOUBLE_EQ(schedule.greetingDeadline(25.0), 30.0);
}

}  // namespace
