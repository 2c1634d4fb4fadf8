/*
 * Builds the main menu scene in a fixed order: a sleeping root gets its components, the screen
 * files are loaded and bound to them, then the camera and the showcase ships are made, and the
 * root wakes last. The components therefore start with their screens, sounds and ships in place.
 * The parts find each other by object name and path, so the names given here and in the screen
 * files must match the lookups. With a ShipStats on the root the ships are handed to it; without
 * one the stored ship is shown directly.
 */
#include "game/scenes/MainMenuScene.h"

#include <cctype>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/battle/ship/ShipModel.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/match/BattleMap.h"
#include "game/match/MapBuilder.h"
#include "game/menu/DragButtons.h"
#include "game/menu/LogInDialog.h"
#include "game/levels/LevelSelection.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MainMenuShip.h"
#include "game/menu/MenuShips.h"
#include "game/menu/ShipStats.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/ShopComponents.h"
#include "game/menu/Settings.h"
#include "game/scenes/BattleLooks.h"
#include "game/services/App42.h"
#include "game/services/CloudSave.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/services/VersionControl.h"
#include "game/shared/Constants.h"
#include "game/shared/Layers.h"
#include "platform/Paths.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// The harbour circuit the menu ship sails: legs long enough for the slowest turn to line up.
constexpr Vector3 kWayPoints[] = {{0, 0, 200}, {300, 0, 350}, {0, 0, 500}, {-300, 0, 350}};

// Each sound gets a child object with its own source, so the two can overlap. With playOnAwake
// off, nothing sounds when the root wakes.
engine::AudioSource& clickSound(GameObject& root, const char* name, const char* clip) {
  auto& source = root.CreateChild(name).AddComponent<engine::AudioSource>();
  source.setClip(engine::AudioClip::Create(clip, 0.15f));
  source.playOnAwake = false;
  return source;
}

// One menu ship: its model, a camera pivot above the deck with the camera's place ahead of
// the bow looking back, and a point ahead of the bow; it sails the waypoints while active.
GameObject& buildMenuShip(GameObject& holder, const ShipClass& ship, GameObject& camera, GameObject& points) {
  // The object is named after the ship's id, and both the catalogue hand-over and showCurrentShip
  // look it up by that name.
  GameObject& root = holder.CreateChild(ship.id);
  GameObject& model = root.CreateChild("Model");
  for (const ShipModel::Part& part : shipModelOf(holder.scene().device(), ship).parts)
    addLook(model, part.name.c_str(), part.mesh, part.material);
  // Turning the pivot swings the camera's place around the ship, because the place is its child.
  // With a yaw of 200 degrees, the local -45 on z ends up in front: the place lies about 40 units
  // ahead of the ship's origin and 19 above it.
  GameObject& pivot = root.CreateChild("CameraPivot");
  pivot.transform().setLocalPosition({0, 4, 0});
  pivot.transform().setLocalEulerAngles({12, 200, 0});
  GameObject& place = pivot.CreateChild("PlaceForCamera");
  place.transform().setLocalPosition({0, 6, -45});
  GameObject& ahead = root.CreateChild("DirectionForward");
  ahead.transform().setLocalPosition({0, 0, 20});

  auto& showcase = root.AddComponent<MainMenuShip>();
  showcase.MyCam = camera.transform();
  showcase.CameraPivot = pivot.transform();
  showcase.PlaceForCamera = place.transform();
  showcase.DirectionForward = ahead.transform();
  showcase.WayPoints = points.transform();
  showcase.MaxRotY = 360.0f;  // all the way round
  showcase.MaxPosRotX = 35.0f;
  showcase.MaxNegRotX = -5.0f;
  // The class values are a fallback. If findMenuShip has an entry for this id, its speed and
  // turning replace them, and only then are price, health and gun counts filled in; otherwise
  // those keep the component's defaults.
  showcase.MaxSpeed = ship.MaxSpeed;
  showcase.MaxRotSpeed = ship.MaxRotSpeed;
  if (auto values = findMenuShip(holder.scene().device(), ship.id)) {
    showcase.ShipPrice = values->ShipPrice;
    showcase.MaxSpeed = values->MaxSpeed;
    showcase.MaxRotSpeed = values->MaxRotSpeed;
    showcase.MaxHealth = values->MaxHealth;
    showcase.MaxNumbLongRangeGuns = values->MaxNumbLongRangeGuns;
    showcase.MaxNumbShortRangeGuns = values->MaxNumbShortRangeGuns;
  }
  // Switched off while the holder still sleeps, so waking the holder does not set every ship
  // sailing at once.
  root.SetActive(false);
  return root;
}

