// Trace runs: searches for joined ends, vias and copper, the collection and marking of a run,
// the point-list helpers of the engines and the transformed copy of a chain of traces.
#include "lyt_trace.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

#include "geo_edge.h"
#include "geo_point.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_segmove.h"
#include "led_undo.h"
#include "lyt_via.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"

namespace {

constexpr double kTol = 0.01;  // coinciding coordinates, collinear cross products
constexpr char kArcMsg[] = "Eine Ecke veraendert einen Kreisbogen!";

bool at(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) <= kTol && std::fabs(ay - by) <= kTol;
}

// The ends of the live unmarked traces at (x, y) whose layer passes the test: 0, 1 (*trace,
// *atend) or 2.
template <class LayerOk>
int endscan(double x, double y, LayerOk ok, LdmNode **trace, int *atend) {
  int found = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (n->flags & LDM_NODE_EDIT) continue;
    const LdmLine *l = lyt_nodeline(n);
    if (!l || l->PN < 2 || !ok(l->LAYER)) continue;
    int end = -1;
    if (at(l->P[0].x, l->P[0].y, x, y))
      end = 0;
    else if (at(l->P[l->PN - 1].x, l->P[l->PN - 1].y, x, y))
      end = 1;
    if (end < 0) continue;
    if (++found > 1) return 2;
    if (trace) *trace = n;
    if (atend) *atend = end;
  }
  return found;
}

// ---- Copper at a point: the element scanner over parts and placed copper areas ----

struct CopperScan {
  int layer = 0;
  double x = 0, y = 0;
  int hit = 0;
  GeoWork work;
};
CopperScan g_cu;

// A copper polygon on plan layer `layer` lies on the asked layer.
bool copperlayer(int layer, int asked) {
  if (asked == -1 || layer == -1) return true;
  if (layer == -6) {
    const LdmState &s = ldm_elem.state;
    return asked >= 0 && asked < LDM_LAYER_SIGNALS && s.B < asked && asked < s.L;
  }
  return lyt_samelayer(layer, asked);
}

int copperpoly(LdmPoly *poly, const GeoPoint *points, int layer, int, int, int *) {
  if (poly->TYP != LDM_POLY_COPPER || !copperlayer(layer, g_cu.layer)) return 0;
  int r = geo_preppoly(&g_cu.work, points, poly->PN);
  if (r == -2) return -1;
  if (r != 0) return 0;
  double d = geo_pointpolydist(&g_cu.work, g_cu.x, g_cu.y);
  geo_freeedges(&g_cu.work);
  if (d <= kTol) {
    g_cu.hit = 1;
    return 1;  // found: the scan stops
  }
  return 0;
}

// Marks a loaded point with the element's data.
void fillpoint(LedTracePoint *p, const LdmNode *n, const GeoPoint *g, const LdmLine *l,
               int reversed, int withsource) {
  p->x = g->x, p->y = g->y;
  p->type = g->type;
  if (reversed) p->type = static_cast<signed char>(lyt_swapsense(p->type));
  p->width = l->WIDTH;
  p->layer = l->LAYER;
  p->viadef = -1;
  p->vianode = nullptr;
  p->tmpl = withsource ? const_cast<LdmNode *>(n) : nullptr;
  p->flags = withsource ? static_cast<signed char>(n->flags & LYT_SOURCEFLAGS) : 0;
  p->mark = 0;
}

// Loads a via or trace into a buffer (prepend: in front). withsource: the flags and the node
// as template. 1 added, 0 not a via or trace, -1 memory (buffer unchanged).
int loadelem(LedTracePoint **buf, int *count, int *cap, LdmNode *n, int prepend, int reversed,
             int withsource) {
  const LdmEntry *e = ldm_entry(n->POOL);
  if (!e || !e->data) return 0;
  if (e->TYP == LDM_ITEM_UREF) {
    const LdmVia *v = static_cast<const LdmVia *>(e->data);
    int pos = prepend ? 0 : *count;
    if (led_tpinsert(buf, count, cap, pos, 1) != 0) return -1;
    LedTracePoint &p = (*buf)[pos];
    p = LedTracePoint{};
    p.x = v->X, p.y = v->Y;
    p.width = 0;
    p.layer = -1;
    p.viadef = e->REF;
    p.vianode = n;
    p.flags = withsource ? static_cast<signed char>(n->flags & LYT_SOURCEFLAGS) : 0;
    return 1;
  }
  if (e->TYP != LDM_ITEM_LINE) return 0;
  const LdmLine *l = static_cast<const LdmLine *>(e->data);
  if (l->PN < 1) return 0;
  int pos = prepend ? 0 : *count;
  if (led_tpinsert(buf, count, cap, pos, l->PN) != 0) return -1;
  for (int k = 0; k < l->PN; ++k) {
    const GeoPoint *g = &l->P[reversed ? l->PN - 1 - k : k];
    fillpoint(&(*buf)[pos + k], n, g, l, reversed, withsource);
  }
  // Reversed, the arc centre records keep the layer and width of the trace anyway.
  return 1;
}

