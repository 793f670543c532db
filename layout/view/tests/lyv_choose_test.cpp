// Element choosers: the next free part name, the part name dialog with its list of placed parts,
// the alternative package popup pages and dialog, the router control set lists and the attribute
// name and value question, through queued answers and through their dialogs driven by
// synthesized dialog input.
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ldm_fixture.h"
#include "led_choose.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyv_board.h"
#include "plq_dialog.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_namelist.h"
#include "vis_prompt.h"

namespace {

using lyvtest::LyvTest;

// The tests queue this text to cancel a question: led_askctrlset then returns -1 and
// led_askattrval returns 0, and both leave the caller's buffers as they were.
constexpr char CANCEL[] = "\x03";

// Queues a text answer as a User Language program does.
void answer(const char *text) {
  // ASSERT_EQ leaves only this helper when it fails. The calling test goes on with the answer
  // missing from the queue, so later failures of that test may be mere consequences.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0), 0);
}
// Queues popup picks, one for each display of a popup.
void picks(const std::vector<int> &ids) {
  // The order is the order of the displays: {LED_ALT_PREV, 5} turns the first popup back a page
  // and then picks entry 5 on the page shown next.
  for (int id : ids) ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, id, 0, 0x10), 0);
}

std::string msgline() { return vis_msgline.text; }

// The next name of a numbered series: the last digit run plus one, its width kept ("%s%0*d%s");
// names without digits have none.
int nextname(std::string *dst, const char *name) {
  std::string s = name;
  // The search runs from the end, so only the last digit run counts and the text behind it is
  // kept: "c1a" would become "c2a". When it returns 1, *dst is left unwritten.
  size_t end = s.find_last_of("0123456789");
  if (end == std::string::npos) return 1;
  size_t begin = end;
  while (begin > 0 && s[begin - 1] >= '0' && s[begin - 1] <= '9') --begin;
  // stol reads base 10, so leading zeros do not change the value: in "c09" begin is 1 and end is
  // 2, "09" gives 9 and v is 10.
  long v = std::stol(s.substr(begin, end - begin + 1)) + 1;
  char buf[128];
  // The old run length is a minimum width, not a limit: "r01" becomes "r02" with its zero kept,
  // while "r9" grows to "r10". The caller therefore has to check the length of the new name.
  std::snprintf(buf, sizeof buf, "%s%0*ld%s", s.substr(0, begin).c_str(), int(end - begin + 1), v,
                s.substr(end + 1).c_str());
  *dst = buf;
  return 0;
}

// ---- Dialog script ------------------------------------------------------------------------

