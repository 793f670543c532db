// Connection routing: the obstacle test of a candidate segment and the search for the cheapest
// route of at most three axis-parallel segments between two points.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "geo_poly.h"
#include "led_state.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_net.h"
#include "sed_netupd.h"
#include "sed_pintest.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_text.h"
#include "sed_walk.h"
#include "vis_mbox.h"

// Finds and adds a route of up to three horizontal or vertical segments joining two points.
// sed_routecon converts the points, brings the nets up to date, notes free ends and runs
// sed_routesearch, which slides a middle segment along the grid and prices each candidate. Pricing
// walks the elements near a segment, and the walk callbacks report blocks and penalties through
// the one scratch record, because their signatures have no room for the route. So sed_routeend
// must set the end points before sed_segobstacle runs. Only after a successful search does
// sed_routeadd change the plan, and stubs at former free ends are tidied last.
int sed_routenearplain = 0;

// The record is built on the first call and lives until the program ends. Each caller gets the
// same object, so a search started inside another one would overwrite its end points, segment and
// cost.
SedRouteScratch &sed_routescratch() {
  static SedRouteScratch s;
  return s;
}

int sed_tocon(double v) { return sed_conint(std::floor(v * SED_UNITCON + 0.5)); }

void sed_conredraw(SedNode *node, int mode) { sed_drawnode(node, mode); }

int sed_netsync() {
  int before = vis_outofmem, save = sed_elem.conmode;
  // The out-of-memory flag is cleared so that afterwards it tells about this call alone; the
  // earlier value is merged back below, so a failure noted before is not lost.
  vis_outofmem = 0;
  sed_elem.conmode = 0;
  // The engines' own changes are not known to the update yet. Between them the engines need only
  // which points share a net: the partition is flooded again where it changed, and the names and
  // numbers are left to the calling command's update. Before the first change (the nets those of
  // an unchanged live chain in this mode) the update runs as after any command.
  int r;
  if (sed_netcurrent(0)) {
    r = sed_netupdate();
  } else {
    r = sed_netpartition();
    if (r < 0) vis_errnomem();
  }
  sed_elem.conmode = save;
  // A negative result counts as a failure only together with the memory flag; any other negative
  // result lets the caller go on.
  bool nomem = r < 0 && vis_outofmem;
  vis_outofmem |= before;
  return nomem ? -1 : 0;
}

namespace {

// The one non-fixed segment that ends at (x, y) (no other segment there): true with its node,
// index and end points.
bool onestub(int x, int y, SedNode **node, int *seg, int *e) {
  // The count at the point must be exactly one, so a second segment there rules the stub out. The
  // end comparison below then rejects a single segment that merely passes through the point.
  if (sed_conatpoint(x, y, 1, node, seg) != 1 || !*node) return false;
  if (sed_consegends(*node, *seg, &e[0], &e[1], &e[2], &e[3]) != 0) return false;
  auto *l = static_cast<SedConLine *>(sed_objrec((*node)->object, SED_OBJ_CONLINE));
  if (l->segs[*seg].flags & SED_SEG_GLUED) return false;
  return (e[0] == x && e[1] == y) || (e[2] == x && e[3] == y);
}

}  // namespace

// sed_routecon asks this before it adds the route, since a new segment starting at the point could
// no longer be told from the stub.
int sed_freeend(int x, int y) {
  SedNode *node = nullptr;
  int seg = -1, e[4];
  if (!onestub(x, y, &node, &seg, e)) return 0;
  // a pin there, or another element's connection, makes it no free end
  return sed_pointconnects(x * SED_CONUNIT, y * SED_CONUNIT) == 1 ? 0 : 1;
}

