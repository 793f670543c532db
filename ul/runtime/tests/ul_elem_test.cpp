// Element content functions: printed class names through the host, element comments, pins of
// layout part elements (every record kind the part stream can hold before its pins), rule
// compiling into a design file and reading the rule source back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../uli_felem.h"
#include "ddb.h"  // before rul_rules.h, whose class macros ddb.h also names
#include "rul_rules.h"
#include "test_env.h"
#include "ul_host.h"

namespace {

using U = UlCall;

// One token of a hand-written element: int, float, string (max 250) or reference.
struct Tok {
  char kind;
  int i = 0;
  double d = 0;
  std::string s = {};
};
Tok TI(int v) { return {'i', v}; }
Tok TF(double v) { return {'f', 0, v}; }
Tok TS(const std::string &v) { return {'s', 0, 0, v}; }
Tok TR(int cls, const std::string &name) { return {'r', cls, 0, name}; }

bool writeelem(const std::string &file, int cls, const char *name, const std::vector<Tok> &toks) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = ddb_elemcreate(h, cls, name, 1) == 0;
  for (const Tok &t : toks) {
    if (t.kind == 'i')
      ok = ok && ddb_writeint(h, t.i) == 0;
    else if (t.kind == 'f')
      ok = ok && ddb_writedbl(h, t.d) == 0;
    else if (t.kind == 's')
      ok = ok && ddb_writestr(h, t.s.c_str(), 250) == 0;
    else
      ok = ok && ddb_writeref(h, t.i, t.s.c_str()) == 0;
  }
  ok = ok && ddb_elemclose(h) == 0;
  return ddb_close(h) == 0 && ok;
}

