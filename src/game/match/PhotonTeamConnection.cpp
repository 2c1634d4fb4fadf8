// The team battle controller's side of the connection: the lobby, the room's creation, the
// ping check with its one hand-over of the master role, lost connections and the status
// line. The room's life is in PhotonTeam.cpp.
#include "game/match/PhotonTeam.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/match/PingCheck.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"

namespace game {

using engine::GameObject;
namespace Random = engine::Random;

// ---------------------------------------------------------------- lobby

void PhotonTeam::OnJoinedLobby() {
  if (App42Data::IS_CREATE_ROOM())
    createRoom();
  else
    PhotonNetwork::ins().JoinRandomRoom();
  showPhotonInfoMsg("CONNECTED TO THE SERVER", -1);
}

void PhotonTeam::OnPhotonRandomJoinFailed() { createRoom(); }

void PhotonTeam::createRoom() {
  PhotonNetwork::ins().CreateRoom({.maxPlayers = NumberOfPlayers, .isOpen = true, .isVisible = true, .cleanupCacheOnLeave = true});
  showPhotonInfoMsg("JOINING BATTLE", -1);
}

// ---------------------------------------------------------------- ping, failures, status line

engine::Co PhotonTeam::checkPing() {
  while (PhotonNetwork::ins().connected()) {
    CheckPingOnce(ui_Battle.get(), isSwitchMasterSent, handingOver_);
    co_await engine::waitSeconds(1.0f);
  }
}

void PhotonTeam::OnMasterClientRequestAnswered(bool accepted) {
  if (!handingOver_) return;
  handingOver_ = false;
  if (!accepted) return;
  // The new master drives the captains; this device stops its own.
  for (const auto& ref : App42Data::ALL_SHIPS())
    if (GameObject* o = ref.get())
      if (auto* ai = o->GetComponent<AI>()) ai->MapEnd();
}

void PhotonTeam::OnConnectionFail() {
  // The ships go with the room; the camera stays where it is.
  if (engine::Camera* cam = engine::Camera::main()) cam->transform().SetParent(nullptr, true);
  showPhotonInfoMsg("DISCONNECTED", 5);
}

void PhotonTeam::OnPhotonMaxCccuReached() { showPhotonInfoMsg("SERVER IS FULL", 5); }

void PhotonTeam::showPhotonInfoMsg(std::string_view msg, float shownTime) {
  if (PhotonMsg) {
    if (engine::Transform* panel = PhotonMsg->transform().parent()) panel->gameObject().SetActive(true);
    PhotonMsg->setText(std::string(msg));
  }
  CancelInvoke("deletePhotonMsg");
  if (shownTime >= 0) Invoke("deletePhotonMsg", shownTime);
}

void PhotonTeam::deletePhotonMsg() {
  if (PhotonMsg) {
    PhotonMsg->setText("");
    if (engine::Transform* panel = PhotonMsg->transform().parent()) panel->gameObject().SetActive(false);
  }
  if (ui_Battle && ui_Battle->Bonuses[0])
    if (engine::Transform* badges = ui_Battle->Bonuses[0]->transform().parent()) badges->gameObject().SetActive(false);
}

}  // namespace game
