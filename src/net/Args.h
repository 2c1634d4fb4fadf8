#pragma once
// The typed arguments of a remote call: int32, float, bool, string, int32 array, Vec3, Quat.
// `Args` keeps up to limits::kMaxArgs of them inline, so a call made of numbers and vectors
// never touches the heap; strings and arrays allocate as the standard types do.

#include "net/Limits.h"
#include "net/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace net {

using Arg = std::variant<std::int32_t, float, bool, std::string, std::vector<std::int32_t>, Vec3, Quat>;

// The wire tag of each alternative, in the order of `Arg`.
enum class ArgType : std::uint8_t { Int = 0, Float, Bool, String, IntArray, Vector3, Quaternion };

class Args {
 public:
  Args() = default;
  Args(std::initializer_list<Arg> items);

  // False (and nothing added) when the call already holds limits::kMaxArgs arguments.
  bool push(Arg value);
  void clear();

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Arg& operator[](std::size_t i) const { return items_[i]; }
  Arg& operator[](std::size_t i) { return items_[i]; }
  const Arg* begin() const { return items_.data(); }
  const Arg* end() const { return items_.data() + count_; }

  // Typed reads for receivers: the value at i, or nullptr when it is missing or of another type.
  template <class T>
  const T* get(std::size_t i) const {
    return i < count_ ? std::get_if<T>(&items_[i]) : nullptr;
  }

  friend bool operator==(const Args& a, const Args& b);

 private:
  std::array<Arg, limits::kMaxArgs> items_{};
  std::size_t count_ = 0;
};

}  // namespace net
