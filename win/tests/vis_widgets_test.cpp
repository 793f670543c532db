// The child controls and small windows of the frame as Qt widgets on the offscreen platform:
// scroll bars, step control, tooltips, tool bar buttons, menu tree, progress and info windows,
// and the popup menu placement correction.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plq_widgets.h"
#include "vis_frame.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_testenv.h"
#include "vis_view.h"

namespace {

void expectat(const PlqCtlInfo &c, const PlqRect &r, const char *what) {
  EXPECT_TRUE(c.exists) << what;
  EXPECT_TRUE(c.visible) << what;
  EXPECT_EQ(c.rect.left, r.left) << what;
  EXPECT_EQ(c.rect.top, r.top) << what;
  EXPECT_EQ(c.rect.right, r.right) << what;
  EXPECT_EQ(c.rect.bottom, r.bottom) << what;
}

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_pumpmessages();
  }
  void TearDown() override {
    vis_progressterm();
    vis_info = VisInfoWin{};
    plq_infoclose();
    vis_settree(0, 200);
    vis_sethovercall(nullptr);
    vis_settbface(nullptr);
    vis_drawframescene(0);
    vis_pumpmessages();
  }
  // The menu-bar frame over a workspace of 4000 x 4000 units at 1 pixel per unit.
  void menubar() {
    vis_drawframescene(1);
    vis_view.truex = vis_view.truey = 1;
    vis_setwslimits(-2000, -2000, 2000, 2000);
    vis_setscale(1);
    vis_setscrollbars(0, 0);
  }
  const VisFrameGeom &g() { return vis_layout.g; }
};

TEST_F(Widgets, MenuBarControlsStandAtTheirRectangles) {
  menubar();
  const int h = VIS_SCENE_H;
  expectat(plq_scrollinfo(PLQ_SB_VERT), vis_clientrect(g().vscroll, h), "vertical scroll bar");
  expectat(plq_scrollinfo(PLQ_SB_HORZ), vis_clientrect(g().hscroll, h), "horizontal scroll bar");
  expectat(plq_spininfo(), vis_clientrect(g().spin, h), "step control");
  // Rows from the top: the vertical bar from the work area's top + 1 down to its bottom - 1.
  PlqRect v = plq_scrollinfo(PLQ_SB_VERT).rect;
  EXPECT_EQ(v.left, vis_view.right + 5);
  EXPECT_EQ(v.right - v.left, 17);
  EXPECT_EQ(v.top, h - (vis_view.top + 1) - 1);
  EXPECT_EQ(v.bottom, h - (vis_view.bottom - 1));
  // The frame's tooltips.
  std::string text;
  int id;
  PlqRect hs = vis_clientrect(g().hscroll, h);
  ASSERT_EQ(plq_tipat((hs.left + hs.right) / 2, hs.top + 2, &id, &text), 1);
  EXPECT_EQ(id, VIS_TIP_HSCROLL);
  EXPECT_EQ(text, "Arbeitsbereich horizontal verschieben");
  PlqRect vs = vis_clientrect(g().vscroll, h);
  ASSERT_EQ(plq_tipat(vs.left + 2, (vs.top + vs.bottom) / 2, &id, &text), 1);
  EXPECT_EQ(text, "Arbeitsbereich vertikal verschieben");
  ASSERT_EQ(plq_tipat(g().padx, h - g().padrow - 1, &id, &text), 1);
  EXPECT_EQ(id, VIS_TIP_PAD);
  EXPECT_EQ(text, "Mit linker Maustaste neue Fenstermitte setzen");
  // The classic style has none of them.
  vis_drawframescene(0);
  EXPECT_FALSE(plq_scrollinfo(PLQ_SB_VERT).exists);
  EXPECT_FALSE(plq_scrollinfo(PLQ_SB_HORZ).exists);
  EXPECT_FALSE(plq_spininfo().exists);
  EXPECT_FALSE(plq_tipinfo(VIS_TIP_PAD).exists);
}

