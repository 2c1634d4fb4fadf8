#include "net/Room.h"

#include <algorithm>
#include <limits>

namespace net {
namespace {
// Past this an actor's view range would leave int32; no room lives that long, but a room
// that got there simply stops taking players.
constexpr ActorId kLastActor = std::numeric_limits<ViewId>::max() / kViewsPerActor - 1;
}  // namespace

Room::Room(RoomId id, const RoomOptions& options) : id_(id), options_(options) {}

bool Room::isFull() const {
  return members_.size() >= static_cast<std::size_t>(options_.maxPlayers) || nextActor_ > kLastActor;
}

bool Room::acceptsRandomJoin() const { return options_.isOpen && options_.isVisible && !isFull(); }

const RoomMember* Room::member(ActorId actor) const {
  auto it = std::find_if(members_.begin(), members_.end(), [actor](const RoomMember& m) { return m.actor == actor; });
  return it == members_.end() ? nullptr : &*it;
}

ActorId Room::join(PeerId peer) {
  ActorId actor = nextActor_++;
  members_.push_back({actor, peer});
  if (master_ == 0) master_ = actor;
  return actor;
}

Room::Departure Room::leave(ActorId actor) {
  Departure departure;
  auto it = std::find_if(members_.begin(), members_.end(), [actor](const RoomMember& m) { return m.actor == actor; });
  if (it == members_.end()) return departure;
  members_.erase(it);

  if (options_.cleanupCacheOnLeave) {
    std::erase_if(objects_, [&](const RoomObject& o) {
      if (o.owner != actor) return false;
      departure.destroyed.push_back(o.view);
      return true;
    });
  }
  if (master_ == actor) {
    // Members are kept in join order: the first one has been here longest.
    master_ = members_.empty() ? 0 : members_.front().actor;
    departure.masterChanged = master_ != 0;
  }
  return departure;
}

bool Room::setMaster(ActorId actor) {
  if (member(actor) == nullptr) return false;
  master_ = actor;
  return true;
}

bool Room::requestMaster(ActorId by, ActorId to) {
  if (by != master_) return false;
  return setMaster(to);
}

const RoomObject* Room::find(ViewId view) const {
  auto it = std::find_if(objects_.begin(), objects_.end(), [view](const RoomObject& o) { return o.view == view; });
  return it == objects_.end() ? nullptr : &*it;
}

bool Room::hasView(ViewId view) const { return isSceneView(view) || find(view) != nullptr; }

Room::Refusal Room::create(ActorId creator, const msg::Instantiate& request) {
  if (allocatorOf(request.view) != creator || request.view % kViewsPerActor == 0) return Refusal::NotInRange;
  if (find(request.view) != nullptr) return Refusal::ViewInUse;
  if (request.roomOwned && creator != master_) return Refusal::NotMaster;
  objects_.push_back(RoomObject{request.view, std::string(request.templateName),
                                request.roomOwned ? kRoomActor : creator, creator, request.position,
                                request.rotation});
  return Refusal::None;
}

Room::Refusal Room::destroy(ActorId by, ViewId view) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [view](const RoomObject& o) { return o.view == view; });
  if (it == objects_.end()) return Refusal::UnknownView;
  if (it->owner == kRoomActor ? by != master_ : by != it->owner) {
    return it->owner == kRoomActor ? Refusal::NotMaster : Refusal::NotOwner;
  }
  objects_.erase(it);
  return Refusal::None;
}

const char* describe(Room::Refusal refusal) {
  switch (refusal) {
    case Room::Refusal::None: return "accepted";
    case Room::Refusal::NotInRange: return "view number outside the creator's range";
    case Room::Refusal::ViewInUse: return "view number already in use";
    case Room::Refusal::NotMaster: return "only the master client may do that to a room object";
    case Room::Refusal::NotOwner: return "only the owner may destroy it";
    case Room::Refusal::UnknownView: return "no such view";
  }
  return "refused";
}

}  // namespace net
