// Texts: what the text driver shows and where (name, attribute, pin and variant texts, page
// references, plan variables on a fixed clock, rule values, hidden classes), the counted
// characters and the alignment, boxes and the boundary tests, and the vectoriser's strokes
// against golden lists.
#include <cmath>
#include <fstream>
#include <sstream>

#include "ldm_table.h"
#include "ldm_text.h"
#include "sch_fixture.h"
#include "sch_testutil.h"
#include "sed_attr.h"
#include "sed_names.h"
#include "sed_text.h"
#include "utl_text.h"

using namespace sch;

namespace {

constexpr double kQuarter = 1.5707963267948966;

struct Shown {
  std::string text;
  double x, y, angle;
  // variant is 1 when the text shows a value of the chosen variant and 0 otherwise; cls is the
  // class of the macro the text belongs to, such as the marker for a pin text.
  int mirror, variant, cls;
  double size;
};
std::vector<Shown> shown;

// The characters are copied into a std::string, so the record does not depend on the driver's
// buffer after the call.
int ontext(SedText *, double x, double y, double angle, int mirror, double size, const char *s, int,
           int cls, int variant) {
  shown.push_back({s, x, y, angle, mirror, variant, cls, size});
  return 0;
}

// Passes a text callback and no others. The result is a copy, in drawing order: the symbol's own
// texts first, then those of its pins, as they are chained.
std::vector<Shown> walk(SedNode *n) {
  shown.clear();
  EXPECT_EQ(sed_walkobject(n, 0, 0, 0, 0, nullptr, nullptr, nullptr, ontext), 0);
  return shown;
}

// A text bound to its attribute name when it begins with "$".
int dtext(const char *s, double x = 0, double y = 0, double angle = 0, int mirror = 0) {
  int t = text(s, x, y, angle, mirror);
  EXPECT_EQ(sed_textattrlink(t), 0);
  return t;
}

// Gives 08:09:10 on 5 March 2024. Day and month differ and are below ten, so swapped fields or
// lost leading zeros show up in the expected texts.
void fixedclock(int *second, int *minute, int *hour, int *day, int *month, int *year) {
  *second = 10, *minute = 9, *hour = 8, *day = 5, *month = 3, *year = 2024;
}

class TextTest : public SchTest {
 protected:
  // The marker comes first because both pins of the symbol are placements of it, so its one "$pv"
  // text is shown once for each pin.
  void SetUp() override {
    SchTest::SetUp();
    ldm_resetdata();
    ldm_setclock(fixedclock);
    marker_ = macro(SED_CLASS_MARKER, "pin");
    chain(marker_, {dtext("$pv")});
    sym_ = macro(SED_CLASS_SYMBOL, "res");
    // each pin carries a default of "$pv" in the symbol; a placement's pin value overrides it
    pin1_ = named("1", marker_, 0, 0, 0, 0, {val("$pv", "d1")});
    pin2_ = named("2", marker_, 100, 0, 0, 0, {val("$pv", "d2")});
    // In a placement "$" and "@@" both show its name, "$val" the attribute and "$llname" the name
    // of the macro. The different points tell the texts apart.
    chain(sym_, {dtext("$", 10, 20), dtext("@@", 30, 40), dtext("$val", 50, 60), dtext("$llname"),
                 pin1_, pin2_});
  }
  // The clock, net references, sheets and data tables are global and would carry over into the
  // next test.
  void TearDown() override {
    ldm_setclock(nullptr);
    sed_freenetrefs();
    sed_freesheets();
    ldm_resetdata();
    SchTest::TearDown();
  }
  // With pin -1 the value belongs to the whole placement or pin record it is chained to; with a
  // pin's index it holds for that pin of the placement.
  int val(const char *name, const char *value, int pin = -1) {
    return attrval(sed_attrname(name), value, pin);
  }
  int marker_ = -1, sym_ = -1, pin1_ = -1, pin2_ = -1;
};

TEST_F(TextTest, NameAttributePinAndVariantTextsOfAPlacedSymbol) {
  // The value for variant 2 is stored as a further attribute, under a name derived from "$val" and
  // the number.
  const std::string v2 = ldm_variantname("$val", 2);
  // "$pv" is given twice: the plain value "part" must not reach a pin, while "pin1" replaces the
  // default of pin 1. Pin 2 keeps "d2".
  SedNode *plain = node(named("r1", sym_, 1000, 2000, 0, 0,
                              {val("$val", "10k"), val("$pv", "part"), val("$pv", "pin1", pin1_)}));
  // The position records replace the text's place in the symbol: (5, 6) puts the name at (1005,
  // 2006) instead of (1010, 2020). "@@" has no record and stays at (1030, 2040).
  SedNode *moved = node(named("r2", sym_, 1000, 2000, 0, 0,
                              {textpos("", 0, 5, 6, kQuarter, 1), textpos("$val", 1, 70, 80),
                               val("$val", "10k"), val(v2.c_str(), "22k")}));
  struct Row {
    std::string text;
    double x, y;
    int variant;
  };
  auto check = [](const std::vector<Shown> &got, const std::vector<Row> &want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) {
      EXPECT_EQ(got[k].text, want[k].text) << k;
      EXPECT_DOUBLE_EQ(got[k].x, want[k].x) << want[k].text;
      EXPECT_DOUBLE_EQ(got[k].y, want[k].y) << want[k].text;
      EXPECT_EQ(got[k].variant, want[k].variant) << want[k].text;
    }
  };
  check(walk(plain), {{"R1", 1010, 2020, 0},
                      {"R1", 1030, 2040, 0},
                      {"10k", 1050, 2060, 0},
                      {"RES", 1000, 2000, 0},
                      {"pin1", 1000, 2000, 0},
                      {"d2", 1100, 2000, 0}});
  std::vector<Shown> got = walk(moved);
  check(got, {{"R2", 1005, 2006, 0},
              {"R2", 1030, 2040, 0},
              {"10k", 1070, 2080, 0},
              {"RES", 1000, 2000, 0},
              {"d1", 1000, 2000, 0},
              {"d2", 1100, 2000, 0}});
  EXPECT_EQ(got[0].mirror, 1);  // the position record's mirror, its angle negated
  EXPECT_NEAR(got[0].angle, -kQuarter, 1e-6);
  // The same node is walked again, so the variant is looked up at drawing time. "22k" replaces
  // "10k" at the moved point and is marked as a variant value; the other texts keep 0.
  sed_elem.variant = 2;
  check(walk(moved), {{"R2", 1005, 2006, 0},
                      {"R2", 1030, 2040, 0},
                      {"22k", 1070, 2080, 1},
                      {"RES", 1000, 2000, 0},
                      {"d1", 1000, 2000, 0},
                      {"d2", 1100, 2000, 0}});
  // Index 4 is the text of pin 1, after the four texts of the symbol.
  EXPECT_EQ(walk(moved)[4].cls, SED_CLASS_MARKER);
}

