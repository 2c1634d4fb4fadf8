// Timed sequences and scheduled named calls on a headless device at 60 frames a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class Seq : public Component {
 public:
  std::vector<int> frames;  // frame numbers at which a step ran
  int fixedSteps = 0;
  bool flag = false;
  int sunk = 0;

  void Awake() override { expose("SinkingStop", [this] { ++sunk; }); }

  Co everyFrame() {
    for (;;) {
      frames.push_back(Time::frameCount());
      co_await nextFrame();
    }
  }
  Co after(float s) {
    co_await waitSeconds(s);
    frames.push_back(Time::frameCount());
  }
  Co physics() {
    for (;;) {
      co_await waitFixedStep();
      ++fixedSteps;
    }
  }
  Co whenFlag() {
    co_await waitUntil([this] { return flag; });
    frames.push_back(Time::frameCount());
  }
};

class TimedSequenceTest : public ::testing::Test {
 protected:
  Device device{{.name = "test", .frameTime = 1.0f / 60.0f, .logLevel = "off"}};
  Device::Scope scope{device};
  GameObject& obj = device.scene().CreateGameObject("o");
  Seq& seq = obj.AddComponent<Seq>();
  void frames(int n) {
    for (int i = 0; i < n; ++i) device.step();
  }
};

TEST_F(TimedSequenceTest, RunsAtOnceThenOncePerFrame) {
  seq.StartCoroutine(seq.everyFrame());
  EXPECT_EQ(seq.frames, (std::vector<int>{0})) << "runs up to its first wait immediately";
  frames(3);
  EXPECT_EQ(seq.frames, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TimedSequenceTest, WaitSecondsCountsGameTime) {
  // 0.25 s at 60 fps: 15 frames of 1/60 s reach 0.25 (within float rounding) on frame 15 or 16.
  seq.StartCoroutine(seq.after(0.25f));
  frames(20);
  ASSERT_EQ(seq.frames.size(), 1u);
  EXPECT_GE(seq.frames[0], 15);
  EXPECT_LE(seq.frames[0], 16);
}

TEST_F(TimedSequenceTest, NegativeOrZeroWaitEndsOnTheNextFrame) {
  frames(2);
  seq.StartCoroutine(seq.after(-3.0f));
  seq.StartCoroutine(seq.after(0.0f));
  frames(1);
  EXPECT_EQ(seq.frames, (std::vector<int>{3, 3}));
}

TEST_F(TimedSequenceTest, FixedStepFollowsThePhysicsClock) {
  seq.StartCoroutine(seq.physics());
  frames(60);  // one second: 50 physics steps of 0.02 s
  EXPECT_EQ(seq.fixedSteps, 50);
}

TEST_F(TimedSequenceTest, WaitUntilResumesOnTheFirstFrameThePredicateHolds) {
  seq.StartCoroutine(seq.whenFlag());
  frames(5);
  EXPECT_TRUE(seq.frames.empty());
  seq.flag = true;
  frames(1);
  EXPECT_EQ(seq.frames, (std::vector<int>{6}));
}

TEST_F(TimedSequenceTest, StoppedByIdDisableDeactivateAndDestroy) {
  CoroutineId id = seq.StartCoroutine(seq.everyFrame());
  frames(1);
  seq.StopCoroutine(id);
  frames(2);
  EXPECT_EQ(seq.frames.size(), 2u);

  for (auto stop : {+[](Seq& s) { s.setEnabled(false); }, +[](Seq& s) { s.gameObject().SetActive(false); }}) {
    seq.frames.clear();
    seq.setEnabled(true);
    seq.gameObject().SetActive(true);
    seq.StartCoroutine(seq.everyFrame());
    stop(seq);
    frames(2);
    EXPECT_EQ(seq.frames.size(), 1u);
    // Enabling again does not resume an old sequence.
    seq.setEnabled(true);
    seq.gameObject().SetActive(true);
    frames(2);
    EXPECT_EQ(seq.frames.size(), 1u);
  }

  seq.StartCoroutine(seq.everyFrame());
  EXPECT_EQ(device.scheduler().runningCount(seq), 1u);
  device.scene().Destroy(obj);
  frames(1);
  EXPECT_EQ(device.scheduler().runningCount(), 0u);
}

TEST_F(TimedSequenceTest, CannotStartOnAnInactiveObject) {
  obj.SetActive(false);
  EXPECT_FALSE(seq.StartCoroutine(seq.everyFrame()));
}

TEST_F(TimedSequenceTest, InvokeRunsANamedOperationLaterAndCanBeCancelled) {
  seq.Invoke("SinkingStop", 4.0f);
  EXPECT_TRUE(seq.IsInvoking("SinkingStop"));
  frames(239);
  EXPECT_EQ(seq.sunk, 0);
  frames(2);
  EXPECT_EQ(seq.sunk, 1);
  EXPECT_FALSE(seq.IsInvoking("SinkingStop"));

  seq.Invoke("SinkingStop", 1.0f);
  seq.CancelInvoke("SinkingStop");
  frames(90);
  EXPECT_EQ(seq.sunk, 1);

  // A zero delay runs on a later frame, never inside the call.
  seq.Invoke("SinkingStop", 0.0f);
  EXPECT_EQ(seq.sunk, 1);
  frames(1);
  EXPECT_EQ(seq.sunk, 2);
  // An unknown name is refused (and logged).
  seq.Invoke("NoSuchThing", 0.0f);
  EXPECT_FALSE(seq.IsInvoking("NoSuchThing"));
}

}  // namespace

