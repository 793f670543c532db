// View commands of the shell: the zoom to the whole element and the loading of colour tables
// (class 501 elements, "lyt.dat" or the element's design file).
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_box.h"
#include "ldm_elem.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_color.h"
#include "led_input.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_prim.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_mbox.h"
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

}  // namespace

LytViewState &lyt_viewstate() {
  static LytViewState v;
  return v;
}

void led_zoomall(int nodraw) {
  LedState &s = led_st();
  if (s.elemclass == -1) {
    led_msgbadlevel();  // nothing to fit: the view stays
    return;
  }
  LytViewState &vs = lyt_viewstate();
  vs.prevx = vs.snapx, vs.prevy = vs.snapy, vs.prevzoom = vs.snapzoom;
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
  if (std::string *s = lyt_strparref(8)) *s = c.curname;
  if (mode == 0) {
    vis_statmsgf(lyt_msg(LYT_M_COLLOADED), c.curname);
    led_redraw();
  }
  return 0;
}
