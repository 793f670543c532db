// Growable arrays, heap sort and memory helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "utl_mem.h"

// Growth tests ask for blocks that cannot exist; the allocator must answer null, not abort.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// An element of 1 MiB: a step of 2^30 of them cannot be allocated.
struct Big {
  char bytes[1 << 20];
};

TEST(ArrayAdd, StepTwentyGrowsByTheStep) {
  int *a = nullptr, n = 0, cap = 0;
  EXPECT_EQ(utl_arrayadd(&a, &n, &cap, 20), 0);
  EXPECT_EQ(cap, 20);
  for (int i = 1; i < 20; ++i) ASSERT_EQ(utl_arrayadd(&a, &n, &cap, 20), i);
  EXPECT_EQ(cap, 20);
  EXPECT_EQ(utl_arrayadd(&a, &n, &cap, 20), 20);  // the 21st call
  EXPECT_EQ(cap, 40);
  EXPECT_EQ(n, 21);
  for (int i = 0; i < n; ++i) a[i] = i;  // every slot is usable (checked by the sanitizer)
  utl_free(a);
}

TEST(ArrayAdd, FitShrinksToCountAndGrowsAgainByStep) {
  int *a = nullptr, n = 0, cap = 0;
  for (int i = 0; i < 3; ++i) {
    int slot = utl_arrayadd(&a, &n, &cap, 20);
    a[slot] = 10 + i;
  }
  ASSERT_EQ(utl_arrayfit(&a, &n, &cap), 0);
  EXPECT_EQ(cap, 3);
  EXPECT_EQ(a[2], 12);
  EXPECT_EQ(utl_arrayadd(&a, &n, &cap, 20), 3);
  EXPECT_EQ(cap, 23);
  a[3] = 13;
  EXPECT_EQ(a[0] + a[3], 23);
  utl_free(a);
}

TEST(ArrayAdd, FailedGrowthKeepsTheOldArray) {
  Big *a = nullptr;
  int n = 0, cap = 0;
  ASSERT_EQ(utl_arrayadd(&a, &n, &cap, 1), 0);
  a[0].bytes[0] = 'x';
  Big *old = a;
  EXPECT_EQ(utl_arrayadd(&a, &n, &cap, 1 << 30), -1);  // 2^50 bytes: memory is short
  EXPECT_EQ(a, old);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(cap, 1);
  EXPECT_EQ(a[0].bytes[0], 'x');
  utl_free(a);
}

TEST(ArrayAdd, CountZeroReusesTheExistingBlock) {
  // An array emptied by its owner (count 0) keeps its block; the next growth must not leak it
  // (the leak checker of the sanitizer build fails the test otherwise).
  int *a = nullptr, n = 0, cap = 0;
  for (int i = 0; i < 5; ++i) utl_arrayadd(&a, &n, &cap, 4);
  n = 0;
  EXPECT_EQ(utl_arrayadd(&a, &n, &cap, 4), 0);
  EXPECT_EQ(cap, 4);
  a[0] = 7;
  EXPECT_EQ(n, 1);
  utl_free(a);
}

TEST(ArrayAdd2, DoublesAndGrowsAgainAfterFit) {
  int *a = nullptr, n = 0, shift = 0;
  for (int i = 0; i < 9; ++i) ASSERT_EQ(utl_arrayadd2(&a, &n, &shift, 4), i);
  EXPECT_EQ(shift, 2);  // capacity 16
  for (int i = 0; i < n; ++i) a[i] = i;
  ASSERT_EQ(utl_arrayfit2(&a, &n, &shift, 4), 0);
  // A fitted array holds exactly its count; adding grows it instead of writing past the block.
  for (int i = 9; i < 20; ++i) ASSERT_EQ(utl_arrayadd2(&a, &n, &shift, 4), i);
  for (int i = 9; i < n; ++i) a[i] = i;
  EXPECT_EQ(shift, 3);  // capacity 32
  EXPECT_EQ(a[8] + a[19], 27);
  utl_free(a);
}

TEST(ArrayAdd2, FailedGrowthKeepsTheOldArray) {
  Big *a = nullptr;
  int n = 0, shift = 0;
  EXPECT_EQ(utl_arrayadd2(&a, &n, &shift, 1 << 30), -1);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(n, 0);
  utl_free(a);
}

TEST(MemMove, OverlappingAreas) {
  char s[] = "abcdef";
  EXPECT_EQ(utl_memmove(s + 1, s, 4), 4u);
  EXPECT_STREQ(s, "aabcdf");
}

// Compare of little-endian unsigned keys of the first up to 4 bytes of an element.
template <int Size>
int key_cmp(const void *a, const void *b) {
  uint32_t ka = 0, kb = 0;
  std::memcpy(&ka, a, std::min(Size, 4));
  std::memcpy(&kb, b, std::min(Size, 4));
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// Sorts count random elements of Size bytes placed between guard bytes and checks order, the
// multiset of elements, and that the guards are untouched.
template <int Size>
void check_heapsort(int count, unsigned seed) {
  std::mt19937 rng(seed);
  const int guard = 16;
  std::vector<unsigned char> buf(guard + count * Size + guard, 0xEE);
  unsigned char *data = buf.data() + guard;
  for (int i = 0; i < count * Size; ++i) data[i] = (unsigned char)(rng() % 7);  // many equal keys
  std::vector<std::vector<unsigned char>> before;
  for (int i = 0; i < count; ++i) before.emplace_back(data + i * Size, data + (i + 1) * Size);
  utl_heapsort(data, count, Size, key_cmp<Size>);
  std::vector<std::vector<unsigned char>> after;
  for (int i = 0; i < count; ++i) {
    after.emplace_back(data + i * Size, data + (i + 1) * Size);
    if (i > 0) {
      EXPECT_LE(key_cmp<Size>(data + (i - 1) * Size, data + i * Size), 0) << "at " << i;
    }
  }
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after) << "elements lost or corrupted";
  for (int i = 0; i < guard; ++i) {
    EXPECT_EQ(buf[i], 0xEE);
    EXPECT_EQ(buf[guard + count * Size + i], 0xEE);
  }
}

TEST(HeapSort, ElementSizesOneFourSixEight) {
  for (int count : {2, 3, 17, 100}) {
    check_heapsort<1>(count, 1u + count);
    check_heapsort<4>(count, 2u + count);
    check_heapsort<6>(count, 3u + count);
    check_heapsort<8>(count, 4u + count);
  }
}

TEST(HeapSort, SmallCases) {
  int v[] = {2, 1, 2};
  auto icmp = [](const void *a, const void *b) {
    return *static_cast<const int *>(a) - *static_cast<const int *>(b);
  };
  utl_heapsort(v, 3, sizeof(int), icmp);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 2, 2}));
  int one[] = {5, 9};
  utl_heapsort(one, 1, sizeof(int), icmp);  // one element: nothing moves
  EXPECT_EQ(one[0], 5);
  EXPECT_EQ(one[1], 9);
}

}  // namespace
