// Loading of compiled rules (class 1400) and inline assignments into trees.
//
// The loader reads the records of an element (layout in rul_rules.h) with an operand stack of
// at most 50 nodes, a stack of open queries and min/max/true conditions, and a stack of the
// condition trees of open for statements (at most 50). Every malformed record sequence gives
// RUL_ERR_FORMAT with a detail number:
//   1002 unknown opcode            1003 record before the first subject
//   1004 bad variable record       1005 variable number not declared in the element
//   1006 bad operands of a binary operation, swap or comparison
//   1007 prdat without prdef       1008 sep or prend without an open alternative, bad value
//   1009 pqset without open query  1010 pqexpr without open query or expression
//   1011 bad operand of a unary operation, cast or lnot
//   1012 bad operands of lor/land  1013 fncend without expression or open construct
//   1014 prblk without condition, prbend without for statement
//   1015 bad operand or type of attr                1016 plain fact without an open alternative
#include <cstdlib>
#include <cstring>
#include <new>

#include "ddb.h"
#include "ddb_copy.h"
#include "rul_int.h"

namespace {

// Rules enter the rule tables here as node trees hung under predicates, from two sources: compiled
// elements in a database file, and text held in the rule's own name. rul_loadrules walks the rule
// table and hands unloaded rules to rul_loadinline or, through loadplain, to rul_loadrule, copying
// a missing rule in from the library. rul_loadrule frees the old contents, checks the version and
// lets a Loader turn postfix records into trees; a failure frees the partial rule again. The
// inline parser keeps its position in file-wide variables, so rul_parsesubject has to run before
// rul_parsevalue.
constexpr int kStackMax = 50;

// Relies on RUL_TYPE_LOGIC being numbered above RUL_TYPE_STRING. Index -1, which top() gives for a
// missing operand, fails both here and in iscond, so one test covers a short stack and a wrong
// type.
bool isexpr(int node) { return node >= 0 && rul_sys.nodes[node].type <= RUL_TYPE_STRING; }
bool iscond(int node) { return node >= 0 && rul_sys.nodes[node].type == RUL_TYPE_LOGIC; }

// For min, max and true, node stays -1 and fncend builds the node from kind. A query has its node
// from the start, because arguments are attached to it as they arrive.
struct Open {
  int kind;     // RUL_OP_PQUERY, RUL_OP_LMIN, RUL_OP_LMAX or RUL_OP_LEXPR
  int node;     // the query node
  size_t base;  // operand stack size when it opened
};

// Lives for one rul_loadrule call. Its stacks hold node indices; the nodes are created under the
// rule number, so an aborted load leaves their clean-up to rul_freerule.
struct Loader {
  DdbHandle h;
  int rule;
  int subj = -1;
  // Not cleared by a subject record, so a number must be unique in the whole element.
  std::map<int, int> varmap;  // number in the element -> variable
  std::vector<int> ops;
  std::vector<Open> opens;
  std::vector<int> blocks;
  int pred = -1;  // predicate of the open definition
  int head = -1;  // open alternative
  // Operand stack size when the alternative opened; its values must lie above this mark.
  size_t altbase = 0;
  int nvalues = 0;

  int readint(int *v) { return ddb_readint(h, v) < 0 ? rul_ddbfail() : 0; }
  int readstr(char *buf, int max) { return ddb_readstr(h, buf, max) < 0 ? rul_ddbfail() : 0; }

  int push(int node) {
    if (ops.size() >= kStackMax) return rul_fail(RUL_ERR_NOMEM);
    ops.push_back(node);
    return 0;
  }
  int pop() {
    if (ops.empty()) return -1;
    int n = ops.back();
    ops.pop_back();
    return n;
  }
  // Counts from the top: with three operands, top(1) is ops[1] and top(3) is -1.
  int top(size_t k) const { return ops.size() > k ? ops[ops.size() - 1 - k] : -1; }

  int node(int kind, int type) { return rul_newnode(kind, type, rule); }

