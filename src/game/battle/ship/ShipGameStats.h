#pragma once
// The score record of one ship in a battle: the captain's name, points, kills and deaths,
// on every device. Names and points travel as remote calls; kills and deaths are counted by
// every device itself when it handles a death, and a newcomer receives everybody's totals
// once. The record fills the scoreboard of the info panel and pays the end-of-map bonus.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/shared/Masked.h"
#include "game/shared/NetworkEvents.h"
#include "net/Types.h"

namespace game {

class PhotonView;

// One scoreboard row: the info panel's child "0".."9" and its four texts.
struct textStats {
  engine::Ref<engine::Text> NameTxt;
  engine::Ref<engine::Text> PointsTxt;
  engine::Ref<engine::Text> KillsTxt;
  engine::Ref<engine::Text> DeathsTxt;
};

class ShipGameStats final : public engine::Component, public NetworkEvents {
 public:
  static constexpr int kRows = 10;

  std::string Name;
  engine::Ref<engine::GameObject> gameInfo;  // the info panel
  std::vector<textStats> textStatsList;      // the ten rows, top to bottom

  int Points() const { return points_; }
  int Kills() const { return kills_; }
  void setKills(int v) { kills_ = v; }
  int Deaths() const { return deaths_; }
  void setDeaths(int v) { deaths_ = v; }

  // Sent to all (secure): the name, the name and team, points to add, a reset.
  void SetMyName(std::string_view name);
  void SetMyNameAndTeam(std::string_view name, int team, int photonId);
  void AddPoints(int points);
  void ResetStats();
  // The totals to one player who has just entered.
  void sendMyStats(net::ActorId player);
  // Counted locally on every device.
  void AddKills();
  void AddDeaths();
  // Writes the scoreboard: the ten ships with the most points, ties in joining order.
  void ShowGameStats();
  void GetKillsGoldBonus();
  void GetTeamWinBonus();
  // (kills - deaths) x 20 gold, flown from the local player's highlighted row.
  void invokeGetGoldBonus();
  // 2 x points gold, the same way.
  void invokeGetTeamWinBonus();

  // Remote call handlers.
  void sincMyName(std::string sName);
  void sincMyNameAndTeam(std::string sName, int team, int photonId);
  void sincPoints(int points);
  void sincMyStats(std::string name, int points, int kills, int deaths);
  void resetStats();

  void Awake() override;
  void OnDestroy() override;
  void OnPhotonPlayerDisconnected(net::ActorId player) override;

 private:
  bool infoShown() const;
  void refreshIfShown();
  void showName();
  void payFromMyRow(int amount);
  engine::Transform* scripts() const;

  Masked<int> points_ = 0;
  Masked<int> kills_ = 0;
  Masked<int> deaths_ = 0;
  engine::Ref<PhotonView> view_;
};

}  // namespace game
