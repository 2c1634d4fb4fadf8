#pragma once
// Timed sequences: C++20 coroutines driven by the device's main loop.
//
//   Co Component::Blink() {
//     for (;;) { flag->SetActive(!flag->activeSelf()); co_await waitSeconds(0.5f); }
//   }
//   StartCoroutine(Blink());
//
// A sequence runs at once until its first co_await, then resumes where the awaited thing
// says: nextFrame() on the next frame (after Update), waitSeconds(s) on the first frame at
// least s seconds later (a negative or zero wait ends on the next frame), waitFixedStep()
// after the next physics step, waitUntil(pred) on the first later frame where pred holds.
// A sequence belongs to the component that started it and stops when that component is
// disabled, its object deactivated or destroyed, or when it is stopped by its id.
// Coroutine frames come from a recycling pool, so a running battle allocates nothing.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace engine {

// The coroutine frame pool of this thread: frames in use now, the most in use at once, the
// frames it holds (in use or free) and the heap blocks they came in.
struct SequenceFrameStats {
  std::size_t inUse = 0, peak = 0, reserved = 0, blocks = 0;
};
SequenceFrameStats sequenceFrameStats();

enum class WaitKind : std::uint8_t { Start, NextFrame, Seconds, FixedStep, Until, Done };

class Co {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::Start;
    std::uint64_t wakeFrame = 0;
    double wakeTime = 0.0;
    std::uint64_t wakeFixedStep = 0;
    bool (*until)(void*) = nullptr;
    void* untilContext = nullptr;

    Co get_return_object() noexcept { return Co{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      wait = WaitKind::Done;
      return std::suspend_always{};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Co(Co&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Co& operator=(Co&&) = delete;
  ~Co() {
    if (handle_) handle_.destroy();
  }
  // Hands the frame to the scheduler.
  Handle release() noexcept {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Co(Handle h) : handle_(h) {}
  Handle handle_;
};

class Component;
// A sequence without a coroutine frame, for the loops many objects run at once (a ball's
// flight, its smoke): called with its owner after every wait, it ends by returning false.
// It waits for the next frame or the next physics step every time, like a loop with one
// co_await, and stops with its owner exactly as a coroutine does.
using SequenceStep = bool (*)(Component& owner);

// Identifies one running sequence, for stopping it.
struct CoroutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const CoroutineId&) const = default;
};

namespace detail {
// Frame and time of the device whose loop is running.
std::uint64_t currentFrame();
double currentTime();
std::uint64_t currentFixedStep();
}  // namespace detail

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().wakeFrame = detail::currentFrame() + 1;
  }
  void await_resume() const noexcept {}
};

struct SecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Seconds;
    p.wakeFrame = detail::currentFrame() + 1;
    p.wakeTime = detail::currentTime() + (seconds > 0 ? seconds : 0);
  }
  void await_resume() const noexcept {}
};

struct FixedStepAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) const noexcept {
    h.promise().wait = WaitKind::FixedStep;
    h.promise().wakeFixedStep = detail::currentFixedStep() + 1;
  }
  void await_resume() const noexcept {}
};

template <class Pred>
struct UntilAwaiter {
  Pred pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.wakeFrame = detail::currentFrame() + 1;
    p.until = [](void* c) { return static_cast<bool>((*static_cast<Pred*>(c))()); };
    p.untilContext = &pred;
  }
  void await_resume() const noexcept {}
};

inline NextFrameAwaiter nextFrame() { return {}; }
inline SecondsAwaiter waitSeconds(float seconds) { return {seconds}; }
inline FixedStepAwaiter waitFixedStep() { return {}; }
template <class Pred>
UntilAwaiter<Pred> waitUntil(Pred pred) {
  return {std::move(pred)};
}

}  // namespace engine