  int run();
  int record(int op);
  int subject();
  int vdef();
  int value(int op);
  int unary(int op);
  int typed(int op);
  int binary(int op);
  int logic(int op);
  int query(int op);
  int fncend();
  int definition(int op);
  int forstmt(int op);
  int addvalue();
  int closealt();
  void openalt();
  int mapvar(int *var);
};

int Loader::run() {
  for (;;) {
    int op;
    if (readint(&op) < 0) return -1;
    if (op == RUL_OP_END) return 0;
    // Variables and predicates are looked up under subj, so even a nop is refused before the first
    // subject; an immediate end record is accepted.
    if (subj < 0 && op != RUL_OP_SUBJ) return rul_formaterr(1003);
    if (record(op) < 0) return -1;
  }
}

// One record; dispatch by opcode.
int Loader::record(int op) {
  switch (op) {
    case RUL_OP_SUBJ: return subject();
    case RUL_OP_VDEF: return vdef();
    case RUL_OP_PRDEF:
    case RUL_OP_PRDAT:
    case RUL_OP_PREND:
    case RUL_OP_FACT:
    case RUL_OP_SEP: return definition(op);
    case RUL_OP_PRFOR:
    case RUL_OP_PRBLK:
    case RUL_OP_PRBEND: return forstmt(op);
    case RUL_OP_NOP: return 0;
    // The compiler needs this for "<" and "<=": 3 < 5 arrives as 3, 5, swap, cmpgt, which leaves 5
    // below 3 and evaluates 5 > 3.
    case RUL_OP_SWAP: {
      if (!isexpr(top(0)) || !isexpr(top(1))) return rul_formaterr(1006);
      std::swap(ops[ops.size() - 1], ops[ops.size() - 2]);
      return 0;
    }
    case RUL_OP_INTVAL:
    case RUL_OP_DBLVAL:
    case RUL_OP_STRVAL:
    case RUL_OP_VARREF: return value(op);
    case RUL_OP_PQUERY:
    case RUL_OP_PQSET:
    case RUL_OP_PQEXPR:
    case RUL_OP_LMIN:
    case RUL_OP_LMAX:
    case RUL_OP_LEXPR: return query(op);
    case RUL_OP_FNCEND: return fncend();
    case RUL_OP_LOR:
    case RUL_OP_LAND:
    case RUL_OP_LNOT:
    case RUL_OP_LCUT:
    case RUL_OP_MMP: return logic(op);
    case RUL_OP_BNOT:
    case RUL_OP_CHGSGN:
    case RUL_OP_ONOT:
    case RUL_OP_ABS: return unary(op);
    case RUL_OP_CAST:
    case RUL_OP_ATTR: return typed(op);
    default:
      // Depends on the opcode order in the header: a new binary opcode must fall inside one of
      // these ranges, and any other opcode placed there needs its own case above.
      if ((op >= RUL_OP_ASSIGN && op <= RUL_OP_BAND) || (op >= RUL_OP_ADD && op <= RUL_OP_DIV) ||
          (op >= RUL_OP_MOD && op <= RUL_OP_AMAX))
        return binary(op);
      return rul_formaterr(1002);
  }
}

int Loader::subject() {
  char name[RUL_NAMEMAX + 1];
  if (readstr(name, RUL_NAMEMAX) < 0) return -1;
  subj = rul_subject(name, true);
  return 0;
}

int Loader::vdef() {
  char name[RUL_NAMEMAX + 1];
  int number, type;
  if (readstr(name, RUL_NAMEMAX) < 0 || readint(&number) < 0 || readint(&type) < 0) return -1;
  if (type < RUL_TYPE_INT || type > RUL_TYPE_STRING || varmap.count(number))
    return rul_formaterr(1004);
  int v = rul_variable(subj, name, true);
  RulVariable &var = rul_sys.vars.rec[v];
  // A rule counts once in the variable's use, even if the element declares the name again under
  // another number. The set entry and the count must change together.
  if (!rul_sys.rules.rec[rule].vars.count(v)) {
    rul_sys.rules.rec[rule].vars.insert(v);
    var.use++;
  }
  // Variables are shared between rules: the first declaration fixes the type, a negative type
  // meaning none yet, and later ones must agree.
  if (var.type >= 0 && var.type != type) return rul_fail(RUL_ERR_VARTYPE, 0, name);
  var.type = type;
  varmap[number] = v;
  return 0;
}

// Reads a variable number from the record and translates it; *var is left untouched on failure.
int Loader::mapvar(int *var) {
  int number;
  if (readint(&number) < 0) return -1;
  auto it = varmap.find(number);
  if (it == varmap.end()) return rul_formaterr(1005);
  *var = it->second;
  return 0;
}

int Loader::value(int op) {
  int n;
  if (op == RUL_OP_INTVAL) {
    int v;
    if (readint(&v) < 0) return -1;
    n = node(op, RUL_TYPE_INT);
    rul_sys.nodes[n].val.i = v;
    // Integer constants carry their value in both fields, as rul_loadinline also does.
    rul_sys.nodes[n].val.d = v;
  } else if (op == RUL_OP_DBLVAL) {
    double d;
    if (ddb_readdbl(h, &d) < 0) return rul_ddbfail();
    n = node(op, RUL_TYPE_DOUBLE);
    rul_sys.nodes[n].val.d = d;
  } else if (op == RUL_OP_STRVAL) {
    char buf[RUL_STRMAX + 1];
    if (readstr(buf, RUL_STRMAX) < 0) return -1;
    n = node(op, RUL_TYPE_STRING);
    rul_sys.nodes[n].val.s = rul_intern(buf);
  } else {
    int v;
    if (mapvar(&v) < 0) return -1;
    n = node(op, rul_sys.vars.rec[v].type);
    rul_sys.nodes[n].ref = v;
  }
  RulNode &nd = rul_sys.nodes[n];
  nd.val.type = nd.type;
  // A constant has its value now; a variable reference starts without one.
  nd.valid = op != RUL_OP_VARREF;
  return push(n);
}

int Loader::unary(int op) {
  if (!isexpr(top(0))) return rul_formaterr(1011);
  int a = pop();
  int n = node(op, rul_sys.nodes[a].type);
  rul_addchild(n, a);
  return push(n);
}

// cast and attr: a type operand and one operand.
int Loader::typed(int op) {
  int type;
  if (readint(&type) < 0) return -1;
  int err = op == RUL_OP_CAST ? 1011 : 1015;
  if (type < RUL_TYPE_INT || type > RUL_TYPE_STRING || !isexpr(top(0))) return rul_formaterr(err);
  // An attribute is looked up by a string operand, while the type operand gives the type of the
  // result.
  if (op == RUL_OP_ATTR && rul_sys.nodes[top(0)].type != RUL_TYPE_STRING) return rul_formaterr(err);
  int a = pop();
  int n = node(op, type);
  rul_addchild(n, a);
  return push(n);
}

int Loader::binary(int op) {
  // The right operand is on top: 7 - 2 arrives as 7, 2, sub, so a is 7 and becomes the first
  // child.
  int b = top(0), a = top(1);
  // No conversion happens here. The compiler emits casts to the common type beforehand, so mixed
  // types mean a malformed element.
  if (!isexpr(a) || !isexpr(b) || rul_sys.nodes[a].type != rul_sys.nodes[b].type)
    return rul_formaterr(1006);
  ops.resize(ops.size() - 2);
  // Comparisons yield an integer whatever they compare; other operations keep the operand type, so
  // adding two strings gives a string.
  int type = op >= RUL_OP_CMPEQ && op <= RUL_OP_CMPGE ? RUL_TYPE_INT : rul_sys.nodes[a].type;
  int n = node(op, type);
  rul_addchild(n, a);
  rul_addchild(n, b);
  return push(n);
}

int Loader::logic(int op) {
  // These two take no operands and become leaves of the condition tree.
  if (op == RUL_OP_LCUT || op == RUL_OP_MMP) return push(node(op, RUL_TYPE_LOGIC));
  if (op == RUL_OP_LNOT) {
    if (!iscond(top(0))) return rul_formaterr(1011);
    int a = pop();
    int n = node(op, RUL_TYPE_LOGIC);
    rul_addchild(n, a);
    return push(n);
  }
  int b = top(0), a = top(1);
  if (!iscond(a) || !iscond(b)) return rul_formaterr(1012);
  ops.resize(ops.size() - 2);
  int n = node(op, RUL_TYPE_LOGIC);
  rul_addchild(n, a);
  rul_addchild(n, b);
  return push(n);
}

// pquery, pqset, pqexpr and the openings of min, max and true conditions.
int Loader::query(int op) {
  if (op == RUL_OP_PQUERY || op == RUL_OP_LMIN || op == RUL_OP_LMAX || op == RUL_OP_LEXPR) {
    int q = -1;
    if (op == RUL_OP_PQUERY) {
      char name[RUL_NAMEMAX + 1];
      if (readstr(name, RUL_NAMEMAX) < 0) return -1;
      int p = rul_predicate(subj, name, rule);
      q = node(op, RUL_TYPE_LOGIC);
      // The query refers to the predicate's group, not to the predicate itself.
      rul_sys.nodes[q].ref = rul_sys.preds.rec[p].group;
    }
    if (opens.size() >= kStackMax) return rul_fail(RUL_ERR_NOMEM);
    opens.push_back(Open{op, q, ops.size()});
    return 0;
  }
  // Looks at the innermost open construct alone, so an argument record inside an open min, max or
  // true condition is refused even when a query encloses it.
  bool isquery = !opens.empty() && opens.back().kind == RUL_OP_PQUERY;
  if (op == RUL_OP_PQSET) {
    if (!isquery) return rul_formaterr(1009);
    int v;
    if (mapvar(&v) < 0) return -1;
    int a = node(op, rul_sys.vars.rec[v].type);
    rul_sys.nodes[a].ref = v;
    rul_sys.nodes[a].varfree = false;
    rul_addchild(opens.back().node, a);
    return 0;
  }
  // The base check keeps a query from taking an operand pushed before it opened: with base 1 and
  // one operand on the stack, pqexpr fails.
  if (!isquery || ops.size() <= opens.back().base || !isexpr(top(0))) return rul_formaterr(1010);
  int e = pop();
  int a = node(op, rul_sys.nodes[e].type);
  rul_addchild(a, e);
  rul_addchild(opens.back().node, a);
  return 0;
}

int Loader::fncend() {
  if (opens.empty()) return rul_formaterr(1013);
  Open o = opens.back();
  opens.pop_back();
  if (o.kind == RUL_OP_PQUERY) {
    // Arguments were attached one by one, so they are counted now: p(1, ?x) gives 2, and a bare p
    // gives 0.
    int count = 0;
    for (int c = rul_sys.nodes[o.node].child; c >= 0; c = rul_sys.nodes[c].next) count++;
    rul_sys.nodes[o.node].count = count;
    return push(o.node);
  }
  // true(x > 3) arrives as lexpr, x, 3, cmpgt, fncend: the comparison is the expression above the
  // base, and a logic node of the opening kind wraps it.
  if (ops.size() <= o.base || !isexpr(top(0))) return rul_formaterr(1013);
  int e = pop();
  int n = node(o.kind, RUL_TYPE_LOGIC);
  rul_addchild(n, e);
  return push(n);
}

// Opens an alternative of the open definition; conditional under open for statements.
void Loader::openalt() {
  head = node(RUL_OP_PRIHEAD, RUL_TYPE_LOGIC);
  RulPredicate &p = rul_sys.preds.rec[pred];
  if (blocks.empty()) {
    p.uncond.push_back(head);
  } else {
    // Alternatives in one block share its condition trees. for (q) { p := 1, 2; } opens two
    // alternatives, so the tree of q gains two uses.
    for (int b : blocks) rul_sys.nodes[b].uses++;
    p.cond.push_back(RulCondAlt{blocks, head});
  }
  altbase = ops.size();
  nvalues = 0;
}

// The value built since the last prdat or sep becomes the next value of the alternative.
int Loader::addvalue() {
  if (ops.size() <= altbase || !isexpr(top(0))) return rul_formaterr(1008);
  int e = pop();
  int d = node(RUL_OP_PRIDATA, rul_sys.nodes[e].type);
  rul_addchild(d, e);
  rul_addchild(head, d);
  rul_sys.nodes[head].count = ++nvalues;
  return 0;
}

int Loader::closealt() {
  if (head < 0) return 0;
  // The last value has no sep after it and is added here. (1, 2) gives one value at sep and the
  // second at prend. Once a sep was seen another value is required, while a fact has neither
  // operand nor value and closes empty.
  if (ops.size() > altbase || nvalues > 0) {
    if (addvalue() < 0) return -1;
  }
  head = -1;
  return 0;
}

int Loader::definition(int op) {
  switch (op) {
    case RUL_OP_PRDEF: {
      char name[RUL_NAMEMAX + 1];
      // The previous alternative is closed before pred changes to the new predicate.
      if (readstr(name, RUL_NAMEMAX) < 0 || closealt() < 0) return -1;
      pred = rul_predicate(subj, name, rule);
      return 0;
    }
    case RUL_OP_PRDAT:
      if (pred < 0) return rul_formaterr(1007);
      // Alternatives of one definition follow each other without prend: p := 1, 2 gives two prdat
      // records, and the second closes the first.
      if (closealt() < 0) return -1;
      openalt();
      return 0;
    case RUL_OP_FACT:
      // Adds nothing: the alternative opened by prdat just stays without values.
      if (head < 0) return rul_formaterr(1016);
      return 0;
    case RUL_OP_SEP:
      if (head < 0) return rul_formaterr(1008);
      return addvalue();
    default:  // prend
      if (head < 0) return rul_formaterr(1008);
      if (closealt() < 0) return -1;
      // Another prdat now needs a new prdef first.
      pred = -1;
      return 0;
  }
}

int Loader::forstmt(int op) {
  if (op == RUL_OP_PRFOR) return 0;
  if (op == RUL_OP_PRBLK) {
    if (!iscond(top(0))) return rul_formaterr(1014);
    if (blocks.size() >= kStackMax) return rul_fail(RUL_ERR_NOMEM);
    // The finished condition leaves the operand stack, so statements in the block start without
    // it; openalt reads it from blocks until prbend.
    blocks.push_back(pop());
    return 0;
  }
  if (blocks.empty()) return rul_formaterr(1014);
  blocks.pop_back();  // an unused condition tree stays with the rule until it is freed
  return 0;
}

}  // namespace

