// Rule functions: attaching and detaching rules to the plan, a layer or a placed item (undoable
// edits of the element), the names attached to an object, rule queries and the rule error.
//
// Rule objects as programs name them: class 0 the plan (number 0), 1 a placed item (its L_FIGURE
// index, resolved to the rule object slot of its node), 2 a macro definition (its macro-table
// index), 3 a layer-stack position (0 to 111). Failures report a rule error (rul_errcode), which
// lay_ruleerr reads; only lack of memory (rule error 1) aborts the program (runtime error -1).
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "uli_host.h"
#include "uli_scan.h"
#include "ull_int.h"

namespace {

void ruleerr(int code) { rul_seterror(code, 0, nullptr); }

int abortnomem() {
  uli_err.code = ULI_ERR_NOMEM;
  return -1;
}

void undocommit() {
  if (uli_rs.undohook) uli_rs.undohook();
}

void modified(int flag) {
  ldm_rules.changed |= static_cast<unsigned char>(flag);
  ldm_setmodified(ldm_getmodified() | 1);
}

// Attaches names to (cls, num) with callback cb; the new slot into *slot. 0, or -1 with the rule
// error set.
int attach(int cls, int num, const std::vector<std::string> &names, RulAttrFunc cb, int *slot) {
  std::vector<const char *> ptrs;
  for (const std::string &s : names) ptrs.push_back(s.c_str());
  int dummy = -1;
  if (rul_attach(cls, num, ptrs.data(), static_cast<int>(ptrs.size()), cb, slot ? slot : &dummy) <
      0)
    return -1;
  return ldm_loadrules(0) < 0 ? -1 : 0;
}

// Common checks of the attach and detach functions: parameters 1..nparams present, element
// loaded. 0, or -1 with the rule error set.
int common(UliProgram *p, int nparams) {
  for (int i = 1; i <= nparams; i++)
    if (!uli_param(p, i)) return ruleerr(RUL_ERR_PARAM), -1;
  return 0;
}

int loaded() { return ldm_elem.cls >= 0 ? 0 : (ruleerr(RUL_ERR_NOOBJ), -1); }

// Plan (cls 0) or layer (cls 3) attachment.
int attachobj(UliProgram *p, UliCell *r, int cls, int num, int listparam) {
  std::vector<std::string> names;
  if (loaded() < 0 || uli_rulelist(p, listparam, &names) < 0) return uli_setint(r, -1), 0;
  undocommit();
  if (rul_detach(cls, num) < 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) return uli_rulefailed(r);
    ruleerr(0);
  }
  if (attach(cls, num, names, nullptr, nullptr) < 0) return uli_rulefailed(r);
  ldm_undosavestate();
  modified(cls == 0 ? LDM_RCHG_PLAN : LDM_RCHG_LAYER);
  if (cls == 0 && ldm_applyruleattrs(nullptr) < 0) return abortnomem();
  return uli_setint(r, 0), 0;
}

int h_ruleplanatt(UliProgram *p, UliCell *r) {
  if (common(p, 1) < 0) return uli_setint(r, -1), 0;
  return attachobj(p, r, 0, 0, 1);
}

int h_rulelaysatt(UliProgram *p, UliCell *r) {
  if (common(p, 2) < 0) return uli_setint(r, -1), 0;
  int layer = uli_aint(p, 1);
  if (layer < 0 || layer >= LDM_STACKPOS) return ruleerr(RUL_ERR_PARAM), uli_setint(r, -1), 0;
  return attachobj(p, r, 3, layer, 2);
}

int h_rulefigatt(UliProgram *p, UliCell *r) {
  uli_setint(r, -1);
  if (common(p, 2) < 0) return 0;
  LdmNode *n = uli_figurenode(uli_aint(p, 1));
  if (!n) return ruleerr(RUL_ERR_PARAM), 0;
  std::vector<std::string> names;
  if (loaded() < 0 || uli_rulelist(p, 2, &names) < 0) return 0;
  if (n->INSAGE != ldm_tab.current) undocommit();
  if (n->RULEOBJID >= 0 && rul_detach(-1, n->RULEOBJID) < 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) return uli_rulefailed(r);
    ruleerr(0);
  }
  n->RULEOBJID = -1;
  int slot = -1;
  if (attach(1, -1, names, ldm_rulecallback, &slot) < 0) {
    if (slot >= 0) n->RULEOBJID = slot;
    return uli_rulefailed(r);
  }
  n->RULEOBJID = slot;
  ldm_undosavestate();
  modified(LDM_RCHG_ITEM);
  return uli_setint(r, 0), 0;
}

int h_ruleplandet(UliProgram *, UliCell *r) {
  if (loaded() < 0) return uli_setint(r, -1), 0;
  undocommit();
  if (rul_detach(0, 0) < 0) return uli_rulefailed(r);
  ldm_undosavestate();
  modified(LDM_RCHG_PLAN);
  if (ldm_applyruleattrs(nullptr) < 0) return abortnomem();
  return uli_setint(r, 0), 0;
}

