#pragma once
// Counts the heap allocations of the whole process, for the benchmarks that must show a
// steady state without any. Linking HeapCounter.cpp replaces every operator new of the
// program; linking MallocCounter.cpp as well counts every malloc, which C libraries (Bullet)
// call directly. Sanitizer builds keep their own malloc, so there only operator new counts.
#include <cstddef>

namespace bench {

// Every operator new (all forms) since the program started.
std::size_t operatorNews();

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCountsMalloc = false;
#else
inline constexpr bool kCountsMalloc = true;
#endif
// Every malloc, calloc and realloc (operator new among them) since the program started;
// 0 when not counted.
std::size_t mallocs();

}  // namespace bench
