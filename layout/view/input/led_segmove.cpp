// Segment moves of the edited trace: work buffer, segment move state, the move itself with its
// neighbour modes and split, its feedback drawing, the band's point lists and the helpers of the
// trace commands.
#include "led_segmove.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>

#include "geo_point.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_evade.h"
#include "led_geom.h"
#include "led_pick.h"
#include "led_prim.h"
#include "led_rubtrace.h"
#include "led_state.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

constexpr double kTol = 0.01;    // coinciding coordinates, parallel directions
constexpr double kZero = 1e-20;  // geometric zero
constexpr int kBundleStep = 5;   // growth of the bundle buffer (records)
constexpr int kCheckStep = 10;   // growth of the bundle check list (entries)

// Segment move modes (low bits of the mode, mask 11).
enum { kModePlain = 0, kModeWith = 1, kModeAdjust = 2, kModeNoVias = 3, kModeDirect = 8 };
constexpr int kModeMask = 11;
constexpr int kModeFollow = 4;  // open end points follow the segment

bool corner(const LedTracePoint &p) { return p.type == GEO_PT_CORNER; }
bool same(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kTol && std::fabs(ay - by) <= kTol;
}
bool same(const LedTracePoint &a, const LedTracePoint &b) { return same(a.x, a.y, b.x, b.y); }

void shift(LedTracePoint &p, double sx, double sy) {
  p.x = float(p.x + sx);
  p.y = float(p.y + sy);
}
void setpt(LedTracePoint &p, double x, double y) {
  p.x = float(x);
  p.y = float(y);
}
void clearvia(LedTracePoint &p) {
  p.viadef = -1;
  p.vianode = nullptr;
}

int inworkspace(double x, double y) {
  const LedState &s = led_st();
  if (s.wsux <= s.wslx || s.wsuy <= s.wsly) return 1;  // no workspace box: no limit
  return x >= s.wslx && x <= s.wsux && y >= s.wsly && y <= s.wsuy;
}

// The layer that the segment arriving at record j has: that of its start record (the record
// before an arc centre for an arc).
int inlayer(const LedTracePoint *p, int j) {
  int k = j - 1;
  if (k >= 1 && !corner(p[k])) --k;
  return p[k].layer;
}
double inwidth(const LedTracePoint *p, int j) {
  int k = j - 1;
  if (k >= 1 && !corner(p[k])) --k;
  return p[k].width;
}

// Two layers differ for a via: the top-layer code -5 equals the top layer.
bool layersdiffer(int a, int b) {
  if (a == b) return false;
  int top = ldm_elem.state.T;
  if ((a == LDM_LAYER_TOP && b == top) || (b == LDM_LAYER_TOP && a == top)) return false;
  return true;
}

// Opens a copy of record from at position pos (0..count; from < count, counted before the
// insertion). The copy carries no via and no mark. 0 or -1 (lack of memory).
int insertcopy(LedTracePoint **list, int *count, int *cap, int pos, int from) {
  LedTracePoint rec = (*list)[from];
  if (led_tpinsert(list, count, cap, pos, 1) != 0) return -1;
  LedTracePoint &r = (*list)[pos];
  r = rec;
  clearvia(r);
  r.mark = 0;
  return 0;
}

// The line through (mx, my) along the unit direction (ux, uy) meets the neighbour from its shared
// point e to its far point f. 0 when they are parallel (determinant of the unit directions at
// most 0.01, or a neighbour of no length); else 1 with the meeting point, pulled back along the
// moved line to the far point's y (or x, for a moved line that runs along x) when it lies beyond
// the far point.
int meet(double mx, double my, double ux, double uy, double ex, double ey, double fx, double fy,
         double *x, double *y) {
  double nx = fx - ex, ny = fy - ey, nl = std::hypot(nx, ny);
  if (nl <= kZero) return 0;
  nx /= nl, ny /= nl;
  double det = ux * ny - uy * nx;
  if (std::fabs(det) <= kTol) return 0;
  double s = ((ex - mx) * ny - (ey - my) * nx) / det;
  double r = ((ex - mx) * uy - (ey - my) * ux) / det;
  *x = mx + s * ux, *y = my + s * uy;
  if (r <= nl) return 1;
  if (std::fabs(uy) > std::fabs(ux)) {
    double k = (fy - *y) / uy;
    *x += k * ux, *y = fy;
  } else {
    double k = (fx - *x) / ux;
    *x = fx, *y += k * uy;
  }
  return 1;
}

// The shifted end (px, py) pulled back along the direction onto the span of the unmoved segment
// from (ax, ay) with length len (only when the pull exceeds 0.01).
void clampspan(double ax, double ay, double ux, double uy, double len, double *x, double *y) {
  double t = (*x - ax) * ux + (*y - ay) * uy;
  double c = std::fmin(std::fmax(t, 0.0), len);
  if (std::fabs(c - t) <= kTol) return;
  *x += (c - t) * ux;
  *y += (c - t) * uy;
}

// The unit vector (ax, ay) equals (bx, by) within 0.01 per component.
bool samedir(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kTol && std::fabs(ay - by) <= kTol;
}

// ---- Split ------------------------------------------------------------------------------------

