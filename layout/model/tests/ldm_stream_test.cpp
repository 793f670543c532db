// Element stream: round trip of the fixture elements, the normalisations of the first read,
// record forms, chains, damaged streams.
#include "ldm_testutil.h"

using ldmfix::Pt;
using ldmfix::Toks;

namespace {

// The tests feed hand-built token streams through files and look at two results: the global tables
// after a load, and the tokens that a later save writes. Most of them need no netlist or rule
// files beside the stream.
class StreamTest : public LdmTest {
 protected:
  // Loads (cls, name) from `from` and saves it into `to`.
  void copy(const std::string &from, const std::string &to, int cls, const std::string &name) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // with whatever the files hold by then.
    ASSERT_EQ(ldmfix::load(from, cls, name), 0) << ddb_error.code;
    ASSERT_EQ(ldmfix::save(to, cls, name), 0) << ddb_error.code;
  }
  // Loads a layout whose element records are recs (header and end added).
  int loadrecords(const Toks &recs, int cls = 100) {
    // The result of the load is returned and not asserted, so that the damaged streams can take
    // the same path as the good ones. Each call writes element e into the same in.ddb.
    Toks t = ldmfix::header(0, 0, 1000, 1000);
    t.add(recs).add(ldmfix::end());
    EXPECT_EQ(ldmfix::write(path("in.ddb"), cls, "e", t), 0);
    return ldmfix::load(path("in.ddb"), cls, "e");
  }
};

// A point is given as kind, x, y. The corners run counterclockwise: the sum of a.x * b.y - b.x *
// a.y over the four edges is 0 + 10000 + 10000 + 0 = 20000, which is positive.
const std::vector<Pt> kSquare = {{0, 0, 0}, {0, 100, 0}, {0, 100, 100}, {0, 0, 100}};

TEST_F(StreamTest, SecondWriteOfEveryFixtureElementIsTokenIdenticalToTheFirst) {
  ASSERT_EQ(ldmfix::writesamples(path("a.ddb")), 0);
  struct Elem {
    int cls;
    const char *name;
    // Further classes in which the save of this element has to write an element of the same name.
    // They are looked up in b.ddb, which holds nothing but what copy() saved.
    std::vector<int> companions;
  };
  for (const Elem &e : {Elem{100, "board", {150, 200}}, Elem{101, "dip14", {}},
                        Elem{102, "via1", {}}, Elem{103, "pad1", {}}}) {
    SCOPED_TRACE(e.name);
    copy(path("a.ddb"), path("b.ddb"), e.cls, e.name);
    // The comparison is between b and c, not a and b: the first read may normalise the records,
    // and only from then on must a round trip leave the tokens as they are.
    copy(path("b.ddb"), path("c.ddb"), e.cls, e.name);
    std::vector<int> classes = e.companions;
    classes.insert(classes.begin(), e.cls);
    for (int cls : classes) {
      Toks first = ldmfix::readtokens(path("b.ddb"), cls, e.name);
      Toks second = ldmfix::readtokens(path("c.ddb"), cls, e.name);
      // Without this check two elements that were both not written would compare as equal.
      ASSERT_FALSE(first.v.empty()) << cls;
      EXPECT_EQ(ldmfix::dump(first), ldmfix::dump(second)) << cls;
      EXPECT_EQ(ldmfix::readrefs(path("b.ddb"), cls, e.name),
                ldmfix::readrefs(path("c.ddb"), cls, e.name));
    }
  }
}

