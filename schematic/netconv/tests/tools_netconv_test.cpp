// The converters' shared pieces: the layout netlist read in both forms and written, the pins
// of part macros, the removal of connectivity caches and the free-pin report.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ncv_dump.h"
#include "netconv.h"
#include "tst_ctlrun.h"

namespace {

using ctltest::TempDir;

// Writes one element with the token writer fn into file; true when it was closed.
bool writeElem(const std::string &file, int cls, const char *name,
               const std::function<void(DdbHandle)> &fn) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = ddb_elemcreate(h, cls, name, 1) == 0;
  if (ok) fn(h);
  // The element is closed only after a successful create, because ok is tested first. The last
  // line turns that order round, so the file itself is closed on failure too.
  ok = ok && ddb_elemclose(h) == 0;
  return ddb_close(h) == 0 && ok;
}

// The values go out bare, with no block around them, so a test can spell out record codes, counts
// and numbers exactly as the reader will meet them.
void ints(DdbHandle h, std::initializer_list<int> v) {
  for (int i : v) ddb_writeint(h, i);
}
// The 41-character name in DamagedStreamsAreErrors has to pass through here, since that test wants
// the refusal to come from ncv_readnetlist and not from the writing.
void str(DdbHandle h, const char *s) { ddb_writestr(h, s, 200); }
// The dump shows such a block as a pair of braces. In the netlist's block form each sub-record's
// body sits in one, which lets the reader step over a tag it does not know.
void block(DdbHandle h, const std::function<void()> &fn) {
  ddb_blockbegin(h);
  fn();
  ddb_blockend(h);
}

// Pins refer to nets by number: pin 1 of u1 is on vcc (1), pin 3 of u1 and pin 1 of r1 are on @1
// (0), and -1 marks pin 2 as free, so 0 is a real net. The pin counts stay at 0 here; reading a
// netlist works them out, and a test that skips the reading has to set them.
NcvNetlist sample() {
  NcvNetlist nl;
  nl.layout = "board";
  nl.nets = {{"@1", 0, 0, 0.0, 0, {}, {}}, {"vcc", 1, 3, 11.25, 0, {}, {}}};
  NcvPart u1;
  u1.name = "u1";
  u1.macro = "dip8";
  u1.pins = {{"1", 1, 0.0, {}, {}, {}, {}, {}, {}},
             {"2", -1, 7.5, {}, {}, {}, {}, {}, {}},
             {"3", 0, 0.0, {}, {}, {}, {}, {}, {}}};
  NcvPart r1;
  r1.name = "r1";
  r1.macro = "r0805";
  r1.pins = {{"1", 0, 0.0, {}, {}, {}, {}, {}, {}}};
  nl.parts = {u1, r1};
  return nl;
}

