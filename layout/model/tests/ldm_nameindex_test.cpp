// The name indexes behind ldm_internattr and ldm_findmacro and the worklist of ldm_freeunused
// against the plain linear searches and full passes: the same answers, the same releases in
// the same order (the free chain), over generated workloads.
#include <random>
#include <string>
#include <vector>

#include "ldm_int.h"
#include "ldm_stream.h"
#include "ldm_testutil.h"
#include "utl_mem.h"

namespace {

class NameIndexTest : public LdmTest {
 protected:
  void TearDown() override {
    ldm_setplainsearch(0);
    LdmTest::TearDown();
  }
  // An entry of another type (a text value) with the given count.
  static int filler(int refcnt) {
    int i = ldm_newentry(ldm_allocrec(1, 16, 1), LDM_ITEM_ATTRVAL);
    ldm_entry(i)->REFCNT = refcnt;
    return i;
  }
  // The free chain from its head.
  static std::vector<int> freechain() {
    std::vector<int> out;
    for (int i = ldm_tab.freehead; i >= 0 && out.size() <= 100000; i = ldm_entry(i)->NXT)
      out.push_back(i);
    return out;
  }
  // The state of every slot: type and count.
  static std::vector<int> slots() {
    std::vector<int> out;
    for (int i = 0; i < ldm_entrycount(); i++)
      out.push_back(ldm_entry(i)->TYP * 1000 + ldm_entry(i)->REFCNT);
    return out;
  }
};

// Lookups, creations, releases (a count set to 0 and ldm_freeunused, so that slots are reused)
// and table clears, answered alike by both paths.
std::vector<int> workload(unsigned seed, bool plain) {
  ldm_setplainsearch(plain ? 1 : 0);
  std::mt19937 rng(seed);
  std::vector<int> out;
  auto name = [&](int pool) { return "n" + std::to_string(rng() % pool); };
  for (int step = 0; step < 3000; step++) {
    const int op = static_cast<int>(rng() % 100);
    if (op < 35) {
      out.push_back(ldm_internattr(name(60).c_str()));
    } else if (op < 70) {
      out.push_back(ldm_findmacro(101 + static_cast<int>(rng() % 3), name(60).c_str()));
    } else if (op < 85) {
      int i = ldm_newentry(ldm_allocrec(1, 16, 1), LDM_ITEM_ATTRVAL);
      ldm_entry(i)->REFCNT = static_cast<int>(rng() % 2);
      out.push_back(i);
    } else if (op < 99) {
      if (ldm_entrycount() > 0) {
        int i = static_cast<int>(rng() % static_cast<unsigned>(ldm_entrycount()));
        if (ldm_entry(i)->data) ldm_entry(i)->REFCNT = 0;
      }
      ldm_freeunused();
      out.push_back(ldm_tab.freehead);
    } else {
      ldm_freetable();
      out.push_back(-7);
    }
  }
  return out;
}

TEST_F(NameIndexTest, LookupsMatchTheLinearSearch) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::vector<int> plain = workload(seed, true);
    ldm_freetable();
    std::vector<int> indexed = workload(seed, false);
    ldm_freetable();
    EXPECT_EQ(indexed, plain);
  }
}

// A name equal to an existing one of another class or type is another key; a released entry is
// no answer; after a clear nothing old is found.
TEST_F(NameIndexTest, KeysAndStaleCandidates) {
  int a = ldm_internattr("x");
  int m = ldm_findmacro(101, "x");
  EXPECT_NE(a, m);
  EXPECT_NE(ldm_findmacro(102, "x"), m);
  EXPECT_EQ(ldm_findmacro(101, "x"), m);
  EXPECT_EQ(ldm_internattr("x"), a);
  ldm_freeunused();  // all three have count 0
  EXPECT_EQ(ldm_entry(a)->data, nullptr);
  int f = filler(1);  // takes the slot of the last one released
  EXPECT_EQ(ldm_entry(f)->TYP, LDM_ITEM_ATTRVAL);
  int a2 = ldm_internattr("x");
  EXPECT_NE(a2, f);
  EXPECT_EQ(ldm_entry(a2)->TYP, LDM_ITEM_ATTRNAME);
  ldm_freetable();
  EXPECT_EQ(ldm_internattr("y"), 0);
  EXPECT_EQ(ldm_internattr("x"), 1);
}

// Release graphs: counts, REF links and NXT chains, many of them pointing to lower indexes so
// that the plain release needs many passes. Both paths release the same entries in the same
// order.
TEST_F(NameIndexTest, WorklistReleasesLikeThePlainPasses) {
  for (unsigned seed = 1; seed <= 30; seed++) {
    SCOPED_TRACE(seed);
    std::vector<int> result[2][2];
    for (int plain = 0; plain < 2; plain++) {
      ldm_freetable();
      std::mt19937 rng(seed);
      const int n = 50 + static_cast<int>(rng() % 400);
      for (int i = 0; i < n; i++) filler(static_cast<int>(rng() % 3));
      for (int i = 0; i < n; i++) {
        LdmEntry *e = ldm_entry(i);
        if (rng() % 2) e->REF = static_cast<int>(rng() % n);
        if (rng() % 3 == 0) e->NXT = static_cast<int>(rng() % n);
      }
      // A descending REF chain whose head is unused: one pass per link in the plain release.
      const int top = static_cast<int>(rng() % n);
      for (int i = top; i > 0 && i > top - 40; i--) {
        ldm_entry(i)->REF = i - 1, ldm_entry(i - 1)->REFCNT = 1;
      }
      ldm_entry(top)->REFCNT = 0;
      ldm_setplainsearch(plain);
      ldm_freeunused();
      result[plain][0] = freechain();
      result[plain][1] = slots();
    }
    EXPECT_EQ(result[0][0], result[1][0]);
    EXPECT_EQ(result[0][1], result[1][1]);
    EXPECT_GT(result[0][0].size(), 0u);
  }
}

}  // namespace
