// Connectivity generation: the copper pieces of the nodes, the contact search (indexed by raster
// buckets, or plain over every node), joining and removing trees, and the power layer joins.
//
// Contact search for a pending point: the candidate nodes are the live nodes from the last one
// back to the first whose raster box meets the piece's box, whose layer can match and that have a
// point in another tree; each candidate's pieces are tested in walk order. The indexed path takes
// the candidates from buckets of 32 x 32 raster cells (nodes whose box wraps or spans more than
// 64 buckets are always candidates) and visits them in the same order, so both paths join the
// same trees in the same order and give identical tree numbers.
//
// Contacts (units: internal units; layers must match both ways round, ldm_layermatch):
//   path - path     a segment of each closer than the sum of half widths (arcs included); two
//                   paths of one placed part only when one of them has "trace_partcon" 1
//   path - polygon  a segment's outline meets the polygon or lies inside it (kinds 1 and 4)
//   polygon - polygon  the outlines meet or one contains the other
//   drill - power layer  the net of the power layer (or of the innermost split area) at the
//                   drill, within the drill radius of no border, equals the drill's net (of its
//                   pin or via; a drill on its own: of its tree), unless the drill's power-layer
//                   mask excludes the layer
// Joining: a pending point takes the first tree it touches; each further tree touched is merged
// into the next one (the merged tree's number goes to the highest tree). Joined trees are marked
// -3 in the tree-to-net map for the evaluation of their nets.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "geo_edge.h"
#include "geo_outline.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_conn_int.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_power.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "utl_mem.h"

ConnRun conn_run;