TEST(NetconvNetlist, WrittenInBlockFormAndReadBack) {
  TempDir dir;
  std::string file = dir.file("p.ddb");
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ncv_writenetlist(h, "board", sample()), 0);
  ASSERT_EQ(ddb_close(h), 0);
  // The stream starts with 3, then record 6 with the mode and the layout's name. Nets follow under
  // 1 and parts under 2, with tagged sub-records ended by 0, and a last 0 ends the element. Zero
  // values get no sub-record: @1 has neither tag 1 nor tag 2, while vcc has its priority 3 under
  // tag 1 and its distance 11.25 under tag 2.
  EXPECT_EQ(ncvtest::dumpfile(file, {DDB_CLASS_PHYSNETLIST}),
            "= 200 board\n"
            "I 3\nI 6\nI 2\nS \"board\"\n"
            "I 1\nS \"@1\"\nI 0\nI 0\n"
            "I 1\nS \"vcc\"\nI 1\nI 1\n{\n  I 3\n}\nI 2\n{\n  F 11.25\n}\nI 0\n"
            "I 2\nS \"u1\"\nS \"dip8\"\nI 3\nI 0\n"
            "S \"1\"\nI 1\nI 0\n"
            "S \"2\"\nI -1\nI 1\n{\n  F 7.5\n}\nI 0\n"
            "S \"3\"\nI 0\nI 0\n"
            "I 2\nS \"r1\"\nS \"r0805\"\nI 1\nI 0\nS \"1\"\nI 0\nI 0\n"
            "I 0\n");
  h = ddb_open(file.c_str(), 0);
  NcvNetlist nl;
  ASSERT_EQ(ncv_readnetlist(h, "board", &nl), 0);
  ddb_close(h);
  EXPECT_EQ(nl.blockform, 1);
  EXPECT_EQ(nl.mode, 2);
  EXPECT_EQ(nl.layout, "board");
  ASSERT_EQ(nl.nets.size(), 2u);
  EXPECT_EQ(nl.nets[1].priority, 3);
  EXPECT_DOUBLE_EQ(nl.nets[1].mindist, 11.25);
  // The element stores no counts, so these come from the pins: two of them name net 0, one names
  // net 1, and the free pin adds to neither.
  EXPECT_EQ(nl.nets[0].pincount, 2);
  EXPECT_EQ(nl.nets[1].pincount, 1);
  ASSERT_EQ(nl.parts.size(), 2u);
  EXPECT_EQ(nl.parts[0].pins[1].net, -1);
  EXPECT_DOUBLE_EQ(nl.parts[0].pins[1].width, 7.5);
}

