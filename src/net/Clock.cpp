/*
 * Turns steady-clock time since construction into fractional seconds for callers.
 */
#include "net/Clock.h"

namespace net {

double SteadyClock::now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace net
