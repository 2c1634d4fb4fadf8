/*
 * Answers who controls a networked object and runs the handlers bound to calls that reach it.
 * setSceneView or Awake registers the view with the device's PhotonNetwork, and OnDestroy takes it
 * out. Outgoing calls pass straight to PhotonNetwork; arriving ones go through dispatch, which
 * checks the sender against whoever is in control at that moment.
 */
#include "game/shared/PhotonView.h"

#include "engine/core/Device.h"
#include "game/shared/PhotonNetwork.h"

namespace game {

bool PhotonView::isMine() const {
  auto& net = device().local<PhotonNetwork>();
  if (net.offlineMode()) return true;
  if (!net.inRoom()) return false;
  return isRoomObject() ? net.isMasterClient() : owner_ == net.localActor();
}

net::ActorId PhotonView::controllingActor() const {
  auto& net = device().local<PhotonNetwork>();
  return isRoomObject() ? net.masterClient() : owner_;
}

// The old number is given up before viewId_ changes, because unregisterView receives only the
// view. An inactive, unregistered view is left for Awake to register.
void PhotonView::setSceneView(int viewId) {
  if (registered_) device().local<PhotonNetwork>().unregisterView(*this);
  viewId_ = viewId;
  owner_ = net::kRoomActor;
  creator_ = net::kRoomActor;
  if (gameObject().activeInHierarchy() || registered_) device().local<PhotonNetwork>().registerView(*this);
}

void PhotonView::Awake() {
  if (viewId_ != 0 && !registered_) device().local<PhotonNetwork>().registerView(*this);
}

void PhotonView::OnDestroy() {
  if (registered_) device().local<PhotonNetwork>().unregisterView(*this);
}

void PhotonView::send(std::string_view name, net::Target target, bool secure, const net::Args& args) {
  device().local<PhotonNetwork>().send(*this, name, target, secure, args);
}

bool PhotonView::senderAllowed(Sender who, net::ActorId sender) const {
  switch (who) {
    case Sender::Owner: return sender == controllingActor();
    case Sender::Master: return sender == device().local<PhotonNetwork>().masterClient();
    case Sender::Anyone:
    case Sender::Checked: return true;
  }
  return false;
}

// Live handlers bound to the name run in the order they were added, each judged separately, so one
// refusal does not stop the rest.
void PhotonView::dispatch(std::string_view name, const net::Args& args, const PhotonMessageInfo& info) {
  bool known = false;
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    Handler& h = handlers_[i];
    if (h.name != name || !h.owner) continue;
    known = true;
    if (!senderAllowed(h.who, info.sender)) {
      device().log().debug("view {}: {} from player {} dropped: not its sender", viewId_, name, info.sender);
      continue;
    }
    if (!h.call(args, info)) device().log().warn("view {}: {} dropped: its arguments do not fit", viewId_, name);
  }
  if (!known) device().log().debug("view {}: no handler for {}", viewId_, name);
}

}  // namespace game
