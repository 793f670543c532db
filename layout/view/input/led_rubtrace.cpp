// Rubber band of trace drawing and the trace input wrappers.
//
// Exclusive-or symmetry: at LED_RUB_DRAW the callback fixes the point it draws at (the pointer,
// or the pushed point when evasion moved it), the clearance-adjusted flag and the perpendicular
// shift, and keeps them; LED_RUB_ERASE draws the identical figure from the kept values and never
// recomputes them. The nearest connection's target is computed before the figure is drawn, so
// that the drawing and the erase draw the same single line to it.
#include "led_rubtrace.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "ddb.h"
#include "drc.h"
#include "ldm_airline.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_evade.h"
#include "led_geom.h"
#include "led_info.h"
#include "led_msg.h"
#include "led_nearconn.h"
#include "led_prim.h"
#include "led_rubber_int.h"
#include "led_segmove.h"
#include "led_state.h"
#include "utl_mem.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

using namespace ledrub;

constexpr double kTwoPi = 6.283185307179586;

// The three bands of the record: first (from A), second (from B), third (point figure).
enum { B1 = 0, B2 = 1, B3 = 2 };

// Callback state of one input (LED_RUB_START initialises it).
struct TraceBand {
  int col[3] = {0, 0, 0};
  int sty[3] = {1, 1, 1};
  double ux = 0, uy = 0, nx = 0, ny = 0, len = 0;  // A-B (kinds -6, -7, -8, -19)
  double sx = 0, sy = 0;                           // shift of the last drawing
  LedConnPin near;  // nearest connection of the drawn point (kept, so DRAW and ERASE agree)
  int nearon = 0;   // the nearest-connection line is shown
  double anchorx = 0, anchory = 0;  // anchor of the segment move
  int firststay = 1;
  int ptrshown = 0;
  int drawn = 0;          // a drawing is on the screen at (dx, dy)
  double dx = 0, dy = 0;  // point of that drawing (pushed when evasion moved it)
};
TraceBand g;

// Maker of the temporary via entries.
LedTempEntryFn g_newentry = nullptr;
int newentry(void *data, int type) {
  return g_newentry ? g_newentry(data, type) : ldm_newentry(data, type);
}

int unsnapped() { return vis_snap.suspended; }
bool near01(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= 0.01 && std::fabs(ay - by) <= 0.01;
}

int layerof(const LedRubberTrace &r, int b) {
  return b == B1 ? r.layer1 : b == B2 ? r.layer2 : r.layer3;
}
double widthof(const LedRubberTrace &r, int b) {
  return b == B1 ? r.width : b == B2 ? r.width2 : r.width3;
}

// A trace piece from U to V on band b with width w: the trace segment primitive when w exceeds
// 0.01, else a thin line in the band's colour.
void piecew(const LedRubberTrace &r, int b, double w, double ux, double uy, double vx, double vy) {
  if (w > 0.01)
    led_showtrace(ux, uy, vx, vy, w, g.sty[b], g.col[b], XOR, ldm_elem.editwide, r.adjusted,
                  layerof(r, b));
  else
    line(ux, uy, vx, vy, g.col[b]);
}
void piece(const LedRubberTrace &r, int b, double ux, double uy, double vx, double vy) {
  piecew(r, b, widthof(r, b), ux, uy, vx, vy);
}

// The length of the piece U-V measured along the edited trace (direction flag dir).
double measure(const LedRubberTrace &r, double ux, double uy, double vx, double vy, int layer,
               int dir) {
  const LedTraceWork &w = led_tracework();
  return led_piecelen(w.pts, w.count, ux, uy, vx, vy, layer, r.pointindex, dir);
}

// Direction flag of pieces from A: 0 when A is the point index's point, else 1.
int dirfroma(const LedRubberTrace &r) {
  const LedTraceWork &w = led_tracework();
  if (r.pointindex < 0 || r.pointindex >= w.count || !w.pts) return 1;
  const LedTracePoint &p = w.pts[r.pointindex];
  return near01(p.x, p.y, r.ax, r.ay) ? 0 : 1;
}