TEST_F(Widgets, ScrollBarsShowTheViewAndTheirMovesReachIt) {
  menubar();
  // 4000 units wide and high, the work area's pixels visible around the centre.
  const VisScrollBar &hb = vis_input.hbar, &vb = vis_input.vbar;
  PlqCtlInfo hi = plq_scrollinfo(PLQ_SB_HORZ), vi = plq_scrollinfo(PLQ_SB_VERT);
  EXPECT_EQ(hi.page, hb.page);
  EXPECT_EQ(hi.pos, hb.pos);
  EXPECT_EQ(hi.max, VIS_SCROLLRANGE - hb.page);
  EXPECT_EQ(vi.page, vb.page);
  EXPECT_EQ(vi.pos, vb.pos);
  EXPECT_EQ(hb.page, int(double(vis_view.vieww) / 4000 * 30000));
  // The view moves to the workspace's left edge: the thumb follows.
  vis_setscrollbars(-2000 + vis_view.vieww / 2.0, 0);
  EXPECT_EQ(plq_scrollinfo(PLQ_SB_HORZ).pos, 0);
  // The user drags the horizontal thumb and pages the vertical bar down.
  int x = 0, y = 0;
  vis_takeviewcmd(&x, &y);
  plq_scrollaction(PLQ_SB_HORZ, PLQ_SB_THUMBTRACK, 5000);
  vis_pumpmessages();
  EXPECT_EQ(hb.pos, 5000);
  vis_takeviewcmd(&x, &y);
  EXPECT_EQ(x, 5000);
  EXPECT_EQ(y, VIS_SCROLLRANGE - vb.page - vb.pos);
  int before = vb.pos;
  plq_scrollaction(PLQ_SB_VERT, PLQ_SB_PAGEDOWN, 0);
  vis_pumpmessages();
  EXPECT_EQ(vb.pos, before + vb.page);
  vis_takeviewcmd(&x, &y);
  EXPECT_EQ(y, VIS_SCROLLRANGE - vb.page - (before + vb.page));
  // A thumb the window procedure moved (wheel) shows on the bar after the next idle pass.
  vis_input.hbar.pos = 100;
  vis_idleupdate();
  EXPECT_EQ(plq_scrollinfo(PLQ_SB_HORZ).pos, 100);
  // A resize takes the bars; the next layout makes them again.
  vis_input.hbar.exists = 0;
  vis_framelayout();
  EXPECT_TRUE(vis_input.hbar.exists);
  EXPECT_TRUE(plq_scrollinfo(PLQ_SB_HORZ).exists);
}

TEST_F(Widgets, StepControlFollowsTheMessageHistory) {
  menubar();
  vis_msgreset();
  vis_sethisttitle("In Meldungshistorie blaettern (%d/%d)");
  vis_errmsg("eins");
  vis_errmsg("zwei");
  vis_errmsg("drei");
  PlqCtlInfo s = plq_spininfo();
  EXPECT_EQ(s.min, 0);
  EXPECT_EQ(s.max, 2);
  EXPECT_EQ(s.pos, 2);
  PlqCtlInfo tip = plq_tipinfo(VIS_ID_SPIN);
  ASSERT_TRUE(tip.exists);
  EXPECT_EQ(tip.text, "In Meldungshistorie blaettern (3/3)");
  EXPECT_EQ(tip.rect.left, vis_view.right + 2);
  EXPECT_EQ(tip.rect.right, VIS_SCENE_W);
  EXPECT_EQ(tip.rect.bottom, VIS_SCENE_H);
  EXPECT_EQ(tip.rect.top, VIS_SCENE_H - g().side.top - 1);
  vis_input.viewcmd = 0;
  plq_spinstep(-1);
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_STEPDOWN);
  plq_spinstep(1);
  EXPECT_EQ(vis_input.viewcmd, VIS_VIEW_STEPUP);
  vis_input.viewcmd = 0;
  vis_sethisttitle(nullptr);
}

