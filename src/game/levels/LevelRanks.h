#pragma once
// The rank flag of a level. Two components show it, and they disagree on purpose about
// level 8: the completion panel's ShowFlag shows the top flag with its title from level 8
// on, while the level screen's FlagHolder keeps level 8 without a flag.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

inline constexpr int kRankFlags = 5;

struct Rank {
  int flag = -1;  // the flag shown, 0..4; -1 for none
  std::string title;
};

// ShowFlag's rank of a level: 1 "Warrior", 2-3 "Elite", 4-5 "Legend", 6-7 "Mythical",
// 8-9 "Mythical Legend", anything else no flag and no title.
Rank showFlagRank(int level);
// FlagHolder's flag of a level: as ShowFlag's, but level 8 has none.
int flagHolderFlag(int level);

// Shows the five flags of `flags` with only `shown` (or none) active.
void showOnly(const std::array<engine::Ref<engine::GameObject>, kRankFlags>& flags, int shown);

// On the completion panel: each time it is shown, the flag and title of "SelectedLevel".
class ShowFlag final : public engine::Component {
 public:
  std::array<engine::Ref<engine::GameObject>, kRankFlags> flags;
  engine::Ref<engine::Text> Title;
  void OnEnable() override;
};

// On the level screen: on its first frame, the flag of "SelectedLevel".
class FlagHolder final : public engine::Component {
 public:
  std::array<engine::Ref<engine::GameObject>, kRankFlags> flags;
  void Start() override;
};

}  // namespace game