int rul_loadrule(int rulenum, int handle) {
  if (rul_checkinit() < 0) return -1;
  if (!rul_sys.rules.valid(rulenum)) return rul_fail(RUL_ERR_PARAM);
  // Old contents go first, so loading a rule again does not add to its earlier trees.
  rul_freerule(rulenum);
  const std::string name = rul_sys.rules.rec[rulenum].name;
  if (ddb_elemopen(handle, DDB_CLASS_RULE, name.c_str()) < 0) {
    // Kept apart from other database errors because loadplain answers it with a copy from the
    // library, and rul_loadrules goes on to the next rule.
    if (ddb_error.code == DDB_ERR_NOTFOUND) return rul_fail(RUL_ERR_MISSING, 0, name.c_str());
    return rul_ddbfail();
  }
  int rc;
  try {
    Loader ld;
    ld.h = handle;
    ld.rule = rulenum;
    int version = 0;
    rc = ld.readint(&version);
    if (rc == 0 && version != RUL_VERSION) rc = rul_fail(RUL_ERR_VERSION, 0, name.c_str());
    if (rc == 0) rc = ld.run();
  } catch (const std::bad_alloc &) {
    rc = rul_fail(RUL_ERR_NOMEM);
  }
  // A close error counts only when loading succeeded; otherwise the first error stands.
  if (ddb_elemstate(handle) == DDB_ELEM_READ && ddb_elemclose(handle) < 0 && rc == 0)
    rc = rul_ddbfail();
  if (rc < 0) rul_freerule(rulenum);
  return rc;
}

