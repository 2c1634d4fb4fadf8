/*
 * Pure functions over the list: they pick ids and leave adding or dropping entries to the caller.
 */
#include "game/match/TeamWaitingList.h"

#include <algorithm>

namespace game {

TeamEntry findEntry(const std::vector<TeamEntry>& list, int photonId) {
  auto at = std::find_if(list.begin(), list.end(), [&](const TeamEntry& e) { return e->PhotonID == photonId; });
  return at == list.end() ? nullptr : *at;
}

int nextAiEntryId(const std::vector<TeamEntry>& list) {
  int ai = static_cast<int>(std::count_if(list.begin(), list.end(), [](const TeamEntry& e) { return e->IsAi; }));
  // With -1 dropped and -2 still listed, one AI entry gives -2, which is taken, so the result is
  // -3.
  int id = -1 - ai;
  while (findEntry(list, id)) --id;
  return id;
}

std::vector<int> surplusAiEntries(const std::vector<TeamEntry>& list, int target) {
  std::vector<int> ids;
  const int surplus = static_cast<int>(list.size()) - target;
  // Eight entries against a target of six examine only the first two; humans there are skipped,
  // not replaced.
  for (int i = 0; i < surplus && i < static_cast<int>(list.size()); ++i)
    if (list[static_cast<std::size_t>(i)]->IsAi) ids.push_back(list[static_cast<std::size_t>(i)]->PhotonID);
  return ids;
}

}  // namespace game
