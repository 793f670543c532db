// Part move and the trace ends that follow it.
#include "lyt_partmove.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "ddb.h"
#include "geo_edge.h"
#include "ldm_layer.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_names.h"
#include "lyt_params.h"
#include "lyt_place.h"
#include "utl_mem.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

// Moves a placed part, pin, pad or via by deleting it and placing it again interactively, then
// drags along the trace points that touched its pads. led_movepart drives the sequence: it reads
// the old pose, collects the touching points while the part still exists, places it anew and hands
// the difference of the two poses to led_movetraceends. The collection lives in g_ends and is
// filled through g_trace, g_groupstart and g_tracelayer, which have a meaning only while
// led_collecttraceends walks the traces. movedpoints computes the new point lists and replacetrace
// swaps the traces. Every exit after collecting clears g_ends.
constexpr int kCmdMovePart = 301, kCmdMoveVia = 414;
constexpr int kTraceEndPar = 113;  // layout integer parameter: trace-end mode
// Compared with the components of unit vectors in alongmove, where 0.01 allows a deviation of a
// bit more than half a degree.
constexpr double kTol = 0.01;      // internal units
constexpr double kHalfPi = 1.5707963267948966;
constexpr char kPickVia[] = "Zu bewegendes Via selektieren!";
constexpr char kPickPart[] = "Zu bewegendes Bauteil selektieren!";
constexpr char kPickPin[] = "Zu bewegenden Pin selektieren!";
constexpr char kPickPad[] = "Zu bewegendes Pad selektieren!";
constexpr char kMacroOnly[] = "Makroname : %s.";
constexpr char kUndoMove[] = "&Bewegen Bauteil";

std::vector<LedTraceEnd> g_ends;
int g_tracelayer = 0;        // layer of the trace being collected (top code resolved)
LdmNode *g_trace = nullptr;  // the trace being collected
// Records from here to the end belong to g_trace and stay sorted; those before it belong to
// finished traces and are not searched.
size_t g_groupstart = 0;     // first record of its group

// Pad shapes of the moved part in plan coordinates.
struct PadShape {
  int layer;
  // True for a pad given by a centre line and halfwidth, false for a closed polygon, which leaves
  // halfwidth at 0.
  bool path;
  double halfwidth;
  std::vector<GeoPoint> pts;
};
// The scan callbacks reach their target list through this pointer. It refers to a local of
// led_collecttraceends and is null outside the scan.
std::vector<PadShape> *g_shapes = nullptr;

// Other polygon types and polygons of fewer than 3 points are passed over with 0, so they do not
// fail the scan. The points are copied, which makes the shape independent of the scan's buffer.
int shapepoly(LdmPoly *poly, const GeoPoint *pts, int layer, int, int, int *) {
  if (!poly || poly->TYP != LDM_POLY_COPPER || poly->PN < 3) return 0;
  g_shapes->push_back({layer, false, 0, std::vector<GeoPoint>(pts, pts + poly->PN)});
  return 0;
}

// A single point is accepted, because touchshape tests distances to points and needs no segment.
int shapepath(LdmLine *path, const GeoPoint *pts, int layer, int, int *) {
  if (!path || path->PN < 1) return 0;
  g_shapes->push_back({layer, true, path->WIDTH / 2.0, std::vector<GeoPoint>(pts, pts + path->PN)});
  return 0;
}

// Null for a null node, a missing entry, another item type or an entry without data, so callers
// filter with one test.
const LdmLine *lineof(const LdmNode *n) {
  const LdmEntry *e = n ? ldm_entry(n->POOL) : nullptr;
  return e && e->TYP == LDM_ITEM_LINE && e->data ? static_cast<const LdmLine *>(e->data) : nullptr;
}

bool corner(const GeoPoint &p) { return p.type == GEO_PT_CORNER; }

// A trace point whose own and neighbours' types are corners (absent neighbours count).
bool plaincorner(const LdmLine *l, int i) {
  return corner(l->P[i]) && (i == 0 || corner(l->P[i - 1])) &&
         (i + 1 >= l->PN || corner(l->P[i + 1]));
}

