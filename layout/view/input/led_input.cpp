// The interactive input loop and its wrappers.
//
// State of one led_inputloop (locals of the call): the current point P (snapped and
// constrained), the drawn point D with the raw position at drawing time, the band's drawn flag
// (also cleared by a redraw through led_st().rubbershown), the marker point M with the view
// corner at its drawing, the Shift+Ctrl mode of this and the previous pass, and the countdown of
// the coordinate display. Invariant: the band is drawn at D exactly when drawn is set, so every
// LED_RUB_ERASE repeats the last LED_RUB_DRAW.
#include "led_input.h"

#include <cmath>
#include <cstdio>

#include "ddb.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_rubber.h"
#include "led_state.h"
#include "led_view.h"
#include "rul_rules.h"
#include "uli.h"
#include "vis_cmd.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_pointer.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

// One internal unit is 1/960 inch, so 25.4 / 960 mm: an offset of 960 units shows as 25.4 mm or as
// 1 inch.
constexpr double kMmPerUnit = 0.02645833333333333;
constexpr double kInchPerUnit = 0.0010416666666666667;

LedInputData g_data;

// constrain calls this only after a strict magnitude test, so the zero case does not reach it
// there.
double sgn0(double v) { return v > 0 ? 1.0 : -1.0; }  // a zero offset counts as negative

// A grid step near zero counts as no grid, even when the grid is not switched off.
bool gridon() {
  const VisSnap &g = vis_snap;
  return !g.off && g.gridx > 1e-20 && g.gridy > 1e-20;
}

