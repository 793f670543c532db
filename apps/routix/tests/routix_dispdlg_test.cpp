// routix's display settings dialog (5000) driven by a dialog script, and the input grid entry
// (9050) answered by queued popup picks: the grid drop-downs' opening choices and coupling, "Kein
// Grid", the OK checks with their boxes, every value taken over with the scroll bars, the colour
// table mark and "Parameter gesetzt.", Cancel and queued answers changing nothing, the input grid
// doubled into a background grid coupled to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "led_color.h"
#include "led_state.h"
#include "lyt_grid.h"
#include "lyv_askfx.h"
#include "plq_dialog.h"
#include "rtp_routix.h"
#include "rtp_shell.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_view.h"

namespace {

using namespace lyvask;

constexpr double MM = 37.795275590551185;  // internal units per mm
constexpr double NEAR = 1e-6;

std::vector<std::string> g_boxes;
int fakebox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return VIS_ANS_OK;
}

VisDialItem &itemat(int index) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  EXPECT_TRUE(it && index >= 0 && index < n) << index;
  return it[index];
}
// The drop-down after the label.
int dropof(const char *label) { return itemof(label) + 1; }
void combo(const char *label, int row) {
  check([label, row] {
    ASSERT_GE(itemof(label), 0) << label;
    plq_dlgsynthcombo(win(), idof(dropof(label)), row);
  });
}
// The length field n (0 the first) of the dialog.
void length(int n, const char *text) {
  check([n, text] {
    int seen = 0, count = 0;
    VisDialItem *it = vis_dialitems(0, &count);
    for (int i = 0; it && i < count; ++i)
      if ((it[i].flags & VIS_DF_LENGTH) && seen++ == n) {
        plq_dlgsettext(win(), it[i].ctlid, text);
        return;
      }
    FAIL() << "no length field " << n;
  });
}

class DispDlg : public AskDlg {
 protected:
  void SetUp() override {
    AskDlg::SetUp();
    rtp_routixprofile();
    rtp_cmdswire();
    vis_boxshow = fakebox;
    g_boxes.clear();
    LedState &s = led_st();
    s.gridx = s.gridy = 48, s.bgridx = s.bgridy = MM, s.gridmode = 0;
    vis_snap.off = 0;
    s.griddots = 1, s.gridlines = 0, s.anglefree = 0;
    s.widthlimit = 1.5 * MM;
    s.unit = 0, s.mirror = 0, s.airlinecolor = 0, s.colortablemode = 0;
    led_colors().tabchanged = 0;
    vis_clrmsg();
  }
  void TearDown() override {
    vis_boxshow = nullptr;
    led_st().mirror = 0;
    vis_view.mirror = 0;
    AskDlg::TearDown();
  }
};

TEST_F(DispDlg, CoupledInputGridFollowsTheBackgroundGrid) {
  LedState &s = led_st();
  s.gridx = 24, s.gridy = 0.5 * MM;  // 1/40 inch by 0.5 mm: no row of the table
  int opened = -1, offered = -1, coupledx = 0;
  check([&] { opened = itemat(dropof("Eingaberaster :")).ival; });
  combo("Eingaberaster :", LYT_GRID_COUPLED);  // "0.25 * Hintergrundraster"
  check([&] {
    const int bg = dropof("Hintergrundraster :");
    offered = itemat(bg + 1 + LYT_GRID_COUPLED).flags != VIS_DK_SKIP;
    coupledx = itemat(dropof("Eingaberaster :")).ival;
  });
  click(VIS_DLG_IDOK);
  EXPECT_EQ(rtp_displaydialog(), 0);
  EXPECT_EQ(opened, LYT_GRID_FREE) << "opens on \"Anderes &Grid\"";
  EXPECT_EQ(coupledx, LYT_GRID_COUPLED);
  EXPECT_EQ(offered, 0) << "the background grid offers no coupling while the input follows it";
  EXPECT_EQ(s.gridmode, 1);
  EXPECT_NEAR(s.gridx, 0.25 * MM, NEAR);
  EXPECT_NEAR(s.gridy, 0.25 * MM, NEAR);
  EXPECT_EQ(msgline(), "Parameter gesetzt.");
}

