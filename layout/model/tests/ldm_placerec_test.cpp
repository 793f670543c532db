// Entering a record and placing its item in one step: positions, ownership, and the state after
// every failed allocation on the way.
//
// The program is linked with the heap wrappers utl_malloc and utl_realloc redirected to the
// counting versions below (linker --wrap), so that the pools of the table can be made to fail at
// any one allocation.
#include <cstddef>
#include <vector>

#include "ldm_testutil.h"
#include "utl_mem.h"

// The mangled names of utl_malloc(size_t) and utl_realloc(void *, size_t).
extern "C" void *__real__Z10utl_mallocm(size_t size);
extern "C" void *__real__Z11utl_reallocPvm(void *block, size_t size);

namespace {

long g_countdown = 0;  // allocations left until the failing one; 0 unarmed
bool g_fired = false;

// One allocation through the wrappers: false when it is the armed one (it then fails).
bool allow() {
  if (g_countdown > 0 && --g_countdown == 0) {
    g_fired = true;
    return false;
  }
  return true;
}

void failalloc(long n) {
  g_countdown = n;
  g_fired = false;
}

}  // namespace

extern "C" void *__wrap__Z10utl_mallocm(size_t size) {
  return allow() ? __real__Z10utl_mallocm(size) : nullptr;
}
extern "C" void *__wrap__Z11utl_reallocPvm(void *block, size_t size) {
  return allow() ? __real__Z11utl_reallocPvm(block, size) : nullptr;
}

namespace {

class PlaceRecTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    fresh();
  }
  void TearDown() override {
    failalloc(0);
    LdmTest::TearDown();
  }
  // An empty table whose entry and node pools have not grown yet.
  static void fresh() {
    ldmfix::resetall();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    ASSERT_EQ(ldm_tab.entries.capacity, 0);
    ASSERT_EQ(ldm_tab.nodes.capacity, 0);
  }
  static LdmPoly *poly(int kind) {
    auto *p = static_cast<LdmPoly *>(ldm_allocrec(1, sizeof(LdmPoly), sizeof(LdmPoint)));
    if (p) p->TYP = static_cast<char>(kind);
    return p;
  }
  static std::vector<LdmNode *> live() {
    std::vector<LdmNode *> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) out.push_back(n);
    return out;
  }
  // The entries that still own a record.
  static int heldentries() {
    int held = 0;
    for (int i = 0; i < ldm_entrycount(); i++) held += ldm_entry(i)->data != nullptr;
    return held;
  }
};

TEST_F(PlaceRecTest, NodeTakesTheEntryAndStandsWhereItsKindBelongs) {
  LdmPoly *plain = poly(LDM_POLY_KEEPOUT);
  LdmNode *a = ldm_placerec(plain, LDM_ITEM_POLY);
  ASSERT_NE(a, nullptr);
  const LdmEntry *e = ldm_entry(a->POOL);
  EXPECT_EQ(e->data, plain);
  EXPECT_EQ(e->TYP, LDM_ITEM_POLY);
  EXPECT_EQ(e->REFCNT, 1);
  EXPECT_EQ(e->REF, -1);
  EXPECT_EQ(e->NXT, -1);
  EXPECT_EQ(ldm_itemalive(a), 1);
  // Board outlines go to the head, via definitions after the leading outlines, the rest to the
  // tail.
  LdmNode *outline = ldm_placerec(poly(LDM_POLY_OUTLINE), LDM_ITEM_POLY);
  LdmNode *b = ldm_placerec(poly(LDM_POLY_KEEPOUT), LDM_ITEM_POLY);
  LdmNode *viadef = ldm_placerec(ldm_allocrec(1, sizeof(LdmViaDef), 1), LDM_ITEM_VIADEF);
  ASSERT_TRUE(outline && b && viadef);
  EXPECT_EQ(live(), (std::vector<LdmNode *>{outline, viadef, a, b}));
}

TEST_F(PlaceRecTest, NullRecordEntersNothing) {
  EXPECT_EQ(ldm_placerec(nullptr, LDM_ITEM_POLY), nullptr);
  EXPECT_EQ(ldm_entrycount(), 0);
  EXPECT_TRUE(live().empty());
}

// Both pools grow on the first item: each of their allocations fails once in turn. A failure
// while entering leaves no slot handed out; one while placing leaves the entry's slot free. In
// both cases the record is freed (LeakSanitizer) and no node exists.
TEST_F(PlaceRecTest, EveryFailedAllocationLeavesNothingBehind) {
  bool enterfailed = false, placefailed = false;
  for (long n = 1;; n++) {
    fresh();
    LdmPoly *rec = poly(LDM_POLY_KEEPOUT);
    ASSERT_NE(rec, nullptr);
    failalloc(n);
    LdmNode *node = ldm_placerec(rec, LDM_ITEM_POLY);
    const bool fired = g_fired;
    failalloc(0);
    if (!fired) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(live(), std::vector<LdmNode *>{node});
      EXPECT_EQ(ldm_entry(node->POOL)->data, rec);
      break;
    }
    SCOPED_TRACE(n);
    ASSERT_EQ(node, nullptr);
    EXPECT_TRUE(live().empty());
    EXPECT_EQ(ldm_tab.allhead, nullptr);
    EXPECT_EQ(heldentries(), 0);
    if (ldm_entrycount() == 0) {
      enterfailed = true;
    } else {
      placefailed = true;
      EXPECT_EQ(ldm_tab.freehead, 0);
    }
  }
  EXPECT_TRUE(enterfailed);
  EXPECT_TRUE(placefailed);
}

}  // namespace
