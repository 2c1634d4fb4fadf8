#pragma once
// The device's seeded random generator. Integer ranges exclude the upper bound, float
// ranges include it, as the game's rules are written.
#include <cstdint>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  std::uint64_t nextU64();
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  float value();

 private:
  std::uint64_t s_[4] = {};
};

// Facade over the current device's generator.
namespace Random {
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
float value();
}  // namespace Random

}  // namespace engine