// The band from F (A or B) to P on band b; its measured length.
double band(const LedRubberTrace &r, int b, double fx, double fy, double px, double py, bool bendok,
            int dir) {
  const LedState &s = led_st();
  const int layer = layerof(r, b);
  if (layer == LDM_LAYER_WORK) {
    line(fx, fy, px, py, neutral());
    return std::hypot(px - fx, py - fy);
  }
  if (layer == LDM_LAYER_NONE) return 0;
  double adx = std::fabs(px - fx), ady = std::fabs(py - fy);
  bool route = (s.octagonal & 1) && !s.anglefree && !unsnapped() && adx > 0.01 && ady > 0.01 &&
               std::fabs(adx - ady) > 0.01 && bendok;
  if (!route) {
    piece(r, b, fx, fy, px, py);
    return measure(r, fx, fy, px, py, layer, dir);
  }
  double cx, cy, c2x, c2y;
  led_corner45(fx, fy, px, py, s.inputside, &cx, &cy, &c2x, &c2y);
  piece(r, b, fx, fy, cx, cy);
  piece(r, b, cx, cy, px, py);
  if (s.inputside == 0 && (!vis_inview(fx, fy) || !vis_inview(cx, cy)))
    dashed(px, py, c2x, c2y, 10, kDash2mm, 0.4, g.col[b]);
  return measure(r, fx, fy, cx, cy, layer, dir) + std::hypot(px - cx, py - cy);
}

// Side marker at (mx, my) with half length h, and the dashed closing guide.
void sidemarker(const LedRubberTrace &r, double px, double py) {
  const LedState &s = led_st();
  const double c = s.clearance / 2;  // published doubled
  const bool ata = s.inputside == r.swapped;
  const double mx = ata ? r.ax : r.bx, my = ata ? r.ay : r.by;
  const int colour = ata ? g.col[B1] : g.col[B2];
  const double h = c + (ata ? r.width : r.width2) / 2, d = h * 0.707106781186547;
  line(mx, my - h, mx, my + h, colour);
  line(mx - h, my, mx + h, my, colour);
  line(mx - d, my - d, mx + d, my + d, colour);
  line(mx - d, my + d, mx + d, my - d, colour);
  if (s.bothbends) return;
  if (s.bendtoggle == 0)
    dashed(px, py, r.bx, r.by, 6, r.width2, 0.1, g.col[B2]);
  else
    dashed(px, py, r.ax, r.ay, 6, r.width, 0.1, g.col[B1]);
}

// The arc of kinds -4 and -5: the swept angle from A to E about B (radians, 0 .. 2 pi).
double sweep(const LedRubberTrace &r, double ex, double ey, int kind) {
  double a = std::atan2(r.ay - r.by, r.ax - r.bx), e = std::atan2(ey - r.by, ex - r.bx);
  if (a < 0) a += kTwoPi;
  if (e < 0) e += kTwoPi;
  if (kind == LED_RK_ARCCW) return a > e || a == e ? a - e : a - e + kTwoPi;
  return e >= a ? e - a : e - a + kTwoPi;
}

// The segment move feedback at P (kind -6).
int segmovefig(const LedRubberTrace &r, double px, double py, double *length) {
  if (led_segst().active) line(r.ax, r.ay, px, py, neutral());
  int rc = led_segmovefeedback(r.pointindex, px, py, r.layer1, r.width, r.adjusted, length);
  g.anchorx = px, g.anchory = py;
  g.firststay = 0;
  return rc;
}

