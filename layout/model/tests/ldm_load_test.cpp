// Loading a layout element: companions, results, macros, merge loads, new elements, failure
// paths, and the connectivity cache that a load checks or rebuilds.
#include <unistd.h>

#include <cmath>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_layer.h"
#include "ldm_loadsave.h"
#include "tst_files.h"

using namespace ldmls;

namespace {

class LdmLoad : public LoadSaveTest {
 protected:
  void writeL(const Toks &body = layoutbody()) { ASSERT_EQ(writedesign(file_, layout(body)), 0); }
  static const LdmMacro *macro(int cls, const char *name) {
    for (int i = 0; i < ldm_entrycount(); i++) {
      const LdmEntry *e = ldm_entry(i);
      if (!e->data || e->TYP != LDM_ITEM_MACRO) continue;
      auto *m = static_cast<const LdmMacro *>(e->data);
      if (m->CLASS == cls && std::strcmp(m->NAME, name) == 0) return m;
    }
    return nullptr;
  }
  static std::vector<int> types() {
    std::vector<int> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) out.push_back(ldm_entry(n->POOL)->TYP);
    return out;
  }
};

TEST_F(LdmLoad, LayoutWithCompanionsInFileOrder) {
  writeL();
  ASSERT_EQ(ldmfix::write(file_, 100 + 8192, "L", ldmfix::comment("first")), 0);
  ASSERT_EQ(loadL(), 0) << ddb_error.code;
  EXPECT_TRUE(allclosed());
  EXPECT_EQ(ldm_elem.cls, 100);
  EXPECT_STREQ(ldm_elem.name, "L");
  EXPECT_STREQ(ldm_lastload(), "L");
  EXPECT_STREQ(ldm_elem.comment, "first");
  EXPECT_EQ(ldm_elem.state.MUX, 5000);
  EXPECT_EQ(ldm_elem.state.T, 2);
  EXPECT_NE(ldm_elem.year, 0);
  EXPECT_EQ(ldm_elem.modified, 0);
  // The element's records in file order, then the traces.
  EXPECT_EQ(types(),
            (std::vector<int>{LDM_ITEM_POLY, LDM_ITEM_VIADEF, LDM_ITEM_NREF, LDM_ITEM_POLY,
                              LDM_ITEM_TEXT, LDM_ITEM_DRILL, LDM_ITEM_UREF, LDM_ITEM_LINE}));
  for (auto [cls, name] : {std::pair{101, "dip14"}, {102, "via1"}, {103, "pad1"}}) {
    ASSERT_NE(macro(cls, name), nullptr) << name;
    EXPECT_EQ(macro(cls, name)->COMP, 1) << name;
  }
  ASSERT_EQ(ldm_net.nparts, 1);
  EXPECT_EQ(ldm_net.parts[0].pins[0].NREF >= 0, true);
  EXPECT_EQ(ldm_fontcount(), 67);
}

