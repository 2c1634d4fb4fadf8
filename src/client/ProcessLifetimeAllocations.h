#pragma once
// SDL and the GL driver make a few allocations once for the life of the process (the D-Bus
// link, the driver's tables) and never free them. In sanitizer builds what is allocated
// while one of these lives is kept out of the leak checker's count, so that a real leak of
// ours still stands out; elsewhere it does nothing.
namespace client {

class ProcessLifetimeAllocations {
 public:
  ProcessLifetimeAllocations();
  ~ProcessLifetimeAllocations();
  ProcessLifetimeAllocations(const ProcessLifetimeAllocations&) = delete;
  ProcessLifetimeAllocations& operator=(const ProcessLifetimeAllocations&) = delete;
};

}  // namespace client
