// Junction marker reference, macro load and copy, and the counts of the element report.
#include "sed_junction.h"

#include <vector>

#include "ddb.h"
#include "ddb_copy.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_net.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_mem.h"
#include "vis_dberr.h"
#include "vis_mbox.h"

int sed_macroload(int cls, const char *name, int *fromlib) {
  *fromlib = 0;
  int m = sed_loadmacro(sed_elem.file, cls, name, 0);
  if (m == -2 && sed_st().libfile[0]) {
    m = sed_loadmacro(sed_st().libfile, cls, name, 0);
    if (m >= 0) *fromlib = 1;
    // A library file that does not exist holds nothing: the callers report the macro missing
    // from the library by name.
    if (m == -1 && ddb_error.code == DDB_ERR_NOFILE) m = -2;
  }
  if (m == -1) vis_ddberrmsg();
  return m;
}

int sed_macrocopy(int cls, const char *name) {
  DdbHandle src = ddb_open(sed_st().libfile, 0);
  if (src < 0) return vis_ddberrmsg(), -1;
  DdbHandle dst = ddb_open(sed_elem.file, 1);
  if (dst < 0) {
    vis_ddberrmsg();
    ddb_close(src);
    return -1;
  }
  int rc = ddb_elemcopy(dst, src, cls, name, 0);
  // A symbol or label takes the library's logical definition (class 900) of its name along when
  // the design file has none.
  if (rc == 0 && (cls == SED_CLASS_SYMBOL || cls == SED_CLASS_LABEL) &&
      ddb_elemopen(src, DDB_CLASS_LOGICLIB, name) == 0) {
    ddb_elemclose(src);
    rc = ddb_elemcopy(dst, src, DDB_CLASS_LOGICLIB, name, 0);
  }
  int code = ddb_error.code;
  if (ddb_close(dst) != 0 && rc == 0) rc = -1, code = ddb_error.code;
  ddb_close(src);
  if (rc != 0) {
    ddb_error.code = code;
    vis_ddberrmsg();
    return -1;
  }
  return 0;
}

namespace {

const SedMarkerRef *markerref(const SedNode *n) {
  return static_cast<const SedMarkerRef *>(sed_objrec(n->object, SED_OBJ_MARKERREF));
}

// The last marker reference of the head of the figure list (name pattern, head areas, marker
// references), null without one.
SedNode *lastmarkerref() {
  SedNode *last = nullptr;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    int kind = sed_obj(n->object)->kind;
    if (kind == SED_OBJ_MARKERREF) {
      last = n;
      continue;
    }
    if (kind == SED_OBJ_NAMEPAT) continue;
    const SedPoly *p = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
    if (p && p->type == SED_POLY_HEAD) continue;
    break;
  }
  return last;
}

}  // namespace

SedNode *sed_junctionnode() {
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    int kind = sed_obj(n->object)->kind;
    if (kind == SED_OBJ_MARKERREF) {
      if (markerref(n)->role == 0) return n;
      continue;
    }
    const SedPoly *p = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
    if (kind != SED_OBJ_NAMEPAT && !(p && p->type == SED_POLY_HEAD)) break;
  }
  return nullptr;
}

int sed_junctionmacro() {
  SedNode *n = sed_junctionnode();
  return n ? sed_obj(n->object)->first : -1;
}

int sed_addjunctionref(const char *name) {
  int fromlib = 0;
  int macro = sed_macroload(SED_CLASS_MARKER, name, &fromlib);
  if (macro < 0) return -1;
  auto *rec = static_cast<SedMarkerRef *>(utl_malloc(sizeof(SedMarkerRef)));
  int obj = rec ? sed_objnew(rec, SED_OBJ_MARKERREF) : -1;
  if (obj < 0) {
    utl_free(rec);
    vis_errnomem();
    return -1;
  }
  rec->role = 0;
  sed_obj(obj)->first = macro;
  sed_obj(macro)->refcount++;
  SedNode *at = lastmarkerref();
  if (!at) at = sed_insertpos(obj);
  if (!sed_nodenew(at, obj)) {
    sed_obj(obj)->refcount = 0;  // garbage for the next collection
    vis_errnomem();
    return -1;
  }
  // The object's one reference is the node's now.
  if (fromlib && sed_macrocopy(SED_CLASS_MARKER, name) != 0) return -1;
  return 0;
}

// ---- Counts of the element report --------------------------------------------------------------

namespace {

struct NetUse {
  std::vector<int> segs, pins;
};
NetUse g_use;
int g_open = 0;

bool validnet(const int *net) { return net && *net >= 0 && *net < int(g_use.segs.size()); }

int usemacro(SedMacro *m, int, int, const char *, int *pinnet, int *) {
  if (m->cls == SED_CLASS_MARKER && validnet(pinnet)) g_use.pins[*pinnet]++;
  return 2;
}

int usecon(SedConLine *, int, int kind, int, int, int, int, int, int, int *net) {
  if (kind == 0 && validnet(net)) g_use.segs[*net]++;
  return 0;
}

int countpoly(SedPoly *p, const GeoPoint *, int, int *net, int cls, int) {
  if (p->type != SED_POLY_CONTACT || cls != SED_CLASS_MARKER) return 0;
  if (sed_elem.cls != SED_CLASS_PLAN || !validnet(net) ||
      (g_use.segs[*net] == 0 && g_use.pins[*net] <= 1))
    g_open++;
  return 0;
}

// A placed tag symbol: a placement whose macro is a symbol with a tag mode.
bool tagsymbol(const SedNode *n) {
  int kind = sed_obj(n->object)->kind;
  if (kind != SED_OBJ_PLACE && kind != SED_OBJ_NAMEDPLACE) return false;
  const SedMacro *m =
      static_cast<const SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
  return m && m->cls == SED_CLASS_SYMBOL && m->mode != 0;
}

}  // namespace

int sed_countopenpins(int tags) {
  if (sed_elem.cls == SED_CLASS_MARKER || sed_elem.cls < 0) return 0;
  g_use.segs.assign(size_t(sed_netcount()), 0);
  g_use.pins.assign(size_t(sed_netcount()), 0);
  if (sed_elem.cls == SED_CLASS_PLAN)
    for (SedNode *n = sed_fig.head; n; n = n->next)
      sed_walkobject(n, 0, 0, 0, 0, usemacro, usecon, nullptr, nullptr);
  g_open = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (tagsymbol(n) == (tags != 0))
      sed_walkobject(n, 0, 0, 0, 0, nullptr, nullptr, countpoly, nullptr);
  return g_open;
}

int sed_antennanets() {
  int count = 0;
  for (int i = 0; i < sed_netcount(); i++)
    if (sed_netrec(i)->openend) count++;
  return count;
}
