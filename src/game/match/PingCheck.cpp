/*
 * Samples the ping once per call, raises or clears the connection flag and the warning, asks for a
 * master hand-over when needed, and paints the figure; the two bool references carry state between
 * calls.
 */
#include "game/match/PingCheck.h"

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"

namespace game {

void CheckPingOnce(UI_Battle* ui, bool& handOverSent, bool& handingOver) {
  auto& net = PhotonNetwork::ins();
  const int p = net.GetPing();
  const bool tooHigh = p >= kPingTooHigh;
  if (ui && ui->PingIsToHigh) ui->PingIsToHigh->SetActive(tooHigh);
  App42Data::IS_CONNECTION_OK() = !tooHigh;
  const auto& players = net.playerList();
  if (tooHigh && net.isMasterClient() && !handOverSent && players.size() > 1) {
    // Set before the request goes out, so a refused hand-over is not asked for again either.
    handOverSent = true;
    std::vector<net::ActorId> others;
    for (net::ActorId a : players)
      if (a != net.localActor()) others.push_back(a);
    handingOver = net.SetMasterClient(others[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(others.size())))]);
  }
  if (ui && ui->PhotonPing) {
    // Red grows as green fades: 250 ms gives (0.25, 0.75, 0), and 1000 ms pure red.
    const float f = static_cast<float>(p) / 1000.0f;
    ui->PhotonPing->setText(std::to_string(p));
    ui->PhotonPing->setColor(engine::Color(f, 1.0f - f, 0.0f, 1.0f));
  }
}

}  // namespace game