bool isvia(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e && e->data && e->TYP == LDM_ITEM_UREF;
}

// How the run grows at one end.
struct Grow {
  LedTracePoint **buf;
  int *count, *cap;
  int consume;  // 1: elements removed (led_tracetobufdel), 0: only marked
  int strict;   // strict via search
  int anchors;  // marking: anchor check
};

// One element taken onto the end of the run; 1 taken, 0 refused, -1 memory.
int take(const Grow &g, LdmNode *n, int front, int reversed) {
  if (g.consume) return led_tracetobufdel(g.buf, g.count, g.cap, n, front, reversed);
  return led_tracetobuf(front, n, reversed, g.anchors);
}

// Grows the run at one end until it stops. lastvia: the element added last at that end is a
// via (its node). 0, or -1 memory.
int grow(const Grow &g, int front, LdmNode *last) {
  for (int guard = 0; guard < 1000000; ++guard) {
    if (*g.count < 1) return 0;
    const LedTracePoint &p = front ? (*g.buf)[0] : (*g.buf)[*g.count - 1];
    const double x = p.x, y = p.y;
    const int layer = p.layer;
    const bool lastvia = last && isvia(last);
    if (led_copperatpoint(lastvia ? -1 : layer, x, y) != 0) return 0;
    LdmNode *next = nullptr;
    int atend = 0;
    if (lastvia) {
      if (led_findtraceatvia(last, x, y, &next, &atend) != 1) return 0;
    } else {
      LdmNode *via = nullptr;
      const int l = lyt_realtop(layer);
      const int v = led_findvia(x, y, l, l, g.strict, &via);
      if (v == 1) {
        LdmNode *t = nullptr;
        int several = led_findtraceatvia(via, x, y, &t, &atend) == 2;
        if (several && g.consume) return 0;
        int r = take(g, via, front, 0);
        if (r <= 0) return r;
        if (several) return 0;  // marking: the via is taken, the run ends there
        last = via;
        continue;
      }
      if (v != 0) return 0;  // two vias, an anchored one, or a failed search
      if (led_findtraceend(x, y, layer, &next, &atend) != 1) return 0;
    }
    // At the front the taken trace must end at the junction, at the back start there.
    const int reversed = front ? atend == 0 : atend == 1;
    const int r = take(g, next, front, reversed);
    if (r <= 0) return r;
    last = next;
  }
  return 0;
}

// Removes interior points that coincide with their successor; via data and mark pass on.
void mergepoints(LedTracePoint **buf, int *count) {
  int i = 1;
  while (i <= *count - 2) {
    LedTracePoint *p = *buf;
    if (p[i + 1].type == GEO_PT_CORNER && p[i].type == GEO_PT_CORNER &&
        at(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y)) {
      LedTracePoint &to = p[i + 1];
      if (to.viadef < 0 && !to.vianode) {
        to.viadef = p[i].viadef;
        to.vianode = p[i].vianode;
      }
      if (p[i].mark) to.mark = p[i].mark;
      led_tpdelete(buf, count, i, 1);
      continue;
    }
    ++i;
  }
}

double pointer(int axis) { return axis ? vis_pointer.y : vis_pointer.x; }

}  // namespace

// ---- Shared helpers of the trace files ----

const LdmLine *lyt_nodeline(const LdmNode *n) {
  const LdmEntry *e = n ? ldm_entry(n->POOL) : nullptr;
  if (!e || !e->data || e->TYP != LDM_ITEM_LINE) return nullptr;
  return static_cast<const LdmLine *>(e->data);
}

int lyt_realtop(int layer) { return layer == LDM_LAYER_TOP ? ldm_elem.state.T : layer; }

bool lyt_samelayer(int a, int b) { return a == b || lyt_realtop(a) == lyt_realtop(b); }

bool lyt_anchored(const LdmNode *n) { return (n->flags & LDM_NODE_GLUED) != 0; }

// ---- Searches ----

int led_findtraceend(double x, double y, int layer, LdmNode **trace, int *atend) {
  return endscan(
      x, y, [layer](int l) { return layer == -1 || lyt_samelayer(l, layer); }, trace, atend);
}

int led_copperatpoint(int layer, double x, double y) {
  g_cu.layer = layer, g_cu.x = x, g_cu.y = y, g_cu.hit = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || (e->TYP != LDM_ITEM_NREF && e->TYP != LDM_ITEM_POLY)) continue;
    int r = ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, copperpoly, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
    if (g_cu.hit) break;
    if (r != 0) {
      geo_freeedges(&g_cu.work);
      return -1;
    }
  }
  geo_freeedges(&g_cu.work);
  return g_cu.hit;
}

