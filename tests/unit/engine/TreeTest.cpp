// Transforms, paths, tags, templates and scenes.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// The three axes are checked one by one, each to within 1e-4, because rotated and scaled floats
// rarely come out exact. EXPECT does not stop the test, so one call can report several wrong axes,
// with both whole vectors in the message.
void expectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << a << " vs " << b;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << a << " vs " << b;
}

class TreeTest : public ::testing::Test {
 protected:
  Device device{{.name = "test", .logLevel = "off"}};
  // Members are built in declaration order and destroyed in reverse, so the scope, which refers to
  // the device, must stay below it.
  Device::Scope scope{device};
};

TEST_F(TreeTest, ChildrenFollowTheirParent) {
  GameObject& ship = device.scene().CreateGameObject("ship");
  GameObject& bow = ship.CreateChild("bow");
  bow.transform().setLocalPosition({0, 0, 10});
  // A yaw of 90 turns local +z into world +x, so the bow's offset of 10 ahead lands at 100 + 10 =
  // 110 on x.
  ship.transform().SetPositionAndRotation({100, 0, 0}, Quaternion::Euler(0, 90, 0));
  expectNear(bow.transform().position(), {110, 0, 0});
  expectNear(bow.transform().forward(), Vector3::right());

  // Detaching keeps the world pose; attaching with worldPositionStays=false keeps locals.
  bow.transform().SetParent(nullptr);
  expectNear(bow.transform().position(), {110, 0, 0});
  // Moving the old parent shows that the link is really cut: a bow still attached would move with
  // the ship.
  ship.transform().setPosition({0, 0, 0});
  expectNear(bow.transform().position(), {110, 0, 0});
  // The detached bow's local position equals its world position, (110, 0, 0), and is kept as it
  // is. The ship is still yawed by 90, so keeping the world pose would have given a local (0, 0,
  // 110) instead, and the check tells the two apart.
  bow.transform().SetParent(&ship.transform(), false);
  expectNear(bow.transform().localPosition(), {110, 0, 0});
}

// A read of the position alone leaves the world rotation for later; that later read still
// sees every turn of the parents made in between, and a child detached after it.
TEST_F(TreeTest, WorldRotationReadAfterThePositionFollowsLaterChanges) {
  GameObject& ship = device.scene().CreateGameObject("ship");
  GameObject& mast = ship.CreateChild("mast");
  GameObject& flag = mast.CreateChild("flag");
  mast.transform().setLocalPosition({0, 0, 10});
  flag.transform().setLocalRotation(Quaternion::Euler(0, 90, 0));
  // The flag sits at the mast's origin with its own yaw of 90, so its position depends on the
  // ship's turn alone and its heading on both turns.
  ship.transform().setRotation(Quaternion::Euler(0, 90, 0));
  expectNear(flag.transform().position(), {10, 0, 0});
  // The second turn comes before anything has read a world rotation. The yaws then add up to 180 +
  // 90 = 270 for the flag, which faces left, and to 180 for the mast, which faces back.
  ship.transform().setRotation(Quaternion::Euler(0, 180, 0));
  expectNear(flag.transform().position(), {0, 0, -10});
  expectNear(flag.transform().forward(), Vector3::left());
  expectNear(mast.transform().forward(), Vector3::back());

  expectNear(flag.transform().position(), {0, 0, -10});
  // Detaching has to store the full world pose, rotation included. A point 1 ahead of the flag is
  // then (0, 0, -10) plus one unit to the left, (-1, 0, -10).
  flag.transform().SetParent(nullptr);
  expectNear(flag.transform().forward(), Vector3::left());
  expectNear(flag.transform().TransformPoint({0, 0, 1}), {-1, 0, -10});
}

TEST_F(TreeTest, ScaledParentsScaleChildOffsets) {
  GameObject& ring = device.scene().CreateGameObject("ring");
  // The offset is multiplied by the parent's scale on the way out, 0.5 * 300 = 150, and divided by
  // it when a world position is set, 30 / 300 = 0.1.
  ring.transform().setLocalScale({300, 1, 300});
  GameObject& mark = ring.CreateChild("mark");
  mark.transform().setLocalPosition({0.5f, 0, 0});
  expectNear(mark.transform().position(), {150, 0, 0});
  mark.transform().setPosition({30, 0, 0});
  expectNear(mark.transform().localPosition(), {0.1f, 0, 0});
}