// Collects the points of trace l that touch shape s. 0 or -1.
int touchshape(const LdmLine *l, const PadShape &s, GeoWork *w) {
  // Trace corners are compared with the corners of the path, not with the stretches between them.
  // With WIDTH 20 the halfwidth is 10: a trace corner 9 away counts, one exactly 10 away does not.
  if (s.path) {
    for (int i = 0; i < l->PN; ++i) {
      if (!corner(l->P[i])) continue;
      for (const GeoPoint &q : s.pts)
        if (corner(q) && geo_dist(l->P[i].x, l->P[i].y, q.x, q.y) < s.halfwidth) {
          if (led_addtraceend(i) != 0) return -1;
          break;
        }
    }
    return 0;
  }
  const int r = geo_preppoly(w, s.pts.data(), int(s.pts.size()));
  // Only -2 fails the collection; a polygon refused with another code is skipped.
  if (r == -2) return -1;
  if (r != 0) return 0;
  int rc = 0;
  for (int i = 0; i < l->PN && rc == 0; ++i)
    if (plaincorner(l, i) && geo_pointpolydist(w, l->P[i].x, l->P[i].y) <= 0)
      rc = led_addtraceend(i);
  // Also reached when led_addtraceend failed, so the edges do not stay behind in the work area
  // that all shapes share.
  geo_freeedges(w);
  return rc;
}

// ---- Trace-end movement ---------------------------------------------------------------------

// The rotation of a move: quarter class 0..3, or -1 with sine and cosine.
struct Rotation {
  int quarter = 0;
  double s = 0, c = 1;
  void apply(double dx, double dy, double *ox, double *oy) const {
    geo_turnpoint(dx, dy, 0, quarter, s, c, ox, oy);
  }
};

Rotation rotationof(double angle) {
  Rotation r;
  // fmod keeps the sign, hence the shift into one positive turn. An angle of -pi/2 becomes 3 pi/2
  // and gives quarter 3; an angle just below 2 pi rounds to q = 4, which the modulo turns into
  // quarter 0.
  double a = std::fmod(angle, 4 * kHalfPi);
  if (a < 0) a += 4 * kHalfPi;
  const double q = std::round(a / kHalfPi);
  if (std::fabs(a - q * kHalfPi) <= 0.0001) {
    r.quarter = int(q) % 4;
  } else {
    r.quarter = -1, r.s = std::sin(a), r.c = std::cos(a);
  }
  return r;
}

// Segment i .. i + 1 of the n points is straight and runs along the unit direction (ux, uy) or
// against it.
bool alongmove(const GeoPoint *p, int n, int i, double ux, double uy) {
  if (i < 0 || i + 1 >= n || !corner(p[i]) || !corner(p[i + 1])) return false;
  const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
  const double len = std::hypot(dx, dy);
  // A segment without length has no direction and cannot be the one that stretches.
  if (len < 1e-20) return false;
  const double sx = dx / len, sy = dy / len;
  return (std::fabs(sx - ux) <= kTol && std::fabs(sy - uy) <= kTol) ||
         (std::fabs(sx + ux) <= kTol && std::fabs(sy + uy) <= kTol);
}

struct Move {
  Rotation rot;
  // Old origin, new origin and the unit direction from the old to the new one.
  double ox, oy, nx, ny, ux, uy;
  bool stretch;  // mode 2 without rotation
};

// The new point list of the n points p whose collected indexes are idx (ascending).
void movedpoints(const GeoPoint *p, int n, const std::vector<int> &idx, const Move &m,
                 std::vector<GeoPoint> *out) {
  out->clear();
  out->reserve(size_t(n));
  // Number of input points already written, which is also the next input index. Each input point
  // is written once, so out ends with n points.
  int copied = 0;
  for (size_t g = 0; g < idx.size(); ++g) {
    const int k = idx[g];
    // Drops negative, repeated and too large indexes.
    if (k < copied || k >= n) continue;
    int s = k, e = k;
    if (m.stretch) {
      // Looks back for the nearest segment that can stretch. The moved chain starts at its far
      // end, i + 1; without such a segment only k itself starts it.
      for (int i = k - 1; i >= copied; --i)
        if (alongmove(p, n, i, m.ux, m.uy)) {
          s = i + 1;
          break;
        }
      // Stops short of the next collected point, which gets its own turn, and at the last segment,
      // n - 2.
      const int limit = g + 1 < idx.size() ? std::min(idx[g + 1], n) - 1 : n - 2;
      // For a move along x, idx {0} and the points (0,0) (0,5) (9,5) (9,9), segment 0 is vertical
      // and segment 1 runs along the move, so e becomes 1. Points 0 and 1 shift, point 2 stays and
      // the segment between 1 and 2 changes its length.
      for (int i = k; i <= limit; ++i)
        if (alongmove(p, n, i, m.ux, m.uy)) {
          e = i;
          break;
        }
    }
    for (; copied < s; ++copied) out->push_back(p[copied]);
    for (int i = s; i <= e; ++i) {
      double dx = 0, dy = 0;
      m.rot.apply(p[i].x - m.ox, p[i].y - m.oy, &dx, &dy);
      GeoPoint q = p[i];
      q.x = float(m.nx + dx), q.y = float(m.ny + dy), q.type = GEO_PT_CORNER;
      out->push_back(q);
    }
    copied = e + 1;
  }
  for (; copied < n; ++copied) out->push_back(p[copied]);
}