// Shift and Ctrl held, and the first queued interaction (when any) without the keep flag.
bool shiftctrl() {
  if ((vis_kbstate() & 3) != 3) return false;
  int keep = 0;
  if (vis_peekiact(nullptr, &keep, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      keep)
    return false;
  return true;
}

bool inworkspace(double x, double y) {
  const LedState &s = led_st();
  return x >= s.wslx && x <= s.wsux && y >= s.wsly && y <= s.wsuy;
}

// The loop's inputs that stay fixed for one call.
struct Loop {
  LedRubberFunc cb;
  void *rec;
  int snap, angle;
  double x1, y1, x2, y2;
  int swapped;
  // A null callback answers 0, which is how led_inputplain runs the loop without a band. The loop
  // drops the answer, so a failed drawing does not end the input.
  int call(int code, double *x, double *y) const { return cb ? cb(code, x, y, rec) : 0; }
};

// The octagonal constraint of (px, py) (step 4); the raw pointer picks the reference by the
// angle direction mode unless firstonly.
void constrain(const Loop &l, double rx, double ry, bool firstonly, double *px, double *py) {
  // Chooses a reference point F, then bends the offset from F to the nearest of the eight
  // directions. In angle direction mode 2 it also writes inputside and bendtoggle, which the loop
  // compares with the drawn values to force a redraw.
  LedState &s = led_st();
  double fx = l.x1, fy = l.y1;
  if (!firstonly && s.angledir == 1 && gridon()) {
    bool right = rx > *px, above = ry > *py;
    // The raw pointer's quadrant about the snapped point decides. With the snapped point at (100,
    // 100) and the raw one at (103, 98) it is right but not above, so the second point becomes the
    // reference.
    if (right != above) fx = l.x2, fy = l.y2;
  } else if (!firstonly && s.angledir == 2) {
    double d1 = std::hypot(rx - l.x1, ry - l.y1), d2 = std::hypot(rx - l.x2, ry - l.y2);
    // The nearer reference point wins, and a tie goes to the second. The exclusive or with swapped
    // turns the side back into the caller's order of A and B.
    s.inputside = d2 <= d1 ? 1 : 0;
    s.bendtoggle = (l.swapped ? 1 : 0) ^ s.inputside;
    if (s.inputside) fx = l.x2, fy = l.y2;
  }
  double dx = *px - fx, dy = *py - fy;
  double ax = std::fabs(dx), ay = std::fabs(dy);
  // With the x lock dx is kept and only dy gives way: dx 10 with dy 4 becomes (10, 0), with dy -6
  // it becomes (10, -10). The y lock does the same with the axes exchanged.
  if (vis_snap.xlock) {
    dy = ay > ax / 2 ? sgn0(dy) * ax : 0;
  } else if (vis_snap.ylock) {
    dx = ax > ay / 2 ? sgn0(dx) * ay : 0;
  } else {
    // The larger offset sets the length, and the smaller one becomes either zero or equal to it,
    // changing over at half. (10, 4) gives (10, 0) and (10, -6) gives (10, -10).
    double m = std::fmax(ax, ay);
    dx = ax > m / 2 ? sgn0(dx) * m : 0;
    dy = ay > m / 2 ? sgn0(dy) * m : 0;
  }
  *px = fx + dx, *py = fy + dy;
}

void snappoint(const Loop &l, double *px, double *py) {
  if (!l.snap) return;
  *px = vis_snapx(*px);
  *py = vis_snapy(*py);
}

// A read with suspended snapping is left off the angle constraint as well, so its raw position is
// not bent.
bool constraining(const Loop &l, int unsnapped) {
  return l.angle && !led_st().anglefree && !unsnapped;
}

// Entries 0 and 1 of menu 51: the point relative to the element origin.
void showcoords(double x, double y) {
  const LedState &s = led_st();
  // The unit picks the message by an offset of 0 or 1, so each inch text must directly follow its
  // millimetre text. The message is itself the printf format and has to take one double.
  int inch = s.unit == 1 ? 1 : 0;
  double f = inch ? kInchPerUnit : kMmPerUnit;
  char t[LED_MSGMAX];
  std::snprintf(t, sizeof t, led_msg(LED_M_INX + inch), (x - s.originx) * f);
  vis_setmenutext(51, 0, t);
  std::snprintf(t, sizeof t, led_msg(LED_M_INY + inch), (y - s.originy) * f);
  vis_setmenutext(51, 1, t);
  vis_showmenu(51);
}

// The events of one read (step 5): a result, or -1 to go on. (px, py) stays as it was before
// the workspace question.
int events(int in, double px, double py) {
  // The tests run in order of precedence: a pass that reports cancel and a click together is a
  // cancel. A key that runs no program does not end the input.
  LedState &s = led_st();
  if (in & 0x20) return LED_IN_CANCEL;
  if (in & 0x40) return LED_IN_POPUP;
  if ((in & VIS_INPUT_KEY) && uli_keyruns(vis_cmdin.lastkey)) return LED_IN_KEY;
  if (!(in & 0x10)) return -1;
  if (s.dynlimits || inworkspace(px, py)) return LED_IN_POINT;
  if (!s.profile.limitask) return -1;  // the program ignores clicks outside
  if (vis_msgboxverify(led_msg(LED_M_WSEXCEEDED), "")) {
    // The flag stays set after the loop, so later clicks outside are not asked about again, and
    // the final clamp to the workspace is skipped too.
    s.dynlimits = 1;
    return LED_IN_POINT;
  }
  return -1;
}

// Automatic scrolling at the work-area edges (step 6): 1 when the view moved.
int autoscroll(int in, double px, double py) {
  const LedState &s = led_st();
  return led_edgescroll(in, px, py, s.wslx, s.wsly, s.wsux, s.wsuy, 1);
}

}  // namespace

LedInputData &led_inputdata() { return g_data; }
void led_inputdatareset() { g_data = LedInputData{}; }

