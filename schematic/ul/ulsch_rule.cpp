// Rule functions: attaching and detaching rules of the loaded element, of the plan's second
// rule set, of placed elements and of connection segments (undoable changes of the element),
// the names attached to an object, rule queries and the rule error.
//
// Rule objects as programs name them (class, number): 0 the loaded element (0), 1 a placed
// element (its C_FIGURE index, resolved to the node's rule object number), 2 an object of the
// object table (its C_POOL index), 3 the plan's second rule set (0), 4 a connection segment (its
// C_CONSEG number, resolved to the segment's rule object number). Failures report a rule error
// (cap_ruleerr reads it); only lack of memory and a failed rule value pass stop the program.
#include <string>
#include <vector>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_con.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "uli_host.h"
#include "uli_scan.h"
#include "ulsch_int.h"

namespace {

int ruleerr(UliCell *r, int code) {
  rul_seterror(code, 0, nullptr);
  return uli_resint(r, -1);
}

int nomem() {
  uli_err.code = ULI_ERR_NOMEM;
  return -1;
}

bool loaded() { return sed_elem.cls >= 0; }

void undocommit() {
  if (uli_rs.undohook) uli_rs.undohook();
}

// The arguments 1..n present and an element loaded: true, else result -1 with rule error 3 or
// 136.
bool ready(UliProgram *p, UliCell *r, int n) {
  for (int i = 1; i <= n; i++)
    if (!uli_has(p, i)) return ruleerr(r, RUL_ERR_PARAM), false;
  if (!loaded()) return ruleerr(r, RUL_ERR_NOOBJ), false;
  return true;
}

// The rule object of a set number: 0 the loaded element, 1 the plan's second rule set (plans
// only). -1 with rule error 3 (another number) or 136 (set 1 outside a plan).
int setclass(UliCell *r, int set) {
  if (set != 0 && set != 1) return ruleerr(r, RUL_ERR_PARAM), -1;
  if (set == 1 && sed_elem.cls != SED_CLASS_PLAN) return ruleerr(r, RUL_ERR_NOOBJ), -1;
  return set == 0 ? SED_ROBJ_ELEM : SED_ROBJ_PROJECT;
}

// After a change of the rules of rule class cls: the element's and project's lists recorded for
// the undo level, the header at the undo level, the pending bits, the rule value pass (only the
// node's figure values when nothing else is pending) and the modified mark. 0, or -1 when the
// program stops.
int changed(int cls, int number, SedNode *node) {
  const bool set = cls == SED_ROBJ_ELEM || cls == SED_ROBJ_PROJECT;
  if (set && sed_rulesetrecord() != 0) return ldm_restrulerr(), nomem();
  sed_undosavehdr();
  const int before = sed_elem.rulechg;
  if (sed_rulepending(cls, number) != 0) return nomem();
  // Rules of the element and the project reach every object: all values are read again.
  if (set && sed_rulependingall() != 0) return nomem();
  const bool onlynode =
      node && !(before & (SED_RCHG_ELEM | SED_RCHG_FIG | SED_RCHG_MACRO | SED_RCHG_SEG));
  sed_elem.modified = 1;
  if (sed_applyrules(onlynode ? node : nullptr) != 0) {
    ldm_restrulerr();
    return nomem();
  }
  return 0;
}

// Before a change of the element's or the project's rules: the step closed and the lists as
// loaded recorded for the undo levels. 0, or -1 when the program stops.
int setchange() {
  undocommit();
  if (sed_rulesetbase() != 0) return ldm_restrulerr(), nomem();
  return 0;
}

// Before a change of the rules of a placed element or a connection segment made before the
// pending step: the step closed and a new version of the node made (a placed element's node on
// the same object, so that its index stays; a connection line's as a copy, so that its segment
// numbers stay), the old node retired with its rules, which undo brings back. *node and *seg (the
// segment at the same place, null for a placed element) name the version. 0, or -1 when the
// program stops.
int newversion(SedNode **node, SedConSeg **seg) {
  SedNode *old = *node;
  if (*seg || old->first != sed_fig.cur) undocommit();
  if (old->first == sed_fig.cur) return 0;  // made in the pending step: changed in place
  SedNode *n = nullptr;
  if (*seg) {
    auto line = [](const SedNode *x) {
      return static_cast<SedConLine *>(sed_objrec(x->object, SED_OBJ_CONLINE));
    };
    const long k = *seg - line(old)->segs;
    n = sed_conlineversion(old);
    if (!n) return nomem();
    *seg = &line(n)->segs[k];
  } else {
    n = sed_nodenew(old, old->object);
    if (!n) return nomem();
    sed_obj(old->object)->refcount++;
    n->flags = old->flags;
  }
  sed_noderetire(old);
  *node = n;
  return 0;
}

// Detaches the rules of an element or segment slot; true when done or when none were attached.
bool detachslot(int *slot) {
  if (*slot >= 0 && rul_detach(-1, *slot) < 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) return false;
    rul_seterror(0, 0, nullptr);
  }
  *slot = -1;
  return true;
}

