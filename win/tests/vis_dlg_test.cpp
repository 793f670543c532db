// Parameter dialogs built from item lists under the offscreen platform: modal runs driven by
// synthesized input from the idle routine, modeless dialogs with their callbacks, read-back and
// checks, tab pages, linked lists and fields, placement memory and names.
#include "vis_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plq_dialog.h"
#include "vis_display.h"
#include "vis_dlgfit.h"
#include "vis_dlgscene.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_svc.h"
#include "vis_testenv.h"

namespace {

// The script the idle routine plays during modal runs: one step per idle call.
std::deque<std::function<void()>> script;
int idlecalls = 0;

uint32_t idlestart = 0;
int scriptidle() {
  ++idlecalls;
  if (!script.empty()) {
    std::function<void()> f = script.front();
    script.pop_front();
    f();
    idlestart = plq_ticks();
  } else if (plq_ticks() - idlestart > 5000) {
    // A run the script did not end: close it so that the test fails instead of hanging.
    plq_dlgsynthkey(vis_dialwindow(0), 0, PLQ_KEY_ESCAPE, 0);
  }
  return 0;
}

std::vector<std::string> boxes;
int fakebox(const VisBoxReq *r) {
  boxes.push_back(r->text);
  return r->answers[r->defbutton];
}

struct Call {
  int slot, action, flag, value;
  std::string text;
};
std::vector<Call> calls;
void record(int slot, int action, int flag, int value, const char *text) {
  calls.push_back(Call{slot, action, flag, value, text ? text : ""});
}

int win() { return vis_dialwindow(0); }
int idof(int item) {
  int n;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && item < n ? it[item].ctlid : 0;
}
VisDialItem &item(int i, int slot = 0) {
  int n;
  return vis_dialitems(slot, &n)[i];
}

class Dlg : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_initreset();
    vis_dlgreset();
    vis_clriactqueue();
    script.clear();
    boxes.clear();
    calls.clear();
    idlecalls = 0;
    idlestart = plq_ticks();
    vis_boxshow = fakebox;
    vis_entry.idlefn = scriptidle;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    vis_boxshow = nullptr;
    vis_dlgreset();
  }
  static void okcancel() {
    vis_dialclr();
    ASSERT_EQ(vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr), 0);
    ASSERT_EQ(vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 5, 0, 0, 0, nullptr), 1);
  }
  static int ask(double w = 30, double h = 4, const char *title = "Test") {
    return vis_dialask(title, 0, 1.0, w, h);
  }
};

TEST_F(Dlg, OkAndCancelButtonsEndTheRun) {
  okcancel();
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  EXPECT_EQ(ask(), 0);
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); });
  EXPECT_EQ(ask(), -1);
  script.push_back([] { plq_dlgsynthkey(win(), 0, PLQ_KEY_ESCAPE, 0); });
  EXPECT_EQ(ask(), -1);
  script.push_back([] { plq_dlgsynthclose(win()); });
  EXPECT_EQ(ask(), -1);
  EXPECT_EQ(win(), 0);
}

