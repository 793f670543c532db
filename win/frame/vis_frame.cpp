// Main frame layout and form setup.
#include "vis_frame.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cfb_setup.h"
#include "plq_widgets.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_cut.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_picture.h"
#include "vis_place.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_view.h"

// Turns the client size, character cell, tool bar and tree settings into pixel rectangles for the
// main frame and places the controls on them. vis_framelayout drives the work: it fills
// vis_layout.in, lets vis_framecompute derive vis_layout.g in one of two styles, and in the
// menu-bar style remakes the controls and tree when the inputs or controls call for it. The
// results then go to vis_view, vis_frame and vis_input, followed by the tool bar picture and the
// tooltips. Setters such as vis_settbside only store inputs, which take effect at the next layout.
VisFrameForm vis_frameform;
VisLayout vis_layout;

namespace {

// Indexed by parameter number, so the order matters: entry 11, the tool bar's panel colour in the
// menu-bar style, starts as 7, and entry 13 starts as 1.
constexpr int kDefaultParams[VIS_FRAMEPARAMS] = {2, 12, 2, 4, 0, 0, 0, 0, 0, 9, 4, 7, 4, 1};
constexpr int kScrollThickness = 17;  // the system's horizontal scroll bar height (pixels)

// Works inwards from the right edge: the side list takes its columns first, and the message line,
// tool bar and work area share what is left. The first switch settles columns and the second
// settles rows, so a tool bar on side 1 or 3 gets its width from toolcols and one on side 0 or 2
// its height from toolrows.
void classic(const VisFrameInput &in, VisFrameGeom &g) {
  const int cw = in.cw, ch = in.ch;
  g.side.right = in.w - 5;
  // With w 800, cw 8 and menucols 18, side.right is 795, msg.right 648 and side.left 652, which
  // leaves exactly 144 pixels, or 18 characters, for the list.
  g.msg.right = g.side.right - in.menucols * cw - 3;
  g.side.left = g.msg.right + 4;
  g.side.top = in.h - 5;
  g.side.bottom = 4;
  g.msg.left = 4, g.msg.bottom = 4, g.msg.top = ch + 3;
  switch (in.toolside) {
    case 1:
      if (in.toolcols == 0) {
        g.tool.left = 0;
        g.tool.right = g.work.right = g.msg.right;
      } else {
        g.tool.left = g.msg.right - int(cw * in.toolcols);
        g.work.right = g.tool.left - 4;
        g.tool.right = g.msg.right;
      }
      g.work.left = 4;
      break;
    case 3:
      g.tool.left = 4;
      if (in.toolcols == 0) {
        g.tool.right = 0;
        g.work.left = 4;
      } else {
        int t = int(cw * in.toolcols);
        g.tool.right = t + 4;
        g.work.left = t + 8;
      }
      g.work.right = g.msg.right;
      break;
    default: g.tool.left = g.work.left = 4; g.tool.right = g.work.right = g.msg.right;
  }
  switch (in.toolside) {
    case 0:
      if (in.toolrows == 0) {
        g.tool.bottom = g.tool.top = 0;
        g.work.bottom = ch + 5;
      } else {
        g.tool.bottom = ch + 7;
        g.tool.top = g.tool.bottom + int(ch * in.toolrows);
        g.work.bottom = g.tool.top + 4;
      }
      g.work.top = g.side.top;
      break;
    case 2:
      g.work.bottom = ch + 7;
      if (in.toolrows == 0) {
        g.tool.bottom = 0;
        g.work.top = g.tool.top = g.side.top;
      } else {
        g.tool.bottom = g.side.top - int(ch * in.toolrows);
        g.work.top = g.tool.bottom - 4;
        g.tool.top = g.side.top;
      }
      break;
    default:
      g.work.bottom = ch + 7;
      g.work.top = g.tool.top = g.side.top;
      g.tool.bottom = in.toolrows == 0 ? 0 : g.work.bottom;
  }
  // Only whole rows count: at h 600 and ch 16 the list spans rows 4 to 595, so 592 / 16 gives 37.
  // A cell height of zero gives no rows instead of a division by zero.
  g.sidelistrows = ch > 0 ? (g.side.top - g.side.bottom + 1) / ch : 0;
}

// Stacks the frame from the bottom up: message line, one-row band, horizontal scroll bar, work
// area, with the tool bar put in on its side. The scroll bars, step control and corner square are
// derived from the finished work and message rectangles, so they must come after both switches.
void menubar(const VisFrameInput &in, VisFrameGeom &g) {
  const int cw = in.cw, ch = in.ch, s = in.s, w = in.w, h = in.h;
  const int tw = in.treewidth;
  g.msg.right = w - s - (in.treeside == 2 ? 5 + tw : (in.toolside == 1 ? 5 : 2));
  g.msg.top = ch + 3, g.msg.bottom = 4;
  g.side.bottom = ch + 5;
  g.side.top = g.side.bottom + ch - 1;
  g.side.left = 4 + (in.treeside == 1 ? tw : 0);
  g.side.right = g.msg.right;
  g.msg.left = g.side.left;
  // Only a tree docked at the right narrows the right-hand edges; one at the left moves side.left
  // instead, which the left edges of the other parts follow. A floating tree takes no room.
  const int tr = in.treeside == 2 ? tw : 0, trr = in.treeside == 2 ? tw + 3 : 0;
  switch (in.toolside) {
    case 1:
      g.tool.right = w - tr - 5;
      if (in.toolcols == 0) {
        g.tool.left = 0;
        g.work.right = g.tool.right;
      } else {
        int t = int(g.tool.right - cw * in.toolcols);
        g.tool.left = t;
        g.work.right = t - 8;
      }
      g.work.right -= s;
      g.work.left = g.side.left;
      break;
    case 3:
      if (in.toolcols == 0) {
        g.tool.right = 0;
        g.work.left = g.side.left;
      } else {
        int t = int(cw * in.toolcols + g.side.left);
        g.tool.right = t;
        g.work.left = t + 6;
      }
      g.work.right = w - trr - s - 5;
      g.tool.left = g.side.left;
      break;
    default:
      g.tool.right = w - tr - 5;
      g.work.right = w - trr - s - 5;
      g.tool.left = g.work.left = g.side.left;
  }
  switch (in.toolside) {
    case 0: {
      int v;
      if (in.toolrows == 0) {
        g.tool.bottom = g.tool.top = 0;
        v = g.side.top;
      } else {
        g.tool.bottom = g.side.top + 6;
        g.tool.top = g.tool.bottom + int(ch * in.toolrows);
        v = g.tool.top;
      }
      g.work.top = h - 5;
      // The 9 + s rows hold the horizontal bar and its gaps. With ch 16, s 17 and no tool bar,
      // side.top is 36 and work.bottom 62, which puts the bar on rows 41 to 57.
      g.work.bottom = v + 9 + s;
      break;
    }
    case 2:
      g.tool.top = h - 5;
      if (in.toolrows == 0) {
        g.tool.bottom = 0;
        g.work.top = g.tool.top;
      } else {
        g.tool.bottom = g.tool.top - int(ch * in.toolrows);
        g.work.top = g.tool.bottom - 6;
      }
      g.work.bottom = g.side.top + 9 + s;
      break;
    default:
      g.work.top = g.tool.top = h - 5;
      g.work.bottom = g.side.top + 9 + s;
      g.tool.bottom = in.toolrows == 0 ? 0 : g.work.bottom - s - 3;
  }
  // Each bar is exactly s pixels thick. With w 800, s 17, no tree and the tool bar below,
  // work.right is 778 and the vertical bar covers columns 783 to 799, the last client column. The
  // step control then ends at column 799 too.
  g.vscroll = {g.work.right + 5, g.work.bottom - 1, g.work.right + 4 + s, g.work.top + 1};
  g.hscroll = {g.work.left - 1, g.work.bottom - 5 - s + 1, g.work.right + 1, g.work.bottom - 5};
  g.spin = {g.msg.right + 2, 3, g.msg.right + 1 + s, g.side.top + 1};
  // Halving rounds down, so s 17 gives a half size of 8; frametips spans the square from padx - 7
  // to padx + 8, which starts at the vertical bar's left edge.
  g.padhalf = s / 2;
  g.padx = g.vscroll.left + g.padhalf - 1;
  g.padrow = g.hscroll.top - g.padhalf + 1;
  g.toolband = {g.tool.left - 4, g.tool.bottom - 4, g.tool.right + 5, g.tool.top + 4};
}

// The scroll bar thickness, menucols and the style flag are not compared. A change of style is
// caught because the classic branch clears lastvalid; a new thickness alone does not cause a
// rebuild.
bool samegeometry(const VisFrameInput &a, const VisFrameInput &b) {
  return a.w == b.w && a.h == b.h && a.toolrows == b.toolrows && a.toolcols == b.toolcols &&
         a.treeside == b.treeside && a.treewidth == b.treewidth && a.treeheight == b.treeheight &&
         a.toolside == b.toolside && a.cw == b.cw && a.ch == b.ch;
}

// Publishes the geometry to the core, the view and the popup areas.
void publish(const VisFrameGeom &g, int cw, int ch) {
  // Divides by cw and ch, so both must be positive; vis_framelayout replaces unusable values
  // beforehand. Counts round down: a work area from column 4 to 778 is 775 pixels wide and holds
  // 96 columns at cw 8.
  VisLayout &l = vis_layout;
  vis_view.left = g.work.left, vis_view.bottom = g.work.bottom;
  vis_view.right = g.work.right, vis_view.top = g.work.top;
  l.vieww = vis_view.vieww = g.work.right - g.work.left + 1;
  l.viewh = vis_view.viewh = g.work.top - g.work.bottom + 1;
  l.workcols = l.vieww / cw;
  l.workrows = l.viewh / ch;
  l.maxtbcols = (l.vieww - 7) / cw;
  l.maxtbrows = (l.viewh - 7) / ch;
  l.msgchars = (g.msg.right - g.msg.left + 1) / cw;
  vis_frame.style = vis_frameform.style ? 1 : 0;
  vis_frame.toolleft = g.tool.left, vis_frame.toolright = g.tool.right;
  vis_frame.tooltop = g.tool.top, vis_frame.toolbottom = g.tool.bottom;
  // A floating tree is reported with width 0 because it takes nothing from the client area.
  vis_frame.treewidth = (l.in.treeside == 1 || l.in.treeside == 2) ? l.in.treewidth : 0;
  vis_frame.treeright = l.in.treeside == 2;
  vis_frame.padx = g.padx, vis_frame.padrow = g.padrow, vis_frame.padhalf = g.padhalf;
  vis_frame.cellh = ch;
  vis_input.hbar.exists = vis_input.vbar.exists = vis_frameform.style ? 1 : 0;
}

// The tool bar's derived dimension, its picture and the line-width factors.
void toolbarpicture() {
  VisLayout &l = vis_layout;
  const VisRect &t = l.g.tool;
  // The user sets only the dimension across the bar; the one along it follows from the laid-out
  // rectangle. In the menu-bar style with w 800, cw 8 and no tree, a bar below the work area spans
  // columns 4 to 795, so toolcols becomes 792 / 8 = 99.
  if ((l.in.toolside == 0 || l.in.toolside == 2) && l.in.toolrows > 0)
    l.in.toolcols = double(t.right - t.left + 1) / l.in.cw;
  if ((l.in.toolside == 1 || l.in.toolside == 3) && l.in.toolcols > 0)
    l.in.toolrows = double(t.top - t.bottom + 1) / l.in.ch;
  vis_tbsizechanged(l.in.toolrows, l.in.toolcols);
  if (l.in.toolrows > 0 && l.in.toolcols > 0) {
    int w = t.right - t.left + 1, h = t.top - t.bottom + 1;
    vis_popareaclipclear(1);
    int panel = vis_frameform.style ? vis_frameform.param[11] : 7;
    vis_makepicture(1, w, h, panel);
    vis_clearpicture(1, panel);  // made anew: no pixels of an earlier layout stay
    vis_clippicture(1, 0, 0, w, h);
    vis_settarget(0);
  }
}

// --- Child controls of the menu-bar frame style
// -----------------------------------------------------

// The step control's notification: a step up asks for view command 4, a step down for 5.
void spinstep(int delta) {
  if (delta > 0) vis_input.viewcmd = VIS_VIEW_STEPUP;
  if (delta < 0) vis_input.viewcmd = VIS_VIEW_STEPDOWN;
}

// A pick in the menu tree: a left click on an entry without sub-entries or Enter is a menu
// command from the tree; a right click on such an entry starts a help pick. Branches open and
// close in the tree itself.
void treepick(int kind, int id, int hassub) {
  // Kind 2 is handled before the hassub test, so it gives a command even for an entry with
  // sub-entries. It leaves treepickx and treepicky as they were; only kind 0 records the cursor
  // position.
  if (kind == 2) {
    vis_input.treepick = 1;
    vis_input.menucmd = id;
    return;
  }
  if (hassub) return;
  vis_input.menucmd = id;
  if (kind == 0) {
    vis_input.treepick = 1;
    plq_cursorpos(&vis_input.treepickx, &vis_input.treepicky);
  } else {
    vis_input.treepick = 0;
    vis_entry.shift = 2;
  }
}

// The text of an on-demand tooltip: the work area's from the program's hover callback.
const char *tiptext(int id, int x, int y) {
  if (id != VIS_TIP_WORKAREA) return nullptr;
  int w, h;
  vis_getdrawsize(&w, &h);
  char *text = nullptr;
  // The tip's y counts from the top while the hover callback gets rows from the bottom: at h 600,
  // y 0 becomes 599. If the callback leaves text alone, the result is null.
  vis_hovertext(x, h - y - 1, &text, id);
  return text;
}

bool controlsmissing() {
  return !plq_scrollinfo(PLQ_SB_HORZ).exists || !plq_scrollinfo(PLQ_SB_VERT).exists ||
         !plq_spininfo().exists || !vis_input.hbar.exists || !vis_input.vbar.exists;
}

// Scroll bars and step control at their rectangles; the tool bar buttons go with them (they are
// made again by the tool bar's relayout).
void makecontrols(int h) {
  const VisFrameGeom &g = vis_layout.g;
  plq_buttondestroy(-1);
  plq_scrollcreate(PLQ_SB_VERT, vis_clientrect(g.vscroll, h));
  plq_scrollcreate(PLQ_SB_HORZ, vis_clientrect(g.hscroll, h));
  plq_spincreate(vis_clientrect(g.spin, h));
  vis_input.hbar.exists = vis_input.vbar.exists = 1;
  plq_spincallback(spinstep);
}

// The work area's tooltip is left out of the list because frametips adds it in both styles. The
// exists flags in vis_input are not touched here; publish clears them later in the same classic
// layout.
void dropcontrols() {
  plq_scrolldestroy(PLQ_SB_HORZ);
  plq_scrolldestroy(PLQ_SB_VERT);
  plq_spindestroy();
  plq_treedestroy();
  for (int id : {VIS_ID_SPIN, VIS_TIP_PAD, VIS_TIP_HSCROLL, VIS_TIP_VSCROLL}) plq_tipremove(id);
}

// Stores the tree's placement under "mtree" with the tree side in its minimized x field; the
// conversion flags are 4 while no tree placement was known before.
void storetree(const VisPlacement &record, int side) {
  VisLayout &l = vis_layout;
  char name[VIS_PLACENAMELEN + 16];
  vis_placename(name, "mtree");
  l.treeplace = record;
  l.treeplace.length = 44;
  l.treeplace.minx = side;
  int flags;
  vis_saveplacement(name, &l.treeplace, &flags, 0, -1);
  // Reads treeplaceset as it was before this store. treegeometry therefore sets it only after
  // calling here, so the first floating placement still gets flags 4 and later ones get what
  // vis_saveplacement returned.
  l.treeflags = l.treeplaceset ? flags : 4;
}

// The tree window's geometry changed: the floating host moved or was sized (its placement is
// stored and becomes known, its size is the tree's), or the user sized the docked tree (a new
// width or height is taken and the frame laid out at the next idle pass).
void treegeometry(int floating, const PlqRect &r) {
  VisLayout &l = vis_layout;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (floating) {
    if (l.in.treeside != 3) return;
    l.in.treewidth = w, l.in.treeheight = h;
    VisPlacement p = l.treeplace;
    p.left = r.left, p.top = r.top, p.right = r.right, p.bottom = r.bottom;
    storetree(p, 3);
    l.treeplaceset = 1;
    return;
  }
  if (l.in.treeside != 1 && l.in.treeside != 2) return;
  // Compared with the size the last layout gave it (a tree side or width set since then is only
  // taken by the next layout); the layout's own moves are no user's.
  if (l.running || !l.lastvalid || (w == l.last.treewidth && h == l.last.treeheight)) return;
  l.in.treewidth = w, l.in.treeheight = h;
  l.treesized = 1;
}

// The menu tree: docked at the left or right edge over the whole client height, or in a host
// window of its own at the tree placement (fitted to the screen); its placement is stored.
void maketree(int w, int h) {
  // Runs inside a layout and may write the tree's real size back into l.in. If plq_treecreate
  // fails, it returns without storing a placement or building entries.
  VisLayout &l = vis_layout;
  const int side = l.in.treeside, tw = l.in.treewidth;
  if (side < 1 || side > 3) {
    plq_treedestroy();
    VisPlacement p;
    vis_getmainplacement(&p);
    // With no tree, the placement falls back to the main window's vertical extent and a width of
    // tw from column 0. Clearing treeplaceset makes a later floating tree take its width from the
    // inputs.
    p.left = 0, p.right = tw;
    l.treeplace = p;
    l.treeplaceset = 0;
    return;
  }
  PlqCtlInfo before = plq_treeinfo();
  // A tree counts as new when none exists or when its pos differs from 1 for floating or 0 for
  // docked. Only a new one gets the pick callback and, at the end, its entries from vis_treebuild.
  bool fresh = !before.exists || before.pos != (side == 3);
  // A new tree reports its picks here unless the menus' tree builder takes them over.
  if (fresh) plq_treecallback(treepick);
  plq_treenotify(treegeometry);
  VisPlacement p = l.treeplace;
  if (side != 3) {
    int x = side == 1 ? 0 : w - tw;
    l.in.treeheight = h;  // the layout's own sizing is no user's
    if (plq_treecreate(side == 1 ? 0 : 2, PlqRect{x, 0, x + tw, h}, "") != 0) return;
    p.left = x, p.top = 0, p.right = x + tw, p.bottom = h;
  } else {
    if (!l.treeplaceset) p.right = p.left + tw;
    // Fitting is done on a copy so that a failed fit leaves the known placement in use.
    VisPlacement fitted = p;
    if (vis_fitplacement(&fitted, 0) == 0) p = fitted;
    const char *title = vis_getmoduleid();
    if (plq_treecreate(1, PlqRect{p.left, p.top, p.right, p.bottom}, title ? title : "") != 0)
      return;
    // The rectangle is read back after creation, so the stored placement and the tree size in l.in
    // match the window as made and not merely as requested.
    PlqRect r = plq_treeinfo().rect;
    p.left = r.left, p.top = r.top, p.right = r.right, p.bottom = r.bottom;
    l.in.treewidth = r.right - r.left, l.in.treeheight = r.bottom - r.top;
  }
  storetree(p, side);
  if (fresh && plq_treeinfo().exists) vis_treebuild();
}

// The tooltips of the frame: the work area's (text on demand), and in the menu-bar frame style
// those of the scroll bars and of the corner square.
void frametips(int h) {
  const VisFrameGeom &g = vis_layout.g;
  plq_tipcallback(tiptext);
  plq_tipadd(VIS_TIP_WORKAREA, vis_clientrect(g.work, h), "", -1, 1);
  if (!vis_frameform.style) return;
  plq_tipadd(VIS_TIP_HSCROLL, vis_clientrect(g.hscroll, h), "Arbeitsbereich horizontal verschieben",
             -1, 0);
  plq_tipadd(VIS_TIP_VSCROLL, vis_clientrect(g.vscroll, h), "Arbeitsbereich vertikal verschieben",
             -1, 0);
  const int hh = g.padhalf;
  VisRect pad{g.padx - hh + 1, g.padrow - hh + 1, g.padx + hh, g.padrow + hh};
  plq_tipadd(VIS_TIP_PAD, vis_clientrect(pad, h), "Mit linker Maustaste neue Fenstermitte setzen",
             -1, 0);
}

}  // namespace

