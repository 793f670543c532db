// Lack of memory at every allocation: the primitives answer their failure with nothing
// half-linked, and a sequence of edits failed at its n-th allocation, for every n, leaves a
// consistent model whose lines show either their old or their new version.
//
// The program is linked with utl_malloc and utl_realloc redirected to the wrappers below
// (linker --wrap), which ask the test support's injection, so that the C heap allocations of
// the model and operator new of the rule system are failed in one numbering.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <tuple>

#include "sch_design.h"
#include "sch_fixture.h"
#include "sch_testutil.h"
#include "sed_attr.h"
#include "sed_elemio.h"
#include "sed_names.h"
#include "sed_tag.h"
#include "tst_alloc.h"

// The mangled names of utl_malloc(size_t) and utl_realloc(void *, size_t).
extern "C" void *__real__Z10utl_mallocm(size_t size);
extern "C" void *__real__Z11utl_reallocPvm(void *block, size_t size);
extern "C" void *__wrap__Z10utl_mallocm(size_t size) {
  return tst_alloctake() ? nullptr : __real__Z10utl_mallocm(size);
}
extern "C" void *__wrap__Z11utl_reallocPvm(void *block, size_t size) {
  return tst_alloctake() ? nullptr : __real__Z11utl_reallocPvm(block, size);
}

using namespace sch;

