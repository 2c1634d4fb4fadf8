// Counts every malloc, calloc and realloc of the process (see HeapCounter.h) by standing in
// for them and passing each call on to the C library's own.
#include <atomic>
#include <cstdlib>

#include "HeapCounter.h"

#if !defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<std::size_t> count{0};
}

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t n) {
  count.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t s) {
  count.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, s);
}
void* realloc(void* p, std::size_t n) {
  count.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}

std::size_t bench::mallocs() { return count.load(std::memory_order_relaxed); }
#else
std::size_t bench::mallocs() { return 0; }
#endif
