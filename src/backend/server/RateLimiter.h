#pragma once
// Requests per client address: a bucket of `burst` tokens refilled at `perSecond`. A request
// that finds the bucket empty is refused and told when the next token comes.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

#include "backend/server/BackendSettings.h"

namespace backend {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RateLimiter(RateLimitSettings settings) : settings_(settings) {}

  // 0 when the request may go ahead; otherwise the whole seconds to wait (at least 1).
  int admit(const std::string& client, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  RateLimitSettings settings_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace backend
