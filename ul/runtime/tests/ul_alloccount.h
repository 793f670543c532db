// Counts the heap allocations of the test program (malloc, calloc, realloc, operator new: every
// block the C library's allocator hands out) and the bytes asked for. Included by one source
// file of a test program only: it defines the allocation functions of the program. Under
// AddressSanitizer, whose allocator replaces the C library's, the sanitizer's allocation hook
// counts instead.
#pragma once
#include <cstddef>

struct UlAllocCount {
  long count = 0;  // blocks handed out
  long bytes = 0;  // bytes asked for
};
inline UlAllocCount ul_allocs;

#if defined(__SANITIZE_ADDRESS__)
#define UL_ALLOC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UL_ALLOC_ASAN 1
#endif
#endif

#ifdef UL_ALLOC_ASAN
#include <sanitizer/allocator_interface.h>

namespace ulalloc {
inline void onmalloc(const volatile void *, size_t size) {
  ul_allocs.count++;
  ul_allocs.bytes += static_cast<long>(size);
}
inline void onfree(const volatile void *) {}
// Installs the hooks before main runs.
inline const int installed = __sanitizer_install_malloc_and_free_hooks(onmalloc, onfree);
}  // namespace ulalloc

#else
// The program's own allocation functions count and hand the request to the C library's.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t n, size_t size);
void *__libc_realloc(void *p, size_t size);

void *malloc(size_t size) {
  ul_allocs.count++;
  ul_allocs.bytes += static_cast<long>(size);
  return __libc_malloc(size);
}
void *calloc(size_t n, size_t size) {
  ul_allocs.count++;
  ul_allocs.bytes += static_cast<long>(n * size);
  return __libc_calloc(n, size);
}
void *realloc(void *p, size_t size) {
  ul_allocs.count++;
  ul_allocs.bytes += static_cast<long>(size);
  return __libc_realloc(p, size);
}
}
#endif