TEST_F(TextTest, PageReferencesOfALabelAreCachedInItsPlacement) {
  std::strcpy(sed_elem.name, "main");
  // CLK is on both pages, but only p1 has a comment. "$pagecref" therefore shows "Clock" for p1
  // and falls back to the page name for p2.
  ASSERT_EQ(
      schfix::write(sed_elem.file,
                    {{DDB_CLASS_LOGNETLIST, "p1", schfix::lognet({{"CLK", 1}})},
                     {DDB_CLASS_LOGNETLIST, "p2", schfix::lognet({{"CLK", 4}})},
                     {DDB_CLASS_DGRPLAN + DDB_CLASS_COMMENT, "p1", schfix::comment("Clock")}}),
      0);
  ASSERT_EQ(sed_loadnametables(), 0);
  int lab = macro(SED_CLASS_LABEL, "lab");
  chain(lab, {dtext("$pageref"), dtext("$pagecref")});
  SedNode *clk = node(named("CLK", lab)), *none = node(named("NONE", lab));
  SedNode *top = node(dtext("$pageref"));
  // The first pass looks the name up and stores the result in netref; the second has to show the
  // same texts from the stored index. A name that no net list holds stores -2.
  for (int pass = 0; pass < 2; pass++) {
    std::vector<Shown> got = walk(clk);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "p1,p2");
    EXPECT_EQ(got[1].text, "Clock,p2");
    EXPECT_EQ(static_cast<SedNamedPlace *>(sed_obj(clk->object)->data)->netref,
              sed_findnetref("CLK"));
    got = walk(none);
    EXPECT_EQ(got[0].text, "");
    EXPECT_EQ(got[1].text, "");
    EXPECT_EQ(static_cast<SedNamedPlace *>(sed_obj(none->object)->data)->netref, -2);
  }
  // Outside a label there is no net name to look up, so the text is shown as written.
  EXPECT_EQ(walk(top)[0].text, "$pageref");
}

