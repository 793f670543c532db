// Fonts, the text vectoriser, text boxes, the text dispatch of the scanner and the text
// variables.
#include "ldm_text.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_scan.h"
#include "ldm_testutil.h"

namespace {

using namespace ldmitem;
using Glyphs = std::vector<std::vector<std::pair<int, int>>>;

std::vector<std::string> segs;
int stopafter = -1;  // the segment callback answers 1 (or 2 with failseg) after that many
bool failseg = false;
// The vectoriser takes a plain function without a data argument, so the results and the stop
// settings are globals. Rounding to three decimals lets the tests compare segments as text.
int onseg(double x1, double y1, double x2, double y2) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f", x1, y1, x2, y2);
  segs.push_back(buf);
  // The segment is stored before the count is tested, so the one that stops the drawing is still
  // in the list.
  if (stopafter >= 0 && static_cast<int>(segs.size()) >= stopafter) return failseg ? 2 : 1;
  return 0;
}

class TextTest : public LdmTest {
 protected:
  void SetUp() override {
    LdmTest::SetUp();
    ldm_resetdata();
    ASSERT_EQ(ldm_undoinit(), 0);
    // Points the font search at the directory of this test, so that no installed font can be
    // picked up. The path is reset after the variable is changed, so that the new value counts.
    setenv("VUX_FONTLIB", path("lyt.fnt").c_str(), 1);
    utl_pathreset();
    segs.clear();
    stopafter = -1, failseg = false;
  }
  void TearDown() override {
    // The clock is a global setting as well and must not stay fixed for the next test.
    ldm_setclock(nullptr);
    unsetenv("VUX_FONTLIB");
    LdmTest::TearDown();
  }
  int writefont(const std::string &name, const Glyphs &g, const std::string &file = "lyt.fnt") {
    return ldmfix::write(path(file), DDB_CLASS_FONT, name, ldmfix::fontelem(g));
  }
  void loadsample() {
    ASSERT_EQ(writefont("std", ldmfix::samplefont()), 0);
    ASSERT_EQ(ldm_loadfont("std"), 0);
  }
  // Draws at size 0.5, where one unit of the glyph grid is one unit of the result, so the expected
  // numbers can be read straight from the glyphs.
  std::vector<std::string> vect(double x, double y, double a, int mirror, int keep, int kind,
                                int mode, const char *text) {
    segs.clear();
    EXPECT_EQ(ldm_vecttext(x, y, a, mirror, 0.5, keep, kind, mode, text, onseg), 0);
    return segs;
  }
};

