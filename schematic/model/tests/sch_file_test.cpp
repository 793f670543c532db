// Element files: fixture elements of every record form loaded and saved twice (the second save
// token-identical to the first), damaged elements, merges with their transforms, new elements,
// saves of groups, and the part lists and logical netlists written with a plan.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "sch_design.h"
#include "sch_fixture.h"
#include "sch_testutil.h"
#include "sed_attr.h"
#include "sed_con.h"
#include "sed_elemio.h"
#include "sed_file.h"
#include "sed_net.h"
#include "sed_partlist.h"

using namespace schfix;

namespace {

using namespace schdesign;

class FileTest : public sch::DesignTest {
 protected:
  // The elements a plan save writes.
  std::string saved(const std::string &f, const std::string &plan) {
    std::string out;
    for (int cls : {800, 8992, 901}) out += "== " + std::to_string(cls) + "\n" + dump(f, cls, plan);
    out += "== dgr\n" + dump(f, 1401, "dgr");
    DdbHandle h = ddb_open(f.c_str(), 0);
    for (int rc = ddb_elemfirst(h, 850); rc == 0; rc = ddb_elemnext(h)) {
      std::string name = ddb_elemname(h);
      ddb_elemclose(h);
      out += "== 850 " + name + "\n" + dump(f, 850, name);
    }
    ddb_close(h);
    return out;
  }
};

TEST_F(FileTest, EveryRecordFormLoadsAndTheSecondSaveEqualsTheFirst) {
  ASSERT_EQ(write(file(), design()), 0);
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0)
      << ddb_error.code << " " << ddb_error.elemname;
  EXPECT_STREQ(sed_elem.comment, "Top sheet");
  EXPECT_STREQ(sed_elem.hdr.blockname, "blk");
  EXPECT_EQ(sed_elem.hdr.blockkind, 0);
  EXPECT_EQ(sed_elem.modified, 0);
  ASSERT_EQ(sed_writeelem(file().c_str(), "top", 0, 0, 0), 0) << ddb_error.code;
  std::string first = saved(file(), "top");
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
  ASSERT_EQ(sed_writeelem(file().c_str(), "top", 0, 0, 0), 0) << ddb_error.code;
  EXPECT_EQ(saved(file(), "top"), first);
  const char *root = std::getenv("VUX_SOURCE_DIR");
  std::string golden = std::string(root ? root : ".") + "/schematic/model/tests/golden/top.txt";
  if (std::getenv("VUX_UPDATE_GOLDEN")) std::ofstream(golden) << first;
  std::ifstream in(golden);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(first, want.str()) << "golden " << golden;
}

// A plan of the library with the given figure records.
Elem plan(const std::string &name, const Toks &figures, bool end = true) {
  Toks t;
  t.add(header(0, 0, 1000, 1000)).add(rules()).add(fontrec("standard")).add(block("", 1));
  t.add(figures);
  if (end) t.i(0);
  return {800, name, t};
}

