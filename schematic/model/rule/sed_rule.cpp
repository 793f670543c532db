// Rules of schematic objects: queries over object, element and project, changing one
// predicate's inline assignment, and the copies of segment rules.
#include "sed_rule.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_elem.h"
#include "sed_table.h"
#include "utl_mem.h"

// ---- Queries --------------------------------------------------------------------------------

// One level of a query: 1 with the output in *out, 0 nothing found, -1 failed (kept).
static int askone(int cls, int number, const char *predicate, RulQueryArg *out) {
  if ((cls == SED_ROBJ_FIG || cls == SED_ROBJ_SEG) && number < 0) return 0;
  return ldm_rulequery(SED_RULESUBJECT, cls, number, predicate, out);
}

// The object's level, then (unless objonly) the element's and the project's.
static int ask(int cls, int number, const char *predicate, int objonly, RulQueryArg *out) {
  const int classes[3] = {cls, SED_ROBJ_ELEM, SED_ROBJ_PROJECT}, numbers[3] = {number, 0, 0};
  for (int i = 0; i < (objonly ? 1 : 3); i++) {
    if (i > 0 && classes[i] == cls && numbers[i] == number) continue;
    int rc = askone(classes[i], numbers[i], predicate, out);
    if (rc != 0) return rc;
  }
  return 0;
}

int sed_ruleask(int cls, int number, const char *predicate, int min, int max, int objonly,
                int *value) {
  RulQueryArg a = {RUL_ARG_OUTINT, 0, 0, nullptr};
  int rc = ask(cls, number, predicate, objonly, &a);
  if (rc <= 0) return rc;
  if (a.ival < min || a.ival > max) return 0;
  *value = a.ival;
  return 1;
}

int sed_ruleint(int cls, int number, const char *predicate, int min, int max) {
  int v = 0;
  return sed_ruleask(cls, number, predicate, min, max, 0, &v) == 1 ? v : min - 1;
}

int sed_ruleintobj(int cls, int number, const char *predicate, int min, int max) {
  int v = 0;
  return sed_ruleask(cls, number, predicate, min, max, 1, &v) == 1 ? v : min - 1;
}

double sed_ruledbl(int cls, int number, const char *predicate, double min, double max) {
  RulQueryArg a = {RUL_ARG_OUTDOUBLE, 0, 0, nullptr};
  if (ask(cls, number, predicate, 0, &a) == 1 && a.dval >= min && a.dval <= max) return a.dval;
  return min - 1;
}

const char *sed_rulestr(int cls, int number, const char *predicate) {
  static char value[RUL_STRMAX + 1];
  RulQueryArg a = {RUL_ARG_OUTSTRING, 0, 0, nullptr};
  if (ask(cls, number, predicate, 0, &a) != 1 || !a.sval) return nullptr;
  std::snprintf(value, sizeof value, "%s", a.sval);
  rul_free(a.sval);
  return value;
}

// ---- Pending updates ------------------------------------------------------------------------

int sed_rulepending(int cls, int index) {
  static const int bits[5] = {SED_RCHG_ELEM, SED_RCHG_FIG, SED_RCHG_MACRO, SED_RCHG_ELEM,
                              SED_RCHG_SEG};
  if (cls < 0 || cls > 4) return 0;
  sed_elem.rulechg |= bits[cls];
  if (cls != SED_ROBJ_MACRO) return 0;
  SedElem &e = sed_elem;
  if (e.nrulemacros >= e.caprulemacros) {
    int cap = e.caprulemacros + 64;
    void *p = utl_realloc(e.rulemacros, sizeof(int) * static_cast<size_t>(cap));
    if (!p) return -1;
    e.rulemacros = static_cast<int *>(p);
    e.caprulemacros = cap;
  }
  e.rulemacros[e.nrulemacros++] = index;
  return 0;
}

// ---- Changing -------------------------------------------------------------------------------

// The object's rule names and inline texts; false when the rule system failed otherwise than
// with "no such object" (kept).
static bool currentrules(int cls, int number, std::vector<std::string> &list) {
  const char **names = nullptr;
  int count = 0;
  if (rul_getrulenames(cls, number, &names, &count) != 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) {
      ldm_saverulerr();
      return false;
    }
    rul_seterror(0, 0, nullptr);
    return true;
  }
  for (int i = 0; i < count; i++) list.push_back(names[i]);
  rul_free(names);
  return true;
}

// Whether an inline assignment text sets predicate.
static bool setspredicate(const std::string &text, const char *predicate) {
  char subject[RUL_NAMEMAX + 1], pred[RUL_NAMEMAX + 1];
  if (text.empty() || text[0] != ':') return false;
  return rul_parsesubject(text.c_str(), subject, pred) == 0 && std::strcmp(pred, predicate) == 0;
}

static bool nomem() { return ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM; }