TEST_F(TextTest, FontIsLoadedOnceAndDamagedFontsAreRefused) {
  loadsample();
  EXPECT_STREQ(ldm_fontname(), "std");
  // Characters 0 to 66 make 67; the last one is B, so 67 (C) is the first code without a glyph.
  EXPECT_EQ(ldm_fontcount(), 67);
  // A glyph is a row of byte pairs x, y, with the top bit of both bytes set on the last point of a
  // stroke. A has two strokes of two points, 8 bytes, and its end at byte 8.
  const unsigned char *a = ldm_fontglyph('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[0], 0x00);       // (0, 0) continues
  EXPECT_EQ(a[2], 10 | 0x80);  // (10, 40) ends its stroke
  EXPECT_EQ(a[3], 40 | 0x80);
  EXPECT_EQ(a[8] | a[9], 0);  // glyph end
  EXPECT_EQ(ldm_fontglyph(67), nullptr);
  unlink(path("lyt.fnt").c_str());
  EXPECT_EQ(ldm_loadfont("std"), 0);  // the loaded font is not read again

  // The limits follow from the storage: 1 to 256 characters, up to 32 points each, and coordinates
  // from 0 to 127 because the top bit is the stroke end. In the font element that end is written
  // as ~x.
  struct Case {
    const char *name;
    Glyphs glyphs;
    bool keepsold;  // the character count is refused before the old table is freed
  } cases[] = {
      {"n257", Glyphs(257), true},
      {"n0", Glyphs(), true},
      {"points33", {std::vector<std::pair<int, int>>(33, {1, 1})}, false},
      {"x128", {{{128, 1}}}, false},
      {"xend128", {{{~128, 1}}}, false},
      {"ynegative", {{{1, -1}}}, false},
  };
  for (const Case &c : cases) {
    // Without the reset, std would count as already loaded in the cases where it survived the
    // refusal.
    ldm_resetdata();
    ASSERT_EQ(writefont("std", ldmfix::samplefont()), 0);
    ASSERT_EQ(ldm_loadfont("std"), 0);
    ASSERT_EQ(writefont(c.name, c.glyphs), 0);
    EXPECT_EQ(ldm_loadfont(c.name), -1) << c.name;
    EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED) << c.name;
    // A font refused while its glyphs are being read leaves no font at all, since the old table is
    // gone by then; the name is empty and the count 0.
    EXPECT_STREQ(ldm_fontname(), c.keepsold ? "std" : "") << c.name;
    EXPECT_EQ(ldm_fontcount(), c.keepsold ? 67 : 0) << c.name;
  }
  EXPECT_EQ(ldm_loadfont("missing"), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
  // 32 points and the largest coordinates are accepted.
  ASSERT_EQ(writefont("full", {std::vector<std::pair<int, int>>(32, {~127, 127})}), 0);
  EXPECT_EQ(ldm_loadfont("full"), 0);
}

TEST_F(TextTest, DesignFileFontComesFirst) {
  loadsample();
  // 66 characters against 67 in the library font of the same name: the count tells which of the
  // two was loaded.
  Glyphs own(66);
  own[65] = {{0, 0}, {~1, 1}};
  ASSERT_EQ(writefont("std2", ldmfix::samplefont()), 0);
  ASSERT_EQ(writefont("std2", own, "board.ddb"), 0);
  // The font search takes the name of the design file from ldm_elem.file and looks there before it
  // goes to the library.
  std::snprintf(ldm_elem.file, sizeof ldm_elem.file, "%s", path("board.ddb").c_str());
  ASSERT_EQ(ldm_loadfont("std2"), 0);
  EXPECT_EQ(ldm_fontcount(), 66);
}

TEST_F(TextTest, StrokesAtQuarterTurnsAndOtherAngles) {
  loadsample();
  const double q = 1.5707963267948966;
  struct Case {
    const char *name;
    double angle;
    // With keep 0, text that would stand on its head is turned to be readable; with keep 1 it
    // stays as the angle says.
    int mirror, keep, kind;
    // Turning moves the start by the last grid point, 31 and 47. At 180 degrees A starts at 100 -
    // 31, 100 - 47 = 69, 53 and stands upright, while the kept one runs from 100, 100 down to 90,
    // 60.
    std::vector<std::string> want;
  } cases[] = {
      {"0", 0, 0, 0, 0, {"100.000 100.000 110.000 140.000", "102.000 110.000 108.000 110.000"}},
      {"90", q, 0, 0, 0, {"100.000 100.000 60.000 110.000", "90.000 102.000 90.000 108.000"}},
      {"180 turned",
       2 * q,
       0,
       0,
       0,
       {"69.000 53.000 79.000 93.000", "71.000 63.000 77.000 63.000"}},
      {"180 kept",
       2 * q,
       0,
       1,
       0,
       {"100.000 100.000 90.000 60.000", "98.000 90.000 92.000 90.000"}},
      {"270 turned",
       3 * q,
       0,
       0,
       0,
       {"147.000 69.000 107.000 79.000", "137.000 71.000 137.000 77.000"}},
      {"90 kind 1 turned",
       q,
       0,
       0,
       1,
       {"100.000 131.000 60.000 121.000", "90.000 129.000 90.000 123.000"}},
      {"0 mirrored",
       0,
       1,
       0,
       0,
       {"100.000 53.000 110.000 93.000", "102.000 63.000 108.000 63.000"}},
      {"0 mirrored kept",
       0,
       1,
       1,
       0,
       {"100.000 100.000 110.000 60.000", "102.000 90.000 108.000 90.000"}},
      {"0 kind 2",
       0,
       0,
       1,
       2,
       {"131.000 100.000 121.000 140.000", "129.000 110.000 123.000 110.000"}},
      {"30", q / 3, 0, 0, 0, {"100.000 100.000 88.660 139.641", "96.732 109.660 101.928 112.660"}},
      {"150 turned",
       5 * q / 3,
       0,
       0,
       0,
       {"49.653 74.797 78.313 104.438", "56.385 82.457 61.581 79.457"}},
  };
  // At 30 degrees the end of the first stroke (10, 40) lands at x = 100 + 8.660 - 20 = 88.660 and
  // y = 100 + 5 + 34.641 = 139.641.
  for (const Case &c : cases)
    EXPECT_EQ(vect(100, 100, c.angle, c.mirror, c.keep, c.kind, 0, "A"), c.want) << c.name;
  // A character beyond the font draws nothing but takes its place; B follows at 32.
  EXPECT_EQ(
      vect(0, 0, 0, 0, 0, 0, 0, "CB"),
      (std::vector<std::string>{"32.000 0.000 32.000 47.000", "32.000 47.000 52.000 47.000"}));
  // No font: frames only.
  ldm_resetdata();  // no font loaded
  EXPECT_EQ(vect(0, 0, 0, 0, 0, 0, 0x40, "A").size(), 4u);
}

TEST_F(TextTest, FramesAndTheirOpenEnd) {
  loadsample();
  // One character covers 0 to 31 by 0 to 47, and mode 0x40 draws the frame 6 units outside: -6 to
  // 37 and -6 to 53. Mode 0x80 uses 12.
  std::vector<std::string> small = {"-6.000 -6.000 37.000 -6.000", "37.000 -6.000 37.000 53.000",
                                    "37.000 53.000 -6.000 53.000", "-6.000 53.000 -6.000 -6.000"};
  std::vector<std::string> got = vect(0, 0, 0, 0, 0, 0, 0x40, "C");
  EXPECT_EQ(got, small);
  // 0x140 is the frame 0x40 together with the open end 0x100.
  got = vect(0, 0, 0, 0, 0, 0, 0x140, "C");  // open end, not turned: no left side
  EXPECT_EQ(got, (std::vector<std::string>(small.begin(), small.begin() + 3)));
  got = vect(0, 0, 0, 0, 0, 0, 0x80, "C");
  EXPECT_EQ(got.front(), "-12.000 -12.000 43.000 -12.000");
  // At 180 degrees the text covers -31 to 0 by -47 to 0, so the frame reaches from -37 to 6 and
  // its top side lies at y = 6.
  got = vect(0, 0, 3.141592653589793, 0, 0, 0, 0x140, "C");  // turned: no right side
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1], "6.000 6.000 -37.000 6.000");  // turned text, top side after the bottom
  // An empty text gets no frame, whatever the mode asks for.
  EXPECT_TRUE(vect(0, 0, 0, 0, 0, 0, 0xc0, "").empty());
  // The callback stops (1) or fails (other values).
  stopafter = 1;
  // The stop value 1 is a normal end and gives 0; the 2 from failseg below is passed on as a
  // failure, -1.
  EXPECT_EQ(ldm_vecttext(0, 0, 0, 0, 0.5, 0, 0, 0x40, "AB", onseg), 0);
  EXPECT_EQ(segs.size(), 1u);
  segs.clear();
  failseg = true;
  EXPECT_EQ(ldm_vecttext(0, 0, 0, 0, 0.5, 0, 0, 0x40, "AB", onseg), -1);
}

