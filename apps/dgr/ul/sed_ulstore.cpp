// dgr's User Language functions that create elements from the program's point list and
// arguments: polygons (dgr_storepoly), texts (dgr_storetext) and connection segments
// (dgr_storecon), and the own positions of a placed symbol's texts (dgr_attachtextpos).
//
// Every creation asks the change guard first (sed_ulmaychange) and is made in the pending undo
// step, so that undo takes a program's new elements back with its other changes. Argument
// errors answer -2, a point list that makes no element -3.
#include <cmath>
#include <cstring>
#include <vector>

#include "led_state.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_junction.h"
#include "sed_msg.h"
#include "sed_polyedit.h"
#include "sed_st.h"
#include "sed_symcmd.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_ul.h"
#include "ule.h"
#include "uli_idxcell.h"
#include "ulsch.h"
#include "utl_mem.h"

namespace {

constexpr double U = ULI_TOUNITS;
constexpr double kTenthsIn = 393.7007874015748;  // metres -> 0.1 inch (text sizes)
constexpr double kFar = 1e9;                     // coordinates beyond every element (units)
constexpr double kConTenths = 0.2645833333;      // internal units -> 0.1 mm

bool loaded() { return sed_elem.cls >= SED_CLASS_PLAN && sed_elem.cls <= SED_CLASS_LABEL; }

// dgr_storepoly (int type): 0 graphic line, 1 graphic area, 4 contact area (markers only), 5
// dotted line; areas closed and tested by the kernel, lines with corners at both ends.
int h_storepoly(UliProgram *p, UliCell *res) {
  if (!loaded() || sed_ulmaychange() != 0) return uli_resint(res, -1);
  if (!uli_has(p, 1)) return uli_resint(res, -2);
  const GeoPointList *l = ule_points();
  if (l->count < 2) return uli_resint(res, -3);
  const int type = uli_aint(p, 1);
  if (type < 0 || type > 5) return uli_resint(res, -2);
  if (type == 2 || type == 3 || (type == SED_POLY_CONTACT && sed_elem.cls != SED_CLASS_MARKER))
    return uli_resint(res, -1);
  for (int i = 0; i < l->count; i++)
    if (!(std::fabs(l->points[i].x) < kFar) || !(std::fabs(l->points[i].y) < kFar))
      return uli_resint(res, -3);
  std::vector<GeoPoint> pts;
  try {
    pts.assign(l->points, l->points + l->count);
  } catch (const std::bad_alloc &) {
    return uli_nomem();
  }
  if (sed_polyopen(type)) {
    if (pts.front().type != 0 || pts.back().type != 0) return uli_resint(res, -3);
  } else {
    const int rc = sed_polycloseoutline(&pts);
    if (rc == -2) return uli_nomem();
    if (rc != 0 || pts.size() < 2) return uli_resint(res, -3);
  }
  SedNode *n = sed_storepoly(pts.data(), static_cast<int>(pts.size()), type, 0);
  if (!n) return uli_nomem();
  sed_uldraw(n);
  sed_ulmodified();
  return uli_resint(res, 0);
}

// dgr_storetext (string, double x, double y, double angle, double size, int mirror, int mode):
// the new text's size becomes the current text size.
int h_storetext(UliProgram *p, UliCell *res) {
  if (!loaded() || sed_ulmaychange() != 0) return uli_resint(res, -1);
  for (int k = 1; k <= 7; k++)
    if (!uli_has(p, k)) return uli_resint(res, -2);
  const char *text = uli_astr(p, 1);
  const size_t len = std::strlen(text);
  const double x = uli_adbl(p, 2) * U, y = uli_adbl(p, 3) * U, angle = uli_adbl(p, 4);
  const double size = uli_adbl(p, 5);
  const int mirror = uli_aint(p, 6), mode = uli_aint(p, 7);
  const bool sizeok = size > 0 || (text[0] == '$' && size >= -0.01);
  if (len == 0 || len > SED_TEXTLEN || !sizeok || !(size < kFar) || (mirror != 0 && mirror != 1) ||
      mode < 0 || mode > 255 || !(std::fabs(x) < kFar) || !(std::fabs(y) < kFar) ||
      !(std::fabs(angle) < kFar))
    return uli_resint(res, -2);
  SedText rec{};
  rec.x = static_cast<float>(x), rec.y = static_cast<float>(y);
  rec.angle = static_cast<float>(angle);
  rec.size = static_cast<float>(size * kTenthsIn);
  rec.variant = rec.rotvis = SED_ALLVARIANTS;
  rec.mirror = static_cast<unsigned char>(mirror);
  rec.mode = static_cast<unsigned char>(mode);
  std::memcpy(rec.text, text, len + 1);
  auto *t = static_cast<SedText *>(sed_recdup(&rec, 1, sizeof rec, sizeof rec));
  const int obj = t ? sed_objnew(t, SED_OBJ_TEXT) : -1;
  if (obj < 0) {
    utl_free(t);
    return uli_nomem();
  }
  if (sed_textattrlink(obj) != 0) {  // a "$" text links to its attribute name
    sed_obj(obj)->refcount = 0;
    return uli_nomem();
  }
  SedNode *n = sed_rownode(obj);
  if (!n) return uli_nomem();
  sed_uldraw(n);
  sed_ulsetdbl(6, size);
  sed_ulmodified();
  return uli_resint(res, 0);
}

int contenths(float v) { return static_cast<int>(std::floor(v * kConTenths + 0.5)); }

// dgr_storecon (): plans only; the point list as axis-parallel connection segments, all of them
// bus segments when the first point's type byte is set (the byte is cleared).
int h_storecon(UliProgram *, UliCell *res) {
  if (sed_elem.cls != SED_CLASS_PLAN || sed_ulmaychange() != 0) return uli_resint(res, -1);
  if (sed_junctionmacro() < 0) return uli_resint(res, -2);
  GeoPointList *l = ule_points();
  int bus = 0;
  if (l->count > 0 && l->points[0].type != 0) {
    l->points[0].type = 0;
    bus = 1;
  }
  for (int i = 1; i < l->count; i++) {
    const GeoPoint &a = l->points[i - 1], &b = l->points[i];
    if (b.type != 0 || (a.x != b.x && a.y != b.y)) return uli_resint(res, -3);
    if (!(std::fabs(b.x) < kFar) || !(std::fabs(b.y) < kFar)) return uli_resint(res, -3);
  }
  if (l->count > 0 && !(std::fabs(l->points[0].x) < kFar && std::fabs(l->points[0].y) < kFar))
    return uli_resint(res, -3);
  for (int i = 1; i < l->count; i++) {
    const GeoPoint &a = l->points[i - 1], &b = l->points[i];
    SedNode *out = nullptr;
    if (sed_addconseg(contenths(a.x), contenths(a.y), contenths(b.x), contenths(b.y), -1, bus, &out,
                      sed_conredraw) != 0)
      return uli_nomem();
    sed_ulsetint(4, 1);
    sed_ulmodified();
  }
  return uli_resint(res, 0);
}

// dgr_attachtextpos (index C_FIGURE, string name, double x, double y, double angle, double size,
// int mirror): plans, symbols and labels in the base variant; a new version of the named
// placement whose text of that name ("$" its own name text) stands at the plan position given;
// an empty name makes the new version without a new position. 0; -1 refused or bad argument; -2
// not a named placement.
int h_attachtextpos(UliProgram *p, UliCell *res) {
  const int cls = sed_elem.cls;
  if ((cls != SED_CLASS_PLAN && cls != SED_CLASS_SYMBOL && cls != SED_CLASS_LABEL) ||
      sed_ulmaychange() != 0 || sed_chkbasevariant() != 0)
    return uli_resint(res, -1);
  for (int k = 1; k <= 7; k++)
    if (!uli_has(p, k)) return uli_resint(res, -1);
  SedNode *n = ulsch_livenode(uli_aint(p, 1));
  const char *name = uli_astr(p, 2);
  const size_t len = std::strlen(name);
  const double x = uli_adbl(p, 3) * U, y = uli_adbl(p, 4) * U, angle = uli_adbl(p, 5);
  const double size = uli_adbl(p, 6);
  const int mirror = uli_aint(p, 7);
  const bool sizeok = size > 0 || (name[0] == '$' && size >= -0.01);
  if (!n || (len > 0 && (len > SED_NAMELEN || !sizeok || !(size < kFar))) ||
      (mirror != 0 && mirror != 1) || !(std::fabs(x) < kFar) || !(std::fabs(y) < kFar) ||
      !(std::fabs(angle) < kFar))
    return uli_resint(res, -1);
  const auto *place = static_cast<const SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
  if (!place) return uli_resint(res, -2);
  const auto *m = static_cast<const SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
  if (!m) return uli_resint(res, -1);
  SedNode *made = nullptr;
  if (len == 0) {
    made = sed_placecopy(n, SedPlaceCopy{});
    if (!made) return uli_nomem();
    if (const int rc = sed_copyrules(made, n); rc != 0) {
      sed_noderetire(made);
      return rc == -2 ? uli_nomem() : uli_resint(res, -1);
    }
    sed_ulerase(n);
    sed_noderetire(n);
    sed_uldraw(made);
  } else {
    SedTextPos rec{};
    sed_symrelpos(x, y, angle, mirror, place->x, place->y, place->angle, place->mirror & 1, m->ox,
                  m->oy, &rec);
    rec.size = static_cast<float>(size * kTenthsIn);
    const bool own = std::strcmp(name, "$") == 0;  // the placement's own name text
    rec.key = own ? 0 : 1;
    std::snprintf(rec.name, sizeof rec.name, "%s", own ? "" : name);
    made = sed_withtextpos(n, rec);
    if (!made) return uli_nomem();
  }
  sed_ulmodified();
  return uli_resint(res, 0);
}

}  // namespace

const SedUlFunc sed_ulstorefuncs[] = {
    {"dgr_attachtextpos", h_attachtextpos},
    {"dgr_storepoly", h_storepoly},
    {"dgr_storetext", h_storetext},
    {"dgr_storecon", h_storecon},
};
const int sed_nulstorefuncs =
    static_cast<int>(sizeof sed_ulstorefuncs / sizeof sed_ulstorefuncs[0]);