TEST_F(Widgets, ProgressWindowShowsAndUpdates) {
  menubar();
  vis_progressinit("", "Daten werden geladen", "", 0x101, 0);
  PlqCtlInfo win = plq_progressinfo(-1);
  ASSERT_TRUE(win.exists);
  EXPECT_TRUE(win.visible);
  EXPECT_EQ(win.text, "Info");
  const int w = vis_progress.width;
  EXPECT_EQ(w, 200);
  int ox, oy;
  plq_clientorigin(&ox, &oy);
  // w + 20 pixels wide, centred; its top three quarters down the client area (dialog units of
  // the 8 x 16 font: 2 by 2 pixels).
  EXPECT_EQ(win.rect.right - win.rect.left, w + 20);
  EXPECT_EQ(win.rect.left - ox, (VIS_SCENE_W - w - 20) / 2);
  EXPECT_EQ(win.rect.top - oy, VIS_SCENE_H * 3 / 4);
  EXPECT_EQ(win.rect.bottom - win.rect.top, 2 * (int(3.3 * 8 + 16) + 3));
  EXPECT_EQ(plq_progressinfo(0).text, "Daten werden geladen");
  PlqCtlInfo bar = plq_progressinfo(3);
  EXPECT_EQ(bar.rect.left, 10);
  EXPECT_EQ(bar.rect.top, 32);
  EXPECT_EQ(bar.max, 10000);
  EXPECT_EQ(plq_progressinfo(4).text, "&Abbruch");
  vis_progressrep("Element 3 von 4", 0x101, 7500, 0);
  EXPECT_EQ(plq_progressinfo(0).text, "Element 3 von 4");
  EXPECT_EQ(plq_progressinfo(3).pos, 7500);
  // The same call again keeps the window.
  int made = vis_progress.created;
  vis_progressinit("", "Element 3 von 4", "", 0x101, 0);
  EXPECT_EQ(vis_progress.created, made);
  plq_progresscancelclick();
  EXPECT_EQ(vis_progress.cancel, 1);
  vis_progressterm();
  EXPECT_FALSE(plq_progressinfo(-1).exists);
  EXPECT_EQ(vis_progress.cancel, 0);
}

// A progress window opened in the classic frame style goes with the end of the display too.
TEST_F(Widgets, ProgressWindowEndsInTheClassicStyle) {
  vis_drawframescene(0);
  vis_progressinit("", "Suche", "", 1, 0);
  ASSERT_TRUE(plq_progressinfo(-1).exists);
  vis_progressterm();
  EXPECT_FALSE(plq_progressinfo(-1).exists);
  EXPECT_EQ(vis_progress.exists, 0);
}

TEST_F(Widgets, ProgressBarStandsBelowEveryTextLine) {
  menubar();
  vis_progressinit("zweite Zeile", "erste Zeile", "dritte Zeile", 2, 0);
  ASSERT_TRUE(plq_progressinfo(-1).exists);
  PlqCtlInfo last = plq_progressinfo(2), bar = plq_progressinfo(3);
  EXPECT_EQ(plq_progressinfo(1).text, "zweite Zeile");
  EXPECT_GE(bar.rect.top, last.rect.bottom);
  EXPECT_EQ(bar.max, 0);  // a running bar without position
  EXPECT_FALSE(plq_progressinfo(4).exists);
  vis_progressterm();
}

TEST_F(Widgets, InfoWindowOpensAtTheRightEdgeAndTheUserMayCloseIt) {
  menubar();
  vis_info = VisInfoWin{};
  EXPECT_EQ(vis_infowin(7, 3, 20), 0);
  PlqCtlInfo win = plq_infoinfo(-1);
  ASSERT_TRUE(win.exists);
  EXPECT_TRUE(win.visible);
  EXPECT_EQ(win.text, "Info");
  EXPECT_EQ(win.max, 3);
  int ox, oy;
  plq_clientorigin(&ox, &oy);
  EXPECT_EQ(win.rect.left - ox, VIS_SCENE_W);
  EXPECT_EQ(win.rect.top - oy, 20);
  EXPECT_EQ(win.rect.right - win.rect.left, 2 * (4 * 20 + 2));
  EXPECT_EQ(win.rect.bottom - win.rect.top, 2 * (3 + int(1.1 * 8 * 3)));
  vis_infotext(1, "Leiterbahn");
  EXPECT_EQ(plq_infoinfo(1).text, "Leiterbahn");
  EXPECT_EQ(plq_infoinfo(1).font, vis_main.fixedfont);  // the main window's second text font
  EXPECT_EQ(plq_infoinfo(1).rect.top, 2 * (1 + int(1.1 * 8)));
  EXPECT_EQ(vis_infowin(7, 3, 10), 7);  // fits: kept
  plq_infoclosebox();
  EXPECT_FALSE(plq_infoinfo(-1).exists);
  EXPECT_EQ(vis_info.closedbyuser, 1);
  EXPECT_EQ(vis_infowin(7, 3, 20), 7);  // closed by the user until the next command
  EXPECT_FALSE(plq_infoinfo(-1).exists);
  vis_infonewcommand();
  EXPECT_EQ(vis_infowin(7, 2, 20), 0);
  EXPECT_TRUE(plq_infoinfo(-1).exists);
  vis_infoclose();
  EXPECT_FALSE(plq_infoinfo(-1).exists);
  // Its placement was stored under "info" and is used by the next window.
  vis_info = VisInfoWin{};
  vis_infowin(0, 2, 20);
  EXPECT_EQ(vis_info.placefound, 1);
  vis_infoclose();
}