// The figure of the kind at P. The readout value goes to *value with its label in *label.
int figure(const LedRubberTrace &r, double px, double py, double *value, int *label) {
  const LedState &s = led_st();
  const int k = r.kind;
  const double sx = g.sx, sy = g.sy;
  const int dira = dirfroma(r), dirb = 1 - dira;
  double v = r.lensofar;
  int lab = LED_M_INL;
  int rc = 0;
  switch (k) {
    case LED_RK_LINE:
    case LED_RK_LINEFREE:
    case LED_RK_RULER: {
      if (k == LED_RK_RULER && r.layer1 == LDM_LAYER_WORK) led_drawruler(r.ax, r.ay, px, py);
      v += band(r, B1, r.ax, r.ay, px, py, s.bendtoggle == 0 || s.bothbends, dira);
      if (r.layer2 != LDM_LAYER_NONE)
        v += band(r, B2, r.bx, r.by, px, py,
                  k != LED_RK_LINEFREE && (s.bendtoggle == 1 || s.bothbends), dirb);
      if (r.layer1 != LDM_LAYER_NONE && r.layer2 != LDM_LAYER_NONE && !s.anglefree &&
          s.angledir != 1)
        sidemarker(r, px, py);
      if (r.layer1 == LDM_LAYER_NONE && r.layer2 == LDM_LAYER_NONE) {
        v = std::hypot(s.originx - px, s.originy - py);
        lab = LED_M_IND;
        if (r.layer3 != LDM_LAYER_NONE && r.width3 > 0.01) piece(r, B3, px, py, px, py);
      }
      break;
    }
    case LED_RK_RECT:
      vis_drawrect(r.ax, r.ay, px, py, 0, neutral(), XOR);
      v = std::fabs(px - r.ax) + std::fabs(py - r.ay);
      lab = LED_M_IND;
      break;
    case LED_RK_CENTRE: {
      vis_drawcircle(r.ax, r.ay, px, py, g.col[B1], XOR);
      line(r.ax, r.ay, px, py, g.col[B1]);
      if (r.arc1 > 0) {
        double mx = (r.ax + px) / 2, my = (r.ay + py) / 2;
        double ox = px - (r.ax - px) / 2, oy = py - (r.ay - py) / 2;
        vis_drawarc(mx, my, px, py, ox, oy, r.arc1 == 2, g.col[B1], XOR);
      }
      v = std::hypot(px - r.ax, py - r.ay);
      lab = LED_M_INR;
      break;
    }
    case LED_RK_ARCCCW:
    case LED_RK_ARCCW: {
      double ex, ey;
      led_circlepoint(r.ax, r.ay, px, py, r.bx, r.by, &ex, &ey);
      const int cw = k == LED_RK_ARCCW;
      if (r.width > 0.01)
        led_showarctrace(r.ax, r.ay, ex, ey, r.bx, r.by, cw, r.width, XOR, ldm_elem.editwide,
                         r.layer1, g.col[B1], g.sty[B1]);
      else
        vis_drawarc(r.ax, r.ay, r.bx, r.by, ex, ey, cw, g.col[B1], XOR);
      line(r.bx, r.by, px, py, g.col[B1]);
      double rad = std::hypot(r.ax - r.bx, r.ay - r.by);
      v += near01(ex, ey, r.bx, r.by) ? rad : rad * sweep(r, ex, ey, k);
      break;
    }
    case LED_RK_SEGMOVE: {
      double length = 0;
      rc = segmovefig(r, px, py, &length);
      v += length;
      break;
    }
    case LED_RK_SEGSTEP: {
      const bool wide = r.width > 0.01 && r.width2 > 0.01;
      const double w1 = wide ? r.width : 0, w2 = wide ? r.width2 : 0;
      piecew(r, B1, w1, r.ax, r.ay, px - sx, py - sy);
      piecew(r, B1, w1, px - sx, py - sy, px, py);
      piecew(r, B1, w1, px, py, r.bx + sx, r.by + sy);
      piecew(r, B2, w2, r.bx + sx, r.by + sy, r.bx, r.by);
      v += measure(r, r.ax, r.ay, px - sx, py - sy, r.layer1, dira) + std::hypot(sx, sy) +
           std::hypot(r.bx + sx - px, r.by + sy - py) +
           measure(r, r.bx, r.by, r.bx + sx, r.by + sy, r.layer2, dirb);
      break;
    }
    case LED_RK_PERP: piece(r, B1, px - sx, py - sy, px, py); break;
    case LED_RK_SEGSPLIT: {
      if (g.len <= 1e-20) break;
      const double ddx = r.bx - r.ax, ddy = r.by - r.ay;
      double t = ((px - r.ax) * ddx + (py - r.ay) * ddy) / (g.len * g.len);
      t = std::fmin(std::fmax(t, 0.0), 1.0);
      const double f = s.splitfrac;
      const double t1 = std::fmin(t, f), t2 = std::fmax(t, f);
      const double q1x = r.ax + t1 * ddx, q1y = r.ay + t1 * ddy;
      const double q2x = r.ax + t2 * ddx, q2y = r.ay + t2 * ddy;
      if (r.width <= 0.01) {
        line(r.ax, r.ay, q1x, q1y, g.col[B1]);
        line(q1x, q1y, px, py, g.col[B1]);
        line(px, py, q2x + sx, q2y + sy, g.col[B1]);
        line(q2x + sx, q2y + sy, q2x, q2y, g.col[B1]);
        line(q2x, q2y, r.bx, r.by, g.col[B2]);
      } else {
        piece(r, B1, r.ax, r.ay, q1x, q1y);
        piece(r, B1, q1x, q1y, q1x + sx, q1y + sy);
        piece(r, B1, q1x + sx, q1y + sy, q2x + sx, q2y + sy);
        piece(r, B1, q2x + sx, q2y + sy, q2x, q2y);
        piecew(r, B2, r.width, q2x, q2y, r.bx, r.by);
      }
      v += measure(r, r.ax, r.ay, q1x, q1y, r.layer1, dira) + 2 * std::hypot(sx, sy) +
           std::hypot(q2x - q1x, q2y - q1y) + measure(r, r.bx, r.by, q2x, q2y, r.layer2, dirb);
      break;
    }
    default: break;
  }
  *value = v;
  *label = lab;
  return rc;
}

