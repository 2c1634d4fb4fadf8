// The ship classes of data/ships.json and the templates built from them.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/ShipClass.h"
#include "game/battle/ship/ShipModel.h"
#include "game/battle/weapons/Gun.h"
#include "game/shared/Constants.h"
#include "platform/Paths.h"

using namespace game;
using battle_test::BattleDevice;

namespace {

// Checks the shipped ship classes, the parser's refusals, and the templates and models built from
// those classes. The data tests load ships.json through this helper or parse text held in the
// test, while the device tests take their classes from the device's ShipCatalogue. A failed load
// is recorded here and gives an empty list, which the caller's size check then stops on. Templates
// are made and destroyed one by one on a single device, so each is inspected alone.
std::vector<ShipClass> shippedClasses() {
  auto classes = loadShipClasses(platform::contentDirectory(platform::processEnvironment()) / "ships.json");
  // ASSERT macros work only in functions returning void, so this uses EXPECT and falls back to an
  // empty list.
  EXPECT_TRUE(classes.ok()) << (classes.ok() ? "" : classes.error().message);
  return classes.ok() ? *classes : std::vector<ShipClass>{};
}

TEST(ShipDataTest, EveryShipOfTheCatalogueIsThereAndFiguresRiseWithPrice) {
  std::vector<ShipClass> classes = shippedClasses();
  // This must be an ASSERT: the code below takes classes.front(), which needs a list that isn't
  // empty.
  ASSERT_EQ(classes.size(), Constants::SHIPS.size());
  for (std::string_view id : Constants::SHIPS)
    EXPECT_TRUE(std::any_of(classes.begin(), classes.end(), [&](const ShipClass& c) { return c.id == id; })) << id;

  // The catalogue's gold prices.
  std::map<std::string, int> prices = {{"greek_scout", 3000},   {"dying_gull", 8000},  {"chinese_junk", 15000},
                                       {"nina", 25000},         {"empress", 35000},    {"hms_surprise", 50000},
                                       {"black_pearl", 70000},  {"flying_dutchman", 100000}, {"rotterdam", 150000}};
  // Ships without an entry in the table are passed over. The count check also keeps operator[]
  // from inserting a price of 0 for them.
  for (const ShipClass& c : classes)
    if (prices.count(c.id)) {
      EXPECT_EQ(c.price, prices[c.id]) << c.id;
    }

  // Sorting by price makes each neighbouring pair one step up the catalogue, so comparing
  // neighbours covers the whole order.
  std::sort(classes.begin(), classes.end(), [](const ShipClass& a, const ShipClass& b) { return a.price < b.price; });
  for (std::size_t i = 1; i < classes.size(); ++i) {
    const ShipClass &a = classes[i - 1], &b = classes[i];
    EXPECT_LT(a.price, b.price) << b.id;
    EXPECT_LT(a.MaxSpeed, b.MaxSpeed) << b.id;
    EXPECT_LT(a.MaxRotSpeed, b.MaxRotSpeed) << b.id;
    EXPECT_LT(a.MaxHealth, b.MaxHealth) << b.id;
    // Gun limits may stay level from one ship to the next, while price, speed, turning, health and
    // reward must strictly rise.
    EXPECT_LE(a.MaxNumbLongRangeGuns, b.MaxNumbLongRangeGuns) << b.id;
    EXPECT_LE(a.MaxNumbShortRangeGuns, b.MaxNumbShortRangeGuns) << b.id;
    EXPECT_LT(a.MyDamegaReward, b.MyDamegaReward) << b.id;
  }
  // The starter ship carries the guns a fresh player has: 2 deck guns, 3 a side.
  const ShipClass& starter = classes.front();
  // The list is still sorted by price here, so the front is the cheapest ship.
  EXPECT_EQ(starter.id, Constants::ETRUSCAN);
  EXPECT_GE(starter.deckBarrels(), 2);
  EXPECT_GE(starter.sideBarrels(), 3);
}

TEST(ShipDataTest, ABrokenFileIsRefusedWithItsReason) {
  // A valid baseline, checked first. Each broken text below differs from it in one place, so a
  // refusal can be put down to that change.
  const std::string good = R"({"ships":[{"id":"x","price":0,"MaxSpeed":40,"MaxRotSpeed":8,"MaxHealth":120,
    "MaxNumbLongRangeGuns":2,"MaxNumbShortRangeGuns":6,"MyDamegaReward":5,
    "hull":{"length":18,"beam":5,"height":2,"draft":1},
    "look":{"style":"galley","masts":1,"hull":"#102030","deck":"#102030","sail":"#102030","trim":"#102030"},
    "captain":{"choseDirectionSpeed":3,"accuracy":10,"collisionDistance":40}}]})";
  ASSERT_TRUE(parseShipClasses(good).ok());
  // Replaces the first match, so the searched text has to be unique or come first. The colour case
  // includes the following deck key to hit the look's hull colour. Text that isn't found would
  // make replace throw std::out_of_range.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each text is paired with a word its error message must contain, so a refusal for another
  // reason fails too.
  const std::pair<std::string, std::string> broken[] = {
      {"not json", "not a JSON object"},
      {with("\"MaxSpeed\":40", "\"MaxSpeed\":70"), "MaxSpeed"},                  // past the battle clamp
      {with("\"MaxSpeed\":40", "\"MaxSpeed\":40.5"), "MaxSpeed"},                // off the 1 km/h scale
      {with("\"MaxRotSpeed\":8", "\"MaxRotSpeed\":8.2"), "MaxRotSpeed"},         // off the 0.5 scale
      {with("\"MaxHealth\":120", "\"MaxHealth\":130"), "MaxHealth"},             // off the 20 scale
      {with("\"MaxHealth\":120", "\"MaxHealth\":\"120\""), "MaxHealth"},         // not a number
      {with("\"style\":\"galley\"", "\"style\":\"raft\""), "style"},
      {with("#102030\",\"deck\"", "blue\",\"deck\""), "hull"},
      {with("\"MaxNumbShortRangeGuns\":6", "\"MaxNumbShortRangeGuns\":30"), "MaxNumbShortRangeGuns"},
      {with(",\"MyDamegaReward\":5", ""), "MyDamegaReward"},
      {with("\"id\":\"x\"", "\"id\":\"\""), "id"},
  };
  for (const auto& [text, field] : broken) {
    auto r = parseShipClasses(text);
    ASSERT_FALSE(r.ok()) << field;
    EXPECT_NE(r.error().message.find(field), std::string::npos) << r.error().message;
  }
  std::string twice = good;
  // Copies the whole ship object, from its opening brace up to the closing of the array, and
  // inserts it after a comma. The result is still valid JSON with two ships that share the id x.
  twice.insert(twice.find("]}"), "," + good.substr(good.find("{\"id\""), good.rfind("]}") - good.find("{\"id\"")));
  EXPECT_FALSE(parseShipClasses(twice).ok()) << "an id used twice";
}