int sed_stubtidy(int x, int y, int ox, int oy, int busaware) {
  SedNode *node = nullptr;
  int seg = -1, e[4];
  // The point is examined afresh here, so a route that left the stub at an angle gives two
  // segments at the point and nothing is deleted.
  if (!onestub(x, y, &node, &seg, e)) return 0;
  auto *l = static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE));
  int x1 = e[0], y1 = e[1], x2 = e[2], y2 = e[3];
  // never the segment that reaches the route's other end
  if (std::min(x1, x2) <= ox && ox <= std::max(x1, x2) && std::min(y1, y2) <= oy &&
      oy <= std::max(y1, y2))
    return 0;
  int r;
  if (busaware && l->segs[seg].bus) {
    int px = x, py = y;
    r = sed_cutsegtotaps(node, seg, &px, &py);
    // The cut reports 1 when a part with taps remains, which is a success here, so only a negative
    // result is passed on as an error.
    r = r < 0 ? -1 : 0;
  } else {
    r = sed_delconseg(node, seg, 1, 0, sed_conredraw);
  }
  if (r != 0 && r != 1) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

namespace {

SedRouteScratch &S() { return sed_routescratch(); }

// This lands one below the rounded value and highcon one above it, except that highcon adds
// nothing on an exact half. A scaled 10.2 rounds to 10 and gives 9 and 11, so an element box
// reaches at least to the rounded position of its edges.
int lowcon(double v) { return sed_conint(std::floor(v * SED_UNITCON - 0.5)); }
int highcon(double v) { return sed_conint(std::ceil(v * SED_UNITCON + 0.5)); }

// The comparisons are inclusive, so boxes that only touch overlap. A segment's box has no width or
// no height, and a strict test would miss contacts along its line.
bool overlaps(const int *a, const int *b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}
bool inbox(const int *b, int x, int y) { return b[0] <= x && x <= b[2] && b[1] <= y && y <= b[3]; }

void penalty(const int *b) {
  // The mark is set even if the box lies beside the segment and adds nothing. It tells
  // sed_segobstacle that the element has shown an area of its own, so its whole box is not
  // charged.
  S().penalized = 1;
  sed_boxpenalty(b[2], b[0], b[1], b[3]);
}

// The box (connection units, widened outward) of an element-coordinate box.
void tocon(double minx, double miny, double maxx, double maxy, int *b) {
  b[0] = lowcon(minx), b[1] = lowcon(miny), b[2] = highcon(maxx), b[3] = highcon(maxy);
}

int obstmacro(SedMacro *macro, int index, int inside, const char *name, int *pinnet, int *busnet) {
  return sed_rtsymorient(macro, index, inside, name, pinnet, busnet);
}

int obstpoly(SedPoly *poly, const GeoPoint *points, int, int *, int, int) {
  SedRouteScratch &s = S();
  if (poly->subtype == 1 || poly->count < 1) return 0;
  int type = poly->type;
  bool line = type == SED_POLY_LINE || type == SED_POLY_DOTLINE;
  // A line is tested by its real course against the segment's rectangle, closed by repeating the
  // first corner. By its bounding box alone, a long diagonal would charge segments that never meet
  // it.
  if (line) {
    double r[4] = {s.segbox[0] * SED_CONUNIT, s.segbox[1] * SED_CONUNIT, s.segbox[2] * SED_CONUNIT,
                   s.segbox[3] * SED_CONUNIT};
    GeoPoint rect[5] = {{static_cast<float>(r[0]), static_cast<float>(r[1]), 0},
                        {static_cast<float>(r[2]), static_cast<float>(r[1]), 0},
                        {static_cast<float>(r[2]), static_cast<float>(r[3]), 0},
                        {static_cast<float>(r[0]), static_cast<float>(r[3]), 0},
                        {static_cast<float>(r[0]), static_cast<float>(r[1]), 0}};
    int c = geo_polycross(&s.work, points, poly->count, rect, 5);
    if (c < 0) return c == -2 ? -1 : 0;
    if (c == 0) return 0;
  }
  if (geo_polybox(&s.work, points, poly->count) != 0) return 0;
  GeoBox g = s.work.box;
  // Half the line width is added on each side, so the charged area covers the drawn stroke and not
  // just its centre line.
  if (line && poly->width > 0) {
    double h = poly->width / 2;
    g.xmin -= h, g.ymin -= h, g.xmax += h, g.ymax += h;
  }
  int b[4];
  tocon(g.xmin, g.ymin, g.xmax, g.ymax, b);
  if (type == SED_POLY_CONTACT) {
    // A contact area holding either route end is where the route wants to connect, so it neither
    // blocks nor costs. Any other contact area touching the segment blocks it.
    if (inbox(b, s.p1x, s.p1y) || inbox(b, s.p2x, s.p2y)) return 0;
    if (overlaps(b, s.segbox)) {
      s.blocked = 1;
      return 1;
    }
    return 0;
  }
  if (!line) b[0]--, b[1]--, b[2]++, b[3]++;
  penalty(b);
  return 0;
}

int obsttext(SedText *text, double x, double y, double angle, int mirror, double size,
             const char *shown, int, int cls, int) {
  if (!shown || !*shown || (text->mode & 1) || std::fabs(size) <= 0.01) return 0;
  if (cls == SED_CLASS_MARKER && std::strcmp(shown, "#") == 0) return 0;
  const SedRtState &rt = sed_rtstate();
  // A text limited to certain variants counts only if it shares a bit with both the rotation and
  // the mirror mask, which walkone sets before each walk.
  if (text->rotvis != SED_ALLVARIANTS &&
      (!(text->rotvis & rt.rotmask) || !(text->rotvis & rt.mirmask)))
    return 0;
  double x1, y1, x2, y2;
  if (sed_textbox(x, y, angle, mirror, text->mode, size, text->width, shown, &x1, &y1, &x2, &y2) !=
      0)
    return 0;
  int b[4];
  tocon(x1, y1, x2, y2, b);
  // Two levels below the walk's base, such texts get a box drawn in by 2 on each side, more than
  // the outward rounding added. If a small box turns inside out across the segment, no position
  // passes the range test in sed_boxpenalty and it costs nothing.
  if (sed_walk.depth - sed_walk.base == 2 && !(text->mode & 6))
    b[0] += 2, b[1] += 2, b[2] -= 2, b[3] -= 2;
  penalty(b);
  return 0;
}

// Labels on a connection line (the bus tap labels): block without the symbol check, else cost.
int obstlabel(SedMacro *macro, int, int, const char *, int *, int *) {
  SedRouteScratch &s = S();
  // Returning 1 enters the macro, so labels nested inside others are reached as well.
  if (macro->cls != SED_CLASS_LABEL) return 1;
  const SedXform *t = sed_xformtop();
  if (!t) return 0;
  double x1, y1, x2, y2;
  if (sed_xformbox(t->x, t->y, t->angle, t->mirror, macro->ox, macro->oy, macro->x1, macro->y1,
                   macro->x2, macro->y2, &x1, &y1, &x2, &y2) != 0)
    return 0;
  int b[4];
  tocon(x1, y1, x2, y2, b);
  if (!overlaps(b, s.segbox)) return 0;
  bool leaves = inbox(b, s.segbox[0], s.segbox[1]) && !inbox(b, s.segbox[2], s.segbox[3]);
  bool encloses =
      b[0] <= s.endbox[0] && b[1] <= s.endbox[1] && b[2] >= s.endbox[2] && b[3] >= s.endbox[3];
  // Without the symbol check a label blocks unless the segment's low corner lies in it and the
  // high corner outside, or it holds both route ends. The -1 only stops the walk; sed_segobstacle
  // reads the blocked mark first and so does not take it for a failure.
  if (!s.symcheck && !leaves && !encloses) {
    s.blocked = 1;
    return -1;
  }
  penalty(b);
  return 0;
}

// Walks one node or object for the obstacle test: 0 free, 1 blocked, -1 failure.
int walkone(SedNode *node, int object) {
  SedRouteScratch &s = S();
  s.blocked = 0;
  s.penalized = 0;
  SedRtState &rt = sed_rtstate();
  rt.rotmask = 1, rt.mirmask = 32;
  int r = node ? sed_walkobject(node, 0, 0, 0, 0, obstmacro, nullptr, obstpoly, obsttext)
               : sed_walkindex(object, 0, 0, 0, 0, obstmacro, nullptr, obstpoly, obsttext);
  // The mark is tested before the walk result, because a callback that blocks also ends the walk
  // with a nonzero value.
  if (s.blocked) return 1;
  return r != 0 ? -1 : 0;
}

}  // namespace

