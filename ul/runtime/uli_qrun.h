// Typed forms of the expression statements, private: their run, one instantiation for the
// step budget counted (a test's or a fuzzer's: uli_qrunlim.cpp) and one for none (uli_qrun.cpp),
// each in a file of its own so that neither compiler run has both copies of the loop to optimise
// (under the sanitizers each copy takes the better part of a minute).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "uli_fuse.h"
#include "uli_int.h"

// The runs of uli_qrun and the changes of the stack depth or frame base in them, counted (both
// instantiations, one count): a statement found to fit the depth and the base of one count is
// not checked again in it (UliXStmt::epoch).
extern uint64_t uli_qepochs;
// The statement without a typed form that stands where there is no expression statement.
extern UliXStmt uli_qnone;

namespace {

// Register of a typed form.
union QReg {
  int32_t i;
  double d;
  const char *s;
};

// The order of a and b as the mask's bit number: 0 below, 1 equal, 2 above.
ULI_HOT int order(int32_t a, int32_t b) { return (a >= b) + (a > b); }
ULI_HOT int order(double x, double y) {
  const double t = std::fabs(x * 1e-7);
  return (x + t >= y) + (x - t > y);  // NaN: below
}
ULI_HOT int order(const char *a, const char *b) {
  const int c = std::strcmp(a ? a : "", b ? b : "");
  return (c >= 0) + (c > 0);
}

// Whether the statement s can start at stack depth sp and frame base fb with the budget (its
// steps after the first opcode).
template <bool LIMITED>
ULI_HOT bool enters(const UliXStmt &s, int sp, int fb, uint64_t budget) {
  return sp <= s.spmax && sp >= s.gneed && fb >= s.lneed && sp - fb >= s.dneed &&
         (!LIMITED || budget >= s.steps);
}

// The opcodes between statements that a chain of typed forms runs itself (the call of a system
// function, its result taking the place of its arguments, dropped cells, jumps), where they cannot
// fail but in the system function; the opcode at pc. 0 when none of them is there or it could
// fail (the loop then runs it), with the state as before; 1 when it ran; -1 when a system
// function stopped the program (pc at its calls).
template <bool LIMITED>
int between(UliProgram *p, UliCell *cells, int32_t *pc, int *sp, uint64_t *budget) {
  const int ncode = static_cast<int>(p->code.size());
  const UliInstr *c = p->code.data() + *pc;
  if (*pc >= ncode || c->kind != 0 || (LIMITED && *budget == 0)) return 0;
  const int32_t a = *pc + 1 < ncode ? c[1].value : 0;
  auto next = [&](int k) { return *pc + k < ncode && c[k].kind == 0 ? c[k].value : -1; };
  switch (c->value) {
    case OPK_OPC_JUMP:
      *pc = a;
      if (LIMITED) *budget -= 1;
      return 1;
    case OPK_OPC_CALLS: {
      // As the loop's handler table runs it, the program's depth, counter and budget told.
      p->stack.depth = *sp;
      p->pc = *pc;
      if (LIMITED) uli_stepbudget = static_cast<long>(*budget - 1);
      const int rc = uli_opcalls(p);
      if (LIMITED) *budget = static_cast<uint64_t>(uli_stepbudget);
      *sp = p->stack.depth;
      if (rc < 0) return -1;
      *pc = p->pc;
      return 1;
    }
    case OPK_OPC_POP:
      if (a < 0 || a > *sp) return 0;
      for (UliCell *v = cells + *sp - a, *e = cells + *sp; v < e; v++)
        if (v->ptr) uli_cellclear(v);
      *sp -= a;
      *pc += 2;
      if (LIMITED) *budget -= 1;
      return 1;
    case OPK_OPC_XCHGT:
      // xchgt + popt: the result in place of its one argument.
      if (next(1) != OPK_OPC_POPT || (LIMITED && *budget < 2) || *sp < 2) return 0;
      uli_moveinto(cells + *sp - 2, cells + *sp - 1);
      *sp -= 1;
      *pc += 2;
      if (LIMITED) *budget -= 2;
      return 1;
    case OPK_OPC_XCHG: {
      // xchg m + pop m - 1: the result in place of its m - 1 arguments.
      if (a < 2 || a > *sp || next(2) != OPK_OPC_POP || c[3].value != a - 1 ||
          (LIMITED && *budget < 2))
        return 0;
      UliCell *t = cells + *sp - 1, *dst = t - (a - 1);
      for (UliCell *v = dst + 1; v < t; v++)
        if (v->ptr) uli_cellclear(v);
      uli_moveinto(dst, t);
      *sp -= a - 1;
      *pc += 4;
      if (LIMITED) *budget -= 2;
      return 1;
    }
    default: return 0;
  }
}

// The expression statement at position pc of the program's code; a statement without a typed
// form (qnone) where there is none. Where a typed form goes on is looked up once and kept
// (UliXStmt::succ): the code's marks of expression statements never change after the load.
UliXStmt *xat(UliProgram *p, int pc) {
  if (pc >= static_cast<int>(p->code.size())) return &uli_qnone;
  const int32_t xi = p->xpos.empty() ? -1 : p->xpos[pc];
  return xi < 0 ? &uli_qnone : &p->xstmts[xi];
}

}  // namespace

