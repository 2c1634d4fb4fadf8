#pragma once
// How a client keeps trying to reach its relay. An attempt that is not welcomed in time,
// or whose connection drops before the welcome, is followed by another after a pause that
// doubles each time; each attempt may take a little longer than the one before (a lossy
// link needs the time). Trying stops when the budget is spent: a short one for the first
// connection while the relay has never answered (nobody may be there: a player waits for
// the answer), the long one once it has (it is there, the link is bad) and to get a lost
// connection back.
#include <optional>

namespace net {

struct ReconnectPolicy {
  double attemptSeconds = 3.0;    // the first attempt's time to be welcomed; x1.5 each time
  double maxAttemptSeconds = 8.0;
  double firstPause = 0.5;        // before the second attempt; doubles each time
  double maxPause = 4.0;
  double connectBudget = 15.0;    // the first connection: seconds of trying in all (three attempts)
  double reconnectBudget = 30.0;  // after a lost connection
};

class ReconnectSchedule {
 public:
  explicit ReconnectSchedule(ReconnectPolicy policy = {}) : policy_(policy) {}

  // Trying starts at `now` with an attempt at once; `afterLoss` picks the budget.
  void begin(double now, bool afterLoss);
  // The attempt that started at `startedAt` is given up at this time.
  double attemptDeadline(double startedAt) const;
  // The relay answered (a connection came up) at `now`: trying may go on for the long budget.
  void heard(double now);
  // The greeting on a connection that came up at `connectedAt` is given up at this time: the
  // longest attempt's length, whichever attempt this is. The link works, and the transport
  // resends the hello and the welcome; starting over would throw that connection away.
  double greetingDeadline(double connectedAt) const;
  // The attempt under way failed at `now`: when the next one starts, or nothing once the
  // budget leaves no room for a whole attempt.
  std::optional<double> failed(double now);
  int attempts() const { return attempts_; }

 private:
  double attemptLength(int attempt) const;
  double pause(int attempt) const;

  ReconnectPolicy policy_;
  double begunAt_ = 0.0;
  double budgetEnd_ = 0.0;
  int attempts_ = 0;  // started so far in this run
};

}  // namespace net
