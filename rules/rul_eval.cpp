// Evaluation of expression trees and the backtracking search of a query.
//
// The search is written in continuation-passing style: solve(node, k) calls k once for every
// solution of node, with that solution's bindings in force, and undoes the bindings when k
// returns. Its result tells the callers how to go on:
//   0         backtrack: try the next alternative
//   1         a cut was backtracked into: the whole search of the query ends
//   -1        failure, the rule error is set
//   m >= 2    unwind up to the construct that owns marker m (a "not" that found a solution,
//             an optimum search whose restored best state has been run)
//
// Optimum searches (mmp, and the one the query opens itself) are frames in two phases:
//   record: the min/max conditions of the frame count the solutions that reach them ("arrivals")
//           and remember the best one; they fail, so the search goes on;
//   replay: after the search below mmp is exhausted, it runs again; arrivals before the best one
//           fail, the best one passes once, and backtracking into it drops everything above the
//           frame (mmp fails). Solutions reported while any frame replays before its best arrival
//           were already reported in the record phase and are suppressed.
// The replay reproduces the record phase exactly because the search is deterministic.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "rul_int.h"
#include "rul_value.h"

namespace {

constexpr int kEvalDepth = 50;     // pending nodes of an evaluation
constexpr int kSolveDepth = 1000;  // nested search steps

enum { SR_BACK = 0, SR_CUT = 1, SR_FAIL = -1 };

// A small non-owning reference to a callable returning int.
class Cont {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Cont>>>
  Cont(const F &f)
      : obj_(&f), call_([](const void *o) { return (*static_cast<const F *>(o))(); }) {}
  int operator()() const { return call_(obj_); }

