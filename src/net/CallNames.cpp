/*
 * Finds or stores a name and returns a view into its set node, which rehashing never moves.
 */
#include "net/CallNames.h"

#include "net/Limits.h"

namespace net {

std::string_view CallNames::intern(std::string_view name) {
  if (auto it = names_.find(name); it != names_.end()) return *it;
  if (names_.size() >= limits::kMaxInternedNames) return {};
  return *names_.emplace(name).first;
}

}  // namespace net