TEST_F(StreamTest, LayoutReadsEveryRecordForm) {
  ASSERT_EQ(ldmfix::writesamples(path("a.ddb")), 0);
  ASSERT_EQ(ldmfix::load(path("a.ddb"), 100, "board"), 0) << ddb_error.code;
  // layer record 100 with 2 inner layers; power layer nets; font; hidden identifier
  EXPECT_EQ(ldm_elem.state.T, 1);
  EXPECT_EQ(ldm_elem.state.B, 1);
  EXPECT_EQ(ldm_elem.state.L, 4);
  // pownet holds indexes into ldm_net.nets, and -1 where a power layer has no net, so an entry
  // must be tested before it is used as an index.
  EXPECT_STREQ(ldm_net.nets[ldm_elem.state.pownet[0]].NAME, "gnd");
  EXPECT_STREQ(ldm_net.nets[ldm_elem.state.pownet[3]].NAME, "vcc");
  EXPECT_EQ(ldm_elem.state.pownet[1], -1);
  EXPECT_EQ(ldm_elem.drcin160, 1);
  EXPECT_EQ(drc_hidden.count, 1);
  EXPECT_EQ(drc_findhidden("v07_1_2_3_4_5_6_0_1"), 0);
  // the part with its two moved texts: REF -> text -> text -> macro
  auto parts = nodes(LDM_ITEM_NREF);
  // The count is asserted because the lines below index the vector.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_STREQ(data<LdmRef>(parts[0])->NAME, "ic1");
  EXPECT_TRUE(parts[0]->flags & LDM_NODE_FIXED);
  // A node only places an item; its POOL is the index of the table entry that holds the data. From
  // the entry, REF leads to the first member of the chain and NXT to the following ones.
  const LdmEntry *ic1 = ldm_entry(parts[0]->POOL);
  const LdmEntry *t1 = ldm_entry(ic1->REF);
  ASSERT_EQ(t1->TYP, LDM_ITEM_REFTEXT);
  EXPECT_STREQ(static_cast<LdmRefText *>(t1->data)->STR, "$name");
  const LdmEntry *t2 = ldm_entry(t1->NXT);
  ASSERT_EQ(t2->TYP, LDM_ITEM_REFTEXT);
  EXPECT_EQ(static_cast<LdmRefText *>(t2->data)->LAYER, LDM_LAYER_NONE);
  // The macro stands behind all moved texts, so REF of a part is not always the macro.
  // ldm_ownerpart walks to it and gives its entry index.
  EXPECT_EQ(ldm_ownerpart(parts[0]->POOL), t2->NXT);
  EXPECT_STREQ(static_cast<LdmMacro *>(ldm_entry(t2->NXT)->data)->NAME, "dip14");
  // the second part carries its rule object
  EXPECT_GE(parts[1]->RULEOBJID, 0);
  // hatch area owning a polygon and a path
  for (LdmNode *n : nodes(LDM_ITEM_POLY)) {
    if (data<LdmPoly>(n)->TYP != LDM_POLY_HATCH) continue;
    // The contents of a hatch area hang on its entry in the same way: REF is the first child, NXT
    // the next one, and -1 ends the chain.
    const LdmEntry *c1 = ldm_entry(ldm_entry(n->POOL)->REF);
    ASSERT_TRUE(c1);
    EXPECT_EQ(c1->TYP, LDM_ITEM_POLY);
    const LdmEntry *c2 = ldm_entry(c1->NXT);
    ASSERT_TRUE(c2);
    EXPECT_EQ(c2->TYP, LDM_ITEM_LINE);
    EXPECT_EQ(c2->NXT, -1);
  }
  // traces: via TREE read, fixed via, path
  auto vias = nodes(LDM_ITEM_UREF);
  ASSERT_EQ(vias.size(), 2u);
  EXPECT_EQ(data<LdmVia>(vias[0])->TREE, 3);
  EXPECT_TRUE(vias[1]->flags & LDM_NODE_FIXED);
  EXPECT_EQ(data<LdmVia>(vias[1])->LAYOFF, 1);
  EXPECT_EQ(nodes(LDM_ITEM_LINE).size(), 1u);
  // one macro definition per distinct reference
  int macros = 0;
  // Released entries stay in the table with null data, so the data is tested before the type
  // counts. A macro used from several places still has one entry and adds 1.
  for (int i = 0; i < ldm_entrycount(); i++)
    macros += ldm_entry(i)->data && ldm_entry(i)->TYP == LDM_ITEM_MACRO;
  EXPECT_EQ(macros, 3);  // dip14 and res (101), via1 (102; also the padstack of net vcc)
}

