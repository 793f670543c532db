// Attachment of rule names to design objects, rule sets and the query driver.
//
// An attachment (class, number) has a slot (small numbers, lowest free first) and a rule set;
// objects with the same rule names share one set. A rule name is used by the sets containing
// it; when the last such set is freed, the rule and everything it defined are deleted.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rul_int.h"
#include "utl_text.h"

namespace {

// Gives the lowest index whose mark is 0, or the table's size when all are taken: marks 1,0,1 give
// 1, marks 1,1 give 2. It reserves nothing; takeslot does that.
int freeslot() {
  auto it = std::find(rul_sys.slotused.begin(), rul_sys.slotused.end(), 0);
  return static_cast<int>(it - rul_sys.slotused.begin());
}

// The use marks grow first: lack of memory between the two leaves a mark 0 beyond the slots,
// which freeslot hands out again (growing the slots then), never a slot without its mark.
void takeslot(int slot, int cls, int num) {
  if (slot >= static_cast<int>(rul_sys.slotused.size())) rul_sys.slotused.resize(slot + 1, 0);
  if (slot >= static_cast<int>(rul_sys.slots.size())) rul_sys.slots.resize(slot + 1);
  rul_sys.slots[slot] = {cls, num};
  rul_sys.slotused[slot] = 1;
}

// The attachment of (cls, num); cls -1: num is a slot. Null when there is none.
RulAttachment *findattach(int cls, int num, std::pair<int, int> *key = nullptr) {
  std::pair<int, int> k{cls, num};
  // The slot is translated to the object's real key, because attach is keyed by (class, number). A
  // slot out of range or not in use counts as no attachment.
  if (cls == -1) {
    if (num < 0 || num >= static_cast<int>(rul_sys.slots.size()) || !rul_sys.slotused[num])
      return nullptr;
    k = rul_sys.slots[num];
  }
  auto it = rul_sys.attach.find(k);
  if (it == rul_sys.attach.end()) return nullptr;
  // Written on success only; rul_detach needs the real pair when its caller passed a slot.
  if (key) *key = k;
  return &it->second;
}

// Steps shared by attach and copyattach: the attachment of (cls, num), num -1 for a new
// object; fails with RUL_ERR_DUPOBJ when it has a rule set already.
RulAttachment *makeattach(int cls, int num, RulAttrFunc cb) {
  // No slot is taken between this call and the one below, so a new object gets its slot as its
  // number.
  if (num == -1) num = freeslot();
  auto key = std::make_pair(cls, num);
  auto it = rul_sys.attach.find(key);
  if (it == rul_sys.attach.end()) {
    RulAttachment a;
    a.slot = freeslot();
    takeslot(a.slot, cls, num);
    it = rul_sys.attach.emplace(key, a).first;
  }
  // An entry that has no set yet, as when memory ran out later in attach, is not a duplicate: it
  // keeps its slot and gets its set now.
  if (it->second.set >= 0) {
    rul_fail(RUL_ERR_DUPOBJ);
    return nullptr;
  }
  it->second.cb = cb;
  return &it->second;
}

// The names must be sorted and free of duplicates, since the vector itself is the key. A rule's
// use counts sets, not objects, so it rises only when a new set is made.
int findset(const std::vector<int> &names) {
  auto it = rul_sys.setmap.find(names);
  if (it != rul_sys.setmap.end()) return it->second;
  RulRuleSet s;
  s.names = names;
  s.inuse = true;
  int n = rul_sys.sets.add(std::move(s));
  rul_sys.setmap[names] = n;
  for (int r : names) rul_sys.rules.rec[r].use++;
  return n;
}

// Takes a slot out of a set and frees the set with its last slot. With two objects on {A, B}, the
// first detach changes no use count; the second lowers A and B by one and deletes those that reach
// 0.
void dropslot(int set, int slot) {
  RulRuleSet &s = rul_sys.sets.rec[set];
  s.slots.erase(slot);
  if (!s.slots.empty()) return;
  // The names are copied because s refers to the record that is removed before the loop below
  // needs them.
  std::vector<int> names = s.names;
  rul_sys.setmap.erase(names);
  rul_sys.sets.remove(set);
  for (int r : names)
    if (--rul_sys.rules.rec[r].use == 0) rul_deleterule(r);
}

int attach(int cls, int num, const char *const *names, int count, RulAttrFunc cb, int *slot) {
  if (cls < 0 || num < -1 || count <= 0 || !names) return rul_fail(RUL_ERR_PARAM);
  // All names are checked before anything is created, so a bad parameter leaves no attachment
  // behind.
  for (int i = 0; i < count; i++) {
    if (!names[i]) return rul_fail(RUL_ERR_PARAM);
    size_t len = std::strlen(names[i]);
    // Inline texts, which start with ':', are exempt from the name length limit.
    if (names[i][0] != ':' && (len == 0 || len > RUL_NAMEMAX)) return rul_fail(RUL_ERR_PARAM);
  }
  RulAttachment *a = makeattach(cls, num, cb);
  if (!a) return -1;
  std::vector<int> list;
  for (int i = 0; i < count; i++) list.push_back(rul_rulename(names[i]));
  // Order and repetition must not matter for sharing: rule numbers 5, 3, 5 become 3, 5 and find
  // the same set as 3, 5.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  int set = findset(list);
  rul_sys.sets.rec[set].slots.insert(a->slot);
  a->set = set;
  if (slot) *slot = a->slot;
  return 0;
}

}  // namespace

