// Router engine: via stacks and their via types (r_viastack), and the completion steps of the
// pad stack and via stack states.
//
// A via stack makes one via type per grid phase: the first at the via offsets of r_init with
// the diagonal footprint, the second (gridless modes 2 and up or parameter 49, when the via
// offsets are not 0) at offset (0, 0). Standard via stacks come before further ones; at the end
// of the via stack state the standard via types are sorted, so their indexes change then.
#include <algorithm>
#include <cmath>

#include "geo_point.h"
#include "rte_clearance_int.h"
#include "rte_design_int.h"
#include "rte_int.h"

namespace {

const RtePattern &patternof(int footprint) {
  return *rte_en.patterns.at(rte_en.footprints.at(footprint)->pattern);
}

// 1 when the pattern holds cell (0, 0) on every layer the switches name.
bool holdscentre(const RtePattern &p, const uint8_t *layers) {
  for (int l = 0; l < rte_en.layers; ++l) {
    if (!layers[l]) continue;
    bool found = false;
    for (int k = 0; k < p.count && !found; ++k)
      found = p.cells[k].dx == 0 && p.cells[k].dy == 0 && p.cells[k].layer == l;
    if (!found) return false;
  }
  return true;
}

// The via type of the pad stack at phase (px, py) with mode m; false when its via footprint
// lacks the centre cell on a layer of the stack.
bool viatype(int ps, double px, double py, int m, int number, const uint8_t *layers,
             const uint8_t *joined) {
  RteEngine &e = rte_en;
  const RtePadstack &stack = *e.padstacks.at(ps);
  double margin1 = e.p36 >= 2 && !e.glgiven ? e.stdclr : e.halfpitch;
  int fp1 = rte_footprint(ps, px, py, 0, -1, margin1, 1);
  int fp2 = rte_footprint(ps, px, py, 0, -1, e.cell - e.stdwidth / 2, 2);
  const RtePattern &p1 = patternof(fp1);
  if (!holdscentre(p1, layers)) return false;
  RteViaType *t = rte_tablenew(&e.viatypes, 20);
  t->px = px, t->py = py;
  t->cx = px + stack.offx, t->cy = py + stack.offy;
  t->ccx = (int)std::floor(t->cx / e.cell + 0.5);
  t->ccy = (int)std::floor(t->cy / e.cell + 0.5);
  t->padstack = ps;
  t->number = number;
  t->fp1 = fp1, t->fp2 = fp2;
  t->mode = m;
  for (int l = 0; l < RTE_MAXLAYERS; ++l) {
    t->layers[l] = layers[l], t->joined[l] = joined[l];
    t->nlayers += layers[l];
  }
  t->partial = t->nlayers < e.layers;
  t->centred = p1.maxx - 1 == -p1.minx && p1.maxy - 1 == -p1.miny;
  t->supplymask = stack.supplymask;
  if (e.p36 != 0) t->clrnode = rte_handlenew();
  GeoWork &w = rte_if.work;
  for (int l = 0; l < e.layers; ++l) {
    int slot = stack.alllayers ? 0 : l;
    if (!layers[l] || stack.nshape[slot] <= 0) continue;
    if (geo_polybox(&w, stack.shape[slot], stack.nshape[slot]) != 0) continue;
    t->box[l][0] = (float)(w.box.xmin + px), t->box[l][1] = (float)(w.box.xmax + px);
    t->box[l][2] = (float)(w.box.ymin + py), t->box[l][3] = (float)(w.box.ymax + py);
  }
  e.maxpatw = std::max(e.maxpatw, p1.maxx - p1.minx + 1);
  e.maxpath = std::max(e.maxpath, p1.maxy - p1.miny + 1);
  return true;
}

bool hasedge(const RteViaType &t) { return t.layers[0] || t.layers[rte_en.layers - 1]; }

}  // namespace

int rte_viatypecmp(const RteViaType &a, const RteViaType &b) {
  if (a.mode != b.mode) return a.mode > b.mode ? -1 : 1;
  if (a.nlayers != b.nlayers) return a.nlayers > b.nlayers ? -1 : 1;
  int ca = patternof(a.fp1).count, cb = patternof(b.fp1).count;
  if (ca != cb) return ca > cb ? -1 : 1;
  if (hasedge(a) != hasedge(b)) return hasedge(a) ? -1 : 1;
  if (a.padstack != b.padstack) return a.padstack < b.padstack ? -1 : 1;
  return 0;
}

