// The small prompts and popup choices of the schematic commands: angles and lengths typed on the
// message line under dgr's profile and its dialogs kept under dgr's keys, the pen number, a
// real number within limits, a text, the object kind popups and the class check.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dgr_dlgfx.h"
#include "led_state.h"
#include "rtp_ask.h"
#include "sed_askattr.h"
#include "sed_askpop.h"
#include "sed_asksize.h"
#include "sed_askval.h"
#include "sed_cmd.h"
#include "sed_elem.h"
#include "sed_gridmenu.h"
#include "sed_types.h"
#include "vis_iact.h"

namespace {

using namespace dgrdlg;

constexpr double PI = 3.141592653589793;
constexpr double MM = 37.795275590551185;

// A text answer with the keep flag: the prompt takes it, no dialog is shown.
void answer(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }

// Runs each prompt test under the profile that sed_profile() sets up. The profile lives in the
// shared led_st() state, so the fixture copies it before the change and puts it back afterwards;
// otherwise the setting would carry over into later tests.
class Prompt : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    // The copy has to be taken before sed_profile() runs, or TearDown would restore the changed
    // profile.
    saved_ = led_st().profile;
    sed_profile();
  }
  void TearDown() override {
    led_st().profile = saved_;
    DlgTest::TearDown();
  }
  LedProfile saved_;
};

TEST_F(Prompt, AnglesAndLengthsTyped) {
  // Typed angles are degrees unless they end in "r", and the result is brought into one turn: 450
  // - 360 = 90 degrees gives PI / 2, and -90 + 360 = 270 degrees gives 3 * PI / 2. The radian
  // value comes back as typed.
  struct Angle {
    const char *typed;
    double want;
  } angles[] = {{"450", PI / 2}, {"-90", 3 * PI / 2}, {"3.14159r", 3.14159}};
  for (const Angle &a : angles) {
    SCOPED_TRACE(a.typed);
    answer(a.typed);
    double v = 0;
    EXPECT_EQ(rtp_askangle(&v, "Winkel ? "), 0);
    EXPECT_NEAR(v, a.want, 1e-9);
  }
  // A plain number is millimetres and may use a decimal comma, while a trailing inch sign switches
  // to inches: 1 inch is 25.4 * MM = 960 units.
  struct Length {
    const char *typed;
    double want;
  } lengths[] = {{"1\"", 960}, {"2,5", 94.48818897637796}};
  for (const Length &l : lengths) {
    SCOPED_TRACE(l.typed);
    answer(l.typed);
    double v = 0;
    EXPECT_EQ(rtp_asklength(&v, "Laenge (%.2f) ? ", 0), 0);
    EXPECT_NEAR(v, l.want, 1e-9);
  }
}

TEST_F(Prompt, DialogsAreKeptUnderDgrsKeys) {
  double v = 1, a = 1, x = 1, y = 1;
  // The dialog action is set up before the call that opens the dialog, because that call returns
  // only once the dialog has been answered.
  check([] { ok(); });
  EXPECT_EQ(rtp_asklength(&v, "Laenge (%.2f) ? ", 0), 0);
  check([] { ok(); });
  EXPECT_EQ(rtp_askangle(&a, "Winkel"), 0);
  check([] { ok(); });
  EXPECT_EQ(rtp_gridxydialog("Raster", &x, &y), 0);
  double w = 0, h = 0;
  // A result of 0 means a position is on record under that key; one key is expected for each of
  // the three dialogs confirmed above.
  for (int key : {1015, 1016, 1019}) EXPECT_EQ(vis_dialgetpos(key, &w, &h), 0) << key;
}

