#pragma once
// The purchase notification: raised, without arguments, after every purchase of a ship, an
// upgrade or a gun (for gold or for money). The ship panels, the upgrade controls, the menu
// ship and cloud save follow it. One per device (ShipStats::OnPurchase).
//
// A subscriber belongs to a component: once that component is gone it is not called again.
// Handlers subscribed while the notification runs wait for the next one; handlers
// unsubscribed meanwhile are not called.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PurchaseNotification {
 public:
  using Id = std::uint64_t;

  Id Subscribe(engine::Component& owner, std::function<void()> handler);
  void Unsubscribe(Id id);
  bool HasSubscribers() const;
  void Raise();

 private:
  struct Subscriber {
    Id id = 0;
    engine::Ref<engine::Component> owner;
    std::shared_ptr<std::function<void()>> handler;
  };
  std::vector<Subscriber> subscribers_;
  Id next_ = 1;
};

}  // namespace game