// Every template has the parts the ship, its batteries, the captains and the HUD look up.
TEST(ShipDataTest, EveryTemplateHasItsParts) {
  BattleDevice d;
  const auto& classes = d.device.local<ShipCatalogue>().classes;
  ASSERT_EQ(classes.size(), 15u);
  for (const ShipClass& c : classes)
    for (bool ai : {false, true}) {
      std::string name = (ai ? "AI_" : "") + c.id;
      // An ASSERT inside this lambda leaves only the lambda, so a template with a missing part
      // doesn't keep the remaining ones from being checked.
      d.on([&] {
        engine::GameObject* o = d.device.templates().Instantiate(name, {0, -50, 0}, engine::Quaternion::identity());
        ASSERT_NE(o, nullptr) << name;
        auto& t = o->transform();
        for (const char* part : {"Model", "HullCollider", "LongRangeGuns", "LeftGuns", "RightGuns", "DirectionForward",
                                 "ShipWavesPoint", "Flames", "MaxRange", "TargetPoint"})
          EXPECT_NE(t.Find(part), nullptr) << name << " " << part;
        EXPECT_EQ(t.Find("TargetPoint")->gameObject().tag(), "TargetPoint");
        EXPECT_NE(t.Find("LongRangeGuns/DeckGunCamPivot/PlaceForCamera"), nullptr) << name;
        auto* ship = o->GetComponent<ShipController>();
        ASSERT_NE(ship, nullptr);
        // This device's own ship leaves its steering marker where it is put.
        ASSERT_TRUE(ship->DirectionFlag);
        // The marker has no parent, so the ship's own movement can't carry it along.
        EXPECT_EQ(ship->DirectionFlag->parent(), nullptr);
        EXPECT_EQ(ship->IsAi, ai);
        EXPECT_EQ(ship->MyDamegaReward, c.MyDamegaReward);
        EXPECT_EQ(o->GetComponent<AI>() != nullptr, ai) << name;
        // The two components exclude each other: captains steer the AI_ templates, and the HUD
        // belongs to the player's.
        EXPECT_EQ(o->GetComponent<HUDController>() != nullptr, !ai) << name;

        std::vector<Gun*> guns;
        o->GetComponentsInChildren<Gun>(guns, true);
        ASSERT_EQ(guns.size(), 3u);
        for (Gun* g : guns) {
          // The side figure counts one side, so the left and right batteries each carry that many
          // barrels.
          int barrels = g->ThisGun == GunType::LongRangeGun ? c.deckBarrels() : c.sideBarrels();
          EXPECT_EQ(static_cast<int>(g->Guns.size()), barrels) << name;
          for (int i = 0; i < barrels; ++i) EXPECT_NE(g->muzzle(i), nullptr) << name << " barrel " << i;
          EXPECT_NE(g->GunCameraPivot.get(), nullptr);
          EXPECT_NE(g->PlaceForCamera.get(), nullptr);
        }
        // Broadside muzzles stand outside the hull, so a ball never starts inside its own ship.
        auto* hull = t.Find("HullCollider")->gameObject().GetComponent<engine::BoxCollider>();
        for (Gun* g : guns) {
          if (g->ThisGun == GunType::LongRangeGun) continue;
          // The ship stands at x = 0 without rotation, so a muzzle's world x is its distance from
          // the centre line. A hull 5 wide needs more than 2.5, and fabs covers both sides.
          for (int i = 0; i < static_cast<int>(g->Guns.size()); ++i)
            EXPECT_GT(std::fabs(g->muzzle(i)->position().x), hull->size().x * 0.5f) << name;
        }
        d.device.scene().Destroy(*o);
      });
    }
  // Destroyed objects go at the end of a frame, so one frame is run to clear them before the
  // device ends.
  d.frames(1);
}