namespace {

constexpr int BUCKETSHIFT = 5;  // 32 raster cells per bucket and axis
constexpr int MAXSPAN = 64;     // buckets per axis beyond which a node is always a candidate

std::unordered_map<const LdmNode *, int> ordmap;
std::unordered_map<uint32_t, std::vector<int>> buckets;
std::vector<int> bignodes;  // ordinals of nodes always taken as candidates
GeoWork gw;

// ---- Pieces -----------------------------------------------------------------------------------

ConnGeo *xgeo;
LdmNode *xnode;

int pointof(const int *level) {
  if (!level || !xnode->levlist || xnode->LEVN <= 0) return -1;
  const long k = level - xnode->levlist;
  return k >= 0 && k < xnode->LEVN ? static_cast<int>(k) : -1;
}

void setbox(ConnPiece &p, const GeoPoint *pts, int n, double half) {
  geo_polybox(&gw, pts, n);
  p.bx0 = gw.box.xmin - half, p.by0 = gw.box.ymin - half;
  p.bx1 = gw.box.xmax + half, p.by1 = gw.box.ymax + half;
}

void addpoints(ConnPiece &p, const GeoPoint *pts, int n) {
  p.off = static_cast<int>(xgeo->pts.size());
  p.n = n;
  xgeo->pts.insert(xgeo->pts.end(), pts, pts + n);
}

int xpoly(LdmPoly *poly, const GeoPoint *pts, int layer, int, int, int *level) {
  const int k = pointof(level);
  if (k < 0 || poly->PN < 3) return 0;
  ConnPiece p{};
  if (poly->TYP == LDM_POLY_COPPER || poly->TYP == LDM_POLY_POWER) {
    p.kind = CONN_POLY;
  } else if (poly->TYP == LDM_POLY_SPLITPOWER && layer >= LDM_LAYER_POWER &&
             layer < LDM_LAYER_POWER + LDM_POWERLAYERS) {
    p.kind = CONN_SPLIT;
  } else {
    return 0;
  }
  p.point = k, p.layer = layer, p.entry = ldm_scanmacidx(), p.net = -1;
  addpoints(p, pts, poly->PN);
  setbox(p, pts, poly->PN, 0);
  xgeo->pieces.push_back(p);
  return 0;
}

int xpath(LdmLine *line, const GeoPoint *pts, int layer, int, int *level) {
  const int k = pointof(level);
  if (k < 0 || line->PN < 1) return 0;
  ConnPiece p{};
  p.kind = CONN_PATH, p.point = k, p.layer = layer, p.entry = ldm_scanmacidx(), p.net = -1;
  p.width = line->WIDTH;
  addpoints(p, pts, line->PN);
  setbox(p, pts, line->PN, line->WIDTH / 2.0);
  xgeo->pieces.push_back(p);
  return 0;
}

int xdrill(LdmDrill *d, double x, double y, int, int tree, int *level) {
  const int k = pointof(level);
  if (k < 0) return 0;
  ConnPiece p{};
  p.kind = CONN_DRILL, p.point = k, p.layer = -1, p.entry = ldm_scanmacidx();
  // The scan's tree: the pin's net (-2 for a pin without one), the via's TREE, -1 elsewhere.
  p.net = tree >= 0 ? tree : (tree == -1 ? -3 : -1);
  p.powmask = d->powmask;
  p.x = x, p.y = y, p.rad = d->RAD;
  p.bx0 = x - d->RAD, p.by0 = y - d->RAD, p.bx1 = x + d->RAD, p.by1 = y + d->RAD;
  xgeo->pieces.push_back(p);
  return 0;
}

int xlayer(int layer) { return ldm_layerok(layer); }

int extract(LdmNode *node, ConnGeo &g) {
  g.pieces.clear();
  g.pts.clear();
  g.built = 1;
  if (node->LEVN <= 0) return 0;
  xgeo = &g, xnode = node;
  int rc =
      ldm_scanelem(node, 0, 0, 0, 0, 1, nullptr, xpoly, xpath, nullptr, xdrill, xlayer, nullptr);
  std::stable_sort(g.pieces.begin(), g.pieces.end(),
                   [](const ConnPiece &a, const ConnPiece &b) { return a.point < b.point; });
  return rc;
}

// ---- Geometry of contacts ---------------------------------------------------------------------

bool boxesmeet(const ConnPiece &a, const ConnPiece &b) {
  const double tol = 0.01;
  return a.bx0 <= b.bx1 + tol && b.bx0 <= a.bx1 + tol && a.by0 <= b.by1 + tol &&
         b.by0 <= a.by1 + tol;
}

// Segments of an open path: i starts a segment when it is a corner followed by an end corner
// (straight) or by a centre and an end corner (arc). A single point is one round dot.
void segments(const GeoPoint *p, int n, std::vector<int> &out) {
  out.clear();
  if (n == 1) {
    out.push_back(0);
    return;
  }
  for (int i = 0; i + 1 < n; i++) {
    if (p[i].type != GEO_PT_CORNER) continue;
    if (p[i + 1].type == GEO_PT_CORNER || i + 2 < n) out.push_back(i);
  }
}

// Box of segment i widened by half.
void segbox(const GeoPoint *p, int n, int i, double half, double *b) {
  if (n == 1) {
    b[0] = p[0].x - half, b[1] = p[0].y - half, b[2] = p[0].x + half, b[3] = p[0].y + half;
    return;
  }
  if (p[i + 1].type != GEO_PT_CORNER) {
    const double r = std::hypot(p[i].x - p[i + 1].x, p[i].y - p[i + 1].y) + half;
    b[0] = p[i + 1].x - r, b[1] = p[i + 1].y - r, b[2] = p[i + 1].x + r, b[3] = p[i + 1].y + r;
    return;
  }
  b[0] = std::min(p[i].x, p[i + 1].x) - half, b[2] = std::max(p[i].x, p[i + 1].x) + half;
  b[1] = std::min(p[i].y, p[i + 1].y) - half, b[3] = std::max(p[i].y, p[i + 1].y) + half;
}

bool segboxmeet(const double *a, const double *b) {
  const double tol = 0.01;
  return a[0] <= b[2] + tol && b[0] <= a[2] + tol && a[1] <= b[3] + tol && b[1] <= a[3] + tol;
}

// A single-point path is handed to the kernel as a zero-length segment.
const GeoPoint *dotpath(const GeoPoint *p, int n, GeoPoint *buf, int *nout) {
  if (n != 1) {
    *nout = n;
    return p;
  }
  buf[0] = buf[1] = p[0];
  *nout = 2;
  return buf;
}

std::vector<int> sega, segb;

// 1 touch, 0 not, -1 failure (memory).
int pathpath(const GeoPoint *pa, int na, double wa, const GeoPoint *pb, int nb, double wb) {
  segments(pa, na, sega);
  segments(pb, nb, segb);
  GeoPoint da[2], db[2];
  int ma, mb;
  const GeoPoint *qa = dotpath(pa, na, da, &ma), *qb = dotpath(pb, nb, db, &mb);
  for (int i : sega) {
    double ba[4];
    segbox(pa, na, i, wa / 2, ba);
    for (int j : segb) {
      double bb[4];
      segbox(pb, nb, j, wb / 2, bb);
      if (!segboxmeet(ba, bb)) continue;
      int r = geo_pathsegtouch(&gw, qa, ma, i, wa, qb, mb, j, wb);
      if (r == 1) return 1;
      if (r == -2) return -1;
    }
  }
  return 0;
}

int pathpoly(const GeoPoint *pa, int na, double wa, const GeoPoint *poly, int np,
             const double *pbox) {
  segments(pa, na, sega);
  GeoPoint da[2];
  int ma;
  const GeoPoint *qa = dotpath(pa, na, da, &ma);
  for (int i : sega) {
    double ba[4];
    segbox(pa, na, i, wa / 2, ba);
    if (!segboxmeet(ba, pbox)) continue;
    int r = geo_segpolycross(&gw, poly, np, qa, ma, i, wa);
    if (r == 1) return 1;
    if (r == -2) return -1;
  }
  return 0;
}

// The predicate "trace_partcon" of a path item of a part macro.
bool partcon(int entry) { return ldm_ruleint(2, entry, "trace_partcon", 0, 1) == 1; }

// 1 when pieces a (of node na) and b (of node nb) touch; -1 on failure.
int touch(const ConnGeo &ga, const ConnPiece &a, const LdmNode *na, const ConnGeo &gb,
          const ConnPiece &b, const LdmNode *nb) {
  if (!ldm_layermatch(a.layer, b.layer) || !ldm_layermatch(b.layer, a.layer)) return 0;
  if (!boxesmeet(a, b)) return 0;
  const GeoPoint *pa = ga.pts.data() + a.off, *pb = gb.pts.data() + b.off;
  if (a.kind == CONN_PATH && b.kind == CONN_PATH) {
    if (na == nb) {
      const LdmEntry *e = ldm_entry(na->POOL);
      if (e && e->TYP == LDM_ITEM_NREF && !partcon(a.entry) && !partcon(b.entry)) return 0;
    }
    return pathpath(pa, a.n, a.width, pb, b.n, b.width);
  }
  if (a.kind == CONN_PATH && b.kind == CONN_POLY) {
    const double box[4] = {b.bx0, b.by0, b.bx1, b.by1};
    return pathpoly(pa, a.n, a.width, pb, b.n, box);
  }
  if (a.kind == CONN_POLY && b.kind == CONN_PATH) {
    const double box[4] = {a.bx0, a.by0, a.bx1, a.by1};
    return pathpoly(pb, b.n, b.width, pa, a.n, box);
  }
  if (a.kind == CONN_POLY && b.kind == CONN_POLY) {
    int r = geo_polyoverlap(&gw, pa, a.n, pb, b.n);
    return r == 1 ? 1 : (r == -2 ? -1 : 0);
  }
  return 0;
}

// ---- Bucket index -----------------------------------------------------------------------------

uint32_t bucketkey(int bx, int by) {
  return static_cast<uint32_t>(bx) << 16 | static_cast<uint32_t>(by);
}

// Bucket range of a cell interval; false when it wraps or is too wide for the buckets.
bool bucketrange(int16_t lo, int16_t hi, int *b0, int *b1) {
  if (lo > hi) return false;
  *b0 = lo >> BUCKETSHIFT, *b1 = hi >> BUCKETSHIFT;
  return *b1 - *b0 < MAXSPAN;
}

void buildindex() {
  buckets.clear();
  bignodes.clear();
  for (size_t k = 0; k < conn_run.byord.size(); k++) {
    const LdmNode *n = conn_run.byord[k];
    if (n->raslayer == LDM_LAYER_NONE) continue;  // points are counted after the index is built
    int x0, x1, y0, y1;
    if (!bucketrange(n->RLX, n->RUX, &x0, &x1) || !bucketrange(n->RLY, n->RUY, &y0, &y1)) {
      bignodes.push_back(static_cast<int>(k));
      continue;
    }
    for (int bx = x0; bx <= x1; bx++)
      for (int by = y0; by <= y1; by++) buckets[bucketkey(bx, by)].push_back(static_cast<int>(k));
  }
}

std::vector<int> cands;

// Candidate ordinals (descending) whose node passes keep(node); the buckets give a superset of
// the nodes whose raster box meets the cells, which keep() tests exactly.
template <class Keep>
void candidates(int16_t x0, int16_t x1, int16_t y0, int16_t y1, Keep keep) {
  cands.clear();
  const int total = static_cast<int>(conn_run.byord.size());
  int bx0, bx1, by0, by1;
  if (!conn_run.plain && !conn_run.bucketed) {
    buildindex();
    conn_run.bucketed = 1;
  }
  if (conn_run.plain || !bucketrange(x0, x1, &bx0, &bx1) || !bucketrange(y0, y1, &by0, &by1)) {
    for (int k = total - 1; k >= 0; k--)
      if (keep(conn_run.byord[k])) cands.push_back(k);
    return;
  }
  if (++conn_run.stampno == 0) {
    std::fill(conn_run.stamp.begin(), conn_run.stamp.end(), 0);
    conn_run.stampno = 1;
  }
  auto add = [&](int k) {
    if (conn_run.stamp[k] == conn_run.stampno) return;
    conn_run.stamp[k] = conn_run.stampno;
    if (keep(conn_run.byord[k])) cands.push_back(k);
  };
  for (int k : bignodes) add(k);
  for (int bx = bx0; bx <= bx1; bx++)
    for (int by = by0; by <= by1; by++) {
      auto it = buckets.find(bucketkey(bx, by));
      if (it == buckets.end()) continue;
      for (int k : it->second) add(k);
    }
  std::sort(cands.begin(), cands.end(), std::greater<int>());
}

// ---- Generation -------------------------------------------------------------------------------

bool unset(int v) { return v < 0 && v != CONN_PENDING; }

// The pending point of the running search.
LdmNode *pnode;
int ppoint;

int &pval() { return pnode->levlist[ppoint]; }

// The pending point touches tree t.
void join(int t) {
  if (t < 0 || t == pval()) return;
  if (pval() == CONN_PENDING) {
    conn_settree(pnode, ppoint, t);
  } else {
    conn_droptree(pval(), t);
  }
  if (pval() >= 0) ldm_net.treemap[pval()] = -3;
}

bool hasother(const LdmNode *n, int cur) {
  for (int i = 0; i < n->LEVN; i++)
    if (n->levlist[i] >= 0 && n->levlist[i] != cur) return true;
  return false;
}

bool layercand(const LdmNode *n, int layer) {
  return n->raslayer < 0 ||
         (ldm_layermatch(n->raslayer, layer) && ldm_layermatch(layer, n->raslayer));
}

int searchcopper(const ConnGeo &ga, const ConnPiece &a) {
  int16_t x0, x1, y0, y1;
  ldm_rasterbox(a.bx0, a.bx1, &x0, &x1);
  ldm_rasterbox(a.by0, a.by1, &y0, &y1);
  candidates(x0, x1, y0, y1, [&](const LdmNode *m) {
    return m->raslayer != LDM_LAYER_NONE && m->LEVN > 0 && ldm_rastercmp(m->RLX, m->RUX, x0, x1) &&
           ldm_rastercmp(m->RLY, m->RUY, y0, y1) && layercand(m, a.layer);
  });
  for (int k : cands) {
    LdmNode *m = conn_run.byord[k];
    if (!hasother(m, pval())) continue;
    const ConnGeo *gb = conn_geo(k);
    if (!gb) return -1;
    for (const ConnPiece &b : gb->pieces) {
      if (b.kind != CONN_PATH && b.kind != CONN_POLY) continue;
      const int vq = m->levlist[b.point];
      if (vq < 0 || vq == pval() || (m == pnode && b.point == ppoint)) continue;
      int r = touch(ga, a, pnode, *gb, b, m);
      if (r < 0) return -1;
      if (r == 1) join(vq);
    }
  }
  return 0;
}

bool layerinuse(int i) { return ldm_elem.state.pownet[i] >= 0 || ldm_power.root[i] >= 0; }

int searchdrill(const ConnPiece &a) {
  const int net = conn_drillnet(pnode, a);
  if (net < 0) return 0;
  for (int i = 0; i < LDM_POWERLAYERS; i++) {
    if ((a.powmask >> i) & 1 || !layerinuse(i)) continue;
    int *lev = nullptr;
    int r = ldm_powlaynetat(a.x, a.y, i, a.rad, &lev);
    if (r == -2) return -1;
    if (lev && r >= 0 && r == net && *lev >= 0) join(*lev);
  }
  return 0;
}

bool drillnode(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e && (e->TYP == LDM_ITEM_UREF || e->TYP == LDM_ITEM_NREF || e->TYP == LDM_ITEM_DRILL);
}

int searchsplit(const ConnPiece &a) {
  const int i = a.layer - LDM_LAYER_POWER;
  int16_t x0, x1, y0, y1;
  ldm_rasterbox(a.bx0, a.bx1, &x0, &x1);
  ldm_rasterbox(a.by0, a.by1, &y0, &y1);
  candidates(x0, x1, y0, y1, [&](const LdmNode *m) {
    return m->raslayer != LDM_LAYER_NONE && m->LEVN > 0 && drillnode(m) &&
           ldm_rastercmp(m->RLX, m->RUX, x0, x1) && ldm_rastercmp(m->RLY, m->RUY, y0, y1);
  });
  for (int k : cands) {
    LdmNode *m = conn_run.byord[k];
    const ConnGeo *gb = conn_geo(k);
    if (!gb) return -1;
    for (const ConnPiece &d : gb->pieces) {
      if (d.kind != CONN_DRILL || (d.powmask >> i) & 1) continue;
      const int vq = m->levlist[d.point];
      if (vq < 0 || vq == pval()) continue;
      const int net = conn_drillnet(m, d);
      if (net < 0) continue;
      int *lev = nullptr;
      int r = ldm_powlaynetat(d.x, d.y, i, d.rad, &lev);
      if (r == -2) return -1;
      if (lev == &pval() && r == net) join(vq);
    }
  }
  return 0;
}

int gennode(LdmNode *node, int k) {
  const ConnGeo *g = conn_geo(k);
  if (!g) return -1;
  size_t pi = 0;
  for (int pt = 0; pt < node->LEVN; pt++) {
    const size_t first = pi;
    while (pi < g->pieces.size() && g->pieces[pi].point == pt) pi++;
    if (!unset(node->levlist[pt])) continue;
    pnode = node, ppoint = pt;
    node->levlist[pt] = CONN_PENDING;
    for (size_t j = first; j < pi; j++) {
      const ConnPiece &a = g->pieces[j];
      int r = 0;
      switch (a.kind) {
        case CONN_PATH:
        case CONN_POLY: r = searchcopper(*g, a); break;
        case CONN_SPLIT: r = searchsplit(a); break;
        case CONN_DRILL: r = searchdrill(a); break;
      }
      if (r < 0) {
        if (node->levlist[pt] == CONN_PENDING) node->levlist[pt] = LDM_UNSET;
        return -1;
      }
    }
    if (node->levlist[pt] == CONN_PENDING) {
      const int t = conn_newtree();
      if (t < 0) {
        node->levlist[pt] = LDM_UNSET;
        return -1;
      }
      conn_settree(node, pt, t);
    }
    node->wflags |= 1;
  }
  return 0;
}

}  // namespace

