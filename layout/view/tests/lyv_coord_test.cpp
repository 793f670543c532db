// Typed coordinate input: the message-line forms of the relative and absolute jumps answered
// from queued text interactions (with their element limit questions), the coordinate dialog's
// cartesian and polar pages driven by synthesized dialog input, the User Language coordinate
// and length hooks and the prompt format guard.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "led_ask.h"
#include "led_coord.h"
#include "led_hooks.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyv_board.h"
#include "lyv_inputfx.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

using lyvtest::LyvTest;

constexpr double MM = 37.795275590551185;  // units per millimetre
constexpr char CANCEL[] = "\x03";
constexpr char OUTSIDE[] = "Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?";

void text(const char *t) { ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0); }
void texts(const std::vector<const char *> &answers) {
  for (const char *a : answers) text(a);
}

// Boxes shown through the platform routine: their texts, answered from a list (then "no").
std::vector<std::string> g_boxes;
std::deque<bool> g_yes;
int fakebox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  bool yes = !g_yes.empty() && g_yes.front();
  if (!g_yes.empty()) g_yes.pop_front();
  return yes ? VIS_ANS_OK : VIS_ANS_CANCEL;
}

class Coord : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    lyvinput::definemenus(false);
    vis_snap.off = 1;
    vis_clriactqueue();
    vis_abortcount = 0;
    vis_boxshow = fakebox;
    g_boxes.clear();
    g_yes.clear();
    vis_clrmsg();
    LedState &s = led_st();
    s.originx = 100, s.originy = 200;
    vis_pointer.x = vis_pointer.y = -1;
  }
  void TearDown() override {
    vis_boxshow = nullptr;
    vis_entry.idlefn = nullptr;
    vis_clriactqueue();
    vis_dlgreset();
    vis_menureset();
    LyvTest::TearDown();
  }
};

// ---- Message-line forms -------------------------------------------------------------------

struct LineCase {
  const char *name;
  bool rel;
  int inch, dyn;
  double ox, oy;  // element origin
  double x, y;    // the point handed to the jump
  std::vector<const char *> answers;
  int result;
  double px, py;  // the current point afterwards (-1, -1: unchanged)
  int dynafter;
};

TEST_F(Coord, MessageLineFormsWithTheirLimitQuestions) {
  LedState &s = led_st();
  const double M = MM, R = 1000 + MM;  // R: 1000 plus one millimetre
  // Workspace 0 .. 3840 (4 inches) in both directions.
  const LineCase cases[] = {
      {"absolute mm", false, 0, 0, 100, 200, 0, 0, {"10", "20"}, 0, 100 + 10 * M, 200 + 20 * M, 0},
      {"relative mm", true, 0, 0, 100, 200, 1000, 1000, {"1", "-2"}, 0, R, 1000 - 2 * M, 0},
      {"absolute polar", false, 0, 0, 100, 200, 0, 0, {"@", "10", "90"}, 0, 100, 200 + 10 * M, 0},
      {"relative polar", true, 0, 0, 0, 0, 1000, 1000, {"@", "1", "180"}, 0, 1000 - M, 1000, 0},
      {"negative radius", true, 0, 0, 0, 0, 1000, 1000, {"@", "-1", "0"}, 0, 1000 - M, 1000, 0},
      {"relative x on the limit: no", true, 1, 0, 0, 0, 2880, 1000, {"1", "n"}, -1, -1, -1, 0},
      {"relative x on the limit: yes",
       true,
       1,
       0,
       0,
       0,
       2880,
       1000,
       {"1", "j", "0"},
       0,
       3840,
       1000,
       1},
      {"relative y on the lower limit",
       true,
       1,
       0,
       0,
       0,
       960,
       960,
       {"0", "-1", "n"},
       -1,
       -1,
       -1,
       0},
      {"absolute on the limits", false, 1, 0, 0, 0, 0, 0, {"4", "0"}, 0, 3840, 0, 0},
      {"absolute x beyond", false, 1, 0, 0, 0, 0, 0, {"4.1", "n"}, -1, -1, -1, 0},
      {"absolute y beyond: yes", false, 1, 0, 0, 0, 0, 0, {"1", "5", "j"}, 0, 960, 4800, 1},
      {"polar asks once", false, 1, 0, 0, 0, 0, 0, {"@", "10", "0", "j"}, 0, 9600, 0, 1},
      {"polar outside: no", true, 1, 0, 0, 0, 1000, 1000, {"@", "10", "0", "n"}, -1, -1, -1, 0},
      {"dynamic limits on", true, 1, 1, 0, 0, 1000, 1000, {"10", "10"}, 0, 10600, 10600, 1},
      {"cancelled x", false, 0, 0, 100, 200, 0, 0, {CANCEL}, -1, -1, -1, 0},
      {"cancelled y", true, 0, 0, 100, 200, 0, 0, {"1", CANCEL}, -1, -1, -1, 0},
      {"cancelled radius", true, 0, 0, 100, 200, 0, 0, {"@", CANCEL}, -1, -1, -1, 0},
      {"invalid x", true, 0, 0, 100, 200, 0, 0, {"1x"}, -1, -1, -1, 0},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.name);
    s.wslx = s.wsly = 0, s.wsux = s.wsuy = 3840;
    s.unit = c.inch, s.dynlimits = c.dyn;
    s.originx = c.ox, s.originy = c.oy;
    vis_pointer.x = vis_pointer.y = -1;
    vis_clriactqueue();
    texts(c.answers);
    int r = c.rel ? led_coordrel(c.x, c.y, 1) : led_coordabs(c.x, c.y, 1);
    EXPECT_EQ(r, c.result);
    EXPECT_NEAR(vis_pointer.x, c.px, 1e-9);
    EXPECT_NEAR(vis_pointer.y, c.py, 1e-9);
    EXPECT_EQ(s.dynlimits, c.dynafter);
    EXPECT_EQ(vis_iactcount(), 0);  // every answer taken: the questions came as listed
    EXPECT_TRUE(g_boxes.empty());
  }
}