// ---- inline assignments ---------------------------------------------------------------------

namespace {

// Points into the caller's text, which must outlive the parsing. Null makes rul_parsevalue fail.
const char *inl_pos = nullptr;  // parse position of rul_parsevalue
// Holds the latest string value; the next one overwrites it, so rul_loadinline interns each before
// reading on.
char inl_str[RUL_STRMAX + 1];

bool isdig(char c) { return c >= '0' && c <= '9'; }

// The end of a value: ",", ";" or the end of the text; a "," is passed over.
bool valueend() {
  if (*inl_pos == ',') {
    inl_pos++;
    return true;
  }
  return *inl_pos == ';' || *inl_pos == '\0';
}

int parsenumber(int *ival, double *dval) {
  const char *p = inl_pos;
  const char *start = p;
  if (*p == '+' || *p == '-') p++;
  int digits = 0, dots = 0;
  for (; isdig(*p) || *p == '.'; p++) (*p == '.' ? dots : digits)++;
  bool isdbl = dots > 0;
  // "-.5" passes with one digit and one dot; "1.2.3" and a lone sign fail.
  if (digits == 0 || dots > 1) return rul_fail(RUL_ERR_PARAM);
  if (*p == 'e' || *p == 'E') {
    isdbl = true;
    p++;
    if (*p == '+' || *p == '-') p++;
    while (isdig(*p)) p++;
  }
  std::string text(start, p);
  inl_pos = p;
  // Catches leftovers such as the x in "12x".
  if (!valueend()) return rul_fail(RUL_ERR_PARAM);
  if (isdbl) {
    if (!dval) return rul_fail(RUL_ERR_PARAM);
    *dval = std::strtod(text.c_str(), nullptr);
    return RUL_OP_DBLVAL;
  }
  if (!ival) return rul_fail(RUL_ERR_PARAM);
  // Parsed wider than int and then clamped: 3000000000 becomes 2147483647. strtoll saturates too,
  // so longer digit strings end at the same limits.
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  *ival = v > 2147483647LL ? 2147483647 : v < -2147483648LL ? -2147483647 - 1 : static_cast<int>(v);
  return RUL_OP_INTVAL;
}

}  // namespace