int h_rulelaysdet(UliProgram *p, UliCell *r) {
  uli_setint(r, -1);
  if (common(p, 1) < 0) return 0;
  int layer = uli_aint(p, 1);
  if (layer < 0 || layer >= LDM_STACKPOS) return ruleerr(RUL_ERR_PARAM), 0;
  if (loaded() < 0) return 0;
  undocommit();
  if (rul_detach(3, layer) < 0) {
    if (rul_errcode() == RUL_ERR_NOMEM) return abortnomem();
    if (rul_errcode() == RUL_ERR_NOOBJ) ruleerr(0);
  }
  ldm_undosavestate();
  modified(LDM_RCHG_LAYER);
  return uli_setint(r, 0), 0;
}

int h_rulefigdet(UliProgram *p, UliCell *r) {
  uli_setint(r, -1);
  if (common(p, 1) < 0) return 0;
  LdmNode *n = uli_figurenode(uli_aint(p, 1));
  if (!n) return ruleerr(RUL_ERR_PARAM), 0;
  if (loaded() < 0) return 0;
  if (n->INSAGE != ldm_tab.current) undocommit();
  if (n->RULEOBJID >= 0 && rul_detach(-1, n->RULEOBJID) < 0) return uli_rulefailed(r);
  n->RULEOBJID = -1;
  ldm_undosavestate();
  modified(LDM_RCHG_ITEM);
  return uli_setint(r, 0), 0;
}

// ---- Queries ----------------------------------------------------------------------------------

// Resolves a rule object: 0 with (cls, num) (-1, -1 for an item without rules), or -1 with rule
// error 136.
int resolve(int cls, int num, int *ocls, int *onum) {
  switch (cls) {
    case 0:
      if (num != 0) break;
      return *ocls = 0, *onum = 0, 0;
    case 1: {
      const LdmNode *n = uli_figurenode(num);
      if (!n) break;
      *ocls = -1, *onum = n->RULEOBJID;
      if (n->RULEOBJID < 0) *onum = -1;
      return 0;
    }
    case 2:
      if (num < 0 || num >= ldm_entrycount()) break;
      return *ocls = 2, *onum = num, 0;
    case 3:
      if (num < 0 || num >= LDM_STACKPOS) break;
      return *ocls = 3, *onum = num, 0;
    default: break;
  }
  ruleerr(RUL_ERR_NOOBJ);
  return -1;
}

int h_getrulecnt(UliProgram *p, UliCell *r) {
  int cls, num, count = 0;
  uli_setint(r, -1);
  if (resolve(uli_aint(p, 1), uli_aint(p, 2), &cls, &num) < 0) return 0;
  if (num < 0) return uli_setint(r, 0), 0;
  if (rul_getrulenames(cls, num, nullptr, &count) < 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) return uli_rulefailed(r);
    ruleerr(0);
    count = 0;
  }
  return uli_setint(r, count), 0;
}

int h_getrulename(UliProgram *p, UliCell *r) {
  int cls, num, count = 0, n = uli_aint(p, 3);
  uli_setint(r, -1);
  if (resolve(uli_aint(p, 1), uli_aint(p, 2), &cls, &num) < 0) return 0;
  if (num < 0) return ruleerr(RUL_ERR_NOOBJ), 0;
  const char **names = nullptr;
  if (rul_getrulenames(cls, num, &names, &count) < 0) return uli_rulefailed(r);
  int rc = 0;
  if (n < 0 || n >= count) {
    ruleerr(RUL_ERR_PARAM);
  } else if (UliCell *c = uli_param(p, 4)) {
    rc = ull_setstr(c, names[n]);
    uli_setint(r, rc < 0 ? -1 : 0);
  }
  rul_free(names);
  return rc;
}

int h_rulequery(UliProgram *p, UliCell *r) {
  uli_setint(r, -1);
  const char *subject = uli_astr(p, 3), *pred = uli_astr(p, 4), *query = uli_astr(p, 5);
  if (!*subject || !*pred || !*query || !uli_param(p, 6)) return ruleerr(RUL_ERR_PARAM), 0;
  if (loaded() < 0) return 0;
  int cls, num;
  if (resolve(uli_aint(p, 1), uli_aint(p, 2), &cls, &num) < 0) return 0;
  if (num < 0 && cls != 0) return uli_setint(r, 0), 0;
  return uli_rulequery(p, r, cls, num, cls == 0 ? 1 : 2);
}

int h_netgrouprulequery(UliProgram *, UliCell *r) { return uli_setint(r, -1), 0; }

int h_ruleerr(UliProgram *p, UliCell *) {
  ldm_restrulerr();
  return uli_ruleerr(p);
}

}  // namespace

const UllFuncDef ull_rulefuncs[] = {
    {"lay_ruleplanatt", h_ruleplanatt}, {"lay_rulelaysatt", h_rulelaysatt},
    {"lay_rulefigatt", h_rulefigatt},   {"lay_ruleplandet", h_ruleplandet},
    {"lay_rulelaysdet", h_rulelaysdet}, {"lay_rulefigdet", h_rulefigdet},
    {"lay_getrulecnt", h_getrulecnt},   {"lay_getrulename", h_getrulename},
    {"lay_rulequery", h_rulequery},     {"lay_netgrouprulequery", h_netgrouprulequery},
    {"lay_ruleerr", h_ruleerr},
};
const int ull_nrulefuncs = sizeof ull_rulefuncs / sizeof ull_rulefuncs[0];
