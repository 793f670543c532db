// The rubber band callbacks of the schematic editor's point input.
#include "sed_rubber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "led_geom.h"
#include "led_prim.h"
#include "led_rubber.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_msg.h"
#include "sed_shell.h"
#include "sed_state.h"
#include "sed_types.h"
#include "vis_entry.h"
#include "vis_menu.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

// Turns the events of the point input into exclusive-or drawing and measure text. A start event
// clears the single state g_b and fills it from the record; later events read both, so a band must
// begin with type 2 and two bands cannot run interleaved. In sed_rubberline a type 1 derives the
// move offset, draws the object and the band, then hands the returned distance to the readouts. A
// type 0 takes the same drawing path but leaves offset and texts alone, which lets the second
// drawing cancel the first. The three connection bands use only the tap colour of g_b and work on
// a pointer rounded to connection units.
static_assert(int(SED_RB_CENTRE) == int(LED_RK_CENTRE) && int(SED_RB_ARC) == int(LED_RK_ARCCCW) &&
                  int(SED_RB_ARCREV) == int(LED_RK_ARCCW) &&
                  int(SED_RB_DIAG) == int(LED_RK_SQUARE) &&
                  int(SED_RB_SQUAREC) == int(LED_RK_SQUAREC),
              "the corrected modes share the layout editor's codes");

