/*
 * Runs a team battle in one networked room: a waiting list of players and AI entries fills up, is
 * split into red and blue, each side gets its ships, and the battle ends when one side has won.
 * Each device builds its own list from updateMyData calls, while the master client alone adds AI
 * entries, sends the split through sincTeams and creates the AI ships. A human member's device
 * creates its own ship when startGame reaches it. teamsFormed_, battleStarted_ and winner_ mark
 * the phases and are not reset here, so a room plays one battle.
 */
#include "game/match/PhotonTeam.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/RichText.h"
#include "game/battle/ship/EarnedGold.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/match/BattleMap.h"
#include "game/match/PhotonController.h"
#include "game/match/TeamAiShipTable.h"
#include "game/match/TeamSplit.h"
#include "game/match/TeamUiBattle.h"
#include "game/match/TeamWaitingList.h"
#include "game/menu/PlayerStats.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"
#include "game/shared/Constants.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/PhotonView.h"
#include "game/shared/SceneInstance.h"

namespace game {

using engine::GameObject;
namespace Random = engine::Random;

namespace {

// Null for an object that is gone, waiting to be destroyed or without a ShipController, so loops
// over ALL_SHIPS need one test.
ShipController* shipOf(const engine::Ref<GameObject>& ref) {
  GameObject* o = ref.get();
  return o && !o->destroyPending() ? o->GetComponent<ShipController>() : nullptr;
}

}  // namespace

PhotonTeam* PhotonTeam::Instance() { return SceneInstance<PhotonTeam>::get(); }

void PhotonTeam::Awake() {
  SceneInstance<PhotonTeam>::set(*this);
  ui_Battle = GetComponent<UI_Battle>();
  battleMap = GetComponent<BattleMap>();
  App42Data::GAME_TYPE() = GameType::TeamBattle;
  // These outlive the scene, so the previous battle's ships must go first: startGame returns at
  // once while MY_SHIP is set.
  App42Data::ALL_SHIPS().clear();
  App42Data::MY_SHIP() = nullptr;
  allPlayers.clear();
  if (allShipsNames.empty())
    for (std::string_view ship : kTeamAiShips) allShipsNames.emplace_back(ship);
  App42Data::MY_SHIP_NAME() = PlayerStats::BattleName();
  if (GameObject* myName = GameObject::Find("MyName"))
    if (auto* text = myName->GetComponent<engine::Text>()) text->setText(engine::RichText::Escape(App42Data::MY_SHIP_NAME()));

  auto* view = GetComponent<PhotonView>();
  if (view->viewID() == 0) view->setSceneView(kMatchControllerViewId);
  // The names must match the strings passed to RPC in this class. updateMyData tests its sender
  // itself, because players and the master client both send it.
  view->AddRpc("updateMapAndTime", Sender::Master, *this, &PhotonTeam::updateMapAndTime);
  // A player announces only its own entry; AI entries come from the master client.
  view->AddRpc("updateMyData", Sender::Checked, *this, &PhotonTeam::updateMyData);
  view->AddRpc("sincTeams", Sender::Master, *this, &PhotonTeam::sincTeams);
  view->AddRpc("startGame", Sender::Master, *this, &PhotonTeam::startGame);
  view->AddRpc("removeAi", Sender::Master, *this, &PhotonTeam::removeAi);
  // Invoke finds its target by name: endGame schedules invokeGetTeamWinBonus through the entry
  // exposed here.
  expose("deletePhotonMsg", [this] { deletePhotonMsg(); });
  expose("invokeGetTeamWinBonus", [this] { invokeGetTeamWinBonus(); });
}

void PhotonTeam::Start() {
  showPhotonInfoMsg("", -1);
  PhotonNetwork::ins().ConnectUsingSettings(Constants::PHOTON_TEAM_BATTLE);
}

void PhotonTeam::OnDestroy() {
  // The scene is going: the room is left with it.
  if (PhotonNetwork::ins().inRoom()) PhotonNetwork::ins().Disconnect();
}

// Reads the team vectors, not allPlayers, so the answer is false until rebuildTeams has put this
// device's own entry on a side.
bool PhotonTeam::isMember() const {
  const int me = device().local<PhotonNetwork>().localActor();
  auto mine = [me](const TeamEntry& e) { return !e->IsAi && e->PhotonID == me; };
  return std::any_of(TeamRed.begin(), TeamRed.end(), mine) || std::any_of(TeamBlue.begin(), TeamBlue.end(), mine);
}

// ---------------------------------------------------------------- the room

void PhotonTeam::OnJoinedRoom() {
  auto& net = PhotonNetwork::ins();
  StopAllCoroutines();
  // A stopped coroutine never reaches its last line, so the flag is cleared by hand; left true,
  // updateMapAndTime would start no new fill timer.
  fillTimerRunning_ = false;
  deletePhotonMsg();
  if (ui_Battle) ui_Battle->ShowGameInfoPnl(true);
  if (GameObject* tips = GameObject::Find("TipsTxt")) tips->SetActive(false);
  if (net.isMasterClient()) {
    StartCoroutine(startTimer());
    // A team battle is always fought on the first map of the rotation.
    if (battleMap) battleMap->CreateMap(0);
  }
  // addEntry does not look for duplicates, so two devices must exchange entries just once: the
  // newcomer announces itself to the whole room here, and those already inside answer to the
  // newcomer alone in OnPhotonPlayerConnected.
  sendMyEntry(net::Target::all());
  StartCoroutine(checkPing());
}

void PhotonTeam::sendMyEntry(net::Target target) {
  auto& net = PhotonNetwork::ins();
  GetComponent<PhotonView>()->RPC("updateMyData", target, true, static_cast<int>(net.localActor()), App42Data::MY_SHIP_NAME(),
                                  SecurePlayerPrefs::Get(keys::TrenutniBrod), false);
}

void PhotonTeam::OnPhotonPlayerConnected(net::ActorId player) {
  auto& net = PhotonNetwork::ins();
  auto* view = GetComponent<PhotonView>();
  if (net.isMasterClient()) {
    // startTime goes along so that the newcomer's own fill timer carries on from the master's
    // count.
    view->RPC("updateMapAndTime", net::Target::one(player), true, battleMap ? battleMap->MapsIndex : 0, startTime);
    for (const TeamEntry& e : allPlayers)
      if (e->IsAi) view->RPC("updateMyData", net::Target::one(player), true, e->PhotonID, e->MyName, e->ShipsName, true);
  }
  sendMyEntry(net::Target::one(player));
  if (teamsFormed_) sendTeamStateTo(player);
}

// A player who enters a running battle watches it: he hears of the teams and of every ship
// afloat, where it sails, who captains it and on which side.
void PhotonTeam::sendTeamStateTo(net::ActorId player) {
  auto& net = PhotonNetwork::ins();
  if (net.isMasterClient()) GetComponent<PhotonView>()->RPC("sincTeams", net::Target::one(player), true, redIds_, blueIds_);
  // Name, side and id go first, because the receiver's rebuildTeams matches a ship to its row by
  // PhotonID and Team. A ship that is not active still has its score figures sent.
  auto tell = [player](GameObject& ship) {
    auto* c = ship.GetComponent<ShipController>();
    auto* stats = ship.GetComponent<ShipGameStats>();
    if (!c || !stats || !c->view()) return;
    c->view()->RPC("sincMyNameAndTeam", net::Target::one(player), true, stats->Name, c->Team, c->PhotonID);
    if (ship.activeSelf()) c->SendMyShipStats(player);
    stats->sendMyStats(player);
  };
  if (GameObject* my = App42Data::MY_SHIP().get()) tell(*my);
  if (net.isMasterClient())
    for (const auto& ref : App42Data::ALL_SHIPS())
      if (ShipController* c = shipOf(ref); c && c->IsAi) tell(c->gameObject());
}

void PhotonTeam::OnPhotonPlayerDisconnected(net::ActorId player) {
  // Only allPlayers loses the entry. The team vectors keep it, so its row stays on the score
  // board, and rebuildTeams keeps it too because it looks in the old team first.
  std::erase_if(allPlayers, [player, first = true](const TeamEntry& e) mutable {
    if (!first || e->IsAi || e->PhotonID != player) return false;
    first = false;
    return true;
  });
  refreshList();
  // A member who left can never sink: his side may be out now.
  if (battleStarted_) CheckForWinGame();
}

// ---------------------------------------------------------------- the waiting list

void PhotonTeam::updateMapAndTime(int mapIndex, int totalSeconds) {
  if (battleMap) battleMap->CreateMap(mapIndex);
  startTime = totalSeconds;
  if (!fillTimerRunning_) StartCoroutine(startTimer());
}

void PhotonTeam::updateMyData(int photonId, std::string myName, std::string shipsName, bool isAi,
                              const PhotonMessageInfo& info) {
  auto& net = PhotonNetwork::ins();
  const bool fromMaster = info.sender == net.masterClient();
  // AI ids are negative, so they cannot collide with actor numbers. From player 3, an entry with
  // id 3 passes and one with id 5 is dropped; an AI entry with id -2 passes only if player 3 is
  // the master client.
  if (isAi ? !fromMaster || photonId >= 0 : photonId != info.sender) {
    device().log().warn("updateMyData for {} from player {} dropped", photonId, info.sender);
    return;
  }
  addEntry(std::make_shared<TeamPlayerData>(photonId, std::move(myName), std::move(shipsName), isAi));
}

void PhotonTeam::addEntry(TeamEntry entry) {
  allPlayers.push_back(std::move(entry));
  if (teamsFormed_) rebuildTeams();
  refreshList();
  // Tests for the exact size, so entries beyond the limit start no countdown. A list that shrinks
  // and fills again does start another, and the teamsFormed_ test in startGameCounter turns that
  // one away once teams exist.
  if (static_cast<int>(allPlayers.size()) == NumberOfPlayers) {
    ++startCounters_;
    StartCoroutine(startGameCounter());
  }
}

void PhotonTeam::removeAi(int photonId) {
  auto at = std::find_if(allPlayers.begin(), allPlayers.end(), [photonId](const TeamEntry& e) { return e->PhotonID == photonId; });
  if (at != allPlayers.end()) allPlayers.erase(at);
  refreshList();
}

void PhotonTeam::refreshList() {
  TeamUiBattle* list = TeamUiBattle::Instance();
  if (!list) return;
  // Once the battle runs the rows are the score board, ordered by score.
  if (battleStarted_)
    ShowGameStats();
  else if (teamsFormed_)
    list->ShowTeamColor();
  else
    list->UpdateList();
}

// startTime is a target for the list's length, not a clock: each round raises it by one and the
// master then adjusts the AI entries to it. With startTime at 4 and two entries in the list, two
// AI entries are added; with six entries, surplusAiEntries picks which AI entries go.
engine::Co PhotonTeam::startTimer() {
  fillTimerRunning_ = true;
  while (startTime < NumberOfPlayers) {
    // Whole-number ranges leave out the upper bound, so the random step is 1 to 5 seconds; a
    // positive FillStepSeconds replaces it.
    co_await engine::waitSeconds(FillStepSeconds > 0.0f ? FillStepSeconds : static_cast<float>(Random::Range(1, 6)));
    ++startTime;
    const int c = static_cast<int>(allPlayers.size());
    auto& net = PhotonNetwork::ins();
    // Other devices only count, so one that becomes master later goes on from its own count
    // instead of from the beginning.
    if (!net.isMasterClient() || teamsFormed_) continue;
    if (c < startTime) {
      // The number to add is fixed before the waits. Players who join meanwhile can make the list
      // longer than startTime; a following round, if there is one, then takes the removal branch.
      for (int n = startTime - c; n > 0; --n) {
        int id = nextAiEntryId(allPlayers);
        const std::string& ship = allShipsNames[static_cast<std::size_t>(Random::Range(0, static_cast<int>(allShipsNames.size())))];
        GetComponent<PhotonView>()->RPC("updateMyData", net::Target::all(), true, id, std::string("Ai"), ship, true);
        co_await engine::waitSeconds(Random::Range(0.5f, 3.0f));
      }
    } else {
      for (int id : surplusAiEntries(allPlayers, startTime))
        GetComponent<PhotonView>()->RPC("removeAi", net::Target::all(), true, id);
    }
  }
  fillTimerRunning_ = false;
}

// Each device with a full list counts the three seconds, but only the one that is master at the
// end splits it, so a change of master during the count does not lose the start.
engine::Co PhotonTeam::startGameCounter() {
  for (int i = 0; i < 3; ++i) co_await engine::waitSeconds(1.0f);
  // A room plays one game: a list that fills again later forms no second pair of teams.
  if (!PhotonNetwork::ins().isMasterClient() || teamsFormed_) co_return;
  TeamIds teams = splitTeams(allPlayers);
  GetComponent<PhotonView>()->RPC("sincTeams", net::Target::all(), true, teams.red, teams.blue);
}

// ---------------------------------------------------------------- the teams

void PhotonTeam::rebuildTeams() {
  // Entries already in a team keep their figures; an id this device has no entry for is
  // skipped until its entry arrives.
  auto rebuild = [this](const std::vector<int>& ids, std::vector<TeamEntry>& team, int side) {
    // Built apart from the old vector, which is still being searched for kept entries. The order
    // follows the ids, and createTeam takes spawn places in that order.
    std::vector<TeamEntry> built;
    for (int id : ids) {
      auto kept = std::find_if(team.begin(), team.end(), [id](const TeamEntry& e) { return e->PhotonID == id; });
      TeamEntry entry = kept != team.end() ? *kept : findEntry(allPlayers, id);
      if (!entry) continue;
      if (kept == team.end())
        // A late device learns the figures from the member's ship, if it already knows it.
        for (const auto& ref : App42Data::ALL_SHIPS())
          if (ShipController* c = shipOf(ref); c && c->PhotonID == id && c->Team == side)
            if (auto* stats = c->GetComponent<ShipGameStats>()) {
              entry->Score = stats->Points();
              entry->Kills = stats->Kills();
              entry->Deaths = stats->Deaths();
            }
      built.push_back(entry);
    }
    team = std::move(built);
  };
  rebuild(redIds_, TeamRed, 0);
  rebuild(blueIds_, TeamBlue, 1);
}

void PhotonTeam::sincTeams(std::vector<int> teamRedID, std::vector<int> teamBlueID) {
  // The first split stands. The ids are stored beside the entries so that sendTeamStateTo can pass
  // them on and rebuildTeams can run again when an entry comes late.
  if (teamsFormed_) return;
  redIds_ = std::move(teamRedID);
  blueIds_ = std::move(teamBlueID);
  teamsFormed_ = true;
  // Must come before createTeam and isMember, which read the vectors filled here.
  rebuildTeams();
  if (TeamUiBattle* list = TeamUiBattle::Instance()) list->ShowTeamColor();
  if (PhotonNetwork::ins().isMasterClient()) {
    createTeam(TeamRed, 0);
    createTeam(TeamBlue, 1);
  } else if (!isMember()) {
    // Entered after the teams were formed: no ship for this battle.
    battleStarted_ = true;
    showPhotonInfoMsg("THE TEAMS ARE FORMED: YOU WATCH THIS BATTLE", 7);
  }
}

// Called on the master client. AI ships are created here as room objects, while a human member is
// only told its side and index, since its own device has to create the ship it will own.
void PhotonTeam::createTeam(const std::vector<TeamEntry>& team, int side) {
  engine::Transform* places = battleMap ? (side == 0 ? battleMap->SpawnPlacesRedTeam.get() : battleMap->SpawnPlacesBlueTeam.get()) : nullptr;
  auto* view = GetComponent<PhotonView>();
  auto& net = PhotonNetwork::ins();
  for (std::size_t i = 0; i < team.size(); ++i) {
    const TeamPlayerData& member = *team[i];
    if (!member.IsAi) {
      view->RPC("startGame", net::Target::one(member.PhotonID), true, side, static_cast<int>(i));
      continue;
    }
    if (!places || places->childCount() == 0) continue;
    // Members beyond the number of places share the last one: with four places, indexes 3 and 4
    // both use child 3.
    engine::Transform& place = *places->GetChild(std::min(static_cast<int>(i), places->childCount() - 1));
    const TeamAiShipRow row = teamAiShipRow(member.ShipsName);
    GameObject* ship = net.InstantiateSceneObject(std::string(Constants::AI_PREFIX) + std::string(row.ship), place.position(), place.rotation());
    if (!ship) continue;
    PhotonController::setUpAiShipStats(*ship, row.levelFrom, row.levelBelow);
    if (auto* stats = ship->GetComponent<ShipGameStats>()) stats->SetMyNameAndTeam(member.MyName, side, member.PhotonID);
  }
}

void PhotonTeam::startGame(int team, int spawnIndex, const PhotonMessageInfo& info) {
  // One ship per device: a second call finds MY_SHIP set and does nothing.
  if (App42Data::MY_SHIP() || (team != 0 && team != 1)) return;
  engine::Transform* places = battleMap ? (team == 0 ? battleMap->SpawnPlacesRedTeam.get() : battleMap->SpawnPlacesBlueTeam.get()) : nullptr;
  if (!places || places->childCount() == 0 || spawnIndex < 0) return;
  engine::Transform& place = *places->GetChild(std::min(spawnIndex, places->childCount() - 1));
  auto& net = PhotonNetwork::ins();
  GameObject* my = net.Instantiate(SecurePlayerPrefs::Get(keys::TrenutniBrod), place.position(), place.rotation());
  // If the saved ship name gives no object, the player sails this ship instead of sitting out the
  // battle.
  if (!my) my = net.Instantiate(Constants::ETRUSCAN, place.position(), place.rotation());
  if (!my) return;
  App42Data::MY_SHIP() = my;
  if (auto* stats = my->GetComponent<ShipGameStats>()) stats->SetMyNameAndTeam(App42Data::MY_SHIP_NAME(), team, net.localActor());
  StartCoroutine(startGameCor(static_cast<float>(net.time() - info.timestamp)));
}

engine::Co PhotonTeam::startGameCor(float delay) {
  co_await engine::waitSeconds(delay + kStartDelay);
  battleStarted_ = true;
  if (ShipController* my = shipOf(App42Data::MY_SHIP())) my->ActivateShip();
  if (PhotonNetwork::ins().isMasterClient())
    for (const auto& ref : App42Data::ALL_SHIPS())
      if (ShipController* c = shipOf(ref); c && c->IsAi) c->ActivateShip();
  if (ui_Battle) {
    ui_Battle->ShowGameInfoPnl(false);
    ui_Battle->ShowBattleButtons(true);
  }
  // Anyone who left while the ships were made may already have decided the battle.
  CheckForWinGame();
}

// ---------------------------------------------------------------- rows and the end

TeamEntry PhotonTeam::rowOf(int team, int photonId) const {
  // Any side but 0 is looked up as blue. The result is the shared entry itself, so the setters
  // below change the figures the score board reads; an unknown id gives null and they do nothing.
  const auto& side = team != 0 ? TeamBlue : TeamRed;
  auto at = std::find_if(side.begin(), side.end(), [photonId](const TeamEntry& e) { return e->PhotonID == photonId; });
  return at == side.end() ? nullptr : *at;
}

void PhotonTeam::SetScore(int team, int photonId, int score) {
  if (TeamEntry row = rowOf(team, photonId)) row->Score = score;
}

void PhotonTeam::SetKills(int team, int photonId, int kills) {
  if (TeamEntry row = rowOf(team, photonId)) row->Kills = kills;
}

void PhotonTeam::SetDeaths(int team, int photonId, int deaths) {
  if (TeamEntry row = rowOf(team, photonId)) row->Deaths = deaths;
}

bool PhotonTeam::inRoom(int photonId) const {
  const auto& players = device().local<PhotonNetwork>().playerList();
  return std::find(players.begin(), players.end(), photonId) != players.end();
}

void PhotonTeam::CheckForWinGame() {
  // Before the split there are no sides to judge, and once a winner is set a later call must not
  // run endGame again.
  if (!teamsFormed_ || winner_) return;
  std::optional<TeamSide> won = teamBattleWinner(TeamRed, TeamBlue, [this](int id) { return inRoom(id); });
  if (!won) return;
  winner_ = won;
  IsRedWin = *won == TeamSide::Red;
  endGame();
}

void PhotonTeam::endGame() {
  for (const auto& ref : App42Data::ALL_SHIPS())
    if (ShipController* c = shipOf(ref)) c->MapEnd();
  if (MapEndSound) MapEndSound->Play();
  StopAllCoroutines();
  fillTimerRunning_ = false;
  App42Data::IS_CONNECTION_OK() = false;
  if (ui_Battle) {
    ui_Battle->ShowGameInfoPnl(true);
    ui_Battle->ShowBattleButtons(false);
    if (ui_Battle->GameInfo)
      if (engine::Transform* title = ui_Battle->GameInfo->transform().Find("Title"))
        if (auto* text = title->gameObject().GetComponent<engine::Text>()) text->setText(IsRedWin ? "RED TEAM WINS" : "BLUE TEAM WINS");
  }
  // The rows must be up to date before the bonus call, which finds the player's row by its text.
  ShowGameStats();
  if (ShipController* my = shipOf(App42Data::MY_SHIP()); my && my->Team == (IsRedWin ? 0 : 1))
    Invoke("invokeGetTeamWinBonus", 3.0f);
}

void PhotonTeam::ShowGameStats() {
  TeamUiBattle* list = TeamUiBattle::Instance();
  if (!list) return;
  std::size_t row = 0;
  // Red takes the first rows and blue follows, each side ordered on its own. Red scores of 5, 9
  // and 5 give 9, then the two fives in team order, and blue starts at the fourth row. A copy is
  // sorted, so the team vectors keep the order of the ids.
  for (const auto* side : {&TeamRed, &TeamBlue}) {
    std::vector<TeamEntry> order = *side;
    std::stable_sort(order.begin(), order.end(), [](const TeamEntry& a, const TeamEntry& b) { return a->Score > b->Score; });
    const engine::Color color = side == &TeamRed ? list->ColorRedTeam : list->ColorBlueTeam;
    for (const TeamEntry& e : order) {
      // Members beyond the available rows are not shown, and rows after the last member keep their
      // old text.
      if (row >= list->PlayersUI.size()) return;
      const bool mine = list->isLocal(*e);
      auto put = [&](const char* name, std::string value) {
        if (engine::Text* t = list->rowText(row, name)) t->setText(mine ? highlightedText(value) : value);
      };
      put("Name", engine::RichText::Escape(e->MyName));
      put("Score", std::to_string(e->Score));
      put("Kills", std::to_string(e->Kills));
      put("Deaths", std::to_string(e->Deaths));
      list->setRowColor(row, color);
      ++row;
    }
  }
}

// Finds the local player's row by comparing shown text, so name and score must be escaped and
// highlighted exactly as ShowGameStats does it. If the score has changed since the rows were
// written, no row matches and no gold is shown.
void PhotonTeam::invokeGetTeamWinBonus() {
  TeamEntry me = findEntry(allPlayers, device().local<PhotonNetwork>().localActor());
  if (!me || me->IsAi || me->Score <= 0) return;
  TeamUiBattle* list = TeamUiBattle::Instance();
  if (!list) return;
  const std::string name = highlightedText(engine::RichText::Escape(me->MyName));
  const std::string score = highlightedText(std::to_string(me->Score));
  for (std::size_t row = 0; row < list->PlayersUI.size(); ++row) {
    engine::Text* n = list->rowText(row, "Name");
    engine::Text* s = list->rowText(row, "Score");
    if (!n || !s || n->text() != name || s->text() != score) continue;
    ParticleEfects* fx = ParticleEfects::Instance();
    GameObject* popup = fx ? fx->GetGoldToGet() : nullptr;
    // The animation gets twice the score: 80 for a score of 40.
    if (auto* gold = popup ? popup->GetComponent<EarnedGold>() : nullptr) gold->StartAnimation(s->transform().position(), 2 * me->Score);
    return;
  }
}

}  // namespace game
