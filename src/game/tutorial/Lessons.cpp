/*
 * Picks the next lesson, looking at the sunk target's name before the running count.
 */
#include "game/tutorial/Lessons.h"

namespace game {

Lesson lessonAfter(std::string_view target, int destroyed) {
  if (target == "1") return Lesson::SideGuns;
  if (destroyed == 3) return Lesson::FreeFight;
  if (destroyed == 5) return Lesson::Done;
  return Lesson::None;
}

}  // namespace game
