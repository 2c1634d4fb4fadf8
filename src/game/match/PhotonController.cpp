/*
 * Runs a battle scene from connecting to the room through every map change. Start leads by way of
 * OnJoinedLobby to OnJoinedRoom, which starts the coroutines that spawn ships and watch the ping.
 * The map cycle belongs to the master: MapEnd and ChangeMap only send calls, and mapEnd and
 * GetShipsReadyForNextMap do the work on every device, the master's included. The battle map's
 * IsMapRestarting tells the pause from a running map and decides how ships are placed. Each change
 * of phase stops all coroutines, so the next one has to start those it needs.
 */
#include "game/match/PhotonController.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ai/AiNames.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/Gun.h"
#include "game/levels/FollowPlayer.h"
#include "game/levels/LevelAdverts.h"
#include "game/match/AiShipTable.h"
#include "game/match/BattleMap.h"
#include "game/match/PingCheck.h"
#include "game/match/MasterValues.h"
#include "game/menu/PlayerStats.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"
#include "game/shared/Constants.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/SceneInstance.h"
#include "game/tutorial/Tutorial.h"

namespace game {

using engine::GameObject;
using engine::Quaternion;
namespace Random = engine::Random;
using engine::Vector3;

PhotonController* PhotonController::ins() { return SceneInstance<PhotonController>::get(); }

void PhotonController::Awake() {
  SceneInstance<PhotonController>::set(*this);
  App42Data::GAME_TYPE() = GameType::FreeForAll;
  App42Data::ALL_SHIPS().clear();
  ui_Battle = GetComponent<UI_Battle>();
  battleMap = GetComponent<BattleMap>();
  // With no ship of its own on record, spawnShip takes the branch that creates one.
  App42Data::MY_SHIP() = nullptr;
  App42Data::MY_SHIP_NAME() = PlayerStats::BattleName();
  if (GameObject* myName = GameObject::Find("MyName"))
    if (auto* text = myName->GetComponent<engine::Text>())
      text->setText(inFreeForAllScene() ? App42Data::MY_SHIP_NAME() : "Player");

  auto* view = GetComponent<PhotonView>();
  if (view->viewID() == 0) view->setSceneView(kMatchControllerViewId);
  // These names have to match the ones given to RPC further down, as the calls are found by name.
  view->AddRpc("updateMapAndTime", Sender::Master, *this, &PhotonController::updateMapAndTime);
  view->AddRpc("mapEnd", Sender::Master, *this, &PhotonController::mapEnd);
  view->AddRpc("GetShipsReadyForNextMap", Sender::Master, *this, &PhotonController::GetShipsReadyForNextMap);
  // The name under which showPhotonInfoMsg schedules and cancels the hiding of the message.
  expose("deletePhotonMsg", [this] { deletePhotonMsg(); });
}

void PhotonController::Start() {
  // The tutorial and the levels are played on this device alone.
  if (isTutorialScene || isLevelScene) {
    SpawnTime = 1;
    App42Data::IS_CONNECTION_OK() = true;
    // Offline mode has to be on before OnJoinedLobby, which creates the room. That step is called
    // by hand because this path never connects to a server.
    PhotonNetwork::ins().setOfflineMode(true);
    OnJoinedLobby();
    return;
  }
  StartPhotonGame();
}

void PhotonController::OnDestroy() {
  // The scene is going: in free-for-all the room is left with it.
  if (inFreeForAllScene() && PhotonNetwork::ins().inRoom()) PhotonNetwork::ins().Disconnect();
}

void PhotonController::StartPhotonGame() {
  showPhotonInfoMsg("", -1);
  PhotonNetwork::ins().ConnectUsingSettings(Constants::PHOTON_VERSION);
}

// ---------------------------------------------------------------- lobby and rooms

void PhotonController::OnJoinedLobby() {
  if (isTutorialScene || isLevelScene) {
    PhotonNetwork::ins().CreateRoom({.maxPlayers = 1, .isOpen = true, .isVisible = false, .cleanupCacheOnLeave = false});
    return;
  }
  // recreateRoom sets this flag, so a device that has left a dead room opens a new one instead of
  // being sent back by a random join.
  if (App42Data::IS_CREATE_ROOM())
    createRoom();
  else
    PhotonNetwork::ins().JoinRandomRoom();
  showPhotonInfoMsg("CONNECTED TO THE SERVER", -1);
}

// No room to join means that this device opens one.
void PhotonController::OnPhotonRandomJoinFailed() { createRoom(); }

void PhotonController::createRoom() {
  PhotonNetwork::ins().CreateRoom({.maxPlayers = kRoomSize, .isOpen = true, .isVisible = true, .cleanupCacheOnLeave = true});
  showPhotonInfoMsg("JOINING BATTLE", -1);
}

// Runs on entering a room and again at each map change, when GetShipsReadyForNextMap calls it. In
// the second case IsMapRestarting is set, so the master keeps the map it has just been given and
// the AI ships already there, and only starts their spawning again.
void PhotonController::OnJoinedRoom() {
  auto& net = PhotonNetwork::ins();
  // A score saved by OnReconnecting counts only in the room where it was earned.
  if (!net.rejoinedRoom()) keptStats_.reset();
  // Ends the loops of an earlier run, so there are never two spawners or two ping checks side by
  // side.
  StopAllCoroutines();
  if (GameObject* tips = GameObject::Find("TipsTxt")) tips->SetActive(false);
  if (inFreeForAllScene()) {
    deletePhotonMsg();
    if (ui_Battle) ui_Battle->ShowGameInfoPnl(true);
    if (net.isMasterClient()) {
      if (battleMap && !battleMap->IsMapRestarting) {
        battleMap->CreateRandomMap();
        // The upper end of an integer range is left out, so a random first map lasts 60 to 599 s.
        int length = FirstMapSeconds > 0 ? FirstMapSeconds : Random::Range(60, 600);
        // The timer has to run before the room is filled, because fillTheRoomWithAiShips works out
        // the scores from the map's time.
        battleMap->StartMapTimer(battleMap->Now() + MapClock::Seconds(length));
        fillTheRoomWithAiShips();
      }
      StartCoroutine(spawnAiShips());
    }
    StartCoroutine(checkPing());
  }
  StartCoroutine(spawnShip(static_cast<float>(SpawnTime)));
}

// ---------------------------------------------------------------- the local ship

void PhotonController::StartSpawnShip(float respawnTime) { StartCoroutine(spawnShip(respawnTime)); }

// Creates the local ship if there is none and places it after the wait; an existing ship only
// waits and is placed again. Both a sinking and a map change come through here.
engine::Co PhotonController::spawnShip(float respawnTime) {
  // A reference to the shared entry, not a copy: assigning to it below is what makes the new ship
  // known as MY_SHIP to the rest of the game.
  auto& my = App42Data::MY_SHIP();
  if (!my) {
    auto& net = PhotonNetwork::ins();
    // Below the sea at a depth of its own: by actor number, which the room never gives out
    // twice. (A place in the player list can be an earlier player's, whose copy still
    // waits there for its spawn state: the two would collide and sink each other.)
    int k = net.localActor() > 0 ? net.localActor() : Random::Range(1, 100);
    std::string ship = SecurePlayerPrefs::Get(keys::TrenutniBrod);
    // Actor 3 waits at y = -300. If the stored name makes no ship, Constants::ETRUSCAN is tried,
    // and if that fails too, the coroutine ends with no ship.
    my = net.Instantiate(ship, Vector3(0, -100.0f * k, 0), Quaternion::identity());
    if (!my) my = net.Instantiate(Constants::ETRUSCAN, Vector3(0, -100.0f * k, 0), Quaternion::identity());
    if (!my) co_return;
    // Levels mode: the chasing ships follow the new ship.
    for (auto& holder : AiShips)
      if (holder && holder->gameObject().activeInHierarchy())
        for (engine::Transform* enemy : holder->children())
          if (auto* follow = enemy->gameObject().GetComponent<FollowPlayer>()) follow->Player = my->transform();
    // The name goes first, since restoreKeptStats sends stats->Name along with the kept score.
    if (auto* stats = my->GetComponent<ShipGameStats>()) stats->SetMyName(App42Data::MY_SHIP_NAME());
    restoreKeptStats(*my);
    co_await engine::waitSeconds(respawnTime);
    firstPlacement();
  } else {
    co_await engine::waitSeconds(respawnTime);
    rePlacement();
  }
  if (ui_Battle) {
    ui_Battle->ShowGameInfoPnl(false);
    ui_Battle->ShowBattleButtons(true);
  }
}

// Does nothing without a ship or a place, so callers can pass on the result of a search that found
// no free point.
void PhotonController::respawnAt(engine::Transform* place) {
  GameObject* my = App42Data::MY_SHIP().get();
  if (!my || !place) return;
  if (auto* ship = my->GetComponent<ShipController>()) ship->RespawnShip(*place);
}

// Used at the start of a map, when all ships are placed at about the same time: an index of its
// own keeps each player off the others' places without a message. A free point is the fallback
// when the index is -1 or past the list. battleMap must not be null.
void PhotonController::placeAtMySpawnIndex() {
  int index = getMySpawnIndex();
  if (index >= 0 && index < static_cast<int>(battleMap->SpawnPlaces.size()))
    respawnAt(battleMap->SpawnPlaces[static_cast<std::size_t>(index)].get());
  else
    respawnAt(battleMap->GetEmtySpawnPoint());
  // From here on the map counts as running on this device, and later respawns look for a free
  // point again.
  battleMap->IsMapRestarting = false;
}

void PhotonController::firstPlacement() {
  if (isTutorialScene || (isLevelScene && TutorialSpawnPoint)) {
    respawnAt(TutorialSpawnPoint.get());
    return;
  }
  // A missing battleMap also gives a null place, so the branches after the null test can use
  // battleMap unchecked.
  engine::Transform* place = battleMap ? battleMap->GetEmtySpawnPoint() : nullptr;
  if (!place) {
    deadRoomRecovery();
  } else if (!battleMap->IsMapRestarting) {
    respawnAt(place);
  } else {
    placeAtMySpawnIndex();
  }
}

// In levels mode a sunk ship ends the level instead of coming back. Otherwise a running map gives
// any free point, and a map that is just starting gives the player's own index.
void PhotonController::rePlacement() {
  if (isLevelScene) {
    if (levelfail) levelfail->SetActive(true);
    PhotonNetwork::ins().Disconnect();
    showInterstitial(device(), "level failed");
    return;
  }
  if (isTutorialScene) {
    respawnAt(TutorialSpawnPoint.get());
  } else if (battleMap && !battleMap->IsMapRestarting) {
    respawnAt(battleMap->GetEmtySpawnPoint());
  } else if (battleMap) {
    placeAtMySpawnIndex();
  }
}

// Every device sorts the same actor numbers, so each finds a different index. With actors 7, 2 and
// 5 in the room, the order is 2, 5, 7 and actor 5 gets index 1. The result is -1 if this device is
// not in the list.
int PhotonController::getMySpawnIndex() const {
  auto& net = PhotonNetwork::ins();
  std::vector<net::ActorId> actors = net.playerList();
  std::sort(actors.begin(), actors.end());
  auto at = std::find(actors.begin(), actors.end(), net.localActor());
  return at == actors.end() ? -1 : static_cast<int>(at - actors.begin());
}

// ---------------------------------------------------------------- dead rooms

void PhotonController::deadRoomRecovery() {
  auto& net = PhotonNetwork::ins();
  if (net.GetPing() < kPingTooHigh) {
    // Set before the request, as it is how those callbacks tell this case from an ordinary
    // hand-over.
    isCleanRoom = true;
    net.SetMasterClient(net.localActor());
  } else {
    StartCoroutine(recreateRoom());
  }
}

engine::Co PhotonController::recreateRoom() {
  co_await engine::nextFrame();
  // Has to be set before the scene loads again, because OnJoinedLobby reads it to choose between
  // creating and joining.
  App42Data::IS_CREATE_ROOM() = true;
  PhotonNetwork::ins().Disconnect();
  co_await engine::nextFrame();
  device().scenes().LoadScene("BattleMap");
}

// ---------------------------------------------------------------- AI ships

std::vector<GameObject*> PhotonController::aiShipsInBattle() const {
  std::vector<GameObject*> ships;
  for (auto& ref : App42Data::ALL_SHIPS())
    if (GameObject* o = ref.get())
      if (auto* c = o->GetComponent<ShipController>(); c && c->IsAi) ships.push_back(o);
  return ships;
}

// Returns a ship that still waits below the sea, without a name; the caller names and places it.
// Null if it could not be created.
GameObject* PhotonController::createRandomAiShip() {
  const AiShipRow& row = aiShipRow(Random::Range(1, kAiRollMax + 1));
  int v = GetComponent<PhotonView>()->viewID();
  // Each ship gets a depth of its own from the growing counter, away from the players' ships,
  // which wait at x = 0. With view number 1 and a counter of 4 the place is (100, -400, 0).
  Vector3 below(100.0f * v, -100.0f * aiYPosition, 0);
  GameObject* ship = PhotonNetwork::ins().InstantiateSceneObject(std::string(Constants::AI_PREFIX) + std::string(row.ship),
                                                                 below, Quaternion::identity());
  if (!ship) return nullptr;
  setUpAiShipStats(*ship, row.levelFrom, row.levelBelow);
  ++aiYPosition;
  // Everyone in the room gets the deck battery's figures now (a newcomer gets them when it
  // enters), so any of them can drive the ship as a later master.
  auto* ai = ship->GetComponent<AI>();
  if (auto* view = ship->GetComponent<PhotonView>(); view && ai && ai->LongRangeGun)
    view->RPC("sincAiGun", net::Target::others(), true, ai->LongRangeGun->Damage(), ai->LongRangeGun->MaxRange());
  return ship;
}

// Each figure has its own draw, so one ship can be fast but frail. The upper bound is left out: 3
// and 6 give levels 3, 4 or 5.
void PhotonController::setUpAiShipStats(GameObject& aiShip, int minUpdates, int maxUpdates) {
  auto draw = [&] { return Random::Range(minUpdates, maxUpdates); };
  if (auto* ship = aiShip.GetComponent<ShipController>()) {
    ship->setSpeed(AiShipFigures::speed(draw()));
    ship->setRotationSpeed(AiShipFigures::rotationSpeed(draw()));
    ship->setHealth(AiShipFigures::health(draw()));
  }
  if (auto* ai = aiShip.GetComponent<AI>(); ai && ai->LongRangeGun) {
    ai->LongRangeGun->setDamage(AiShipFigures::deckDamage(draw()));
    ai->LongRangeGun->setMaxRange(AiShipFigures::deckRange(draw()));
  }
}

// Gives a new room 4 to 8 AI ships with scores that look as if the map had been running for a
// while. Needs the map and its timer in place.
void PhotonController::fillTheRoomWithAiShips() {
  auto* names = GetComponent<AiNames>();
  int n = Random::Range(4, 9);
  int m = battleMap->GetMapTimeInSeconds() / 60;
  // The less time is left, the higher the scores start: 240 s gives m = 4 and a base of 3, while
  // 120 s gives m = 2 and a base of 4.
  int base = engine::Mathf::RoundToInt(0.5f * static_cast<float>(10 - m));
  for (int i = 0; i < n; ++i) {
    GameObject* ship = createRandomAiShip();
    if (!ship) continue;
    auto* stats = ship->GetComponent<ShipGameStats>();
    stats->SetMyName(names ? names->GetRandomAiName() : "AI");
    // Later ships spread wider: with a base of 3, the ship at i = 5 gets 3 to 7 kills and 3 to 8
    // deaths. Four kills are then worth 200 to 245 points.
    int kills = base + Random::Range(0, i);
    int deaths = base + Random::Range(0, i + 1);
    stats->setKills(kills);
    stats->setDeaths(deaths);
    stats->AddPoints(50 * kills + 5 * Random::Range(0, 10));
    if (engine::Transform* place = battleMap->GetEmtySpawnPoint()) ship->GetComponent<ShipController>()->RespawnShip(*place);
  }
}

// The master's loop that tops the room up with AI ships, one at a time. It checks its role after
// each wait and ends once that is lost; OnMasterClientSwitched starts it on the new master.
engine::Co PhotonController::spawnAiShips() {
  co_await engine::waitSeconds(static_cast<float>(Random::Range(10, 20)));
  for (;;) {
    auto& net = PhotonNetwork::ins();
    if (!net.isMasterClient() || !net.connected()) co_return;
    // At most kMaxShips - 1 before adding, so the new ship brings the total to kMaxShips at the
    // most.
    if (static_cast<int>(aiShipsInBattle().size() + net.playerList().size()) <= kMaxShips - 1) {
      // Held as a Ref and tested again after the frame, since the ship can be destroyed during the
      // wait.
      engine::Ref<GameObject> ship = createRandomAiShip();
      co_await engine::nextFrame();
      if (ship) {
        auto* names = GetComponent<AiNames>();
        ship->GetComponent<ShipGameStats>()->SetMyName(names ? names->GetRandomAiName() : "AI");
        if (engine::Transform* place = battleMap->GetEmtySpawnPoint())
          ship->GetComponent<ShipController>()->RespawnShip(*place);
      }
    }
    co_await engine::waitSeconds(static_cast<float>(Random::Range(1, 10)));
  }
}

void PhotonController::RespawnAiShip(float respawnTime, GameObject& ship) {
  StartCoroutine(respawnAiShip(respawnTime, engine::Ref<GameObject>(ship)));
}

// The Ref is taken by value so that it lives in the coroutine through the wait. The ship can be
// gone by then, for example when it had to make way for a newcomer.
engine::Co PhotonController::respawnAiShip(float respawnTime, engine::Ref<GameObject> ship) {
  co_await engine::waitSeconds(respawnTime);
  if (!ship) co_return;
  // Only the master places AI ships: after a hand-over this device's placement would reach
  // nobody else, and the ship would be back on this screen only.
  if (!isTutorialScene && !PhotonNetwork::ins().isMasterClient()) co_return;
  if (isTutorialScene) {
    // The tutorial counts its targets; sunk ones do not come back.
    if (auto* lessons = scene().FindObjectOfType<Tutorial>()) lessons->ShipDestroyed(*ship);
    if (ship) PhotonNetwork::ins().Destroy(*ship);
    co_return;
  }
  if (engine::Transform* place = battleMap->GetEmtySpawnPoint()) ship->GetComponent<ShipController>()->RespawnShip(*place);
}

// ---------------------------------------------------------------- newcomers and masters

void PhotonController::OnPhotonPlayerConnected(net::ActorId player) {
  auto& net = PhotonNetwork::ins();
  if (net.isMasterClient()) {
    auto& ships = App42Data::ALL_SHIPS();
    // When the list already holds kMaxShips ships, one AI ship makes way for the newcomer's.
    if (ships.size() + 1 > static_cast<std::size_t>(kMaxShips)) {
      std::vector<GameObject*> ai = aiShipsInBattle();
      if (!ai.empty()) {
        GameObject* first = ai.front();
        // Taken off the list before it is destroyed, so that aiShipsInBattle below no longer
        // returns it.
        std::erase_if(ships, [first](const engine::Ref<GameObject>& r) { return r.get() == first; });
        net.Destroy(*first);
      }
    }
    GetComponent<PhotonView>()->RPC("updateMapAndTime", net::Target::one(player), true, battleMap->MapsIndex,
                                    battleMap->GetMapTimeInSeconds());
    for (GameObject* ai : aiShipsInBattle()) {
      ai->GetComponent<ShipGameStats>()->sendMyStats(player);
      // An inactive ship sends its score but no ship state, so the newcomer does not see it
      // afloat.
      if (ai->activeSelf()) ai->GetComponent<ShipController>()->SendMyShipStats(player);
    }
  }
  if (GameObject* my = App42Data::MY_SHIP().get()) {
    if (my->activeSelf()) my->GetComponent<ShipController>()->SendMyShipStats(player);
    my->GetComponent<ShipGameStats>()->sendMyStats(player);
  }
  // During the pause the newcomer needs this as well: updateMapAndTime leaves IsMapRestarting
  // alone, and without that flag the device would drop the call that starts the next map.
  if (net.isMasterClient() && battleMap->IsMapRestarting)
    GetComponent<PhotonView>()->RPC("mapEnd", net::Target::one(player), true, battleMap->GetMapTimeInSeconds());
}

// For a device that has just become master, this picks up the map cycle where the old master left
// it. Time left on the map restarts the spawner, a map whose time is up is ended, and a pause that
// is over leads to the next map. A pause still running needs nothing, as its countdown calls
// ChangeMap.
void PhotonController::OnMasterClientSwitched(net::ActorId newMaster) {
  auto& net = PhotonNetwork::ins();
  if (isCleanRoom) {
    isCleanRoom = false;
    // Closed before leaving, so that no one else can join the dead room.
    net.setRoomOpen(false);
    StartCoroutine(recreateRoom());
    return;
  }
  if (!net.isMasterClient() || !battleMap) return;
  if (!battleMap->IsMapRestarting) {
    if (MapClock::TotalSeconds(battleMap->MapTimeLeft) > 0)
      StartCoroutine(spawnAiShips());
    else
      MapEnd();
  } else if (MapClock::TotalSeconds(battleMap->MapNextTimeLeft) <= 0) {
    ChangeMap();
  }
}

void PhotonController::OnMasterClientRequestAnswered(bool accepted) {
  if (isCleanRoom && !accepted) {
    // The relay lets only the master hand its role on: the dead room is left and made anew.
    isCleanRoom = false;
    StartCoroutine(recreateRoom());
    return;
  }
  // Only an accepted hand-over stops the AI ships here. After a refusal this device is still
  // master and they have to keep running.
  if (!handingOver_) return;
  handingOver_ = false;
  if (!accepted) return;
  // The new master starts the captains; this device stops its own.
  for (auto& ref : App42Data::ALL_SHIPS())
    if (GameObject* o = ref.get())
      if (auto* ai = o->GetComponent<AI>()) ai->MapEnd();
}

// ---------------------------------------------------------------- ping

engine::Co PhotonController::checkPing() {
  while (PhotonNetwork::ins().connected()) {
    CheckPingOnce(ui_Battle.get(), isSwitchMasterSent, handingOver_);
    co_await engine::waitSeconds(1.0f);
  }
}

// ---------------------------------------------------------------- maps

void PhotonController::MapEnd() {
  if (!PhotonNetwork::ins().isMasterClient() || !battleMap) return;
  // Moved to the end of the pause first, because GetMapTimeInSeconds on the next line, and later
  // for newcomers, has to give the seconds of the pause.
  battleMap->MapTime = battleMap->Now() + MapClock::Seconds(battleMap->RestartMapTimeInSeconds);
  GetComponent<PhotonView>()->RPC("mapEnd", net::Target::allViaServer(), true, battleMap->GetMapTimeInSeconds());
}

void PhotonController::mapEnd(int sentSeconds) {
  if (MapEndSound) MapEndSound->Play();
  if (!battleMap) return;
  // With a scene pause of 20 s, a sent 25 becomes 20 and a sent -1 becomes 0.
  const int nextMapTimeSeconds = rulesOf(*battleMap, FirstMapSeconds).heldPauseSeconds(sentSeconds);
  if (nextMapTimeSeconds != sentSeconds) device().log().warn("mapEnd: a pause of {} s held to {} s", sentSeconds, nextMapTimeSeconds);
  battleMap->IsMapRestarting = true;
  for (auto& ref : App42Data::ALL_SHIPS())
    if (GameObject* o = ref.get())
      if (auto* ship = o->GetComponent<ShipController>()) ship->MapEnd();
  if (ui_Battle) ui_Battle->ShowNextMapTime();
  if (GameObject* my = App42Data::MY_SHIP().get()) my->GetComponent<ShipGameStats>()->ShowGameStats();
  // Stops the spawner, the ping check and any respawn still waiting. A ship sunk just before the
  // end is therefore placed with the next map, when OnJoinedRoom starts spawnShip again.
  StopAllCoroutines();
  App42Data::IS_CONNECTION_OK() = false;
  battleMap->StartNextMap(battleMap->Now() + MapClock::Seconds(nextMapTimeSeconds));
}

void PhotonController::ChangeMap() {
  if (!PhotonNetwork::ins().isMasterClient() || !battleMap) return;
  GetComponent<PhotonView>()->RPC("GetShipsReadyForNextMap", net::Target::allViaServer(), true,
                                  battleMap->GetNextMapIndex());
}

void PhotonController::GetShipsReadyForNextMap(int mapIndex) {
  if (!battleMap) return;
  // The next map comes only after a map has ended, and is one of the rotation.
  if (!battleMap->IsMapRestarting || !rulesOf(*battleMap, FirstMapSeconds).isMapIndex(mapIndex)) {
    device().log().warn("GetShipsReadyForNextMap({}) dropped: {}", mapIndex,
               battleMap->IsMapRestarting ? "no such map" : "the map is still running");
    return;
  }
  battleMap->IsMapRestarting = true;
  // The new map has to stand before OnJoinedRoom and the loop below place ships, since both use
  // its spawn places.
  battleMap->CreateMap(mapIndex);
  battleMap->StartMapTimer(battleMap->Now() + MapClock::Seconds(battleMap->MapTimeInSeconds));
  if (GameObject* my = App42Data::MY_SHIP().get()) my->GetComponent<ShipGameStats>()->ResetStats();
  // Everyone starts the new map at once, without the usual wait before a spawn.
  SpawnTime = 0;
  OnJoinedRoom();
  auto& net = PhotonNetwork::ins();
  if (!net.isMasterClient()) return;
  // AI ships take the places after the players'. With 3 players, those hold indices 0 to 2 and the
  // first AI ship gets 3. Past the end of the list the count wraps round: with 12 places, 12
  // becomes 0.
  std::size_t k = net.playerList().size();
  for (GameObject* ai : aiShipsInBattle()) {
    ai->GetComponent<ShipGameStats>()->ResetStats();
    if (!battleMap->SpawnPlaces.empty())
      ai->GetComponent<ShipController>()->RespawnShip(*battleMap->SpawnPlaces[k % battleMap->SpawnPlaces.size()]);
    ++k;
  }
}

void PhotonController::updateMapAndTime(int mapIndex, int sentSeconds) {
  if (!battleMap) return;
  const MapRules rules = rulesOf(*battleMap, FirstMapSeconds);
  // A wrong index is dropped whole, as no other map could stand in for it, whereas a wrong time
  // can still be brought to its nearest limit.
  if (!rules.isMapIndex(mapIndex)) {
    device().log().warn("updateMapAndTime dropped: no map {}", mapIndex);
    return;
  }
  const int totalSeconds = rules.heldMapSeconds(sentSeconds);
  if (totalSeconds != sentSeconds) device().log().warn("updateMapAndTime: a map of {} s held to {} s", sentSeconds, totalSeconds);
  battleMap->CreateMap(mapIndex);
  battleMap->StartMapTimer(battleMap->Now() + MapClock::Seconds(totalSeconds));
}

// ---------------------------------------------------------------- failures and the status line

void PhotonController::OnFailedToConnectToPhoton() { StartCoroutine(failedToConnect()); }

engine::Co PhotonController::failedToConnect() {
  co_await engine::nextFrame();
  showPhotonInfoMsg("FAILED TO CONNECT TO THE SERVER.\nPLEASE CHECK YOUR INTERNET CONNECTION\nAND TRY AGAIN", -1);
}

void PhotonController::OnConnectionFail() {
  // The ships go with the room; the camera stays where it is.
  if (engine::Camera* cam = engine::Camera::main()) cam->transform().SetParent(nullptr, true);
  showPhotonInfoMsg("DISCONNECTED", 5);
}

void PhotonController::OnReconnecting() {
  // The room's ships are gone from here until the device is back; its own score is kept.
  if (GameObject* my = App42Data::MY_SHIP().get())
    if (auto* stats = my->GetComponent<ShipGameStats>())
      keptStats_ = KeptStats{stats->Points(), stats->Kills(), stats->Deaths()};
  // Respawns still waiting would act on ships that are gone. OnJoinedRoom starts the coroutines
  // afresh once the device is back.
  StopAllCoroutines();
  App42Data::IS_CONNECTION_OK() = false;
  if (engine::Camera* cam = engine::Camera::main()) cam->transform().SetParent(nullptr, true);
  showPhotonInfoMsg("CONNECTION LOST, RECONNECTING...", -1);
}

// Gives a newly made ship the score saved by OnReconnecting, first on this device and then on each
// other player's. Without a saved score it does nothing.
void PhotonController::restoreKeptStats(GameObject& ship) {
  if (!keptStats_) return;
  auto* stats = ship.GetComponent<ShipGameStats>();
  if (!stats) return;
  stats->sincMyStats(stats->Name, keptStats_->points, keptStats_->kills, keptStats_->deaths);
  auto& net = PhotonNetwork::ins();
  for (net::ActorId player : net.playerList())
    if (player != net.localActor()) stats->sendMyStats(player);
  // Cleared after use, so the old score is not given to a later ship.
  keptStats_.reset();
}

void PhotonController::OnPhotonMaxCccuReached() { showPhotonInfoMsg("SERVER IS FULL", 5); }

// A negative time keeps the message up until another replaces it; zero or more hides it after that
// many seconds.
void PhotonController::showPhotonInfoMsg(std::string_view msg, float shownTime) {
  if (PhotonMsg) {
    if (engine::Transform* panel = PhotonMsg->transform().parent()) panel->gameObject().SetActive(true);
    PhotonMsg->setText(std::string(msg));
  }
  // Without this, the timer of an earlier message would take down the new one: a text shown 2 s
  // after a 5 s message would vanish 3 s later.
  CancelInvoke("deletePhotonMsg");
  if (shownTime >= 0) Invoke("deletePhotonMsg", shownTime);
}

void PhotonController::deletePhotonMsg() {
  if (PhotonMsg) {
    PhotonMsg->setText("");
    if (engine::Transform* panel = PhotonMsg->transform().parent()) panel->gameObject().SetActive(false);
  }
  // The badges share one parent, reached through the first of them, so hiding it hides the whole
  // row.
  if (!isTutorialScene && ui_Battle && ui_Battle->Bonuses[0])
    if (engine::Transform* badges = ui_Battle->Bonuses[0]->transform().parent()) badges->gameObject().SetActive(false);
}

}  // namespace game