TEST_F(StreamTest, InlineRuleValuesBecomeTheAssignmentText) {
  // The inner lists are type and value: 20 takes the integer, 21 the floating point number, 22 the
  // string. The last argument holds the names of rules that are referred to and not spelled out.
  Toks r = ldmfix::rules({{"pcb_rules", "mix", {{20, 1}, {21, 0, 2.5}, {22, 0, 0, "x"}}},
                          {"pcb_rules", "whole", {{21, 0, 3.0}}},
                          {"pcb_rules", "none", {}}},
                         {"named"});
  ASSERT_EQ(loadrecords(r), 0) << ddb_error.code;
  const char **names = nullptr;
  int count = 0;
  ASSERT_EQ(rul_getrulenames(0, 0, &names, &count), 0);
  // The names are copied into strings before rul_free releases the list that rul_getrulenames
  // handed out.
  std::vector<std::string> got(names, names + count);
  rul_free(names);
  // Mix becomes 1,2.5,'x' from its three typed values, and an assignment without values becomes
  // ''. The parameters come back in the order mix, none, whole although they were given as mix,
  // whole, none.
  EXPECT_EQ(got, (std::vector<std::string>{"named", ":pcb_rules:mix=1,2.5,'x';",
                                           ":pcb_rules:none='';", ":pcb_rules:whole=3.0;"}));
  ASSERT_EQ(ldmfix::save(path("out.ddb"), 100, "e"), 0);
  Toks t = ldmfix::readtokens(path("out.ddb"), 100, "e");
  std::string d = ldmfix::dump(t);
  // The save turns the text back into typed values. The 3.0 in the text keeps its decimal point,
  // and so it returns as type 21 with 3 and not as an integer of type 20.
  EXPECT_NE(d.find("s whole\ni 21\nf 3\ni 5\n"), std::string::npos) << d;
  EXPECT_NE(d.find("s mix\ni 20\ni 1\ni 21\nf 2.5\ni 22\ns x\ni 5\n"), std::string::npos) << d;
}

TEST_F(StreamTest, PartWithTwoNamedRulesAddsFourReferences) {
  Toks recs = ldmfix::part(true, "u1", 0, 0, 0, 0, 0, "pkg");
  recs.add(ldmfix::rules({}, {"ra", "rb"}));
  ASSERT_EQ(loadrecords(recs, 101), 0);
  ASSERT_EQ(ldmfix::save(path("out.ddb"), 101, "e"), 0);
  // The macro gives one reference. Each rule name adds a pair, one to class 1400 and one to class
  // 1402, so two names make four. The vectors are compared in order.
  EXPECT_EQ(ldmfix::readrefs(path("out.ddb"), 101, "e"),
            (std::vector<std::string>{"101:pkg", "1400:ra", "1402:ra", "1400:rb", "1402:rb"}));
}