// Flips the rows and turns inclusive edges into exclusive ones. For h 600, columns 4 to 778 and
// rows 62 to 595 become left 4, top 4, right 779, bottom 538; the height stays 534.
PlqRect vis_clientrect(const VisRect &r, int h) {
  return PlqRect{r.left, h - r.top - 1, r.right + 1, h - r.bottom};
}

void vis_framesyncbars() {
  const VisScrollBar &hb = vis_input.hbar, &vb = vis_input.vbar;
  if (hb.exists) plq_scrollset(PLQ_SB_HORZ, hb.page, hb.pos);
  if (vb.exists) plq_scrollset(PLQ_SB_VERT, vb.page, vb.pos);
}

void vis_framecompute(const VisFrameInput &in, VisFrameGeom *g) {
  *g = VisFrameGeom{};
  if (in.menubar)
    menubar(in, *g);
  else
    classic(in, *g);
}

void vis_framedefaults() {
  VisFrameForm &f = vis_frameform;
  std::memcpy(f.param, kDefaultParams, sizeof f.param);
  // A first row of 0 with a last row of -1 is an empty range, so no row can match an unset zone.
  for (int z = 0; z < VIS_ZONES; ++z) {
    f.zonefirst[z] = 0, f.zonelast[z] = -1, f.zonetext[z] = 7, f.zoneback[z] = 0;
  }
  f.zonehigh = -1;
  f.style = 0;
  f.scalex = f.scaley = 1;
  f.folder[0] = 0;
  vis_frame.xscale = vis_frame.yscale = 1;
}