TEST_F(TreeTest, PathLookupAndSiblingOrder) {
  GameObject& gun = device.scene().CreateGameObject("Gun");
  GameObject& holder = gun.CreateChild("Cannon Holder");
  GameObject& cannon = holder.CreateChild("Cannon");
  GameObject& ball = cannon.CreateChild("SpawnBall");
  // A path given to a transform starts below it, so "Gun" is left out here. A path given to the
  // scene starts at the root's own name, as in "Gun/Cannon Holder" below.
  EXPECT_EQ(gun.transform().Find("Cannon Holder/Cannon/SpawnBall"), &ball.transform());
  EXPECT_EQ(gun.transform().Find("Cannon Holder/Nope"), nullptr);
  cannon.SetActive(false);
  EXPECT_EQ(gun.transform().Find("Cannon Holder/Cannon"), &cannon.transform()) << "inactive children count";
  EXPECT_EQ(device.scene().Find("Cannon"), nullptr) << "scene search sees active objects only";
  EXPECT_EQ(device.scene().Find("Gun/Cannon Holder"), &holder);

  GameObject& second = gun.CreateChild("second");
  EXPECT_EQ(second.transform().GetSiblingIndex(), 1);
  // The holder had index 0 and the new child 1; moving the child to the front must reorder the
  // list that GetChild reads.
  second.transform().SetAsFirstSibling();
  EXPECT_EQ(gun.transform().GetChild(0), &second.transform());
}

TEST_F(TreeTest, TagsAndLayers) {
  GameObject& a = device.scene().CreateGameObject("a");
  GameObject& b = device.scene().CreateGameObject("b");
  a.setTag("TargetPoint");
  b.setTag("TargetPoint");
  b.setLayer(8);
  std::vector<GameObject*> found;
  device.scene().FindGameObjectsWithTag("TargetPoint", found);
  EXPECT_EQ(found, (std::vector<GameObject*>{&a, &b}));
  b.SetActive(false);
  // The vector is emptied before each further lookup, so the comparison holds the results of that
  // lookup alone.
  found.clear();
  device.scene().FindGameObjectsWithTag("TargetPoint", found);
  EXPECT_EQ(found, (std::vector<GameObject*>{&a}));
  EXPECT_EQ(b.layer(), 8);
}

// The scene keeps its tag lists between lookups: a tag set, an object made or one gone shows
// in the very next lookup.
TEST_F(TreeTest, TagLookupsSeeEveryChangeAtOnce) {
  GameObject& a = device.scene().CreateGameObject("a");
  a.setTag("TargetPoint");
  std::vector<GameObject*> found;
  device.scene().FindGameObjectsWithTag("TargetPoint", found);
  EXPECT_EQ(found, (std::vector<GameObject*>{&a}));

  // The object b is made before c but tagged after it, so an order by tagging would give a, c, b
  // and fail.
  GameObject& b = device.scene().CreateGameObject("b");
  GameObject& c = a.CreateChild("c");
  c.setTag("TargetPoint");
  b.setTag("TargetPoint");
  found.clear();
  device.scene().FindGameObjectsWithTag("TargetPoint", found);
  EXPECT_EQ(found, (std::vector<GameObject*>{&a, &b, &c})) << "creation order, not tagging order";

  a.setTag("Untagged");
  // The destroyed object must be missing from the lookup at once, in the same frame. The lookup is
  // repeated after the step to show that the end of the frame neither brings it back nor disturbs
  // the rest.
  device.scene().Destroy(b);
  found.clear();
  device.scene().FindGameObjectsWithTag("TargetPoint", found);
  EXPECT_EQ(found, (std::vector<GameObject*>{&c}));
  device.step();
  found.clear();
  device.scene().FindGameObjectsWithTag("TargetPoint", found);
  EXPECT_EQ(found, (std::vector<GameObject*>{&c}));
  found.clear();
  // "Untagged" is looked up like any other tag, so the object that was given it above is found
  // under it.
  device.scene().FindGameObjectsWithTag("Untagged", found);
  EXPECT_EQ(found, (std::vector<GameObject*>{&a}));
}

// Empty classes, since only their types matter here. Flag is never added to an object and serves
// as the kind that is not found.
struct Hull : Component {};
struct Mast final : Component {};
struct ArmouredHull final : Hull {};
struct Flag final : Component {};