// The split of segment *i into a moved middle part with jogs to its unmoved outer parts.
// 0 or -1 (lack of memory).
int split(LedTracePoint **list, int *count, int *cap, int *i, int level, double tx, double ty,
          double ux, double uy, double len, double sx, double sy, int layer, double width,
          int *movestart, int *moveend) {
  const VisSnap &g = vis_snap;
  if (!led_st().segsplit || g.off || !(g.gridx > kZero) || !(g.gridy > kZero)) return 0;
  if (!(std::fabs(ux) <= kTol || std::fabs(uy) <= kTol)) return 0;
  LedTracePoint *p = *list;
  double px = p[*i].x, py = p[*i].y, qx = p[*i + 1].x, qy = p[*i + 1].y;
  double t = (tx - px) * ux + (ty - py) * uy;
  double fx = px + t * ux, fy = py + t * uy;  // foot of the target on the segment's line
  if (!(std::hypot(fx - px, fy - py) < len && std::hypot(fx - qx, fy - qy) < len)) return 0;
  double gx = g.gridx * ux, gy = g.gridy * uy;  // one grid step along the segment
  double jx = 0, jy = 0;
  if (led_tracestep(px, py, fx, fy, sx, sy, gx, gy, &jx, &jy, layer, width, level) == 1) {
    // Jog J, J + S after the start: J + S is the moved part's new start.
    if (led_tpinsert(list, count, cap, *i + 1, 2) != 0) return -1;
    p = *list;
    p[*i + 1] = p[*i];
    clearvia(p[*i + 1]);
    p[*i + 1].type = GEO_PT_CORNER;
    p[*i + 1].mark = 0;
    p[*i + 2] = p[*i + 1];
    setpt(p[*i + 1], jx - sx, jy - sy);
    setpt(p[*i + 2], jx, jy);
    *i += 2;
    *movestart = 0;
  }
  p = *list;
  qx = p[*i + 1].x, qy = p[*i + 1].y;
  if (led_tracestep(qx, qy, fx, fy, sx, sy, -gx, -gy, &jx, &jy, layer, width, level) == 1) {
    // Jog J' + S, J' before the end point.
    if (led_tpinsert(list, count, cap, *i + 1, 2) != 0) return -1;
    p = *list;
    p[*i + 1] = p[*i];
    clearvia(p[*i + 1]);
    p[*i + 1].type = GEO_PT_CORNER;
    p[*i + 1].mark = 0;
    p[*i + 2] = p[*i + 1];
    setpt(p[*i + 1], jx, jy);
    setpt(p[*i + 2], jx - sx, jy - sy);
    *moveend = 0;
  }
  return 0;
}

// ---- Mode 1: move with neighbours --------------------------------------------------------------

// Walks from the shared point j (the moving end of the segments up to it) outwards in direction
// dir (-1 backwards, +1 forwards) and returns the last moving record; the records from there to
// j move. A half-circle arc that bulges against the normal is split at its apex (three records
// inserted; *inserted counts them; for a backward walk they lie before j).
int walkwith(LedTracePoint **list, int *count, int *cap, int j, int dir, double vx, double vy,
             double e, int *inserted, int *failed) {
  *inserted = 0;
  for (;;) {
    LedTracePoint *p = *list;
    int far = j + dir;
    if (far < 0 || far >= *count) return j;
    if (!corner(p[far])) {  // arc: centre far, other end far + dir
      int end = far + dir;
      if (end < 0 || end >= *count) return j;
      const LedTracePoint &c = p[far];
      bool half = same(p[j].x + p[end].x, p[j].y + p[end].y, 2.0 * c.x, 2.0 * c.y);
      bool against = (double(c.x) - p[j].x) * vx + (double(c.y) - p[j].y) * vy < 0;
      if (half && against) {
        // Apex of the half circle (a quarter turn from the arc's start in its sense).
        const LedTracePoint &s = dir < 0 ? p[end] : p[j];
        double rx = double(s.x) - c.x, ry = double(s.y) - c.y;
        bool ccw = c.type == GEO_PT_CCW;
        double ax = c.x + (ccw ? -ry : ry), ay = c.y + (ccw ? rx : -rx);
        LedTracePoint arcrec = dir < 0 ? p[end] : p[j];
        LedTracePoint centre = c;
        arcrec.type = GEO_PT_CORNER;
        clearvia(arcrec);
        arcrec.mark = 0;
        int pos = dir < 0 ? j : j + 1;
        if (led_tpinsert(list, count, cap, pos, 3) != 0) {
          *failed = 1;
          return j;
        }
        p = *list;
        *inserted = 3;
        LedTracePoint apex = arcrec;
        setpt(apex, ax, ay);
        if (dir < 0) {
          // start, centre, apex, apex (moves), centre (moves), shared ...
          p[pos] = apex;
          p[pos + 1] = apex;
          p[pos + 2] = centre;
          return pos + 1;
        }
        // shared, centre (moves), apex (moves), apex, centre, end
        p[pos] = centre;
        p[pos + 1] = apex;
        p[pos + 2] = apex;
        p[pos + 1].width = p[j].width, p[pos + 1].layer = p[j].layer;
        return pos + 1;
      }
      j = end;  // any other arc moves along
      continue;
    }
    double dx = double(p[far].x) - p[j].x, dy = double(p[far].y) - p[j].y;
    double dl = std::hypot(dx, dy);
    if (dl > kZero) {
      double wx = dx / dl, wy = dy / dl;
      if (samedir(wx, wy, -vx, -vy)) return j;                  // stretched
      if (samedir(wx, wy, vx, vy) && dl >= e - kTol) return j;  // shortened
    }
    j = far;
  }
}