// While a modal dialog waits for the user the main window shows the arrow, whatever pointer the
// command that opened it had set (the busy one); the command gets its own back afterwards.
TEST_F(Dlg, TheArrowWhileTheDialogWaits) {
  for (int shape : {1, 0}) {
    okcancel();
    vis_setcursor(shape);
    int during = -1;
    script.push_back([&] {
      during = vis_getcursor();
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(during, 0) << shape;
    EXPECT_EQ(vis_getcursor(), shape);
  }
  vis_setcursor(0);
}

// Every item kind in one dialog: values shown at the start and read back after OK.
TEST_F(Dlg, EveryItemKindShowsAndReadsBack) {
  vis_dlgscene();
  script.push_back([] {
    int w = win();
    EXPECT_EQ(plq_dlggettext(w, idof(VIS_DLGSCENE_NAME)), "bauteil");
    EXPECT_EQ(plq_dlggetcheck(w, idof(VIS_DLGSCENE_CHECK)), 1);
    EXPECT_EQ(plq_dlggettext(w, idof(VIS_DLGSCENE_INT)), "12");
    EXPECT_EQ(plq_dlggettext(w, idof(VIS_DLGSCENE_REAL)), "1.0");  // 960 units of 1/960 inch
    EXPECT_EQ(plq_dlggetcheck(w, idof(VIS_DLGSCENE_RADIO + 1)), 1);
    EXPECT_EQ(plq_dlgrowcount(w, idof(VIS_DLGSCENE_COMBO)), 2);  // the omitted entry is left out
    EXPECT_EQ(plq_dlgrowtext(w, idof(VIS_DLGSCENE_COMBO), 1), "Unten");
    EXPECT_EQ(plq_dlgcursel(w, idof(VIS_DLGSCENE_COMBO)), 1);
    EXPECT_EQ(plq_dlgcursel(w, idof(VIS_DLGSCENE_LIST)), 1);
    EXPECT_EQ(plq_dlgrowtext(w, idof(VIS_DLGSCENE_LIST), 0), "abc");  // item order kept
    EXPECT_EQ(plq_dlgrowcount(w, idof(VIS_DLGSCENE_VIEW)), 2);
    EXPECT_EQ(plq_dlgcursel(w, idof(VIS_DLGSCENE_VIEW)), 0);
    EXPECT_EQ(plq_dlgrowsel(w, idof(26), 0), 1);
    EXPECT_EQ(plq_dlgrowcount(w, idof(VIS_DLGSCENE_TAB)), 2);
    EXPECT_EQ(plq_dlgfocus(w), idof(VIS_DLGSCENE_NAME));
    EXPECT_EQ(plq_dlggettext(w, idof(32)), "erste Zeile\r\nzweite Zeile");
    // The user's changes.
    plq_dlgsynthclick(w, idof(VIS_DLGSCENE_CHECK));
    plq_dlgsynthclick(w, idof(VIS_DLGSCENE_RADIO));
    plq_dlgsynthcombo(w, idof(VIS_DLGSCENE_COMBO), 0);
    plq_dlgsynthrow(w, idof(VIS_DLGSCENE_VIEW), 1, 0, 0);
    plq_dlgsynthrow(w, idof(26), 0, 0, 2);  // Ctrl+click takes the row out of the selection
    plq_dlgsettext(w, idof(VIS_DLGSCENE_INT), "7*6");
    plq_dlgsettext(w, idof(VIS_DLGSCENE_REAL), "2,5");
    plq_dlgsynthclick(w, VIS_DLG_IDOK);
  });
  EXPECT_EQ(vis_dialask("Alle Arten", 1, 37.795275590551185, VIS_DLGSCENE_W, VIS_DLGSCENE_H), 0);
  EXPECT_EQ(item(VIS_DLGSCENE_CHECK).ival, 0);
  EXPECT_EQ(item(VIS_DLGSCENE_INT).ival, 42);
  EXPECT_DOUBLE_EQ(item(VIS_DLGSCENE_REAL).rval, 2400);
  EXPECT_EQ(item(VIS_DLGSCENE_RADIO).ival, 1);
  EXPECT_EQ(item(VIS_DLGSCENE_COMBO).ival, 10);
  EXPECT_STREQ(item(VIS_DLGSCENE_COMBO).text, "Oben");
  EXPECT_EQ(item(VIS_DLGSCENE_LIST).ival, 2);
  EXPECT_EQ(item(VIS_DLGSCENE_VIEW).ival, 8);
  EXPECT_EQ(item(27).aux, 0);
  EXPECT_STREQ(item(VIS_DLGSCENE_NAME).text, "bauteil");
  EXPECT_STREQ(item(32).text, "erste Zeile\r\nzweite Zeile");
  EXPECT_DOUBLE_EQ(item(20).w, 6);  // column widths read back in columns
}

TEST_F(Dlg, TitlesAndOwnerOfTheWindow) {
  struct Case {
    const char *title;
    int slot, key;
    const char *shown;
    unsigned flags;
  } cases[] = {
      {nullptr, 0, -1, "Parametereingabe :", 0},
      {"", 0, -1, "Parametereingabe :", 0},
      {"!:&Werte", 0, -1, "Werte", PLQ_DLG_RESIZABLE | PLQ_DLG_TOOLWINDOW},
      {"Frei", 3, 0x10005, "Frei", PLQ_DLG_MODELESS | PLQ_DLG_NOOWNER},
      {"Eigen", 3, 5, "Eigen", PLQ_DLG_MODELESS},
  };
  for (const Case &c : cases) {
    okcancel();
    std::string title;
    unsigned flags = 0;
    vis_dialkey = c.key;
    if (c.slot == 0) {
      script.push_back([&] {
        plq_dlginfo(win(), &title, &flags);
        plq_dlgsynthclick(win(), VIS_DLG_IDOK);
      });
      EXPECT_EQ(ask(30, 4, c.title), 0);
    } else {
      vis_dialslot = c.slot;
      EXPECT_EQ(ask(30, 4, c.title), 0);
      plq_dlginfo(vis_dialwindow(c.slot), &title, &flags);
      vis_dialclr();
      vis_dialslot = 0;
    }
    EXPECT_EQ(title, c.shown);
    EXPECT_EQ(flags, c.flags) << c.shown;
  }
}

// A title that asks is shown inside the dialog, wrapped to its width, above the items, which keep
// their places below it; the window keeps the program's title (its module name). The stored size
// is the items' area, so that the dialog opens again as large as before.
TEST_F(Dlg, QuestionsAreAskedInsideTheDialog) {
  vis_setmoduleid("VUX/TEST");
  struct Case {
    const char *title;
    double width;
    int lines;  // lines of the question at least (0: the title asks nothing)
  } cases[] = {
      {"Neue Standard-Leiterbreite (0.30162mm) ? ", 60, 1},
      {"!Neuer Standard-Mindestabstand fuer alle Leiterbahnen des Layouts, auch die schon "
       "verlegten (0.30162mm) ? ",
       30, 3},
      {"Werte", 30, 0},
      {"Programmname :", 30, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    okcancel();
    std::string title, question;
    unsigned flags = 0;
    int okrow = -1, qrow = -1, qh = 0, dialh = 0, plain = -1;
    script.push_back([&] {
      plq_dlginfo(win(), &title, &flags);
      question = vis_dialquestion(0);
      PlqRect r;
      if (plq_dlgrect(win(), VIS_DLG_IDOK, &r) == 0) okrow = r.top;
      if (plq_dlgrect(win(), VIS_DLG_QUESTIONID, &r) == 0) {
        qrow = r.top, qh = r.bottom - r.top;
        const std::string text = plq_dlggettext(win(), VIS_DLG_QUESTIONID);
        plain = int(std::count(text.begin(), text.end(), '\n')) + 1;
      }
      int cw;
      plq_dlgclientsize(win(), &cw, &dialh);
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    EXPECT_EQ(ask(c.width, 4, c.title), 0);
    if (c.lines == 0) {
      EXPECT_EQ(title, c.title);
      EXPECT_EQ(question, "");
      EXPECT_EQ(plain, -1);  // no question control
      continue;
    }
    EXPECT_EQ(title, "VUX/TEST");
    EXPECT_EQ(question, c.title[0] == '!' ? c.title + 1 : c.title);
    EXPECT_GE(plain, c.lines);
    if (c.lines == 1) EXPECT_EQ(plain, 1);  // wide enough for it: one line
    EXPECT_GE(okrow, qrow + qh);            // the items below the question
    int w = 0, h = 0;
    okcancel();
    int bare = -1;
    script.push_back([&] {
      PlqRect r;
      if (plq_dlgrect(win(), VIS_DLG_IDOK, &r) == 0) bare = r.top;
      plq_dlgclientsize(win(), &w, &h);
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    EXPECT_EQ(ask(c.width, 4, "Werte"), 0);
    EXPECT_EQ(okrow - bare, dialh - h);  // the band is all the question adds
  }
  vis_setmoduleid("");
}

TEST_F(Dlg, SlotOutOfRangeFails) {
  okcancel();
  vis_dialslot = 10;
  EXPECT_EQ(ask(), -1);
  EXPECT_EQ(vis_dialclr(), -1);
  EXPECT_EQ(vis_dialsetdata(0, 0, 0, nullptr), -1);
  EXPECT_EQ(vis_dialenableitem(0), -1);
  vis_dialslot = -1;
  EXPECT_EQ(ask(), -1);
}

TEST_F(Dlg, DialClrAsksForPromptsWhenAnswersAreQueued) {
  EXPECT_EQ(vis_dialclr(), 0);
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "x", 0, 0, 0), 0);
  EXPECT_EQ(vis_dialclr(), -1);
  vis_clriactqueue();
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 0, 0, 0, "x", 0, 0, 0), 0);
  EXPECT_EQ(vis_dialclr(), 0);
  // A queued text interaction is dropped by the dialog run itself.
  okcancel();
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  EXPECT_EQ(ask(), 0);
  EXPECT_EQ(vis_iactcount(), 0);
}

TEST_F(Dlg, AddCopiesLabelsAndTexts) {
  struct Case {
    unsigned kind;
    const char *label, *want;
  } cases[] = {
      {VIS_DK_LABEL, "%&Datei", "Datei"}, {VIS_DK_BUTTON, "%&Datei", "&Datei"},
      {VIS_DK_ROW, "%&Datei", "%&Datei"}, {VIS_DK_CHECK, "%%", "%"},
      {VIS_DK_CHECKTEXT, "%x&y", "x&y"},  {VIS_DK_LABEL, nullptr, ""},
  };
  vis_dialclr();
  for (const Case &c : cases) {
    int i = vis_dialadd(c.kind, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, c.label);
    ASSERT_GE(i, 0);
    EXPECT_STREQ(item(i).label, c.want);
  }
  std::string longlabel(300, 'x');
  int i = vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, longlabel.c_str());
  EXPECT_EQ(std::strlen(item(i).label), 200u);
  i = vis_dialadd(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, "abcdef", 3, 0, 0, 0, 0, nullptr);
  EXPECT_STREQ(item(i).text, "abc");
  i = vis_dialadd(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, "abcdef", 0, 0, 0, 0, 0, nullptr);
  EXPECT_STREQ(item(i).text, "");
  i = vis_dialadd(VIS_DK_BUTTON, 0, 0, 0, 0, 0, 0, "Tipp", 0, 0, 0, 0, 0, "B");
  EXPECT_STREQ(item(i).text, "Tipp");
  i = vis_dialadd(VIS_DK_BUTTON, 0, 0, 0, 0, 0, 0, "", 0, 0, 0, 0, 0, "B");
  EXPECT_EQ(item(i).text, nullptr);
  i = vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, "Tipp", 0, 0, 0, 0, 0, "B");
  EXPECT_EQ(item(i).text, nullptr);
  EXPECT_EQ(item(i).ctlid, 0);
}

TEST_F(Dlg, TextLengthInColumns) {
  EXPECT_EQ(vis_dialtextlen(0, ""), 0);
  EXPECT_EQ(vis_dialtextlen(0, nullptr), 0);
  EXPECT_GE(vis_dialtextlen(0, "i"), 0.5);
  // Pinned 8-pixel cells: (8 * n + 1) / 8 + 1.5 columns.
  EXPECT_DOUBLE_EQ(vis_textcols(0, "abcd"), 33.0 / 8 + 1.5);
  EXPECT_DOUBLE_EQ(vis_dialtextlen(0x2000, "abcd"), 33.0 / 8 + 0.5);
}

// Control rectangles in dialog units of 2 x 2 pixels (pinned 8 x 16 cell: a column is 4 dialog
// units, a row 18).
TEST_F(Dlg, ControlRectanglesFollowColumnsAndRows) {
  vis_dialclr();
  vis_dialadd(VIS_DK_INT, 0, 0, 0, 0, 0, 0, nullptr, 0, 2, 1, 5, 0, nullptr);
  vis_dialadd(VIS_DK_BUTTON | VIS_DF_RIGHTREL, 0, 1, 0, 0, 0, 0, nullptr, 0, 10, 0, 0, 0,
              "&Weiter");
  vis_dialadd(VIS_DK_TEXT | VIS_DF_RIGHTREL, 0, 0, 0, 0, 0, 0, "t", 10, 2, 2, 3, 0, nullptr);
  vis_dialadd(VIS_DK_LIST | VIS_DF_BOTTOMREL, -1, 0, -1, 0, 0, 0, nullptr, 0, 0, 3, 10, 1, nullptr);
  vis_dialadd(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 2.5, 12, 0, nullptr);
  vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
  struct Want {
    int item;
    PlqRect r;
  } wants[] = {
      // left = 2 * (4 * x + 3); text top = 2 * (trunc(18 * (y + 0.065)) + 4)
      {0, {22, 46, 22 + 40, 46 + 22}},
      // 10 columns left of the right edge, as wide as "Weiter": trunc(4 * (49 / 8 + 1.5))
      {1, {2 * 4 * 30, 8, 2 * 4 * 30 + 2 * 30, 8 + 26}},
      {2, {22, 82, 22 + 2 * 4 * 35, 82 + 22}},
      {3, {6, 118, 6 + 80, 118 + 2 * 36}},  // to the bottom edge (6 rows) less 1 row
      {4, {6, 98, 6 + 96, 98 + 2}},
  };
  script.push_back([&] {
    for (const Want &w : wants) {
      PlqRect r;
      ASSERT_EQ(plq_dlgrect(win(), item(w.item).ctlid, &r), 0);
      EXPECT_EQ(r.left, w.r.left) << w.item;
      EXPECT_EQ(r.top, w.r.top) << w.item;
      EXPECT_EQ(r.right, w.r.right) << w.item;
      EXPECT_EQ(r.bottom, w.r.bottom) << w.item;
    }
    int cw, ch;
    plq_dlgclientsize(win(), &cw, &ch);
    EXPECT_EQ(cw, 2 * 4 * 40);
    EXPECT_EQ(ch, 2 * 18 * 6);
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  EXPECT_EQ(ask(40, 6), 0);
}

TEST_F(Dlg, ActionCodesEndTheModalRun) {
  struct Case {
    unsigned kind;
    int action;
    int want;
  } cases[] = {
      {VIS_DK_BUTTON, 7, 7},      {VIS_DK_BUTTON, -5, -5}, {VIS_DK_BUTTON, -1, -1},
      {VIS_DK_CHECK, 3, 3},       {VIS_DK_CHECK, -4, -4},  {VIS_DK_CHECKTEXT, 9, 9},
      {VIS_DK_IMAGEBUTTON, 6, 6},
  };
  for (const Case &c : cases) {
    okcancel();
    int i = vis_dialadd(c.kind, 0, c.action, 0, 0, 0, 0, nullptr, 0, 10, 0, 4, 1, "&Los");
    script.push_back([i] { plq_dlgsynthclick(win(), idof(i)); });
    EXPECT_EQ(ask(), c.want) << c.kind << " " << c.action;
  }
  // A check box without action only changes its state.
  okcancel();
  int i = vis_dialadd(VIS_DK_CHECK, 0, 0, 0, 0, 0, 0, nullptr, 0, 10, 0, 0, 0, "Box");
  script.push_back([i] { plq_dlgsynthclick(win(), idof(i)); });
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  EXPECT_EQ(ask(), 0);
  EXPECT_EQ(item(i).ival, 1);
}

TEST_F(Dlg, RadioAndDropDownActions) {
  okcancel();
  int r = vis_dialadd(VIS_DK_RADIO, 1, 0, 1, 0, 0, 0, nullptr, 0, 0, 1, 0, 0, "&A");
  vis_dialadd(VIS_DK_RADIONEXT, 2, 12, 0, 0, 0, 0, nullptr, 0, 6, 1, 0, 0, "&B");
  script.push_back([r] { plq_dlgsynthclick(win(), idof(r + 1)); });
  EXPECT_EQ(ask(30, 3), 12);
  EXPECT_EQ(item(r).ival, 2);  // read back before the end
  okcancel();
  int c = vis_dialadd(VIS_DK_COMBO, 0, 0, 2, 0, 0, 0, nullptr, 0, 0, 1, 10, 0, nullptr);
  vis_dialadd(VIS_DK_COMBOENTRY, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "eins");
  vis_dialadd(VIS_DK_SKIP, 0, 0, 9, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "aus");
  vis_dialadd(VIS_DK_COMBOENTRY, 0, 21, 3, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "drei");
  script.push_back([c] {
    EXPECT_EQ(plq_dlgcursel(win(), idof(c)), -1);  // no entry has the value 2
    plq_dlgsynthcombo(win(), idof(c), 1);
  });
  EXPECT_EQ(ask(30, 3), 21);
  EXPECT_EQ(item(c).ival, 3);
  EXPECT_STREQ(item(c).text, "drei");
}

TEST_F(Dlg, ListDoubleClickEndsWithTheListsAction) {
  okcancel();
  int l = vis_dialadd(VIS_DK_LIST, -1, 30, -1, 0, 0, 0, nullptr, 0, 0, 1, 10, 3, nullptr);
  vis_dialadd(VIS_DK_ROW, 0, 0, 11, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "a");
  vis_dialadd(VIS_DK_SKIP, 0, 0, 12, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "x");
  vis_dialadd(VIS_DK_ROW, 0, 0, 13, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "b");
  script.push_back([l] {
    plq_dlgsynthrow(win(), idof(l), 0, 0, 0);  // a single click only selects
    EXPECT_EQ(item(l).ival, 11);
  });
  script.push_back([l] { plq_dlgsynthrow(win(), idof(l), 1, 1, 0); });
  EXPECT_EQ(ask(30, 5), 30);
  EXPECT_EQ(item(l).ival, 13);
  EXPECT_STREQ(item(l).label, "b");
  // Row actions, a confirming double click and a confirming selection.
  struct Case {
    unsigned flags;
    int rowaction, dbl, want;
  } cases[] = {
      {VIS_DF_ROWACTION, 44, 1, 44},
      {VIS_DF_DBLCLKOK, 0, 1, 0},
      {VIS_DF_SELECTOK, 0, 0, 0},
  };
  for (const Case &c : cases) {
    okcancel();
    l = vis_dialadd(VIS_DK_LIST | c.flags, -1, 0, -1, 0, 0, 0, nullptr, 0, 0, 1, 10, 3, nullptr);
    vis_dialadd(VIS_DK_ROW, 0, c.rowaction, 5, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "r");
    script.push_back([l, c] { plq_dlgsynthrow(win(), idof(l), 0, c.dbl, 0); });
    EXPECT_EQ(ask(30, 5), c.want) << c.flags;
    EXPECT_EQ(item(l).ival, 5);
  }
}

TEST_F(Dlg, SelectionReportsReachTheModalCallback) {
  okcancel();
  int l = vis_dialadd(VIS_DK_LIST | VIS_DF_REPORTSEL, -1, 8, -1, 0, 0, 0, nullptr, 0, 0, 1, 10, 3,
                      nullptr);
  vis_dialadd(VIS_DK_ROW, 0, 0, 4, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "vier");
  vis_setdialcall(record);
  script.push_back([l] { plq_dlgsynthrow(win(), idof(l), 0, 0, 0); });
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL); });
  EXPECT_EQ(ask(30, 5), -1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].slot, 0);
  EXPECT_EQ(calls[0].action, 0);
  EXPECT_EQ(calls[0].flag, l);
  EXPECT_EQ(calls[0].value, 4);
  EXPECT_EQ(calls[0].text, "vier");
  // The modal callback is cleared after the run.
  okcancel();
  l = vis_dialadd(VIS_DK_LIST | VIS_DF_REPORTSEL, -1, 8, -1, 0, 0, 0, nullptr, 0, 0, 1, 10, 3,
                  nullptr);
  vis_dialadd(VIS_DK_ROW, 0, 0, 4, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "vier");
  script.push_back([l] { plq_dlgsynthrow(win(), idof(l), 0, 0, 0); });
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  EXPECT_EQ(ask(30, 5), 0);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Dlg, LinkedFieldAndList) {
  static char name[41] = "";
  vis_dialclr();
  vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
  int f =
      vis_dialadd(VIS_DK_TEXT | VIS_DF_NAMEINPUT, 0, 0, 0, 0, 0, 0, name, 40, 0, 1, 20, 0, nullptr);
  int l = vis_dialadd(VIS_DK_LIST, f, 0, 2, 0, 0, 0, nullptr, 0, 0, 2, 20, 1.2, nullptr);
  const char *rows[] = {"aa", "ab", "ac", "ad", "b c", "ba", "bb", "bc", "bd", "be", "bf"};
  for (int i = 0; i < 11; ++i)
    vis_dialadd(VIS_DK_ROW, 0, 0, i, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, rows[i]);
  script.push_back([f, l] {
    EXPECT_EQ(plq_dlgcursel(win(), idof(l)), 2);
    plq_dlgsynthtype(win(), idof(f), "B");
    EXPECT_EQ(plq_dlggettext(win(), idof(f)), "b");  // lowered while typing
    EXPECT_EQ(plq_dlgtop(win(), idof(l)), 4);        // first row not less than "b"
    EXPECT_EQ(plq_dlgcursel(win(), idof(l)), -1);
    EXPECT_EQ(item(l).ival, -1);
    plq_dlgsynthtype(win(), idof(f), " ");
    EXPECT_EQ(plq_dlggettext(win(), idof(f)), "b_");
    plq_dlgsynthrow(win(), idof(l), 4, 0, 0);
    EXPECT_EQ(plq_dlggettext(win(), idof(f)), "b");  // the row in name form
  });
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  EXPECT_EQ(ask(30, 3), 0);
  EXPECT_STREQ(item(f).text, "b");
  EXPECT_EQ(item(l).ival, 4);
}

