// Load-time decoding of the fused forms (uli_fuse.h): the fused sequences that a load starts,
// the statement forms, the call and return forms and the expression statements of a checked
// program's code, marked in its code items for the dispatch loop (uli_exec.cpp).
#include "uli_fuse.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <new>
#include <vector>

#include "../common/ul_tables.h"
#include "uli_int.h"

int uli_singleops = 0;

namespace {
// The dispatch index of opcode op with hint h.
uint8_t dispindex(int op, uint8_t h) {
  if (!h) return static_cast<uint8_t>(op);
  switch (op) {
    case OPK_OPC_LOADS: return static_cast<uint8_t>(D_LOADS + h);
    case OPK_OPC_LOADV: return static_cast<uint8_t>(D_LOADV + h);
    case OPK_OPC_LOADSD: return D_LOADSD;
    case OPK_OPC_LOADVD: return D_LOADVD;
    case OPK_OPC_LOADINT: return static_cast<uint8_t>(D_LOADINT + h);
    case OPK_OPC_LOADSTR: return D_LOADSTR;
    default: assert(false); return static_cast<uint8_t>(op);
  }
}
}  // namespace

namespace {
// The fused sequence that the opcode item at k of the checked code c (n items) starts.
uint8_t fusehint(const UliInstr *c, int n, int k) {
  auto at = [&](int k, int i) { return k + i < n ? c[k + i].value : -1; };
  if (c[k].value == OPK_OPC_LOADINT) {
    int op2 = at(k, 2);
    if (at(k, 1) == 1 && (op2 == OPK_OPC_LOADAS || op2 == OPK_OPC_LOADAV) &&
        at(k, 4) == OPK_OPC_XCHGT && at(k, 5) == OPK_OPC_POPT)
      return HI_ELEMLOAD;
    if (at(k, 1) == 1 && (op2 == OPK_OPC_STOREAS || op2 == OPK_OPC_STOREAV) &&
        at(k, 4) == OPK_OPC_POPT)
      return HI_ELEMSTORE;
    if (isbinop(op2)) return HI_CONSTBIN;
    return HL_NONE;
  }
  if (c[k].value == OPK_OPC_LOADSTR) {
    if (at(k, 2) == OPK_OPC_STORES || at(k, 2) == OPK_OPC_STOREV) return HS_ASSIGN;
    return HL_NONE;
  }
  if (c[k].value == OPK_OPC_LOADSD || c[k].value == OPK_OPC_LOADVD) {
    int st = c[k].value == OPK_OPC_LOADSD ? OPK_OPC_STORES : OPK_OPC_STOREV;
    if ((at(k, 2) == OPK_OPC_INCR || at(k, 2) == OPK_OPC_DECR) && at(k, 3) == st &&
        at(k, 4) == at(k, 1))
      return HL_MOVEINCR;
    return HL_NONE;
  }
  if (c[k].value != OPK_OPC_LOADS && c[k].value != OPK_OPC_LOADV) return HL_NONE;
  bool local = c[k].value == OPK_OPC_LOADS;
  int v = at(k, 1), op2 = at(k, 2), op4 = at(k, 4);
  bool load2 = op2 == OPK_OPC_LOADS || op2 == OPK_OPC_LOADV;
  int st = local ? OPK_OPC_STORES : OPK_OPC_STOREV;
  bool loada5 = at(k, 5) == OPK_OPC_LOADAS || at(k, 5) == OPK_OPC_LOADAV;
  bool storea6 = at(k, 6) == OPK_OPC_STOREAS || at(k, 6) == OPK_OPC_STOREAV;
  if ((load2 || op2 == OPK_OPC_LOADSTR || op2 == OPK_OPC_LOADCHR) && op4 == OPK_OPC_ADDSTR &&
      at(k, 5) == st && at(k, 6) == v)
    return HL_APPEND;
  else if ((op2 == OPK_OPC_INCR || op2 == OPK_OPC_DECR) && at(k, 3) == OPK_OPC_LOADINT &&
           at(k, 4) == 1 && loada5 && at(k, 7) == OPK_OPC_XCHGT && at(k, 8) == OPK_OPC_POPT)
    return HL_ELEMREADPM;
  else if (op2 == OPK_OPC_LOADINT && op4 == OPK_OPC_LOADINT && at(k, 5) == 1 && storea6 &&
           at(k, 8) == OPK_OPC_POPT)
    return HL_ELEMSTOREK;
  else if (op2 == OPK_OPC_LOADINT && at(k, 3) == 1 &&
           (op4 == OPK_OPC_STOREAS || op4 == OPK_OPC_STOREAV) && at(k, 6) == OPK_OPC_POPT)
    return HL_ELEMSTOREV;
  else if ((op2 == OPK_OPC_INCR || op2 == OPK_OPC_DECR) &&
           at(k, 3) == (local ? OPK_OPC_STORES : OPK_OPC_STOREV) && at(k, 4) == v &&
           at(k, 5) == c[k].value && at(k, 6) == v &&
           at(k, 7) == (op2 == OPK_OPC_INCR ? OPK_OPC_DECR : OPK_OPC_INCR) &&
           at(k, 8) == OPK_OPC_POPT)
    return HL_POSTINCR;
  else if (op2 == OPK_OPC_INCR || op2 == OPK_OPC_DECR)
    return HL_INCDEC;
  else if (op2 == OPK_OPC_LOADINT && at(k, 3) == 1 &&
           (op4 == OPK_OPC_LOADAS || op4 == OPK_OPC_LOADAV) && at(k, 6) == OPK_OPC_XCHGT &&
           at(k, 7) == OPK_OPC_POPT)
    return HL_ELEMREAD;
  else if (isbinop(op2))
    return HL_TOPBIN;
  else if (op2 == OPK_OPC_XCHGT && iscmp(at(k, 3)))
    return HL_TOPXCMP;
  else if (load2 && op4 == OPK_OPC_XCHGT)
    return HL_TWOXCHG;
  else if ((load2 || op2 == OPK_OPC_LOADINT) && isbinop(op4))
    return HL_LOADBIN;
  else if (op2 == OPK_OPC_GETIDX && op4 == OPK_OPC_XCHGT && at(k, 5) == st && at(k, 6) == v &&
           at(k, 7) == OPK_OPC_JUMPZ)
    return HL_FORALL;
  return HL_NONE;
}
}  // namespace

