// Tables of the rule run time: error state, initialisation, subjects, variables, predicates,
// strings, nodes and rule name records.
#include <cstdlib>
#include <cstring>

#include "ddb.h"
#include "rul_int.h"

// Keeps the whole run-time state in the global rul_sys and holds the calls that fill and empty it.
// Subjects, variables, groups, predicates, strings and rule names are found through maps from key
// to index; a missing entry is added to table and map together, unless a lookup only was asked
// for. Nodes have no key and are recycled through a free list. A rule name record lists its
// predicates, nodes and variables, and freeing a rule walks those lists. rul_init has to succeed
// before rul_reset or rul_term will.
RulSys rul_sys;

int rul_errcode(void) { return rul_sys.errcode; }
int rul_errnum(void) { return rul_sys.errnum; }
const char *rul_errname(void) { return rul_sys.errname; }

void rul_seterror(int code, int num, const char *name) {
  rul_sys.errcode = code;
  rul_sys.errnum = num;
  std::strncpy(rul_sys.errname, name ? name : "", RUL_NAMEMAX);
  // strncpy writes no terminator when the name has RUL_NAMEMAX or more characters.
  rul_sys.errname[RUL_NAMEMAX] = '\0';
}

// Unlike rul_seterror, changes number and name only for the codes that carry them, so for other
// codes the earlier values stay. The fixed -1 lets a caller fail with a single return statement.
int rul_fail(int code, int num, const char *name) {
  rul_sys.errcode = code;
  if (code == RUL_ERR_INTERNAL || code == RUL_ERR_FORMAT) rul_sys.errnum = num;
  if (code == RUL_ERR_MISSING || code == RUL_ERR_VARTYPE || code == RUL_ERR_VERSION) {
    std::strncpy(rul_sys.errname, name ? name : "", RUL_NAMEMAX);
    rul_sys.errname[RUL_NAMEMAX] = '\0';
  }
  return -1;
}

int rul_formaterr(int num) { return rul_fail(RUL_ERR_FORMAT, num); }

int rul_ddbfail(void) {
  switch (ddb_error.code) {
    case DDB_ERR_NOMEM: return rul_fail(RUL_ERR_NOMEM);
    case DDB_ERR_CREATE: return rul_fail(RUL_ERR_CREATE);
    case DDB_ERR_ACCESS: return rul_fail(RUL_ERR_ACCESS);
    case DDB_ERR_NOTDDB: return rul_fail(RUL_ERR_NODDB);
    case DDB_ERR_DAMAGED: return rul_fail(RUL_ERR_STRUCT);
    // Both format cases give the same rule error code; only the number, 1000 or 1001, tells them
    // apart.
    case DDB_ERR_FORMAT: return rul_formaterr(1000);
    case DDB_ERR_OLDFORMAT: return rul_formaterr(1001);
    case DDB_ERR_NOFILE: return rul_fail(RUL_ERR_NOFILE);
    default: return rul_fail(RUL_ERR_FILE);
  }
}

int rul_checkinit(void) { return rul_sys.init ? 0 : rul_fail(RUL_ERR_PARAM); }

int rul_init(void) {
  // A second call without rul_term in between fails and leaves the loaded data alone.
  if (rul_sys.init) return rul_fail(RUL_ERR_PARAM);
  rul_sys = RulSys();
  rul_sys.init = true;
  return 0;
}

// Frees all rule data; the error state is kept.
static void clearall(bool init) {
  // The assignment below replaces the error fields too, so they are copied out first and put back
  // afterwards.
  int code = rul_sys.errcode, num = rul_sys.errnum;
  std::string name = rul_sys.errname;
  rul_sys = RulSys();
  rul_sys.init = init;
  rul_sys.errcode = code;
  rul_sys.errnum = num;
  std::strcpy(rul_sys.errname, name.c_str());
}

int rul_reset(void) {
  if (rul_checkinit() < 0) return -1;
  clearall(true);
  return 0;
}

int rul_term(void) {
  if (rul_checkinit() < 0) return -1;
  clearall(false);
  return 0;
}

void rul_free(void *p) { std::free(p); }

// ---- subjects, variables, predicates, groups ------------------------------------------------

int rul_subject(const std::string &name, bool make) {
  auto it = rul_sys.subjmap.find(name);
  if (it != rul_sys.subjmap.end()) return it->second;
  if (!make) return -1;
  int n = static_cast<int>(rul_sys.subjects.size());
  rul_sys.subjects.push_back(name);
  rul_sys.subjmap[name] = n;
  return n;
}

// The key includes the subject, so one name under two subjects gives two variables. The use count
// is not raised here, yet rul_freerule takes one off for each entry in a rule's vars; whoever
// fills that list must count the use.
int rul_variable(int subject, const std::string &name, bool make) {
  auto key = std::make_pair(subject, name);
  auto it = rul_sys.varmap.find(key);
  if (it != rul_sys.varmap.end()) return it->second;
  if (!make) return -1;
  RulVariable v;
  v.name = name;
  v.subject = subject;
  int n = rul_sys.vars.add(std::move(v));
  rul_sys.varmap[key] = n;
  return n;
}

int rul_group(int subject, const std::string &name) {
  auto key = std::make_pair(subject, name);
  auto it = rul_sys.groupmap.find(key);
  if (it != rul_sys.groupmap.end()) return it->second;
  int n = static_cast<int>(rul_sys.groups.size());
  rul_sys.groups.push_back(RulGroup{subject, name, {}});
  rul_sys.groupmap[key] = n;
  return n;
}

