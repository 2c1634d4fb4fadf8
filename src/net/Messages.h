#pragma once
// Every message of the relay protocol, as plain structs. Two families: what a client may
// send (`ClientMessage`) and what the relay sends (`RelayMessage`). Neither carries a
// sender field that a client could fill: the relay stamps the sender of every delivered
// call itself. docs/protocol.md describes the bytes.

#include "net/Args.h"
#include "net/Types.h"
#include "net/Wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace net {

// 3: the welcome carries the relay's identity key and its signature.
// 4: secure calls reach their receivers sealed once under a room key, with a tag each.
// 5: the room-sealed count is a varint, restarting with each room key; tags of 8 bytes.
// 6: a room-sealed packet carries one or more deliveries of one relay turn.
// 7: a relay may hold its rooms on several hosts; Redirect sends a client to its room's host,
//    with a ticket that its hello there carries.
inline constexpr std::uint16_t kProtocolVersion = 7;
inline constexpr std::size_t kPublicKeyBytes = 32;
using PublicKey = std::array<std::uint8_t, kPublicKeyBytes>;
inline constexpr std::size_t kSignatureBytes = 64;
using Signature = std::array<std::uint8_t, kSignatureBytes>;
inline constexpr std::size_t kRoomKeyBytes = 32;
using RoomKey = std::array<std::uint8_t, kRoomKeyBytes>;
inline constexpr std::size_t kRoomTagBytes = 8;
inline constexpr std::size_t kTicketBytes = 16;
using Ticket = std::array<std::uint8_t, kTicketBytes>;

enum class MessageType : std::uint8_t {
  // client to relay
  Hello = 1,
  Ping = 2,
  JoinRandomRoom = 3,
  CreateRoom = 4,
  LeaveRoom = 5,
  SetRoomOpen = 6,
  RequestMaster = 7,
  Instantiate = 8,
  Destroy = 9,
  Call = 10,
  StatsRequest = 11,
  JoinRoom = 12,
  // relay to client
  Welcome = 64,
  Refused = 65,
  ServerFull = 66,
  Pong = 67,
  JoinRandomFailed = 68,
  JoinedRoom = 69,
  LeftRoom = 70,
  PlayerEntered = 71,
  PlayerLeft = 72,
  MasterChanged = 73,
  MasterAnswer = 74,
  ObjectCreated = 75,
  ObjectDestroyed = 76,
  CallDelivered = 77,
  StatsReply = 78,
  RoomKey = 79,  // only ever inside a Sealed message
  Redirect = 80,
  // relay to client: a secure call sealed once for all its receivers (see RoomCipher)
  RoomSealed = 129,
  // both ways: an encrypted call (see SecureChannel)
  Sealed = 128,
};

enum class TargetKind : std::uint8_t { All = 0, Others = 1, One = 2, AllViaServer = 3 };

// Who a call goes to. "All": the caller runs its own copy at once and the relay forwards
// to everyone else. "All via server": the relay sends it to everyone, the caller included,
// in the relay's order. "One": the named player only (the caller too, if named).
struct Target {
  TargetKind kind = TargetKind::All;
  ActorId actor = 0;  // for One

  static constexpr Target all() { return {TargetKind::All, 0}; }
  static constexpr Target others() { return {TargetKind::Others, 0}; }
  static constexpr Target one(ActorId a) { return {TargetKind::One, a}; }
  static constexpr Target allViaServer() { return {TargetKind::AllViaServer, 0}; }
  friend bool operator==(const Target&, const Target&) = default;
};

struct RoomOptions {
  int maxPlayers = 10;
  bool isOpen = true;
  bool isVisible = true;
  bool cleanupCacheOnLeave = true;  // destroy a leaver's objects for everyone
  friend bool operator==(const RoomOptions&, const RoomOptions&) = default;
};

