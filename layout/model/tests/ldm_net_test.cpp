// Netlist tables: reading both formats, writing the block format, lookups and pin binding.
#include <cstring>

#include "ldm_testutil.h"

using ldmfix::FNet;
using ldmfix::FPart;
using ldmfix::FPin;
using ldmtok::Toks;

namespace {

// Turns token lists into netlist elements, reads them into the global ldm_net tables and checks
// the tables, the lookups and what is written back. read() goes through n.ddb and fills the
// tables; writeback() stores the present tables in w.ddb and returns a dump with one token a line.
// A test may alter ldm_net between the two. The tables are global, so SetUp clears them, and a
// test that needs a blank start for each case has to reset them itself.
class NetTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
  }
  // Returns the reader's own code; a failure to write or open the element is reported by EXPECT
  // and does not end the test. Callers look at ddb_error afterwards, so ddb_close must leave it as
  // the reader set it.
  int read(const Toks &t) {
    EXPECT_EQ(ldmfix::write(path("n.ddb"), 200, "n", t), 0);
    DdbHandle h = ddb_open(path("n.ddb").c_str(), 0);
    EXPECT_EQ(ddb_elemopen(h, 200, "n"), 0);
    int rc = ldm_readnetlist(h);
    ddb_close(h);
    return rc;
  }
  std::string writeback() {
    DdbHandle h = ddb_open(path("w.ddb").c_str(), 1);
    EXPECT_EQ(ddb_elemcreate(h, 200, "w", 1), 0);
    EXPECT_EQ(ldm_writenetlist(h), 0);
    EXPECT_EQ(ddb_elemclose(h), 0);
    ddb_close(h);
    return ldmfix::dump(ldmfix::readtokens(path("w.ddb"), 200, "w"));
  }
  static const char *macroname(int index) {
    return static_cast<LdmMacro *>(ldm_entry(index)->data)->NAME;
  }
  // Walks the NXT chain until a negative index. An entry's own data is the value, while its REF
  // leads to the entry with the name. The compare minds case, and the first match wins.
  static std::string attr(int head, const char *name) {
    for (int i = head; i >= 0; i = ldm_entry(i)->NXT)
      if (std::strcmp(static_cast<char *>(ldm_entry(ldm_entry(i)->REF)->data), name) == 0)
        return static_cast<char *>(ldm_entry(i)->data);
    return "";
  }
};

TEST_F(NetTest, BlockFormat) {
  std::pair<int, std::string> ba{42, "stamp"};
  Toks t = ldmfix::netlist(
      true,
      {{"vcc", 2, 5, 20.0, {{"$viastk", "VIA_A"}, {"$viastk", "second"}, {"$VIASTK", "x"}}},
       {"gnd", 1, 0, 0.005, {}}},
      {{"u1",
        "dip14",
        7,
        12,
        {"p1", "p2"},
        {{"$partside", "BOTTOM"}},
        {{"2", 1, 15.0, {1, 2, 3, 4, 5}, {8, 9}, {{"pa", "x"}}}, {"1", 2, 0, {}, {}, {}}}},
       {"r1", "res", -1, -1, {"p2"}, {{"$partside", "Top"}}, {}}},
      &ba);
  ASSERT_EQ(read(t), 0) << ddb_error.code;
  ASSERT_EQ(ldm_net.nnets, 2);
  EXPECT_STREQ(ldm_net.nets[0].NAME, "gnd");  // sorted
  const LdmNet &vcc = ldm_net.nets[1];
  EXPECT_EQ(vcc.PRIOR, 5);
  EXPECT_FLOAT_EQ(vcc.RDIST, 20);
  EXPECT_EQ(ldm_net.maxrdist, 20);
  ASSERT_GE(vcc.viastk, 0);
  // Of the two $viastk values the first wins, and VIA_A is stored in lower case. $VIASTK in
  // capitals is not the same property: it stays an ordinary attribute with the value x.
  EXPECT_STREQ(macroname(vcc.viastk), "via_a");
  EXPECT_EQ(attr(vcc.attrs, "$VIASTK"), "x");
  EXPECT_EQ(ldm_net.bapresent, 1);
  EXPECT_EQ(ldm_net.baid, 42);
  EXPECT_STREQ(ldm_net.baname, "stamp");
  ASSERT_EQ(ldm_net.nparts, 2);
  const LdmPart &u1 = ldm_net.parts[ldm_findpart("u1")];
  EXPECT_STREQ(macroname(u1.MACRO), "dip14");
  EXPECT_EQ(u1.bound, u1.MACRO);
  EXPECT_EQ(u1.PEQUC, 7);
  EXPECT_EQ(u1.IDNUM, 12);
  EXPECT_EQ(u1.side, LDM_SIDE_BOTTOM);
  EXPECT_EQ(ldm_net.parts[ldm_findpart("r1")].side, LDM_SIDE_TOP);
  EXPECT_EQ(ldm_net.hasside, 1);
  EXPECT_EQ(u1.nplans, 2);
  EXPECT_EQ(ldm_net.nplans, 2);  // "p2" interned once
  ASSERT_EQ(u1.PINN, 2);
  EXPECT_STREQ(u1.pins[0].NAME, "1");  // sorted
  const LdmPin &p2 = u1.pins[1];
  EXPECT_EQ(p2.GGRPC, 4);
  EXPECT_EQ(p2.IDNUM2, 9);
  EXPECT_FLOAT_EQ(p2.RWIDTH, 15);
  EXPECT_EQ(ldm_findpartpin(ldm_findpart("u1"), "2"), 1);
  EXPECT_EQ(ldm_findnetnum(2), 1);
  EXPECT_EQ(ldm_findnetnum(-1), -1);
  EXPECT_EQ(ldm_findnetnum(3), -1);
  // written back: the small distance and the unset codes without their blocks
  std::string d = writeback();
  // The tokens are tag 1, the name, the number 1 and the end tag 0: priority 0 and distance 0.005
  // get no block.
  EXPECT_NE(d.find("i 1\ns gnd\ni 1\ni 0\n"), std::string::npos) << d;
  // After the pin count 0 come tag 4 with one plan, p2, and tag 3 with the attribute, its text Top
  // kept as read; 0 ends the blocks.
  EXPECT_NE(d.find("s r1\ns res\ni 0\ni 4\ni 1\ns p2\ni 3\ns $partside\ns Top\ni 0\n"),
            std::string::npos)
      << d;
  EXPECT_EQ(d.rfind("i 3\ni 6\ni 42\ns stamp\n", 0), 0u) << d;
}

