/*
 * On start, shows the tip picked by the stored index and stores the following index for the next
 * load.
 */
#include "game/tutorial/Tips.h"

#include <string>

#include "game/services/SecurePlayerPrefs.h"
#include "game/services/StoredKeys.h"

namespace game {

int Tips::shownIndex(int stored) {
  return stored >= 0 && stored < static_cast<int>(kTips.size()) ? stored : 0;
}

// A stored 6 gives 7, which wraps to 0; a stored 9 counts as 0 and gives 1.
int Tips::nextIndex(int stored) {
  int next = shownIndex(stored) + 1;
  return next < static_cast<int>(kTips.size()) ? next : 0;
}

void Tips::Start() {
  SecureStore store = SecurePlayerPrefs::store(device());
  const int stored = store.Get(keys::tipIndex);
  if (TipsTxt) TipsTxt->setText(std::string(kTips[static_cast<std::size_t>(shownIndex(stored))]));
  if (auto r = store.Set(keys::tipIndex, nextIndex(stored)); !r)
    device().log().warn("cannot store the next tip: {}", r.error().message);
}

}  // namespace game