namespace {

class AllocTest : public SchTest {
 protected:
  void TearDown() override {
    tst_failalloc(0);
    SchTest::TearDown();
  }
  // A model without pools, rows or nodes.
  static void fresh() {
    sed_modelreset();
    rul_reset();
    ldm_freerules();
  }
};

TEST_F(AllocTest, PrimitivesFailWithoutLinkingAnything) {
  struct Case {
    const char *name;
    std::function<bool()> fails;      // runs the primitive; true when it answered its failure
    std::function<void()> unchanged;  // checks that nothing was linked
  } cases[] = {
      {"sed_objnew",
       [] {
         void *r = ldm_allocrec(1, sizeof(SedText), 0);
         if (!r) return true;
         if (sed_objnew(r, SED_OBJ_TEXT) < 0) {
           utl_free(r);
           return true;
         }
         return false;
       },
       [] {
         EXPECT_EQ(sed_objcount(), 0);
         EXPECT_EQ(sed_tab.freehead, -1);
       }},
      {"sed_nodenew", [] { return sed_nodenew(nullptr, -1) == nullptr; },
       [] {
         EXPECT_EQ(sed_fig.head, nullptr);
         EXPECT_EQ(sed_fig.master, nullptr);
         EXPECT_EQ(sed_elem.changed, 0);
       }},
      {"sed_recdup",
       [] {
         SedText t{};
         void *copy = sed_recdup(&t, 1, sizeof t, 0);
         utl_free(copy);
         return copy == nullptr;
       },
       [] {}},
      {"sed_undoinit",
       [] {
         SedHeader *before = sed_elem.levels;
         sed_fig.levels = 30;
         bool failed = sed_undoinit() != 0;
         return failed && sed_elem.levels == before;
       },
       [] {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int failures = 0;
    for (long n = 1;; n++) {
      fresh();
      sed_fig.levels = SED_DEFLEVELS;
      ASSERT_EQ(sed_undoinit(), 0);
      sed_elem.changed = 0;
      tst_failalloc(n);
      bool failed = c.fails();
      bool fired = tst_allocfired();
      tst_failalloc(0);
      if (!fired) {
        EXPECT_FALSE(failed);
        break;
      }
      EXPECT_TRUE(failed) << "allocation " << n;
      c.unchanged();
      failures++;
    }
    EXPECT_GT(failures, 0);
  }
}

TEST_F(AllocTest, ApplyingRulesFailsOnLackOfMemoryAndSucceedsLater) {
  auto setup = [] {
    fresh();
    ASSERT_EQ(sed_undoinit(), 0);
    SedNode *n = node(poly(SED_POLY_AREA, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}));
    const char *fig[] = {":dgr_rules:rot_vis=5;", ":dgr_rules:tag_netarea='A';"};
    const char *elem[] = {":dgr_rules:variant=3;"};
    ASSERT_EQ(rul_attach(SED_ROBJ_FIG, -1, fig, 2, nullptr, &n->rule), 0);
    ASSERT_EQ(rul_attach(SED_ROBJ_ELEM, 0, elem, 1, nullptr, nullptr), 0);
    ASSERT_EQ(ldm_loadrules(sed_elem.file, 1), 0);
    sed_elem.rulechg = SED_RCHG_ELEM | SED_RCHG_FIG;
  };
  int failures = 0;
  for (long n = 1;; n++) {
    setup();
    tst_failalloc(n);
    int rc = sed_applyrules(nullptr);
    bool fired = tst_allocfired();
    tst_failalloc(0);
    if (!fired) {
      EXPECT_EQ(rc, 0);
      break;
    }
    EXPECT_EQ(rc, -1) << "allocation " << n;
    EXPECT_EQ(ldm_restrulerr(), -1);
    EXPECT_EQ(rul_errcode(), RUL_ERR_NOMEM);
    EXPECT_NE(sed_elem.rulechg, 0);  // still pending
    ASSERT_EQ(sed_applyrules(nullptr), 0);
    EXPECT_EQ(static_cast<SedPoly *>(sed_obj(sed_fig.head->object)->data)->rotvis, 0x35);
    EXPECT_EQ(sed_elem.variant, 3);
    failures++;
  }
  EXPECT_GT(failures, 0);
}

// The segments of every live line, taken without allocating while the injection is armed.
struct Snapshot {
  int segs[64][4];  // orientation, fixed coordinate, start, end
  int count = 0;
  void take() {
    count = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      for (int i = 0; l && i < l->count && count < 64; i++, count++) {
        int *s = segs[count];
        s[0] = l->orient, s[1] = l->fixed, s[2] = l->segs[i].start, s[3] = l->segs[i].end;
      }
    }
  }
  // The covered units: (orientation, fixed coordinate, unit).
  std::set<std::tuple<int, int, int>> cover() const {
    std::set<std::tuple<int, int, int>> out;
    for (int k = 0; k < count; k++)
      for (int u = segs[k][2]; u < segs[k][3]; u++) out.insert({segs[k][0], segs[k][1], u});
    return out;
  }
};

// The edits: each answers 0 or its failure; nets are set with the C heap directly, so that only
// the model's allocations are counted.
void netsof(SedNode *n, int count, int net) {
  sed_nodenetsclear(n);
  n->netcount = count;
  n->nets = count > 1 ? static_cast<int *>(std::malloc(sizeof(int) * count)) : nullptr;
  for (int k = 0; k < count; k++) (count > 1 ? n->nets[k] : n->net) = net;
}

struct Edit {
  const char *name;
  std::function<int()> run;
};

TEST_F(AllocTest, EditsFailedAtEveryAllocationLeaveOldOrNewVersions) {
  int rule = -1, tapmac = -1;
  SedNode *area = nullptr;
  auto setup = [&] {
    fresh();
    sed_fig.levels = SED_DEFLEVELS;
    ASSERT_EQ(sed_undoinit(), 0);
    sed_elem.cls = SED_CLASS_PLAN;
    const char *text = ":dgr_rules:glued=0;";
    ASSERT_EQ(rul_attach(SED_ROBJ_SEG, -1, &text, 1, nullptr, &rule), 0);
    tapmac = macro(SED_CLASS_LABEL, "tap");
    int l = line(0, 0, {{0, 20, 1}});
    sed_obj(l)->first = bustap("D0", 15, 0, tapmac);
    node(l);
    area = node(poly(SED_POLY_AREA, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}));
    sed_undoreset();
  };
  const Edit edits[] = {
      {"split the bus", [] { return sed_addconseg(10, -5, 10, 0, -1, 0, nullptr, nullptr); }},
      {"extend it with rules",
       [&] { return sed_addconseg(20, 0, 30, 0, rule, 0, nullptr, nullptr); }},
      {"cover it", [] { return sed_addconseg(5, 0, 25, 0, -1, 1, nullptr, nullptr); }},
      {"clear the bus",
       [] {
         SedNode *n = sed_conlinefind(0, 0);
         netsof(n, static_cast<SedConLine *>(sed_obj(n->object)->data)->count, 9);
         return sed_setsegbus(n, 0, 0, nullptr);
       }},
      {"delete with tidying",
       [] { return sed_delconseg(sed_conlinefind(1, 10), 0, 1, 0, nullptr); }},
      {"a figure rule", [&] { return sed_setruleint(1, 0, area, "rot_vis", 5, 100); }},
      {"commit",
       [] {
         commit();
         return 0;
       }},
      {"an element rule", [] { return sed_setruleint(0, 0, nullptr, "conmode", 1, 0); }},
  };
  int failures = 0;
  for (long n = 1;; n++) {
    setup();
    Snapshot snap;
    int failed = -1;
    tst_failalloc(n);
    for (int e = 0; e < static_cast<int>(std::size(edits)); e++) {
      snap.take();
      if (edits[e].run() != 0) {
        failed = e;
        break;
      }
    }
    bool fired = tst_allocfired();
    tst_failalloc(0);
    if (failed >= 0) {
      SCOPED_TRACE(std::string("allocation ") + std::to_string(n) + ", " + edits[failed].name);
      failures++;
      auto before = snap.cover();
      snap.take();
      auto after = snap.cover();
      if (std::string(edits[failed].name) == "delete with tidying") {
        // the segment may be gone when a join behind it failed
        EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
      } else {
        EXPECT_EQ(after, before);
      }
      if (ldm_rules.kept) {
        EXPECT_EQ(ldm_rules.code, RUL_ERR_NOMEM);
      }
    }
    std::set<std::pair<int, int>> lines;
    for (SedNode *l : live()) {
      if (auto *c = static_cast<SedConLine *>(sed_objrec(l->object, SED_OBJ_CONLINE))) {
        EXPECT_TRUE(lines.insert({c->orient, c->fixed}).second) << "allocation " << n;
      }
    }
    checkinvariants();
    commit();
    checkinvariants();
    if (::testing::Test::HasFailure() || !fired) break;
  }
  EXPECT_GT(failures, 10);
}

