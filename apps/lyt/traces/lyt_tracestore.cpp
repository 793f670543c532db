// The way back from the work buffer: storing a buffer as traces and vias, appending existing
// traces at the ends of a drawn run, inserting a run into an existing trace, cutting a trace
// back at a conflict, and the partner net of a differential pair.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "drc.h"
#include "geo_point.h"
#include "ldm_box.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_draw.h"
#include "led_geom.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_segmove.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_cmd.h"
#include "lyt_trace.h"
#include "lyt_via.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_mbox.h"

namespace {

// Converts between the work buffer's records and stored traces and vias. Before storing,
// led_appendtrace and led_jointrace can pull existing traces into the buffer; led_storetrace then
// cuts it into stretches of equal attributes, enters each as a trace and places the vias in a
// second pass. A record's layer, width and flags describe the segment that starts at it, so the
// last record counts mainly for its position. Entries stored with the list option are collected in
// g_created, which holds a reference to each until led_createdfree. led_trimconflict works on a
// stored trace directly, without the buffer, and led_pairinfo only reads net attributes.
constexpr double kTol = 0.01;
constexpr double kMm = LDM_UNITS_PER_MM;  // internal units per millimetre
constexpr char kAskAppend[] = "Bahnzug an bestehende Bahn(en) anfuegen ?";
constexpr char kAskInsert[] = "Bahnzug in bestehende Bahn einfuegen ?";

// Holds one reference per listed entry. It keeps growing over several led_storetrace calls until
// led_createdfree empties it.
std::vector<LedCreated> g_created;

// Compares per axis, so two points up to 0.01 apart in both x and y still count as equal.
bool same(const LedTracePoint &a, const LedTracePoint &b) {
  return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol;
}
// A record of another type is an arc centre: it stands between the arc's start and end records and
// is not itself a point on the trace.
bool corner(const LedTracePoint &p) { return p.type == GEO_PT_CORNER; }
// LDM_LAYER_TOP is tested apart from the numbered signal layers 0 to LDM_LAYER_SIGNALS - 1.
// Segments on other layers are not stored as traces.
bool signal(int layer) {
  return layer == LDM_LAYER_TOP || (layer >= 0 && layer < LDM_LAYER_SIGNALS);
}
bool hasvia(const LedTracePoint &p) { return p.viadef >= 0; }

// A new trace entry of the points; -1 on lack of memory.
int newline(const GeoPoint *pts, int n, double width, int layer, int tree) {
  LdmLine *l = ldm_newline(pts, n, width, layer, tree);
  if (!l) return -1;
  const int e = ldm_newentry(l, LDM_ITEM_LINE);
  // Until the entry exists nothing else owns the line record, so it is freed here and the caller
  // has nothing to release.
  if (e < 0) utl_free(l);
  return e;
}

// Draws a stored node: the plain pass and, when the caller highlights, the highlight pass.
void drawstored(LdmNode *n, int highlight) {
  led_drawnode(n, 2);
  if (highlight) led_drawnodehighl(2, n);
}

// Places entry e (and/or lists it) under the options; the node takes flags and rules from tmpl
// (the template's flags of mask dropped, flags ORed in). 0 or -1 (memory; entry released).
int placeentry(int e, const LdmNode *tmpl, int mask, int flags, int tag, int highlight,
               int options) {
  LdmNode *n = nullptr;
  if (options & LED_STORE_NODES) {
    n = ldm_newnode(ldm_entrynode(e), e);
    if (!n) {
      ldm_dropentry(e);
      return -1;
    }
    if (tmpl) {
      if (led_copynodeattr(n, tmpl) == -2) return -1;
      // The masked bits are cleared after the attributes were copied, so for them only the
      // record's own flags count, not those of the template node.
      n->flags = static_cast<uint8_t>(n->flags & ~mask);
    }
    n->flags = static_cast<uint8_t>(n->flags | (flags & LYT_SOURCEFLAGS));
    ldm_nodebox(n);
  }
  if (options & LED_STORE_LIST) {
    try {
      g_created.push_back({n, e, tag});
    } catch (...) {
      // Without a node nothing would refer to the entry any more. With a node it stays alive as
      // part of the element.
      if (!n) ldm_dropentry(e);
      return -1;
    }
    // Node and list now both hold the entry, so it needs a second reference; led_createdfree gives
    // up the list's one. Without a node the list simply takes over the entry as created.
    if (n) ldm_entry(e)->REFCNT++;
  } else if (!n) {
    ldm_dropentry(e);
  }
  if (n) drawstored(n, highlight);
  return 0;
}

// Layers that count as different for a via (-5 equals the current top layer).
bool layerchange(int a, int b) { return !lyt_samelayer(a, b); }

// The stretch from record a: the last record b it reaches (its end point).
int stretchend(const LedTracePoint *p, int n, int a, bool vf, const int *breaks, int nbreaks) {
  // Starts at a + 1, so a stretch covers at least one segment and the caller's loop always
  // advances. For layers 0, 0, 1, 1 the stretch from record 0 ends at record 2, and the next one
  // starts there, sharing that point.
  int b = a + 1;
  auto isbreak = [&](int k) {
    for (int i = 0; i < nbreaks; ++i)
      if (breaks[i] == k) return true;
    return false;
  };
  // Layers are compared by number here, not with lyt_samelayer: the top layer given once by its
  // number and once by its alias yields two traces, but no via between them.
  while (b < n - 1 && !isbreak(b) && p[b].layer == p[a].layer && p[b].flags == p[a].flags &&
         std::fabs(double(p[b].width) - p[a].width) <= kTol && !(vf && hasvia(p[b])))
    ++b;
  return b;
}

// Enters the trace of records a..b (b only when a corner). 0 or -1 (memory).
int storestretch(const LedTracePoint *p, int a, int b, int tree, int tag, int highlight,
                 int options) {
  GeoPointList list;
  // A stretch ending on an arc centre has no end point for that arc, so the centre is left out.
  const int last = corner(p[b]) ? b : b - 1;
  for (int k = a; k <= last; ++k) {
    double x = p[k].x, y = p[k].y;
    int type = p[k].type;
    // A trace must begin and end on a real point, whatever type the record carries.
    if (k == a || k == last) type = GEO_PT_CORNER;
    // The record before is an arc centre, so this one is the arc's end. It is recomputed from the
    // arc's start and centre, provided the start lies within the stretch.
    if (k > a && !corner(p[k - 1])) {
      type = GEO_PT_CORNER;
      if (k - 2 >= a) led_circlepoint(p[k - 2].x, p[k - 2].y, x, y, p[k - 1].x, p[k - 1].y, &x, &y);
    }
    const int r = geo_addpoint(&list, x, y, type);
    if (r == -2) {
      geo_clearpoly(&list);
      return -1;
    }
  }
  int rc = 0;
  // Fewer than two points make no trace; that is not an error and rc stays 0.
  if (list.count >= 2) {
    list.points[0].type = GEO_PT_CORNER;
    list.points[list.count - 1].type = GEO_PT_CORNER;
    const int e = newline(list.points, list.count, p[a].width, p[a].layer, tree);
    // Only the fixed flag of the template is replaced by that of the first record; the template's
    // other flags are kept.
    rc = e < 0 ? -1 : placeentry(e, p[a].tmpl, LDM_NODE_FIXED, p[a].flags, tag, highlight, options);
  }
  geo_clearpoly(&list);
  return rc;
}

// The via padstack for record t: the recorded one when it spans both layers, else the choice
// for the mean width, else the net's standard via.
int viapadstack(const LedTracePoint *p, int t, int rec, int la, int lb, int tree, int stdvia) {
  const int recorded = p[rec].viadef;
  // Only a clear yes (1) accepts the recorded padstack; 0 or a failed check goes on to the choice
  // by width.
  if (recorded >= 0 && led_pstkonlayers(recorded, la, lb) == 1) return recorded;
  // Segment t - 1 arrives at the via and segment t leaves it: widths 8 and 12 look for a via fit
  // for 10.
  const double width = (double(p[t - 1].width) + p[t].width) / 2;
  const int chosen = led_viaforwidth(la, lb, tree, width);
  return chosen >= 0 ? chosen : stdvia;
}

// Enters a via at record t. 0 or -1 (memory).
int storevia(LedTracePoint *p, int n, int t, int tree, int tag, int highlight, int options,
             int stdvia) {
  const int la = lyt_realtop(p[t - 1].layer), lb = lyt_realtop(p[t].layer);
  // A via already joining both layers here is reused. Results 2 (several, or a glued one) also
  // leave the place as it is, so storing never stacks a second via on them.
  if (led_findvia(p[t].x, p[t].y, la, lb, 1, nullptr) != 0) return 0;
  // The first via may be recorded on the starting record instead of record 1; then padstack and
  // template node are taken from record 0.
  const int rec = t == 1 && !hasvia(p[1]) ? 0 : t;
  const int pstk = viapadstack(p, t, rec, la, lb, tree, stdvia);
  if (pstk == -2) return -1;
  LdmVia *v = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), sizeof(LdmPoint)));
  const int e = v ? ldm_newentry(v, LDM_ITEM_UREF) : -1;
  // When only the entry failed, the via record still belongs to this function and is freed; after
  // an allocation failure v is null.
  if (e < 0) {
    utl_free(v);
    return -1;
  }
  v->X = p[t].x, v->Y = p[t].y, v->ANGLE = 0;
  v->TREE = tree, v->LAYOFF = 0, v->MIRROR = 0;
  ldm_entry(e)->REF = pstk;
  // The via entry refers to the padstack entry, which must therefore count one more user.
  ldm_entry(pstk)->REFCNT++;
  if (rec != t && !hasvia(p[t])) {
    p[t].viadef = p[rec].viadef;
    p[t].vianode = p[rec].vianode;
  }
  // The via at t already serves a following record on the same layer. Clearing that record's via
  // keeps the loop in led_storetrace from placing it again one step further on; this changes the
  // caller's buffer.
  if (t + 1 < n && lyt_samelayer(p[t + 1].layer, p[t].layer)) {
    p[t + 1].viadef = -1;
    p[t + 1].vianode = nullptr;
  }
  const int bits = LDM_NODE_FIXED | LDM_NODE_GROUP;
  return placeentry(e, p[t].vianode ? p[t].vianode : p[rec].vianode, bits,
                    p[t == 1 ? 0 : t].flags & bits, tag, highlight, options);
}

