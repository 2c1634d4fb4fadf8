#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {

Scheduler::~Scheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

CoroutineId Scheduler::start(Component& owner, Co sequence) {
  Co::Handle h = sequence.release();
  if (!h) return {};
  std::uint64_t id = nextId_++;
  entries_.push_back({h, nullptr, &owner, id});
  ++owner.sequences_;
  resume(entries_.size() - 1);
  return CoroutineId{id};
}

CoroutineId Scheduler::start(Component& owner, SequenceStep step, WaitKind every, bool now) {
  if (!step) return {};
  std::uint64_t id = nextId_++;
  entries_.push_back({{}, step, &owner, id, false, every});
  ++owner.sequences_;
  if (every == WaitKind::FixedStep) fixedStepEnd_ = entries_.size();
  if (now)
    runStep(entries_.size() - 1);
  else
    waitNext(entries_.back());
  return CoroutineId{id};
}

void Scheduler::waitNext(Entry& e) const {
  // What the awaiters of Coroutine.h would have written.
  if (e.wait == WaitKind::FixedStep)
    e.wakeFixedStep = time_.fixedStepCount + 1;
  else
    e.wakeFrame = time_.frameCount + 1;
}

// runStep and resume are inline: every pass of the frame calls them, a hundred steps and more
// a frame.
inline void Scheduler::runStep(std::size_t i) {
  // The entry vector may grow while the step runs; copy what it needs first.
  const SequenceStep step = entries_[i].step;
  const bool more = step(*entries_[i].owner);
  Entry& e = entries_[i];
  if (e.dead) return;  // stopped while it ran, it was counted out then
  if (more)
    waitNext(e);
  else
    kill(e);
}

inline void Scheduler::resume(std::size_t i) {
  // Most of a frame's sequences are steps (the balls' flights): they go straight to their step.
  if (entries_[i].step)
    runStep(i);
  else
    resumeCoroutine(i);
}

void Scheduler::resumeCoroutine(std::size_t i) {
  // The entry vector may grow while the sequence runs; copy the handle first.
  Co::Handle h = entries_[i].handle;
  h.resume();
  Entry& e = entries_[i];
  if (h.done()) {
    // Stopped while it ran, it was counted out then.
    if (!e.dead) kill(e);
    return;
  }
  const auto& p = h.promise();
  e.wait = p.wait;
  if (e.wait == WaitKind::FixedStep) fixedStepEnd_ = std::max(fixedStepEnd_, i + 1);
  e.wakeFrame = p.wakeFrame;
  e.wakeTime = p.wakeTime;
  e.wakeFixedStep = p.wakeFixedStep;
}

void Scheduler::kill(Entry& e) {
  e.dead = true;
  --e.owner->sequences_;
  needsCollect_ = true;
}

void Scheduler::stop(CoroutineId id) {
  for (Entry& e : entries_)
    if (e.id == id.value && !e.dead) kill(e);
}

void Scheduler::stopAll(const Component& owner) {
  // Objects going to sleep ask for this for every component they have; most run nothing.
  if (owner.sequences_ == 0) return;
  for (Entry& e : entries_)
    if (e.owner == &owner && !e.dead) {
      kill(e);
      if (owner.sequences_ == 0) return;  // that was its last
    }
}

void Scheduler::dropOwner(const Component& owner) {
  stopAll(owner);
  for (Call& c : calls_)
    if (c.owner == &owner) c.dead = true;
  // Frames may hold references into the owner; free them before the owner goes.
  collect();
}

std::size_t Scheduler::runningCount(const Component& owner) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [&](const Entry& e) { return e.owner == &owner && !e.dead; }));
}

std::size_t Scheduler::runningCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void Scheduler::invoke(Component& owner, int index, float delay) {
  calls_.push_back({&owner, index, time_.time + (delay > 0 ? delay : 0), time_.frameCount + 1, false});
}

void Scheduler::cancelInvokes(const Component& owner, int index) {
  for (Call& c : calls_)
    if (c.owner == &owner && (index < 0 || c.index == index)) c.dead = true;
}

bool Scheduler::isInvoking(const Component& owner, int index) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.dead && c.owner == &owner && c.index == index; });
}

void Scheduler::runInvokes() {
  const std::size_t n = calls_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Call c = calls_[i];
    if (c.dead || c.at > time_.time || c.notBeforeFrame > time_.frameCount) continue;
    calls_[i].dead = true;
    c.owner->named_[static_cast<std::size_t>(c.index)].second();
  }
  std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

void Scheduler::resumeFrame() {
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    if (e.dead || e.wakeFrame > time_.frameCount) continue;
    bool due = false;
    switch (e.wait) {
      case WaitKind::NextFrame: due = true; break;
      case WaitKind::Seconds: due = time_.time >= e.wakeTime; break;
      case WaitKind::Until: {
        auto& p = e.handle.promise();
        due = p.until(p.untilContext);
        break;
      }
      default: break;
    }
    if (due && !entries_[i].dead) resume(i);
  }
}

void Scheduler::resumeFixedStep() {
  const std::size_t n = std::min(entries_.size(), fixedStepEnd_);
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    if (!e.dead && e.wait == WaitKind::FixedStep && e.wakeFixedStep <= time_.fixedStepCount) resume(i);
  }
}

void Scheduler::collect() {
  if (!needsCollect_) return;
  needsCollect_ = false;
  // The pass over the physics step's waiters ends where its last waiter now stands.
  const Entry* const fixedEnd = entries_.data() + fixedStepEnd_;
  std::size_t goneBefore = 0;
  std::erase_if(entries_, [&](Entry& e) {
    if (!e.dead) return false;
    if (&e < fixedEnd) ++goneBefore;
    if (e.handle) e.handle.destroy();
    return true;
  });
  fixedStepEnd_ -= goneBefore;
  while (fixedStepEnd_ > 0 && entries_[fixedStepEnd_ - 1].wait != WaitKind::FixedStep) --fixedStepEnd_;
}

}  // namespace engine
