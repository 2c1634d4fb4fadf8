/*
 * Checks each requested change to a room against its rules, and reports the outcome as a return
 * value for the caller to pass on. create and destroy keep the object table and the per-creator
 * counts in step: every object added raises its creator's count, and forgetCreation lowers it when
 * destroy or leave takes the object away. Nothing here locks, so calls on one room must not
 * overlap.
 */
#include "net/Room.h"

#include <algorithm>
#include <limits>

namespace net {
namespace {
// Past this an actor's view range would leave int32; no room lives that long, but a room
// that got there simply stops taking players.
constexpr ActorId kLastActor = std::numeric_limits<ViewId>::max() / kViewsPerActor - 1;
}  // namespace

Room::Room(RoomId id, const RoomOptions& options, ObjectCaps caps) : id_(id), options_(options), caps_(caps) {}

// Full for either of two reasons: every place is taken, or the actor numbers have run out.
bool Room::isFull() const {
  return members_.size() >= static_cast<std::size_t>(options_.maxPlayers) || nextActor_ > kLastActor;
}

bool Room::acceptsRandomJoin() const { return options_.isOpen && options_.isVisible && !isFull(); }

const RoomMember* Room::member(ActorId actor) const {
  auto it = std::find_if(members_.begin(), members_.end(), [actor](const RoomMember& m) { return m.actor == actor; });
  return it == members_.end() ? nullptr : &*it;
}

// Takes the player without asking isFull() or isOpen(), so those checks are the caller's. The
// counter never goes back: if actor 2 leaves, the next to join is still 3. A master of 0 means
// nobody holds the role, so the first to enter an empty room gets it.
ActorId Room::join(PeerId peer) {
  ActorId actor = nextActor_++;
  members_.push_back({actor, peer});
  if (master_ == 0) master_ = actor;
  return actor;
}

Room::Departure Room::leave(ActorId actor) {
  Departure departure;
  auto it = std::find_if(members_.begin(), members_.end(), [actor](const RoomMember& m) { return m.actor == actor; });
  // An unknown actor changes nothing and gets an empty Departure.
  if (it == members_.end()) return departure;
  members_.erase(it);

  if (options_.cleanupCacheOnLeave) {
    // Matched by owner, not creator: room-owned objects the leaver made belong to kRoomActor and
    // stay. They also keep counting in createdBy_, so the leaver's entry can outlast its
    // membership.
    objects_.removeIf([actor](const RoomObject& o) { return o.owner == actor; },
                      [&](const RoomObject& o) {
                        departure.destroyed.push_back(o.view);
                        forgetCreation(o);
                      });
  }
  if (master_ == actor) {
    // Members are kept in join order: the first one has been here longest.
    master_ = members_.empty() ? 0 : members_.front().actor;
    // With members 1, 2 and 3, the departure of 1 makes 2 the master and sets this. When the last
    // member goes the master becomes 0 and it stays false, as nobody is left to be told.
    departure.masterChanged = master_ != 0;
  }
  return departure;
}

// Checks only that the actor is present, not who asks; requestMaster adds that check for players.
bool Room::setMaster(ActorId actor) {
  if (member(actor) == nullptr) return false;
  master_ = actor;
  return true;
}

bool Room::requestMaster(ActorId by, ActorId to) {
  if (by != master_) return false;
  return setMaster(to);
}

bool Room::hasView(ViewId view) const { return isSceneView(view) || objects_.find(view) != nullptr; }

// Every check comes before the first change, so a refused request leaves the room as it was. The
// first rule broken is the one reported.
Room::Refusal Room::create(ActorId creator, const msg::Instantiate& request) {
  // Multiples of kViewsPerActor are in no one's range: actor 3 may use 3 * kViewsPerActor + 1 but
  // not 3 * kViewsPerActor itself.
  if (allocatorOf(request.view) != creator || request.view % kViewsPerActor == 0) return Refusal::NotInRange;
  if (objects_.find(request.view) != nullptr) return Refusal::ViewInUse;
  if (request.roomOwned && creator != master_) return Refusal::NotMaster;
  // Counted by creator, so the room objects a master makes use up its own allowance. With the
  // default cap of 64, the 65th live object is refused.
  if (auto made = createdBy_.find(creator); made != createdBy_.end() && made->second >= caps_.perActor) {
    return Refusal::ActorCap;
  }
  if (objects_.size() >= caps_.perRoom) return Refusal::RoomCap;
  objects_.add(RoomObject{request.view, std::string(request.templateName), request.roomOwned ? kRoomActor : creator,
                          creator, request.position, request.rotation});
  ++createdBy_[creator];
  return Refusal::None;
}

Room::Refusal Room::destroy(ActorId by, ViewId view) {
  const RoomObject* object = objects_.find(view);
  if (object == nullptr) return Refusal::UnknownView;
  // A room object answers to the current master, whoever made it; a player's object answers to its
  // owner alone, so even the master gets NotOwner for it.
  if (object->owner == kRoomActor ? by != master_ : by != object->owner) {
    return object->owner == kRoomActor ? Refusal::NotMaster : Refusal::NotOwner;
  }
  // Must come before the removal, since `object` points into the table.
  forgetCreation(*object);
  objects_.remove(view);
  return Refusal::None;
}

void Room::forgetCreation(const RoomObject& object) {
  auto it = createdBy_.find(object.creator);
  // Entries that reach zero are erased, so the map holds only creators with live objects.
  if (it != createdBy_.end() && --it->second == 0) createdBy_.erase(it);
}

const char* describe(Room::Refusal refusal) {
  switch (refusal) {
    case Room::Refusal::None: return "accepted";
    case Room::Refusal::NotInRange: return "view number outside the creator's range";
    case Room::Refusal::ViewInUse: return "view number already in use";
    case Room::Refusal::NotMaster: return "only the master client may do that to a room object";
    case Room::Refusal::NotOwner: return "only the owner may destroy it";
    case Room::Refusal::UnknownView: return "no such view";
    case Room::Refusal::ActorCap: return "the creator has as many live objects as one player may";
    case Room::Refusal::RoomCap: return "the room holds as many live objects as it may";
  }
  return "refused";
}

}  // namespace net