TEST_F(FileTest, DamagedElementsFailWithTheirErrorAndNothingStaysOpen) {
  struct Case {
    const char *what;
    Toks figures;
    bool end;
    int error;
  } cases[] = {
      {"unknown record code", Toks().i(99), true, DDB_ERR_DAMAGED},
      {"polygon without points", Toks().i(16).i(0).i(0).i(1), true, DDB_ERR_DAMAGED},
      {"text position before a text", textpos(0, "", 1, 1).add(text("x", 0, 0)), true,
       DDB_ERR_DAMAGED},
      {"bus tap before the end", bustap("D", 0, 1, 0, "tap"), true, DDB_ERR_DAMAGED},
      {"negative second rule count", Toks().i(31).i(-1).s("dgr_rules").s("p").i(5).i(-2), true,
       DDB_ERR_DAMAGED},
      {"unknown inline item", Toks().i(31).i(-1).s("dgr_rules").s("p").i(23).i(1).i(5).i(0), true,
       DDB_ERR_DAMAGED},
      {"line without segments", Toks().i(18).i(0).i(5).i(0), true, DDB_ERR_DAMAGED},
      {"unsorted segments", conline(0, 5, {{20, 30}, {0, 10}}), true, DDB_ERR_DAMAGED},
      {"overlapping segments", conline(0, 5, {{0, 20}, {10, 30}}), true, DDB_ERR_DAMAGED},
      {"empty segment", conline(0, 5, {{5, 5}}), true, DDB_ERR_DAMAGED},
      {"segment out of range", conline(0, 5, {{0, 40000}}), true, DDB_ERR_DAMAGED},
      {"line out of range", conline(1, -33000, {{0, 10}}), true, DDB_ERR_DAMAGED},
      {"orientation 2", Toks().i(18).i(1).i(5).i(2).i(0).i(10).i(0), true, DDB_ERR_DAMAGED},
      {"rule slot 7", Toks().i(18).i(-1).i(5).i(0).i(0).i(10).i(0).i(7), true, DDB_ERR_DAMAGED},
      {"no end record", text("x", 0, 0), false, DDB_ERR_EOD},
      {"a string too long", Toks().i(20).s(std::string(41, 'p')), true, DDB_ERR_DAMAGED},
  };
  for (const Case &c : cases) {
    (void)ddb_filedelete(file().c_str());
    std::vector<Elem> e = library();
    e.push_back(plan("bad", c.figures, c.end));
    ASSERT_EQ(write(file(), e), 0) << c.what;
    ddb_error.code = 0;
    EXPECT_EQ(sed_readelem(file().c_str(), 800, "bad", 0, 0, 0, 0, 0, 0), -1) << c.what;
    EXPECT_EQ(ddb_error.code, c.error) << c.what;
    EXPECT_EQ(sed_elem.cls, -1) << c.what;  // cleared
    for (int h = 0; h < DDB_MAXFILES; h++) EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE) << c.what;
  }
  // a comment with an unknown integer
  std::vector<Elem> e = library();
  e.push_back(plan("p", Toks()));
  e.push_back({8992, "p", Toks().i(2).i(0)});
  ASSERT_EQ(write(file(), e), 0);
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "p", 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "none", 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  // figures far off the grid but inside the element's coordinate space are no damage: they
  // load, get their boxes and nets; beyond it (SED_COORDMAX) a coordinate or size is damage
  e = library();
  e.push_back(plan("far", Toks().add(text("x", 3e9, -3e9)).add(place(-3.9e9, 0, 0, 801, "res"))));
  ASSERT_EQ(write(file(), e), 0);
  EXPECT_EQ(sed_readelem(file().c_str(), 800, "far", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
  EXPECT_EQ(sed_writeelem(file().c_str(), "far", 0, 0, 0), 0);
  for (const Toks &beyond : {text("x", 1e29, 0), place(0, -5e9, 0, 801, "res")}) {
    e = library();
    e.push_back(plan("beyond", Toks().add(beyond)));
    ASSERT_EQ(write(file(), e), 0);
    EXPECT_EQ(sed_readelem(file().c_str(), 800, "beyond", 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  }
}

TEST_F(FileTest, TheFirstReadNormalisesOldAndInvalidRecords) {
  std::vector<Elem> e = library();
  Toks figs;
  // an old named placement: no tag pin type, a float follows the name
  figs.i(3).s("R9").f(0).f(0).f(0).i(0).i(0).i(0).r(801, "res");
  figs.add(poly(0, {{0, 12.5, 13.5}}));                                     // one point: dropped
  figs.add(poly(1, {{0, 0, 0}, {0, 0, 100}, {0, 100, 100}, {0, 100, 0}}));  // clockwise: turned
  figs.add(textpos(0, "", 1, 1, 0, 1, 0, 0x40)).add(named("R8", 0, 0, 0, 801, "res", 0, 0, 0x40));
  e.push_back(plan("p", figs));
  ASSERT_EQ(write(file(), e), 0);
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "p", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
  EXPECT_EQ(sed_dropped.count, 1);
  EXPECT_EQ(sed_dropped.x, 12.5);
  EXPECT_EQ(sed_dropped.y, 13.5);
  EXPECT_EQ(sed_dropped.cls, 800);
  EXPECT_STREQ(sed_dropped.name, "p");
  ASSERT_EQ(sed_writeelem(file().c_str(), "p", 0, 0, 0), 0);
  std::string d = dump(file(), 800, "p");
  EXPECT_NE(d.find("I 67\nS R8\n"), std::string::npos);      // the fixed placement and its text
  EXPECT_NE(d.find("I 69\nI 0\n"), std::string::npos);       // position both with bit 0x40
  EXPECT_NE(d.find("I 3\nS R9\nI 0\n"), std::string::npos);  // the tag pin type written
  // the area turned counter-clockwise: (0, 0), (100, 0), (100, 100), (0, 100) in some rotation
  size_t at = d.find("I 16\nI 4\nI 0\nI 1\n");
  ASSERT_NE(at, std::string::npos);
  std::istringstream pts(d.substr(at + 16));
  double area = 0, px[4], py[4];
  for (int k = 0; k < 4; k++) {
    std::string tag, bits;
    int arc = 0;
    pts >> tag >> arc >> tag >> bits >> px[k] >> tag >> bits >> py[k];
    ASSERT_EQ(arc, 0);
  }
  for (int k = 0; k < 4; k++) area += px[k] * py[(k + 1) % 4] - px[(k + 1) % 4] * py[k];
  EXPECT_EQ(area, 2 * 100 * 100);                       // twice the signed area: counter-clockwise
  EXPECT_EQ(d.find("I 16\nI 1\n"), std::string::npos);  // the single point is gone
}

TEST_F(FileTest, ASaveFailingAtAnyWriteLeavesTheFileAsItWasAndTheElementModified) {
  ASSERT_EQ(write(file(), design()), 0);
  std::string old = path("old.ddb");
  std::filesystem::copy_file(file(), old);
  const std::string before = designstate(old);
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0);
  SedNode *out = nullptr;
  ASSERT_EQ(sed_addconseg(10, 70, 20, 70, -1, 0, &out, nullptr), 0);
  sed_elem.modified = 1;
  ASSERT_GE(sed_netbuild(nullptr), 0);
  long n = 1;
  for (;; n++) {
    ASSERT_LT(n, 2000);
    std::filesystem::remove(file());
    std::filesystem::copy_file(old, file());
    ddb_setfaults(0, n);
    int rc = sed_writeelem(file().c_str(), "top", 0, 0, 0);
    long fired = ddb_faultsfired();
    ddb_setfaults(0, 0);
    SCOPED_TRACE("write " + std::to_string(n));
    if (fired == 0) {
      EXPECT_EQ(rc, 0);
      break;
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS);
    EXPECT_EQ(sed_elem.modified, 1);
    for (int h = 0; h < DDB_MAXFILES; h++) EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE);
    EXPECT_EQ(designstate(file()), before);  // a journal left by a failed close rolls back here
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 5);
  EXPECT_EQ(sed_elem.modified, 0);
  EXPECT_NE(designstate(file()), before);
  EXPECT_NE(dump(file(), 800, "top").find("I 18\nI 1\nI 70\nI 0\nI 10\nI 20\n"), std::string::npos);
}

// A netlist that cannot be written (the hierarchical name of a bus member beyond 40 bytes) fails
// the whole save.
TEST_F(FileTest, ASaveWhoseNetlistFailsLeavesTheFileAsItWas) {
  const std::string bus(25, 'B'), sig(20, 'S');
  std::vector<Elem> e = design();
  for (Elem &x : e)
    if (x.cls == 800) {
      x.toks = Toks();
      x.toks.add(header(0, 0, 2000, 1000)).add(rules()).add(fontrec("standard"));
      x.toks.add(block("", 1)).add(bustap(sig, 0, 20, 0, "tap"));
      x.toks.add(conline(0, 60, {{0, 40, 1}})).add(named(bus, 0, 60 * U, 0, 803, "lab"));
      x.toks.i(0);
    }
  ASSERT_EQ(write(file(), e), 0);
  const std::string before = designstate(file());
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
  sed_elem.modified = 1;
  EXPECT_EQ(sed_writeelem(file().c_str(), "top", 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
  const char *parent = nullptr, *child = nullptr;
  sed_lognetnames(&parent, &child);
  EXPECT_STREQ(parent, bus.c_str());
  EXPECT_STREQ(child, sig.c_str());
  EXPECT_EQ(sed_elem.modified, 1);
  EXPECT_EQ(designstate(file()), before);
}

// Buses nested through their taps (nestedtaps): eight levels of a member name are written, nine
// fail the save with error 7 and both names kept, leaving the design file as it was.
TEST_F(FileTest, HierarchicalNetNamesOfEightLevelsAreWrittenAndNineFailTheSave) {
  for (int taps : {7, 8}) {
    SCOPED_TRACE(taps);
    (void)ddb_filedelete(file().c_str());
    std::vector<Elem> e = design();
    for (Elem &x : e)
      if (x.cls == 800) x = nestedtaps(taps);
    ASSERT_EQ(write(file(), e), 0);
    const std::string before = designstate(file());
    ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
    sed_elem.modified = 1;
    if (taps == 7) {
      ASSERT_EQ(sed_writeelem(file().c_str(), "top", 0, 0, 0), 0) << ddb_error.code;
      EXPECT_NE(dump(file(), 901, "top").find("L0.T1.T2.T3.T4.T5.T6.T7"), std::string::npos)
          << dump(file(), 901, "top");
    } else {
      EXPECT_EQ(sed_writeelem(file().c_str(), "top", 0, 0, 0), -1);
      EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
      const char *parent = nullptr, *child = nullptr;
      sed_lognetnames(&parent, &child);
      EXPECT_STREQ(parent, "T8");
      EXPECT_STREQ(child, "T1.T2.T3.T4.T5.T6.T7.T8");
      EXPECT_EQ(sed_elem.modified, 1);
      EXPECT_EQ(designstate(file()), before);
    }
    sed_closeelem();
  }
}

// Group saves write the group's nodes with their box, the reference point as origin and the
// group mark, beside a netlist and the part list entries of the group's symbols; an element
// carrying the mark loads with its connections joined and is written back without it (when that
// fails, it stays loaded and modified).
TEST_F(FileTest, GroupsAreSavedMarkedAndLoadBackWrittenWithoutTheMark) {
  ASSERT_EQ(write(file(), design()), 0);
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), 0);
  // nothing in the group: nothing written
  ASSERT_EQ(sed_writeelem(file().c_str(), "none", 1, 0, 0), 0);
  EXPECT_EQ(dump(file(), 800, "none"), "no element");
  int marked = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
    if (p && std::strcmp(p->name, "R1") == 0) n->flags |= SED_NODE_GROUP, marked++;
  }
  ASSERT_EQ(marked, 1);
  ASSERT_EQ(sed_writeelem(file().c_str(), "grp", 1, 5 * U, 5 * U), 0) << ddb_error.code;
  std::string grp = dump(file(), 800, "grp");
  EXPECT_NE(grp.find("S R1\n"), std::string::npos);
  EXPECT_EQ(grp.find("S R2\n"), std::string::npos);
  std::istringstream hdr(grp);
  double v[6];
  for (double &x : v) {
    std::string tag, bits;
    hdr >> tag >> bits >> x;
  }
  EXPECT_NEAR(v[4], 5 * U, 1e-3);  // the reference point is the origin
  EXPECT_NEAR(v[5], 5 * U, 1e-3);
  EXPECT_LE(v[0], 5 * U);  // the box holds it and R1 (placed at 10, 10 connection units)
  EXPECT_LE(v[1], 5 * U);
  EXPECT_GE(v[2], 10 * U + 20 * U);
  EXPECT_GE(v[3], 10 * U);
  EXPECT_NE(grp.find("\nI 46\n"), std::string::npos);
  EXPECT_NE(dump(file(), 901, "grp"), "no element");
  char plan[SED_NAMELEN + 1] = "";
  DdbHandle h = ddb_open(file().c_str(), 0);
  EXPECT_EQ(sed_readpartplan(h, "R1", plan), 1);
  EXPECT_STREQ(plan, "grp");  // the group's (a merge of the group moves the part back)
  EXPECT_EQ(sed_readpartplan(h, "R2", plan), 0);  // no entry for a symbol outside the group
  EXPECT_EQ(sed_readpartplan(h, "#LAB/VCCgrp", plan), 0);
  ddb_close(h);
  // loaded, the group element is written back at once without the mark
  ASSERT_EQ(sed_readelem(file().c_str(), 800, "grp", 0, 0, 0, 0, 0, 0), 0) << ddb_error.code;
  EXPECT_EQ(sed_loadinfo.rewrite, 1);
  EXPECT_EQ(sed_elem.modified, 0);
  std::string again = dump(file(), 800, "grp");
  EXPECT_EQ(again.find("\nI 46\n"), std::string::npos);
  EXPECT_NE(again.find("S R1\n"), std::string::npos);
  // when writing it back fails, the element stays loaded and modified, the failure kept
  for (SedNode *n = sed_fig.head; n; n = n->next) n->flags |= SED_NODE_GROUP;
  ASSERT_EQ(sed_writeelem(file().c_str(), "grp2", 1, 0, 0), 0);
  const std::string stored = dump(file(), 800, "grp2");
  ddb_setfaults(0, 1);
  int rc = sed_readelem(file().c_str(), 800, "grp2", 0, 0, 0, 0, 0, 0);
  ddb_setfaults(0, 0);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(sed_loadinfo.rewrite, -1);
  EXPECT_EQ(sed_loadinfo.rewriteerr, DDB_ERR_ACCESS);
  EXPECT_EQ(sed_elem.cls, 800);
  EXPECT_STREQ(sed_elem.name, "grp2");
  EXPECT_EQ(sed_elem.modified, 1);
  EXPECT_EQ(dump(file(), 800, "grp2"), stored);
  for (int h = 0; h < DDB_MAXFILES; h++) EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE);
}

