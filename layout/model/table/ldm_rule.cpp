// Rule binding of layout objects: kept rule error, rule library, attribute callback, queries
// and the rule records of the element stream.
#include "ldm_rule.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ldm_int.h"
#include "ldm_net.h"
#include "ldm_stream.h"
#include "rul_rules.h"
#include "utl_mem.h"
#include "utl_path.h"
#include "utl_text.h"

// Connects layout objects to the rule system: it answers attribute requests, asks for rule values
// and moves rule records between the element stream and the attached rules. On reading,
// ldm_setruleowner names the owner first, then ldm_rdrules collects the texts through
// ldm_rdrulerec and attachowner attaches them; ldm_wrrules goes the other way. Rule errors to be
// reported later wait in ldm_rules until ldm_restrulerr takes them, while format errors go into
// the stream reader's own state.
LdmRuleState ldm_rules;

static const char *const kSet = "pcb_rules";

// ---- Kept error ---------------------------------------------------------------------------

void ldm_saverulerr() {
  // Nothing checks that an error exists: code 0 would be kept too and make ldm_restrulerr return
  // -1, so call this only after a failed rule call.
  if (ldm_rules.kept && rul_errcode() != RUL_ERR_NOMEM) return;
  ldm_rules.kept = 1;
  ldm_rules.code = rul_errcode();
  ldm_rules.num = rul_errnum();
  utl_copyname(ldm_rules.name, rul_errname());
}

void ldm_keeprulerr() {
  if (rul_errcode() == RUL_ERR_NOOBJ)
    rul_seterror(0, 0, nullptr);
  else
    ldm_saverulerr();
}

int ldm_restrulerr() {
  if (!ldm_rules.kept) return 0;
  rul_seterror(ldm_rules.code, ldm_rules.num, ldm_rules.name);
  ldm_rules.kept = 0;
  return -1;
}

int ldm_ruleinit() {
  ldm_rules.kept = 0;
  // A failing rul_init replaces the current error, so it is copied first, the name into its own
  // string, to be put back if the system was already initialised.
  int code = rul_errcode(), num = rul_errnum();
  std::string name = rul_errname();
  if (rul_init() == 0) return 0;
  if (rul_errcode() == RUL_ERR_PARAM) {
    // Already initialised: ready, and the rule system's error stays as it was.
    rul_seterror(code, num, name.c_str());
    return 0;
  }
  ldm_saverulerr();
  return -1;
}

void ldm_freerules() {
  utl_free(ldm_rules.macros);
  ldm_rules = LdmRuleState();
}

int ldm_loadrules(const char *file, int keep) {
  char lib[UTL_PATHLEN + 1];
  if (utl_finddatafile(lib, UTL_PATHLEN, UTL_DATA_RULELIB) != 0) {
    // A failed lookup is kept whatever keep says; without keep, a failed load stays only in the
    // rule system for the caller to read.
    rul_seterror(RUL_ERR_NOMEM, 0, nullptr);
    ldm_saverulerr();
    return -1;
  }
  if (rul_loadrules(lib, file) == 0) return 0;
  if (keep) ldm_saverulerr();
  return -1;
}

int ldm_loadrules(int keep) { return ldm_loadrules(ldm_elem.file, keep); }

// ---- Attribute callback -------------------------------------------------------------------

// The value of attribute name in the chain at head: with an assembly variant set, the variant's
// own attribute (name, code 3, two digits, code 3) first.
static const char *chainattr(int head, const char *name) {
  std::string want[2];
  int n = 0;
  // With variant 2 the first name sought is the plain name followed by code 3, "02" and code 3.
  // The whole chain is searched for it before the plain name, so the variant wins wherever it
  // stands.
  if (ldm_elem.variant > 0) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "\003%02d\003", ldm_elem.variant);
    want[n++] = std::string(name) + suffix;
  }
  want[n++] = name;
  for (int k = 0; k < n; k++) {
    int steps = 0;
    // The step count, bounded by the table size, ends a chain that loops back on itself.
    for (int i = head; i >= 0 && steps <= ldm_entrycount(); steps++) {
      const LdmEntry *v = ldm_entry(i);
      if (!v || v->TYP != LDM_ITEM_ATTRVAL) break;
      const LdmEntry *nm = ldm_entry(v->REF);
      if (nm && nm->data && v->data && want[k] == static_cast<const char *>(nm->data))
        return static_cast<const char *>(v->data);
      i = v->NXT;
    }
  }
  return nullptr;
}