namespace {
// Records that form f (UliStmt, UliCallForm, UliXStmt) names the variable v (a local or a
// global): the form runs only when every variable it names lies below the stack top.
template <class Form>
void namevar(Form *f, bool local, int32_t v) {
  if (!local) {
    f->maxglob = std::max(f->maxglob, v);
  } else if (!f->locals) {
    f->locals = 1;
    f->lowloc = std::min(v, 0);
    f->maxloc = v;
  } else {
    f->lowloc = std::min(f->lowloc, v);
    f->maxloc = std::max(f->maxloc, v);
  }
}

// Decoding of the statement forms (UliStmt) from the checked code c of n items.
struct StmtParser {
  const UliInstr *c;
  int n;
  // Position of a moving load (loadsd, loadvd) that term reads as a copying one, -1 none.
  int movek = -1;
  // The opcode at position k, -1 past the end or on an argument item.
  int op(int k) const {
    int o = k >= 0 && k < n && c[k].kind == 0 ? c[k].value : -1;
    if (k == movek) o = o == OPK_OPC_LOADSD ? OPK_OPC_LOADS : OPK_OPC_LOADV;
    return o;
  }
  int argv(int k) const { return k + 1 < n ? c[k + 1].value : 0; }

  // The term at k (loads / loadv v [incr / decr] [loadint 1 + loadas / loadav a + xchgt +
  // popt], or loadint k): its length in items, 0 for none; *pushes counts its pushes.
  int term(int k, UliTerm *t, int *pushes) const {
    int o = op(k);
    if (o == OPK_OPC_LOADINT) {
      *t = UliTerm{ULI_TCONST, 0, 0, 0, argv(k), 0};
      *pushes += 1;
      return 2;
    }
    if (o != OPK_OPC_LOADS && o != OPK_OPC_LOADV) return 0;
    *t = UliTerm{ULI_TVAR, o == OPK_OPC_LOADS, 0, 0, argv(k), 0};
    *pushes += 1;
    int len = 2;
    if (op(k + 2) == OPK_OPC_INCR || op(k + 2) == OPK_OPC_DECR) {
      t->delta = op(k + 2) == OPK_OPC_INCR ? 1 : -1;
      len = 3;
    }
    int a = op(k + len + 2);
    if (op(k + len) == OPK_OPC_LOADINT && argv(k + len) == 1 &&
        (a == OPK_OPC_LOADAS || a == OPK_OPC_LOADAV) && op(k + len + 4) == OPK_OPC_XCHGT &&
        op(k + len + 5) == OPK_OPC_POPT) {
      t->kind = ULI_TELEM;
      t->alocal = a == OPK_OPC_LOADAS;
      t->a = argv(k + len + 2);
      *pushes += 1;
      len += 6;
    }
    return len;
  }
  // The operand at k (a term, or two terms and add / sub / mul): its length, 0 for none.
  int operand(int k, UliOperand *o, int *pushes) const {
    int l1 = term(k, &o->t1, pushes);
    if (!l1) return 0;
    int p2 = 0, l2 = term(k + l1, &o->t2, &p2);
    int b = l2 ? op(k + l1 + l2) : -1;
    if (b != OPK_OPC_ADD && b != OPK_OPC_SUB && b != OPK_OPC_MUL) {
      o->t2 = UliTerm{};
      return l1;
    }
    o->op = b;
    *pushes += p2;
    return l1 + l2 + 1;
  }
  // v = v op w as optimised code writes it: loadsd / loadvd v + operand + stores / storev v.
  // The moving load empties v's slot, which the store fills at once: the same as a copying
  // load, as long as nothing else in between reads v.
  bool movestmt(int k, UliStmt *s) {
    movek = k;
    bool ok = stmt(k, s) && s->kind == ULI_SSTORE && s->a.t1.kind == ULI_TVAR &&
              s->a.t1.local == s->dlocal && s->a.t1.v == s->dst;
    const UliTerm &t2 = s->a.t2;
    if (ok && s->a.op >= 0 && t2.kind != ULI_TCONST)
      ok = !(t2.local == s->dlocal && t2.v == s->dst) &&
           !(t2.kind == ULI_TELEM && t2.alocal == s->dlocal && t2.a == s->dst);
    movek = -1;
    return ok;
  }
  // The statement that starts at k; false for none.
  bool stmt(int k, UliStmt *s) const {
    if (c[k].value == OPK_OPC_LOADSD || c[k].value == OPK_OPC_LOADVD) {
      if (movek != k) return false;
    }
    int pushes = 0, la = operand(k, &s->a, &pushes);
    if (!la) return false;
    int e = k + la, o = op(e);
    if (o == OPK_OPC_JUMPZ || o == OPK_OPC_JUMPNZ) {
      s->kind = ULI_STEST;
      return jumpend(s, e, k, pushes);
    }
    if (o == OPK_OPC_STORES || o == OPK_OPC_STOREV) {
      s->kind = ULI_SSTORE;
      s->dlocal = o == OPK_OPC_STORES;
      s->dst = argv(e);
      return finish(s, k, e + 2, pushes);
    }
    int pb = pushes, lb = operand(e, &s->b, &pb);
    if (lb) {
      int q = e + lb;
      bool swapped = op(q) == OPK_OPC_XCHGT;
      if (swapped) q++;
      if (iscmp(op(q)) && (op(q + 1) == OPK_OPC_JUMPZ || op(q + 1) == OPK_OPC_JUMPNZ)) {
        s->kind = ULI_SCMP;
        // Whether the jump is taken for a < b, a == b, a > b (b R a after an xchgt): a
        // jumpnz jumps when the comparison is true, a jumpz when it is false.
        bool isrel, jnz = op(q + 1) == OPK_OPC_JUMPNZ;
        for (int i = 0; i < 3; i++) {
          int x = i == 0 ? 0 : i == 1 ? 1 : 2, y = 1;
          if ((swapped ? oprel(op(q), y, x, &isrel) : oprel(op(q), x, y, &isrel)) == jnz)
            s->takes |= static_cast<uint8_t>(1 << i);
        }
        return jumpend(s, q + 1, k, pb);
      }
    }
    // sub + value + loadint 1 + storeas / storeav + popt, the subscript a single term.
    UliStmt w;
    pushes = 0;
    int ls = term(k, &w.b.t1, &pushes);
    la = ls ? operand(k + ls, &w.a, &pushes) : 0;
    e = k + ls + la;
    o = op(e + 2);
    if (!la || op(e) != OPK_OPC_LOADINT || argv(e) != 1 ||
        (o != OPK_OPC_STOREAS && o != OPK_OPC_STOREAV) || op(e + 4) != OPK_OPC_POPT)
      return false;
    *s = w;
    s->kind = ULI_SESTORE;
    s->dlocal = o == OPK_OPC_STOREAS;
    s->dst = argv(e + 2);
    return finish(s, k, e + 5, pushes + 1);
  }
  // A statement that ends with the jumpz / jumpnz at e.
  bool jumpend(UliStmt *s, int e, int k, int pushes) const {
    s->jnz = op(e) == OPK_OPC_JUMPNZ;
    s->target = argv(e);
    return finish(s, k, e + 2, pushes);
  }
  // Where the opcodes from pos lead without a choice that depends on a value, and how many of
  // them run on the way: jumps (the for loops' jumps), and a loadint k (after a jump or not)
  // that a jumpz / jumpnz takes at once, which decides it (the value of && and || tested).
  // The loadint's push fits wherever a statement form that ends there ran.
  void lead(int32_t pos, int32_t *fin, uint8_t *steps) const {
    *steps = 0;
    for (int guard = 0; guard < 4; guard++) {
      if (op(pos) == OPK_OPC_JUMP) {
        pos = argv(pos);
        *steps += 1;
        continue;
      }
      if (op(pos) != OPK_OPC_LOADINT) break;
      int q = pos + 2, n = 2;
      if (op(q) == OPK_OPC_JUMP) q = argv(q), n++;
      if (op(q) != OPK_OPC_JUMPZ && op(q) != OPK_OPC_JUMPNZ) break;
      const bool taken = (op(q) == OPK_OPC_JUMPZ) == (argv(pos) == 0);
      pos = taken ? argv(q) : q + 2;
      *steps += static_cast<uint8_t>(n);
    }
    *fin = pos;
  }
  // The end of a statement form s (UliStmt, UliXStmt) that starts at k: the position after it,
  // where that and a jump target lead (followed at once), the step count and the largest stack
  // depth at which its pushes fit.
  template <class Form>
  void ends(Form *s, int k, int next, int pushes, bool jumps) const {
    s->next = next;
    lead(next, &s->nfinal, &s->njump);
    if (jumps) lead(s->target, &s->tfinal, &s->tjump);
    assert(pushes > 0);
    s->spmax = ULI_STACKMAX - pushes;
    s->steps = 0;  // the first opcode is counted by the dispatch
    for (int i = k + 1; i < next; i++) s->steps += c[i].kind == 0;
  }
  bool finish(UliStmt *s, int k, int next, int pushes) const {
    ends(s, k, next, pushes, s->kind == ULI_STEST || s->kind == ULI_SCMP);
    for (const UliTerm *t : {&s->a.t1, &s->a.t2, &s->b.t1, &s->b.t2}) {
      if (t->kind == ULI_TVAR || t->kind == ULI_TELEM) namevar(s, t->local, t->v);
      if (t->kind == ULI_TELEM) namevar(s, t->alocal, t->a);
    }
    if (s->kind == ULI_SSTORE || s->kind == ULI_SESTORE) namevar(s, s->dlocal, s->dst);
    return true;
  }
  bool xstmt(int k, UliXStmt *s, std::vector<UliXItem> &out) const;
  // The step of a for loop that starts at k (v++ or v-- as the post-increment sequence or, in
  // optimised code, loadsd + incr / decr + stores, then a jump to the loop's condition, which
  // compares v with a variable or a constant); false for none.
  bool forstep(int k, UliStmt *s) const {
    const int o = op(k), v = argv(k);
    const bool moving = o == OPK_OPC_LOADSD || o == OPK_OPC_LOADVD;
    const bool local = o == OPK_OPC_LOADS || o == OPK_OPC_LOADSD;
    const int j = k + (moving ? 5 : 9);  // the jump after the increment (checked by its hint)
    if (!forcond(k, j, v, local, s)) return false;
    s->fordelta = static_cast<int8_t>(op(k + 2) == OPK_OPC_INCR ? 1 : -1);
    return true;
  }
  // The step of a for loop v = v + w or v = v - w (w an int variable or constant), the
  // statement st that starts at k (an ULI_SSTORE), followed by the jump to the loop's condition
  // as above; false for none (st stays as it is).
  bool forstepby(int k, UliStmt *st) const {
    const UliTerm &v = st->a.t1, &w = st->a.t2;
    if (st->kind != ULI_SSTORE || (st->a.op != OPK_OPC_ADD && st->a.op != OPK_OPC_SUB) ||
        v.kind != ULI_TVAR || v.delta || v.local != st->dlocal || v.v != st->dst ||
        !(w.kind == ULI_TCONST || (w.kind == ULI_TVAR && !w.delta)))
      return false;
    UliStmt s;
    if (!forcond(k, st->next, st->dst, st->dlocal, &s)) return false;
    s.step = w;
    s.stepsub = st->a.op == OPK_OPC_SUB;
    if (w.kind == ULI_TVAR) namevar(&s, w.local, w.v);
    *st = s;
    return true;
  }
  // The for loop's step from k to the jump at j, the condition at the jump's target comparing
  // v with a limit (see forstep) into s.
  bool forcond(int k, int j, int v, bool local, UliStmt *s) const {
    if (op(j) != OPK_OPC_JUMP) return false;
    if (!stmt(argv(j), s) || s->kind != ULI_SCMP) return false;
    // v compared with a limit of one or two terms of variables (v + 1 and v - 1 too) and
    // constants; v the first operand (a limit compared with v: the operands and the jump's
    // outcomes for <, ==, > swapped).
    auto isv = [&](const UliOperand &o) {
      return o.op < 0 && o.t1.kind == ULI_TVAR && !o.t1.delta && o.t1.local == local && o.t1.v == v;
    };
    if (!isv(s->a) && isv(s->b)) {
      std::swap(s->a, s->b);
      s->takes = static_cast<uint8_t>((s->takes & 2) | (s->takes >> 2 & 1) | (s->takes << 2 & 4));
    }
    auto plain = [](const UliTerm &t) { return t.kind == ULI_TVAR || t.kind == ULI_TCONST; };
    if (!isv(s->a) || !plain(s->b.t1) || (s->b.op >= 0 && !plain(s->b.t2))) return false;
    s->kind = ULI_SFOR;
    s->dst = v;
    s->dlocal = local;
    // The opcodes after the first: the increment's, the jump, the condition's.
    for (int i = k + 1; i <= j; i++) s->steps += c[i].kind == 0;
    s->steps += 1;
    return true;
  }
};

// The expression statement (UliXStmt) that starts at k: false for none; else its items are
// appended to out.
bool StmtParser::xstmt(int k, UliXStmt *s, std::vector<UliXItem> &out) const {
  UliXItem it[ULI_XMAXITEMS];
  int ni = 0, depth = 0, maxd = 0, pos = k, nstk = 0;
  int movelocal = -1, movev = 0;  // the variable of a moving load (loadsd, loadvd)
  // Values taken from the stack below the statement's start (a call's result): they become the
  // first items, the deepest first, as if the statement had pushed them.
  auto below = [&](int need) {
    if (need <= 0) return true;
    if (ni + need > ULI_XMAXITEMS || nstk + need > ULI_XMAXDEPTH) return false;
    std::move_backward(it, it + ni, it + ni + need);
    for (int i = 0; i < need; i++)
      it[i] = UliXItem{ULI_XSTK, 0, static_cast<int32_t>(nstk + need - i)};
    ni += need;
    nstk += need;
    depth += need;
    maxd += need;
    return true;
  };
  auto add = [&](uint8_t xop, int32_t v, int pops, int pushes, int n = 0) {
    if (ni == ULI_XMAXITEMS || !below(pops - depth)) return false;
    maxd = std::max(maxd, depth + 1);  // every opcode pushes at most one cell
    depth += pushes - pops;
    it[ni++] = UliXItem{xop, static_cast<uint8_t>(n), v};
    return depth <= ULI_XMAXDEPTH;
  };
  for (;;) {
    const int o = op(pos), a = argv(pos);
    bool ok;
    switch (o) {
      case OPK_OPC_LOADS:
      case OPK_OPC_LOADV:
      case OPK_OPC_LOADSD:
      case OPK_OPC_LOADVD: {
        const bool local = o == OPK_OPC_LOADS || o == OPK_OPC_LOADSD;
        if (o == OPK_OPC_LOADSD || o == OPK_OPC_LOADVD) {
          if (movelocal >= 0) return false;
          movelocal = local;
          movev = a;
        }
        ok = add(local ? ULI_XLVAR : ULI_XGVAR, a, 0, 1);
        pos += 2;
        break;
      }
      case OPK_OPC_LOADINT: {
        const int o2 = op(pos + 2);
        // loadint n + loadas / loadav a + xchg n + 1 + pop n (n = 1: xchgt + popt): a[...].
        if ((o2 == OPK_OPC_LOADAS || o2 == OPK_OPC_LOADAV) && a >= 1 && a <= depth &&
            a < ULI_XMAXDEPTH &&
            (a == 1 ? op(pos + 4) == OPK_OPC_XCHGT && op(pos + 5) == OPK_OPC_POPT
                    : op(pos + 4) == OPK_OPC_XCHG && argv(pos + 4) == a + 1 &&
                          op(pos + 6) == OPK_OPC_POP && argv(pos + 6) == a)) {
          ok = add(o2 == OPK_OPC_LOADAS ? ULI_XLELEM : ULI_XGELEM, argv(pos + 2), a, 1, a);
          pos += a == 1 ? 6 : 8;
          break;
        }
        // loadint n + storeas / storeav a + pop n (n = 1: popt): a[...] = value, the end.
        if ((o2 == OPK_OPC_STOREAS || o2 == OPK_OPC_STOREAV) && a >= 1 && depth == a + 1 &&
            (a == 1 ? op(pos + 4) == OPK_OPC_POPT
                    : op(pos + 4) == OPK_OPC_POP && argv(pos + 4) == a)) {
          maxd = std::max(maxd, depth + 1);
          s->end = ULI_XESTORE;
          s->n = static_cast<uint8_t>(a);
          s->dlocal = o2 == OPK_OPC_STOREAS;
          s->dst = argv(pos + 2);
          pos += a == 1 ? 5 : 6;
          goto end;
        }
        ok = add(ULI_XINT, a, 0, 1);
        pos += 2;
        break;
      }
      case OPK_OPC_LOADDBL: ok = add(ULI_XDBL, a, 0, 1), pos += 2; break;
      case OPK_OPC_LOADCHR:
        ok = add(ULI_XCHR, static_cast<int8_t>(a & 0xFF), 0, 1), pos += 2;
        break;
      case OPK_OPC_LOADIV: ok = add(ULI_XMEMBER, a, 2, 1), pos += 2; break;
      case OPK_OPC_LOADSTR: ok = add(ULI_XSTR, a, 0, 1), pos += 2; break;
      case OPK_OPC_CAST:
        if (a != ULI_INT && a != ULI_DBL) return false;
        ok = add(a == ULI_INT ? ULI_XTOINT : ULI_XTODBL, 0, 1, 1), pos += 2;
        break;
      case OPK_OPC_STORES:
      case OPK_OPC_STOREV:
        if (!below(1 - depth) || depth != 1) return false;
        s->end = ULI_XSTORE;
        s->dlocal = o == OPK_OPC_STORES;
        s->dst = a;
        pos += 2;
        // v++ and v-- as the compiler writes them: the value before the step is loaded and
        // dropped again (loads v + decr / incr + popt), which cannot fail where the statement's
        // pushes fit; the statement takes it along.
        if (op(pos) == (s->dlocal ? OPK_OPC_LOADS : OPK_OPC_LOADV) && argv(pos) == a &&
            (op(pos + 2) == OPK_OPC_DECR || op(pos + 2) == OPK_OPC_INCR) &&
            op(pos + 3) == OPK_OPC_POPT)
          pos += 4;
        goto end;
      case OPK_OPC_SWAP:
        if (a < 2 || a > depth) return false;
        ok = add(ULI_XSWAPN, 0, a, a, a), pos += 2;
        break;
      case OPK_OPC_CALLS:
        // A string comparison whose result takes the place of its two arguments (calls + xchg
        // 3 + pop 2) compares in place.
        if (op(pos + 2) == OPK_OPC_XCHG && argv(pos + 2) == 3 && op(pos + 4) == OPK_OPC_POP &&
            argv(pos + 4) == 2) {
          static const std::array<int, ULI_NSTRCMP> nums = [] {
            std::array<int, ULI_NSTRCMP> t{};
            for (int i = 0; i < ULI_NSTRCMP; i++) t[i] = opk_findsysfunc(uli_strcmps[i].name);
            return t;
          }();
          const auto f = std::find(nums.begin(), nums.end(), a);
          if (f != nums.end()) {
            ok = add(ULI_XSTRCMP, a, 2, 1, static_cast<int>(f - nums.begin()));
            pos += 6;
            break;
          }
        }
        // The arguments of a system function: the values are pushed, the call runs on its own.
        if (!depth) return false;
        s->end = ULI_XPUSH;
        s->n = s->pushed = static_cast<uint8_t>(depth);
        goto end;
      case OPK_OPC_JUMPZ:
      case OPK_OPC_JUMPNZ:
        if (!below(1 - depth) || depth != 1) return false;
        s->end = ULI_XTEST;
        s->jnz = o == OPK_OPC_JUMPNZ;
        s->target = a;
        pos += 2;
        goto end;
      default: {
        const uint8_t x = o >= 0 && o < OPK_NOPCODE ? xopof[o] : 0;
        if (!x) return false;
        const int pops = x >= ULI_XNEG ? (x == ULI_XSWAP ? 2 : 1) : 2;
        ok = add(x, 0, pops, x == ULI_XSWAP ? 2 : 1);
        pos += 1;
      }
    }
    if (!ok) return false;
  }
end:
  // A moving load takes the value of the variable that the statement stores into, which nothing
  // else in it names: the store fills the emptied slot at once, as if the load had copied.
  // Arguments of a few leaves and operators run faster as fused opcodes (the statement has a
  // fixed cost of its own); only element and member reads and longer expressions are taken.
  s->nstk = static_cast<uint8_t>(nstk);
  if (s->end == ULI_XPUSH && ni < 5 && std::none_of(it, it + ni, [](const UliXItem &x) {
        return x.op == ULI_XLELEM || x.op == ULI_XGELEM || x.op == ULI_XMEMBER;
      }))
    return false;
  if (movelocal >= 0) {
    if (s->end != ULI_XSTORE || movelocal != s->dlocal || movev != s->dst) return false;
    int named = 0;
    for (int i = 0; i < ni; i++)
      named += it[i].v == movev && (it[i].op == (movelocal ? ULI_XLVAR : ULI_XGVAR) ||
                                    it[i].op == (movelocal ? ULI_XLELEM : ULI_XGELEM));
    if (named != 1) return false;
  }
  ends(s, k, pos, maxd, s->end == ULI_XTEST);
  for (int i = 0; i < ni; i++) {
    const uint8_t x = it[i].op;
    if (x == ULI_XLVAR || x == ULI_XGVAR || x == ULI_XLELEM || x == ULI_XGELEM)
      namevar(s, x == ULI_XLVAR || x == ULI_XLELEM, it[i].v);
  }
  if (s->end == ULI_XSTORE || s->end == ULI_XESTORE) namevar(s, s->dlocal, s->dst);
  s->gneed = std::max(nstk, s->maxglob + 1 + nstk);
  if (s->locals) {
    s->lneed = -s->lowloc;
    s->dneed = s->maxloc + 1 + nstk;
  }
  // The items as they run: the subscripts of an element and the right operand of a binary
  // opcode, when leaves, are read in place (the leaf forms); then the end.
  s->first = static_cast<uint32_t>(out.size());
  int run = 0;  // leaves at the end of the items so far, none of them taken by another item
  for (int i = 0; i < ni; i++) {
    const UliXItem x = it[i];
    if ((x.op == ULI_XLELEM || x.op == ULI_XGELEM) && run >= x.n &&
        std::all_of(out.end() - x.n, out.end(), [](const UliXItem &l) {
          return l.op == ULI_XLVAR || l.op == ULI_XGVAR || l.op == ULI_XINT;
        })) {
      out.insert(out.end() - x.n, UliXItem{static_cast<uint8_t>(x.op + 2), x.n, x.v});
      run = 0;
    } else if (x.op >= ULI_XADD && x.op <= ULI_XGT && run >= 1) {
      const UliXItem leaf = out.back();
      out.back() = UliXItem{static_cast<uint8_t>(x.op + ULI_XLEAF), leaf.op, leaf.v};
      run = 0;
    } else {
      out.push_back(x);
      run = x.op >= ULI_XLVAR && x.op <= ULI_XSTR ? run + 1 : 0;
    }
  }
  out.push_back(UliXItem{ULI_XEND, 0, 0});
  return true;
}

// The call or return form (UliCallForm) that starts at k in the checked code of sp with nfunc
// functions; false for none.
bool callform(const StmtParser &sp, int k, const std::vector<UliFuncDesc> &funcs, UliCallForm *f) {
  int d = 0, maxd = 0, pos = k;
  bool ops = false;
  for (;; f->n++) {
    int o = sp.op(pos);
    UliTerm t;
    if (o == OPK_OPC_LOADS || o == OPK_OPC_LOADV || o == OPK_OPC_LOADINT) {
      t.kind = o == OPK_OPC_LOADINT ? ULI_TCONST : ULI_TVAR;
      t.local = o == OPK_OPC_LOADS;
      t.v = sp.argv(pos);
      maxd = std::max(maxd, ++d);
      pos += 2;
    } else if (o == OPK_OPC_ADD || o == OPK_OPC_SUB || o == OPK_OPC_MUL || o == OPK_OPC_DIV ||
               o == OPK_OPC_DIVR) {
      if (d != 2) return false;  // left-deep only: term (term op)*
      t.v = o;
      d--;
      ops = true;
      pos++;
    } else {
      break;
    }
    if (f->n == ULI_FMAXITEMS) return false;
    f->items[f->n] = t;
  }
  if (!f->n) return false;
  if (sp.op(pos) == OPK_OPC_RET && d == 1) {
    f->ret = 1;
    f->steps = f->n;  // the items and the ret, after the first
    f->spmax = ULI_STACKMAX - maxd;
  } else {
    f->swap = !ops && f->n == 2 && sp.op(pos) == OPK_OPC_XCHGT;
    pos += f->swap;
    const int fn = sp.argv(pos);
    if (ops || sp.op(pos) != OPK_OPC_CALLU || fn < 0 || fn >= static_cast<int>(funcs.size()))
      return false;
    f->func = funcs[fn].start;
    f->next = pos + 2;
    f->steps = f->n + f->swap;  // the other arguments, the xchgt and the callu
    f->spmax = ULI_STACKMAX - f->n - 1;
  }
  for (int i = 0; i < f->n; i++)
    if (f->items[i].kind == ULI_TVAR) namevar(f, f->items[i].local, f->items[i].v);
  return true;
}

// The shape number (ULI_SHAPES) of statement s, -1 when it names a global or has no shape with
// labels of its own.
int stmtshape(const UliStmt &s) {
  if (!s.locals || s.maxglob >= 0) return -1;
  auto shape = [](const UliOperand &o) { return osh(o.t1.kind, o.op >= 0 ? o.t2.kind : 0); };
  int sa = shape(s.a),
      sb = s.kind == ULI_SCMP || s.kind == ULI_SESTORE || s.kind == ULI_SFOR ? shape(s.b) : 0;
  for (int i = 0; i < NSHAPES; i++)
    if (shapes[i].kind == s.kind && shapes[i].sa == sa && shapes[i].sb == sb) return i;
  return -1;
}
}  // namespace