int movewith(LedTracePoint **list, int *count, int *cap, int *i, double vx, double vy, double e,
             double sx, double sy, int movestart, int moveend) {
  LedSegMoveState &st = led_segst();
  if (e < 0) vx = -vx, vy = -vy, e = -e;  // the normal turned towards the move
  int failed = 0, ins = 0;
  int lo = *i + 1, hi = *i;  // moving records
  if (movestart) {
    lo = walkwith(list, count, cap, *i, -1, vx, vy, e, &ins, &failed);
    if (failed) return -1;
    *i += ins;
    if (lo == 0 && !st.startfollows) {
      if (insertcopy(list, count, cap, 1, 0) != 0) return -1;
      ++*i, lo = 1;
    }
  }
  if (moveend) {
    hi = walkwith(list, count, cap, *i + 1, +1, vx, vy, e, &ins, &failed);
    if (failed) return -1;
    if (hi == *count - 1 && !st.endfollows) {
      int last = *count - 1;
      if (insertcopy(list, count, cap, last, last) != 0) return -1;
      // The moving copy starts the joining segment with the width and layer that arrive.
      LedTracePoint *p = *list;
      p[last].width = float(inwidth(p, last)), p[last].layer = inlayer(p, last);
    }
  } else {
    hi = *i;
  }
  if (!movestart) lo = *i + 1;
  for (int k = lo; k <= hi; ++k) shift((*list)[k], sx, sy);
  return 0;
}

// ---- Modes 2, 3, 8: adjust neighbours ----------------------------------------------------------

// The trace's start (or a zero-length moved segment's start) has no neighbour to adjust: the
// start stays (a copy joins it) unless it follows; the moved start on the unmoved span.
int openstart(LedTracePoint **list, int *count, int *cap, int *i, double ux, double uy, double len,
              double sx, double sy, int follows) {
  LedTracePoint *p = *list;
  double ax = p[*i].x, ay = p[*i].y;
  double x = ax + sx, y = ay + sy;
  clampspan(ax, ay, ux, uy, len, &x, &y);
  if (!follows) {
    if (insertcopy(list, count, cap, *i + 1, *i) != 0) return -1;
    ++*i;
  }
  setpt((*list)[*i], x, y);
  return 0;
}

int openend(LedTracePoint **list, int *count, int *cap, int i, double ux, double uy, double len,
            double sx, double sy, int follows) {
  LedTracePoint *p = *list;
  double bx = p[i + 1].x, by = p[i + 1].y;
  double x = bx + sx, y = by + sy;
  clampspan(bx - ux * len, by - uy * len, ux, uy, len, &x, &y);
  if (!follows) {
    if (insertcopy(list, count, cap, i + 1, i + 1) != 0) return -1;
    p = *list;
    // The moving record starts the joining segment with the moved segment's width and layer.
    p[i + 1].width = p[i].width, p[i + 1].layer = p[i].layer;
  }
  setpt((*list)[i + 1], x, y);
  return 0;
}

