// The layout editor's User Language functions of modes and numbered parameters, called with
// fabricated argument cells on an in-memory layout: every integer, double and string number
// (stored, replaced, refused, read-only), the engine numbers through recording fakes, the mode
// functions, the layer stack, the layer classes, the snap points of the corner snap, and the
// system function slots after the installation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ldm_airline.h"
#include "ldm_items.h"
#include "ldm_table.h"
#include "led_geom.h"
#include "lyt_dispsw.h"
#include "lyt_poly.h"
#include "lyt_settabs1.h"
#include "lyt_shellfx.h"
#include "lyt_ulfn.h"
#include "ul_call.h"
#include "vis_popup.h"
#include "vis_view.h"

namespace {

using ldmitem::place;
using lyttest::calls;

// Internal units per metre, the factor between the metre values of the User Language and the
// editor's storage: 0.001 becomes about 37.7953, which is the text the placer distance case
// expects.
constexpr double U = ULI_TOUNITS;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Recording engine: every call as text; integer and distance values kept per number; the
// value 999 (router distances: above 900 inch) is refused.
std::vector<std::string> g_eng;
// Kept under the engine's own numbers, not under the parameter numbers: integer parameter 39 lands
// at placer number 0 and 49 at router number 0.
std::map<int, int> g_apar, g_rpar;
std::map<int, double> g_adist, g_rdist;

// The expected call texts in the tables depend on these six significant digits: 0.001 m in
// internal units is 37.79527..., recorded as "37.7953", while 0.5 stays "0.5".
std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}
// A separate overload for integers, so that fakeset can call num for both of its value types and a
// parameter value is recorded digit for digit.
std::string num(int v) { return std::to_string(v); }
// One settable value n of a kept table: recorded as "<what> <n> <v>"; -1 reads it (-1 when never
// set), 999 is refused (-1), any other value is kept (0).
template <class T>
T fakeset(const char *what, std::map<int, T> &kept, int n, T v) {
  // Recorded before the value is looked at, so reads and refused values also leave an entry. Tests
  // that count entries clear the list first.
  g_eng.push_back(std::string(what) + " " + std::to_string(n) + " " + num(v));
  // An unset number and a refusal give the same answer, -1. For the same reason -1 itself can't be
  // stored through this fake.
  if (v == -1) return kept.count(n) ? kept[n] : -1;
  // The comma expression stores the value and then yields 0 as the result. On 999 the table isn't
  // touched, so the value kept before stays readable.
  return v == 999 ? -1 : (kept[n] = v, 0);
}
int fakeapar(int n, int v) { return fakeset("a_setpar", g_apar, n, v); }
double fakeadist(int n, double v) { return fakeset("a_setdist", g_adist, n, v); }
int fakerpar(int n, int v) { return fakeset("r_setpar", g_rpar, n, v); }
// Unlike the other setters this one has no reading value: -1 would simply be stored. Reads of
// router distances go through fakegetdist, which leaves no entry in the call list.
int fakerdist(int n, double inch) {
  g_eng.push_back("r_setdist " + std::to_string(n) + " " + num(inch));
  return inch > 900 ? -1 : (g_rdist[n] = inch, 0);
}
double fakegetdist(int n) { return g_rdist.count(n) ? g_rdist[n] : -1; }

// Fixture for the parameter tests. The helpers below pass each request through the installed
// functions by name, and the tests compare the outcome with the editor's storage, read directly
// through lyt_ipar, lyt_dpar, lyt_strparref or led_st.
class UlPar : public lyttest::ShellTest {
 protected:
  // Holds the argument cells of the last call. Values written back are read from it by position,
  // counted from 1, and must be fetched before the next call replaces them.
  UlCall c;
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(led_defaults(), 0);
    lyt_polyreset();
    // The 0x40 given here is the same bit the installation test looks for in callermask: functions
    // without it get the handler that refuses the call.
    uli_init(0x40, nullptr);
    lyt_ulenginereset();
    lyt_ulinstall();
    // These tables are globals and outlive a test, so values stored by an earlier test would
    // otherwise answer reads in the next one.
    g_eng.clear(), g_apar.clear(), g_rpar.clear(), g_adist.clear(), g_rdist.clear();
  }
  void TearDown() override {
    c.clear();
    // Takes the recording fakes out again, so that a test which never calls fakeengine meets the
    // refusing default whatever ran before it.
    lyt_ulenginereset();
    uli_reset();
    ShellTest::TearDown();
  }
  // Replaces all five engine functions at once. Tests that leave this out rely on the default,
  // where every engine number answers -1.
  static void fakeengine() {
    lyt_ulengine() = LytUlEngine{fakeapar, fakeadist, fakerpar, fakerdist, fakegetdist};
  }
  // lyt_getintpar: the result, the value in *v.
  int geti(int n, int *v) {
    // The value cell starts with -12345, a number no test stores. If it's still there afterwards,
    // the call refused without writing the cell.
    int r = c.ri("lyt_getintpar", {UlCall::I(n), UlCall::I(-12345)});
    *v = c.ai(2);
    return r;
  }
  int seti(int n, int v) { return c.ri("lyt_setintpar", {UlCall::I(n), UlCall::I(v)}); }
  int getd(int n, double *v) {
    int r = c.ri("lyt_getdblpar", {UlCall::I(n), UlCall::D(-12345)});
    *v = c.ad(2);
    return r;
  }
  int setd(int n, double v) { return c.ri("lyt_setdblpar", {UlCall::I(n), UlCall::D(v)}); }
  // A refusal comes back as text, "<-1>", so one string comparison covers both the result and the
  // value. The given text matters for number 4, which reads its cell as input.
  std::string gets(int n, const char *given = "") {
    int r = c.ri("lyt_getstrpar", {UlCall::I(n), UlCall::S(given)});
    return r == 0 ? c.as(2) : "<" + std::to_string(r) + ">";
  }
  int sets(int n, const char *v) { return c.ri("lyt_setstrpar", {UlCall::I(n), UlCall::S(v)}); }
};