namespace {

// The two factors describe the same unit: 960 units give 1 inch or 25.4 mm.
constexpr double kMmPerUnit = 0.02645833333333333;
constexpr double kInchPerUnit = 0.0010416666666666667;
// Lower limit for lengths and pitches used as divisors; a zero or negative view or grid value also
// fails the tests against it.
constexpr double kZero = 1e-20;

struct Band {
  int ca = 0, cb = 0;           // colours of the entries a and b (0 none)
  double nx = 0, ny = 0;        // unit normal of the moved segment
  double ox = 0, oy = 0;        // move offset (set at type 1)
  int lasttype = -1;            // type of the last draw
  int ticks = 0;                // idle ticks since the last type 1
  int outline = 0;              // the object is shown as outline
  double lastx = 0, lasty = 0;  // pointer of the last type 1
  int tapcolor = 0;             // colour of the connection bands
};
Band g_b;
// The pointer text shown by a band (the window library keeps the pointer, not a copy).
char g_ptrtext[SED_MSGMAX + 1];

int xorcolor() { return vis_getinvcolor() ? 0 : 15; }

void line(double x1, double y1, double x2, double y2, int c) { vis_drawline(x1, y1, x2, y2, c, 3); }

// Uses the dash pattern set last with vis_setdash, so the caller sets that first.
void dashedline(double x1, double y1, double x2, double y2, int c) {
  VisPoint p[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
  vis_drawpoly(p, 2, 2 | 4, c, 3);
}

// A rectangle of half sizes (hx, hy) about (cx, cy) widened to the window's aspect ratio,
// dashed.
void zoomframe(double cx, double cy, double hx, double hy) {
  double w = vis_view.xmax - vis_view.xmin, h = vis_view.ymax - vis_view.ymin;
  if (w > kZero && h > kZero) {
    double aspect = w / h;
    // Only the side that is too short grows, so the frame still holds the requested area. With
    // aspect 2, half sizes (10, 10) become (20, 10) and (30, 10) become (30, 15).
    if (hx < hy * aspect)
      hx = hy * aspect;
    else
      hy = hx / aspect;
  }
  double zoom = vis_view.zoom > kZero ? vis_view.zoom : 1;
  vis_setdash(151.18110236220474 / zoom, 0.4);
  vis_drawrect(cx - hx, cy - hy, cx + hx, cy + hy, 0 | 4, xorcolor(), 3);
}

void roundrect(double x1, double y1, double x2, double y2) {
  // The pointer may lie on any side of the start, so the corners are sorted before the call.
  vis_drawroundrect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                    sed_editopts().cornerrad, 0, xorcolor(), 3);
}

// Zero counts as positive, so a pointer exactly on an axis still gets a definite diagonal.
double sgn(double v) { return v < 0 ? -1 : 1; }

// Type 3: the pointer moved onto the mode's constraint: the arcs, squares and the circle of
// fixed radius as in the layout editor (the mode codes are the same), the grid diagonal here.
void correct(const SedInputRec &r, double *x, double *y) {
  // The mode code is passed on unchanged, which is valid only while the static_assert on the
  // shared codes holds.
  if (r.mode != SED_RB_GRIDDIAG) {
    led_rubbercorrect(r.mode, r.sx, r.sy, r.bx, r.by, sed_editopts().cornerrad, x, y);
    return;
  }
  double dx = *x - r.sx, dy = *y - r.sy;
  double gx = vis_snap.gridx, gy = vis_snap.gridy;
  // A pitch this small cannot be divided by; that axis is held at the start instead, and with both
  // pitches small the pointer stays on the start.
  if (gx < 0.01 || gy < 0.01) {
    if (gx < 0.01) *x = r.sx;
    if (gy < 0.01) *y = r.sy;
    return;
  }
  // Offsets are compared in grid cells, and the axis with more cells decides. With a 10 x 5 grid
  // and an offset of (30, -5) the cells are 3 and -1, so y becomes the start minus 15.
  double nx = dx / gx, ny = dy / gy;
  if (std::fabs(nx) >= std::fabs(ny))
    *y = r.sy + sgn(ny) * std::fabs(nx) * gy;
  else
    *x = r.sx + sgn(nx) * std::fabs(ny) * gx;
}

// The segment move band: the moved segment with its neighbour edges (arcs about their centres)
// by bits 0-1 of the segment move mode: 0 without neighbours, 1 with neighbours, 2 and 3 the
// neighbours adapted.
void segmove(const SedInputRec &r, int c) {
  const int m = sed_editopts().segmovemode & 3;
  const int how = m == 0 ? LED_SM_PLAIN : m == 1 ? LED_SM_FOLLOW : LED_SM_ADAPT;
  // The values are matched to the fields by position, so their order has to follow LedSegPts.
  LedSegPts in{r.sx, r.sy, r.px, r.py, r.pcx, r.pcy, r.bx, r.by, r.nx, r.ny, r.ncx, r.ncy};
  // The move offset comes from g_b, not from the pointer, so a removal repeats the position of the
  // last type 1.
  led_drawsegmove(in, r.arc1, r.arc2, g_b.ox, g_b.oy, r.bx - r.sx, r.by - r.sy, how, 0, 0, c);
}

// Draws the band of the mode at the pointer; answers the distance readout (-1 none).
double drawband(const SedInputRec &r, double x, double y) {
  const int x15 = xorcolor();
  const double d = std::hypot(x - r.sx, y - r.sy);
  const bool hasa = r.cola != SED_NOCOLOR, hasb = r.colb != SED_NOCOLOR;
  switch (r.mode) {
    case SED_RB_LINE:
    case SED_RB_RULER: {
      // Entry 8 is drawn in the exclusive-or colour instead of its table colour, and below it also
      // turns on the distance readout.
      int ca = r.cola == 8 ? x15 : g_b.ca;
      if (hasa) {
        if (r.cornermode == 3) {
          // Orientation 0 runs horizontally first: from (0, 0) to a pointer at (30, 20) the corner
          // is (30, 0), otherwise (0, 20).
          double cx = sed_editopts().cornerorient == 0 ? x : r.sx;
          double cy = sed_editopts().cornerorient == 0 ? r.sy : y;
          line(r.sx, r.sy, cx, cy, ca);
          line(cx, cy, x, y, ca);
        } else {
          line(r.sx, r.sy, x, y, ca);
        }
      }
      if (hasb) line(r.bx, r.by, x, y, g_b.cb);
      if (hasa && hasb) {
        double dash = 75.59055118110237;
        double zoom = vis_view.zoom > kZero ? vis_view.zoom : 1;
        // The grid pitch replaces the fixed dash length only when it exceeds the limit scaled by
        // the zoom; at zoom 2 it must be above about 7.56 units.
        if (vis_snap.gridx > 3.7795275590551185 * zoom && vis_snap.gridy > kZero)
          dash = vis_snap.gridx;
        vis_setdash(dash, 0.1);
        // With both entries set, the polygon direction selects which of the two edges from the
        // pointer gets the dashed overlay, and with it the end point and colour used for the
        // marks.
        const bool fwd = sed_shellops().polydir() == 0;
        double tx = fwd ? r.bx : r.sx, ty = fwd ? r.by : r.sy;
        int tc = fwd ? g_b.cb : g_b.ca;
        dashedline(x, y, tx, ty, tc);
        double gx = vis_snap.gridx, gy = vis_snap.gridy;
        if (gx > kZero && gy > kZero && sed_editopts().gridmarks) {
          double qx = gx / 4, qy = gy / 4;
          line(tx - qx, ty, tx + qx, ty, tc);
          line(tx, ty - qy, tx, ty + qy, tc);
          line(tx - qx, ty - qy, tx + qx, ty + qy, tc);
          line(tx - qx, ty + qy, tx + qx, ty - qy, tc);
        }
      }
      if (r.mode == SED_RB_RULER && r.cola == 8) led_drawruler(r.sx, r.sy, x, y);
      return r.cola == 8 || r.object >= 0 ? d : -1;
    }
    case SED_RB_RECT: roundrect(r.sx, r.sy, x, y); return d;
    case SED_RB_ZOOM:
      // The factor is 0.5 / 0.95, so the rectangle fills 95 percent of the frame: a width of 190
      // gives a half size of 100.
      zoomframe((r.sx + x) / 2, (r.sy + y) / 2, std::fabs(x - r.sx) * 0.5263157894736842,
                std::fabs(y - r.sy) * 0.5263157894736842);
      roundrect(r.sx, r.sy, x, y);
      return d;
    case SED_RB_ZOOMC:
      // Here the offset is already a half size, so the factor is 1 / 0.95 for the same margin.
      zoomframe(r.sx, r.sy, std::fabs(x - r.sx) * 1.0526315789473684,
                std::fabs(y - r.sy) * 1.0526315789473684);
      // The opposite corner is the pointer mirrored through the start; the readout is therefore
      // twice the distance, the full diagonal.
      roundrect(2 * r.sx - x, 2 * r.sy - y, x, y);
      return 2 * d;
    case SED_RB_RECTC: {
      double hx = std::fabs(x - r.sx), hy = std::fabs(y - r.sy);
      roundrect(r.sx - hx, r.sy - hy, r.sx + hx, r.sy + hy);
      return -1;
    }
    case SED_RB_SQUAREC: {
      double h = std::max(std::fabs(x - r.sx), std::fabs(y - r.sy));
      roundrect(r.sx - h, r.sy - h, r.sx + h, r.sy + h);
      return -1;
    }
    // Draws to the pointer as given; the 45-degree position comes from the type 3 correction.
    case SED_RB_DIAG: roundrect(r.sx, r.sy, x, y); return -1;
    // The point on the circle comes first and the centre second, so the arguments are swapped
    // against SED_RB_CENTRE.
    case SED_RB_RADIUS: vis_drawcircle(x, y, r.sx, r.sy, x15, 3); return -1;
    case SED_RB_CENTRE:
      vis_drawcircle(r.sx, r.sy, x, y, g_b.ca, 3);
      line(r.sx, r.sy, x, y, g_b.ca);
      // Shows the arc sense as a half circle of half the radius about the pointer: with the start
      // at (0, 0) and the pointer at (10, 0) it runs from (5, 0) to (15, 0).
      if (r.arc1 > 0) {
        double mx = (r.sx + x) / 2, my = (r.sy + y) / 2;
        vis_drawarc(mx, my, x, y, 2 * x - mx, 2 * y - my, r.arc1 == 2, g_b.ca, 3);
      }
      return -1;
    case SED_RB_ARC:
    case SED_RB_ARCREV:
      vis_drawarc(r.sx, r.sy, r.bx, r.by, x, y, r.mode == SED_RB_ARCREV, g_b.ca, 3);
      line(r.bx, r.by, x, y, g_b.ca);
      return -1;
    case SED_RB_SEGMOVE: segmove(r, g_b.ca); return -1;
    case SED_RB_SEGSTEP:
      // The offset is the pointer's part along the normal, so the pointer lies on the moved line
      // and the two middle pieces are collinear.
      line(r.sx, r.sy, r.sx + g_b.ox, r.sy + g_b.oy, g_b.ca);
      line(r.sx + g_b.ox, r.sy + g_b.oy, x, y, g_b.ca);
      line(x, y, r.bx + g_b.ox, r.by + g_b.oy, g_b.ca);
      line(r.bx + g_b.ox, r.by + g_b.oy, r.bx, r.by, g_b.ca);
      return -1;
    case SED_RB_PERP: line(x - g_b.ox, y - g_b.oy, x, y, g_b.ca); return -1;
    case SED_RB_GRIDDIAG: line(r.sx, r.sy, x, y, x15); return -1;
    default: return -1;
  }
}

// Whether the cursor is hidden while drawing.
bool hidecursor(int mode) {
  // A text left from the previous draw also counts, so the answer can change once the readouts
  // have run.
  int kb = vis_kbstate();
  return sed_editopts().infodisp != 0 || (kb & 3) != 0 || g_ptrtext[0] || mode == SED_RB_RULER ||
         mode == SED_RB_ARC || mode == SED_RB_ARCREV;
}

// A length in the display unit, trailing zeros removed.
void lengthtext(char *out, double v) {
  vis_numstring(out, 4, v * (sed_editopts().units == 1 ? kInchPerUnit : kMmPerUnit));
}

void settext(const char *text) {
  // Null and empty text both remove the pointer text and leave the buffer empty, the state
  // hidecursor and the readouts test for.
  std::snprintf(g_ptrtext, sizeof g_ptrtext, "%s", text ? text : "");
  vis_settextcursor(g_ptrtext[0] ? g_ptrtext : nullptr);
}

// The element information at the pointer as pointer text: the alternative information with
// info display 2.
void showinfo(double x, double y) {
  char text[SED_MSGMAX + 1] = "";
  sed_shellops().infotext(x, y, sed_editopts().infodisp == 2 ? 1 : 0, text, sizeof text);
  settext(text);
}

// The readouts after a type 1 draw.
void readouts(const SedInputRec &r, double x, double y, double d) {
  const bool inch = sed_editopts().units == 1;
  // A distance of -1 leaves the menu entry as it is, while 0 blanks it.
  if (d >= 0) {
    char field[SED_MSGMAX + 1] = "";
    if (d != 0)
      sed_msgformat(field, sizeof field, inch ? SED_M_DISTINCH : SED_M_DIST,
                    d * (inch ? kInchPerUnit : kMmPerUnit));
    vis_setmenutext(51, 2, field);
  }
  // The first matching case wins: element information, then lengths, then the arc angle. Key state
  // bit 1 asks for information, bit 0 for lengths.
  const int kb = vis_kbstate(), info = sed_editopts().infodisp;
  if (info != 0 || (kb & 2)) {
    showinfo(x, y);
    return;
  }
  char text[SED_MSGMAX + 1] = "";
  if (r.mode == SED_RB_RULER || (kb & 1)) {
    // A mode without a distance readout passes -1; it is treated as 0 and leads to an empty text.
    double dist = d > 0 ? d : 0;
    if (dist != 0) {
      char v[64], a[64], b[64];
      lengthtext(v, dist);
      if (r.object >= 0) {
        lengthtext(a, x - r.sx);
        lengthtext(b, y - r.sy);
        sed_msgformat(text, sizeof text, inch ? SED_M_PTRDELTAINCH : SED_M_PTRDELTA, v, a, b);
      } else {
        sed_msgformat(text, sizeof text, inch ? SED_M_PTRLENINCH : SED_M_PTRLEN, v);
      }
    }
    settext(text);
    return;
  }
  if (r.mode == SED_RB_ARC || r.mode == SED_RB_ARCREV) {
    double ux = r.sx - r.bx, uy = r.sy - r.by, vx = x - r.bx, vy = y - r.by;
    // Too close to the centre a direction means nothing, so the text stays empty and clears the
    // old one.
    if (std::hypot(ux, uy) > 0.01 && std::hypot(vx, vy) > 0.01) {
      // The angle runs from start to pointer about the centre and is brought into 0 to 360. From
      // 170 to -170 degrees the difference is -340, which gives 20; the reverse sense gives 340.
      double deg = (std::atan2(vy, vx) - std::atan2(uy, ux)) * 180 / M_PI;
      if (r.mode == SED_RB_ARCREV) deg = -deg;
      deg = std::fmod(deg, 360);
      if (deg < 0) deg += 360;
      char v[64];
      vis_numstring(v, 1, deg);
      sed_msgformat(text, sizeof text, SED_M_PTRANGLE, v);
    }
    settext(text);
    return;
  }
  if (g_ptrtext[0]) settext(nullptr);
}

// The object at the pointer in exclusive-or.
void drawobject(const SedInputRec &r, double x, double y) {
  // The outline state is read from g_b, which the idle tick keeps in step with what is on the
  // screen.
  if (r.object >= 0) sed_drawobject(r.object, 3, g_b.outline, x, y);
}

// The pointer text or the element information of the connection bands.
void bandinfo(double x, double y) {
  int info = sed_editopts().infodisp;
  if (info != 0 || (vis_kbstate() & 2))
    showinfo(x, y);
  else if (g_ptrtext[0])
    settext(nullptr);
}

// Adding 0.5 and taking the floor rounds the same way on both sides of zero, where a plain cast
// would pull towards zero: 2.5 gives 3 and -2.5 gives -2.
int conunit(double v) { return sed_conint(std::floor(v * SED_UNITCON + 0.5)); }

}  // namespace