TEST_F(Widgets, ToolBarButtonsWithFaces) {
  menubar();
  // A 24 x 24 picture among the per-user data files.
  std::string dir = vistest::tmpdir() + "/user/VUX";
  std::filesystem::create_directories(dir);
  std::vector<uint32_t> px(24 * 24, 0xFF00FF00u);
  ASSERT_EQ(plq_savepng((dir + "/tbtest.png").c_str(), px.data(), 24, 24), 0);
  vis_popsetarea(1);
  vis_settbface("Z");
  vis_settbtip("Zoom");
  EXPECT_EQ(vis_tbbutton("zoom", 0, 0, 19, 19), 1);
  vis_settbface("btbtest.png");
  EXPECT_EQ(vis_tbbutton("bild", 20, 0, 39, 19), 1);
  vis_settbface("itbtest.png");
  EXPECT_EQ(vis_tbbutton("icon", 40, 0, 49, 19), 1);
  vis_settbface("bfehlt.png");
  EXPECT_EQ(vis_tbbutton("fehlt", 50, 0, 69, 19), 0);  // no picture: a rectangle only
  vis_settbface(nullptr);
  const VisRect &t = g().tool;
  PlqCtlInfo z = plq_buttoninfo(0x10000);
  expectat(z, PlqRect{t.left, VIS_SCENE_H - t.bottom - 19 - 1, t.left + 20, VIS_SCENE_H - t.bottom},
           "letter button");
  EXPECT_EQ(z.text, "Z");
  PlqCtlInfo b = plq_buttoninfo(0x10001);
  EXPECT_EQ(b.page, PLQ_FACE_BITMAP);
  EXPECT_EQ(b.min, 16);  // 20 pixels less twice the 3-D edge
  EXPECT_EQ(b.max, 16);
  PlqCtlInfo i = plq_buttoninfo(0x10002);
  EXPECT_EQ(i.page, PLQ_FACE_ICON);
  EXPECT_EQ(i.min, 24);  // too narrow to scale: its own size
  EXPECT_FALSE(plq_buttoninfo(0x10003).exists);
  std::string text;
  int id;
  ASSERT_EQ(plq_tipat(z.rect.left + 3, z.rect.top + 3, &id, &text), 1);
  EXPECT_EQ(text, "Zoom");
  // A click reports the tool bar choice.
  vis_input.toolbutton = -1;
  vis_input.lclick = 0;
  plq_buttonclick(0x10001);
  vis_pumpmessages();
  EXPECT_EQ(vis_input.toolbutton, 1);
  EXPECT_EQ(vis_input.lclick, 1);
  char *result = nullptr;
  EXPECT_EQ(vis_tbhit(5, 25, &result), 1);
  EXPECT_STREQ(result, "bild");
  // A taller tool bar: the buttons keep their distance from its top.
  vis_settbsize(3, 0);
  vis_relayout();
  PlqCtlInfo z2 = plq_buttoninfo(0x10000);
  EXPECT_EQ(z2.rect.top, z.rect.top - 16);  // the tool bar's top rose by one row
  EXPECT_EQ(vis_pop.tool[0].y1, 16);
  vis_tbclr();
  EXPECT_FALSE(plq_buttoninfo(0x10000).exists);
  EXPECT_FALSE(plq_tipinfo(0x10000).exists);
  vis_popsetarea(0);
}