// The packager's netlist: net attributes, part sub-records 1, 2, 4, 3 and pin sub-records 2,
// 3, 1, 4 in that order, written from the model and read back with the pin's sub-records in
// element order; the logical form (mode 0) carries attributes and widths only.
TEST(NetconvNetlist, PackagerSubRecordsWrittenInOrderAndReadBack) {
  NcvNetlist nl;
  nl.mode = NCV_MODE_LAYOUT;
  nl.layout = "lay";
  nl.nets = {{"clk", 3, 0, 0.0, 0, {{"$nettype", "sig"}}, {}}};
  NcvPart u1;
  u1.name = "u1";
  u1.macro = "dip14";
  u1.has1 = 1, u1.int1 = 7;
  // The has flags decide whether sub-records 1 and 2 are written, not the values: int2 is 0 here
  // and the expected text still holds tag 2 with a block containing 0.
  u1.has2 = 1, u1.int2 = 0;
  u1.alts = {"dip14", "so14"};
  u1.attrs = {{"$llname", "7400"}};
  NcvPin p1;
  p1.name = "1";
  p1.net = 3;
  p1.hasswap = 1;
  int swap[5] = {0, 1, 2, 3, -1};
  std::copy(swap, swap + 5, p1.ints5);
  p1.haskey = 1, p1.ints2[0] = 0, p1.ints2[1] = 4;
  p1.width = 9.5;
  p1.attrs = {{"$llname", "a"}};
  u1.pins = {p1};
  nl.parts = {u1};
  TempDir dir;
  std::string file = dir.file("p.ddb");
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_EQ(ncv_writenetlist(h, "lay", nl), 0);
  // Only the element's name changes to lay_log; the copied layout name stays, so the second
  // element still carries "lay" in its record 6.
  NcvNetlist logical = nl;
  logical.mode = NCV_MODE_LOGICAL;
  // A reference into the copy, so the edits below leave nl as it was written.
  NcvPart &sym = logical.parts[0];
  sym.name = "ic1a", sym.macro = "7400", sym.has1 = sym.has2 = 0, sym.alts.clear();
  // The swap and key numbers stay in the struct, but with both flags off the writer leaves out
  // sub-records 2 and 3.
  sym.pins[0].hasswap = sym.pins[0].haskey = 0;
  ASSERT_EQ(ncv_writenetlist(h, "lay_log", logical), 0);
  ASSERT_EQ(ddb_close(h), 0);
  const std::string net = "I 1\nS \"clk\"\nI 3\nI 4\n{\n  S \"$nettype\"\n  S \"sig\"\n}\nI 0\n";
  // The block of alternatives begins with their count, so the two names are written as 2, "dip14",
  // "so14".
  const std::string lay = "= 200 lay\nI 3\nI 6\nI 1\nS \"lay\"\n" + net +
                          "I 2\nS \"u1\"\nS \"dip14\"\nI 1\n"
                          "I 1\n{\n  I 7\n}\nI 2\n{\n  I 0\n}\n"
                          "I 4\n{\n  I 2\n  S \"dip14\"\n  S \"so14\"\n}\n"
                          "I 3\n{\n  S \"$llname\"\n  S \"7400\"\n}\nI 0\n"
                          "S \"1\"\nI 3\n"
                          "I 2\n{\n  I 0\n  I 1\n  I 2\n  I 3\n  I -1\n}\n"
                          "I 3\n{\n  I 0\n  I 4\n}\n"
                          "I 1\n{\n  F 9.5\n}\n"
                          "I 4\n{\n  S \"$llname\"\n  S \"a\"\n}\nI 0\n"
                          "I 0\n";
  EXPECT_EQ(ncvtest::dumpfile(file, {DDB_CLASS_PHYSNETLIST}),
            lay + "= 200 lay_log\nI 3\nI 6\nI 0\nS \"lay\"\n" + net +
                "I 2\nS \"ic1a\"\nS \"7400\"\nI 1\n"
                "I 3\n{\n  S \"$llname\"\n  S \"7400\"\n}\nI 0\n"
                "S \"1\"\nI 3\nI 1\n{\n  F 9.5\n}\n"
                "I 4\n{\n  S \"$llname\"\n  S \"a\"\n}\nI 0\n"
                "I 0\n");
  h = ddb_open(file.c_str(), 0);
  NcvNetlist back;
  // The strict option passes here because the pin holds only the known tags 1 to 4.
  ASSERT_EQ(ncv_readnetlist(h, "lay", &back, NCV_READ_STRICTPINS), 0);
  ddb_close(h);
  ASSERT_EQ(back.nets.size(), 1u);
  ASSERT_EQ(back.nets[0].attrs.size(), 1u);
  EXPECT_EQ(back.nets[0].attrs[0].value, "sig");
  const NcvPart &p = back.parts[0];
  EXPECT_EQ(p.has1 + p.has2, 2);
  EXPECT_EQ(p.int1, 7);
  EXPECT_EQ(p.alts, (std::vector<std::string>{"dip14", "so14"}));
  const NcvPin &pin = p.pins[0];
  EXPECT_EQ(pin.hasswap + pin.haskey, 2);
  EXPECT_EQ(pin.ints5[4], -1);
  EXPECT_EQ(pin.ints2[1], 4);
  EXPECT_DOUBLE_EQ(pin.width, 9.5);
  std::vector<int> kinds;
  for (const NcvPinSub &sub : pin.subs) kinds.push_back(sub.kind);
  EXPECT_EQ(kinds, (std::vector<int>{2, 3, 1, 4}));
  // Written again from what was read, the element is the same.
  TempDir again;
  // The pin read back has its subs list filled, which the hand-built one had not, so the writer
  // has to give the same element from either.
  h = ddb_open(again.file("q.ddb").c_str(), 1);
  ASSERT_EQ(ncv_writenetlist(h, "lay", back), 0);
  ASSERT_EQ(ddb_close(h), 0);
  EXPECT_EQ(ncvtest::dumpfile(again.file("q.ddb"), {DDB_CLASS_PHYSNETLIST}), lay);
}