TEST_F(TextTest, TextBoxForEveryAlignment) {
  struct Case {
    int mode;
    double angle, width;
    // Left, bottom, right, top. AB takes two cells of 32 by 48, so the plain box is 64 by 48;
    // 0x200 centres it across, 0x800 puts it left of the anchor, 0x400 centres it in height. A
    // line width of 2 adds 1 on each side.
    double box[4];
  } cases[] = {
      {0, 0, 0, {0, 0, 64, 48}},
      {0x40, 0, 0, {-6, -6, 70, 54}},
      {0x80, 0, 0, {-12, -12, 76, 60}},
      {0xc0, 0, 0, {-12, -12, 76, 60}},
      {0x200, 0, 0, {-32, 0, 32, 48}},
      {0x800, 0, 0, {-64, 0, 0, 48}},
      {0x400, 0, 0, {0, -24, 64, 24}},
      {0x600, 0, 2, {-33, -25, 33, 25}},
      {0, 1.5707963267948966, 0, {-48, 0, 0, 64}},
  };
  for (const Case &c : cases) {
    double b[4];
    ASSERT_EQ(ldm_textbox(0, 0, c.angle, 0, c.mode, 0.5, c.width, "AB", &b[0], &b[1], &b[2], &b[3]),
              0);
    // The quarter turn goes through sine and cosine, so its corners are not exact and need a
    // tolerance.
    for (int i = 0; i < 4; i++) EXPECT_NEAR(b[i], c.box[i], 1e-9) << "mode " << c.mode << " " << i;
  }
}

