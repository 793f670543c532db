// Private header of the rule run time (tables, loader, attachment, query, evaluation, search).
//
// All state lives in rul_sys. Records are numbered; a freed number is reused (most recently freed
// first). Trees are built from RulNode records (index into rul_sys.nodes):
//   definition alternative: prihead (count = tuple size) with one pridata child per value, each
//     with the value's expression tree as child;
//   conditional alternative: the same head plus the condition trees of the enclosing for
//     statements, outermost first;
//   expression: value nodes (20..22), varref (23, ref = variable), unary/cast/attr with one child,
//     binary with child (left) and its sibling (right);
//   condition (type RUL_TYPE_LOGIC): query (27, ref = group, children the arguments: 28 binding,
//     ref = variable; 29 matching, child = expression), lor/land (two children), lnot (one),
//     lmin/lmax/lexpr (child = expression), lcut, mmp.
#pragma once

// Private to vux_rules: built only in its folder (VUX_OWN_vux_rules, cmake/vux.cmake).
#ifndef VUX_OWN_vux_rules
#error "rul_int.h is private to vux_rules: include its public header"
#endif

#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "rul_rules.h"

// Run-time value: an int also carries its value as double; s is a string number.
struct RulVal {
  double d = 0.0;
  int i = 0;
  int s = -1;
  int type = RUL_TYPE_INT;
};

struct RulNode {
  RulVal val;     // value of a value node; cached value otherwise (when valid)
  int kind = 0;   // RulOpcode
  int type = 0;   // RulType or RUL_TYPE_LOGIC
  int rule = -1;  // owning rule name number, -1 for query nodes
  int next = -1, child = -1, parent = -1;
  int ref = -1;   // variable (varref, pqset), group (pquery)
  int count = 0;  // tuple size (prihead), argument count (pquery)
  int uses = 0;   // conditional alternatives using this condition tree (for statements)
  bool valid = false;
  bool varfree = false;  // no variable reference below: the value may be cached
  bool inuse = false;
};

struct RulRuleName {
  std::string name;
  int use = 0;  // rule sets containing it
  bool loaded = false;
  std::vector<int> preds;  // predicates the rule defines or queries
  std::vector<int> nodes;  // every node it owns
  std::set<int> vars;      // variables it declares
};

struct RulVariable {
  std::string name;
  int subject = -1;
  int type = -1;
  int use = 0;
  bool anonymous = false;     // query output variable, not in the name map
  std::vector<RulVal> binds;  // binding stack; back() is the current value
};

struct RulCondAlt {
  std::vector<int> conds;  // condition trees, outermost first
  int head;
};

struct RulPredicate {
  int subject = -1;
  std::string name;
  int rule = -1;
  int group = -1;
  std::vector<int> uncond;       // in load order; tried from the last to the first
  std::vector<RulCondAlt> cond;  // likewise
};

struct RulGroup {
  int subject;
  std::string name;
  std::map<int, int> preds;  // rule number -> predicate
};

struct RulString {
  std::string text;
  int refs = 0;
};

struct RulAttachment {
  int slot = -1;
  int set = -1;
  RulAttrFunc cb = nullptr;
};

struct RulRuleSet {
  std::vector<int> names;  // sorted rule name numbers
  std::set<int> slots;
  bool inuse = false;
};

// A table of numbered records with reuse of freed numbers (most recently freed first). An
// allocation failure (std::bad_alloc) in add or remove leaves the table as it was: rec and used
// always have the same size.
template <class T>
struct RulTable {
  std::deque<T> rec;  // a deque, so that records (and their names) never move
  std::vector<char> used;
  std::vector<int> freed;
  int add(T t) {
    int n;
    if (!freed.empty()) {
      n = freed.back();
      freed.pop_back();
      rec[n] = std::move(t);
      used[n] = 1;
    } else {
      if (used.size() == used.capacity()) used.reserve(used.size() * 2 + 8);
      n = static_cast<int>(rec.size());
      rec.push_back(std::move(t));
      used.push_back(1);
    }
    return n;
  }
  void remove(int n) {
    if (freed.size() == freed.capacity()) freed.reserve(freed.size() * 2 + 8);
    rec[n] = T();
    used[n] = 0;
    freed.push_back(n);
  }
  bool valid(int n) const { return n >= 0 && n < static_cast<int>(rec.size()) && used[n]; }
};

struct RulSys {
  bool init = false;
  int errcode = 0, errnum = 0;
  char errname[RUL_NAMEMAX + 1] = "";

  RulTable<RulRuleName> rules;
  std::map<std::string, int> rulemap;
  std::vector<std::string> subjects;
  std::map<std::string, int> subjmap;
  RulTable<RulVariable> vars;
  std::map<std::pair<int, std::string>, int> varmap;
  RulTable<RulPredicate> preds;
  std::map<std::tuple<int, std::string, int>, int> predmap;
  std::vector<RulGroup> groups;
  std::map<std::pair<int, std::string>, int> groupmap;
  RulTable<RulString> strings;
  std::map<std::string, int> stringmap;
  std::vector<RulNode> nodes;
  std::vector<int> freenodes;

  std::map<std::pair<int, int>, RulAttachment> attach;  // (class, number)
  std::vector<std::pair<int, int>> slots;               // slot -> (class, number)
  std::vector<char> slotused;
  RulTable<RulRuleSet> sets;
  std::map<std::vector<int>, int> setmap;

  // query state
  std::vector<char> active;  // by rule number
  int attrcls = -1, attrnum = -1;
  RulAttrFunc attrcb = nullptr;
  std::vector<int> cached;       // nodes whose cached value was set in this query
  std::vector<int> querynodes;   // nodes of the running query goal
  std::vector<int> tempstrings;  // strings made during the query
};

extern RulSys rul_sys;

// Sets the error and returns -1; num with codes 2 and 135, name with 134, 138 and 139.
int rul_fail(int code, int num = 0, const char *name = nullptr);
// The format error of a damaged element (one breakpoint for every corruption).
int rul_formaterr(int num);
// The current design database error turned into a rule error.
int rul_ddbfail(void);
// -1 with RUL_ERR_PARAM when the system is not initialised, else 0.
int rul_checkinit(void);

// Tables.
int rul_subject(const std::string &name, bool make);
int rul_variable(int subject, const std::string &name, bool make);
int rul_predicate(int subject, const std::string &name, int rule);
int rul_group(int subject, const std::string &name);
int rul_intern(const std::string &text);  // string number with one more reference
void rul_strunref(int s);
const char *rul_str(int s);
int rul_newnode(int kind, int type, int rule);
void rul_addchild(int parent, int child);  // appends child to parent's children
void rul_freenode(int n);
void rul_freerule(int rule);                // everything the rule defined (the name record stays)
void rul_deleterule(int rule);              // frees and removes the name record
int rul_rulename(const std::string &name);  // find or make

// Evaluation and search.
int rul_eval(int node, RulVal *out);
typedef int (*RulReportFunc)(void *ctx);
int rul_solvegoal(int goal, RulReportFunc report, void *ctx);
int rul_attrvalue(int namestr, int type, int *ival, double *dval, int *sval);
void rul_endquery(void);  // clears caches and temporary strings of the query
