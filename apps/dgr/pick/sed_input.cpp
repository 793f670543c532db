// The point input loop and the waits around it.
//
// State of one sed_inputloop (locals of the call): the cursor point P (snapped and constrained),
// the drawn point D with the side flag at drawing time and the band's drawn flag, the catch
// switch of this pass and at the start, and the countdown of the coordinate panel. Invariant:
// the band is drawn at D exactly when drawn is set, so every erase (mode 0) repeats the last
// draw (mode 1).
#include "sed_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "led_input.h"
#include "led_state.h"
#include "led_view.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_pickmsg.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_table.h"
#include "uli.h"
#include "vis_cmd.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

// An internal unit is 1/960 inch, so these factors are 25.4 / 960 = 0.0264583 mm and 1 / 960 =
// 0.00104167 inch. They serve the coordinate panel only.
constexpr double kMmPerUnit = 0.02645833333333333;
constexpr double kInchPerUnit = 0.0010416666666666667;

SedInputState g_in;

// Both steps must be positive, because the loop divides by them when it snaps again after a pan.
bool gridon() {
  const VisSnap &g = vis_snap;
  return !g.off && g.gridx > 1e-20 && g.gridy > 1e-20;
}

// Shift and Ctrl held and no User Language interaction queued.
bool catching() {
  if ((vis_kbstate() & 3) != 3) return false;
  return vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0;
}

const SedHeader &bound() { return sed_elem.hdr; }

// Zero gives -1, but constrain takes its own 0 branch for a zero component before it asks for a
// sign.
double sgn0(double v) { return v > 0 ? 1.0 : -1.0; }

// The direction constraint of the point from the references (step 3 of a pass).
void constrain(int ctype, double ax, double ay, double cx, double cy, double rx, double ry,
               double *px, double *py) {
  // The larger offset from (ax, ay) keeps its axis: an offset of (30, 10) becomes (30, 0). Equal
  // offsets give a vertical line.
  if (ctype == 2) {
    double dx = *px - ax, dy = *py - ay;
    if (std::fabs(dx) > std::fabs(dy))
      *py = ay;
    else
      *px = ax;
    return;
  }
  if (ctype != 1 || g_in.anglefree) return;
  double fx = ax, fy = ay;
  // Mode 1 compares the snapped point with the raw pointer: the second reference is used when the
  // point is left of it but not below, or below but not left. Mode 2 takes the reference nearer by
  // |dx| + |dy|, the second on a tie, and leaves the choice in g_in.corner, where sed_inputrubber
  // reads it for the next pass.
  int mode = sed_ipar(SED_IP_ANGLEDIR);
  if (mode == 1 && gridon()) {
    bool left = *px < rx, below = *py < ry;
    if ((left && !below) || (!left && below)) fx = cx, fy = cy;
  } else if (mode == 2) {
    double da = std::fabs(*px - ax) + std::fabs(*py - ay);
    double dc = std::fabs(*px - cx) + std::fabs(*py - cy);
    g_in.corner = da < dc ? 0 : 1;
    if (g_in.corner) fx = cx, fy = cy;
  }
  double dx = *px - fx, dy = *py - fy, ax_ = std::fabs(dx), ay_ = std::fabs(dy);
  // The horizontal lock keeps dx and makes dy either 0 or as long as dx: (40, 15) becomes (40, 0),
  // while (40, -25) becomes (40, -40). With both locks set this one wins.
  if (g_in.lockh) {
    dy = ay_ <= ax_ / 2 ? 0 : sgn0(dy) * ax_;
  } else if (g_in.lockv) {
    dx = ax_ <= ay_ / 2 ? 0 : sgn0(dx) * ay_;
  } else {
    // Without a lock the larger offset m decides. A component of at most m / 2 drops to 0, a
    // larger one grows to m: (100, 50) becomes (100, 0), and (100, 60) becomes (100, 100).
    double m = std::fmax(ax_, ay_);
    dx = ax_ <= m / 2 ? 0 : sgn0(dx) * m;
    dy = ay_ <= m / 2 ? 0 : sgn0(dy) * m;
  }
  *px = fx + dx, *py = fy + dy;
}

void showcoords(double x, double y) {
  int inch = sed_ipar(SED_IP_UNITS) == 1 ? 1 : 0;
  double f = inch ? kInchPerUnit : kMmPerUnit;
  char t[LA_TEXTSIZE + 32];
  std::snprintf(t, sizeof t, sed_pickmsg(inch ? SED_PM_INXI : SED_PM_INX),
                (x - sed_elem.hdr.ox) * f);
  vis_setmenutext(51, 0, t);
  std::snprintf(t, sizeof t, sed_pickmsg(inch ? SED_PM_INYI : SED_PM_INY),
                (y - sed_elem.hdr.oy) * f);
  vis_setmenutext(51, 1, t);
  vis_showmenu(51);
}