// A final class is found by its own key, any other through the class tree: both give the
// first live component of that kind, in the object's order.
TEST_F(TreeTest, ComponentsAreFoundByTheirClassOrABaseOfIt) {
  GameObject& ship = device.scene().CreateGameObject("ship");
  Mast& fore = ship.AddComponent<Mast>();
  ArmouredHull& hull = ship.AddComponent<ArmouredHull>();
  Mast& main = ship.AddComponent<Mast>();
  EXPECT_EQ(ship.GetComponent<Mast>(), &fore);
  EXPECT_EQ(ship.GetComponent<ArmouredHull>(), &hull);
  EXPECT_EQ(ship.GetComponent<Hull>(), &hull) << "a base class finds the derived one";
  // Each component is a Component, so this returns the one added first.
  EXPECT_EQ(ship.GetComponent<Component>(), &fore);
  EXPECT_EQ(ship.GetComponent<Flag>(), nullptr);
  EXPECT_EQ(ship.GetComponent<const Mast>(), &fore);

  GameObject& deck = ship.CreateChild("deck");
  Mast& mizzen = deck.AddComponent<Mast>();
  std::vector<Mast*> masts;
  // The search starts with the object itself: its own two masts come first, in the order they were
  // added, then the child's.
  ship.GetComponentsInChildren<Mast>(masts);
  EXPECT_EQ(masts, (std::vector<Mast*>{&fore, &main, &mizzen}));
  EXPECT_EQ(deck.GetComponentInParent<ArmouredHull>(), &hull);

  // No step follows, so the component must drop out of the lookup as soon as Destroy is called.
  device.scene().Destroy(fore);
  EXPECT_EQ(ship.GetComponent<Mast>(), &main) << "a component on its way out is not found";
}

struct SeesChildren : Component {
  // Starts at -1 so that an Awake that never ran cannot be mistaken for one that saw no children.
  int childrenAtAwake = -1;
  void Awake() override { childrenAtAwake = transform().childCount(); }
};

TEST_F(TreeTest, TemplatesBuildTheWholeTreeBeforeAwake) {
  device.templates().Register("Ship", [](GameObject& root) {
    // The component is added before the children on purpose: an Awake run inside AddComponent
    // would count 0 of them, not 2.
    root.AddComponent<SeesChildren>();
    root.CreateChild("Flames");
    root.CreateChild("DirectionFlag");
  });
  GameObject* ship = device.templates().Instantiate("Ship", {1, 2, 3}, Quaternion::identity());
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->name(), "Ship");
  EXPECT_EQ(ship->GetComponent<SeesChildren>()->childrenAtAwake, 2);
  expectNear(ship->transform().position(), {1, 2, 3});
  EXPECT_EQ(device.templates().Instantiate("NoSuchShip"), nullptr);
}

TEST_F(TreeTest, SceneLoadsWaitForTheEndOfTheFrameAndKeepSurvivors) {
  int builtMenu = 0;
  device.scenes().Register("MainMenu", 0, [&](Scene& s) {
    ++builtMenu;
    s.CreateSleeping("Menu Canvas");
  });
  device.scenes().Register("BattleMap", 2, [](Scene& s) { s.CreateSleeping("_Scripts"); });
  ASSERT_TRUE(device.scenes().LoadScene("MainMenu"));
  // A refused name returns false and leaves the load already asked for in place: the step below
  // still builds the menu, once.
  EXPECT_FALSE(device.scenes().LoadScene("Nowhere"));
  device.step();
  EXPECT_EQ(builtMenu, 1);
  EXPECT_NE(device.scene().Find("Menu Canvas"), nullptr);

  GameObject& keep = device.scene().CreateGameObject("ChooseAttack");
  device.scene().DontDestroyOnLoad(keep);
  // Loads by the build index given at registration. Index 1 was never registered, so the number is
  // not a position in the list of scenes.
  device.scenes().LoadScene(2);
  EXPECT_NE(device.scene().Find("Menu Canvas"), nullptr) << "nothing changes inside the frame";
  device.step();
  EXPECT_EQ(device.scenes().activeSceneName(), "BattleMap");
  EXPECT_EQ(device.scenes().activeBuildIndex(), 2);
  EXPECT_EQ(device.scene().Find("Menu Canvas"), nullptr);
  EXPECT_NE(device.scene().Find("_Scripts"), nullptr);
  EXPECT_NE(device.scene().Find("ChooseAttack"), nullptr);
  // The level clock starts again with the load at the end of the step, so no time has passed on it
  // yet.
  EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
}

TEST_F(TreeTest, RandomRangesFollowTheGameRules) {
  RandomGenerator r(42);
  bool sawLow = false, sawHigh = false;
  // Integer arguments pick the whole-number overload and float arguments the other. With five
  // possible values, 2000 draws all but surely hit both ends, and the fixed seed makes each run
  // draw the same numbers.
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(4, 9);  // 4..8: the upper bound is excluded
    ASSERT_GE(v, 4);
    ASSERT_LE(v, 8);
    sawLow |= v == 4;
    sawHigh |= v == 8;
    float f = r.range(5.0f, 10.0f);  // both ends included
    ASSERT_GE(f, 5.0f);
    ASSERT_LE(f, 10.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range gives its lower bound, although the upper bound is otherwise excluded.
  EXPECT_EQ(r.range(3, 3), 3);
  RandomGenerator a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.nextU64(), b.nextU64()) << "same seed, same sequence";
}

}  // namespace