std::vector<Tok> cat(std::vector<std::vector<Tok>> parts) {
  std::vector<Tok> out;
  for (auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class UlElem : public UlHost {
 protected:
  UlCall c;
  std::string file;
  // The case's own user folders, set before the host starts (it makes the user data folder) and
  // restored before the case's folder is removed: a later case must not make the folders of an
  // earlier one again, below a removed temporary folder.
  vuxtest::Env env;
  void SetUp() override {
    env.set("VUX_LANG", dir.file(".nolang.vdb"));
    env.set("XDG_DATA_HOME", dir.file(".xdg"));
    env.set("XDG_DATA_DIRS", dir.file(".xdgdirs"));
    UlHost::SetUp();
    file = dir.file("design.ddb");
  }
  void TearDown() override {
    c.clear();
    UlHost::TearDown();
  }
};

std::string &seen() {
  static std::string s;
  return s;
}

TEST_F(UlElem, ClassIdComesFromTheHost) {
  EXPECT_EQ(c.call("ddbclassid", {U::I(100)}), 0);
  EXPECT_EQ(c.rs(), "");  // console: no printed names
  uli_elemhost.classname = [](int cls, const char **name) {
    if (cls != 100) return -1;
    *name = "Layout";
    return 0;
  };
  const struct {
    int cls;
    const char *want;
  } cases[] = {{100, "Layout"}, {101, ""}, {0, ""}, {-100, ""}};
  for (auto &t : cases) {
    SCOPED_TRACE(t.cls);
    ASSERT_EQ(c.call("ddbclassid", {U::I(t.cls)}), 0);
    EXPECT_EQ(c.res->type, ULI_STR);
    EXPECT_EQ(c.rs(), t.want);
  }
  c.clear();
  uli_reset();
  uli_init(0x40, nullptr);
  c.call("ddbclassid", {U::I(100)});
  EXPECT_EQ(c.rs(), "");  // the reset brings back the console default
}

TEST_F(UlElem, CommentsWriteReadAndTellTheEditor) {
  // No comment element: the empty comment.
  ASSERT_EQ(c.call("ddbgetelemcomment", {U::S(file.c_str()), U::I(100), U::S("brd"), U::S("x")}),
            0);
  EXPECT_EQ(c.ri(), -1);  // the file does not exist yet
  seen().clear();
  uli_elemhost.commentset = [](const char *f, int cls, const char *name, const char *text) {
    seen() += std::string(f) + "|" + std::to_string(cls) + "|" + name + "|" + text;
  };
  ASSERT_EQ(
      c.call("ddbsetelemcomment", {U::S(file.c_str()), U::I(100), U::S("brd"), U::S("first")}), 0);
  EXPECT_EQ(c.ri(), 0);
  EXPECT_EQ(seen(), file + "|100|brd|first");
  ASSERT_EQ(c.call("ddbgetelemcomment", {U::S(file.c_str()), U::I(100), U::S("brd"), U::S("x")}),
            0);
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(4)), "first");
  c.call("ddbgetelemcomment", {U::S(file.c_str()), U::I(100), U::S("other"), U::S("x")});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(4)), "");
  // Replacing: at most 200 bytes, never a cut UTF-8 character.
  std::string longtext = std::string(199, 'a') + "\xC3\xA4" + "tail";
  c.call("ddbsetelemcomment", {U::S(file.c_str()), U::I(100), U::S("brd"), U::S(longtext.c_str())});
  EXPECT_EQ(c.ri(), 0);
  c.call("ddbgetelemcomment", {U::S(file.c_str()), U::I(100), U::S("brd"), U::S("")});
  EXPECT_EQ(std::string(uli_cellstr(c.arg(4))), std::string(199, 'a'));
  // The comment element itself: 1, text, 0 under class + 8192.
  DdbHandle h = ddb_open(file.c_str(), 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemopen(h, 100 + 8192, "brd"), 0);
  int tag = -1;
  char text[201];
  EXPECT_EQ(ddb_readint(h, &tag), 0);
  EXPECT_EQ(tag, 1);
  EXPECT_EQ(ddb_readstr(h, text, 200), 0);
  EXPECT_EQ(ddb_readint(h, &tag), 0);
  EXPECT_EQ(tag, 0);
  ddb_close(h);
  // Several text records: the last wins; another tag is a damaged comment.
  ASSERT_TRUE(writeelem(file, 101 + 8192, "p", {TI(1), TS("one"), TI(1), TS("two"), TI(0)}));
  c.call("ddbgetelemcomment", {U::S(file.c_str()), U::I(101), U::S("p"), U::S("")});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(4)), "two");
  ASSERT_TRUE(writeelem(file, 102 + 8192, "p", {TI(1), TS("one"), TI(7), TI(0)}));
  c.call("ddbgetelemcomment", {U::S(file.c_str()), U::I(102), U::S("p"), U::S("keep")});
  EXPECT_EQ(c.ri(), -1);
  EXPECT_STREQ(uli_cellstr(c.arg(4)), "keep");
  // Bad parameters.
  const std::vector<std::vector<UliCell>> bad = {
      {U::S(""), U::I(100), U::S("brd"), U::S("")},
      {U::S(file.c_str()), U::I(0), U::S("brd"), U::S("")},
      {U::S(file.c_str()), U::I(100), U::S(""), U::S("")},
      {U::S(file.c_str()), U::I(100), U::S("brd")},
  };
  for (size_t i = 0; i < bad.size(); i++) {
    SCOPED_TRACE(i);
    c.call("ddbgetelemcomment", bad[i]);
    EXPECT_EQ(c.ri(), -1);
    c.call("ddbsetelemcomment", bad[i]);
    EXPECT_EQ(c.ri(), -1);
  }
}

// A part element: header, element rules, a moved name text, a power plane polygon with its
// net, a text, a drill hole, then pin "1" (short form), a via and pin "2" (fixed, mirrored).
std::vector<Tok> partstream(const std::vector<Tok> &beforepins = {}) {
  const double m = 37795.27559055118;  // internal units per metre
  return cat({
      {TF(0), TF(0), TF(1000), TF(1000), TF(0), TF(0)},
      {TI(31), TI(-1), TS("pcb_rules"), TS("pin_move"), TI(20), TI(1), TI(21), TF(2.5), TI(22),
       TS("x"), TI(5), TI(1), TS("plain")},
      {TI(7), TI(1), TS("$"), TI(3), TF(1), TF(2), TF(0), TF(0.5), TI(0)},
      {TI(16), TI(2), TI(3), TI(4 | (1 << 8)), TS("gnd"), TI(0), TF(0), TF(0), TI(0), TF(9), TF(9)},
      {TI(18), TS("text"), TF(1), TF(1), TF(0), TF(1), TI(5), TI(32)},
      {TI(19), TF(3), TF(3), TF(1), TI(0)},
      beforepins,
      {TI(3), TS("1"), TF(0.1 * m), TF(-0.05 * m), TF(0), TR(102, "pad1")},
      {TI(2), TF(5), TF(5), TF(0), TR(102, "via")},
      {TI(0x46), TS("2"), TF(0.2 * m), TF(0), TF(1.5), TI(0), TI(1), TR(102, "pad2")},
      {TI(0)},
  });
}