// ---- Integer parameters -------------------------------------------------------------------

TEST_F(UlPar, EveryIntegerNumberStoresOrRefusesOne) {
  for (int n = 0; n < LYT_NINTPAR; n++) {
    // Numbers 39 to 45 belong to the placer and 49 to 106 to the router. No fakes are set here, so
    // reading and writing both answer -1.
    const bool engine = (n >= 39 && n <= 45) || (n >= 49 && n <= 106);  // refusing default
    // 2, 15 and 107 are read-only. 115 can be written, but takes documentary layers and -16384,
    // and 1 is neither.
    const bool refused = engine || n == 2 || n == 15 || n == 107 || n == 115;
    int before = 0, after = 0;
    ASSERT_EQ(geti(n, &before), engine ? -1 : 0) << n;
    EXPECT_EQ(seti(n, 1), refused ? -1 : 0) << n;
    if (engine) continue;
    EXPECT_EQ(geti(n, &after), 0) << n;
    // A refused write must leave the value read before. For the other numbers 1 is within the
    // accepted values, so it has to come back unchanged and not as a replacement.
    EXPECT_EQ(after, refused ? before : 1) << n;
  }
  int v = 7;
  for (int n : {-1, LYT_NINTPAR, 100000}) {
    EXPECT_EQ(geti(n, &v), -1) << n;
    EXPECT_EQ(v, -12345) << "the value cell is left alone";
    EXPECT_EQ(seti(n, 0), -1) << n;
  }
  EXPECT_EQ(c.ri("lyt_getintpar", {UlCall::I(0)}), -1) << "missing value cell";
  EXPECT_EQ(c.ri("lyt_setintpar", {UlCall::I(0)}), -1) << "missing value";
}

// The result doesn't tell the caller about a replacement: 0 is answered whether the value was
// taken or exchanged. Number 13 takes 31 as it is but turns 40 into 9, and both calls answer 0.
TEST_F(UlPar, OutOfRangeIntegersAreReplacedAsTheirRowSays) {
  // Most rows come in pairs around a limit, such as 24 with 31 kept and 32 replaced by 1. The last
  // row for 115 must store -16384, because the refusals after the loop check that this value
  // survives.
  const struct {
    int n, value, stored;
  } cases[] = {
      {0, 4, 0},
      {0, 3, 3},
      {1, 7, 2},
      {1, 1, 1},
      {4, 3, 0},
      {5, -9, 1},
      {7, 4, 0},
      {12, 3, 2},
      {12, -1, 2},
      {13, 40, 9},
      {13, 31, 31},
      {13, -1, 9},
      {16, -5, 1},
      {16, 0, 1},
      {16, 7, 7},
      {18, 5, 0},
      {21, -3, 0},
      {21, 30, 30},
      {23, -1, 0},
      {23, 9, 9},
      {24, 32, 1},
      {24, 31, 31},
      {25, 4, 1},
      {26, 3, 1},
      {27, 4, 0},
      {28, 0, 4},
      {28, 5, 4},
      {28, 1, 1},
      {33, 3, 0},
      {37, 4, 0},
      {48, 0xFFFF, 0xFC1},
      {48, 0x40, 0x40},
      {116, 3, 0},
      {115, 1024 + 16 * 99 + 2, 1024 + 16 * 99 + 2},
      {115, -16384, -16384},
      {131, 4, -1},
      {131, -2, -1},
      {131, 3, 3},
      {132, 3, 0},
      {133, -1, 0},
      {3, -77, -77},
      {34, 1030, 1030},
      {117, -1, -1},
      {141, 5, 1},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(seti(k.n, k.value), 0) << k.n << " " << k.value;
    int v = 0;
    EXPECT_EQ(geti(k.n, &v), 0);
    EXPECT_EQ(v, k.stored) << k.n << " " << k.value;
  }
  EXPECT_EQ(seti(13, 40), 0);
  // 40 is first replaced by 9 and then stored as 9 x 16 + 3 = 147. Reading through lyt_getintpar
  // gives 9 again, so code that uses lyt_ipar(13) directly must expect the packed form.
  EXPECT_EQ(lyt_ipar(13), 9 * 16 + 3) << "the colour is stored as value x 16 + 3";
  // Number 115 refuses where other numbers replace. 1024 + 3 fails because the low part may be at
  // most 2, and 1024 + 16 * 100 because the layer number may be at most 99; the other three lie
  // outside the documentary layers.
  for (int layer : {1024 + 3, 1024 + 16 * 100, 5, -1, 768}) {
    EXPECT_EQ(seti(115, layer), -1) << "no documentary layer: " << layer;
    EXPECT_EQ(lyt_ipar(115), -16384);
  }
}