void sed_routeend(int x1, int y1, int x2, int y2) {
  SedRouteScratch &s = S();
  s.p1x = x1, s.p1y = y1, s.p2x = x2, s.p2y = y2;
  s.endbox[0] = std::min(x1, x2), s.endbox[1] = std::min(y1, y2);
  s.endbox[2] = std::max(x1, x2), s.endbox[3] = std::max(y1, y2);
}

// The segment's fixed coordinate must lie within the box, edges included; then the shared stretch
// is charged. A horizontal segment from 0 to 100 at y 10 that crosses a box from x 20 to 40 and y
// 5 to 15 runs 20 units inside and pays 100.
void sed_boxpenalty(int xmax, int xmin, int ymin, int ymax) {
  SedRouteScratch &s = S();
  int sum = 0;
  if (s.sy1 == s.sy2) {
    if (s.sy1 < ymin || s.sy1 > ymax) return;
    sed_intervalsum(std::min(s.sx1, s.sx2), 5, std::max(s.sx1, s.sx2), xmax, xmin, &sum);
  } else {
    if (s.sx1 < xmin || s.sx1 > xmax) return;
    sed_intervalsum(std::min(s.sy1, s.sy2), 5, std::max(s.sy1, s.sy2), ymax, ymin, &sum);
  }
  if (sum > 0) s.cost += sum;  // a box beside the segment costs nothing
}