// Text dispatch: what the text callback receives.
std::vector<std::string> shown;
// Receives the text after all replacements, with its final position; the return value 0 lets the
// scan go on.
int ontext(LdmText *, double x, double y, double a, int mirror, int layer, double, const char *s,
           int) {
  char buf[300];
  std::snprintf(buf, sizeof buf, "%s @%.1f,%.1f a%.4f m%d l%d", s, x, y, a, mirror, layer);
  shown.push_back(buf);
  return 0;
}

class DispatchTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // Class 100 is a layout; the system variables are replaced only there.
    ldm_elem.cls = 100;
    shown.clear();
  }
  int scan(LdmNode *n) {
    // All callbacks but the one for texts are left out, so shown holds nothing but texts, in the
    // order of the scan.
    return ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, ontext, nullptr, nullptr,
                        nullptr);
  }
};

TEST_F(DispatchTest, SourcesOfTheShownText) {
  ASSERT_EQ(netlist(path("n.ddb"), {{"a", 1}},
                    {{"u1",
                      "pkg",
                      -1,
                      -1,
                      {},
                      {{"$val", "10k"}, {"$val\00302\003", "22k"}, {"$name", "Part"}},
                      {{"1", 1, 0, {}, {}, {{"$name", "PinName"}}}}}}),
            0);
  // The padstack is reached through pin 1 of the part: its $name takes the attribute of the pin,
  // while $@ gives the name of the part.
  int ps = macro(102, "ps");
  chain(ps, {text("$name", 0, 0, 0, 1, 1024, 0), text("$@", 0, 0, 0, 1, 1024, 0)});
  int pkg = macro(101, "pkg");
  // The prefixes $U and $l change the case of the value: Part becomes PART and part. A name that
  // is not found is shown as it was written, prefix included, and $l still lowers it.
  chain(pkg, {ref("1", 0, 0, 0, 0, 0, ps), text("$", 0, 0, 0, 1, 1024, 0),
              text("@@", 0, 0, 0, 1, 1024, 0), text("$val", 0, 0, 0, 1, 1024, 0),
              text("$U$name", 0, 0, 0, 1, 1024, 0), text("$l$name", 0, 0, 0, 1, 1024, 0),
              text("$nothere", 0, 0, 0, 1, 1024, 0), text("$l$NOTHERE", 0, 0, 0, 1, 1024, 0)});
  ASSERT_EQ(ldm_bindpartpins(0), 0);
  LdmNode *part = place(ref("u1", 0, 0, 0, 0, 0, pkg));
  ASSERT_EQ(scan(part), 0);
  std::vector<std::string> names;
  // Only the text before the position is compared here.
  for (const std::string &s : shown) names.push_back(s.substr(0, s.find(" @")));
  EXPECT_EQ(names, (std::vector<std::string>{"PinName", "U1", "U1", "@@", "10k", "PART", "part",
                                             "$nothere", "$l$nothere"}));
  // Variant 2 selects the attribute whose name carries the suffix \00302\003, so the $val text at
  // index 4 changes from 10k to 22k.
  ldm_elem.variant = 2;
  shown.clear();
  ASSERT_EQ(scan(part), 0);
  EXPECT_EQ(shown[4].substr(0, 3), "22k");
  // Outside a placement "$" shows itself.
  shown.clear();
  ASSERT_EQ(scan(place(text("$", 5, 5, 0, 1, 1024, 0))), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"$ @5.0,5.0 a0.0000 m0 l1024"}));
}