TEST_F(UlPar, ReadOnlyIntegersChangeNothingAndReadTheirState) {
  // The two mirror settings get different values, 1 and 2, so that the 2 read from number 15 shows
  // which of them it reports.
  ldm_elem.state.mirror = 1;  // the area mirroring is another setting
  led_st().mirror = 2;
  led_st().routermode = 1;
  // Written straight into the storage, since lyt_setintpar refuses this number.
  lyt_ipar(2) = 1;
  const struct { int n, expected; } cases[] = {{2, 1}, {15, 2}, {107, 1}};
  for (const auto &k : cases) {
    EXPECT_EQ(seti(k.n, 0), -1) << k.n;
    int v = -1;
    EXPECT_EQ(geti(k.n, &v), 0);
    EXPECT_EQ(v, k.expected) << k.n;
  }
  EXPECT_EQ(led_st().mirror, 2);
  EXPECT_EQ(led_st().routermode, 1);
  // With this one cleared and the area mirroring still 1, a 0 from number 15 can't have come from
  // the wrong setting.
  led_st().mirror = 0;
  int v = -1;
  EXPECT_EQ(geti(15, &v), 0);
  EXPECT_EQ(v, 0) << "15 is the solder side view, not the area mirroring";
  ldm_elem.state.mirror = 0;
}

// The mark is cleared by hand between the steps, so that each expectation shows the effect of the
// one call before it. The 5 counts as switching on, which is why the following 1 is no change.
TEST_F(UlPar, ColourStorageMarksTheColoursChangedOnlyFromZeroToOne) {
  lyt_set().colorchanged = 0;
  EXPECT_EQ(seti(128, 0), 0);
  EXPECT_EQ(lyt_set().colorchanged, 0);
  EXPECT_EQ(seti(128, 5), 0);
  EXPECT_EQ(lyt_set().colorchanged, 1);
  lyt_set().colorchanged = 0;
  EXPECT_EQ(seti(128, 1), 0);
  EXPECT_EQ(lyt_set().colorchanged, 0) << "already 1";
}

// The parameter numbers aren't simply shifted for the placer: 41 is placer number 2 but 42 is
// number 4. Router numbers are the parameter number less 49, so 80 is 31 and 106 is 57.
TEST_F(UlPar, EngineIntegersReachTheFakesAndTheirRefusalsAnswerMinusOne) {
  fakeengine();
  const struct {
    int n;
    const char *call;
  } cases[] = {
      {39, "a_setpar 0 5"},  {40, "a_setpar 1 5"},   {41, "a_setpar 2 5"}, {42, "a_setpar 4 5"},
      {43, "a_setpar 5 5"},  {44, "a_setpar 6 5"},   {45, "a_setpar 7 5"}, {49, "r_setpar 0 5"},
      {80, "r_setpar 31 5"}, {106, "r_setpar 57 5"},
  };
  for (const auto &k : cases) {
    g_eng.clear();
    EXPECT_EQ(seti(k.n, 5), 0);
    int v = 0;
    EXPECT_EQ(geti(k.n, &v), 0);
    EXPECT_EQ(v, 5) << k.n;
    // One write and one read, nothing more. This has to be checked before the refused 999 adds a
    // third entry.
    ASSERT_EQ(g_eng.size(), 2u);
    EXPECT_EQ(g_eng[0], k.call);
    // The expected read is built from the write by exchanging its last character: "a_setpar 0 5"
    // becomes "a_setpar 0 -1". This works because the value in the table has one digit.
    EXPECT_EQ(g_eng[1], std::string(k.call).substr(0, std::string(k.call).size() - 1) + "-1")
        << "reads pass -1";
    EXPECT_EQ(seti(k.n, 999), -1) << "refused by the engine";
  }
  // The last write to number 80 in the loop was the refused 999, so the 5 also shows that a value
  // the router refuses isn't copied to the editor.
  EXPECT_EQ(lyt_ipar(80), 5) << "router parameter 31 is kept for the editor";
  // The fake router accepts -3 and the call answers 0, yet the editor's copy keeps the 5. The two
  // can therefore differ after a negative value.
  EXPECT_EQ(seti(80, -3), 0);
  EXPECT_EQ(lyt_ipar(80), 5) << "only values of at least 0 are kept";
  int v = 0;
  EXPECT_EQ(geti(50, &v), -1) << "the router refuses the read of a number never set";
}