int adjust(LedTracePoint **list, int *count, int *cap, int *i, int mode, double ux, double uy,
           double len, double sx, double sy, int movestart, int moveend) {
  LedSegMoveState &st = led_segst();
  bool direct = mode == kModeDirect, novias = mode == kModeNoVias;
  if (movestart) {
    LedTracePoint *p = *list;
    double mx = p[*i].x + sx, my = p[*i].y + sy;  // a point of the moved line
    if (*i == 0 || len <= kZero) {
      if (openstart(list, count, cap, i, ux, uy, len, sx, sy, *i == 0 && st.startfollows) != 0)
        return -1;
    } else {
      bool adjusted = false, parallel = false;
      int j = *i;
      while (j >= 1) {
        p = *list;
        if (!corner(p[j - 1])) {  // arc neighbour: its end stays, a moved copy joins it
          if (j == *i) {
            if (insertcopy(list, count, cap, j + 1, j) != 0) return -1;
            ++*i;
            setpt((*list)[*i], mx, my);
          }
          parallel = false;
          break;
        }
        if (novias && j != *i && layersdiffer(p[j - 1].layer, p[j].layer)) break;
        double ex = p[j].x, ey = p[j].y, fx = p[j - 1].x, fy = p[j - 1].y, x = 0, y = 0;
        parallel = false;
        if (!meet(mx, my, ux, uy, ex, ey, fx, fy, &x, &y)) {
          if (adjusted) break;
          shift(p[j], sx, sy);
          parallel = true;
          --j;
          if (direct) break;
          continue;
        }
        if (!inworkspace(x, y)) break;
        setpt(p[j], x, y);
        adjusted = true;
        // A neighbour shorter than the trace's width (a small chamfer) lets the next one adjust.
        bool shortnb = std::fabs(fx - ex) + std::fabs(fy - ey) < p[j].width;
        if (direct || !shortnb) break;
        --j;
      }
      if (j == 0 && parallel) {
        // The collinear run reached the trace's start.
        if (st.startfollows) {
          shift((*list)[0], sx, sy);
        } else {
          if (insertcopy(list, count, cap, 1, 0) != 0) return -1;
          shift((*list)[1], sx, sy);
          ++*i;
        }
      }
    }
  }
  if (moveend) {
    LedTracePoint *p = *list;
    double mx = p[*i + 1].x + sx, my = p[*i + 1].y + sy;
    if (*i + 1 == *count - 1 || len <= kZero) {
      bool follows = *i + 1 == *count - 1 && st.endfollows;
      if (openend(list, count, cap, *i, ux, uy, len, sx, sy, follows) != 0) return -1;
    } else {
      bool adjusted = false, parallel = false;
      int j = *i + 1;
      while (j <= *count - 2) {
        p = *list;
        int last = *count - 1;
        if (!corner(p[j + 1])) {
          if (j == *i + 1) {
            if (insertcopy(list, count, cap, j, j) != 0) return -1;
            p = *list;
            p[j].width = p[*i].width, p[j].layer = p[*i].layer;
            setpt(p[j], mx, my);
          }
          parallel = false;
          break;
        }
        double ex = p[j].x, ey = p[j].y, fx = p[j + 1].x, fy = p[j + 1].y, x = 0, y = 0;
        if (j + 1 == last && same(p[j], p[j + 1]) && p[last].layer == -1) {
          // A via ending the trace with its doubled record: the via point moves along.
          shift(p[j], sx, sy);
          if (led_st().segmovemode & kModeFollow) shift(p[last], sx, sy);
          parallel = false;
          break;
        }
        bool farchange = layersdiffer(p[j].layer, p[j + 1].layer);
        if (novias && j != *i + 1 && farchange) break;
        parallel = false;
        if (!meet(mx, my, ux, uy, ex, ey, fx, fy, &x, &y)) {
          if (adjusted) break;
          shift(p[j], sx, sy);
          parallel = true;
          ++j;
          if (direct) break;
          continue;
        }
        if (!inworkspace(x, y)) break;
        setpt(p[j], x, y);
        adjusted = true;
        bool shortnb = std::fabs(fx - ex) + std::fabs(fy - ey) < p[j].width;
        if (direct || !shortnb || farchange) break;
        ++j;
      }
      if (j == *count - 1 && parallel) {
        int last = *count - 1;
        if (st.endfollows) {
          shift((*list)[last], sx, sy);
        } else {
          if (insertcopy(list, count, cap, last, last) != 0) return -1;
          LedTracePoint *q = *list;
          q[last].width = float(inwidth(q, last)), q[last].layer = inlayer(q, last);
          shift(q[last], sx, sy);
        }
      }
    }
  }
  return 0;
}

// ---- Temporary entries -------------------------------------------------------------------------

// A temporary via at (x, y) referring to the definition def (its count raised). Entry or -1.
int tempvia(double x, double y, int def) {
  auto *v = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), sizeof(LdmPoint)));
  if (!v) return -1;
  v->X = float(x), v->Y = float(y), v->ANGLE = 0;
  v->TREE = -1, v->LAYOFF = 0, v->MIRROR = 0, v->padflag = 0;
  int e = ldm_newentry(v, LDM_ITEM_UREF);
  if (e < 0) {
    utl_free(v);
    return -1;
  }
  ldm_entry(e)->REF = def;
  ldm_entry(def)->REFCNT++;
  return e;
}

// Releases a temporary entry (and what it refers to loses its count).
void tempdrop(int e) {
  if (e < 0) return;
  ldm_dropentry(e);
}

// A temporary path of the points with width and layer, no net. Entry or -1.
int temppath(const GeoPoint *pts, int n, double width, int layer) {
  auto *l = static_cast<LdmLine *>(ldm_allocrec(n, sizeof(LdmLine), sizeof(LdmPoint)));
  if (!l) return -1;
  l->WIDTH = float(width), l->LAYER = layer, l->TREE = -1, l->conmark = LDM_UNSET, l->PN = n;
  for (int k = 0; k < n; ++k) l->P[k] = pts[k];
  int e = ldm_newentry(l, LDM_ITEM_LINE);
  if (e < 0) utl_free(l);
  return e;
}

// Appends an entry with its level to the bundle check list. 0 or -1.
int checkadd(int entry, int level) {
  LedSegMoveState &st = led_segst();
  if (st.checkcount == st.checkcap) {
    int cap = st.checkcap + kCheckStep;
    int *e = new (std::nothrow) int[cap];
    int *l = new (std::nothrow) int[cap];
    if (!e || !l) {
      delete[] e;
      delete[] l;
      return -1;
    }
    std::copy(st.checkentry, st.checkentry + st.checkcount, e);
    std::copy(st.checklevel, st.checklevel + st.checkcount, l);
    delete[] st.checkentry;
    delete[] st.checklevel;
    st.checkentry = e, st.checklevel = l, st.checkcap = cap;
  }
  st.checkentry[st.checkcount] = entry;
  st.checklevel[st.checkcount] = level;
  ++st.checkcount;
  return 0;
}

// The via definition drawn at record j of the list (-1 none): the record's own (for record 1
// without one, that of record 0) when it connects the two layers, else the via for the two layers
// and the mean width, else the net's default via.
int viadefat(const LedTracePoint *p, int j, int lin, int lout, int net) {
  LedCmdHelpers &h = led_cmdhelpers();
  int own = p[j].viadef;
  if (own < 0 && j == 1) own = p[0].viadef;
  if (own >= 0 && h.viaconnects && h.viaconnects(own, lin, lout) == 1) return own;
  double mean = (inwidth(p, j) + p[j].width) / 2;
  int def = h.viafor ? h.viafor(lin, lout, net, mean) : -1;
  if (def >= 0) return def;
  def = h.viafor ? h.viafor(-1, -1, net, led_st().stdwidth) : -1;
  return def >= 0 ? def : -1;
}