TEST_F(DispatchTest, PositionsOfModes0To2AndMovedTexts) {
  const double q = 1.5707963267948966;
  int pkg = macro(101, "pkg");
  chain(pkg, {text("a", 10, 0, 0, 1, 1025, 0), text("b", 10, 0, 0, 1, 1025, 2),
              text("$", 10, 0, 0, 1, 1025, 1), text("@", 10, 0, 0, 1, 1026, 1)});
  // The first record names no text and no layer and serves whatever mode 1 text has no record of
  // its own; the second is meant for $ on layer 1025. Its offset 20, 30 turned by 90 degrees is
  // -30, 20, which gives 970, 20, and the angles add up to 180 degrees.
  LdmNode *part = place(ref("u1", 1000, 0, q, 0, 0, pkg,
                            {reftext(0, "", LDM_UNSET, 3, 4), reftext(2, "$", 1025, 20, 30, q)}));
  ASSERT_EQ(scan(part), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "a @1000.0,10.0 a1.5708 m0 l1025",  // mode 0 turns with the part
                       "b @1000.0,10.0 a0.0000 m0 l1025",  // mode 2 keeps its angle
                       "U1 @970.0,20.0 a3.1416 m0 l1025",  // moved by the mode 2 record
                       "U1 @996.0,3.0 a1.5708 m0 l1026",   // the mode 0 record
                   }));
}

TEST_F(DispatchTest, AlignmentMovesTheAnchor) {
  // The text is 64 by 48 at this size. Centring both ways moves the anchor by half of that, to 100
  // - 32 = 68 and 100 - 24 = 76; mode 0x800 moves it by the full width to 36.
  LdmNode *n = place(text("ab", 100, 100, 0, 0.5, 1024, 0x200 | 0x400));
  ASSERT_EQ(scan(n), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"ab @68.0,76.0 a0.0000 m0 l1024"}));
  shown.clear();
  ASSERT_EQ(scan(place(text("ab", 100, 100, 0, 0.5, 1024, 0x800))), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"ab @36.0,100.0 a0.0000 m0 l1024"}));
}

// Every field has a different value, so a mix-up of two of them would show in the formatted dates
// and times.
void fixedclock(int *s, int *mi, int *h, int *d, int *mo, int *y) {
  *s = 5, *mi = 4, *h = 3, *d = 2, *mo = 1, *y = 2007;
}

TEST_F(DispatchTest, SystemVariablesOnAFixedClock) {
  ldm_setclock(fixedclock);
  std::snprintf(ldm_elem.file, sizeof ldm_elem.file, "/data/proj/Board.v1.ddb");
  std::snprintf(ldm_elem.name, sizeof ldm_elem.name, "board");
  std::snprintf(ldm_elem.comment, sizeof ldm_elem.comment, "a comment");
  ldm_setpagespec("page 2");
  // The time stamp of the element itself, which the variables with an s after plt print instead of
  // the clock.
  ldm_elem.second = 59, ldm_elem.minute = 58, ldm_elem.hour = 23, ldm_elem.day = 31;
  ldm_elem.month = 12, ldm_elem.year = 1999;
  struct Case {
    // A null want marks a text that is no system variable and returns 0. That differs from a known
    // variable with an empty value, such as $pltpname before any run is known, which returns 1.
    const char *text, *want;
  } cases[] = {
      {"$plttime", "03:04:05"},
      {"$pltdatede", "02.01.2007"},
      {"$pltdate2de", "02.01.07"},
      {"$pltdateus", "01/02/2007"},
      {"$pltdate2us", "01/02/07"},
      {"$pltstime", "23:58:59"},
      {"$pltsdatede", "31.12.1999"},
      {"$pltsdate2us", "12/31/99"},
      {"$pltpdatede", "00.00.0000"},
      {"$pltpname", ""},
      {"$pltcname", ""},
      {"$pltfname", "/data/proj/Board.v1.ddb"},
      {"$pltfdname", "/data/proj/"},
      {"$pltfbname", "/data/proj/Board.v1"},
      {"$pltfsname", "Board.v1.ddb"},
      {"$pltfbsname", "Board.v1"},
      {"$Pltfbsname", "BOARD.V1"},
      {"$pltename", "board"},
      {"$pltecomment", "a comment"},
      {"$pltpagespec", "page 2"},
      {"$pltvuxbuild", "49"},
      {"$pltvuxversion", "V7.8"},
      {"$pltnoword", nullptr},
      {"$plt", nullptr},
      {"$plTtime", nullptr},
  };
  for (const Case &c : cases) {
    char out[LDM_TEXTLEN + 1] = "";
    EXPECT_EQ(ldm_textvar(c.text, -1, out), c.want ? 1 : 0) << c.text;
    if (c.want) {
      EXPECT_STREQ(out, c.want) << c.text;
    }
  }
  // Through the dispatch, in a layout only.
  ASSERT_EQ(scan(place(text("$Pltename", 0, 0, 0, 1, 1024, 0))), 0);
  EXPECT_EQ(shown.back().substr(0, 5), "BOARD");
  // In a macro class the same text stays as it is.
  ldm_elem.cls = 101;
  ASSERT_EQ(scan(place(text("$pltename", 0, 0, 0, 1, 1024, 0))), 0);
  EXPECT_EQ(shown.back().substr(0, 9), "$pltename");
}

