#pragma once
// A battle figure kept in memory in a masked form, so that a memory editor searching for
// "100" does not find a ship's health. The accessors take and give plain values.
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace game {

template <class T>
  requires(sizeof(T) == 4 && std::is_trivially_copyable_v<T>)
class Masked {
 public:
  Masked(T value = T{}) { set(value); }
  Masked(const Masked& o) { set(o.get()); }
  Masked& operator=(const Masked& o) {
    set(o.get());
    return *this;
  }
  Masked& operator=(T value) {
    set(value);
    return *this;
  }

  T get() const { return std::bit_cast<T>(stored_ ^ key()); }
  void set(T value) { stored_ = std::bit_cast<std::uint32_t>(value) ^ key(); }
  operator T() const { return get(); }

 private:
  // The key depends on where the value lives, so equal figures look different in memory.
  std::uint32_t key() const {
    auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
    a ^= a >> 33;
    a *= 0xff51afd7ed558ccdull;
    return static_cast<std::uint32_t>(a ^ (a >> 29)) ^ 0x5a17u;
  }
  std::uint32_t stored_ = 0;
};

}  // namespace game
