/*
 * Joins the scene's networked objects to a net::Client. On the way out, send checks a view's call
 * and passes it to the client, while the Instantiate functions get a view id from the client and
 * build the object from its record. On the way in, onFrameStart polls the client and turns its
 * events into dispatched calls, built or destroyed objects, and callbacks on NetworkEvents
 * listeners. Both directions share views_, from view id to live PhotonView, and gone_, a short
 * memory of who controlled destroyed views. Call configure before connecting, because it replaces
 * the client.
 */
#include "game/shared/PhotonNetwork.h"

#include <cmath>
#include <type_traits>

#include "engine/core/Scene.h"
#include "game/shared/NetworkEvents.h"

namespace game {
namespace {

net::Vec3 toNet(engine::Vector3 v) { return {v.x, v.y, v.z}; }
net::Quat toNet(engine::Quaternion q) { return {q.x, q.y, q.z, q.w}; }
engine::Vector3 fromNet(net::Vec3 v) { return {v.x, v.y, v.z}; }
engine::Quaternion fromNet(net::Quat q) { return {q.x, q.y, q.z, q.w}; }

// Merges several lambdas into one callable, so that std::visit picks the handler by the event's
// type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Every float of the call is a number: the relay refuses NaN and infinities and drops the
// member who sends them.
bool allFinite(const net::Args& args) {
  // get_if gives null for the types an argument does not hold, so integers, strings and the like
  // pass unchecked.
  for (const net::Arg& a : args) {
    if (const float* f = std::get_if<float>(&a); f && !std::isfinite(*f)) return false;
    if (const net::Vec3* v = std::get_if<net::Vec3>(&a); v && !(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)))
      return false;
    if (const net::Quat* q = std::get_if<net::Quat>(&a);
        q && !(std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z) && std::isfinite(q->w)))
      return false;
  }
  return true;
}

}  // namespace

// The client is built from *steadyClock_, so the clock has to be initialised first.
PhotonNetwork::PhotonNetwork()
    : steadyClock_(std::make_unique<net::SteadyClock>()), client_(std::make_unique<net::Client>(*steadyClock_)) {}

PhotonNetwork::~PhotonNetwork() = default;

PhotonNetwork& PhotonNetwork::ins() { return engine::Device::current().local<PhotonNetwork>(); }

void PhotonNetwork::configure(NetworkSettings settings) {
  // Stored first, because the clock and the client options below are read from settings_ and the
  // parameter is now moved from.
  settings_ = std::move(settings);
  const net::Clock& clock = settings_.clock ? *settings_.clock : *steadyClock_;
  client_ = std::make_unique<net::Client>(
      clock, net::ClientOptions{settings_.log, settings_.relayKey, settings_.knownRelays, settings_.reconnect});
}

bool PhotonNetwork::ConnectUsingSettings(std::string_view appVersion) {
  // Clears what the last attempt left, so failure_ and rejoined_ speak only of this one.
  failure_.clear();
  rejoined_ = false;
  if (settings_.transport) {
    // A connection of the test's own: a relay of one host, that never sends it elsewhere.
    auto dial = [make = settings_.transport](std::uint16_t port) { return port == 0 ? make() : nullptr; };
    return client_->connect(net::Dialer(dial), appVersion);
  }
  return client_->connect(settings_.relayAddress, appVersion);
}

void PhotonNetwork::Disconnect() {
  removeNetworkedObjects();
  client_->disconnect();
}

// Passing false ends only an offline session; a real connection is left alone.
void PhotonNetwork::setOfflineMode(bool offline) {
  if (offline)
    client_->startOffline();
  else if (client_->isOffline())
    Disconnect();
}

double PhotonNetwork::time() const { return client_->serverTime(); }

engine::GameObject* PhotonNetwork::Instantiate(std::string_view templateName, engine::Vector3 position,
                                               engine::Quaternion rotation) {
  // The client gives the id and the record at once, so the caller gets a finished object without
  // waiting for an event. The result is null when the client refuses or the template cannot be
  // built.
  net::ViewId id = client_->instantiate(templateName, toNet(position), toNet(rotation), false);
  const net::ViewRecord* record = id == net::kNoView ? nullptr : client_->findView(id);
  if (!record) {
    engine::Device::current().log().warn("could not create {} over the network", templateName);
    return nullptr;
  }
  return build(*record);
}

engine::GameObject* PhotonNetwork::InstantiateSceneObject(std::string_view templateName, engine::Vector3 position,
                                                          engine::Quaternion rotation) {
  // The last argument, true, asks for an object of the room instead of one owned by this player.
  net::ViewId id = client_->instantiate(templateName, toNet(position), toNet(rotation), true);
  const net::ViewRecord* record = id == net::kNoView ? nullptr : client_->findView(id);
  if (!record) {
    engine::Device::current().log().warn("could not create room object {}", templateName);
    return nullptr;
  }
  return build(*record);
}

