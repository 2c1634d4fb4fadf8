/*
 * Keeps each room behind its own pointer, so references to it survive the vector growing.
 */
#include "net/Lobby.h"

#include <algorithm>

namespace net {

Room& Lobby::create(RoomId id, const RoomOptions& options, ObjectCaps caps) {
  rooms_.push_back(std::make_unique<Room>(id, options, caps));
  return *rooms_.back();
}

Room* Lobby::find(RoomId id) {
  for (const auto& room : rooms_)
    if (room->id() == id) return room.get();
  return nullptr;
}

void Lobby::remove(const Room& room) {
  // Matched by address; the room is destroyed here, so `room` dangles afterwards.
  std::erase_if(rooms_, [&room](const std::unique_ptr<Room>& r) { return r.get() == &room; });
}

}  // namespace net