const char *hovertext = "";
int hover(char *buf, int size, double x, double y, int id) {
  std::snprintf(buf, size_t(size), "%s %.0f %.0f %x", hovertext, x, y, unsigned(id));
  return 0;
}

TEST_F(Widgets, TooltipsOfChoicesAndTheWorkArea) {
  menubar();
  vis_choiceclr();
  vis_poprestore();
  vis_pop.open = 0;
  hovertext = "Netz";
  vis_sethovercall(hover);
  // The work area's centre is the world origin at one pixel per unit.
  int cx = vis_view.left + vis_view.vieww / 2, crow = vis_view.bottom + vis_view.viewh / 2;
  std::string text;
  int id;
  ASSERT_EQ(plq_tipat(cx, VIS_SCENE_H - crow - 1, &id, &text), 1);
  EXPECT_EQ(id, VIS_TIP_WORKAREA);
  double wx, wy;
  vis_pixtoworld(cx, crow, &wx, &wy);
  char want[64];
  std::snprintf(want, sizeof want, "Netz %.0f %.0f 20000", wx, wy);
  EXPECT_EQ(text, want);
  // A choice with a tooltip lies above the work area's tool.
  vis_popsetarea(0);
  vis_settbtip("Farbe waehlen");
  vis_tbbutton("farbe", 0, 0, 40, 20);
  const VisPopArea &a = vis_pop.area[0];
  ASSERT_EQ(plq_tipat(a.left + 10, VIS_SCENE_H - a.bottom - 10, &id, &text), 1);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(text, "Farbe waehlen");
  vis_settooltip(0, "anders");
  plq_tipat(a.left + 10, VIS_SCENE_H - a.bottom - 10, &id, &text);
  EXPECT_EQ(text, "anders");
  vis_choiceclr();
  plq_tipat(a.left + 10, VIS_SCENE_H - a.bottom - 10, &id, &text);
  EXPECT_EQ(id, VIS_TIP_WORKAREA);
  // No hover callback: nothing to show.
  vis_sethovercall(nullptr);
  EXPECT_EQ(plq_tipat(cx, VIS_SCENE_H - crow - 1, &id, &text), 0);
}

TEST_F(Widgets, MenuTreeDockedAndFloating) {
  menubar();
  vis_settree(1, 100);
  vis_framelayout();
  expectat(plq_treeinfo(), PlqRect{0, 0, 100, VIS_SCENE_H}, "tree docked left");
  EXPECT_EQ(g().msg.left, 104);
  int file = plq_treeadd(0, "Datei", 0);
  int load = plq_treeadd(file, "Laden", 101);
  EXPECT_EQ(plq_treeitems(), 2);
  vis_input.menucmd = 0;
  plq_treepick(file, 0);  // a branch opens, no command
  EXPECT_EQ(vis_input.menucmd, 0);
  plq_treepick(load, 0);
  EXPECT_EQ(vis_input.menucmd, 101);
  EXPECT_EQ(vis_input.treepick, 1);
  vis_input.menucmd = 0;
  plq_treepick(load, 1);  // right click: help pick
  EXPECT_EQ(vis_input.menucmd, 101);
  EXPECT_EQ(vis_input.treepick, 0);
  EXPECT_EQ(vis_entry.shift, 2);
  vis_entry.shift = 0;
  vis_settree(2, 120);
  vis_framelayout();
  expectat(plq_treeinfo(), PlqRect{VIS_SCENE_W - 120, 0, VIS_SCENE_W, VIS_SCENE_H},
           "tree docked right");
  EXPECT_EQ(plq_treeitems(), 2);  // moved, not made anew
  static char module[] = "VUX/TEST";
  vis_setmoduleid(module);
  vis_settree(3, 120);
  vis_framelayout();
  PlqCtlInfo host = plq_treeinfo();
  EXPECT_TRUE(host.exists);
  EXPECT_EQ(host.pos, 1);
  EXPECT_EQ(host.text, vis_getmoduleid());
  EXPECT_EQ(host.rect.right - host.rect.left, 120);
  vis_settree(0, 120);
  vis_framelayout();
  EXPECT_FALSE(plq_treeinfo().exists);
}