int r_viastack(int number) {
  return rte_call(
      {RTE_STATE_VIAS, RTE_STATE_BORDER, 1},
      [&](RteLogLine &l) { l.f("status=r_viastack(%d);\n", number); },
      [&] {
        RteEngine &e = rte_en;
        bool further = number < 0;
        if (!further && e.further) rte_fail(RTE_ERR_VIASTACK);
        int psnumber = further ? -(number + 1) : number;
        int ps = rte_findpadstack(psnumber);
        if (ps < 0) rte_fail(RTE_ERR_PSMISSING);
        const RtePadstack &stack = *e.padstacks.at(ps);
        uint8_t layers[RTE_MAXLAYERS] = {}, joined[RTE_MAXLAYERS] = {};
        int count = 0;
        for (int l = 0; l < e.layers; ++l) {
          if (stack.nshape[l] <= 0) continue;
          if (rte_viashapeok(stack.shape[l], stack.nshape[l]) != 0) rte_fail(RTE_ERR_VIASTACK);
          layers[l] = 1;
          ++count;
        }
        if (count < 2) rte_fail(RTE_ERR_VIASTACK);
        if (!further) {
          for (int v = 0; v < e.viatypes.count; ++v) {
            RteViaType &t = *e.viatypes.at(v);
            bool A = false, B = false;
            int C = 0;
            for (int l = 0; l < e.layers; ++l) {
              A = A || (t.layers[l] && !layers[l]);
              B = B || (layers[l] && !t.layers[l]);
              C += t.layers[l] && layers[l];
            }
            if (!A && !B) rte_fail(RTE_ERR_VIASTACK);
            if (A && B && C > 1) rte_fail(RTE_ERR_VIASTACK);
            if (A && B && C == 1) {
              t.shared = 1;
              for (int l = 0; l < e.layers; ++l)
                if (t.layers[l] || layers[l]) joined[l] = t.joined[l] = 1;
            }
          }
        }
        int vnumber = further ? number : psnumber;
        if (!viatype(ps, e.viaox, e.viaoy, 2, vnumber, layers, joined)) rte_fail(RTE_ERR_VIASTACK);
        if ((e.p36 >= 2 || rte_par.val[RTE_P_OFFSETVIAS] != 0) && (e.viaox != 0 || e.viaoy != 0) &&
            !viatype(ps, 0, 0, 1, vnumber, layers, joined))
          rte_fail(RTE_ERR_VIASTACK);
        if (further)
          e.further = 1;
        else
          e.stdviaend = e.viatypes.count;
        return 0;
      });
}

int rte_viafootprint(int v, double x, double y) {
  RteEngine &e = rte_en;
  const RteViaType &t = *e.viatypes.at(v);
  double margin = e.p36 >= 2 ? std::min(e.stdclr, e.cell / 2.0 + 0.01) : e.halfpitch;
  int fp = rte_footprint(t.padstack, x, y, 0, -1, margin, 1);
  return holdscentre(patternof(fp), t.layers) ? fp : -1;
}

void rte_stage4() {
  RteEngine &e = rte_en;
  rte_tableshrink(&e.padstacks, e.padstacks.count, (int)sizeof(RtePadstack));
  if (e.padstacks.count > 0)
    e.pswork = static_cast<int *>(rte_zalloc(sizeof(int) * e.padstacks.count));
}

void rte_stage5() {
  RteEngine &e = rte_en;
  rte_tableshrink(&e.viatypes, e.viatypes.count, (int)sizeof(RteViaType));
  void **p = e.viatypes.ptr;
  if (e.stdviaend > 1)
    std::stable_sort(p, p + e.stdviaend, [](void *a, void *b) {
      return rte_viatypecmp(*static_cast<RteViaType *>(a), *static_cast<RteViaType *>(b)) < 0;
    });
  if (rte_par.val[RTE_P_SUPPLYVIAS] != 0) {
    for (int v = 0; v < e.viatypes.count; ++v) {
      RteViaType &t = *e.viatypes.at(v);
      if (e.padstacks.at(t.padstack)->supplymask != 0) t.supply = 1;
    }
    return;
  }
  if (e.viatypes.count == 0) return;
  int first = e.viatypes.at(0)->number;
  for (int v = 0; v < e.stdviaend && e.viatypes.at(v)->number == first; ++v)
    e.viatypes.at(v)->supply = 1;
  for (int v = e.stdviaend; v < e.viatypes.count; ++v) e.viatypes.at(v)->supply = 1;
}