TEST_F(FileTest, NewElementsAreWrittenAtOnceAndNeverOverAnExistingOne) {
  ASSERT_EQ(write(file(), library()), 0);
  struct Case {
    int cls;
    const char *name;
    int centred;
    double x1, y1, x2, y2;
  } cases[] = {{801, "sym", 1, -50, -20, 50, 20}, {800, "plan", 0, 0, 0, 100, 40}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int rc = sed_newelem(file().c_str(), c.cls, c.name, 100, 40, c.centred);
    ASSERT_TRUE(rc == 0 || rc == 1) << ddb_error.code;  // 1: no font file beside the test
    EXPECT_EQ(sed_elem.cls, c.cls);
    EXPECT_STREQ(sed_elem.name, c.name);
    EXPECT_EQ(sed_elem.modified, 0);
    std::string d = dump(file(), c.cls, c.name);
    std::ostringstream head;
    for (double v : {c.x1, c.y1, c.x2, c.y2, 0.0, 0.0}) {
      float f = static_cast<float>(v);
      unsigned u;
      std::memcpy(&u, &f, 4);
      char buf[64];
      std::snprintf(buf, sizeof buf, "F %08x %g\n", u, v);
      head << buf;
    }
    EXPECT_EQ(d.substr(0, head.str().size()), head.str());
    EXPECT_EQ(sed_newelem(file().c_str(), c.cls, c.name, 10, 10, 0), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_EXISTS);
  }
  for (int h = 0; h < DDB_MAXFILES; h++) EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_NOFILE);
}