int rul_parsesubject(const char *text, char *subject, char *predicate) {
  inl_pos = nullptr;
  if (!text || text[0] != ':') return rul_fail(RUL_ERR_PARAM);
  const char *colon = std::strchr(text + 1, ':');
  if (!colon) return rul_fail(RUL_ERR_PARAM);
  const char *eq = std::strchr(colon + 1, '=');
  // For ":a:bc=1" the second colon is at 2 and "=" at 5, so ls is 1, lp is 2 and parsing goes on
  // at "1". Both buffers need RUL_NAMEMAX + 1 bytes.
  size_t ls = colon - text - 1;
  if (!eq) return rul_fail(RUL_ERR_PARAM);
  size_t lp = eq - colon - 1;
  if (ls == 0 || ls > RUL_NAMEMAX || lp == 0 || lp > RUL_NAMEMAX) return rul_fail(RUL_ERR_PARAM);
  std::memcpy(subject, text + 1, ls);
  subject[ls] = '\0';
  std::memcpy(predicate, colon + 1, lp);
  predicate[lp] = '\0';
  inl_pos = eq + 1;
  return 0;
}

int rul_parsevalue(int *ival, double *dval, const char **sval) {
  if (!inl_pos) return rul_fail(RUL_ERR_PARAM);
  // The position does not move here, so further calls report the end again.
  if (*inl_pos == ';' || *inl_pos == '\0') return RUL_OP_PREND;
  if (*inl_pos != '\'') return parsenumber(ival, dval);
  // There is no escape: the next single quote ends the string.
  const char *end = std::strchr(inl_pos + 1, '\'');
  if (!end || end - inl_pos - 1 > RUL_STRMAX || !sval) return rul_fail(RUL_ERR_PARAM);
  size_t n = end - inl_pos - 1;
  std::memcpy(inl_str, inl_pos + 1, n);
  inl_str[n] = '\0';
  inl_pos = end + 1;
  if (!valueend()) return rul_fail(RUL_ERR_PARAM);
  *sval = inl_str;
  return RUL_OP_STRVAL;
}