// ---- Run state --------------------------------------------------------------------------------

int conn_ordinal(const LdmNode *node) {
  if (ordmap.empty())
    for (size_t k = 0; k < conn_run.byord.size(); k++)
      ordmap[conn_run.byord[k]] = static_cast<int>(k);
  auto it = ordmap.find(node);
  return it == ordmap.end() ? -1 : it->second;
}

int conn_begin() {
  conn_end();
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) conn_run.byord.push_back(n);
  conn_run.geo.resize(conn_run.byord.size());
  conn_run.stamp.assign(conn_run.byord.size(), 0);
  conn_run.stampno = 0;
  return 0;
}

// The tree uses of the indexed path, from the points of all nodes.
static void builduses() {
  conn_run.indexed = 1;
  conn_run.uses.assign(static_cast<size_t>(ldm_net.ntrees), {});
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    if (n->LEVN <= 0 || !n->levlist) continue;
    for (int i = 0; i < n->LEVN; i++) {
      const int t = n->levlist[i];
      if (t >= 0 && t < ldm_net.ntrees &&
          (conn_run.uses[t].empty() || conn_run.uses[t].back() != n))
        conn_run.uses[t].push_back(n);
    }
  }
}

void conn_end() {
  ordmap.clear();
  buckets.clear();
  bignodes.clear();
  conn_run.byord.clear();
  conn_run.geo.clear();
  conn_run.uses.clear();
  conn_run.stamp.clear();
  conn_run.indexed = conn_run.bucketed = 0;
  geo_freeedges(&gw);
  geo_clearpoly(&gw.list);
}

