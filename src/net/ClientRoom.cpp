/*
 * Keeps one room's players and views for the local device. Entering or leaving resets the whole
 * state first, including the views and the slot counter that allocateView works from.
 */
#include "net/ClientRoom.h"

#include <algorithm>
#include <limits>

namespace net {

void ClientRoom::enter(RoomId id, int maxPlayers, bool isOpen, ActorId local, ActorId master,
                       std::vector<ActorId> players) {
  clear();
  id_ = id;
  maxPlayers_ = maxPlayers;
  isOpen_ = isOpen;
  local_ = local;
  master_ = master;
  players_ = std::move(players);
}

void ClientRoom::clear() { *this = ClientRoom{}; }

bool ClientRoom::hasPlayer(ActorId actor) const {
  return std::find(players_.begin(), players_.end(), actor) != players_.end();
}

void ClientRoom::addPlayer(ActorId actor) {
  if (!hasPlayer(actor)) players_.push_back(actor);
}

void ClientRoom::removePlayer(ActorId actor) { std::erase(players_, actor); }

ViewId ClientRoom::allocateView() {
  if (local_ <= 0 || local_ >= std::numeric_limits<ViewId>::max() / kViewsPerActor) return kNoView;
  for (ViewId tries = 1; tries < kViewsPerActor; ++tries) {
    // Slots run from 1 to kViewsPerActor - 1 and then wrap to 1, so slot 0 is not given out. The
    // check on local_ keeps this product and sum inside ViewId.
    ViewId view = local_ * kViewsPerActor + nextSlot_;
    nextSlot_ = nextSlot_ % (kViewsPerActor - 1) + 1;
    if (findView(view) == nullptr) return view;
  }
  return kNoView;
}

const ViewRecord* ClientRoom::findView(ViewId view) const { return views_.find(view); }

void ClientRoom::addView(ViewRecord record) { views_.add(std::move(record)); }

bool ClientRoom::removeView(ViewId view) { return views_.remove(view); }

}  // namespace net