TEST_F(TextTest, PlanVariablesOnAFixedClockAndTheElementsValues) {
  // The two empty net elements supply dates for "lay1", and the two plans are the sheets that
  // "$pltpagecnt" counts. The comment for "other" serves "$pltecomment:other".
  ASSERT_EQ(schfix::write(path("nets.ddb"), {{DDB_CLASS_PHYSNETLIST, "lay1", ldmtok::Toks().i(0)},
                                             {DDB_CLASS_PHYSASSIGN, "lay1", ldmtok::Toks().i(0)},
                                             {DDB_CLASS_DGRPLAN + DDB_CLASS_COMMENT, "other",
                                              schfix::comment("Other")},
                                             {DDB_CLASS_DGRPLAN, "other", ldmtok::Toks().i(0)},
                                             {DDB_CLASS_DGRPLAN, "main", ldmtok::Toks().i(0)}}),
            0);
  // Sheets and net dates have to be read while the element points at this file. Later the name is
  // replaced by a made-up path that is used as text.
  std::strcpy(sed_elem.file, path("nets.ddb").c_str());
  ASSERT_EQ(sed_loadsheets(), 0);
  DdbHandle h = ddb_open(sed_elem.file, 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ldm_netdates(h, &sed_elem.netlist, &sed_elem.assign), 0);
  // the dates the fixture elements got: second, minute, hour, day, month, year
  int p[6], c[6];
  // These dates are set when the file is written, so they can't be constants. They are read back,
  // and the expected texts are built from them.
  ASSERT_EQ(ddb_elemopen(h, DDB_CLASS_PHYSNETLIST, "lay1"), 0);
  ASSERT_EQ(ddb_elemdate(h, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]), 0);
  ddb_elemclose(h);
  ASSERT_EQ(ddb_elemopen(h, DDB_CLASS_PHYSASSIGN, "lay1"), 0);
  ASSERT_EQ(ddb_elemdate(h, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), 0);
  ddb_elemclose(h);
  ddb_close(h);
  char pdate[16], ptime[16], cdate[16];
  // The "us" form puts the month first and "de" the day, with dots. A 2 in the variable's name
  // cuts the year to two digits, hence the remainder by 100.
  std::snprintf(pdate, sizeof pdate, "%02d/%02d/%02d", p[4], p[3], p[5] % 100);
  std::snprintf(ptime, sizeof ptime, "%02d:%02d:%02d", p[2], p[1], p[0]);
  std::snprintf(cdate, sizeof cdate, "%02d.%02d.%04d", c[3], c[4], c[5]);

  SedElem &e = sed_elem;
  std::strcpy(e.file, "/work/designs/board.v2.ddb");
  std::strcpy(e.name, "main");
  std::strcpy(e.comment, "Main sheet");
  std::strcpy(e.pagespec, "main/3");
  // 03:02:01 on 24 December 1999, apart from the fixed clock in every field, so a text that takes
  // the wrong source is noticed.
  e.second = 1, e.minute = 2, e.hour = 3, e.day = 24, e.month = 12, e.year = 1999;
  // Base names are cut at the last dot: "board.v2.ddb" gives "board.v2". "$Plt" puts the value in
  // capitals, while "$PLT" and unknown names are shown as written. "$pltecomment:nosheet" falls
  // back to the sheet name when there is no comment, and "$llname" has no macro to name at the top
  // level.
  const std::pair<const char *, std::string> cases[] = {
      {"$plttime", "08:09:10"},
      {"$pltdatede", "05.03.2024"},
      {"$pltdate2de", "05.03.24"},
      {"$pltdateus", "03/05/2024"},
      {"$pltdate2us", "03/05/24"},
      {"$pltstime", "03:02:01"},
      {"$pltsdate2us", "12/24/99"},
      {"$pltpdate2us", pdate},
      {"$pltptime", ptime},
      {"$pltcdatede", cdate},
      {"$pltpname", "lay1"},
      {"$pltcname", "lay1"},
      {"$pltfname", "/work/designs/board.v2.ddb"},
      {"$pltfdname", "/work/designs/"},
      {"$pltfbname", "/work/designs/board.v2"},
      {"$pltfsname", "board.v2.ddb"},
      {"$pltfbsname", "board.v2"},
      {"$pltename", "main"},
      {"$Pltename", "MAIN"},
      {"$PLTename", "$PLTename"},
      {"$pltnothing", "$pltnothing"},
      {"$pltpagecnt", "2"},
      {"$pltecomment", "Main sheet"},
      {"$pltecomment:other", "Other"},
      {"$pltecomment:nosheet", "nosheet"},
      {"$pltvuxversion", utl_versiontext("%s", 0)},
      {"$pltvuxbuild", std::to_string(utl_versionnumber(0))},
      {"$pltpagespec", "main/3"},
      {"$llname", "$llname"},
  };
  for (const auto &c : cases) EXPECT_EQ(walk(node(dtext(c.first)))[0].text, c.second) << c.first;
  // With a symbol as the loaded element the same variable is left unexpanded.
  sed_elem.cls = SED_CLASS_SYMBOL;  // only a plan's texts
  EXPECT_EQ(walk(node(dtext("$pltename")))[0].text, "$pltename");
}