// Calls f(j, def) for every record that gets a via: layer changes from record 1 on (the last
// record only when vias are kept), with "beibehalten" or a power net also the records carrying a
// via definition; a record that coincides with the one before it, which got a via, gets none (a
// run ending in a via doubles its via record). Records with a placed via get none.
template <class F>
int eachvia(const LedTracePoint *p, int count, int net, F f) {
  bool keep = led_st().viakeep != 0 || led_netonplane(net) == 1;
  int end = keep ? count - 1 : count - 2;
  int prev = -1;
  for (int j = 1; j <= end; ++j) {
    if (!corner(p[j])) continue;
    int lin = inlayer(p, j), lout = p[j].layer;
    bool change = layersdiffer(lin, lout);
    if (!change && !(keep && p[j].viadef >= 0)) continue;
    if (prev >= 0 && same(p[prev], p[j])) continue;
    LdmNode *placed = nullptr;
    LedCmdHelpers &h = led_cmdhelpers();
    if (h.viaat && h.viaat(p[j].x, p[j].y, lin, lout, 0, &placed) > 0) continue;
    int def = viadefat(p, j, lin, lout, net);
    if (def < 0 || !ldm_entry(def) || !ldm_entry(def)->data) continue;
    prev = j;
    if (f(j, def) != 0) return -1;
  }
  return 0;
}

// Draws one segment from record k (and the arc through record k + 1 when it is a centre).
void drawsegment(const LedTracePoint *p, int k, int arc, int fill, int mode, int adjusted) {
  const LedTracePoint &a = p[k];
  const LedTracePoint &b = arc ? p[k + 2] : p[k + 1];
  int layer = a.layer;
  if (!(led_layerclass(layer) == LED_LC_SIGNAL || layer == LDM_LAYER_TOP)) return;
  int colour = led_laycolor(layer);
  if (colour == 0) return;
  int stylelayer = layer;
  if (a.flags & 8)
    stylelayer = LDM_LAYER_ANCHORED;
  else if (a.flags & 1)
    stylelayer = LDM_LAYER_FIXED;
  int style = led_layfillmode(stylelayer, fill);
  int tmode = led_st().tracemode;
  if (arc) {
    const LedTracePoint &c = p[k + 1];
    int cw = c.type == GEO_PT_CW;
    if (a.width > kTol)
      led_showarctrace(a.x, a.y, b.x, b.y, c.x, c.y, cw, a.width, mode, tmode, layer, colour,
                       style);
    else
      vis_drawarc(a.x, a.y, c.x, c.y, b.x, b.y, cw, colour, mode);
    return;
  }
  if (same(a, b)) return;
  if (a.width > kTol)
    led_showtrace(a.x, a.y, b.x, b.y, a.width, style, colour, mode, tmode, adjusted, layer);
  else
    vis_drawline(a.x, a.y, b.x, b.y, colour, mode);
}

// Level of a placed element (its first connectivity level), -16384 when none.
int nodelevel(const LdmNode *n) {
  if (!n || n->LEVN < 1 || !n->levlist) return LDM_UNSET;
  return n->levlist[0];
}

// Net of a placed path: its own, else that of its level; -1 none.
int nodenet(const LdmNode *n) {
  if (!n) return -1;
  if (n->TREE >= 0) return n->TREE;
  int lev = nodelevel(n);
  if (lev >= 0 && lev < ldm_net.ntrees) return ldm_net.treemap[lev];
  return -1;
}

// Moves one bundle trace like the main one and draws it; with the split its moved copy joins the
// check list. 0 or -1.
int bundlefeedback(const LedBundleTrace &b, double x, double y, double dx, double dy, int adjusted,
                   int withsplit) {
  LedSegMoveState &st = led_segst();
  if (b.count < 2 || b.seg < 0 || b.seg >= b.count - 1) return 0;
  LedTracePoint *p = nullptr;
  int n = 0, cap = 0;
  if (led_tpcopy(b.pts, b.count, &p, &n, &cap) != 0) return -1;
  int level = nodelevel(b.elem);
  int layer = b.layer != LDM_UNSET ? b.layer : p[b.seg].layer;
  // The move runs for the bundle trace's net and ends, which stay in place.
  int savednet = st.net, savedstart = st.startfollows, savedend = st.endfollows;
  st.net = b.net, st.startfollows = st.endfollows = 0;
  int r = led_segmove(&p, &n, &cap, b.seg, level, x, y, dx, dy, layer, b.width, 0);
  st.net = savednet, st.startfollows = savedstart, st.endfollows = savedend;
  if (r == 0) {
    int savedlevel = led_dc.tracelevel;
    led_dc.tracelevel = level;
    r = led_drawtracelist(p, n, b.net, 3, adjusted);
    led_dc.tracelevel = savedlevel;
  }
  if (r == 0 && withsplit) r = led_tracevias(p, n, b.net, level);
  led_tpfree(&p, &n);
  return r;
}

}  // namespace

LedTraceWork &led_tracework() {
  static LedTraceWork w;
  return w;
}