// Net attribute value by name, null when missing.
const char *netattr(int net, const char *name) {
  if (net < 0 || net >= ldm_net.nnets) return nullptr;
  // Walks the chain of attribute entries: REF leads to the entry holding the name, the attribute's
  // own data is the value, and NXT is the next one.
  for (int a = ldm_net.nets[net].attrs; a >= 0;) {
    const LdmEntry *e = ldm_entry(a);
    if (!e) break;
    const LdmEntry *ne = ldm_entry(e->REF);
    if (ne && ne->data && e->data && std::strcmp(static_cast<const char *>(ne->data), name) == 0)
      return static_cast<const char *>(e->data);
    a = e->NXT;
  }
  return nullptr;
}

// A connectivity level of the net (for the rule distances of the conflict test), -1 none.
int netlevel(int net) {
  if (net < 0) return -1;
  for (int t = 0; t < ldm_net.ntrees; ++t)
    if (ldm_net.treemap[t] == net) return t;
  return -1;
}

// The segment of the trace's points from i towards the next point conflicts with other.
struct Conflict {
  LdmNode *other;
  int levela, levelb;
  double width;
  int near(double sx, double sy, double ex, double ey) const {
    return drc_segnear(other, levela, sx, sy, ex, ey, width, levelb);
  }
  int neararc(double sx, double sy, double ex, double ey, double cx, double cy, int sense) const {
    return drc_arcnear(other, levela, sx, sy, ex, ey, cx, cy, sense, width, levelb);
  }
};

