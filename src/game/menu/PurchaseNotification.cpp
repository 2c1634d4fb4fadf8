/*
 * Keeps handlers in subscription order, each tied to an owning component, and calls them when a
 * purchase is raised. Entries whose owner is gone are dropped at the next raise.
 */
#include "game/menu/PurchaseNotification.h"

#include <algorithm>

namespace game {

PurchaseNotification::Id PurchaseNotification::Subscribe(engine::Component& owner, std::function<void()> handler) {
  // Ids start at 1 and are not reused, so 0 can mean no subscription and unsubscribing it removes
  // nothing.
  Id id = next_++;
  subscribers_.push_back({id, engine::Ref<engine::Component>(owner), std::make_shared<std::function<void()>>(std::move(handler))});
  return id;
}

void PurchaseNotification::Unsubscribe(Id id) {
  std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

bool PurchaseNotification::HasSubscribers() const {
  return std::any_of(subscribers_.begin(), subscribers_.end(), [](const Subscriber& s) { return s.owner.get() != nullptr; });
}

void PurchaseNotification::Raise() {
  std::erase_if(subscribers_, [](const Subscriber& s) { return s.owner.get() == nullptr; });
  // A handler may subscribe or unsubscribe others: walk a copy, and skip the ones gone.
  std::vector<Id> ids;
  ids.reserve(subscribers_.size());
  for (const auto& s : subscribers_) ids.push_back(s.id);
  for (Id id : ids) {
    auto it = std::find_if(subscribers_.begin(), subscribers_.end(), [id](const Subscriber& s) { return s.id == id; });
    if (it == subscribers_.end() || !it->owner.get()) continue;
    // This shared copy keeps the function alive while it runs, even if it unsubscribes itself or a
    // new subscription reallocates the list.
    std::shared_ptr<std::function<void()>> handler = it->handler;
    (*handler)();
  }
}

}  // namespace game