int sed_rubberline(int type, double *x, double *y, SedInputRec *r) {
  switch (type) {
    case 2: {
      g_b = Band();
      g_b.ca = r->cola == SED_NOCOLOR ? 0 : sed_getcolor(r->cola);
      g_b.cb = r->colb == SED_NOCOLOR ? 0 : sed_getcolor(r->colb);
      g_b.outline = r->outline;
      // The codes are negative, so this range covers -8 to -6, the modes that need a normal.
      if (r->mode <= SED_RB_SEGMOVE && r->mode >= SED_RB_PERP) {
        double dx = r->bx - r->sx, dy = r->by - r->sy, len = std::hypot(dx, dy);
        // A segment without length keeps the zero normal, which makes every later offset zero
        // instead of dividing by zero.
        if (len >= kZero) {
          g_b.nx = -dy / len;
          g_b.ny = dx / len;
        }
      }
      return 0;
    }
    case 3: correct(*r, x, y); return 0;
    case 4:
      // On the tenth tick without a new type 1 the outline is exchanged for the full object. This
      // needs a band on the screen, hence the test of the last type.
      if (g_b.lasttype == 1 && g_b.outline && r->object >= 0 && ++g_b.ticks >= 10) {
        // Drawing the outline again removes it; the full object then goes to the same position,
        // and the later type 0 has to remove that form.
        sed_drawobject(r->object, 3, 1, g_b.lastx, g_b.lasty);
        g_b.outline = 0;
        r->outline = 0;
        sed_drawobject(r->object, 3, 0, g_b.lastx, g_b.lasty);
      }
      return 0;
    case 0:
    case 1: break;
    default: return 0;
  }
  // Projects the pointer onto the normal: with normal (0, 1) and a pointer 7 right of and 4 above
  // the start the offset is (0, 4). Type 0 skips this and reuses the stored offset.
  if (type == 1 && r->mode <= SED_RB_SEGMOVE && r->mode >= SED_RB_PERP) {
    double t = (*x - r->sx) * g_b.nx + (*y - r->sy) * g_b.ny;
    g_b.ox = t * g_b.nx;
    g_b.oy = t * g_b.ny;
  }
  // Decided once and kept, because the readouts may change the pointer text and the hide and show
  // calls must stay paired.
  const bool hide = hidecursor(r->mode);
  if (hide) vis_showcursor(0);
  drawobject(*r, *x, *y);
  double d = drawband(*r, *x, *y);
  if (type == 1) {
    g_b.lasttype = 1;
    g_b.ticks = 0;
    g_b.lastx = *x;
    g_b.lasty = *y;
    readouts(*r, *x, *y, d);
  } else {
    // Marks the band as removed, so an idle tick does not draw an object that is no longer shown.
    g_b.lasttype = 0;
  }
  if (hide) vis_showcursor(2);
  return 0;
}

