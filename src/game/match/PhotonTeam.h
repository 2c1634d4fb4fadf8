#pragma once
// The team battle on one device: red against blue, one life per ship, one game per room.
//
// While the room waits, every device keeps a waiting list built from the entries the
// players and the master client announce. A fill counter rises by one every one to five
// seconds; the master tops the list up with AI entries to reach it (and drops AI entries
// when players overfill it). When a list holds exactly as many entries as the battle has
// ships, a three-second counter runs; then the master balances the list into two teams by
// ship strength, sends the teams to everybody by player id, creates the AI ships at their
// team's spawn places and tells each human player its team and place. All ships are put
// into play three seconds after that message was sent. When every member of a side is out
// (sunk, or its player gone) the other side wins: the score board shows, and the winners
// earn twice their score in gold.
//
// A player who enters once the teams are formed gets no ship: he is told so and watches.
//
// PhotonTeam.cpp holds the room's life; PhotonTeamConnection.cpp the lobby, the ping check
// and the status line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/battle/ship/TeamRecords.h"
#include "game/match/MatchController.h"
#include "game/match/PingCheck.h"
#include "game/match/TeamPlayerData.h"
#include "game/match/TeamWinCheck.h"
#include "game/shared/NetworkEvents.h"
#include "net/Messages.h"
#include "game/shared/RemoteCall.h"

namespace game {

class BattleMap;
class UI_Battle;

class PhotonTeam final : public engine::Component, public NetworkEvents, public MatchController, public TeamRecords {
 public:
  static constexpr int kPingTooHigh = game::kPingTooHigh;  // ms
  static constexpr float kStartDelay = 3.0f;  // seconds from the teams' message to the battle

  // The live controller of the current device's team battle, or null.
  static PhotonTeam* Instance();

  // ---- scene settings
  int NumberOfPlayers = 6;       // ships per battle, and the room's player limit
  float FillStepSeconds = 0.0f;  // the fill counter's step; 0: a random 1 to 5 whole seconds
  engine::Ref<engine::Text> PhotonMsg;  // the status line; its parent is the status panel
  engine::Ref<engine::AudioSource> MapEndSound;
  std::vector<std::string> allShipsNames;  // ships AI entries may take

  // ---- state
  std::vector<TeamEntry> allPlayers;  // the waiting list, in the order entries arrived here
  std::vector<TeamEntry> TeamRed, TeamBlue;
  bool IsRedWin = false;
  int startTime = 1;  // the fill counter: how many entries the list should hold by now
  bool isSwitchMasterSent = false;

  // The teams have been formed (on this device).
  bool teamsFormed() const { return teamsFormed_; }
  // The game is over, and who won.
  std::optional<TeamSide> winner() const { return winner_; }
  // The battle has begun on this device (ships put into play, or this device only watches).
  bool battleStarted() const { return battleStarted_; }
  // This device's player is a member of a team.
  bool isMember() const;
  // How many start counters this device has started (one per time the list became full).
  int startCounters() const { return startCounters_; }

  // ---- TeamRecords
  void SetScore(int team, int photonId, int score) override;
  void SetKills(int team, int photonId, int kills) override;
  void SetDeaths(int team, int photonId, int deaths) override;
  void CheckForWinGame() override;
  void ShowGameStats() override;

  // ---- remote calls on the controller's scene view
  void updateMapAndTime(int mapIndex, int totalSeconds);
  void updateMyData(int photonId, std::string myName, std::string shipsName, bool isAi, const PhotonMessageInfo& info);
  void sincTeams(std::vector<int> teamRedID, std::vector<int> teamBlueID);
  void startGame(int team, int spawnIndex, const PhotonMessageInfo& info);
  void removeAi(int photonId);

  // ---- network events
  void OnJoinedLobby() override;
  void OnPhotonRandomJoinFailed() override;
  void OnJoinedRoom() override;
  void OnConnectionFail() override;
  void OnPhotonMaxCccuReached() override;
  void OnPhotonPlayerConnected(net::ActorId player) override;
  void OnPhotonPlayerDisconnected(net::ActorId player) override;
  void OnMasterClientRequestAnswered(bool accepted) override;

  void showPhotonInfoMsg(std::string_view msg, float shownTime);
  void deletePhotonMsg();
  // Twice the local player's score in gold, flying from his score board row.
  void invokeGetTeamWinBonus();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Co startTimer();
  engine::Co startGameCounter();
  engine::Co startGameCor(float delay);
  engine::Co checkPing();
  void createRoom();
  void addEntry(TeamEntry entry);
  void rebuildTeams();
  void createTeam(const std::vector<TeamEntry>& team, int side);
  void endGame();
  void sendMyEntry(net::Target target);
  void sendTeamStateTo(net::ActorId player);
  void refreshList();
  bool inRoom(int photonId) const;
  TeamEntry rowOf(int team, int photonId) const;

  engine::Ref<UI_Battle> ui_Battle;
  engine::Ref<BattleMap> battleMap;
  std::vector<int> redIds_, blueIds_;  // the teams as the master sent them
  bool teamsFormed_ = false;
  bool battleStarted_ = false;
  std::optional<TeamSide> winner_;
  bool handingOver_ = false;  // a master hand-over for a slow ping awaits its answer
  bool fillTimerRunning_ = false;
  int startCounters_ = 0;
};

}  // namespace game