const ConnGeo *conn_geo(int k) {
  if (k < 0 || k >= static_cast<int>(conn_run.geo.size())) return nullptr;
  ConnGeo &g = conn_run.geo[k];
  if (!g.built && extract(conn_run.byord[k], g) != 0) {
    g.built = 0;
    return nullptr;
  }
  return &g;
}

int conn_drillnet(const LdmNode *node, const ConnPiece &p) {
  const LdmEntry *e = ldm_entry(node->POOL);
  if (e && e->TYP == LDM_ITEM_UREF && e->data) {
    const int t = static_cast<const LdmVia *>(e->data)->TREE;
    return t >= 0 ? t : -1;
  }
  if (p.net >= 0) return p.net;
  if (p.net == -3) {  // a drill hole on its own: the net of its tree
    const int v = node->levlist[p.point];
    if (v >= 0 && v < ldm_net.ntrees && ldm_net.treemap[v] >= 0) return ldm_net.treemap[v];
  }
  return -1;
}

// ---- Trees ------------------------------------------------------------------------------------

int conn_newtree() {
  const int t = ldm_newtree();
  if (t >= 0 && conn_run.indexed) conn_run.uses.resize(static_cast<size_t>(t) + 1);
  return t;
}

void conn_settree(LdmNode *node, int k, int t) {
  node->levlist[k] = t;
  if (!conn_run.indexed || t < 0 || t >= static_cast<int>(conn_run.uses.size())) return;
  std::vector<LdmNode *> &u = conn_run.uses[t];
  if (u.empty() || u.back() != node) u.push_back(node);
}