int vis_loadform(const char *path) {
  CfbFrmSetup s;
  cfb_frmdefaults(&s);
  // The current style, folder and scales go into the setup after cfb_frmdefaults, which would
  // otherwise overwrite them. Values the reader does not replace therefore come back unchanged.
  s.menumode = vis_frameform.style;
  std::snprintf(s.rootdir, sizeof s.rootdir, "%s", vis_frameform.folder);
  s.scalex = vis_frameform.scalex, s.scaley = vis_frameform.scaley;
  // Result 1 returns before the form is touched. Another nonzero result also returns -1, but only
  // after the values read so far have been taken over.
  int r = cfb_loadfrm(path, &s);
  if (r == 1) return -1;  // no file or no element
  // Records read before a failure stay (the reader keeps them in s).
  VisFrameForm &f = vis_frameform;
  for (int i = 0; i < VIS_FRAMEPARAMS; ++i)
    if (s.framecolor[i] >= 0 && (i <= 3 || i >= 7)) f.param[i] = s.framecolor[i];
  for (int z = 0; z < VIS_ZONES; ++z) {
    if (s.menucolor[z] >= 0) f.zonetext[z] = s.menucolor[z];
    if (s.menuback[z] >= 0) f.zoneback[z] = s.menuback[z];
  }
  std::snprintf(f.folder, sizeof f.folder, "%s", s.rootdir);
  f.style = s.menumode;
  f.scalex = s.scalex > 0 ? s.scalex : 1;
  f.scaley = s.scaley > 0 ? s.scaley : 1;
  vis_frame.xscale = f.scalex, vis_frame.yscale = f.scaley;
  return r == 0 ? 0 : -1;
}