void PhotonNetwork::Destroy(engine::GameObject& object) {
  // Only ids from kViewsPerActor up are announced to the client. An object with a lower id, or
  // with no view, is destroyed on this device alone.
  if (PhotonView* view = object.GetComponent<PhotonView>(); view && view->viewID() >= net::kViewsPerActor) {
    remember(*view);
    client_->destroy(view->viewID());
  }
  object.scene().Destroy(object);
}

void PhotonNetwork::remember(const PhotonView& view) {
  gone_.emplace_back(view.viewID(), view.controllingActor());
  // Keeps the newest kGoneViews entries; the oldest falls out first.
  if (gone_.size() > kGoneViews) gone_.pop_front();
}

std::optional<net::ActorId> PhotonNetwork::formerController(int viewId) const {
  // Searches from the newest entry back, so if a number was used twice the latest controller is
  // the answer.
  for (auto it = gone_.rbegin(); it != gone_.rend(); ++it)
    if (it->first == viewId) return it->second;
  return std::nullopt;
}

PhotonView* PhotonNetwork::Find(int viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.get();
}

net::ActorId PhotonNetwork::controllerOf(int viewId) const {
  // A live view knows its controller. Without one the number has to do: a scene view belongs to
  // the current master, any other id to the actor whose range it was allocated from.
  if (PhotonView* v = Find(viewId)) return v->controllingActor();
  if (net::isSceneView(viewId)) return masterClient();
  return net::allocatorOf(viewId);
}

std::string PhotonNetwork::relayName() const {
  return settings_.transport ? std::string("(in process)") : settings_.relayAddress;
}

engine::GameObject* PhotonNetwork::build(const net::ViewRecord& record) {
  engine::Device& device = engine::Device::current();
  engine::GameObject* root = device.templates().Build(record.templateName);
  if (!root) return nullptr;
  root->transform().SetPositionAndRotation(fromNet(record.position), fromNet(record.rotation));
  PhotonView* view = root->GetComponent<PhotonView>();
  // A template without a view gets one here, so every object built from a record can carry its id.
  if (!view) view = &root->AddComponent<PhotonView>();
  view->viewId_ = record.view;
  view->owner_ = record.owner;
  view->creator_ = record.creator;
  // Waking comes last, so the components wake in place and with their view numbers set. The id
  // also has to be there before registerView, which uses it as the map key.
  device.scene().Wake(*root);
  return root;
}

void PhotonNetwork::registerView(PhotonView& view) {
  views_[view.viewId_] = engine::Ref<PhotonView>(view);
  view.registered_ = true;
}

void PhotonNetwork::unregisterView(PhotonView& view) {
  auto it = views_.find(view.viewId_);
  // Erases the entry only if it still points to this view: another view may have registered under
  // the same id since. This also makes a second call for the same view harmless.
  if (it != views_.end() && it->second.get() == &view) views_.erase(it);
  view.registered_ = false;
}

void PhotonNetwork::removeNetworkedObjects() {
  gone_.clear();  // the room is left: its numbers mean nothing any more
  // Views with ids below kViewsPerActor stay. Nothing may unregister a view during this loop,
  // since erasing the current entry would break the iteration.
  for (auto& [id, ref] : views_)
    if (PhotonView* v = ref.get(); v && id >= net::kViewsPerActor) v->scene().Destroy(v->gameObject());
}

void PhotonNetwork::send(PhotonView& view, std::string_view name, net::Target target, bool secure,
                         const net::Args& args) {
  if (!client_->inRoom()) {
    view.device().log().debug("{} not sent: not in a room", name);
    return;
  }
  // An object on its way out says nothing more: by the time the call arrives the others
  // have no such view.
  if (view.destroyPending() || view.gameObject().destroyPending()) {
    view.device().log().debug("{} not sent: view {} is being destroyed", name, view.viewID());
    return;
  }
  if (!allFinite(args)) {
    view.device().log().error("{} on view {} not sent: it carries a value that is not a number", name, view.viewID());
    return;
  }
  if (!client_->call(view.viewID(), name, args, target, secure)) {
    view.device().log().warn("{} not sent: it breaks the call limits", name);
    return;
  }
  // For All, the local copy runs here, before send returns, with this actor as sender. It comes
  // after the client has accepted the call, so a call refused for its limits runs nowhere.
  if (target.kind == net::TargetKind::All) view.dispatch(name, args, {localActor(), time()});
}

