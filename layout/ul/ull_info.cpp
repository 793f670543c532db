// Layout information, lookup and macro functions: the layer setup and the plan check distances,
// lookups of nets, parts, pins and placed references, the raster box test, the state of split
// power areas, the figure cache, and library macros loaded for scanning.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ldm_box.h"
#include "ldm_drcpar.h"
#include "ldm_elem.h"
#include "ldm_power.h"
#include "ldm_rule.h"
#include "ull_int.h"

// Answers lay_ calls out of the layout data model. A handler reads its numbered arguments from p,
// converts lengths from metres to internal units, and puts its answer into r or into output
// arguments. A failed lookup is an ordinary answer with return value 0, while -1 is returned
// together with a runtime error. Figure arguments go through uli_figurenode, so they share the
// iteration cursor of the index hooks. The state kept here is ull_setup, which the host fills, and
// the list of macro holds that loading and releasing share. ull_install enters the handlers
// through the table at the end.
UllSetup ull_setup;

namespace {

constexpr double U = ULI_TOUNITS;
constexpr double M = ULI_TOMETRES;

// Sets the runtime error and yields the -1 that a handler passes on, so that callers can write it
// as one return statement.
int fail(int code) {
  uli_err.code = code;
  return -1;
}

// Output index arguments may be absent; uli_param then gives null and the write is skipped.
void setresidx(UliCell *c, int v) {
  if (c) uli_setidx(c, v);
}

// ---- Layer setup and plan values ------------------------------------------------------------

int h_plantoplay(UliProgram *, UliCell *r) { return uli_setint(r, ldm_elem.state.T), 0; }

int h_planmidlaycnt(UliProgram *, UliCell *r) {
  return uli_setint(r, ldm_elem.state.L - ldm_elem.state.B - 1), 0;
}

// Takes over all four distances or none: r holds -1 until the checks have passed, and nothing is
// stored before that. Argument 5 must be present although its value is not read.
int h_setplanchkparam(UliProgram *p, UliCell *r) {
  uli_setint(r, -1);
  for (int i = 1; i <= 7; i++)
    if (!uli_has(p, i)) return 0;
  double d[4];
  for (int i = 0; i < 4; i++) d[i] = uli_adbl(p, i + 1);
  int layer = uli_aint(p, 6), mode = uli_aint(p, 7);
  // Written as !(d >= 0) so that NaN is refused along with negative values. The first three
  // distances must be above zero; the fourth may be 0.
  for (int i = 0; i < 4; i++)
    if (!(d[i] >= 0) || (i < 3 && d[i] == 0)) return 0;
  // Only layer -1 combined with mode 0 gets past this line.
  if (layer < -6 || layer > 99 || mode < 0 || layer != -1 || mode != 0) return 0;
  // Stored in internal units: 0.0254 m is one inch and becomes 960.
  for (int i = 0; i < 4; i++) *ldm_drcdistance(i) = d[i] * U;
  if (ldm_elem.cls == 100 || ldm_elem.cls == 101) ldm_setmodified(ldm_getmodified() | 1);
  return uli_setint(r, 0), 0;
}

// Has no result value: for another layer or mode, or without argument 7, the output arguments
// simply stay as they were.
int h_getplanchkparam(UliProgram *p, UliCell *) {
  if (uli_aint(p, 6) != -1 || uli_aint(p, 7) != 0 || !uli_has(p, 7)) return 0;
  for (int i = 0; i < 4; i++)
    if (UliCell *c = uli_param(p, i + 1)) uli_setdbl(c, *ldm_drcdistance(i) * M);
  return 0;
}

int h_deflibname(UliProgram *, UliCell *r) { return ull_setstr(r, ldm_setup.library); }
int h_defelemname(UliProgram *, UliCell *r) { return ull_setstr(r, ldm_setup.element); }
int h_toplayname(UliProgram *, UliCell *r) { return ull_setstr(r, ldm_setup.topname); }

bool docok(int n) { return n >= 0 && n < LDM_DOCLAYERS; }

// Layer numbers count from 0, but an unnamed layer is shown counting from 1: n = 4 without a name
// gives "5". A number out of range gives an empty string.
int h_doclayname(UliProgram *p, UliCell *r) {
  int n = uli_aint(p, 1);
  if (!docok(n)) return ull_setstr(r, "");
  if (ldm_setup.doc[n].name[0]) return ull_setstr(r, ldm_setup.doc[n].name);
  return ull_setstr(r, std::to_string(n + 1).c_str());
}

// A number out of range gives -2 here, whereas the index and text queries below answer -1.
int h_doclayside(UliProgram *p, UliCell *r) {
  int n = uli_aint(p, 1);
  return uli_setint(r, docok(n) ? ldm_setup.doc[n].side : -2), 0;
}

int h_doclayindex(UliProgram *p, UliCell *r) {
  int n = uli_aint(p, 1);
  return uli_setint(r, docok(n) ? ldm_setup.order[n] : -1), 0;
}

int h_doclaytext(UliProgram *p, UliCell *r) {
  int n = uli_aint(p, 1);
  return uli_setint(r, docok(n) ? ldm_setup.doc[n].mode : -1), 0;
}

// Clamps the stored count to 0..LDM_MENULINES, so that the two line readers below can use it as
// their bound and stay inside the sig array.
int menulines() {
  int n = ldm_setup.nsig;
  return n < 0 ? 0 : n > LDM_MENULINES ? LDM_MENULINES : n;
}

int h_menulaylinecnt(UliProgram *, UliCell *r) { return uli_setint(r, menulines()), 0; }

int h_menulaylinename(UliProgram *p, UliCell *r) {
  int n = uli_aint(p, 1);
  return ull_setstr(r, n >= 0 && n < menulines() ? ldm_setup.sig[n].name : "");
}

int h_menulaylinelay(UliProgram *p, UliCell *r) {
  int n = uli_aint(p, 1);
  return uli_setint(r, n >= 0 && n < menulines() ? ldm_setup.sig[n].code : -2), 0;
}

int h_defusrunit(UliProgram *, UliCell *r) { return uli_setint(r, ull_setup.defusrunit), 0; }
int h_pltmarklay(UliProgram *, UliCell *r) { return uli_setint(r, ull_setup.pltmarklay), 0; }
int h_grpdisplay(UliProgram *, UliCell *r) { return uli_setint(r, ull_setup.grpdisplay), 0; }

// ---- Lookups --------------------------------------------------------------------------------

int h_gettreeidx(UliProgram *p, UliCell *r) {
  int net = ldm_findnetnum(uli_aint(p, 1));
  setresidx(uli_param(p, 2), net);
  return uli_setint(r, net >= 0 ? 0 : -1), 0;
}

// A missing tree map, a level out of range and any negative map entry all come out as -1.
int h_getlevtreenum(UliProgram *p, UliCell *r) {
  int l = uli_aint(p, 1);
  int v = l >= 0 && l < ldm_net.ntrees && ldm_net.treemap ? ldm_net.treemap[l] : -1;
  return uli_setint(r, v >= 0 ? v : -1), 0;
}

int h_getpowplanetree(UliProgram *p, UliCell *r) {
  int layer = uli_aint(p, 3);
  uli_setint(r, -1);
  if (layer < LDM_LAYER_POWER || layer >= LDM_LAYER_POWER + LDM_POWERLAYERS) return 0;
  int *level = nullptr;
  // The layer is passed on counted from 0 within the power layers. A result of -2 means memory ran
  // out and becomes a runtime error; other values go to the program unchanged. The level pointer
  // is required by the call but not used.
  int v = ldm_powlaynetat(uli_adbl(p, 1) * U, uli_adbl(p, 2) * U, layer - LDM_LAYER_POWER,
                          uli_adbl(p, 4) * U, &level);
  if (v == -2) return fail(ULI_ERR_NOMEM);
  return uli_setint(r, v), 0;
}

// An empty name returns before the index argument is touched; an unknown name does overwrite it
// with the negative search result.
int h_findconpart(UliProgram *p, UliCell *r) {
  const char *name = uli_astr(p, 1);
  uli_setint(r, -1);
  if (!*name) return 0;
  int part = ldm_findpart(name);
  setresidx(uli_param(p, 2), part);
  return uli_setint(r, part >= 0 ? 0 : -1), 0;
}

int h_findconpartpin(UliProgram *p, UliCell *r) {
  const char *name = uli_astr(p, 1);
  int part = uli_aint(p, 2);
  uli_setint(r, -1);
  if (!*name || part < 0 || part >= ldm_net.nparts) return 0;
  int pin = ldm_findpartpin(part, name);
  if (pin < 0) return 0;
  // The pin position within the part is turned into a global pin number, the form that L_CPIN
  // indexes have. On a miss the argument keeps its old value.
  setresidx(uli_param(p, 3), ull_pinglobal(part, pin));
  return uli_setint(r, 0), 0;
}

int h_findcontree(UliProgram *p, UliCell *r) {
  const char *name = uli_astr(p, 1);
  uli_setint(r, -1);
  if (!*name) return 0;
  int net = ldm_findnet(name);
  setresidx(uli_param(p, 2), net);
  return uli_setint(r, net >= 0 ? 0 : -1), 0;
}

int h_nrefsearch(UliProgram *p, UliCell *r) {
  const char *name = uli_astr(p, 1);
  uli_setint(r, -1);
  if (!*name) return 0;
  LdmNode *n = nullptr;
  if (ldm_findnamedref(name, &n) && n) {
    setresidx(uli_param(p, 2), n->POOL);
    return uli_setint(r, 0), 0;
  }
  setresidx(uli_param(p, 2), -1);
  return 0;
}

int h_lastfigelem(UliProgram *p, UliCell *r) {
  LdmNode *n = ldm_tab.lastcreated;
  bool ok = ull_nodeok(n);
  setresidx(uli_param(p, 1), ok ? n->POOL : -1);
  return uli_setint(r, ok ? 0 : -1), 0;
}

// Arguments 2 and 3 are one corner (x, y), 4 and 5 the other. Both boxes are compared in raster
// cells, not exact outlines, and must meet on both axes to give 1; -1 means the index names no
// placed item.
int h_figboxtest(UliProgram *p, UliCell *r) {
  const LdmNode *n = uli_figurenode(uli_aint(p, 1));
  if (!n) return uli_setint(r, -1), 0;
  int16_t xl, xh, yl, yh;
  ldm_rasterbox(uli_adbl(p, 2) * U, uli_adbl(p, 4) * U, &xl, &xh);
  ldm_rasterbox(uli_adbl(p, 3) * U, uli_adbl(p, 5) * U, &yl, &yh);
  int hit = ldm_rastercmp(n->RLX, n->RUX, xl, xh) && ldm_rastercmp(n->RLY, n->RUY, yl, yh);
  return uli_setint(r, hit ? 1 : 0), 0;
}

// Depth-first walk of the split-area tree of a power layer for the record of node. 0 with the
// record, 1 when missing, -1 when memory runs out.
int findarea(int layer, const LdmNode *node, const LdmPowArea **out) {
  try {
    // Holds the entries whose children are being walked. Example: A has child B and sibling C. A
    // is pushed, B is checked, B has no sibling, A is popped and the walk goes on at C.
    std::vector<int> stack;
    stack.reserve(100);
    // Bounds the steps by the table size, so a chain that loops back on itself ends as "missing"
    // instead of running forever.
    int guard = ldm_entrycount() + 1;
    int i = ldm_power.root[layer];
    while (guard-- > 0) {
      if (i < 0) {
        // Back to the nearest remembered entry with a further sibling.
        while (!stack.empty()) {
          const LdmEntry *s = ldm_entry(stack.back());
          stack.pop_back();
          if (s && s->NXT >= 0) {
            i = s->NXT;
            break;
          }
        }
        // Nothing left to return to: the tree is exhausted, or the layer had no root at all.
        if (i < 0) return 1;
      }
      const LdmEntry *e = ull_entry(i, LDM_ITEM_POWAREA);
      // An entry of another type ends the whole search, not just this branch.
      if (!e) return 1;
      const LdmPowArea *a = static_cast<const LdmPowArea *>(e->data);
      if (a->node == node) return *out = a, 0;
      if (e->REF >= 0) {
        if (stack.size() == stack.capacity()) stack.reserve(stack.size() + 100);
        stack.push_back(i);
        i = e->REF;
      } else {
        i = e->NXT;
      }
    }
    return 1;
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

// Results: -1 when the figure is not a split power area on a power layer, -2 when it is one but
// has no record in the layer's tree, 0 when both output arguments were filled.
int h_getpowpolystat(UliProgram *p, UliCell *r) {
  uli_setint(r, -1);
  const LdmNode *n = uli_figurenode(uli_aint(p, 1));
  if (!n) return 0;
  const LdmEntry *e = ull_entry(n->POOL, LDM_ITEM_POLY);
  if (!e) return 0;
  const LdmPoly *poly = static_cast<const LdmPoly *>(e->data);
  int layer = poly->LAYER - LDM_LAYER_POWER;
  if (poly->TYP != LDM_POLY_SPLITPOWER || layer < 0 || layer >= LDM_POWERLAYERS) return 0;
  const LdmPowArea *a = nullptr;
  int rc = findarea(layer, n, &a);
  if (rc < 0) return fail(ULI_ERR_NOMEM);
  if (rc > 0) return uli_setint(r, -2), 0;
  if (UliCell *c = uli_param(p, 2)) uli_setint(c, a->outside);
  if (UliCell *c = uli_param(p, 3)) uli_setint(c, a->overlap);
  return uli_setint(r, 0), 0;
}

// ---- Figure cache and library macros --------------------------------------------------------

int h_setfigcache(UliProgram *, UliCell *) {
  return ldm_buildfigcache() < 0 ? fail(ULI_ERR_NOMEM) : 0;
}

// Macros that lay_macload holds: index, class and name, so that lay_macrelease gives back only
// a count this library raised, and never one that the element's own references hold.
struct Hold {
  int index, cls;
  std::string name;
};
// Loading the same macro twice leaves two equal records, and each release removes one of them.
std::vector<Hold> holds;

int h_macload(UliProgram *p, UliCell *r) {
  std::string file = uli_astr(p, 2), name = uli_astr(p, 3);
  int cls = uli_aint(p, 4);
  uli_setint(r, -2);
  if (file.empty() || name.empty()) return 0;
  int m = ldm_loadmacro(file.c_str(), cls, name.c_str(), -1);
  // A load result of -2 is reported as 1, other failures as -1; the index argument receives -2 or
  // -1 accordingly.
  int rc = m >= 0 ? 0 : m == -2 ? 1 : -1;
  if (m >= 0) {
    LdmEntry *e = ldm_entry(m);
    if (e) e->REFCNT++;
    try {
      holds.push_back({m, cls, name});
    } catch (const std::bad_alloc &) {
      // Takes the raised count back, since without a record lay_macrelease could not lower it
      // later.
      if (e) e->REFCNT--;
      return fail(ULI_ERR_NOMEM);
    }
  }
  setresidx(uli_param(p, 1), m >= 0 ? m : m == -2 ? -2 : -1);
  uli_setint(r, rc);
  // Runs after failed loads too, once the index and result are already set.
  if (ldm_applyruleattrs(nullptr) < 0) return fail(ULI_ERR_NOMEM);
  return 0;
}

int h_macrelease(UliProgram *p, UliCell *) {
  int m = uli_aint(p, 1);
  LdmEntry *e = ull_entry(m, LDM_ITEM_MACRO);
  if (!e) return 0;
  const LdmMacro *d = static_cast<const LdmMacro *>(e->data);
  // The index alone is not enough: its table slot may by now hold a different macro, so class and
  // name must match as well.
  for (size_t k = 0; k < holds.size(); k++)
    if (holds[k].index == m && holds[k].cls == d->CLASS && holds[k].name == d->NAME) {
      holds.erase(holds.begin() + static_cast<long>(k));
      // The count has to drop before ldm_freeunused runs. The entry may be gone afterwards, so e
      // and d must not be used beyond that call.
      e->REFCNT--;
      ldm_freeunused();
      return 0;
    }
  return 0;
}

}  // namespace

// Forgets the records without lowering any REFCNT; a later lay_macrelease of such a macro finds no
// record and changes nothing.
void ull_inforeset() { holds.clear(); }

const UllFuncDef ull_infofuncs[] = {
    {"lay_plantoplay", h_plantoplay},
    {"lay_planmidlaycnt", h_planmidlaycnt},
    {"lay_setplanchkparam", h_setplanchkparam},
    {"lay_getplanchkparam", h_getplanchkparam},
    {"lay_deflibname", h_deflibname},
    {"lay_defelemname", h_defelemname},
    {"lay_doclayname", h_doclayname},
    {"lay_doclayside", h_doclayside},
    {"zz0051_lay_doclayindex", h_doclayindex},
    {"lay_doclaytext", h_doclaytext},
    {"lay_menulaylinecnt", h_menulaylinecnt},
    {"lay_menulaylinename", h_menulaylinename},
    {"lay_menulaylinelay", h_menulaylinelay},
    {"lay_toplayname", h_toplayname},
    {"lay_defusrunit", h_defusrunit},
    {"lay_pltmarklay", h_pltmarklay},
    {"lay_grpdisplay", h_grpdisplay},
    {"lay_gettreeidx", h_gettreeidx},
    {"lay_getlevtreenum", h_getlevtreenum},
    {"lay_getpowplanetree", h_getpowplanetree},
    {"lay_findconpart", h_findconpart},
    {"lay_findconpartpin", h_findconpartpin},
    {"lay_findcontree", h_findcontree},
    {"lay_nrefsearch", h_nrefsearch},
    {"lay_lastfigelem", h_lastfigelem},
    {"lay_figboxtest", h_figboxtest},
    {"lay_getpowpolystat", h_getpowpolystat},
    {"zz0053_lay_setfigcache", h_setfigcache},
    {"lay_macload", h_macload},
    {"lay_macrelease", h_macrelease},
};
const int ull_ninfofuncs = sizeof ull_infofuncs / sizeof ull_infofuncs[0];