// A pin's sub-records in element order: two keys, each followed by its attributes, as the
// layout editor may leave them after swaps; the attributes by name keep the last value.
TEST(NetconvNetlist, PinSubRecordsKeepTheirElementOrder) {
  TempDir dir;
  std::string file = dir.file("p.ddb");
  ASSERT_TRUE(writeElem(file, DDB_CLASS_PHYSNETLIST, "b", [](DdbHandle h) {
    ints(h, {3, 2});
    str(h, "u1");
    str(h, "m");
    ints(h, {1, 0});
    str(h, "1");
    ints(h, {-1});
    // The first pass writes key {0, 5} and attribute "a", the second key {0, 6} and attribute "b",
    // which gives the kinds 3, 4, 3, 4.
    for (int key : {5, 6}) {
      ints(h, {3});
      block(h, [&] { ints(h, {0, key}); });
      ints(h, {4});
      block(h, [&] {
        str(h, "$net");
        str(h, key == 5 ? "a" : "b");
      });
    }
    ints(h, {0, 0});
  }));
  DdbHandle h = ddb_open(file.c_str(), 0);
  NcvNetlist nl;
  ASSERT_EQ(ncv_readnetlist(h, "b", &nl), 0);
  ddb_close(h);
  const NcvPin &pin = nl.parts[0].pins[0];
  ASSERT_EQ(pin.subs.size(), 4u);
  EXPECT_EQ(pin.subs[0].ints[1], 5);
  EXPECT_EQ(pin.subs[1].attr.value, "a");
  EXPECT_EQ(pin.subs[2].ints[1], 6);
  EXPECT_EQ(pin.subs[3].attr.value, "b");
  // The plain fields have room for one key, so the later one wins and ints2 ends as {0, 6}, while
  // subs still holds both.
  EXPECT_EQ(pin.ints2[1], 6);
  ASSERT_EQ(pin.attrs.size(), 1u);
  EXPECT_EQ(pin.attrs[0].value, "b");
}

TEST(NetconvNetlist, ReadsEverySubRecordAndSkipsUnknownTags) {
  TempDir dir;
  std::string file = dir.file("p.ddb");
  ASSERT_TRUE(writeElem(file, DDB_CLASS_PHYSNETLIST, "b", [](DdbHandle h) {
    ints(h, {3, 6, 0});
    str(h, "b");
    ints(h, {1});
    str(h, "n");
    // The net's number is 4, and 9 is a tag the reader does not know. Its block is passed over and
    // the 0 after it still ends the net.
    ints(h, {4, 9});
    block(h, [&] { ints(h, {1, 2}); });
    ints(h, {0, 2});
    str(h, "u1");
    str(h, "m");
    ints(h, {1, 1});
    block(h, [&] { ints(h, {42}); });
    ints(h, {2});
    block(h, [&] { ints(h, {43}); });
    // The same attribute name is written twice, and the part must end with one "val" holding the
    // later value "y".
    for (const char *v : {"x", "y"}) {
      ints(h, {3});
      block(h, [&] {
        str(h, "val");
        str(h, v);
      });
    }
    ints(h, {0});
    str(h, "p");
    ints(h, {4, 2});
    block(h, [&] { ints(h, {1, 2, 3, 4, 5}); });
    ints(h, {3});
    block(h, [&] { ints(h, {6, 7}); });
    ints(h, {4});
    block(h, [&] {
      str(h, "k");
      str(h, "v");
    });
    ints(h, {7});
    block(h, [&] { str(h, "skipped"); });
    ints(h, {0, 0});
  }));
  DdbHandle h = ddb_open(file.c_str(), 0);
  NcvNetlist nl;
  ASSERT_EQ(ncv_readnetlist(h, "b", &nl), 0);
  ddb_close(h);
  ASSERT_EQ(nl.parts.size(), 1u);
  const NcvPart &p = nl.parts[0];
  EXPECT_EQ(p.int1, 42);
  EXPECT_EQ(p.int2, 43);
  ASSERT_EQ(p.attrs.size(), 1u);
  EXPECT_EQ(p.attrs[0].value, "y");
  ASSERT_EQ(p.pins.size(), 1u);
  EXPECT_EQ(p.pins[0].ints5[4], 5);
  EXPECT_EQ(p.pins[0].ints2[1], 7);
  ASSERT_EQ(p.pins[0].attrs.size(), 1u);
  // Pins find their net by number and not by position: the only net has index 0 but number 4, the
  // number the pin gives.
  EXPECT_EQ(nl.nets[0].pincount, 1);
  // The stricter reading refuses the unknown pin sub-record 7 (part and net tags stay skipped).
  h = ddb_open(file.c_str(), 0);
  EXPECT_EQ(ncv_readnetlist(h, "b", &nl, NCV_READ_STRICTPINS), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  // A failed read must not leave the element open on the handle; StricterReadingOptions depends on
  // it when it reads again through the same handle.
  EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE);
  ddb_close(h);
}