// ---- Double parameters --------------------------------------------------------------------

TEST_F(UlPar, EveryDoubleNumberStoresOrRefusesAMillimetre) {
  for (int n = 0; n < LYT_NDBLPAR; n++) {
    const bool engine = (n >= 13 && n <= 15) || (n >= 18 && n <= 26);  // refusing default
    // One millimetre lies inside the limits of all the editor's own numbers, including the narrow
    // 0.01 mm to 10 mm of number 27, so just the engine numbers can refuse it.
    EXPECT_EQ(setd(n, 0.001), engine ? -1 : 0) << n;
    double v = 0;
    EXPECT_EQ(getd(n, &v), engine ? -1 : 0) << n;
    if (!engine) {
      // Compared with a tolerance, because a length is multiplied into internal units and divided
      // back, which may change the last digits.
      EXPECT_NEAR(v, 0.001, 1e-12) << n;
    }
  }
  double v = 0;
  EXPECT_EQ(getd(34, &v), -1);
  EXPECT_EQ(setd(-1, 0), -1);
  EXPECT_EQ(c.ri("lyt_setdblpar", {UlCall::I(3)}), -1) << "missing value";
}

TEST_F(UlPar, DoublesAreConvertedAndCheckedAsTheirRowSays) {
  // The rows build on each other: a refused row expects what the row before it stored for the same
  // number. 11 gets 1.0 from 0.00254 m, a tenth of an inch, and must still hold 1.0 after the
  // negative height.
  const struct {
    int n;
    double value;
    int result;
    double stored;  // internal storage after the call (unchanged on refusal)
  } cases[] = {
      {3, 0.001, 0, 0.001 * U},           // length in internal units
      {2, 1.5, 0, 1.5},                   // angle: no conversion
      {9, 0.7, 0, 0.7},                   // hatch angle: no conversion
      {10, 22.0, 0, 22.0},                // status display value: no conversion
      {11, 0.00254, 0, 1.0},              // text height in tenths of an inch
      {12, 0.00508, 0, 2.0},              //
      {11, -0.001, -1, 1.0},              // negative heights refused
      {16, -0.001, -1, 0.001 * U},        // negative contour offset refused
      {27, 0.000009, -1, 0.001 * U},      // below 0.01 mm
      {27, 0.0000101, 0, 0.0000101 * U},  //
      {27, 0.0101, -1, 0.0000101 * U},    // above 10 mm
      {28, 0.0, 0, 0.0},                  //
      {28, -0.0001, -1, 0.0},             //
      {32, 0.0199, 0, 0.0199 * U},        // up to 20 mm
      {32, 0.021, -1, 0.0199 * U},        //
      {33, 0.011, -1, 0.001 * U},         //
      {3, kNaN, -1, 0.001 * U},           // non-finite values never reach a setting
      {0, kInf, -1, 0.001 * U},           //
      {5, 1e305, -1, 0.001 * U},          // overflows in internal units
  };
  // A known starting value for every number, so that a row refused without an earlier accepted
  // one, such as 16 or 33, can name the unchanged storage. Going through the setter would not
  // reach the engine numbers.
  for (int n = 0; n < LYT_NDBLPAR; n++) lyt_dpar(n) = 0.001 * U;
  lyt_dpar(11) = lyt_dpar(12) = 0;
  for (const auto &k : cases) {
    EXPECT_EQ(setd(k.n, k.value), k.result) << k.n << " " << k.value;
    EXPECT_NEAR(lyt_dpar(k.n), k.stored, 1e-9) << k.n << " " << k.value;
  }
}

