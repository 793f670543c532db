// Platform dialog controls on the offscreen platform, driven by synthesized input: the vertical
// scroll bar control, the sorted edit combo box and the font family lists that fill it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plq_dialog.h"
#include "plq_widgets.h"
#include "plq_window.h"

namespace {

struct Msg {
  unsigned msg;
  uint64_t wparam;
  int64_t lparam;
  bool operator==(const Msg &o) const {
    return msg == o.msg && wparam == o.wparam && lparam == o.lparam;
  }
};
std::vector<Msg> g_msgs;
int g_setpos = -1;  // a position the procedure sets on every scroll report, -1 none

int proc(int dlg, unsigned msg, uint64_t wparam, int64_t lparam) {
  if (msg == PLQ_WM_INITDIALOG) return 0;
  g_msgs.push_back({msg, wparam, lparam});
  if (msg == PLQ_WM_VSCROLL && g_setpos >= 0) plq_dlgsetscrollpos(dlg, int(lparam), g_setpos);
  return 0;
}

Msg scroll(int code, int pos, int id) {
  return {PLQ_WM_VSCROLL, uint64_t(code) | (uint64_t(pos) << 16), id};
}
Msg command(int id, int code) { return {PLQ_WM_COMMAND, uint64_t(id) | (uint64_t(code) << 16), 0}; }

class PlqDlg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char arg0[] = "plqdlgtest";
    static char *argv[] = {arg0, nullptr};
    int argc = 1;
    plq_init(&argc, argv);
  }
  void SetUp() override {
    g_msgs.clear();
    g_setpos = -1;
    dlg = plq_dlgcreate("Test", 10, 10, 300, 200, PLQ_DLG_NOOWNER, proc);
    ASSERT_GT(dlg, 0);
  }
  void TearDown() override {
    plq_dlgdestroy(dlg);
    plq_dlgpump(0);
  }
  int dlg = 0;
};