TEST_F(LdmLoad, CommentTakesTheLastTextAndRefusesOtherTags) {
  writeL();
  ASSERT_EQ(ldmfix::write(file_, 100 + 8192, "L", Toks().i(1).s("a").i(1).s("b").i(0)), 0);
  ASSERT_EQ(loadL(), 0);
  EXPECT_STREQ(ldm_elem.comment, "b");
  ASSERT_EQ(ldmfix::write(file_, 100 + 8192, "L", Toks().i(1).s("a").i(2).i(0)), 0);
  EXPECT_EQ(loadL(), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_STREQ(ddb_error.elemname, "L");
  EXPECT_EQ(ldm_elem.cls, -1);
  EXPECT_TRUE(allclosed());
}

// Results 1 (font), 3 (pins) and 2 (macros), and which one wins when several apply.
TEST_F(LdmLoad, ResultsAndTheirPrecedence) {
  struct Case {
    const char *name;
    const char *font;
    const char *macro;
    const char *pin2;
    int result;
  } cases[] = {
      {"all well", "standard", "dip14", "2", 0},
      {"font missing", "nofont", "dip14", "2", LDM_LOAD_NOFONT},
      {"macro missing", "standard", "gone", "2", LDM_LOAD_NOMACROS},
      {"pin unbound", "standard", "dip14", "9", LDM_LOAD_NOPINS},
      {"pins over macros", "standard", "gone", "9", LDM_LOAD_NOPINS},
      {"font over pins", "nofont", "dip14", "9", LDM_LOAD_NOFONT},
      {"font over all", "nofont", "gone", "9", LDM_LOAD_NOFONT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file_);
    ASSERT_EQ(writedesign(file_, layout(layoutbody(c.font, c.macro))), 0);
    ASSERT_EQ(ldmfix::write(file_, 200, "L", netlist(c.pin2)), 0);
    EXPECT_EQ(loadL(), c.result);
    EXPECT_EQ(ldm_elem.cls, 100);
    EXPECT_TRUE(allclosed());
  }
}

TEST_F(LdmLoad, MissingMacroKeepsCompTwoAndIsRetried) {
  writeL(layoutbody("standard", "gone"));
  ASSERT_EQ(loadL(), LDM_LOAD_NOMACROS);
  ASSERT_NE(macro(101, "gone"), nullptr);
  EXPECT_EQ(macro(101, "gone")->COMP, 2);
  // A later pass finds it once it is in the file (with what it refers to).
  Toks gone = ldmfix::header(-10, -10, 10, 10);
  gone.add(ldmfix::part(true, "1", 0, 0, 0, 0, 0, "via2", false, 102)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(file_, 101, "gone", gone), 0);
  Toks via2 = ldmfix::header(-5, -5, 5, 5);
  via2.add(ldmfix::drill(0, 0, 3, 0)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(file_, 102, "via2", via2), 0);
  DdbHandle h = ddb_open(file_.c_str(), 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(ldm_loadmacros(-1, h, -1), 0);
  ddb_close(h);
  EXPECT_EQ(macro(101, "gone")->COMP, 1);
  ASSERT_NE(macro(102, "via2"), nullptr);
  EXPECT_EQ(macro(102, "via2")->COMP, 1);
}

TEST_F(LdmLoad, LoadMacroWithLayerFilter) {
  ASSERT_EQ(writelibrary(file_), 0);
  ASSERT_EQ(ldm_clearall(), 0);
  // pad1 holds a copper area on layer 0 and a path on layer 1.
  int i = ldm_loadmacro(file_.c_str(), 103, "pad1", 1);
  ASSERT_GE(i, 0);
  int first = ldm_entry(i)->NXT;
  ASSERT_GE(first, 0);
  EXPECT_EQ(ldm_entry(first)->TYP, LDM_ITEM_LINE);
  EXPECT_EQ(ldm_entry(first)->NXT, -1);
  EXPECT_EQ(ldm_loadmacro(file_.c_str(), 101, "nothere", -1), -2);
  EXPECT_EQ(ldm_loadmacro(path("none.ddb").c_str(), 101, "dip14", -1), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  EXPECT_TRUE(allclosed());
}

// Every failure path closes the design file and reports the database's reason.
TEST_F(LdmLoad, FailuresCloseTheFile) {
  struct Case {
    const char *name;
    Toks element, traces, netlist;
    int code;
  } cases[] = {
      {"damaged record", layout(Toks().i(13)), traces(), netlist(), DDB_ERR_DAMAGED},
      {"damaged traces", layout(layoutbody()), Toks().i(16), netlist(), DDB_ERR_DAMAGED},
      {"truncated header", Toks().f(1).f(2), traces(), netlist(), DDB_ERR_EOD},
      {"damaged netlist", layout(layoutbody()), traces(), Toks().i(3).i(77), DDB_ERR_DAMAGED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file_);
    ASSERT_EQ(writelibrary(file_), 0);
    ASSERT_EQ(ldmfix::write(file_, 100, "L", c.element), 0);
    ASSERT_EQ(ldmfix::write(file_, 150, "L", c.traces), 0);
    ASSERT_EQ(ldmfix::write(file_, 200, "L", c.netlist), 0);
    ASSERT_EQ(ldmfix::write(file_, 160, "L", ldmfix::drcparams(1, {})), 0);
    EXPECT_EQ(loadL(), -1);
    EXPECT_EQ(ddb_error.code, c.code) << ddb_error.elemname << " " << ddb_error.elemclass;
    EXPECT_EQ(ldm_elem.cls, -1);
    EXPECT_EQ(ldm_tab.livehead, nullptr);
    EXPECT_TRUE(allclosed());
  }
  // Design rule parameters noted but missing.
  std::filesystem::remove(file_);
  writeL();
  DdbHandle h = ddb_open(file_.c_str(), 1);
  ASSERT_EQ(ddb_elemdelete(h, 160, "L"), 0);
  ddb_close(h);
  EXPECT_EQ(loadL(), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_TRUE(allclosed());
}

TEST_F(LdmLoad, MissingElementKeepsTheLoadedOne) {
  writeL();
  ASSERT_EQ(ldmfix::write(file_, 160, "L", ldmfix::drcparams(1, {})), 0);
  ASSERT_EQ(loadL(), 0);
  EXPECT_EQ(ldm_loadelem(file_.c_str(), 100, "nothere", nullptr, 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_EQ(ldm_loadelem(path("none.ddb").c_str(), 100, "L", nullptr, 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  EXPECT_EQ(ldm_elem.cls, 100);
  EXPECT_STREQ(ldm_elem.name, "L");
  EXPECT_NE(ldm_tab.livehead, nullptr);
  EXPECT_TRUE(allclosed());
}

// A merge load puts the merged origin at (x, y) and the merged items into the group.
TEST_F(LdmLoad, MergeLoadAtAPoint) {
  writeL();
  ASSERT_EQ(ldmfix::write(file_, 160, "L", ldmfix::drcparams(1, {})), 0);
  Toks g = ldmfix::header(-100, -100, 900, 900, 100, 50);
  using ldmfix::Assign;
  using ldmfix::Val;
  g.add(ldmfix::rules({Assign{"pcb_rules", "editwide", {Val(20, 2)}}}, {}));
  g.add(ldmfix::poly(16, -2, 3, "", square(0, 0, 500)));
  g.add(ldmfix::part(true, "u1", 300, 300, 0, 0, 0, "dip14"));
  g.add(ldmfix::part(true, "a0", 400, 300, 0, 0, 0, "dip14"));
  g.add(ldmfix::text("G", 110, 60, 0, 1.0, 1024, 0x20)).add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(file_, 100, "G", g), 0);
  ASSERT_EQ(
      ldmfix::write(
          file_, 150, "G",
          Toks().add(ldmfix::line(17, 0, 5, -1, {{0, 100, 50}, {0, 200, 50}})).add(ldmfix::end())),
      0);
  ASSERT_EQ(loadL(), 0);
  int before = static_cast<int>(types().size());
  int plan = 0;
  rul_getrulenames(0, 0, nullptr, &plan);
  ASSERT_EQ(ldm_loadelem(file_.c_str(), 100, "G", nullptr, 1, 1000, 2000), 0) << ddb_error.code;
  EXPECT_TRUE(allclosed());
  EXPECT_STREQ(ldm_elem.name, "L");
  // The second outline is dropped; the other four items are new, in the group.
  std::vector<LdmNode *> group;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->flags & LDM_NODE_GROUP) group.push_back(n);
  ASSERT_EQ(group.size(), 4u);
  EXPECT_EQ(static_cast<int>(types().size()), before + 4);
  EXPECT_EQ(nodes(LDM_ITEM_POLY).size(), 2u);
  int after = 0;
  rul_getrulenames(0, 0, nullptr, &after);
  EXPECT_EQ(after, plan);
  // Part references in name order: "#" (u1 exists), a0, u1.
  std::vector<LdmNode *> refs = nodes(LDM_ITEM_NREF);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_STREQ(data<LdmRef>(refs[0])->NAME, "#");
  EXPECT_STREQ(data<LdmRef>(refs[1])->NAME, "a0");
  EXPECT_STREQ(data<LdmRef>(refs[2])->NAME, "u1");
  EXPECT_EQ(data<LdmRef>(refs[0])->X, 300 + 900);
  EXPECT_EQ(data<LdmRef>(refs[0])->Y, 300 + 1950);
  std::vector<LdmNode *> texts = nodes(LDM_ITEM_TEXT);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(data<LdmText>(texts[1])->X, 1010);
  EXPECT_EQ(data<LdmText>(texts[1])->Y, 2010);
  // The merged path follows the last node; its points are offset too.
  LdmNode *last = ldm_tab.livetail;
  ASSERT_EQ(ldm_entry(last->POOL)->TYP, LDM_ITEM_LINE);
  EXPECT_TRUE(last->flags & LDM_NODE_GROUP);
  EXPECT_EQ(data<LdmLine>(last)->P[0].x, 1000);
  EXPECT_EQ(data<LdmLine>(last)->P[0].y, 2000);
  // A failed merge keeps the loaded element; without one a merge is refused.
  EXPECT_EQ(ldm_loadelem(file_.c_str(), 100, "nothere", nullptr, 1, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  EXPECT_STREQ(ldm_elem.name, "L");
  EXPECT_EQ(ldm_tab.livetail, last);
  ldm_discard();
  EXPECT_EQ(ldm_loadelem(file_.c_str(), 100, "G", nullptr, 1, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  EXPECT_TRUE(allclosed());
}

// A value that is not finite (no save writes one), or one beyond the element's coordinate space,
// marks the element damaged, in a normal load
// and in a merge, whether in the header (the group origin) or in a record. A merge refused in
// the element leaves the loaded layout as it was; one refused in the traces may leave merged
// items in the group, which the editor's abort takes back.
TEST_F(LdmLoad, NonFiniteValuesAreDamage) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char *what;
    double originx, partx, width;
  } cases[] = {
      {"origin NaN", nan, 300, 5},
      {"origin infinite", -inf, 300, 5},
      {"part x NaN", 0, nan, 5},
      {"path width infinite", 0, 300, inf},
      // beyond the element's coordinate space (about 1,000 km)
      {"origin 5e9", 5e9, 300, 5},
      {"part x -5e9", 0, -5e9, 5},
      {"path width 3.4e38", 0, 300, 3.4e38},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Toks g = ldmfix::header(-100, -100, 900, 900, c.originx, 50);
    g.add(ldmfix::part(true, "u7", c.partx, 300, 0, 0, 0, "dip14")).add(ldmfix::end());
    ldm_discard();
    writeL();
    ASSERT_EQ(ldmfix::write(file_, 100, "G", g), 0);
    ASSERT_EQ(ldmfix::write(file_, 150, "G",
                            Toks()
                                .add(ldmfix::line(17, 0, c.width, -1, {{0, 0, 0}, {0, 100, 0}}))
                                .add(ldmfix::end())),
              0);
    ASSERT_EQ(loadL(), 0);
    LdmNode *last = ldm_tab.livetail;
    EXPECT_EQ(ldm_loadelem(file_.c_str(), 100, "G", nullptr, 1, 1000, 2000), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
    EXPECT_STREQ(ldm_elem.name, "L");
    if (c.width == 5) {
      EXPECT_EQ(ldm_tab.livetail, last);
      for (LdmNode *n = ldm_tab.livehead; n; n = n->next) EXPECT_FALSE(n->flags & LDM_NODE_GROUP);
    }
    EXPECT_TRUE(allclosed());
    ldm_discard();
    EXPECT_EQ(ldm_loadelem(file_.c_str(), 100, "G", nullptr, 0, 0, 0), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
    EXPECT_TRUE(allclosed());
  }
}

TEST_F(LdmLoad, NewElementCentredAndNot) {
  struct Case {
    int cls;
    const char *name;
    int centred;
    double mlx, mly, mux, muy;
  } cases[] = {
      {100, "n1", 1, -500, -200, 500, 200},
      {100, "n2", 0, 0, 0, 1000, 400},
      {101, "p1", 1, -500, -200, 500, 200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ldm_newelem(file_.c_str(), c.cls, c.name, 1000, 400, c.centred), 0) << ddb_error.code;
    EXPECT_EQ(ldm_elem.cls, c.cls);
    EXPECT_STREQ(ldm_elem.name, c.name);
    EXPECT_EQ(ldm_elem.state.MLX, c.mlx);
    EXPECT_EQ(ldm_elem.state.MLY, c.mly);
    EXPECT_EQ(ldm_elem.state.MUX, c.mux);
    EXPECT_EQ(ldm_elem.state.MUY, c.muy);
    EXPECT_NE(ldm_elem.year, 0);
    EXPECT_EQ(ldm_elem.modified, 0);
    EXPECT_TRUE(exists(file_, c.cls, c.name));
    EXPECT_TRUE(allclosed());
  }
  EXPECT_TRUE(exists(file_, 100 + 8192, "n1"));
  EXPECT_TRUE(exists(file_, 150, "n1"));
  EXPECT_TRUE(exists(file_, 160, "n1"));
}

TEST_F(LdmLoad, NewElementRefusesAnExistingName) {
  writeL();
  ASSERT_EQ(ldmfix::write(file_, 160, "L", ldmfix::drcparams(1, {})), 0);
  ASSERT_EQ(loadL(), 0);
  std::vector<int> before = types();
  ldm_elem.modified = 1;
  EXPECT_EQ(ldm_newelem(file_.c_str(), 100, "L", 100, 100, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_EXISTS);
  EXPECT_EQ(ldm_elem.cls, 100);
  EXPECT_STREQ(ldm_elem.name, "L");
  EXPECT_EQ(ldm_elem.modified, 1);
  EXPECT_EQ(types(), before);
  EXPECT_TRUE(allclosed());
}

TEST_F(LdmLoad, DiscardAndClearAll) {
  writeL();
  ASSERT_EQ(ldmfix::write(file_, 160, "L", ldmfix::drcparams(1, {})), 0);
  ASSERT_EQ(loadL(), 0);
  ldm_unload();
  EXPECT_EQ(ldm_elem.cls, -1);
  EXPECT_EQ(ldm_tab.livehead, nullptr);
  EXPECT_EQ(ldm_entrycount(), 0);
  EXPECT_EQ(ldm_net.nparts, 0);
  EXPECT_EQ(ldm_elem.stack[0], LDM_LAYER_NONE);
  EXPECT_EQ(ldm_saveelem(file_.c_str(), "X", 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  ASSERT_EQ(ldm_clearall(), 0);
  EXPECT_STREQ(ldm_fontname(), "standard");
}

// ---- Connectivity cache --------------------------------------------------------------------

class LdmCache : public LdmLoad {
 protected:
  void SetUp() override {
    LdmLoad::SetUp();
    writeL();
  }
  // The cache element of "L" as tokens.
  Toks cache() { return ldmfix::readtokens(file_, 151, "L"); }
  int readcache() {
    DdbHandle h = ddb_open(file_.c_str(), 0);
    int rc = ldm_readcache(h, "L");
    ddb_close(h);
    return rc;
  }
};

// Written and read back: the same trees; every damage of the cache makes it invalid.
TEST_F(LdmCache, WrittenAndCheckedAtTokenLevel) {
  ASSERT_EQ(loadL(), 0);
  // Power layer 770 carries net n1: it must have a tree (layers without a net may have none).
  ldm_elem.state.pownet[2] = 0;
  fakeconn(2, 5);
  // A drill mask makes the masks part of the cache.
  for (LdmNode *n : nodes(LDM_ITEM_DRILL)) data<LdmDrill>(n)->powmask = 0x5;
  std::vector<int> want = trees();
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), 0);
  Toks good = cache();
  ASSERT_FALSE(good.v.empty());
  EXPECT_EQ(good.v.front().i, LDM_CACHEHEAD);
  EXPECT_EQ(good.v.back().i, LDM_CACHEEND);
  fakeconn(2, 1);
  EXPECT_EQ(readcache(), 1);
  EXPECT_EQ(trees(), want);
  EXPECT_EQ(ldm_net.ntrees, 5);
  struct Case {
    const char *name;
    size_t at;  // token to change
    int value;
  } cases[] = {
      {"header", 0, -999},
      {"power layer tree unset", 3, LDM_UNSET},
      {"node tree unset", 14, LDM_UNSET},
      {"tree out of range", 14, 1 << 30},
      {"negative tree", 14, -1},
      {"drill mask", good.v.size() - 2, 0x6},
      {"end marker", good.v.size() - 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Toks bad = good;
    bad.v[c.at].i = c.value;
    ASSERT_EQ(ldmfix::write(file_, 151, "L", bad), 0);
    fakeconn(2, 5);
    EXPECT_EQ(readcache(), 0);
    EXPECT_EQ(ldm_net.ntrees, 0);
    EXPECT_EQ(ldm_net.powtree[0], LDM_UNSET);
    EXPECT_EQ(ldm_tab.livehead->levlist[0], LDM_UNSET);
  }
  // A mask that differs only above the low 12 bits is the same mask.
  Toks high = good;
  high.v[good.v.size() - 2].i = 0x5 | 0x1000;
  ASSERT_EQ(ldmfix::write(file_, 151, "L", high), 0);
  EXPECT_EQ(readcache(), 1);
  Toks shorter = good;
  shorter.v.pop_back();
  ASSERT_EQ(ldmfix::write(file_, 151, "L", shorter), 0);
  EXPECT_EQ(readcache(), 0);
}

// The masks stand in the order of the nodes after a reload: elements first, then the traces.
TEST_F(LdmCache, DrillMasksInReloadOrder) {
  Toks body;
  body.add(ldmfix::layers(2)).add(ldmfix::drcdefaults(0)).add(ldmfix::drill(3000, 3000, 10, 0));
  ASSERT_EQ(ldmfix::write(file_, 100, "L", layout(body)), 0);
  ASSERT_EQ(loadL(), 0);
  fakeconn(1, 2);
  // The via of the traces holds the drill hole of padstack via1; the layout's own drill comes
  // first after a reload although the via is moved to the head of the list.
  LdmNode *via = nodes(LDM_ITEM_UREF)[0];
  ldm_unlinknode(via);
  ldm_linknode(via, nullptr);
  for (int i = 0; i < ldm_entrycount(); i++) {
    LdmEntry *e = ldm_entry(i);
    if (e->data && e->TYP == LDM_ITEM_DRILL) {
      auto *d = static_cast<LdmDrill *>(e->data);
      d->powmask = d->RAD == 10 && d->X == 3000 ? 0x1 : 0x2;
    }
  }
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), 0);
  Toks c = cache();
  ASSERT_GE(c.v.size(), 4u);
  EXPECT_EQ(c.v[c.v.size() - 3].i, 0x1);
  EXPECT_EQ(c.v[c.v.size() - 2].i, 0x2);
}

TEST_F(LdmCache, NoCacheRegeneratesAndSaves) {
  ASSERT_FALSE(exists(file_, 151, "L"));
  int calls = 0;
  static int *counter;
  counter = &calls;
  ASSERT_EQ(loadL([](int, int, int, LdmNode *) { return ++*counter, 0; }), 0);
  EXPECT_FALSE(ldm_autosaveerror(nullptr));
  EXPECT_TRUE(exists(file_, 151, "L"));
  std::vector<int> first = trees();
  for (int t : trees(false, false)) EXPECT_NE(t, LDM_UNSET);
  // The second load takes the cache: one progress call, the same trees, nothing written.
  Toks written = cache();
  calls = 0;
  std::vector<int> seen;
  static std::vector<int> *steps;
  steps = &seen;
  ASSERT_EQ(loadL([](int step, int, int, LdmNode *n) {
              steps->push_back(step);
              return n ? 1 : 0;
            }),
            0);
  EXPECT_EQ(seen, std::vector<int>{-1});
  EXPECT_EQ(trees(), first);
  EXPECT_EQ(cache().v.size(), written.v.size());
  EXPECT_EQ(check(file_), "");
}

// Every kind of invalid cache is rebuilt by the next load.
TEST_F(LdmCache, InvalidCacheRebuilt) {
  ASSERT_EQ(loadL(), 0);
  ASSERT_TRUE(exists(file_, 151, "L"));
  std::vector<int> want = trees();
  Toks good = cache();
  for (int k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    Toks bad = good;
    if (k == 0) bad.v.front().i = 7;
    if (k == 1) bad.v.back().i = 7;
    if (k == 2) bad.v[bad.v.size() - 2].i = LDM_UNSET;
    if (k == 3) bad.v[13].i = 1 << 20;
    ASSERT_EQ(ldmfix::write(file_, 151, "L", bad), 0);
    ASSERT_EQ(readcache(), 0);
    ASSERT_EQ(loadL(), 0);
    EXPECT_EQ(trees(), want);
    EXPECT_EQ(readcache(), 1);
  }
}

// A load writes nothing when its copy is not the whole element (an item left out as damaged
// stays in the file, its warning on the copy) or when saves at a load are off (the CAM
// processor); the connectivity is generated in memory all the same.
TEST_F(LdmCache, LoadOfAPartialCopyOrWithoutSavesWritesNothing) {
  struct Case {
    const char *name;
    Toks body;
    int saves;
  };
  Toks partial = layoutbody();
  partial.add(ldmfix::poly(16, 5, 1, "", {{0, 7, 8}}));  // one point: dropped as damaged
  const Case cases[] = {{"an item left out", partial, 1}, {"saves off", layoutbody(), 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(writedesign(file_, layout(c.body)), 0);
    const std::string before = tst_readfile(file_);
    ldm_setloadsave(c.saves);
    int rc = loadL();
    ldm_setloadsave(1);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(ldm_elem.dropped, c.saves);
    for (int t : trees(false, false)) EXPECT_NE(t, LDM_UNSET);
    EXPECT_EQ(tst_readfile(file_), before);
    EXPECT_EQ(ldm_autosaveerror(nullptr), 0);
  }
}

// A design file that the file layer's check rejects is never written: the save fails with
// error 6 naming the file, the file stays byte for byte as it was.
TEST_F(LdmCache, SaveRefusesADamagedFile) {
  ASSERT_EQ(loadL(), 0);
  std::string bytes = tst_readfile(file_);
  bytes[20] = 0x7F, bytes[21] = 0x7F, bytes[22] = 0, bytes[23] = 0;  // free list beyond the file
  ASSERT_EQ(tst_writefile(file_, bytes), 0);
  EXPECT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(tst_readfile(file_), bytes);
}

TEST_F(LdmCache, FailingAutoSaveKeepsTheLayoutLoaded) {
  // A write that fails as on a full disk, or a file opened read-only by permission.
  ddb_setfaults(0, 1);
  int rc = loadL();
  ddb_setfaults(0, 0);
  ASSERT_EQ(rc, 0);
  DdbError err{};
  ASSERT_EQ(ldm_autosaveerror(&err), 1);
  EXPECT_EQ(err.code, DDB_ERR_ACCESS);
  EXPECT_EQ(ldm_elem.cls, 100);
  for (int t : trees(false, false)) EXPECT_NE(t, LDM_UNSET);
  EXPECT_FALSE(exists(file_, 151, "L"));
  EXPECT_TRUE(allclosed());
  EXPECT_EQ(check(file_), "");
  // The next load generates it again and saves.
  ASSERT_EQ(loadL(), 0);
  EXPECT_EQ(ldm_autosaveerror(nullptr), 0);
  EXPECT_TRUE(exists(file_, 151, "L"));
  if (geteuid() != 0) {
    ASSERT_EQ(ldm_elemexists(file_.c_str(), 151, "L"), 1);
    DdbHandle h = ddb_open(file_.c_str(), 1);
    ASSERT_EQ(ddb_elemdelete(h, 151, "L"), 0);
    ddb_close(h);
    chmod(file_.c_str(), 0444);
    EXPECT_EQ(loadL(), 0);
    EXPECT_EQ(ldm_autosaveerror(&err), 1);
    EXPECT_EQ(err.code, DDB_ERR_NOWRITE);
  }
}

}  // namespace