// Each number has its own conversion on the way to the engine. 13 is sent in internal units, 14
// and 15 as given, and router distances in inches: 0.00127 m / 0.0254 is the 0.05 of the last row.
// The read must undo the same conversion.
TEST_F(UlPar, EngineDistancesReachTheFakesConvertedAndReadBack) {
  fakeengine();
  const struct {
    int n;
    double value;
    const char *call;
  } cases[] = {
      {13, 0.001, "a_setdist 2 37.7953"},  // placer distance in internal units
      {14, 0.5, "a_setdist 3 0.5"},        // placer parameters without conversion
      {15, 2.0, "a_setdist 4 2"},          //
      {18, 0.0254, "r_setdist 0 1"},       // router distances in inch
      {22, 0.000254, "r_setdist 4 0.01"},  //
      {26, 0.00127, "r_setdist 8 0.05"},   //
  };
  for (const auto &k : cases) {
    g_eng.clear();
    EXPECT_EQ(setd(k.n, k.value), 0) << k.n;
    ASSERT_FALSE(g_eng.empty());
    EXPECT_EQ(g_eng[0], k.call);
    double v = 0;
    EXPECT_EQ(getd(k.n, &v), 0) << k.n;
    EXPECT_DOUBLE_EQ(v, k.value) << "read back unchanged: " << k.n;
  }
  // 999 inches is above the 900 the fake router takes. The factor turns it into the metres the
  // function expects.
  EXPECT_EQ(setd(18, 999 * 0.0254), -1) << "refused by the router";
  double v = 0;
  // Number 19 is router distance 1, which no row has stored, so fakegetdist answers -1 and this
  // must come out as a refusal, not as a length.
  EXPECT_EQ(getd(19, &v), -1) << "a distance the router does not answer";
}

// ---- String parameters --------------------------------------------------------------------

TEST_F(UlPar, EveryStringNumberStoresOrKeepsItsText) {
  // Filled through the reference, since a write to a read-only number by the function would have
  // no effect and leave nothing to compare.
  for (int n = 0; n < LYT_NSTRPAR; n++) *lyt_strparref(n) = "old";
  for (int n = 0; n < LYT_NSTRPAR; n++) {
    // A write to a read-only text answers 0 and is ignored, unlike the read-only integers, which
    // answer -1. Number 4 isn't read here, because its answer depends on the text in the cell.
    const bool ro = n == 0 || n == 1 || n == 4 || n == 9;
    EXPECT_EQ(sets(n, "abc"), 0) << n;
    EXPECT_EQ(*lyt_strparref(n), ro ? "old" : "abc") << n;
    if (n != 4) {
      EXPECT_EQ(gets(n), ro ? "old" : "abc") << n;
    }
  }
  const struct {
    int n;
    const char *value;
    const char *stored;
  } empties[] = {{2, "", "abc"}, {3, "", "abc"}, {5, "", "abc"}, {8, "", ""}, {10, "", ""}};
  for (const auto &k : empties) {
    EXPECT_EQ(sets(k.n, k.value), 0) << k.n;
    EXPECT_EQ(*lyt_strparref(k.n), k.stored) << "empty text to " << k.n;
  }
  // Longer than the largest limit of 200, so each row has to cut. Overlong text is shortened to
  // its first characters and the call still answers 0.
  const std::string longtext(250, 'x');
  const struct {
    int n;
    size_t max;
  } cuts[] = {{2, 200}, {3, 200}, {5, 40}, {6, 40}, {7, 40}, {8, 60}, {10, 200}};
  for (const auto &k : cuts) {
    EXPECT_EQ(sets(k.n, longtext.c_str()), 0);
    EXPECT_EQ(*lyt_strparref(k.n), longtext.substr(0, k.max)) << k.n;
  }
  for (int n : {-1, LYT_NSTRPAR}) {
    EXPECT_EQ(sets(n, "x"), -1);
    EXPECT_EQ(gets(n), "<-1>");
  }
}

// The answer is worked out from the text in the cell and the placed parts, not from a stored
// string. ic1 and ic2 are taken, so ic1 leads to ic3.
TEST_F(UlPar, StringFourIsTheNextFreePartName) {
  const int pkg = ldmitem::macro(101, "pkg");
  place(ldmitem::ref("ic1", 0, 0, 0, 0, 0, pkg));
  place(ldmitem::ref("ic2", 100, 0, 0, 0, 0, pkg));
  EXPECT_EQ(gets(4, "ic1"), "ic3");
  EXPECT_EQ(gets(4, "r7"), "r7") << "a free name is its own next";
  EXPECT_EQ(gets(4, ""), "<-1>") << "no text in the cell";
}