// The frame pool keeps what a peak needed: the same number of sequences at once later takes
// no new block from the heap, and the pool holds at least the most ever in use.
TEST_F(TimedSequenceTest, FramesOfAPeakAreKeptForTheNextOne) {
  auto burst = [&](int n) {
    for (int i = 0; i < n; ++i) seq.StartCoroutine(seq.after(10.0f));
    frames(1);
    seq.StopAllCoroutines();
    frames(1);
  };
  const SequenceFrameStats before = sequenceFrameStats();
  burst(300);
  const SequenceFrameStats first = sequenceFrameStats();
  EXPECT_GE(first.peak, 300u);
  EXPECT_GE(first.reserved, first.peak);
  EXPECT_EQ(first.inUse, before.inUse) << "stopped sequences give their frames back";
  for (int round = 0; round < 3; ++round) burst(300);
  EXPECT_EQ(sequenceFrameStats().blocks, first.blocks) << "a peak seen before is served from the pool";
}

// A step sequence keeps the timing and the stopping of the coroutine loop it stands for,
// and its place among the other sequences of a pass.
TEST_F(TimedSequenceTest, StepSequencesRunLikeTheirOneWaitLoops) {
  static std::vector<int>* order = nullptr;
  std::vector<int> ran;
  order = &ran;
  Seq& other = obj.AddComponent<Seq>();
  seq.StartEveryFrame(+[](Component& c) {
    auto& s = static_cast<Seq&>(c);
    s.frames.push_back(Time::frameCount());
    order->push_back(1);
    return s.frames.size() < 4;  // ends after its fourth step
  });
  other.StartCoroutine([](std::vector<int>& out) -> Co {
    for (;;) {
      out.push_back(2);
      co_await nextFrame();
    }
  }(ran));
  CoroutineId fixed = seq.StartEveryFixedStep(+[](Component& c) {
    ++static_cast<Seq&>(c).fixedSteps;
    return true;
  });
  EXPECT_EQ(seq.frames, (std::vector<int>{0})) << "a frame step runs at once";
  EXPECT_EQ(seq.fixedSteps, 0) << "a physics step waits for the next physics step";
  frames(5);
  EXPECT_EQ(seq.frames, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 2, 2})) << "in the order they started";
  EXPECT_EQ(device.scheduler().runningCount(seq), 1u);

  frames(55);  // one second: 50 physics steps of 0.02 s
  EXPECT_EQ(seq.fixedSteps, 50);
  seq.StopCoroutine(fixed);
  frames(6);
  EXPECT_EQ(seq.fixedSteps, 50);

  seq.StartEveryFixedStep(+[](Component& c) {
    ++static_cast<Seq&>(c).fixedSteps;
    return true;
  });
  obj.SetActive(false);
  EXPECT_EQ(device.scheduler().runningCount(seq), 0u) << "stopped with its object";
  obj.SetActive(true);
  frames(6);
  EXPECT_EQ(seq.fixedSteps, 50) << "and not resumed when it wakes";

  // A step that puts its own object to sleep ends there, counted once.
  seq.StartEveryFrame(+[](Component& c) {
    c.gameObject().SetActive(false);
    return true;
  });
  EXPECT_EQ(device.scheduler().runningCount(seq), 0u);
  obj.SetActive(true);
  seq.StartEveryFrame(+[](Component&) { return true; });
  device.scene().Destroy(obj);
  frames(1);
  EXPECT_EQ(device.scheduler().runningCount(), 0u);
  order = nullptr;
}

