#pragma once
// One room on the relay: its players in join order, its master client and its networked
// objects in creation order. Pure state with the room's rules; the relay does the talking.
//
// Rules kept here:
// - actor numbers count up from 1 and are never reused within the room;
// - the master is the earliest-joined player still present when the master leaves;
// - view numbers come from the creator's own range (actor * kViewsPerActor + 1 ..
//   + kViewsPerActor - 1) and are unique among the room's live objects;
// - room-owned objects are created and destroyed only by the master, and stay when their
//   creator leaves; a player's own objects are destroyed by their owner, and for everyone
//   when the owner leaves if the room asked for clean-up.

#include "net/Messages.h"
#include "net/Transport.h"
#include "net/Types.h"
#include "net/ViewRecord.h"
#include "net/ViewTable.h"

#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace net {

using RoomObject = ViewRecord;

// How many live networked objects a room holds: what one player has created (its ship, and
// as master the room's AI ships) and what the room holds in all. The game makes one ship a
// player and, as master, AI ships up to the room's size; nothing else it makes is networked.
struct ObjectCaps {
  std::size_t perActor = 64;
  std::size_t perRoom = 128;
};

struct RoomMember {
  ActorId actor = 0;
  PeerId peer = 0;
};

class Room {
 public:
  Room(RoomId id, const RoomOptions& options, ObjectCaps caps = {});

  RoomId id() const { return id_; }
  const RoomOptions& options() const { return options_; }
  bool isOpen() const { return options_.isOpen; }
  void setOpen(bool open) { options_.isOpen = open; }
  bool isFull() const;
  // Open, visible and with a free place: a candidate for "join random room".
  bool acceptsRandomJoin() const;

  const std::vector<RoomMember>& members() const { return members_; }
  bool empty() const { return members_.empty(); }
  const RoomMember* member(ActorId actor) const;
  ActorId master() const { return master_; }

  // Adds a player and returns its new actor number (the first becomes master).
  ActorId join(PeerId peer);

  struct Departure {
    std::vector<ViewId> destroyed;  // the leaver's objects, gone for everyone
    bool masterChanged = false;
  };
  Departure leave(ActorId actor);

  // Hands the master role to a player of the room; false if there is no such player.
  bool setMaster(ActorId actor);
  // A player's request: only the master hands the role on, to anyone in the room. Nobody
  // takes it for itself; it moves by itself when the master leaves.
  bool requestMaster(ActorId by, ActorId to);

  enum class Refusal { None, NotInRange, ViewInUse, NotMaster, NotOwner, UnknownView, ActorCap, RoomCap };
  Refusal create(ActorId creator, const msg::Instantiate& request);
  Refusal destroy(ActorId by, ViewId view);

  const std::vector<RoomObject>& objects() const { return objects_.records(); }
  // Scene views and live objects can carry calls.
  bool hasView(ViewId view) const;

 private:
  void forgetCreation(const RoomObject& object);

  RoomId id_;
  RoomOptions options_;
  ObjectCaps caps_;
  std::vector<RoomMember> members_;
  ViewTable objects_;
  std::unordered_map<ActorId, std::size_t> createdBy_;  // live objects per creator
  ActorId master_ = 0;
  ActorId nextActor_ = 1;
};

const char* describe(Room::Refusal refusal);

}  // namespace net