TEST_F(DispatchTest, RuleStringFromTheItemThenThePlan) {
  const char *plan[] = {":pcb_rules:stamp='plan value';", ":pcb_rules:only='from plan';"};
  // Attached to object 0, 0, which is the plan; these values serve every item without a value of
  // its own.
  ASSERT_EQ(rul_attach(0, 0, plan, 2, ldm_rulecallback, nullptr), 0);
  ldm_loadrules(0);  // inline assignments are loaded like named rules
  // The text asks for STAMP and finds the parameter stamp.
  LdmNode *n = place(text("$?s:STAMP", 0, 0, 0, 1, 1024, 0));
  ASSERT_EQ(scan(n), 0);
  EXPECT_EQ(shown.back().substr(0, 10), "plan value");
  const char *item[] = {":pcb_rules:stamp='item value';"};
  int slot = -1;
  ASSERT_EQ(rul_attach(1, -1, item, 1, ldm_rulecallback, &slot), 0);
  // The item finds its rules only through this slot number. The rules are loaded again afterwards,
  // because the new assignment came after the first load.
  n->RULEOBJID = slot;
  ldm_loadrules(0);
  ASSERT_EQ(scan(n), 0);
  EXPECT_EQ(shown.back().substr(0, 10), "item value");
  // This text has no rule object, so the value of the plan answers; a parameter set in neither
  // place leaves the text as it is.
  ASSERT_EQ(scan(place(text("$?s:only", 0, 0, 0, 1, 1024, 0))), 0);
  EXPECT_EQ(shown.back().substr(0, 9), "from plan");
  ASSERT_EQ(scan(place(text("$?s:unset", 0, 0, 0, 1, 1024, 0))), 0);
  EXPECT_EQ(shown.back().substr(0, 9), "$?s:unset");
}