// Steps played by the idle routine while a modal dialog is open, one per idle call; a dialog
// left waiting for 5 s is escaped so that a broken script fails instead of hanging.
std::deque<std::function<void()>> script;
int g_runs = 0;  // modal dialog windows opened
int scriptidle() {
  // The statics live across tests. start is set at the first idle call and again after each step,
  // so the 5 s count from the last step played.
  static uint32_t start = plq_ticks();
  static bool wasopen = false;
  const bool open = vis_dialwindow(0) != 0;
  // A window counts only on the change from closed to open between two idle calls, so one that
  // stays open for many calls adds 1. The counter is not reset between tests; compare it with a
  // value taken earlier.
  g_runs += open && !wasopen;
  wasopen = open;
  if (!script.empty() && open) {
    // The step is copied out and removed before it runs because a step may itself push a new front
    // step, as waitrun does. Removing the front afterwards would drop that new step and play the
    // old one again.
    std::function<void()> f = script.front();
    script.pop_front();
    f();
    start = plq_ticks();
  } else if (open && plq_ticks() - start > 5000) {
    // This is reached only with no steps left and a window still open, for example when the last
    // step did not find its control. Escape lets the modal call return, and the test then fails on
    // its expected values.
    plq_dlgsynthkey(vis_dialwindow(0), 0, PLQ_KEY_ESCAPE, 0);
  }
  return 0;
}
// The following steps wait for the next dialog window (the dialog built again).
void waitrun(int run) {
  // While no newer window has been counted, the step puts itself back at the front, so the steps
  // behind it cannot play early. With run 1 it repeats until g_runs is 2, and then the next step
  // follows on the next idle call.
  script.push_front([run] {
    if (g_runs <= run) waitrun(run);
  });
}
void nextrun() {
  // g_runs is read when the step plays, not when the script is written. At writing time the first
  // window is not yet counted, so a value taken then would already be exceeded in that first
  // window and the wait would end at once.
  script.push_back([] { waitrun(g_runs); });
}
int win() { return vis_dialwindow(0); }
// The modal dialog's items.
std::vector<VisDialItem *> items() {
  int n = 0;
  // Without an item array the result is empty, and ctl then returns 0. The pointers refer to the
  // dialog's own items, so the steps fetch them anew instead of keeping them.
  VisDialItem *it = vis_dialitems(0, &n);
  std::vector<VisDialItem *> out;
  for (int i = 0; it && i < n; ++i) out.push_back(&it[i]);
  return out;
}
// Control id of the first item of kind (and label, when given); 0 when none.
int ctl(unsigned kind, const char *label = nullptr, int nth = 0) {
  // nth is counted down only for items that already match kind and label, since && stops earlier
  // for the others. With nth 1 and two lists, the first compares 1 with 0 and leaves nth at 0, and
  // the second is returned.
  for (VisDialItem *it : items())
    if ((it->flags & VIS_DK_KINDMASK) == kind && (!label || !std::strcmp(it->label, label)) &&
        nth-- == 0)
      return it->ctlid;
  return 0;
}
int kinds(unsigned kind) {
  int n = 0;
  for (VisDialItem *it : items()) n += (it->flags & VIS_DK_KINDMASK) == kind;
  return n;
}
// The texts of the rows of a list control.
std::vector<std::string> rows(int id) {
  std::vector<std::string> out;
  for (int r = 0; r < plq_dlgrowcount(win(), id); ++r) out.push_back(plq_dlgrowtext(win(), id, r));
  return out;
}

void type(const char *text) {
  // Window and control are looked up when the step plays, as no dialog exists while the script is
  // written. The lambda keeps only the pointer to text, so the characters must live until then;
  // the string literals used here do.
  script.push_back([text] { plq_dlgsettext(win(), ctl(VIS_DK_TEXT), text); });
}
void click(int id) {
  script.push_back([id] { plq_dlgsynthclick(win(), id); });
}
void clicklabel(unsigned kind, const char *label) {
  script.push_back([kind, label] {
    // A missing label ends just this step, with the dialog still open. If no further step closes
    // it, scriptidle escapes it after the time limit.
    ASSERT_NE(ctl(kind, label), 0) << label;
    plq_dlgsynthclick(win(), ctl(kind, label));
  });
}
void dblrow(int list, int row) {
  // list is the position among the dialog's list controls, counted from 0, and row the row in it.
  // The argument 1 makes it a double click, which ends the dialog without OK; the control set test
  // passes 0 there and has to click OK as well.
  script.push_back(
      [list, row] { plq_dlgsynthrow(win(), ctl(VIS_DK_LIST, nullptr, list), row, 1, 0); });
}

// ---- Fixture ------------------------------------------------------------------------------

class Choose : public LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vis_clriactqueue();
    vis_clrmsg();
    // led_nextfreename counts up through this replaceable helper. The base class runs first, so
    // its setup cannot overwrite the helper or the idle routine installed here.
    led_cmdhelpers().nextname = nextname;
    script.clear();
    saved = vis_entry.idlefn;
    vis_entry.idlefn = scriptidle;
  }
  void TearDown() override {
    // The idle routine is put back first, so no step can play during the cleanup. The script is
    // checked before it is cleared: a leftover step means a dialog closed early or did not open,
    // and being global it would otherwise play in the next test.
    vis_entry.idlefn = saved;
    vis_dlgreset();
    vis_nameclr();
    EXPECT_TRUE(script.empty()) << "dialog steps left over";
    script.clear();
    vis_clriactqueue();
    LyvTest::TearDown();
  }
  // Netlist parts c1, ic1, ic2, r2; placed: a board outline, then the parts c1 (c0603), ic3
  // (dip14), r3 (r0805), then a trace.
  void board() {
    // c1 is both in the netlist and placed, ic1, ic2 and r2 are only in the netlist, and ic3 and
    // r3 are only placed. A search that consults just one of the two sources would offer a taken
    // name.
    ASSERT_EQ(
        ldmitem::netlist(path("n.ddb"), {{"gnd", 1}},
                         {{"c1", "c0603"}, {"ic1", "dip14"}, {"ic2", "dip14"}, {"r2", "r0805"}}),
        0);
    place(ldmitem::line(1, 10, {{0, 0}, {100, 0}}));
    place(ldmitem::poly(LDM_POLY_OUTLINE, LDM_LAYER_OUTLINE, {{0, 0}, {4000, 0}, {4000, 4000}}));
    int dip = ldmitem::macro(101, "dip14"), r0805 = ldmitem::macro(101, "r0805"),
        c0603 = ldmitem::macro(101, "c0603");
    // The parts are placed in the order r3, ic3, c1, the reverse of the name order the tests
    // expect from led_placedparts.
    place(ldmitem::ref("r3", 100, 100, 0, 0, 0, r0805));
    place(ldmitem::ref("ic3", 200, 100, 0, 0, 0, dip));
    place(ldmitem::ref("c1", 300, 100, 0, 0, 0, c0603));
  }
  int (*saved)() = nullptr;
};

