// dgr's User Language functions that place named elements without interaction: symbols on a plan
// and markers in a symbol or label (dgr_storepart, also replacing a placed symbol of the same
// name), and net labels, module ports and bus taps on a plan (dgr_storelabel).
//
// Every placement asks the change guard first (sed_ulmaychange) and is made in the pending undo
// step. Result codes: -1 refused or wrong element class, -2 an argument error, -3 a macro that
// cannot be loaded, -4 a library macro that cannot be copied into the design file (the
// placement stays), -5 a name or position conflict, -6 no automatic name.
#include <cmath>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_elem.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_autoname.h"
#include "sed_con.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_junction.h"
#include "sed_netupd.h"
#include "sed_partlist.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_ul.h"
#include "ule.h"
#include "utl_mem.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_names.h"

namespace {

constexpr double U = ULI_TOUNITS;
constexpr double kFar = 1e9;                      // coordinates beyond every element (units)
constexpr double kConTenths = 9999.999999999998;  // metres -> connection units (0.1 mm)
constexpr double kSamePlace = 0.01;               // displacement that needs no follow-up
constexpr double kQuarter = 1.5707963267948966;   // pi / 2
constexpr const char *kDefaultPattern = "n????";  // name pattern of a macro without one

bool finite(double v) { return std::fabs(v) < kFar; }

// A name in the form of an entered name (first word, lower case; no control character, "?" or
// "*") into out; false when nothing is left or the name is longer than max bytes.
bool normalname(const char *given, size_t max, char (&out)[SED_NAMELEN + 1]) {
  if (std::strlen(given) > max) return false;
  for (const char *c = given; *c; c++)
    if (static_cast<unsigned char>(*c) < ' ' || *c == '?' || *c == '*') return false;
  utl_copyname(out, given);
  return vis_inputname(out) > 0 && out[0] != 0;
}

// A named placement of macro at (x, y) (internal units) with its node; null on lack of memory.
SedNode *placenamed(int macro, const char *name, double x, double y, double angle, int mirror,
                    int tagtype) {
  auto *rec = static_cast<SedNamedPlace *>(utl_malloc(sizeof(SedNamedPlace)));
  if (!rec) return nullptr;
  std::memset(rec, 0, sizeof *rec);
  rec->x = static_cast<float>(x), rec->y = static_cast<float>(y);
  rec->angle = static_cast<float>(angle);
  rec->tagtype = tagtype;
  rec->netref = -1;
  rec->mirror = static_cast<unsigned char>(mirror);
  utl_copyname(rec->name, name);
  const int obj = sed_objnew(rec, SED_OBJ_NAMEDPLACE);
  if (obj < 0) {
    utl_free(rec);
    return nullptr;
  }
  sed_obj(obj)->first = macro;
  sed_obj(macro)->refcount++;
  SedNode *n = sed_nodenew(sed_insertpos(obj), obj);
  if (!n) sed_obj(obj)->refcount = 0;  // garbage for the next collection
  return n;
}

// The place of an element object for the follow-up: a placement's position and angle.
bool placeof(int obj, double *x, double *y, double *angle) {
  if (const auto *p = static_cast<const SedNamedPlace *>(sed_objrec(obj, SED_OBJ_NAMEDPLACE))) {
    *x = p->x, *y = p->y, *angle = p->angle;
    return true;
  }
  if (const auto *p = static_cast<const SedPlace *>(sed_objrec(obj, SED_OBJ_PLACE))) {
    *x = p->x, *y = p->y, *angle = p->angle;
    return true;
  }
  return false;
}

// The connections of the old element object follow the new node, unless it stands within
// kSamePlace of the old place and angle. 0, or -1 when the follow-up failed.
int follow(SedNode *node, int oldobj, int reroute) {
  double ox = 0, oy = 0, oa = 0, nx = 0, ny = 0, na = 0;
  const bool known = placeof(oldobj, &ox, &oy, &oa) && placeof(node->object, &nx, &ny, &na);
  if (known && std::fabs(nx - ox) <= kSamePlace && std::fabs(ny - oy) <= kSamePlace &&
      std::fabs(na - oa) <= kSamePlace)
    return 0;
  return sed_confollow(reroute, node->object, -1, oldobj, -1, 0, nx - ox, ny - oy, na - oa);
}

// The element that dgr_delelem deleted for a replacement is still one of the loaded element's
// retired nodes (a load in between forgets it).
bool retired(int obj) {
  for (const SedNode *n = sed_fig.master; n; n = n->mnext)
    if (n->object == obj && !sed_nodevisible(n)) return true;
  return false;
}

// The part list of the design file knows the name on another plan: 1; 0 not, or on this plan;
// -1 when the file cannot be read.
int onotherplan(const char *name) {
  DdbHandle h = ddb_open(sed_elem.file, 0);
  if (h < 0) return -1;
  char plan[SED_NAMELEN + 1] = "";
  const int rc = sed_readpartplan(h, name, plan);
  if (ddb_close(h) != 0 || rc < 0) return -1;
  return rc == 1 && std::strcmp(plan, sed_elem.name) != 0 ? 1 : 0;
}

// dgr_storepart (string & name, string macro, double x, double y, double angle, int mode): a
// symbol on a plan, a marker in a symbol (named) or label ("#"); mode bit 0 the mirror flag,
// mode / 2 the tag pin type. An empty name on a plan takes the next free name of the macro's
// name pattern (written back); a name beginning with a blank replaces the placed symbol of that
// name, whose text positions, flags and rules the new one takes over, with its connections
// following as the routing settings ask.
int h_storepart(UliProgram *p, UliCell *res) {
  const int cls = sed_elem.cls;
  if (cls < SED_CLASS_PLAN || cls > SED_CLASS_LABEL || sed_ulmaychange() != 0)
    return uli_resint(res, -1);
  for (int k = 1; k <= 6; k++)
    if (!uli_has(p, k)) return uli_resint(res, -2);
  const char *given = uli_astr(p, 1), *macname = uli_astr(p, 2);
  const double x = uli_adbl(p, 3) * U, y = uli_adbl(p, 4) * U, angle = uli_adbl(p, 5);
  const int mode = uli_aint(p, 6);
  if (!macname[0] || mode < 0 || mode > 13 || !finite(x) || !finite(y) || !finite(angle))
    return uli_resint(res, -2);
  if (cls == SED_CLASS_MARKER) return uli_resint(res, -1);
  const bool replace = given[0] == ' ';
  if (replace) given++;
  char name[SED_NAMELEN + 1] = "#";
  if (cls != SED_CLASS_LABEL && (given[0] || cls == SED_CLASS_SYMBOL) &&
      !normalname(given, SED_NAMELEN, name))
    return uli_resint(res, -2);
  if (cls == SED_CLASS_PLAN && !given[0]) name[0] = 0;
  SedNode *old = nullptr;
  if (name[0] && std::strcmp(name, "#") != 0) {
    if (sed_findsymbol(name, &old)) {
      if (!replace || ((old->flags & SED_NODE_GLUED) && !ule_guardoff()))
        return uli_resint(res, -5);
    } else {
      old = nullptr;
      if (cls == SED_CLASS_PLAN) {
        const int other = onotherplan(name);
        if (other != 0) return uli_resint(res, other < 0 ? -1 : -5);
      }
    }
  }
  const int mcls = cls == SED_CLASS_PLAN ? SED_CLASS_SYMBOL : SED_CLASS_MARKER;
  int fromlib = 0;
  const int macro = sed_macroload(mcls, macname, &fromlib);
  if (macro < 0) return uli_resint(res, -3);
  if (!name[0]) {
    const char *pattern = kDefaultPattern;
    sed_macronamepat(macro, &pattern);
    if (sed_freesymname(name, pattern) != 0) return uli_resint(res, -6);
    if (uli_refstr(p, 1, name) == -2) return -1;
  }
  if (old) {
    // The old symbol goes first, with the points where its pins touch others without a
    // connection; the net update runs with the new macro held.
    sed_ulerase(old);
    if (sed_pinconpoints(old, nullptr) != 0) return uli_nomem();
    sed_noderetire(old);
    sed_obj(macro)->refcount++;
    const int rc = sed_netupdate();
    sed_obj(macro)->refcount--;
    if (rc < 0) return uli_nomem();
  }
  SedNode *n = placenamed(macro, name, x, y, angle, mode & 1, mode / 2);
  if (!n) return uli_nomem();
  sed_ulmodified();
  if (fromlib && sed_macrocopy(mcls, macname) != 0) return uli_resint(res, -4);
  if (old) {
    if (sed_attachtextpos(n, old->object, -1, -1, 1, -1, "", nullptr, nullptr) != 0)
      return uli_nomem();
    if (sed_copyrules(n, old) == -2) return uli_nomem();
    int reroute = 0;
    if (sed_ulfollow(&reroute) && follow(n, old->object, reroute) != 0) return uli_nomem();
    sed_conptfree();
  }
  sed_uldraw(n);
  if (cls == SED_CLASS_PLAN && !old && sed_regsymname(name) != 0) return uli_resint(res, -6);
  return uli_resint(res, 0);
}

// The connection line at connection point (x, y) for a bus tap: exactly one counted there, else
// one pixel above or below; null when none is unique.
SedNode *tapline(int x, int y, int *seg) {
  SedNode *n = nullptr;
  const int count = sed_conatpoint(x, y, 1, &n, seg);
  if (count == 1) return n;
  if (count == 0) return nullptr;
  for (int dy : {1, -1})
    if (sed_conatpoint(x, y + dy, 1, &n, seg) == 1) return n;
  return nullptr;
}

// A bus tap named name with label macro on the bus segment at (x, y) (connection units): the
// line gets a new version that carries it. 0; -5 no single bus segment there; -3 lack of memory.
int storetap(const char *name, int macro, int x, int y, int mirror) {
  int seg = -1;
  SedNode *old = tapline(x, y, &seg);
  const auto *l =
      old ? static_cast<const SedConLine *>(sed_objrec(old->object, SED_OBJ_CONLINE)) : nullptr;
  if (!l || seg < 0 || seg >= l->count || !l->segs[seg].bus) return -5;
  int pos = l->orient == 0 ? x : y;
  if (pos < l->segs[seg].start) pos = l->segs[seg].start;
  if (pos > l->segs[seg].end) pos = l->segs[seg].end;
  auto *t = static_cast<SedBusTap *>(utl_malloc(sizeof(SedBusTap)));
  const int obj = t ? sed_objnew(t, SED_OBJ_BUSTAP) : -1;
  if (obj < 0) {
    utl_free(t);
    return -3;
  }
  std::memset(t, 0, sizeof *t);
  // Turned as the bus tap command turns its taps (a quarter on a horizontal bus), so that the
  // tap's stub stands across its bus whichever way the tap was made.
  t->angle = static_cast<float>(mirror * M_PI + (l->orient == 0 ? kQuarter : 0));
  t->pos = pos;
  t->seg = seg;
  t->mirror = static_cast<unsigned char>(mirror);
  utl_copyname(t->name, name);
  sed_obj(obj)->first = macro;
  sed_obj(macro)->refcount++;
  SedNode *line = sed_conlineversion(old);
  if (!line) {
    sed_obj(obj)->refcount = 0;
    return -3;
  }
  SedObject *lo = sed_obj(line->object);
  sed_obj(obj)->next = lo->first;
  lo->first = obj;
  sed_ulerase(old);
  sed_noderetire(old);
  sed_uldraw(line);
  return 0;
}

// The label macro of a net label: a label (class 803) named like the net in the design file, else
// in the symbol library, else the configured one. 0 with *macname; -1 when a file cannot be read.
int labelmacro(const char *net, std::string *macname) {
  *macname = sed_st().labelmacro;
  int rc = ldm_elemexists(sed_elem.file, SED_CLASS_LABEL, net);
  if (rc == 0 && sed_st().libfile[0])
    rc = ldm_elemexists(utl_expandpath(sed_st().libfile), SED_CLASS_LABEL, net);
  if (rc < 0) return -1;
  if (rc == 1) *macname = net;
  return 0;
}

// dgr_storelabel (string name, int type, double x, double y, double angle, int mirror): plans
// only; type 0 a net label, 1 a module port (not on the top block), 2 a bus tap on the bus
// segment at the point. With the element replacement switch (integer 11) on, the connections of
// the element dgr_delelem deleted follow a new label as the routing settings ask; the switch is
// cleared.
int h_storelabel(UliProgram *p, UliCell *res) {
  if (sed_elem.cls != SED_CLASS_PLAN || sed_ulmaychange() != 0) return uli_resint(res, -1);
  for (int k = 1; k <= 6; k++)
    if (!uli_has(p, k)) return uli_resint(res, -2);
  const char *given = uli_astr(p, 1);
  const int type = uli_aint(p, 2), mirror = uli_aint(p, 6);
  const double x = uli_adbl(p, 3) * U, y = uli_adbl(p, 4) * U, angle = uli_adbl(p, 5);
  char net[SED_NAMELEN + 1];
  if (!given[0] || given[0] == '?' || std::strlen(given) > SED_NAMELEN - 1 ||
      (mirror != 0 && mirror != 1) || !finite(x) || !finite(y) || !finite(angle) ||
      !normalname(given, SED_NAMELEN - 1, net))
    return uli_resint(res, -2);
  std::string macname;
  char stored[SED_NAMELEN + 1];
  utl_copyname(stored, net);
  switch (type) {
    case 0:
      if (labelmacro(net, &macname) != 0) return uli_resint(res, -3);
      break;
    case 1:
      if (sed_elem.hdr.blockkind == 1) return uli_resint(res, -1);
      std::snprintf(stored, sizeof stored, "?%.39s", net);
      macname = sed_st().portmacro;
      break;
    case 2: macname = sed_st().tapmacro; break;
    default: return uli_resint(res, -2);
  }
  const int cx = static_cast<int>(std::floor(uli_adbl(p, 3) * kConTenths + 0.5));
  const int cy = static_cast<int>(std::floor(uli_adbl(p, 4) * kConTenths + 0.5));
  if (type == 2 && !tapline(cx, cy, nullptr)) return uli_resint(res, -5);
  int fromlib = 0;
  const int macro = sed_macroload(SED_CLASS_LABEL, macname.c_str(), &fromlib);
  if (macro < 0) return uli_resint(res, -3);
  SedNode *n = nullptr;
  if (type == 2) {
    const int rc = storetap(stored, macro, cx, cy, mirror);
    if (rc == -3) return uli_nomem();
    if (rc != 0) return uli_resint(res, rc);
  } else {
    n = placenamed(macro, stored, x, y, angle, mirror, 0);
    if (!n) return uli_nomem();
    sed_uldraw(n);
  }
  sed_ulmodified();
  sed_ipar(SED_IP_NETJOIN) = 1;
  if (fromlib && sed_macrocopy(SED_CLASS_LABEL, macname.c_str()) != 0) return uli_resint(res, -4);
  const int deleted = sed_st().repldeleted;
  const bool replacing = sed_ipar(SED_IP_REPLACING) != 0;
  sed_ipar(SED_IP_REPLACING) = 0;
  sed_st().repldeleted = -1;
  int reroute = 0;
  if (replacing && n && deleted >= 0 && retired(deleted) && sed_ulfollow(&reroute) &&
      follow(n, deleted, reroute) != 0)
    return uli_nomem();
  sed_conptfree();
  return uli_resint(res, 0);
}

}  // namespace

const SedUlFunc sed_ulplacefuncs[] = {
    {"dgr_storepart", h_storepart},
    {"dgr_storelabel", h_storelabel},
};
const int sed_nulplacefuncs =
    static_cast<int>(sizeof sed_ulplacefuncs / sizeof sed_ulplacefuncs[0]);
