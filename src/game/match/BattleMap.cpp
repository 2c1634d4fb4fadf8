/*
 * Builds the map of a match and runs the two clocks around it. Awake fills the rotation and finds
 * the water; build then sets weather, sea and sky, swaps the old content for the new map's
 * template and collects its spawn places. StartMapTimer and StartNextMap share MapTime, so each
 * stops both countdowns before starting its own. A countdown that runs out calls the
 * MatchController on the same object: MapEnd after the map, ChangeMap after the pause.
 */
#include "game/match/BattleMap.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/ambience/WeatherManagement.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/match/MapBuilder.h"
#include "game/match/MapLibrary.h"
#include "game/match/MatchController.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"
#include "game/shared/SceneInstance.h"

namespace game {

using engine::Co;
using engine::Transform;

void BattleMap::Awake() {
  ui_ = GetComponent<UI_Battle>();
  if (!ui_) ui_ = scene().FindObjectOfType<UI_Battle>();
  SpawnPlaces.clear();
  // Maps set before Awake are kept; the library's rotation only fills an empty list.
  if (Maps.empty()) Maps = MapLibrary::Rotation(device());
  WaterGO = ensureWaterSurface(scene());

  // The graphics quality the player chose in the menu: the sea's look, then the level.
  const int q = SecurePlayerPrefs::store(device()).Get(keys::Quality);
  auto& quality = engine::QualitySettings::of(device());
  // Other values leave the water look as it was, while the quality level below is set in every
  // case.
  if (q == 2 || q == 3) quality.setWater(engine::WaterLook::Reflective);
  else if (q == 1) quality.setWater(engine::WaterLook::Simple);
  quality.SetQualityLevel(q, true);
}

DateTime BattleMap::Now() const { return MapClock::UtcNow(device()); }

UI_Battle* BattleMap::screen() const { return ui_.get(); }

MatchController* BattleMap::matchController() const {
  // A destroyed controller can still be listed here until its removal is carried out, so one
  // marked for destruction is passed over.
  for (const auto& c : gameObject().components())
    if (auto* m = dynamic_cast<MatchController*>(c.get()); m && !c->destroyPending()) return m;
  return nullptr;
}

void BattleMap::CreateRandomMap() {
  if (Maps.empty()) {
    device().log().error("battle map: no map to build: the rotation is empty");
    return;
  }
  build(device().random().range(0, static_cast<int>(Maps.size())));
}

void BattleMap::CreateMap(int mapIndex) { build(mapIndex); }

void BattleMap::build(int i) {
  // Checked before anything is touched: a bad index leaves the current map, its weather and
  // MapsIndex as they were.
  if (i < 0 || i >= static_cast<int>(Maps.size())) {
    device().log().error("battle map: no map {} in a rotation of {}", i, Maps.size());
    return;
  }
  const Map& map = Maps[static_cast<std::size_t>(i)];
  // Set before the template is tried, so a map whose content is missing still counts as current
  // and GetNextMapIndex moves on past it.
  MapsIndex = i;

  // Each map brings its own weather; the one before it ends.
  if (WeatherManagement* weather = SceneInstance<WeatherManagement>::get(device())) {
    weather->isSnow = i == 0;
    weather->isSlowRain = i == 1 || i == 2;
    weather->isFastRain = i > 2;
    weather->OnlineWeatherChange();
  }

  if (CurrentMap) scene().Destroy(*CurrentMap);
  CurrentMap = nullptr;

  if (WaterGO) {
    if (auto* water = WaterGO->GetComponentInChildren<engine::MeshRenderer>(true)) {
      water->setEnabled(true);
      water->setSharedMaterial(map.WaterMaterial);
    }
  }
  auto& look = engine::RenderSettings::of(device());
  look.skybox = map.SkyBoxMaterial;
  look.ambientLight = map.AmbientColor;

  // Cleared before the new content is made, so a failed build leaves no references to places of
  // the old map.
  SpawnPlaces.clear();
  SpawnPlacesRedTeam = nullptr;
  SpawnPlacesBlueTeam = nullptr;
  engine::GameObject* built = device().templates().Instantiate(map.MapName);
  if (!built) {
    device().log().error("battle map: the content of map {} is missing", map.MapName);
    return;
  }
  built->setName(map.MapName);
  CurrentMap = built;

  if (Transform* places = built->transform().Find("SpawnPositions"))
    for (Transform* place : places->children()) SpawnPlaces.emplace_back(place);
  // For the teams the parent of the places is kept, not a list; it is null when the map has no
  // such child.
  SpawnPlacesBlueTeam = built->transform().Find("SpawnPositionsTeamBlue");
  SpawnPlacesRedTeam = built->transform().Find("SpawnPositionsTeamRed");
}

int BattleMap::GetNextMapIndex() {
  // Wraps round: in a rotation of 5, index 4 is followed by 0. Only the index moves; nothing is
  // built here.
  MapsIndex = Maps.empty() ? 0 : (MapsIndex + 1) % static_cast<int>(Maps.size());
  return MapsIndex;
}

Transform* BattleMap::GetEmtySpawnPoint() {
  std::vector<Transform*> candidates;
  for (const auto& place : SpawnPlaces)
    if (place) candidates.push_back(place.get());
  if (candidates.empty()) return nullptr;
  // The full list is kept because the search below empties candidates.
  const std::vector<Transform*> all = candidates;

  const auto& ships = App42Data::of(device()).ALL_SHIPS;
  auto& random = device().random();
  while (!candidates.empty()) {
    const auto pick = static_cast<std::size_t>(random.range(0, static_cast<int>(candidates.size())));
    Transform* place = candidates[pick];
    // Stays at 10000 when no active ship is nearer. A place passes only if its nearest ship lies
    // strictly between the two limits, neither too close nor too far off.
    float nearest = 10000.0f;
    for (const auto& ship : ships)
      if (ship && ship->activeInHierarchy())
        nearest = std::min(nearest, engine::Vector3::Distance(place->position(), ship->transform().position()));
    if (nearest > kSpawnNearest && nearest < kSpawnFarthest) return place;
    // A refused place leaves the draw, so each is tested at most once and the loop ends.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  // No place met the limits, so any of them will do; a crowded map still gives a spawn point.
  return all[static_cast<std::size_t>(random.range(0, static_cast<int>(all.size())))];
}

void BattleMap::stopCountdowns() {
  // Both go, since a leftover countdown would read the new MapTime and report its end as well.
  StopCoroutine(mapCountdown_);
  StopCoroutine(pauseCountdown_);
  mapCountdown_ = {};
  pauseCountdown_ = {};
}

void BattleMap::StartMapTimer(DateTime mapTime) {
  stopCountdowns();
  MapTime = mapTime;
  mapCountdown_ = StartCoroutine(mapCountdown());
}

void BattleMap::StartNextMap(DateTime nextMapTime) {
  stopCountdowns();
  MapTime = nextMapTime;
  pauseCountdown_ = StartCoroutine(pauseCountdown());
}

int BattleMap::GetMapTimeInSeconds() const {
  // Integer division of the ticks truncates toward zero.
  return static_cast<int>((MapTime - Now()).count() / TimeSpan::period::den);
}

void BattleMap::showMapTimeLeft() {
  UI_Battle* ui = screen();
  if (!ui || !ui->MapTimeValue) return;
  const float s = static_cast<float>(MapClock::TotalSeconds(MapTimeLeft));
  // The text goes from green to red as time runs out: with a quarter of kGreenSeconds left, green
  // is 0.25 and red 0.75.
  const float green = std::clamp(s / kGreenSeconds, 0.0f, 1.0f);
  ui->MapTimeValue->setText(MapClock::MinutesSeconds(MapTimeLeft));
  ui->MapTimeValue->setColor({1.0f - green, green, 0.0f, 1.0f});
}

// The end is noticed at the first tick after the shown time reached zero: each tick tests
// the time left as it was one second before.
Co BattleMap::mapCountdown() {
  if (UI_Battle* ui = screen()) ui->ShowMapTime();
  // Read before the loop, so a countdown started after its end reports at once.
  MapTimeLeft = MapTime - Now();
  for (;;) {
    if (MapTimeLeft <= TimeSpan::zero()) {
      if (MatchController* match = matchController()) match->MapEnd();
      co_return;
    }
    // Started with 2.5 seconds left, the ticks show about 2.5, 1.5, 0.5 and -0.5; the fifth test
    // sees -0.5 and ends the map, some 4 seconds after the start.
    MapTimeLeft = MapTime - Now();
    showMapTimeLeft();
    co_await engine::waitSeconds(1.0f);
  }
}

Co BattleMap::pauseCountdown() {
  bool isHideAllShipsDone = false;
  MapNextTimeLeft = MapTime - Now();
  for (;;) {
    if (MapNextTimeLeft <= TimeSpan::zero()) {
      if (MatchController* match = matchController()) match->ChangeMap();
      co_return;
    }
    MapNextTimeLeft = MapTime - Now();
    if (UI_Battle* ui = screen(); ui && ui->GameInfoNextMapTime)
      ui->GameInfoNextMapTime->setText("NEXT MAP IN: " + MapClock::MinutesSeconds(MapNextTimeLeft));
    // The flag lets this happen once a pause, at the first tick below the limit; a pause that
    // starts shorter than that hides the ships at once.
    if (!isHideAllShipsDone && MapNextTimeLeft < MapClock::Seconds(kHideShipsSeconds)) {
      isHideAllShipsDone = true;
      hideAllShips();
    }
    co_await engine::waitSeconds(1.0f);
  }
}

// Hidden ships no longer count in GetEmtySpawnPoint, which measures only to ships active in the
// hierarchy.
void BattleMap::hideAllShips() {
  App42State& state = App42Data::of(device());
  const auto ships = state.ALL_SHIPS;  // a ship may leave the list as it goes
  for (const auto& ship : ships) {
    if (!ship) continue;
    // The player's own ship gets its DeathCamera call while it is still active, before the line
    // that switches it off.
    if (ship == state.MY_SHIP)
      if (auto* hud = ship->GetComponent<HUDController>()) hud->DeathCamera();
    ship->SetActive(false);
  }
}

}  // namespace game
