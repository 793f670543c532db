// Name list of the selection dialogs: add modes, duplicates and counts, comparators.
#include "vis_namelist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The tests share the one global list, so it is cleared on both sides of each test.
struct NameList : ::testing::Test {
  void SetUp() override { vis_nameclr(); }
  void TearDown() override { vis_nameclr(); }
  // "name" or "name/key" for every entry, with "*count" when the count is not 1.
  static std::string order() {
    std::string s;
    for (int i = 0; i < vis_namelist.count; ++i) {
      const VisNameEntry *e = vis_namelist.entries[i];
      if (i) s += " ";
      s += e->name;
      if (e->key) s += std::string("/") + e->key;
      if (e->count != 1) s += "*" + std::to_string(e->count);
    }
    return s;
  }
};

// Modes 1 and 2 insert in sorted order and return the entry's index; a repeated name raises its
// count instead of adding an entry. Mode 2 compares digits as a number, so a9 precedes a10, while
// mode 1 compares bytes and "1" sorts before "9".
TEST_F(NameList, NaturalAndByteOrder) {
  EXPECT_EQ(vis_nameadd("a10", nullptr, nullptr, nullptr, 2), 0);
  EXPECT_EQ(vis_nameadd("a9", nullptr, nullptr, nullptr, 2), 0);
  EXPECT_EQ(vis_nameadd("a10", nullptr, nullptr, nullptr, 2), 1);
  EXPECT_EQ(order(), "a9 a10*2");
  vis_nameclr();
  vis_nameadd("a10", nullptr, nullptr, nullptr, 1);
  vis_nameadd("a9", nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(vis_nameadd("a10", nullptr, nullptr, nullptr, 1), 0);
  EXPECT_EQ(order(), "a10*2 a9");
}

// The same name under different keys makes separate entries. The name is compared first, so "o"
// leads in spite of its oldest key.
TEST_F(NameList, EqualNamesByKeyDescendingNoKeyLast) {
  vis_nameadd("p", nullptr, nullptr, nullptr, 1);
  vis_nameadd("p", nullptr, "20200101000000", nullptr, 1);
  vis_nameadd("p", nullptr, "20230101000000", nullptr, 1);
  vis_nameadd("o", nullptr, "20100101000000", nullptr, 1);
  EXPECT_EQ(order(), "o/20100101000000 p/20230101000000 p/20200101000000 p");
}

// Mode 3 sorts by key before name, and entries without a key follow by name. The repeated "a"
// matches in both name and key, so it is counted at index 1.
TEST_F(NameList, NewestFirst) {
  vis_nameadd("b", "(01.01.2020 / 00:00:00)", "20200101000000", nullptr, 3);
  vis_nameadd("undated", nullptr, nullptr, nullptr, 3);
  vis_nameadd("b", "(01.01.2023 / 00:00:00)", "20230101000000", nullptr, 3);
  vis_nameadd("a", nullptr, "20200101000000", nullptr, 3);
  vis_nameadd("a2", nullptr, nullptr, nullptr, 3);
  EXPECT_EQ(vis_nameadd("a", nullptr, "20200101000000", nullptr, 3), 1);  // counted
  EXPECT_EQ(order(), "b/20230101000000 a/20200101000000*2 b/20200101000000 a2 undated");
}

TEST_F(NameList, InsertionNumbersAndAppend) {
  EXPECT_EQ(vis_nameadd("z", nullptr, nullptr, nullptr, 4), 0);
  // The result is the insertion number, not the index: "m" sorts ahead of "z" but returns 1. A
  // repeat uses up no number, so "a" below gets 2.
  EXPECT_EQ(vis_nameadd("m", nullptr, nullptr, nullptr, 4), 1);
  EXPECT_EQ(vis_nameadd("z", nullptr, nullptr, nullptr, 4), 0);  // already there
  EXPECT_EQ(vis_nameadd("a", nullptr, nullptr, nullptr, 4), 2);
  // "m" has number 1, which order() leaves out.
  EXPECT_EQ(order(), "a*2 m z*0");  // count holds the insertion number
  vis_nameclr();
  EXPECT_EQ(vis_nameadd("z", "c", nullptr, "x", 0), 0);
  EXPECT_EQ(vis_nameadd("a", nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(vis_nameadd("a", nullptr, nullptr, nullptr, 7), 2);  // other modes append
  // A null name is stored as an empty string, hence the trailing blank in the expected order.
  EXPECT_EQ(vis_nameadd(nullptr, nullptr, nullptr, nullptr, 0), 3);
  EXPECT_EQ(order(), "z a a ");
  EXPECT_STREQ(vis_namelist.entries[0]->comment, "c");
  EXPECT_STREQ(vis_namelist.entries[0]->extra, "x");
  EXPECT_EQ(vis_namelist.entries[1]->comment, nullptr);
  for (int i = 0; i < vis_namelist.count; ++i) EXPECT_EQ(vis_namelist.marks[i], 0);
}

TEST_F(NameList, ComparatorsResortTheList) {
  for (const char *n : {"r10", "r2", "R1"}) vis_nameadd(n, nullptr, nullptr, nullptr, 0);
  vis_nameadd("r3", nullptr, "20240101000000", nullptr, 0);
  // The array holds pointers, so a comparator receives pointers to entry pointers. qsort moves
  // only this array and leaves marks as it is.
  std::qsort(vis_namelist.entries, size_t(vis_namelist.count), sizeof(VisNameEntry *), vis_namecmp);
  EXPECT_EQ(order(), "R1 r10 r2 r3/20240101000000");
  std::qsort(vis_namelist.entries, size_t(vis_namelist.count), sizeof(VisNameEntry *),
             vis_namecmpnum);
  EXPECT_EQ(order(), "R1 r2 r3/20240101000000 r10");
  std::qsort(vis_namelist.entries, size_t(vis_namelist.count), sizeof(VisNameEntry *),
             vis_namecmpkey);
  // qsort need not be stable, so the comparator itself has to order the entries without a key,
  // here by number.
  EXPECT_EQ(order(), "r3/20240101000000 R1 r2 r10");
}

TEST_F(NameList, GrowsPastItsStep) {
  for (int i = 0; i < 120; ++i)
    vis_nameadd(std::to_string(i).c_str(), nullptr, nullptr, nullptr, 2);
  ASSERT_EQ(vis_namelist.count, 120);
  // Byte order would end the list with "99", so this checks numeric order as well as growth.
  EXPECT_STREQ(vis_namelist.entries[119]->name, "119");
  EXPECT_STREQ(vis_namelist.entries[9]->name, "9");
}

}  // namespace
