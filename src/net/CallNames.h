#pragma once
// The call names a client has seen, each kept once, so a received call hands the game a
// stable name without allocating. Bounded: past limits::kMaxInternedNames new names are
// refused.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace net {

class CallNames {
 public:
  // The kept copy of `name` (added if new); empty when the table is full and `name` is new.
  std::string_view intern(std::string_view name);
  std::size_t size() const { return names_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> names_;
};

}  // namespace net