// ---- Next free name and placed parts ------------------------------------------------------

int same(std::string *dst, const char *name) {
  *dst = name;
  // Reports success without advancing. Asked for the name after the taken "r2", a search that
  // trusted the result would loop forever; the test expects -1 instead.
  return 0;
}
int fails(std::string *, const char *) { return 1; }

// From "r1" the helper gives r2, which is in the netlist, then r3, which is placed, then the free
// r4. "  IC x" is cut to "ic", passes ic1, ic2 and ic3 and ends at ic4. Forty bytes without a
// digit leave no room to append one, and 39 letters with a final 9 would need 41 bytes.
TEST_F(Choose, NextFreeNameSkipsNetlistAndPlacedNames) {
  board();
  std::string forty(40, 'a'), long39 = std::string(39, 'a') + "9";
  struct Case {
    const char *name;
    std::string field;
    int (*helper)(std::string *, const char *);
    int result;
    const char *want;
  } cases[] = {
      {"letter prefix: the name after r0", "r", nextname, 0, "r1"},
      {"taken in netlist and placed", "r1", nextname, 0, "r4"},
      {"normalised, several taken", "  IC x", nextname, 0, "ic4"},
      {"empty field", "", nextname, 0, "1"},
      {"zero-padded run keeps its width", "c09", nextname, 0, "c10"},
      {"ends in a letter: a number appended", "c1a", nextname, 0, "c1a1"},
      {"40 bytes without digit: nothing appended", forty, nextname, -1, ""},
      {"next name beyond 40 bytes", long39, nextname, -1, ""},
      {"helper fails", "r", fails, -1, ""},
      {"helper does not advance", "r2", same, -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    led_cmdhelpers().nextname = c.helper;
    std::string out = "old";
    EXPECT_EQ(led_nextfreename(c.field.c_str(), &out), c.result);
    // On failure the output must keep its former value, so callers may pass a name that is still
    // in use.
    EXPECT_EQ(out, c.result == 0 ? c.want : "old");
  }
}

TEST_F(Choose, PlacedPartsLeadTheItemList) {
  board();
  std::vector<std::string> got;
  for (const LedPlacedPart &p : led_placedparts()) got.push_back(p.name + "/" + p.package);
  EXPECT_EQ(got, (std::vector<std::string>{"c1/c0603", "ic3/dip14", "r3/r0805"}));
}

// ---- Part name dialog ---------------------------------------------------------------------

TEST_F(Choose, PartNameDialog) {
  // A typed "r" starts counting at the bottom and gives r1, but choosing the placed r3 continues
  // from that name and gives r4, although r1 is free. Refused and cancelled dialogs leave "keep"
  // in the name.
  board();
  struct Case {
    const char *name;
    std::function<void()> steps;
    int result;
    const char *want, *package, *msg;
  } cases[] = {
      {"next free number of r",
       [] { type("r"), clicklabel(VIS_DK_BUTTON, "Naechste freie Nummer zu Name"); }, 0, "r1", "",
       ""},
      {"OK takes the first word in lower case", [] { type("IC7 x"), click(VIS_DLG_IDOK); }, 0,
       "ic7", "", ""},
      {"empty name refused", [] { type(" "), click(VIS_DLG_IDOK); }, -1, "keep", "",
       "Ungueltiger Name ' '!"},
      {"placed part chosen: next name of its prefix and its package", [] { dblrow(0, 1); }, 0,
       "ic4", "dip14", ""},
      {"placed part r3 chosen", [] { dblrow(0, 2); }, 0, "r4", "r0805", ""},
      {"cancel", [] { type("r"), click(VIS_DLG_IDCANCEL); }, -1, "keep", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_clrmsg();
    // Steps left over from a failed case would otherwise play in the dialog of the next one.
    script.clear();
    c.steps();
    char name[LED_CHOOSE_NAMELEN + 1] = "keep", package[LED_CHOOSE_NAMELEN + 1] = "";
    EXPECT_EQ(led_askpartnamedlg(name, package), c.result);
    EXPECT_STREQ(name, c.want);
    EXPECT_STREQ(package, c.package);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_TRUE(script.empty());
  }
}

TEST_F(Choose, PartNameDialogShowsThePlacedPartsAndTheField) {
  board();
  std::vector<std::string> shown;
  std::string field;
  // Capturing by reference is sound here because the step plays inside the modal call below, while
  // these locals still exist.
  script.push_back([&] {
    shown = rows(ctl(VIS_DK_LIST));
    field = plq_dlggettext(win(), ctl(VIS_DK_TEXT));
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  char name[LED_CHOOSE_NAMELEN + 1] = "x5";
  EXPECT_EQ(led_askpartnamedlg(name, nullptr), -1);
  EXPECT_EQ(field, "x5");
  // Names padded to the longest package name (5 bytes), then two blanks.
  EXPECT_EQ(shown, (std::vector<std::string>{"c1     c0603", "ic3    dip14", "r3     r0805"}));
  // Without a package output a chosen part still gives the next free name.
  dblrow(0, 0);
  // Row 0 is c1, so the answer is c2; the former content "x5" plays no part once a row is chosen.
  EXPECT_EQ(led_askpartnamedlg(name, nullptr), 0);
  EXPECT_STREQ(name, "c2");
}

TEST_F(Choose, PartNameDialogBuiltAgainAfterAResize) {
  board();
  vis_dialvariant = 1;  // the resized size stays with this test
  type("ic9");
  script.push_back([] { plq_dlgsynthresize(win(), 900, 400); });
  // The resize closes the window and opens a new one. Without this wait the next step could read
  // the old window and the test would not show that the text was carried over.
  nextrun();
  std::string field;
  int listed = 0;
  script.push_back([&] {
    field = plq_dlggettext(win(), ctl(VIS_DK_TEXT));
    listed = plq_dlgrowcount(win(), ctl(VIS_DK_LIST));
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  int runs = g_runs;
  char name[LED_CHOOSE_NAMELEN + 1] = "r1";
  EXPECT_EQ(led_askpartnamedlg(name, nullptr), 0);
  EXPECT_EQ(g_runs - runs, 2);
  EXPECT_EQ(field, "ic9");  // the typed text stays
  EXPECT_EQ(listed, 3);
  EXPECT_STREQ(name, "ic9");
  // The size is kept under the part name dialog's number.
  double w = 0, h = 0;
  EXPECT_EQ(vis_dialgetpos(LED_DLG_PARTNAME, &w, &h), 0);
  EXPECT_GT(w, 60);
  // The variant is global and has to be put back for the tests that follow.
  vis_dialvariant = 0;
}

// ---- Alternative package ------------------------------------------------------------------

class AltPackage : public Choose {
 protected:
  void SetUp() override {
    Choose::SetUp();
    vis_openwin();
    vis_menureset();
    vis_menudispreset();
    std::vector<std::string> plans;
    // Fifteen packages fill one page of twelve and a second with p12 to p14. The current package
    // p13 of u1 lies on the second page, while "other" of u2 is not in its list at all, so u2 has
    // no preselection.
    for (int k = 0; k < 15; ++k) plans.push_back("p" + std::to_string(k));
    ldmfix::FPart u1{"u1", "p13"}, u2{"u2", "other"};
    u1.plans = plans;
    u2.plans = {"a", "b"};
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {}, {u1, u2}), 0);
    U1 = ldm_findpart("u1"), U2 = ldm_findpart("u2");
  }
  void TearDown() override {
    vis_menureset();
    vis_menudispreset();
    Choose::TearDown();
  }
  // The entries of popup 136 as "number:text".
  static std::vector<std::string> entries() {
    std::vector<std::string> out;
    // The popup stays defined after it is answered, so the tests can read the page displayed last
    // once the question has returned.
    VisMenu *m = vis_findmenu(LED_MENU_ALTPACKAGE);
    if (!m) return out;
    for (const auto &e : m->entries)
      out.push_back(std::to_string(e->number) + ":" + (e->text() ? e->text() : ""));
    return out;
  }
  int U1 = -1, U2 = -1;
};

TEST_F(AltPackage, MenuPagesOfTwelve) {
  EXPECT_EQ(led_altpackages(U2), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(led_altpackages(99).empty());
  // Entries are numbered from 0 on each page, and the choice is the page start plus the pick: 1 on
  // the second page is 12 + 1 = 13, and 5 after turning back is 0 + 5. The entries for turning
  // appear only where there is a page to turn to. An empty lastpage skips the check of the
  // entries.
  struct Case {
    const char *name;
    int part;
    std::vector<int> picks;
    int result, choice;
    std::vector<std::string> lastpage;
  } cases[] = {
      {"current package's page first",
       0,
       {1},
       0,
       13,
       {"0:p12", "1:p13", "2:p14", "12:%&Vorherige", "14:%&Abbruch"}},
      {"back to the first page",
       0,
       {LED_ALT_PREV, 5},
       0,
       5,
       {"0:p0", "1:p1", "2:p2", "3:p3", "4:p4", "5:p5", "6:p6", "7:p7", "8:p8", "9:p9", "10:p10",
        "11:p11", "13:%&Naechste", "14:%&Abbruch"}},
      {"back and on again", 0, {LED_ALT_PREV, LED_ALT_NEXT, 2}, 0, 14, {}},
      {"abort", 0, {LED_ALT_ABORT}, -1, 77, {}},
      {"no current package: the first page", 1, {1}, 0, 1, {"0:a", "1:b", "14:%&Abbruch"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_clriactqueue();
    picks(c.picks);
    int choice = 77;
    EXPECT_EQ(led_askaltpackage(&choice, c.part == 0 ? U1 : U2), c.result);
    EXPECT_EQ(choice, c.choice);
    if (!c.lastpage.empty()) {
      EXPECT_EQ(entries(), c.lastpage);
    }
    // An empty queue shows that every pick was used, so the popup was displayed as often as the
    // case expects.
    EXPECT_EQ(vis_iactcount(), 0);
  }
  int choice = 77;
  // Part indexes outside the netlist are refused before the choice is written.
  EXPECT_EQ(led_askaltpackage(&choice, -1), -1);
  EXPECT_EQ(led_askaltpackage(&choice, 99), -1);
  EXPECT_EQ(choice, 77);
}

TEST_F(AltPackage, Dialog) {
  std::vector<std::string> shown;
  std::string title;
  // OK without a change: the preselected current package.
  script.push_back([&] {
    // With nothing queued the same question opens a dialog. Its combo box lists all fifteen
    // packages without pages, so its row number is the choice itself.
    int combo = ctl(VIS_DK_COMBO);
    shown.clear();
    for (int r = 0; r < plq_dlgrowcount(win(), combo); ++r)
      shown.push_back(plq_dlgrowtext(win(), combo, r));
    EXPECT_EQ(plq_dlgcursel(win(), combo), 13);
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  int choice = -5;
  EXPECT_EQ(led_askaltpackage(&choice, U1), 0);
  EXPECT_EQ(choice, 13);
  ASSERT_EQ(shown.size(), 15u);
  EXPECT_EQ(shown[0], "p0");
  // Another entry chosen, then OK.
  script.push_back([] { plq_dlgsynthcombo(win(), ctl(VIS_DK_COMBO), 4); });
  click(VIS_DLG_IDOK);
  EXPECT_EQ(led_askaltpackage(&choice, U1), 0);
  EXPECT_EQ(choice, 4);
  // Cancel leaves the choice.
  script.push_back([] { plq_dlgsynthcombo(win(), ctl(VIS_DK_COMBO), 2); });
  click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(led_askaltpackage(&choice, U1), -1);
  EXPECT_EQ(choice, 4);
  // Nothing preselected and nothing chosen: no answer.
  click(VIS_DLG_IDOK);
  // u2's package is not among its alternatives, so the combo box has no selected row and OK has
  // nothing to return.
  EXPECT_EQ(led_askaltpackage(&choice, U2), -1);
  EXPECT_EQ(choice, 4);
}

// ---- Router control set -------------------------------------------------------------------

class CtrlSet : public Choose {
 protected:
  void SetUp() override {
    Choose::SetUp();
    mainfile = path("trkparam.dat");
    std::string altdir = path("alt");
    ASSERT_EQ(std::system(("mkdir -p " + altdir).c_str()), 0);
    altfile = altdir + "/trkparam.dat";
    for (const char *n : {"fast", "std"})
      ASSERT_EQ(ldmfix::write(mainfile, DDB_CLASS_ROUTERCONTROL, n, ldmfix::end()), 0);
    ASSERT_EQ(ldmfix::write(altfile, DDB_CLASS_ROUTERCONTROL, "site", ldmfix::end()), 0);
    // VUX_TRKLIB names the parameter file itself, VUX_ALTCONF only the directory in which a file
    // of the same name is expected.
    setenv("VUX_TRKLIB", mainfile.c_str(), 1);
    setenv("VUX_ALTCONF", altdir.c_str(), 1);
    utl_pathreset();
    utl_setproject(nullptr, nullptr);
    std::snprintf(vis_lib.labellocal, sizeof vis_lib.labellocal, "lokal");
    std::snprintf(vis_lib.labelglobal, sizeof vis_lib.labelglobal, "global");
    // The button "Aktuelles Layout" answers with this file and element name.
    led_st().file = path("board.ddb");
    led_st().elemname = "board";
  }
  void TearDown() override {
    // Labels and environment outlive the fixture, so they are cleared here, before the base class
    // takes its own state down.
    vis_lib.labellocal[0] = vis_lib.labelglobal[0] = 0;
    unsetenv("VUX_TRKLIB");
    unsetenv("VUX_ALTCONF");
    utl_pathreset();
    Choose::TearDown();
  }
  std::string mainfile, altfile;
};

TEST_F(CtrlSet, DialogListsAndChoices) {
  char m[LED_CHOOSE_FILELEN + 1], a[LED_CHOOSE_FILELEN + 1];
  led_ctrlsetfiles(m, a);
  EXPECT_EQ(m, mainfile);
  EXPECT_EQ(a, altfile);
  // Each answer is a pair: the list a row comes from decides the file, so row 0 of the second list
  // gives "site" with the alternative file. A typed name is reduced to its first word in lower
  // case, "Fast x" to "fast". Failed cases must leave both buffers alone.
  struct Case {
    const char *name;
    int both;
    std::function<void()> steps;
    int result;
    std::string set, file;
    const char *msg;
  } cases[] = {
      {"typed name", 1, [] { type("Fast x"), click(VIS_DLG_IDOK); }, 0, "fast", mainfile, ""},
      {"first list", 1, [] { dblrow(0, 1); }, 0, "std", mainfile, ""},
      {"second list: the alternative file", 1, [] { dblrow(1, 0); }, 0, "site", altfile, ""},
      {"second list row then OK", 1,
       [] {
         script.push_back([] { plq_dlgsynthrow(win(), ctl(VIS_DK_LIST, nullptr, 1), 0, 0, 0); });
         click(VIS_DLG_IDOK);
       },
       0, "site", altfile, ""},
      {"the loaded layout", 0, [] { clicklabel(VIS_DK_BUTTON, "Aktuelles Layout"); }, 0, "board",
       path("board.ddb"), ""},
      {"empty name", 1, [] { type(""), click(VIS_DLG_IDOK); }, -1, "keep", "keepfile",
       "Ungueltiger Name ''!"},
      {"cancel", 1, [] { click(VIS_DLG_IDCANCEL); }, -1, "keep", "keepfile", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_clrmsg();
    c.steps();
    char set[LED_CHOOSE_NAMELEN + 1] = "keep", file[LED_CHOOSE_FILELEN + 1] = "keepfile";
    EXPECT_EQ(led_askctrlset(file, set, c.both), c.result);
    EXPECT_STREQ(set, c.set.c_str());
    EXPECT_STREQ(file, c.file.c_str());
    EXPECT_EQ(msgline(), c.msg);
  }
}

TEST_F(CtrlSet, ListsAndLabels) {
  // The second list, and with it the two labels, depends on both; the button depends on the
  // element class and is offered for a layout but not for class 101.
  struct Case {
    int both, elemclass, lists, buttons;
  } cases[] = {{1, DDB_CLASS_LAYOUTPLAN, 2, 1}, {0, DDB_CLASS_LAYOUTPLAN, 1, 1}, {1, 101, 2, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.both * 1000 + c.elemclass);
    led_st().elemclass = c.elemclass;
    std::vector<std::string> first, labels;
    int lists = 0, buttons = 0;
    script.push_back([&] {
      lists = kinds(VIS_DK_LIST);
      buttons = kinds(VIS_DK_BUTTON);
      first = rows(ctl(VIS_DK_LIST));
      for (VisDialItem *it : items())
        if ((it->flags & VIS_DK_KINDMASK) == VIS_DK_LABEL) labels.push_back(it->label);
      plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
    });
    char set[LED_CHOOSE_NAMELEN + 1] = "", file[LED_CHOOSE_FILELEN + 1] = "";
    EXPECT_EQ(led_askctrlset(file, set, c.both), -1);
    EXPECT_EQ(lists, c.lists);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(first, (std::vector<std::string>{"fast", "std"}));
    std::vector<std::string> want;
    if (c.lists == 2) want = {"lokal", "global"};
    EXPECT_EQ(labels, want);
  }
}

TEST_F(CtrlSet, QueuedAnswersAndDatabaseErrors) {
  struct Case {
    const char *answer;
    int result;
    std::string set, file;
  } cases[] = {
      {"std", 0, "std", mainfile},
      {"site", 0, "site", altfile},
      {CANCEL, -1, "keep", "keepfile"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    vis_clriactqueue();
    answer(c.answer);
    char set[LED_CHOOSE_NAMELEN + 1] = "keep", file[LED_CHOOSE_FILELEN + 1] = "keepfile";
    EXPECT_EQ(led_askctrlset(file, set, 1), c.result);
    EXPECT_STREQ(set, c.set.c_str());
    EXPECT_STREQ(file, c.file.c_str());
  }
  // A parameter file that is no design file: the database error, no dialog.
  vis_clriactqueue();
  FILE *f = std::fopen(mainfile.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a design file, not at all, ..............................................", f);
  std::fclose(f);
  // The message is cleared first, so a text found afterwards comes from this call.
  vis_clrmsg();
  char set[LED_CHOOSE_NAMELEN + 1] = "keep", file[LED_CHOOSE_FILELEN + 1] = "keepfile";
  EXPECT_EQ(led_askctrlset(file, set, 1), -1);
  EXPECT_STREQ(set, "keep");
  EXPECT_NE(msgline(), "");
}

// ---- Attribute question -------------------------------------------------------------------

class Attr : public Choose {
 protected:
  void SetUp() override {
    Choose::SetUp();
    ldmfix::FPart ic1{"ic1", "dip14"}, r1{"r1", "r0805"};
    // $val is on both parts but must be offered once, and x has an empty value. Pin and net carry
    // names of their own, so a mix-up of the kinds would show.
    ic1.attrs = {{"$val", "10k"}, {"height", "2"}};
    ic1.pins = {{"1", 1}, {"2", 2}};
    ic1.pins[0].attrs = {{"swap", "a"}};
    r1.attrs = {{"$val", "100n"}, {"x", ""}};
    ASSERT_EQ(ldmitem::netlist(path("n.ddb"), {{"gnd", 1, 0, 0, {{"class", "power"}}}, {"vcc", 2}},
                               {ic1, r1}),
              0);
  }
};

TEST_F(Attr, NamesAndValuesByKind) {
  using V = std::vector<std::string>;
  EXPECT_EQ(led_attrnames(LED_ATTR_PARTS), (V{"$val", "height", "x"}));
  EXPECT_EQ(led_attrnames(LED_ATTR_PINS), (V{"swap"}));
  EXPECT_EQ(led_attrnames(LED_ATTR_NETS), (V{"class"}));
  // The values are in byte order, not by size: "100n" comes before "10k" because '0' sorts before
  // 'k'.
  EXPECT_EQ(led_attrvalues(LED_ATTR_PARTS, "$val"), (V{"100n", "10k"}));
  EXPECT_EQ(led_attrvalues(LED_ATTR_PARTS, "x"), V{});  // empty values are not offered
  EXPECT_EQ(led_attrvalues(LED_ATTR_NETS, "class"), (V{"power"}));
  EXPECT_EQ(led_attrvalues(LED_ATTR_PINS, "class"), V{});
}

TEST_F(Attr, QueuedAnswers) {
  std::string longname(100, 'n'), longvalue(300, 'v');
  struct Case {
    const char *name;
    int kind;
    std::vector<std::string> answers;
    int result;
    std::string attr, value;
  } cases[] = {
      {"both answered", LED_ATTR_PARTS, {"height", "2"}, 1, "height", "2"},
      {"pattern values are taken as typed", LED_ATTR_PARTS, {"$val", "1*"}, 1, "$val", "1*"},
      {"name cancelled", LED_ATTR_PARTS, {CANCEL}, 0, "keep", "keep"},
      {"value cancelled", LED_ATTR_NETS, {"class", CANCEL}, 0, "keep", "keep"},
      {"long answers bounded",
       LED_ATTR_PINS,
       {longname, longvalue},
       1,
       longname.substr(0, 40),
       longvalue.substr(0, 200)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vis_clriactqueue();
    for (const std::string &a : c.answers) answer(a.c_str());
    char name[LED_CHOOSE_NAMELEN + 1] = "keep", value[LED_CHOOSE_VALUELEN + 1] = "keep";
    EXPECT_EQ(led_askattrval(c.kind, name, value), c.result);
    EXPECT_EQ(name, c.attr);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(vis_iactcount(), 0);
  }
  char name[LED_CHOOSE_NAMELEN + 1] = "keep", value[LED_CHOOSE_VALUELEN + 1] = "keep";
  // An unknown kind gives -1, distinct from the 0 of a cancelled question.
  EXPECT_EQ(led_askattrval(3, name, value), -1);
  EXPECT_STREQ(name, "keep");
}

TEST_F(Attr, DialogsOfferTheNamesAndTheSingleDefault) {
  std::vector<std::string> names, values;
  std::string field1, field2;
  script.push_back([&] {
    names = rows(ctl(VIS_DK_LIST));
    field1 = plq_dlggettext(win(), ctl(VIS_DK_TEXT));
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  // The name and the value are asked in two dialogs, one after the other, and each step closes its
  // own.
  script.push_back([&] {
    values = rows(ctl(VIS_DK_LIST));
    field2 = plq_dlggettext(win(), ctl(VIS_DK_TEXT));
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  char name[LED_CHOOSE_NAMELEN + 1] = "", value[LED_CHOOSE_VALUELEN + 1] = "";
  EXPECT_EQ(led_askattrval(LED_ATTR_NETS, name, value), 1);
  EXPECT_EQ(names, std::vector<std::string>{"class"});
  EXPECT_EQ(field1, "class");  // the one name is the default
  EXPECT_EQ(values, std::vector<std::string>{"power"});
  EXPECT_EQ(field2, "power");
  EXPECT_STREQ(name, "class");
  EXPECT_STREQ(value, "power");
  // Several names: the field starts empty; cancelling the value gives 0.
  script.push_back([&] {
    names = rows(ctl(VIS_DK_LIST));
    field1 = plq_dlggettext(win(), ctl(VIS_DK_TEXT));
    plq_dlgsettext(win(), ctl(VIS_DK_TEXT), "$val");
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  script.push_back([&] {
    values = rows(ctl(VIS_DK_LIST));
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(led_askattrval(LED_ATTR_PARTS, name, value), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"$val", "height", "x"}));
  EXPECT_EQ(field1, "");
  EXPECT_EQ(values, (std::vector<std::string>{"100n", "10k"}));
  // "class" is left from the first call: the "$val" typed here is dropped with the cancelled
  // value.
  EXPECT_STREQ(name, "class");
}

}  // namespace