// The columns give way to texts wider than the columns the item list leaves them (pinned 8-pixel
// cells: a column is 8 pixels, a control's left edge 2 * (4 * x + 3)).
TEST_F(Dlg, ColumnsGiveWayToTheirTexts) {
  auto label = [](double x, double y, const char *t) {
    return vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, x, y, 0, 0, t);
  };
  auto field = [](double x, double y) {
    return vis_dialadd(VIS_DK_INT, 0, 0, 0, 0, 0, 0, nullptr, 0, x, y, 6, 0, nullptr);
  };
  auto left = [](int i) {
    PlqRect r{};
    EXPECT_EQ(plq_dlgrect(win(), item(i).ctlid, &r), 0);
    return int(r.left);
  };
  struct Case {
    const char *what;
    std::function<std::vector<int>()> build;  // the items whose left edges are wanted
    std::vector<int> lefts;                   // pixels
    int width;                                // the dialog's client width
  };
  const Case cases[] = {
      {"a text that fits keeps the columns",
       [&] {
         return std::vector<int>{field(6, 1), (label(1, 1, "A :"), field(6, 2))};
       },
       {54, 54},
       20 * 8},
      // "Abstand zum Rand :": 18 cells and 4 pixels, half a column to the field: column 20.
      {"a wider text moves its column and the one aligned with it",
       [&] {
         label(1, 1, "Abstand zum Rand :");
         int a = field(12, 1);
         label(1, 2, "X :");
         return std::vector<int>{a, field(12, 2), field(1, 3)};
       },
       {166, 166, 14},
       // The rightmost field ends at 26, 3 units (0.75 columns) right of its column, and half a
       // column of margin follows.
       int(27.25 * 8)},
      {"a page moves only its own columns",
       [&] {
         // The pages end above the OK button's row (a button over the frame is a fault).
         int t = vis_dialadd(VIS_DK_TAB, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 19, 3.5, nullptr);
         vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Eins");
         vis_dialadd(VIS_DK_ROW, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Zwei");
         label(1, 1, "Abstand zum Rand :");
         int a = field(12, 1);
         vis_dialadd(VIS_DK_PAGE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
         int b = field(12, 1);
         vis_dialadd(VIS_DK_PAGE, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
         return std::vector<int>{t, a, b};
       },
       {6, 166, 102},
       // The tab control as wide as its widest page (27), with the same margin.
       int(28.25 * 8)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_dialclr();
    const std::vector<int> items = c.build();
    vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 4, 0, 0, nullptr);
    script.push_back([&] {
      std::vector<int> got;
      for (int i : items) got.push_back(left(i));
      EXPECT_EQ(got, c.lefts);
      int cw, ch;
      plq_dlgclientsize(win(), &cw, &ch);
      EXPECT_EQ(cw, c.width);
      EXPECT_EQ(vis_dlglayoutfaults(1024, 768), std::vector<std::string>{});
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    EXPECT_EQ(ask(20, 5), 0);
  }
}

// A drop-down list gives way to its widest entry, a tab control to its row of tabs, as the
// columns give way to texts: what follows on the row moves right, a right-relative tab control
// (reaching to the dialog's right edge) widens the dialog; every entry and tab is whole.
TEST_F(Dlg, DropDownListsAndTabRowsGiveWayToTheirTexts) {
  auto combo = [](const std::vector<const char *> &entries) {
    const int c = vis_dialadd(VIS_DK_COMBO, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 1, 10, 0, nullptr);
    for (const char *e : entries)
      vis_dialadd(VIS_DK_COMBOENTRY, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, e);
    return c;
  };
  auto field = [](double x) {
    return vis_dialadd(VIS_DK_INT, 0, 0, 0, 0, 0, 0, nullptr, 0, x, 1, 6, 0, nullptr);
  };
  auto tabs = [](unsigned flags, const std::vector<const char *> &names) {
    const int t = vis_dialadd(VIS_DK_TAB | flags, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0,
                              flags ? 0 : 19, 3, nullptr);
    for (const char *n : names)
      vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, n);
    vis_dialadd(VIS_DK_PAGE, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
    return t;
  };
  const std::vector<const char *> many = {"Allgemein",    "Symbole/Labels", "Verbindungen",
                                          "Ansicht/Edit", "Raster",         "Gruppe"};
  struct Case {
    const char *what;
    bool list;                   // a drop-down list, followed by a field; else a tab control
    std::function<int()> build;  // the item whose control is measured
    bool wider;                  // its control (a tab control: the dialog) wider than given
    bool moved;                  // the field at column 12 moved right
  };
  int follow = -1;
  const Case cases[] = {
      {"short entries keep the columns", true,
       [&] {
         return combo({"a", "b"});
       },
       false, false},
      {"a long later entry widens the list and moves the field", true,
       [&] {
         return combo({"a", "Pickseite Default Richtung"});
       },
       true, true},
      {"tabs that fit keep the width", false,
       [&] {
         return tabs(0, {"Eins", "Zwei"});
       },
       false, false},
      {"a right-relative tab row widens the dialog", false,
       [&] { return tabs(VIS_DF_RIGHTREL, many); }, true, false},
  };

  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_dialclr();
    const int i = c.build();
    follow = c.list ? field(12) : -1;
    vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 4, 0, 0, nullptr);
    script.push_back([&] {
      PlqRect r{};
      int cw = 0, ch = 0;
      plq_dlgclientsize(win(), &cw, &ch);
      if (follow >= 0) {
        ASSERT_EQ(plq_dlgrect(win(), item(i).ctlid, &r), 0);
        EXPECT_EQ(r.right - r.left > 10 * 8, c.wider);
        PlqRect f{};
        ASSERT_EQ(plq_dlgrect(win(), item(follow).ctlid, &f), 0);
        EXPECT_EQ(f.left > 2 * (4 * 12 + 3), c.moved);
        EXPECT_GT(f.left, r.right);
      } else {
        EXPECT_EQ(cw > 20 * 8, c.wider);
      }
      EXPECT_EQ(vis_dlglayoutfaults(1024, 768), std::vector<std::string>{});
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    EXPECT_EQ(ask(20, 5), 0);
  }
}

TEST_F(Dlg, AButtonAfterAnothersTextKeepsItsColumn) {
  // A button placed half a column after the columns vis_dlgbuttonneed gives the text of the one
  // before it stays where a lone button in that column stands; a column earlier it gives way.
  auto button = [](double x, const char *t) {
    return vis_dialadd(VIS_DK_BUTTON, 0, 1, 0, 0, 0, 0, nullptr, 0, x, 1, 0, 0, t);
  };
  auto leftof = [&](const char *before, double x) {
    vis_dialclr();
    if (before) button(1, before);
    const int b = button(x, "B");
    vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 3, 0, 0, nullptr);
    int left = -1;
    script.push_back([&] {
      PlqRect r{};
      EXPECT_EQ(plq_dlgrect(win(), item(b).ctlid, &r), 0);
      left = int(r.left);
      EXPECT_EQ(vis_dlglayoutfaults(1024, 768), std::vector<std::string>{});
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    EXPECT_EQ(ask(60, 4), 0);
    return left;
  };
  for (const char *t : {"OK", "Naechsten freien Namen"}) {
    SCOPED_TRACE(t);
    const double x = 1 + vis_dlgbuttonneed(t) + 0.5;
    EXPECT_GT(vis_dlgbuttonneed(t), vis_dialtextlen(0, t));
    EXPECT_EQ(leftof(t, x), leftof(nullptr, x));
    EXPECT_GT(leftof(t, x - 1), leftof(nullptr, x - 1));
  }
}

TEST_F(Dlg, HeadingsGoOverLinesWithinTheirColumns) {
  // The dialog font's letters are 8 pixels, a column 8 pixels: a line of n letters needs n + 1
  // columns (its text, 4 pixels of space and half a column before the next control).
  struct Case {
    const char *text;
    double cols;
    const char *want;
    int lines;
  } cases[] = {
      {"Platziert, unselektiert :", 16, "Platziert,\nunselektiert :", 2},
      {"Konstruktive :", 16, "Konstruktive :", 1},
      {"Unplatziert, selektiert :", 40, "Unplatziert, selektiert :", 1},
      // The ":" stays with its word even where that line is wider than the column.
      {"Platziert, selektiert :", 12, "Platziert,\nselektiert :", 2},
      {"Teilnamenlistenbeschreibung", 5, "Teilnamenlistenbeschreibung", 1},
      {"a  b c", 2, "a\nb\nc", 3},
      {"", 10, "", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    int lines = 0;
    EXPECT_EQ(vis_dlgwrap(c.text, c.cols, &lines), c.want);
    EXPECT_EQ(lines, c.lines);
  }
  EXPECT_GT(vis_dlglabelrows(2), vis_dlglabelrows(1));

  // Headings side by side all take the lines of the one that needs most; under headings of one
  // line the labels keep the engine's height and the lists do not move.
  const char *const two[] = {"Konstruktive :", "Platziert, unselektiert :"};
  const VisDlgHeads tall = vis_dlgheads(two, 2, 16);
  EXPECT_EQ(tall.text, (std::vector<std::string>{"Konstruktive :", "Platziert,\nunselektiert :"}));
  EXPECT_DOUBLE_EQ(tall.rows, vis_dlglabelrows(2));
  EXPECT_DOUBLE_EQ(tall.down, vis_dlglabelrows(2) - vis_dlglabelrows(1));
  const VisDlgHeads flat = vis_dlgheads(two, 2, 40);
  EXPECT_EQ(flat.text, (std::vector<std::string>{"Konstruktive :", "Platziert, unselektiert :"}));
  EXPECT_EQ(flat.rows, 0.0);
  EXPECT_EQ(flat.down, 0.0);

  // Three lists under headings of two lines: the layout is sound; the same heading in a label of
  // one line's height is a fault.
  struct Dialog {
    bool tall;
    std::vector<std::string> faults;
  } dialogs[] = {{true, {}},
                 {false,
                  {"0 'Platziert, unselektiert :' lower than its text",
                   "1 'Platziert, unselektiert :' lower than its text",
                   "2 'Platziert, unselektiert :' lower than its text"}}};
  for (const Dialog &d : dialogs) {
    SCOPED_TRACE(d.tall);
    vis_dialclr();
    int lines = 0;
    const std::string head = vis_dlgwrap("Platziert, unselektiert :", 16, &lines);
    const double rows = vis_dlglabelrows(lines), down = rows - vis_dlglabelrows(1);
    for (int k = 0; k < 3; ++k)
      vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 18 * k, 0, 16, d.tall ? rows : 0,
                  head.c_str());
    for (int k = 0; k < 3; ++k)
      vis_dialadd(VIS_DK_LIST, 0, 0, 0, 0, 0, 0, nullptr, 0, 18 * k, 1 + down, 16, 3, nullptr);
    vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 4.5 + down, 0, 0, nullptr);
    script.push_back([&] {
      EXPECT_EQ(vis_dlglayoutfaults(1024, 768), d.faults);
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    EXPECT_EQ(ask(54, 5.5 + down), 0);
  }
}

TEST_F(Dlg, RowsSpaceCloserOnlyWhereTheScreenIsTooLow) {
  double cols = 0, rows = 0;
  vis_dlgscreencols(&cols, &rows);
  ASSERT_GT(rows, 4.0);
  struct Case {
    double rows, fit;
  } cases[] = {{4, 1.0}, {rows, 1.0}, {2 * rows, 0.5}, {4 * rows, 0.25}, {0, 1.0}};
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(vis_dlgrowfit(c.rows), c.fit) << c.rows;
}

TEST_F(Dlg, WidthFitLeavesRoomForTextsThatPushTheColumns) {
  double cols = 0, rows = 0;
  vis_dlgscreencols(&cols, &rows);
  ASSERT_GT(cols, 40.0);
  // A label wider than its two columns pushes the field beside it, which reaches to the right
  // edge, and with it the dialog's width, by as much.
  auto build = [](double w) {
    vis_dialclr();
    vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Bibliotheksverzeichnis :");
    vis_dialadd(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, "", 20, 2, 0, w - 2.5, 0, nullptr);
  };
  struct Case {
    double w;
    bool fits;  // as given
  } cases[] = {
      {30, true}, {std::floor(cols) - 40, true}, {std::floor(cols), false}, {cols + 20, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.w);
    build(c.w);
    const double fit = vis_dlgwidthfit(c.w);
    if (c.fits) {
      EXPECT_EQ(fit, c.w);
      continue;
    }
    EXPECT_LT(fit, c.w);
    build(fit);
    EXPECT_EQ(vis_dlgwidthfit(fit), fit) << "laid out for the width given, it fits";
    EXPECT_GT(fit, cols - 40) << "narrower only by what the label adds";
  }
  vis_dialclr();
}

TEST_F(Dlg, TabPagesShowExactlyTheirItems) {
  okcancel();
  int t = vis_dialadd(VIS_DK_TAB, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 1, 30, 4, nullptr);
  vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Eins");
  vis_dialadd(VIS_DK_ROW, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Zwei");
  vis_dialadd(VIS_DK_ROW, 0, 77, 2, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Drei");
  int a = vis_dialadd(VIS_DK_CHECK, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 2, 0, 0, "a");
  vis_dialadd(VIS_DK_PAGE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
  int b = vis_dialadd(VIS_DK_INT, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 2, 5, 0, nullptr);
  int b2 = vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 8, 2, 0, 0, "b");
  vis_dialadd(VIS_DK_PAGE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
  int c = vis_dialadd(VIS_DK_BUTTON, 0, 5, 0, 0, 0, 0, nullptr, 0, 1, 2, 0, 0, "c");
  vis_dialadd(VIS_DK_PAGE, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
  int d = vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 5, 0, 0, "d");
  auto shown = [=] {
    std::string s;
    for (int i : {a, b, b2, c, d, 0, 1, t}) s += plq_dlgisvisible(win(), idof(i)) ? '1' : '0';
    return s;
  };
  script.push_back([&] {
    EXPECT_EQ(shown(), "10001111");
    plq_dlgsynthtab(win(), idof(t), 1);
    EXPECT_EQ(shown(), "01101111");
    EXPECT_EQ(item(t).ival, 1);
  });
  // The third tab's label row has an action: the run ends with it.
  script.push_back([&] { plq_dlgsynthtab(win(), idof(t), 2); });
  EXPECT_EQ(ask(32, 6), 77);
  EXPECT_EQ(item(t).ival, 2);
}

TEST_F(Dlg, ListViewColumnsAndActivation) {
  okcancel();
  int v = vis_dialadd(VIS_DK_LISTVIEW | VIS_DF_ROWACTION, -1, 0, -1, 0, 0, 0, nullptr, 0, 0, 1, 20,
                      3, nullptr);
  vis_dialadd(VIS_DK_ROW, 2, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 8, 0, "Name");
  vis_dialadd(VIS_DK_ROW, 2, 61, 0, 0, 0, 0, nullptr, 0, 0, 0, 8, 0, "Wert");
  vis_dialadd(VIS_DK_ROW, 1, 0, 5, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "r1");
  vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "1k");
  vis_dialadd(VIS_DK_ROW, 1, 62, 6, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "r2");
  vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "2k");
  script.push_back([v] { plq_dlgsynthcolumn(win(), idof(v), 1); });
  EXPECT_EQ(ask(30, 5), 61);
  okcancel();
  v = vis_dialadd(VIS_DK_LISTVIEW | VIS_DF_ROWACTION, -1, 0, -1, 0, 0, 0, nullptr, 0, 0, 1, 20, 3,
                  nullptr);
  vis_dialadd(VIS_DK_ROW, 2, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 8, 0, "Name");
  vis_dialadd(VIS_DK_ROW, 1, 0, 5, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "r1");
  vis_dialadd(VIS_DK_ROW, 1, 62, 6, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "r2");
  script.push_back([v] { plq_dlgsynthrow(win(), idof(v), 1, 1, 0); });
  EXPECT_EQ(ask(30, 5), 62);
  EXPECT_EQ(item(v).ival, 6);
  EXPECT_STREQ(item(v).label, "r2");
}

TEST_F(Dlg, NumericEntryWhileTyping) {
  okcancel();
  int n = vis_dialadd(VIS_DK_INT, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 1, 8, 0, nullptr);
  int r =
      vis_dialadd(VIS_DK_REAL | VIS_DF_ANGLE, 0, 0, 0, 0, 0, 0, nullptr, 0, 10, 1, 8, 0, nullptr);
  int m =
      vis_dialadd(VIS_DK_REAL | VIS_DF_LENGTH, 0, 3, 0, 0, 0, 0, nullptr, 0, 20, 1, 8, 0, nullptr);
  script.push_back([=] {
    plq_dlgsettext(win(), idof(n), "");
    plq_dlgsynthtype(win(), idof(n), "6*7=");
    EXPECT_EQ(plq_dlggettext(win(), idof(n)), "42");
    plq_dlgsettext(win(), idof(r), "");
    plq_dlgsynthtype(win(), idof(r), "3.14159265r");
    EXPECT_EQ(plq_dlggettext(win(), idof(r)), "180");
    plq_dlgsettext(win(), idof(m), "");
    plq_dlgsynthtype(win(), idof(m), "25.4m");  // inch field
    EXPECT_EQ(plq_dlggettext(win(), idof(m)), "1.0");
    plq_dlgsettext(win(), idof(n), "");
    plq_dlgsynthtype(win(), idof(n), "2*(=");
    EXPECT_EQ(boxes.size(), 1u);
    plq_dlgsynthfocus(win(), idof(r));  // the error was reported: no second box
    EXPECT_EQ(boxes.size(), 1u);
    plq_dlgsettext(win(), idof(n), "-3.5");
    plq_dlgsettext(win(), idof(r), "-90");
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  EXPECT_EQ(vis_dialask("Zahlen", 1, 37.795275590551185, 30, 3), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Ungueltiger Ausdruck bei 'Termende'!");
  EXPECT_EQ(item(n).ival, -3);
  EXPECT_NEAR(item(r).rval, 4.71238898038469, 1e-12);
  EXPECT_DOUBLE_EQ(item(m).rval, 960);
}

TEST_F(Dlg, FailedCheckKeepsOkOpenAndChangesNoItem) {
  okcancel();
  static char text[21] = "alt";
  int t = vis_dialadd(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, text, 20, 0, 1, 8, 0, nullptr);
  int n = vis_dialadd(VIS_DK_INT | VIS_DF_CHECKMAX, 0, 10, 5, 0, 0, 0, nullptr, 0, 10, 1, 8, 0,
                      nullptr);
  int b = vis_dialadd(VIS_DK_BUTTON, 0, 9, 0, 0, 0, 0, nullptr, 0, 20, 0, 0, 0, "&Weiter");
  script.push_back([=] {
    plq_dlgsettext(win(), idof(t), "neu");
    plq_dlgsettext(win(), idof(n), "11");
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  script.push_back([=] {
    EXPECT_NE(win(), 0);  // still open after the failed check
    EXPECT_EQ(plq_dlgfocus(win()), idof(n));
    plq_dlgsynthclick(win(), idof(b));
  });
  EXPECT_EQ(ask(30, 3), 9);  // an action code ends the run all the same
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "11 ausserhalb des Wertebereiches (Obergrenze: 10)!");
  EXPECT_EQ(item(n).ival, 5);
  EXPECT_STREQ(item(t).text, "alt");  // read before the failing field, yet not handed back
}

TEST_F(Dlg, ModelessCallbacksAndTheirArguments) {
  vis_dialslot = 2;
  vis_setdialcall(record);
  vis_dialslot = 0;
  okcancel();
  int c = vis_dialadd(VIS_DK_CHECK, 0, -3, 0, 0, 0, 0, nullptr, 0, 10, 0, 0, 0, "neg");
  int b = vis_dialadd(VIS_DK_BUTTON, 0, 6, 0, 0, 0, 0, nullptr, 0, 16, 0, 0, 0, "&Los");
  int n =
      vis_dialadd(VIS_DK_INT | VIS_DF_CHECKMIN, 3, 10, 5, 0, 0, 0, nullptr, 0, 0, 1, 8, 0, nullptr);
  vis_dialslot = 2;
  ASSERT_EQ(ask(), 0);
  int w = vis_dialwindow(2);
  ASSERT_NE(w, 0);
  EXPECT_EQ(vis_dialwindow(0), 0);
  int count;
  EXPECT_EQ(vis_dialitems(0, &count), nullptr);  // the list moved into the slot
  auto id = [](int i) { return item(i, 2).ctlid; };
  plq_dlgsettext(w, id(n), "8");
  plq_dlgsynthclick(w, id(c));  // negative action: called back without read-back
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].slot, 2);
  EXPECT_EQ(calls[0].action, -3);
  EXPECT_EQ(item(n, 2).ival, 5);
  plq_dlgsynthclick(w, id(b));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].action, 6);
  EXPECT_EQ(calls[1].text, "&Los");
  EXPECT_EQ(item(n, 2).ival, 8);
  plq_dlgsettext(w, id(n), "2");
  plq_dlgsynthclick(w, VIS_DLG_IDOK);  // below the minimum: message, no call
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(boxes.back(), "2 ausserhalb des Wertebereiches (Untergrenze: 3)!");
  plq_dlgsettext(w, id(n), "4");
  plq_dlgsynthclick(w, VIS_DLG_IDOK);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].action, 0);
  plq_dlgsynthkey(w, 0, PLQ_KEY_ESCAPE, 0);  // Escape does not close a modeless dialog
  EXPECT_TRUE(plq_dlgexists(w));
  EXPECT_EQ(calls.size(), 3u);
  plq_dlgsynthclick(w, VIS_DLG_IDCANCEL);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].action, -1);
  EXPECT_EQ(calls[3].value, -1);
  plq_dlgsynthclose(w);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[4].action, -1);
  // Changes while open.
  plq_dlgsettext(w, id(n), "");
  EXPECT_EQ(vis_dialsetdata(n, 77, 0, nullptr), 0);
  EXPECT_EQ(plq_dlggettext(w, id(n)), "77");
  item(b, 2).flags |= VIS_DF_DISABLED;
  EXPECT_EQ(vis_dialenableitem(b), 0);
  plq_dlgsynthclick(w, id(b));
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_EQ(vis_dialenableitem(99), -1);
  EXPECT_EQ(vis_dialclr(), 0);
  EXPECT_EQ(vis_dialwindow(2), 0);
  EXPECT_FALSE(plq_dlgexists(w));
  vis_dialslot = 0;
}

TEST_F(Dlg, ResizingAResizableDialogEndsWithMinusTwo) {
  okcancel();
  script.push_back([] { plq_dlgsynthresize(win(), 400, 200); });
  EXPECT_EQ(ask(30, 4, "!Gross"), -2);
  vis_dialkey = 1200;
  okcancel();
  script.push_back([] { plq_dlgsynthresize(win(), 400, 216); });
  EXPECT_EQ(ask(30, 4, "!Gross"), -2);
  double w = 0, h = 0;
  ASSERT_EQ(vis_dialgetpos(1200, &w, &h), 0);
  EXPECT_DOUBLE_EQ(w, 400 / 8.0);  // client pixels by the pixels of a column and a row
  EXPECT_DOUBLE_EQ(h, 216 / 36.0);
  EXPECT_EQ(vis_dialgetpos(1201, &w, &h), -1);
}

// A dialog taller than the screen's work area: a resizable one gets the rows that fit; every one
// is moved into the work area, its title and first rows on the screen (a fixed one sticks out at
// the bottom only). A small one stays centred on the screen.
TEST_F(Dlg, DialogsFitTheWorkAreaOfTheScreen) {
  struct Case {
    const char *title;
    double rows;
    bool fits;  // its whole frame lies in the work area
  } cases[] = {{"!Gross", 40, true}, {"Fest", 40, false}, {"!Klein", 4, true}};
  int sw, sh, wmm, hmm;
  plq_screensize(&sw, &sh, &wmm, &hmm);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    PlqRect at;
    okcancel();
    script.push_back([&] {
      int show;
      plq_dlgplacement(win(), &at, &show);
      plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
    });
    EXPECT_EQ(ask(30, c.rows, c.title), -1);
    ASSERT_GT(40 * 36, sh);  // 36 pixels a row: 40 rows do not fit the screen
    PlqRect wa = plq_workarea(at);
    EXPECT_GE(at.left, wa.left);
    EXPECT_GE(at.top, wa.top);
    EXPECT_EQ(at.bottom <= wa.bottom, c.fits);
    if (c.rows == 4) {
      EXPECT_NEAR((at.top + at.bottom) / 2.0, sh / 2.0, 2);
    }
  }
}

// With VUX_DLGCHECK naming a file every dialog shown is checked and recorded there: its title,
// the place in the source that asked for it (this file and the line of the call) and ": sound",
// or ":" and its faults indented. A fixed dialog taller than the screen is a fault.
TEST_F(Dlg, TheLayoutCheckRecordsEachDialogWithItsCaller) {
  const std::string file = testing::TempDir() + "dlgcheck.txt";
  std::filesystem::remove(file);
  setenv("VUX_DLGCHECK", file.c_str(), 1);
  okcancel();
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  const int soundline = __LINE__ + 1;
  EXPECT_EQ(vis_dialask("Gut", 0, 1.0, 30, 4), 0);
  okcancel();
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  const int faultline = __LINE__ + 1;
  EXPECT_EQ(vis_dialask("Schlecht", 0, 1.0, 30, 40), 0);
  unsetenv("VUX_DLGCHECK");
  std::vector<std::string> lines;
  {
    std::FILE *f = std::fopen(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf, std::strcspn(buf, "\n"));
    std::fclose(f);
  }
  const std::string here = std::filesystem::path(__FILE__).filename().string();
  ASSERT_GE(lines.size(), 3u);
  auto site = [&](const std::string &l, int line) {
    const std::string tail = "/" + here + ":" + std::to_string(line);
    const size_t at = l.find(" site ");
    return at != std::string::npos && l.find(tail) != std::string::npos;
  };
  EXPECT_EQ(lines[0].rfind("dialog 'Gut' site ", 0), 0u) << lines[0];
  EXPECT_TRUE(site(lines[0], soundline)) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(": sound")) << lines[0];
  EXPECT_EQ(lines[1].rfind("dialog 'Schlecht' site ", 0), 0u) << lines[1];
  EXPECT_TRUE(site(lines[1], faultline)) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(":") && !lines[1].ends_with(": sound")) << lines[1];
  EXPECT_EQ(lines[2].rfind("  dialog ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find("larger than the screen 1024 x 768"), std::string::npos) << lines[2];
  std::filesystem::remove(file);
}

TEST_F(Dlg, PlacementMemoryByKeyAndSize) {
  PlqRect moved{0, 0, 0, 0};
  auto run = [&](double w, double h, bool move) {
    PlqRect at;
    okcancel();
    script.push_back([&, move] {
      int show;
      plq_dlgplacement(win(), &at, &show);
      if (move) {
        PlqRect r = at;
        r.left += 17, r.right += 17, r.top += 9, r.bottom += 9;
        plq_dlgsetplacement(win(), r, PLQ_SW_NORMAL);
        plq_dlgplacement(win(), &moved, &show);
      }
      plq_dlgsynthclick(win(), VIS_DLG_IDOK);
    });
    EXPECT_EQ(ask(w, h), 0);
    return at;
  };
  PlqRect first = run(30, 4, true);
  PlqRect again = run(30, 4, false);  // same size, no key: the remembered position
  EXPECT_EQ(again.left, moved.left);
  EXPECT_EQ(again.top, moved.top);
  PlqRect other = run(31, 4, false);  // another size: a placement of its own
  EXPECT_EQ(other.top, first.top);
  // Stored under the dialog's name for keys >= 0.
  vis_setmoduleid("VUX/LYT");
  char name[64];
  vis_dialname(name, 1000);
  EXPECT_STREQ(name, "_lyt_1000");
  vis_dialvariant = 1;
  vis_dialname(name, 1000);
  EXPECT_STREQ(name, "_lyt_w1000");
  vis_dialvariant = 0;
  vis_setmoduleid("VUX");
  vis_dialname(name, 7);
  EXPECT_STREQ(name, "_7");
  vis_setmoduleid("VUX Schaltplan Editor Plus");
  vis_dialname(name, 7);
  EXPECT_STREQ(name, "_7");
  vis_setmoduleid("VUX Lay Out");
  vis_dialname(name, 3);
  EXPECT_STREQ(name, "_lay");
  vis_setmoduleid("VUX/LYT");
  vis_dialkey = 1000;
  run(30, 4, true);
  VisPlacement p;
  int flags;
  ASSERT_EQ(vis_loadplacement("_lyt_1000", &p, &flags, 1), 0);
  EXPECT_EQ(p.left, moved.left);
  // A new process finds it in the store.
  vis_dlgreset();
  vis_dialkey = 1000;
  PlqRect back = run(30, 4, false);
  EXPECT_EQ(back.left, moved.left);
  EXPECT_EQ(back.top, moved.top);
}

TEST_F(Dlg, UnsetTextsAndLimits) {
  okcancel();
  int u =
      vis_dialadd(VIS_DK_TEXT | VIS_DF_UNSET, 0, 0, 0, 0, 0, 0, "\001", 20, 0, 1, 15, 0, nullptr);
  int v =
      vis_dialadd(VIS_DK_TEXT | VIS_DF_UNSET, 0, 0, 0, 0, 0, 0, "\001", 20, 16, 1, 12, 0, nullptr);
  int t = vis_dialadd(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, "", 4, 0, 2, 10, 0, nullptr);
  script.push_back([=] {
    EXPECT_EQ(plq_dlggettext(win(), idof(u)), "!nicht_gesetzt!");
    plq_dlgsettext(win(), idof(v), "wert");
    plq_dlgsynthtype(win(), idof(t), "abcdef");  // the field takes at most its capacity
    EXPECT_EQ(plq_dlggettext(win(), idof(t)), "abcd");
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  EXPECT_EQ(ask(30, 3), 0);
  EXPECT_STREQ(item(u).text, "\001");
  EXPECT_STREQ(item(v).text, "wert");
  EXPECT_STREQ(item(t).text, "abcd");
}

TEST_F(Dlg, MovingAModelessDialog) {
  okcancel();
  vis_dialslot = 3;
  ASSERT_EQ(ask(), 0);
  PlqRect r;
  int show;
  plq_dlgplacement(vis_dialwindow(3), &r, &show);
  VisPlacement p;
  p.left = r.left + 30, p.top = r.top + 20, p.right = r.right + 30, p.bottom = r.bottom + 20;
  vis_dialmove(3, p);
  plq_dlgplacement(vis_dialwindow(3), &r, &show);
  EXPECT_EQ(r.left, p.left);
  EXPECT_EQ(r.top, p.top);
  vis_dialmove(4, p);  // no dialog there: nothing happens
  vis_dialclr();
  vis_dialslot = 0;
}

TEST_F(Dlg, MultiSelectionKeys) {
  okcancel();
  int l = vis_dialadd(VIS_DK_MULTILIST, -1, 0, 0, 0, 0, 0, nullptr, 0, 0, 1, 10, 3, nullptr);
  vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Anton");
  vis_dialadd(VIS_DK_ROW, 1, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Berta");
  vis_dialadd(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Cesar");
  std::string shift, all;
  script.push_back([&, l] {
    plq_dlgsynthkey(win(), idof(l), 'c', 3);  // Shift+Ctrl+C: the selected rows
    char *t = vis_getclipboard();
    shift = t ? t : "";
    free(t);
    plq_dlgsynthkey(win(), idof(l), 'a', 2);  // Ctrl+A
    plq_dlgsynthkey(win(), idof(l), 'c', 2);
    t = vis_getclipboard();
    all = t ? t : "";
    free(t);
    plq_dlgsynthclick(win(), VIS_DLG_IDOK);
  });
  EXPECT_EQ(ask(30, 5), 0);
  EXPECT_EQ(shift, "Berta");  // one row; the clipboard reader drops a single line's end
  EXPECT_EQ(all, "Anton\r\nBerta\r\nCesar\r\n");
  EXPECT_EQ(item(l + 1).aux, 1);
  EXPECT_EQ(item(l + 3).aux, 1);
}

TEST_F(Dlg, ImagesFromFilesAndPixmapAreas) {
  std::string png = vistest::tmpdir() + "/bdot.png";
  uint32_t px[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  ASSERT_EQ(plq_savepng(png.c_str(), px, 2, 2), 0);
  setenv("bdot", png.c_str(), 1);
  okcancel();
  int a = vis_dialadd(VIS_DK_IMAGE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 1, 2, 1, "bdot");
  int b = vis_dialadd(VIS_DK_IMAGE, 0, 0, 0, 0, 0, 0, nullptr, 0, 3, 1, 2, 1, "bnone");
  script.push_back([] { plq_dlgsynthclick(win(), VIS_DLG_IDOK); });
  EXPECT_EQ(ask(30, 3), 0);
  EXPECT_EQ(item(a).imagesrc, 0);  // released after the modal run
  (void)b;
  okcancel();
  a = vis_dialadd(VIS_DK_IMAGE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 1, 2, 1, "bdot");
  b = vis_dialadd(VIS_DK_IMAGE, 0, 0, 9, 0, 0, 0, nullptr, 0, 3, 1, 2, 1, "bnone");
  vis_dialslot = 4;
  ASSERT_EQ(ask(30, 3), 0);
  EXPECT_EQ(item(a, 4).imagesrc, 1);
  EXPECT_NE(item(a, 4).image, 0);
  EXPECT_EQ(item(b, 4).imagesrc, 0);
  EXPECT_EQ(vis_dialsetdata(b, 9, 0, nullptr), -1);  // pixmap area 9 does not exist
  EXPECT_EQ(vis_dialsetdata(a, 0, 0, nullptr), 0);
  vis_dialclr();
  vis_dialslot = 0;
  unsetenv("bdot");
}

// Compares the dialog's client area with a golden image; with VUX_UPDATE_GOLDEN=1 writes it.
void expectdialoggolden(int dlg, const std::string &name) {
  std::vector<uint32_t> px;
  int w, h;
  ASSERT_EQ(plq_dlggrab(dlg, &px, &w, &h), 0);
  vistest::expectgoldenpixels(name, px.data(), w, h);
}

// highlighted: pixels of the selection highlight (the palette's blue) inside control id's box.
int highlighted(int dlg, int id) {
  std::vector<uint32_t> px;
  int w, h;
  PlqRect r;
  if (plq_dlggrab(dlg, &px, &w, &h) < 0 || plq_dlgrect(dlg, id, &r) < 0) return -1;
  int n = 0;
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, w); ++x) {
      uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
      int red = (p >> 16) & 0xFF, blue = p & 0xFF;
      n += blue > 150 && red < 100;
    }
  return n;
}

// Regression: the read-only field "nur lesen" was sometimes drawn selected. Every single-line
// field had its text selected at the start; each became the owner of the desktop's selection
// in turn, and whether a field's selection was taken back before the drawing depended on when
// that event was handled. Only the field with the focus starts selected, whatever the timing:
// the modeless dialog is probed at once after its start and again after the pending events.
TEST_F(Dlg, OnlyTheFocusedTextFieldStartsSelected) {
  vis_dlgscene();
  vis_dialslot = 1;
  ASSERT_EQ(vis_dialask("Alle Arten", 1, 37.795275590551185, VIS_DLGSCENE_W, VIS_DLGSCENE_H), 0);
  int w = vis_dialwindow(1), n;
  VisDialItem *items = vis_dialitems(1, &n);
  ASSERT_GT(n, 37);
  int name = items[VIS_DLGSCENE_NAME].ctlid, readonly = items[37].ctlid;  // "nur lesen"
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(plq_dlgfocus(w), name) << round;
    EXPECT_GT(highlighted(w, name), 20) << round;
    EXPECT_EQ(highlighted(w, readonly), 0) << round;
    plq_dlgpump(0);
  }
  vis_dialclr();
  vis_dialslot = 0;
}

// Probes of the reference dialog that do not depend on the exact glyphs, beside its golden
// image: a font or metric change that breaks the layout fails here by name, instead of showing
// only as a differing golden. Every control lies inside the client area, controls of one row
// share their middle, no two controls of the body overlap, the buttons' row lies below the
// body, and every text a control shows is drawn (dark pixels) and fits inside its control.
TEST_F(Dlg, EveryItemKindLayoutProbes) {
  vis_dlgscene();
  vis_dialslot = 1;
  ASSERT_EQ(vis_dialask("Alle Arten", 1, 37.795275590551185, VIS_DLGSCENE_W, VIS_DLGSCENE_H), 0);
  int w = vis_dialwindow(1), n;
  VisDialItem *items = vis_dialitems(1, &n);
  ASSERT_GT(n, 41);
  std::vector<uint32_t> px;
  int cw, ch;
  ASSERT_EQ(plq_dlggrab(w, &px, &cw, &ch), 0);
  auto rect = [&](int item) {
    PlqRect r;
    EXPECT_EQ(plq_dlgrect(w, items[item].ctlid, &r), 0) << item;
    return r;
  };
  // Visible controls of the body (the tab control and its first page excluded: they nest).
  const int body[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 15, 19, 26};
  const int buttons[] = {38, 39, 40, 41};
  for (int i : body) {
    PlqRect r = rect(i);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= cw && r.bottom <= ch) << "item " << i;
    EXPECT_LT(r.left, r.right) << "item " << i;
    EXPECT_LT(r.top, r.bottom) << "item " << i;
  }
  // Labels' boxes may reach under the field beside them; their ink is checked below.
  const int boxes[] = {1, 2, 4, 6, 8, 9, 10, 15, 19, 26};
  for (size_t a = 0; a < std::size(boxes); ++a)
    for (size_t b = a + 1; b < std::size(boxes); ++b) {
      PlqRect p = rect(boxes[a]), q = rect(boxes[b]);
      bool overlap = p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
      EXPECT_FALSE(overlap) << "items " << boxes[a] << " and " << boxes[b];
    }
  // Rows: label, field and check box of row 0; labels and fields of row 1; the buttons.
  const std::vector<std::vector<int>> rows = {{0, 1, 2}, {3, 4, 5, 6}, {38, 39, 40, 41}};
  for (const auto &row : rows) {
    PlqRect first = rect(row[0]);
    for (int i : row) {
      PlqRect r = rect(i);
      EXPECT_NEAR((r.top + r.bottom) / 2.0, (first.top + first.bottom) / 2.0, 3.0)
          << "items " << row[0] << " and " << i;
    }
  }
  int bodybottom = 0;  // the lower list (26) reaches down to the buttons' row by design
  for (int i : body)
    if (i != 26) bodybottom = std::max(bodybottom, rect(i).bottom);
  for (int i : buttons) {
    EXPECT_GE(rect(i).top, bodybottom) << "button " << i;
    EXPECT_LE(rect(i).bottom, ch) << "button " << i;
  }
  // Texts: the dark pixels inside each control that shows a label.
  const int texts[] = {0, 2, 3, 5, 8, 9, 38, 39, 40, 41};
  std::map<int, int> inkright;  // item -> rightmost dark pixel
  for (int i : texts) {
    PlqRect r = rect(i);
    int x0 = r.right, x1 = -1, y0 = r.bottom, y1 = -1;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, ch); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, cw); ++x) {
        uint32_t p = px[size_t(y) * size_t(cw) + size_t(x)];
        int lum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        if (lum >= 3 * 80) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    ASSERT_GE(x1, 0) << "item " << i << " shows no text";
    // The ink stays off the control's right and bottom edges (a frame may touch them, so
    // buttons are measured inside their two-pixel border).
    int inset = i == 0 || i == 3 || i == 5 ? 0 : 2;  // labels have no frame
    EXPECT_LE(x1, r.right - 1 - inset) << "item " << i << ": text too wide";
    EXPECT_LE(y1, r.bottom - 1) << "item " << i << ": text too high";
    inkright[i] = x1;
  }
  // A label's text ends before the field it names.
  const std::pair<int, int> named[] = {{0, 1}, {3, 4}, {5, 6}};
  for (auto [label, field] : named)
    EXPECT_LT(inkright[label], rect(field).left) << "label " << label << " runs into its field";
  vis_dialclr();
  vis_dialslot = 0;
}

// The reference dialog with every item kind, rendered offscreen with the pinned font.
TEST_F(Dlg, EveryItemKindGolden) {
  vis_dlgscene();
  script.push_back([] {
    expectdialoggolden(win(), "vis_dlg_allkinds");
    plq_dlgsynthtab(win(), idof(VIS_DLGSCENE_TAB), 1);
    expectdialoggolden(win(), "vis_dlg_allkinds_page2");
    plq_dlgsynthclick(win(), VIS_DLG_IDCANCEL);
  });
  EXPECT_EQ(vis_dialask("Alle Arten", 1, 37.795275590551185, VIS_DLGSCENE_W, VIS_DLGSCENE_H), -1);
}

}  // namespace