TEST_F(NetTest, OldFormatIsReadAndWrittenBackInBlockFormat) {
  Toks t = ldmfix::netlist(false, {{"a", 1, 3, 12.0, {}}, {"b", 2, 0, 0, {}}},
                           {{"u1", "dip", -1, -1, {}, {}, {{"1", 1, 9.0, {}, {}, {}}, {"2", 2}}}});
  ASSERT_EQ(read(t), 0) << ddb_error.code;
  EXPECT_EQ(ldm_net.nets[0].NUMBER, 1);
  EXPECT_EQ(ldm_net.nets[0].PRIOR, 3);
  EXPECT_FLOAT_EQ(ldm_net.nets[0].RDIST, 12);
  EXPECT_EQ(ldm_net.parts[0].pins[0].TREE, 1);
  EXPECT_FLOAT_EQ(ldm_net.parts[0].pins[0].RWIDTH, 9);
  EXPECT_EQ(ldm_net.parts[0].pins[1].TREE, 2);
  std::string first = writeback();
  // After the leading 3, tag 1 opens net a with number 1; property 1 carries priority 3, property
  // 2 the distance 12, and 0 closes the net.
  EXPECT_EQ(first.rfind("i 3\ni 1\ns a\ni 1\ni 1\ni 3\ni 2\nf 12\ni 0\n", 0), 0u) << first;
  // the block format reads back to the same tables
  ASSERT_EQ(read(ldmfix::readtokens(path("w.ddb"), 200, "w")), 0);
  EXPECT_EQ(writeback(), first);
}

TEST_F(NetTest, PartsWithoutMacroAreLeftOut) {
  ASSERT_EQ(read(ldmfix::netlist(true, {}, {{"u1", "dip"}, {"u2", "dip"}})), 0);
  ldm_net.parts[0].MACRO = -1;
  std::string d = writeback();
  EXPECT_EQ(d.find("s u1"), std::string::npos);
  EXPECT_NE(d.find("s u2"), std::string::npos);
}