int rul_loadinline(const char *text, int rulenum) {
  if (rul_checkinit() < 0) return -1;
  if (!rul_sys.rules.valid(rulenum)) return rul_fail(RUL_ERR_PARAM);
  char subject[RUL_NAMEMAX + 1], predicate[RUL_NAMEMAX + 1];
  // Parsed before the rule is freed, so a malformed head leaves the existing contents alone.
  if (rul_parsesubject(text, subject, predicate) < 0) return -1;
  rul_freerule(rulenum);
  int p = rul_predicate(rul_subject(subject, true), predicate, rulenum);
  int head = rul_newnode(RUL_OP_PRIHEAD, RUL_TYPE_LOGIC, rulenum);
  int count = 0;
  for (;;) {
    int ival = 0;
    double dval = 0.0;
    const char *sval = nullptr;
    int kind = rul_parsevalue(&ival, &dval, &sval);
    if (kind < 0) break;
    if (kind == RUL_OP_PREND) {
      if (count == 0) break;
      // The head is attached after the last value has been read, so a failure midway leaves no
      // half-built alternative in the predicate.
      rul_sys.preds.rec[p].uncond.push_back(head);
      return 0;
    }
    // Needs the three constant opcodes to be consecutive and in the order of the type codes,
    // starting at int.
    int type = kind - RUL_OP_INTVAL;
    int v = rul_newnode(kind, type, rulenum);
    RulNode &vn = rul_sys.nodes[v];
    vn.val.type = type;
    vn.valid = true;
    if (kind == RUL_OP_INTVAL)
      vn.val.i = ival, vn.val.d = ival;
    else if (kind == RUL_OP_DBLVAL)
      vn.val.d = dval;
    else
      vn.val.s = rul_intern(sval);
    int d = rul_newnode(RUL_OP_PRIDATA, type, rulenum);
    rul_addchild(d, v);
    rul_addchild(head, d);
    rul_sys.nodes[head].count = ++count;
  }
  rul_freerule(rulenum);
  return rul_fail(RUL_ERR_PARAM);
}

