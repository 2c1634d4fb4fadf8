#pragma once
// The levels mode's two values in the plain preference store: "SelectedLevel" (the level
// being played or last chosen, 1-based) and "UnlockedLevels" (how many levels are open,
// 1 when absent).
namespace game::LevelPrefs {

int SelectedLevel();
void setSelectedLevel(int level);
// Stores 1 first when the value is absent.
int UnlockedLevels();
void setUnlockedLevels(int count);

// After level `level` is completed: the next level opens when `level` was the highest
// open one; replaying an earlier level opens nothing. True when a level was opened.
bool unlockAfter(int level);

}  // namespace game::LevelPrefs
