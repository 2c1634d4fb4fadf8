/*
 * Pauses LeakSanitizer's tracking on the current thread between construction and destruction.
 */
#include "client/ProcessLifetimeAllocations.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SALVO_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SALVO_LEAK_CHECKER 1
#endif

#if defined(SALVO_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace client {

#if defined(SALVO_LEAK_CHECKER)
// The pairs may nest, but an object must be destroyed on the thread that made it, since the count
// is kept per thread.
ProcessLifetimeAllocations::ProcessLifetimeAllocations() { __lsan_disable(); }
ProcessLifetimeAllocations::~ProcessLifetimeAllocations() { __lsan_enable(); }
#else
ProcessLifetimeAllocations::ProcessLifetimeAllocations() = default;
ProcessLifetimeAllocations::~ProcessLifetimeAllocations() = default;
#endif

}  // namespace client