// The pointer text; the window library keeps the pointer, so the text lives here.
char g_ptrtext[LED_MSGMAX];
void setptrtext(const char *text) {
  std::snprintf(g_ptrtext, sizeof g_ptrtext, "%s", text ? text : "");
  vis_settextcursor(g_ptrtext);
  g.ptrshown = g_ptrtext[0] ? 1 : 0;
}

// Readout on entry 2 of menu 51 (also for 0) and the pointer text, at LED_RUB_DRAW.
void texts(const LedRubberTrace &r, double px, double py, double value, int label) {
  const LedState &s = led_st();
  char out[LED_MSGMAX];
  std::snprintf(out, sizeof out, led_msg(label + inch()), value * unitfactor());
  vis_setmenutext(51, 2, out);
  vis_showmenu(51);
  const int m = mods();
  if (s.infowait || m == 2) {
    g.ptrshown = led_showinfo(s.rawx, s.rawy, 1) == 0;
  } else if (m == 1) {
    char v[64];
    vis_numstring(v, 4, value * unitfactor());
    std::snprintf(out, sizeof out, led_msg(LED_M_INLEN + inch()), v);
    setptrtext(out);
  } else if (r.kind == LED_RK_ARCCCW || r.kind == LED_RK_ARCCW) {
    double ex, ey;
    led_circlepoint(r.ax, r.ay, px, py, r.bx, r.by, &ex, &ey);
    out[0] = 0;
    if (!near01(r.ax, r.ay, r.bx, r.by) && !near01(ex, ey, r.bx, r.by)) {
      char v[64];
      vis_numstring(v, 1, sweep(r, ex, ey, r.kind) * 360.0 / kTwoPi);
      std::snprintf(out, sizeof out, led_msg(LED_M_INDEGREE), v);
    }
    setptrtext(out);
  } else if (r.ptrtext) {
    setptrtext(r.ptrtext);
  } else if (g.ptrshown) {
    setptrtext(nullptr);
  }
}

// Evasion of the point at LED_RUB_DRAW and LED_RUB_END: 1 when it was pushed.
int push(LedRubberTrace &r, double *px, double *py) {
  if (ldm_elem.editwide < 5 || unsnapped()) return 0;
  if (r.kind == LED_RK_LINE || r.kind == LED_RK_LINEFREE) return led_pushtracept(&r, px, py);
  if (r.kind == LED_RK_SEGMOVE) return led_pushsegment(&r, px, py, g.ux, g.uy, g.nx, g.ny);
  return 0;
}

void start(const LedRubberTrace &r) {
  const LedState &s = led_st();
  g = TraceBand{};
  for (int b = B1; b <= B3; ++b) {
    int layer = layerof(r, b);
    if (layer != LDM_LAYER_NONE) {
      g.col[b] = led_laycolor(layer);
      g.sty[b] = led_layfillmode(layer, 1);
    }
  }
  const int k = r.kind;
  if (k == LED_RK_SEGMOVE || k == LED_RK_SEGSTEP || k == LED_RK_PERP || k == LED_RK_SEGSPLIT) {
    double dx = r.bx - r.ax, dy = r.by - r.ay;
    g.len = std::hypot(dx, dy);
    if (g.len > 1e-20) {
      g.ux = dx / g.len, g.uy = dy / g.len;
      g.nx = -g.uy, g.ny = g.ux;
    }
  }
  int colour = 0, level = 0, hc = 0;
  const int net = s.tracenet;
  if (net >= 0 && net < ldm_net.nnets &&
      led_findhighl(ldm_net.nets[net].NUMBER, &level, &hc, 1) >= 0 && level > 0 && hc > 0)
    colour = hc;
  else
    colour = led_laycolor(LDM_LAYER_AIRLINES);
  if (colour != 0) colour |= led_laycolor(LDM_LAYER_HIGHLIGHT);
  g.near.colour = colour;
  g.nearon = s.elemclass == DDB_CLASS_LAYOUTPLAN && ldm_getminconmode() > 0 && colour != 0 &&
             s.airlinedisp != 0 && led_inputdata().checklayer != LDM_LAYER_NONE &&
             k != LED_RK_SEGMOVE;
}