namespace {

// The run of uli_qrun; LIMITED: the step budget counts (a test's or a fuzzer's), else it is
// unlimited and nothing counts it.
template <bool LIMITED>
QRes qrun(UliProgram *p, UliXStmt *first, UliCell *cells, int sp, int fb, uint64_t budget) {
  static const void *const go[Q_COUNT] = {
#define ULI_QLABEL(N) &&q_##N,
      ULI_QOPS(ULI_QLABEL)
#undef ULI_QLABEL
  };
  UliXStmt *s = first, *n;
  UliCell *const glob = cells, *const loc = cells + (fb < 0 ? 0 : fb);
  if (!enters<LIMITED>(*s, sp, fb, budget)) return {-1, sp, budget};
  uint64_t epoch = ++uli_qepochs;
  s->epoch = epoch;
  QReg r[256];
  // (The typed forms are made in the loop only, never while this runs: the block stays.)
  const UliQIns *const qbase = p->qins.data();
  const UliQIns *q = qbase + s->qfirst;
  bool taken = false;
  int32_t pc = -1;
#define ULI_QCELL(Q) (((Q).b ? glob : loc) + (Q).x)
#define ULI_QNEXT goto *go[(++q)->op]
#define ULI_QMISS goto miss
  goto *go[q->op];

  // Loads: a variable's value (guarded by its type), a subscript's int image, a constant.
q_LVI : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_INT) ULI_QMISS;
  r[q->d].i = c->ival;
  ULI_QNEXT;
}
q_LVD : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_DBL) ULI_QMISS;
  r[q->d].d = c->real;
  ULI_QNEXT;
}
q_LVS : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_STR) ULI_QMISS;
  r[q->d].s = static_cast<const char *>(c->ptr);
  ULI_QNEXT;
}
q_LVC : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_CHAR) ULI_QMISS;
  r[q->d].i = c->chr;
  ULI_QNEXT;
}
q_LVX : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_INT && c->type != ULI_DBL) ULI_QMISS;
  r[q->d].i = c->ival;
  ULI_QNEXT;
}
q_LSI : {
  const UliCell *c = cells + sp + q->x;
  if (c->type != ULI_INT) ULI_QMISS;
  r[q->d].i = c->ival;
  ULI_QNEXT;
}
q_LSD : {
  const UliCell *c = cells + sp + q->x;
  if (c->type != ULI_DBL) ULI_QMISS;
  r[q->d].d = c->real;
  ULI_QNEXT;
}
q_LKI:
  r[q->d].i = q->x;
  ULI_QNEXT;
q_LKD:
  r[q->d].d = q->k;
  ULI_QNEXT;
q_LKS:
  r[q->d].s = q->s;
  ULI_QNEXT;

  // Element reads: one, two or n subscripts.
