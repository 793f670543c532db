// Rule attributes: setting single inline assignments and applying the predicates that the
// data model takes over into its items, the plan values and the layer stack.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ldm_int.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "rul_rules.h"
#include "utl_mem.h"

// Edits single rule assignments of an object and copies the resulting rule values into the data
// model. ldm_setruleint and ldm_setrulestr build the assignment text; ldm_setrule swaps it into
// the object's rule list, reloads the rules, marks the object class in ldm_rules.changed and calls
// ldm_applyruleattrs. That pass goes by the change bits through macro-table entries, placed nodes,
// plan values and the layer stack, in this order, and then clears the bits. Numeric rules that are
// unset give fixed defaults. Out of memory is the one failure reported as -1.
static constexpr double kUnitsPerMetre = 37795.27559055118;

// Polled between the steps of the apply pass, because the apply functions return nothing and a
// memory failure shows only in the kept error.
static bool nomem() { return ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM; }

// stack maps a position to its layer code, sigpos and powpos map a layer back to its position, so
// the three are reset together.
void ldm_resetstack() {
  for (int &p : ldm_elem.stack) p = LDM_LAYER_NONE;
  for (int &p : ldm_elem.sigpos) p = -1;
  for (int &p : ldm_elem.powpos) p = -1;
}

// ---- Setting ------------------------------------------------------------------------------

// The predicate (second name) of an inline assignment text, empty for a plain name.
static std::string predicateof(const char *text) {
  // In ":pcb_rules:pin_move=1;" the second colon and the first '=' after it enclose "pin_move"; an
  // '=' inside the value does not matter.
  if (text[0] != ':') return "";
  const char *p = std::strchr(text + 1, ':');
  if (!p) return "";
  const char *end = std::strchr(p + 1, '=');
  return end ? std::string(p + 1, end) : std::string(p + 1);
}

// The object's rule names; false when the rule system failed otherwise than with "no rules".
static bool currentrules(int cls, int obj, std::vector<std::string> &list) {
  const char **names = nullptr;
  int count = 0;
  if (rul_getrulenames(cls, obj, &names, &count) != 0) {
    // An object without rules is a success with an empty list; the error is cleared so that later
    // checks do not see it.
    if (rul_errcode() == RUL_ERR_NOOBJ) {
      rul_seterror(0, 0, nullptr);
      return true;
    }
    ldm_saverulerr();
    return false;
  }
  for (int i = 0; i < count; i++) list.push_back(names[i]);
  rul_free(names);
  return true;
}

int ldm_setrule(int cls, int obj, LdmNode *node, const char *predicate, const char *text, int add) {
  std::vector<std::string> list, keep;
  bool item = cls == LDM_ROBJ_ITEM;
  if (item && !node) return 0;
  if (!(item && node->RULEOBJID < 0) &&
      !currentrules(item ? -1 : cls, item ? node->RULEOBJID : obj, list))
    return 0;
  for (const std::string &s : list)
    if (predicateof(s.c_str()) != predicate) keep.push_back(s);
  if (add) keep.push_back(text);
  // These pointers refer into keep, which must not change until the attach calls are done.
  std::vector<const char *> names;
  for (const std::string &s : keep) names.push_back(s.c_str());
  int rc = 0;
  if (item) {
    if (node->RULEOBJID >= 0 && rul_detach(-1, node->RULEOBJID) != 0) ldm_keeprulerr();
    // Cleared before the attach, so an empty list or a failed attach leaves no reference to the
    // detached object.
    node->RULEOBJID = -1;
    int slot = -1;
    if (!names.empty()) {
      rc = rul_attach(1, -1, names.data(), static_cast<int>(names.size()), ldm_rulecallback, &slot);
      if (rc == 0) node->RULEOBJID = slot;
    }
  } else {
    if (rul_detach(cls, obj) != 0) ldm_keeprulerr();
    if (!names.empty())
      rc = rul_attach(cls, obj, names.data(), static_cast<int>(names.size()), ldm_rulecallback,
                      nullptr);
  }
  // Other failures than out of memory are recorded, but the reload and apply below still run,
  // since the old list is already detached.
  if (rc != 0) {
    ldm_saverulerr();
    if (rul_errcode() == RUL_ERR_NOMEM) return -1;
  }
  if (ldm_loadrules(1) != 0 && rul_errcode() == RUL_ERR_NOMEM) return -1;
  unsigned char bit = static_cast<unsigned char>(1 << cls);
  // With the item bit already pending, other nodes may be waiting too; the apply pass then gets
  // null and visits the whole list instead of this node.
  bool already = ldm_rules.changed & bit;
  ldm_rules.changed |= bit;
  if (cls == LDM_ROBJ_ENTRY &&
      utl_arrayadd(&ldm_rules.macros, &ldm_rules.nmacros, &ldm_rules.capmacros, 64) >= 0)
    ldm_rules.macros[ldm_rules.nmacros - 1] = obj;
  if (ldm_applyruleattrs(item && !already ? node : nullptr) != 0) return -1;
  ldm_elem.modified |= 1;
  return 0;
}