// LED_RUB_STAY: a further trace of the bundle picked under the pointer during a segment move.
int stay(LedRubberTrace &r, double x, double y) {
  LedSegMoveState &m = led_segst();
  if (m.active != 1 || r.kind != LED_RK_SEGMOVE) return 0;
  const LedState &s = led_st();
  LdmNode *elem = nullptr;
  int seg = led_pickpathseg(&elem, s.rawx, s.rawy, m.dirx, m.diry, r.layer1);
  if (seg < 0) seg = led_pickpathseg(&elem, x, y, m.dirx, m.diry, r.layer1);
  if (seg < 0 || !elem) return 0;
  // A trace already in the bundle is not taken twice (it would be drawn twice and vanish).
  for (int i = 0; i < m.bundlecount; ++i)
    if (m.bundle[i].elem == elem && m.bundle[i].seg == seg) return 0;
  vis_showcursor(0);
  if (g.firststay) {
    g.anchorx = x, g.anchory = y;
    g.firststay = 0;
  }
  double length = 0;
  int rc = 0;
  if (led_segmovefeedback(r.pointindex, g.anchorx, g.anchory, r.layer1, r.width, r.adjusted,
                          &length) != 0) {
    rc = -1;
  } else {
    int rec = led_bundlenew();
    if (rec < 0 || led_bundlefill(rec, elem, seg) != 0) {
      vis_errnomem();
      rc = -1;
    }
    if (led_segmovefeedback(r.pointindex, g.anchorx, g.anchory, r.layer1, r.width, 0, &length) != 0)
      rc = -1;
  }
  r.adjusted = 0;
  g.dx = g.anchorx, g.dy = g.anchory;
  vis_showcursor(2);
  return rc;
}

// LED_RUB_MARK: circles at the grid points about P where a standard via fits.
int viapreview(const LedRubberTrace &r, double px, double py) {
  int n = ldm_elem.viachkrange;
  if (n <= 0 || !r.viapreview) return 0;
  const bool free = vis_snap.off != 0 || vis_snap.gridx <= 1e-20 || vis_snap.gridy <= 1e-20;
  if (free) n = 1;
  auto *via = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), 0));
  if (!via) {
    vis_errnomem();
    return -1;
  }
  via->TREE = -1;
  int tmp = newentry(via, LDM_ITEM_UREF);
  if (tmp < 0) {
    utl_free(via);
    vis_errnomem();
    return -1;
  }
  const double gx = vis_snap.gridx, gy = vis_snap.gridy;
  double rad = gx * 0.2;
  if (free || (r.width > 0.01 && r.width / 2 < rad)) rad = r.width / 2;
  const LedCmdHelpers &h = led_cmdhelpers();
  const int level = led_inputdata().checklayer;
  int rc = 0;
  for (int i = 1 - n; i <= n - 1 && rc == 0; ++i) {
    for (int j = 1 - n; j <= n - 1 && rc == 0; ++j) {
      const double x = px + i * gx, y = py + j * gy;
      for (int slot = 0;; ++slot) {
        int def = h.viadefpstk(slot);
        if (def < 0) break;
        LdmEntry *d = ldm_entry(def);
        if (!d || !d->data || h.viaconnects(def, r.layer1, r.layer2) != 1) continue;
        LdmEntry *e = ldm_entry(tmp);
        e->REF = def;
        d->REFCNT++;
        int c = drc_checkelem(tmp, x, y, 0, level, 1, 0, led_st().keepoutmask, nullptr);
        e->REF = -1;
        d->REFCNT--;
        if (c < 0) {
          vis_errnomem();
          rc = -1;
          break;
        }
        if (c == 0) {
          vis_drawcircle(x + rad, y, x, y, neutral(), XOR);
          break;
        }
      }
    }
  }
  ldm_dropentry(tmp);
  return rc;
}

}  // namespace