TEST_F(NetTest, NamesOutOfOrderAreSortedStably) {
  ASSERT_EQ(read(ldmfix::netlist(true, {{"c", 3}, {"a", 1}, {"b", 2}, {"a", 9}},
                                 {{"z", "m"}, {"y", "m"}})),
            0);
  std::vector<int> numbers;
  for (int i = 0; i < ldm_net.nnets; i++) numbers.push_back(ldm_net.nets[i].NUMBER);
  EXPECT_EQ(numbers, (std::vector<int>{1, 9, 2, 3}));
  EXPECT_EQ(ldm_findnet("c"), 3);
  EXPECT_EQ(ldm_findnet("bb"), -1);
  // 3 is the index of c found before and also the place where the missing bb would sort in,
  // between b and c.
  EXPECT_EQ(ldm_net.lastpos, 3);
  EXPECT_EQ(ldm_findpart("y"), 0);
  EXPECT_EQ(ldm_findparthint("z", 0), 1);
  EXPECT_EQ(ldm_findnetnum(9), 1);
}

TEST_F(NetTest, PinsBindToThePinReferencesOfTheMacro) {
  struct Case {
    std::vector<std::string> pins;
    int rc;
    std::vector<bool> bound;
  };
  for (const Case &c : {Case{{"1", "3"}, 0, {true, true}}, Case{{"1", "4"}, -1, {true, false}},
                        Case{{"0", "1"}, -1, {false, true}}}) {
    ldmfix::resetall();
    ldm_undoinit();
    FPart p{"u1", "pkg"};
    for (const std::string &n : c.pins) p.pins.push_back({n, 1});
    ASSERT_EQ(read(ldmfix::netlist(true, {}, {p})), 0);
    int m = ldm_net.parts[0].MACRO;
    // prev starts at the macro's entry, so that entry's NXT heads the chain of references 1, 2, 3.
    int prev = m;
    std::vector<int> refs;
    for (const char *name : {"1", "2", "3"}) {
      auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), 1));
      std::strcpy(r->NAME, name);
      int e = ldm_newentry(r, LDM_ITEM_NREF);
      ldm_entry(prev)->NXT = e;
      prev = e;
      refs.push_back(e);
    }
    // A pin without a reference makes the result -1 but does not stop the rest: with pins 0 and 1,
    // pin 1 is still bound after 0 fails.
    EXPECT_EQ(ldm_bindpartpins(0), c.rc);
    for (size_t j = 0; j < c.pins.size(); j++)
      EXPECT_EQ(ldm_net.parts[0].pins[j].NREF >= 0, c.bound[j]) << c.pins[j];
    EXPECT_EQ(ldm_entry(refs[1])->REFCNT, 1);  // reference 2 stays unused
  }
}

TEST_F(NetTest, DamagedNetlists) {
  struct Case {
    const char *name;
    Toks t;
    int code;
  };
  // After the leading 3, tag 1 starts a net and 2 a part. Tag 7 is no net property, 9 no pin
  // property and 5 no end tag. A plan list given twice (tag 4) is a format error rather than
  // damage, and a stream that stops before the net's number gives the end-of-data code.
  std::vector<Case> cases = {
      {"unknown net property", Toks().i(3).i(1).s("n").i(1).i(7).i(0).i(0), DDB_ERR_DAMAGED},
      {"unknown pin property", Toks().i(3).i(2).s("u").s("m").i(1).i(0).s("1").i(1).i(9).i(0).i(0),
       DDB_ERR_DAMAGED},
      {"final tag not 0", Toks().i(3).i(5), DDB_ERR_DAMAGED},
      {"negative pin count", Toks().i(3).i(2).s("u").s("m").i(-1), DDB_ERR_DAMAGED},
      {"second plan list", Toks().i(3).i(2).s("u").s("m").i(0).i(4).i(0).i(4).i(0).i(0).i(0),
       DDB_ERR_FORMAT},
      {"truncated", Toks().i(3).i(1).s("n"), DDB_ERR_EOD},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.t), -1);
    EXPECT_EQ(ddb_error.code, c.code);
  }
}

TEST_F(NetTest, FigureCacheAndTrees) {
  auto *v = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), 1));
  v->TREE = 4;
  int e = ldm_newentry(v, LDM_ITEM_UREF);
  LdmNode *n = ldm_newnode(nullptr, e);
  ASSERT_EQ(ldm_buildfigcache(), 0);
  EXPECT_EQ(ldm_tab.figcache[e], n);
  EXPECT_EQ(ldm_itemnet(e), -1);  // empty netlist
  ASSERT_EQ(read(ldmfix::netlist(true, {{"a", 1}}, {})), 0);
  // The via's TREE comes back as it is, though no net has the number 4; it is enough that the
  // netlist is not empty.
  EXPECT_EQ(ldm_itemnet(e), 4);
  EXPECT_EQ(ldm_newtree(), 0);
  EXPECT_EQ(ldm_newtree(), 1);
  EXPECT_EQ(ldm_net.treemap[1], -2);
}

}  // namespace