TEST_F(UlElem, LayoutPartPins) {
  ASSERT_TRUE(writeelem(file, 101, "dil", partstream()));
  auto pin = [&](const char *part, int n) {
    return c.call("ddbgetlaypartpin", {U::S(file.c_str()), U::S(part), U::I(n), U::S(""), U::S(""),
                                       U::D(0), U::D(0), U::D(0), U::I(7)});
  };
  ASSERT_EQ(pin("dil", 0), 0);
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(4)), "1");
  EXPECT_STREQ(uli_cellstr(c.arg(5)), "pad1");
  EXPECT_NEAR(c.arg(6)->real, 0.1, 1e-7);  // metres
  EXPECT_NEAR(c.arg(7)->real, -0.05, 1e-7);
  EXPECT_EQ(c.arg(8)->real, 0.0);
  EXPECT_EQ(c.arg(9)->ival, 0);  // short form: not mirrored
  ASSERT_EQ(pin("dil", 1), 0);
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(4)), "2");
  EXPECT_STREQ(uli_cellstr(c.arg(5)), "pad2");
  EXPECT_NEAR(c.arg(6)->real, 0.2, 1e-7);
  EXPECT_NEAR(c.arg(8)->real, 1.5, 1e-7);  // radians as stored
  EXPECT_EQ(c.arg(9)->ival, 1);
  // No third pin, no such part, bad parameters, no file.
  pin("dil", 2);
  EXPECT_EQ(c.ri(), -4);
  EXPECT_STREQ(uli_cellstr(c.arg(4)), "");  // left alone
  pin("so8", 0);
  EXPECT_EQ(c.ri(), -3);
  pin("dil", -1);
  EXPECT_EQ(c.ri(), -2);
  pin("", 0);
  EXPECT_EQ(c.ri(), -2);
  c.call("ddbgetlaypartpin",
         {U::S(file.c_str()), U::S("dil"), U::I(0), U::S(""), U::S(""), U::D(0), U::D(0), U::D(0)});
  EXPECT_EQ(c.ri(), -2);
  std::string keep = file;
  file = dir.file("none.ddb");
  pin("dil", 0);
  EXPECT_EQ(c.ri(), -1);
  file = keep;
  // A record code the part stream does not know is a damaged element, not "no such pin".
  ASSERT_TRUE(writeelem(file, 101, "bad", partstream({TI(99), TI(1)})));
  pin("bad", 0);
  EXPECT_EQ(c.ri(), -1);
  // An element that ends without its end record has no further pins.
  ASSERT_TRUE(writeelem(file, 101, "cut", {TF(0), TF(0), TF(0), TF(0), TF(0), TF(0)}));
  pin("cut", 0);
  EXPECT_EQ(c.ri(), -4);
}

// Pins behind every other record kind of the part stream are still found: power layer and
// layer records, design rule defaults, font, paths and chained records.
TEST_F(UlElem, PinsFollowEveryRecordKind) {
  std::vector<Tok> more = {
      TI(32),         TI(100),        TI(2),  // layers with inner layers
      TI(33),         TI(-3),         TS("gnd"),       TS(""),  TI(1),  TI(31),
      TI(1),          TS("r"),                                          // power layers + rules
      TI(34),         TI(3),          TF(1),           TF(2),   TF(3),  // rule defaults
      TI(35),         TS("standard"),                                   // font
      TI(17),         TI(2),          TI(4),           TF(0.5), TI(-1), TI(0),
      TF(0),          TF(0),          TI(0),           TF(1),   TF(1),  // path
      TI(21),         TI(2),          TI(4),           TF(0.5), TI(-1), TI(0),
      TF(0),          TF(0),          TI(0),           TF(1),   TF(1),  TI(23),
      TI(2),          TI(5),          TI(5),           TI(0),   TF(0),  TF(0),
      TI(0),          TF(1),          TF(1),           TI(7),   TI(0),  TF(1),
      TF(1),          TF(0),          TF(0.5),         TI(1),  // moved text without name
      TI(4),          TI(1),          TR(102, "vdef"),         // via definition
      TI(5),          TF(1),          TF(1),           TF(0),   TI(0),  TI(1),
      TR(102, "via"),  // via
  };
  ASSERT_TRUE(writeelem(file, 101, "all", partstream(more)));
  c.call("ddbgetlaypartpin", {U::S(file.c_str()), U::S("all"), U::I(1), U::S(""), U::S(""), U::D(0),
                              U::D(0), U::D(0), U::I(0)});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(4)), "2");
}