// Strings in messages are views into the packet they were decoded from (or into the
// caller's data when encoding): a decoded message lives as long as that packet.
namespace msg {

struct Hello {
  std::uint16_t protocol = kProtocolVersion;
  std::string_view appVersion;
  PublicKey publicKey{};
  double clientTime = 0.0;
  // From a Redirect: the room this connection is for, on the host it was sent to.
  std::optional<Ticket> ticket;
};
struct Ping { double clientTime = 0.0; };
struct JoinRandomRoom {};
struct CreateRoom { RoomOptions options; };
struct LeaveRoom {};
struct SetRoomOpen { bool open = true; };
struct RequestMaster { ActorId actor = 0; };
// Back into a room by its number (a client that lost its connection); JoinRandomFailed
// when the room is gone, closed, hidden or full.
struct JoinRoom { RoomId room = 0; };
struct Instantiate {
  ViewId view = kNoView;
  std::string_view templateName;
  Vec3 position;
  Quat rotation;
  bool roomOwned = false;
};
struct Destroy { ViewId view = kNoView; };
struct Call {
  ViewId view = kNoView;
  std::string_view name;
  Target target;
  Args args;
  // The sender's estimate of the server time when it sent the call. The relay stamps the
  // delivered call with it, held to the last kMaxCallAge seconds before the call arrived.
  double sentAt = 0.0;
};
struct StatsRequest {};

struct Welcome {
  PublicKey publicKey{};    // the relay's session key (key exchange)
  double clientTime = 0.0;  // the Hello's, echoed
  double serverTime = 0.0;
  PublicKey identity{};     // the relay's long-term identity key
  Signature signature{};    // by `identity`, over the Hello's key and `publicKey`
};
struct Refused { std::string_view reason; };
struct ServerFull {};
struct Pong {
  double clientTime = 0.0;  // the Ping's, echoed
  double serverTime = 0.0;
};
struct JoinRandomFailed {};
struct JoinedRoom {
  RoomId room = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  ActorId localActor = 0;
  ActorId master = 0;
  std::vector<ActorId> players;  // in join order
};
struct LeftRoom {};
struct PlayerEntered { ActorId actor = 0; };
struct PlayerLeft { ActorId actor = 0; };
struct MasterChanged { ActorId master = 0; };
struct MasterAnswer { bool accepted = false; };
struct ObjectCreated {
  ViewId view = kNoView;
  std::string_view templateName;
  ActorId owner = kRoomActor;
  ActorId creator = 0;
  Vec3 position;
  Quat rotation;
};
struct ObjectDestroyed { ViewId view = kNoView; };
struct CallDelivered {
  ViewId view = kNoView;
  std::string_view name;
  ActorId sender = 0;
  double serverTime = 0.0;
  Args args;
};
struct StatsReply {
  std::uint32_t rooms = 0;
  std::uint32_t players = 0;
  std::uint64_t messages = 0;  // received since the start
  double cpuSeconds = 0.0;     // CPU time of the relay's loop so far
  double uptime = 0.0;
};
// The room the client asked for (by a join or a create) is on another host of this relay:
// the same address on `port`. The client connects there and says hello with `ticket`, which
// holds its place for a short while; that host then answers as this one would have.
struct Redirect {
  std::uint16_t port = 0;
  Ticket ticket{};
};
// An encrypted message: `sealed` is the ciphertext of one whole encoded message.
struct Sealed { Bytes sealed; };
// The key of the secure calls in the room from now on; made anew at every join and leave.
struct RoomKey { net::RoomKey key{}; };
// Secure calls as their receivers get them: `sealed` is the ciphertext, under the room key
// and `count` (the room key's own, from 0), of one or more deliveries (see
// DeliveryReader), `tags` one 8-byte tag per receiver (each finds its own by its value).
struct RoomSealed {
  std::uint64_t count = 0;
  Bytes tags;
  Bytes sealed;
};

}  // namespace msg

using ClientMessage = std::variant<msg::Hello, msg::Ping, msg::JoinRandomRoom, msg::CreateRoom, msg::LeaveRoom,
                                   msg::SetRoomOpen, msg::RequestMaster, msg::Instantiate, msg::Destroy, msg::Call,
                                   msg::StatsRequest, msg::Sealed, msg::JoinRoom>;

using RelayMessage =
    std::variant<msg::Welcome, msg::Refused, msg::ServerFull, msg::Pong, msg::JoinRandomFailed, msg::JoinedRoom,
                 msg::LeftRoom, msg::PlayerEntered, msg::PlayerLeft, msg::MasterChanged, msg::MasterAnswer,
                 msg::ObjectCreated, msg::ObjectDestroyed, msg::CallDelivered, msg::StatsReply, msg::Sealed,
                 msg::RoomKey, msg::RoomSealed, msg::Redirect>;

}  // namespace net