int ldm_rulecallback(int cls, int num, const char *name, int kind, int *ival, double *dval,
                     const char **sval) {
  if (ldm_elem.cls != 100) return 0;
  int index = -1;
  if (cls == LDM_ROBJ_ITEM) {
    // An item comes in as its rule slot, so the live nodes are searched for the owner, whose POOL
    // is the entry index. Plan and layer objects keep index -1.
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (n->RULEOBJID == num) {
        index = n->POOL;
        break;
      }
  } else if (cls == LDM_ROBJ_ENTRY) {
    index = num;
  }
  const LdmEntry *e = ldm_entry(index);
  if (!e || e->TYP != LDM_ITEM_NREF || !e->data) return 0;
  int part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
  if (part < 0) return 0;
  const char *value = chainattr(ldm_net.parts[part].attrs, name);
  if (!value) return 0;
  // An unknown kind gives -1 only once a value was found. Text that does not start with a number
  // gives *ival = 0, and *sval points into the entry table, so the caller must not free it.
  switch (kind) {
    case 0: *ival = static_cast<int>(std::strtol(value, nullptr, 10)); return 0;
    case 1: *dval = utl_atofsi(value); return 0;
    case 2: *sval = value; return 0;
    default: return -1;
  }
}

// ---- Queries ------------------------------------------------------------------------------

int ldm_rulequery(const char *subject, int cls, int obj, const char *predicate, RulQueryArg *out) {
  // The query works on a copy closed by an end record, so *out keeps its input when the query
  // fails or the object is unknown.
  RulQueryArg args[2] = {*out, {RUL_ARG_END, 0, 0, nullptr}};
  int nsol = 0;
  if (rul_query(&cls, &obj, 1, subject, predicate, args, 0, &nsol) != 0) {
    if (rul_errcode() == RUL_ERR_NOOBJ) {
      rul_seterror(0, 0, nullptr);
      return 0;
    }
    ldm_saverulerr();
    return -1;
  }
  *out = args[0];
  return nsol > 0 ? 1 : 0;
}

// Asks the predicate with one output argument: 1 with the value, 0 not set, -1 failed (kept).
static int ask(int cls, int obj, const char *predicate, RulQueryArg *out) {
  int c = cls, n = obj;
  if (cls == LDM_ROBJ_ITEM || cls == -1) {
    if (obj < 0) return 0;
    c = -1;  // a placed item by its rule object slot
  }
  return ldm_rulequery(kSet, c, n, predicate, out);
}

// The answer min - 1 does not tell the causes apart: for the range 0..2 a missing value, a stored
// 5 and a failed query all give -1. min must lie above INT_MIN.
int ldm_ruleint(int cls, int obj, const char *predicate, int min, int max) {
  RulQueryArg a = {RUL_ARG_OUTINT, 0, 0, nullptr};
  if (ask(cls, obj, predicate, &a) == 1 && a.ival >= min && a.ival <= max) return a.ival;
  return min - 1;
}

double ldm_ruledbl(int cls, int obj, const char *predicate, double min, double max) {
  RulQueryArg a = {RUL_ARG_OUTDOUBLE, 0, 0, nullptr};
  if (ask(cls, obj, predicate, &a) == 1 && a.dval >= min && a.dval <= max) return a.dval;
  return min - 1;
}

const char *ldm_rulestr(int cls, int obj, const char *predicate) {
  static std::string value;
  RulQueryArg a = {RUL_ARG_OUTSTRING, 0, 0, nullptr};
  if (ask(cls, obj, predicate, &a) != 1 || !a.sval) return nullptr;
  // The string is copied before it is freed. The static buffer is shared by all calls, so a caller
  // needing two results must copy the first.
  value = a.sval;
  rul_free(a.sval);
  return value.c_str();
}