namespace {
// The form of the dispatch loop that starts at k of the checked code (a statement form, a for
// loop's step with its condition, a call or return form), marked there (the argument item after
// its first opcode holds its number); false for none. Where the load's own sequence covers the
// whole statement (v++ and v = v + text) it stands; a moving load starts only v = v op w.
bool loopform(UliProgram *p, StmtParser &sp, int k) {
  UliInstr *c = p->code.data();
  auto mark = [&](unsigned idx, uint8_t disp) {
    c[k].disp = disp;
    c[k + 1].hint = static_cast<uint8_t>(idx & 0xFF);
    c[k + 1].disp = static_cast<uint8_t>(idx >> 8);
    return true;
  };
  if (p->stmts.size() >= 0x10000) return false;
  // A statement form, under the dispatch index of its shape or of its kind.
  auto addstmt = [&](const UliStmt &s) {
    try {
      p->stmts.push_back(s);
    } catch (const std::bad_alloc &) {
      return false;  // the opcodes run as they stand
    }
    auto idx = static_cast<unsigned>(p->stmts.size() - 1);
    int sh = stmtshape(s);
    return mark(idx,
                static_cast<uint8_t>(sh < 0 ? D_STMT + (s.kind - 1) * STMTCOPIES + idx % STMTCOPIES
                                            : D_SHAPE + sh));
  };
  const bool load = c[k].value == OPK_OPC_LOADS || c[k].value == OPK_OPC_LOADV;
  if (c[k].hint == HL_POSTINCR || c[k].hint == HL_MOVEINCR) {
    // The step of a for loop with its condition.
    UliStmt s;
    if (!sp.forstep(k, &s)) return false;
    s.fallback = c[k].disp;
    return addstmt(s);
  }
  if (load && c[k].hint == HL_APPEND) return false;
  UliStmt s;
  const bool moving = c[k].value == OPK_OPC_LOADSD || c[k].value == OPK_OPC_LOADVD;
  if (moving ? !sp.movestmt(k, &s) : !sp.stmt(k, &s)) {
    // Else a call or a return of variables and constants.
    UliCallForm f;
    if (moving || p->cforms.size() >= 0x10000 || !callform(sp, k, p->functions, &f)) return false;
    f.fallback = c[k].disp;
    try {
      p->cforms.push_back(f);
    } catch (const std::bad_alloc &) {
      return false;  // the opcodes run as they stand
    }
    auto idx = static_cast<unsigned>(p->cforms.size() - 1);
    return mark(idx, static_cast<uint8_t>(f.ret ? D_RETF : D_CALLF));
  }
  sp.forstepby(k, &s);  // an assignment that steps a for loop takes its condition along
  s.fallback = c[k].disp;
  return addstmt(s);
}

// The positions of the checked code where an expression statement starts that leads, through the
// expression statements after it (and the targets of their jumps), back to itself or on through
// at least two more, and the statements such a chain goes on with: chains that the typed forms
// run without going back to the dispatch loop. Elsewhere the shorter forms of the loop do
// better.
std::vector<uint8_t> inloops(const UliProgram *p, const StmtParser &sp) {
  const size_t size = p->code.size();
  const int n = static_cast<int>(size);
  std::vector<int32_t> succ(2 * size, -1);
  std::vector<uint8_t> plain(size, 0), out(size, 0);
  std::vector<UliXItem> scratch;
  for (int k = 0; k + 1 < n; k++) {
    UliXStmt xs;
    scratch.clear();
    if (p->code[k].kind != 0 || !sp.xstmt(k, &xs, scratch)) continue;
    plain[k] = 1;
    succ[2 * k] = xs.nfinal;
    succ[2 * k + 1] = xs.end == ULI_XTEST ? xs.tfinal : -1;
  }
  for (int k = 0; k < n; k++) {
    if (!plain[k]) continue;
    // A walk of at most three statements from k.
    int seen[4] = {k}, nseen = 1, stack[8] = {k}, ns = 1;
    bool chain = false;
    while (ns && !chain) {
      const int at = stack[--ns];
      for (int j = 0; j < 2 && !chain; j++) {
        const int32_t s = succ[2 * at + j];
        if (s < 0 || s >= n || !plain[s]) continue;
        if (s == k || nseen == 3) {
          chain = true;
          break;
        }
        if (std::find(seen, seen + nseen, s) != seen + nseen) continue;
        seen[nseen++] = s;
        if (ns < 8) stack[ns++] = s;
      }
    }
    out[k] = chain;
  }
  // The statements a chain goes on with belong to it.
  std::vector<int> work;
  for (int k = 0; k < n; k++)
    if (out[k]) work.push_back(k);
  while (!work.empty()) {
    const int at = work.back();
    work.pop_back();
    for (int j = 0; j < 2; j++) {
      const int32_t s = succ[2 * at + j];
      if (s >= 0 && s < n && plain[s] && !out[s]) {
        out[s] = 1;
        work.push_back(s);
      }
    }
  }
  return out;
}

// The expression statement (UliXStmt) that starts at k of the program's checked code, marked
// there (UliProgram::xpos holds its number); false for none.
bool xform(UliProgram *p, const StmtParser &sp, int k) {
  UliInstr *c = p->code.data();
  UliXStmt xs;
  const size_t nitems = p->xitems.size();
  try {
    if (p->xpos.empty()) p->xpos.assign(p->code.size(), -1);
    if (p->xstmts.size() >= 0x10000 || !sp.xstmt(k, &xs, p->xitems)) return false;
    xs.fallback = c[k].disp;
    p->xstmts.push_back(xs);
  } catch (const std::bad_alloc &) {
    p->xitems.resize(nitems);
    return false;  // the opcodes run as they stand
  }
  auto idx = static_cast<unsigned>(p->xstmts.size() - 1);
  c[k].disp = static_cast<uint8_t>(D_XSTMT + idx % STMTCOPIES);
  p->xpos[k] = static_cast<int32_t>(idx);
  return true;
}
}  // namespace