int sed_rubbertap(int type, double *x, double *y, SedInputRec *r) {
  if (type == 2) {
    g_b = Band();
    g_b.tapcolor = sed_getcolor(1);
    return 0;
  }
  if (type != 0 && type != 1) return 0;
  int cx = conunit(*x), cy = conunit(*y);
  // std::clamp requires ordered limits and the record may hold them either way round: with lo 40
  // and hi 10, a coordinate of 55 becomes 40.
  int along = std::clamp(r->orient ? cy : cx, std::min(r->lo, r->hi), std::max(r->lo, r->hi));
  double fx = (r->orient ? r->fixed : along) * SED_CONUNIT;
  double fy = (r->orient ? along : r->fixed) * SED_CONUNIT;
  // The pointer is rounded but not clamped, so the line shows how far it lies from the object's
  // place on the segment.
  double px = cx * SED_CONUNIT, py = cy * SED_CONUNIT;
  // 0 is no mode code, so only the information display, the keys and a shown text decide.
  const bool hide = hidecursor(0);
  if (hide) vis_showcursor(0);
  if (r->object >= 0) sed_drawobject(r->object, 3, 0, fx, fy);
  line(fx, fy, px, py, g_b.tapcolor);
  if (type == 1) bandinfo(*x, *y);
  if (hide) vis_showcursor(2);
  return 0;
}