TEST_F(TextTest, RuleValuesComeFromTheFigureThenTheElement) {
  int slot = -1;
  // The same rule name gets two values, so the text shown tells which source was used.
  const char *elem[] = {":dgr_rules:lbl='elem';"}, *fig[] = {":dgr_rules:lbl='node';"};
  ASSERT_EQ(rul_attach(SED_ROBJ_ELEM, 0, elem, 1, nullptr, &slot), 0);
  ASSERT_EQ(rul_attach(SED_ROBJ_FIG, -1, fig, 1, nullptr, &slot), 0);
  // The element's rules must be loaded before the texts are walked; the figure's rule set is
  // reached through the slot stored in its node.
  ASSERT_EQ(ldm_loadrules(sed_elem.file, 1), 0);
  // "LBL" and "lbl" must find the same rule, so the name is matched regardless of case. The second
  // node has no rule of its own and falls back to the element's value.
  SedNode *withrule = node(dtext("$?s:LBL")), *without = node(dtext("$?s:lbl"));
  withrule->rule = slot;
  EXPECT_EQ(walk(withrule)[0].text, "node");
  EXPECT_EQ(walk(without)[0].text, "elem");
  EXPECT_EQ(walk(node(dtext("$?s:none")))[0].text, "$?s:none");
}