// The events of one read (step 4): a result, or -1 to go on.
int events(int in, double px, double py) {
  // The order of the tests is the priority when several bits arrive together: popup, view popup,
  // bound key, then the point.
  if (in & 0x20) return 1;
  if (in & 0x40) return 2;
  if ((in & VIS_INPUT_KEY) && uli_keyruns(vis_cmdin.lastkey)) return 3;
  if (!(in & 0x10)) return -1;
  const SedHeader &h = bound();
  // A point exactly on the boundary counts as inside. Outside, yes turns dynamic boundaries on,
  // and they stay on after this input unless the caller restores them; no returns -1, so the loop
  // reads on.
  bool outside = px < h.x1 || px > h.x2 || py < h.y1 || py > h.y2;
  if (!outside || led_st().dynlimits) return 0;
  if (vis_msgboxverify(sed_pickmsg(SED_PM_WSASK), "")) {
    led_st().dynlimits = 1;
    return 0;
  }
  return -1;
}

// Panning with the arrow keys (step 6): 1 when the view moved.
int pan(int in, double px, double py) {
  const SedHeader &b = bound();
  return led_edgescroll(in, px, py, b.x1, b.y1, b.x2, b.y2, 0);
}

// The coordinates go by address, so the callback can change the point it is given; without a
// callback nothing is drawn.
int call(SedBandFn cb, SedInputRec *rec, int mode, double *x, double *y) {
  return cb ? cb(mode, x, y, rec) : 0;
}

}  // namespace

SedInputState &sed_inputst() { return g_in; }

void sed_inputreset() {
  g_in = SedInputState{};
  g_in.band.mode = SED_RB_NONE11;
}