TEST_F(TextTest, RunDatesTakeTheNewestDatedElements) {
  const std::string f = path("d.ddb");
  ASSERT_EQ(ldmfix::write(f, 200, "z_log", ldmfix::runlog()), 0);
  ASSERT_EQ(ldmfix::write(f, 201, "old", ldmfix::runlog()), 0);
  // Dates are kept to the second, so the later elements need a full second to be newer.
  sleep(1);
  ASSERT_EQ(ldmfix::write(f, 200, "a_log", ldmfix::runlog()), 0);
  // Written after a_log but without the ending _log, so it must not be taken for a run.
  ASSERT_EQ(ldmfix::write(f, 200, "m_notalog", ldmfix::runlog()), 0);
  ASSERT_EQ(ldmfix::write(f, 201, "board", ldmfix::runlog()), 0);
  DdbHandle h = ddb_open(f.c_str(), 0);
  ASSERT_GE(h, 0);
  int d[6];
  ASSERT_EQ(ddb_elemopen(h, 200, "a_log"), 0);
  ASSERT_EQ(ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]), 0);
  // The date is read for comparison first and the element closed again, since ldm_rundates goes
  // through the file with the same handle.
  ddb_elemclose(h);
  EXPECT_EQ(ldm_rundates(h), 0);
  ddb_close(h);
  // The newest log wins, not the last by name, and the run is named without the _log ending.
  EXPECT_STREQ(ldm_packrun()->name, "a");
  EXPECT_EQ(ldm_packrun()->second, d[0]);
  EXPECT_EQ(ldm_packrun()->year, d[5]);
  EXPECT_STREQ(ldm_casrun()->name, "board");
  ldm_setclock(fixedclock);
  char out[LDM_TEXTLEN + 1];
  ASSERT_EQ(ldm_textvar("$pltpname", -1, out), 1);
  EXPECT_STREQ(out, "a");
  ASSERT_EQ(ldm_textvar("$pltcdatede", -1, out), 1);
  char want[16];
  // The date of the run is the day of the test, so the expected text is built from the stored
  // fields and not written out.
  std::snprintf(want, sizeof want, "%02d.%02d.%04d", ldm_casrun()->day, ldm_casrun()->month,
                ldm_casrun()->year);
  EXPECT_STREQ(out, want);
}

TEST(TextNames, VariantNames) {
  // An octal escape takes at most three digits, so \00302 is the byte 3 followed by the characters
  // 0 and 2. Variant 0 adds no suffix, and a name of 35 characters comes back unchanged.
  EXPECT_STREQ(ldm_variantname("val", 2), "val\00302\003");
  EXPECT_STREQ(ldm_variantname("val", 0), "val");
  EXPECT_STREQ(ldm_variantname(std::string(35, 'x').c_str(), 2), std::string(35, 'x').c_str());
  EXPECT_EQ(ldm_namevariant("val\00312\003"), 12);
  // The suffix alone is exactly 4 characters long and leaves no name in front of it, so it does
  // not count as a variant.
  EXPECT_EQ(ldm_namevariant("\00312\003"), 0);  // not longer than 4
  EXPECT_EQ(ldm_namevariant("value"), 0);
}

}  // namespace

// The suite's font "standard", compiled by the build into bin/lyt.fnt: it loads, and every
// printable character vectorises within the glyph grid (a blank draws nothing, every other
// character at least one stroke).
TEST_F(TextTest, TheSuitesStandardFontLoadsAndDrawsEveryCharacter) {
  const char *bin = std::getenv("VUX_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  std::string fnt = std::string(bin) + "/lyt.fnt";
  ASSERT_EQ(access(fnt.c_str(), R_OK), 0) << fnt << " is not built";
  // Replaces the library path set by SetUp, which points into the directory of the test; the path
  // is reset again so that the new file is used.
  setenv("VUX_FONTLIB", fnt.c_str(), 1);
  utl_pathreset();
  ASSERT_EQ(ldm_loadfont("standard"), 0);
  EXPECT_STREQ(ldm_fontname(), "standard");
  // 33 to 126 are the printable ASCII characters except the blank, which is tested apart because
  // it has no strokes.
  for (int c = 33; c <= 126; c++) {
    SCOPED_TRACE(c);
    const char text[2] = {static_cast<char>(c), 0};
    std::vector<std::string> s = vect(0, 0, 0, 0, 0, 0, 0, text);
    EXPECT_FALSE(s.empty());
    for (const std::string &seg : s) {
      double x1, y1, x2, y2;
      // onseg stores the segments as text, so the coordinates are read back from it before they
      // are tested.
      ASSERT_EQ(std::sscanf(seg.c_str(), "%lf %lf %lf %lf", &x1, &y1, &x2, &y2), 4) << seg;
      for (double v : {x1, y1, x2, y2}) EXPECT_TRUE(std::isfinite(v)) << seg;
    }
  }
  EXPECT_TRUE(vect(0, 0, 0, 0, 0, 0, 0, " ").empty());
}