// ---- Mode functions -----------------------------------------------------------------------

TEST_F(UlPar, ModeSettersTakeTheirValuesAndRefuseOthers) {
  // The rows run in order, and a refused one expects the value left by the row before: 13 is
  // refused and the mode stays 7. The accepted segment modes aren't one range, since 7 and 12 are
  // taken but 8 is not.
  const struct {
    const char *set, *get;
    int value, result, after;
  } cases[] = {
      {"lyt_setsegmovmode", "lyt_getsegmovmode", 8, -1, 0},
      {"lyt_setsegmovmode", "lyt_getsegmovmode", 12, 0, 12},
      {"lyt_setsegmovmode", "lyt_getsegmovmode", 7, 0, 7},
      {"lyt_setsegmovmode", "lyt_getsegmovmode", 13, -1, 7},
      {"lyt_setautocornins", "lyt_getautocornins", 3, 0, 3},
      {"lyt_setautocornins", "lyt_getautocornins", 4, -1, 3},
      {"lyt_setlaydefmode", "lyt_getlaydefmode", 2, 0, 2},
      {"lyt_setlaydefmode", "lyt_getlaydefmode", -1, -1, 2},
      {"lyt_setlayerdefault", "lyt_getlayerdefault", 1234, 0, 1234},
      {"lyt_setpickmode", "lyt_getpickmode", 2, 0, 2},
      {"lyt_setpickmode", "lyt_getpickmode", 3, -1, 2},
      {"lyt_setviaoptmode", "lyt_getviaoptmode", 1, 0, 1},
      {"lyt_setviaoptmode", "lyt_getviaoptmode", 2, -1, 1},
      {"lyt_setdrcmarkmode", "lyt_getdrcmarkmode", 1, 0, 1},
      {"lyt_setdrcmarkmode", "lyt_getdrcmarkmode", 2, -1, 1},
      {"lyt_setdrcdisable", "lyt_getdrcdisable", 2, -1, 0},
      {"lyt_setmincon", "lyt_getmincon", 9, -1, 7},
      {"lyt_setmincon", "lyt_getmincon", 3, 0, 3},
  };
  // Gives the refused 9 in the table a known value to leave behind.
  ldm_setminconmode(7);
  for (const auto &k : cases) {
    EXPECT_EQ(c.ri(k.set, {UlCall::I(k.value)}), k.result) << k.set << " " << k.value;
    EXPECT_EQ(c.ri(k.get, {}), k.after) << k.get;
  }
  EXPECT_EQ(c.ri("lyt_setlayerdefault", {}), -1) << "without parameter";
  led_st().drccomplete = 1;
  EXPECT_EQ(c.ri("lyt_getdrcstatus", {}), 1);
  EXPECT_EQ(c.ri("lyt_setdrcdisable", {UlCall::I(1)}), 0);
  EXPECT_EQ(led_st().drccomplete, 0) << "switching the check off clears the complete state";
  EXPECT_EQ(c.ri("lyt_getdrcstatus", {}), 0);
}

TEST_F(UlPar, ChangesOfTheLayoutAreRefusedWhileACommandRuns) {
  ldm_setminconmode(7);
  ldm_elem.state.T = 2;
  led_st().cmdlevel = 1;
  led_st().cmdid = 300;  // not a view command
  EXPECT_EQ(c.ri("lyt_setmincon", {UlCall::I(3)}), -1);
  EXPECT_EQ(c.ri("lyt_setplantoplay", {UlCall::I(4)}), -1);
  EXPECT_EQ(c.ri("zz0051_lyt_drcerrorhide", {UlCall::S("id"), UlCall::I(1)}), -1);
  EXPECT_EQ(ldm_getminconmode(), 7);
  EXPECT_EQ(ldm_elem.state.T, 2);
  // The command level is still 1, so it's the command number alone that now lets the change
  // through.
  led_st().cmdid = 101;  // a view command
  EXPECT_EQ(c.ri("lyt_setmincon", {UlCall::I(3)}), 0);
  EXPECT_EQ(ldm_getminconmode(), 3);
}