// ---- Rule records -------------------------------------------------------------------------

void ldm_setruleowner(int cls, int obj, LdmNode *node) {
  // The owner stays in force after a record is read, so set it again before a record that belongs
  // to another object.
  ldm_io.ruleowner = cls;
  ldm_io.ruleobj = obj;
  ldm_io.rulenode = node;
}

void ldm_fmtdouble(char *buf, int size, double v) {
  // 2 becomes "2.0", which keeps it apart from the int 2; 0.25 stays "0.25", and 1e15 takes the
  // second form as "1e+15".
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, size, "%.1f", v);
  else
    std::snprintf(buf, size, "%.9g", v);
}

// Reads one inline assignment into text (*quoted set when a string value holds "'"); false
// after a token or format error.
static bool rdassign(std::string &text, bool *quoted) {
  char set[LDM_NAMELEN + 1] = "", pred[LDM_NAMELEN + 1] = "";
  ldm_rdname(set);
  ldm_rdname(pred);
  // Set pcb_rules, predicate p and the tokens 20 3 21 0.5 5 become ":pcb_rules:p=3,0.5;".
  text = std::string(":") + set + ":" + pred + "=";
  int values = 0;
  while (ldm_iostate() == LDM_IO_OK) {
    int type = 0;
    ldm_rdint(&type);
    if (ldm_iostate() != LDM_IO_OK || type == RUL_OP_PREND) break;
    char buf[LDM_VALUELEN + 3];
    if (type == RUL_OP_INTVAL) {
      int v = 0;
      ldm_rdint(&v);
      std::snprintf(buf, sizeof buf, "%d", v);
    } else if (type == RUL_OP_DBLVAL) {
      double v = 0;
      ldm_rddouble(&v);
      ldm_fmtdouble(buf, sizeof buf, v);
    } else if (type == RUL_OP_STRVAL) {
      char s[LDM_VALUELEN + 1] = "";
      ldm_rdlongtext(s);
      if (std::strchr(s, '\'')) *quoted = true;
      std::snprintf(buf, sizeof buf, "'%s'", s);
    } else {
      ldm_corrupt();
      break;
    }
    text += values++ ? "," : "";
    text += buf;
  }
  text += values ? ";" : "'';";
  return ldm_iostate() == LDM_IO_OK;
}

// Attaches the list to the current rule owner and sets its change flag.
static void attachowner(const std::vector<std::string> &list) {
  std::vector<const char *> names;
  for (const std::string &s : list) names.push_back(s.c_str());
  int cls = ldm_io.ruleowner, obj = ldm_io.ruleobj, rc = 0;
  if (cls < 0) return;
  if (cls == LDM_ROBJ_ITEM && !ldm_io.rulenode) return;
  // Set before the empty list returns, so that a record without rules still counts as a change.
  // The shift yields the LDM_RCHG bits: class 2 gives 0x04.
  ldm_rules.changed |= static_cast<unsigned char>(1 << cls);
  if (names.empty()) return;
  if (cls == LDM_ROBJ_ITEM) {
    int slot = -1;
    // Object -1 has the rule system choose a slot; the node must remember it, because later
    // queries reach the item by that slot.
    rc = rul_attach(1, -1, names.data(), static_cast<int>(names.size()), ldm_rulecallback, &slot);
    if (rc == 0) ldm_io.rulenode->RULEOBJID = slot;
  } else {
    rc = rul_attach(cls, obj, names.data(), static_cast<int>(names.size()), ldm_rulecallback,
                    nullptr);
    if (rc == 0 && cls == LDM_ROBJ_ENTRY &&
        utl_arrayadd(&ldm_rules.macros, &ldm_rules.nmacros, &ldm_rules.capmacros, 64) >= 0)
      ldm_rules.macros[ldm_rules.nmacros - 1] = obj;
  }
  if (rc != 0) ldm_saverulerr();
}

