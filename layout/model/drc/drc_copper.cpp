// Design rule check: the checked side of the copper distance check, distances, layer pairing and
// the walk over candidate nodes.
//
// A run scans the checked element; each of its polygons, paths and texts (or text strokes) sets
// the checked item in drc_st, a search window around it and walks the candidate nodes, each of
// which is scanned with the other-side callbacks (drc_copperpair.cpp).
//
// Candidate walk: every live node from the tail to the head, passed over by raster layer, raster
// cells, a missing raster box (counting modes) and the excluded node. With a bucket index built
// (drc_bucketsbuild) the walk takes the nodes of the buckets that the window's cells touch, and
// the nodes that the index keeps outside the grid, sorted back into tail-to-head order, then
// applies the same tests: the result is the plain walk's.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "drc_int.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_drcpar.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_text.h"
#include "utl_mem.h"

DrcState drc_st;

// ---- Distances --------------------------------------------------------------------------------

double drc_dist(int i) {
  const double *d = ldm_drcdistance(i);
  return d ? *d : 0;
}

double drc_netdist(int net) {
  if (net < 0) return 0;
  int i = ldm_findnetnum(net);
  return i < 0 ? 0 : (double)ldm_net.nets[i].RDIST;
}

double drc_pairdist(double def, int net) {
  return std::max(std::max(def, drc_st.netdist), drc_netdist(net));
}

double drc_mindist(int kind, int net) {
  if (kind == 6) return drc_dist(3);
  int i = kind == 0 ? 0 : kind == 1 ? 1 : 2;
  return std::max(drc_dist(i), drc_netdist(net));
}

int drc_levelnet(int level) {
  if (level < 0 || level >= ldm_net.ntrees) return -1;
  int net = ldm_net.treemap[level];
  return net >= 0 ? net : -1;
}

int drc_levelnetp(const int *level) { return level ? drc_levelnet(*level) : -1; }

// ---- Layers -----------------------------------------------------------------------------------

int drc_layerpair(int a) {
  const int c = drc_st.layer, lo = ldm_elem.state.B, hi = ldm_elem.state.L;
  auto inner = [&](int x) {
    return (lo < x && x < hi) || (LDM_LAYER_POWER <= x && x < LDM_LAYER_POWER + LDM_POWERLAYERS);
  };
  if (a == LDM_LAYER_INNER && hi > 1 && inner(c)) return 1;
  if (c == LDM_LAYER_INNER && inner(a)) return 1;
  if (a >= LDM_LAYER_DOC) return a == c ? 1 : 0;
  if (c >= LDM_LAYER_DOC) return 0;
  if (a == LDM_LAYER_ALL || c == LDM_LAYER_ALL || a == c)
    return (a == LDM_LAYER_INNER && hi < 2) ? 0 : 1;
  return 0;
}

int drc_checklayerfilter(int layer) {
  return layer >= 0 || layer == LDM_LAYER_ALL || (layer == LDM_LAYER_INNER && ldm_elem.state.L > 1);
}

// ---- Window and candidates --------------------------------------------------------------------

void drc_setwindow(double minx, double miny, double maxx, double maxy, double margin) {
  double *w = drc_st.win;
  w[0] = minx - margin, w[1] = miny - margin, w[2] = maxx + margin, w[3] = maxy + margin;
  ldm_setcheckwindow(w[0], w[2], w[1], w[3]);
  ldm_rasterbox(w[0], w[2], &drc_st.range[0], &drc_st.range[1]);
  ldm_rasterbox(w[1], w[3], &drc_st.range[2], &drc_st.range[3]);
}