// ---- User Language hooks ------------------------------------------------------------------

TEST_F(Coord, UserLanguageCoordinateAndLengthInMetres) {
  constexpr double U = LED_UNITS_PER_METRE, MPU = LED_METRES_PER_UNIT;
  // Absolute (mode 0): the answers are offsets from the origin (100, 200).
  double x = 0.01, y = 0.02;
  texts({"1", "2"});
  EXPECT_EQ(led_askcoord(&x, &y, 0), 0);
  EXPECT_NEAR(x, (100 + MM) * MPU, 1e-15);
  EXPECT_NEAR(y, (200 + 2 * MM) * MPU, 1e-15);
  // Relative (mode 1): from the point handed in.
  x = 0.01, y = 0.02;
  texts({"1", "2"});
  EXPECT_EQ(led_askcoord(&x, &y, 1), 0);
  EXPECT_NEAR(x, 0.011, 1e-12);
  EXPECT_NEAR(y, 0.022, 1e-12);
  // Cancelled: the values stay.
  text(CANCEL);
  EXPECT_EQ(led_askcoord(&x, &y, 1), -1);
  EXPECT_NEAR(x, 0.011, 1e-12);

  struct DistCase {
    const char *answer;
    int flags, result;
    double value;
  };
  const DistCase dist[] = {
      {"2", 0, 0, 0.002}, {"-2", LED_ASK_NEG, 0, -0.002}, {"-2", 0, -1, 0.5},
      {"@", 2, 1, 0.5},   {CANCEL, 0, -1, 0.5},           {"r", LED_ASK_ROUND, 1, 0.5},
  };
  for (const DistCase &c : dist) {
    SCOPED_TRACE(c.answer);
    double v = 0.5;
    text(c.answer);
    EXPECT_EQ(led_askdistmetres(&v, "Abstand ? ", c.flags), c.result);
    EXPECT_NEAR(v, c.value, 1e-12);
  }
  // A program's prompt with conversions of its own is shown, never used as a format.
  double v = 0.5;
  text("3");
  EXPECT_EQ(led_askdistmetres(&v, "%s%s%n %d (%.3f) ? ", 0), 0);
  EXPECT_NEAR(v, 0.003, 1e-12);
  text("3");
  EXPECT_EQ(led_askdistmetres(&v, nullptr, 0), 0);
  EXPECT_NEAR(v * U, 3 * MM, 1e-9);
}

