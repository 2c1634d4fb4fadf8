#pragma once
// The bounds every packet is held to, on both sides of the wire. A packet that breaks one
// is malformed: the relay drops the client that sent it, a client drops its connection.

#include <cstddef>
#include <cstdint>

namespace net::limits {

inline constexpr std::size_t kMaxPacketBytes = 4096;
// A client's own encoding of a call stays this far under the packet bound, so the call
// still fits once the relay has added its sender and timestamp and sealed it.
inline constexpr std::size_t kMaxCallBytes = kMaxPacketBytes - 64;
inline constexpr std::size_t kMaxNameBytes = 64;          // call names, template names, app versions
inline constexpr std::size_t kMaxStringArgBytes = 1024;
inline constexpr std::size_t kMaxIntArrayArg = 256;
inline constexpr std::size_t kMaxArgs = 16;
inline constexpr std::size_t kMaxReasonBytes = 128;
inline constexpr int kMaxRoomPlayers = 64;
inline constexpr std::size_t kMaxPlayerList = 255;        // players named in one "joined room"

// How far before its arrival at the relay a call may say it was sent: a call is stamped
// with its send time, so receivers make up the whole delay, but no sender can push its
// calls further into the past than this.
inline constexpr double kMaxCallAge = 1.0;

// Distinct call names a client remembers; calls under further new names are dropped so a
// hostile peer cannot grow a device's memory without end.
inline constexpr std::size_t kMaxInternedNames = 1024;

}  // namespace net::limits
