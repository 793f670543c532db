// dgr's User Language functions that pick with the mouse (dgr_pickelem, dgr_pickanyelem,
// dgr_pickbustap, dgr_pickconseg), set the pre-picked element (dgr_setpickelem,
// dgr_setpickconseg) and read the state of an input in progress (dgr_getinputdata,
// dgr_getgroupdata).
//
// Each pick waits for a point (a queued interaction of the program or the user's click) and runs
// the pick engine over every node whatever its group flag. A pick that is cancelled or finds
// nothing answers -1 and writes -1 into its index arguments.
#include <vector>

#include "led_msg.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_group.h"
#include "sed_input.h"
#include "sed_pick.h"
#include "sed_pickcmd.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_ul.h"
#include "uli_idxcell.h"
#include "ulsch.h"
#include "vis_iact.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr double M = ULI_TOMETRES;

// The pre-picked element of dgr_setpickelem / dgr_setpickconseg until the next pick.
struct Prepick {
  SedNode *node = nullptr;
  int seg = -1;
} g_pre;

void prefer() { sed_picksetpref(g_pre.node, g_pre.seg); }

// The node of a pick made with the pre-picked element set, which is cleared afterwards.
template <class Pick>
int withpre(Pick pick) {
  prefer();
  const int r = pick();
  g_pre = Prepick{};
  sed_picksetpref(nullptr, -1);
  return r;
}

// dgr_pickelem (index C_FIGURE &, int kind 1..11).
int h_pickelem(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1) || !uli_has(p, 2)) return uli_resint(res, -1);
  uli_refidx(p, 1, -1);
  const int kind = uli_aint(p, 2);
  SedNode *n = nullptr;
  int r = -1;
  // While the program suppresses redraws, the element is shown as it is now before the pick.
  if (sed_st().noredraw) sed_redraw();
  withpre([&] {
    switch (kind) {
      case 1: r = sed_pickpolypt(&n, 0, -1); break;
      case 2: r = sed_pickconsegwait(&n, nullptr, 0, 0, -1); break;
      case 3: r = sed_pickplaced(&n, 1, -1); break;
      case 4: r = sed_pickplaced(&n, 0, -1); break;
      case 5: r = sed_picktext(&n, -1); break;
      case 8: r = sed_pickpolypt(&n, 1, -1); break;
      case 9: r = sed_pickplaced(&n, 2, -1); break;
      case 10: r = sed_pickplaced(&n, 3, -1); break;
      case 11: {
        const char *shown = nullptr, *stored = nullptr;
        r = sed_pickplacedtext(&n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &shown,
                               &stored);
        if (r >= 0) {
          // The attribute's name is the stored text ("$" for the element's own name text), its
          // value the text shown.
          *sed_strparref(12) = stored ? stored : "";
          *sed_strparref(13) = shown ? shown : "";
        }
        break;
      }
      default: break;
    }
    return r;
  });
  if (r < 0 || !n) return uli_resint(res, -1);
  uli_refidx(p, 1, n->object);
  return uli_resint(res, 0);
}

// dgr_pickconseg (index C_CONSEG &).
int h_pickconseg(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  uli_refidx(p, 1, -1);
  SedNode *n = nullptr;
  int seg = -1;
  const int r = withpre([&] { return sed_pickconsegwait(&n, &seg, 0, 0, -1); });
  const int number = r < 0 ? -1 : ulsch_segnumber(n, seg);
  if (number < 0) return uli_resint(res, -1);
  uli_refidx(p, 1, number);
  return uli_resint(res, 0);
}

// One candidate of dgr_pickanyelem: a node (kind 0), a segment of a line (kind 1) or a tap
// (kind 2), with its distance from the point.
struct Cand {
  SedNode *node;
  int seg, tap;
  double dist;
};

// Candidate classes in their search order, with their class mask bits.
enum { C_TAP, C_SEG, C_LINE, C_UNNAMED, C_TEXT, C_AREA, C_NAMED };
constexpr int kClassBit[] = {0x08, 0x04, 0x02, 0x10, 0x20, 0x100, 0x08};

bool isarea(const SedNode *n) {
  const auto *poly = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
  return poly && (poly->type == SED_POLY_AREA || poly->type == SED_POLY_CONTACT);
}