// The step of the lengthening along direction (ux, uy) from (x, y); 0 when none.
double stepto(double x, double y, double ux, double uy, double width, double *nx, double *ny) {
  const LedState &s = led_st();
  const bool vertical = std::fabs(ux) <= kTol, horizontal = std::fabs(uy) <= kTol;
  if (vertical && s.gridy > kTol) {
    // The tolerance makes a point just short of a line count as being on it: with grid 10, 19.995
    // goes on to 30 instead of taking a tiny step to 20.
    const double g = s.gridy, dir = uy > 0 ? 1 : -1;
    const double line =
        dir > 0 ? std::floor((y + kTol) / g + 1) * g : std::ceil((y - kTol) / g - 1) * g;
    *nx = x, *ny = line;
    return std::fabs(line - y);
  }
  if (horizontal && s.gridx > kTol) {
    const double g = s.gridx, dir = ux > 0 ? 1 : -1;
    const double line =
        dir > 0 ? std::floor((x + kTol) / g + 1) * g : std::ceil((x - kTol) / g - 1) * g;
    *nx = line, *ny = y;
    return std::fabs(line - x);
  }
  // A 45-degree step of gridy times root 2 advances one grid step on each axis: grid 10 gives a
  // length of 14.14. Without a usable grid the trace width is the step.
  const double step =
      !vertical && !horizontal && s.gridy > kTol ? s.gridy * 1.414213562373095 : width;
  *nx = x + ux * step, *ny = y + uy * step;
  return step;
}