#define ULI_QELEM(N, T, GET) \
  q_LE1##N : { \
    const UliCell *c = uli_direct(ULI_QCELL(*q), r[q->a].i); \
    if (!c || c->type != T) ULI_QMISS; \
    GET; \
    ULI_QNEXT; \
  } \
  q_LE2##N : { \
    const UliCell *c = uli_direct(ULI_QCELL(*q), r[q->a].i); \
    if (!c || !(c = uli_direct(c, r[q->r[0]].i)) || c->type != T) ULI_QMISS; \
    GET; \
    ULI_QNEXT; \
  } \
  q_LEN##N : { \
    const UliCell *c = ULI_QCELL(*q); \
    for (int k = 0; k < q->a; k++) \
      if (!(c = uli_direct(c, r[q->r[k]].i))) ULI_QMISS; \
    if (c->type != T) ULI_QMISS; \
    GET; \
    ULI_QNEXT; \
  }
  ULI_QELEM(I, ULI_INT, r[q->d].i = c->ival)
  ULI_QELEM(D, ULI_DBL, r[q->d].d = c->real)
  ULI_QELEM(S, ULI_STR, r[q->d].s = static_cast<const char *>(c->ptr))
#undef ULI_QELEM
  // A character of a string at the last subscript (0 at or beyond its end).
#define ULI_QCHAR(C, I) \
  do { \
    const int32_t at = (I); \
    if (!(C) || (C)->type != ULI_STR || at < 0 || at > ULI_MAXSUB) ULI_QMISS; \
    r[q->d].i = \
        static_cast<size_t>(at) < uli_textlen(C) ? static_cast<const int8_t *>((C)->ptr)[at] : 0; \
  } while (0)
  // One subscript from an int variable plus a constant (b: bit 0 the array's variable global,
  // bit 1 the subscript's; y: the subscript's variable, the constant in its upper half).
#define ULI_QELEMV(N, GET) \
  q_LE1V##N : { \
    const UliCell *sv = ((q->b & 2) ? glob : loc) + static_cast<int32_t>(q->y); \
    if (sv->type != ULI_INT) ULI_QMISS; \
    const int32_t i = \
        static_cast<int32_t>(static_cast<uint32_t>(sv->ival) + static_cast<uint32_t>(q->y >> 32)); \
    const UliCell *c = ((q->b & 1) ? glob : loc) + q->x; \
    GET; \
    ULI_QNEXT; \
  }
  ULI_QELEMV(I, if (!(c = uli_direct(c, i)) || c->type != ULI_INT) ULI_QMISS; r[q->d].i = c->ival)
  ULI_QELEMV(D, if (!(c = uli_direct(c, i)) || c->type != ULI_DBL) ULI_QMISS; r[q->d].d = c->real)
  ULI_QELEMV(S, if (!(c = uli_direct(c, i)) || c->type != ULI_STR) ULI_QMISS;
             r[q->d].s = static_cast<const char *>(c->ptr))
  ULI_QELEMV(C, ULI_QCHAR(c, i))
#undef ULI_QELEMV
q_LE1C : {
  const UliCell *c = ULI_QCELL(*q);
  ULI_QCHAR(c, r[q->a].i);
  ULI_QNEXT;
}
q_LE2C : {
  const UliCell *c = uli_direct(ULI_QCELL(*q), r[q->a].i);
  ULI_QCHAR(c, r[q->r[0]].i);
  ULI_QNEXT;
}
q_LENC : {
  const UliCell *c = ULI_QCELL(*q);
  for (int k = 0; k + 1 < q->a && c; k++) c = uli_direct(c, r[q->r[k]].i);
  ULI_QCHAR(c, r[q->r[q->a - 1]].i);
  ULI_QNEXT;
}
#undef ULI_QCHAR

q_LM : {
  // A member through the host's value hook: its type as recorded (a failing hook stops the
  // program at the opcodes' loadiv).
  UliIdxVal v;
  v.type = ULI_VOID;
  if (!uli_idxhooks.loadivval || uli_idxhooks.loadivval(r[q->b].i, r[q->a].i, q->x, &v) != 0 ||
      v.type != q->r[0])
    ULI_QMISS;
  if (v.type == ULI_INT)
    r[q->d].i = v.i;
  else
    r[q->d].d = v.d;
  ULI_QNEXT;
}