TEST_F(Coord, JumpOutsideTheViewRedraws) {
  led_st().dynlimits = 1;
  struct {
    double x;
    int redraws;
  } cases[] = {{10, 0}, {1000, 1}};  // mm to the right of the view centre (2000, 2000)
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    std::string dx = std::to_string(c.x);
    auto r = rec([&] {
      texts({dx.c_str(), "0"});
      EXPECT_EQ(led_coordrel(2000, 2000, 0), 0);
    });
    EXPECT_EQ(count(r, "clearscreen"), c.redraws);
    EXPECT_NEAR(vis_pointer.x, 2000 + c.x * MM, 1e-6);
  }
}

TEST_F(Coord, PromptFormatKeepsOneConversionOfTheArgument) {
  struct Case {
    const char *prompt;
    int strarg, cap;
    const char *out;
  };
  const Case cases[] = {
      {"Abstand ? ", 0, 100, "Abstand ? "},
      {"Wert (%.3f) ? ", 0, 100, "Wert (%.3f) ? "},
      {"Wert (%s) ? ", 1, 100, "Wert (%s) ? "},
      {"%s", 0, 100, "%%s"},
      {"%f", 1, 100, "%%f"},
      {"%f und %g", 0, 100, "%f und %%g"},
      {"%-08.2e", 0, 100, "%-08.2e"},
      {"%123f %.123f", 0, 100, "%%123f %%.123f"},
      {"%n %d %*f %c", 0, 100, "%%n %%d %%*f %%c"},
      {"100%% sicher", 0, 100, "100%% sicher"},
      {"100%", 0, 100, "100%%"},
      {"abc%", 0, 5, "abc"},  // the escape never cut in half
      {"abcdef", 0, 4, "abc"},
      {"%.3f", 0, 4, ""},
      {"", 0, 1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.prompt);
    char out[100];
    std::memset(out, 'x', sizeof out);
    int n = led_promptformat(c.prompt, c.strarg, out, c.cap);
    EXPECT_STREQ(out, c.out);
    EXPECT_EQ(n, int(std::strlen(c.out)));
  }
  char out[8];
  EXPECT_EQ(led_promptformat(nullptr, 0, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
}

// ---- Dialog form --------------------------------------------------------------------------

// The script: one step per idle pass while a dialog runs (not in the passes after it was
// ended). A dialog or a pointer read that outlasts the script fails instead of hanging.
std::deque<std::function<void()>> g_steps;
int g_passes = 0;
int stepidle() {
  int w = vis_dialwindow(0) && !vis_dialended() ? vis_dialwindow(0) : 0;
  if (w && !g_steps.empty()) {
    std::function<void()> f = g_steps.front();
    g_steps.pop_front();
    g_passes = 0;
    f();
    return 0;
  }
  if (++g_passes > 5000) {
    g_passes = 0;
    if (w)
      plq_dlgsynthkey(w, 0, PLQ_KEY_ESCAPE, 0);
    else if (vis_cmdloop.idlewait)
      throw std::runtime_error("the wait outlasted its script");
  }
  return 0;
}

int win() { return vis_dialwindow(0); }
int itemof(const char *label) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if (std::strcmp(it[i].label, label) == 0) return i;
  return -1;
}
int idof(const char *label) {
  int n, i = itemof(label);
  VisDialItem *it = vis_dialitems(0, &n);
  return it && i >= 0 ? it[i].ctlid : 0;
}
// The control of the field right of a label.
int fieldof(const char *label) {
  int n, i = itemof(label);
  VisDialItem *it = vis_dialitems(0, &n);
  return it && i >= 0 && i + 1 < n ? it[i + 1].ctlid : 0;
}
std::string title() {
  std::string t;
  unsigned flags = 0;
  plq_dlginfo(win(), &t, &flags);
  return t;
}

// What a page showed when the script met it.
struct Seen {
  std::string title;
  int key = -1;
  std::vector<std::string> fields;  // texts of the fields in item order
  bool loop = false, pick = false;
  int mil = -1;  // -1: no unit radios
};
Seen seen() {
  Seen s;
  s.title = title();
  s.key = vis_dialslotkey(0);
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_REAL)
      s.fields.push_back(plq_dlggettext(win(), it[i].ctlid));
  s.loop = itemof("Schleife") >= 0;
  s.pick = itemof("Pick Mitte") >= 0;
  s.mil = itemof("mil") >= 0 ? plq_dlggetcheck(win(), idof("mil")) : -1;
  return s;
}

