#pragma once
// What `Client::poll` reports, once per frame, on the caller's thread.

#include "net/Args.h"
#include "net/Types.h"
#include "net/ViewRecord.h"

#include <string>
#include <string_view>
#include <variant>

namespace net {
namespace event {

struct JoinedLobby {};       // after connect, and again after leaving a room
struct JoinRandomFailed {};  // no open room with space in this lobby
// The room's players and master are known; creations follow. `rejoined`: back in the room
// this client was in when its connection dropped (as a new player: a new actor number).
struct JoinedRoom { bool rejoined = false; };
// The connection dropped and the client is getting it back: the room and its objects are
// gone from here; "joined room" (rejoined), "joined lobby" (the room is gone), "connection
// lost" or "server full" follows.
struct Reconnecting {};
struct FailedToConnect {     // the relay could not be reached, refused the connection, or is not the one pinned
  std::string reason;        // for the player: why, when the relay said or proved something
};
struct ConnectionLost {};    // an established connection is gone
struct ServerFull {};        // the relay holds as many players as it may
struct PlayerEntered { ActorId actor = 0; };
struct PlayerLeft { ActorId actor = 0; };
struct MasterChanged { ActorId master = 0; };
struct MasterRequestAnswered { bool accepted = false; };
struct ObjectCreated { ViewRecord record; };
struct ObjectDestroyed { ViewId view = kNoView; };
struct CallReceived {
  ViewId view = kNoView;
  std::string_view name;  // interned: valid as long as the client
  Args args;
  ActorId sender = 0;      // stamped by the relay: the true sender
  double serverTime = 0.0;  // the relay's clock when it forwarded the call
};

}  // namespace event

using Event = std::variant<event::JoinedLobby, event::JoinRandomFailed, event::JoinedRoom, event::FailedToConnect,
                           event::ConnectionLost, event::ServerFull, event::PlayerEntered, event::PlayerLeft,
                           event::MasterChanged, event::MasterRequestAnswered, event::ObjectCreated,
                           event::ObjectDestroyed, event::CallReceived, event::Reconnecting>;

}  // namespace net