Move moveof(double angle, double ox, double oy, double nx, double ny, bool stretch) {
  Move m;
  m.rot = rotationof(angle);
  m.ox = ox, m.oy = oy, m.nx = nx, m.ny = ny;
  const double len = std::hypot(nx - ox, ny - oy);
  // Without displacement the direction is (0, 0), which no unit vector matches within kTol, so
  // nothing stretches.
  m.ux = len < 1e-20 ? 0 : (nx - ox) / len;
  m.uy = len < 1e-20 ? 0 : (ny - oy) / len;
  // With a rotation mode 2 acts like mode 1: just the touching points move.
  m.stretch = stretch && m.rot.quarter == 0;
  return m;
}

// Replaces trace node by a trace of the points (or deletes it for fewer than 2). 0 or -1.
int replacetrace(LdmNode *node, const std::vector<GeoPoint> &pts) {
  led_erasenode(node);
  if (pts.size() < 2) {
    ldm_delnode(node);
    return 0;
  }
  // Points into the record of node, so width, layer and net must be taken over before node is
  // deleted.
  const LdmLine *old = lineof(node);
  const int n = int(pts.size());
  auto *l = static_cast<LdmLine *>(ldm_allocrec(n, sizeof(LdmLine), sizeof(LdmPoint)));
  const int e = l ? ldm_newentry(l, LDM_ITEM_LINE) : -1;
  if (e < 0) {
    // Until ldm_newentry succeeds the record belongs to this function; after that it is given up
    // through ldm_dropentry.
    utl_free(l);
    return -1;
  }
  l->WIDTH = old->WIDTH, l->LAYER = old->LAYER, l->TREE = old->TREE, l->conmark = LDM_UNSET;
  l->PN = n;
  std::copy(pts.begin(), pts.end(), l->P);
  LdmNode *nn = ldm_newnode(ldm_entrynode(e), e);
  if (!nn) {
    ldm_dropentry(e);
    return -1;
  }
  if (led_copynodeattr(nn, node) == -2) return -1;
  // Comes after the last step that can fail, so each error return leaves the old node in the
  // table.
  ldm_delnode(node);
  led_drawnode(nn, 2);
  return 0;
}

// ---- The command ---------------------------------------------------------------------------

bool keepflag() {
  int use = 0;
  return vis_peekiact(nullptr, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
         use;
}

void aftercmd() {
  if (led_shellops().aftercmd) led_shellops().aftercmd();
}

// The placement record of a via or reference node.
struct Pose {
  double x = 0, y = 0, angle = 0;
  int layer = 0, mirror = 0, named = 0, texts = -1;
  std::string name;
};

// The entry must exist and carry data. Anything that is not LDM_ITEM_NREF is read as LdmVia, so
// callers have to rule out other types first.
Pose poseof(const LdmNode *node) {
  Pose p;
  const LdmEntry *e = ldm_entry(node->POOL);
  if (e->TYP == LDM_ITEM_NREF) {
    const auto *r = static_cast<const LdmRef *>(e->data);
    p.x = r->X, p.y = r->Y, p.angle = r->ANGLE, p.layer = r->LAYOFF, p.mirror = r->MIRROR;
    p.named = 1, p.name = r->NAME;
    // REF is taken as the moved texts only if it leads to a text entry; otherwise texts stays -1.
    const LdmEntry *t = ldm_entry(e->REF);
    if (t && t->TYP == LDM_ITEM_REFTEXT) p.texts = e->REF;
  } else {
    const auto *v = static_cast<const LdmVia *>(e->data);
    p.x = v->X, p.y = v->Y, p.angle = v->ANGLE, p.layer = v->LAYOFF, p.mirror = v->MIRROR;
  }
  return p;
}

// The net hint of the placement: the net of a via while the trace editing display shows
// distances or the design rule check (display modes 3 and above), else none.
int nethint(const LdmNode *node, int via) {
  return via && led_st().tracemode >= 3 && node->TREE >= 0 ? node->TREE : LDM_LAYER_NONE;
}

const char *pickprompt(int via, int cls) {
  if (via) return kPickVia;
  if (cls == DDB_CLASS_LAYOUTPLAN) return kPickPart;
  return cls == DDB_CLASS_LAYOUTPART ? kPickPin : kPickPad;
}

int cmdmove(int, int via, int) { return led_movepart(via); }

}  // namespace