// Each rule gets its own predicate for a subject and name, while the group is shared: if rules 3
// and 5 both name the same pair, there are two predicates in one group, under keys 3 and 5. rule
// must be a valid index, as its record is used unchecked.
int rul_predicate(int subject, const std::string &name, int rule) {
  auto key = std::make_tuple(subject, name, rule);
  auto it = rul_sys.predmap.find(key);
  if (it != rul_sys.predmap.end()) return it->second;
  RulPredicate p;
  p.subject = subject;
  p.name = name;
  p.rule = rule;
  p.group = rul_group(subject, name);
  int n = rul_sys.preds.add(std::move(p));
  rul_sys.predmap[key] = n;
  rul_sys.groups[rul_sys.preds.rec[n].group].preds[rule] = n;
  rul_sys.rules.rec[rule].preds.push_back(n);
  return n;
}

// ---- strings --------------------------------------------------------------------------------

int rul_intern(const std::string &text) {
  // Equal texts share one entry. A new one starts at 0 references and the increment below makes it
  // 1, so every call needs a matching rul_strunref.
  auto it = rul_sys.stringmap.find(text);
  int n;
  if (it != rul_sys.stringmap.end()) {
    n = it->second;
  } else {
    n = rul_sys.strings.add(RulString{text, 0});
    rul_sys.stringmap[text] = n;
  }
  rul_sys.strings.rec[n].refs++;
  return n;
}

void rul_strunref(int s) {
  if (!rul_sys.strings.valid(s)) return;
  RulString &r = rul_sys.strings.rec[s];
  if (--r.refs > 0) return;
  // The map entry goes first because its key is read from the record that the next line removes.
  rul_sys.stringmap.erase(r.text);
  rul_sys.strings.remove(s);
}

// The pointer leads into the table's record, so it must not be used after the last reference is
// dropped.
const char *rul_str(int s) {
  return rul_sys.strings.valid(s) ? rul_sys.strings.rec[s].text.c_str() : "";
}

// ---- nodes ----------------------------------------------------------------------------------

int rul_newnode(int kind, int type, int rule) {
  int n;
  if (!rul_sys.freenodes.empty()) {
    n = rul_sys.freenodes.back();
    rul_sys.freenodes.pop_back();
  } else {
    n = static_cast<int>(rul_sys.nodes.size());
    rul_sys.nodes.emplace_back();
  }
  RulNode &nd = rul_sys.nodes[n];
  nd = RulNode();
  nd.kind = kind;
  nd.type = type;
  nd.rule = rule;
  nd.inuse = true;
  // Only a variable reference starts as not varfree; rul_addchild passes that on to parents.
  nd.varfree = kind != RUL_OP_VARREF;
  if (rule >= 0)
    rul_sys.rules.rec[rule].nodes.push_back(n);
  else
    rul_sys.querynodes.push_back(n);
  return n;
}

// Appends at the end of the child list, so operands keep the order in which they are added.
void rul_addchild(int parent, int child) {
  RulNode &p = rul_sys.nodes[parent];
  rul_sys.nodes[child].parent = parent;
  rul_sys.nodes[child].next = -1;
  // The flag moves up just one level per call, so a subtree must be complete before it is attached
  // to its parent.
  if (!rul_sys.nodes[child].varfree) p.varfree = false;
  if (p.child < 0) {
    p.child = child;
    return;
  }
  int c = p.child;
  while (rul_sys.nodes[c].next >= 0) c = rul_sys.nodes[c].next;
  rul_sys.nodes[c].next = child;
}

void rul_freenode(int n) {
  RulNode &nd = rul_sys.nodes[n];
  // Keeps a node that is already free from entering the free list twice.
  if (!nd.inuse) return;
  if (nd.kind == RUL_OP_STRVAL) rul_strunref(nd.val.s);
  nd = RulNode();
  rul_sys.freenodes.push_back(n);
}

// ---- rule name records ----------------------------------------------------------------------

int rul_rulename(const std::string &name) {
  auto it = rul_sys.rulemap.find(name);
  if (it != rul_sys.rulemap.end()) return it->second;
  RulRuleName r;
  r.name = name;
  int n = rul_sys.rules.add(std::move(r));
  rul_sys.rulemap[name] = n;
  return n;
}

// Empties the rule but keeps its name record and index, so the name still resolves; rul_deleterule
// removes those as well.
void rul_freerule(int rule) {
  RulRuleName &r = rul_sys.rules.rec[rule];
  for (int p : r.preds) {
    RulPredicate &pr = rul_sys.preds.rec[p];
    // The group and map entries are erased while pr still supplies their keys; a group left empty
    // stays.
    rul_sys.groups[pr.group].preds.erase(rule);
    rul_sys.predmap.erase(std::make_tuple(pr.subject, pr.name, rule));
    rul_sys.preds.remove(p);
  }
  for (int n : r.nodes) rul_freenode(n);
  for (int v : r.vars) {
    RulVariable &var = rul_sys.vars.rec[v];
    // A variable shared by two rules has its count go from 2 to 1 here and survives until the
    // second is freed.
    if (--var.use > 0) continue;
    rul_sys.varmap.erase(std::make_pair(var.subject, var.name));
    rul_sys.vars.remove(v);
  }
  // Freed node indices can be handed to another rule, so stale lists would make a later call free
  // that rule's nodes.
  r.preds.clear();
  r.nodes.clear();
  r.vars.clear();
  r.loaded = false;
}

void rul_deleterule(int rule) {
  rul_freerule(rule);
  rul_sys.rulemap.erase(rul_sys.rules.rec[rule].name);
  rul_sys.rules.remove(rule);
}