// Part list entries read back at a plan load: part attributes, "$" pin attributes only,
// "$llname" ignored; an unknown record tag is damage.
TEST_F(FileTest, PartListEntriesAreReadBackIntoTheirPlacements) {
  struct Case {
    const char *what;
    Toks entry;
    int rc, error;
    std::vector<std::pair<std::string, std::string>> attrs;  // name (pin/name), value
  } cases[] = {
      {"attributes and pin attributes",
       partlist("top", {{"$val", "4k7"}, {"$llname", "other"}},
                {{"1", "$pv", "p"}, {"2", "x", "q"}}),
       0,
       0,
       {{"$val", "4k7"}, {"1/$pv", "p"}}},
      {"an empty entry", partlist("top"), 0, 0, {}},
      {"an unknown tag", Toks().i(1).s("top").i(9).s("x").i(0), -1, DDB_ERR_DAMAGED, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    (void)ddb_filedelete(file().c_str());
    std::vector<Elem> e = design();
    std::erase_if(e, [](const Elem &x) { return x.cls == 850; });
    e.push_back({850, "R1", c.entry});
    ASSERT_EQ(write(file(), e), 0);
    EXPECT_EQ(sed_readelem(file().c_str(), 800, "top", 0, 0, 0, 0, 0, 0), c.rc);
    if (c.rc < 0) {
      EXPECT_EQ(ddb_error.code, c.error);
      EXPECT_EQ(sed_elem.cls, -1);
      continue;
    }
    SedNode *r1 = nullptr;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
      if (p && std::strcmp(p->name, "R1") == 0) r1 = n;
    }
    ASSERT_NE(r1, nullptr);
    std::vector<std::pair<std::string, std::string>> got;
    for (int i = sed_obj(r1->object)->first; i >= 0; i = sed_obj(i)->next) {
      auto *v = static_cast<SedAttrVal *>(sed_objrec(i, SED_OBJ_ATTRVAL));
      if (!v) continue;
      std::string name = static_cast<SedAttrName *>(sed_obj(sed_obj(i)->first)->data)->name;
      if (v->pin >= 0)
        name = std::string(static_cast<SedNamedPlace *>(sed_obj(v->pin)->data)->name) + "/" + name;
      got.push_back({name, v->value});
    }
    EXPECT_EQ(got, c.attrs);
    sed_closeelem();
  }
}

