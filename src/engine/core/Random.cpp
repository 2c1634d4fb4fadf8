/*
 * Generates the device's random numbers from a 256-bit state: reseed fills it, nextU64 advances
 * it, and both ranges and value draw one number from it. The functions in Random forward to the
 * current device.
 */
#include "engine/core/Random.h"

#include "engine/core/Device.h"

namespace engine {
namespace {

std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void RandomGenerator::reseed(std::uint64_t seed) {
  // The seed is a local copy that splitmix advances on each call. The four words therefore differ
  // and cannot all be zero, a state this generator would never leave.
  for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**: fast, small state, good statistics.
std::uint64_t RandomGenerator::nextU64() {
  std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int RandomGenerator::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened before subtracting, since hi - lo can overflow an int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Multiply-shift keeps the mapping unbiased enough for game ranges and is cheap.
  __extension__ using u128 = unsigned __int128;
  u128 m = static_cast<u128>(nextU64()) * span;
  // The high half is draw * span / 2^64: for range(1, 7) a draw of 2^63 gives 3, so 4.
  return static_cast<int>(lo + static_cast<std::int64_t>(m >> 64));
}

float RandomGenerator::value() {
  // 24 random bits over 2^24 - 1 reach both ends of [0, 1].
  return static_cast<float>(nextU64() >> 40) / 16777215.0f;
}

float RandomGenerator::range(float lo, float hi) { return lo + (hi - lo) * value(); }

namespace Random {
int Range(int lo, int hi) { return Device::current().random().range(lo, hi); }
float Range(float lo, float hi) { return Device::current().random().range(lo, hi); }
float value() { return Device::current().random().value(); }
}  // namespace Random

}  // namespace engine