class CoordDlg : public Coord {
 protected:
  void SetUp() override {
    Coord::SetUp();
    g_steps.clear();
    g_passes = 0;
    vis_entry.idlefn = stepidle;
    LedState &s = led_st();
    s.wslx = s.wsly = 0, s.wsux = s.wsuy = 4000;
  }
  void TearDown() override {
    g_steps.clear();
    Coord::TearDown();
  }
  // A dialog step: note what the page shows, fill fields by label, press a button by label
  // (OK and Cancel by their ids).
  static void page(std::vector<Seen> *log, std::vector<std::pair<const char *, const char *>> set,
                   const char *press) {
    g_steps.push_back([log, set, press] {
      if (log) log->push_back(seen());
      for (auto [label, value] : set) plq_dlgsettext(win(), fieldof(label), value);
      int id = std::strcmp(press, "OK") == 0       ? VIS_DLG_IDOK
               : std::strcmp(press, "Cancel") == 0 ? VIS_DLG_IDCANCEL
                                                   : idof(press);
      ASSERT_NE(id, 0) << press;
      plq_dlgsynthclick(win(), id);
    });
  }
  // A click (button bits 0x10 left, 0x20 right) queued at a world point while the dialog runs;
  // the pointer read after the dialog takes it.
  static void queueclick(double x, double y, int button = 0x10) {
    g_steps.push_back([x, y, button] {
      ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, button), 0);
    });
  }
};

TEST_F(CoordDlg, CartesianPageRelativeAndAbsolute) {
  struct Case {
    const char *name;
    bool rel;
    int loop;
    double x, y;  // handed to the jump
    const char *fx, *fy, *press;
    int result;
    double px, py;
    Seen expect;  // title, key, initial field texts, "Schleife", "Pick Mitte", mil
  };
  const Case cases[] = {
      {"relative",
       true,
       0,
       1000,
       1000,
       "10",
       "-5",
       "OK",
       0,
       1000 + 10 * MM,
       1000 - 5 * MM,
       {"Sprung relativ", 1021, {"0.0", "0.0"}, false, false, 0}},
      {"absolute from the point's offsets",
       false,
       0,
       100 + 10 * MM,
       200,
       "20",
       "30",
       "OK",
       0,
       100 + 20 * MM,
       200 + 30 * MM,
       {"Sprung absolut", 1021, {"10.0", "0.0"}, false, false, 0}},
      {"loop",
       true,
       1,
       1000,
       1000,
       "1",
       "1",
       "Schleife",
       1,
       1000 + MM,
       1000 + MM,
       {"Sprung relativ", 1021, {"0.0", "0.0"}, true, false, 0}},
      {"cancel",
       false,
       1,
       0,
       0,
       "1",
       "1",
       "Cancel",
       -1,
       0,
       0,
       {"Sprung absolut", 1021, {"-2.64583", "-5.29167"}, true, false, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_pointer.x = vis_pointer.y = -1;
    std::vector<Seen> log;
    page(&log, {{c.rel ? "X-Offset :" : "X :", c.fx}, {c.rel ? "Y-Offset :" : "Y :", c.fy}},
         c.press);
    int r = c.rel ? led_coordrel(c.x, c.y, c.loop) : led_coordabs(c.x, c.y, c.loop);
    EXPECT_EQ(r, c.result);
    if (r >= 0) {
      EXPECT_NEAR(vis_pointer.x, c.px, 1e-9);
      EXPECT_NEAR(vis_pointer.y, c.py, 1e-9);
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, c.expect.title);
    EXPECT_EQ(log[0].key, c.expect.key);
    EXPECT_EQ(log[0].fields, c.expect.fields);
    EXPECT_EQ(log[0].loop, c.expect.loop);
    EXPECT_EQ(log[0].mil, c.expect.mil);
    EXPECT_TRUE(g_boxes.empty());
  }
}

TEST_F(CoordDlg, UnitFromTheEditorAndUnitChange) {
  // Inch display: the page starts in mil.
  led_st().unit = 1;
  std::vector<Seen> log;
  page(&log, {{"X-Offset :", "100"}, {"Y-Offset :", "50"}}, "OK");
  ASSERT_EQ(led_coordrel(0, 0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, 96, 1e-9);
  EXPECT_NEAR(vis_pointer.y, 48, 1e-9);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].mil, 1);
  // Millimetres; a change to mil shows the page again with the typed values in mil.
  led_st().unit = 0;
  log.clear();
  page(&log, {{"X-Offset :", "1"}}, "mil");
  page(&log, {}, "OK");
  ASSERT_EQ(led_coordrel(0, 1000, 0), 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].mil, 0);
  EXPECT_EQ(log[1].mil, 1);
  EXPECT_EQ(log[1].fields, (std::vector<std::string>{"39.37008", "0.0"}));
  EXPECT_NEAR(vis_pointer.x, MM, 1e-3);  // 1 mm shown as 39.37008 mil
}