void vis_framelayout() {
  VisLayout &l = vis_layout;
  // Stays set until the end so that treegeometry does not mistake the layout's own moves of a
  // docked tree for the user's.
  l.running = 1;
  vis_frame.layout = 1;
  int w, h, cw, ch, mmw, mmh;
  vis_getdrawsize(&w, &h);
  vis_getcharsize(&cw, &ch);
  vis_getscreenmm(&mmw, &mmh);
  vis_coordlimits(&l.minc, &l.maxc);
  // Fallback cell of 8 by 16 pixels, since publish and toolbarpicture divide by these values.
  if (cw <= 0) cw = 8;
  if (ch <= 0) ch = 16;
  vis_setviewport(0, 0, w - 1, h - 1);
  vis_popinvalidtarget();
  l.in.w = w, l.in.h = h, l.in.cw = cw, l.in.ch = ch;
  if (l.in.s <= 0) l.in.s = kScrollThickness;
  if (l.in.menucols <= 0) l.in.menucols = 18;
  l.in.menubar = vis_frameform.style != 0;
  int remade = 0;
  if (!l.in.menubar) {
    vis_framecompute(l.in, &l.g);
    dropcontrols();
    // Makes the next menu-bar layout rebuild its controls, which were just dropped, even if the
    // geometry is the same as before.
    l.lastvalid = 0;
  } else if (!l.lastvalid || l.forced || !samegeometry(l.in, l.last) || controlsmissing()) {
    vis_framecompute(l.in, &l.g);
    vis_setviewport(0, 0, w - 1, h - 1);
    vis_fillpixrect(0, 0, w - 1, h - 1, 0, 0);
    makecontrols(h);
    maketree(w, h);
    remade = 1;
    // Copied only after maketree, which may change the tree width and height in l.in. An earlier
    // copy would make the next comparison see a difference and rebuild without need.
    l.last = l.in;
    l.lastvalid = 1;
    l.forced = 0;
  }
  publish(l.g, cw, ch);
  vis_poplayout();
  toolbarpicture();
  // Passes on whether the controls were remade, because makecontrols destroyed the tool bar's
  // buttons and they have to be created again.
  vis_tbrelayout(remade);
  frametips(h);
  if (l.in.menubar) {
    vis_msghisttip();
    vis_framesyncbars();
  }
  l.cellw = cw, l.cellh = ch;
  double ux, uy;
  vis_getdialunits(&ux, &uy);
  l.bmpcw = 2 * (vis_main.ux > 0 ? vis_main.ux : 4);
  l.bmpch = 4 * 8;
  // Without usable screen dimensions or units, the true scales and line factors keep their earlier
  // values, which also avoids dividing by zero.
  if (mmw > 0 && mmh > 0 && vis_view.unitsmm > 0) {
    vis_view.truex = w / (mmw * vis_view.unitsmm);
    vis_view.truey = h / (mmh * vis_view.unitsmm);
    double x2 = vis_view.truex * vis_view.truex, y2 = vis_view.truey * vis_view.truey;
    double d = vis_hypot(x2, y2);
    // The factors are thousandths, cut to whole numbers. With equal scales and vis_hypot giving
    // the usual root of summed squares, both come to 707.
    if (d > 0) l.linefx = int(x2 / d * 1000), l.linefy = int(y2 / d * 1000);
  }
  int req;
  vis_takeredraw(&req);
  vis_frame.layout = 0;
  l.running = 0;
}

