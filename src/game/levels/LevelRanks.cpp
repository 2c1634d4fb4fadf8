/*
 * Maps the selected level to one of five flags and switches the others off; both components read
 * the level from LevelPrefs at the moment they run.
 */
#include "game/levels/LevelRanks.h"

#include "engine/core/GameObject.h"
#include "game/levels/LevelPrefs.h"

namespace game {

Rank showFlagRank(int level) {
  switch (level) {
    case 1: return {0, "Warrior"};
    case 2: case 3: return {1, "Elite"};
    case 4: case 5: return {2, "Legend"};
    case 6: case 7: return {3, "Mythical"};
    case 8: case 9: return {4, "Mythical Legend"};
    default: return {-1, ""};
  }
}

int flagHolderFlag(int level) {
  if (level == 8) return -1;
  return showFlagRank(level).flag;
}

// A `shown` of -1 matches no index, so all the flags go off; empty references are skipped.
void showOnly(const std::array<engine::Ref<engine::GameObject>, kRankFlags>& flags, int shown) {
  for (int i = 0; i < kRankFlags; ++i)
    if (engine::GameObject* flag = flags[static_cast<std::size_t>(i)].get()) flag->SetActive(i == shown);
}

void ShowFlag::OnEnable() {
  Rank rank = showFlagRank(LevelPrefs::SelectedLevel());
  showOnly(flags, rank.flag);
  if (Title) Title->setText(rank.title);
}

void FlagHolder::Start() { showOnly(flags, flagHolderFlag(LevelPrefs::SelectedLevel())); }

}  // namespace game