bool has(const std::string &file, int cls, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return false;
  bool found = ddb_elemopen(h, cls, name) == 0;
  ddb_close(h);
  return found;
}

// A plan copied into another file takes its logical netlist and the part list entries of its
// own parts along; deleting it removes the netlist but leaves the part list entries.
TEST_F(UlElem, PlanCopyTakesItsPartListEntries) {
  std::string dst = dir.file("copy.ddb");
  ASSERT_TRUE(writeelem(file, 800, "p1", {TI(0)}));
  ASSERT_TRUE(writeelem(file, 901, "p1", {TI(3), TI(0)}));
  ASSERT_TRUE(writeelem(file, 850, "u1", {TI(1), TS("p1"), TI(0)}));
  ASSERT_TRUE(writeelem(file, 850, "u2", {TI(1), TS("p2"), TI(0)}));
  ASSERT_TRUE(writeelem(file, 850, "u3", {TI(2), TS("p1"), TI(0)}));
  ASSERT_TRUE(writeelem(file, 850, "u4", {TI(1), TS("p1"), TI(5), TI(0)}));
  ASSERT_EQ(c.call("ddbcopyelem",
                   {U::S(file.c_str()), U::S(dst.c_str()), U::I(800), U::S("p1"), U::I(0)}),
            0);
  EXPECT_EQ(c.ri(), 0);
  EXPECT_TRUE(has(dst, 800, "p1"));
  EXPECT_TRUE(has(dst, 901, "p1"));
  EXPECT_TRUE(has(dst, 850, "u1"));
  EXPECT_FALSE(has(dst, 850, "u2"));  // another plan's part
  EXPECT_FALSE(has(dst, 850, "u3"));  // no plan record first
  EXPECT_TRUE(has(dst, 850, "u4"));
  c.call("ddbdelelem", {U::S(dst.c_str()), U::I(800), U::S("p1")});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_FALSE(has(dst, 800, "p1"));
  EXPECT_FALSE(has(dst, 901, "p1"));
  EXPECT_TRUE(has(dst, 850, "u1"));
  EXPECT_TRUE(has(dir.file("copy.bak"), 850, "u1"));  // the backup holds the plan with its parts
}

// The copy, delete and rename rules of the dependent classes, as a layout shows them.
TEST_F(UlElem, LayoutCopyDeleteAndRenameWithDependents) {
  std::string dst = dir.file("copy.ddb");
  for (int cls : {100, 200, 201, 202, 501, 301, 160})
    ASSERT_TRUE(writeelem(file, cls, "brd", {TI(cls), TI(0)})) << cls;
  ASSERT_TRUE(writeelem(file, 151, "cache", {TI(0)}));
  ASSERT_TRUE(writeelem(file, 100, "other", {TI(1), TI(0)}));
  // Same file: nothing is written.
  c.call("ddbcopyelem", {U::S(file.c_str()), U::S(file.c_str()), U::I(100), U::S("brd"), U::I(1)});
  EXPECT_EQ(c.ri(), 0);
  // Without a traces element (150) the layout and its other dependents are copied.
  c.call("ddbcopyelem", {U::S(file.c_str()), U::S(dst.c_str()), U::I(100), U::S("brd"), U::I(0)});
  EXPECT_EQ(c.ri(), 0);
  for (int cls : {100, 200, 201, 202, 501, 301, 160}) EXPECT_TRUE(has(dst, cls, "brd")) << cls;
  EXPECT_FALSE(has(dst, 150, "brd"));
  c.call("ddbcopyelem", {U::S(file.c_str()), U::S(dst.c_str()), U::I(100), U::S("brd"), U::I(2)});
  EXPECT_EQ(c.ri(), -1);  // overwrite must be 0 or 1
  c.call("ddbcopyelem", {U::S(file.c_str()), U::S(dst.c_str()), U::I(150), U::S("brd"), U::I(0)});
  EXPECT_EQ(c.ri(), -1);  // a class the family does not accept
  // Renaming onto an existing name changes nothing.
  c.call("ddbrenameelem", {U::S(file.c_str()), U::I(100), U::S("brd"), U::S("other")});
  EXPECT_EQ(c.ri(), -1);
  EXPECT_TRUE(has(file, 100, "brd"));
  EXPECT_TRUE(has(file, 100, "other"));
  // Deleting: netlist, assignments, request and colours stay; the rest goes; the backup file
  // receives everything; connectivity caches are cleared.
  c.call("ddbdelelem", {U::S(file.c_str()), U::I(100), U::S("brd")});
  EXPECT_EQ(c.ri(), 0);
  for (int cls : {200, 201, 202, 501}) EXPECT_TRUE(has(file, cls, "brd")) << cls;
  for (int cls : {100, 301, 160}) EXPECT_FALSE(has(file, cls, "brd")) << cls;
  EXPECT_FALSE(has(file, 151, "cache"));
  std::string bak = dir.file("design.bak");
  for (int cls : {100, 200, 201, 202, 501, 301, 160}) EXPECT_TRUE(has(bak, cls, "brd")) << cls;
  // Name walks and element sizes.
  std::string n = "nothere";
  c.call("scanddbenames", {U::S(file.c_str()), U::I(100), U::S(n.c_str())});
  EXPECT_EQ(c.ri(), 0);
  c.call("ddbupdtime", {U::S(file.c_str()), U::I(100), U::S("*other"), U::I(0), U::I(0), U::I(0),
                        U::I(0), U::I(0), U::I(0)});
  EXPECT_EQ(c.ri(), 1);
  EXPECT_GT(c.arg(4)->ival, 0);
}