int vis_getframestyle() { return vis_frameform.style ? 2 : 1; }

int vis_getframeparam13() { return vis_frameform.param[13]; }

void vis_getlistzone(int zone, int *first, int *last) {
  // An invalid zone leaves both outputs untouched, so the caller must preset them if it does not
  // check the number.
  if (zone < 0 || zone >= VIS_ZONES) return;
  *first = vis_frameform.zonefirst[zone];
  *last = vis_frameform.zonelast[zone];
}

// Empties the row ranges only; the zones' text and background colours stay for the next use.
void vis_listzoneclr() {
  for (int z = 0; z < VIS_ZONES; ++z)
    vis_frameform.zonefirst[z] = 0, vis_frameform.zonelast[z] = -1;
  vis_frameform.zonehigh = -1;
}

void vis_listzonefind(int row, int *text, int *background) {
  const VisFrameForm &f = vis_frameform;
  // The lowest zone wins where ranges overlap: with zone 0 on rows 1 to 5 and zone 1 on rows 4 to
  // 8, row 4 gets the colours of zone 0. Rows outside them all get text 7 on background 0.
  for (int z = 0; z <= f.zonehigh && z < VIS_ZONES; ++z) {
    if (f.zonefirst[z] <= row && row <= f.zonelast[z]) {
      *text = f.zonetext[z];
      *background = f.zoneback[z];
      return;
    }
  }
  *text = 7;
  *background = 0;
}