void uli_fusehints(UliProgram *p) {
  const int n = static_cast<int>(p->code.size());
  UliInstr *c = p->code.data();
  p->single = uli_singleops != 0;
  p->stmts.clear();
  p->cforms.clear();
  p->xstmts.clear();
  p->xitems.clear();
  p->qins.clear();
  p->xpos.clear();
  if (p->single) {
    for (int k = 0; k < n; k++) {
      c[k].hint = HL_NONE;
      c[k].disp = c[k].kind == 0 ? static_cast<uint8_t>(c[k].value) : 0;
    }
    return;
  }
  for (int k = 0; k < n; k++) {
    c[k].hint = c[k].kind == 0 ? fusehint(c, n, k) : uint8_t{HL_NONE};
    c[k].disp = c[k].kind == 0 ? dispindex(c[k].value, c[k].hint) : 0;
  }
  StmtParser sp{c, n};
  std::vector<uint8_t> loops;
  try {
    loops = inloops(p, sp);
  } catch (const std::bad_alloc &) {
    loops.assign(0, 0);  // the forms as before
  }
  // The forms of the loop where the code has one, an expression statement where it has none;
  // where a chain of expression statements runs, the expression statement first (its typed
  // form goes on with the statements after it), the loop's form its fallback.
  for (int k = 0; k + 1 < n; k++) {
    if (c[k].kind != 0) continue;
    const bool had = loopform(p, sp, k);
    if (!had || (!loops.empty() && loops[k])) xform(p, sp, k);
  }
}
