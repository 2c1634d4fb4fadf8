#include "net/Args.h"

#include <algorithm>

namespace net {

Args::Args(std::initializer_list<Arg> items) {
  for (const Arg& item : items) push(item);
}

bool Args::push(Arg value) {
  if (count_ == items_.size()) return false;
  items_[count_++] = std::move(value);
  return true;
}

void Args::clear() {
  // Reset to a number so strings and arrays give back their memory.
  for (std::size_t i = 0; i < count_; ++i) items_[i] = std::int32_t{0};
  count_ = 0;
}

bool operator==(const Args& a, const Args& b) {
  return a.count_ == b.count_ && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace net