int sed_segobstacle(int x1, int y1, int x2, int y2, int extra, int drag, int symcheck,
                    double *cost) {
  SedRouteScratch &s = S();
  s.sx1 = x1, s.sy1 = y1, s.sx2 = x2, s.sy2 = y2;
  s.segbox[0] = std::min(x1, x2), s.segbox[1] = std::min(y1, y2);
  s.segbox[2] = std::max(x1, x2), s.segbox[3] = std::max(y1, y2);
  s.symcheck = symcheck;
  // One of the two differences is zero for an axis-parallel segment, so the sum is its length.
  // Penalties are added to it during the walk.
  s.cost = (s.segbox[2] - s.segbox[0]) + (s.segbox[3] - s.segbox[1]);
  const std::vector<SedNode *> *near = s.near;
  size_t next = 0;
  // Within a search the prepared list replaces the chain; without one, as when the test is called
  // alone, the whole live chain is walked.
  for (SedNode *n = near ? nullptr : sed_fig.head;; n = near ? nullptr : n->next) {
    if (near) {
      if (next >= near->size()) break;
      n = (*near)[next++];
    } else if (!n) {
      break;
    }
    if (!n->boxok || !overlaps(n->box, s.segbox)) continue;
    SedObject *o = sed_obj(n->object);
    if (!o) continue;
    if (o->kind == SED_OBJ_CONLINE) {
      s.blocked = 0;
      int r = sed_walkobject(n, 0, 0, 0, 0, obstlabel, nullptr, nullptr, nullptr);
      if (s.blocked) return 1;
      if (r != 0) return -1;
      continue;
    }
    bool startsinside = inbox(n->box, x1, y1) && !inbox(n->box, x2, y2);
    bool encloses = n->box[0] < s.endbox[0] && n->box[1] < s.endbox[1] && n->box[2] > s.endbox[2] &&
                    n->box[3] > s.endbox[3];
    // Without the symbol check a named placement is passed over, unless the segment leads out of
    // its box or the box strictly surrounds both route ends.
    if (!symcheck && o->kind == SED_OBJ_NAMEDPLACE && !startsinside && !encloses) continue;
    int r = walkone(n, -1);
    if (r != 0) return r;
    // A placement whose parts gave no penalty is charged by its whole box, widened by one unit, so
    // that crossing it is never free.
    if (o->kind == SED_OBJ_PLACE && !s.penalized) {
      int b[4] = {n->box[0] - 1, n->box[1] - 1, n->box[2] + 1, n->box[3] + 1};
      sed_boxpenalty(b[2], b[0], b[1], b[3]);
    }
  }
  if (extra >= 0) {
    int r = walkone(nullptr, extra);
    if (r != 0) return r;
  }
  SedFollowState &f = sed_followstate();
  if (drag >= 0 && drag < f.ndrags) {
    // The anchor of another drag record on the segment blocks when its net differs, since the
    // route would touch a connection still to be rerouted. Anchors of the same net may be crossed.
    for (int k = 0; k < f.ndrags; k++) {
      const SedConDrag &d = f.drags[k];
      if (k != drag && inbox(s.segbox, d.ancx, d.ancy) && d.net != f.drags[drag].net) return 1;
    }
  }
  // The caller's sum grows only for a free segment; each earlier return leaves it untouched.
  if (cost) *cost += s.cost;
  return 0;
}

