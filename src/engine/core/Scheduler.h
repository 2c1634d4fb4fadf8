#pragma once
// Runs a device's timed sequences and scheduled named calls.
#include <cstdint>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;
struct TimeState;

class Scheduler {
 public:
  explicit Scheduler(const TimeState& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the sequence at once up to its first wait, then keeps it.
  CoroutineId start(Component& owner, Co sequence);
  // A step sequence waiting for `every` (NextFrame or FixedStep) each time; with `now` it
  // runs its first step at once, else after the first wait.
  CoroutineId start(Component& owner, SequenceStep step, WaitKind every, bool now);
  void stop(CoroutineId id);
  void stopAll(const Component& owner);
  // Owner destroyed: its sequences and calls go for good.
  void dropOwner(const Component& owner);
  std::size_t runningCount(const Component& owner) const;
  std::size_t runningCount() const;

  // Named call `index` of the owner after `delay` seconds, at the earliest next frame.
  void invoke(Component& owner, int index, float delay);
  void cancelInvokes(const Component& owner, int index);  // -1: all of the owner's
  bool isInvoking(const Component& owner, int index) const;

  void runInvokes();
  void resumeFrame();
  void resumeFixedStep();
  // Frees the frames of finished and stopped sequences.
  void collect();

 private:
  // What a sequence waits for is copied here from its frame whenever it suspends, so a pass
  // over the sequences reads one array and touches only the frames that are due.
  struct Entry {
    Co::Handle handle;     // null for a step sequence
    SequenceStep step = nullptr;
    Component* owner;
    std::uint64_t id;
    bool dead = false;
    WaitKind wait = WaitKind::Start;
    std::uint64_t wakeFrame = 0;
    double wakeTime = 0.0;
    std::uint64_t wakeFixedStep = 0;
  };
  struct Call {
    Component* owner;
    int index;
    double at;
    std::uint64_t notBeforeFrame;
    bool dead;
  };
  void resume(std::size_t i);
  void resumeCoroutine(std::size_t i);
  void runStep(std::size_t i);
  void waitNext(Entry& e) const;
  void kill(Entry& e);

  const TimeState& time_;
  std::vector<Entry> entries_;
  std::vector<Call> calls_;
  std::uint64_t nextId_ = 1;
  // No entry from here on waits for a physics step: the step's pass stops here. Raised when an
  // entry starts to wait for one, brought down again when finished entries are cleared.
  std::size_t fixedStepEnd_ = 0;
  bool needsCollect_ = false;
};

}  // namespace engine