int led_inputloop(LedRubberFunc cb, void *rec, int snap, int angle, double x1, double y1, double x2,
                  double y2, int swapped, double *ox, double *oy) {
  LedState &s = led_st();
  const Loop l{cb, rec, snap, angle, x1, y1, x2, y2, swapped};
  // Start.
  for (int e = 0; e < 3; ++e) vis_setmenutext(51, e, "");
  vis_showmenu(51);
  // A pointer on or beyond the edge of the view starts in the middle instead. Pointer, cross and
  // mouse are then set to the same point before the first read.
  double px = vis_pointer.x, py = vis_pointer.y;
  if (px <= vis_view.xmin || px >= vis_view.xmax || py <= vis_view.ymin || py >= vis_view.ymax)
    px = vis_view.cx, py = vis_view.cy;
  vis_pointer.x = px, vis_pointer.y = py;
  vis_setcrosspos(px, py);
  vis_setmousepos(px, py);
  vis_showcursor(2);
  // START comes before the copies below, so a callback that changes the point also changes where
  // the band and the marker begin.
  l.call(LED_RUB_START, &px, &py);
  double dx = px, dy = py;            // drawn point
  double drawnrx = px, drawnry = py;  // raw position at drawing time
  double mx = px, my = py;            // marker point
  double mcx = vis_view.xmin, mcy = vis_view.ymin;
  int drawnside = s.inputside, drawnbend = s.bendtoggle;
  bool drawn = false, markdrawn = false, first = true;
  int countdown = -1;
  // Read before the loop so that keys already held at the start do not count as freshly pressed;
  // the first pass therefore does not accept a point by itself.
  bool sc = shiftctrl();
  double prevrx = px, prevry = py;
  s.rubbershown = 0;
  vis_useiactmouse();
  int result = -1;
  while (result < 0) {
    // 1. Read.
    double vcx = vis_view.cx, vcy = vis_view.cy;
    bool prevsc = sc;
    // Cleared before each read, so that the flag tells about this read alone.
    vis_pointer.moved = 0;
    int in = vis_getinput();
    double rx = vis_pointer.x, ry = vis_pointer.y;
    s.rawx = rx, s.rawy = ry;
    const int unsnapped = vis_snap.suspended;
    const int kb = vis_kbstate() & 0xF;
    bool moved = vis_pointer.moved || rx != prevrx || ry != prevry;
    prevrx = rx, prevry = ry;
    // 2.-4. Shift+Ctrl, snapping, the octagonal constraint.
    sc = shiftctrl();
    px = rx, py = ry;
    // With Shift+Ctrl the point sticks to the first reference point even when that lies off the
    // grid. With a grid of 40 units the catch reaches just under 36 units in each axis.
    if (sc && gridon() && std::fabs(px - x1) < 0.9 * vis_snap.gridx &&
        std::fabs(py - y1) < 0.9 * vis_snap.gridy)
      px = x1, py = y1;
    else
      snappoint(l, &px, &py);
    if (constraining(l, unsnapped)) constrain(l, rx, ry, false, &px, &py);
    // 5. Events.
    result = events(in, px, py);
    // 6. Automatic scrolling.
    bool anew = first;
    // Scrolling is tried only while no event has ended the input. The view is new afterwards, so
    // the band counts as gone and must not be erased.
    if (result < 0 && (in & 0xF) && autoscroll(in, px, py)) {
      anew = true;
      drawn = false;
      snappoint(l, &px, &py);
      // This second constraint uses the first reference point alone, which leaves inputside and
      // bendtoggle as the first one set them.
      if (constraining(l, unsnapped)) constrain(l, rx, ry, true, &px, &py);
    }
    if (!s.rubbershown) drawn = false;  // a redraw cleared the band
    // The view centre was noted before the read, so a pan during it shows here. Erasing in the
    // changed view would draw a stray figure instead of removing one.
    if (vis_view.cx != vcx || vis_view.cy != vcy) anew = true, drawn = false;
    vis_pointer.x = px, vis_pointer.y = py;
    // 7. Drawing.
    if (result < 0) {
      bool redraw = anew;
      if (!anew) {
        // In these modes the output depends on the raw position: the info text, for one, is looked
        // up at rawx, rawy. A move within one grid step must then redraw although the snapped
        // point stays.
        bool rawdep = s.infowait || kb == 2 || s.tracemove;
        redraw = (sc && !prevsc) || (rawdep && (rx != drawnrx || ry != drawnry)) || !drawn ||
                 s.inputside != drawnside || s.bendtoggle != drawnbend ||
                 (moved && (px != dx || py != dy));
        // While Shift+Ctrl is held, a needed redraw accepts the point instead, so moving on places
        // points without a click. In a pass that draws anew only a fresh press does this.
        if (redraw && sc) result = LED_IN_POINT;
      } else if (sc && !prevsc) {
        result = LED_IN_POINT;
      }
      if (result < 0) {
        if (redraw) {
          // The erase must come before dx, dy and the side values are replaced, because drawing in
          // exclusive-or mode removes only the identical figure.
          if (drawn) l.call(LED_RUB_ERASE, &dx, &dy);
          drawn = false;
          dx = px, dy = py;
          drawnrx = rx, drawnry = ry;
          drawnside = s.inputside, drawnbend = s.bendtoggle;
          l.call(LED_RUB_DRAW, &dx, &dy);
          drawn = true;
          s.rubbershown = 1;
        } else {
          // The callback gets copies, so in a pass without a redraw it cannot shift the current
          // point.
          double sx = px, sy = py;
          l.call(LED_RUB_STAY, &sx, &sy);
        }
      }
    }
    const bool ending = result >= 0;
    // The band goes before the pointer is clamped or corrected below, while the drawn point is
    // still known.
    if (ending && drawn) {
      l.call(LED_RUB_ERASE, &dx, &dy);
      drawn = false;
      s.rubbershown = 0;
    }
    // 8. Marker.
    bool marked = false;
    if (!ending && (px != mx || py != my)) {
      // The old mark is taken back only if the view corner is the one it was drawn with. In
      // another view a repeat at the old point would not cancel it.
      if (markdrawn && mcx == vis_view.xmin && mcy == vis_view.ymin) l.call(LED_RUB_MARK, &mx, &my);
      mx = px, my = py;
      l.call(LED_RUB_MARK, &mx, &my);
      markdrawn = true;
      mcx = vis_view.xmin, mcy = vis_view.ymin;
      marked = true;
    }
    // 9. Coordinate display.
    --countdown;
    // After a display the count falls from 5 to 0, so the next one comes in the fifth pass at the
    // earliest, and then only if the point moved. The first and the last pass show regardless.
    if (first || ending || (countdown <= 0 && marked)) {
      showcoords(px, py);
      countdown = 5;
    }
    first = false;
  }
  // End.
  vis_showcursor(0);
  vis_settextcursor(nullptr);
  // Without dynamic limits the point is clamped for every result, cancel included.
  if (!s.dynlimits) {
    px = std::fmin(std::fmax(px, s.wslx), s.wsux);
    py = std::fmin(std::fmax(py, s.wsly), s.wsuy);
  }
  if (markdrawn && mcx == vis_view.xmin && mcy == vis_view.ymin) l.call(LED_RUB_MARK, &mx, &my);
  // END gets the clamped point and may still change it; what it leaves is the result.
  l.call(LED_RUB_END, &px, &py);
  *ox = px, *oy = py;
  vis_pointer.x = px, vis_pointer.y = py;
  // The axis locks serve one input. They survive only a key result, so that the input repeated
  // after the key program goes on with them.
  if (result != LED_IN_KEY) vis_snap.xlock = vis_snap.ylock = 0;
  return result;
}