// ---- The search ------------------------------------------------------------------------------

namespace {

// The nodes near the search box for the time of one search (see SedRouteScratch::near).
// The live nodes whose boxes meet the box: from the connectivity's cell index where it is current
// (without the connection lines without taps, which have no labels to meet), else by a walk of
// the live chain. Throws std::bad_alloc.
void nearnodes(const int *box, std::vector<SedNode *> *out) {
  if (sed_routenearplain == 0 && sed_netgridnear(box, out)) {
    S().indexed++;
    return;
  }
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (n->boxok && overlaps(n->box, box)) out->push_back(n);
}

// Keeps the scratch pointer set exactly as long as the list exists. The destructor clears it on
// every exit from the search, including an exception, so a later obstacle test does not read a
// dead list. If collecting the nodes throws, the pointer has not been set yet. Copying is barred
// because the pointer refers to this object's own list.
class NearNodes {
 public:
  explicit NearNodes(const int *box) {
    nearnodes(box, &list_);
    S().near = &list_;
  }
  ~NearNodes() { S().near = nullptr; }
  NearNodes(const NearNodes &) = delete;
  NearNodes &operator=(const NearNodes &) = delete;

 private:
  std::vector<SedNode *> list_;
};

int search(SedRouteSearch &q);

}  // namespace

