#pragma once
// The order of the tutorial's lessons after each target destroyed: the first target ("1",
// by the deck guns) opens the side-gun lesson against two stopped targets; the third
// destroyed (both of those, in either order) opens the free fight against two moving
// targets; the fifth ends the tutorial.
#include <string_view>

namespace game {

enum class Lesson { None, SideGuns, FreeFight, Done };

// What begins once `target` is destroyed and `destroyed` targets are down, it included.
Lesson lessonAfter(std::string_view target, int destroyed);

}  // namespace game
