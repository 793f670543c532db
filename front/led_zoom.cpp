// View commands shared by the window programs: redraw, zoom back, zoom out, zoom to a rectangle,
// zoom by a factor, zoom to the whole element, and the loading and saving of colour tables
// (class 501 elements, "lyt.dat" or the element's design file).
#include "led_zoom.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_box.h"
#include "ldm_elem.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_prim.h"
#include "led_rubber.h"
#include "led_state.h"
#include "led_view.h"
#include "rtp_callout.h"
#include "rtp_input.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_svc.h"
#include "vis_ulpar.h"
#include "vis_view.h"

namespace {

constexpr double kFill = 0.95;  // share of the work area a fitting zoom fills in both directions
constexpr int kOptPointerBack = 8;  // input option bit (integer parameter 12): pointer to crosshair

// The angle and mirroring of an entry hanging at the pointer (its own placement record); 0, 0
// for entries without one.
void entryorient(int index, double *angle, int *mirror) {
  *angle = 0, *mirror = 0;
  const LdmEntry *e = ldm_entry(index);
  if (!e || !e->data) return;
  switch (e->TYP) {
    case LDM_ITEM_NREF: {
      const auto *r = static_cast<const LdmRef *>(e->data);
      *angle = r->ANGLE, *mirror = r->MIRROR;
      break;
    }
    case LDM_ITEM_UREF: {
      const auto *v = static_cast<const LdmVia *>(e->data);
      *angle = v->ANGLE, *mirror = v->MIRROR;
      break;
    }
    case LDM_ITEM_TEXT: {
      const auto *t = static_cast<const LdmText *>(e->data);
      *angle = t->ANGLE, *mirror = t->MIRROR;
      break;
    }
    default: break;
  }
}

// The work area shows something other than the layout (text output or the start screen).
bool notlayout() { return led_st().textscreen || vis_textscroll.shown; }

constexpr double kNoPrevious = 1e-20;  // a previous scale at most this means "none"

// The crosshair (current point) on (x, y).
void setcross(double x, double y) {
  vis_pointer.x = x, vis_pointer.y = y;
  vis_setcrosspos(x, y);
}

// The scale without redraw: the editor's and the window library's.
void setscale(double zoom) {
  led_st().zoom = zoom;
  vis_setscale(zoom);
}

}  // namespace

LedViewState &led_viewstate() {
  static LedViewState v;
  return v;
}

void led_viewsnap() {
  LedViewState &v = led_viewstate();
  v.prevx = v.snapx, v.prevy = v.snapy, v.prevzoom = v.snapzoom;
}

int led_zoomloaded() {
  if (led_st().elemclass != -1) return 1;
  led_msgbadlevel();
  return 0;
}

void led_cmdredraw() { led_redraw(); }

void led_zoomprev() {
  if (!led_zoomloaded()) return;
  LedViewState &v = led_viewstate();
  if (v.prevzoom <= kNoPrevious) {
    led_zoomall(0);
    return;
  }
  const LedState &s = led_st();
  const double x = s.viewx, y = s.viewy, zoom = s.zoom;
  setscale(v.prevzoom);
  led_viewcenter(v.prevx, v.prevy);
  setcross(v.prevx, v.prevy);
  v.prevx = x, v.prevy = y, v.prevzoom = zoom;
  led_showzoom();
}

void led_zoomout() {
  if (!led_zoomloaded()) return;
  led_viewsnap();
  const double zoom = led_st().zoom;
  double next = -1;
  for (double level : LED_ZOOMLEVELS) {
    if (level >= zoom) break;
    next = level;
  }
  if (next < 0) return;  // at or below the smallest level
  led_setzoom(next);
  led_showzoom();
}

void led_zoomrect(double x1, double y1, double x2, double y2) {
  led_viewsnap();
  setscale(1);
  vis_setscrollbars(0, 0);
  const double w = vis_view.xmax - vis_view.xmin, h = vis_view.ymax - vis_view.ymin;
  const double bw = std::fabs(x1 - x2), bh = std::fabs(y1 - y2);
  // A rectangle without extent in one direction is fitted by the other (no division by zero).
  double zoom = 1;
  if (bw > LED_ZOOMWINMIN && bh > LED_ZOOMWINMIN)
    zoom = std::min(kFill * w / bw, kFill * h / bh);
  else if (bw > LED_ZOOMWINMIN)
    zoom = kFill * w / bw;
  else if (bh > LED_ZOOMWINMIN)
    zoom = kFill * h / bh;
  setscale(zoom);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  led_viewcenter(cx, cy);
  setcross(cx, cy);
  LedViewState &v = led_viewstate();
  v.snapx = led_st().viewx, v.snapy = led_st().viewy, v.snapzoom = led_st().zoom;
  led_showzoom();
}