// The buffer's size is not passed, so the caller must provide room for the whole name; callers
// here use VIS_PLACENAMELEN + 16 bytes. The return value is the length without the terminator.
int vis_placename(char *buffer, const char *name) {
  const char *m = vis_basemoduleid();
  if (!m) m = "";
  int inst = utl_sessionno();
  size_t ml = std::strlen(m), nl = std::strlen(name);
  char tmp[256];
  // The module part is used without its first four characters, and only if the lengths fit. Module
  // "abcddraw", session 2 and name "mtree" pass with 8 + 5 + 8 = 21 and give "_draw2_mtree"; a
  // module of four characters or fewer gives "_2_mtree".
  if (ml > 4 && ml + nl + 8 <= 40) {
    if (inst > 0)
      std::snprintf(tmp, sizeof tmp, "_%s%d_%s", m + 4, inst, name);
    else
      std::snprintf(tmp, sizeof tmp, "_%s_%s", m + 4, name);
  } else if (inst > 0) {
    std::snprintf(tmp, sizeof tmp, "_%d_%s", inst, name);
  } else {
    std::snprintf(tmp, sizeof tmp, "_%s", name);
  }
  // Lower-cases the name and ends it at the first space. The cast is needed because tolower is
  // undefined for negative char values other than EOF.
  for (char *p = tmp; *p; ++p) {
    if (*p == ' ') {
      *p = 0;
      break;
    }
    *p = char(std::tolower(static_cast<unsigned char>(*p)));
  }
  std::strcpy(buffer, tmp);
  return int(std::strlen(buffer));
}