TEST(ShipDataTest, ModelsAreAFewHundredTrianglesSharedByTheClass) {
  BattleDevice d;
  for (const ShipClass& c : d.device.local<ShipCatalogue>().classes) {
    ShipModel model = buildShipModel(c);
    EXPECT_GE(model.triangleCount(), 100) << c.id;
    EXPECT_LE(model.triangleCount(), 900) << c.id;
    EXPECT_GT(model.mastHeight, c.height) << c.id;
    for (const ShipModel::Part& p : model.parts) {
      // A multiple of three fits a mesh in which every triangle has three corners of its own.
      EXPECT_EQ(p.mesh->vertexCount() % 3, 0);
      EXPECT_FALSE(p.mesh->normals().empty());
    }
  }
  // Two ships of one class draw the same meshes.
  game::ShipController& a = d.ship("nina", {0, 0, 0});
  game::ShipController& b = d.ship("AI_nina", {200, 0, 0});
  // Returns the mesh's address, so the comparison asks whether it is the same object and not
  // merely an equal shape. The pair is a player's ship and an AI ship of one class.
  auto meshOf = [](game::ShipController& s) {
    return s.transform().Find("Model/Hull")->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh().get();
  };
  EXPECT_EQ(meshOf(a), meshOf(b));
}

}  // namespace