// Every ship class as a menu ship under "MenuShips", all switched off; the harbour course.
void buildShowcase(engine::Scene& scene, GameObject& camera) {
  // The points become children "0" to "3" in the array's order, and child 0, at (0, 0, 200), is
  // where showCurrentShip puts its ship. Each of the four legs, the one back to the start
  // included, is about 335 units long.
  GameObject& points = scene.CreateSleeping("MainMenuWayPoints");
  for (std::size_t i = 0; i < std::size(kWayPoints); ++i)
    points.CreateChild(std::to_string(i)).transform().setLocalPosition(kWayPoints[i]);
  GameObject& holder = scene.CreateSleeping("MenuShips");
  for (const ShipClass& ship : scene.device().local<ShipCatalogue>().classes) buildMenuShip(holder, ship, camera, points);
  // Both trees are complete before either wakes, and the course wakes before the ships that refer
  // to it.
  scene.Wake(points);
  scene.Wake(holder);
}

// Hands the menu ships to the catalogue in its order; it shows the current one.
void handShipsToCatalogue(engine::Scene& scene, ShipStats& stats) {
  GameObject* holder = scene.Find("MenuShips");
  // Cleared first, so that handing over again does not double the list. An id with no ship is
  // logged and still adds an empty entry, which keeps every index in AllShips equal to the index
  // in Constants::SHIPS; readers must expect null entries.
  stats.AllShips.clear();
  for (std::string_view id : Constants::SHIPS) {
    engine::Transform* ship = holder ? holder->transform().Find(id) : nullptr;
    if (!ship) scene.device().log().error("menu: no menu ship for \"{}\"", id);
    stats.AllShips.emplace_back(ship ? &ship->gameObject() : nullptr);
  }
}

// Without a catalogue: shows the stored current ship at the start of the course and names
// it on the ship panel.
void showCurrentShip(engine::Scene& scene, GameObject& root) {
  GameObject* holder = scene.Find("MenuShips");
  GameObject* points = scene.Find("MainMenuWayPoints");
  if (!holder || !points || holder->transform().childCount() == 0) return;
  const std::string current = SecurePlayerPrefs::Get(keys::TrenutniBrod);
  engine::Transform* ship = holder->transform().Find(current);
  // A stored id that matches no ship falls back to the first one, which exists because an empty
  // holder has already returned.
  if (!ship) ship = holder->transform().GetChild(0);
  // Moved before it is switched on, so the ship is never active away from the start of the course.
  if (points->transform().childCount() > 0) ship->setPosition(points->transform().GetChild(0)->position());
  ship->gameObject().SetActive(true);
  if (engine::Transform* name = root.transform().Find("Canvas/ShipPanels/ShipStatsAnimator/MyShipName"))
    if (auto* text = name->gameObject().GetComponent<engine::Text>()) text->setText(displayName(ship->gameObject().name()));
}

// The account's tables, spinners and info line in the menu's screens; the menu asks it for
// the top ten.
void linkAccountToMenu(GameObject& root, App42& account, MainMenu& menu) {
  // Both lookups give null for a missing object, so a screen file without one of the tables leaves
  // that field empty and the rest is still linked. The screens must be loaded before this runs.
  auto find = [&](const char* path) -> GameObject* {
    engine::Transform* t = root.transform().Find(std::string("Canvas/TopTen/") + path);
    return t ? &t->gameObject() : nullptr;
  };
  auto text = [&](const char* path) -> engine::Text* {
    GameObject* o = find(path);
    return o ? o->GetComponent<engine::Text>() : nullptr;
  };
  account.Top10YearlyTitle = text("YearlyTop10/Title");
  account.Top10MonthlyTitle = text("MonthlyTop10/Title");
  account.YearlyTable = find("YearlyTop10/Table/Content");
  account.MonthlyTable = find("MonthlyTop10/Table/Content");
  account.SpinnerYearly = find("YearlyTop10/SpinnerYearly");
  account.SpinnerMonthly = find("MonthlyTop10/SpinnerMonthly");
  // Copied as it stands now, so the menu's own field has to be filled before this function is
  // called.
  account.InfoTxt = menu.InfoTxt;
  account.menu = &menu;
  // The callback is kept by the menu, so it holds a Ref and tests it on each call: once the
  // account component is gone, the request does nothing.
  menu.services.GetTop10 = [ref = engine::Ref<App42>(account)] {
    if (App42* a = ref.get()) a->GetTop10();
  };
}

}  // namespace