void vis_settbside(int side) {
  if (side >= 0 && side <= 3) vis_layout.in.toolside = side;
}

void vis_settree(int side, int width) {
  // Side and width are checked separately, so a side of -1 with width 250 changes only the width,
  // and a width of 0 only the side.
  if (side >= 0 && side <= 3) vis_layout.in.treeside = side;
  if (width > 0) vis_layout.in.treewidth = width;
  vis_layout.forced = 1;
}

void vis_redrawctrls() {
  VisLayout &l = vis_layout;
  // Handling messages below can lead back into this function; the flag makes such a nested call
  // return at once instead of recursing.
  if (l.inredrawctrls) return;
  l.inredrawctrls = 1;
  plq_updatecontrols();
  vis_pumpmessages();
  l.inredrawctrls = 0;
}

void vis_loadtreeplace() {
  VisLayout &l = vis_layout;
  char name[VIS_PLACENAMELEN + 16];
  vis_placename(name, "mtree");
  VisPlacement p;
  int flags = 4;
  if (vis_loadplacement(name, &p, &flags, 1) == 0) {
    l.treeplace = p;
    l.treeflags = flags;
    l.treeplaceset = 1;
    int w = p.right - p.left;
    // Only the layout's width is corrected; treeplace keeps the rectangle as read. A stored tree
    // from 0 to 5 thus gives a treewidth of 200.
    l.in.treewidth = w < 10 ? 200 : w;
    return;
  }
  l.treeplace = VisPlacement{};
  l.treeplace.right = l.treeplace.bottom = 200;
  l.treeflags = 4;
  l.treeplaceset = 0;
  l.in.treewidth = 200;
}

void vis_framereset() {
  vis_framedefaults();
  vis_layout = VisLayout{};
  vis_layout.in.treewidth = 200;
  vis_layout.treeplace.right = vis_layout.treeplace.bottom = 200;
  vis_layout.treeflags = 4;
  vis_layout.in.menucols = 18;
  vis_layout.in.s = kScrollThickness;
}

namespace {
// Applies the defaults at program start, so a layout works without a loaded form. The object must
// stay below vis_frameform and vis_layout, because objects in one source file are initialised in
// order of definition.
struct FrameInit {
  FrameInit() { vis_framereset(); }
} frameinit;
}  // namespace