// Attaches names to (cls, num) (num -1: a new rule object number into *slot) and loads the rule
// definitions. 0, or -1 with the rule error set.
int attach(int cls, int num, const std::vector<std::string> &names, RulAttrFunc cb, int *slot) {
  std::vector<const char *> ptrs;
  for (const std::string &s : names) ptrs.push_back(s.c_str());
  int dummy = -1;
  if (!ptrs.empty() && rul_attach(cls, num, ptrs.data(), static_cast<int>(ptrs.size()), cb,
                                  slot ? slot : &dummy) < 0)
    return -1;
  if (ldm_loadrules(sed_elem.file, 1) != 0) return ldm_restrulerr(), -1;
  return 0;
}

// cap_ruleplanatt (any rules, int set).
int h_ruleplanatt(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 2)) return 0;
  const int cls = setclass(r, uli_aint(p, 2));
  std::vector<std::string> names;
  if (cls < 0) return 0;
  if (uli_rulelist(p, 1, &names) < 0) return uli_resint(r, -1);
  if (setchange() != 0) return -1;
  if (rul_detach(cls, 0) < 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) return uli_rulefailed(r);
    rul_seterror(0, 0, nullptr);
  }
  if (attach(cls, 0, names, nullptr, nullptr) < 0) return uli_rulefailed(r);
  if (changed(cls, 0, nullptr) < 0) return -1;
  return uli_resint(r, 0);
}

// cap_ruleplandet (int set): -1 with rule error 136 also when nothing was attached.
int h_ruleplandet(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 1)) return 0;
  const int cls = setclass(r, uli_aint(p, 1));
  if (cls < 0) return 0;
  if (setchange() != 0) return -1;
  if (rul_detach(cls, 0) < 0) return uli_rulefailed(r);
  if (changed(cls, 0, nullptr) < 0) return -1;
  return uli_resint(r, 0);
}

// Replaces (names given) or detaches the rules of a placed element (seg null; cls 1) or of a
// segment of the node's line (cls 4), in a new version of the node.
int setobj(UliCell *r, int cls, SedNode *node, SedConSeg *seg,
           const std::vector<std::string> *names) {
  if (newversion(&node, &seg) != 0) return -1;
  int *slot = seg ? &seg->rule : &node->rule;
  if (!detachslot(slot)) return uli_rulefailed(r);
  if (names) {
    int fresh = -1;
    if (attach(cls, -1, *names, sed_elem.attrcb, &fresh) < 0) {
      *slot = fresh;
      return uli_rulefailed(r);
    }
    *slot = fresh;
  }
  if (changed(cls, -1, node) < 0) return -1;
  return uli_resint(r, 0);
}

int h_rulefigatt(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 2)) return 0;
  SedNode *node = ulsch_livenode(uli_aint(p, 1));
  if (!node) return ruleerr(r, RUL_ERR_NOOBJ);
  std::vector<std::string> names;
  if (uli_rulelist(p, 2, &names) < 0) return uli_resint(r, -1);
  return setobj(r, SED_ROBJ_FIG, node, nullptr, &names);
}

int h_rulefigdet(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 1)) return 0;
  SedNode *node = ulsch_livenode(uli_aint(p, 1));
  if (!node) return ruleerr(r, RUL_ERR_NOOBJ);
  return setobj(r, SED_ROBJ_FIG, node, nullptr, nullptr);
}

int h_ruleconatt(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 2)) return 0;
  SedNode *node = nullptr;
  SedConSeg *seg = ulsch_segment(uli_aint(p, 1), &node);
  if (!seg) return ruleerr(r, RUL_ERR_NOOBJ);
  std::vector<std::string> names;
  if (uli_rulelist(p, 2, &names) < 0) return uli_resint(r, -1);
  return setobj(r, SED_ROBJ_SEG, node, seg, &names);
}