// The stored placement of the menu tree ("mtree" under the module's placement name).
VisPlacement storedtree() {
  char name[64];
  vis_placename(name, "mtree");
  VisPlacement p;
  int flags;
  EXPECT_EQ(vis_loadplacement(name, &p, &flags, 1), 0);
  return p;
}

TEST_F(Widgets, DockedTreeSizedByTheUserMovesTheFrameAndIsStored) {
  menubar();
  vis_placefiledelete();
  vis_loadtreeplace();  // nothing stored: width 200, placement not known
  EXPECT_EQ(vis_layout.in.treewidth, 200);
  EXPECT_EQ(vis_layout.treeplaceset, 0);
  vis_settree(1, 150);
  vis_framelayout();
  EXPECT_EQ(vis_layout.treeflags, 4);  // no tree placement was known before
  VisPlacement p = storedtree();
  EXPECT_EQ(p.minx, 1);
  EXPECT_EQ(p.right - p.left, 150);
  vis_pumpmessages();
  EXPECT_EQ(vis_layout.treesized, 0);  // the layout's own sizing is no user's
  // The user drags the sizing border: the frame follows at the next idle pass.
  plq_treeuser(PlqRect{0, 0, 220, VIS_SCENE_H});
  EXPECT_EQ(vis_layout.treesized, 1);
  EXPECT_EQ(vis_idleupdate(), 1);
  EXPECT_EQ(vis_layout.treesized, 0);
  EXPECT_EQ(g().msg.left, 224);
  EXPECT_EQ(g().side.left, 224);
  EXPECT_EQ(g().work.left, 224);
  expectat(plq_treeinfo(), PlqRect{0, 0, 220, VIS_SCENE_H}, "tree sized");
  p = storedtree();
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.right, 220);
  EXPECT_EQ(p.bottom, VIS_SCENE_H);
  // Docked at the right: the left edge is dragged; the message line ends before the tree.
  vis_settree(2, 120);
  vis_framelayout();
  plq_treeuser(PlqRect{VIS_SCENE_W - 180, 0, VIS_SCENE_W, VIS_SCENE_H});
  EXPECT_EQ(vis_idleupdate(), 1);
  EXPECT_EQ(g().msg.right, VIS_SCENE_W - 17 - 5 - 180);
  EXPECT_EQ(g().work.right, VIS_SCENE_W - 183 - 17 - 5);
  expectat(plq_treeinfo(), PlqRect{VIS_SCENE_W - 180, 0, VIS_SCENE_W, VIS_SCENE_H}, "right");
  p = storedtree();
  EXPECT_EQ(p.minx, 2);
  EXPECT_EQ(p.left, VIS_SCENE_W - 180);
  // The next start takes the stored width.
  vis_settree(0, 50);
  vis_framelayout();
  vis_loadtreeplace();
  EXPECT_EQ(vis_layout.in.treewidth, 180);
  EXPECT_EQ(vis_layout.treeplaceset, 1);
  EXPECT_EQ(vis_layout.treeflags, 0);
  vis_placefiledelete();
}