// ---- loading the attached rules -------------------------------------------------------------

namespace {

// A negative handle means not open. The destructor closes what is open on every return path of
// rul_loadrules.
struct Files {
  DdbHandle lib = -1, design = -1;
  bool writable = false;
  ~Files() {
    if (lib >= 0) ddb_close(lib);
    if (design >= 0) ddb_close(design);
  }
};

// Copies rule name (classes 1400 and 1402) from the library into the design file.
int copyin(Files &f, const char *libpath, const char *designpath, const std::string &name) {
  if (f.lib < 0) {
    f.lib = ddb_open(libpath, 0);
    if (f.lib < 0) return rul_ddbfail();
  }
  // The design file is opened for reading at first and reopened for writing at the first copy;
  // later copies reuse that handle.
  if (!f.writable) {
    ddb_close(f.design);
    f.design = ddb_open(designpath, 1);
    if (f.design < 0) return rul_ddbfail();
    f.writable = true;
  }
  DdbError saved = ddb_error;
  for (int cls : {DDB_CLASS_RULE, DDB_CLASS_RULESOURCE}) {
    if (ddb_elemcopy(f.design, f.lib, cls, name.c_str(), 1) < 0) {
      // An element absent from the library is no failure here: the source may be lacking, and a
      // lacking rule is reported by the second rul_loadrule in loadplain.
      if (ddb_error.code != DDB_ERR_NOTFOUND) return rul_ddbfail();
      ddb_error = saved;
      if (ddb_elemstate(f.design) == DDB_ELEM_BUSY) return rul_ddbfail();
    }
  }
  return 0;
}

int loadplain(Files &f, const char *libpath, const char *designpath, int r) {
  const std::string name = rul_sys.rules.rec[r].name;
  if (f.design < 0) {
    f.design = ddb_open(designpath, 0);
    if (f.design < 0) return rul_ddbfail();
  }
  int rc = rul_loadrule(r, f.design);
  // a design file that is the library itself has nothing to copy in
  if (rc < 0 && rul_sys.errcode == RUL_ERR_MISSING && std::strcmp(libpath, designpath) != 0) {
    if (copyin(f, libpath, designpath, name) < 0) return -1;
    rc = rul_loadrule(r, f.design);
  }
  return rc;
}

}  // namespace

int rul_loadrules(const char *libpath, const char *designpath) {
  if (rul_checkinit() < 0) return -1;
  if (!designpath || !*designpath) designpath = libpath;
  Files f;
  std::string missing;
  for (size_t r = 0; r < rul_sys.rules.rec.size(); r++) {
    int ri = static_cast<int>(r);
    if (!rul_sys.rules.valid(ri) || rul_sys.rules.rec[r].loaded) continue;
    // For an inline rule the name is the text itself, and inl_pos points into this copy while it
    // is parsed.
    const std::string name = rul_sys.rules.rec[r].name;
    int rc =
        name[0] == ':' ? rul_loadinline(name.c_str(), ri) : loadplain(f, libpath, designpath, ri);
    if (rc < 0) {
      // A missing rule does not stop the loop: the others still load and the first missing name is
      // reported at the end. Other errors, and any inline error, return at once.
      if (rul_sys.errcode != RUL_ERR_MISSING || name[0] == ':') return -1;
      if (missing.empty()) missing = name;
      continue;
    }
    // Set here and not in rul_loadrule; a later call skips this rule and tries the failed ones
    // again.
    rul_sys.rules.rec[r].loaded = true;
  }
  if (!missing.empty()) return rul_fail(RUL_ERR_MISSING, 0, missing.c_str());
  return 0;
}