TEST_F(PlqDlg, ScrollBarActionsReportTheMovedThumb) {
  const int id = 121;
  ASSERT_EQ(plq_dlgaddctl(dlg, id, PLQ_CTL_VSCROLL, PLQ_CS_VISIBLE, 280, 0, 16, 200, ""), 0);
  plq_dlgsetscroll(dlg, id, 0, 100, 10);
  plq_dlgstart(dlg);
  struct Case {
    int code, pos;  // the action (pos: where the thumb is dragged)
    std::vector<Msg> want;
    int after;  // the position afterwards
  };
  const Case cases[] = {
      {PLQ_SB_LINEDOWN, 0, {scroll(PLQ_SB_LINEDOWN, 51, id)}, 51},
      {PLQ_SB_LINEUP, 0, {scroll(PLQ_SB_LINEUP, 49, id)}, 49},
      {PLQ_SB_PAGEDOWN, 0, {scroll(PLQ_SB_PAGEDOWN, 60, id)}, 60},
      {PLQ_SB_PAGEUP, 0, {scroll(PLQ_SB_PAGEUP, 40, id)}, 40},
      {PLQ_SB_TOP, 0, {scroll(PLQ_SB_TOP, 0, id)}, 0},
      {PLQ_SB_BOTTOM, 0, {scroll(PLQ_SB_BOTTOM, 100, id)}, 100},
      {PLQ_SB_THUMBPOSITION,
       30,
       {scroll(PLQ_SB_THUMBTRACK, 30, id), scroll(PLQ_SB_THUMBPOSITION, 30, id)},
       30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    plq_dlgsetscrollpos(dlg, id, 50);
    g_msgs.clear();
    plq_dlgsynthscroll(dlg, id, c.code, c.pos);
    EXPECT_EQ(g_msgs, c.want);
    EXPECT_EQ(plq_dlgscrollpos(dlg, id), c.after);
  }
  // Setting the bar reports nothing; a position the procedure sets in its answer stays, also
  // beyond the range's end it is clamped to.
  g_msgs.clear();
  plq_dlgsetscrollpos(dlg, id, 500);
  EXPECT_EQ(plq_dlgscrollpos(dlg, id), 100);
  EXPECT_TRUE(g_msgs.empty());
  g_setpos = 7;
  plq_dlgsynthscroll(dlg, id, PLQ_SB_PAGEUP, 0);
  EXPECT_EQ(g_msgs, std::vector<Msg>{scroll(PLQ_SB_PAGEUP, 90, id)});
  EXPECT_EQ(plq_dlgscrollpos(dlg, id), 7);
  EXPECT_EQ(plq_dlgscrollpos(dlg, 999), -1);
}

TEST_F(PlqDlg, EditComboSortsItsRowsAndReportsChoicesAndTyping) {
  const int id = 126;
  ASSERT_EQ(plq_dlgaddctl(dlg, id, PLQ_CTL_EDITCOMBO, PLQ_CS_VISIBLE, 10, 10, 150, 24, "start"), 0);
  EXPECT_EQ(plq_dlggettext(dlg, id), "start");
  plq_dlgsettext(dlg, id, "nicht da");
  for (const char *r : {"beta", "Alpha", "gamma", "alpha", "Beta"}) plq_dlgaddrow(dlg, id, r);
  plq_dlgstart(dlg);
  std::vector<std::string> rows;
  for (int i = 0; i < plq_dlgrowcount(dlg, id); ++i) rows.push_back(plq_dlgrowtext(dlg, id, i));
  EXPECT_EQ(rows, (std::vector<std::string>{"Alpha", "alpha", "Beta", "beta", "gamma"}));
  // A text that is no row stays in the field while rows are added.
  EXPECT_EQ(plq_dlggettext(dlg, id), "nicht da");
  EXPECT_EQ(plq_dlgcursel(dlg, id), -1);
  plq_dlgsettext(dlg, id, "gamma");
  EXPECT_EQ(plq_dlgcursel(dlg, id), 4);
  EXPECT_TRUE(g_msgs.empty());
  // The user's choice and typing.
  plq_dlgsynthcombo(dlg, id, 3);
  EXPECT_EQ(plq_dlggettext(dlg, id), "beta");
  plq_dlgsynthkey(dlg, id, PLQ_KEY_END, 0);
  plq_dlgsynthtype(dlg, id, "x");
  EXPECT_EQ(plq_dlggettext(dlg, id), "betax");
  EXPECT_EQ(g_msgs,
            (std::vector<Msg>{command(id, PLQ_CBN_SELCHANGE), command(id, PLQ_CBN_EDITCHANGE)}));
}

TEST_F(PlqDlg, FontFamiliesSplitIntoFixedAndProportional) {
  std::vector<std::string> all = plq_fontfamilies(1, 1), fixed = plq_fontfamilies(1, 0),
                           prop = plq_fontfamilies(0, 1);
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(plq_fontfamilies(0, 0).empty());
  EXPECT_EQ(fixed.size() + prop.size(), all.size());
  for (const std::string &f : fixed) {
    EXPECT_NE(std::find(all.begin(), all.end(), f), all.end()) << f;
    EXPECT_EQ(std::find(prop.begin(), prop.end(), f), prop.end()) << f;
  }
  // The fonts of the test machines.
  auto has = [](const std::vector<std::string> &v, const char *f) {
    return std::find(v.begin(), v.end(), f) != v.end();
  };
  if (has(all, "DejaVu Sans Mono")) {
    EXPECT_TRUE(has(fixed, "DejaVu Sans Mono"));
    EXPECT_TRUE(has(prop, "DejaVu Sans"));
  }
}

}  // namespace

