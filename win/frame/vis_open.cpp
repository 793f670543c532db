// Main window opening, frame drawing and idle update.
#include "vis_open.h"

#include <unistd.h>

#include <cstdlib>

#include "cfb_setup.h"
#include "plq_widgets.h"
#include "plq_window.h"
#include "vis_cmd.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_picture.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

// Brings the main window up, paints the frame around the work area and turns pending redraw
// requests into drawing. vis_openwin reads the setup and colours first, because window creation
// and frame painting use them, then lays out and draws the frame and resets view, popup and menu
// state. After that vis_idleupdate is the recurring step: it repaints the tool bar or message
// strip itself and returns 1 when the caller must redraw the whole picture. Drawing takes its
// rectangles from vis_layout, so a size change goes through vis_relayout, which renews them before
// painting.
VisOpenState vis_open;

namespace {

// A positive scale from the environment variable, else the current value.
void envscale(const char *var, double *v) {
  const char *s = std::getenv(var);
  if (!s) return;
  char *end;
  double d = std::strtod(s, &end);
  // Text without a leading number, zero and negative values leave *v alone; trailing text is
  // ignored, so "1.5x" gives 1.5.
  if (end != s && d > 0) *v = d;
}

void wholeclient() {
  int w, h;
  // Viewport corners are inclusive: a drawing size of 800 x 600 gives 0..799 by 0..599.
  vis_getdrawsize(&w, &h);
  vis_setviewport(0, 0, w - 1, h - 1);
  vis_popinvalidtarget();
}

// One-pixel frame around r (at distance d outside it).
void frameround(const VisRect &r, int d, int color) {
  vis_pixframe(r.top + d, 0, color, r.left - d, r.bottom - d, r.right + d);
}

}  // namespace

void vis_drawtoolbar(int bandcolor) {
  const VisRect &t = vis_layout.g.tool;
  if (!(vis_pop.tbrows > 0 && vis_pop.tbcols > 0)) return;
  wholeclient();
  vis_fillpixrect(t.left - 1, t.bottom - 1, t.right + 1, t.top + 1, bandcolor, 0);
  // The picture is drawn with the viewport cut to the tool bar; the whole client is set again
  // afterwards because callers go on in client positions.
  vis_setviewport(t.left, t.bottom, t.right, t.top);
  vis_showtoolpic();
  wholeclient();
}

namespace {

void drawmenubarframe(int w, int h) {
  const VisLayout &l = vis_layout;
  const VisFrameGeom &g = l.g;
  int x0 = 0, x1 = w - 1;
  // The docked tree's columns stay unpainted: with w 1000 and a tree of 200, the fill covers
  // 200..999 (tree left) or 0..799 (tree right).
  if (l.in.treeside == 1) x0 = l.in.treewidth;
  if (l.in.treeside == 2) x1 = w - l.in.treewidth - 1;
  vis_fillpixrect(x0, 0, x1, h - 1, 0, 0);
  frameround(g.work, 1, 7);
  int panel = vis_frameform.param[11];
  frameround(g.msg, 1, panel);
  frameround(g.side, 1, panel);
  int hh = g.padhalf;
  // With centre 100 and half side 20 the pad fills columns 81..120 and its cross runs from 84 to
  // 116.
  vis_fillpixrect(g.padx - hh + 1, g.padrow - hh + 1, g.padx + hh, g.padrow + hh, 20, 0);
  vis_pixline(g.padx - hh + 4, g.padx + hh - 4, g.padrow, g.padrow, 21, 0);
  vis_pixline(g.padx, g.padx, g.padrow - hh + 4, g.padrow + hh - 4, 21, 0);
  vis_drawtoolbar(panel);
}

void drawclassicframe(int w, int h) {
  const VisFrameGeom &g = vis_layout.g;
  vis_fillpixrect(0, 0, w - 1, h - 1, 0, 0);
  if (!(vis_pop.tbrows > 0 && vis_pop.tbcols > 0)) {
    // Without a tool bar one box encloses message and work area, and a line just above the message
    // area divides them.
    VisRect both{g.msg.left, g.msg.bottom, g.work.right, g.work.top};
    frameround(both, 1, 7);
    vis_pixline(g.msg.left - 1, g.work.right + 2, g.msg.top + 1, g.msg.top + 1, 7, 0);
  } else {
    frameround(g.msg, 1, 7);
    frameround(g.work, 1, 7);
    vis_drawtoolbar(7);
  }
  frameround(g.side, 1, 7);
}

}  // namespace

void vis_loadsetup() {
  vis_framedefaults();
  vis_open.setupfound = vis_frame.setupfound = 0;
  char path[401];
  cfb_setupfile(path);
  if (access(path, R_OK) != 0) return;
  vis_open.setupfound = vis_frame.setupfound = 1;
  // A failed form read restores the defaults but leaves setupfound at 1, so the environment scales
  // still apply.
  if (vis_loadform(path) != 0) vis_framedefaults();
  double xs = vis_frameform.scalex, ys = vis_frameform.scaley;
  envscale("VUX_SCRXSCALE", &xs);
  envscale("VUX_SCRYSCALE", &ys);
  // Both copies must agree: vis_screenscale works from the one in vis_frame.
  vis_frameform.scalex = vis_frame.xscale = xs;
  vis_frameform.scaley = vis_frame.yscale = ys;
}