int led_findtraceatvia(LdmNode *elem, double x, double y, LdmNode **trace, int *atend) {
  if (!elem || !isvia(elem)) return led_findtraceend(x, y, -1, trace, atend);
  const int pstk = ldm_entry(elem->POOL)->REF;
  return endscan(
      x, y,
      [pstk](int l) {
        const int r = lyt_realtop(l);
        return led_pstkonlayers(pstk, r, r) == 1;
      },
      trace, atend);
}

void led_clearmarks() {
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall)
    n->flags = static_cast<uint8_t>(n->flags & ~LDM_NODE_EDIT);
}

// ---- Collection ----

int led_tracetobuf(int prepend, LdmNode *elem, int reversed, int checkanchor) {
  if (!elem) return 0;
  if (checkanchor && lyt_anchored(elem)) {
    led_msgfixed();
    return 0;
  }
  LedTraceWork &w = led_tracework();
  const int r = loadelem(&w.pts, &w.count, &w.capacity, elem, prepend, reversed, 0);
  if (r == 1) elem->flags = static_cast<uint8_t>(elem->flags | LDM_NODE_EDIT);
  return r;
}

int led_tracetobufdel(LedTracePoint **buffer, int *count, int *capacity, LdmNode *elem, int prepend,
                      int reversed) {
  if (!elem) return 0;
  if (lyt_anchored(elem)) {
    led_msgfixed();
    return 0;
  }
  const int r = loadelem(buffer, count, capacity, elem, prepend, reversed, 1);
  if (r != 1) return r;
  led_erasenode(elem);
  ldm_delitem(elem);
  return 1;
}

int led_collectrun(LedTracePoint **buffer, int *count, int *capacity, LdmNode *elem, int pickseg,
                   int *pickidx) {
  if (pickidx) *pickidx = -1;
  led_tpfree(buffer, count);
  if (!elem) return 0;
  const int r = led_tracetobufdel(buffer, count, capacity, elem, 0, 0);
  if (r < 0) {
    vis_errnomem();
    return -1;
  }
  if (r == 0) return 0;
  if (pickseg >= 0 && pickseg < *count) (*buffer)[pickseg].mark = 1;
  Grow g{buffer, count, capacity, 1, 1, 0};
  if (grow(g, 1, elem) != 0 || grow(g, 0, elem) != 0) {
    vis_errnomem();
    return -1;
  }
  mergepoints(buffer, count);
  if (*count > 0 && (*buffer)[*count - 1].layer == -1) {
    const LedTracePoint last = (*buffer)[*count - 1];
    const int i = led_tpadd(buffer, count, capacity);
    if (i < 0) {
      vis_errnomem();
      return -1;
    }
    (*buffer)[i] = last;
    (*buffer)[i].mark = 0;
  }
  if (pickidx)
    for (int i = 0; i < *count; ++i)
      if ((*buffer)[i].mark) {
        *pickidx = i;
        break;
      }
  return 0;
}