TEST_F(CoordDlg, ElementLimitQuestion) {
  LedState &s = led_st();
  struct Case {
    const char *name;
    bool rel;
    int dyn;
    std::vector<const char *> xs;  // X typed on each showing of the page
    std::vector<bool> answers;     // of the limit questions
    int boxes, result, dynafter;
  };
  // The relative jumps start at (1000, 1000), the absolute ones at the origin (0, 0); the
  // workspace ends 10 mm right of the start.
  const Case cases[] = {
      {"relative on the limit asks; no shows the page again",
       true,
       0,
       {"10", "5"},
       {false},
       1,
       0,
       0},
      {"absolute on the limit does not ask", false, 0, {"10"}, {}, 0, 0, 0},
      {"absolute beyond asks; yes switches dynamic limits on", false, 0, {"11"}, {true}, 1, 0, 1},
      {"none asked with dynamic limits on", true, 1, {"500"}, {}, 0, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    s.originx = s.originy = 0;
    double start = c.rel ? 1000 : 0;
    s.wsux = start + 10 * MM;
    s.dynlimits = c.dyn;
    g_boxes.clear();
    g_yes.assign(c.answers.begin(), c.answers.end());
    for (const char *x : c.xs) page(nullptr, {{c.rel ? "X-Offset :" : "X :", x}}, "OK");
    int r = c.rel ? led_coordrel(start, 1000, 0) : led_coordabs(start, 1000, 0);
    EXPECT_EQ(r, c.result);
    EXPECT_NEAR(vis_pointer.x, start + std::atof(c.xs.back()) * MM, 1e-9);
    EXPECT_EQ(int(g_boxes.size()), c.boxes);
    for (const std::string &b : g_boxes) EXPECT_EQ(b, OUTSIDE);
    EXPECT_EQ(s.dynlimits, c.dynafter);
    EXPECT_TRUE(g_steps.empty());
  }
}

TEST_F(CoordDlg, PolarPages) {
  LedState &s = led_st();
  // Relative: radius and angle from the point handed in; the page's own dialog number.
  std::vector<Seen> log;
  page(&log, {}, "Polarkoordinaten");
  page(&log, {{"Radius :", "10"}, {"Winkel :", "90"}}, "OK");
  ASSERT_EQ(led_coordrel(1000, 1000, 1), 0);
  EXPECT_NEAR(vis_pointer.x, 1000, 1e-9);
  EXPECT_NEAR(vis_pointer.y, 1000 + 10 * MM, 1e-9);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].key, LED_DLG_POLARREL);
  EXPECT_EQ(log[1].title, "Sprung relativ");
  EXPECT_EQ(log[1].fields, (std::vector<std::string>{"0.0", "0.0"}));
  EXPECT_FALSE(log[1].pick);

  // Absolute: "Pick Mitte" reads the centre with the pointer (relative to the origin), the
  // page shows it; the point lies about that centre.
  log.clear();
  page(&log, {}, "Polarkoordinaten");
  queueclick(100 + 10 * MM, 200 + 20 * MM);
  page(&log, {}, "Pick Mitte");
  page(&log, {{"Radius :", "1"}, {"Winkel :", "180"}}, "OK");
  ASSERT_EQ(led_coordabs(0, 0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, 100 + 9 * MM, 1e-9);
  EXPECT_NEAR(vis_pointer.y, 200 + 20 * MM, 1e-9);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].key, LED_DLG_POLARABS);
  EXPECT_TRUE(log[1].pick);
  EXPECT_EQ(log[1].fields, (std::vector<std::string>{"0.0", "0.0", "0.0", "0.0"}));
  EXPECT_EQ(log[2].fields, (std::vector<std::string>{"0.0", "0.0", "10.0", "20.0"}));
  EXPECT_EQ(std::string(vis_msgline.text), "");  // the pick prompt is cleared
  EXPECT_EQ(vis_iactcount(), 0);

  // A cancelled pick keeps the centre.
  log.clear();
  page(&log, {}, "Polarkoordinaten");
  queueclick(0, 0, 0x20);
  page(&log, {{"X-Mitte :", "5"}}, "Pick Mitte");
  page(&log, {}, "Cancel");
  EXPECT_EQ(led_coordabs(0, 0, 0), -1);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].fields, (std::vector<std::string>{"0.0", "0.0", "5.0", "0.0"}));
  EXPECT_EQ(vis_iactcount(), 0);

  // "X/Y-Koordinaten" leads back to the cartesian page; a cancel there gives -1.
  log.clear();
  page(&log, {}, "Polarkoordinaten");
  page(&log, {{"Radius :", "3"}}, "X/Y-Koordinaten");
  page(&log, {}, "Cancel");
  EXPECT_EQ(led_coordrel(1000, 1000, 0), -1);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].key, LED_DLG_COORD);
  EXPECT_EQ(log[2].title, "Sprung relativ");

  // A polar point outside: "no" shows the polar page again; its cancel gives -1.
  log.clear();
  g_boxes.clear();
  g_yes = {false};
  page(&log, {}, "Polarkoordinaten");
  page(&log, {{"Radius :", "500"}}, "OK");
  page(&log, {}, "Cancel");
  EXPECT_EQ(led_coordrel(1000, 1000, 0), -1);
  EXPECT_EQ(g_boxes.size(), 1u);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].key, LED_DLG_POLARREL);
  EXPECT_EQ(log[2].fields[0], "500.0");
  EXPECT_EQ(s.dynlimits, 0);
}