void conn_droptree(int tree, int replacement) {
  const int last = ldm_net.ntrees - 1;
  if (tree < 0 || tree > last) return;
  if (conn_run.plain || conn_run.byord.empty()) {
    ldm_droptree(tree, replacement, 0);
    return;
  }
  if (!conn_run.indexed) builduses();
  assert(conn_run.uses.size() == static_cast<size_t>(ldm_net.ntrees));
  // As ldm_droptree, but only over the nodes that hold `tree` or `last` (bit 7 of the work
  // flags marks a node visited).
  const int rep = replacement == last ? tree : replacement;
  std::vector<LdmNode *> a = std::move(conn_run.uses[tree]);
  std::vector<LdmNode *> b;
  if (last != tree) b = std::move(conn_run.uses[last]);
  conn_run.uses[tree].clear();
  std::vector<LdmNode *> held, seen;  // held: nodes now holding rep
  auto visit = [&](LdmNode *n) {
    if (n->wflags & 0x80) return;
    n->wflags |= 0x80;
    seen.push_back(n);
    bool changed = false, hasrep = false, hastree = false;
    for (int i = 0; i < n->LEVN; i++) {
      int &p = n->levlist[i];
      if (p == tree)
        p = rep, changed = true;
      else if (p == last)
        p = tree;
      hasrep |= rep >= 0 && p == rep;
      hastree |= p == tree;
    }
    if (changed) n->wflags |= 1;
    if (hasrep) held.push_back(n);
    if (hastree && rep != tree) conn_run.uses[tree].push_back(n);
  };
  for (LdmNode *n : a) visit(n);
  for (LdmNode *n : b) visit(n);
  for (LdmNode *n : seen) n->wflags &= 0x7f;
  for (int &t : ldm_net.powtree) {
    if (t == tree)
      t = rep;
    else if (t == last)
      t = tree;
  }
  ldm_net.treemap[tree] = ldm_net.treemap[last];
  ldm_net.ntrees--;
  conn_run.uses.pop_back();
  if (ldm_net.ntrees == 0) {
    utl_free(ldm_net.treemap);
    ldm_net.treemap = nullptr;
    ldm_net.captrees = 0;
  }
  if (rep >= 0 && rep < ldm_net.ntrees) {
    ldm_net.treemap[rep] = -2;
    std::vector<LdmNode *> &u = conn_run.uses[rep];
    u.insert(u.end(), held.begin(), held.end());
  }
}