TEST_F(UlPar, LayerStackValues) {
  // From 101 on the last column is the value less 98: 101 gives 3 and 197 gives 99. 198 would give
  // 100 and is refused, so it and -1 expect the numbers of the row for 197.
  const struct {
    int value, result, t, b, l;
  } cases[] = {
      {0, 0, 0, 0, 0},    {99, 0, 99, 0, 99},  {100, 0, 1, 0, 1},  {101, 0, 1, 1, 3},
      {197, 0, 1, 1, 99}, {198, -1, 1, 1, 99}, {-1, -1, 1, 1, 99},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(c.ri("lyt_setplantoplay", {UlCall::I(k.value)}), k.result) << k.value;
    EXPECT_EQ(ldm_elem.state.T, k.t) << k.value;
    EXPECT_EQ(ldm_elem.state.B, k.b) << k.value;
    EXPECT_EQ(ldm_elem.state.L, k.l) << k.value;
  }
  led_st().elemclass = ldm_elem.cls = 101;
  EXPECT_EQ(c.ri("lyt_setplantoplay", {UlCall::I(5)}), -1) << "layouts only";
  EXPECT_EQ(ldm_elem.state.T, 1);
}

TEST_F(UlPar, LayerClassesAndThePreferredLayer) {
  const struct {
    int layer, cls, bits;
  } cases[] = {
      {0, 11, 1 | 2 | 8},
      {99, 11, 1 | 2 | 8},
      {-1, 10, 2 | 8},
      {-5, 10, 2 | 8},
      {-6, 10, 2 | 8},
      {1024, 12, 4 | 8},
      {1024 + 16 * 99 + 2, 12, 4 | 8},
      {1024 + 3, 0, 0},
      {1024 + 16 * 100, 0, 0},
      {768, 16, 16},
      {779, 16, 16},
      {780, 0, 0},
      {100, 0, 0},
      {-2, 0, 0},
      {-16384, 0, 0},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(lyt_ullayerclass(k.layer), k.cls) << k.layer;
    EXPECT_EQ(lyt_ullayerbits(k.layer), k.bits) << k.layer;
    // Set afresh for each row. 77 and mode 1 are results no accepted row gives, so a refusal that
    // changed either of them would show.
    led_st().picklayer = 77;
    led_st().pickmode = 1;
    const bool ok = k.bits & LYT_ULB_KEEPOUT;
    EXPECT_EQ(c.ri("lyt_setpickpreflay", {UlCall::I(k.layer)}), ok ? 0 : -1) << k.layer;
    EXPECT_EQ(c.ri("lyt_getpickpreflay", {}), ok ? k.layer : 77);
    EXPECT_EQ(led_st().pickmode, ok ? 0 : 1) << "pick mode 1 becomes 0";
  }
}

TEST_F(UlPar, WideDrawAndPathWidths) {
  EXPECT_EQ(c.ri("lyt_setwidedraw", {UlCall::D(0.002)}), 0);
  EXPECT_NEAR(c.rd("lyt_getwidedraw", {}), 0.002, 1e-12);
  // 1e300 doesn't overflow here, as it is about 3.8e304 in internal units, but it's refused all
  // the same.
  for (double bad : {0.0, -0.001, kNaN, 1e300})
    EXPECT_EQ(c.ri("lyt_setwidedraw", {UlCall::D(bad)}), -1) << bad;
  EXPECT_NEAR(c.rd("lyt_getwidedraw", {}), 0.002, 1e-12);

  EXPECT_EQ(c.ri("lyt_setpathwidth", {UlCall::D(0.0003), UlCall::D(0.001)}), 0);
  EXPECT_EQ(c.ri("lyt_getpathwidth", {UlCall::D(0), UlCall::D(0)}), 0);
  EXPECT_NEAR(c.ad(1), 0.0003, 1e-12);
  EXPECT_NEAR(c.ad(2), 0.001, 1e-12);
  EXPECT_NEAR(lyt_widewidth(), 0.001 * U, 1e-9);
  EXPECT_EQ(c.ri("lyt_setpathwidth", {UlCall::D(0), UlCall::D(0.001)}), -1);
  // The first width is valid and differs from the stored 0.0003. The check of stdwidth below shows
  // that it isn't taken over when the second width is refused.
  EXPECT_EQ(c.ri("lyt_setpathwidth", {UlCall::D(0.001), UlCall::D(-1)}), -1);
  EXPECT_EQ(c.ri("lyt_setpathwidth", {UlCall::D(0.001)}), -1);
  EXPECT_EQ(c.ri("lyt_setpathwidth", {UlCall::D(kInf), UlCall::D(0.001)}), -1);
  EXPECT_NEAR(led_st().stdwidth, 0.0003 * U, 1e-9);
  EXPECT_EQ(c.ri("lyt_getpowlayerrcnt", {}), 0) << "no power layer errors";
}

TEST_F(UlPar, APreferredLayerOverACoveredWorkAreaRunsTheZoomEvent) {
  vis_pop.covered = 1;
  EXPECT_EQ(c.ri("lyt_setpickpreflay", {UlCall::I(2)}), 0);
  // Cleared before the expectations, because vis_pop is shared state and later tests count on an
  // uncovered work area.
  vis_pop.covered = 0;
  EXPECT_EQ(lyttest::ncalls("prog 1 16388@"), 1) << "instead of a refresh";
  EXPECT_EQ(led_st().picklayer, 2);
}