TEST_F(CoordDlg, PolarRadiusZeroPlacesTheEndPointAlongTheAngle) {
  auto mouse = [](double x, double y, int button) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, button), 0);
  };
  // Message-line form: the relative jump with radius 0 takes the point placed on the direction.
  texts({"@", "0", "90"});
  mouse(1000, 1500, 0x10);
  ASSERT_EQ(led_coordrel(1000, 1000, 0), 0);
  EXPECT_NEAR(vis_pointer.x, 1000, 1e-9);
  EXPECT_NEAR(vis_pointer.y, 1500, 1e-9);
  EXPECT_EQ(vis_iactcount(), 0);
  // A cancelled placement cancels the jump.
  texts({"@", "0", "90"});
  mouse(1000, 1500, 0x20);
  EXPECT_EQ(led_coordrel(1000, 1000, 0), -1);
  EXPECT_EQ(vis_iactcount(), 0);
  // The absolute form has no placement: radius 0 is the origin itself.
  texts({"@", "0", "45"});
  ASSERT_EQ(led_coordabs(0, 0, 0), 0);
  EXPECT_NEAR(vis_pointer.x, 100, 1e-9);
  EXPECT_NEAR(vis_pointer.y, 200, 1e-9);

  // Dialog: the polar page's radius 0 hands over to the placement from the reference point.
  page(nullptr, {}, "Polarkoordinaten");
  queueclick(1000, 2000);
  page(nullptr, {{"Winkel :", "90"}}, "OK");
  ASSERT_EQ(led_coordrel(1000, 1000, 0), 0);
  EXPECT_NEAR(vis_pointer.x, 1000, 1e-9);
  EXPECT_NEAR(vis_pointer.y, 2000, 1e-9);
  EXPECT_EQ(vis_iactcount(), 0);
  // Its cancel ends the dialog with -1.
  page(nullptr, {}, "Polarkoordinaten");
  queueclick(0, 0, 0x20);
  page(nullptr, {}, "OK");
  EXPECT_EQ(led_coordrel(1000, 1000, 0), -1);
  EXPECT_TRUE(g_steps.empty());
}