// Int arithmetic (32-bit wrap-around; a zero divisor gives the statement back).
#define ULI_QINT(N, EXPR) \
  q_##N##II : { \
    const int32_t a = r[q->a].i, b = r[q->b].i; \
    EXPR; \
    ULI_QNEXT; \
  } \
  q_##N##KI : { \
    const int32_t a = r[q->a].i, b = q->x; \
    EXPR; \
    ULI_QNEXT; \
  }
// The int operations, for every operand shape (ULI_QINT: registers or a constant; ULI_QINTV: a
// variable).
#define ULI_QINTOPS(M) \
  M(ADD, r[q->d].i = ULI_QU(+)) \
  M(SUB, r[q->d].i = ULI_QU(-)) \
  M(MUL, r[q->d].i = ULI_QU(*)) \
  M(DIV, if (!b) ULI_QMISS; r[q->d].i = a == INT32_MIN && b == -1 ? a : a / b) \
  M(REM, if (!b) ULI_QMISS; r[q->d].i = a == INT32_MIN && b == -1 ? 0 : a % b) \
  M(AND, r[q->d].i = a & b) \
  M(OR, r[q->d].i = a | b) \
  M(XOR, r[q->d].i = a ^ b) \
  M(SHL, r[q->d].i = static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31))) \
  M(SHR, r[q->d].i = a >> (b & 31))
#define ULI_QU(E) static_cast<int32_t>(static_cast<uint32_t>(a) E static_cast<uint32_t>(b))
#define ULI_QINTV(N, EXPR) \
  q_##N##IV : { \
    const UliCell *c = ULI_QCELL(*q); \
    if (c->type != ULI_INT) ULI_QMISS; \
    const int32_t a = r[q->a].i, b = c->ival; \
    EXPR; \
    ULI_QNEXT; \
  }
  ULI_QINTOPS(ULI_QINTV)
#undef ULI_QINTV
  ULI_QINTOPS(ULI_QINT)
#undef ULI_QU
#undef ULI_QINT
#undef ULI_QINTOPS

  // Double arithmetic (a zero divisor gives the statement back).
#define ULI_QDBL(N, EXPR) \
  q_##N##DD : { \
    const double a = r[q->a].d, b = r[q->b].d; \
    EXPR; \
    ULI_QNEXT; \
  } \
  q_##N##KD : { \
    const double a = r[q->a].d, b = q->k; \
    EXPR; \
    ULI_QNEXT; \
  }
#define ULI_QDBLV(N, EXPR) \
  q_##N##DV : { \
    const UliCell *c = ULI_QCELL(*q); \
    if (c->type != ULI_DBL) ULI_QMISS; \
    const double a = r[q->a].d, b = c->real; \
    EXPR; \
    ULI_QNEXT; \
  }
  ULI_QDBLV(ADD, r[q->d].d = a + b)
  ULI_QDBLV(SUB, r[q->d].d = a - b)
  ULI_QDBLV(MUL, r[q->d].d = a * b)
  ULI_QDBLV(DIV, if (b == 0.0) ULI_QMISS; r[q->d].d = a / b)
#undef ULI_QDBLV
  ULI_QDBL(ADD, r[q->d].d = a + b)
  ULI_QDBL(SUB, r[q->d].d = a - b)
  ULI_QDBL(MUL, r[q->d].d = a * b)
  ULI_QDBL(DIV, if (b == 0.0) ULI_QMISS; r[q->d].d = a / b)
#undef ULI_QDBL

  // Comparisons: the relation's outcome as an int 0 or 1.
q_CMPII:
  r[q->d].i = q->x >> order(r[q->a].i, r[q->b].i) & 1;
  ULI_QNEXT;
q_CMPKI:
  r[q->d].i = q->b >> order(r[q->a].i, q->x) & 1;
  ULI_QNEXT;
q_CMPDD:
  r[q->d].i = q->x >> order(r[q->a].d, r[q->b].d) & 1;
  ULI_QNEXT;