// Normalisations of the first read, each on its own.
TEST_F(StreamTest, FirstReadNormalises) {
  struct Case {
    const char *name;
    Toks recs;
    // Runs right after the load, while the tables hold the records of this case alone; that is why
    // the checks can take element [0].
    std::function<void()> check;
  };
  std::vector<Case> cases;
  // The flags 1 | 4 lack 0x20, so abc becomes ABC. The same word yields MIRROR 1 and MODE 2.
  cases.push_back(
      {"text without flag 0x20 is upper-cased", ldmfix::text("abc", 0, 0, 0, 1, 0, 1 | 4), [] {
         auto t = data<LdmText>(nodes(LDM_ITEM_TEXT)[0]);
         EXPECT_STREQ(t->STR, "ABC");
         EXPECT_EQ(t->MIRROR, 1);
         EXPECT_EQ(t->MODE, 2);
       }});
  cases.push_back({"text with flag 0x20 keeps its case", ldmfix::text("abc", 0, 0, 0, 1, 0, 0x20),
                   [] { EXPECT_STREQ(data<LdmText>(nodes(LDM_ITEM_TEXT)[0])->STR, "abc"); }});
  // Layer -3 is turned into 1025. Flag 0x40 passes into MODE, 0x20 does not, and the 6 arrives as
  // 1.
  cases.push_back(
      {"old documentary layer -3", ldmfix::text("t", 0, 0, 0, 1, -3, 0x20 | 0x40 | 6), [] {
         auto t = data<LdmText>(nodes(LDM_ITEM_TEXT)[0]);
         EXPECT_EQ(t->LAYER, 1025);
         EXPECT_EQ(t->MODE, 0x40 | 1);
       }});
  // An empty net name means that the area has no net. It does not count as a missing net, unlike
  // the unknown name in the next case.
  cases.push_back(
      {"kind 4 area without net becomes kind 1", ldmfix::poly(16, 0, 4, "", kSquare), [] {
         auto p = data<LdmPoly>(nodes(LDM_ITEM_POLY)[0]);
         EXPECT_EQ(p->TYP, LDM_POLY_COPPER);
         EXPECT_EQ(p->TREE, -1);
         EXPECT_EQ(ldm_elem.missingnets, 0);
       }});
  // A net that cannot be found is no load error: the area keeps its kind, and the count and the
  // name are left in ldm_elem for the caller to report.
  cases.push_back({"kind 4 area with an unknown net", ldmfix::poly(16, 0, 4, "nonet", kSquare), [] {
                     EXPECT_EQ(data<LdmPoly>(nodes(LDM_ITEM_POLY)[0])->TYP, LDM_POLY_POWER);
                     EXPECT_EQ(ldm_elem.missingnets, 1);
                     EXPECT_STREQ(ldm_elem.missingnet, "nonet");
                   }});
  // The load still succeeds. ldm_elem records where the item was lost: layer 5, x 7 from its only
  // point, and the class and name of the element.
  cases.push_back(
      {"polygon of one point is dropped and counted", ldmfix::poly(16, 5, 1, "", {{0, 7, 8}}), [] {
         EXPECT_TRUE(nodes(LDM_ITEM_POLY).empty());
         EXPECT_EQ(ldm_getdropped(), 1);
         EXPECT_EQ(ldm_elem.droplayer, 5);
         EXPECT_EQ(ldm_elem.dropx, 7);
         EXPECT_EQ(ldm_elem.dropclass, 100);
         EXPECT_STREQ(ldm_elem.dropname, "e");
       }});
  // Silently means that the item vanishes without raising the dropped count, here and in the next
  // case.
  cases.push_back({"path on the airline layer is dropped silently",
                   ldmfix::line(17, -4, 1, -1, {{0, 0, 0}, {0, 10, 0}}), [] {
                     EXPECT_TRUE(nodes(LDM_ITEM_LINE).empty());
                     EXPECT_EQ(ldm_getdropped(), 0);
                   }});
  cases.push_back(
      {"polygon of kind 0 is dropped silently", ldmfix::poly(16, 0, 0, "", kSquare), [] {
         EXPECT_TRUE(nodes(LDM_ITEM_POLY).empty());
         EXPECT_EQ(ldm_getdropped(), 0);
       }});
  // The short forms carry no field for these values, so the reader has to fill them in itself.
  cases.push_back(
      {"short via and part get LAYOFF and MIRROR 0",
       ldmfix::via(true, 1, 2, 0, 0, 0, "ps").add(ldmfix::part(true, "p", 0, 0, 0, 0, 0, "m")), [] {
         EXPECT_EQ(data<LdmVia>(nodes(LDM_ITEM_UREF)[0])->LAYOFF, 0);
         EXPECT_EQ(data<LdmVia>(nodes(LDM_ITEM_UREF)[0])->TREE, -1);
         EXPECT_EQ(data<LdmRef>(nodes(LDM_ITEM_NREF)[0])->MIRROR, 0);
       }});
  cases.push_back({"layer record 100 with a = 0", ldmfix::layers(100, 0), [] {
                     EXPECT_EQ(ldm_elem.state.T, 1);
                     EXPECT_EQ(ldm_elem.state.L, 1);
                     EXPECT_EQ(ldm_elem.state.B, 0);
                   }});
  // ~4 is -5: the complement carries the same number 4 and sets the mirror state as well.
  cases.push_back({"layer record ~v mirrors", ldmfix::layers(~4), [] {
                     EXPECT_EQ(ldm_elem.state.T, 4);
                     EXPECT_EQ(ldm_elem.state.mirror, 1);
                   }});
  // Three values are accepted, while n = 2 is refused as damaged further down.
  cases.push_back({"design rule defaults n = 3", ldmfix::drcdefaults(3, 1, 2, 3), [] {
                     EXPECT_EQ(ldm_elem.drcdefaults[2], 3);
                     EXPECT_EQ(ldm_elem.drcin160, 0);
                   }});
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Stops here on a failed load, because the checks index into lists that would then be empty.
    ASSERT_EQ(loadrecords(c.recs), 0) << ddb_error.code;
    c.check();
    ldmfix::resetall();
  }
}