// Detaches the object's rules and attaches names; a figure's node gets the new number. A
// detach failure other than "no rules" and an attach failure are kept.
static void reattach(int cls, int number, SedNode *node, const std::vector<const char *> &names) {
  bool fig = cls == SED_ROBJ_FIG;
  int old = fig ? node->rule : number;
  if (old >= 0 && rul_detach(cls, old) != 0) ldm_keeprulerr();
  if (fig) node->rule = -1;
  if (names.empty()) return;
  int slot = -1, count = static_cast<int>(names.size());
  if (rul_attach(cls, fig ? -1 : number, names.data(), count, sed_elem.attrcb, &slot) != 0) {
    ldm_saverulerr();
    return;
  }
  if (fig) node->rule = slot;
}

static int setrules(int cls, int number, SedNode *node, const char *predicate, const char *text,
                    int add) {
  bool fig = cls == SED_ROBJ_FIG;
  std::vector<std::string> list;
  int current = fig ? node->rule : number;
  if (current >= 0 && !currentrules(cls, current, list)) return nomem() ? -1 : 0;
  std::vector<const char *> names;
  for (const std::string &s : list)
    if (!setspredicate(s, predicate)) names.push_back(s.c_str());
  if (add) names.push_back(text);
  reattach(cls, number, node, names);
  if (nomem()) return -1;
  if (ldm_loadrules(sed_elem.file, 1) != 0 && nomem()) return -1;
  int before = sed_elem.rulechg;
  if (sed_rulepending(cls, number) != 0) {
    rul_seterror(RUL_ERR_NOMEM, 0, nullptr);
    ldm_saverulerr();
    return -1;
  }
  bool onlynode =
      (fig && !(before & SED_RCHG_FIG)) ||
      (cls == SED_ROBJ_SEG && node && !(before & (SED_RCHG_FIG | SED_RCHG_MACRO | SED_RCHG_SEG)));
  if (sed_applyrules(onlynode ? node : nullptr) != 0) return -1;
  sed_elem.modified = 1;
  return 0;
}

int sed_setrules(int cls, int number, SedNode *node, const char *predicate, const char *text,
                 int add) {
  if (cls == SED_ROBJ_FIG && !node) return 0;
  try {
    return setrules(cls, number, node, predicate, text, add);
  } catch (const std::bad_alloc &) {
    rul_seterror(RUL_ERR_NOMEM, 0, nullptr);
    ldm_saverulerr();
    return -1;
  }
}

// Whether an inline assignment text reads back as the one assignment asked: predicate with the
// string value (value given) or with an integer. A predicate or value that the inline syntax
// cannot hold would attach another rule (a quote in the value: the parser has no escape, so it
// ends the value and starts another; an "=" in the name) or a text that the rule system
// cannot load (a name or value too long), which breaks every rule of the object.
static bool readsback(const char *text, const char *predicate, const char *value) {
  char subject[RUL_NAMEMAX + 1], pred[RUL_NAMEMAX + 1];
  if (rul_parsesubject(text, subject, pred) != 0 || std::strcmp(subject, SED_RULESUBJECT) != 0 ||
      std::strcmp(pred, predicate) != 0)
    return false;
  int iv = 0;
  double dv = 0;
  const char *sv = nullptr;
  int op = rul_parsevalue(&iv, &dv, &sv);
  if (value ? op != RUL_OP_STRVAL || std::strcmp(sv, value) != 0 : op != RUL_OP_INTVAL)
    return false;
  return rul_parsevalue(&iv, &dv, &sv) == RUL_OP_PREND;
}

// Sets the inline assignment text of predicate (add) or removes the predicate's assignment; an
// assignment that does not read back is refused with the rule system's parameter error kept.
static int setassign(int cls, int number, SedNode *node, const char *predicate, const char *text,
                     const char *value, int add) {
  if (add && !readsback(text, predicate, value)) {
    rul_seterror(RUL_ERR_PARAM, 0, nullptr);
    ldm_saverulerr();
    return -1;
  }
  return sed_setrules(cls, number, node, predicate, text, add);
}

int sed_setruleint(int cls, int number, SedNode *node, const char *predicate, int value, int def) {
  char text[RUL_NAMEMAX * 2 + 32];
  std::snprintf(text, sizeof text, "%c%s%c%s%c%d%c", ':', SED_RULESUBJECT, ':', predicate, '=',
                value, ';');
  return setassign(cls, number, node, predicate, text, nullptr, value != def);
}

int sed_setrulestr(int cls, int number, SedNode *node, const char *predicate, const char *value,
                   const char *def) {
  char text[RUL_NAMEMAX * 2 + RUL_STRMAX + 32];
  std::snprintf(text, sizeof text, "%c%s%c%s%c%c%s%c%c", ':', SED_RULESUBJECT, ':', predicate, '=',
                '\'', value, '\'', ';');
  return setassign(cls, number, node, predicate, text, value, std::strcmp(value, def) != 0);
}