void led_settempentryfn(LedTempEntryFn fn) { g_newentry = fn; }

int led_rubbertrace(int code, double *x, double *y, void *rec) {
  auto &r = *static_cast<LedRubberTrace *>(rec);
  const LedState &s = led_st();
  const int k = r.kind;
  switch (code) {
    case LED_RUB_START: start(r); return 0;
    case LED_RUB_STAY: return stay(r, *x, *y);
    case LED_RUB_MARK: return viapreview(r, *x, *y);
    case LED_RUB_END: {
      if (k == LED_RK_ARCCCW || k == LED_RK_ARCCW)
        led_circlepoint(r.ax, r.ay, *x, *y, r.bx, r.by, x, y);
      push(r, x, y);
      g.drawn = 0;
      return 0;
    }
    case LED_RUB_DRAW:
    case LED_RUB_ERASE: break;
    default: return 0;
  }
  double px = *x, py = *y;
  if (code == LED_RUB_DRAW) {
    r.adjusted = push(r, &px, &py);
    if (k == LED_RK_SEGMOVE || k == LED_RK_SEGSTEP || k == LED_RK_PERP || k == LED_RK_SEGSPLIT) {
      double d = (px - r.ax) * g.nx + (py - r.ay) * g.ny;
      g.sx = d * g.nx, g.sy = d * g.ny;
    }
    if (g.nearon) led_nearconntrace(&g.near, px, py, 0);
  } else if (g.drawn) {
    px = g.dx, py = g.dy;
  }
  const int m = mods();
  const bool off = s.infowait || m == 2 || m == 1 || g.ptrshown || k == LED_RK_ARCCCW ||
                   k == LED_RK_ARCCW || r.ptrtext;
  if (off) vis_showcursor(0);
  if (r.kindorentry >= 0) {
    LedState &ws = led_st();
    int keep = ws.placecheck;
    ws.placecheck = 1;
    led_drawdefat(r.kindorentry, XOR, px, py);
    ws.placecheck = keep;
  }
  double value = 0;
  int label = LED_M_INL;
  int rc = figure(r, px, py, &value, &label);
  if (g.nearon && g.near.state > 0) line(px, py, g.near.tx, g.near.ty, g.near.colour);
  if (code == LED_RUB_DRAW) {
    g.drawn = 1;
    g.dx = px, g.dy = py;
    texts(r, px, py, value, label);
  } else {
    g.drawn = 0;
    r.adjusted = 0;
  }
  if (off) vis_showcursor(2);
  return rc;
}

int led_inputtrace(int kind, double ax, double ay, const double aux1[4], int arc1, int startentry,
                   int layer1, double width, double bx, double by, const double aux2[4], int arc2,
                   int endentry, int layer2, double width2, int layer3, double width3,
                   int viapreview, double lensofar, int pointindex, const char *ptrtext) {
  const LedState &s = led_st();
  const bool wide = ldm_elem.editwide != 0;
  LedRubberTrace r;
  r.ax = ax, r.ay = ay, r.bx = bx, r.by = by;
  if (aux1) r.aux1x = aux1[0], r.aux1y = aux1[1], r.aux2x = aux1[2], r.aux2y = aux1[3];
  if (aux2) r.aux3x = aux2[0], r.aux3y = aux2[1], r.aux4x = aux2[2], r.aux4y = aux2[3];
  r.width3 = wide ? width3 : 0;
  r.width = wide ? width : 0;
  r.width2 = wide ? width2 : 0;
  r.lensofar = lensofar;
  r.ptrtext = ptrtext;
  r.arc1 = arc1, r.arc2 = arc2;
  r.startentry = startentry, r.endentry = endentry;
  r.layer3 = layer3, r.layer1 = layer1, r.layer2 = layer2;
  r.kindorentry = kind;
  r.kind = kind >= 0 ? LED_RK_LINE : kind;
  r.swapped = s.inputside && layer2 != LDM_LAYER_NONE ? 1 : 0;
  r.viapreview = viapreview;
  r.pointindex = pointindex;
  r.adjusted = 0;
  const int reflayer = r.swapped ? layer2 : layer1;
  const bool anglekind =
      kind == LED_RK_LINE || kind == LED_RK_LINEFREE || kind == LED_RK_RULER || kind >= 0;
  const bool angle =
      anglekind && ((s.octagonal & 1) ? reflayer == LDM_LAYER_ORIGIN : reflayer != LDM_LAYER_NONE);
  double x, y;
  if (r.swapped) return led_inputloop(led_rubbertrace, &r, 1, angle, bx, by, ax, ay, 1, &x, &y);
  return led_inputloop(led_rubbertrace, &r, 1, angle, ax, ay, bx, by, 0, &x, &y);
}