TEST_F(Prompt, PenNumberRealAndText) {
  // The pen prompt asks again after a bad entry: "0" and "x" are both used up before 99 is
  // accepted. An empty answer or \x03 ends it with -1 and leaves the pen at its starting 5.
  struct Pen {
    std::vector<const char *> typed;
    int result, pen;
  } pens[] = {{{"7"}, 0, 7}, {{"0", "x", "99"}, 0, 99}, {{""}, -1, 5}, {{"\x03"}, -1, 5}};
  for (const Pen &p : pens) {
    SCOPED_TRACE(p.typed.front());
    for (const char *t : p.typed) answer(t);
    int pen = 5;
    EXPECT_EQ(sed_askpennum(&pen), p.result);
    EXPECT_EQ(pen, p.pen);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  // Unlike the pen prompt, this one does not ask again: a value outside 0.1 to 100, or one that is
  // no number, gives -1 at once. The caller's 1 then stays as it was and the message line stays
  // empty. The upper limit itself is accepted.
  struct Real {
    const char *typed;
    int result;
    double value;
  } reals[] = {{"2,5", 0, 2.5}, {"100", 0, 100}, {"0.05", -1, 1}, {"1.2.3", -1, 1},
               {"-1", -1, 1},   {"", -1, 1},     {"\x03", -1, 1}};
  for (const Real &r : reals) {
    SCOPED_TRACE(r.typed);
    answer(r.typed);
    double v = 1;
    vis_msgreset();
    EXPECT_EQ(sed_asknumrange(&v, "Massstab (%s) ? ", 0.1, 100), r.result);
    EXPECT_DOUBLE_EQ(v, r.value);
    EXPECT_EQ(msgline(), "");
  }
  char text[SED_ASKTEXTMAX + 1] = "old";
  answer("");
  EXPECT_EQ(sed_asktext(text), -1);
  answer("new text");
  EXPECT_EQ(sed_asktext(text), 0);
  EXPECT_STREQ(text, "new text");
}

TEST_F(Prompt, ObjectKindsAndClasses) {
  vistest::freshmenus();
  sed_menumsgreset();
  ASSERT_EQ(sed_menubar(), 0);
  // Kind starts at 99, so 99 in the table means the call left it alone. A kind of -1 with result 0
  // is a valid choice and not a cancel. The class decides what a pick means: entry 1 yields kind
  // 18 for a plan but -1 as the result for a symbol.
  struct Case {
    int cls, withall, pick, result, kind;
  } cases[] = {
      {SED_CLASS_PLAN, 1, 0, 0, 3},     {SED_CLASS_PLAN, 1, 1, 0, 18},
      {SED_CLASS_PLAN, 0, 2, 0, 16},    {SED_CLASS_PLAN, 0, 3, 0, 17},
      {SED_CLASS_PLAN, 1, 4, 0, -1},    {SED_CLASS_PLAN, 0, 4, 0, -1},
      {SED_CLASS_PLAN, 1, 5, -1, 99},   {SED_CLASS_MARKER, 1, 0, -1, 99},
      {SED_CLASS_SYMBOL, 1, 1, -1, 99}, {SED_CLASS_SYMBOL, 1, 0, 0, 3},
  };
  // The class is global state that the loop overwrites, so it is kept here and restored after the
  // last case.
  const int cls = sed_elem.cls;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.cls) + " pick " + std::to_string(c.pick));
    sed_elem.cls = c.cls;
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.pick, 0, 0x10), 0);
    int kind = 99;
    EXPECT_EQ(sed_askobjkind(&kind, c.withall), c.result);
    EXPECT_EQ(kind, c.kind);
  }
  sed_elem.cls = cls;
  // The loop does not check that every menu answer was taken; one left in the queue would be read
  // by a later prompt.
  vis_clriactqueue();
  vis_menureset();
  vis_menudispreset();
  // Class numbers 800 to 803 pass; the neighbours 799 and 804 test both edges.
  for (int k : {799, 800, 803, 804, -1}) EXPECT_EQ(sed_chkclass(k), k >= 800 && k <= 803 ? 0 : -1);
}

