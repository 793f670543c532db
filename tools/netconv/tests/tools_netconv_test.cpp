// The converters' shared pieces: the layout netlist read in both forms and written, the pins
// of part macros, the removal of connectivity caches and the free-pin report.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ctl_testrun.h"
#include "ncv_dump.h"
#include "netconv.h"

namespace {

using ctltest::TempDir;

// Writes one element with the token writer fn into file; true when it was closed.
bool writeElem(const std::string &file, int cls, const char *name,
               const std::function<void(DdbHandle)> &fn) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = ddb_elemcreate(h, cls, name, 1) == 0;
  if (ok) fn(h);
  // Short-circuiting skips the element close when the element was never created or opened.
  ok = ok && ddb_elemclose(h) == 0;
  // ddb_close stands first in the expression so that the file is closed even when ok is already
  // false.
  return ddb_close(h) == 0 && ok;
}

void ints(DdbHandle h, std::initializer_list<int> v) {
  for (int i : v) ddb_writeint(h, i);
}
// The limit is the 200 bytes of attribute values even for names, so a test can write a name over
// 40 bytes and leave it to the reader to refuse it.
void str(DdbHandle h, const char *s) { ddb_writestr(h, s, 200); }
// fn writes the block's content; begin and end are paired here so that nested writers stay
// balanced.
void block(DdbHandle h, const std::function<void()> &fn) {
  ddb_blockbegin(h);
  fn();
  ddb_blockend(h);
}

NcvNetlist sample() {
  NcvNetlist nl;
  nl.layout = "board";
  // "@1" has neither priority nor distance and so needs no sub-records, while "vcc" needs both.
  // The last 0 is the pin count, which the writer does not store.
  nl.nets = {{"@1", 0, 0, 0.0, 0}, {"vcc", 1, 3, 11.25, 0}};
  NcvPart u1;
  u1.name = "u1";
  u1.macro = "dip8";
  // Covers the three pin cases: on net 1, unconnected (-1) but with a width, and on net 0, which
  // is a valid net number.
  u1.pins = {{"1", 1, 0.0, {}, {}, {}}, {"2", -1, 7.5, {}, {}, {}}, {"3", 0, 0.0, {}, {}, {}}};
  NcvPart r1;
  r1.name = "r1";
  r1.macro = "r0805";
  r1.pins = {{"1", 0, 0.0, {}, {}, {}}};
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
  // In the dump, I, S and F mark int, string and float tokens, and braces enclose a block. For
  // "@1" the first "I 0" is the net number and the second ends the record.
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
  // Reopened so that the reader sees what the closed file holds.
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
  // The counts come from the pins while reading: net 0 is used by pin 3 of u1 and pin 1 of r1, net
  // 1 only by pin 1 of u1.
  EXPECT_EQ(nl.nets[0].pincount, 2);
  EXPECT_EQ(nl.nets[1].pincount, 1);
  ASSERT_EQ(nl.parts.size(), 2u);
  EXPECT_EQ(nl.parts[0].pins[1].net, -1);
  EXPECT_DOUBLE_EQ(nl.parts[0].pins[1].width, 7.5);
}