void ldm_rdrulerec(LdmRuleTextFn fn, void *ctx) {
  int n = 0, m = 0;
  ldm_rdint(&n);
  // INT_MIN has no positive counterpart, so -n below would overflow.
  if (n == INT_MIN) ldm_corrupt();
  if (ldm_iostate() != LDM_IO_OK) return;
  // A negative count announces inline assignments: -2, two assignments, 1 and a name make three
  // calls of fn, while 1 and a name make one.
  if (n < 0) {
    for (int i = 0; i < -n; i++) {
      std::string text;
      bool quoted = false;
      if (!rdassign(text, &quoted)) return;
      fn(ctx, text.c_str(), quoted ? 1 : 0);
    }
    ldm_rdint(&m);
    if (m < 0) ldm_corrupt();
  } else {
    m = n;
  }
  for (int i = 0; i < m && ldm_iostate() == LDM_IO_OK; i++) {
    char name[LDM_NAMELEN + 1] = "";
    ldm_rdname(name);
    if (ldm_iostate() == LDM_IO_OK) fn(ctx, name, 0);
  }
}

void ldm_rdrules() {
  std::vector<std::string> list;
  ldm_rdrulerec([](void *ctx, const char *text,
                   int) { static_cast<std::vector<std::string> *>(ctx)->push_back(text); },
                &list);
  // Attaching waits for the whole record, so a broken stream cannot attach half a list.
  if (ldm_iostate() == LDM_IO_OK) attachowner(list);
}

// Writes one inline assignment text as set, predicate, typed values and 5.
static void wrassign(const char *text) {
  char set[LDM_NAMELEN + 1] = "", pred[LDM_NAMELEN + 1] = "";
  if (rul_parsesubject(text, set, pred) != 0) {
    ldm_saverulerr();
    // The number of assignments is already in the stream, so an unreadable text still takes its
    // place as an assignment with empty names and no values.
    ldm_wrname("");
    ldm_wrname("");
    ldm_wrint(RUL_OP_PREND);
    return;
  }
  ldm_wrname(set);
  ldm_wrname(pred);
  for (;;) {
    int iv = 0;
    double dv = 0;
    const char *sv = nullptr;
    // rul_parsevalue takes no text: it goes on where rul_parsesubject left off, so no other parse
    // may come between them.
    int type = rul_parsevalue(&iv, &dv, &sv);
    if (type == RUL_OP_INTVAL) {
      ldm_wrint(type);
      ldm_wrint(iv);
    } else if (type == RUL_OP_DBLVAL) {
      ldm_wrint(type);
      ldm_wrdouble(dv);
    } else if (type == RUL_OP_STRVAL) {
      ldm_wrint(type);
      ldm_wrlongtext(sv ? sv : "");
    } else {
      if (type != RUL_OP_PREND) ldm_saverulerr();
      break;
    }
  }
  ldm_wrint(RUL_OP_PREND);
}

// The object comes first and the class second, the reverse of ldm_setruleowner. An item without a
// slot writes nothing, not even the record code.
void ldm_wrrules(int obj, int cls) {
  const char **names = nullptr;
  int count = 0;
  if (cls == -1 && obj < 0) return;
  if (rul_getrulenames(cls, obj, &names, &count) != 0) {
    if (rul_errcode() != RUL_ERR_NOOBJ) {
      ldm_saverulerr();
      return;
    }
    rul_seterror(0, 0, nullptr);
    ldm_wrint(LDM_REC_RULES);
    ldm_wrint(0);
    return;
  }
  int inl = 0;
  // Assignments must precede the plain names, so they are counted first and the list is walked
  // twice. Three names, one of them inline, give 31, -1, the assignment, 2 and two names.
  for (int i = 0; i < count; i++) inl += names[i][0] == ':';
  ldm_wrint(LDM_REC_RULES);
  if (inl > 0) {
    ldm_wrint(-inl);
    for (int i = 0; i < count; i++)
      if (names[i][0] == ':') wrassign(names[i]);
  }
  ldm_wrint(count - inl);
  for (int i = 0; i < count; i++) {
    if (names[i][0] == ':') continue;
    ldm_wrname(names[i]);
    ldm_addref(DDB_CLASS_RULE, names[i]);
    ldm_addref(DDB_CLASS_RULESOURCE, names[i]);
  }
  rul_free(names);
}