// Attribute names paged by 12 in list menu 117 (13 names: two pages), the value prompt, and the
// name pattern question with its default and check.
TEST_F(Prompt, AttributeNamesValuesAndNamePattern) {
  vistest::freshmenus();
  sed_menumsgreset();
  ASSERT_EQ(sed_menubar(), 0);
  std::vector<std::string> names;
  // The names run from a10 to a22, so the digits minus 10 give the index in the list.
  for (int i = 0; i < 13; ++i) names.push_back("a" + std::to_string(i + 10));
  struct Pick {
    std::vector<int> entries;  // menu entries chosen in turn
    int result;
    const char *name;
  } picks[] = {
      {{3}, 0, "a13"},          // first page
      {{12, 0}, 0, "a22"},      // "%&Naechste" (after the 12 names), then the 13th name
      {{12, 1, 11}, 0, "a21"},  // forward, "%&Vorherige" back (after the one name)
      {{13}, -1, "old"},        // "%&Abbruch" of the first page
      {{12, 2}, -1, "old"},     // "%&Abbruch" of the second page
  };
  for (const Pick &p : picks) {
    SCOPED_TRACE(p.name);
    // All picks are queued before the single call, since paging happens inside it. Entry numbers
    // start again at 0 on each page: entry 0 of the second page is index 12, a22.
    for (int e : p.entries)
      ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
    char name[41] = "old";
    EXPECT_EQ(sed_askattrname(name, names), p.result);
    EXPECT_STREQ(name, p.name);
    EXPECT_EQ(vis_iactcount(), 0);
    vis_clriactqueue();
  }
  vis_menureset();
  vis_menudispreset();

  char value[201] = "10k";
  // An empty value is a valid answer here and clears the buffer, whereas sed_asktext() returns -1
  // for empty input.
  answer("");
  EXPECT_EQ(sed_askattrvalue(value), 0);
  EXPECT_STREQ(value, "");
  std::snprintf(value, sizeof value, "%s", "10k");
  answer("\x03");
  EXPECT_EQ(sed_askattrvalue(value), -1);

  struct Pat {
    const char *current, *typed;
    int result;
    const char *out, *msg;
  } pats[] = {
      {nullptr, "R??", 0, "r??", ""},
      {"ic*", "u*x", 0, "u*x", ""},
      {nullptr, "", -1, "-", ""},
      {nullptr, "\x03", -1, "-", ""},
      {nullptr, "r??x?", -1, "-", "Ungueltiger Name!"},
      {nullptr, "r$?", -1, "-", "Ungueltiger Name!"},
  };
  for (const Pat &p : pats) {
    SCOPED_TRACE(p.typed);
    vis_msgreset();
    answer(p.typed);
    char out[41] = "-";
    EXPECT_EQ(sed_namepatdialog(out, p.current), p.result);
    EXPECT_STREQ(out, p.out);
    EXPECT_EQ(msgline(), p.msg);
  }
}

// The grid popup: its preselection, a step, no grid, no change, and another grid typed when a
// queued answer keeps the dialog closed.
TEST_F(Prompt, GridPopup) {
  // Entry 9 is the preselection for whatever the fixed steps cannot express: unequal x and y, or a
  // step such as 3 mm. A tiny grid of 0.004 counts as no grid, entry 10.
  struct Preset {
    double x, y;
    int entry;
  } presets[] = {{MM, MM, 5},           {MM, MM / 2, 9},         {0.004, 0.004, 10},
                 {10 * MM, 10 * MM, 1}, {0.1 * MM, 0.1 * MM, 8}, {3 * MM, 3 * MM, 9}};
  for (const Preset &p : presets) EXPECT_EQ(sed_gridpreset(p.x, p.y), p.entry) << p.x << " " << p.y;
  vistest::freshmenus();
  sed_menumsgreset();
  ASSERT_EQ(sed_menubar(), 0);
  // The grid starts at 1 mm by 2 mm, so an unchanged pair is easy to tell from a chosen one. In
  // the last case x is typed but y is cancelled, and neither value may change.
  struct Case {
    int pick;
    std::vector<const char *> typed;
    int result;
    double x, y;
  } cases[] = {{2, {}, 0, 5 * MM, 5 * MM},
               {10, {}, 0, 0, 0},
               {0, {}, -1, MM, 2 * MM},
               {9, {"2", "3"}, 0, 2 * MM, 3 * MM},
               {9, {"2", "\x03"}, -1, MM, 2 * MM}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pick);
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, c.pick, 0, 0x10), 0);
    // The lengths are queued behind the menu pick because the popup is answered first.
    for (const char *t : c.typed) answer(t);
    double x = MM, y = 2 * MM;
    EXPECT_EQ(sed_gridmenu("Eingaberaster", &x, &y), c.result);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  vis_clriactqueue();
  vis_menureset();
  vis_menudispreset();
}

