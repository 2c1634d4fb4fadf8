#pragma once
// The rooms of one application version. Clients that connected with another version string
// are in another lobby and never meet these rooms.

#include "net/Room.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace net {

class Lobby {
 public:
  Room& create(RoomId id, const RoomOptions& options, ObjectCaps caps);
  // A random room that is open, visible and has space; nullptr when there is none.
  Room* pickRandom(std::mt19937_64& random);
  // The room with this number, or nullptr.
  Room* find(RoomId id);
  void remove(const Room& room);

  bool empty() const { return rooms_.empty(); }
  std::size_t size() const { return rooms_.size(); }

 private:
  std::vector<std::unique_ptr<Room>> rooms_;
};

}  // namespace net