q_CMPKD:
  r[q->d].i = q->b >> order(r[q->a].d, q->k) & 1;
  ULI_QNEXT;
q_CMPSS:
  r[q->d].i = q->x >> order(r[q->a].s, r[q->b].s) & 1;
  ULI_QNEXT;
  // A register against a variable (its mask in r[0]).
q_CMPIV : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_INT) ULI_QMISS;
  r[q->d].i = q->r[0] >> order(r[q->a].i, c->ival) & 1;
  ULI_QNEXT;
}
q_CMPDV : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_DBL) ULI_QMISS;
  r[q->d].i = q->r[0] >> order(r[q->a].d, c->real) & 1;
  ULI_QNEXT;
}
q_CMPSV : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_STR) ULI_QMISS;
  r[q->d].i = q->r[0] >> order(r[q->a].s, static_cast<const char *>(c->ptr)) & 1;
  ULI_QNEXT;
}

  // Unary operations and conversions.
q_NEGI:
  r[q->d].i = static_cast<int32_t>(0u - static_cast<uint32_t>(r[q->a].i));
  ULI_QNEXT;
q_NEGD:
  r[q->d].d = -r[q->a].d;
  ULI_QNEXT;
q_INCI:
  r[q->d].i = static_cast<int32_t>(static_cast<uint32_t>(r[q->a].i) + 1u);
  ULI_QNEXT;
q_DECI:
  r[q->d].i = static_cast<int32_t>(static_cast<uint32_t>(r[q->a].i) - 1u);
  ULI_QNEXT;
q_INCD:
  r[q->d].d = r[q->a].d + 1;
  ULI_QNEXT;
q_DECD:
  r[q->d].d = r[q->a].d - 1;
  ULI_QNEXT;
q_NOTI:
  r[q->d].i = r[q->a].i == 0;
  ULI_QNEXT;
q_NOTD:
  r[q->d].i = r[q->a].d == 0.0;
  ULI_QNEXT;
q_NOTS:
  r[q->d].i = !r[q->a].s || !*r[q->a].s;
  ULI_QNEXT;
q_BNOTI:
  r[q->d].i = ~r[q->a].i;
  ULI_QNEXT;
q_ITOD:
  r[q->d].d = r[q->a].i;
  ULI_QNEXT;
q_DTOI:
  r[q->d].i = ul_dbltoint(r[q->a].d);
  ULI_QNEXT;
q_STRCMP : {
  // Argument 1 in a, argument 2 in b, the runtime's own comparison in the handler table.
  const UliStrCmp &f = uli_strcmps[q->x];
  if (uli_systable[q->y] != f.fn) ULI_QMISS;
  const int c = f.cmp(r[q->a].s ? r[q->a].s : "", r[q->b].s ? r[q->b].s : "");
  r[q->d].i = c < 0 ? -1 : c > 0 ? 1 : 0;
  ULI_QNEXT;
}

  // Stores into a variable.
q_STVI:
  uli_putint(ULI_QCELL(*q), r[q->a].i);
  goto stored;
q_STVD:
  uli_putdbl(ULI_QCELL(*q), r[q->a].d);
  goto stored;
q_STVCH:
  uli_setchr(ULI_QCELL(*q), r[q->a].i & 0xFF);
  goto stored;
q_STVS : {
  XVal v;
  v.s = r[q->a].s;
  v.t = XT_STR;
  uli_xput(ULI_QCELL(*q), v, nullptr);
  goto stored;
}
q_STVC : {
  XVal v;
  v.s = q->s;
  v.t = XT_CSTR;
  UliCell *c = ULI_QCELL(*q);
  bool fail;
  char *text = uli_xtextfor(c, v, &fail);
  if (fail) ULI_QMISS;
  uli_xput(c, v, text);
  goto stored;
}
  // Stores into an element (that exists, or fits into its array's block).