LedSegMoveState &led_segst() {
  static LedSegMoveState s;
  return s;
}

void led_segreset() {
  LedTraceWork &w = led_tracework();
  led_tpfree(&w.pts, &w.count);
  w.capacity = 0;
  led_tempfree();
  LedSegMoveState &st = led_segst();
  for (int k = 0; k < st.bundlecap; ++k) led_tpfree(&st.bundle[k].pts, &st.bundle[k].count);
  delete[] st.bundle;
  delete[] st.checkentry;
  delete[] st.checklevel;
  st = LedSegMoveState{};
}

int led_segmove(LedTracePoint **list, int *count, int *capacity, int seg, int level, double tx,
                double ty, double dx, double dy, int layer, double width, int publish) {
  LedSegMoveState &st = led_segst();
  if (!list || !*list || seg < 0 || seg > *count - 2) return 0;
  LedTracePoint *p = *list;
  int i = seg;
  double ux = double(p[i + 1].x) - p[i].x, uy = double(p[i + 1].y) - p[i].y;
  double len = std::hypot(ux, uy);
  double vx = 0, vy = 0;
  if (len > kZero) {
    ux /= len, uy /= len;
    vx = -uy, vy = ux;
  } else if (std::hypot(dx, dy) > kZero) {
    // A segment of no length moves with the whole move.
    double ml = std::hypot(dx, dy);
    vx = dx / ml, vy = dy / ml;
    ux = vy, uy = -vx;
  } else {
    ux = 1, uy = 0, vx = 0, vy = 1;
  }
  double e = vx * dx + vy * dy;
  double sx = e * vx, sy = e * vy;
  if (publish) st.shiftx = sx, st.shifty = sy;
  int movestart = 1, moveend = 1;
  if (len > kZero && split(list, count, capacity, &i, level, tx, ty, ux, uy, len, sx, sy, layer,
                           width, &movestart, &moveend) != 0) {
    vis_errnomem();
    return -1;
  }
  int mode = led_st().segmovemode & kModeMask;
  int r = 0;
  if (mode == kModeWith && !st.keepends) {
    r = movewith(list, count, capacity, &i, vx, vy, e, sx, sy, movestart, moveend);
  } else if ((mode == kModeAdjust || mode == kModeNoVias || mode == kModeDirect) && !st.keepends) {
    r = adjust(list, count, capacity, &i, mode, ux, uy, len, sx, sy, movestart, moveend);
  } else {
    // Plain move (mode 0 or kept ends): fixed trace ends stay, joined by a new segment.
    if (i == 0 && (st.keepends || !st.startfollows) && movestart) {
      // The stay record keeps the via; the moving copy has none.
      if (insertcopy(list, count, capacity, 1, 0) != 0) r = -1;
      if (r == 0) i = 1;
    }
    if (r == 0 && i + 1 == *count - 1 && (st.keepends || !st.endfollows) && moveend) {
      int last = *count - 1;
      if (insertcopy(list, count, capacity, last, last) != 0) r = -1;
      if (r == 0) {
        LedTracePoint *q = *list;
        q[last].width = q[i].width, q[last].layer = q[i].layer;
      }
    }
    if (r == 0) {
      if (movestart) shift((*list)[i], sx, sy);
      if (moveend) shift((*list)[i + 1], sx, sy);
    }
  }
  if (r != 0) {
    vis_errnomem();
    return -1;
  }
  p = *list;
  assert(i >= 0 && i + 1 < *count);
  if (layer != LDM_UNSET) {
    if (p[i].layer != layer) {
      clearvia(p[i]);
      clearvia(p[i + 1]);
    }
    p[i].layer = layer;
  }
  if (width >= 0) p[i].width = float(width);
  led_simplifytrace(list, count, st.net);
  if (!*list) *capacity = 0;
  return 0;
}

int led_segmovefeedback(int seg, double x, double y, int layer, double width, int adjusted,
                        double *length) {
  LedSegMoveState &st = led_segst();
  const LedTraceWork &w = led_tracework();
  if (length) *length = 0;
  if (!w.pts || seg < 0 || seg > w.count - 2) return 0;
  LedTracePoint *p = nullptr;
  int n = 0, cap = 0;
  if (led_tpcopy(w.pts, w.count, &p, &n, &cap) != 0) return -1;
  double dx = x - w.pts[seg].x, dy = y - w.pts[seg].y;
  int level = led_st().tracelevel;
  int r = led_segmove(&p, &n, &cap, seg, level, x, y, dx, dy, layer, width, 1);
  if (r == 0) r = led_drawtracelist(p, n, st.net, 3, adjusted);
  if (r == 0 && length) *length = led_tracelength(p, n, -1, 0, st.net);
  bool withsplit = led_st().segsplit && st.bundlecount > 0;
  // With the split, the moved main trace is what the bundle's jogs must clear.
  if (r == 0 && withsplit) r = led_tracevias(p, n, st.net, level);
  led_tpfree(&p, &n);
  for (int k = 0; r == 0 && k < st.bundlecount; ++k)
    r = bundlefeedback(st.bundle[k], x, y, dx, dy, adjusted, withsplit);
  led_tempfree();
  return r == 0 ? 0 : -1;
}