namespace {

// The bucket index over raster cells. Nodes whose cell intervals wrap, cover the whole axis,
// have no raster box or cover many buckets are kept in `wide` and offered to every query.
struct Buckets {
  bool built = false;
  std::vector<LdmNode *> nodes;  // live list order: ordinal 0 is the head
  int x0 = 0, y0 = 0, nx = 0, ny = 0, cell = 1;
  std::vector<int> start;  // CSR: bucket b holds items[start[b] .. start[b + 1])
  std::vector<int> items;  // ordinals
  std::vector<int> wide;   // ordinals
  std::vector<unsigned> stamp;
  unsigned now = 0;
};
Buckets bk;

bool plainnode(const LdmNode *n) {
  return n->raslayer == LDM_UNSET || n->RLX > n->RUX || n->RLY > n->RUY;
}

// The test of one node of the walk (without the stop rule).
bool candidate(const LdmNode *n) {
  const int layer = drc_st.layer;
  if (n->raslayer >= 0 && layer >= 0 && n->raslayer != layer) return false;
  if (!ldm_rastercmp(n->RLX, n->RUX, drc_st.range[0], drc_st.range[1])) return false;
  if (!ldm_rastercmp(n->RLY, n->RUY, drc_st.range[2], drc_st.range[3])) return false;
  if (drc_st.mode != DRC_MODE_RECORD && n->raslayer == LDM_UNSET) return false;
  if (n == drc_st.excluded || (drc_st.textnode && n == drc_st.textnode)) return false;
  return true;
}

// Calls fn for n; 1 stop, 0 go on, -1 failure.
int visit(LdmNode *n, int (*fn)(LdmNode *), int earlystop) {
  if (!candidate(n)) return 0;
  if (fn(n) != 0) return -1;
  if (earlystop && drc_st.mode != DRC_MODE_RECORD && drc_st.conflicts > 0 && !drc_set.conflictlist)
    return 1;
  return 0;
}

int plainwalk(int (*fn)(LdmNode *), int earlystop) {
  for (LdmNode *n = ldm_tab.livetail; n; n = n->prev) {
    int r = visit(n, fn, earlystop);
    if (r) return r < 0 ? -1 : 0;
  }
  return 0;
}

int bucketwalk(int (*fn)(LdmNode *), int earlystop) {
  const int16_t *r = drc_st.range;
  if (r[0] > r[1] || r[2] > r[3]) return plainwalk(fn, earlystop);  // a wrapped window
  std::vector<int> found;
  found.reserve(64);
  if (++bk.now == 0) std::fill(bk.stamp.begin(), bk.stamp.end(), 0), bk.now = 1;
  auto take = [&](int ord) {
    if (bk.stamp[ord] != bk.now) bk.stamp[ord] = bk.now, found.push_back(ord);
  };
  for (int o : bk.wide) take(o);
  int bx0 = std::max(0, (r[0] - bk.x0) / bk.cell),
      bx1 = std::min(bk.nx - 1, (r[1] - bk.x0) / bk.cell);
  int by0 = std::max(0, (r[2] - bk.y0) / bk.cell),
      by1 = std::min(bk.ny - 1, (r[3] - bk.y0) / bk.cell);
  if (r[1] >= bk.x0 && r[3] >= bk.y0)
    for (int by = by0; by <= by1; by++)
      for (int bx = bx0; bx <= bx1; bx++) {
        int b = by * bk.nx + bx;
        for (int i = bk.start[b]; i < bk.start[b + 1]; i++) take(bk.items[i]);
      }
  std::sort(found.begin(), found.end(), [](int a, int b) { return a > b; });  // tail first
  for (int o : found) {
    int res = visit(bk.nodes[o], fn, earlystop);
    if (res) return res < 0 ? -1 : 0;
  }
  return 0;
}

}  // namespace