q_STEI:
q_STED:
q_STES : {
  UliCell *const var = ULI_QCELL(*q), *c = var;
  const int n = q->d;
  for (int k = 0; k + 1 < n && c; k++) c = uli_direct(c, r[q->r[k]].i);
  const int32_t i = r[q->r[n - 1]].i;
  UliCell *el;
  if (c && uli_storefits(c, i)) {
    el = uli_fittingslot(c, i);
  } else {
    // Arrays to grow or levels to make on the way, as the store opcode does.
    int32_t subs[8];
    for (int k = 0; k < n; k++) subs[k] = r[q->r[k]].i;
    bool failed;
    if (!(el = uli_storepath(var, subs, n, &failed))) {
      if (!failed) ULI_QMISS;
      return {uli_estorepc(p, *s), sp, LIMITED ? budget - (s->steps - 1) : budget, 1};
    }
  }
  if (q->op == Q_STEI) {
    uli_putint(el, r[q->a].i);
  } else if (q->op == Q_STED) {
    uli_putdbl(el, r[q->a].d);
  } else {
    XVal v;
    v.s = r[q->a].s;
    v.t = XT_STR;
    uli_xput(el, v, nullptr);
  }
  goto stored;
}

  // Tests and the comparisons that decide the jump.
q_TESTI:
  taken = (r[q->a].i == 0) != (s->jnz != 0);
  goto tested;
q_TESTD:
  taken = (r[q->a].d == 0.0) != (s->jnz != 0);
  goto tested;
q_TESTS:
  taken = (!r[q->a].s || !*r[q->a].s) != (s->jnz != 0);
  goto tested;
q_BRII:
  taken = q->x >> order(r[q->a].i, r[q->b].i) & 1;
  goto tested;
q_BRKI:
  taken = q->b >> order(r[q->a].i, q->x) & 1;
  goto tested;
q_BRDD:
  taken = q->x >> order(r[q->a].d, r[q->b].d) & 1;
  goto tested;
q_BRKD:
  taken = q->b >> order(r[q->a].d, q->k) & 1;
  goto tested;
q_BRSS:
  taken = q->x >> order(r[q->a].s, r[q->b].s) & 1;
  goto tested;
  // The same against a variable (mask in d), and a variable against a constant or another
  // variable (the first in b bit 0 and x, the second in b bit 1 and y).
q_BRIV : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_INT) ULI_QMISS;
  taken = q->d >> order(r[q->a].i, c->ival) & 1;
  goto tested;
}
q_BRDV : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_DBL) ULI_QMISS;
  taken = q->d >> order(r[q->a].d, c->real) & 1;
  goto tested;
}
q_BRSV : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_STR) ULI_QMISS;
  taken = q->d >> order(r[q->a].s, static_cast<const char *>(c->ptr)) & 1;
  goto tested;
}
q_BRVKI : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_INT) ULI_QMISS;
  taken = q->d >> order(c->ival, static_cast<int32_t>(q->y)) & 1;
  goto tested;
}
q_BRVKD : {
  const UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_DBL) ULI_QMISS;
  taken = q->d >> order(c->real, q->k) & 1;
  goto tested;
}
q_BRVVI : {
  const UliCell *c = ((q->b & 1) ? glob : loc) + q->x;
  const UliCell *e = ((q->b & 2) ? glob : loc) + static_cast<int32_t>(q->y);
  if (c->type != ULI_INT || e->type != ULI_INT) ULI_QMISS;
  taken = q->d >> order(c->ival, e->ival) & 1;
  goto tested;
}
q_BRVVD : {
  const UliCell *c = ((q->b & 1) ? glob : loc) + q->x;
  const UliCell *e = ((q->b & 2) ? glob : loc) + static_cast<int32_t>(q->y);
  if (c->type != ULI_DBL || e->type != ULI_DBL) ULI_QMISS;
  taken = q->d >> order(c->real, e->real) & 1;
  goto tested;
}
q_BRK:
  taken = q->x != 0;
  goto tested;

  // v = v + k in place.
q_INCVI : {
  UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_INT) ULI_QMISS;
  uli_putint(c, static_cast<int32_t>(static_cast<uint32_t>(c->ival) +
                                     static_cast<uint32_t>(static_cast<int32_t>(q->y))));
  goto stored;
}
q_INCVD : {
  UliCell *c = ULI_QCELL(*q);
  if (c->type != ULI_DBL) ULI_QMISS;
  uli_putdbl(c, c->real + q->k);
  goto stored;
}

  // The values of a call's arguments, pushed.