// One piece of the trace (points in order, arc senses already right) entered at the end of
// the list with the old trace's flags and rules. 0 or -1.
int enterpiece(const std::vector<GeoPoint> &pts, const LdmLine *l, LdmNode *old) {
  // A lone point or a zero-length segment is skipped as success, so callers may pass whatever is
  // left after cutting.
  if (pts.size() < 2) return 0;
  const GeoPoint &a = pts.front(), &b = pts.back();
  if (pts.size() == 2 && std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol) return 0;
  const int e = newline(pts.data(), static_cast<int>(pts.size()), l->WIDTH, l->LAYER, l->TREE);
  if (e < 0) return -1;
  LdmNode *n = ldm_newnode(ldm_tab.livetail, e);
  if (!n) {
    ldm_dropentry(e);
    return -1;
  }
  if (led_copynodeattr(n, old) == -2) return -1;
  ldm_nodebox(n);
  return 0;
}

}  // namespace

// The pointer is good only until the list next grows or is freed; null means an empty list.
const LedCreated *led_createdlist() { return g_created.empty() ? nullptr : g_created.data(); }
int led_createdcount() { return static_cast<int>(g_created.size()); }
// Gives up the list's references first and then removes what became unused. Entries also held by a
// node survive.
void led_createdfree() {
  for (const LedCreated &c : g_created)
    if (LdmEntry *e = ldm_entry(c.entry)) e->REFCNT--;
  g_created.clear();
  ldm_freeunused();
}