int led_drawtracelist(const LedTracePoint *list, int count, int net, int mode, int adjusted) {
  if (!list || count < 2) return 0;
  const LedSegMoveState &st = led_segst();
  int fill = st.bundlecount > 0 && led_st().bundlesel == 0 ? 387 : 1;
  led_colors().drawmode = mode;  // the layer fill modes follow the draw mode
  for (int k = 0; k + 1 < count;) {
    if (!corner(list[k])) {  // a stray centre: no segment starts there
      ++k;
      continue;
    }
    bool arc = k + 2 < count && !corner(list[k + 1]);
    drawsegment(list, k, arc, fill, mode, adjusted);
    k += arc ? 2 : 1;
  }
  return eachvia(list, count, net, [&](int j, int def) {
    int e = tempvia(list[j].x, list[j].y, def);
    if (e < 0) {
      vis_errnomem();
      return -1;
    }
    int r = led_drawdefat(e, mode, 0, 0);
    tempdrop(e);
    return r;
  });
}

void led_segmovepts(double px, double py, double dirx, double diry, double nx, double ny,
                    const LedRubberTrace *rec, LedSegLists *out) {
  assert(rec && out);
  *out = LedSegLists{};
  double e = nx * (px - rec->ax) + ny * (py - rec->ay);
  double sx = e * nx, sy = e * ny;
  int mode = led_st().segmovemode & kModeMask;
  auto pt = [](double x, double y, int type = GEO_PT_CORNER) {
    return GeoPoint{float(x), float(y), static_cast<signed char>(type)};
  };
  double a2x = rec->ax + sx, a2y = rec->ay + sy, b2x = rec->bx + sx, b2y = rec->by + sy;
  bool arc1 = rec->arc1 == 1 || rec->arc1 == 2, arc2 = rec->arc2 == 1 || rec->arc2 == 2;
  if (mode == kModeWith) {
    LedSegPts in{rec->ax, rec->ay, rec->aux1x, rec->aux1y, rec->aux2x, rec->aux2y,
                 rec->bx, rec->by, rec->aux3x, rec->aux3y, rec->aux4x, rec->aux4y};
    LedSegPts o{};
    int along1 = 0, along2 = 0;
    led_segmoveshift(in, sx, sy, &o, &along1, &along2);
    out->pre[out->npre++] = pt(rec->aux1x, rec->aux1y);
    if (!along1) {
      out->pre[out->npre++] = pt(o.a1x, o.a1y);
      if (arc1) out->pre[out->npre++] = pt(o.a2x, o.a2y, rec->arc1);
    }
    out->pre[out->npre++] = pt(o.ax, o.ay);
    out->post[out->npost++] = pt(o.bx, o.by);
    if (!along2) {
      if (arc2) out->post[out->npost++] = pt(o.a4x, o.a4y, rec->arc2);
      out->post[out->npost++] = pt(o.a3x, o.a3y);
    }
    out->post[out->npost++] = pt(rec->aux3x, rec->aux3y);
  } else {
    if (mode == kModeAdjust || mode == kModeNoVias || mode == kModeDirect) {
      const LedTraceWork &w = led_tracework();
      int first = rec->pointindex == 0;
      int last = rec->pointindex >= 0 && rec->pointindex == w.count - 2;
      led_segmoveends(rec->ax, rec->ay, rec->aux1x, rec->aux1y, first, rec->bx, rec->by, rec->aux3x,
                      rec->aux3y, last, px, py, dirx, diry, sx, sy, &a2x, &a2y, &b2x, &b2y);
    }
    out->pre[out->npre++] = pt(rec->aux1x, rec->aux1y);
    out->pre[out->npre++] = pt(a2x, a2y);
    out->post[out->npost++] = pt(b2x, b2y);
    out->post[out->npost++] = pt(rec->aux3x, rec->aux3y);
  }
  out->mov[0] = pt(a2x, a2y);
  out->mov[1] = pt(b2x, b2y);
  out->nmov = 2;
  auto collapse = [](const GeoPoint *l, int *n) {
    if (*n == 2 && same(l[0].x, l[0].y, l[1].x, l[1].y)) *n = 0;
  };
  collapse(out->pre, &out->npre);
  collapse(out->mov, &out->nmov);
  collapse(out->post, &out->npost);
  out->a2x = a2x, out->a2y = a2y, out->b2x = b2x, out->b2y = b2y;
}

double led_piecelen(const LedTracePoint *pts, int count, double ux, double uy, double vx, double vy,
                    int layer, int index, int dir) {
  double len = std::hypot(vx - ux, vy - uy);
  if (!pts || index < 0) return len;
  int a = dir == 0 ? index - 1 : index + 1;  // the adjoining segment runs from a to a + 1
  if (a < 0 || a + 1 >= count) return len;
  const LedTracePoint &s = pts[a], &t = pts[a + 1];
  if (!corner(s) || !corner(t) || s.layer != layer) return len;
  double sx = double(t.x) - s.x, sy = double(t.y) - s.y;
  double cross = (vx - ux) * sy - (vy - uy) * sx;
  if (std::fabs(cross) > kTol) return len;
  return len + std::hypot(sx, sy);
}