void led_zoomfactor() {
  if (!led_zoomloaded()) return;
  double zoom = led_st().zoom;
  if (led_askreal(&zoom, led_msg(LED_M_ZOOMFACTOR)) != 0) return;
  // The prompt form takes any number the dialog's minimum would refuse (a negative scale
  // would turn the view inside out).
  if (zoom < LED_ZOOMFACTORMIN) {
    vis_errnumval();
    return;
  }
  led_viewsnap();
  led_setzoom(zoom);
  led_showzoom();
}

void led_zoomall(int nodraw) {
  LedState &s = led_st();
  if (s.elemclass == -1) {
    led_msgbadlevel();  // nothing to fit: the view stays
    return;
  }
  led_viewsnap();
  if (vis_frameform.style != 0 && vis_layout.in.treeside != 0) {
    vis_postinput(-2);
    vis_getinput();
  }
  const double crossx = vis_pointer.x, crossy = vis_pointer.y;

  double x0 = s.wslx, y0 = s.wsly, x1 = s.wsux, y1 = s.wsuy;
  const int placing = led_inputdata().kind;
  if (placing >= 0) {
    double angle;
    int mirror;
    entryorient(placing, &angle, &mirror);
    double ex0, ey0, ex1, ey1;
    int r = ldm_entrybox(placing, crossx, crossy, angle, mirror, &ex0, &ey0, &ex1, &ey1);
    if (r < 0) {
      vis_errnomem();
      return;
    }
    if (r == 1) {
      x0 = std::min(x0, ex0), y0 = std::min(y0, ey0);
      x1 = std::max(x1, ex1), y1 = std::max(y1, ey1);
    }
  }
  if (notlayout()) vis_clearscreen();

  vis_setwslimits(x0, y0, x1, y1);
  vis_setscale(1);
  vis_setscrollbars(0, 0);
  const double w = vis_view.xmax - vis_view.xmin, h = vis_view.ymax - vis_view.ymin;
  // A box without extent in one direction is fitted by the other; without any extent the scale
  // stays 1 (no division by zero, no infinite zoom).
  const double bw = x1 - x0, bh = y1 - y0;
  double zoom = 1;
  if (bw > 1e-9 && bh > 1e-9)
    zoom = std::min(kFill * w / bw, kFill * h / bh);
  else if (bw > 1e-9)
    zoom = kFill * w / bw;
  else if (bh > 1e-9)
    zoom = kFill * h / bh;
  s.zoom = zoom;
  vis_setscale(zoom);

  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  if (nodraw) {
    // The editor's view centre follows the scroll bars so that the next redraw shows the box.
    s.viewx = cx, s.viewy = cy;
    vis_setscrollbars(cx, cy);
    led_elemviewtest();
    return;
  }
  led_viewcenter(cx, cy);
  led_showzoom();
  int opts = 0, nowarn = 0;
  vis_getintpar(12, &opts);
  led_getintpar(22, &nowarn);
  const VisView &v = vis_view;
  if ((opts & kOptPointerBack) && nowarn == 0 && crossx > v.xmin && crossx < v.xmax &&
      crossy > v.ymin && crossy < v.ymax)
    vis_setmousepos(crossx, crossy);
}

