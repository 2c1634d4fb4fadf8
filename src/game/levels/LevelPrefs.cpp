/*
 * Reads and writes two integers straight through to PlayerPrefs, with nothing cached between
 * calls.
 */
#include "game/levels/LevelPrefs.h"

#include "engine/prefs/PlayerPrefs.h"

namespace game::LevelPrefs {

namespace PlayerPrefs = engine::PlayerPrefs;

int SelectedLevel() { return PlayerPrefs::GetInt("SelectedLevel", 0); }
void setSelectedLevel(int level) { PlayerPrefs::SetInt("SelectedLevel", level); }

int UnlockedLevels() {
  if (!PlayerPrefs::HasKey("UnlockedLevels")) PlayerPrefs::SetInt("UnlockedLevels", 1);
  return PlayerPrefs::GetInt("UnlockedLevels", 1);
}
void setUnlockedLevels(int count) { PlayerPrefs::SetInt("UnlockedLevels", count); }

// With 3 levels open, finishing level 3 makes it 4 and finishing level 2 changes nothing. The
// count is not capped at the number of levels.
bool unlockAfter(int level) {
  // Levels count from 1, so the highest open level is UnlockedLevels itself.
  if (level < UnlockedLevels()) return false;
  setUnlockedLevels(UnlockedLevels() + 1);
  return true;
}

}  // namespace game::LevelPrefs
