#pragma once
// The maps of a battle, on the battle scene's "_Scripts" object beside the match controller
// and the battle screen (the main menu carries one too, for the map behind the menu). It
// builds maps, picks spawn places and runs, on every device, the countdown of the running
// map and the countdown of the pause before the next one; when one reaches zero it tells
// the match controller, which acts on the master client only.
//
// Times come from other devices as relative seconds; every device turns them into its own
// end time (see MapClock.h for "now").
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/match/Map.h"
#include "game/match/MapClock.h"

namespace game {

class MatchController;
class UI_Battle;

class BattleMap final : public engine::Component {
 public:
  // A spawn place is wanted neither on top of another ship nor far from the fight.
  static constexpr float kSpawnNearest = 200.0f;
  static constexpr float kSpawnFarthest = 500.0f;
  // The countdown colour goes from red at zero to green at this many seconds left.
  static constexpr float kGreenSeconds = 600.0f;
  // In the last seconds of the pause every ship is taken off the sea.
  static constexpr float kHideShipsSeconds = 5.0f;

  std::vector<Map> Maps;  // the rotation; the device's map library when the scene sets none
  int MapsIndex = 0;      // the map built now
  engine::Ref<engine::GameObject> CurrentMap;
  std::vector<engine::Ref<engine::Transform>> SpawnPlaces;  // free-for-all places, in child order
  engine::Ref<engine::Transform> SpawnPlacesRedTeam, SpawnPlacesBlueTeam;  // their children: team places
  engine::Ref<engine::GameObject> WaterGO;  // the sea surface
  int MapTimeInSeconds = 600;               // length of every map after a room's first
  int RestartMapTimeInSeconds = 20;         // the pause between maps
  DateTime MapTime{};        // map running: when it ends; in the pause: when the next map starts
  TimeSpan MapTimeLeft{};    // refreshed by the map countdown
  TimeSpan MapNextTimeLeft{};  // refreshed by the pause countdown
  bool IsMapRestarting = false;  // from a map's end until the local ship is placed on the next

  // Builds a map picked uniformly from the rotation.
  void CreateRandomMap();
  // Builds the map with that index; an index outside the rotation is logged and changes nothing.
  void CreateMap(int mapIndex);
  // Moves MapsIndex on by one, back to 0 after the last map, and gives it.
  int GetNextMapIndex();
  // A free-for-all place between 200 and 500 units from the nearest active ship, picked at
  // random; any place when none is; null before a map is built.
  engine::Transform* GetEmtySpawnPoint();
  void StartMapTimer(DateTime mapTime);
  void StartNextMap(DateTime nextMapTime);
  // Whole seconds from now to MapTime, truncated toward zero (negative once passed).
  int GetMapTimeInSeconds() const;
  // Now, on this device's clock.
  DateTime Now() const;

  void Awake() override;

 private:
  engine::Co mapCountdown();
  engine::Co pauseCountdown();
  void build(int mapIndex);
  void stopCountdowns();
  void showMapTimeLeft();
  void hideAllShips();
  MatchController* matchController() const;
  UI_Battle* screen() const;

  engine::Ref<UI_Battle> ui_;
  engine::CoroutineId mapCountdown_, pauseCountdown_;
};

}  // namespace game