// ---- Snap points --------------------------------------------------------------------------

TEST_F(UlPar, CornerSnapCollectsThePointsOfTheEnabledClasses) {
  // No two elements share an x coordinate, and each class has coordinates of its own, so a
  // coordinate found in the lists tells which class put it there.
  place(ldmitem::line(1, 10, {{100, 200}, {300, 400}}));
  place(ldmitem::text("T", 500, 600, 0, 1, 1, 0));
  place(ldmitem::drill(700, 800, 10));
  place(ldmitem::poly(5, 1024, {{900, 1000}, {1100, 1000}}));
  EXPECT_EQ(led_cmdhelpers().buildsnapgrid, led_buildsnapgrid) << "the command helper";
  // The x and y values are looked up in separate lists, so this doesn't prove that the two belong
  // to one point. It's enough here because of the distinct coordinates.
  auto has = [](double x, double y) { return vis_gridfindx(x) >= 0 && vis_gridfindy(y) >= 0; };
  const struct {
    int mode, pathmask, textmask, polymask;
    bool path, text, poly;
  } cases[] = {
      {1, 1, 1, 1, true, true, true},
      {1, 0, 1, 1, false, true, true},    // layout traces not enabled
      {1, 2, 0, 0, false, false, false},  // only part traces; no texts, no doc lines
      {2, 1, 1, 1, true, true, true},     // the view holds everything
      {0, 1, 1, 1, false, false, false},  // off: the lists are cleared
  };
  for (const auto &k : cases) {
    vis_gridclr();
    // A leftover point that must vanish in every mode, also in mode 0, where nothing is collected
    // afterwards.
    vis_gridadd(-5000, -5000);
    lyt_ipar(117) = k.pathmask;
    lyt_ipar(118) = k.textmask;
    // The placed polygon is of kind 5, and its mask is number 118 + 5 = 123. The masks must be set
    // before the mode, since setting number 7 builds the lists.
    lyt_ipar(118 + 5) = k.polymask;
    EXPECT_EQ(seti(7, k.mode), 0);
    EXPECT_FALSE(has(-5000, -5000)) << "lists cleared first";
    EXPECT_EQ(has(100, 200) && has(300, 400), k.path) << k.mode << k.pathmask;
    EXPECT_EQ(has(500, 600), k.text) << k.mode << k.textmask;
    EXPECT_EQ(has(900, 1000) && has(1100, 1000), k.poly) << k.mode << k.polymask;
    EXPECT_EQ(has(700, 800), k.mode != 0) << "drill holes always";
    EXPECT_EQ(vis_snap.gridmode, k.mode) << "the window library snaps in that mode";
  }
  vis_snap.gridmode = 0;
}

// ---- Installation -------------------------------------------------------------------------

TEST_F(UlPar, AfterTheInstallationNoLayoutSlotIsUnbuiltAndOthersAreRefused) {
  // The two handlers are fetched as samples to compare against. If they were the same, the checks
  // in the loop couldn't tell an unbuilt function from a refused one.
  const UliHandler notimpl = uli_gethandler(-1);
  const UliHandler notavail = uli_gethandler(opk_findsysfunc("ixm_asklayer"));
  ASSERT_NE(notimpl, notavail);
  int served = 0, refused = 0;
  for (int k = 0; k < OPK_NSYSFUNC; k++) {
    const OpkSysFunc &f = opk_sysfuncs[k];
    // Reserved slots have a null name, from which a std::string must not be built.
    const std::string name = f.name ? f.name : "";
    // rfind with position 0 can match just at the start, so this is a test for the prefix.
    const bool lyt = name.rfind("lyt_", 0) == 0 || name.rfind("zz0051_lyt_", 0) == 0;
    if (lyt) {
      EXPECT_NE(uli_gethandler(k), notimpl) << name;
      served++;
    }
    if (!(f.callermask & 0x40)) {
      EXPECT_EQ(uli_gethandler(k), notavail) << name;
      refused += !name.empty();  // reserved numbers have no name
    }
  }
  // Fixed totals guard against a loop that matches too little: without them a changed prefix or
  // mask could skip slots unnoticed. They have to be adjusted when functions are added to the
  // table.
  EXPECT_EQ(served, 69);
  EXPECT_EQ(refused, 258);
  EXPECT_EQ(c.call("ixm_asklayer", {}), -1);
  EXPECT_EQ(uli_err.code, ULI_ERR_OTHERMOD);
}

}  // namespace