 private:
  const void *obj_;
  int (*call_)(const void *);
};

struct Frame {
  bool replay = false;
  bool hasbest = false;
  bool passed = false;
  RulVal best;
  long arrivals = 0;
  long target = 0;
  int marker = 0;
};

struct Search {
  std::vector<Frame> frames;
  int replaying = 0;  // frames replaying before their best arrival
  int nextmarker = 2;
  int depth = 0;
  int evaldepth = 0;
} S;

int internal(int num) { return rul_fail(RUL_ERR_INTERNAL, num); }

RulNode &N(int n) { return rul_sys.nodes[n]; }

// ---- values ---------------------------------------------------------------------------------

RulVal mkint(int v) { return rul_valint<RulVal>(v); }
RulVal mkstr(const std::string &s) {
  RulVal r;
  r.type = RUL_TYPE_STRING;
  r.s = rul_intern(s);
  rul_sys.tempstrings.push_back(r.s);
  return r;
}
RulNum num(const RulVal &v) { return rul_valnum(v); }
RulVal fromnum(const RulNum &n) { return rul_valfromnum<RulVal>(n); }

int strorder(int a, int b) { return std::strcmp(rul_str(a), rul_str(b)); }

// Matching equality: same type and equal ints, doubles within the tolerance, same string.
bool same(const RulVal &a, const RulVal &b) {
  if (a.type != b.type) return false;
  if (a.type == RUL_TYPE_INT) return a.i == b.i;
  if (a.type == RUL_TYPE_DOUBLE) return rul_dbleq(a.d, b.d);
  return a.s == b.s;
}

int cast(const RulVal &v, int type, RulVal *r) {
  if (type != RUL_TYPE_INT && type != RUL_TYPE_DOUBLE && type != RUL_TYPE_STRING)
    return internal(1010);
  if (v.type == type)
    *r = v;
  else
    *r = rul_valcast(
        v, type, [](const RulVal &x) { return rul_str(x.s); }, mkstr);
  return 0;
}

int strbinary(int op, const RulVal &a, const RulVal &b, RulVal *r) {
  int c = strorder(a.s, b.s);
  switch (op) {
    case RUL_OP_CMPEQ: *r = mkint(a.s == b.s); return 0;
    case RUL_OP_CMPNE: *r = mkint(a.s != b.s); return 0;
    case RUL_OP_CMPGT: *r = mkint(c > 0); return 0;
    case RUL_OP_CMPGE: *r = mkint(c >= 0); return 0;
    case RUL_OP_AMIN: *r = c <= 0 ? a : b; return 0;
    case RUL_OP_AMAX: *r = c >= 0 ? a : b; return 0;
    case RUL_OP_ADD: *r = mkstr(std::string(rul_str(a.s)) + rul_str(b.s)); return 0;
    default: return internal(1011);
  }
}

int compute(int n, RulVal *out);

int evalnode(int n, RulVal *out) {
  RulNode &nd = N(n);
  if (nd.valid) {
    *out = nd.val;
    return 0;
  }
  if (++S.evaldepth > kEvalDepth) {
    S.evaldepth--;
    return rul_fail(RUL_ERR_NOMEM);
  }
  int rc = compute(n, out);
  S.evaldepth--;
  if (rc < 0) return -1;
  if (N(n).varfree) {
    N(n).val = *out;
    N(n).valid = true;
    rul_sys.cached.push_back(n);
  }
  return 0;
}

int evalbinary(int op, int a, int b, RulVal *out) {
  if (a < 0 || b < 0) return internal(1012);
  RulVal va, vb;
  if (evalnode(a, &va) < 0 || evalnode(b, &vb) < 0) return -1;
  if (va.type != vb.type) return internal(1013);
  if (va.type == RUL_TYPE_STRING) return strbinary(op, va, vb, out);
  RulNum r;
  if (rul_numbinary(op, num(va), num(vb), &r) < 0) return internal(1014);
  *out = fromnum(r);
  return 0;
}

// Computes the value of node n (one operation; operands through evalnode).
int compute(int n, RulVal *out) {
  const RulNode nd = N(n);
  switch (nd.kind) {
    case RUL_OP_VARREF: {
      if (!rul_sys.vars.valid(nd.ref) || rul_sys.vars.rec[nd.ref].binds.empty())
        return internal(1015);
      *out = rul_sys.vars.rec[nd.ref].binds.back();
      return 0;
    }
    case RUL_OP_INTVAL:
    case RUL_OP_DBLVAL:
    case RUL_OP_STRVAL: *out = nd.val; return 0;
    case RUL_OP_CAST:
    case RUL_OP_ATTR: {
      RulVal v;
      if (nd.child < 0) return internal(1016);
      if (evalnode(nd.child, &v) < 0) return -1;
      if (nd.kind == RUL_OP_CAST) return cast(v, nd.type, out);
      if (v.type != RUL_TYPE_STRING) return internal(1017);
      RulVal r;
      r.type = nd.type;
      if (rul_attrvalue(v.s, nd.type, &r.i, &r.d, &r.s) < 0) return -1;
      if (r.type == RUL_TYPE_INT) r.d = r.i;
      *out = r;
      return 0;
    }
    case RUL_OP_BNOT:
    case RUL_OP_CHGSGN:
    case RUL_OP_ONOT:
    case RUL_OP_ABS: {
      RulVal v;
      if (nd.child < 0) return internal(1016);
      if (evalnode(nd.child, &v) < 0) return -1;
      RulNum r;
      if (rul_numunary(nd.kind, num(v), &r) < 0 || v.type == RUL_TYPE_STRING) return internal(1018);
      *out = fromnum(r);
      return 0;
    }
    case RUL_OP_ASSIGN: return internal(1019);
    case RUL_OP_SWAP: return internal(1020);
    default:
      if (nd.kind >= RUL_OP_CMPEQ && nd.kind <= RUL_OP_AMAX && nd.kind != RUL_OP_BNOT &&
          nd.kind != RUL_OP_CHGSGN && nd.kind != RUL_OP_CAST)
        return evalbinary(nd.kind, nd.child, nd.child >= 0 ? N(nd.child).next : -1, out);
      return internal(1021);
  }
}

// ---- search ---------------------------------------------------------------------------------

int solve(int n, Cont k);

struct Depth {
  bool over;
  Depth() : over(++S.depth > kSolveDepth) {}
  ~Depth() { S.depth--; }
};

int solveconds(const std::vector<int> &conds, size_t i, Cont k) {
  if (i == conds.size()) return k();
  auto next = [&] { return solveconds(conds, i + 1, k); };
  return solve(conds[i], next);
}

// Tries alternative head for the query's arguments.
int tryalt(int head, int q, Cont k) {
  const RulNode &h = N(head);
  if (h.count != N(q).count) return SR_BACK;
  struct Bind {
    int var;
    RulVal v;
  };
  std::vector<Bind> binds;
  for (int a = N(q).child, d = h.child; a >= 0 && d >= 0; a = N(a).next, d = N(d).next) {
    int value = N(d).child;
    if (value < 0) return internal(1030);
    const RulNode &arg = N(a);
    int atype = arg.kind == RUL_OP_PQSET ? rul_sys.vars.rec[arg.ref].type : arg.type;
    if (N(value).type != atype) return SR_BACK;
    RulVal vd;
    if (evalnode(value, &vd) < 0) return SR_FAIL;
    if (arg.kind == RUL_OP_PQSET) {
      binds.push_back(Bind{arg.ref, vd});
      continue;
    }
    RulVal va;
    if (arg.child < 0) return internal(1031);
    if (evalnode(arg.child, &va) < 0) return SR_FAIL;
    if (!same(va, vd)) return SR_BACK;
  }
  for (const Bind &b : binds) rul_sys.vars.rec[b.var].binds.push_back(b.v);
  int r = k();
  for (auto it = binds.rbegin(); it != binds.rend(); ++it)
    rul_sys.vars.rec[it->var].binds.pop_back();
  return r;
}

// A query: the active predicates of the group in rule order; in each the unconditional
// alternatives from the last loaded to the first, then the conditional ones.
int solvequery(int q, Cont k) {
  int g = N(q).ref;
  if (g < 0 || g >= static_cast<int>(rul_sys.groups.size())) return internal(1032);
  for (const auto &[rule, p] : rul_sys.groups[g].preds) {
    if (rule < 0 || rule >= static_cast<int>(rul_sys.active.size()) || !rul_sys.active[rule])
      continue;
    const RulPredicate &pred = rul_sys.preds.rec[p];
    for (auto it = pred.uncond.rbegin(); it != pred.uncond.rend(); ++it) {
      int r = tryalt(*it, q, k);
      if (r != SR_BACK) return r;
    }
    for (auto it = pred.cond.rbegin(); it != pred.cond.rend(); ++it) {
      int head = it->head;
      auto alt = [&] { return tryalt(head, q, k); };
      int r = solveconds(it->conds, 0, alt);
      if (r != SR_BACK) return r;
    }
  }
  return SR_BACK;
}

int solvemmp(Cont k) {
  size_t idx = S.frames.size();
  S.frames.push_back(Frame());
  S.frames[idx].marker = S.nextmarker++;
  int r = k();
  if (r == SR_BACK && S.frames[idx].hasbest) {
    Frame &f = S.frames[idx];
    f.replay = true;
    f.arrivals = 0;
    S.replaying++;
    r = k();
    if (!S.frames[idx].passed) S.replaying--;
  }
  int marker = S.frames[idx].marker;
  S.frames.resize(idx);
  return r == marker ? SR_BACK : r;
}

bool better(int kind, const RulVal &v, const RulVal &best) {
  int c;
  if (v.type == RUL_TYPE_STRING)
    c = strorder(v.s, best.s);
  else if (v.type == RUL_TYPE_INT)
    c = v.i < best.i ? -1 : v.i > best.i;
  else
    c = v.d < best.d ? -1 : v.d > best.d;
  return kind == RUL_OP_LMIN ? c < 0 : c > 0;
}

// A min or max condition of the innermost optimum search.
int solveopt(int n, Cont k) {
  if (S.frames.empty()) return internal(1033);
  size_t idx = S.frames.size() - 1;
  Frame &f = S.frames[idx];
  if (!f.replay) {
    RulVal v;
    if (N(n).child < 0) return internal(1034);
    if (evalnode(N(n).child, &v) < 0) return SR_FAIL;
    f.arrivals++;
    if (f.hasbest && f.best.type != v.type) return internal(1035);
    if (!f.hasbest || better(N(n).kind, v, f.best)) {
      f.best = v;
      f.hasbest = true;
      f.target = f.arrivals;
    }
    return SR_BACK;
  }
  if (f.passed || ++f.arrivals != f.target) return SR_BACK;
  f.passed = true;
  S.replaying--;
  int r = k();
  return r != SR_BACK ? r : S.frames[idx].marker;
}

int solvenot(int n, Cont k) {
  int marker = S.nextmarker++;
  auto found = [marker] { return marker; };
  if (N(n).child < 0) return internal(1036);
  int r = solve(N(n).child, found);
  if (r == marker) return SR_BACK;
  if (r != SR_BACK) return r;
  return k();
}

// Solves condition node n; dispatch by node kind.
int solve(int n, Cont k) {
  Depth d;
  if (d.over) return rul_fail(RUL_ERR_NOMEM);
  const RulNode &nd = N(n);
  switch (nd.kind) {
    case RUL_OP_PQUERY: return solvequery(n, k);
    case RUL_OP_LAND: {
      int right = nd.child >= 0 ? N(nd.child).next : -1;
      if (right < 0) return internal(1037);
      auto rest = [&] { return solve(right, k); };
      return solve(nd.child, rest);
    }
    case RUL_OP_LOR: {
      int left = nd.child, right = left >= 0 ? N(left).next : -1;
      if (right < 0) return internal(1037);
      int r = solve(left, k);
      return r != SR_BACK ? r : solve(right, k);
    }
    case RUL_OP_LNOT: return solvenot(n, k);
    case RUL_OP_LEXPR: {
      RulVal v;
      if (nd.child < 0) return internal(1038);
      if (evalnode(nd.child, &v) < 0) return SR_FAIL;
      return v.type == RUL_TYPE_INT && v.i != 0 ? k() : SR_BACK;
    }
    case RUL_OP_LCUT: {
      int r = k();
      return r != SR_BACK ? r : SR_CUT;
    }
    case RUL_OP_MMP: return solvemmp(k);
    case RUL_OP_LMIN:
    case RUL_OP_LMAX: return solveopt(n, k);
    default: return internal(1039);
  }
}

}  // namespace

int rul_eval(int node, RulVal *out) {
  S.evaldepth = 0;
  return evalnode(node, out);
}

// Runs the search of the goal inside the query's own optimum search; report is called for every
// solution. 0 or -1.
int rul_solvegoal(int goal, RulReportFunc report, void *ctx) {
  S = Search();
  auto top = [&] {
    auto rep = [&] { return S.replaying > 0 ? SR_BACK : report(ctx); };
    return solve(goal, rep);
  };
  int r = solvemmp(top);
  S = Search();
  return r < 0 ? -1 : 0;
}

void rul_endquery(void) {
  for (int n : rul_sys.cached) {
    RulNode &nd = rul_sys.nodes[n];
    if (nd.inuse && nd.kind != RUL_OP_INTVAL && nd.kind != RUL_OP_DBLVAL &&
        nd.kind != RUL_OP_STRVAL)
      nd.valid = false;
  }
  rul_sys.cached.clear();
  for (int s : rul_sys.tempstrings) rul_strunref(s);
  rul_sys.tempstrings.clear();
}