// The lines of a moved connection segment (corner 0) or corner (corner 1).
static int conband(int type, double *x, double *y, SedInputRec *r, int corner) {
  if (type == 2) {
    g_b = Band();
    g_b.tapcolor = sed_getcolor(1);
    return 0;
  }
  if (type != 0 && type != 1) return 0;
  const double u = SED_CONUNIT;
  double ax = r->ax * u, ay = r->ay * u, bx = r->cbx * u, by = r->cby * u;
  double px = conunit(*x) * u, py = conunit(*y) * u;
  const bool hide = hidecursor(0);
  if (hide) vis_showcursor(0);
  const int c = g_b.tapcolor;
  if (!corner) {
    // With orient 1 both ends take the pointer's x and keep the y of their neighbour: A (0, 0), B
    // (0, 10) and pointer x 5 give the segment (5, 0) to (5, 10) with a horizontal line to each
    // neighbour.
    double e1x = r->orient ? px : ax, e1y = r->orient ? ay : py;
    double e2x = r->orient ? px : bx, e2y = r->orient ? by : py;
    line(e1x, e1y, e2x, e2y, c);
    line(ax, ay, e1x, e1y, c);
    line(bx, by, e2x, e2y, c);
  } else {
    // With orient 1 the path leaves A vertically: A (0, 0), pointer (4, 3) and B (10, 8) give (0,
    // 0), (0, 3), (4, 3), (4, 8), (10, 8). Otherwise each pair of legs runs in the other order.
    double k1x = r->orient ? ax : px, k1y = r->orient ? py : ay;
    double k2x = r->orient ? px : bx, k2y = r->orient ? by : py;
    line(ax, ay, k1x, k1y, c);
    line(k1x, k1y, px, py, c);
    line(px, py, k2x, k2y, c);
    line(k2x, k2y, bx, by, c);
  }
  // Left out for type 0, so removing the band does not touch the pointer text.
  if (type == 1) bandinfo(*x, *y);
  if (hide) vis_showcursor(2);
  return 0;
}

int sed_rubberseg(int type, double *x, double *y, SedInputRec *r) {
  return conband(type, x, y, r, 0);
}

int sed_rubbercorner(int type, double *x, double *y, SedInputRec *r) {
  return conband(type, x, y, r, 1);
}