TEST_F(Widgets, FloatingTreeHostPlacementStoredAndRestored) {
  static char module[] = "VUX/TEST";
  vis_setmoduleid(module);
  menubar();
  vis_placefiledelete();
  vis_loadtreeplace();
  vis_settree(3, 160);
  vis_framelayout();
  PlqCtlInfo host = plq_treeinfo();
  ASSERT_TRUE(host.exists);
  EXPECT_EQ(host.rect.right - host.rect.left, 160);
  EXPECT_EQ(storedtree().minx, 3);
  // The user moves and sizes the host window: its placement is stored and known, its size is
  // the tree's.
  plq_treeuser(PlqRect{100, 80, 360, 380});
  vis_pumpmessages();
  VisPlacement p = storedtree();
  EXPECT_EQ(p.minx, 3);
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.top, 80);
  EXPECT_EQ(p.right, 360);
  EXPECT_EQ(p.bottom, 380);
  EXPECT_EQ(vis_layout.treeplaceset, 1);
  EXPECT_EQ(vis_layout.in.treewidth, 260);
  EXPECT_EQ(vis_layout.in.treeheight, 300);
  // Closed, then the next start: the host comes back where the user left it.
  vis_settree(0, 200);
  vis_framelayout();
  EXPECT_FALSE(plq_treeinfo().exists);
  vis_loadtreeplace();
  EXPECT_EQ(vis_layout.in.treewidth, 260);
  vis_settree(3, 0);
  vis_framelayout();
  expectat(plq_treeinfo(), PlqRect{100, 80, 360, 380}, "host restored");
  // A stored width below 10 gives the default width.
  VisPlacement narrow;
  narrow.right = 5, narrow.bottom = 100;
  int flags;
  char name[64];
  vis_placename(name, "mtree");
  vis_settree(0, 200);
  vis_framelayout();
  vis_saveplacement(name, &narrow, &flags, 0, -1);
  vis_loadtreeplace();
  EXPECT_EQ(vis_layout.in.treewidth, 200);
  vis_placefiledelete();
}

struct PlaceCase {
  const char *name;
  PlqRect menu;
  int x, y;           // wanted
  int moved, wx, wy;  // result
};

TEST(PopupPlacement, MenusMovedToFitAreCorrected) {
  const PlqRect bounds{0, 0, 1024, 768};
  const PlaceCase cases[] = {
      {"where wanted", {100, 200, 260, 400}, 100, 200, 0, 100, 200},
      {"pushed left at the right edge", {900, 200, 1024, 400}, 950, 200, 1, 1023 - 124, 200},
      {"pushed up at the bottom", {100, 500, 260, 768}, 100, 600, 1, 100, 767 - 268},
      {"pushed right at the left edge", {0, 10, 50, 60}, -20, 10, 1, 1, 10},
      {"pushed down at the top", {300, 0, 400, 90}, 300, -30, 1, 300, 1},
  };
  for (const PlaceCase &c : cases) {
    int x = c.x, y = c.y;
    EXPECT_EQ(vis_popplacefix(c.menu, bounds, &x, &y), c.moved) << c.name;
    EXPECT_EQ(x, c.wx) << c.name;
    EXPECT_EQ(y, c.wy) << c.name;
  }
}

TEST_F(Widgets, PopupPlacementHook) {
  vis_popplaceset(10, 20, 2, 3);
  EXPECT_EQ(vis_popplacehook(), 1);  // no popup menu open
  EXPECT_EQ(vis_popplacereopen(), 0);
  // A menu where it was wanted: the pointer goes onto the preselected entry.
  plq_popuptest(100, 80, 6);
  PlqRect menu, first, third;
  ASSERT_EQ(plq_popupfind(&menu), 1);
  vis_popplaceset(menu.left, menu.top, 2, 2);
  EXPECT_EQ(vis_popplacehook(), 0);
  EXPECT_EQ(vis_popplacereopen(), 0);
  ASSERT_EQ(plq_popupitemrect(0, &first), 1);
  ASSERT_EQ(plq_popupitemrect(2, &third), 1);
  int px, py;
  plq_cursorpos(&px, &py);
  EXPECT_EQ(px, menu.left + 39);
  EXPECT_EQ(py, menu.top + third.top - first.top + 9);
  // A menu the window system put elsewhere: the wanted position is corrected, the menu
  // cancelled and to be opened again.
  vis_popplaceset(menu.left + 7, menu.top, 0, 0);
  EXPECT_EQ(vis_popplacehook(), 0);
  EXPECT_EQ(vis_popplacereopen(), 1);
  EXPECT_EQ(plq_popupfind(&menu), 0);
  PlqRect b = plq_workarea(PlqRect{100, 80, 101, 81});
  EXPECT_EQ(vis_svc.popx, b.right - 1 - (menu.right - menu.left));
}

}  // namespace
