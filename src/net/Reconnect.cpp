/*
 * Works out retry times from the times callers pass in; begin() must come first, as it sets the
 * budget end that caps both deadlines.
 */
#include "net/Reconnect.h"

#include <algorithm>
#include <cmath>

namespace net {

void ReconnectSchedule::begin(double now, bool afterLoss) {
  begunAt_ = now;
  budgetEnd_ = now + (afterLoss ? policy_.reconnectBudget : policy_.connectBudget);
  attempts_ = 1;
}

double ReconnectSchedule::attemptLength(int attempt) const {
  return std::min(policy_.maxAttemptSeconds, policy_.attemptSeconds * std::pow(1.5, attempt - 1));
}

double ReconnectSchedule::pause(int attempt) const {
  return std::min(policy_.maxPause, policy_.firstPause * std::pow(2.0, attempt - 1));
}

double ReconnectSchedule::attemptDeadline(double startedAt) const {
  return std::min(startedAt + attemptLength(attempts_), budgetEnd_);
}

void ReconnectSchedule::heard(double now) {
  // The end only moves later: begun at 0 with the defaults, an answer at 2 moves it from 15 to 30.
  budgetEnd_ = std::max(budgetEnd_, std::max(begunAt_ + policy_.reconnectBudget, now + policy_.attemptSeconds));
}

double ReconnectSchedule::greetingDeadline(double connectedAt) const {
  return std::min(connectedAt + policy_.maxAttemptSeconds, budgetEnd_);
}

std::optional<double> ReconnectSchedule::failed(double now) {
  // First connection from 0, defaults: failures at 3 and 8 give starts at 3.5 and 9; one at 15
  // gives none, since 17 + 3 > 15.
  double next = now + pause(attempts_);
  // An attempt shorter than the first one would be given up before it could succeed.
  if (next + policy_.attemptSeconds > budgetEnd_) return std::nullopt;
  ++attempts_;
  return next;
}

}  // namespace net
