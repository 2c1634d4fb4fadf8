#include "backend/server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace backend {

int RateLimiter::admit(const std::string& client, Clock::time_point now) {
  if (settings_.perSecond <= 0.0) return 0;
  std::lock_guard lock(mutex_);
  // Forget idle clients now and then, so the table does not grow without end.
  if (buckets_.size() > 100000) buckets_.clear();
  auto [it, fresh] = buckets_.try_emplace(client, Bucket{settings_.burst, now});
  Bucket& b = it->second;
  double elapsed = std::chrono::duration<double>(now - b.last).count();
  b.tokens = std::min(settings_.burst, b.tokens + elapsed * settings_.perSecond);
  b.last = now;
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return 0;
  }
  return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / settings_.perSecond)));
}

}  // namespace backend
