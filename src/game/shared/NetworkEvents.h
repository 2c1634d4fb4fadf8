#pragma once
// What the networking service tells the game. A component that wants these inherits this
// interface beside engine::Component; the events reach every such component on an active
// object, on the main thread, when the device polls the network at the start of a frame.
#include "net/Types.h"

namespace game {

class NetworkEvents {
 public:
  virtual ~NetworkEvents() = default;
  virtual void OnJoinedLobby() {}
  virtual void OnPhotonRandomJoinFailed() {}
  virtual void OnJoinedRoom() {}
  virtual void OnFailedToConnectToPhoton() {}
  virtual void OnConnectionFail() {}
  // The connection dropped and is being got back; the room's objects are gone from here.
  virtual void OnReconnecting() {}
  virtual void OnPhotonMaxCccuReached() {}  // the server's player limit
  virtual void OnPhotonPlayerConnected(net::ActorId player) {}
  virtual void OnPhotonPlayerDisconnected(net::ActorId player) {}
  virtual void OnMasterClientSwitched(net::ActorId newMaster) {}
  virtual void OnMasterClientRequestAnswered(bool accepted) {}
};

}  // namespace game