int drc_bucketsbuild() {
  try {
    bk = Buckets();
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) bk.nodes.push_back(n);
    const int count = (int)bk.nodes.size();
    int minx = 1 << 20, miny = 1 << 20, maxx = -1, maxy = -1;
    for (const LdmNode *n : bk.nodes) {
      if (plainnode(n)) continue;
      minx = std::min<int>(minx, n->RLX), maxx = std::max<int>(maxx, n->RUX);
      miny = std::min<int>(miny, n->RLY), maxy = std::max<int>(maxy, n->RUY);
    }
    if (maxx >= 0) {
      int ext = std::max(maxx - minx + 1, maxy - miny + 1);
      bk.cell = std::max(4, (ext + 255) / 256);
      bk.x0 = minx, bk.y0 = miny;
      bk.nx = (maxx - minx) / bk.cell + 1, bk.ny = (maxy - miny) / bk.cell + 1;
    }
    std::vector<int> counts((size_t)bk.nx * bk.ny + 1, 0);
    auto span = [&](const LdmNode *n, int *bx0, int *bx1, int *by0, int *by1) {
      *bx0 = (n->RLX - bk.x0) / bk.cell, *bx1 = (n->RUX - bk.x0) / bk.cell;
      *by0 = (n->RLY - bk.y0) / bk.cell, *by1 = (n->RUY - bk.y0) / bk.cell;
      return (*bx1 - *bx0 + 1) * (*by1 - *by0 + 1) <= 64;
    };
    for (int o = 0; o < count; o++) {
      const LdmNode *n = bk.nodes[o];
      int a, b, c, d;
      if (plainnode(n) || !span(n, &a, &b, &c, &d)) {
        bk.wide.push_back(o);
        continue;
      }
      for (int y = c; y <= d; y++)
        for (int x = a; x <= b; x++) counts[(size_t)y * bk.nx + x]++;
    }
    bk.start.assign(counts.size(), 0);
    for (size_t i = 1; i < counts.size(); i++) bk.start[i] = bk.start[i - 1] + counts[i - 1];
    bk.items.resize(bk.start.back());
    std::vector<int> fill(bk.start.begin(), bk.start.end());
    for (int o = 0; o < count; o++) {
      const LdmNode *n = bk.nodes[o];
      int a, b, c, d;
      if (plainnode(n) || !span(n, &a, &b, &c, &d)) continue;
      for (int y = c; y <= d; y++)
        for (int x = a; x <= b; x++) bk.items[fill[(size_t)y * bk.nx + x]++] = o;
    }
    bk.stamp.assign(count, 0);
    bk.built = true;
  } catch (const std::bad_alloc &) {
    bk = Buckets();
    return -1;
  }
  return 0;
}

void drc_bucketsdrop() { bk = Buckets(); }

int drc_walkcands(int (*fn)(LdmNode *), int earlystop) {
  if (bk.built && !drc_st.plain) {
    try {
      return bucketwalk(fn, earlystop);
    } catch (const std::bad_alloc &) {
      return plainwalk(fn, earlystop);
    }
  }
  return plainwalk(fn, earlystop);
}

// ---- The checked side -------------------------------------------------------------------------