int rul_attach(int cls, int num, const char *const *names, int count, RulAttrFunc cb, int *slot) {
  if (rul_checkinit() < 0) return -1;
  try {
    return attach(cls, num, names, count, cb, slot);
  } catch (const std::bad_alloc &) {
    return rul_fail(RUL_ERR_NOMEM);
  }
}

int rul_copyattach(int cls, int num, int scls, int snum, int *slot) {
  if (rul_checkinit() < 0) return -1;
  if (cls < 0 || num < -1) return rul_fail(RUL_ERR_PARAM);
  try {
    RulAttachment *src = findattach(scls, snum);
    if (!src) return rul_fail(RUL_ERR_NOOBJ);
    if (src->set < 0) return rul_fail(RUL_ERR_INTERNAL, 1092);
    // Set and callback are read out before makeattach, which may insert into the table src points
    // into.
    int set = src->set;
    RulAttrFunc cb = src->cb;
    RulAttachment *a = makeattach(cls, num, cb);
    if (!a) return -1;
    // The set exists already, so only its slots grow; the use counts of its rules stay as they
    // are.
    rul_sys.sets.rec[set].slots.insert(a->slot);
    a->set = set;
    if (slot) *slot = a->slot;
    return 0;
  } catch (const std::bad_alloc &) {
    return rul_fail(RUL_ERR_NOMEM);
  }
}

int rul_detach(int cls, int num) {
  if (rul_checkinit() < 0) return -1;
  std::pair<int, int> key;
  RulAttachment *a = findattach(cls, num, &key);
  if (!a) return rul_fail(RUL_ERR_NOOBJ);
  // Copied first, because erasing the entry destroys what a points to.
  int slot = a->slot, set = a->set;
  rul_sys.attach.erase(key);
  rul_sys.slotused[slot] = 0;
  // The slot is free by now, and rules that only this set used are deleted here.
  if (set >= 0) dropslot(set, slot);
  return 0;
}

int rul_getrulenames(int cls, int num, const char ***names, int *count) {
  if (rul_checkinit() < 0) return -1;
  RulAttachment *a = findattach(cls, num);
  if (!a) return rul_fail(RUL_ERR_NOOBJ);
  if (a->set < 0) return rul_fail(RUL_ERR_INTERNAL, 1005);
  std::vector<const char *> list;
  // The entries point into the rule records, so the caller owns just the array, and a name lasts
  // no longer than its rule.
  for (int r : rul_sys.sets.rec[a->set].names) list.push_back(rul_sys.rules.rec[r].name.c_str());
  std::sort(list.begin(), list.end(), [](const char *x, const char *y) {
    bool ix = x[0] == ':', iy = y[0] == ':';
    // When exactly one of the two is inline, x comes first if y is the inline one.
    if (ix != iy) return iy;
    return utl_strcmpnum(x, y) < 0;
  });
  if (count) *count = static_cast<int>(list.size());
  if (names) {
    // The extra element holds the closing null, which also keeps the size above zero for an empty
    // list.
    auto **out = static_cast<const char **>(std::malloc((list.size() + 1) * sizeof(char *)));
    if (!out) return rul_fail(RUL_ERR_NOMEM);
    std::copy(list.begin(), list.end(), out);
    out[list.size()] = nullptr;
    *names = out;
  }
  return 0;
}

// Gives 0 or 1 and sets no error. Two negative numbers count as equal, even before initialisation;
// an object without a rule set equals nothing.
int rul_samerules(int cls1, int num1, int cls2, int num2) {
  if (num1 < 0 && num2 < 0) return 0;
  if (!rul_sys.init || cls1 != cls2) return 1;
  RulAttachment *a = findattach(cls1, num1), *b = findattach(cls2, num2);
  if (!a || !b || a->set < 0 || b->set < 0) return 1;
  // Equal name lists share one set, so comparing the set indices is enough.
  return a->set == b->set ? 0 : 1;
}