std::vector<LedTraceEnd> &led_traceends() { return g_ends; }

int led_layermatch(int padlayer) {
  // g_tracelayer was resolved in the same way, so the top code and the real top layer compare
  // equal.
  const int a = padlayer == LDM_LAYER_TOP ? ldm_elem.state.T : padlayer;
  return a == g_tracelayer || a == LDM_LAYER_ALL ||
         (a == LDM_LAYER_INNER && ldm_layermatch(a, g_tracelayer));
}

int led_addtraceend(int point) {
  assert(g_trace && g_groupstart <= g_ends.size());
  auto first = g_ends.begin() + long(g_groupstart);
  // Searches the current group alone, since g_ends as a whole is not sorted by point. With a group
  // starting at 3 and holding the points 2 and 5, point 4 goes in at position 4.
  auto at = std::lower_bound(first, g_ends.end(), point,
                             [](const LedTraceEnd &r, int p) { return r.point < p; });
  if (at != g_ends.end() && at->point == point) return 0;
  // Kept as an offset, because the reserve below may reallocate and invalidate the iterator.
  const long pos = at - g_ends.begin();
  try {
    if (g_ends.size() == g_ends.capacity()) g_ends.reserve(g_ends.size() + 50);
    g_ends.insert(g_ends.begin() + pos, LedTraceEnd{point, g_trace});
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

int led_collecttraceends(LdmNode *part) {
  g_ends.clear();
  std::vector<PadShape> shapes;
  g_shapes = &shapes;
  const int r = ldm_scanelem(part, 0, 0, 0, 0, 0, nullptr, shapepoly, shapepath, nullptr, nullptr,
                             nullptr, nullptr);
  // Reset before shapes goes out of scope, on the error path too.
  g_shapes = nullptr;
  if (r != 0) return -1;
  GeoWork w;
  int rc = 0;
  for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next) {
    const LdmLine *l = lineof(n);
    if (!l || (n->flags & LDM_NODE_GLUED)) continue;
    // Opens the group of this trace. It must happen before touchshape, whose calls of
    // led_addtraceend read both values.
    g_trace = n, g_groupstart = g_ends.size();
    g_tracelayer = l->LAYER == LDM_LAYER_TOP ? ldm_elem.state.T : l->LAYER;
    for (const PadShape &s : shapes)
      if (led_layermatch(s.layer) && (rc = touchshape(l, s, &w)) != 0) break;
  }
  // From here on the assertion in led_addtraceend catches calls made outside a collection.
  g_trace = nullptr;
  geo_clearpoly(&w.list);
  geo_freeedges(&w);
  return rc;
}

int led_movetraceends(double angle, double ox, double oy, double nx, double ny) {
  const Move m = moveof(angle, ox, oy, nx, ny, *lyt_intparref(kTraceEndPar) == 2);
  std::vector<GeoPoint> pts;
  bool first = true;
  for (size_t g = 0; g < g_ends.size();) {
    LdmNode *trace = g_ends[g].trace;
    std::vector<int> idx;
    // Takes the whole group before any test, so the continue below goes on with the next trace.
    for (; g < g_ends.size() && g_ends[g].trace == trace; ++g) idx.push_back(g_ends[g].point);
    const LdmLine *l = lineof(trace);
    // The interactive placement ran since these nodes were collected, so each one is checked
    // again.
    if (!l || !ldm_itemalive(trace)) continue;
    if (first) {
      aftercmd();
      led_storependingname(ldm_tab.newlevel);
      led_undocommit();
      first = false;
    }
    movedpoints(l->P, l->PN, idx, m, &pts);
    if (replacetrace(trace, pts) != 0) {
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}

void led_traceendpoints(const GeoPoint *pts, int n, const std::vector<int> &idx, double angle,
                        double ox, double oy, double nx, double ny, int stretch,
                        std::vector<GeoPoint> *out) {
  movedpoints(pts, n, idx, moveof(angle, ox, oy, nx, ny, stretch != 0), out);
}

int led_movepart(int via) {
  const int cls = led_st().elemclass;
  const bool layout = cls == DDB_CLASS_LAYOUTPLAN, partdef = cls == DDB_CLASS_LAYOUTPART;
  if (!(layout || partdef || (!via && cls == DDB_CLASS_LAYOUTPADSTACK))) return led_msgbadlevel();
  vis_prompt(pickprompt(via, cls));
  LdmNode *node = nullptr;
  const int named = !via && (layout || partdef);
  if (led_pickpart(&node, named, -1) < 0 || !node) return 0;
  if (node->flags & LDM_NODE_GLUED) return led_msgfixed();
  const LdmEntry *e = ldm_entry(node->POOL);
  // poseof depends on this check for its casts.
  if (!e || !e->data || (e->TYP != LDM_ITEM_NREF && e->TYP != LDM_ITEM_UREF)) return 0;
  led_undocommit();
  const Pose old = poseof(node);
  const int macro = ldm_ownerpart(node->POOL);
  const std::string def = lyt_defname(macro);
  const bool ends = !via && (layout || partdef);
  // Has to run before the part is deleted, because it scans the pads at their old place.
  if (ends && led_collecttraceends(node) != 0) {
    g_ends.clear();
    vis_errnomem();
    return -1;
  }
  std::string prompt;
  if (old.named) {
    prompt = lyt_partmsgs(LYT_PM_PKGPROMPT, old.name.c_str(), def.c_str());
  } else {
    char t[LDM_NAMELEN + 32];
    std::snprintf(t, sizeof t, kMacroOnly, def.c_str());
    prompt = t;
  }
  // Out with the old placement; the new one keeps its flags and rules.
  led_erasenode(node);
  // nethint and led_copynodeattr still read node below, so this relies on ldm_delnode leaving its
  // contents readable.
  ldm_delnode(node);
  aftercmd();
  LedPlaceArgs a;
  // The arguments only borrow the name and the prompt; old and prompt must outlive the placement
  // call.
  a.macro = macro, a.texts = old.texts, a.named = old.named, a.name = old.name.c_str();
  a.prompt = prompt.c_str(), a.x = old.x, a.y = old.y, a.angle = old.angle;
  a.mirror = old.mirror, a.layer = old.layer, a.moving = 1, a.via = via;
  a.checklayer = nethint(node, via);
  LdmNode *nn = cls == DDB_CLASS_LAYOUTPADSTACK ? led_placepad(a) : led_placepart(a);
  if (!nn) {
    g_ends.clear();
    vis_clrmsg();
    return 0;
  }
  if (led_copynodeattr(nn, node) == -2) {
    g_ends.clear();
    vis_errnomem();
    return -1;
  }
  const Pose now = poseof(nn);
  const bool naming = old.named && !keepflag();
  // Set before the trace ends move, because their first change closes the undo step. The same call
  // near the end names what follows.
  if (naming) led_undonamefmt(kUndoMove, old.name.c_str());
  int rc = 0;
  // Trace ends stay where they are when the part changed its mirror state. The turn is the
  // difference of the two angles: from pi/2 to 0 it is -pi/2, which rotationof makes quarter 3.
  if (!g_ends.empty() && *lyt_intparref(kTraceEndPar) != 0 && now.mirror == old.mirror)
    rc = led_movetraceends(now.angle - old.angle, old.x, old.y, now.x, now.y);
  g_ends.clear();
  // led_movetraceends has already shown the message.
  if (rc != 0) return -1;
  aftercmd();
  led_drawnode(nn, 2);
  if (naming) led_undonamefmt(kUndoMove, old.name.c_str());
  return 0;
}

void lyt_partmovewire() {
  // The command number alone decides between part and via; the handler's other arguments are
  // dropped.
  lyt_sethandler(kCmdMovePart, [](int id, int, int) { return cmdmove(id, 0, 0); });
  lyt_sethandler(kCmdMoveVia, [](int id, int, int) { return cmdmove(id, 1, 0); });
}