// Every candidate of class c at (x, y) into out; -1 on lack of memory.
int collect(int c, double x, double y, double tol, std::vector<Cand> *out) {
  sed_pickfree();
  int r;
  if (c == C_SEG) {
    r = sed_pickconseg(x, y, 0, 4, -1, tol);
  } else {
    const int type = c == C_TAP       ? SED_PK_BUSTAP
                     : c == C_UNNAMED ? SED_PK_UNNAMED
                     : c == C_TEXT    ? SED_PK_TEXT
                     : c == C_NAMED   ? SED_PK_NAMED
                                      : SED_PK_POLY;
    r = sed_pickat(x, y, type, 2, -1, tol, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  if (r < 0) return -1;
  const SedPickList &l = sed_picklist();
  for (int i = 0; i < l.count; i++) {
    const SedPickCand &k = *l.cand[i];
    if (!k.node) continue;
    // Polygons by their edges are lines, those containing the point areas.
    if ((c == C_LINE && isarea(k.node)) || (c == C_AREA && !isarea(k.node))) continue;
    if (c == C_TAP && k.tap < 0) continue;
    try {
      out->push_back({k.node, c == C_SEG ? k.seg : -1, c == C_TAP ? k.tap : -1, k.dist});
    } catch (...) {
      return -1;
    }
  }
  return 0;
}

// The choice among the candidates: in best pick mode the nearest of the first class found (the
// pre-picked element wins wherever it is), in element choice mode the user's choice of all.
// Its index, -1 none, -2 lack of memory.
int choose(const std::vector<std::vector<Cand>> &classes, std::vector<Cand> *all) {
  for (const auto &v : classes) all->insert(all->end(), v.begin(), v.end());
  if (all->empty()) return -1;
  if (!sed_pickmulti()) {
    for (size_t i = 0; i < all->size(); i++)
      if (g_pre.node && (*all)[i].node == g_pre.node &&
          (g_pre.seg < 0 || (*all)[i].seg == g_pre.seg))
        return static_cast<int>(i);
    size_t base = 0;
    for (const auto &v : classes) {
      if (!v.empty()) {
        size_t best = base;
        for (size_t i = base; i < base + v.size(); i++)
          if ((*all)[i].dist < (*all)[best].dist) best = i;
        return static_cast<int>(best);
      }
    }
    return -1;
  }
  sed_pickfree();
  for (const Cand &c : *all) {
    const int k = sed_pickadd();
    if (k < 0) return -2;
    SedPickCand &s = *sed_picklist().cand[k];
    s.node = c.node, s.seg = c.seg, s.tap = c.tap, s.dist = c.dist;
  }
  prefer();
  return sed_pickchoose();
}

// dgr_pickanyelem (index C_FIGURE &, index C_CONSEG &, index C_BUSTAP &, int & kind, int mask).
int h_pickanyelem(UliProgram *p, UliCell *res) {
  for (int k = 1; k <= 5; k++)
    if (!uli_has(p, k)) return uli_resint(res, -1);
  const int mask = uli_aint(p, 5);
  for (int k = 1; k <= 3; k++) uli_refidx(p, k, -1);
  uli_refint(p, 4, -1);
  const bool queued =
      vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
  const Prepick pre = g_pre;
  g_pre = Prepick{};
  if (sed_waitpoint(1) != 0) {
    sed_picksetpref(nullptr, -1);
    return uli_resint(res, -1);
  }
  g_pre = pre;
  const double x = vis_pointer.x, y = vis_pointer.y, tol = sed_picktol();
  std::vector<std::vector<Cand>> classes(7);
  std::vector<Cand> all;
  int chosen = -1;
  for (int c = C_TAP; c <= C_NAMED && chosen != -2; c++)
    if ((mask & kClassBit[c]) && collect(c, x, y, tol, &classes[c]) != 0) chosen = -2;
  if (chosen != -2) chosen = choose(classes, &all);
  g_pre = Prepick{};
  sed_picksetpref(nullptr, -1);
  if (chosen == -2) return uli_nomem();
  if (chosen < 0) {
    if (!queued && all.empty()) led_msgnopick();
    return uli_resint(res, -1);
  }
  const Cand &c = all[static_cast<size_t>(chosen)];
  if (c.tap >= 0) {
    uli_refidx(p, 3, c.tap);
    uli_refint(p, 4, 2);
  } else if (c.seg >= 0) {
    uli_refidx(p, 2, ulsch_segnumber(c.node, c.seg));
    uli_refint(p, 4, 1);
  } else {
    uli_refidx(p, 1, c.node->object);
    uli_refint(p, 4, 0);
  }
  return uli_resint(res, 0);
}

// dgr_pickbustap (index C_BUSTAP &): the nearest bus tap at a point.
int h_pickbustap(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  uli_refidx(p, 1, -1);
  g_pre = Prepick{};
  sed_picksetpref(nullptr, -1);
  if (sed_waitpoint(1) != 0) return uli_resint(res, -1);
  int tap = -1;
  const int r = sed_pickat(vis_pointer.x, vis_pointer.y, SED_PK_BUSTAP, 1, -1, sed_picktol(),
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &tap,
                           nullptr, nullptr, nullptr, nullptr, nullptr);
  if (r < 0) return uli_nomem();
  if (r == 0 || tap < 0) return uli_resint(res, -1);
  uli_refidx(p, 1, tap);
  return uli_resint(res, 0);
}

// dgr_setpickelem (index C_FIGURE): 0, -1 when it names no element.
int h_setpickelem(UliProgram *p, UliCell *res) {
  SedNode *n = uli_has(p, 1) ? ulsch_livenode(uli_aint(p, 1)) : nullptr;
  if (!n) return uli_resint(res, -1);
  g_pre = {n, -1};
  return uli_resint(res, 0);
}

// dgr_setpickconseg (index C_CONSEG): 0 also for a number that names no segment; -1 for a missing
// or negative one.
int h_setpickconseg(UliProgram *p, UliCell *res) {
  const int number = uli_aint(p, 1);
  if (!uli_has(p, 1) || number < 0) return uli_resint(res, -1);
  SedNode *n = nullptr;
  const SedConSeg *s = ulsch_segment(number, &n);
  if (s) {
    const auto *l = static_cast<const SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    g_pre = {n, static_cast<int>(s - l->segs)};
  }
  return uli_resint(res, 0);
}

// dgr_getinputdata (19 references): the rubber band state of the point input in progress, -1
// when there is none. The band's values in the order of the input's arguments: 1 the kind (an
// object moved at the pointer or a band code); 2 to 7 the start point, the second point and the
// previous point; 8 and 9 the two neighbour edge kinds; 10 to 15 the next point and the two
// neighbour centres; 16 the corner mode, 17 the outline flag.
int h_getinputdata(UliProgram *p, UliCell *res) {
  const SedInputRec &b = sed_inputst().band;
  if (b.mode == SED_RB_NONE11 && b.object < 0) return uli_resint(res, -1);
  const int kind = b.object >= 0 ? b.object : b.mode;
  uli_refdbl(p, 1, b.sx * M);
  uli_refdbl(p, 2, b.sy * M);
  uli_refdbl(p, 3, 0.0);
  uli_refint(p, 4, b.arc2);
  uli_refdbl(p, 5, b.nx * M);
  uli_refdbl(p, 6, b.ny * M);
  uli_refdbl(p, 7, 0.0);
  uli_refint(p, 8, b.outline);
  uli_refint(p, 9, kind);
  const double shape[] = {b.bx, b.by, b.px, b.py};
  for (int k = 0; k < 4; k++) uli_refdbl(p, 10 + k, shape[k] * M);
  uli_refint(p, 14, b.arc1);
  const double centres[] = {b.pcx, b.pcy, b.ncx, b.ncy};
  for (int k = 0; k < 4; k++) uli_refdbl(p, 15 + k, centres[k] * M);
  uli_refint(p, 19, b.cornermode);
  return uli_resint(res, 0);
}

// dgr_getgroupdata (double & x, double & y, double & angle, double & scale, int & mirror,
// double &, double &, int &, int &): -1 unless a group placement is in progress.
int h_getgroupdata(UliProgram *p, UliCell *res) {
  const SedGroupPlace &g = sed_grpplace();
  if (!g.active) return uli_resint(res, -1);
  uli_refdbl(p, 1, g.refx * M);
  uli_refdbl(p, 2, g.refy * M);
  uli_refdbl(p, 3, g.angle);
  uli_refdbl(p, 4, 1.0);
  uli_refint(p, 5, g.mirror);
  uli_refdbl(p, 6, 0.0);
  uli_refdbl(p, 7, 0.0);
  uli_refint(p, 8, -1);
  uli_refint(p, 9, 0);
  return uli_resint(res, 0);
}

}  // namespace

const SedUlFunc sed_ulpickfuncs[] = {
    {"dgr_pickelem", h_pickelem},         {"dgr_pickconseg", h_pickconseg},
    {"dgr_pickanyelem", h_pickanyelem},   {"dgr_pickbustap", h_pickbustap},
    {"dgr_setpickelem", h_setpickelem},   {"dgr_setpickconseg", h_setpickconseg},
    {"dgr_getinputdata", h_getinputdata}, {"dgr_getgroupdata", h_getgroupdata},
};
const int sed_nulpickfuncs = static_cast<int>(sizeof sed_ulpickfuncs / sizeof sed_ulpickfuncs[0]);
