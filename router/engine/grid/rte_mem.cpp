// Router engine: allocation with its checks, growable arrays and record tables.
//
// Every engine allocation passes through rte_malloc or rte_realloc (the growable arrays through
// the base library's utl_arrayadd, counted here first), so that a test can fail the n-th one.
#include <cassert>
#include <cstring>

#include "rte_int.h"
#include "utl_mem.h"

namespace {

long failat = 0;  // the allocation that fails, counted down; 0 none
int fired = 0;

// One allocation is about to be made: fails it when it is the armed one.
void allocpoint() {
  if (failat > 0 && --failat == 0) {
    fired = 1;
    rte_nomem();
  }
}

}  // namespace

void rte_failalloc(long n) {
  failat = n;
  fired = 0;
}

int rte_allocfired() { return fired; }

void *rte_malloc(size_t size) {
  if (size == 0) rte_fatal(1240, -1, 0, 0, 0);
  allocpoint();
  void *p = utl_malloc(size);
  if (!p) rte_nomem();
  return p;
}

void *rte_zalloc(size_t size) {
  void *p = rte_malloc(size);
  std::memset(p, 0, size);
  return p;
}

void *rte_realloc(void *block, size_t size) {
  if (size == 0) rte_fatal(1241, -1, 0, 0, 1);
  allocpoint();
  void *p = utl_realloc(block, size);
  if (!p) rte_nomem();
  return p;
}

void rte_free(void *block) {
  if (!block) rte_fatal(1250, -1, 0, 0, 1);
  utl_free(block);
}

void *rte_arraypush(void **base, int *count, int *cap, int elsize, int step) {
  if (*count == 0 || *count >= *cap) allocpoint();
  int i = utl_arrayadd(base, count, cap, elsize, step);
  if (i < 0) rte_nomem();
  return static_cast<char *>(*base) + (size_t)i * elsize;
}

void rte_arrayresize(void **base, int n, int *cap, int elsize) {
  if (n == 0 || n == *cap) return;
  *base = rte_realloc(*base, (size_t)n * elsize);
  *cap = n;
}

void rte_arrayfree(void **base, int *count, int *cap) {
  if (*base) rte_free(*base);
  *base = nullptr;
  *count = 0;
  *cap = 0;
}

void *rte_tablenew(RteTable *t, int recsize, int step) {
  if (t->count == t->cap) {
    // The pointer table first (a failure leaves the table as it was), then the block, owned
    // until the block list holds it.
    t->ptr = static_cast<void **>(rte_realloc(t->ptr, sizeof(void *) * (size_t)(t->cap + step)));
    RteOwned block(rte_malloc((size_t)step * recsize));
    *rte_push(&t->blocks, 10) = block.p;
    char *b = static_cast<char *>(block.release());
    for (int i = 0; i < step; ++i) t->ptr[t->cap + i] = b + (size_t)i * recsize;
    t->lastfirst = t->cap;
    t->cap += step;
  }
  void *r = t->ptr[t->count++];
  std::memset(r, 0, recsize);
  return r;
}

void rte_tableshrink(RteTable *t, int n, int recsize) {
  assert(n <= t->count);
  if (n == t->cap) {
    t->count = n;
    return;
  }
  assert(n >= t->lastfirst && t->blocks.count > 0);
  void *&last = t->blocks.base[t->blocks.count - 1];
  int used = n - t->lastfirst;
  if (used == 0) {
    rte_free(last);
    --t->blocks.count;
  } else {
    char *b = static_cast<char *>(rte_realloc(last, (size_t)used * recsize));
    if (b != last)
      for (int i = 0; i < used; ++i) t->ptr[t->lastfirst + i] = b + (size_t)i * recsize;
    last = b;
  }
  if (n > 0) {
    t->ptr = static_cast<void **>(rte_realloc(t->ptr, sizeof(void *) * (size_t)n));
  } else {
    rte_free(t->ptr);
    t->ptr = nullptr;
  }
  if (t->blocks.count > 0)
    rte_arrayresize(reinterpret_cast<void **>(&t->blocks.base), t->blocks.count, &t->blocks.cap,
                    (int)sizeof(void *));
  else
    rte_arrayfree(&t->blocks);
  t->count = t->cap = t->lastfirst = n;
}

void rte_tablefree(RteTable *t) {
  for (int i = 0; i < t->blocks.count; ++i) rte_free(t->blocks.base[i]);
  rte_arrayfree(&t->blocks);
  if (t->ptr) rte_free(t->ptr);
  *t = RteTable{};
}