TEST_F(StreamTest, PolygonsPassTheGeometryKernel) {
  // The edge from (0, 0) to (100, 100) and the one from (100, 0) to (0, 100) cross at (50, 50).
  const std::vector<Pt> bowtie = {{0, 0, 0}, {0, 100, 100}, {0, 100, 0}, {0, 0, 100}};
  // The same corners as kSquare in the opposite order, so the area sum starts at -20000.
  const std::vector<Pt> clockwise = {{0, 0, 0}, {0, 0, 100}, {0, 100, 100}, {0, 100, 0}};
  struct Case {
    const char *name;
    int pointcheckoff, outlinelayer;
    Toks recs;
    int polys, dropped;
  };
  // Two equal outlines in one stream: the first stays an outline in either case, only the second
  // depends on the layer for further outlines.
  Toks outlines = ldmfix::poly(16, -2, 3, "", kSquare);
  outlines.add(ldmfix::poly(16, -2, 3, "", kSquare));
  std::vector<Case> cases = {
      {"self-crossing polygon is dropped", 0, LDM_UNSET, ldmfix::poly(16, 0, 1, "", bowtie), 0, 1},
      {"self-crossing polygon kept without point checking", 1, LDM_UNSET,
       ldmfix::poly(16, 0, 1, "", bowtie), 1, 0},
      {"clockwise polygon is turned", 0, LDM_UNSET, ldmfix::poly(16, 0, 1, "", clockwise), 1, 0},
      {"two-point line with an arc centre is dropped silently", 0, LDM_UNSET,
       ldmfix::poly(16, 1024, 5, "", {{0, 0, 0}, {1, 10, 0}}), 0, 0},
      {"second outline stays in a plain load", 0, LDM_UNSET, outlines, 2, 0},
      {"second outline goes to the layer for further outlines", 0, 1024 + 2, outlines, 2, 0},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    ldmfix::resetall();
    // Both settings must be in place before the load, since polygons are checked and outlines
    // moved while the records are read.
    ldm_setpointcheckoff(c.pointcheckoff);
    ldm_setoutlinelayer(c.outlinelayer);
    ASSERT_EQ(loadrecords(c.recs), 0) << ddb_error.code;
    auto polys = nodes(LDM_ITEM_POLY);
    EXPECT_EQ(static_cast<int>(polys.size()), c.polys);
    EXPECT_EQ(ldm_getdropped(), c.dropped);
    if (c.outlinelayer != LDM_UNSET) {
      // The moved outline changes its kind along with its layer. A line does not close by itself,
      // so the four corners need the first one again at the end.
      const LdmPoly *p = data<LdmPoly>(polys[1]);
      EXPECT_EQ(p->TYP, LDM_POLY_DOCLINE);
      EXPECT_EQ(p->LAYER, 1024 + 2);
      EXPECT_EQ(p->PN, 5);  // closed by its first point
    }
    // The area check finds its case by this word in the name, so the word has to stay if the case
    // is renamed.
    if (std::string(c.name).find("clockwise") != std::string::npos) {
      const LdmPoly *p = data<LdmPoly>(polys[0]);
      double area = 0;
      for (int i = 0; i < p->PN; i++) {
        // The modulus joins the last point to the first; without that edge the sum would not be
        // the area of a closed figure.
        const LdmPoint &a = p->P[i], &b = p->P[(i + 1) % p->PN];
        area += a.x * b.y - b.x * a.y;
      }
      EXPECT_GT(area, 0);
    }
  }
  // The settings are global and would otherwise carry over into later tests.
  ldm_setpointcheckoff(0);
  ldm_setoutlinelayer(LDM_UNSET);
}

TEST_F(StreamTest, ShortFormsAndFixedBitAreWrittenBack) {
  // All four records go in as long forms. The writer picks the form by content: only part a and
  // the second via hold a value that the short form cannot carry.
  Toks recs = ldmfix::part(false, "a", 0, 0, 0, 0, 1, "m", true);
  recs.add(ldmfix::part(false, "b", 0, 0, 0, 0, 0, "m", true));
  recs.add(ldmfix::via(false, 0, 0, 0, 0, 0, "ps")).add(ldmfix::via(false, 0, 0, 0, 1, 0, "ps"));
  ASSERT_EQ(loadrecords(recs, 101), 0);
  ASSERT_EQ(ldmfix::save(path("out.ddb"), 101, "e"), 0);
  std::vector<int> codes;
  Toks t = ldmfix::readtokens(path("out.ddb"), 101, "e");
  // after header (6 floats) and the plan's rule record (31, 0)
  ASSERT_GT(t.v.size(), 10u);
  // 0x46 is the long part code 6 with the fixed bit 0x40; part b has nothing beyond the short form
  // and becomes 0x43, code 3 with the same bit.
  EXPECT_EQ(t.v[8].i, 0x46);
  std::string d = ldmfix::dump(t);
  EXPECT_NE(d.find("i 67\ns b\n"), std::string::npos) << d;  // 0x43
  EXPECT_NE(d.find("i 2\nf 0\nf 0\nf 0\nr 102 ps"), std::string::npos) << d;
  EXPECT_NE(d.find("i 5\nf 0\nf 0\nf 0\ni 1\ni 0\nr 102 ps"), std::string::npos) << d;
}

