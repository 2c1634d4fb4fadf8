#include "net/Lobby.h"

#include <algorithm>

namespace net {

Room& Lobby::create(RoomId id, const RoomOptions& options, ObjectCaps caps) {
  rooms_.push_back(std::make_unique<Room>(id, options, caps));
  return *rooms_.back();
}

Room* Lobby::pickRandom(std::mt19937_64& random) {
  std::size_t candidates = 0;
  for (const auto& room : rooms_) candidates += room->acceptsRandomJoin() ? 1 : 0;
  if (candidates == 0) return nullptr;
  std::size_t pick = std::uniform_int_distribution<std::size_t>(0, candidates - 1)(random);
  for (const auto& room : rooms_) {
    if (room->acceptsRandomJoin() && pick-- == 0) return room.get();
  }
  return nullptr;
}

Room* Lobby::find(RoomId id) {
  for (const auto& room : rooms_)
    if (room->id() == id) return room.get();
  return nullptr;
}

void Lobby::remove(const Room& room) {
  std::erase_if(rooms_, [&room](const std::unique_ptr<Room>& r) { return r.get() == &room; });
}

}  // namespace net