TEST_F(TextTest, HiddenClassesAreLeftOutExceptInIndexWalks) {
  int t = dtext("hidden");
  // The class is tested as bits: 6 & 4 is not zero, so the mask 4 hides the text, while 6 & 1 is 0
  // and the mask 1 leaves it visible.
  static_cast<SedText *>(sed_obj(t)->data)->tclass = 6;
  SedNode *n = node(t);
  sed_elem.hiddenclasses = 4;
  EXPECT_TRUE(walk(n).empty());
  // sed_walkindex is called directly rather than through walk(), so the list has to be emptied by
  // hand.
  shown.clear();
  ASSERT_EQ(sed_walkindex(t, 0, 0, 0, 0, nullptr, nullptr, nullptr, ontext), 0);
  ASSERT_EQ(shown.size(), 1u);
  sed_elem.hiddenclasses = 1;
  EXPECT_EQ(walk(n).size(), 1u);
}

TEST(TextLen, CountedCharacters) {
  // A leading "?" is not counted when something follows it. A leading "/" is a mark unless a blank
  // follows: "/ab" gives 2, "/ ab" gives 4. A closing mark without an open one counts as two
  // characters, so "\(a\)\)" gives 1 + 2 = 3.
  const std::pair<const char *, int> cases[] = {
      {"abc", 3},   {"?abc", 3},  {"? x", 3},  {"?", 1},    {"?/ab", 2},       {"?/ ab", 4},
      {"?/", 1},    {"/ab", 2},   {"/ ab", 4}, {"/", 0},    {"a\\/b", 2},      {"\\(ab\\)", 2},
      {"a\\)b", 4}, {"x\\(y", 2}, {"", 0},     {"a\\b", 3}, {"\\(a\\)\\)", 3},
  };
  for (const auto &c : cases) EXPECT_EQ(sed_textlen(c.first), c.second) << c.first;
}

TEST_F(TextTest, AlignmentMovesTheReferencePointAlongAndAcrossTheText) {
  sed_elem.cls = SED_CLASS_SYMBOL;
  // Sine and cosine of 45 degrees, for the case where both shifts apply to a slanted text.
  const double r = std::sqrt(0.5);
  // Five characters of size 2 are 5 * 64 * 2 = 640 long and 96 * 2 = 192 high. 0x20 moves the
  // point back by half the length, 0x80 by the full length, and 0x40 by half the height. With 0x20
  // and 0x80 together the half shift wins.
  struct Case {
    int mode;
    double angle;
    int mirror;
    double dx, dy;
  } cases[] = {
      {0x20, 0, 0, -320, 0},
      {0x20, kQuarter, 0, 0, -320},
      {0x20, 2 * kQuarter, 0, 320, 0},
      {0x20, 3 * kQuarter, 0, 0, 320},
      {0x80, 0, 0, -640, 0},
      {0xa0, 0, 0, -320, 0},
      {0x40, 0, 0, 0, -96},
      {0x40, 0, 1, 0, 96},
      {0x40, kQuarter, 0, 96, 0},
      {0x60, kQuarter / 2, 0, -320 * r + 96 * r, -320 * r - 96 * r},
      {0x10 | 0x20, kQuarter, 0, -320, 0},
  };
  for (const Case &c : cases) {
    // The shift turns with the text: across it, (0, -96) becomes (96, 0) at a quarter turn, and
    // mirroring makes it (0, 96). With 0x10 the quarter turn no longer affects the shift, which
    // stays (-320, 0).
    int t = text("abcde", 1000, 1000, c.angle, c.mirror);
    auto *rec = static_cast<SedText *>(sed_obj(t)->data);
    rec->mode = static_cast<unsigned char>(c.mode);
    rec->size = 2;
    std::vector<Shown> got = walk(node(t));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].x, 1000 + c.dx, 1e-4) << c.mode << " " << c.angle;
    EXPECT_NEAR(got[0].y, 1000 + c.dy, 1e-4) << c.mode << " " << c.angle;
  }
}