TEST(NetconvNetlist, ReadsTheOldForm) {
  TempDir dir;
  std::string file = dir.file("p.ddb");
  // The old form has no leading 3, no blocks and no sub-record lists; the first value is already a
  // record code.
  ASSERT_TRUE(writeElem(file, DDB_CLASS_PHYSNETLIST, "b", [](DdbHandle h) {
    ints(h, {1});
    str(h, "n1");
    // In the place of a net's number, -2 announces the longer layout: number 4, priority 2 and
    // then the distance 3.0. The net n2 below has the short one, just its number 5.
    ints(h, {-2, 4, 2});
    ddb_writedbl(h, 3.0);
    ints(h, {1});
    str(h, "n2");
    ints(h, {5, 2});
    str(h, "r1");
    str(h, "r0805");
    ints(h, {2});
    str(h, "1");
    // A pin uses -2 in the same way, followed by net 4 and the width 2.0, whereas pin 2 gives only
    // its net, 5.
    ints(h, {-2, 4});
    ddb_writedbl(h, 2.0);
    str(h, "2");
    ints(h, {5, 0});
  }));
  DdbHandle h = ddb_open(file.c_str(), 0);
  NcvNetlist nl;
  ASSERT_EQ(ncv_readnetlist(h, "b", &nl), 0);
  ddb_close(h);
  EXPECT_EQ(nl.blockform, 0);
  ASSERT_EQ(nl.nets.size(), 2u);
  EXPECT_EQ(nl.nets[0].number, 4);
  EXPECT_EQ(nl.nets[0].priority, 2);
  EXPECT_DOUBLE_EQ(nl.nets[0].mindist, 3.0);
  EXPECT_EQ(nl.nets[0].pincount, 1);
  EXPECT_EQ(nl.parts[0].pins[0].net, 4);
  EXPECT_DOUBLE_EQ(nl.parts[0].pins[0].width, 2.0);
}