std::string &screen() {
  static std::string s;
  return s;
}

TEST_F(UlElem, KanoncileAndRuleSource) {
  uli_elemhost.textout = [](const char *t) { screen() += t; };
  screen().clear();
  std::string text = "rule clr { subject s { f; } }";
  ASSERT_EQ(c.call("kanoncile", {U::S(file.c_str()), U::S(""), U::S(text.c_str())}), 0);
  EXPECT_EQ(c.ri(), 0);
  EXPECT_NE(screen().find("Rule System Compiler-Lauf erfolgreich beendet."), std::string::npos);
  EXPECT_NE(screen().find("\n"), screen().rfind("\n"));  // the banner comes first
  c.call("rulesource", {U::S(file.c_str()), U::S("clr"), U::S("old")});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_EQ(std::string(uli_cellstr(c.arg(3))), text);
  // From a source file: its text is stored.
  std::string src = dir.file("more.rul");
  FILE *f = std::fopen(src.c_str(), "w");
  std::fputs("rule two { subject s { g; } }\n", f);
  std::fclose(f);
  screen().clear();
  c.call("kanoncile", {U::S(file.c_str()), U::S(src.c_str()), U::S("")});
  EXPECT_EQ(c.ri(), 0);
  c.call("rulesource", {U::S(file.c_str()), U::S("two"), U::S("")});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_EQ(std::string(uli_cellstr(c.arg(3))), "rule two { subject s { g; } }");
  // A source with an error compiles nothing.
  screen().clear();
  c.call("kanoncile", {U::S(file.c_str()), U::S(""), U::S("rule { }")});
  EXPECT_EQ(c.ri(), -1);
  EXPECT_NE(screen().find("abgebrochen"), std::string::npos);
  c.call("kanoncile", {U::S(""), U::S(""), U::S(text.c_str())});
  EXPECT_EQ(c.ri(), -1);
  // rulesource failures.
  std::string none = dir.file("none.ddb");
  ASSERT_TRUE(writeelem(file, DDB_CLASS_RULESOURCE, "notext", {TI(2), TI(5), TI(0)}));
  ASSERT_TRUE(
      writeelem(file, DDB_CLASS_RULESOURCE, "damaged", {TI(1), TI(3), TS("abcdef"), TI(0)}));
  ASSERT_TRUE(
      writeelem(file, DDB_CLASS_RULESOURCE, "skips", {TI(2), TI(1), TI(2), TS("ab"), TI(0)}));
  const struct {
    const char *file, *name;
    int want;
    const char *text;
  } cases[] = {
      {none.c_str(), "clr", -2, ""},    {file.c_str(), "nothere", -3, ""},
      {file.c_str(), "notext", -4, ""}, {file.c_str(), "damaged", -1, ""},
      {file.c_str(), "skips", 0, "ab"}, {"", "clr", -1, "old"},
      {file.c_str(), "", -1, "old"},
  };
  for (auto &t : cases) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(c.call("rulesource", {U::S(t.file), U::S(t.name), U::S("old")}), 0);
    EXPECT_EQ(c.ri(), t.want);
    EXPECT_STREQ(uli_cellstr(c.arg(3)), t.text);
  }
}

}  // namespace