namespace {

bool viapadtrc() { return ldm_elem.viapadtrc == 1; }

// Via pad tracking on entering a macro (both sides): padstack (class 102) notes a via, pad
// (class 103) of a via sets the pad state with its depth, any other class clears it.
void trackvia(const LdmMacro *m, const char *refname, int *via, int *set, int *depth) {
  if (m->CLASS == 102) {
    *via = (!refname || !*refname) ? 1 : 0;
    *set = 0;
  } else if (m->CLASS == 103) {
    if (*via) *set = 1, *depth = ldm_scandepth();
  } else {
    *set = 0;
  }
}

int ckmacro(LdmMacro *m, int index, int, const char *refname, void *netrec, int *) {
  if (viapadtrc()) trackvia(m, refname, &drc_st.ckvia, &drc_st.ckpadset, &drc_st.ckpaddepth);
  if (m->CLASS == 101 && netrec && drc_partcheck(m, index, netrec) != 0) return -1;
  return 2;
}

// Copies the checked points into the state's own storage (the scanner's buffers are reused by
// the nested scans of the candidates).
bool keeppoints(const GeoPoint *p, int n) {
  try {
    drc_st.ckpts.assign(p, p + n);
  } catch (const std::bad_alloc &) {
    return false;
  }
  drc_st.points = drc_st.ckpts.data();
  drc_st.npoints = n;
  return true;
}

double polymargin() { return std::max(std::max(drc_dist(1), drc_dist(2)), ldm_net.maxrdist); }
double pathmargin(double width) {
  return std::max(std::max(drc_dist(0), drc_dist(1)), ldm_net.maxrdist) + width / 2;
}

// Box of the checked polygon into drc_st.ckbox; false when it has none.
bool ckpolybox() {
  if (geo_polybox(&drc_st.work, drc_st.points, drc_st.npoints) != 0) return false;
  const GeoBox &b = drc_st.work.box;
  drc_st.ckbox[0] = b.xmin, drc_st.ckbox[1] = b.ymin, drc_st.ckbox[2] = b.xmax,
  drc_st.ckbox[3] = b.ymax;
  return true;
}

// Box of the checked path's points (arcs as their full circles) into drc_st.ckbox.
void ckpathbox() {
  double *b = drc_st.ckbox;
  b[0] = b[1] = HUGE_VAL, b[2] = b[3] = -HUGE_VAL;
  for (int i = 0; i + 1 < drc_st.npoints; i++) {
    double s[4];
    if (drc_segbox(drc_st.points, drc_st.npoints, i, s) < 0) continue;
    b[0] = std::min(b[0], s[0]), b[1] = std::min(b[1], s[1]);
    b[2] = std::max(b[2], s[2]), b[3] = std::max(b[3], s[3]);
  }
  if (b[0] > b[2]) {  // no segment: the points themselves
    for (int i = 0; i < drc_st.npoints; i++) {
      b[0] = std::min(b[0], (double)drc_st.points[i].x),
      b[2] = std::max(b[2], (double)drc_st.points[i].x);
      b[1] = std::min(b[1], (double)drc_st.points[i].y),
      b[3] = std::max(b[3], (double)drc_st.points[i].y);
    }
  }
}

int walk() {
  drc_st.failed = 0;
  if (drc_walkcands(drc_scanother, 1) != 0 || drc_st.failed) return -1;
  return 0;
}

// Checks the checked polygon as set up in drc_st.
int checkpoly(double margin) {
  if (!ckpolybox()) return -1;
  const double *b = drc_st.ckbox;
  drc_setwindow(b[0], b[1], b[2], b[3], margin);
  drc_st.netdist = drc_netdist(drc_st.net);
  return walk();
}

int ckpoly(LdmPoly *poly, const GeoPoint *points, int layer, int, int tree, int *level) {
  int kind = poly->TYP;
  if (kind != LDM_POLY_COPPER && kind != LDM_POLY_KEEPOUT && kind != LDM_POLY_POWER) return 0;
  if (drc_skipkeepout(kind, poly->SUBTYP, layer)) return 0;
  drc_st.level = level ? *level : DRC_NOLEVEL;
  drc_st.levelptr = level;
  drc_st.itemtype = DRC_CK_POLY;
  drc_st.kind = kind, drc_st.flags = (unsigned char)poly->SUBTYP;
  drc_st.layer = layer;
  drc_st.partref = ldm_scanpartidx();
  drc_st.viapad = viapadtrc() && drc_st.ckpadset && ldm_scandepth() == drc_st.ckpaddepth;
  drc_st.rulemac = ldm_scanmacidx();
  drc_st.textbox = 0;
  drc_st.textnode = nullptr;
  drc_st.width = 0;
  drc_st.net = tree;
  if (kind == LDM_POLY_COPPER && tree < 0 && level) drc_st.net = drc_levelnet(*level);
  if (!keeppoints(points, poly->PN)) return -1;
  return checkpoly(polymargin());
}

// Checks the checked path or stroke as set up in drc_st.
int checkpath() {
  ckpathbox();
  const double *b = drc_st.ckbox;
  drc_setwindow(b[0], b[1], b[2], b[3], pathmargin(drc_st.width));
  return walk();
}

int ckpath(LdmLine *path, const GeoPoint *points, int layer, int, int *level) {
  drc_st.level = level ? *level : DRC_NOLEVEL;
  drc_st.levelptr = level;
  drc_st.itemtype = DRC_CK_PATH;
  drc_st.kind = 0, drc_st.flags = 0;
  drc_st.layer = layer;
  drc_st.partref = ldm_scanpartidx();
  drc_st.viapad = 0;
  drc_st.textbox = 0;
  drc_st.textnode = nullptr;
  drc_st.width = path->WIDTH;
  drc_st.net = path->TREE;
  if (drc_st.net < 0 && level) drc_st.net = drc_levelnet(*level);
  drc_st.netdist = drc_netdist(drc_st.net);
  if (!keeppoints(points, path->PN)) return -1;
  return checkpath();
}

int ckstroke(double x1, double y1, double x2, double y2) {
  GeoPoint p[2] = {{(float)x1, (float)y1, GEO_PT_CORNER}, {(float)x2, (float)y2, GEO_PT_CORNER}};
  if (!keeppoints(p, 2)) return -1;
  return checkpath() == 0 ? 0 : -1;
}

int cktext(LdmText *text, double x, double y, double angle, int mirror, int layer, double size,
           const char *shown, int) {
  if (layer >= LDM_LAYER_DOC || !shown || !*shown) return 0;
  drc_st.level = DRC_NOLEVEL;
  drc_st.levelptr = nullptr;
  drc_st.layer = layer;
  drc_st.net = -1;
  drc_st.netdist = 0;
  drc_st.viapad = 0;
  drc_st.flags = 0;
  drc_st.rulemac = ldm_scanmacidx();
  if (text->WIDTH > 0.01) {
    drc_st.itemtype = DRC_CK_PATH;
    drc_st.kind = 0;
    drc_st.partref = -1;
    drc_st.width = text->WIDTH;
    drc_st.textbox = 0;
    drc_st.textnode = drc_st.checked;
    int r = ldm_vecttext(x, y, angle, mirror, size, 0, 0, text->MODE, shown, ckstroke);
    drc_st.textnode = nullptr;
    return r == 0 ? 0 : -1;
  }
  GeoPoint box[4];
  if (drc_textcorners(text, x, y, angle, mirror, size, shown, box) != 0) return -1;
  drc_st.itemtype = DRC_CK_POLY;
  drc_st.kind = LDM_POLY_COPPER;
  drc_st.partref = ldm_scanpartidx();
  drc_st.width = 0;
  drc_st.textbox = 1;
  drc_st.textnode = nullptr;
  if (!keeppoints(box, 4)) return -1;
  int r = checkpoly(polymargin());
  drc_st.textbox = 0;
  return r;
}

}  // namespace

