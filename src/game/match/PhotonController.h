#pragma once
// The free-for-all match on one device. It connects, finds or creates a room of up to ten
// players, creates and places the local player's ship, and keeps the room lively: the
// master client fills the room with AI-captained ships, tops it up as players come and go,
// respawns sunk AI ships, ends each map when its time runs out and starts the next. It
// brings late joiners up to date, hands the master role on when its own connection is slow,
// and recovers from a room that never answers by making a fresh one.
//
// Every device creates and respawns its own ship and tells newcomers about it; only the
// master client decides for the room. The same component drives the offline tutorial
// (IsTutorial) and the levels mode (IsLevel), which use only parts of it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/match/MatchController.h"
#include "game/match/PingCheck.h"
#include "game/shared/NetworkEvents.h"
#include "game/shared/RemoteCall.h"

namespace game {

class BattleMap;
class UI_Battle;
struct AiShipRow;

class PhotonController final : public engine::Component, public NetworkEvents, public MatchController {
 public:
  static constexpr int kRoomSize = 10;
  static constexpr int kMaxShips = 9;      // AI ships + players while players are fewer than nine
  static constexpr int kPingTooHigh = game::kPingTooHigh;  // ms

  // The live controller of the current device's battle, or null.
  static PhotonController* ins();

  // ---- scene settings
  bool isTutorialScene = false;  // `IsTutorial`
  bool isLevelScene = false;     // `IsLevel`
  engine::Ref<engine::Transform> TutorialSpawnPoint;
  std::vector<engine::Ref<engine::Transform>> AiShips;  // levels mode: holders of the chasing ships
  int SpawnTime = 3;  // seconds from joining until the ship is first placed
  int FirstMapSeconds = 0;  // a new room's first map: 0 for a random 60 to 599 seconds
  engine::Ref<engine::Text> PhotonMsg;            // the status line; its parent is the status panel
  engine::Ref<engine::AudioSource> MapEndSound;
  engine::Ref<engine::GameObject> levelfail;      // levels mode: the failed panel

  // ---- state
  int aiYPosition = 1;  // AI ships created on this device, from 1
  bool isCleanRoom = false;
  bool isSwitchMasterSent = false;

  // ---- MatchController
  void StartSpawnShip(float respawnTime) override;
  void RespawnAiShip(float respawnTime, engine::GameObject& ship) override;
  bool IsTutorial() const override { return isTutorialScene; }
  bool IsLevel() const override { return isLevelScene; }
  void MapEnd() override;
  void ChangeMap() override;

  // Connect (also what the first frame does).
  void StartPhotonGame();

  // ---- remote calls (on the controller's scene view, from the master client)
  void updateMapAndTime(int mapIndex, int totalSeconds);
  void mapEnd(int nextMapTimeSeconds);
  void GetShipsReadyForNextMap(int mapIndex);

  // ---- network events
  void OnJoinedLobby() override;
  void OnPhotonRandomJoinFailed() override;
  void OnJoinedRoom() override;
  void OnFailedToConnectToPhoton() override;
  void OnConnectionFail() override;
  void OnReconnecting() override;
  void OnPhotonMaxCccuReached() override;
  void OnPhotonPlayerConnected(net::ActorId player) override;
  void OnMasterClientSwitched(net::ActorId newMaster) override;
  void OnMasterClientRequestAnswered(bool accepted) override;

  // The status line: `shownTime` seconds (0: until the next frame), or until replaced when
  // negative.
  void showPhotonInfoMsg(std::string_view msg, float shownTime);
  void deletePhotonMsg();

  // The local player's place among the room's actor numbers, ascending; -1 when absent.
  int getMySpawnIndex() const;
  // Creates a room-owned AI ship below the sea, with figures from its table row (master).
  engine::GameObject* createRandomAiShip();
  // Sets an AI ship's figures from five draws of its upgrade level.
  static void setUpAiShipStats(engine::GameObject& aiShip, int minUpdates, int maxUpdates);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Co spawnShip(float respawnTime);
  engine::Co respawnAiShip(float respawnTime, engine::Ref<engine::GameObject> ship);
  engine::Co spawnAiShips();
  engine::Co checkPing();
  engine::Co recreateRoom();
  engine::Co failedToConnect();
  void createRoom();
  void fillTheRoomWithAiShips();
  void firstPlacement();
  void rePlacement();
  void deadRoomRecovery();
  void placeAtMySpawnIndex();
  void respawnAt(engine::Transform* place);
  bool inFreeForAllScene() const { return !isTutorialScene && !isLevelScene; }
  std::vector<engine::GameObject*> aiShipsInBattle() const;

  // The local player's score when the connection dropped: given to the new ship when the
  // device is back in the same room.
  struct KeptStats {
    int points = 0, kills = 0, deaths = 0;
  };
  std::optional<KeptStats> keptStats_;
  void restoreKeptStats(engine::GameObject& ship);

  engine::Ref<UI_Battle> ui_Battle;
  engine::Ref<BattleMap> battleMap;
  bool handingOver_ = false;  // a master hand-over for a slow ping awaits its answer
};

}  // namespace game