q_PUI:
q_PUD:
q_PUS:
q_PUCH : {
  UliCell *c = cells + sp + q->x;
  c->ptr = nullptr;
  c->slab = -1;
  if (q->op == Q_PUCH) {
    uli_blankcell(c, ULI_CHAR);
    uli_setchr(c, r[q->a].i & 0xFF);
  } else if (q->op == Q_PUI) {
    c->real = r[q->a].i;
    c->ival = r[q->a].i;
    c->chr = static_cast<int8_t>(r[q->a].i);
    c->type = ULI_INT;
  } else if (q->op == Q_PUD) {
    uli_putdbl(c, r[q->a].d);
  } else {
    XVal v;
    v.s = r[q->a].s;
    v.t = XT_STR;
    uli_xput(c, v, nullptr);
  }
  ULI_QNEXT;
}
  // A variable pushed as it stands (copied: a text shared).
q_PUVI:
q_PUVD:
q_PUVS : {
  // (An int or a double: a guard that fails after it leaves nothing held above the stack.)
  const UliCell *v = (q->b ? glob : loc) + static_cast<int32_t>(q->y);
  if (v->type != (q->op == Q_PUVI ? ULI_INT : ULI_DBL)) ULI_QMISS;
  UliCell *c = cells + sp + q->x;
  c->slab = -1;
  c->real = v->real;
  c->ival = v->ival;
  c->chr = v->chr;
  c->type = v->type;
  c->ptr = nullptr;
  ULI_QNEXT;
}
q_PUEND:
  sp += q->x;
  epoch = ++uli_qepochs;
  if (LIMITED) budget -= s->steps;
  pc = s->next;
  n = xat(p, pc);
  goto chain;

tested:
  if (LIMITED) budget -= s->steps;
  if (s->nstk) {
    sp -= s->nstk;
    epoch = ++uli_qepochs;
  }
  if (taken) {
    if (!LIMITED || budget >= s->tjump) {
      if (LIMITED) budget -= s->tjump;
      pc = s->tfinal;
      n = s->succ[1] ? s->succ[1] : (s->succ[1] = xat(p, pc));
    } else {
      pc = s->target;
      n = xat(p, pc);
    }
    goto chain;
  }
  goto after;
stored:
  if (LIMITED) budget -= s->steps;
  if (s->nstk) {
    sp -= s->nstk;
    epoch = ++uli_qepochs;
  }
after:
  if (!LIMITED || budget >= s->njump) {
    if (LIMITED) budget -= s->njump;
    pc = s->nfinal;
    n = s->succ[0] ? s->succ[0] : (s->succ[0] = xat(p, pc));
  } else {
    pc = s->next;
    n = xat(p, pc);
  }
chain:
  // The statement at the counter goes on here when it has a typed form and can start (the
  // dispatch of its first opcode is counted as the loop counts it); else back to the loop.
  while (n->qfirst < 0) {
    // The opcodes between statements that run here.
    const int rc = between<LIMITED>(p, cells, &pc, &sp, &budget);
    if (rc <= 0) return {pc, sp, budget, static_cast<uint8_t>(rc < 0)};
    epoch = ++uli_qepochs;
    n = xat(p, pc);
  }
  if (LIMITED && budget <= n->steps) return {pc, sp, budget};
  if (n->epoch != epoch) {
    if (!enters<LIMITED>(*n, sp, fb, budget - 1)) return {pc, sp, budget};
    n->epoch = epoch;
  }
  if (LIMITED) budget -= 1;
  s = n;
  q = qbase + s->qfirst;
  goto *go[q->op];
miss:
  // The statement runs as its items (or opcodes) instead; a chained one from the loop.
  if (s == first) {
    uli_qmiss(s);
    return {-1, sp, budget};
  }
  return {pc, sp, LIMITED ? budget + 1 : budget};
#undef ULI_QCELL
#undef ULI_QNEXT
#undef ULI_QMISS
}

}  // namespace