void conn_dropnode(LdmNode *node) {
  if (node->LEVN <= 0 || !node->levlist) return;
  for (int i = 0; i < node->LEVN; i++)
    if (node->levlist[i] >= 0) conn_droptree(node->levlist[i], -1);
}

// ---- Generation and power layers --------------------------------------------------------------

int conn_generate(int full, LdmProgress progress) {
  // 1. Power layers: a tree for every power layer with a net; layers of one net share it.
  for (int i = 0; i < LDM_POWERLAYERS; i++) {
    const int net = ldm_elem.state.pownet[i];
    if (net < 0 || ldm_net.powtree[i] >= 0) continue;
    int t = -1;
    for (int j = 0; j < LDM_POWERLAYERS && t < 0; j++)
      if (j != i && ldm_elem.state.pownet[j] == net && ldm_net.powtree[j] >= 0)
        t = ldm_net.powtree[j];
    if (t < 0 && (t = conn_newtree()) < 0) return -1;
    ldm_net.powtree[i] = t;
  }
  const int total = static_cast<int>(conn_run.byord.size());
  if (full && progress && progress(0, total, 0, nullptr) != 0) return -1;
  // 2. The nodes with unset points, from the last to the first.
  int step = 0;
  for (int k = total - 1; k >= 0; k--) {
    LdmNode *n = conn_run.byord[k];
    if (n->LEVN <= 0) continue;
    bool any = false;
    for (int i = 0; i < n->LEVN && !any; i++) any = unset(n->levlist[i]);
    if (!any) continue;
    if (gennode(n, k) != 0) return -1;
    if (progress && progress(++step, total, 0, n) != 0) return -1;
  }
  return 0;
}

