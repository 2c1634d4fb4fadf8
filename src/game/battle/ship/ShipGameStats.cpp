/*
 * Keeps one ship's score and writes the free-for-all scoreboard from the records of all ships. The
 * public setters for name and points only send; the fields change when the matching handler runs,
 * on the sending device too, while kills and deaths are counted directly wherever a death is
 * handled. In a team battle new totals are also handed to TeamRecords, which then draws the table
 * instead. A bonus payout finds its row by reading the texts back, so the scoreboard has to be
 * written first.
 */
#include "game/battle/ship/ShipGameStats.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Scene.h"
#include "engine/ui/RichText.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/EarnedGold.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/TeamRecords.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/App42Data.h"
#include "game/shared/ArgRanges.h"
#include "game/shared/PhotonView.h"
#include "game/shared/PlayerText.h"

namespace game {
namespace {

constexpr const char* kMine = "<color=darkblue>";
constexpr const char* kMineEnd = "</color>";

// Takes text that is already escaped. ShowGameStats and payFromMyRow both build the player's row
// through it, and the payout works only while their strings are identical.
std::string highlighted(const std::string& text) { return kMine + text + kMineEnd; }

constexpr engine::Color kRedTeamName{0.86f, 0.14f, 0.1f, 1.0f};
constexpr engine::Color kBlueTeamName{0.12f, 0.32f, 0.92f, 1.0f};

}  // namespace

engine::Transform* ShipGameStats::scripts() const {
  if (auto* ship = GetComponent<ShipController>(); ship && ship->Scripts) return ship->Scripts.get();
  engine::GameObject* s = findScripts(scene());
  return s ? &s->transform() : nullptr;
}

void ShipGameStats::Awake() {
  if (engine::Transform* s = scripts())
    if (auto* ui = s->gameObject().GetComponent<UI_Battle>()) gameInfo = ui->GameInfo;
  textStatsList.clear();
  if (gameInfo) {
    for (int i = 0; i < kRows; ++i) {
      // The first missing number ends the list, so index i is always child i. A missing text only
      // leaves an empty reference, which the writers skip.
      engine::Transform* row = gameInfo->transform().Find(std::to_string(i));
      if (!row) break;
      auto text = [&](const char* name) -> engine::Ref<engine::Text> {
        engine::Transform* t = row->Find(name);
        return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
      };
      textStatsList.push_back({text("Name"), text("Score"), text("Kills"), text("Deaths")});
    }
  }
  points_ = 0;
  kills_ = 0;
  deaths_ = 0;

  view_ = GetComponent<PhotonView>();
  if (view_) {
    view_->AddRpc("sincMyName", Sender::Owner, *this, &ShipGameStats::sincMyName);
    view_->AddRpc("sincMyNameAndTeam", Sender::Owner, *this, &ShipGameStats::sincMyNameAndTeam);
    view_->AddRpc("sincPoints", Sender::Owner, *this, &ShipGameStats::sincPoints);
    view_->AddRpc("sincMyStats", Sender::Owner, *this, &ShipGameStats::sincMyStats);
    view_->AddRpc("resetStats", Sender::Owner, *this, &ShipGameStats::resetStats);
  }
  // These names must match the strings the two bonus methods pass to Invoke.
  expose("invokeGetGoldBonus", [this] { invokeGetGoldBonus(); });
  expose("invokeGetTeamWinBonus", [this] { invokeGetTeamWinBonus(); });
}

void ShipGameStats::OnDestroy() { refreshIfShown(); }

void ShipGameStats::OnPhotonPlayerDisconnected(net::ActorId) { refreshIfShown(); }

void ShipGameStats::SetMyName(std::string_view name) {
  if (view_) view_->RPC("sincMyName", net::Target::all(), true, CleanName(name));
}

void ShipGameStats::SetMyNameAndTeam(std::string_view name, int team, int photonId) {
  if (view_) view_->RPC("sincMyNameAndTeam", net::Target::all(), true, CleanName(name), team, photonId);
}

void ShipGameStats::AddPoints(int points) {
  if (view_) view_->RPC("sincPoints", net::Target::all(), true, points);
}

void ShipGameStats::ResetStats() {
  if (view_) view_->RPC("resetStats", net::Target::all(), true);
}

void ShipGameStats::sendMyStats(net::ActorId player) {
  if (view_) view_->RPC("sincMyStats", net::Target::one(player), true, Name, Points(), Kills(), Deaths());
}

void ShipGameStats::AddKills() {
  // Capped at the bound sincMyStats checks, so a total counted here is one a newcomer's device
  // accepts.
  kills_ = std::min(Kills() + 1, limits::kMaxTotal);
  auto* ship = GetComponent<ShipController>();
  if (App42Data::of(device()).GAME_TYPE == GameType::TeamBattle && ship)
    if (auto* teams = scripts() ? findOn<TeamRecords>(scripts()->gameObject()) : nullptr) teams->SetKills(ship->Team, ship->PhotonID, Kills());
  refreshIfShown();
}

void ShipGameStats::AddDeaths() {
  deaths_ = std::min(Deaths() + 1, limits::kMaxTotal);
  auto* ship = GetComponent<ShipController>();
  if (App42Data::of(device()).GAME_TYPE == GameType::TeamBattle && ship && scripts())
    if (auto* teams = findOn<TeamRecords>(scripts()->gameObject())) {
      // The death is recorded before the win check so that the check can count it. An attacker's
      // kill is in as well, since ShipController::ApplyDamage calls AddKills before DestroyShip.
      teams->SetDeaths(ship->Team, ship->PhotonID, Deaths());
      teams->CheckForWinGame();
    }
  refreshIfShown();
}

void ShipGameStats::sincMyName(std::string sName) {
  Name = CleanName(sName);
  showName();
  refreshIfShown();
}

void ShipGameStats::sincMyNameAndTeam(std::string sName, int team, int photonId) {
  // Tested before anything is written: a dropped call leaves name, team and id as they were, and
  // the colour choice below can treat every value but 0 as blue.
  if (team != 0 && team != 1) {
    device().log().warn("{}: sincMyNameAndTeam dropped: no team {}", gameObject().name(), team);
    return;
  }
  Name = CleanName(sName);
  showName();
  if (auto* ship = GetComponent<ShipController>()) {
    ship->Team = team;
    ship->PhotonID = photonId;
  }
  // The plate names the captain in his side's colour.
  if (auto* plate = GetComponent<GuiFollow>(); plate && plate->PlayerNameTxt)
    plate->PlayerNameTxt->setColor(team == 0 ? kRedTeamName : kBlueTeamName);
}

void ShipGameStats::sincPoints(int points) {
  if (!limits::within(points, 0, limits::kMaxPointsPerCall)) {
    device().log().warn("{}: sincPoints dropped: {} points is no hit's", gameObject().name(), points);
    return;
  }
  // The addition saturates before the cap applies, so a large sum cannot wrap round to a negative
  // score. TeamRecords below receives the new total, not the increment.
  points_ = std::min(limits::saturatingAdd(Points(), points), limits::kMaxTotal);
  auto* ship = GetComponent<ShipController>();
  if (App42Data::of(device()).GAME_TYPE == GameType::TeamBattle && ship && scripts())
    if (auto* teams = findOn<TeamRecords>(scripts()->gameObject())) teams->SetScore(ship->Team, ship->PhotonID, Points());
  refreshIfShown();
}

void ShipGameStats::sincMyStats(std::string name, int points, int kills, int deaths) {
  using limits::kMaxTotal;
  // All three are tested before the first write, so one bad number drops the whole record, name
  // included. Accepted values replace the old ones, unlike sincPoints, which adds.
  if (!limits::within(points, 0, kMaxTotal) || !limits::within(kills, 0, kMaxTotal) ||
      !limits::within(deaths, 0, kMaxTotal)) {
    device().log().warn("{}: sincMyStats dropped: {} points, {} kills, {} deaths", gameObject().name(), points, kills,
                        deaths);
    return;
  }
  Name = CleanName(name);
  points_ = points;
  kills_ = kills;
  deaths_ = deaths;
  showName();
  refreshIfShown();
}

void ShipGameStats::resetStats() {
  points_ = 0;
  kills_ = 0;
  deaths_ = 0;
  refreshIfShown();
}

void ShipGameStats::showName() {
  // Escaped so that tags typed into a name show as plain text instead of formatting the plate.
  if (auto* plate = GetComponent<GuiFollow>(); plate && plate->PlayerNameTxt)
    plate->PlayerNameTxt->setText(engine::RichText::Escape(Name));
}

bool ShipGameStats::infoShown() const { return gameInfo && gameInfo->activeInHierarchy(); }

void ShipGameStats::refreshIfShown() {
  if (infoShown()) ShowGameStats();
}

void ShipGameStats::ShowGameStats() {
  if (textStatsList.empty() || !textStatsList[0].NameTxt) return;
  if (App42Data::of(device()).GAME_TYPE == GameType::TeamBattle) {
    if (engine::Transform* s = scripts())
      if (auto* teams = findOn<TeamRecords>(s->gameObject())) teams->ShowGameStats();
    return;
  }
  const App42State& state = App42Data::of(device());
  std::vector<const ShipGameStats*> records;
  for (const engine::Ref<engine::GameObject>& ship : state.ALL_SHIPS)
    if (ship && !ship->destroyPending())
      if (auto* r = ship->GetComponent<ShipGameStats>()) records.push_back(r);
  // Stable, so equal scores keep the order of ALL_SHIPS: ships A, B and C with 40, 70 and 40
  // points come out as B, A, C.
  std::stable_sort(records.begin(), records.end(),
                   [](const ShipGameStats* a, const ShipGameStats* b) { return a->Points() > b->Points(); });

  // Runs over the rows, not the records, so rows left over are written empty and old entries
  // disappear: with three ships, rows 3 to 9 are cleared.
  for (std::size_t i = 0; i < textStatsList.size(); ++i) {
    const textStats& row = textStatsList[i];
    std::string texts[4];
    if (i < records.size()) {
      const ShipGameStats& r = *records[i];
      texts[0] = engine::RichText::Escape(r.Name);
      texts[1] = std::to_string(r.Points());
      texts[2] = std::to_string(r.Kills());
      texts[3] = std::to_string(r.Deaths());
      // Names are compared unescaped; the colour tags go on after escaping, or they would be
      // escaped too.
      if (r.Name == state.MY_SHIP_NAME)
        for (std::string& t : texts) t = highlighted(t);
    }
    if (row.NameTxt) row.NameTxt->setText(std::move(texts[0]));
    if (row.PointsTxt) row.PointsTxt->setText(std::move(texts[1]));
    if (row.KillsTxt) row.KillsTxt->setText(std::move(texts[2]));
    if (row.DeathsTxt) row.DeathsTxt->setText(std::move(texts[3]));
  }
}

// The amount is worked out when the three seconds are up, from the totals held then.
void ShipGameStats::GetKillsGoldBonus() { Invoke("invokeGetGoldBonus", 3.0f); }

void ShipGameStats::GetTeamWinBonus() {
  if (Points() > 0) Invoke("invokeGetTeamWinBonus", 3.0f);
}

void ShipGameStats::invokeGetGoldBonus() {
  // With 7 kills and 4 deaths the bonus is 3 x 20 = 60 gold; as many deaths as kills, or more,
  // pays nothing.
  int b = Kills() - Deaths();
  if (b <= 0) return;
  payFromMyRow(b * 20);
}

void ShipGameStats::invokeGetTeamWinBonus() {
  if (Points() <= 0) return;
  payFromMyRow(2 * Points());
}

void ShipGameStats::payFromMyRow(int amount) {
  // Rebuilds the exact text ShowGameStats gives the local player's row; a record under another
  // name matches no row there and pays nothing.
  const std::string mine = highlighted(engine::RichText::Escape(Name));
  for (const textStats& row : textStatsList) {
    if (!row.NameTxt || row.NameTxt->text() != mine) continue;
    ParticleEfects* fx = ParticleEfects::Instance();
    engine::GameObject* popup = fx ? fx->GetGoldToGet() : nullptr;
    EarnedGold* gold = popup ? popup->GetComponent<EarnedGold>() : nullptr;
    if (!gold) return;
    engine::Vector3 from = row.KillsTxt ? row.KillsTxt->transform().position() : row.NameTxt->transform().position();
    gold->StartAnimation(from, amount);
    return;
  }
}

}  // namespace game
