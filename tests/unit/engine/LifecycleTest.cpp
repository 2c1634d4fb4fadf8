// The order in which the engine calls a component's hooks, recorded and compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Checks the engine's hook order by having components write a "name.hook" line into a shared
// Journal whenever a hook is called. A test changes the scene or steps the device, then compares
// the lines since the last take() with the expected list. Awake and OnEnable come as soon as an
// object is awake and active, Start waits for a frame in which the component is enabled, and
// destruction is carried out at the end of a frame.
struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
  // Returns the lines and leaves the list empty, so each comparison covers only what happened
  // since the one before.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

class Recorder : public Component {
 public:
  Recorder(Journal& j, std::string name) : journal_(j), name_(std::move(name)) {}
  void Awake() override { journal_.add(name_, "Awake"); }
  void OnEnable() override { journal_.add(name_, "OnEnable"); }
  void Start() override { journal_.add(name_, "Start"); }
  void FixedUpdate() override { journal_.add(name_, "FixedUpdate"); }
  void Update() override { journal_.add(name_, "Update"); }
  void LateUpdate() override { journal_.add(name_, "LateUpdate"); }
  void OnDisable() override { journal_.add(name_, "OnDisable"); }
  void OnDestroy() override { journal_.add(name_, "OnDestroy"); }

 private:
  // A reference, so the journal has to outlive every component that writes to it, including during
  // teardown.
  Journal& journal_;
  std::string name_;
};

// Records only the event hooks; has no per-frame hooks at all.
class Quiet : public Component {
 public:
  explicit Quiet(Journal& j) : journal_(j) {}
  void Awake() override { journal_.add("quiet", "Awake"); }
  void Start() override { journal_.add("quiet", "Start"); }

 private:
  Journal& journal_;
};

using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the device, whose teardown still records OnDestroy
  // The step counts in the tests rest on this frame time: two steps make 0.05 s, four make 0.1 s.
  Device device{{.name = "test", .frameTime = 0.025f, .logLevel = "off"}};
  // Declared last and so destroyed first: the scope ends while the device it refers to still
  // exists.
  Device::Scope scope{device};
};