int sed_routesearch(SedRouteSearch &q) {
  try {
    // the candidates' box: the search box with both end points (a cut box may leave them out)
    const int box[4] = {std::min({q.box[0], q.p1x, q.p2x}), std::min({q.box[1], q.p1y, q.p2y}),
                        std::max({q.box[2], q.p1x, q.p2x}), std::max({q.box[3], q.p1y, q.p2y})};
    NearNodes near(box);
    return search(q);
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

namespace {

int search(SedRouteSearch &q) {
  sed_routeend(q.p1x, q.p1y, q.p2x, q.p2y);
  bool routemode = (sed_ipar(SED_IP_ROUTING) & 4) != 0;
  // The first middle position gives the simplest path. With P1 (10, 20) and P2 (50, 80), a
  // vertical middle starts at x 10: A falls on P1, B is (10, 80), and two segments remain. If the
  // ends share a coordinate, the first candidate of either orientation is the straight line.
  int cx = q.p1y == q.p2y ? q.p2x : q.p1x, cy = q.p1x == q.p2x ? q.p2y : q.p1y;
  q.found = 0;
  for (int v = 0; v < 4; v++) {
    bool vm, sym;
    // Route mode keeps one orientation and runs both directions first without the symbol check,
    // then with it. Otherwise variants 0 and 1 have a vertical middle, 2 and 3 a horizontal one,
    // all with the check.
    if (routemode) {
      vm = q.middle >= 0 ? q.middle == 1 : !q.wide;
      sym = v >= 2;
    } else {
      vm = v < 2;
      sym = true;
    }
    int axis = vm ? 0 : 1;
    double g = (axis ? led_st().gridy : led_st().gridx) * SED_UNITCON;
    int from = vm ? q.p1x : q.p1y, to = vm ? q.p2x : q.p2y;
    bool up = to > from;
    // Even variants step from the start toward P2 and odd ones away from it, so together they
    // cover both sides of the start position.
    if (v % 2) up = !up;
    int m = vm ? cx : cy;
    for (bool first = true;; first = false) {
      if (!first) {
        if (g <= 0.01) return 1;
        m = sed_gridstep(m, axis, up);
        if (vm ? (m < q.box[0] || m > q.box[2]) : (m < q.box[1] || m > q.box[3])) break;
      }
      int ax = vm ? m : q.p1x, ay = vm ? q.p1y : m, bx = vm ? m : q.p2x, by = vm ? q.p2y : m;
      const int segs[3][4] = {{q.p1x, q.p1y, ax, ay}, {ax, ay, bx, by}, {bx, by, q.p2x, q.p2y}};
      double cost = 0;
      bool valid = true, firstseg = true;
      for (const auto &sg : segs) {
        // Empty segments are skipped before firstseg is cleared, so the old-path bonus goes to the
        // first segment that has a length.
        if (sg[0] == sg[2] && sg[1] == sg[3]) continue;
        if (firstseg && q.oldpath) {
          // following the old connection is cheapest
          int o = sg[0] == sg[2] ? 1 : 0, f = o ? sg[0] : sg[1];
          if (o == q.oldorient && f == q.oldfixed) {
            int lo = o ? std::min(sg[1], sg[3]) : std::min(sg[0], sg[2]);
            int hi = o ? std::max(sg[1], sg[3]) : std::max(sg[0], sg[2]);
            int ov = std::max(0, std::min(hi, q.oldhi) - std::max(lo, q.oldlo));
            // The deduction is the length plus the part shared with the old path. With the old
            // path from 0 to 100 and a segment from 0 to 60 on the same line, 120 comes off and
            // the obstacle test adds 60 back, leaving -60. Costs can thus be negative, which is
            // why q.found marks the first result instead of a starting cost.
            cost -= (hi - lo) + ov;
          }
        }
        firstseg = false;
        if (sed_conoverlap(sg[0], sg[1], sg[2], sg[3], q.net1, q.net2, &cost) > 0) {
          valid = false;
          break;
        }
        int sc = sym ? 1 : 0;
        // A segment touching an end that lies in a named placement is checked against the symbol's
        // contents even in the passes that otherwise skip them.
        if ((sg[0] == q.p1x && sg[1] == q.p1y && q.insym[0]) ||
            (sg[2] == q.p2x && sg[3] == q.p2y && q.insym[1]))
          sc = 1;
        int r = sed_segobstacle(sg[0], sg[1], sg[2], sg[3], q.extra, q.drag, sc, &cost);
        if (r < 0) return -1;
        if (r == 1) {
          valid = false;
          break;
        }
      }
      if (!valid) continue;
      // The strict comparison keeps the earlier candidate on a tie, so the order of variants and
      // steps decides between equal costs.
      if (!q.found || cost < q.cost) {
        q.found = 1;
        q.cost = cost;
        q.ax = ax, q.ay = ay, q.bx = bx, q.by = by;
      }
      if (routemode) return 0;
    }
  }
  return q.found ? 0 : 1;
}

}  // namespace

// Segments added before a failing one stay in the plan, and the entries of out after it are not
// written.
int sed_routeadd(const SedRouteSearch &q, int rulesrc, int bus, SedNode **out) {
  const int segs[3][4] = {
      {q.p1x, q.p1y, q.ax, q.ay}, {q.ax, q.ay, q.bx, q.by}, {q.bx, q.by, q.p2x, q.p2y}};
  for (int i = 0; i < 3; i++) {
    const auto &sg = segs[i];
    if (out) out[i] = nullptr;
    if (sg[0] == sg[2] && sg[1] == sg[3]) continue;
    SedNode *n = nullptr;
    if (sed_addconseg(sg[0], sg[1], sg[2], sg[3], rulesrc, bus, &n, sed_conredraw) != 0) {
      vis_errnomem();
      return -1;
    }
    if (out) out[i] = n;
  }
  return 0;
}

int sed_routecon(double x1, double y1, double x2, double y2, int bus, int rulesrc) {
  SedRouteSearch q;
  q.p1x = sed_tocon(x1), q.p1y = sed_tocon(y1), q.p2x = sed_tocon(x2), q.p2y = sed_tocon(y2);
  // Points that differ in world coordinates can round to the same connection point; there is
  // nothing to draw then, and this counts as routed.
  if (q.p1x == q.p2x && q.p1y == q.p2y) return 0;
  // The margin counts grid steps, so the search area around the two ends grows with the grid.
  double margin = sed_ipar(SED_IP_ROUTEMARGIN), gx = led_st().gridx, gy = led_st().gridy;
  q.box[0] = sed_conint(std::floor((std::min(x1, x2) - margin * gx) * SED_UNITCON - 0.5));
  q.box[2] = sed_conint(std::floor((std::max(x1, x2) + margin * gx) * SED_UNITCON + 0.5));
  q.box[1] = sed_conint(std::floor((std::min(y1, y2) - margin * gy) * SED_UNITCON - 0.5));
  q.box[3] = sed_conint(std::floor((std::max(y1, y2) + margin * gy) * SED_UNITCON + 0.5));
  q.wide = q.box[3] - q.box[1] <= q.box[2] - q.box[0];
  const int ends[2][2] = {{q.p1x, q.p1y}, {q.p2x, q.p2y}};
  try {
    // the named placements whose boxes hold an end point
    std::vector<SedNode *> near;
    for (int e = 0; e < 2; e++) {
      // A box of a single point finds the nodes whose boxes hold the end, edges included.
      const int at[4] = {ends[e][0], ends[e][1], ends[e][0], ends[e][1]};
      near.clear();
      nearnodes(at, &near);
      for (SedNode *n : near)
        if (sed_objrec(n->object, SED_OBJ_NAMEDPLACE)) q.insym[e] = 1;
    }
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
  if (sed_netsync() != 0) return -1;
  // Both answers must be taken before the route is added, and the nets read after sed_netsync,
  // since the search uses them to tell foreign connections from its own.
  int freeend[2] = {sed_freeend(q.p1x, q.p1y), sed_freeend(q.p2x, q.p2y)};
  q.net1 = sed_connetat(q.p1x, q.p1y), q.net2 = sed_connetat(q.p2x, q.p2y);
  int r = sed_routesearch(q);
  if (r < 0) {
    vis_errnomem();
    return -1;
  }
  if (r == 1) return 1;
  if (sed_routeadd(q, rulesrc, bus, nullptr) != 0) return -1;
  // Each former free end is tidied with the opposite end as the point to protect, so a segment
  // that makes up the whole route survives.
  for (int e = 0; e < 2; e++)
    if (freeend[e] && sed_stubtidy(ends[e][0], ends[e][1], ends[1 - e][0], ends[1 - e][1], 0) != 0)
      return -1;
  return 0;
}