TEST_F(TextTest, BoxesForModesMarginsAndWidthsAndTheBoundaryTests) {
  // "ab" measures 128 by 96 from (100, 200). 0x02 adds 12 on every side and 0x04 adds 24, which
  // also holds when both are set. A width of 10 adds half of it, 5, on each side; a negative width
  // adds nothing.
  struct Case {
    int mode;
    double angle, width;
    int mirror;
    double box[4];
  } cases[] = {
      {0, 0, 0, 0, {100, 200, 228, 296}},    {0x02, 0, 0, 0, {88, 188, 240, 308}},
      {0x04, 0, 0, 0, {76, 176, 252, 320}},  {0x20, 0, 0, 0, {36, 200, 164, 296}},
      {0x80, 0, 0, 0, {-28, 200, 100, 296}}, {0xa0, 0, 0, 0, {36, 200, 164, 296}},
      {0x40, 0, 0, 0, {100, 152, 228, 248}}, {0, 0, 10, 0, {95, 195, 233, 301}},
      {0, 0, -1, 0, {100, 200, 228, 296}},   {0, kQuarter, 0, 0, {4, 200, 100, 328}},
      {0, 0, 0, 1, {100, 104, 228, 200}},    {0x06, 0, 0, 0, {76, 176, 252, 320}},
  };
  for (const Case &c : cases) {
    double b[4];
    ASSERT_EQ(sed_textbox(100, 200, c.angle, c.mirror, c.mode, -1, c.width, "ab", &b[0], &b[1],
                          &b[2], &b[3]),
              0);
    for (int k = 0; k < 4; k++) EXPECT_NEAR(b[k], c.box[k], 1e-9) << c.mode << " " << k;
  }
  // The element's upper corner is exactly that of the plain box of "ab", so touching the boundary
  // counts as inside. A width of 2 goes 1 beyond it, and "abc" ends at 100 + 192 = 292.
  sed_elem.hdr.x1 = 0, sed_elem.hdr.y1 = 0, sed_elem.hdr.x2 = 228, sed_elem.hdr.y2 = 296;
  EXPECT_EQ(sed_textinbound(100, 200, 0, 0, 0, 1, 0, "ab"), 1);
  EXPECT_EQ(sed_textinbound(100, 200, 0, 0, 0, 1, 2, "ab"), 0);
  EXPECT_EQ(sed_textinbound(100, 200, 0, 0, 0, 1, 0, "abc"), 0);
  // The macro's reference point is (10, 10), so its box reaches 100 to the right of a placement.
  // At x = 130 it ends at 230, beyond 228. At (60, 110) with a quarter turn it covers 10 to 70 by
  // 100 to 210 and fits.
  int m = macro(SED_CLASS_SYMBOL, "box", 10, 10);
  auto *rec = static_cast<SedMacro *>(sed_obj(m)->data);
  rec->x1 = 0, rec->y1 = 0, rec->x2 = 110, rec->y2 = 60;
  EXPECT_EQ(sed_placeinbounds(10, 10, 0, 0, m), 1);
  EXPECT_EQ(sed_placeinbounds(130, 10, 0, 0, m), 0);
  EXPECT_EQ(sed_placeinbounds(60, 110, kQuarter, 0, m), 1);
  // An index without an object and an object that is not a macro both answer 0 instead of being
  // read as a box.
  EXPECT_EQ(sed_placeinbounds(10, 10, 0, 0, marker_ + 1000), 0);
  EXPECT_EQ(sed_placeinbounds(10, 10, 0, 0, pin1_), 0);
}

// ---- Vectorising ----------------------------------------------------------------------------

std::ostringstream strokes;
// Adding 0.0 turns a negative zero into a plain one, so the text has "0.000" and not "-0.000",
// which would differ from the golden list. Three decimals hide rounding noise in the turned cases.
int onstroke(double x1, double y1, double x2, double y2) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "  %.3f %.3f %.3f %.3f\n", x1 + 0.0, y1 + 0.0, x2 + 0.0, y2 + 0.0);
  strokes << buf;
  return 0;
}
int stopat = -1;
// Counts stopat down and asks to stop when it reaches 0: with 2, the second stroke is still
// recorded and then answers 1.
int onstrokestop(double x1, double y1, double x2, double y2) {
  onstroke(x1, y1, x2, y2);
  return --stopat == 0 ? 1 : 0;
}