int sed_inputloop(SedBandFn cb, SedInputRec *rec, int snap, int ctype, double ax, double ay,
                  double cx, double cy, double *ox, double *oy) {
  for (int e = 0; e < 3; ++e) vis_setmenutext(51, e, "");
  vis_showmenu(51);
  double px = vis_pointer.x, py = vis_pointer.y;
  // A pointer on or beyond the edge of the view starts at the view centre instead.
  if (px <= vis_view.xmin || px >= vis_view.xmax || py <= vis_view.ymin || py >= vis_view.ymax)
    px = vis_view.cx, py = vis_view.cy;
  vis_pointer.x = px, vis_pointer.y = py;
  vis_setcrosspos(px, py);
  vis_setmousepos(px, py);
  vis_showcursor(2);
  call(cb, rec, 2, &px, &py);
  // Read after the start call, so a band start that the callback sets there counts for the side
  // flag.
  const double bandx = rec ? rec->sx : ax;
  bool catchstart = catching();
  double dx = px, dy = py;  // drawn point
  int drawnside = 0;
  bool drawn = false, first = true;
  double shownx = 0, showny = 0;
  int quiet = 0;  // passes that leave the panel alone
  int result = -1;
  g_in.passes = 0;
  while (result < 0) {
    ++g_in.passes;
    vis_useiactmouse();  // a queued mouse interaction answers the read
    // Cleared before the read, so that further down it tells whether the pointer moved during this
    // pass.
    vis_pointer.moved = 0;
    int in = vis_getinput();
    double rx = vis_pointer.x, ry = vis_pointer.y;
    g_in.rawx = rx, g_in.rawy = ry;
    bool c = catching();
    px = rx, py = ry;
    // The catch window is 0.9 of a grid step on each axis: with a step of 10, an offset of 8.9 is
    // caught and 9 is not. The caught point is the exact reference, even off the grid.
    if (c && gridon() && std::fabs(px - ax) < 0.9 * vis_snap.gridx &&
        std::fabs(py - ay) < 0.9 * vis_snap.gridy) {
      px = ax, py = ay;
    } else if (snap) {
      px = vis_snapx(px), py = vis_snapy(py);
    }
    constrain(ctype, ax, ay, cx, cy, rx, ry, &px, &py);
    result = events(in, px, py);
    // Shift and Ctrl together give the point without a click. When they were already held at the
    // start, the first pass is let through, so that the input does not end at once.
    if (result < 0 && c && !(first && catchstart)) result = 0;
    if (result < 0 && (in & 0xF) && pan(in, px, py)) {
      if (snap && gridon()) {
        px = std::round(px / vis_snap.gridx) * vis_snap.gridx;
        py = std::round(py / vis_snap.gridy) * vis_snap.gridy;
      }
      // After a pan both references are (ax, ay), so the corner direction modes cannot move the
      // constraint to the second one.
      constrain(ctype, ax, ay, ax, ay, rx, ry, &px, &py);
      drawn = false;  // the pan redrew the work area
    }
    vis_pointer.x = px, vis_pointer.y = py;
    // With raw x 103, cursor 100 and band start 40, both lie left of the raw pointer and the flag
    // is 1; with the band start at 200 it is 0.
    int side = ((px < rx) == (bandx < rx)) ? 1 : 0;
    if (result < 0) {
      if (!drawn) {
        // The callback gets dx and dy themselves: whatever it changes at the draw comes back to it
        // at the erase.
        dx = px, dy = py, drawnside = side;
        call(cb, rec, 1, &dx, &dy);
        drawn = true;
      } else if (!vis_pointer.moved || (px == dx && py == dy && side == drawnside)) {
        // The refresh works on copies, so it cannot shift the cursor point or the drawn point.
        double sx = px, sy = py;
        call(cb, rec, 4, &sx, &sy);
      } else {
        call(cb, rec, 0, &dx, &dy);
        dx = px, dy = py, drawnside = side;
        call(cb, rec, 1, &dx, &dy);
      }
    } else if (drawn) {
      call(cb, rec, 0, &dx, &dy);
      drawn = false;
    }
    g_in.side = side;
    // After an update the panel rests for four passes, then follows only a changed point. The
    // first and the last pass update it regardless, so the final position is shown.
    if (first || result >= 0 || (quiet <= 0 && (px != shownx || py != showny))) {
      showcoords(px, py);
      shownx = px, showny = py;
      quiet = 4;
    } else {
      --quiet;
    }
    first = false;
  }
  vis_showcursor(0);
  vis_settextcursor(nullptr);
  // This clamp holds for every result, also for a point taken with Shift and Ctrl, which raises no
  // boundary question. The end call comes after it, so a point moved there is not clamped again.
  if (!led_st().dynlimits) {
    const SedHeader &h = bound();
    px = std::fmin(std::fmax(px, h.x1), h.x2);
    py = std::fmin(std::fmax(py, h.y1), h.y2);
  }
  call(cb, rec, 3, &px, &py);
  *ox = px, *oy = py;
  vis_pointer.x = px, vis_pointer.y = py;
  // A key program's pass keeps the 45-degree locks for the pass that follows; any other end
  // releases them.
  if (result != 3) g_in.lockh = g_in.lockv = 0;
  return result;
}

int sed_inputplain(int mode) {
  LedState &s = led_st();
  int saved = s.dynlimits;
  // With dynamic boundaries on, the boundary question and the final clamp are both skipped. The
  // old setting returns whatever the result; the point itself stays in vis_pointer.
  if (mode == 1) s.dynlimits = 1;
  SedInputRec rec;
  rec.mode = SED_RB_NONE11;
  rec.sx = vis_pointer.x, rec.sy = vis_pointer.y;
  double x, y;
  int r = sed_inputloop(sed_rubberline, &rec, 0, 0, vis_pointer.x, vis_pointer.y, vis_pointer.x,
                        vis_pointer.y, &x, &y);
  if (mode == 1) s.dynlimits = saved;
  return r;
}

void sed_afterpass(int result) {
  if (result == 2) led_shellops().viewpopup();
  if (result == 3) led_runkeyprog();
}

int sed_waitpoint(int mode) {
  for (;;) {
    int r = sed_inputplain(mode);
    if (r <= 1) return r;
    sed_afterpass(r);
  }
}