// Every physics step runs each sequence waiting for it, in the order they started, wherever it
// stands among the frame sequences and as the ones around it finish or stop. The log has a
// '|' at the start of every step.
TEST_F(TimedSequenceTest, PhysicsStepsFindTheirWaitersAsOthersComeAndGo) {
  static std::string* log = nullptr;
  std::string ran;
  log = &ran;
  auto physics = [](char name) -> Co {
    for (;;) {
      co_await waitFixedStep();
      log->push_back(name);
    }
  };
  auto framesThenPhysics = [](char name, int n) -> Co {
    for (int i = 0; i < n; ++i) co_await nextFrame();
    for (;;) {
      co_await waitFixedStep();
      log->push_back(name);
    }
  };
  auto framesOnly = [](int n) -> Co {
    for (int i = 0; n < 0 || i < n; ++i) co_await nextFrame();
  };
  // The steps of the log since `from`, each as the names that ran in it.
  auto stepsSince = [&](std::size_t from) {
    std::vector<std::string> steps;
    for (std::size_t i = from; i < ran.size(); ++i)
      if (ran[i] == '|')
        steps.emplace_back();
      else if (!steps.empty())
        steps.back().push_back(ran[i]);
    return steps;
  };
  GameObject& otherObject = device.scene().CreateGameObject("other");
  Seq& other = otherObject.AddComponent<Seq>();

  seq.StartEveryFixedStep(+[](Component&) {
    log->push_back('|');
    return true;
  });
  seq.StartCoroutine(framesOnly(2));  // finish before the waiters behind them
  seq.StartCoroutine(framesOnly(3));
  seq.StartCoroutine(physics('a'));
  seq.StartCoroutine(framesOnly(-1));
  CoroutineId b = seq.StartEveryFixedStep(+[](Component&) {
    log->push_back('b');
    return true;
  });
  other.StartCoroutine(framesThenPhysics('c', 5));  // waits for physics steps from its sixth frame
  seq.StartCoroutine(framesOnly(4));
  frames(30);
  std::vector<std::string> steps = stepsSince(0);
  ASSERT_EQ(steps.size(), 25u);
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], i < 4 ? "ab" : "abc") << "step " << i;

  seq.StopCoroutine(b);
  other.StartCoroutine(physics('d'));
  std::size_t mark = ran.size();
  frames(30);
  steps = stepsSince(mark);
  ASSERT_EQ(steps.size(), 25u);
  for (const std::string& s : steps) EXPECT_EQ(s, "acd");

  // Both of the other object's sequences, the last waiters of all, stop with it.
  otherObject.SetActive(false);
  EXPECT_EQ(device.scheduler().runningCount(other), 0u);
  seq.StartCoroutine(physics('e'));
  mark = ran.size();
  frames(12);
  steps = stepsSince(mark);
  ASSERT_EQ(steps.size(), 10u);
  for (const std::string& s : steps) EXPECT_EQ(s, "ae");
  log = nullptr;
}
