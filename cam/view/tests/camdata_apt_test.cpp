// Aperture tables: class 500 elements (shared with the CAM processor), plain aperture files,
// outlines, listings, the D-code report and the sort orders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "cmp_apt.h"
#include "cvw_apt.h"
#include "cvw_fixture.h"
#include "cvw_settings.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "tst_files.h"
#include "utl_mem.h"
#include "utl_path.h"

namespace {

// Sizes in these tests are millimetres times this factor, so 0.2 * kMm is a 0.2 mm aperture in the
// units the tables hold.
constexpr double kMm = CVW_MM;

// A private cam.dat (VUX_CAMLIB) for each test.
class AptTable : public ::testing::Test {
 protected:
  TstDir dir{"cvwapt"};
  std::string camdat;
  // Each test gets its own library path. VUX_ALTCONF is removed so that a value from the calling
  // environment plays no part, and the paths are reset only after both variables have their new
  // state.
  void SetUp() override {
    camdat = dir.file("cam.dat");
    setenv("VUX_CAMLIB", camdat.c_str(), 1);
    unsetenv("VUX_ALTCONF");
    utl_pathreset();
    cvwfx::reset();
  }
  // The environment belongs to the whole process, so the variable and the path state are put back
  // before another test runs.
  void TearDown() override {
    unsetenv("VUX_CAMLIB");
    utl_pathreset();
  }
  // Writes element name of class 500 with the tokens that body writes.
  void element(const char *name, const std::function<void(DdbHandle)> &body) {
    // The body must write the entry count itself. Nothing here compares it with the entries that
    // follow, which lets a test store cut or mistyped elements on purpose. An ASSERT that fails
    // leaves only this helper, not the calling test.
    DdbHandle h = ddb_open(camdat.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_elemcreate(h, CMP_APTCLASS, name, 1), 0);
    body(h);
    ASSERT_EQ(ddb_elemclose(h), 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  // Type and mode share one integer, with the type in the low byte: type 2 with mode 1 is written
  // as 2 + 256 = 258. A negative y, the default, writes no y token at all, while a y of 0 would
  // still be written.
  static void entry(DdbHandle h, int dcode, int type, int mode, double x, double y = -1) {
    ddb_writeint(h, dcode);
    ddb_writeint(h, type + 256 * mode);
    ddb_writedbl(h, x);
    if (y >= 0) ddb_writedbl(h, y);
  }
};

TEST_F(AptTable, SaveWritesAllEntriesAndLoadsBackEqual) {
  // The three used slots are the first, one in the middle and the last, with gaps between them
  // that must be stored as empty entries.
  CmpAperture *t = cvw_model.apttable;
  t[0] = {0.2 * kMm, 0.2 * kMm, 10, CMP_APT_ROUND, 0};
  t[5] = {1.0 * kMm, 0.5 * kMm, 11, CMP_APT_RECT, 1};
  t[899] = {0.5 * kMm, 0.5 * kMm, 999, CMP_APT_THERMAL, 2};
  ASSERT_EQ(cvw_aptsave("mine"), 0);
  EXPECT_EQ(cvwfx::log().back(), "S:Gerber Blendentabelle 'mine' gespeichert.");
  // The element is read here without the loader: its first token is the entry count, and it is 900
  // although only three slots are in use.
  DdbHandle h = ddb_open(camdat.c_str(), 0);
  ASSERT_EQ(ddb_elemopen(h, CMP_APTCLASS, "mine"), 0);
  int count = 0;
  ddb_readint(h, &count);
  EXPECT_EQ(count, 900);
  ddb_elemclose(h);
  ddb_close(h);
  cvwfx::reset();
  ASSERT_EQ(cvw_aptload(0, "mine"), 0);
  EXPECT_EQ(cvwfx::log(),
            (std::vector<std::string>{"S:Gerber Blendentabelle 'mine' geladen.", "R:"}));
  EXPECT_STREQ(cvw_model.aptname, "mine");
  for (int i : {0, 5, 899}) {
    EXPECT_EQ(cvw_model.apttable[i].dcode, t[i].dcode);
    EXPECT_EQ(cvw_model.apttable[i].type, t[i].type);
    EXPECT_EQ(cvw_model.apttable[i].mode, t[i].mode);
    EXPECT_NEAR(cvw_model.apttable[i].xsize, t[i].xsize, 1e-4);
    EXPECT_NEAR(cvw_model.apttable[i].ysize, t[i].ysize, 1e-4);
  }
  // Slot 1 was never filled and comes back with D-code -1, the mark of an empty entry.
  EXPECT_EQ(cvw_model.apttable[1].dcode, -1);
  // Loading also fills the records indexed by D-code. Table slot 5 holds D-code 11, so the
  // rectangle and its four corner points turn up in record 11.
  EXPECT_EQ(cvw_model.dcodes[11].type, CMP_APT_RECT);
  EXPECT_EQ(cvw_model.dcodes[11].shapecount, 4);
  EXPECT_EQ(cvw_model.dcodes[999].type, CMP_APT_THERMAL);
}

// A save whose writing fails at any write of the file layer keeps the table stored before
// (the element being written is discarded, never completed cut short).
TEST_F(AptTable, FailedSaveKeepsTheStoredTable) {
  // With i below 900 the remainder never wraps, so the D-codes run from 10 to 909 without a
  // repeat. Type 1 marks the stored version of the table.
  CmpAperture *t = cvw_model.apttable;
  for (int i = 0; i < CMP_APTMAX; i++) t[i] = {0.5 * kMm, 0.5 * kMm, 10 + i % 990, 1, 0};
  ASSERT_EQ(cvw_aptsave("kept"), 0);
  int failed = 0;
  // Each round lets a later write fail. The loop ends at the first n for which the save succeeds,
  // because the save then needs fewer writes than the fault waits for.
  for (long n = 1; n < 100; n++) {
    SCOPED_TRACE(n);
    // The reload of the previous round put type 1 back into memory. Setting type 2 again makes
    // sure that the type 1 checked below comes from the file.
    for (int i = 0; i < CMP_APTMAX; i++) t[i] = {1.0 * kMm, 1.0 * kMm, 10 + i % 990, 2, 1};
    ddb_setfaults(0, n);
    int r = cvw_aptsave("kept");
    // The fault is switched off before the result is looked at, so the reload below runs without
    // injected failures.
    ddb_setfaults(0, 0);
    if (r == 0) break;
    failed++;
    ASSERT_EQ(cvw_aptload(1, "kept"), 0);
    for (int i = 0; i < CMP_APTMAX; i++) {
      ASSERT_EQ(t[i].type, 1) << i;
      ASSERT_EQ(t[i].dcode, 10 + i % 990) << i;
    }
  }
  // Without this check the test would also pass if the fault never struck and the first save
  // succeeded.
  EXPECT_GT(failed, 0);
}

TEST_F(AptTable, EntriesAreValidatedAsTheyLoad) {
  element("v", [](DdbHandle h) {
    // Six entries follow. The y token is optional, so after the x size comes either another float,
    // the integer that starts the next entry, or, for the sixth, the end of the element.
    ddb_writeint(h, 6);
    entry(h, 5, CMP_APT_ROUND, 0, 10);                      // D-code below 10: empty
    entry(h, 12, CMP_APT_SQUARE, 2, 60 * kMm, 60 * kMm);    // 60 mm: type 0 without sizes
    entry(h, 13, CMP_APT_ROUND, 1, 0.0005 * kMm);           // 0.0005 mm: type 0 without outline
    entry(h, 14, CMP_APT_ROUND, 0, 0.3 * kMm);              // y size absent: y = x
    entry(h, 15, CMP_APT_SQUARE, 0, 0.4 * kMm, 0.9 * kMm);  // square: y = x
    entry(h, 16, CMP_APT_RECT, 0, 0.4 * kMm);               // the last entry without y
  });
  ASSERT_EQ(cvw_aptload(1, "v"), 0);
  const CmpAperture *t = cvw_model.apttable;
  // A D-code below 10 empties the whole entry, while an unusable size in the next two entries
  // costs only the type, the sizes and the outline.
  EXPECT_EQ(t[0].dcode, -1);
  EXPECT_EQ(t[0].type, 0);
  EXPECT_EQ(t[1].dcode, 12);
  EXPECT_EQ(t[1].type, 0);
  EXPECT_EQ(t[1].mode, 2);
  EXPECT_EQ(t[1].xsize, 0);
  EXPECT_EQ(t[2].type, 0);
  // D-code 13 still gets a record, but with type 0 and no outline points.
  EXPECT_EQ(cvw_model.dcodes[13].type, 0);
  EXPECT_EQ(cvw_model.dcodes[13].shapecount, 0);
  EXPECT_NEAR(t[3].ysize, 0.3 * kMm, 1e-4);
  // The stored y of 0.9 mm is replaced by the x size, because a square has one side length.
  EXPECT_NEAR(t[4].ysize, 0.4 * kMm, 1e-4);
  EXPECT_NEAR(t[5].ysize, 0.4 * kMm, 1e-4);
  EXPECT_TRUE(cvwfx::log().empty());
}

TEST_F(AptTable, FailedLoadsChangeNothing) {
  // D-code 20 from Gerber data and D-code 30 in table slot 0 are the state that each failed load
  // below must leave alone.
  cvwfx::gerber("%ADD20C,0.01*%");
  cvw_model.apttable[0] = {10, 10, 30, CMP_APT_ROUND, 0};
  // This element is complete and its count is true, so it is the size of 901 alone that gets it
  // refused.
  element("big", [](DdbHandle h) {
    ddb_writeint(h, 901);
    for (int i = 0; i < 901; i++) entry(h, 10 + i % 900, 1, 0, 10);
  });
  // The count promises five entries but only two follow, so the reader meets the end of the
  // element too early.
  element("cut", [](DdbHandle h) {
    ddb_writeint(h, 5);
    entry(h, 10, 1, 0, 10);
    entry(h, 11, 1, 0, 10);
  });
  // The second entry starts with a string where its D-code, an integer, is due.
  element("typed", [](DdbHandle h) {
    ddb_writeint(h, 2);
    entry(h, 10, 1, 0, 10);
    ddb_writestr(h, "x", 40);
  });
  const struct {
    const char *name;
    int named;
    std::string shown;
  } cases[] = {
      {"big", 0, "E:Gerber Blendentabelle Ueberlauf (901>900)!"},
      {"cut", 0, "D:131"},
      {"typed", 1, "D:8"},
      {"none", 0, "D:128"},
      {"none", 1, "D:128"},
  };
  for (const auto &c : cases) {
    cvwfx::log().clear();
    EXPECT_EQ(cvw_aptload(c.named, c.name), -1) << c.name;
    EXPECT_EQ(cvwfx::log(), std::vector<std::string>{c.shown}) << c.name;
    EXPECT_STREQ(cvw_model.aptname, "standard") << c.name;
    EXPECT_EQ(cvw_model.apttable[0].dcode, 30) << c.name;
    EXPECT_EQ(cvw_model.dcodes[20].type, CMP_APT_ROUND) << c.name;
  }
  cvwfx::log().clear();
  // The name "standard" loads without a message although this test stored no element of that name.
  EXPECT_EQ(cvw_aptload(1, "standard"), 0);
  EXPECT_TRUE(cvwfx::log().empty());
}

TEST_F(AptTable, LoadingATableUndefinesCodesOfTheFile) {
  // D-code 20 is known only to the Gerber data and D-code 21 to both sources. The load clears the
  // first, sizes included, and turns the second from a rectangle into the round aperture of the
  // table.
  cvwfx::gerber("%ADD20C,0.01*%%ADD21R,0.01X0.02*%");
  element("one", [](DdbHandle h) {
    ddb_writeint(h, 1);
    entry(h, 21, CMP_APT_ROUND, 0, 0.5 * kMm);
  });
  ASSERT_EQ(cvw_aptload(1, "one"), 0);
  EXPECT_EQ(cvw_model.dcodes[20].type, CVW_APT_UNDEF);
  EXPECT_EQ(cvw_model.dcodes[20].xsize, 0);
  EXPECT_EQ(cvw_model.dcodes[21].type, CMP_APT_ROUND);
}

TEST_F(AptTable, PlainApertureFiles) {
  std::string file = dir.file("apt.txt");
  tst_writefile(file,
                "D10 1  0.254    0.254\n"  // round 0.254 mm
                "short line\n"             // below 17 characters: skipped
                "1000 2 1.0      1.0\n"    // D-code outside 0..999
                "  -3 2 1.0      1.0\n"
                "11  4  1.000    0.500   " +
                    std::string(60, '9') +
                    "\n"                         // a long line, once
                    "9   5  2.000    1.000\n");  // last line without its tail
  // A used slot is set beforehand to show that loading a plain file empties the aperture table as
  // well.
  cvw_model.apttable[0] = {10, 10, 30, CMP_APT_ROUND, 0};
  ASSERT_EQ(cvw_aptfile(file.c_str()), 0);
  EXPECT_EQ(cvwfx::log(), (std::vector<std::string>{
                              "S:Extended Gerber Blendendatei '" + file + "' geladen.", "R:"}));
  EXPECT_EQ(cvw_model.apttable[0].dcode, -1);
  EXPECT_EQ(cvw_model.dcodes[10].type, CVW_APT_UNDEF);  // "D10" reads as no number: D-code 0
  EXPECT_EQ(cvw_model.dcodes[0].type, 1);
  EXPECT_NEAR(cvw_model.dcodes[0].xsize, 0.254 * kMm, 1e-9);
  EXPECT_EQ(cvw_model.dcodes[11].type, CMP_APT_RECT);
  EXPECT_NEAR(cvw_model.dcodes[11].ysize, 0.5 * kMm, 1e-9);
  // D-code 9 is accepted from a plain file, whereas a class 500 element takes D-codes only from 10
  // up. The file's type 5 becomes an oblong with six outline points.
  EXPECT_EQ(cvw_model.dcodes[9].type, CVW_APT_OBLONG);
  EXPECT_EQ(cvw_model.dcodes[9].shapecount, 6);
  // The sixty nines belong to the line of D-code 11, and no record 99 may come of them.
  EXPECT_EQ(cvw_model.dcodes[99].type, CVW_APT_UNDEF);
  cvwfx::log().clear();
  // A file that cannot be found is reported and returns -1, and the records of the previous load
  // stay.
  EXPECT_EQ(cvw_aptfile(dir.file("none.txt").c_str()), -1);
  EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei '" + dir.file("none.txt") + "' nicht gefunden!");
  EXPECT_EQ(cvw_model.dcodes[11].type, CMP_APT_RECT);
}

// Points with a nonzero type, the arc centres, get a "c" after their coordinates. The direction of
// the arc is not shown.
std::string points(const GeoPoint *s, int n) {
  std::string out;
  char b[64];
  for (int i = 0; i < n; i++) {
    std::snprintf(b, sizeof b, "%s%g,%g%s", i ? " " : "", s[i].x, s[i].y, s[i].type ? "c" : "");
    out += b;
  }
  return out;
}

TEST(AptShape, Outlines) {
  // For the 10 by 4 oblong the straight sides end at (10 - 4) / 2 = 3 and each round end has its
  // centre there, between two outline points. A round aperture is two half circles that name the
  // same centre twice. A square uses only its width, and special and macro types have no outline.
  const struct {
    int type;
    double w, h;
    const char *pts;
  } cases[] = {
      {CVW_APT_OBLONG, 10, 4, "-3,-2 3,-2 3,0c 3,2 -3,2 -3,0c"},
      {CVW_APT_OBLONG, 4, 10, "2,-3 2,3 0,3c -2,3 -2,-3 0,-3c"},
      {CVW_APT_DIAMOND, 10, 4, "-5,0 0,-2 5,0 0,2"},
      {CMP_APT_ROUND, 10, 10, "-5,0 0,0c 5,0 0,0c"},
      {CMP_APT_THERMAL, 4, 4, "-2,0 0,0c 2,0 0,0c"},
      {CMP_APT_RECT, 10, 4, "-5,-2 5,-2 5,2 -5,2"},
      {CMP_APT_SQUARE, 4, 10, "-2,-2 2,-2 2,2 -2,2"},
      {CMP_APT_SPECIAL, 4, 4, ""},
      {CVW_APT_MACRO, 4, 4, ""},
  };
  for (const auto &c : cases) {
    GeoPoint s[CVW_SHAPEMAX];
    int n = cvw_aptshape(s, 0, 0, c.type, c.w, c.h);
    EXPECT_EQ(points(s, n), c.pts) << c.type;
  }
  GeoPoint s[CVW_SHAPEMAX];
  // The second and third arguments move the outline: the first point -3,-2 becomes 97,48.
  EXPECT_EQ(points(s, cvw_aptshape(s, 100, 50, CVW_APT_OBLONG, 10, 4)),
            "97,48 103,48 103,50c 103,52 97,52 97,50c");
}

TEST(AptTexts, ListingEntryLinesAndReport) {
  cvwfx::reset();
  CmpAperture *t = cvw_model.apttable;
  t[0] = {0.2 * kMm, 0.2 * kMm, 10, CMP_APT_ROUND, 0};
  t[1] = {1.0 * kMm, 0.5 * kMm, 11, CMP_APT_RECT, 1};
  t[2] = {0, 0, 12, CMP_APT_SPECIAL, 2};
  std::string listing = cvw_aptlisting();
  // The cut before row 5 keeps the heading and the first four rows: one size for the round entry,
  // two for the rectangle, and an empty row.
  EXPECT_EQ(listing.substr(0, listing.find("  5 -")),
            "/* Index D-Code Typ Dimension(en)(mm) Modus */\n\n"
            "  1 D  10 R  0.200 A\n"
            "  2 D  11 A  1.000  0.500 F\n"
            "  3 D  12 -  0.000 L\n"
            "  4 -     - -      -\n");
  // An empty row is 21 characters long with its line end, so this is exactly the last row.
  EXPECT_EQ(listing.substr(listing.size() - 21), "900 -     - -      -\n");
  // Lines are filled to 37 characters; the formats of used entries are longer.
  EXPECT_EQ(cvw_aptline(0), "   1:D 10 rund   0.200mm          all  ");
  EXPECT_EQ(cvw_aptline(1), "   2:D 11 rech.  1.000mm  0.500mm flash");
  EXPECT_EQ(cvw_aptline(2), "   3:D 12 spez.  0.000mm          line");
  EXPECT_EQ(cvw_aptline(3), "   4:frei                            ");

  // The entries become D-code records first, because the Gerber text below selects D10 and D11
  // without defining them.
  for (int i = 0; i < 3; i++) cvw_aptrecord(t[i]);
  cvwfx::gerber(
      "G54D10*X0Y0D02*X100Y0D01*X0Y0D02*X0Y0D01*G54D11*X10Y10D03*G36*X0Y0D02*X10Y0D01*X0Y10D01*"
      "G37*");
  cvw_model.dcodes[10].originpoints = 1;
  cvw_model.dcodes[10].zerolines = 2;
  cvwfx::drill("M48\nMETRIC\nT1C0.8\n%\nT1\nX100Y100\nX200Y100\n");
  tst_expectgoldentext("cam/view/tests/golden/report.txt", cvw_aptreport(1));
  // The argument 0 leaves the drill section out of the report even though drill data is loaded.
  EXPECT_EQ(cvw_aptreport(0).find("Bohrdaten"), std::string::npos);
}

TEST(AptSort, OrdersOfTheTableDialog) {
  // The sort works in place, so each case starts from a fresh copy.
  auto entries = [] {
    std::vector<CmpAperture> v(6);
    v[0] = {0.3 * kMm, 0.3 * kMm, 40, CMP_APT_SQUARE, 0};
    v[1] = {0, 0, -1, 0, 0};
    v[2] = {0.2 * kMm, 0.2 * kMm, 30, CMP_APT_ROUND, 2};
    v[3] = {0.2 * kMm, 0.2 * kMm, 20, CMP_APT_THERMAL, 0};
    v[4] = {0.2 * kMm, 0.2 * kMm, 10, CMP_APT_ROUND, 0};
    v[5] = {0, 0, 5, 0, 0};  // an invalid D-code sorts as empty
    return v;
  };
  // The order must come from the comparison alone, since a heap sort does not keep equal elements
  // in place. By size, 10, 20 and 30 all measure 0.2 mm and follow their D-codes, although 20 is a
  // thermal between two round ones.
  const struct {
    UtlCompare cmp;
    std::vector<int> order;
  } cases[] = {
      {cvw_aptcmpdcode, {10, 20, 30, 40, -1, 5}},
      {cvw_aptcmptype, {10, 30, 40, 20, -1, 5}},
      {cvw_aptcmpsize, {10, 20, 30, 40, -1, 5}},
  };
  for (const auto &c : cases) {
    std::vector<CmpAperture> v = entries();
    utl_heapsort(v.data(), (int)v.size(), sizeof(CmpAperture), c.cmp);
    std::vector<int> got;
    for (const auto &e : v) got.push_back(e.dcode);
    // The two empty entries compare equal; their order is the sort's.
    std::sort(got.begin() + 4, got.end());
    std::vector<int> want = c.order;
    std::sort(want.begin() + 4, want.end());
    EXPECT_EQ(got, want);
  }
  // The processor's type order compares the mode after the type.
  CmpAperture a{10, 10, 30, CMP_APT_ROUND, 0}, b{5, 5, 31, CMP_APT_ROUND, 1};
  EXPECT_LT(cmp_aptcompare(a, b, 1, 1), 0);
  // Without the mode the size decides: 10 against 5 puts a after b, although its D-code is the
  // lower one.
  EXPECT_GT(cmp_aptcompare(a, b, 1, 0), 0);
}

}  // namespace

namespace {

// The text form of the tables of cam.dat: entries by type, and the refusals with their line.
TEST(AptText, TablesAndRefusals) {
  // The first table shows the three entry forms: one size for a round aperture, which also becomes
  // its y size, two sizes for a rectangle, and none for a special one.
  std::vector<CmpAptText> t;
  std::string err;
  ASSERT_EQ(cmp_apttextparse("# comment\n\ntable a\n10 R A 0.2\n11 A L 0.5 1 # area\n12 - F\n"
                             "table b\n999 T A 50\n",
                             &t, &err),
            0)
      << err;
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].name, "a");
  ASSERT_EQ(t[0].entries.size(), 3u);
  EXPECT_EQ(t[0].entries[0].type, CMP_APT_ROUND);
  EXPECT_NEAR(t[0].entries[0].ysize, 0.2 * kMm, 1e-9);
  EXPECT_EQ(t[0].entries[1].mode, 2);
  EXPECT_NEAR(t[0].entries[1].ysize, 1 * kMm, 1e-9);
  EXPECT_EQ(t[0].entries[2].type, CMP_APT_SPECIAL);
  EXPECT_EQ(t[0].entries[2].xsize, 0);
  EXPECT_EQ(t[1].entries[0].dcode, 999);
  const struct {
    const char *text, *err;
  } bad[] = {
      {"10 R A 1\n", "line 1: entry before the first table"},
      {"table\n", "line 1: expected table NAME (at most 40 bytes)"},
      {"table a\n9 R A 1\n", "line 2: D-code outside 10..999"},
      {"table a\n10 X A 1\n", "line 2: type letter not one of -RQTA"},
      {"table a\n10 R B 1\n", "line 2: mode letter not one of AFL"},
      {"table a\n10 R A 1 2\n", "line 2: wrong number of sizes for the type"},
      {"table a\n10 A A 1\n", "line 2: wrong number of sizes for the type"},
      {"table a\n10 R A 60\n", "line 2: size not a number of 0.001..50 mm"},
      {"table a\n10 R A 1x\n", "line 2: size not a number of 0.001..50 mm"},
      {"table a\n10 R A 1\n10 Q F 1\n", "line 3: D-code 10 twice"},
  };
  for (const auto &b : bad) {
    // Some neighbouring cases expect the same message, so a text left over from the case before
    // could hide a missing one.
    err.clear();
    EXPECT_EQ(cmp_apttextparse(b.text, &t, &err), -1) << b.text;
    EXPECT_EQ(err, b.err) << b.text;
  }
}

}  // namespace