int led_pickpathseg(LdmNode **elem, double x, double y, double dx, double dy, int layer) {
  if (elem) *elem = nullptr;
  double tol = led_picktol();
  double dl = std::hypot(dx, dy);
  double ddx = dl > kZero ? dx / dl : 0, ddy = dl > kZero ? dy / dl : 0;
  int best = -1;
  bool bestpar = false;
  double bestd = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *en = ldm_entry(n->POOL);
    if (!en || en->TYP != LDM_ITEM_LINE || !en->data) continue;
    const LdmLine *l = static_cast<const LdmLine *>(en->data);
    if (l->LAYER != layer) continue;
    for (int k = 0; k + 1 < l->PN; ++k) {
      const GeoPoint &a = l->P[k], &b = l->P[k + 1];
      if (a.type != GEO_PT_CORNER || b.type != GEO_PT_CORNER) continue;
      double sx = double(b.x) - a.x, sy = double(b.y) - a.y, sl2 = sx * sx + sy * sy;
      double t = sl2 > kZero ? ((x - a.x) * sx + (y - a.y) * sy) / sl2 : 0;
      t = std::fmin(std::fmax(t, 0.0), 1.0);
      double d = std::hypot(x - (a.x + t * sx), y - (a.y + t * sy));
      if (d > tol) continue;
      bool par = false;
      if (sl2 > kZero && dl > kZero) {
        double sl = std::sqrt(sl2), wx = sx / sl, wy = sy / sl;
        par = samedir(wx, wy, ddx, ddy) || samedir(wx, wy, -ddx, -ddy);
      }
      if (best < 0 || (par && !bestpar) || (par == bestpar && d < bestd)) {
        best = k, bestpar = par, bestd = d;
        if (elem) *elem = n;
      }
    }
  }
  return best;
}

int led_bundlenew() {
  LedSegMoveState &st = led_segst();
  if (st.bundlecount == st.bundlecap) {
    int cap = st.bundlecap + kBundleStep;
    auto *b = new (std::nothrow) LedBundleTrace[cap];
    if (!b) return -1;
    std::copy(st.bundle, st.bundle + st.bundlecount, b);
    delete[] st.bundle;
    st.bundle = b, st.bundlecap = cap;
  }
  st.bundle[st.bundlecount] = LedBundleTrace{};
  return st.bundlecount++;
}

int led_bundlefill(int rec, LdmNode *elem, int seg) {
  LedSegMoveState &st = led_segst();
  if (rec < 0 || rec >= st.bundlecount || !elem) return -1;
  LedBundleTrace &b = st.bundle[rec];
  const LdmEntry *en = ldm_entry(elem->POOL);
  if (!en || !en->data) return -1;
  led_tpfree(&b.pts, &b.count);
  b.capacity = 0;
  b.seg = seg, b.elem = elem, b.net = nodenet(elem);
  if (en->TYP != LDM_ITEM_LINE) {
    b.width = led_st().stdwidth;
    b.layer = LDM_UNSET;
    return 0;
  }
  const LdmLine *l = static_cast<const LdmLine *>(en->data);
  b.width = l->WIDTH;
  b.layer = l->LAYER;
  for (int k = 0; k < l->PN; ++k) {
    int i = led_tpadd(&b.pts, &b.count, &b.capacity);
    if (i < 0) {
      led_tpfree(&b.pts, &b.count);
      b.capacity = 0;
      return -1;
    }
    LedTracePoint &r = b.pts[i];
    r.x = l->P[k].x, r.y = l->P[k].y, r.type = l->P[k].type;
    r.width = l->WIDTH, r.layer = l->LAYER, r.tmpl = elem;
    r.flags = static_cast<signed char>(elem->flags & 0x0B);
  }
  return 0;
}

int led_tracevias(const LedTracePoint *list, int count, int net, int level) {
  if (!list || count < 2) return 0;
  // Paths: stretches of one layer and width.
  GeoPoint *pts = new (std::nothrow) GeoPoint[count];
  if (!pts) {
    vis_errnomem();
    return -1;
  }
  int r = 0;
  for (int k = 0; r == 0 && k + 1 < count;) {
    int first = k, n = 0;
    pts[n++] = GeoPoint{list[k].x, list[k].y, static_cast<signed char>(GEO_PT_CORNER)};
    while (k + 1 < count) {
      const LedTracePoint &nx = list[k + 1];
      bool centre = !corner(nx);
      pts[n++] = GeoPoint{nx.x, nx.y, nx.type};
      ++k;
      if (centre) continue;
      if (k + 1 >= count || list[k].layer != list[first].layer ||
          std::fabs(list[k].width - list[first].width) > kTol)
        break;
    }
    int layer = list[first].layer;
    if (n >= 2 && (led_layerclass(layer) == LED_LC_SIGNAL || layer == LDM_LAYER_TOP)) {
      int e = temppath(pts, n, list[first].width, layer);
      if (e < 0 || checkadd(e, level) != 0) {
        tempdrop(e);
        r = -1;
      }
    }
  }
  delete[] pts;
  if (r == 0)
    r = eachvia(list, count, net, [&](int j, int def) {
      int e = tempvia(list[j].x, list[j].y, def);
      if (e < 0 || checkadd(e, level) != 0) {
        tempdrop(e);
        return -1;
      }
      return 0;
    });
  if (r != 0) vis_errnomem();
  return r;
}

void led_tempfree() {
  LedSegMoveState &st = led_segst();
  for (int k = 0; k < st.checkcount; ++k) {
    LdmEntry *e = ldm_entry(st.checkentry[k]);
    if (e && e->data) e->REFCNT--;
  }
  if (st.checkcount > 0) ldm_freeunused();
  st.checkcount = 0;
}