// Reads an attribute of the object chosen by activate. Without a callback the result is 0, 0.0 or
// the empty string; only the result matching type carries a value, and the string index is -1 for
// the other types.
int rul_attrvalue(int namestr, int type, int *ival, double *dval, int *sval) {
  int iv = 0;
  double dv = 0.0;
  const char *sv = nullptr;
  if (rul_sys.attrcb &&
      rul_sys.attrcb(rul_sys.attrcls, rul_sys.attrnum, rul_str(namestr), type, &iv, &dv, &sv) != 0)
    return rul_fail(RUL_ERR_ATTR);
  *ival = type == RUL_TYPE_INT ? iv : 0;
  *dval = type == RUL_TYPE_DOUBLE ? dv : 0.0;
  *sval = -1;
  if (type == RUL_TYPE_STRING) {
    *sval = rul_intern(sv ? sv : "");
    rul_sys.tempstrings.push_back(*sval);
  }
  return 0;
}

// ---- queries --------------------------------------------------------------------------------

namespace {

// The best value so far of one output. s is a copy of the text, so the result does not depend on
// the interned string.
struct Output {
  int arg = 0;  // index in the argument list
  int var = -1;
  bool set = false;
  RulVal v;
  std::string s;
};

struct Collect {
  std::vector<Output> outs;
  int mode;
  int count = 0;
};

// Takes in one solution. Each output is compared on its own, so results may stem from different
// solutions: with mode 1, (1, 9) and (3, 2) give 3 and 9.
int report(void *ctx) {
  Collect &c = *static_cast<Collect *>(ctx);
  for (Output &o : c.outs) {
    const RulVariable &var = rul_sys.vars.rec[o.var];
    if (var.binds.empty()) return rul_fail(RUL_ERR_INTERNAL, 1040);
    const RulVal &v = var.binds.back();
    int cmp = 0;
    if (o.set) {
      if (v.type == RUL_TYPE_STRING)
        cmp = std::strcmp(rul_str(v.s), o.s.c_str());
      else if (v.type == RUL_TYPE_INT)
        cmp = v.i < o.v.i ? -1 : v.i > o.v.i;
      else
        cmp = v.d < o.v.d ? -1 : v.d > o.v.d;
    }
    // The first solution is taken unconditionally; after that only a strictly better value
    // replaces the old one. Every mode other than 1 keeps the smallest.
    if (!o.set || (c.mode == 1 ? cmp > 0 : cmp < 0)) {
      o.v = v;
      if (v.type == RUL_TYPE_STRING) o.s = rul_str(v.s);
      o.set = true;
    }
  }
  c.count++;
  return 0;
}

// Marks the rules of the objects active and chooses the object whose attributes rules read.
// 1 when some object has a rule set with rules, 0 when none, -1 on failure.
int activate(const int *classes, const int *numbers, int count) {
  // One mark per rule record, indexed by rule number; marks and attribute source of an earlier
  // query must not carry over.
  rul_sys.active.assign(rul_sys.rules.rec.size(), 0);
  rul_sys.attrcb = nullptr;
  rul_sys.attrcls = rul_sys.attrnum = -1;
  int any = 0;
  for (int i = 0; i < count; i++) {
    if (classes[i] < -1) return rul_fail(RUL_ERR_PARAM);
    std::pair<int, int> key;
    RulAttachment *a = findattach(classes[i], numbers[i], &key);
    if (!a) {
      // An unknown slot is an error, while an object given by class and number may simply have no
      // rules and is skipped.
      if (classes[i] == -1) return rul_fail(RUL_ERR_NOOBJ);
      continue;
    }
    if (a->set < 0) continue;
    // Only the first object supplies attributes. If it has no rule set, attrcb stays null and
    // rul_attrvalue yields its defaults, even when later objects have callbacks.
    if (i == 0) {
      rul_sys.attrcls = key.first;
      rul_sys.attrnum = key.second;
      rul_sys.attrcb = a->cb;
    }
    for (int r : rul_sys.sets.rec[a->set].names) {
      rul_sys.active[r] = 1;
      any = 1;
    }
  }
  return any;
}

// Builds the goal: a query of the predicate whose arguments are the inputs (matching value
// nodes) and the outputs (binding arguments on variables of their own).
int buildgoal(int subject, const char *predicate, RulQueryArg *args, Collect &c) {
  int q = rul_newnode(RUL_OP_PQUERY, RUL_TYPE_LOGIC, -1);
  rul_sys.nodes[q].ref = rul_group(subject, predicate);
  int n = 0;
  for (RulQueryArg *a = args; a && a->kind != RUL_ARG_END; a++, n++) {
    if (a->kind >= RUL_ARG_INT && a->kind <= RUL_ARG_STRING) {
      int type = a->kind - RUL_ARG_INT;
      // Relies on argument kinds, types and value opcodes running in the same order:
      // RUL_ARG_STRING is 3, giving type 2 and opcode 22, RUL_OP_STRVAL.
      int v = rul_newnode(RUL_OP_INTVAL + type, type, -1);
      RulNode &vn = rul_sys.nodes[v];
      vn.val.type = type;
      vn.valid = true;
      if (type == RUL_TYPE_INT)
        vn.val.i = a->ival, vn.val.d = a->ival;
      else if (type == RUL_TYPE_DOUBLE)
        vn.val.d = a->dval;
      else
        vn.val.s = rul_intern(a->sval ? a->sval : "");
      int m = rul_newnode(RUL_OP_PQEXPR, type, -1);
      rul_addchild(m, v);
      rul_addchild(q, m);
    } else {
      RulVariable var;
      // n counts inputs too, so the name shows the position in the argument list: an output in
      // second place is "% 2 %".
      var.name = "% " + std::to_string(n + 1) + " %";
      var.subject = subject;
      var.type = a->kind - RUL_ARG_OUTINT;
      var.anonymous = true;
      int vn = rul_sys.vars.add(std::move(var));
      int b = rul_newnode(RUL_OP_PQSET, rul_sys.vars.rec[vn].type, -1);
      rul_sys.nodes[b].ref = vn;
      rul_addchild(q, b);
      Output o;
      // outs holds outputs only, so the index in args is kept for writeoutputs.
      o.arg = n;
      o.var = vn;
      c.outs.push_back(o);
    }
  }
  rul_sys.nodes[q].count = n;
  return q;
}

// Takes back what activate and buildgoal set up. query also calls it when activate found no rules
// or failed, with outs still empty.
void endquery(const Collect &c) {
  for (const Output &o : c.outs) rul_sys.vars.remove(o.var);
  for (int n : rul_sys.querynodes) rul_freenode(n);
  rul_sys.querynodes.clear();
  rul_endquery();
  rul_sys.active.clear();
  rul_sys.attrcb = nullptr;
}

// An output without a value becomes 0, or null for a string, and that is no failure.
int writeoutputs(RulQueryArg *args, const Collect &c) {
  for (const Output &o : c.outs) {
    RulQueryArg &a = args[o.arg];
    a.ival = 0;
    a.dval = 0.0;
    if (a.kind == RUL_ARG_OUTSTRING) {
      a.sval = nullptr;
      if (!o.set) continue;
      a.sval = static_cast<char *>(std::malloc(o.s.size() + 1));
      if (!a.sval) return rul_fail(RUL_ERR_NOMEM);
      std::memcpy(a.sval, o.s.c_str(), o.s.size() + 1);
    } else if (o.set && a.kind == RUL_ARG_OUTINT) {
      a.ival = o.v.i;
      a.dval = o.v.i;
    } else if (o.set) {
      a.dval = o.v.d;
    }
  }
  return 0;
}

int query(const int *classes, const int *numbers, int count, const char *subject,
          const char *predicate, RulQueryArg *args, int mode, int *nsol) {
  // Checked before any search state is set up, so this return needs no endquery. A null args means
  // no arguments.
  for (RulQueryArg *a = args; a && a->kind != RUL_ARG_END; a++)
    if (a->kind < RUL_ARG_INT || a->kind > RUL_ARG_OUTSTRING) return rul_fail(RUL_ERR_PARAM);
  int s = rul_subject(subject, false);
  // An unknown subject is a successful query with no solutions.
  if (s < 0) {
    *nsol = 0;
    return 0;
  }
  Collect c;
  c.mode = mode;
  int any = activate(classes, numbers, count);
  // 0 means no active rules, a success with no solutions; -1 passes the failure on and leaves
  // *nsol alone.
  if (any <= 0) {
    endquery(c);
    if (any == 0) *nsol = 0;
    return any;
  }
  int q = buildgoal(s, predicate, args, c);
  int rc = rul_solvegoal(q, report, &c);
  if (rc == 0) rc = writeoutputs(args, c);
  endquery(c);
  if (rc == 0) *nsol = c.count;
  return rc;
}

}  // namespace

int rul_query(const int *classes, const int *numbers, int count, const char *subject,
              const char *predicate, RulQueryArg *args, int mode, int *nsol) {
  if (rul_checkinit() < 0) return -1;
  // the search state is process-global: no query from within an attribute callback
  static bool running = false;
  // With count 0 the arrays may be null; activate then finds no rules.
  if (running || count < 0 || (count > 0 && (!classes || !numbers)) || !subject || !predicate ||
      !nsol)
    return rul_fail(RUL_ERR_PARAM);
  running = true;
  int rc;
  try {
    rc = query(classes, numbers, count, subject, predicate, args, mode, nsol);
  } catch (const std::bad_alloc &) {
    rc = rul_fail(RUL_ERR_NOMEM);
  }
  // Reached after success, failure and lack of memory alike; otherwise every later query would be
  // refused.
  running = false;
  return rc;
}