TEST(NetconvNetlist, DamagedStreamsAreErrors) {
  struct Case {
    const char *name;
    std::function<void(DdbHandle)> fn;
    int code;
  };
  // Two kinds of failure are told apart: code 6 for a value that is present but not acceptable,
  // such as record code 9 or a count of -1, and code 131 for a stream that stops before all it
  // announced has been read.
  const Case cases[] = {
      {"record code",
       [](DdbHandle h) {
         ints(h, {3, 6, 2}), str(h, "b"), ints(h, {9, 0});
       },
       6},
      {"negative pin count",
       [](DdbHandle h) {
         ints(h, {2}), str(h, "u"), str(h, "m"), ints(h, {-1, 0});
       },
       6},
      {"pins missing",
       [](DdbHandle h) {
         // The count itself is not refused. The reader looks for the first of a million pins,
         // finds the element at its end and reports that instead.
         ints(h, {3, 2}), str(h, "u"), str(h, "m"), ints(h, {1000000, 0});
       },
       131},
      {"ends early",
       [](DdbHandle h) {
         // Record 6 has its mode, but the layout's name that must follow is missing.
         ints(h, {3, 6, 2});
       },
       131},
      {"name too long", [](DdbHandle h) { ints(h, {1}), str(h, std::string(41, 'n').c_str()); }, 6},
      {"negative alternative count",
       [](DdbHandle h) {
         ints(h, {3, 2}), str(h, "u"), str(h, "m"), ints(h, {0, 4});
         block(h, [&] { ints(h, {-1}); });
         ints(h, {0, 0});
       },
       6},
  };
  for (const Case &c : cases) {
    TempDir dir;
    std::string file = dir.file("p.ddb");
    ASSERT_TRUE(writeElem(file, DDB_CLASS_PHYSNETLIST, "b", c.fn)) << c.name;
    DdbHandle h = ddb_open(file.c_str(), 0);
    NcvNetlist nl;
    EXPECT_EQ(ncv_readnetlist(h, "b", &nl), -1) << c.name;
    EXPECT_EQ(ddb_error.code, c.code) << c.name;
    EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE) << c.name;
    ddb_close(h);
  }
  // A missing element is a separate error from a damaged one. The file is opened for writing
  // because it does not exist yet in the new directory.
  TempDir dir;
  DdbHandle h = ddb_open(dir.file("p.ddb").c_str(), 1);
  NcvNetlist nl;
  EXPECT_EQ(ncv_readnetlist(h, "none", &nl), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  ddb_close(h);
}

// A part macro with two pins, "2" at (10, 20) and "1" at (-5, 2.5), among records of other kinds.
// Those records carry no blocks, so the reader has to consume each one by its own layout; a single
// value too many or too few would make it miss the second pin.
void macro(DdbHandle h) {
  for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
  ints(h, {3});
  str(h, "2");
  for (double v : {10.0, 20.0, 0.0}) ddb_writedbl(h, v);
  ddb_writeref(h, 102, "rp1");
  ints(h, {4, 0});
  ddb_writeref(h, 102, "via");
  ints(h, {7, 1});
  for (int i = 0; i < 4; i++) ddb_writedbl(h, i);
  ints(h, {0, 31, -1});
  str(h, "rule");
  str(h, "var");
  // Each value code fixes what follows it: 20 an integer, 21 a double, 22 a string.
  ints(h, {20, 1, 21});
  ddb_writedbl(h, 1.5);
  ints(h, {22});
  str(h, "text");
  ints(h, {5, 1});
  str(h, "named");
  // The code before the second pin has the bit 0x40 set, and the pin must be found all the same.
  ints(h, {6 | 0x40});
  str(h, "1");
  for (double v : {-5.0, 2.5, 0.0}) ddb_writedbl(h, v);
  ints(h, {0, 0});
  ddb_writeref(h, 102, "rp2");
  ints(h, {18});
  str(h, "$");
}