void led_initview() {
  LedState &s = led_st();
  s.zoom = 1;
  vis_setscale(1);
  led_clearhighl(1);
  led_viewcenter((s.wslx + s.wsux) / 2, (s.wsly + s.wsuy) / 2);
}

// Passes no callback and drops the returned x, y; the point is read from vis_pointer. With
// forcelimits the old flag is restored, otherwise a yes to the workspace question stays in force.
int led_inputplain(int forcelimits, int /*unused*/) {
  LedState &s = led_st();
  int saved = s.dynlimits;
  if (forcelimits) s.dynlimits = 1;
  double x, y;
  int r = led_inputloop(nullptr, nullptr, 0, 0, vis_pointer.x, vis_pointer.y, vis_pointer.x,
                        vis_pointer.y, 0, &x, &y);
  if (forcelimits) s.dynlimits = saved;
  return r;
}

int led_runkeyprog() {
  LedState &s = led_st();
  int key = vis_cmdin.lastkey;
  if (!uli_keyruns(key)) return 0;
  // The level is counted rather than set, so a program that itself waits for input and runs
  // another one returns to the right level.
  ++s.inputlevel;
  led_shellops().runulprog(1, key, nullptr);
  --s.inputlevel;
  if (s.textscreen) led_redraw();
  return 1;
}