int sed_inputrubber(int kind, double sx, double sy, double bx, double by, int ccode) {
  // The free code gives 0, code 1 gives 2 (horizontal or vertical), and other codes such as 8 give
  // 1 (45-degree steps). The next two lines free some bands again.
  int ctype = ccode == SED_FREECODE ? 0 : ccode == 1 ? 2 : 1;
  if (kind == SED_RB_LINE && ccode == 1 && sed_ipar(SED_IP_AUTOCORNER)) ctype = 0;
  if (kind < -1 && kind != SED_RB_RULER) ctype = 0;
  SedInputRec &rec = g_in.band;
  rec.sx = sx, rec.sy = sy, rec.bx = bx, rec.by = by;
  if (kind >= 0) {
    rec.object = kind;
    rec.mode = SED_RB_LINE;
    int mac = sed_objmacro(kind);
    auto *m = static_cast<const SedMacro *>(sed_objrec(mac, SED_OBJ_MACRO));
    bool plain = m && (m->cls == SED_CLASS_MARKER || m->cls == SED_CLASS_LABEL);
    rec.outline = (sed_ipar(SED_IP_DRAGDISP) == 2 || plain) ? 0 : 1;
  } else {
    rec.object = -1;
    rec.mode = kind;
  }
  double ax = sx, ay = sy, cx = bx, cy = by;
  // With corner 1 the two references trade places for the constraint only; the band record keeps
  // its start and second point.
  if (g_in.corner == 1 && ccode != SED_FREECODE) ax = bx, ay = by, cx = sx, cy = sy;
  double x, y;
  return sed_inputloop(sed_rubberline, &rec, 1, ctype, ax, ay, cx, cy, &x, &y);
}

int sed_placepoint(int kind, double sx, double sy, double bx, double by, const double *shape,
                   int ccode) {
  SedInputRec band;
  band.sx = sx, band.sy = sy, band.bx = bx, band.by = by;
  if (shape) {
    band.px = shape[0], band.py = shape[1];
    band.nx = shape[2], band.ny = shape[3];
  }
  return sed_placeband(kind, band, ccode);
}

int sed_placeband(int kind, const SedInputRec &band, int ccode) {
  for (;;) {
    // Set anew for each pass, because the reset below empties it. For the same reason band must
    // not be g_in.band itself.
    g_in.band = band;
    int r = sed_inputrubber(kind, band.sx, band.sy, band.bx, band.by, ccode);
    // A key program run between two passes still sees the band of this input.
    if (r > 1) sed_afterpass(r);
    g_in.band = SedInputRec{};
    g_in.band.mode = SED_RB_NONE11;
    if (r <= 1) return r;
  }
}

int sed_bustappoint(int object, int orient, int fixed, int lo, int hi) {
  for (;;) {
    SedInputRec &rec = g_in.band;
    rec = SedInputRec{};
    rec.object = object;
    rec.orient = orient, rec.fixed = fixed, rec.lo = lo, rec.hi = hi;
    // The band starts on the bus line, at its lower limit.
    const double along = std::min(lo, hi) * SED_CONUNIT, across = fixed * SED_CONUNIT;
    // For a horizontal bus with fixed 50 and limits 300 and 100, the start is connection point
    // (100, 50), scaled to internal units.
    rec.sx = rec.bx = orient ? across : along;
    rec.sy = rec.by = orient ? along : across;
    double x, y;
    int r = sed_inputloop(sed_rubbertap, &rec, 1, 0, 0, 0, 0, 0, &x, &y);
    if (r > 1) sed_afterpass(r);
    g_in.band = SedInputRec{};
    g_in.band.mode = SED_RB_NONE11;
    if (r <= 1) return r;
  }
}

int sed_angleendpoint(double *ox, double *oy, double x, double y, double angle) {
  vis_statmsg(sed_pickmsg(SED_PM_ANGLEEND));
  int keep = g_in.corner;
  g_in.corner = 0;
  // A line band from (x, y); the point given is taken onto the ray below.
  int r = sed_placepoint(SED_RB_LINE, x, y, x + std::cos(angle), y + std::sin(angle), nullptr,
                         SED_FREECODE);
  g_in.corner = keep;
  vis_statmsg("");
  if (r != 0) return -1;
  // The point given, taken onto the ray (its foot; the start for a point behind it).
  double c = std::cos(angle), s = std::sin(angle);
  // t is the distance along the ray. From (0, 0) at angle 0, the point (30, 20) gives t = 30 and
  // the result (30, 0); (-10, 5) gives a negative value, raised to 0, and so the start.
  double t = std::fmax(0.0, (vis_pointer.x - x) * c + (vis_pointer.y - y) * s);
  *ox = x + t * c, *oy = y + t * s;
  vis_pointer.x = *ox, vis_pointer.y = *oy;
  return 0;
}

// The element header must be in place first, since the centre is the midpoint of its boundary.
void sed_initview() {
  LedState &s = led_st();
  s.zoom = 1;
  vis_setscale(1);
  sed_view().hlmask = 0;
  sed_view().freeze = 0;
  sed_view().zoompending = 0;
  led_viewcenter((sed_elem.hdr.x1 + sed_elem.hdr.x2) / 2, (sed_elem.hdr.y1 + sed_elem.hdr.y2) / 2);
}