TEST(NetconvMacro, PinsInElementOrderOverTheRecordsBetween) {
  TempDir dir;
  std::string file = dir.file("lib.ddb");
  ASSERT_TRUE(writeElem(file, DDB_CLASS_LAYOUTPART, "dip", macro));
  DdbHandle h = ddb_open(file.c_str(), 0);
  std::vector<NcvMacroPin> pins;
  ASSERT_EQ(ncv_readmacropins(h, "dip", &pins), 0);
  ASSERT_EQ(pins.size(), 2u);
  // The pins come as they stand in the element, "2" before "1", and are not sorted by name.
  EXPECT_EQ(pins[0].name, "2");
  EXPECT_DOUBLE_EQ(pins[0].x, 10.0);
  EXPECT_DOUBLE_EQ(pins[0].y, 20.0);
  EXPECT_EQ(pins[1].name, "1");
  EXPECT_DOUBLE_EQ(pins[1].x, -5.0);
  EXPECT_EQ(ncv_readmacropins(h, "other", &pins), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  // The failed call leaves the two pins of the earlier one in the caller's vector.
  EXPECT_EQ(pins.size(), 2u);
  ddb_close(h);
}

TEST(NetconvMacro, UnknownRuleValueCodeIsAFormatError) {
  TempDir dir;
  std::string file = dir.file("lib.ddb");
  ASSERT_TRUE(writeElem(file, DDB_CLASS_LAYOUTPART, "m", [](DdbHandle h) {
    for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
    ints(h, {31, -1});
    str(h, "r");
    str(h, "v");
    // Code 23 is not one of the known value codes 20 to 22. Nothing tells how long its value is,
    // so it cannot be skipped like an unknown netlist tag and the read has to fail.
    ints(h, {23, 0});
  }));
  DdbHandle h = ddb_open(file.c_str(), 0);
  std::vector<NcvMacroPin> pins;
  EXPECT_EQ(ncv_readmacropins(h, "m", &pins), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_FORMAT);
  ddb_close(h);
}

TEST(NetconvConn, DeletesEveryConnectivityCacheAndNothingElse) {
  TempDir dir;
  std::string file = dir.file("p.ddb");
  // Several caches are needed to show that deleting one does not end the walk or make it miss the
  // next.
  for (const char *n : {"a", "b", "c"})
    ASSERT_TRUE(writeElem(file, DDB_CLASS_LAYOUTCONN, n, [](DdbHandle h) { ints(h, {1}); }));
  // The plan shares the name "a" with a cache, so only the class keeps it from being deleted.
  ASSERT_TRUE(writeElem(file, DDB_CLASS_LAYOUTPLAN, "a", [](DdbHandle h) { ints(h, {1}); }));
  DdbHandle h = ddb_open(file.c_str(), 1);
  EXPECT_EQ(ncv_deleteconn(h), 0);
  // With no cache left the call still succeeds; having nothing to delete is no error.
  EXPECT_EQ(ncv_deleteconn(h), 0);
  ddb_close(h);
  EXPECT_EQ(ncvtest::dumpfile(file, {DDB_CLASS_LAYOUTCONN, DDB_CLASS_LAYOUTPLAN}),
            "= 100 a\nI 1\n");
}

TEST(NetconvFree, PartSectionAndNetSection) {
  NcvNetlist nl = sample();
  // Set by hand, because this netlist was never read and ncv_freetext prints the counts it is
  // given.
  nl.nets[0].pincount = 2;
  nl.nets[1].pincount = 1;
  // Under u1 only pin 2 is listed, its net being -1. The pin of r1 is on net 0 and so not free,
  // yet the part keeps its heading line.
  const std::string parts =
      "****\n\n"
      "u1 : dip8 :\n  2\n"
      "r1 : r0805 :\n"
      "\n****\n";
  EXPECT_EQ(ncv_freetext(nl, NCV_FREE_PARTS), parts);
  EXPECT_EQ(ncv_freetext(nl, NCV_FREE_NETS), parts + " /@1/ = 2;\n /vcc/ = 1;\n\n****\n");
  // The joined form: nets without pins only as the names joined into a net of their number,
  // generated names ("@") left out.
  nl.nets = {{"@1", 0, 0, 0.0, 0, {}, {}}, {"@2", 4, 0, 0.0, 0, {}, {}},
             {"a", 4, 0, 0.0, 3, {}, {}},  {"b", 4, 0, 0.0, 0, {}, {}},
             {"c", 5, 0, 0.0, 0, {}, {}},  {"d", 0, 0, 0.0, 1, {}, {}},
             {"e", 4, 0, 0.0, 0, {}, {}}};
  // Net a has number 4 and 3 pins, so the pinless b and e of the same number are listed under it,
  // while @2 is left out as a generated name. Net c has no pins and no other net shares its number
  // 5, so it does not appear. Net d has a pin and is printed, but @1, which shares its number 0,
  // is generated too.
  EXPECT_EQ(ncv_freetext(nl, NCV_FREE_JOINED),
            parts + " /a/ = 3;\n    Joined with /b/;\n    Joined with /e/;\n /d/ = 1;\n\n****\n");
  TempDir dir;
  std::string path = dir.file("p.fre");
  ASSERT_EQ(ncv_writefree(path.c_str(), parts), 0);
  EXPECT_EQ(ctltest::readFile(path), parts);
  // The directories in the path do not exist, so the file cannot be created and the call returns
  // -1.
  EXPECT_EQ(ncv_writefree(dir.file("no/such/dir.fre").c_str(), parts), -1);
}

}  // namespace