// A value equal to def is expressed by leaving the assignment out: "editwide" with value 3 and def
// 0 adds ":pcb_rules:editwide=3;", value 0 only removes the old text.
int ldm_setruleint(int cls, int obj, LdmNode *node, const char *predicate, int value, int def) {
  char text[LDM_NAMELEN * 2 + 32];
  std::snprintf(text, sizeof text, "%c%s%c%s%c%d%c", ':', "pcb_rules", ':', predicate, '=', value,
                ';');
  return ldm_setrule(cls, obj, node, predicate, text, value != def);
}

int ldm_setrulestr(int cls, int obj, LdmNode *node, const char *predicate, const char *value,
                   const char *def) {
  std::string text = std::string(":pcb_rules:") + predicate + "='" + value + "';";
  return ldm_setrule(cls, obj, node, predicate, text.c_str(), std::strcmp(value, def) != 0);
}

// ---- Applying -----------------------------------------------------------------------------

// A length in metres within [min, 1] as internal units; negative or unset: def.
static float rulelen(int cls, int obj, const char *predicate, float def) {
  // The range admits slightly negative values, which select def; zero is a real length. 0.001 m
  // becomes about 37.8 units.
  double v = ldm_ruledbl(cls, obj, predicate, -0.01, 1);
  return v < 0 ? def : static_cast<float>(v * kUnitsPerMetre);
}

// VAR from "llnvis" (macros only) or "vardocvis".
static int visvar(int cls, int obj, bool llnvis) {
  // The presence of llnvis is enough for 102 and overrides vardocvis; its text is compared at scan
  // time in ldm_scanvarok.
  if (llnvis && ldm_rulestr(cls, obj, "llnvis")) return 102;
  int v = ldm_ruleint(cls, obj, "vardocvis", 0, 103);
  return v < 0 ? 100 : v;
}

static void polydefaults(LdmPoly *p) {
  p->MVIS = static_cast<char>(p->MVIS & ~0x0c);
  p->VAR = 100;
  p->DASHLEN = LDM_DASHLEN;
  p->DASHSPC = LDM_DASHSPC;
}

static void applypoly(LdmPoly *p, int cls, int obj, bool llnvis) {
  // The type on entry: the width test below goes by it even if the polygon becomes a power polygon
  // in between.
  int kind = p->TYP;
  int sub = ldm_ruleint(cls, obj, "poly_subtype", 0, 31);
  p->SUBTYP = static_cast<char>(sub < 0 ? 0 : sub);
  // A tree already set is kept, and an unknown net name changes nothing.
  if ((kind == 1 || kind == 2 || kind == 4) && p->TREE < 0) {
    const char *net = ldm_rulestr(cls, obj, "poly_net");
    int i = net ? ldm_findnet(net) : -1;
    if (i >= 0) {
      p->TREE = ldm_net.nets[i].NUMBER;
      if (kind == LDM_POLY_COPPER) p->TYP = LDM_POLY_POWER;
    }
  }
  if (kind == 1 || kind == 2 || kind == 4 || kind == 7)
    p->WIDTH = 0;
  else
    p->WIDTH = rulelen(cls, obj, "plotwidth", 0);
  if (p->LAYER < LDM_LAYER_DOC) {
    polydefaults(p);
    return;
  }
  p->VAR = visvar(cls, obj, llnvis);
  int dash = ldm_ruleint(cls, obj, "poly_dash", 0, 3);
  // The style occupies bits 2 and 3, so style 2 is stored as 8; the visibility bits stay.
  p->MVIS = static_cast<char>((p->MVIS & ~0x0c) | ((dash < 0 ? 0 : dash) << 2));
  p->DASHLEN = rulelen(cls, obj, "poly_dashlen", LDM_DASHLEN);
  // Spacing is not a length and is not scaled. Zero and small negative values count; -0.5 or lower
  // selects the default.
  double spc = ldm_ruledbl(cls, obj, "poly_dashspc", -0.5, 0.5);
  p->DASHSPC = spc <= -0.5 ? LDM_DASHSPC : static_cast<float>(spc);
}

static void applytext(LdmText *t, int cls, int obj, bool llnvis) {
  t->VAR = visvar(cls, obj, llnvis);
  t->WIDTH = rulelen(cls, obj, "plotwidth", 0);
}

