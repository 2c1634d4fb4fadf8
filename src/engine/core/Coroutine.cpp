#include "engine/core/Coroutine.h"

#include <cstdlib>
#include <new>

#include "engine/core/Device.h"

namespace engine {
namespace {

// Coroutine frames recycled by size class; a frame freed by one sequence is reused by the
// next of similar size, so steady play does not touch the heap.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled

  void* take(std::size_t size) {
    std::size_t c = classOf(size);
    if (c < kClasses && free_[c]) {
      Node* n = free_[c];
      free_[c] = n->next;
      return n;
    }
    void* p = std::malloc(c < kClasses ? (c + 1) * kGranule : size);
    if (!p) throw std::bad_alloc();
    return p;
  }
  void give(void* p, std::size_t size) noexcept {
    std::size_t c = classOf(size);
    if (c >= kClasses) return std::free(p);
    Node* n = static_cast<Node*>(p);
    n->next = free_[c];
    free_[c] = n;
  }
  ~FramePool() {
    for (Node*& head : free_)
      while (head) {
        Node* n = head;
        head = n->next;
        std::free(n);
      }
  }

 private:
  struct Node {
    Node* next;
  };
  static std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
  Node* free_[kClasses] = {};
};

FramePool& pool() {
  thread_local FramePool p;
  return p;
}

}  // namespace

void* Co::promise_type::operator new(std::size_t size) { return pool().take(size); }
void Co::promise_type::operator delete(void* p, std::size_t size) noexcept { pool().give(p, size); }

namespace detail {
std::uint64_t currentFrame() { return Device::current().time().frameCount; }
double currentTime() { return Device::current().time().time; }
std::uint64_t currentFixedStep() { return Device::current().time().fixedStepCount; }
}  // namespace detail

}  // namespace engine
