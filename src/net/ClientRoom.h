#pragma once
// The room as one device sees it: its players in join order, the master, the local actor
// and every known networked object. The client keeps it in step with the relay's messages
// (or, offline, by itself).

#include "net/Types.h"
#include "net/ViewRecord.h"
#include "net/ViewTable.h"

#include <vector>

namespace net {

class ClientRoom {
 public:
  void enter(RoomId id, int maxPlayers, bool isOpen, ActorId local, ActorId master, std::vector<ActorId> players);
  void clear();

  RoomId id() const { return id_; }
  int maxPlayers() const { return maxPlayers_; }
  bool isOpen() const { return isOpen_; }
  void setOpen(bool open) { isOpen_ = open; }

  const std::vector<ActorId>& players() const { return players_; }
  bool hasPlayer(ActorId actor) const;
  void addPlayer(ActorId actor);
  void removePlayer(ActorId actor);
  ActorId localActor() const { return local_; }
  ActorId master() const { return master_; }
  void setMaster(ActorId actor) { master_ = actor; }
  bool isMaster() const { return local_ != 0 && master_ == local_; }

  // A free view number of the local actor's range. Numbers are taken in turn, so one that
  // was freed is used again as late as possible; kNoView when the whole range is live.
  ViewId allocateView();
  const std::vector<ViewRecord>& views() const { return views_.records(); }
  const ViewRecord* findView(ViewId view) const;
  void addView(ViewRecord record);
  bool removeView(ViewId view);

 private:
  RoomId id_ = 0;
  int maxPlayers_ = 0;
  bool isOpen_ = false;
  ActorId local_ = 0;
  ActorId master_ = 0;
  std::vector<ActorId> players_;
  ViewTable views_;
  ViewId nextSlot_ = 1;
};

}  // namespace net