namespace {

// The values that the trace input publishes for the primitives and the band, kept to be put
// back after each repetition.
struct Published {
  double clearance, parspacing;
  int parside, tracenet, tracelevel, dctracelevel, dccomplevel;
  static Published save() {
    const LedState &s = led_st();
    return {s.clearance,  s.parspacing,      s.parside,       s.tracenet,
            s.tracelevel, led_dc.tracelevel, led_dc.complevel};
  }
  void restore() const {
    LedState &s = led_st();
    s.clearance = clearance, s.parspacing = parspacing, s.parside = parside;
    s.tracenet = tracenet, s.tracelevel = tracelevel;
    led_dc.tracelevel = dctracelevel, led_dc.complevel = dccomplevel;
  }
};

// A temporary via entry referring to definition entry def (whose count it holds): its index, -1
// when def is not an entry (nothing made), -2 on lack of memory (nothing changed).
int tempvia(int def) {
  LdmEntry *d = ldm_entry(def);
  if (def < 0 || !d || !d->data) return -1;
  auto *via = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), 0));
  if (!via) return -2;
  via->TREE = -1;
  d->REFCNT++;
  int e = newentry(via, LDM_ITEM_UREF);
  if (e < 0) {
    d->REFCNT--;
    utl_free(via);
    return -2;
  }
  ldm_entry(e)->REF = def;
  return e;
}

// Releases a temporary via entry; the release lowers its definition's count again.
void droptemp(int e) {
  if (e < 0) return;
  ldm_dropentry(e);
}

}  // namespace

int led_inputtracept(int kind, double ax, double ay, const double aux1[4], int arc1, int startdef,
                     int layer1, double width, double bx, double by, const double aux2[4], int arc2,
                     int enddef, int layer2, double width2, int layer3, double width3,
                     double clearance, int net, int viapreview, int checklayer, double lensofar,
                     int pointindex, double pairdist, int pairside, int pairlayer,
                     const char *ptrtext) {
  for (;;) {
    const Published old = Published::save();
    LedInputData &d = led_inputdata();
    d = LedInputData{};
    d.x1 = ax, d.y1 = ay, d.width1 = width, d.layer1 = layer1;
    d.x2 = bx, d.y2 = by, d.width2 = width2, d.layer2 = layer2;
    d.kind = kind;
    d.checklayer = checklayer;
    for (int i = 0; i < 4; ++i) {
      d.aux[i] = aux1 ? aux1[i] : 0;
      d.aux2[i] = aux2 ? aux2[i] : 0;
    }
    d.arc1 = arc1, d.arc2 = arc2;
    LedState &s = led_st();
    s.clearance = 2 * clearance;
    s.parspacing = pairdist;
    s.parside = pairside <= 0 ? 0 : pairside == 1 ? 1 : 2;
    s.tracenet = net;
    s.tracelevel = checklayer;
    led_dc.tracelevel = checklayer;
    led_dc.complevel = pairlayer;
    int r = LED_IN_CANCEL;
    int te = tempvia(startdef);
    int tf = te == -2 ? -1 : tempvia(enddef);
    if (te == -2 || tf == -2) {
      droptemp(te);
      vis_errnomem();
    } else {
      r = led_inputtrace(kind, ax, ay, aux1, arc1, te, layer1, width, bx, by, aux2, arc2, tf,
                         layer2, width2, layer3, width3, viapreview, lensofar, pointindex, ptrtext);
      droptemp(tf);
      droptemp(te);
    }
    led_inputdatareset();
    old.restore();
    if (r <= LED_IN_CANCEL) return r;
    if (r == LED_IN_POPUP) led_shellops().viewpopup();
    if (r == LED_IN_KEY) led_runkeyprog();
  }
}
