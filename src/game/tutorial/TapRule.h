#pragma once
// What counts as a tap on the water in the steering lesson: the pointer went down on the
// water and came up less than 0.15 seconds later. A long press or a drag takes longer; a
// press that starts off the water (on land, on the sky) is not remembered.
#include <limits>

namespace game {

class TapRule {
 public:
  static constexpr float kTapSeconds = 0.15f;

  // The pointer went down at `time`; `onWater`: the ray through it met the water.
  void down(float time, bool onWater) {
    if (onWater) downAt_ = time;
  }
  // The pointer came up at `time`: true when that ends a tap.
  bool up(float time) const { return time - downAt_ < kTapSeconds; }

 private:
  float downAt_ = -std::numeric_limits<float>::infinity();
};

}  // namespace game