// Table A: one macro-table entry with rules of object class 2.
static void applyentry(int i) {
  LdmEntry *e = ldm_entry(i);
  if (!e || !e->data) return;
  int v;
  switch (e->TYP) {
    case LDM_ITEM_MACRO:
      v = ldm_ruleint(2, i, "pin_move", 0, 1);
      static_cast<LdmMacro *>(e->data)->pinmove = static_cast<char>(v < 0 ? 0 : v);
      break;
    case LDM_ITEM_UREF:
      v = ldm_ruleint(2, i, "pad_ftdflag", 0, 2);
      static_cast<LdmVia *>(e->data)->padflag = static_cast<char>(v < 0 ? 0 : v);
      break;
    case LDM_ITEM_NREF:
      v = ldm_ruleint(2, i, "pin_move", 0, 1);
      static_cast<LdmRef *>(e->data)->pinmove = static_cast<char>(v < 0 ? 0 : v);
      break;
    case LDM_ITEM_POLY: applypoly(static_cast<LdmPoly *>(e->data), 2, i, true); break;
    case LDM_ITEM_TEXT: applytext(static_cast<LdmText *>(e->data), 2, i, true); break;
    case LDM_ITEM_DRILL: {
      auto *d = static_cast<LdmDrill *>(e->data);
      v = ldm_ruleint(2, i, "drl_powlaymask", 0, 4095);
      v = v < 0 ? 0 : v;
      // Compared before powmask is overwritten, so only a real change raises the two flags.
      if (v != d->powmask) d->maskchg = 1, ldm_elem.drillmaskchg = 1;
      d->powmask = v;
      v = ldm_ruleint(2, i, "drl_htmask", 0, 4095);
      d->htmask = v < 0 ? 0 : v;
      break;
    }
    default: break;
  }
}

// Table B: glued flag, then the polygon and text rows for a placed node.
static void applynode(LdmNode *n) {
  int obj = n->RULEOBJID;
  int glued = obj >= 0 ? ldm_ruleint(1, obj, "glued", 0, 1) : 0;
  n->flags =
      static_cast<uint8_t>(glued == 1 ? n->flags | LDM_NODE_GLUED : n->flags & ~LDM_NODE_GLUED);
  LdmEntry *e = ldm_entry(n->POOL);
  if (!e || !e->data) return;
  if (e->TYP == LDM_ITEM_POLY) {
    auto *p = static_cast<LdmPoly *>(e->data);
    // Without a rule object the fields are reset, which undoes values from rules removed since.
    if (obj < 0) {
      polydefaults(p);
      p->SUBTYP = 0;
      p->WIDTH = 0;
    } else {
      applypoly(p, 1, obj, false);
    }
  } else if (e->TYP == LDM_ITEM_TEXT) {
    auto *t = static_cast<LdmText *>(e->data);
    if (obj < 0) {
      t->VAR = 100;
      t->WIDTH = 0;
    } else {
      applytext(t, 1, obj, false);
    }
  }
}

// Table C: values of the plan rules.
static void applyplan() {
  int v = ldm_ruleint(0, 0, "variant", 0, 100);
  ldm_elem.variant = v < 0 ? 0 : v;
  v = ldm_ruleint(0, 0, "viapad_trc", 0, 1);
  ldm_elem.viapadtrc = v < 0 ? 0 : v;
  double d = ldm_ruledbl(0, 0, "pcb_thick", -0.01, 1);
  ldm_elem.pcbthick = d < -0.01 ? 0 : d;
  v = ldm_ruleint(0, 0, "editwide", 0, 6);
  ldm_elem.editwide = v < 0 ? 0 : v;
  v = ldm_ruleint(0, 0, "viachkrange", 0, 20);
  ldm_elem.viachkrange = v < 0 ? 0 : v;
}

// Table D: the layer stack from "laystack_code" of positions 0, 1, ... up to the first gap.
static void applystack() {
  // Positions behind the first gap must not keep codes from an earlier pass.
  ldm_resetstack();
  for (int i = 0; i < LDM_STACKPOS; i++) {
    int code = ldm_ruleint(3, i, "laystack_code", 0, 780);
    // Code LDM_LAYER_POWER + 2 at position 3 sets powpos[2] to 3 and stack[3] to the code. A
    // negative code, or one outside both ranges, ends the stack.
    if (code >= 0 && code < LDM_LAYER_SIGNALS)
      ldm_elem.sigpos[code] = i;
    else if (code >= LDM_LAYER_POWER && code < LDM_LAYER_POWER + LDM_POWERLAYERS)
      ldm_elem.powpos[code - LDM_LAYER_POWER] = i;
    else
      break;
    ldm_elem.stack[i] = code;
  }
}

int ldm_applyruleattrs(LdmNode *node) {
  unsigned char chg = ldm_rules.changed;
  if (chg & LDM_RCHG_MACRO) {
    for (int k = 0; k < ldm_rules.nmacros && !nomem(); k++) applyentry(ldm_rules.macros[k]);
    ldm_rules.nmacros = 0;
  }
  // Runs after the entries, because both steps can write the same polygon or text fields and the
  // node's rules then decide.
  if (chg & (LDM_RCHG_ITEM | LDM_RCHG_MACRO)) {
    if (node)
      applynode(node);
    else
      for (LdmNode *n = ldm_tab.allhead; n && !nomem(); n = n->nextall) applynode(n);
  }
  if ((chg & LDM_RCHG_PLAN) && !nomem()) applyplan();
  if ((chg & LDM_RCHG_LAYER) && !nomem()) applystack();
  // Cleared even when memory ran out, so an aborted pass is not repeated until something is marked
  // again.
  ldm_rules.changed = 0;
  return nomem() ? -1 : 0;
}
