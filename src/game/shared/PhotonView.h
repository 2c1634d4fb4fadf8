#pragma once
// The network view of a networked object: its room-unique view number, its owner, and the
// remote calls sent and received on it.
//
// Components bind their handlers by call name when they wake:
//   view.AddRpc("startShipRotation", Sender::Owner, *this, &ShipController::startShipRotation);
// and send with
//   view.RPC("startShipRotation", net::Target::all(), true, pos, rot, oldDir, newDir);
// A call to all runs here at once and reaches the others through the relay. A received call
// runs only when its sender passes the handler's rule and its arguments fit.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/shared/RemoteCall.h"
#include "net/Messages.h"

namespace game {

class PhotonNetwork;

class PhotonView : public engine::Component {
 public:
  int viewID() const { return viewId_; }
  net::ActorId ownerActor() const { return owner_; }  // 0 for the room
  net::ActorId creatorActor() const { return creator_; }
  bool isRoomObject() const { return owner_ == net::kRoomActor; }
  // This device decides for the object: its owner, or the master for a room object.
  bool isMine() const;
  // The actor whose calls count as the owner's right now.
  net::ActorId controllingActor() const;

  // A scene object's view, the same number on every device (below 1000).
  void setSceneView(int viewId);

  template <class C, class... P>
  void AddRpc(std::string name, Sender who, C& self, void (C::*fn)(P...)) {
    handlers_.push_back({std::move(name), who, engine::Ref<engine::Component>(self),
                         [&self, fn](const net::Args& args, const PhotonMessageInfo& info) {
                           return wire::invoke(self, fn, args, info, std::make_index_sequence<sizeof...(P) - (wire::endsWithInfo<P...>() ? 1 : 0)>{});
                         }});
  }

  template <class... A>
  void RPC(std::string_view name, net::Target target, bool secure, const A&... args) {
    net::Args packed;
    (packed.push(wire::toArg(args)), ...);
    send(name, target, secure, packed);
  }
  void send(std::string_view name, net::Target target, bool secure, const net::Args& args);

  // Runs the handler of a call that arrived (or that this device sent to all).
  void dispatch(std::string_view name, const net::Args& args, const PhotonMessageInfo& info);

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PhotonNetwork;
  struct Handler {
    std::string name;
    Sender who;
    engine::Ref<engine::Component> owner;
    std::function<bool(const net::Args&, const PhotonMessageInfo&)> call;
  };
  bool senderAllowed(Sender who, net::ActorId sender) const;

  int viewId_ = 0;
  net::ActorId owner_ = net::kRoomActor;
  net::ActorId creator_ = net::kRoomActor;
  std::vector<Handler> handlers_;
  bool registered_ = false;
};

}  // namespace game