namespace {

// The stricter reading: the block form demanded, nets before parts; every part index and every
// net attribute kept in element order.
TEST(NetconvNetlist, StricterReadingOptions) {
  struct Case {
    const char *name;
    std::function<void(DdbHandle)> fn;
    int result;  // with NCV_READ_DATED | NCV_READ_ORDERED
    int plain;   // without
  };
  // A part without pins but with sub-record 2 twice, first 4 and then 9. The last value ends up in
  // int2, and both are kept in indexes.
  auto part = [](DdbHandle h) {
    ints(h, {2}), str(h, "u"), str(h, "m"), ints(h, {0, 2});
    block(h, [&] { ints(h, {4}); });
    ints(h, {2});
    block(h, [&] { ints(h, {9}); });
    ints(h, {0});
  };
  // A net numbered 1 with attribute "a" given twice: attrs keeps only the value "2", sequence
  // keeps both.
  auto net = [](DdbHandle h) {
    ints(h, {1}), str(h, "n"), ints(h, {1, 4});
    block(h, [&] { str(h, "a"), str(h, "1"); });
    ints(h, {4});
    block(h, [&] { str(h, "a"), str(h, "2"); });
    ints(h, {0});
  };
  const std::vector<Case> cases = {
      {"nets, then parts", [&](DdbHandle h) { ints(h, {3}), net(h), part(h), ints(h, {0}); }, 0, 0},
      {"without the leading 3",
       [&](DdbHandle h) {
         ints(h, {1}), str(h, "n"), ints(h, {1, 0});
       },
       NCV_READ_REFUSED, 0},
      {"a net after a part", [&](DdbHandle h) { ints(h, {3}), part(h), net(h), ints(h, {0}); },
       NCV_READ_MISPLACED, 0},
      {"another record kind",
       [&](DdbHandle h) {
         ints(h, {3, 5, 0});
       },
       NCV_READ_MISPLACED, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string file = dir.file("p.ddb");
    ASSERT_TRUE(writeElem(file, DDB_CLASS_PHYSNETLIST, "b", c.fn));
    DdbHandle h = ddb_open(file.c_str(), 0);
    NcvNetlist nl;
    EXPECT_EQ(ncv_readnetlist(h, "b", &nl, NCV_READ_DATED | NCV_READ_ORDERED), c.result);
    EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE);
    // The same handle and the same nl are used again without the options. The sizes of 1 checked
    // below show that a read replaces the earlier contents and does not add to them.
    EXPECT_EQ(ncv_readnetlist(h, "b", &nl), c.plain);
    // These fields come from the second, plain read, so indexes and sequence are filled without
    // any option.
    if (c.result == 0) {
      ASSERT_EQ(nl.parts.size(), 1u);
      EXPECT_EQ(nl.parts[0].indexes, (std::vector<int>{4, 9}));
      EXPECT_EQ(nl.parts[0].int2, 9);
      ASSERT_EQ(nl.nets.size(), 1u);
      ASSERT_EQ(nl.nets[0].sequence.size(), 2u);
      EXPECT_EQ(nl.nets[0].sequence[0].value, "1");
      ASSERT_EQ(nl.nets[0].attrs.size(), 1u);
      EXPECT_EQ(nl.nets[0].attrs[0].value, "2");
    }
    ddb_close(h);
  }
}

}  // namespace