int conn_powersweep(int i) {
  if (!layerinuse(i)) return 0;
  for (size_t k = 0; k < conn_run.byord.size(); k++) {
    LdmNode *m = conn_run.byord[k];
    if (m->LEVN <= 0 || !drillnode(m)) continue;
    const ConnGeo *g = conn_geo(static_cast<int>(k));
    if (!g) return -1;
    for (const ConnPiece &d : g->pieces) {
      if (d.kind != CONN_DRILL || (d.powmask >> i) & 1) continue;
      const int v = m->levlist[d.point];
      if (v < 0) continue;
      const int net = conn_drillnet(m, d);
      if (net < 0) continue;
      int *lev = nullptr;
      int r = ldm_powlaynetat(d.x, d.y, i, d.rad, &lev);
      if (r == -2) return -1;
      if (!lev || r != net || *lev < 0 || *lev == v) continue;
      conn_droptree(v, *lev);
      const int t = m->levlist[d.point];
      if (t >= 0) ldm_net.treemap[t] = -3;
    }
  }
  return 0;
}

void conn_marktrees() {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (n->LEVN <= 0 || !n->levlist) continue;
    for (int i = 0; i < n->LEVN; i++) {
      const int t = n->levlist[i];
      if (t >= 0 && t < ldm_net.ntrees && ldm_net.treemap[t] == -3) n->wflags |= 1;
    }
  }
  for (int t = 0; t < ldm_net.ntrees; t++)
    if (ldm_net.treemap[t] == -3) ldm_net.treemap[t] = -2;
}

int conn_pointcount(LdmNode *node) {
  conn_freepoints(node);
  const int n = ldm_levelslots(node->POOL);
  if (n == 1) {
    node->levlist = &node->levinline;
  } else if (n > 1) {
    node->levlist = static_cast<int *>(utl_malloc(sizeof(int) * static_cast<size_t>(n)));
    if (!node->levlist) return -1;
  }
  node->LEVN = n;
  for (int i = 0; i < n; i++) node->levlist[i] = LDM_UNSET;
  return 0;
}

void conn_freepoints(LdmNode *node) {
  if (node->LEVN > 1) utl_free(node->levlist);
  node->levlist = nullptr;
  node->LEVN = LDM_UNSET;
  node->levinline = LDM_UNSET;
}