// Returns 0, or -1 after showing the reason. What was entered before a failure stays in the
// element, and only the missing standard via case frees the buffer here.
int led_storetrace(LedTracePoint **buffer, int *count, int tree, int tag, int highlight,
                   LdmNode **first, int splitidx, int splitflag, int splitmode, int viasfixed,
                   int options) {
  if (first) *first = nullptr;
  // With vf set, stretches also end at records carrying a via, such vias are placed even without a
  // layer change, and the last record is examined too.
  const bool vf = viasfixed || led_st().viakeep || led_netonplane(ldm_findnetnum(tree)) == 1;
  const int stdvia = led_viaforwidth(-1, -1, tree, led_st().stdwidth);
  if (stdvia == -2) {
    vis_errnomem();
    return -1;
  }
  // A standard via is required up front, even for a buffer without a layer change, so viapadstack
  // has a usable fallback later.
  if (stdvia < 0) {
    led_msgnostdvia();
    led_tpfree(buffer, count);
    return -1;
  }
  // The list end before storing; *first becomes the node that follows it, or null when nothing was
  // added behind it.
  LdmNode *tail = ldm_tab.livetail;
  LedTracePoint *p = *buffer;
  const int n = p ? *count : 0;
  int breaks[3], nbreaks = 0;
  if (splitidx >= 0) {
    breaks[nbreaks++] = splitidx;
    // Splitidx alone ends the run before the left-out segment; the flag also makes the segment
    // before it a trace of its own. With 7 records and splitidx 3 the traces are 0-2, 2-3 and 4-6
    // instead of 0-3 and 4-6.
    if (splitflag) breaks[nbreaks++] = splitidx - 1, breaks[nbreaks++] = splitidx + 1;
  }
  int rc = 0;
  for (int a = 0; a < n - 1 && rc == 0;) {
    if (a == splitidx) {  // the left-out segment
      ++a;
      continue;
    }
    const int b = stretchend(p, n, a, vf, breaks, nbreaks);
    // Two records at one place have no length and give no trace, though a via may still be placed
    // there.
    const bool distinct = b - a > 1 || !same(p[a], p[b]);
    if (signal(p[a].layer) && distinct) rc = storestretch(p, a, b, tree, tag, highlight, options);
    a = b;
  }
  // No segment starts at the last record, so it is considered only with vf, for a via at the run's
  // end.
  const int lastt = vf ? n - 1 : n - 2;
  for (int t = 1; t <= lastt && rc == 0; ++t) {
    if (p[t - 1].layer == -1 && p[t].layer == -1) continue;
    // Mode 1 or more leaves out the via at the far end of the omitted segment; mode 2 or more also
    // the one at its near end.
    if (splitmode > 0 && t == splitidx + 1) continue;
    if (splitmode >= 2 && t == splitidx) continue;
    if (layerchange(p[t - 1].layer, p[t].layer) || (vf && hasvia(p[t])))
      rc = storevia(p, n, t, tree, tag, highlight, options, stdvia);
  }
  if (first) *first = tail ? tail->next : ldm_tab.livehead;
  if (rc != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

// Extends the run at its start, then at its end. Returns 0 even when nothing was appended or the
// user declined, and -1 on failure.
int led_appendtrace(int ask) {
  LedTraceWork &w = led_tracework();
  if (w.count < 2) return 0;
  auto openend = [](const LedTracePoint &q) { return corner(q) && !hasvia(q) && !q.vianode; };
  if (!openend(w.pts[0]) || !openend(w.pts[w.count - 1])) return 0;
  bool asked = false;
  for (int front = 1; front >= 0; --front) {
    if (w.count < 2) return 0;
    // Taken afresh in each pass, because appending at the front changes the buffer and its count.
    const LedTracePoint &end = front ? w.pts[0] : w.pts[w.count - 1];
    // The last record starts no segment, so width and layer at the back come from the record
    // before it.
    const LedTracePoint &seg = front ? w.pts[0] : w.pts[w.count - 2];
    const double x = end.x, y = end.y, width = seg.width;
    const int layer = seg.layer, real = lyt_realtop(layer);
    if (led_copperatpoint(layer, x, y) != 0) continue;
    if (led_findvia(x, y, real, real, 0, nullptr) != 0) continue;
    LdmNode *t = nullptr;
    int atend = 0;
    // Only a single matching trace end is joined, so a branching point is left alone.
    if (led_findtraceend(x, y, layer, &t, &atend) != 1 || lyt_anchored(t)) continue;
    const LdmLine *l = lyt_nodeline(t);
    if (!lyt_samelayer(l->LAYER, layer) || std::fabs(double(l->WIDTH) - width) > kTol) continue;
    // Asked once at most: a yes covers both ends, a no ends the whole step.
    if (ask && !asked && !vis_msgboxverify(kAskAppend, "")) return 0;
    asked = true;
    // The joined points must run on in the buffer's direction: in front the old trace has to end
    // at the meeting point, at the back it has to start there. It is turned round otherwise.
    const int reversed = front ? atend == 0 : atend == 1;
    if (led_tracetobufdel(&w.pts, &w.count, &w.capacity, t, front, reversed) < 0) {
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}

// Replaces the part of an existing trace between the run's two ends by the run. Parameter 116
// controls it: 1 inserts at once, 2 asks first, other values do nothing. Returns 0 also when no
// trace fits.
int led_jointrace() {
  LedTraceWork &w = led_tracework();
  const int *mode = lyt_intparref(116);
  if (!mode || *mode <= 0 || *mode > 2 || w.count < 2) return 0;
  const LedTracePoint &a = w.pts[0], &z = w.pts[w.count - 1];
  if (!corner(a) || !corner(z) || hasvia(a) || hasvia(z) || a.layer != z.layer ||
      a.width != z.width)
    return 0;
  const double width = a.width;
  // The box around both ends, widened by the trace width, cheaply rules out traces elsewhere
  // before the exact distance test.
  int16_t rx0, rx1, ry0, ry1;
  ldm_rasterbox(std::min(a.x, z.x) - width, std::max(a.x, z.x) + width, &rx0, &rx1);
  ldm_rasterbox(std::min(a.y, z.y) - width, std::max(a.y, z.y) + width, &ry0, &ry1);
  LdmNode *hit = nullptr;
  int E = -1, F = -1;
  for (LdmNode *n = ldm_tab.livehead; n && !hit; n = n->next) {
    const LdmLine *l = lyt_nodeline(n);
    if (!l || l->PN < 2 || lyt_anchored(n) || !lyt_samelayer(l->LAYER, a.layer) ||
        std::fabs(double(l->WIDTH) - width) > kTol)
      continue;
    if (n->raslayer != LDM_LAYER_NONE &&
        (!ldm_rastercmp(n->RLX, n->RUX, rx0, rx1) || !ldm_rastercmp(n->RLY, n->RUY, ry0, ry1)))
      continue;
    double d0 = 0, d1 = 0;
    const int e = led_nearestseg(l->P, l->PN, 0, a.x, a.y, l->WIDTH / 2, 0, &d0);
    // Lying on the copper is not enough: each end must be on the centre line within 0.01.
    if (e < 0 || d0 > kTol) continue;
    const int f = led_nearestseg(l->P, l->PN, 0, z.x, z.y, l->WIDTH / 2, 0, &d1);
    if (f < 0 || d1 > kTol) continue;
    // Only straight segments are cut.
    if (l->P[e].type != GEO_PT_CORNER || l->P[e + 1].type != GEO_PT_CORNER ||
        l->P[f].type != GEO_PT_CORNER || l->P[f + 1].type != GEO_PT_CORNER)
      continue;
    hit = n, E = e, F = f;
  }
  if (!hit) return 0;
  if (*mode == 2 && !vis_msgboxverify(kAskInsert, "")) return 0;
  const LdmLine *l = lyt_nodeline(hit);
  const int pn = l->PN;
  std::vector<LedTracePoint> out;
  const LedTracePoint head = w.pts[0], tailrec = w.pts[w.count - 1];
  auto trace = [&](int k, bool rev, const LedTracePoint &like) {
    LedTracePoint q = like;
    q.x = l->P[k].x, q.y = l->P[k].y;
    q.type = static_cast<signed char>(rev ? lyt_swapsense(l->P[k].type) : l->P[k].type);
    // Old points take layer and width from the run's nearest end, while tmpl lets the stored
    // result inherit the attributes of the old trace.
    q.viadef = -1, q.vianode = nullptr, q.mark = 0, q.tmpl = hit;
    return q;
  };
  const double da = std::hypot(a.x - l->P[E].x, a.y - l->P[E].y);
  const double dz = std::hypot(z.x - l->P[F].x, z.y - l->P[F].y);
  try {
    // The run follows the trace's own direction. With points 0 to 4, start on segment 1 and end on
    // segment 3, the result is 0, 1, run, 4. On a common segment the distance from its first point
    // decides.
    if (E < F || (E == F && da < dz)) {
      for (int k = 0; k <= E; ++k) out.push_back(trace(k, false, head));
      out.insert(out.end(), w.pts, w.pts + w.count);
      for (int k = F + 1; k < pn; ++k) out.push_back(trace(k, false, tailrec));
    } else {
      // The run goes against the trace, so the old points are taken backwards and arc senses
      // swapped. Start on segment 3 and end on segment 1 of points 0 to 4 give 4, run, 1, 0.
      for (int k = pn - 1; k > E; --k) out.push_back(trace(k, true, head));
      out.insert(out.end(), w.pts, w.pts + w.count);
      for (int k = F; k >= 0; --k) out.push_back(trace(k, true, tailrec));
    }
  } catch (...) {
    vis_errnomem();
    return -1;
  }
  const signed char keep = static_cast<signed char>(hit->flags & (LDM_NODE_FIXED | LDM_NODE_GROUP));
  // The run's records get the old trace's fixed and group flags too, since a difference in flags
  // would make stretchend cut the trace at the joint.
  for (LedTracePoint &q : out) q.flags = static_cast<signed char>(q.flags | keep);
  if (led_tpcopy(out.data(), static_cast<int>(out.size()), &w.pts, &w.count, &w.capacity) != 0)
    return -1;
  // The old trace goes only after the buffer holds its points, so a failed copy leaves it in
  // place.
  led_erasenode(hit);
  ldm_delitem(hit);
  return 0;
}

// Walks from each end to the first segment in conflict and enters the part before it as a new
// trace. The original trace is not removed here; pieces entered before a failure remain.
int led_trimconflict(LdmNode *trace, LdmNode *other, int othernet, int extend) {
  const LdmLine *l = lyt_nodeline(trace);
  if (!l || !other) return 0;
  const int pn = l->PN;
  Conflict c{other, trace->LEVN >= 1 && trace->levlist ? trace->levlist[0] : -1, netlevel(othernet),
             l->WIDTH};
  try {
    for (int pass = 0; pass < 2; ++pass) {
      const int dir = pass == 0 ? -1 : 1;
      int j = pass == 0 ? pn - 1 : 0;  // the start of the segment under test
      int hitseg = -1, hitend = -1;    // conflict: from record j to record hitend
      while (j + dir >= 0 && j + dir < pn) {
        int k = j + dir;
        int r;
        if (l->P[k].type != GEO_PT_CORNER && k + dir >= 0 && k + dir < pn) {
          const GeoPoint &s = l->P[j], &ce = l->P[k], &e = l->P[k + dir];
          int sense = ce.type == GEO_PT_CCW ? 1 : 2;
          // Walking backwards turns the arc's sense round: 3 - sense exchanges 1 and 2.
          if (dir < 0) sense = 3 - sense;
          r = c.neararc(s.x, s.y, e.x, e.y, ce.x, ce.y, sense);
          // The arc took two steps, so the next segment starts at its end and not at its centre.
          k += dir;
        } else {
          r = c.near(l->P[j].x, l->P[j].y, l->P[k].x, l->P[k].y);
        }
        if (r < 0) return -1;
        if (r == 1) {
          hitseg = j, hitend = k;
          break;
        }
        j = k;
      }
      if (hitseg < 0) {
        // No conflict from the far end means none on the whole trace: it is entered complete once
        // and the second pass is skipped.
        if (pass == 0) {
          std::vector<GeoPoint> all(l->P, l->P + pn);
          if (enterpiece(all, l, trace) != 0) return -1;
        }
        break;
      }
      std::vector<GeoPoint> piece;
      const int from = pass == 0 ? pn - 1 : 0;
      for (int k = from;; k += dir) {
        GeoPoint q = l->P[k];
        if (dir < 0) q.type = static_cast<signed char>(lyt_swapsense(q.type));
        piece.push_back(q);
        if (k == hitseg) break;
      }
      // The piece may stop at any record, and its last point must be a corner.
      piece.back().type = GEO_PT_CORNER;
      // An arc spans two records (difference 2) and is not lengthened.
      const bool straight = std::abs(hitend - hitseg) == 1;
      if (extend && straight) {
        double sx = l->P[hitseg].x, sy = l->P[hitseg].y;
        const double ex = l->P[hitend].x, ey = l->P[hitend].y;
        double ux = ex - sx, uy = ey - sy, len = std::hypot(ux, uy);
        if (len > kTol) {
          ux /= len, uy /= len;
          double cx = sx, cy = sy, done = 0;
          // Goes on while the stretch from the segment's start stays free. On a segment from 0 to
          // 50 with grid 10, free up to 38, the tests to 10, 20 and 30 pass, 40 fails, and the
          // piece ends at 30.
          for (int guard = 0; guard < 100000; ++guard) {
            double nx, ny;
            const double step = stepto(cx, cy, ux, uy, l->WIDTH, &nx, &ny);
            if (!(step > kTol) || done + step > len + kTol) break;
            const int r = c.near(sx, sy, nx, ny);
            if (r < 0) return -1;
            if (r != 0) break;
            cx = nx, cy = ny, done += step;
          }
          // Without a single free step no point is added; a piece of one point is then dropped by
          // enterpiece.
          if (done > 0) {
            GeoPoint q{static_cast<float>(cx), static_cast<float>(cy), GEO_PT_CORNER};
            piece.push_back(q);
          }
        }
      }
      if (enterpiece(piece, l, trace) != 0) return -1;
    }
  } catch (...) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

// Returns the index of the first other net with the same $pairid, or -1. Outputs may be null and
// are preset, so they are defined after -1 too; *info is filled even when there is no partner.
int led_pairinfo(int tree, double *dist, const char **info, int *positive, int *cacheidx) {
  if (info) *info = nullptr;
  if (dist) *dist = 0;
  if (positive) *positive = 0;
  if (cacheidx) *cacheidx = LDM_UNSET;
  if (tree < 0 || tree >= ldm_net.nnets) return -1;
  const char *i = netattr(tree, "$info");
  if (info && i && *i) *info = i;
  const char *id = netattr(tree, "$pairid");
  if (!id || !*id) return -1;
  for (int n = 0; n < ldm_net.nnets; ++n) {
    if (n == tree) continue;
    const char *other = netattr(n, "$pairid");
    if (!other || std::strcmp(other, id) != 0) continue;
    // Distance and polarity are read from the partner, not from the net asked about; without
    // $pairdist the distance stays 0.
    const char *d = netattr(n, "$pairdist");
    if (dist) *dist = d ? utl_atoflen(d, kMm) : 0;
    const char *sig = netattr(n, "$pairsig");
    if (positive) *positive = sig && std::strcmp(sig, "p") == 0;
    if (cacheidx) *cacheidx = ldm_net.nets[n].UNRPOOL >= 0 ? ldm_net.nets[n].UNRPOOL : LDM_UNSET;
    return n;
  }
  return -1;
}