TEST(NetconvNetlist, ReadsEverySubRecordAndSkipsUnknownTags) {
  TempDir dir;
  std::string file = dir.file("p.ddb");
  ASSERT_TRUE(writeElem(file, DDB_CLASS_PHYSNETLIST, "b", [](DdbHandle h) {
    // 3 selects the block form, 6 opens the header and 0 is its mode; the layout name follows.
    ints(h, {3, 6, 0});
    str(h, "b");
    ints(h, {1});
    str(h, "n");
    // Net number 4, then the unknown tag 9, whose block must be skipped as a whole.
    ints(h, {4, 9});
    block(h, [&] { ints(h, {1, 2}); });
    // 0 ends the net record and 2 starts a part record.
    ints(h, {0, 2});
    str(h, "u1");
    str(h, "m");
    // The pin count 1 comes before the sub-records; the second 1 is the tag of the first of them.
    ints(h, {1, 1});
    block(h, [&] { ints(h, {42}); });
    ints(h, {2});
    block(h, [&] { ints(h, {43}); });
    // The same attribute name is written twice; the later value "y" must replace "x" instead of
    // adding a second entry.
    for (const char *v : {"x", "y"}) {
      ints(h, {3});
      block(h, [&] {
        str(h, "val");
        str(h, v);
      });
    }
    ints(h, {0});
    str(h, "p");
    // The pin is on net 4, the number of net "n"; 2 is the tag of the five-int sub-record.
    ints(h, {4, 2});
    block(h, [&] { ints(h, {1, 2, 3, 4, 5}); });
    ints(h, {3});
    block(h, [&] { ints(h, {6, 7}); });
    ints(h, {4});
    block(h, [&] {
      str(h, "k");
      str(h, "v");
    });
    // An unknown tag on a pin, this time with a string in its block.
    ints(h, {7});
    block(h, [&] { str(h, "skipped"); });
    // The first 0 ends the pin's sub-records, the second the element's records.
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
  EXPECT_EQ(nl.nets[0].pincount, 1);
}

TEST(NetconvNetlist, ReadsTheOldForm) {
  TempDir dir;
  std::string file = dir.file("p.ddb");
  ASSERT_TRUE(writeElem(file, DDB_CLASS_PHYSNETLIST, "b", [](DdbHandle h) {
    // With no leading 3, this 1 is already the code of a net record, which is how the reader tells
    // the old form.
    ints(h, {1});
    str(h, "n1");
    // -2 stands where the number would be and announces the long record: number 4, priority 2,
    // then the distance as a float.
    ints(h, {-2, 4, 2});
    ddb_writedbl(h, 3.0);
    ints(h, {1});
    str(h, "n2");
    // 5 is the number of n2. No closing 0 follows in this form, so 2 directly starts the part.
    ints(h, {5, 2});
    str(h, "r1");
    str(h, "r0805");
    ints(h, {2});
    str(h, "1");
    // On a pin, -2 likewise announces the real net 4 and a route width.
    ints(h, {-2, 4});
    ddb_writedbl(h, 2.0);
    str(h, "2");
    // The second pin is on net 5 without a width; 0 ends the records.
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
         // A million pins are announced but none follow, so reading must fail at the end of the
         // stream, not reserve memory for the count.
         ints(h, {3, 2}), str(h, "u"), str(h, "m"), ints(h, {1000000, 0});
       },
       131},
      {"ends early",
       [](DdbHandle h) {
         // The stream stops after the header's mode, where the layout name is due.
         ints(h, {3, 6, 2});
       },
       131},
      {"name too long", [](DdbHandle h) { ints(h, {1}), str(h, std::string(41, 'n').c_str()); }, 6},
  };
  for (const Case &c : cases) {
    TempDir dir;
    std::string file = dir.file("p.ddb");
    ASSERT_TRUE(writeElem(file, DDB_CLASS_PHYSNETLIST, "b", c.fn)) << c.name;
    DdbHandle h = ddb_open(file.c_str(), 0);
    NcvNetlist nl;
    EXPECT_EQ(ncv_readnetlist(h, "b", &nl), -1) << c.name;
    EXPECT_EQ(ddb_error.code, c.code) << c.name;
    // The reader must close the element on failure too, or the handle would stay busy.
    EXPECT_EQ(ddb_elemstate(h), DDB_ELEM_IDLE) << c.name;
    ddb_close(h);
  }
  TempDir dir;
  // Opening for writing creates the file in the new directory, so the error below concerns the
  // missing element and not a missing file.
  DdbHandle h = ddb_open(dir.file("p.ddb").c_str(), 1);
  NcvNetlist nl;
  EXPECT_EQ(ncv_readnetlist(h, "none", &nl), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  ddb_close(h);
}

void macro(DdbHandle h) {
  for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
  ints(h, {3});
  str(h, "2");
  for (double v : {10.0, 20.0, 0.0}) ddb_writedbl(h, v);
  ddb_writeref(h, 102, "rp1");
  // Code 4 has one int, here 0, and a reference; it holds no pin.
  ints(h, {4, 0});
  ddb_writeref(h, 102, "via");
  ints(h, {7, 1});
  for (int i = 0; i < 4; i++) ddb_writedbl(h, i);
  // The 0 is the last int of record 7. Then 31 with -1 announces one group: two strings followed
  // by coded items.
  ints(h, {0, 31, -1});
  str(h, "rule");
  str(h, "var");
  ints(h, {20, 1, 21});
  ddb_writedbl(h, 1.5);
  ints(h, {22});
  str(h, "text");
  // 5 ends the group's items; 1 is the repeated count, so exactly one string follows.
  ints(h, {5, 1});
  str(h, "named");
  // The flag 0x40 must be masked off for this to be read as pin code 6, which has two more ints
  // before its reference than code 3.
  ints(h, {6 | 0x40});
  str(h, "1");
  for (double v : {-5.0, 2.5, 0.0}) ddb_writedbl(h, v);
  ints(h, {0, 0});
  ddb_writeref(h, 102, "rp2");
  // 18 is not a code the reader knows, so the pin list ends here without an error and the string
  // after it is left unread.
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
  // Pin "2" was written first and stays first: the order is that of the element, not of the names.
  EXPECT_EQ(pins[0].name, "2");
  EXPECT_DOUBLE_EQ(pins[0].x, 10.0);
  EXPECT_DOUBLE_EQ(pins[0].y, 20.0);
  EXPECT_EQ(pins[1].name, "1");
  EXPECT_DOUBLE_EQ(pins[1].x, -5.0);
  // A missing macro must leave the two pins already collected untouched.
  EXPECT_EQ(ncv_readmacropins(h, "other", &pins), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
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
    // Item code 23 is neither a value (20 to 22) nor the end code 5. Its length is unknown, so it
    // cannot be skipped the way an unknown record code ends the list.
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
  for (const char *n : {"a", "b", "c"})
    ASSERT_TRUE(writeElem(file, DDB_CLASS_LAYOUTCONN, n, [](DdbHandle h) { ints(h, {1}); }));
  // This element shares the name "a" with one of the caches, so it survives only if deletion goes
  // by class.
  ASSERT_TRUE(writeElem(file, DDB_CLASS_LAYOUTPLAN, "a", [](DdbHandle h) { ints(h, {1}); }));
  DdbHandle h = ddb_open(file.c_str(), 1);
  EXPECT_EQ(ncv_deleteconn(h), 0);
  // With no cache left, the second call must still succeed, since "not found" is not an error
  // here.
  EXPECT_EQ(ncv_deleteconn(h), 0);
  ddb_close(h);
  EXPECT_EQ(ncvtest::dumpfile(file, {DDB_CLASS_LAYOUTCONN, DDB_CLASS_LAYOUTPLAN}),
            "= 100 a\nI 1\n");
}

TEST(NetconvFree, PartSectionAndNetSection) {
  NcvNetlist nl = sample();
  // The sample has zero counts because only the reader fills them, so they are set by hand to what
  // it would find.
  nl.nets[0].pincount = 2;
  nl.nets[1].pincount = 1;
  // Only pin 2 of u1 is free; pin 3 is on net 0 and must not be listed. r1 has no free pin but
  // keeps its heading.
  const std::string parts =
      "****\n\n"
      "u1 : dip8 :\n  2\n"
      "r1 : r0805 :\n"
      "\n****\n";
  EXPECT_EQ(ncv_freetext(nl, 0), parts);
  EXPECT_EQ(ncv_freetext(nl, 1), parts + " /@1/ = 2;\n /vcc/ = 1;\n\n****\n");
  TempDir dir;
  std::string path = dir.file("p.fre");
  ASSERT_EQ(ncv_writefree(path.c_str(), parts), 0);
  EXPECT_EQ(ctltest::readFile(path), parts);
  // The parent directories do not exist and opening a file does not create them, so the call must
  // fail.
  EXPECT_EQ(ncv_writefree(dir.file("no/such/dir.fre").c_str(), parts), -1);
}

}  // namespace