int h_rulecondet(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 1)) return 0;
  SedNode *node = nullptr;
  SedConSeg *seg = ulsch_segment(uli_aint(p, 1), &node);
  if (!seg) return ruleerr(r, RUL_ERR_NOOBJ);
  return setobj(r, SED_ROBJ_SEG, node, seg, nullptr);
}

// ---- Queries ----------------------------------------------------------------------------------

// Resolves a rule object: true with (cls, num), (-1, -1) for an element or segment without
// rules; false with rule error 136.
bool resolve(int cls, int num, int *ocls, int *onum) {
  *ocls = cls, *onum = num;
  switch (cls) {
    case SED_ROBJ_ELEM:
    case SED_ROBJ_PROJECT:
      if (num == 0) return true;
      break;
    case SED_ROBJ_FIG:
      if (const SedNode *n = ulsch_livenode(num)) return *ocls = -1, *onum = n->rule, true;
      break;
    case SED_ROBJ_MACRO:
      if (const SedObject *o = sed_obj(num); o && o->data) return true;
      break;
    case SED_ROBJ_SEG:
      if (const SedConSeg *s = ulsch_segment(num, nullptr))
        return *ocls = -1, *onum = s->rule, true;
      break;
    default: break;
  }
  rul_seterror(RUL_ERR_NOOBJ, 0, nullptr);
  return false;
}

// cap_getrulecnt (int class, int number).
int h_getrulecnt(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 2)) return 0;
  int cls, num, count = 0;
  if (!resolve(uli_aint(p, 1), uli_aint(p, 2), &cls, &num)) return uli_resint(r, -1);
  if (num < 0) return uli_resint(r, 0);
  if (rul_getrulenames(cls, num, nullptr, &count) < 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) return uli_rulefailed(r);
    rul_seterror(0, 0, nullptr);
    count = 0;
  }
  return uli_resint(r, count);
}

// cap_getrulename (int class, int number, int n, string & name).
int h_getrulename(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 4)) return 0;
  int cls, num, count = 0;
  const int n = uli_aint(p, 3);
  if (!resolve(uli_aint(p, 1), uli_aint(p, 2), &cls, &num)) return uli_resint(r, -1);
  const char **names = nullptr;
  if (num >= 0 && rul_getrulenames(cls, num, &names, &count) < 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) return uli_rulefailed(r);
    count = 0;
  }
  int rc = 0;
  if (n < 0 || n >= count)
    ruleerr(r, RUL_ERR_PARAM);
  else
    rc = uli_refstr(p, 4, names[n]) == -2 ? -1 : uli_resint(r, 0);
  rul_free(names);
  return rc;
}

// cap_rulequery (int class, int number, string subject, string predicate, string query, any &
// result, further values).
int h_rulequery(UliProgram *p, UliCell *r) {
  if (!ready(p, r, 6)) return 0;
  if (!*uli_astr(p, 3) || !*uli_astr(p, 4) || !*uli_astr(p, 5)) return ruleerr(r, RUL_ERR_PARAM);
  int cls, num;
  if (!resolve(uli_aint(p, 1), uli_aint(p, 2), &cls, &num)) return uli_resint(r, -1);
  if (cls < 0 && num < 0) return uli_resint(r, 0);
  return uli_rulequery(p, r, cls, num, cls == SED_ROBJ_ELEM ? 1 : 2);
}

int h_ruleerr(UliProgram *p, UliCell *) {
  ldm_restrulerr();
  return uli_ruleerr(p);
}

}  // namespace

const UliFuncDef ulsch_rulefuncs[] = {
    {"cap_ruleplanatt", h_ruleplanatt}, {"cap_rulefigatt", h_rulefigatt},
    {"cap_ruleconatt", h_ruleconatt},   {"cap_ruleplandet", h_ruleplandet},
    {"cap_rulefigdet", h_rulefigdet},   {"cap_rulecondet", h_rulecondet},
    {"cap_getrulecnt", h_getrulecnt},   {"cap_getrulename", h_getrulename},
    {"cap_rulequery", h_rulequery},     {"cap_ruleerr", h_ruleerr},
};
const int ulsch_nrulefuncs = static_cast<int>(sizeof ulsch_rulefuncs / sizeof ulsch_rulefuncs[0]);
