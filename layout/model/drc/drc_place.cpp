// Design rule check: keepout areas on documentary layers (overlapping bodies and height limits)
// and the placement of parts (board side from "$partside", package from the netlist).
//
// Heights come from rule values in metres ("height", "heightoff", "heightlimit", "partheightoff",
// the plan's "pcb_thick"); an unset real value reads as -0.01. Per side of a pair the check
// derives the body height h, its lower edge m, the limit t (negative: no limit) and the part
// offset p.
#include <cstring>

#include "drc_int.h"
#include "geo_poly.h"
#include "ldm_drcpar.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"

namespace {

inline constexpr double UNSET = -0.01;
inline constexpr double TINY = 1e-20;

// A rule query of the check: an unset value reads as -0.01 (strings as null). A failure other
// than lack of memory counts as unset and its kept error is cleared; lack of memory sets oom.
struct Rules {
  int oom = 0;
  void after(int kept) {
    if (kept || !ldm_rules.kept) return;
    if (ldm_rules.code == 1)
      oom = 1;
    else
      ldm_rules.kept = 0;
  }
  double dbl(int cls, int obj, const char *pred) {
    if (obj < 0) return UNSET;
    int kept = ldm_rules.kept;
    double v = ldm_ruledbl(cls, obj, pred, -1e300, 1e300);
    after(kept);
    return v < -1e299 ? UNSET : v;
  }
  int integer(int cls, int obj, const char *pred) {
    if (obj < 0) return -1;
    int kept = ldm_rules.kept;
    int v = ldm_ruleint(cls, obj, pred, 0, 1);
    after(kept);
    return v;
  }
  const char *str(int cls, int obj, const char *pred) {
    if (obj < 0) return nullptr;
    int kept = ldm_rules.kept;
    const char *v = ldm_rulestr(cls, obj, pred);
    after(kept);
    return v;
  }
};

// The facts of one side of a documentary pair.
using Side = DrcBodySide;

struct Heights {
  double h, m, t, p;
};

Heights heights(Rules &q, const Side &s) {
  const int fcls = s.ispoly ? LDM_ROBJ_ITEM : LDM_ROBJ_ENTRY;
  const int fobj = s.ispoly ? s.ruleobj : s.macro;
  Heights v{UNSET, 0, UNSET, 0};
  bool fixed = false;
  if (q.integer(fcls, fobj, "poly_pheightignore") == 1) {
    v.m = 0, v.t = UNSET;
  } else if (s.ispart && s.ruleobj >= 0) {
    v.h = q.dbl(LDM_ROBJ_ITEM, s.ruleobj, "height");
    v.m = q.dbl(LDM_ROBJ_ITEM, s.ruleobj, "heightoff");
    v.t = q.dbl(LDM_ROBJ_ITEM, s.ruleobj, "heightlimit");
    // Only a height that the part sets is final: an unset one (-0.01) leaves the area's value.
    fixed = v.h > 0;
  } else {
    v.m = 0, v.t = UNSET;
  }
  if (!fixed) v.h = q.dbl(fcls, fobj, "height");
  if (q.integer(fcls, fobj, "heightpcb") == 1) {
    v.h -= ldm_elem.pcbthick;
    if (v.h < 0) v.h = 0;
  }
  if (v.m <= 0) v.m = q.dbl(fcls, fobj, "heightoff");
  if (v.t < 0) v.t = q.dbl(fcls, fobj, "heightlimit");
  v.p = s.ispart && s.ruleobj >= 0 && !s.ispoly ? q.dbl(LDM_ROBJ_ITEM, s.ruleobj, "partheightoff")
                                                : 0;
  if (v.h < 0) v.h = 0;
  if (v.m < 0) v.m = 0;
  if (v.p < 0) v.p = 0;
  return v;
}

// The name of the part reference of a node, null for other nodes.
const char *partname(const LdmNode *n) {
  const LdmEntry *e = n ? ldm_entry(n->POOL) : nullptr;
  if (!e || !e->data || e->TYP != LDM_ITEM_NREF) return nullptr;
  return static_cast<const LdmRef *>(e->data)->NAME;
}

// Whether either part names the other in its "partdrcexc".
bool excepted(Rules &q) {
  const char *ck = partname(drc_st.checked), *ot = partname(drc_st.other);
  if (!ck || !ot) return false;
  const char *x = q.str(LDM_ROBJ_ITEM, drc_st.ruleobj, "partdrcexc");
  if (x && std::strcmp(x, ot) == 0) return true;
  x = q.str(LDM_ROBJ_ITEM, drc_st.otherrule, "partdrcexc");
  return x && std::strcmp(x, ck) == 0;
}

// Box of a point list grown by g. 0 or -1.
int grownbox(const GeoPoint *p, int n, double g, double *b) {
  GeoWork &w = drc_st.work;
  if (geo_polybox(&w, p, n) != 0) return -1;
  b[0] = w.box.xmin - g, b[1] = w.box.ymin - g, b[2] = w.box.xmax + g, b[3] = w.box.ymax + g;
  return 0;
}

}  // namespace