int led_markrun(LdmNode *elem, int checkanchor, double *x, double *y) {
  LedTraceWork &w = led_tracework();
  led_tpfree(&w.pts, &w.count);
  if (x) *x = pointer(0);
  if (y) *y = pointer(1);
  if (!elem) return 0;
  int r = led_tracetobuf(0, elem, 0, checkanchor);
  if (r > 0) {
    Grow g{&w.pts, &w.count, &w.capacity, 0, checkanchor, checkanchor};
    r = grow(g, 1, elem) != 0 || grow(g, 0, elem) != 0 ? -1 : 0;
  }
  double best = -1;
  for (int i = 0; i < w.count; ++i) {
    const double d = std::fabs(w.pts[i].x - pointer(0)) + std::fabs(w.pts[i].y - pointer(1));
    if (best < 0 || d < best) {
      best = d;
      if (x) *x = w.pts[i].x;
      if (y) *y = w.pts[i].y;
    }
  }
  led_tpfree(&w.pts, &w.count);
  if (r < 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

// ---- Engine helpers ----

int led_arcguard(int seg, int whole) {
  const LedTraceWork &w = led_tracework();
  if (seg < 0 || seg > w.count - 2) {
    led_abortedit();
    return -1;
  }
  const LedTracePoint *p = w.pts;
  bool refused = p[seg].type != GEO_PT_CORNER || p[seg + 1].type != GEO_PT_CORNER;
  if (!whole) {
    if (seg > 0 && p[seg - 1].type != GEO_PT_CORNER) refused = true;
    if (seg + 2 < w.count && p[seg + 2].type != GEO_PT_CORNER) refused = true;
  }
  if (!refused) return 0;
  vis_errmsg(kArcMsg);
  led_abortedit();
  return -1;
}

double led_segdraglength(const LedTracePoint *buffer, int count, double x, double y, double sx,
                         double sy, int layer, int seg, int side) {
  const double len = std::hypot(x - sx, y - sy);
  // The neighbour runs from record a to record b; far is its end away from the segment.
  int a = side ? seg + 1 : seg - 1, b = side ? seg + 2 : seg;
  if (!buffer || a < 0 || b >= count || a >= count || b < 0) return len;
  const LedTracePoint &pa = buffer[a], &pb = buffer[b];
  if (pa.type != GEO_PT_CORNER || pb.type != GEO_PT_CORNER || !lyt_samelayer(pa.layer, layer))
    return len;
  const double ux = x - sx, uy = y - sy;
  const double vx = double(pb.x) - pa.x, vy = double(pb.y) - pa.y;
  if (std::fabs(ux * vy - uy * vx) > kTol) return len;
  const LedTracePoint &far = side ? pb : pa;
  return std::hypot(far.x - x, far.y - y) - std::hypot(vx, vy);
}

void led_drawchain(LdmNode *first, int mode) {
  for (LdmNode *n = first; n; n = n->next)
    if (ldm_itemalive(n)) led_drawnode(n, mode);
}

void led_deletechain(LdmNode *first) {
  LdmNode *n = first;
  while (n) {
    LdmNode *next = n->next;
    if (ldm_itemalive(n)) {
      led_erasenode(n);
      ldm_delitem(n);
    }
    n = next;
  }
}

// ---- Transformed copy of a chain of traces ----

int lyt_mirrorlayer(int layer) {
  const LdmState &s = ldm_elem.state;
  if (layer == LDM_LAYER_TOP) return 0;
  if (layer < 0 || layer >= LDM_LAYER_SIGNALS) return layer;
  if (s.B) {
    // Layer 2 is the top, the inner layers 2 .. L - 1 lie above it.
    if (layer <= 1) return 1 - layer;
    if (layer < s.L) return s.L - layer + 1;
    return layer;
  }
  return layer <= s.T ? s.T - layer : layer;
}

int led_copytracechain(int first, double sx, double sy, double tx, double ty, double angle,
                       int quarter, double scale, int mirror) {
  LdmEntry *e0 = ldm_entry(first);
  if (!e0 || e0->TYP != LDM_ITEM_LINE || !e0->data) return -1;
  if (quarter == 0 && !mirror) {
    e0->REFCNT++;
    return first;
  }
  const double c = quarter < 0 ? std::cos(angle) : 0, s = quarter < 0 ? std::sin(angle) : 0;
  const double as = std::fabs(scale);
  // A negative scale reflects x: together with the mirror this decides the arc senses.
  const bool flip = (mirror != 0) != (scale < 0);
  int head = -1, prev = -1;
  int left = ldm_entrycount();  // a chain visits each entry once at most
  for (int i = first; i >= 0 && left-- > 0;) {
    const LdmEntry *e = ldm_entry(i);
    if (!e || e->TYP != LDM_ITEM_LINE || !e->data) break;
    const LdmLine *l = static_cast<const LdmLine *>(e->data);
    const int pn = l->PN > 0 ? l->PN : 1;
    LdmLine *copy = static_cast<LdmLine *>(ldm_allocrec(pn, sizeof(LdmLine), sizeof(LdmPoint)));
    const int ne = copy ? ldm_newentry(copy, LDM_ITEM_LINE) : -1;
    if (ne < 0) {
      utl_free(copy);
      if (head >= 0) {
        ldm_dropentry(head);
      }
      vis_errnomem();
      return -2;
    }
    copy->WIDTH = static_cast<float>(l->WIDTH * as);
    copy->LAYER = mirror ? lyt_mirrorlayer(l->LAYER) : l->LAYER;
    copy->conmark = LDM_UNSET;
    copy->TREE = l->TREE;
    copy->PN = l->PN;
    for (int k = 0; k < l->PN; ++k) {
      double dx = l->P[k].x - sx, dy = l->P[k].y - sy;
      if (mirror) dy = -dy;
      double rx = dx, ry = dy;
      switch (quarter) {
        case 0: break;
        case 1: rx = -dy, ry = dx; break;
        case 2: rx = -dx, ry = -dy; break;
        case 3: rx = dy, ry = -dx; break;
        default:
          if (quarter < 0) rx = dx * c - dy * s, ry = dx * s + dy * c;
          break;
      }
      GeoPoint &p = copy->P[k];
      p.x = static_cast<float>(tx + scale * rx);
      p.y = static_cast<float>(ty + as * ry);
      p.type = l->P[k].type;
      if (flip) p.type = static_cast<signed char>(lyt_swapsense(p.type));
    }
    if (prev >= 0)
      ldm_entry(prev)->NXT = ne;
    else
      head = ne;
    prev = ne;
    i = e->NXT;
  }
  return head;
}