void registerMenuComponents(engine::UiLoader& loader) {
  loader.RegisterComponent("DragButtons", [](GameObject& o) { o.AddComponent<DragButtons>(); });
}

std::vector<engine::UiFault> buildMainMenuScene(engine::Scene& scene) {
  return buildMainMenuScene(scene, platform::contentDirectory(platform::processEnvironment()) / "ui");
}

std::vector<engine::UiFault> buildMainMenuScene(engine::Scene& scene, const std::filesystem::path& uiDirectory) {
  engine::Device& device = scene.device();
  GameObject& root = scene.CreateSleeping("MainMenu");
  ensureWaterSurface(scene);
  // The sea's builder first: its start applies the stored quality before the menu's start.
  root.AddComponent<BattleMap>();
  auto& stats = root.AddComponent<PlayerStats>();
  root.AddComponent<Settings>();
  auto& menu = root.AddComponent<MainMenu>();
  menu.clickMenuSound = clickSound(root, "ClickMenuSound", "click");
  menu.clickBuySound = clickSound(root, "ClickBuySound", "click");
  auto& account = root.AddComponent<App42>();
  root.AddComponent<VersionControl>();
  root.AddComponent<CloudSave>();
  auto& logIn = root.AddComponent<LogInDialog>();

  engine::UiLoader loader(uiDirectory);
  loader.layer = Layers::UI;
  registerMenuComponents(loader);
  // These components have to be on the root before CollectHandlers goes over it, or the screen
  // files could not name their handlers. The same holds for LevelSelection.
  addShopComponents(root);
  root.AddComponent<LevelSelection>();
  loader.CollectHandlers(root);
  loader.handlers().Add("ClikName", stats, &PlayerStats::ClikName);
  // The shop and log-in screens hang under this canvas, so they are skipped if it does not load.
  // The build still goes on: the faults are logged and returned, and the lookups below leave their
  // fields empty.
  if (GameObject* canvas = loader.Load(kMainMenuFile, root)) {
    loadShopScreens(loader, *canvas);
    loader.Load(kLogInFile, *canvas);  // over everything
  }
  // Binding and the lookups by name wait until the last screen is loaded, so that they cover all
  // of them.
  loader.Bind(root);
  engine::UiRefs refs = loader.Refs(root);
  stats.ImeInput = refs.get<engine::InputField>("ImeInput");
  stats.NivoTxt = refs.get<engine::Text>("NivoTxt");
  stats.ZlatoTxt = refs.get<engine::Text>("ZlatoTxt");
  linkAccountToMenu(root, account, menu);
  // Tells the menu whether the dialog used the back key; a dialog that no longer exists gives
  // false.
  menu.services.takeBackKey = [ref = engine::Ref<LogInDialog>(logIn)] { return ref.get() && ref->BackKey(); };
  for (const engine::UiFault& f : loader.faults()) device.log().error("menu screen: {}", f.describe());

  // Made before the showcase, since every menu ship keeps this camera's transform.
  GameObject& camera = scene.CreateSleeping("Main Camera");
  camera.setTag("MainCamera");
  camera.transform().SetPositionAndRotation({0, 12, -30}, engine::Quaternion::Euler(10, 0, 0));
  camera.AddComponent<engine::Camera>().farClipPlane = 3000.0f;
  scene.Wake(camera);
  buildShowcase(scene, camera);
  linkShopToMenu(menu);
  // Done before the root wakes, so the catalogue has its ships by the time it starts.
  if (auto* catalogue = root.GetComponent<ShipStats>()) handShipsToCatalogue(scene, *catalogue);
  scene.Wake(root);
  if (!root.GetComponent<ShipStats>()) showCurrentShip(scene, root);
  return loader.faults();
}

}  // namespace game