int led_loadcolors(int mode, const char *name) {
  assert(mode >= 0 && mode <= 2);
  LedColors &c = led_colors();
  char tab[LED_COLTABNAME + 1];
  if (mode == 1) {
    utl_strncpy(tab, name ? name : "", LED_COLTABNAME);
  } else {
    char lytdat[512];
    if (led_lytdat(lytdat, sizeof lytdat) != 0) lytdat[0] = 0;
    char answer[VIS_SELNAMELEN + 1];
    utl_strncpy(answer, c.curname, VIS_SELNAMELEN);
    int r = vis_askelemname(answer, lytdat, DDB_CLASS_LAYOUTCOLORS);
    if (r != 0) return -1;
    // An empty answer keeps the current table.
    utl_strncpy(tab, answer[0] ? answer : c.curname, LED_COLTABNAME);
    if (mode == 0 && notlayout()) led_redraw();
  }
  if (led_loadcoltab(tab) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  led_st().colstatus = c.curname;
  if (mode == 0) {
    vis_statmsgf(led_msg(LED_M_COLLOADED), c.curname);
    led_redraw();
  }
  return 0;
}

int led_savecolors() {
  char lytdat[512];
  if (led_lytdat(lytdat, sizeof lytdat) != 0) lytdat[0] = 0;
  char name[VIS_SELNAMELEN + 1];
  utl_strncpy(name, led_colors().curname, VIS_SELNAMELEN);
  if (vis_askelemname(name, lytdat, DDB_CLASS_LAYOUTCOLORS) != 0 || !name[0]) {
    if (notlayout()) led_redraw();
    return 0;
  }
  if (led_savecoltab(name, "", "", 0) != 0) return vis_ddberrmsg();
  vis_statmsgf(led_msg(LED_M_COLSAVED), name);
  return 0;
}

int led_widedrawlimit() {
  if (led_askdist(&led_st().widthlimit, led_msg(LED_M_WIDTHASK), LED_ASK_STR) != 0) return 0;
  led_redraw();
  return 0;
}

namespace {

constexpr const char *kZoomFirst = "Bitte erste Ecke platzieren!";
constexpr const char *kZoomSecond = "Bitte zweite Ecke platzieren!";
constexpr const char *kZoomCorner = "Bitte Fensterecke platzieren!";
constexpr const char *kZoomBad = "Ungueltiges Fenster!";

// The second corner of the zoom window with the rectangle band from (ax, ay) (centred on it in
// centre mode): grid released, the workspace not enforced, the bend toggle off for the input;
// the point input's published values cleared. With a jump menu (menu >= 0) the alternative
// button shows it: "&Fertig" takes the cursor, "&Weiter" and a failed jump read again, the
// relative jump (from the first point) and the absolute one take the point jumped to, anything
// else ends. true with the corner in *bx, *by.
bool secondcorner(bool centre, double ax, double ay, int menu, double *bx, double *by) {
  LedState &s = led_st();
  const int off = vis_snap.off, dyn = s.dynlimits, bend = s.bendtoggle;
  vis_snap.off = 1, s.dynlimits = 1, s.bendtoggle = 0;
  bool taken = false;
  for (;;) {
    led_inputdatareset();
    int r = led_inputline(centre ? LED_RK_ZOOMRECTC : LED_RK_ZOOMRECT, 0, ax, ay, nullptr, 0,
                          LDM_LAYER_WORK, 0, 0, nullptr, 0, LDM_LAYER_NONE, nullptr);
    if (r == LED_IN_POINT) taken = true;
    if (r != LED_IN_CANCEL || menu < 0) break;
    int e;
    do e = led_menuinput(menu, -1, 0);
    while (e == LED_MENU_AGAIN);
    if (e == 1) continue;
    if (e == 0 || (e == 2 && rtp_coordrel(ax, ay) == 0) ||
        (e == 3 && rtp_coordabs(vis_pointer.x, vis_pointer.y) == 0)) {
      taken = true;
      break;
    }
    if (e != 2 && e != 3) break;
  }
  vis_snap.off = off, s.dynlimits = dyn, s.bendtoggle = bend;
  *bx = vis_pointer.x, *by = vis_pointer.y;
  return taken;
}

// The zoom window; menu as secondcorner's. With a jump menu the element boundary is not
// enforced for the whole command (both corners and the jumps), restored at every exit.
void zoomwindow(int menu) {
  if (!led_zoomloaded()) return;
  LedState &s = led_st();
  const int dyn = s.dynlimits;
  if (menu >= 0) s.dynlimits = 1;
  vis_prompt(kZoomFirst);
  const int first = led_inputplain(0, 0);
  double ax = vis_pointer.x, ay = vis_pointer.y, bx = 0, by = 0;
  const bool centre = first == LED_IN_CANCEL;  // the alternative button
  bool ok = first == LED_IN_POINT || centre;
  if (ok) {
    vis_prompt(centre ? kZoomCorner : kZoomSecond);
    ok = secondcorner(centre, ax, ay, menu, &bx, &by);
  }
  s.dynlimits = dyn;
  if (!ok) {
    vis_clrmsg();
    return;
  }
  if (centre) ax = 2 * ax - bx, ay = 2 * ay - by;
  if (std::fabs(ax - bx) > LED_ZOOMWINMIN && std::fabs(ay - by) > LED_ZOOMWINMIN) {
    vis_clrmsg();
    led_zoomrect(ax, ay, bx, by);
  } else {
    vis_errmsg(kZoomBad);
  }
}

}  // namespace

void led_zoomwindow() { zoomwindow(-1); }

void led_zoomwindowjump(int menu) { zoomwindow(menu); }