template <class Fn>
void PhotonNetwork::notify(Fn fn) {
  engine::Scene& scene = engine::Device::current().scene();
  // listeners_ is a reused buffer. A handler that sets off another notify refills it, which does
  // not disturb the outer round because that one walks its own targets.
  listeners_.clear();
  scene.FindObjectsOfType<engine::Component>(listeners_);
  // Copied out first: a handler may start or end other listeners.
  std::vector<NetworkEvents*> targets;
  for (engine::Component* c : listeners_)
    if (auto* l = dynamic_cast<NetworkEvents*>(c)) targets.push_back(l);
  for (NetworkEvents* l : targets) fn(*l);
}

void PhotonNetwork::onFrameStart() {
  // The events are handled in the order the client lists them. The reference comes from client_,
  // so a handler reached from this loop must not call configure, which destroys that client.
  const std::vector<net::Event>& events = client_->poll();
  for (const net::Event& event : events) {
    std::visit(Overloaded{
                   [&](const net::event::CallReceived& e) {
                     // The trace runs before the lookup, so it also sees calls for views that do
                     // not exist here; those are then dropped without a log line.
                     if (trace_) trace_(e.view, e.name, e.sender, e.serverTime);
                     if (PhotonView* v = Find(e.view)) v->dispatch(e.name, e.args, {e.sender, e.serverTime});
                   },
                   [&](const net::event::ObjectCreated& e) {
                     // An id that already has a live view is not built twice.
                     if (Find(e.record.view)) return;
                     // The rule judges only creations that arrive as events; Instantiate and
                     // InstantiateSceneObject build without asking it. With no rule set,
                     // everything is built.
                     if (creationRule_ && !creationRule_(e.record, *this)) {
                       engine::Device::current().log().warn("{} made by player {} refused: not an object a {} may create",
                                                            e.record.templateName, e.record.creator,
                                                            e.record.owner == net::kRoomActor ? "master" : "player");
                       return;
                     }
                     build(e.record);
                   },
                   [&](const net::event::ObjectDestroyed& e) {
                     if (PhotonView* v = Find(e.view)) {
                       remember(*v);
                       // Unregistered at once instead of when the scene removes the object, so a
                       // later call in the same batch no longer finds the view. By then
                       // formerController can already name who controlled it.
                       unregisterView(*v);
                       v->scene().Destroy(v->gameObject());
                     }
                   },
                   [&](const net::event::JoinedLobby&) { notify([](NetworkEvents& l) { l.OnJoinedLobby(); }); },
                   [&](const net::event::JoinRandomFailed&) {
                     notify([](NetworkEvents& l) { l.OnPhotonRandomJoinFailed(); });
                   },
                   [&](const net::event::JoinedRoom& e) {
                     // Set before the listeners run, so OnJoinedRoom handlers can tell a return to
                     // the room from a first entry.
                     rejoined_ = e.rejoined;
                     notify([](NetworkEvents& l) { l.OnJoinedRoom(); });
                   },
                   [&](const net::event::FailedToConnect& e) {
                     // The relay's own word, when it gave one (a changed key, a refusal).
                     failure_ = "could not connect to the relay at " + relayName() + (e.reason.empty() ? "" : ": " + e.reason);
                     notify([](NetworkEvents& l) { l.OnFailedToConnectToPhoton(); });
                   },
                   [&](const net::event::ConnectionLost&) {
                     // The text is ready before the listeners hear of the loss, so they can show
                     // it. The objects go only afterwards: during OnConnectionFail the views can
                     // still be found.
                     failure_ = "lost the connection to the relay at " + relayName();
                     notify([](NetworkEvents& l) { l.OnConnectionFail(); });
                     removeNetworkedObjects();
                   },
                   [&](const net::event::Reconnecting&) {
                     // Same order as a lost connection, but failure_ stays as it was, because the
                     // attempt to get back is still running.
                     notify([](NetworkEvents& l) { l.OnReconnecting(); });
                     removeNetworkedObjects();
                   },
                   [&](const net::event::ServerFull&) {
                     // Only the message and the callback: unlike a lost connection, this removes
                     // no objects.
                     failure_ = "the relay at " + relayName() + " is full";
                     notify([](NetworkEvents& l) { l.OnPhotonMaxCccuReached(); });
                   },
                   [&](const net::event::PlayerEntered& e) {
                     notify([&](NetworkEvents& l) { l.OnPhotonPlayerConnected(e.actor); });
                   },
                   [&](const net::event::PlayerLeft& e) {
                     notify([&](NetworkEvents& l) { l.OnPhotonPlayerDisconnected(e.actor); });
                   },
                   [&](const net::event::MasterChanged& e) {
                     notify([&](NetworkEvents& l) { l.OnMasterClientSwitched(e.master); });
                   },
                   [&](const net::event::MasterRequestAnswered& e) {
                     notify([&](NetworkEvents& l) { l.OnMasterClientRequestAnswered(e.accepted); });
                   },
               },
               event);
  }
}

}  // namespace game
