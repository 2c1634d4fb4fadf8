#pragma once
// The plain values the networking service speaks in. The game converts its own vectors
// and rotations to these at the border; nothing here knows a ship exists.

#include <cstdint>

namespace net {

struct Vec3 {
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Quat {
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  float w = 1.0F;
  friend bool operator==(const Quat&, const Quat&) = default;
};

// A player's number in a room: 1, 2, 3, ... in join order, never reused within the room.
// 0 stands for the room itself (the owner of room-owned objects and scene objects).
using ActorId = std::int32_t;
inline constexpr ActorId kRoomActor = 0;

// The room-unique number of a networked object. Numbers below kViewsPerActor belong to
// the scene's own objects (the match controller, the chat), which exist on every device
// without being created; actor a allocates a * kViewsPerActor + 1 .. + kViewsPerActor - 1.
using ViewId = std::int32_t;
inline constexpr ViewId kViewsPerActor = 1000;
inline constexpr ViewId kNoView = 0;

constexpr bool isSceneView(ViewId view) { return view > 0 && view < kViewsPerActor; }
constexpr ActorId allocatorOf(ViewId view) { return view / kViewsPerActor; }

using RoomId = std::uint32_t;

// The relay's UDP port unless told otherwise.
inline constexpr std::uint16_t kDefaultRelayPort = 7350;

}  // namespace net
