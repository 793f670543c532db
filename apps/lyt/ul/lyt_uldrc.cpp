// The layout editor's User Language design rule queries: the online check of a polygon, a path
// or a via that a program has not placed (the item exists only for the call as a macro-table
// entry without node), and hiding or showing design rule errors by their identifier.
//
// Check mode (last argument, 0..7): bits 0-1 the check kind of drc_checkelem, bit 2 its
// touching-only flag; with kind 3 the pick element set by the program is the element the check
// ignores. The check depth is layout integer parameter 9. Lengths arrive in metres.
#include <cstring>

#include "drc.h"
#include "drc_hidden.h"
#include "geo_edge.h"
#include "geo_poly.h"
#include "ldm_net.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "led_hooks.h"
#include "led_layparams.h"
#include "led_state.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_ulfn.h"
#include "ule.h"
#include "utl_mem.h"

namespace {

// Runs the check of the temporary entry with the mode's kind, flag and excluded element.
int check(int entry, int level, int mode) {
  LdmNode *excluded = (mode & 3) == 3 ? led_st().pickpreset : nullptr;
  return drc_checkelem(entry, 0, 0, 0, level, mode & 3, mode >> 2 & 1, lyt_ipar(LED_IP_KEEPOUTMASK),
                       excluded);
}

// Enters rec as a temporary entry of type, checks it and releases it again. The check result,
// or -1 with User Language error -1 when the entry cannot be made (rec is freed).
int checkrecord(void *rec, int type, int level, int mode, int *result) {
  const int e = ldm_newentry(rec, type);
  if (e < 0) {
    utl_free(rec);
    return uli_nomem();
  }
  *result = check(e, level, mode);
  ldm_dropentry(e);
  return 0;
}

bool layoutorpart() {
  const int c = led_st().elemclass;
  return c == 100 || c == 101;
}

// The internal point list as a fresh record of n points; null when it cannot be made.
template <class Rec>
Rec *pointrecord(const GeoPoint *pts, int n) {
  auto *r = static_cast<Rec *>(ldm_allocrec(n, sizeof(Rec), sizeof(LdmPoint)));
  if (!r) return nullptr;
  r->PN = n;
  std::memcpy(r->P, pts, sizeof(GeoPoint) * static_cast<size_t>(n));
  return r;
}

}  // namespace

int lyt_uldrcpoly(UliProgram *p, UliCell *res) {
  int layer, kind, level, mode;
  const char *net;
  if (!uli_argint(p, 1, &layer) || !uli_argint(p, 2, &kind) || !uli_argstr(p, 3, &net) ||
      !uli_argint(p, 4, &level) || !uli_argint(p, 5, &mode) || mode < 0 || mode > 7)
    return uli_resint(res, -1);
  const GeoPointList *list = ule_points();
  if (list->count < 2 || !net[0]) return uli_resint(res, -1);
  const int netidx = ldm_findnet(net);
  if (netidx < 0) return uli_resint(res, -1);
  // Closed and checked on a copy: the program's point list stays as it was.
  GeoWork work;
  struct Release {
    GeoWork &w;
    ~Release() {
      geo_clearpoly(&w.list);
      geo_freeedges(&w);
    }
  } release{work};
  for (int i = 0; i < list->count; i++) {
    const GeoPoint &pt = list->points[i];
    const int rc = geo_addpoint(&work.list, pt.x, pt.y, pt.type);
    if (rc == -2) return uli_nomem();
    if (rc < 0) return uli_resint(res, -1);
  }
  const int rc = geo_closepoly(&work);
  if (rc == -2) return uli_nomem();
  if (rc != 0) return uli_resint(res, -1);
  auto *poly = pointrecord<LdmPoly>(work.list.points, work.list.count);
  if (!poly) return uli_nomem();
  poly->WIDTH = 0;
  poly->DASHLEN = LDM_DASHLEN;
  poly->DASHSPC = LDM_DASHSPC;
  poly->LAYER = layer;
  poly->TREE = ldm_net.nets[netidx].NUMBER;
  poly->TYP = static_cast<char>(kind);
  poly->VAR = 100;
  int result = -1;
  if (checkrecord(poly, LDM_ITEM_POLY, level, mode, &result) != 0) return -1;
  return uli_resint(res, result);
}

int lyt_uldrcpath(UliProgram *p, UliCell *res) {
  int layer, level, mode;
  double width;
  if (!uli_argint(p, 1, &layer) || !uli_argdbl(p, 2, &width) || !uli_argint(p, 3, &level) ||
      !uli_argint(p, 4, &mode) || mode < 0 || mode > 7 || !layoutorpart())
    return uli_resint(res, -1);
  double w;
  if (!((lyt_ullayerbits(layer) & LYT_ULB_SIGNAL) || layer == -5) || !uli_tounits(width, &w) ||
      !(w > 0))
    return uli_resint(res, -1);
  const GeoPointList *list = ule_points();
  if (list->count < 2) return uli_resint(res, -1);
  auto *path = pointrecord<LdmLine>(list->points, list->count);
  if (!path) return uli_nomem();
  path->WIDTH = static_cast<float>(w);
  path->LAYER = layer;
  path->conmark = LDM_UNSET;
  path->TREE = -1;
  int result = -1;
  if (checkrecord(path, LDM_ITEM_LINE, level, mode, &result) != 0) return -1;
  return uli_resint(res, result);
}

int lyt_uldrcvia(UliProgram *p, UliCell *res) {
  int level, mode;
  double x, y;
  const char *name;
  if (!uli_argstr(p, 1, &name) || !uli_argdbl(p, 2, &x) || !uli_argdbl(p, 3, &y) ||
      !uli_argint(p, 4, &level) || !uli_argint(p, 5, &mode) || mode < 0 || mode > 7 || !name[0] ||
      !layoutorpart() || !uli_tounits(x, &x) || !uli_tounits(y, &y))
    return uli_resint(res, -1);
  const int macro = led_loadmacro(102, name, nullptr, lyt_set().library.c_str());
  if (macro < 0) return uli_resint(res, -2);
  auto *via = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), 1));
  if (!via) return uli_nomem();
  via->X = static_cast<float>(x);
  via->Y = static_cast<float>(y);
  via->TREE = -1;
  const int e = ldm_newentry(via, LDM_ITEM_UREF);
  if (e < 0) {
    utl_free(via);
    return uli_nomem();
  }
  LdmEntry *m = ldm_entry(macro);
  LdmEntry *v = ldm_entry(e);
  v->REF = macro;
  m->REFCNT++;
  const int result = check(e, level, mode);
  // The reference to the padstack goes first, so that releasing the via leaves it alone.
  v->REF = -1;
  ldm_dropentry(e);
  ldm_dropentry(macro);
  return uli_resint(res, result);
}

int lyt_uldrcerrorhide(UliProgram *p, UliCell *res) {
  const char *id;
  int hide;
  if (!uli_argstr(p, 1, &id) || !uli_argint(p, 2, &hide) || led_ulmaychange() != 0)
    return uli_resint(res, -1);
  const size_t n = std::strlen(id);
  if (n < 1 || n > DRC_IDLEN) return uli_resint(res, -1);
  if (hide == 0) {
    drc_showerror(id);
    return 0;
  }
  return drc_hideerror(id) != 0 ? uli_nomem() : 0;
}