TEST_F(StreamTest, LayerAndPowerLayerRecordsAreWrittenBack) {
  struct Case {
    int v, a;
    const char *written;
  };
  // Only records 100 and -101, which is ~100, carry a second number. Record 100 with a = 0 is not
  // written as it was read: it comes back as plain layer record 1.
  for (const Case &c :
       {Case{4, 0, "i 32\ni 4\ni 33\ni 12\n"}, Case{~4, 0, "i 32\ni -5\ni 33\n"},
        Case{100, 2, "i 32\ni 100\ni 2\ni 33\n"}, Case{-101, 3, "i 32\ni -101\ni 3\ni 33\n"},
        Case{100, 0, "i 32\ni 1\ni 33\n"}}) {
    SCOPED_TRACE(c.v);
    ldmfix::resetall();
    ASSERT_EQ(loadrecords(ldmfix::layers(c.v, c.a)), 0);
    ASSERT_EQ(ldmfix::save(path("out.ddb"), 100, "e"), 0);
    std::string d = ldmfix::dump(ldmfix::readtokens(path("out.ddb"), 100, "e"));
    EXPECT_NE(d.find(c.written), std::string::npos) << d;
  }
}

TEST_F(StreamTest, HiddenIdentifiersComeOnlyFromTheMainElement) {
  Toks t = ldmfix::header(0, 0, 10, 10);
  // id_b is put before id_a on purpose, so that the sorted order below cannot come from the order
  // in the stream.
  t.add(ldmfix::text("id_b", 0, 0, 0, 1, -10, 32)).add(ldmfix::text("id_a", 0, 0, 0, 1, -10, 32));
  t.add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(path("m.ddb"), 100, "e", t), 0);
  for (int mode : {0, 1, 2}) {  // main, merge, macro
    SCOPED_TRACE(mode);
    ldmfix::resetall();
    // This loop reads with ldm_rdrecord and not through ldmfix::load, so it prepares the undo
    // levels and skips the header itself.
    ldm_undoinit();
    DdbHandle h = ddb_open(path("m.ddb").c_str(), 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_elemopen(h, 100, "e"), 0);
    double v;
    // The six numbers of the header have to be consumed, or the first of them would be taken for a
    // record code.
    for (int k = 0; k < 6; k++) ddb_readdbl(h, &v);
    int r;
    // A hidden identifier makes no table entry in any of the three modes. Errors end the loop too,
    // so the result is compared with LDM_RD_END afterwards.
    while ((r = ldm_rdrecord(mode == 1, h, 0, 0, mode == 2)) == LDM_RD_NOENTRY) {
    }
    EXPECT_EQ(r, LDM_RD_END);
    ddb_close(h);
    EXPECT_EQ(drc_hidden.count, mode == 0 ? 2 : 0);
  }
  // written back sorted, on layer -10 with flags 32
  ASSERT_EQ(ldmfix::load(path("m.ddb"), 100, "e"), 0);
  ASSERT_EQ(ldmfix::save(path("out.ddb"), 100, "e"), 0);
  std::string d = ldmfix::dump(ldmfix::readtokens(path("out.ddb"), 100, "e"));
  // The size 1 of the input is not kept; the writer puts its own size 0.377952754 in its place.
  EXPECT_NE(d.find("i 18\ns id_a\nf 0\nf 0\nf 0\nf 0.377952754\ni -10\ni 32\ni 18\ns id_b"),
            std::string::npos)
      << d;
}