TEST_F(TextTest, StrokesOfTheFixtureFontEqualTheGoldenLists) {
  // glyph 1: a vertical bar; glyph 2: a base line, then a short bar above it
  using schfix::GlyphPt;
  // The first glyph is empty, so the codes 1 and 2 pick the two drawn ones. The true on (20, 0)
  // separates the base line from the bar; without it the two would be joined.
  ASSERT_EQ(
      schfix::write(
          path("lyt.fnt"),
          {{DDB_CLASS_FONT, "fix",
            schfix::font({{}, {{0, 0}, {0, 40}}, {{0, 0}, {20, 0, true}, {10, 10}, {10, 30}}})}}),
      0);
  // The variable has to be set before the paths are reset and the font is loaded. It can be
  // removed right after, as the strokes come from the loaded font.
  setenv("VUX_FONTLIB", path("lyt.fnt").c_str(), 1);
  utl_pathreset();
  ASSERT_EQ(ldm_loadfont("fix"), 0);
  unsetenv("VUX_FONTLIB");
  // "\1" and "\2" are the character codes of the glyphs, while a doubled backslash is a real one
  // that starts an overline mark. 0x0a is 0x02 with 0x08 added, and "z" has no glyph in this font.
  struct Case {
    const char *name, *text;
    double angle;
    int mirror, mode;
  } cases[] = {
      {"0 degrees", "\1\2", 0, 0, 0},
      {"90 degrees", "\1\2", kQuarter, 0, 0},
      {"180 degrees", "\1\2", 2 * kQuarter, 0, 0},
      {"270 degrees", "\1\2", 3 * kQuarter, 0, 0},
      {"30 degrees", "\1\2", kQuarter / 3, 0, 0},
      {"150 degrees", "\1\2", 5 * kQuarter / 3, 0, 0},
      {"mirrored", "\1\2", 0, 1, 0},
      {"question prefix", "?\1", 0, 0, 0},
      {"whole overline", "/\1\2", 0, 0, 0},
      {"bar over one", "\1\\/\2", 0, 0, 0},
      {"bar between", "\\(\1\2\\)\1", 0, 0, 0},
      {"frame 0x02 open", "\1", 0, 0, 0x0a},
      {"frame 0x04", "\1", 0, 0, 0x04},
      {"frame open turned", "\1", 2 * kQuarter, 0, 0x0a},
      {"missing code", "z\1", 0, 0, 0},
  };
  strokes.str("");
  for (const Case &c : cases) {
    // The name of the case heads its strokes, so a difference from the golden list can be traced
    // to its case.
    strokes << c.name << "\n";
    ASSERT_EQ(sed_vectext(100, 200, c.angle, c.mirror, -1, c.mode, c.text, onstroke), 0);
  }
  const char *root = std::getenv("VUX_SOURCE_DIR");
  std::string file = std::string(root ? root : ".") + "/schematic/model/tests/golden/vectext.txt";
  // With this variable set the list is rewritten first, and the comparison below then reads back
  // what was just written. The temporary stream closes at the end of the statement, before the
  // file is opened for reading.
  if (std::getenv("VUX_UPDATE_GOLDEN")) std::ofstream(file) << strokes.str();
  // A file that can't be opened leaves the expected text empty, so the comparison fails rather
  // than being skipped.
  std::ifstream in(file);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(strokes.str(), want.str());

  stopat = 2;  // a non-zero answer ends the strokes
  strokes.str("");
  EXPECT_EQ(sed_vectext(0, 0, 0, 0, 1, 0x02, "\1\2", onstrokestop), -1);
  // Copied once, because each call of str() gives a new string and begin and end must belong to
  // the same one. Each stroke is one line, so two line ends mean nothing was drawn after the stop.
  const std::string lines = strokes.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
}

}  // namespace