TEST_F(Prompt, SymbolAndLabelSizesTyped) {
  // One letter picks a fixed size, in either case, and "m" asks for width and height in
  // millimetres. The letters depend on the call: "s" is valid only for labels and "c" only for
  // symbols. On failure the starting 1, 1 and origin 5 must survive.
  struct Case {
    bool label;
    std::vector<const char *> typed;
    int result;
    double w, h;
    const char *msg;
  } cases[] = {
      {false, {"c"}, 0, 50 * MM, 90 * MM, ""},
      {false, {"D"}, 0, 15 * MM, 10 * MM, ""},
      {false, {"m", "20", "30"}, 0, 20 * MM, 30 * MM, ""},
      {false, {"m", "0", "30"}, -1, 1, 1, ""},  // the box "Ungueltige Symbolgroesse angegeben!"
      {false, {"s"}, -1, 1, 1, "Ungueltiger Name!"},
      {false, {""}, -1, 1, 1, ""},
      {true, {"s"}, 0, 15 * MM, 10 * MM, ""},
      {true, {"c"}, -1, 1, 1, "Ungueltiger Name!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.front());
    vis_msgreset();
    for (const char *t : c.typed) answer(t);
    double w = 1, h = 1;
    int origin = 5;
    EXPECT_EQ(c.label ? sed_asklabelsize(&w, &h, &origin) : sed_asksymsize(&w, &h, &origin),
              c.result);
    EXPECT_NEAR(w, c.w, 1e-9);
    EXPECT_NEAR(h, c.h, 1e-9);
    EXPECT_EQ(origin, c.result == 0 ? 0 : 5);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

// The dialog: Y left at 0 is refused with the dialog again; a preset takes the chosen origin.
TEST_F(Prompt, SymbolSizeDialog) {
  check([] {
    settext("X:", 1, "20");
    ok();
  });
  // This action serves the dialog that returns after the refusal. It has no ok(), as pressing the
  // preset also closes the dialog.
  check([] {
    press("mittig");
    press("15 mm x 15 mm");
  });
  double w = 0, h = 0;
  int origin = -1;
  EXPECT_EQ(sed_asksymsize(&w, &h, &origin), 0);
  EXPECT_EQ(shown(), std::vector<std::string>{"Ungueltige Symbolgroesse angegeben!"});
  EXPECT_NEAR(w, 15 * MM, 1e-9);
  EXPECT_NEAR(h, 15 * MM, 1e-9);
  EXPECT_EQ(origin, 1);
  check([] {
    settext("X:", 1, "12");
    settext("Y:", 1, "8");
    ok();
  });
  EXPECT_EQ(sed_asklabelsize(&w, &h, &origin), 0);
  EXPECT_NEAR(w, 12 * MM, 1e-6);
  EXPECT_NEAR(h, 8 * MM, 1e-6);
  EXPECT_EQ(origin, 0);  // "links unten", as the dialog opens
  // The marker's "Elementgroesse" opens on "mittig"; its prompt form asks the two lengths.
  check([] {
    settext("X:", 1, "4");
    settext("Y:", 1, "2");
    ok();
  });
  // Origin still holds 0 from the label dialog, so the 1 expected below must be set by this call.
  EXPECT_EQ(sed_askmarkersize(&w, &h, &origin), 0);
  EXPECT_NEAR(w, 4 * MM, 1e-6);
  EXPECT_NEAR(h, 2 * MM, 1e-6);
  EXPECT_EQ(origin, 1);
  // With answers queued the same function prompts for the lengths instead of opening its dialog;
  // the zero height makes it fail.
  answer("6");
  answer("0");
  EXPECT_EQ(sed_askmarkersize(&w, &h, &origin), -1);
  EXPECT_EQ(shown().back(), "Ungueltige Elementgroesse angegeben!");
}

}  // namespace