// The logical netlists and part list entries saved with small plans equal golden listings; the
// netlist tag symbols of a net area and a part area come first, with "#NP" entries for the pins
// and "#PP" entries for the symbols inside the area; a symbol tag lends its tag symbol's part
// attributes to the symbol's record, net and net pin tags give their tag pins the target's net;
// labels on a bus get "#B" entries naming the symbol pin they reach; a new part's entry
// (tests/golden/netlists.txt; VUX_UPDATE_GOLDEN=1 rewrites it).
TEST_F(FileTest, NetlistsAndPartListsOfSmallPlansEqualTheGoldenListings) {
  auto planof = [](const std::string &blockname, int kind, const Toks &figures) {
    Toks t;
    t.add(header(0, 0, 1000, 1000)).add(rules()).add(fontrec("standard"));
    return t.add(block(blockname, kind)).add(figures).i(0);
  };
  struct Plan {
    const char *name;
    Toks toks;
    std::vector<Elem> extra{};  // netlist tag symbols, part list entries
  };
  // netlist tag symbols with a net area and a part area tag pin; their part list entries name
  // the area "Z1" as the tags' target
  auto tagsym = [](const char *name, int type) {
    return Elem{801, name,
                Toks()
                    .add(header(-10, -10, 10, 10))
                    .add(rules())
                    .add(macromode(2))
                    .add(named("a", 0, 0, 0, 802, "pin", 0, type))
                    .i(0)};
  };
  const Plan plans[] = {
      {"empty", planof("", 1, {})},
      {"sub", planof("blk2", 2, named("R1", 10 * U, 10 * U, 0, 801, "res"))},
      {"virt", planof("", 1, Toks().add(named("V1", 0, 0, 0, 801, "vsym")))},
      {"logo", planof("", 1, Toks().add(named("L1", 0, 0, 0, 801, "logo")))},
      {"hash", planof("", 1, Toks().add(named("#", 0, 0, 0, 801, "res")))},
      {"labels", planof("", 1,
                        Toks()
                            .add(conline(0, 10, {{10, 30}}))
                            .add(named("VCC", 10 * U, 10 * U, 0, 803, "lab"))
                            .add(named("VCC", 30 * U, 10 * U, 0, 803, "lab"))
                            .add(named("R3", 30 * U, 10 * U, 0, 801, "res")))},
      {"areas",
       planof("", 1,
              Toks()
                  .add(named("R4", 10 * U, 10 * U, 0, 801, "res"))
                  .add(named("R5", 100 * U, 10 * U, 0, 801, "res"))
                  .add(poly(1, {{0, 0, 0}, {0, 40 * U, 0}, {0, 40 * U, 40 * U}, {0, 0, 40 * U}}))
                  .add(rules({assign("tag_netarea", Toks().i(22).s("Z1"))}))
                  .add(named("T1", 200 * U, 10 * U, 0, 801, "ntag"))
                  .add(named("T2", 200 * U, 30 * U, 0, 801, "ptag"))),
       {tagsym("ntag", 5), tagsym("ptag", 6),
        Elem{850, "T1", partlist("areas", {}, {}, {{5, "a", "Z1", ""}})},
        Elem{850, "T2", partlist("areas", {}, {}, {{6, "a", "Z1", ""}})}}},
      // (named placements first, in name order, as saves store them)
      // a netlist tag symbol whose symbol tag points at R6 (its part attribute becomes an
      // attribute item of R6's record), whose net tag names VCC and whose net pin tag reaches
      // R6's pin 2 on GND; R6's own entry keeps part and "$" pin attributes, drops the other
      {"tags",
       planof("", 1,
              Toks()
                  .add(named("GND", 70 * U, 10 * U, 0, 803, "lab"))
                  .add(named("R6", 30 * U, 10 * U, 0, 801, "res"))
                  .add(named("T3", 100 * U, 100 * U, 0, 801, "ttag"))
                  .add(named("VCC", 10 * U, 10 * U, 0, 803, "lab"))
                  .add(conline(0, 10, {{10, 30}, {50, 70}}))),
       {Elem{801, "ttag",
             Toks()
                 .add(header(-10, -10, 10, 40))
                 .add(rules())
                 .add(macromode(2))
                 .add(named("s", 0, 0, 0, 802, "pin", 0, 1))
                 .add(named("n", 0, 10, 0, 802, "pin", 0, 3))
                 .add(named("p", 0, 20, 0, 802, "pin", 0, 4))
                 .i(0)},
        Elem{850, "T3",
             partlist("tags", {{"$foo", "bar"}}, {},
                      {{1, "s", "R6", ""}, {3, "n", "VCC", ""}, {4, "p", "R6", "2"}})},
        Elem{850, "R6",
             partlist("tags", {{"$val", "10k"}, {"note", "x"}},
                      {{"1", "$pv", "p"}, {"2", "plain", "q"}})}}},
      // labels on a bus: the tap whose member reaches R7's pin 1 and one reaching no pin
      {"bus", planof("", 1,
                     Toks()
                         .add(named("R7", 20 * U, 125 * U, 0, 801, "res"))
                         .add(bustap("D0", 0, 20, 0, "tap"))
                         .add(bustap("D1", 0, 50, 0, "tap"))
                         .add(conline(0, 100, {{0, 60, 1}}))
                         .add(conline(1, 20, {{105, 125}})))},
  };
  std::string all;
  for (const auto &[name, toks, extra] : plans) {
    (void)ddb_filedelete(file().c_str());
    std::vector<Elem> e = library();
    e.push_back({801, "vsym",
                 Toks()
                     .add(header(-10, -10, 10, 10))
                     .add(rules())
                     .add(macromode(1))
                     .add(named("1", 0, 0, 0, 802, "pin"))
                     .i(0)});
    e.push_back({801, "logo",
                 Toks()
                     .add(header(-10, -10, 10, 10))
                     .add(rules())
                     .add(poly(0, {{0, 0, 0}, {0, 10, 0}}))
                     .i(0)});
    e.insert(e.end(), extra.begin(), extra.end());
    e.push_back({800, name, toks});
    ASSERT_EQ(write(file(), e), 0) << name;
    ASSERT_EQ(sed_readelem(file().c_str(), 800, name, 0, 0, 0, 0, 0, 0), 0) << name;
    ASSERT_EQ(sed_writeelem(file().c_str(), name, 0, 0, 0), 0) << name;
    all += "==== " + std::string(name) + "\n== 901\n" + dump(file(), 901, name);
    DdbHandle h = ddb_open(file().c_str(), 0);
    std::vector<std::string> parts;
    for (int rc = ddb_elemfirst(h, 850); rc == 0; rc = ddb_elemnext(h)) {
      parts.push_back(ddb_elemname(h));
      ddb_elemclose(h);
    }
    ddb_close(h);
    for (const std::string &p : parts) all += "== 850 " + p + "\n" + dump(file(), 850, p);
    sed_closeelem();
  }
  // a new part's entry, written over an old one
  DdbHandle h = ddb_open(file().c_str(), 1);
  ASSERT_GE(h, 0);
  EXPECT_EQ(sed_newpartinfo(h, "R7", "new"), 0) << ddb_error.code;
  EXPECT_EQ(ddb_close(h), 0);
  all += "==== new part\n== 850 R7\n" + dump(file(), 850, "R7");
  const char *root = std::getenv("VUX_SOURCE_DIR");
  std::string golden =
      std::string(root ? root : ".") + "/schematic/model/tests/golden/netlists.txt";
  if (std::getenv("VUX_UPDATE_GOLDEN")) std::ofstream(golden) << all;
  std::ifstream in(golden);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(all, want.str()) << "golden " << golden;
}

}  // namespace