TEST_F(StreamTest, MergedPartWithAnExistingNameBecomesHash) {
  ASSERT_EQ(loadrecords(ldmfix::part(true, "r1", 0, 0, 0, 0, 0, "res")), 0);
  Toks t = ldmfix::header(0, 0, 10, 10);
  t.add(ldmfix::part(true, "r1", 5, 5, 0, 0, 0, "res"));
  // A moved text stands before the part it belongs to, so this one goes to r2 and not to r1.
  t.add(ldmfix::reftext(0, "", 0, 7, 8, 0, 1, 0));
  t.add(ldmfix::part(true, "r2", 5, 5, 0, 0, 0, "res"));
  t.add(ldmfix::end());
  ASSERT_EQ(ldmfix::write(path("g.ddb"), 100, "g", t), 0);
  DdbHandle h = ddb_open(path("g.ddb").c_str(), 0);
  ASSERT_EQ(ddb_elemopen(h, 100, "g"), 0);
  double v;
  for (int k = 0; k < 6; k++) ddb_readdbl(h, &v);
  std::vector<std::string> names;
  // A result of 0 or more is the index of the new entry; the end of the element is negative and
  // stops the loop. The offset 100, 200 turns position 5, 5 into 105, 205.
  for (int r; (r = ldm_rdrecord(1, h, 100, 200, 0)) >= 0;) {
    auto *p = static_cast<LdmRef *>(ldm_entry(r)->data);
    names.push_back(p->NAME);
    EXPECT_EQ(p->X, 105);
    EXPECT_EQ(p->Y, 205);
    // For the part without a moved text REF leads straight to the macro, hence the test of the
    // type.
    const LdmEntry *text = ldm_entry(ldm_entry(r)->REF);
    if (text->TYP == LDM_ITEM_REFTEXT) {  // relative to the reference: no offset
      EXPECT_EQ(static_cast<LdmRefText *>(text->data)->X, 7);
      EXPECT_EQ(static_cast<LdmRefText *>(text->data)->Y, 8);
    }
    // ldm_rdrecord only fills the table; the part joins the lists that nodes() walks when it is
    // given a node.
    ldm_newnode(ldm_entrynode(r), r);
  }
  ddb_close(h);
  EXPECT_EQ(names, (std::vector<std::string>{"#", "r2"}));
  EXPECT_EQ(ldm_entry(ldm_entry(nodes(LDM_ITEM_NREF)[2]->POOL)->REF)->TYP, LDM_ITEM_REFTEXT);
}

TEST_F(StreamTest, DamagedStreamsAreErrorSix) {
  struct Case {
    const char *name;
    Toks recs;
  };
  // Each case breaks one rule of the record syntax. In the stack rule case -13 is ~12: twelve net
  // names, then rules that have to start with code 31, and 30 stands there instead.
  std::vector<Case> cases = {
      {"moved text followed by a text",
       ldmfix::reftext(0, "", 0, 0, 0, 0, 1, 0).add(ldmfix::text("t", 0, 0, 0, 1, 0, 32))},
      {"moved text followed by the end", ldmfix::reftext(0, "", 0, 0, 0, 0, 1, 0)},
      {"unknown record code", Toks().i(60)},
      {"negative point count", Toks().i(16).i(-1).i(0).i(1)},
      {"power layer count 13", Toks().i(33).i(13)},
      {"stack rule without code 31",
       ldmfix::powlayers(-13, std::vector<std::string>(12, ""), {Toks().i(30)})},
      {"design rule defaults n = 2", ldmfix::drcdefaults(2)},
      {"more inner layers than signal layers", ldmfix::layers(100, 99)},
      {"rule value type 23", Toks().i(31).i(-1).s("pcb_rules").s("p").i(23)},
      {"negative name count", Toks().i(31).i(-1).s("pcb_rules").s("p").i(5).i(-1)},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadrecords(c.recs), -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
    // Clears what was read before the error, so the next case starts from empty tables.
    ldmfix::resetall();
  }
}

TEST_F(StreamTest, TruncatedStreamKeepsTheTokenError) {
  Toks t = ldmfix::header(0, 0, 1, 1);
  t.add(ldmfix::via(true, 0, 0, 0, 0, 0, "ps"));
  t.v.pop_back();  // the ref
  ASSERT_EQ(ldmfix::write(path("t.ddb"), 101, "e", t), 0);
  EXPECT_EQ(ldmfix::load(path("t.ddb"), 101, "e"), -1);
  // The error of the token reader has to come through unchanged; it must not be replaced by
  // DDB_ERR_DAMAGED.
  EXPECT_EQ(ddb_error.code, DDB_ERR_EOD);
}

}  // namespace
