// Heap wrappers, growable arrays and the heap sort.
#include "utl_mem.h"

#include <cstdlib>
#include <cstring>

void *utl_malloc(size_t size) { return std::malloc(size); }

void *utl_realloc(void *block, size_t size) { return std::realloc(block, size); }

void utl_free(void *block) { std::free(block); }

// Resizes *array to n elements of elsize bytes; on failure the old block stays. 0 or -1.
static int resize(void **array, long long n, int elsize) {
  if (n <= 0 || elsize <= 0) return -1;
  void *p = std::realloc(*array, (size_t)n * (size_t)elsize);
  if (!p) return -1;
  *array = p;
  return 0;
}

int utl_arrayadd(void **array, int *count, int *capacity, int elsize, int step) {
  if (*count == 0) {
    if (resize(array, step, elsize) != 0) return -1;
    *capacity = step;
  } else if (*count >= *capacity) {
    if (resize(array, (long long)*capacity + step, elsize) != 0) return -1;
    *capacity += step;
  }
  return (*count)++;
}

int utl_arrayfit(void **array, int *count, int *capacity, int elsize) {
  if (*count != 0 && *count != *capacity) {
    if (resize(array, *count, elsize) != 0) return -1;
  }
  *capacity = *count;
  return 0;
}

// Capacity of a doubling array: a fitted array (shift -1) holds exactly its count.
static long long capacity2(int count, int shift, int base) {
  return shift < 0 ? count : (long long)base << shift;
}

int utl_arrayadd2(void **array, int *count, int *shift, int elsize, int base) {
  if (*count == 0) {
    if (resize(array, base, elsize) != 0) return -1;
    *shift = 0;
  } else if (*count >= capacity2(*count, *shift, base)) {
    int s = *shift + 1;
    if (*shift < 0)
      for (s = 0; ((long long)base << s) <= *count; ++s) {
      }
    if (s > 30 || resize(array, (long long)base << s, elsize) != 0) return -1;
    *shift = s;
  }
  return (*count)++;
}

int utl_arrayfit2(void **array, int *count, int *shift, int elsize, int base) {
  if (*count == 0 || *count == capacity2(*count, *shift, base)) return 0;
  if (resize(array, *count, elsize) != 0) return -1;
  *shift = -1;
  return 0;
}

size_t utl_memmove(void *dst, const void *src, size_t n) {
  std::memmove(dst, src, n);
  return n;
}

// Exchanges exactly n bytes of a and b (a != b, no overlap).
static void swap_bytes(unsigned char *a, unsigned char *b, size_t n) {
  unsigned char tmp[64];
  while (n > 0) {
    size_t k = n < sizeof tmp ? n : sizeof tmp;
    std::memcpy(tmp, a, k);
    std::memcpy(a, b, k);
    std::memcpy(b, tmp, k);
    a += k;
    b += k;
    n -= k;
  }
}

// Sift-down of element i within elements 0..last: the greater child (the right one when the
// left compares below it) moves up while it compares above its parent.
static void sift_down(unsigned char *base, size_t size, int i, int last, UtlCompare cmp) {
  for (;;) {
    int child = 2 * i + 1;
    if (child > last) return;
    if (child + 1 <= last && cmp(base + child * size, base + (child + 1) * size) < 0) ++child;
    if (cmp(base + child * size, base + i * size) <= 0) return;
    swap_bytes(base + i * size, base + child * size, size);
    i = child;
  }
}

void utl_heapsort(void *array, int count, int elsize, UtlCompare cmp) {
  if (count < 2 || elsize <= 0) return;
  auto *base = static_cast<unsigned char *>(array);
  size_t size = (size_t)elsize;
  for (int i = count - 2; i >= 0; --i) sift_down(base, size, i, count - 1, cmp);
  for (int n = count - 2; n >= 0; --n) {
    swap_bytes(base, base + (size_t)(n + 1) * size, size);
    if (n > 0) sift_down(base, size, 0, n, cmp);
  }
}