// Runs what a repeating wrapper does after results 2 and 3.
static void aftercontinue(int r) {
  if (r == LED_IN_POPUP) led_shellops().viewpopup();
  if (r == LED_IN_KEY) led_runkeyprog();
}

int led_waitpoint(int forcelimits, int unused) {
  for (;;) {
    int r = led_inputplain(forcelimits, unused);
    // Relies on the order of the LED_IN_* values: point and cancel are the two lowest and end the
    // wait, popup and key are served and the input starts again.
    if (r <= LED_IN_CANCEL) return r;
    aftercontinue(r);
  }
}

int led_inputline(int kind, int always, double ax, double ay, const double aux1[4], int arc1,
                  int layer1, double bx, double by, const double aux2[4], int arc2, int layer2,
                  const char *ptrtext) {
  LedState &s = led_st();
  LedRubberLine r;
  r.ax = ax, r.ay = ay, r.bx = bx, r.by = by;
  if (aux1) r.aux1x = aux1[0], r.aux1y = aux1[1], r.aux2x = aux1[2], r.aux2y = aux1[3];
  if (aux2) r.aux3x = aux2[0], r.aux3y = aux2[1], r.aux4x = aux2[2], r.aux4y = aux2[3];
  r.arc1 = arc1, r.arc2 = arc2;
  r.layer1 = layer1, r.layer2 = layer2;
  r.always = always;
  r.ptrtext = ptrtext;
  r.kind = kind;
  // A kind from 0 up is an entry index: the entry hangs at the pointer and the band becomes a
  // plain line. A polygon without a layer gets no line at all.
  if (kind >= 0) {
    r.entry = kind;
    r.kind = LED_RK_LINE;
    LdmEntry *e = ldm_entry(kind);
    if (e && e->TYP == LDM_ITEM_POLY && e->data &&
        static_cast<LdmPoly *>(e->data)->LAYER == LDM_LAYER_NONE)
      r.kind = LED_RK_NONE;
  }
  // When the input works from the B side and B exists, the reference points go to the loop
  // exchanged, so the constraint starts from B. The record keeps A and B in their own order.
  r.swapped = s.inputside && layer2 != LDM_LAYER_NONE ? 1 : 0;
  bool anglekind =
      kind == LED_RK_LINE || kind == LED_RK_LINEFREE || kind == LED_RK_RULER || kind >= 0;
  // With octagonal bit 2 the band shows a bent route itself, so the pointer is constrained only
  // from an origin reference; without the bit any existing start point constrains it.
  bool angle =
      anglekind && ((s.octagonal & 2) ? layer1 == LDM_LAYER_ORIGIN : layer1 != LDM_LAYER_NONE);
  double x, y;
  if (r.swapped) return led_inputloop(led_rubberline, &r, 1, angle, bx, by, ax, ay, 1, &x, &y);
  return led_inputloop(led_rubberline, &r, 1, angle, ax, ay, bx, by, 0, &x, &y);
}

int led_inputpolypt(int kind, int always, double ax, double ay, const double aux1[4], int arc1,
                    int layer1, double bx, double by, const double aux2[4], int arc2, int layer2,
                    const char *ptrtext) {
  for (;;) {
    LedInputData &d = g_data;
    d = LedInputData{};
    d.x1 = ax, d.y1 = ay, d.layer1 = layer1;
    d.x2 = bx, d.y2 = by, d.layer2 = layer2;
    d.kind = kind;
    for (int i = 0; i < 4; ++i) {
      d.aux[i] = aux1 ? aux1[i] : 0;
      d.aux2[i] = aux2 ? aux2[i] : 0;
    }
    d.arc1 = arc1, d.arc2 = arc2;
    int r = led_inputline(kind, always, ax, ay, aux1, arc1, layer1, bx, by, aux2, arc2, layer2,
                          ptrtext);
    if (r > LED_IN_CANCEL) aftercontinue(r);  // the input's data stay published meanwhile
    led_inputdatareset();
    if (r <= LED_IN_CANCEL) return r;
  }
}