int drc_bodycompare(const DrcBodySide &a, const DrcBodySide &b, double *offset) {
  Rules q;
  const Heights c = heights(q, a), o = heights(q, b);
  if (q.oom) return -1;
  if (offset) *offset = c.p;
  if (c.t >= 0 && o.t >= 0) return 0;
  if (c.t >= 0) return o.p + o.h > c.t + c.p + TINY ? DRC_ERR_HEIGHT : 0;
  if (o.t >= 0) return c.p + c.h > o.t + o.p + TINY ? DRC_ERR_HEIGHT : 0;
  const bool above = (o.p == 0 && o.m == 0) || o.p + o.m + TINY <= c.p + c.h;
  const bool below = (c.p == 0 && c.m == 0) || c.p + c.m + TINY <= o.p + o.h;
  return above && below ? DRC_ERR_DOCDIST : 0;
}

int drc_docpair(LdmPoly *opoly, const GeoPoint *opts, int on, int olayer) {
  if (drc_st.itemtype != DRC_CK_POLY || drc_st.kind != LDM_POLY_KEEPOUT ||
      opoly->TYP != LDM_POLY_KEEPOUT || drc_st.other == drc_st.checked)
    return 0;
  int r = geo_polyoverlap(&drc_st.work, drc_st.points, drc_st.npoints, opts, on);
  if (r < 0) return -1;
  if (r == 0) return 0;
  Rules q;
  if (drc_st.ispart && drc_st.otherpart && excepted(q)) return 0;
  if (q.oom) return -1;
  const Side cs{drc_st.ruleobj, drc_st.rulemac, drc_st.ispart, drc_st.ispoly};
  const Side os{drc_st.otherrule, ldm_scanmacidx(), drc_st.otherpart, drc_st.otherpoly};
  double pc = 0;
  const int kind = drc_bodycompare(cs, os, &pc);
  if (kind < 0) return -1;
  if (!kind) return 0;
  const double g = *ldm_drcdistance(2);
  double ob[4], cb[4];
  if (grownbox(opts, on, g, ob) != 0 || grownbox(drc_st.points, drc_st.npoints, g, cb) != 0)
    return -1;
  const int flags = drc_st.flags & static_cast<unsigned char>(opoly->SUBTYP);
  return drc_report(drc_st.other, drc_st.checked, ob, cb, olayer, pc, 0, kind, flags, nullptr,
                    drc_st.layer);
}

int drc_partcheck(LdmMacro *macro, int index, void *netrec) {
  if (!macro || !netrec || macro->CLASS != 101) return 0;
  const LdmPart *part = static_cast<const LdmPart *>(netrec);
  double x, y, angle;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &angle, &mirror, &layoff);
  const LdmScanFrame *f = ldm_scanframe(ldm_scandepth());
  const double ox = f ? f->ox : 0, oy = f ? f->oy : 0;
  double b[4];
  ldm_transbox(x, y, angle, mirror, layoff, ox, oy, macro->MLX, macro->MLY, macro->MUX, macro->MUY,
               &b[0], &b[1], &b[2], &b[3]);
  if (!(b[0] <= b[2] && b[1] <= b[3])) return 0;  // no box (also not finite)
  const bool wrongside =
      (part->side == LDM_SIDE_BOTTOM && !mirror) || (part->side == LDM_SIDE_TOP && mirror);
  const int kinds[2] = {wrongside ? DRC_ERR_PARTSIDE : 0,
                        index != part->MACRO ? DRC_ERR_PARTTYPE : 0};
  // The part reports carry no level.
  const int savedlevel = drc_st.level;
  int *savedptr = drc_st.levelptr;
  drc_st.level = DRC_NOLEVEL, drc_st.levelptr = nullptr;
  int rc = 0;
  for (int k : kinds)
    if (k && rc == 0)
      rc = drc_report(drc_st.checked, drc_st.checked, b, b, -1, 0, 0, k, 0, nullptr, -1);
  drc_st.level = savedlevel, drc_st.levelptr = savedptr;
  return rc;
}