TEST_F(CoordDlg, CallerKeyAndDialogListKept) {
  // A dialog number set by the caller names the cartesian page; the caller's own modal list
  // survives the jump.
  std::vector<Seen> log;
  page(&log, {}, "OK");
  vis_dialkey = 1099;
  double x = 0, y = 0;
  ASSERT_EQ(led_coorddialog(&x, &y, 1000, 1000, LED_CD_REL), 0);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 1000);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].key, 1099);
  vis_dialclr();
  ASSERT_GE(vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "eigen"), 0);
  page(nullptr, {}, "OK");
  ASSERT_EQ(led_coordrel(1000, 1000, 0), 0);
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(it[0].label, "eigen");
}

// Another program's dialog: its keys and texts, the fields in its fixed unit without the unit
// radios (the polar page then ends the dialog), and its limit rule.
const char *othertext(int id) { return id == LED_CDT_TITLEABS ? "Sprung nach" : nullptr; }

TEST_F(CoordDlg, ArgumentsOfAnotherProgram) {
  LedCoordDlg d;
  d.keycart = 1201, d.keypolarrel = 1202, d.keypolarabs = 1203;
  d.radios = 0;
  d.unit = 1;  // inch
  d.originx = 100, d.originy = 200;
  d.ux = d.uy = 4000;
  d.text = othertext;
  // Absolute, in inch from the origin: the start offsets shown in inch, no radios.
  std::vector<Seen> log;
  page(&log, {{"X :", "2"}}, "OK");
  double x = 0, y = 0;
  ASSERT_EQ(led_coordform(d, &x, &y, 960, 480, 0), 0);
  EXPECT_NEAR(x, 100 + 1920, 1e-9);
  EXPECT_NEAR(y, 200 + 480, 1e-9);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].title, "Sprung nach");
  EXPECT_EQ(log[0].key, 1201);
  EXPECT_EQ(log[0].fields, (std::vector<std::string>{"1.0", "0.5"}));
  EXPECT_EQ(log[0].mil, -1);  // no unit radios
  // The polar page has no way back: its buttons are OK and Cancel; its key and the layout
  // display's texts for what the program leaves.
  log.clear();
  page(&log, {}, "Polarkoordinaten");
  page(&log, {{"Radius :", "1"}, {"Winkel :", "90"}}, "OK");
  ASSERT_EQ(led_coordform(d, &x, &y, 1000, 1000, LED_CD_REL), 0);
  EXPECT_NEAR(x, 1000, 1e-9);
  EXPECT_NEAR(y, 1960, 1e-9);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].key, 1202);
  EXPECT_EQ(log[1].title, "Sprung relativ");

  // The limit rules for a relative point on the right limit (x 4000).
  struct Case {
    const char *name;
    int limits;
    std::vector<const char *> xs;  // X typed on each showing of the page
    std::vector<bool> answers;
    std::vector<std::string> boxes;
    int dynafter;
  };
  const Case cases[] = {
      {"asked; no shows the page again", LED_CL_ASK, {"3", "1"}, {false}, {OUTSIDE}, 0},
      {"refused in an error box, the page again",
       LED_CL_REFUSE,
       {"3", "1"},
       {},
       {"Position ausserhalb der Elementgrenzen!"},
       0},
      {"no check: taken as it is", LED_CL_NONE, {"3"}, {}, {}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    led_st().dynlimits = 0;
    d.limits = c.limits;
    g_boxes.clear();
    g_yes.assign(c.answers.begin(), c.answers.end());
    for (const char *v : c.xs) page(nullptr, {{"X-Offset :", v}}, "OK");
    ASSERT_EQ(led_coordform(d, &x, &y, 1120, 1000, LED_CD_REL), 0);
    EXPECT_NEAR(x, 1120 + std::atof(c.xs.back()) * 960, 1e-9);
    EXPECT_EQ(g_boxes, c.boxes);
    EXPECT_EQ(led_st().dynlimits, c.dynafter);
    EXPECT_TRUE(g_steps.empty());
  }
}

}  // namespace