TEST_F(LifecycleTest, HooksRunInTheirDocumentedOrder) {
  GameObject& root = device.scene().CreateSleeping("root");
  root.AddComponent<Recorder>(journal, "a");
  root.CreateChild("child").AddComponent<Recorder>(journal, "b");
  EXPECT_TRUE(journal.take().empty()) << "a tree being built gets no hooks";

  // Waking goes down the tree, parent before child, and each component gets its OnEnable straight
  // after its own Awake.
  device.scene().Wake(root);
  EXPECT_EQ(journal.take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

  // Frame 1 (0.025 s): one physics step is due, then Start before the first Update,
  // every Update before any LateUpdate.
  device.step();
  // FixedUpdate is absent here: only 0.025 s have passed, and it first appears in the next frame,
  // at 0.05 s.
  EXPECT_EQ(journal.take(), (Lines{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  device.step();  // 0.05 s: the first physics step now
  EXPECT_EQ(journal.take(), (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));

  device.scene().Destroy(root);
  EXPECT_TRUE(journal.take().empty()) << "destruction waits for the end of the frame";
  device.step();
  Lines frame = journal.take();
  // Other hooks may run earlier in this frame, so only the last four lines are compared. The whole
  // tree is disabled before anything in it is destroyed.
  Lines tail(frame.end() - 4, frame.end());
  EXPECT_EQ(tail, (Lines{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
  EXPECT_EQ(device.scene().objectCount(), 0u);
}

// On an object that is already awake, AddComponent runs Awake and OnEnable at once, but Start is
// left to the next step.
TEST_F(LifecycleTest, StartWaitsForTheNextFrameWhenAddedDuringAFrame) {
  device.step();
  GameObject& o = device.scene().CreateGameObject("late");
  o.AddComponent<Recorder>(journal, "late");
  EXPECT_EQ(journal.take(), (Lines{"late.Awake", "late.OnEnable"}));
  device.step();
  EXPECT_EQ(journal.take().front(), "late.Start");
}

TEST_F(LifecycleTest, InactiveObjectsSleepUntilActivated) {
  GameObject& root = device.scene().CreateSleeping("root");
  root.SetActive(false);
  root.AddComponent<Recorder>(journal, "a");
  device.scene().Wake(root);
  device.step();
  EXPECT_TRUE(journal.take().empty()) << "no Awake on an inactive object";

  // Activation takes effect inside the call, without a step. The Awake that was held back while
  // the object was inactive runs now.
  root.SetActive(true);
  EXPECT_EQ(journal.take(), (Lines{"a.Awake", "a.OnEnable"}));
  root.SetActive(false);
  root.SetActive(true);
  EXPECT_EQ(journal.take(), (Lines{"a.OnDisable", "a.OnEnable"})) << "Awake only once";
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtree) {
  GameObject& root = device.scene().CreateGameObject("root");
  GameObject& child = root.CreateChild("child");
  auto& rec = child.AddComponent<Recorder>(journal, "c");
  journal.take();
  root.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own flag is untouched; only its state in the hierarchy follows the parent, which
  // is why it can come back without a SetActive call of its own.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(rec.isActiveAndEnabled());
  EXPECT_EQ(journal.take(), (Lines{"c.OnDisable"}));
  // Re-parenting under an active object wakes it again.
  child.transform().SetParent(nullptr);
  // With no parent, the child's own active flag alone decides, and OnEnable runs during SetParent.
  EXPECT_TRUE(child.activeInHierarchy());
  EXPECT_EQ(journal.take(), (Lines{"c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdateAndStartUntilEnabled) {
  GameObject& o = device.scene().CreateGameObject("o");
  auto& rec = o.AddComponent<Recorder>(journal, "r");
  rec.setEnabled(false);
  // Drops the Awake, OnEnable and OnDisable lines recorded so far, so the check after the step
  // sees only what the frame adds.
  journal.take();
  device.step();
  EXPECT_TRUE(journal.take().empty());
  rec.setEnabled(true);
  EXPECT_EQ(journal.take(), (Lines{"r.OnEnable"}));
  device.step();
  // Start was postponed, not lost: it comes in the first frame after enabling, ahead of that
  // frame's other hooks.
  EXPECT_EQ(journal.take().front(), "r.Start");
}

TEST_F(LifecycleTest, DestroyedObjectsReadAsNullAfterTheFrame) {
  GameObject& o = device.scene().CreateGameObject("ship");
  o.AddComponent<Quiet>(journal);
  Ref<GameObject> ref(o);
  device.scene().Destroy(o);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(o.destroyPending());
  device.step();
  // From here on only the Ref may be used; the plain reference o points to an object that is gone.
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref, nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsItsTime) {
  GameObject& o = device.scene().CreateGameObject("smoke");
  Ref<GameObject> ref(o);
  device.scene().Destroy(o, 0.1f);
  // Three frames of 0.025 s stay under the delay of 0.1 s; the fourth reaches it.
  for (int i = 0; i < 3; ++i) device.step();  // 0.075 s
  EXPECT_TRUE(ref);
  device.step();  // 0.1 s
  EXPECT_FALSE(ref);
}

// The walk over the components must survive both a removal and an addition made from inside a
// hook.
TEST_F(LifecycleTest, HookMayDestroyAndCreateDuringTheWalk) {
  // A component that, on its first Update, destroys its sibling and spawns a new object.
  struct Mayhem : Component {
    GameObject* victim = nullptr;
    bool done = false;
    void Update() override {
      // Runs once only: after the first frame victim points to a destroyed object, and a second
      // pass would use it.
      if (done) return;
      done = true;
      scene().Destroy(*victim);
      scene().CreateGameObject("newcomer");
    }
  };
  GameObject& a = device.scene().CreateGameObject("a");
  GameObject& b = device.scene().CreateGameObject("b");
  b.AddComponent<Recorder>(journal, "b");
  a.AddComponent<Mayhem>().victim = &b;
  device.step();
  // A second frame walks the scene after the change, so a leftover entry for "b" or a badly added
  // newcomer would show.
  device.step();
  EXPECT_EQ(device.scene().Find("b"), nullptr);
  EXPECT_NE(device.scene().Find("newcomer"), nullptr);
}

TEST_F(LifecycleTest, ComponentWithoutPerFrameHooksStillStarts) {
  device.scene().CreateGameObject("q").AddComponent<Quiet>(journal);
  device.step();
  EXPECT_EQ(journal.take(), (Lines{"quiet.Awake", "quiet.Start"}));
  // The hook set is worked out from the type at compile time. Quiet overrides only Awake and
  // Start, which are not counted, so it gets 0 and must still be started.
  static_assert(detail::hooksOf<Quiet>() == 0);
  static_assert(detail::hooksOf<Recorder>() == 7);
}

}  // namespace