void vis_uicolors() {
  VisFrameForm &f = vis_frameform;
  if (f.style) {
    // Overwrites the form's own entries, so this must run after vis_loadsetup and before the frame
    // is drawn with param[11].
    f.param[12] = 17, f.param[11] = 18, f.param[9] = 19, f.param[10] = 21;
    vis_open.popuptextbg = 20;
    vis_msgline.textcolor = 19;
    vis_msgline.backcolor = 18;
  } else {
    vis_open.popuptextbg = f.param[11];
    vis_msgline.textcolor = f.param[0];
    vis_msgline.backcolor = 0;
  }
}

void vis_openwin() {
  vis_loadsetup();
  vis_uicolors();
  vis_menuenv();
  // A repeated opening keeps the existing window and resets just the state around it.
  if (!vis_main.created) vis_createmainwin();
  plq_infofont(vis_main.fixedfont);  // the info window's lines: the second text font
  vis_pumpmessages();
  vis_loadtreeplace();
  vis_framelayout();
  vis_listzoneclr();
  vis_drawframe();
  vis_viewinputreset();
  vis_popclose();
  vis_popreset();
  vis_view.cx = vis_view.cy = 0;
  vis_view.mirror = 0;
  vis_view.wsxmin = vis_view.wsymin = 0;
  vis_view.wsxmax = vis_view.wsymax = 1;
  vis_setscale(1);
  vis_svc.textwin = 0;
  vis_textscroll.shown = 0;
  while (vis_backbuflevel() > 0) vis_backbuffer(0);
  vis_tbclr();
  vis_clriactqueue();
  vis_menureset();  // no menus, no command history
  vis_infoclose();
  vis_group.active = 0;
  vis_open.redrawreq = 0;
  vis_open.opened = 1;
}

void vis_drawframe() {
  int w, h;
  vis_getdrawsize(&w, &h);
  wholeclient();
  if (vis_frameform.style)
    drawmenubarframe(w, h);
  else
    drawclassicframe(w, h);
  vis_popinvalidtarget();
  vis_redrawctrls();
}

void vis_cursorreset() {
  // State 1 becomes 2 and keeps its position; otherwise the cross goes to the middle of the view,
  // halves rounded down (801 gives 400).
  if (vis_snap.crosshair == 1) {
    vis_snap.crosshair = 2;
  } else {
    vis_snap.crossx = vis_view.vieww / 2;
    vis_snap.crossrow = vis_view.viewh / 2;
  }
}

namespace {
void backbufcheck() {
  // Ends the text window's buffering once its text is no longer shown; callers do this before they
  // redraw.
  if (!vis_textscroll.shown && vis_svc.textwin) vis_textwinbufend();
}
}  // namespace

void vis_relayout() {
  backbufcheck();
  vis_rescale();
  vis_framelayout();
  vis_drawframe();
  vis_cursorreset();
  // Applies the current zoom again for the new layout, where vis_openwin starts from 1.
  vis_setscale(vis_view.zoom);
  vis_menurepaint(1, 1);  // the new frame covered every row of the side list
  vis_msgrestore();
  vis_textwinredraw();
}

int vis_idleupdate() {
  backbufcheck();
  int req = 0;
  // The count is raised just while vis_takeredraw handles pending messages.
  ++vis_open.idlenest;
  vis_takeredraw(&req);
  --vis_open.idlenest;
  vis_framesyncbars();         // thumbs the window procedure moved (wheel turns) show on the bars
  if (vis_cmdtitle.changed) {  // the command loop's title reaches the window here
    vis_cmdtitle.changed = 0;
    plq_settitle(vis_cmdtitle.text.c_str());
  }
  // Requests 3 and 2 are finished here and set to 0, so by themselves they don't make the caller
  // redraw.
  if (req == 3) {
    wholeclient();
    vis_drawtoolbar(vis_frameform.param[11]);
    req = 0;
  } else if (req == 2) {
    if (vis_frameform.style) {
      int w, h;
      vis_getdrawsize(&w, &h);
      wholeclient();
      const VisFrameGeom &g = vis_layout.g;
      vis_fillpixrect(g.msg.left - 1, g.msg.bottom - 1, g.side.right + 1, g.side.top + 1,
                      vis_frameform.param[11], 0);
    }
    vis_msgrestore();
    req = 0;
  }
  // While a layout pass runs the flag stays set for a later call; it is cleared before the
  // relayout, which wipes the picture and therefore forces request 1.
  if (vis_layout.treesized && !vis_layout.running) {  // the user sized the docked menu tree
    vis_layout.treesized = 0;
    vis_relayout();
    req = 1;
  }
  // A request raised by the program is used up here and yields 1 whatever req holds.
  if (vis_open.redrawreq) {
    vis_open.redrawreq = 0;
    return 1;
  }
  return req != 0;
}