// Attributes, tags and the name tables: every allocation failed in turn gives the failure answer
// with the model consistent (and ddb error 1 from the tag record reader); the name tables stay
// searchable and no file stays open.
TEST_F(AllocTest, AttributesTagsAndNameTablesAnswerLackOfMemory) {
  ASSERT_EQ(schfix::write(
                sed_elem.file,
                {{DDB_CLASS_DGRPARTLIST, "T", schfix::partlist("p", {}, {}, {{1, "t", "R", "v"}})},
                 {DDB_CLASS_LOGNETLIST, "a", schfix::lognet({{"D", 1}, {"D.1", 2}})},
                 {DDB_CLASS_LOGNETLIST, "b", schfix::lognet({{"D.2", 1}, {"E", 2}})},
                 {DDB_CLASS_DGRPLAN + DDB_CLASS_COMMENT, "a", schfix::comment("A")}}),
            0);
  int src = -1, pin = -1, tag = -1;
  SedNode *dst = nullptr, *target = nullptr;
  DdbHandle h = -1;
  const std::string file = sed_elem.file;
  auto setup = [&] {
    fresh();
    ASSERT_EQ(sed_undoinit(), 0);
    sed_elem.cls = SED_CLASS_PLAN;
    std::strcpy(sed_elem.file, file.c_str());
    int marker = macro(SED_CLASS_MARKER, "m");
    int sym = macro(SED_CLASS_SYMBOL, "s");
    pin = named("t", marker);
    static_cast<SedNamedPlace *>(sed_obj(pin)->data)->tagtype = 1;
    chain(sym, {pin});
    int a = sed_attrname("a");
    tag = sed_tagnew(pin, 1, "R", "v", nullptr);
    src = node(named("S", sym, 0, 0, 0, 0, {textpos("", 0, 1, 1), attrval(a, "x"), tag}))->object;
    dst = node(named("D", sym));
    target = node(named("R", sym));
    for (int k = 0; k < 5; k++) {
      int t = sed_tagnew(pin, 1, "R", "", nullptr);
      node(t);
      ASSERT_EQ(sed_tagsettarget(t, 0, 0, target), 0);
    }
  };
  struct Case {
    const char *name;
    std::function<int()> run;
  } cases[] = {
      {"sed_attrname", [] { return sed_attrname("new") < 0 ? -1 : 0; }},
      {"sed_copyplcattrs", [&] { return sed_copyplcattrs(dst->object, src, 1); }},
      {"sed_attachtextpos",
       [&] { return sed_attachtextpos(dst, src, -1, -1, 1, -1, "", "R", "Q"); }},
      {"sed_tagsettarget", [&] { return sed_tagsettarget(tag, 1, 1, target); }},
      {"sed_rdtagrec",
       [&] {
         int rc = sed_rdtagrec(h, dst);
         EXPECT_TRUE(rc == 0 || ddb_error.code == DDB_ERR_NOMEM) << ddb_error.code;
         return rc;
       }},
      {"sed_loadnametables", [] { return sed_loadnametables(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int failures = 0;
    for (long n = 1;; n++) {
      setup();
      if (!std::strcmp(c.name, "sed_rdtagrec")) {
        h = ddb_open(sed_elem.file, 0);
        ASSERT_GE(h, 0);
        ASSERT_EQ(ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, "T"), 0);
        int skip[3];
        char plan[41];
        ASSERT_EQ(ddb_readint(h, &skip[0]), 0);
        ASSERT_EQ(ddb_readstr(h, plan, 40), 0);
        ASSERT_EQ(ddb_readint(h, &skip[1]), 0);
      }
      int head = sed_tab.attrhead;
      tst_failalloc(n);
      int rc = c.run();
      bool fired = tst_allocfired();
      tst_failalloc(0);
      if (h >= 0) {
        ddb_elemclose(h);
        ddb_close(h);
        h = -1;
      }
      for (int k = 0; k < DDB_MAXFILES; k++) EXPECT_EQ(ddb_elemstate(k), DDB_ELEM_NOFILE);
      for (int i = 0; i < sed_netrefcount(); i++) EXPECT_EQ(sed_findnetref(sed_netref(i)->name), i);
      sed_freenetrefs();
      sed_freesheets();
      if (!fired) {
        EXPECT_EQ(rc, 0);
        break;
      }
      if (std::strcmp(c.name, "sed_loadnametables") != 0) {
        EXPECT_EQ(rc, -1) << "allocation " << n;
      }
      if (rc != 0) failures++;
      if (!std::strcmp(c.name, "sed_attrname")) {
        EXPECT_EQ(sed_tab.attrhead, head);
      }
      if (!std::strcmp(c.name, "sed_tagsettarget")) {
        EXPECT_EQ(static_cast<SedTag *>(sed_obj(tag)->data)->target, nullptr);
      }
      checkinvariants();
    }
    EXPECT_GT(failures, 0);
  }
}

// A plan load failed at its n-th allocation, for every n: lack of memory (error 1), the font
// alone failing (result 1) or nothing lost; the file is closed; a load cut short keeps what was
// read, marked truncated, and is never written over the stored element, which stays as it was.
TEST_F(AllocTest, LoadsFailedAtEveryAllocationNeverOverwriteTheStoredPlan) {
  const std::string file = sed_elem.file;
  ASSERT_EQ(schfix::write(file, schdesign::design()), 0);
  const std::string before = schfix::designstate(file);
  int truncated = 0, failures = 0;
  for (long n = 1;; n++) {
    ASSERT_LT(n, 100000);
    SCOPED_TRACE("allocation " + std::to_string(n));
    sed_closeelem();
    ldm_resetdata();
    // each load starts from a rule system without errors (the editor shows a kept rule error
    // after each command and forgets it)
    rul_reset();
    ldm_freerules();
    ldm_ruleinit();
    tst_failalloc(n);
    int rc = sed_readelem(file.c_str(), 800, "top", 0, 0, 0, 0, 0, 0);
    bool fired = tst_allocfired();
    tst_failalloc(0);
    for (int k = 0; k < DDB_MAXFILES; k++) EXPECT_EQ(ddb_elemstate(k), DDB_ELEM_NOFILE);
    if (!fired) {
      EXPECT_EQ(rc, 0) << ddb_error.code << " " << ddb_error.elemname;
      break;
    }
    // the font "standard" failing gives 1; an allocation with a fallback (the path expansion)
    // changes nothing
    if (rc == 0 || rc == 1) continue;
    failures++;
    ASSERT_EQ(rc, -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_NOMEM);
    if (sed_loadinfo.truncated) {
      truncated++;
      EXPECT_EQ(sed_elem.cls, 800);
      EXPECT_EQ(sed_writeelem(file.c_str(), "top", 0, 0, 0), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
    }
    EXPECT_EQ(schfix::designstate(file), before);
    if (HasFailure()) break;
  }
  EXPECT_GT(failures, 10);
  EXPECT_GT(truncated, 0);
  sed_closeelem();
}

}  // namespace