namespace {

// The layout check of a platform dialog (300 x 200 pixels): each faulty layout reports its fault
// (the faults the setup editor's template had: a cut label, a drop-down list over the label below
// it, a button off the dialog's bottom, a table frame under its fields; drop-down lists cutting
// an entry, tab rows that scroll), a sound one none.
TEST_F(PlqDlg, LayoutCheckReportsCutOverlappingAndOutsideControls) {
  struct Ctl {
    int id, cls, x, y, w, h;
    const char *text;
    std::vector<const char *> rows = {};  // a drop-down list's entries, a tab control's tabs
  };
  struct Case {
    const char *what;
    std::vector<Ctl> ctls;
    std::vector<std::string> faults;
  } cases[] = {
      {"sound",
       {{1, PLQ_CTL_STATIC, 5, 5, 200, 20, "Schaltplanbibliothek :"},
        {2, PLQ_CTL_COMBO, 5, 40, 100, 400, ""},
        {3, PLQ_CTL_STATIC, 5, 80, 200, 20, "Menuart/Mausmodus :"},
        {4, PLQ_CTL_BLACKRECT, 0, 110, 300, 1, ""},
        {5, PLQ_CTL_BUTTON, 5, 150, 120, 30, "&Abbruch"}},
       {}},
      {"cut label",
       {{1, PLQ_CTL_STATIC, 5, 5, 40, 20, "Schaltplanbibliothek :"}},
       {"1 narrower than its text"}},
      {"labels over each other",
       {{1, PLQ_CTL_STATIC, 5, 5, 200, 20, "Layoutbibliothek :"},
        {2, PLQ_CTL_STATIC, 20, 10, 200, 20, "Defaultelementname :"}},
       {"1 overlaps 2"}},
      {"button off the bottom",
       {{5, PLQ_CTL_BUTTON, 5, 190, 120, 30, "&Abbruch"}},
       {"5 outside the dialog (120 x 30 at 5, 190 in 300 x 200)"}},
      {"button narrower than its text",
       {{5, PLQ_CTL_BUTTON, 5, 5, 12, 30, "&Abbruch"}},
       {"5 narrower than its text"}},
      {"field over a button",
       {{5, PLQ_CTL_BUTTON, 5, 150, 120, 30, "&OK"}, {6, PLQ_CTL_EDIT, 50, 140, 100, 20, ""}},
       {"5 overlaps 6"}},
      // A label shows its text from the top left on the dialog's ground: its box below and
      // right of the text covers nothing a user sees.
      {"label box reaching over the list below its text",
       {{1, PLQ_CTL_STATIC, 5, 5, 280, 60, "Sichtbare Netze :"},
        {2, PLQ_CTL_LIST, 5, 40, 200, 100, ""}},
       {}},
      {"label box past the edge, its text inside", {{1, PLQ_CTL_STATIC, 250, 5, 80, 20, "x"}}, {}},
      {"label text past the right edge",
       {{1, PLQ_CTL_STATIC, 250, 5, 200, 20, "Unsichtbare Netze :"}},
       {"1 outside the dialog"}},
      // Every entry of a drop-down list can be the one its field shows: the widest counts,
      // wherever it stands among the rows.
      {"drop-down list wide enough",
       {{2, PLQ_CTL_COMBO, 5, 5, 280, 100, "", {"Oben", "Unten", "Beide Seiten"}}},
       {}},
      {"drop-down list narrower than a later entry",
       {{2, PLQ_CTL_COMBO, 5, 5, 90, 100, "", {"Oben", "Bibliotheksverzeichnis"}}},
       {"2 narrower than its entries"}},
      {"edit combo box narrower than an entry",
       {{3, PLQ_CTL_EDITCOMBO, 5, 5, 90, 100, "x", {"a", "Bibliotheksverzeichnis"}}},
       {"3 narrower than its entries"}},
      {"edit combo box wide enough", {{3, PLQ_CTL_EDITCOMBO, 5, 5, 280, 100, "x", {"a", "b"}}}, {}},
      {"empty drop-down list", {{2, PLQ_CTL_COMBO, 5, 5, 30, 100, "", {}}}, {}},
      // A tab row wider than its control scrolls behind arrows and hides tabs.
      {"tab row that fits", {{4, PLQ_CTL_TAB, 0, 0, 300, 150, "", {"Allgemein", "Farben"}}}, {}},
      {"tab row that needs arrows",
       {{4,
         PLQ_CTL_TAB,
         0,
         0,
         300,
         150,
         "",
         {"Allgemein", "Farben", "Bibliotheken", "Verzeichnisse", "Drucker", "Tastatur"}}},
       {"4 tabs wider than the control"}},
      // A divider line (a black rectangle one or two pixels across) frames controls beside it;
      // a text it runs over is cut in two. A label counts by its text, a check box by its
      // indicator and text; a wider filled rectangle is a ground, not a line.
      {"label clear of a vertical line",
       {{1, PLQ_CTL_STATIC, 5, 5, 30, 20, "Y"}, {4, PLQ_CTL_BLACKRECT, 40, 0, 1, 200, ""}},
       {}},
      {"label running over a vertical line",
       {{1, PLQ_CTL_STATIC, 5, 5, 200, 20, "Y-Achse :"}, {4, PLQ_CTL_BLACKRECT, 40, 0, 1, 200, ""}},
       {"1 crosses the line 4"}},
      {"line across a button, given first",
       {{6, PLQ_CTL_BLACKRECT, 0, 160, 300, 2, ""}, {5, PLQ_CTL_BUTTON, 5, 150, 120, 30, "&OK"}},
       {"5 crosses the line 6"}},
      {"line across a list and a field",
       {{2, PLQ_CTL_LIST, 5, 5, 100, 80, ""},
        {3, PLQ_CTL_EDIT, 5, 100, 100, 20, ""},
        {4, PLQ_CTL_BLACKRECT, 50, 0, 1, 200, ""}},
       {"2 crosses the line 4", "3 crosses the line 4"}},
      {"line past a check box's text",
       {{7, PLQ_CTL_CHECK, 5, 5, 280, 20, "Fertig"}, {4, PLQ_CTL_BLACKRECT, 200, 0, 1, 200, ""}},
       {}},
      {"filled rectangle behind a label",
       {{1, PLQ_CTL_STATIC, 5, 5, 200, 20, "Y-Achse :"}, {4, PLQ_CTL_BLACKRECT, 0, 0, 3, 200, ""}},
       {}},
      // A tab page's frame: what stands on the page stays inside it, clear of the frame; a line
      // may run along the frame, and controls beside the tab control are not on its page.
      {"controls on a tab page and a line along its frame",
       {{4, PLQ_CTL_TAB, 0, 0, 250, 150, "", {"Allgemein", "Ansicht"}},
        {1, PLQ_CTL_STATIC, 10, 60, 200, 20, "Doppelselektion"},
        {6, PLQ_CTL_BLACKRECT, 0, 149, 250, 1, ""},
        {5, PLQ_CTL_BUTTON, 5, 160, 120, 30, "&OK"}},
       {}},
      {"label text running over the tab frame",
       {{4, PLQ_CTL_TAB, 0, 0, 250, 150, "", {"Allgemein", "Ansicht"}},
        {1, PLQ_CTL_STATIC, 120, 60, 170, 20, "Doppelselektion -> Fertig"}},
       {"1 crosses the tab frame 4"}},
  };
  for (const Case &c : cases) {
    const int d = plq_dlgcreate("Test", 10, 10, 300, 200, PLQ_DLG_NOOWNER, proc);
    for (const Ctl &k : c.ctls) {
      ASSERT_EQ(plq_dlgaddctl(d, k.id, k.cls, PLQ_CS_VISIBLE, k.x, k.y, k.w, k.h, k.text), 0);
      for (const char *row : k.rows) plq_dlgaddrow(d, k.id, row);
    }
    plq_dlgstart(d);
    std::vector<std::string> got = plq_dlgfaults(d, 1024, 768, nullptr);
    for (std::string &f : got)  // the geometry of a text's extent depends on the font
      if ((f.find(" outside the dialog (") != std::string::npos &&
           c.ctls[0].cls == PLQ_CTL_STATIC) ||
          f.find(" crosses the tab frame ") != std::string::npos)
        f.erase(f.find(" ("));
    EXPECT_EQ(got, c.faults) << c.what;
    // The dialog itself larger than the screen.
    std::vector<std::string> small = plq_dlgfaults(d, 200, 150, nullptr);
    ASSERT_FALSE(small.empty()) << c.what;
    EXPECT_EQ(small[0].rfind("dialog ", 0), 0u) << small[0];
    plq_dlgdestroy(d);
    plq_dlgpump(0);
  }
}

}  // namespace