// ---- Segment rules --------------------------------------------------------------------------

int sed_copysegrule(int rule, int *nomem) {
  *nomem = 0;
  if (rule < 0) return -1;
  int slot = -1;
  if (rul_copyattach(SED_ROBJ_SEG, -1, SED_ROBJ_SEG, rule, &slot) == 0) return slot;
  if (rul_errcode() == RUL_ERR_NOMEM) {
    ldm_saverulerr();
    *nomem = 1;
  } else {
    ldm_keeprulerr();
  }
  return -1;
}

int sed_copysegrules(SedConLine *rec, const SedConLine *old) {
  for (int i = 0; i < rec->count; i++) rec->segs[i].rule = -1;
  for (int i = 0; i < rec->count && i < old->count; i++) {
    int nomem = 0;
    rec->segs[i].rule = sed_copysegrule(old->segs[i].rule, &nomem);
    if (nomem) return -1;
  }
  return 0;
}

// ---- Element and project rules in the undo levels ------------------------------------------

namespace {

constexpr int kSetClasses[2] = {SED_ROBJ_ELEM, SED_ROBJ_PROJECT};

// The recorded lists; record r (from 1) is g_sets[r - 1]. Records are never changed and live as
// long as the process (a few names per change a program made).
std::vector<std::vector<std::string>> g_sets;

// A record of the current list of set k; 0 when the rule system failed (kept).
int record(int k) {
  std::vector<std::string> list;
  if (!currentrules(kSetClasses[k], 0, list)) return 0;
  g_sets.push_back(std::move(list));
  return static_cast<int>(g_sets.size());
}

}  // namespace

int sed_rulependingall() {
  if (sed_rulepending(SED_ROBJ_ELEM, 0) != 0 || sed_rulepending(SED_ROBJ_FIG, -1) != 0 ||
      sed_rulepending(SED_ROBJ_SEG, -1) != 0)
    return -1;
  for (int k = 0, n = sed_objcount(); k < n; k++) {
    const SedObject *o = sed_obj(k);
    const bool reads = o && o->data &&
                       (o->kind == SED_OBJ_MACRO || o->kind == SED_OBJ_NAMEDPLACE ||
                        o->kind == SED_OBJ_POLY || o->kind == SED_OBJ_TEXT);
    if (reads && sed_rulepending(SED_ROBJ_MACRO, k) != 0) return -1;
  }
  return 0;
}

int sed_rulesetbase() {
  SedElem &e = sed_elem;
  try {
    for (int k = 0; k < 2; k++) {
      if (e.rulesetsnow[k] != 0) continue;
      const int r = record(k);
      if (r == 0) return -1;
      e.rulesetsnow[k] = r;
      if (e.hdr.rulesets[k] == 0) e.hdr.rulesets[k] = r;
      for (int i = 0; e.levels && i <= sed_fig.n; i++)
        if (e.levels[i].rulesets[k] == 0) e.levels[i].rulesets[k] = r;
    }
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

int sed_rulesetrecord() {
  SedElem &e = sed_elem;
  try {
    for (int k = 0; k < 2; k++) {
      const int r = record(k);
      if (r == 0) return -1;
      e.hdr.rulesets[k] = e.rulesetsnow[k] = r;
    }
  } catch (const std::bad_alloc &) {
    return -1;
  }
  if (e.levels) e.levels[e.undopos] = e.hdr;
  return 0;
}

int sed_rulesetsync() {
  SedElem &e = sed_elem;
  bool changed = false;
  for (int k = 0; k < 2; k++) {
    const int want = e.hdr.rulesets[k];
    if (want == e.rulesetsnow[k] || want <= 0 || want > static_cast<int>(g_sets.size())) continue;
    const std::vector<std::string> &list = g_sets[static_cast<size_t>(want - 1)];
    if (rul_detach(kSetClasses[k], 0) != 0) {
      if (rul_errcode() != RUL_ERR_NOOBJ) return ldm_saverulerr(), -1;
      rul_seterror(0, 0, nullptr);
    }
    std::vector<const char *> names;
    for (const std::string &s : list) names.push_back(s.c_str());
    int slot = -1;
    if (!names.empty() && rul_attach(kSetClasses[k], 0, names.data(),
                                     static_cast<int>(names.size()), nullptr, &slot) != 0)
      return ldm_saverulerr(), -1;
    e.rulesetsnow[k] = want;
    changed = true;
  }
  if (!changed) return 0;
  if (ldm_loadrules(e.file, 1) != 0 && nomem()) return -1;
  if (sed_rulependingall() != 0) {
    rul_seterror(RUL_ERR_NOMEM, 0, nullptr);
    ldm_saverulerr();
    return -1;
  }
  return 1;
}
