#include "engine/core/Coroutine.h"

#include <cstdlib>
#include <new>

#include "engine/core/Device.h"

namespace engine {
namespace {

// Coroutine frames recycled by size class; a frame freed by one sequence is reused by the
// next of similar size, so steady play does not touch the heap. A class that runs dry grows
// by as many frames as it has in use (at least kMinGrowth) in one block: its reserve doubles
// until it holds the battle's peak, so a battle touches the heap a few times per frame size
// while it warms up, and a later peak a little above the first still finds frames.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled
  static constexpr std::size_t kMinGrowth = 8;

  void* take(std::size_t size) {
    std::size_t c = classOf(size);
    if (c >= kClasses) {
      void* p = std::malloc(size);
      if (!p) throw std::bad_alloc();
      return p;
    }
    Class& k = classes_[c];
    if (!k.free) grow(k, c);
    Node* n = k.free;
    k.free = n->next;
    if (++k.inUse > k.peak) k.peak = k.inUse;
    return n;
  }
  void give(void* p, std::size_t size) noexcept {
    std::size_t c = classOf(size);
    if (c >= kClasses) return std::free(p);
    Class& k = classes_[c];
    Node* n = static_cast<Node*>(p);
    n->next = k.free;
    k.free = n;
    --k.inUse;
  }
  SequenceFrameStats stats() const {
    SequenceFrameStats s;
    for (const Class& k : classes_) {
      s.inUse += k.inUse;
      s.peak += k.peak;
      s.reserved += k.reserved;
    }
    s.blocks = blocks_.size;
    return s;
  }
  ~FramePool() {
    for (std::size_t i = 0; i < blocks_.size; ++i) std::free(blocks_.items[i]);
    std::free(blocks_.items);
  }

 private:
  struct Node {
    Node* next;
  };
  struct Class {
    Node* free = nullptr;
    std::size_t inUse = 0, peak = 0, reserved = 0;
  };
  // The blocks handed out, freed with the pool (a plain array: the pool is below operator new).
  struct Blocks {
    void** items = nullptr;
    std::size_t size = 0, capacity = 0;
  };

  void grow(Class& k, std::size_t c) {
    const std::size_t frameBytes = (c + 1) * kGranule;
    const std::size_t count = k.inUse > kMinGrowth ? k.inUse : kMinGrowth;
    if (blocks_.size == blocks_.capacity) {
      std::size_t capacity = blocks_.capacity ? 2 * blocks_.capacity : 64;
      void* items = std::realloc(blocks_.items, capacity * sizeof(void*));
      if (!items) throw std::bad_alloc();
      blocks_.items = static_cast<void**>(items);
      blocks_.capacity = capacity;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(frameBytes * count));
    if (!block) throw std::bad_alloc();
    blocks_.items[blocks_.size++] = block;
    for (std::size_t i = count; i-- > 0;) {
      Node* n = reinterpret_cast<Node*>(block + i * frameBytes);
      n->next = k.free;
      k.free = n;
    }
    k.reserved += count;
  }
  static std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
  Class classes_[kClasses] = {};
  Blocks blocks_;
};

FramePool& pool() {
  thread_local FramePool p;
  return p;
}

}  // namespace

SequenceFrameStats sequenceFrameStats() { return pool().stats(); }

void* Co::promise_type::operator new(std::size_t size) { return pool().take(size); }
void Co::promise_type::operator delete(void* p, std::size_t size) noexcept { pool().give(p, size); }

namespace detail {
std::uint64_t currentFrame() { return Device::current().time().frameCount; }
double currentTime() { return Device::current().time().time; }
std::uint64_t currentFixedStep() { return Device::current().time().fixedStepCount; }
}  // namespace detail

}  // namespace engine
