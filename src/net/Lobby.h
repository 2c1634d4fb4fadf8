#pragma once
// The rooms of one application version that one host of the relay holds. Clients that
// connected with another version string are in another lobby and never meet these rooms.
// Which room a player goes to is the RoomDirectory's choice.

#include "net/Room.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace net {

class Lobby {
 public:
  Room& create(RoomId id, const RoomOptions& options, ObjectCaps caps);
  // The room with this number, or nullptr.
  Room* find(RoomId id);
  void remove(const Room& room);

  bool empty() const { return rooms_.empty(); }
  std::size_t size() const { return rooms_.size(); }

 private:
  std::vector<std::unique_ptr<Room>> rooms_;
};

}  // namespace net
