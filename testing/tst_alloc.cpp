// Allocation-failure injection: the replaced global operator new and delete (tst_alloc.h).
#include "tst_alloc.h"

#include <cstdlib>
#include <new>

namespace {

// State of the injection. Only the thread that armed it runs the workload; the counter is plain.
struct TstAllocState {
  long countdown = 0;  // allocations left until the failing one; 0 unarmed
  bool fired = false;
};
TstAllocState tst_alloc_g;

// fails: counts one allocation; true when it is the armed one.
bool fails() {
  if (tst_alloc_g.countdown > 0 && --tst_alloc_g.countdown == 0) {
    tst_alloc_g.fired = true;
    return true;
  }
  return false;
}

// take: one allocation of size bytes; null when it is the one to fail.
void *take(std::size_t size) {
  if (fails()) return nullptr;
  return std::malloc(size ? size : 1);
}

void *take_aligned(std::size_t size, std::align_val_t al) {
  if (fails()) return nullptr;
  std::size_t a = static_cast<std::size_t>(al);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

void tst_failalloc(long n) {
  tst_alloc_g.countdown = n > 0 ? n : 0;
  tst_alloc_g.fired = false;
}

int tst_allocfired() { return tst_alloc_g.fired ? 1 : 0; }

int tst_alloctake() { return fails() ? 1 : 0; }

void *operator new(std::size_t size) {
  if (void *p = take(size)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
  if (void *p = take(size)) return p;
  throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return take(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return take(size); }
void *operator new(std::size_t size, std::align_val_t al) {
  if (void *p = take_aligned(size, al)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size, std::align_val_t al) {
  if (void *p = take_aligned(size, al)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