int led_inputmove(int angle, int refline, int entry, double rx, double ry, const char *ptrtext) {
  LedRubberPlace p;
  p.entry = entry, p.refline = refline, p.rx = rx, p.ry = ry, p.ptrtext = ptrtext;
  double x, y;
  return led_inputloop(led_rubbermove, &p, 1, angle, angle ? rx : 0, angle ? ry : 0, 0, 0, 0, &x,
                       &y);
}

// The part rule named by the macro's "ref_rule", attached to the moved entry for the input;
// 1 when attached.
static int attachrefrule(int entry) {
  int mac = ldm_ownerpart(entry);
  if (mac < 0) return 0;
  const char *rule = ldm_rulestr(LDM_ROBJ_ENTRY, mac, "ref_rule");
  if (!rule || !rule[0]) return 0;
  char name[LDM_NAMELEN + 1];
  std::snprintf(name, sizeof name, "%s", rule);
  const char *names[1] = {name};
  int slot = 0;
  return rul_attach(LDM_ROBJ_ENTRY, entry, names, 1, ldm_rulecallback, &slot) == 0 ? 1 : 0;
}

int led_inputplace(int entry, int refline, int angle, double rx, double ry, int checklayer,
                   const char *ptrtext) {
  LedState &s = led_st();
  LdmEntry *e = ldm_entry(entry);
  const int typ = e ? e->TYP : -1;
  for (;;) {
    LedInputData &d = g_data;
    d = LedInputData{};
    d.layer1 = refline ? LDM_LAYER_ORIGIN : LDM_LAYER_NONE;
    d.x1 = rx, d.y1 = ry;
    d.kind = entry;
    d.checklayer = checklayer;
    // The check flags and the rule are set anew in every pass and withdrawn right after the input,
    // so the view popup and key programs run without them while the published data still stand.
    bool layoutish = s.elemclass == DDB_CLASS_LAYOUTPLAN || s.elemclass == DDB_CLASS_LAYOUTPART;
    if (checklayer != LDM_LAYER_NONE || (typ == LDM_ITEM_UREF && !s.groupop && layoutish))
      s.placecheck = 1;
    int attached = 0;
    if (s.partmovedrc && typ == LDM_ITEM_NREF && !s.groupop &&
        s.elemclass == DDB_CLASS_LAYOUTPLAN) {
      s.movedpartcheck = 1;
      attached = attachrefrule(entry);
    }
    int r = led_inputmove(angle, refline, entry, rx, ry, ptrtext);
    if (attached) rul_detach(LDM_ROBJ_ENTRY, entry);
    s.placecheck = s.movedpartcheck = 0;
    if (r > LED_IN_CANCEL) aftercontinue(r);  // the input's data stay published meanwhile
    led_inputdatareset();
    if (r <= LED_IN_CANCEL) return r;
  }
}

int led_edgescroll(int in, double px, double py, double x1, double y1, double x2, double y2,
                   int mouse) {
  double cx = vis_view.cx, cy = vis_view.cy;
  double w = vis_view.xmax - vis_view.xmin, h = vis_view.ymax - vis_view.ymin;
  // Each axis scrolls only while the point lies within the work area on that axis. A view 1000
  // wide centred at x 500 moves to 1000 for the right edge.
  if (px >= x1 && px <= x2) {
    if (in & VIS_EDGE_LEFT) cx -= w / 2;
    if (in & VIS_EDGE_RIGHT) cx += w / 2;
  }
  if (py >= y1 && py <= y2) {
    if (in & VIS_EDGE_BOTTOM) cy -= h / 2;
    if (in & VIS_EDGE_TOP) cy += h / 2;
  }
  // With no bit that applies the copies are unchanged, so the exact comparison holds and neither
  // cursor nor view is touched.
  if (cx == vis_view.cx && cy == vis_view.cy) return 0;
  vis_showcursor(0);
  led_viewcenter(cx, cy);
  if (mouse)
    vis_setmousepos(px, py);
  else
    vis_setcrosspos(px, py);
  vis_showcursor(2);
  return 1;
}