bool drc_skipkeepout(int kind, int flags, int layer) {
  if (kind != LDM_POLY_KEEPOUT || layer >= LDM_LAYER_DOC) return false;
  int type = flags & 7;
  return type != 0 && (type & ~drc_st.keepoutmask) == 0;
}

int drc_segbox(const GeoPoint *p, int n, int i, double *box) {
  if (i < 0 || i + 1 >= n || p[i].type != GEO_PT_CORNER) return -1;
  if (p[i + 1].type != GEO_PT_CORNER) {
    if (i + 2 >= n) return -1;
    double cx = p[i + 1].x, cy = p[i + 1].y;
    double r = geo_dist(p[i].x, p[i].y, cx, cy);
    box[0] = cx - r, box[1] = cy - r, box[2] = cx + r, box[3] = cy + r;
    return 1;
  }
  box[0] = std::min(p[i].x, p[i + 1].x), box[1] = std::min(p[i].y, p[i + 1].y);
  box[2] = std::max(p[i].x, p[i + 1].x), box[3] = std::max(p[i].y, p[i + 1].y);
  return 0;
}

int drc_textcorners(const LdmText *text, double x, double y, double angle, int mirror, double size,
                    const char *shown, GeoPoint *out) {
  double x0, y0, x1, y1;
  ldm_textbox(0, 0, 0, 0, text->MODE & ~0xE00, size, text->WIDTH, shown, &x0, &y0, &x1, &y1);
  GeoPoint c[4] = {{(float)x0, (float)y0, GEO_PT_CORNER},
                   {(float)x1, (float)y0, GEO_PT_CORNER},
                   {(float)x1, (float)y1, GEO_PT_CORNER},
                   {(float)x0, (float)y1, GEO_PT_CORNER}};
  const GeoPoint *t = nullptr;
  int r = geo_transpoly(&drc_st.work, &t, c, 4, angle, mirror, 1);
  if (r < 0) return -1;
  for (int i = 0; i < 4; i++)
    out[i] = GeoPoint{(float)(t[i].x + x), (float)(t[i].y + y), GEO_PT_CORNER};
  if (r == 1) utl_free(const_cast<GeoPoint *>(t));
  return 0;
}

int drc_scanchecked(LdmNode *node, double x, double y, double angle, int bindchanged) {
  const LdmEntry *e = ldm_entry(node->POOL);
  drc_st.checked = node;
  drc_st.ispart = e && e->TYP == LDM_ITEM_NREF;
  drc_st.ispoly = e && e->TYP == LDM_ITEM_POLY;
  drc_st.ruleobj = node->RULEOBJID;
  drc_st.ckvia = drc_st.ckpadset = 0;
  drc_st.ckpaddepth = -1;
  drc_st.textnode = nullptr;
  drc_st.textbox = 0;
  LdmScanMacroFn macro = (viapadtrc() || bindchanged) ? ckmacro : nullptr;
  int r = ldm_scanelem(node, x, y, angle, 0, 1, macro, ckpoly, ckpath, cktext, nullptr,
                       drc_checklayerfilter, nullptr);
  return r == 0 ? 0 : -1;
}