TEST_F(DispDlg, NoGridZeroesTheInputGridAndKeepsTheRelease) {
  LedState &s = led_st();
  vis_snap.off = 1;
  int dotsoff = -1;
  combo("Eingaberaster :", LYT_GRID_NONE);
  check([&] { dotsoff = (itemat(itemof("Anzeige")).flags & VIS_DF_DISABLED) != 0; });
  click(VIS_DLG_IDOK);
  EXPECT_EQ(rtp_displaydialog(), 0);
  EXPECT_EQ(dotsoff, 1);
  EXPECT_EQ(s.gridx, 0);
  EXPECT_EQ(s.gridy, 0);
  EXPECT_EQ(vis_snap.off, 1);
}

// A refused OK shows its box and the dialog again; Cancel then keeps every value.
TEST_F(DispDlg, OkChecksKeepTheDialog) {
  struct Case {
    const char *what;
    int field;  // length field: 0..1 input grid, 2..3 background, 4 wide-trace limit
    const char *combo;
    const char *box;
  } cases[] = {
      {"free input grid of 0", 0, "Eingaberaster :", "Ungueltiges Eingaberaster!"},
      {"free background grid of 0", 3, "Hintergrundraster :", "Ungueltiges Hintergrundraster!"},
      {"wide-trace limit of 0", 4, nullptr, "Ungueltige Breitendarstellung!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    g_dlgscript.clear();
    if (c.combo) combo(c.combo, LYT_GRID_FREE);
    length(c.field, "0");
    click(VIS_DLG_IDOK);
    click(VIS_DLG_IDCANCEL);
    EXPECT_EQ(rtp_displaydialog(), 0);
    EXPECT_EQ(g_boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(led_st().gridx, 48);
    EXPECT_EQ(led_st().bgridx, MM);
    EXPECT_NEAR(led_st().widthlimit, 1.5 * MM, NEAR);
    EXPECT_EQ(msgline(), "");
  }
}

TEST_F(DispDlg, OkTakesEveryValueOver) {
  LedState &s = led_st();
  clicklabel("&Inch");  // shows the dialog again in inch
  length(4, "0.1");     // the wide-trace limit, now in inch
  clicklabel("X-Achse");
  combo("Mincon-Farbe :", 1);
  combo("Farbspeicherung :", 1);
  check([] { plq_dlgsynthclick(win(), idof(itemof("Raster freigeben"))); });
  click(VIS_DLG_IDOK);
  EXPECT_EQ(rtp_displaydialog(), 0);
  EXPECT_EQ(s.unit, 1);
  EXPECT_NEAR(s.widthlimit, 96, NEAR) << "0.1 inch";
  EXPECT_EQ(s.mirror, 1);
  EXPECT_EQ(s.airlinecolor, 1);
  EXPECT_EQ(s.colortablemode, 1);
  EXPECT_EQ(led_colors().tabchanged, 1) << "colours now stored with the element";
  EXPECT_EQ(vis_snap.off, 1);
  EXPECT_EQ(msgline(), "Parameter gesetzt.");
}

TEST_F(DispDlg, CancelAndQueuedAnswersChangeNothing) {
  click(VIS_DLG_IDCANCEL);
  EXPECT_EQ(rtp_displaydialog(), 0);
  answer("1");
  EXPECT_EQ(rtp_displaydialog(), 0);
  EXPECT_EQ(vis_iactcount(), 1) << "the queued answer stays for its own question";
  vis_clriactqueue();
  EXPECT_EQ(led_st().gridx, 48);
  EXPECT_EQ(led_st().unit, 0);
  EXPECT_EQ(msgline(), "");
}

// 9050: the grid popups of routix (104 inch, 136 mm); a background grid coupled to the input grid
// follows it, a coupling of the input grid to the background grid ends.
TEST_F(DispDlg, InputGridEntryRecouples) {
  struct Case {
    const char *what;
    int mode;
    std::vector<int> picks;
    double x, bx;
    int after;
  } cases[] = {
      {"background twice the input", 64, {3}, 24, 48, 64},
      {"input coupled to the background ends its coupling", 2, {3}, 24, MM, 0},
      {"the mm popup", 0, {12, 7}, MM, MM, 0},
  };
  ASSERT_EQ(rtp_menubar(), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LedState &s = led_st();
    s.gridx = s.gridy = 48, s.bgridx = s.bgridy = MM, s.gridmode = c.mode;
    picks(c.picks);
    const RtpCmd *cmd = rtp_cmdfind(9050);
    ASSERT_TRUE(cmd && cmd->fn);
    cmd->fn(9050, 0, 0);
    EXPECT_NEAR(s.gridx, c.x, NEAR);
    EXPECT_NEAR(s.bgridx, c.bx, NEAR);
    EXPECT_EQ(s.gridmode, c.after);
  }
}

}  // namespace
