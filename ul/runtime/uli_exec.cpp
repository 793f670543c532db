// Interpreter loop and the 60 opcode handlers. Opcode n is the n-th mnemonic of the shared
// opcode table in alphabetical order. The loader has checked the code (uli_load.cpp), so each
// opcode item is followed by its argument item of the right kind, the item after an opcode (and
// its argument) is an opcode item, and every constant, global, function and address argument
// lies in its table; handlers check stack positions and depths. Only a return position read from
// the stack can land the counter on an argument item, which the loop refuses (error -2).
//
// Values travel in place: the operand stack holds the cells themselves (UliStack), so pushing an
// int, double or char and popping it allocates nothing, a load copies the images, a store moves
// them. The elements of an array lie in place in the array's element block (uli_arraygrow); an
// element read copies the element's images onto the stack. Every handler leaves its result
// normalised (all images set, see uli_cellnorm). Statements on ints decoded at load time
// (UliStmt) run in one step where their values allow it.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "../common/ul_tables.h"
#include "uli_fuse.h"
#include "uli_int.h"

// Step budget for fuzzing and tests (uli_test.h): -1 unlimited, else the number of opcodes that
// may still run before the program stops with an internal error (it stays 0 after that stop).
long uli_stepbudget = -1;

namespace {

constexpr int ULI_MAXCALLNEST = 200;  // nested callbacks (each nests the C++ stack)

using Op = int (*)(UliProgram *);

ULI_HOT int arg(const UliProgram *p) { return p->code[p->pc + 1].value; }
ULI_HOT int next1(UliProgram *p) {
  p->pc += 1;
  return 0;
}
ULI_HOT int next2(UliProgram *p) {
  p->pc += 2;
  return 0;
}

ULI_HOT int need(const UliProgram *p, int n) {
  return p->stack.depth < n ? uli_fail(ULI_ERR_UNDERFLOW) : 0;
}
// The k-th cell from the top (0 = top); the caller has checked the depth.
ULI_HOT UliCell *top(UliProgram *p, int k = 0) {
  assert(k < p->stack.depth);
  return &p->stack.cells[p->stack.depth - 1 - k];
}
// Pops the top cell.
ULI_HOT void drop(UliProgram *p) {
  assert(p->stack.depth > 0);
  UliCell *c = &p->stack.cells[--p->stack.depth];
  if (c->ptr) uli_cellclear(c);
}
// The next free stack cell (pointer null, slab -1) or null with error 7 at the limit; the caller
// fills it and then counts it with p->stack.depth++.
ULI_HOT UliCell *pushslot(UliProgram *p) {
  if (p->stack.depth >= ULI_STACKMAX) {
    uli_fail(ULI_ERR_OVERFLOW);
    return nullptr;
  }
  assert(p->stack.cells);
  UliCell *c = &p->stack.cells[p->stack.depth];
  c->ptr = nullptr;
  c->slab = -1;
  return c;
}

// Registers of the dispatch loop: the hot handlers work on these copies (kept in machine
// registers by the compiler); the loop writes depth and counter back to the program before a
// handler that works on the program (the table's other handlers, system functions, callbacks)
// and reads them again afterwards.
struct Ctx {
  UliProgram *p;
  UliCell *cells;        // p->stack.cells (never moves)
  const UliInstr *code;  // p->code.data()
  // Each of the three in its own 8 bytes: g++ merged updates of two neighbours (pc += 1 and
  // sp -= 1 of a binary opcode) into one 8-byte vector add, whose load then waited on the two
  // narrower stores before it (a failed store forwarding: a sixth of a recursive call's time).
  alignas(8) int sp;  // stack depth
  alignas(8) int pc;  // program counter
  alignas(8) int fb;  // base of the current call frame (p->frames.back()), -1 without one
  uint64_t budget = UINT64_MAX;  // opcodes that may still run (uli_stepbudget; -1 is the largest)
  int ncode = 0;                 // code items
};

// Fused sequences: a hot handler that sees the opcodes which the compiler always puts after it
// in a common idiom does their work as well and moves the counter past them, when the result is
// the same as running them one by one. opsat tells whether the items from position at on are
// the opcodes ops; fuses(x, k) counts k more opcodes against the step budget (false, and no
// fusion, when the budget would run out on the way).
ULI_HOT bool opsat(const Ctx &x, int at, std::initializer_list<int> ops) {
  if (at + static_cast<int>(ops.size()) > x.ncode) return false;
  for (int op : ops)
    if (x.code[at++].value != op) return false;
  return true;
}
ULI_HOT bool fuses(Ctx &x, uint64_t k) {
  if (x.budget < k) return false;
  x.budget -= k;
  return true;
}

ULI_HOT int framebase(const UliProgram *p) { return p->frames.empty() ? -1 : p->frames.back(); }

ULI_HOT int arg(const Ctx &x) { return x.code[x.pc + 1].value; }
ULI_HOT int next1(Ctx &x) {
  x.pc += 1;
  return 0;
}
ULI_HOT int next2(Ctx &x) {
  x.pc += 2;
  return 0;
}
ULI_HOT int need(const Ctx &x, int n) { return x.sp < n ? uli_fail(ULI_ERR_UNDERFLOW) : 0; }
ULI_HOT UliCell *top(Ctx &x, int k = 0) {
  assert(k < x.sp);
  return &x.cells[x.sp - 1 - k];
}
ULI_HOT void drop(Ctx &x) {
  assert(x.sp > 0);
  UliCell *c = &x.cells[--x.sp];
  if (c->ptr) uli_cellclear(c);
}
ULI_HOT UliCell *pushslot(Ctx &x) {
  if (x.sp >= ULI_STACKMAX) {
    uli_fail(ULI_ERR_OVERFLOW);
    return nullptr;
  }
  assert(x.cells);
  UliCell *c = &x.cells[x.sp];
  c->ptr = nullptr;
  c->slab = -1;
  return c;
}

// A handler on the registers called as a handler on the program (the handler table).
template <int (*H)(Ctx &)>
int viactx(UliProgram *p) {
  Ctx x{p, p->stack.cells, p->code.data(), p->stack.depth, p->pc, framebase(p)};
  x.ncode = static_cast<int>(p->code.size());
  if (uli_stepbudget >= 0) x.budget = static_cast<uint64_t>(uli_stepbudget);
  int rc = H(x);
  if (uli_stepbudget >= 0) uli_stepbudget = static_cast<long>(x.budget);
  p->stack.depth = x.sp;
  p->pc = x.pc;
  return rc;
}

// Normalised results written over a cell (what it owned is freed first).
ULI_HOT void putint(UliCell *c, int32_t v) { uli_putint(c, v); }
ULI_HOT void putvoid(UliCell *c) {
  c->real = 0;
  c->ival = 0;
  c->chr = 0;
  c->type = ULI_VOID;
}
// Copies src into the fresh stack cell dst (pointer null) as a normalised copy that shares its
// texts (uli_cellshare); an emptied slot gives the template (int 0). 0 or -1 (dst then owns
// nothing).
ULI_HOT int copyinto(UliCell *dst, const UliCell *src) {
  switch (src->type) {
    case ULI_INT:
    case ULI_INT2:
      dst->real = src->ival;
      dst->ival = src->ival;
      dst->chr = static_cast<int8_t>(src->ival);
      dst->type = src->type;
      return 0;
    case ULI_DBL:
    case ULI_VOID:
      dst->real = src->real;
      dst->ival = src->ival;
      dst->chr = src->chr;
      dst->type = src->type;
      return src->type == ULI_VOID ? uli_cellnorm(dst) : 0;
    case ULI_STR:
      dst->real = 0;
      dst->ival = 0;
      dst->chr = 0;
      dst->type = ULI_STR;
      dst->ptr = src->ptr ? uli_textshare(src->ptr) : nullptr;
      return 0;
    default:
      if (uli_cellshare(dst, src) < 0 || uli_cellnorm(dst) < 0) {
        uli_cellclear(dst);
        return -1;
      }
      return 0;
  }
}

// Exchanges two stack cells field by field (the fields were just written one by one; reading
// them as one wide block would stall on the stores).
ULI_HOT void swapcells(UliCell *a, UliCell *b) {
  std::swap(a->real, b->real);
  std::swap(a->ptr, b->ptr);
  std::swap(a->ival, b->ival);
  std::swap(a->chr, b->chr);
  std::swap(a->type, b->type);
}

bool is_zero(const UliCell *c) {
  switch (c->type) {
    case ULI_INT: return c->ival == 0;
    case ULI_DBL: return c->real == 0.0;
    case ULI_CHAR: return c->chr == 0;
    case ULI_STR: return !c->ptr || !*static_cast<char *>(c->ptr);
    default: return false;
  }
}

// relate: whether "a R b" holds. A string a compares with a string or char b as unsigned bytes
// (else false); a non-string a against a string b gives false for EQ, GE and GT and true for
// their negations; a double on either side compares the reals with the tolerance |a| * 1e-7
// (NaN makes EQ, GE and GT false); otherwise the int images compare as signed 32-bit ints.
bool relate(const UliCell *a, const UliCell *b, Rel r) {
  if (a->type == ULI_STR) {
    if (b->type != ULI_STR && b->type != ULI_CHAR) return false;
    int c = std::strcmp(uli_cellstr(a), uli_cellstr(b));  // strcmp compares unsigned bytes
    switch (r) {
      case LT: return c < 0;
      case LE: return c <= 0;
      case EQ: return c == 0;
      case NE: return c != 0;
      case GE: return c >= 0;
      case GT: return c > 0;
    }
  }
  if (b->type == ULI_STR) return r == NE || r == LT || r == LE;
  if (a->type == ULI_DBL || b->type == ULI_DBL) {
    double x = a->real, y = b->real, t = std::fabs(x * 1e-7);
    bool eq = x - t <= y && y <= x + t, ge = x + t >= y, gt = x - t > y;
    switch (r) {
      case EQ: return eq;
      case NE: return !eq;
      case GE: return ge;
      case LT: return !ge;
      case GT: return gt;
      case LE: return !gt;
    }
  }
  int x = a->ival, y = b->ival;
  switch (r) {
    case LT: return x < y;
    case LE: return x <= y;
    case EQ: return x == y;
    case NE: return x != y;
    case GE: return x >= y;
    case GT: return x > y;
  }
  return false;
}

template <Rel R>
ULI_HOT bool intrel(int x, int y) {
  return R == LT   ? x < y
         : R == LE ? x <= y
         : R == EQ ? x == y
         : R == NE ? x != y
         : R == GE ? x >= y
                   : x > y;
}

// A jump at the counter is followed at once (fused into the opcode before it, which has moved
// the counter there): the for loops jump from the condition into the body and from the
// increment back to the condition.
// So is a constant that a jumpz / jumpnz tests at once (after a jump or not: the value of &&
// and ||), when its push fits and the budget covers the opcodes.
ULI_HOT void thenjump(Ctx &x) {
  for (int guard = 0; guard < 3 && x.pc < x.ncode; guard++) {
    const UliInstr *c = x.code + x.pc;
    if (c->value == OPK_OPC_JUMP) {
      if (!fuses(x, 1)) return;
      x.pc = c[1].value;
      continue;
    }
    if (c->value != OPK_OPC_LOADINT || x.sp >= ULI_STACKMAX || x.pc + 2 >= x.ncode) return;
    int q = x.pc + 2, n = 2;
    if (x.code[q].value == OPK_OPC_JUMP) q = x.code[q + 1].value, n = 3;
    const int op = q < x.ncode ? x.code[q].value : -1;
    if ((op != OPK_OPC_JUMPZ && op != OPK_OPC_JUMPNZ) || !fuses(x, n)) return;
    x.pc = (op == OPK_OPC_JUMPZ) == (c[1].value == 0) ? x.code[q + 1].value : q + 2;
  }
}

// The end of a comparison at the counter with result v for the operand cell a (b is popped).
// cmp + jumpz / jumpnz (every condition of if, while and for): the jump pops the result.
ULI_HOT int cmpdone(Ctx &x, UliCell *a, bool v) {
  bool jz = opsat(x, x.pc + 1, {OPK_OPC_JUMPZ});
  if ((jz || opsat(x, x.pc + 1, {OPK_OPC_JUMPNZ})) && fuses(x, 1)) {
    drop(x);
    if (v != jz) {
      x.pc = x.code[x.pc + 2].value;
      thenjump(x);  // a jump at the target (the end of an if inside a loop)
    } else {
      x.pc += 3;
      thenjump(x);
    }
    return 0;
  }
  putint(a, v);
  return next1(x);
}

template <Rel R>
ULI_HOT int op_cmp(Ctx &x) {
  if (need(x, 2)) return -1;
  UliCell *b = top(x), *a = b - 1;
  bool v = a->type == ULI_INT && b->type == ULI_INT ? intrel<R>(a->ival, b->ival) : relate(a, b, R);
  drop(x);
  return cmpdone(x, a, v);
}

// Arithmetic on two operands: double when either is a double, else 32-bit wrapping ints.
enum Ar { ADD, SUB, MUL, DIV };
template <Ar A>
ULI_HOT int op_arith(Ctx &vm) {
  if (need(vm, 2)) return -1;
  UliCell *b = top(vm), *a = b - 1;
  if (a->type == ULI_DBL || b->type == ULI_DBL) {
    double x = a->real, y = b->real, z;
    if (A == DIV && y == 0.0) return uli_fail(ULI_ERR_DIVZERO);
    z = A == ADD ? x + y : A == SUB ? x - y : A == MUL ? x * y : x / y;
    drop(vm);
    uli_putdbl(a, z);
    return next1(vm);
  }
  uint32_t x = static_cast<uint32_t>(a->ival), y = static_cast<uint32_t>(b->ival), z;
  if (A == DIV) {
    if (!y) return uli_fail(ULI_ERR_DIVZERO);
    if (a->ival == INT32_MIN && b->ival == -1)
      z = x;  // overflow: the dividend stays
    else
      z = static_cast<uint32_t>(a->ival / b->ival);
  } else {
    z = A == ADD ? x + y : A == SUB ? x - y : x * y;
  }
  drop(vm);
  putint(a, static_cast<int32_t>(z));
  return next1(vm);
}

enum Bit { AND, OR, XOR, SHL, SHR, REM };
template <Bit B>
ULI_HOT int op_bits(Ctx &vm) {
  if (need(vm, 2)) return -1;
  UliCell *b = top(vm), *a = b - 1;
  int32_t x = a->ival, y = b->ival, z = 0;
  bool chr = a->type == ULI_CHAR && (B == SHL || B == SHR);
  if (chr) x = a->chr;
  switch (B) {
    case AND: z = x & y; break;
    case OR: z = x | y; break;
    case XOR: z = x ^ y; break;
    case SHL: z = static_cast<int32_t>(static_cast<uint32_t>(x) << (y & 31)); break;
    case SHR: z = x >> (y & 31); break;
    case REM:
      if (!y) return uli_fail(ULI_ERR_DIVZERO);
      z = (x == INT32_MIN && y == -1) ? 0 : x % y;
      break;
  }
  drop(vm);
  if (chr)
    uli_setchr(a, z & 0xFF);
  else
    putint(a, z);
  return next1(vm);
}

int op_bnot(UliProgram *p) {
  if (need(p, 1)) return -1;
  putint(top(p), ~top(p)->ival);
  return next1(p);
}

int op_not(UliProgram *p) {
  if (need(p, 1)) return -1;
  putint(top(p), is_zero(top(p)) ? 1 : 0);
  return next1(p);
}

// incr, decr, neg: a double stays double, any other type becomes int.
template <int D>
ULI_HOT int op_unary(Ctx &x) {
  if (need(x, 1)) return -1;
  UliCell *c = top(x);
  if (c->type == ULI_DBL)
    uli_putdbl(c, D == 0 ? -c->real : c->real + D);
  else
    putint(c, static_cast<int32_t>(D == 0 ? 0u - static_cast<uint32_t>(c->ival)
                                          : static_cast<uint32_t>(c->ival) + D));
  return next1(x);
}

// a + b as texts. a's text (a stack cell) is extended in place when a holds it alone.
int op_addstr(UliProgram *p) {
  if (need(p, 2)) return -1;
  UliCell *b = top(p), *a = b - 1;
  for (UliCell *c : {a, b})
    if (c->type == ULI_INT || c->type == ULI_INT2) uli_setchr(c, c->ival & 0xFF);
  const char *tb = uli_cellstr(b);
  const size_t nb = uli_textlen(b), na = uli_textlen(a);
  if (a->type == ULI_STR && a->ptr && uli_textalone(a->ptr)) {
    auto *ta = static_cast<char *>(a->ptr);
    if (nb) {
      char *t = uli_textgrow(ta, na + nb);
      if (!t) return uli_fail(ULI_ERR_NOMEM);
      std::memcpy(t + na, tb, nb + 1);
      a->ptr = ta = t;
    }
    uli_textsetlen(ta, na + nb);
  } else {
    const char *ta = uli_cellstr(a);
    char *t = uli_textalloc(na + nb);
    if (!t) return -1;
    std::memcpy(t, ta, na);
    std::memcpy(t + na, tb, nb + 1);
    uli_textsetlen(t, na + nb);
    uli_setstrown(a, t);
  }
  drop(p);
  return next1(p);
}

int op_cast(UliProgram *p) {
  if (need(p, 1)) return -1;
  UliCell *c = top(p);
  int t = arg(p);
  if (t < ULI_INT || t == ULI_ARRAY || t > ULI_INT2) return uli_fail(ULI_ERR_INTERNAL);
  if (c->type != t) {
    if (t == ULI_STR && c->type != ULI_CHAR) {
      uli_setstr(c, nullptr);
    } else if (c->type == ULI_STR || c->type == ULI_ARRAY) {
      uli_setint(c, 0);  // a text or array gives no value when cast
      c->type = static_cast<uint8_t>(t);
    } else {
      if (t == ULI_DBL) c->real = c->type == ULI_DBL ? c->real : c->ival;
      if (t == ULI_CHAR) c->chr = static_cast<int8_t>(c->ival & 0xFF);
      if (t != ULI_STR && t != ULI_DBL && t != ULI_CHAR && c->type == ULI_CHAR) c->ival = c->chr;
      c->type = static_cast<uint8_t>(t);
    }
    if (uli_cellnorm(c) < 0) return -1;
  }
  return next2(p);
}

// Stack position of the variable argument: frame base + offset for a local or parameter (no
// frame: error 6), the global number for a global. Below 0: error 6; at or above the depth:
// error 7.
template <bool LOCAL>
ULI_HOT int varpos(Ctx &x, int *pos) {
  if (LOCAL) {
    if (x.fb < 0) return uli_fail(ULI_ERR_UNDERFLOW);
    assert(x.fb == x.p->frames.back());
    *pos = x.fb + arg(x);
  } else {
    *pos = arg(x);
  }
  if (*pos < 0) return uli_fail(ULI_ERR_UNDERFLOW);
  if (*pos >= x.sp) return uli_fail(ULI_ERR_OVERFLOW);
  return 0;
}

// The stack cell of the variable of a loads / stores (local) or loadv / storev (global) with
// argument v when it lies below limit, else null (also for another opcode).
ULI_HOT UliCell *varcell(const Ctx &x, int op, int v, int limit) {
  int pos = v;
  if (op == OPK_OPC_LOADS || op == OPK_OPC_STORES) {
    if (x.fb < 0) return nullptr;
    pos = x.fb + v;
  } else if (op != OPK_OPC_LOADV && op != OPK_OPC_STOREV) {
    return nullptr;
  }
  return pos >= 0 && pos < limit ? &x.cells[pos] : nullptr;
}

// A store (stores / storev) at position at of the stack top: the top moves into the variable
// and leaves the stack, and the counter goes past the store (and a jump right behind it). False
// (nothing done) for another opcode, a variable at or above the top (a store of the top into
// itself keeps it on the stack; an error position stays with the single opcode) or a budget
// that has run out.
ULI_HOT bool storetop(Ctx &x, int at) {
  if (at >= x.ncode) return false;
  int op = x.code[at].value;
  if (op != OPK_OPC_STORES && op != OPK_OPC_STOREV) return false;
  UliCell *w = varcell(x, op, x.code[at + 1].value, x.sp - 1);
  if (!w || !fuses(x, 1)) return false;
  uli_moveinto(w, top(x));
  x.sp--;
  x.pc = at + 2;
  thenjump(x);
  return true;
}

// Binary opcode op on two ints a and b as the arithmetic and comparison handlers compute it: 1
// with the result in *z, 2 with a comparison's truth (0 or 1) in *z, 0 for another opcode and
// for a division by zero (the handler reports that).
ULI_HOT int intop(int op, int32_t a, int32_t b, int32_t *z) {
  uint32_t x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
  bool isrel;
  switch (op) {
    case OPK_OPC_ADD: *z = static_cast<int32_t>(x + y); return 1;
    case OPK_OPC_SUB: *z = static_cast<int32_t>(x - y); return 1;
    case OPK_OPC_MUL: *z = static_cast<int32_t>(x * y); return 1;
    case OPK_OPC_DIV:
      if (!b) return 0;
      *z = a == INT32_MIN && b == -1 ? a : a / b;
      return 1;
    case OPK_OPC_DIVR:
      if (!b) return 0;
      *z = a == INT32_MIN && b == -1 ? 0 : a % b;
      return 1;
    default: *z = oprel(op, a, b, &isrel); return isrel ? 2 : 0;
  }
}

// Ends a fused binary opcode at position at whose left operand is the int stack top a and whose
// right operand is the int b (it never went onto the stack); k opcodes before it were fused.
// False (nothing done) when the opcode is no int arithmetic or comparison.
ULI_HOT bool binfused(Ctx &x, UliCell *a, int32_t b, int at, int k) {
  assert(a == top(x));
  int32_t z;
  int kind = intop(x.code[at].value, a->ival, b, &z);
  if (!kind || !fuses(x, k)) return false;
  if (kind == 1) {
    putint(a, z);
    x.pc = at + 1;
    storetop(x, x.pc);  // v = expression: a store right behind takes the result
  } else {
    x.pc = at;
    cmpdone(x, a, z != 0);
  }
  return true;
}

// Whether the opcode item at is a loads / loadv (load) or a loadint (!load) with hint h.
ULI_HOT bool hinted(const Ctx &x, int at, uint8_t h, bool load) {
  const UliInstr &c = x.code[at];
  if (c.hint != h) return false;
  return load ? c.value == OPK_OPC_LOADS || c.value == OPK_OPC_LOADV : c.value == OPK_OPC_LOADINT;
}

// The array variable of the element opcode at position at (loadas / loadav / storeas /
// storeav, local or global as the opcode says) when its stack position lies below limit, else
// null.
ULI_HOT UliCell *elemvar(const Ctx &x, int at, int limit) {
  int op = x.code[at].value, pos;
  if (op == OPK_OPC_LOADAS || op == OPK_OPC_STOREAS) {
    if (x.fb < 0) return nullptr;
    pos = x.fb + x.code[at + 1].value;
  } else {
    pos = x.code[at + 1].value;
  }
  return pos >= 0 && pos < limit ? &x.cells[pos] : nullptr;
}

// Element types that a fused element read copies (without a failure: a string shares its text).
ULI_HOT bool copiedtype(const UliCell *el) {
  return el->type == ULI_INT || el->type == ULI_DBL || el->type == ULI_STR;
}

// The element of the element read at position at (loadint 1 + loadas / loadav a + xchgt + popt)
// with the int subscript s on the stack top (at depth sp, not yet counted) when the element a[s]
// exists and is an int, a double or a string, else null (the opcodes run one by one; they also
// decide every error). The pushes of the subscript and the count must fit below the limit.
ULI_HOT const UliCell *elemat(const Ctx &x, int at, int32_t s) {
  assert(at + 6 <= x.ncode && x.code[at].value == OPK_OPC_LOADINT && x.code[at + 1].value == 1);
  const UliInstr *c = x.code + at;
  int pos = c[3].value;
  if (c[2].value == OPK_OPC_LOADAS) {
    if (x.fb < 0) return nullptr;
    pos += x.fb;
  }
  // The subscript would lie at x.sp, above the variable: the variable must be below it.
  if (pos < 0 || pos >= x.sp || x.sp + 2 > ULI_STACKMAX) return nullptr;
  const UliCell *el = uli_direct(&x.cells[pos], s);
  return el && copiedtype(el) ? el : nullptr;
}

// The end of a fused element read: the element el (an int, double or string) that would go onto the
// stack at the free cell n (depth sp), the counter at position at. The opcode there takes it at
// once when it is an arithmetic or comparison on two ints (the left operand on the top), a
// jumpz / jumpnz or a store; otherwise it goes onto the stack.
ULI_HOT int elemdone(Ctx &x, UliCell *n, const UliCell *el, int at) {
  int op = at < x.ncode ? x.code[at].value : -1;
  if (el->type == ULI_INT && isbinop(op) && x.sp >= 1 && top(x)->type == ULI_INT &&
      binfused(x, top(x), el->ival, at, 1))
    return 0;
  if ((op == OPK_OPC_JUMPZ || op == OPK_OPC_JUMPNZ) && fuses(x, 1)) {
    bool z = el->type == ULI_INT   ? el->ival == 0
             : el->type == ULI_DBL ? el->real == 0.0
                                   : is_zero(el);
    if (z == (op == OPK_OPC_JUMPZ)) {
      x.pc = x.code[at + 1].value;
      thenjump(x);
    } else {
      x.pc = at + 2;
    }
    return 0;
  }
  // [subscript] + element + loadint 1 + storea b + popt (b[subscript] = a[...]) when
  // b[subscript] exists; the pushes of the element and the count must fit.
  if (at < x.ncode && hinted(x, at, HI_ELEMSTORE, false) && x.sp >= 1 && x.sp + 2 <= ULI_STACKMAX) {
    UliCell *var = elemvar(x, at + 2, x.sp - 1);
    UliCell *dst = var ? uli_direct(var, top(x)->ival) : nullptr;
    if (dst && dst != el && fuses(x, 3)) {
      if (dst->ptr) uli_cellclear(dst);
      copyinto(dst, el);  // an int, a double or a string: cannot fail
      drop(x);
      x.pc = at + 5;
      thenjump(x);
      return 0;
    }
  }
  copyinto(n, el);  // an int, a double or a string: cannot fail
  x.sp++;
  // a[v] R a[v + 1] (or a[v - 1]): the next element read and the arithmetic or comparison
  // after it, on ints (the pushes of the read must fit).
  if (at < x.ncode && hinted(x, at, HL_ELEMREADPM, true) && n->type == ULI_INT &&
      x.sp < ULI_STACKMAX && at + 9 < x.ncode && isbinop(x.code[at + 9].value)) {
    const UliCell *v = varcell(x, x.code[at].value, x.code[at + 1].value, x.sp);
    if (v && v->type == ULI_INT) {
      uint32_t s = static_cast<uint32_t>(v->ival);
      s = x.code[at + 2].value == OPK_OPC_INCR ? s + 1 : s - 1;
      const UliCell *el2 = elemat(x, at + 3, static_cast<int32_t>(s));
      if (el2 && el2->type == ULI_INT && binfused(x, n, el2->ival, at + 9, 7)) return 0;
    }
  }
  if (!storetop(x, at)) x.pc = at;
  return 0;
}

// Text of string assignments and appends. A string cell's text block may be larger than its
// text; these paths reuse the room of a text the cell holds alone.

// Makes c the string of the n bytes at t (no text for n = 0), in c's own block when c is a
// string that holds its text alone and whose block fits (and is not much larger). 0, or -1 with
// error -1 (c unchanged).
int settext(UliCell *c, const char *t, size_t n) {
  char *buf = nullptr;
  if (n) {
    if (c->type == ULI_STR && c->ptr && uli_textalone(c->ptr)) {
      size_t have = uli_textroom(c->ptr);
      if (have >= n && have <= 2 * n + 64) buf = static_cast<char *>(c->ptr);
    }
    if (!buf && !(buf = uli_textalloc(n))) return -1;
    std::memcpy(buf, t, n);
    buf[n] = 0;
    uli_textsetlen(buf, n);
  }
  if (c->ptr && c->ptr != buf) uli_cellclear(c);
  c->ptr = buf;
  c->real = 0;
  c->ival = 0;
  c->chr = 0;
  c->type = ULI_STR;
  return 0;
}

// Appends the text t to the string cell c, in place when c holds its text alone (a shared text
// is copied first); a full block grows by half again beyond what is needed. 0, or -1 when memory
// runs out (c unchanged and no error set: the opcodes then run one by one and report it).
int appendtext(UliCell *c, const char *t) {
  assert(c->type == ULI_STR);
  size_t nb = std::strlen(t);
  if (!nb) return 0;
  auto *ta = static_cast<char *>(c->ptr);
  const size_t na = uli_textlen(c), need = na + nb;
  if (ta && !uli_textalone(ta)) {
    char *own = uli_textgrow(nullptr, need + need / 2);
    if (!own) return -1;
    std::memcpy(own, ta, na);
    uli_textfree(ta);
    c->ptr = ta = own;
  } else if (!ta || uli_textroom(ta) < need) {
    ta = uli_textgrow(ta, need + need / 2);
    if (!ta) return -1;
    c->ptr = ta;
  }
  std::memcpy(ta + na, t, nb + 1);
  uli_textsetlen(ta, need);
  return 0;
}

// addstr + store v where a holds v's text (v = v + x for an x other than the fused appends'
// loads, e.g. an element): a lets go of the text and x is appended to v as v = v + w does, in
// place when v holds the text alone (else v takes a copy first); when memory runs out addstr
// runs alone and reports it.
int op_addstrstore(Ctx &x) {
  if (x.sp >= 2) {
    UliCell *b = top(x), *a = b - 1;
    const int at = x.pc + 1, op = at + 1 < x.ncode ? x.code[at].value : -1;
    // Only a store follows as v = v + x (a load of v there reads it as it was).
    UliCell *w = op == OPK_OPC_STORES || op == OPK_OPC_STOREV
                     ? varcell(x, op, x.code[at + 1].value, x.sp - 2)
                     : nullptr;
    if (w && a->type == ULI_STR && a->ptr && w->type == ULI_STR && w->ptr == a->ptr &&
        (b->type == ULI_STR || b->type == ULI_CHAR) && fuses(x, 1)) {
      uli_textfree(a->ptr);  // v holds it still
      a->ptr = nullptr;
      if (appendtext(w, uli_cellstr(b)) == 0) {
        drop(x);
        x.sp--;
        x.pc = at + 2;
        thenjump(x);
        return 0;
      }
      a->ptr = uli_textshare(w->ptr);
      x.budget += 1;
    }
  }
  x.p->stack.depth = x.sp;
  x.p->pc = x.pc;
  int rc = op_addstr(x.p);
  x.sp = x.p->stack.depth;
  x.pc = x.p->pc;
  return rc;
}

// The text that the load at position at (loadstr, loadchr, or loads / loadv of a string or char
// variable below limit other than the cell not) puts onto the stack for addstr; null when it is
// none of these. ch receives the text of a char constant.
ULI_HOT const char *loadtext(const Ctx &x, int at, int limit, const UliCell *not_, char *ch) {
  const UliInstr *c = x.code + at;
  switch (c[0].value) {
    case OPK_OPC_LOADSTR: return x.p->strings[c[1].value].c_str();
    case OPK_OPC_LOADCHR:
      ch[0] = static_cast<char>(c[1].value & 0xFF);  // char 0 has no text
      ch[1] = 0;
      return ch;
    default: {
      const UliCell *w = varcell(x, c[0].value, c[1].value, limit);
      return w && w != not_ && (w->type == ULI_STR || w->type == ULI_CHAR) ? uli_cellstr(w)
                                                                           : nullptr;
    }
  }
}

// loads, loadv (copy) and loadsd, loadvd (move: the slot is left empty).
// H is the item's fused-sequence hint: the loop has a label for each hinted load (the dispatch
// index of the item, UliInstr::disp), so the handler knows its sequence without looking.
template <bool LOCAL, bool MOVE, uint8_t H>
ULI_HOT int op_load(Ctx &x) {
  int pos = 0;
  if (varpos<LOCAL>(x, &pos) < 0) return -1;
  UliCell *n = pushslot(x);
  if (!n) return -1;
  UliCell *src = &x.cells[pos];
  if (!MOVE) switch (H) {
      case HL_POSTINCR:
        // loads v + incr + stores v + loads v + decr + popt (the statement v++; v-- the other
        // way round): v goes up or down by one.
        if (src->type == ULI_INT && fuses(x, 5)) {
          const uint32_t delta = x.code[x.pc + 2].value == OPK_OPC_INCR ? 1u : ~0u;
          putint(src, static_cast<int32_t>(static_cast<uint32_t>(src->ival) + delta));
          x.pc += 9;
          thenjump(x);
          return 0;
        }
        [[fallthrough]];
      case HL_INCDEC:
        // loads v + incr / decr on an int (the operand v + 1 or v - 1).
        if (src->type == ULI_INT && fuses(x, 1)) {
          uint32_t v = static_cast<uint32_t>(src->ival);
          putint(n, static_cast<int32_t>(x.code[x.pc + 2].value == OPK_OPC_INCR ? v + 1 : v - 1));
          x.sp++;
          x.pc += 3;
          // (v +/- 1) op w when a load w + arithmetic or comparison follows (as in n - 1 - i):
          // two opcodes more.
          if (x.pc < x.ncode && hinted(x, x.pc, HL_TOPBIN, true) && x.sp < ULI_STACKMAX) {
            const UliCell *w = varcell(x, x.code[x.pc].value, x.code[x.pc + 1].value, x.sp);
            if (w && w->type == ULI_INT) binfused(x, n, w->ival, x.pc + 2, 2);
          }
          return 0;
        }
        break;
      case HL_ELEMREAD:
      case HL_ELEMREADPM:
        // v (+ incr / decr) + loadint 1 + loada + xchgt + popt on an int v (the operand a[v],
        // a[v + 1], a[v - 1]) when the element exists and is an int or a double.
        if (src->type == ULI_INT) {
          constexpr bool pm = H == HL_ELEMREADPM;
          uint32_t s = static_cast<uint32_t>(src->ival);
          if (pm) s = x.code[x.pc + 2].value == OPK_OPC_INCR ? s + 1 : s - 1;
          int at = x.pc + (pm ? 3 : 2);
          const UliCell *el = elemat(x, at, static_cast<int32_t>(s));
          if (el && fuses(x, pm ? 5 : 4)) return elemdone(x, n, el, at + 6);
        }
        break;
      case HL_ELEMSTOREK:
        // v + loadint k + loadint 1 + storeas / storeav a + popt on an int v when a[v] exists
        // (the three pushes must fit): k goes into the element.
        if (src->type == ULI_INT && x.sp + 3 <= ULI_STACKMAX) {
          UliCell *var = elemvar(x, x.pc + 6, x.sp);
          UliCell *el = var ? uli_direct(var, src->ival) : nullptr;
          if (el && fuses(x, 4)) {
            putint(el, x.code[x.pc + 3].value);
            x.pc += 9;
            thenjump(x);
            return 0;
          }
        }
        break;
      case HL_ELEMSTOREV:
        // [subscript] + loads v + loadint 1 + storeas / storeav a + popt on an int or double v
        // when a[subscript] exists (the two pushes must fit): v goes into the element.
        if ((src->type == ULI_INT || src->type == ULI_DBL) && x.sp >= 1 &&
            x.sp + 2 <= ULI_STACKMAX) {
          UliCell *var = elemvar(x, x.pc + 4, x.sp - 1);
          UliCell *el = var ? uli_direct(var, top(x)->ival) : nullptr;
          if (el && fuses(x, 3)) {
            if (el->ptr) uli_cellclear(el);
            copyinto(el, src);  // an int or a double: cannot fail
            drop(x);
            x.pc += 7;
            thenjump(x);
            return 0;
          }
        }
        break;
      case HL_APPEND:
        // loads v + loadstr / loadchr / load w + addstr + store v on a string v (the two pushes
        // must fit): the text goes onto the end of v's own text; v is never copied.
        if (src->type == ULI_STR && x.sp + 2 <= ULI_STACKMAX && x.budget >= 3) {
          char ch[2];
          const char *t = loadtext(x, x.pc + 2, x.sp, src, ch);
          if (t && appendtext(src, t) == 0) {
            x.budget -= 3;
            x.pc += 7;
            thenjump(x);
            return 0;
          }
        }
        break;
      case HL_FORALL:
        // loadv f + getidx t + xchgt + storev f + jumpz (a forall loop's step) on an int or
        // index f: f becomes the next element's index (keeping its type), and the loop ends
        // when there is none. The pushes of the load and the found flag must fit; a failing
        // index hook stops the program at the getidx.
        if ((src->type == ULI_INT || src->type == ULI_IDX) && x.sp + 2 <= ULI_STACKMAX &&
            x.budget >= 4) {
          const UliInstr *c = x.code + x.pc;
          x.budget -= 1;
          x.pc += 2;
          int out = -1;
          if (uli_idxhooks.getidx(c[3].value, src->ival, &out) < 0) return -1;
          x.budget -= 3;
          src->ival = out;
          uli_cellnorm(src);  // an int or an index: cannot fail
          if (out < 0) {
            x.pc = c[8].value;
            thenjump(x);
          } else {
            x.pc += 7;
          }
          return 0;
        }
        break;
      case HL_TOPBIN:
        // top + loads v + arithmetic or comparison on ints: v never goes onto the stack.
        if (src->type == ULI_INT && x.sp >= 1 && top(x)->type == ULI_INT &&
            binfused(x, top(x), src->ival, x.pc + 2, 1))
          return 0;
        break;
      case HL_TOPXCMP:
        // top + loads v + xchgt + comparison on ints (v R top).
        if (src->type == ULI_INT && x.sp >= 1 && top(x)->type == ULI_INT && fuses(x, 2)) {
          UliCell *t = top(x);
          bool isrel;
          bool v = oprel(x.code[x.pc + 3].value, src->ival, t->ival, &isrel);
          assert(isrel);
          x.pc += 3;
          return cmpdone(x, t, v);
        }
        break;
      case HL_TWOXCHG:
        // loads v + loads w / loadv w + xchgt on ints or doubles (the arguments of a call,
        // pushed last first): w, then v.
        if ((src->type == ULI_INT || src->type == ULI_DBL) && x.sp + 1 < ULI_STACKMAX) {
          const UliCell *w = varcell(x, x.code[x.pc + 2].value, x.code[x.pc + 3].value, x.sp);
          if (w && (w->type == ULI_INT || w->type == ULI_DBL) && fuses(x, 2)) {
            copyinto(n, w);  // ints and doubles: cannot fail
            UliCell *m = n + 1;
            m->ptr = nullptr;
            m->slab = -1;
            copyinto(m, src);
            x.sp += 2;
            x.pc += 5;
            return 0;
          }
        }
        break;
      case HL_LOADBIN:
        // loads v + loads w / loadv w / loadint k + arithmetic or comparison on ints: the
        // right operand never goes onto the stack (the limit check of its push stays).
        if (src->type == ULI_INT && x.sp + 1 < ULI_STACKMAX) {
          const UliInstr *c = x.code + x.pc;
          int32_t b = c[3].value;
          bool ok = c[2].value == OPK_OPC_LOADINT;
          if (!ok) {
            const UliCell *w = varcell(x, c[2].value, c[3].value, x.sp);
            ok = w && w->type == ULI_INT;
            if (ok) b = w->ival;
          }
          if (ok) {
            putint(n, src->ival);
            x.sp++;
            if (binfused(x, n, b, x.pc + 4, 2)) return 0;
            x.sp--;
          }
        }
        break;
      default: break;
    }
  // loadsd v + incr / decr + stores v on an int (v++ as optimised code writes it): v changes in
  // its slot.
  if (MOVE && H == HL_MOVEINCR && src->type == ULI_INT && fuses(x, 2)) {
    uint32_t v = static_cast<uint32_t>(src->ival);
    putint(src, static_cast<int32_t>(x.code[x.pc + 2].value == OPK_OPC_INCR ? v + 1 : v - 1));
    x.pc += 5;
    thenjump(x);
    return 0;
  }
  if (MOVE) {
    if (src->type == ULI_EMPTY) {
      uli_celltemplate(n);
    } else {
      uli_moveinto(n, src);
      src->type = ULI_EMPTY;
    }
  } else if (copyinto(n, src) < 0) {
    return -1;
  }
  x.sp++;
  return next2(x);
}

template <bool LOCAL>
ULI_HOT int op_store(Ctx &x) {
  if (need(x, 1)) return -1;
  int pos = 0;
  if (varpos<LOCAL>(x, &pos) < 0) return -1;
  if (pos == x.sp - 1) return next2(x);  // storing the top into itself
  uli_moveinto(&x.cells[pos], top(x));
  x.sp--;
  x.pc += 2;
  thenjump(x);
  return 0;
}

ULI_HOT int pushint(Ctx &x, int v) {
  UliCell *c = pushslot(x);
  if (!c) return -1;
  c->real = v;
  c->ival = v;
  c->chr = static_cast<int8_t>(v);
  c->type = ULI_INT;
  x.sp++;
  return 0;
}

template <uint8_t H>
ULI_HOT int op_loadint(Ctx &x) {
  switch (H) {
    case HI_ELEMLOAD:
      // loadint 1 + loadas / loadav a + xchgt + popt when the element exists and is an int or a
      // double: the subscript on the top becomes the element a[subscript]; the count never goes
      // onto the stack (the limit check of its push stays).
      if (x.sp >= 1 && x.sp < ULI_STACKMAX) {
        UliCell *sub = top(x), *var = elemvar(x, x.pc + 2, x.sp - 1);
        const UliCell *el = var && !sub->ptr ? uli_direct(var, sub->ival) : nullptr;
        if (el && copiedtype(el) && fuses(x, 3)) {
          copyinto(sub, el);  // an int, a double or a string: cannot fail
          x.pc += 6;
          return 0;
        }
      }
      break;
    case HI_ELEMSTORE:
      // loadint 1 + storeas / storeav a + popt on [subscript, value] when the element exists:
      // the value moves into the element and both cells leave the stack.
      if (x.sp >= 2 && x.sp < ULI_STACKMAX) {
        UliCell *val = top(x), *sub = val - 1, *var = elemvar(x, x.pc + 2, x.sp - 2);
        UliCell *el = var ? uli_direct(var, sub->ival) : nullptr;
        if (el && fuses(x, 2)) {
          uli_moveinto(el, val);
          x.sp--;
          drop(x);
          x.pc += 5;
          thenjump(x);
          return 0;
        }
      }
      break;
    case HI_CONSTBIN:
      // int + loadint k + arithmetic or comparison; k never goes onto the stack (the limit
      // check of its push stays).
      if (x.sp >= 1 && x.sp < ULI_STACKMAX && top(x)->type == ULI_INT &&
          binfused(x, top(x), arg(x), x.pc + 2, 1))
        return 0;
      break;
    default: break;
  }
  return pushint(x, arg(x)) < 0 ? -1 : next2(x);
}

int op_loadchr(UliProgram *p) {
  UliCell *c = pushslot(p);
  if (!c) return -1;
  c->type = ULI_CHAR;
  c->chr = static_cast<int8_t>(arg(p) & 0xFF);
  if (uli_cellnorm(c) < 0) return -1;
  p->stack.depth++;
  return next2(p);
}

ULI_HOT int op_loaddbl(Ctx &x) {
  UliCell *c = pushslot(x);
  if (!c) return -1;
  // int or double + loaddbl d + add / sub / mul / div (not by zero): a double result in place of
  // the top; d never goes onto the stack (the limit check of its push stays).
  if (x.sp >= 1 && x.pc + 2 < x.ncode) {
    UliCell *a = top(x);
    double d = x.p->reals[arg(x)];
    int op = x.code[x.pc + 2].value;
    if ((a->type == ULI_INT || a->type == ULI_DBL) &&
        (op == OPK_OPC_ADD || op == OPK_OPC_SUB || op == OPK_OPC_MUL ||
         (op == OPK_OPC_DIV && d != 0.0)) &&
        fuses(x, 1)) {
      double v = a->real;
      uli_putdbl(a, op == OPK_OPC_ADD   ? v + d
                    : op == OPK_OPC_SUB ? v - d
                    : op == OPK_OPC_MUL ? v * d
                                        : v / d);
      x.pc += 3;
      return 0;
    }
  }
  uli_putdbl(c, x.p->reals[arg(x)]);
  x.sp++;
  return next2(x);
}

template <uint8_t H>
ULI_HOT int op_loadstr(Ctx &x) {
  UliCell *c = pushslot(x);
  if (!c) return -1;
  const std::string &s = x.p->strings[arg(x)];
  // loadstr k + stores / storev v (v = "text"): the text goes straight into v (into v's own
  // block when it fits); a memory failure stops here as the load's copy would.
  if (H == HS_ASSIGN && x.budget >= 1) {
    if (UliCell *v = varcell(x, x.code[x.pc + 2].value, x.code[x.pc + 3].value, x.sp)) {
      if (settext(v, s.data(), s.size()) < 0) return -1;
      x.budget -= 1;
      x.pc += 4;
      thenjump(x);
      return 0;
    }
  }
  c->real = 0;
  c->ival = 0;
  c->chr = 0;
  c->type = ULI_STR;
  if (!s.empty() && !(c->ptr = uli_strdup(s.c_str()))) return -1;
  x.sp++;
  return next2(x);
}

int op_loaduref(UliProgram *p) { return viactx<op_loadint<0>>(p); }

// The loads of the handler table (outside the loop): the hint is read from the item.
template <bool LOCAL, bool MOVE>
int op_loadany(Ctx &x) {
  switch (x.code[x.pc].hint) {
#define ULI_H(H) \
  case H: return op_load<LOCAL, MOVE, H>(x);
    ULI_LOADHINTS(ULI_H)
    ULI_H(HL_MOVEINCR)
#undef ULI_H
    default: return op_load<LOCAL, MOVE, HL_NONE>(x);
  }
}
int op_loadintany(Ctx &x) {
  switch (x.code[x.pc].hint) {
    case HI_ELEMLOAD: return op_loadint<HI_ELEMLOAD>(x);
    case HI_ELEMSTORE: return op_loadint<HI_ELEMSTORE>(x);
    case HI_CONSTBIN: return op_loadint<HI_CONSTBIN>(x);
    default: return op_loadint<0>(x);
  }
}
int op_loadstrany(Ctx &x) {
  return x.code[x.pc].hint == HS_ASSIGN ? op_loadstr<HS_ASSIGN>(x) : op_loadstr<0>(x);
}

// Element walk of the element opcodes: from the variable cell var through the subscripts at
// stack positions first .. first + n - 1 (subscript outside 0..1048575: error 16; a level that
// is neither array nor void: error 15). Arrays grow to the subscript, missing elements become
// void cells. Result in *cell: the cell the last subscript selects (the variable itself for
// n = 0); with strok, a string at the last level gives that string in *str and the subscript in
// *si instead.
int walk(UliProgram *p, UliCell *var, int first, int n, UliCell **cell, UliCell **str, int *si,
         bool strok) {
  if (var->type == ULI_EMPTY) {
    var->ptr = nullptr;
    putvoid(var);
  }
  UliCell *cur = var;
  *str = nullptr;
  for (int k = 0; k < n; k++) {
    int i = p->stack.cells[first + k].ival;
    if (i < 0 || i > ULI_MAXSUB) return uli_fail(ULI_ERR_SUBSCRIPT);
    if (cur->type == ULI_STR && k == n - 1 && strok) {
      *str = cur;
      *si = i;
      return 0;
    }
    if (cur->type != ULI_ARRAY && cur->type != ULI_VOID) return uli_fail(ULI_ERR_ARRAY);
    if (i >= cur->ival || cur->type == ULI_VOID) {
      if (uli_arraygrow(cur, i) < 0) return -1;
    }
    cur = &static_cast<UliCell *>(cur->ptr)[i];
    if (cur->type == ULI_UNSET) putvoid(cur);
  }
  *cell = cur;
  return 0;
}

// The character at i of a text as a normalised char cell written over the fresh stack cell c
// (char 0 at or beyond the end; the text's kept length tells where that is).
int putchar_at(UliCell *c, const UliCell *str, int i) {
  const char *t = uli_cellstr(str);
  c->ptr = nullptr;
  c->type = ULI_CHAR;
  c->chr = static_cast<int8_t>(static_cast<size_t>(i) < uli_textlen(str) ? t[i] : 0);
  return uli_cellnorm(c);
}

// loadas, loadav: [i1 .. in, n] -> [i1 .. in, element]; the element's images are copied onto
// the stack in place of the count.
template <bool LOCAL>
ULI_HOT int op_loada(Ctx &x) {
  if (need(x, 1)) return -1;
  int n = top(x)->ival;
  if (n <= 0) return uli_fail(ULI_ERR_INTERNAL);
  if (need(x, n + 1)) return -1;
  int pos = 0;
  if (varpos<LOCAL>(x, &pos) < 0) return -1;
  int first = x.sp - 1 - n;
  if (pos >= first) return uli_fail(ULI_ERR_INTERNAL);
  UliCell *el = n == 1 ? uli_direct(&x.cells[pos], x.cells[first].ival) : nullptr, *str = nullptr;
  int si;
  if (!el && walk(x.p, &x.cells[pos], first, n, &el, &str, &si, true) < 0) return -1;
  UliCell *res = top(x);
  if (res->ptr) uli_cellclear(res);
  if (str) {
    if (putchar_at(res, str, si) < 0) return -1;
  } else if (copyinto(res, el) < 0) {
    return -1;
  }
  // loada + xchgt + popt (an element read as an operand): the element replaces the last
  // subscript.
  if (opsat(x, x.pc + 2, {OPK_OPC_XCHGT, OPK_OPC_POPT}) && fuses(x, 2)) {
    uli_moveinto(top(x, 1), res);
    x.sp--;
    x.pc += 4;
    return 0;
  }
  return next2(x);
}

// After an element store: storea + popt (an element assignment as a statement) pops the last
// subscript as well.
ULI_HOT int storedone(Ctx &x) {
  if (opsat(x, x.pc + 2, {OPK_OPC_POPT}) && fuses(x, 1)) {
    drop(x);
    x.pc += 3;
    thenjump(x);
    return 0;
  }
  return next2(x);
}

// storeas, storeav: [i1 .. in, value, n] -> [i1 .. in]; the value's images move into the
// element (a char stored into a string or void variable writes a character of the text).
template <bool LOCAL>
ULI_HOT int op_storea(Ctx &x) {
  if (need(x, 2)) return -1;
  int n = top(x)->ival;
  if (n <= 0) return uli_fail(ULI_ERR_INTERNAL);
  if (need(x, n + 2)) return -1;
  int pos = 0;
  if (varpos<LOCAL>(x, &pos) < 0) return -1;
  drop(x);
  int first = x.sp - 1 - n;
  if (pos >= first) return uli_fail(ULI_ERR_INTERNAL);
  UliCell *val = top(x);
  int i = x.cells[first + n - 1].ival;
  if (n == 1) {
    UliCell *var = &x.cells[pos];
    if (UliCell *el = uli_direct(var, i)) {
      uli_moveinto(el, val);
      x.sp--;
      return storedone(x);
    }
  }
  UliCell *c = nullptr, *str;
  int si;
  if (walk(x.p, &x.cells[pos], first, n - 1, &c, &str, &si, false) < 0) return -1;
  if (i < 0 || i > ULI_MAXSUB) return uli_fail(ULI_ERR_SUBSCRIPT);
  if (val->type == ULI_CHAR && (c->type == ULI_STR || c->type == ULI_VOID)) {
    const char *t = c->type == ULI_STR ? uli_cellstr(c) : "";
    const size_t len = uli_textlen(c), at = static_cast<size_t>(i);
    // char 0 cuts the text at i (after the blanks that extend a shorter one)
    const size_t newlen = val->chr ? std::max(len, at + 1) : at;
    if (len > at) {
      char *txt = uli_textown(c);
      if (!txt) return -1;
      txt[i] = val->chr;
      if (!newlen)
        uli_setstr(c, nullptr);
      else
        uli_textsetlen(txt, newlen);
    } else {
      char *txt = uli_textalloc(i + 1);
      if (!txt) return -1;
      std::memcpy(txt, t, len);
      std::memset(txt + len, ' ', i - len);
      txt[i] = val->chr;
      txt[i + 1] = 0;
      uli_textsetlen(txt, newlen);
      uli_setstrown(c, txt);
    }
    drop(x);
    return next2(x);
  }
  if (c->type != ULI_ARRAY && c->type != ULI_VOID) return uli_fail(ULI_ERR_ARRAY);
  if (uli_arraygrow(c, i) < 0) return -1;
  uli_moveinto(&static_cast<UliCell *>(c->ptr)[i], val);
  x.sp--;
  return storedone(x);
}

int op_getary(UliProgram *p) {
  if (need(p, 2)) return -1;
  UliCell *x = top(p, 1);
  int i = top(p)->ival;
  if (i < 0 || i > ULI_MAXSUB + 1) return uli_fail(ULI_ERR_SUBSCRIPT);
  UliCell res;
  uli_celltemplate(&res);
  res.slab = -1;
  if (x->type == ULI_STR) {
    if (putchar_at(&res, x, i) < 0) return -1;
  } else if (const UliCell *el = uli_elem(x, i)) {
    if (copyinto(&res, el) < 0) return -1;
  } else {
    return uli_fail(ULI_ERR_ARRAY);
  }
  drop(p);
  uli_moveinto(top(p), &res);
  return next1(p);
}

// Index hooks.
int op_castoiv(UliProgram *p) {
  if (need(p, 3)) return -1;
  UliCell *x = top(p, 2);
  int out = x->ival;
  if (uli_idxhooks.castoiv(top(p)->ival, top(p, 1)->ival, arg(p), x->ival, &out) < 0) return -1;
  uli_popn(p, 2);
  x->ival = out;
  uli_cellnorm(x);
  return next2(p);
}

int pushfound(UliProgram *p, int out) {
  UliCell *x = top(p);
  uint8_t t = x->type == ULI_IDX ? ULI_IDX : ULI_INT;
  x->ival = out;
  x->type = t;
  uli_cellnorm(x);
  return uli_pushint(p, out >= 0 ? 1 : 0) < 0 ? -1 : next2(p);
}

int op_getidx(UliProgram *p) {
  if (need(p, 1)) return -1;
  int out = -1;
  if (uli_idxhooks.getidx(arg(p), top(p)->ival, &out) < 0) return -1;
  return pushfound(p, out);
}

int op_getidxof(UliProgram *p) {
  if (need(p, 3)) return -1;
  int out = -1;
  if (uli_idxhooks.getidxof(top(p)->ival, top(p, 1)->ival, arg(p), top(p, 2)->ival, &out) < 0)
    return -1;
  uli_popn(p, 2);
  return pushfound(p, out);
}

// A member value from a hook replaces the operands: pops npop cells and overwrites the new top.
int putmember(UliProgram *p, UliCell *v, int npop) {
  if (uli_cellnorm(v) < 0) {
    uli_cellclear(v);
    return -1;
  }
  uli_popn(p, npop);
  uli_moveinto(top(p), v);
  return next2(p);
}

int op_loadiv(UliProgram *p) {
  if (need(p, 2)) return -1;
  UliCell v;
  uli_celltemplate(&v);
  v.type = ULI_VOID;
  v.slab = -1;
  if (uli_idxhooks.loadiv(top(p)->ival, top(p, 1)->ival, arg(p), &v) < 0) {
    uli_cellclear(&v);
    return -1;
  }
  return putmember(p, &v, 1);
}

int op_loadoiv(UliProgram *p) {
  if (need(p, 4)) return -1;
  UliCell v;
  uli_celltemplate(&v);
  v.type = ULI_VOID;
  v.slab = -1;
  if (uli_idxhooks.loadoiv(top(p, 2)->ival, top(p, 3)->ival, top(p)->ival, top(p, 1)->ival, arg(p),
                           &v) < 0) {
    uli_cellclear(&v);
    return -1;
  }
  return putmember(p, &v, 3);
}

// Jumps.
ULI_HOT int op_jump(Ctx &x) {
  x.pc = arg(x);
  return 0;
}

template <bool NZ>
ULI_HOT int op_jumpcond(Ctx &x) {
  if (need(x, 1)) return -1;
  UliCell *c = top(x);
  bool z = c->type == ULI_INT ? c->ival == 0 : is_zero(c);
  drop(x);
  if (z != NZ) {
    x.pc = arg(x);
    thenjump(x);
  } else {
    x.pc += 2;
  }
  return 0;
}

int op_jumpeq(UliProgram *p) {
  if (need(p, 2)) return -1;
  bool eq = relate(top(p, 1), top(p), EQ);
  drop(p);
  if (eq)
    p->pc = arg(p);
  else
    p->pc += 2;
  return 0;
}

int op_hlt(UliProgram *p) {
  p->pc = static_cast<int>(p->code.size());
  return 0;
}

int op_nop(UliProgram *p) { return next1(p); }

int op_pop(Ctx &x) {
  int n = arg(x);
  if (n > 0 && need(x, n)) return -1;
  while (n-- > 0) drop(x);
  return next2(x);
}

ULI_HOT int op_popt(Ctx &x) {
  if (need(x, 1)) return -1;
  drop(x);
  return next1(x);
}

int op_push(UliProgram *p) {
  for (int n = arg(p); n > 0; n--) {
    UliCell *c = pushslot(p);
    if (!c) return -1;
    putvoid(c);
    p->stack.depth++;
  }
  return next2(p);
}

int op_swap(UliProgram *p) {
  int n = arg(p);
  if (n > p->stack.depth) return uli_fail(ULI_ERR_UNDERFLOW);
  UliCell *end = p->stack.cells + p->stack.depth;
  if (n > 1) std::reverse(end - n, end);
  return next2(p);
}

ULI_HOT int op_xchg(Ctx &x) {
  int n = arg(x);
  if (n > x.sp) return uli_fail(ULI_ERR_UNDERFLOW);
  // xchg n + pop n - 1 (a function result taking the place of the arguments below it): the top
  // cell moves down to position depth - n and the cells it passed are popped.
  if (n >= 2 && opsat(x, x.pc + 2, {OPK_OPC_POP}) && x.code[x.pc + 3].value == n - 1 &&
      fuses(x, 1)) {
    UliCell *t = top(x), *dst = t - (n - 1);
    for (UliCell *c = dst + 1; c < t; c++)
      if (c->ptr) uli_cellclear(c);
    uli_moveinto(dst, t);
    x.sp -= n - 1;
    x.pc += 4;
    storetop(x, x.pc);  // v = f(...)
    return 0;
  }
  for (UliCell *c = top(x), *end = c - (n - 1); c > end; c--) swapcells(c, c - 1);
  return next2(x);
}

ULI_HOT int op_xchgt(Ctx &x) {
  if (need(x, 2)) return -1;
  UliCell *b = top(x), *a = b - 1;
  // xchgt + popt (a function result taking the place of its only argument).
  if (x.pc + 1 < x.ncode && x.code[x.pc + 1].value == OPK_OPC_POPT && fuses(x, 1)) {
    uli_moveinto(a, b);
    x.sp--;
    x.pc += 2;
    return 0;
  }
  // xchgt + cmp on two ints (a condition whose right side the compiler computed first): the
  // comparison with the operands the other way round.
  if (a->type == ULI_INT && b->type == ULI_INT && x.pc + 1 < x.ncode) {
    bool isrel;
    bool v = oprel(x.code[x.pc + 1].value, b->ival, a->ival, &isrel);
    if (isrel && fuses(x, 1)) {
      x.sp--;
      x.pc++;
      return cmpdone(x, a, v);
    }
  }
  swapcells(b, a);
  return next1(x);
}

// Records a frame at depth sp (the vector's growth path stays out of the loop). 0 or -1.
int framerecord(UliProgram *p, int sp) {
  try {
    p->frames.push_back(sp);
  } catch (const std::bad_alloc &) {
    return uli_fail(ULI_ERR_NOMEM);
  }
  return 0;
}

// Calls: a frame records the depth at the call, where the return-position cell (an int) lies.
// Inline, so that the registers never have their address taken (they stay in machine
// registers).
ULI_HOT int framepush(Ctx &x, int retpos) {
  if (x.p->frames.size() >= ULI_FRAMEMAX) return uli_fail(ULI_ERR_OVERFLOW);
  if (x.sp >= ULI_STACKMAX) return uli_fail(ULI_ERR_OVERFLOW);
  std::vector<int> &f = x.p->frames;
  if (f.size() < f.capacity())
    f.push_back(x.sp);
  else if (framerecord(x.p, x.sp) < 0)
    return -1;
  x.fb = x.sp;
  return pushint(x, retpos);
}

ULI_HOT int op_callu(Ctx &x) {
  int f = arg(x);
  if (framepush(x, x.pc + 2) < 0) return -1;
  x.pc = x.p->functions[f].start;
  return 0;
}

// Removes the current frame (base b) and every cell above b.
ULI_HOT void framepop(Ctx &x, int b) {
  x.p->frames.pop_back();
  x.fb = framebase(x.p);
  while (x.sp > b + 1) drop(x);
}

// Return position from the frame's cell; a position outside the code ends the loop at the
// code's end (past the end) or is an internal error (negative).
ULI_HOT int retto(Ctx &x, int r) {
  if (r < 0) return uli_fail(ULI_ERR_INTERNAL);
  x.pc = r;
  return 0;
}

ULI_HOT int op_ret(Ctx &x) {
  int b = x.fb;
  if (b < 0) return uli_fail(ULI_ERR_UNDERFLOW);
  assert(x.p->frames.size() <= ULI_FRAMEMAX && b == x.p->frames.back());
  if (x.sp <= b + 1) return uli_fail(ULI_ERR_UNDERFLOW);
  UliCell *base = &x.cells[b];
  int r = base->ival;
  uli_moveinto(base, top(x));
  x.sp--;
  framepop(x, b);
  return retto(x, r);
}

// The variables of a statement or a call form: locals from the frame base, globals from the
// stack bottom. stmtbases checks once that every variable it names lies below the stack top
// (locals in a frame that exists).
struct Bases {
  UliCell *loc, *glob;
  template <bool LOC>
  ULI_HOT UliCell *var(bool local, int32_t v) const {
    assert(!LOC || local);
    return (LOC || local ? loc : glob) + v;
  }
};
template <bool LOC, class Form>
ULI_HOT bool stmtbases(const Ctx &x, const Form &s, Bases *b) {
  assert(!LOC || (s.locals && s.maxglob < 0));
  if (!LOC && s.maxglob >= x.sp) return false;
  b->glob = x.cells;
  b->loc = x.cells;
  if (LOC || s.locals) {
    if (static_cast<int64_t>(x.fb) + s.lowloc < 0 || static_cast<int64_t>(x.fb) + s.maxloc >= x.sp)
      return false;
    b->loc += x.fb;
  }
  return true;
}

// The int value of term t; false when a value read is no int or an element does not exist.
template <int TK, bool LOC>
ULI_HOT bool termint(const Bases &bs, const UliTerm &t, int32_t *out) {
  assert(!TK || t.kind == TK);
  const int kind = TK ? TK : t.kind;
  if (kind == ULI_TCONST) {
    *out = t.v;
    return true;
  }
  const UliCell *c = bs.var<LOC>(t.local, t.v);
  if (c->type != ULI_INT) return false;
  auto s = static_cast<int32_t>(static_cast<uint32_t>(c->ival) + static_cast<uint32_t>(t.delta));
  if (kind == ULI_TVAR) {
    *out = s;
    return true;
  }
  const UliCell *el = uli_direct(bs.var<LOC>(t.alocal, t.a), s);
  if (!el || el->type != ULI_INT) return false;
  *out = el->ival;
  return true;
}

// Runs the call f at the counter: pushes the arguments, opens the frame and goes to the
// function's start. True when done, false when the opcodes must run one by one (nothing
// changed): a value no int, the stack or frame limit in reach (the opcodes then give the
// error), the budget short, or the frame vector full (its growth can fail: the callu does it).
ULI_HOT bool runcall(Ctx &x, const UliCallForm &f) {
  assert(!f.ret && f.n >= 1 && f.n <= ULI_FMAXITEMS);
  std::vector<int> &fr = x.p->frames;
  Bases bs;
  if (x.sp > f.spmax || x.budget < f.steps || fr.size() >= fr.capacity() ||
      fr.size() >= ULI_FRAMEMAX || !stmtbases<false>(x, f, &bs))
    return false;
  // With swap, items 0 and 1 land in each other's place as they are read: exchanged after the
  // reads, the two 4-byte stores were read back as one 8-byte rotate (a failed store forwarding
  // at every such call).
  int32_t v[ULI_FMAXITEMS];
  for (int i = 0; i < f.n; i++)
    if (!termint<0, false>(bs, f.items[i], &v[f.swap && i < 2 ? 1 - i : i])) return false;
  x.budget -= f.steps;
  // Every push below the limit (spmax): none can fail.
  [[maybe_unused]] int rc = 0;
  for (int i = 0; i < f.n; i++) rc |= pushint(x, v[i]);
  fr.push_back(x.sp);  // within the capacity: cannot fail
  x.fb = x.sp;
  rc |= pushint(x, f.next);
  assert(rc == 0);
  x.pc = f.func;
  return true;
}

// Runs the return f at the counter: computes the expression, puts it in the frame's base cell
// and returns as ret does (the caller checks the landing). False when the opcodes must run one
// by one (nothing changed): no frame, a value no int, a zero divisor, the stack limit in reach,
// the budget short, or a negative return position (the ret gives the error).
ULI_HOT bool runret(Ctx &x, const UliCallForm &f) {
  assert(f.ret && f.n % 2 == 1 && f.n <= ULI_FMAXITEMS);
  const int b = x.fb;
  Bases bs;
  if (b < 0 || b >= x.sp || x.sp > f.spmax || x.budget < f.steps || !stmtbases<false>(x, f, &bs))
    return false;
  const int32_t r = x.cells[b].ival;
  int32_t acc, y;
  if (r < 0 || !termint<0, false>(bs, f.items[0], &acc)) return false;
  for (int i = 1; i < f.n; i += 2) {
    if (!termint<0, false>(bs, f.items[i], &y)) return false;
    auto ua = static_cast<uint32_t>(acc), ub = static_cast<uint32_t>(y);
    switch (f.items[i + 1].v) {
      case OPK_OPC_ADD: acc = static_cast<int32_t>(ua + ub); break;
      case OPK_OPC_SUB: acc = static_cast<int32_t>(ua - ub); break;
      case OPK_OPC_MUL: acc = static_cast<int32_t>(ua * ub); break;
      default:
        if (intop(f.items[i + 1].v, acc, y, &acc) != 1) return false;  // div, divr
    }
  }
  x.budget -= f.steps;
  putint(&x.cells[b], acc);
  framepop(x, b);
  x.pc = r;
  return true;
}

ULI_HOT int op_stop(Ctx &x) {
  int b = x.fb;
  // A program that popped below its frame's base (only a damaged one does) has no return
  // position left.
  if (b < 0 || b >= x.sp) return uli_fail(ULI_ERR_UNDERFLOW);
  assert(x.p->frames.size() <= ULI_FRAMEMAX && b == x.p->frames.back());
  int r = x.cells[b].ival;
  framepop(x, b);
  return retto(x, r);
}

int op_calls(UliProgram *p) {
  int k = arg(p);
  UliCell res;
  uli_celltemplate(&res);
  res.slab = -1;
  int savedpc = p->pc;
  UliHandler h = uli_systable[k];  // k is a function of the table (checked at load)
  if (!h) h = uli_gethandler(k);
  if (h(p, &res) < 0) {
    uli_cellclear(&res);
    if (!uli_err.code) uli_err.code = ULI_ERR_SYSFAIL;
    return -1;
  }
  // By-reference arguments take their declared type (the loop only for functions that have
  // such a parameter).
  const OpkSysFunc &sf = opk_sysfuncs[k];
  static const std::array<bool, OPK_NSYSFUNC> hasref = [] {
    std::array<bool, OPK_NSYSFUNC> t{};
    for (int j = 0; j < OPK_NSYSFUNC; j++)
      for (int i = 0; i < opk_sysfuncs[j].nparams; i++)
        t[j] = t[j] || (opk_sysfuncs[j].params[i].mode == 1 && opk_sysfuncs[j].params[i].type);
    return t;
  }();
  for (int i = 0; hasref[k] && i < sf.nparams; i++) {
    const OpkParam &pd = sf.params[i];
    UliCell *c = uli_param(p, i + 1);
    if (pd.mode == 1 && pd.type != 0 && c && c->type != ULI_ARRAY) {
      if (c->type == ULI_STR && pd.type != ULI_STR) uli_setint(c, 0);
      c->type = static_cast<uint8_t>(pd.type);
      if (uli_cellnorm(c) < 0) {
        uli_cellclear(&res);
        return -1;
      }
    }
  }
  // The result normalised (an int's images set here: the common case).
  if (res.type == ULI_INT && !res.ptr) {
    res.real = res.ival;
    res.chr = static_cast<int8_t>(res.ival);
  } else if (uli_cellnorm(&res) < 0) {
    uli_cellclear(&res);
    return -1;
  }
  UliCell *n = pushslot(p);
  if (!n) {
    uli_cellclear(&res);
    return -1;
  }
  uli_moveinto(n, &res);
  p->stack.depth++;
  if (p->pc != savedpc) return 0;  // hlt in a callback leaves the counter at the end
  p->pc += 2;
  // The result in place of the arguments: calls + xchgt + popt (one argument), calls + xchg m +
  // pop m - 1 (m - 1 arguments); or the result and the arguments dropped: calls + pop m.
  const int pc = p->pc, ncode = static_cast<int>(p->code.size());
  const int op = pc < ncode ? p->code[pc].value : -1,
            m = pc + 1 < ncode ? p->code[pc + 1].value : 0;
  int keep = 0, drop = 0, steps = 0, items = 0;  // opcodes and code items taken
  if (op == OPK_OPC_XCHGT && m == OPK_OPC_POPT) {
    keep = drop = 1;
    steps = items = 2;
  } else if (op == OPK_OPC_XCHG && m >= 2 && pc + 3 < ncode &&
             p->code[pc + 2].value == OPK_OPC_POP && p->code[pc + 3].value == m - 1) {
    keep = 1;
    drop = m - 1;
    steps = 2;
    items = 4;
  } else if (op == OPK_OPC_POP && m >= 1) {
    drop = m;
    steps = 1;
    items = 2;
  }
  if (steps && drop < p->stack.depth && (uli_stepbudget < 0 || uli_stepbudget >= steps)) {
    if (uli_stepbudget > 0) uli_stepbudget -= steps;
    UliCell *dst = n - drop;
    if (keep) {
      for (UliCell *c = dst + 1; c < n; c++)
        if (c->ptr) uli_cellclear(c);
      uli_moveinto(dst, n);
      p->stack.depth -= drop;
    } else {
      for (UliCell *c = dst + 1; c <= n; c++)
        if (c->ptr) uli_cellclear(c);
      p->stack.depth -= drop;
    }
    p->pc += items;
  }
  return 0;
}

// Statement forms (UliStmt, decoded by uli_fusehints). Each runs only when every value it
// reads is an int, every variable lies below the stack top, the pushes of its opcodes fit on the
// stack and the step budget covers its opcodes; then the opcodes one by one would give the same
// result and no error. Otherwise the loop runs the first opcode alone (UliStmt::fallback).

// Statements of a common operand shape that name locals only have labels of their own
// (ULI_SHAPES), whose handlers know the kinds of the operands' terms and that every variable is
// a local, so that they test no kind at run time; every other statement runs the handler of its
// kind, which reads the kinds from the statement. Template parameters of the handlers: LOC, the
// statement names locals only; TK, the kind of a term (0: read from the term); SH, the shape of
// an operand (osh; 0: read from the operand).

template <int SH, bool LOC>
ULI_HOT bool operandint(const Bases &bs, const UliOperand &o, int32_t *out) {
  assert(!SH || (SH >> 2 != 0) == (o.op >= 0));
  int32_t a, b;
  if (!termint<SH & 3, LOC>(bs, o.t1, &a)) return false;
  if (SH ? SH >> 2 == 0 : o.op < 0) {
    *out = a;
    return true;
  }
  if (!termint<(SH >> 2), LOC>(bs, o.t2, &b)) return false;
  auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  *out = static_cast<int32_t>(o.op == OPK_OPC_ADD   ? ua + ub
                              : o.op == OPK_OPC_SUB ? ua - ub
                                                    : ua * ub);
  return true;
}

// The counter after a statement form that ran: past it, and on where that leads when the
// budget allows.
ULI_HOT void stmtnext(Ctx &x, const UliStmt &s) {
  if (x.budget >= s.njump) {
    x.budget -= s.njump;
    x.pc = s.nfinal;
  } else {
    x.pc = s.next;
  }
}

// The cell that term t reads as it stands: a variable read without a delta, or an element that
// exists; null for a constant, a variable read with a delta and a missing element.
template <bool LOC>
ULI_HOT const UliCell *termcell(const Bases &bs, const UliTerm &t) {
  if (t.kind == ULI_TVAR) return t.delta == 0 ? bs.var<LOC>(t.local, t.v) : nullptr;
  if (t.kind != ULI_TELEM) return nullptr;
  const UliCell *c = bs.var<LOC>(t.local, t.v);
  if (c->type != ULI_INT) return nullptr;
  return uli_direct(
      bs.var<LOC>(t.alocal, t.a),
      static_cast<int32_t>(static_cast<uint32_t>(c->ival) + static_cast<uint32_t>(t.delta)));
}

// Whether a store statement s copies its value as one step when it is a double or a string: a
// value of one term that is no variable stored into itself (v = v, which optimised code writes
// with a moving load).
ULI_HOT bool copiesvalue(const UliStmt &s) {
  const UliTerm &t = s.a.t1;
  return (s.kind == ULI_SSTORE || s.kind == ULI_SESTORE) && s.a.op < 0 &&
         (t.kind == ULI_TELEM ||
          (t.kind == ULI_TVAR && !(s.kind == ULI_SSTORE && t.local == s.dlocal && t.v == s.dst)));
}

// A store statement (ULI_SSTORE, ULI_SESTORE) whose value is a double or a string (copiesvalue;
// the int path failed on it): copies the value into the variable or element as the load and
// the store opcodes do, a text shared with the value's cell (one holder more for the value's
// text, one less for the old one, no copy of the bytes). False when the opcodes must run one by
// one (nothing changed): another value, a missing element, a subscript no int, an element store
// that needs an allocation.
template <int K, bool LOC>
[[gnu::noinline]] bool runcopy(Ctx &x, const UliStmt &s, const Bases &bs) {
  if (!copiesvalue(s)) return false;
  const UliCell *v = termcell<LOC>(bs, s.a.t1);
  if (!v || (v->type != ULI_DBL && v->type != ULI_STR)) return false;
  UliCell *dst = bs.var<LOC>(s.dlocal, s.dst);
  if constexpr (K == ULI_SESTORE) {
    int32_t b;
    if (!termint<0, LOC>(bs, s.b.t1, &b)) return false;
    if (dst->type == ULI_ARRAY && static_cast<uint32_t>(b) < static_cast<uint32_t>(dst->ival))
      dst = &static_cast<UliCell *>(dst->ptr)[b];  // an element that exists or is unset
    else if (!(dst = uli_storeslot(dst, b)))       // grows within the element block
      return false;
  }
  x.budget -= s.steps;
  // The value is taken before the old content goes: that may hold the value's cell (an array
  // stored over by one of its elements).
  if (v->type == ULI_STR) {
    void *text = v->ptr ? uli_textshare(v->ptr) : nullptr;
    if (dst->type == ULI_ARRAY)
      uli_cellclear(dst);
    else
      uli_textfree(dst->ptr);
    dst->real = 0;
    dst->ptr = text;
    dst->ival = 0;
    dst->chr = 0;
    dst->type = ULI_STR;
  } else {
    const double r = v->real;
    const int32_t i = v->ival;
    const int8_t ch = v->chr;
    if (dst->ptr) uli_cellclear(dst);
    dst->real = r;
    dst->ival = i;
    dst->chr = ch;
    dst->type = ULI_DBL;
  }
  stmtnext(x, s);
  return true;
}

// Runs statement s of kind K at the counter: true when done (the counter past it), false when
// the opcodes must run one by one (nothing changed). SA, SB: the shapes of its operands a and b
// (of an element store: its value and its subscript), 0 when read from the statement.
template <int K, int SA = 0, int SB = 0, bool LOC = false>
ULI_HOT bool runstmt(Ctx &x, const UliStmt &s) {
  assert(s.kind == K);
  Bases bs;
  if (x.sp > s.spmax || x.budget < s.steps || !stmtbases<LOC>(x, s, &bs)) return false;
  int32_t a, b;
  if constexpr (K == ULI_SFOR) {
    // The step changes the loop variable first, so every check comes before: the variable and
    // the limit (which the condition reads after the step; it may be the variable) are ints.
    UliCell *v = bs.var<LOC>(s.dlocal, s.dst);
    auto isint = [&bs](const UliTerm &t) {
      return t.kind != ULI_TVAR || bs.var<LOC>(t.local, t.v)->type == ULI_INT;
    };
    int32_t d = s.fordelta;
    if (v->type != ULI_INT || !isint(s.b.t1) || (s.b.op >= 0 && !isint(s.b.t2)) ||
        (s.step.kind && !termint<0, LOC>(bs, s.step, &d)))
      return false;
    const auto ud = static_cast<uint32_t>(d);
    putint(v, static_cast<int32_t>(static_cast<uint32_t>(v->ival) + (s.stepsub ? 0u - ud : ud)));
  }
  if (!operandint<SA, LOC>(bs, s.a, &a)) {
    if constexpr (K == ULI_SSTORE || K == ULI_SESTORE) return runcopy<K, LOC>(x, s, bs);
    return false;
  }
  if (K == ULI_STEST || K == ULI_SCMP || K == ULI_SFOR) {
    bool taken;
    if (K == ULI_SCMP || K == ULI_SFOR) {
      if (!operandint<SB, LOC>(bs, s.b, &b)) return false;
      taken = (s.takes >> ((a >= b) + (a > b))) & 1;
    } else {
      taken = (a != 0) == (s.jnz != 0);
    }
    x.budget -= s.steps;
    // A conditional branch on the outcome: it resolves as soon as the values are compared, and
    // the dispatch after it is predicted from it (a target computed without a branch would
    // leave the misprediction to the dispatch jump, which resolves later). A jump at the
    // target is followed when the budget allows.
    if (taken) {
      if (x.budget >= s.tjump) {
        x.budget -= s.tjump;
        x.pc = s.tfinal;
      } else {
        x.pc = s.target;
      }
      return true;
    }
  } else if (K == ULI_SSTORE) {
    x.budget -= s.steps;
    putint(bs.var<LOC>(s.dlocal, s.dst), a);
  } else {
    if (!termint<SB & 3, LOC>(bs, s.b.t1, &b)) return false;
    UliCell *el = uli_storeslot(bs.var<LOC>(s.dlocal, s.dst), b);
    if (!el) return false;
    x.budget -= s.steps;
    putint(el, a);
  }
  stmtnext(x, s);
  return true;
}

// A statement form that failed on a string or a double (a variable, or an element of an array
// whose first element is one) would fail on it at every run: variables and arrays keep the type
// of their values. Its first opcode then dispatches to the fallback at once from now on (which
// is what the failure leads to: the same opcodes run, with the same results).
[[gnu::noinline]] void demote(Ctx &x, const UliStmt &s) {
  Bases bs;
  if (!stmtbases<false>(x, s, &bs)) return;
  auto typed = [](const UliCell *c) { return c && (c->type == ULI_STR || c->type == ULI_DBL); };
  // The value of a store that copies doubles and strings itself fails on neither.
  const UliTerm *value = copiesvalue(s) ? &s.a.t1 : nullptr;
  for (const UliTerm *t : {&s.a.t1, &s.a.t2, &s.b.t1, &s.b.t2, &s.step})
    if (t != value &&
        ((t->kind == ULI_TVAR && typed(bs.var<false>(t->local, t->v))) ||
         (t->kind == ULI_TELEM && typed(uli_direct(bs.var<false>(t->alocal, t->a), 0))))) {
      x.p->code[x.pc].disp = s.fallback;
      return;
    }
}

// The opcodes that the loop handles in place on its registers (see loop).
// clang-format off
#define ULI_HOTOPS(X) \
  X(ADD) X(SUB) X(MUL) X(DIV) X(DIVR) X(CMPEQ) X(CMPNE) X(CMPLT) X(CMPLE) X(CMPGT) X(CMPGE) \
  X(INCR) X(DECR) X(NEG) X(JUMP) X(JUMPZ) X(JUMPNZ) X(LOADINT) X(LOADDBL) X(LOADS) X(LOADV) \
  X(LOADSD) X(LOADVD) X(STORES) X(STOREV) X(LOADAS) X(LOADAV) X(STOREAS) X(STOREAV) X(POP) \
  X(POPT) X(XCHG) X(XCHGT) X(CALLU) X(RET) X(STOP) X(LOADSTR)
// clang-format on

// The opcode handler table, built by opcode name; the compile-time checks below make sure that
// every opcode number has exactly one handler.
struct OpEntry {
  OpkOpcodeNum op;
  Op fn;
};
constexpr OpEntry opentries[] = {
    {OPK_OPC_ADD, viactx<op_arith<ADD>>},
    {OPK_OPC_ADDSTR, viactx<op_addstrstore>},
    {OPK_OPC_AND, viactx<op_bits<AND>>},
    {OPK_OPC_BNOT, op_bnot},
    {OPK_OPC_CALLS, op_calls},
    {OPK_OPC_CALLU, viactx<op_callu>},
    {OPK_OPC_CAST, op_cast},
    {OPK_OPC_CASTOIV, op_castoiv},
    {OPK_OPC_CMPEQ, viactx<op_cmp<EQ>>},
    {OPK_OPC_CMPGE, viactx<op_cmp<GE>>},
    {OPK_OPC_CMPGT, viactx<op_cmp<GT>>},
    {OPK_OPC_CMPLE, viactx<op_cmp<LE>>},
    {OPK_OPC_CMPLT, viactx<op_cmp<LT>>},
    {OPK_OPC_CMPNE, viactx<op_cmp<NE>>},
    {OPK_OPC_DECR, viactx<op_unary<-1>>},
    {OPK_OPC_DIV, viactx<op_arith<DIV>>},
    {OPK_OPC_DIVR, viactx<op_bits<REM>>},
    {OPK_OPC_GETARY, op_getary},
    {OPK_OPC_GETIDX, op_getidx},
    {OPK_OPC_GETIDXOF, op_getidxof},
    {OPK_OPC_HLT, op_hlt},
    {OPK_OPC_INCR, viactx<op_unary<1>>},
    {OPK_OPC_JUMP, viactx<op_jump>},
    {OPK_OPC_JUMPEQ, op_jumpeq},
    {OPK_OPC_JUMPNZ, viactx<op_jumpcond<true>>},
    {OPK_OPC_JUMPZ, viactx<op_jumpcond<false>>},
    {OPK_OPC_LOADAS, viactx<op_loada<true>>},
    {OPK_OPC_LOADAV, viactx<op_loada<false>>},
    {OPK_OPC_LOADCHR, op_loadchr},
    {OPK_OPC_LOADDBL, viactx<op_loaddbl>},
    {OPK_OPC_LOADINT, viactx<op_loadintany>},
    {OPK_OPC_LOADIV, op_loadiv},
    {OPK_OPC_LOADOIV, op_loadoiv},
    {OPK_OPC_LOADS, viactx<op_loadany<true, false>>},
    {OPK_OPC_LOADSD, viactx<op_loadany<true, true>>},
    {OPK_OPC_LOADSTR, viactx<op_loadstrany>},
    {OPK_OPC_LOADUREF, op_loaduref},
    {OPK_OPC_LOADV, viactx<op_loadany<false, false>>},
    {OPK_OPC_LOADVD, viactx<op_loadany<false, true>>},
    {OPK_OPC_MUL, viactx<op_arith<MUL>>},
    {OPK_OPC_NEG, viactx<op_unary<0>>},
    {OPK_OPC_NOP, op_nop},
    {OPK_OPC_NOT, op_not},
    {OPK_OPC_OR, viactx<op_bits<OR>>},
    {OPK_OPC_POP, viactx<op_pop>},
    {OPK_OPC_POPT, viactx<op_popt>},
    {OPK_OPC_PUSH, op_push},
    {OPK_OPC_RET, viactx<op_ret>},
    {OPK_OPC_SHL, viactx<op_bits<SHL>>},
    {OPK_OPC_SHR, viactx<op_bits<SHR>>},
    {OPK_OPC_STOP, viactx<op_stop>},
    {OPK_OPC_STOREAS, viactx<op_storea<true>>},
    {OPK_OPC_STOREAV, viactx<op_storea<false>>},
    {OPK_OPC_STORES, viactx<op_store<true>>},
    {OPK_OPC_STOREV, viactx<op_store<false>>},
    {OPK_OPC_SUB, viactx<op_arith<SUB>>},
    {OPK_OPC_SWAP, op_swap},
    {OPK_OPC_XCHG, viactx<op_xchg>},
    {OPK_OPC_XCHGT, viactx<op_xchgt>},
    {OPK_OPC_XOR, viactx<op_bits<XOR>>},
};

constexpr std::array<Op, OPK_NOPCODE> buildops() {
  std::array<Op, OPK_NOPCODE> t{};
  for (const OpEntry &e : opentries) t[e.op] = e.fn;
  return t;
}
constexpr std::array<Op, OPK_NOPCODE> ops = buildops();

constexpr bool every_opcode_once() {
  for (int op = 0; op < OPK_NOPCODE; op++) {
    int n = 0;
    for (const OpEntry &e : opentries) n += e.op == op;
    if (n != 1 || !ops[op]) return false;
  }
  return true;
}
static_assert(std::size(opentries) == OPK_NOPCODE && every_opcode_once(),
              "every opcode needs exactly one handler");

// The first run of expression statement xi at the counter pc, whose typed form was not tried yet:
// its items run with their types recorded; when they ran, its typed form is made from those
// types, and its first opcode dispatches to the typed form from now on.
[[gnu::noinline]] XRes xfirst(UliProgram *p, int xi, int pc, UliCell *cells, int sp, int fb,
                              uint64_t budget) {
  UliXStmt &s = p->xstmts[xi];
  uint8_t rec[ULI_XMAXITEMS + 2] = {};
  const XRes r = uli_runxrec(p, s, cells, sp, fb, budget, rec);
  if (r.pc < 0) return r;
  uli_qfirst(p, &s, rec);
  if (s.qfirst >= 0) p->code[pc].disp = static_cast<uint8_t>(D_QSTMT + xi % STMTCOPIES);
  return r;
}

// After ret and stop: a return position on an argument item (a damaged return-position cell) is
// an internal error.
ULI_HOT int landed(Ctx &x, int n) {
  if (x.pc < n && x.code[x.pc].kind != 0) return uli_fail(ULI_ERR_INTERNAL);
  return 0;
}

// Set when the step budget stops a dispatch loop (the single-opcode runs tell their own budget
// of one from the program's errors by it).
bool budgetspent = false;

// The dispatch loop: runs until the counter reaches the end of the code, a ret or stop leaves
// stopframes call frames (the frame count before a callback's frame; -1 for the main program,
// which never stops that way) or a handler fails. The callback ends when its own frame returns:
// a function that calls back into itself through a system function passes the position of the
// call that started the callback again while deeper frames are open. It is long on purpose: it is
// direct threaded (each handled opcode jumps to the next one's label itself, so that the branch
// predictor sees one indirect jump per opcode), the opcodes that ordinary code runs most are
// handled in place on the registers, and every other opcode goes through the handler table. The
// jump goes by the item's dispatch index (UliInstr::disp), so a load that starts a fused
// sequence lands on the label of that sequence's handler.
int runloop(UliProgram *p, int stopframes) {
  const int n = static_cast<int>(p->code.size());
  Ctx x{p, p->stack.cells, p->code.data(), p->stack.depth, p->pc, framebase(p)};
  x.ncode = n;
  // The step budget in a register: unlimited (-1) counts down from the largest value.
  const bool limited = uli_stepbudget >= 0;
  if (limited) x.budget = static_cast<uint64_t>(uli_stepbudget);
  static const void *labels[D_END];
  if (!labels[0]) {
    for (auto &l : labels) l = &&cold;
#define ULI_LABEL(NAME) labels[OPK_OPC_##NAME] = &&L_##NAME;
    ULI_HOTOPS(ULI_LABEL)
#undef ULI_LABEL
#define ULI_LABEL(H) \
  labels[D_LOADS + static_cast<int>(H)] = &&L_S_##H; \
  labels[D_LOADV + static_cast<int>(H)] = &&L_V_##H;
    ULI_LOADHINTS(ULI_LABEL)
#undef ULI_LABEL
    labels[D_LOADSD] = &&L_SD_MOVEINCR;
    labels[D_LOADVD] = &&L_VD_MOVEINCR;
    labels[D_LOADINT + static_cast<int>(HI_ELEMLOAD)] = &&L_I_ELEMLOAD;
    labels[D_LOADINT + static_cast<int>(HI_ELEMSTORE)] = &&L_I_ELEMSTORE;
    labels[D_LOADINT + static_cast<int>(HI_CONSTBIN)] = &&L_I_CONSTBIN;
    labels[D_LOADSTR] = &&L_STR_ASSIGN;
#define ULI_SLABELS(K) \
  { \
    static const void *const copies[STMTCOPIES] = { \
        &&L_##K##0, &&L_##K##1, &&L_##K##2, &&L_##K##3, \
        &&L_##K##4, &&L_##K##5, &&L_##K##6, &&L_##K##7}; \
    for (int i = 0; i < STMTCOPIES; i++) \
      labels[D_STMT + (ULI_##K - 1) * STMTCOPIES + i] = copies[i]; \
  }
    ULI_SLABELS(STEST)
    ULI_SLABELS(SCMP)
    ULI_SLABELS(SSTORE)
    ULI_SLABELS(SESTORE)
    ULI_SLABELS(SFOR)
#undef ULI_SLABELS
#define ULI_SHLABEL(I, K, A, B) labels[D_SHAPE + (I)] = &&L_SH##I;
    ULI_SHAPES(ULI_SHLABEL)
#undef ULI_SHLABEL
    labels[D_CALLF] = &&L_CALLF;
    labels[D_RETF] = &&L_RETF;
    static const void *const xcopies[STMTCOPIES] = {&&L_X0, &&L_X1, &&L_X2, &&L_X3,
                                                    &&L_X4, &&L_X5, &&L_X6, &&L_X7};
    static const void *const qcopies[STMTCOPIES] = {&&L_Q0, &&L_Q1, &&L_Q2, &&L_Q3,
                                                    &&L_Q4, &&L_Q5, &&L_Q6, &&L_Q7};
    for (int i = 0; i < STMTCOPIES; i++) labels[D_XSTMT + i] = xcopies[i];
    for (int i = 0; i < STMTCOPIES; i++) labels[D_QSTMT + i] = qcopies[i];
  }
  const UliStmt *stmts = p->stmts.data();
  const UliCallForm *cforms = p->cforms.data();
  UliXStmt *xstmts = p->xstmts.data();
  int rc = 0;
#define ULI_NEXT \
  do { \
    if (x.pc >= n) goto out; \
    assert(x.code[x.pc].kind == 0); \
    if (__builtin_expect(x.budget-- == 0, 0)) goto spent; \
    goto *labels[x.code[x.pc].disp]; \
  } while (0)
  ULI_NEXT;
#define ULI_CASE(NAME, CALL) \
  L_##NAME : if ((rc = (CALL)) < 0) goto out; \
  ULI_NEXT;
  ULI_CASE(ADD, op_arith<ADD>(x))
  ULI_CASE(SUB, op_arith<SUB>(x))
  ULI_CASE(MUL, op_arith<MUL>(x))
  ULI_CASE(DIV, op_arith<DIV>(x))
  ULI_CASE(DIVR, op_bits<REM>(x))
  ULI_CASE(CMPEQ, op_cmp<EQ>(x))
  ULI_CASE(CMPNE, op_cmp<NE>(x))
  ULI_CASE(CMPLT, op_cmp<LT>(x))
  ULI_CASE(CMPLE, op_cmp<LE>(x))
  ULI_CASE(CMPGT, op_cmp<GT>(x))
  ULI_CASE(CMPGE, op_cmp<GE>(x))
  ULI_CASE(INCR, op_unary<1>(x))
  ULI_CASE(DECR, op_unary<-1>(x))
  ULI_CASE(NEG, op_unary<0>(x))
  ULI_CASE(JUMP, op_jump(x))
  ULI_CASE(JUMPZ, op_jumpcond<false>(x))
  ULI_CASE(JUMPNZ, op_jumpcond<true>(x))
  ULI_CASE(LOADINT, op_loadint<0>(x))
  ULI_CASE(LOADDBL, op_loaddbl(x))
  ULI_CASE(LOADS, (op_load<true, false, HL_NONE>(x)))
  ULI_CASE(LOADV, (op_load<false, false, HL_NONE>(x)))
  ULI_CASE(LOADSD, (op_load<true, true, HL_NONE>(x)))
  ULI_CASE(LOADVD, (op_load<false, true, HL_NONE>(x)))
  ULI_CASE(STORES, op_store<true>(x))
  ULI_CASE(STOREV, op_store<false>(x))
  ULI_CASE(LOADAS, op_loada<true>(x))
  ULI_CASE(LOADAV, op_loada<false>(x))
  ULI_CASE(STOREAS, op_storea<true>(x))
  ULI_CASE(STOREAV, op_storea<false>(x))
  ULI_CASE(POP, op_pop(x))
  ULI_CASE(POPT, op_popt(x))
  ULI_CASE(XCHG, op_xchg(x))
  ULI_CASE(XCHGT, op_xchgt(x))
  ULI_CASE(CALLU, op_callu(x))
  ULI_CASE(LOADSTR, op_loadstr<0>(x))
  // The hinted loads (see UliInstr::disp).
#define ULI_HCASE(H) \
  ULI_CASE(S_##H, (op_load<true, false, H>(x))) \
  ULI_CASE(V_##H, (op_load<false, false, H>(x)))
  ULI_LOADHINTS(ULI_HCASE)
#undef ULI_HCASE
  ULI_CASE(SD_MOVEINCR, (op_load<true, true, HL_MOVEINCR>(x)))
  ULI_CASE(VD_MOVEINCR, (op_load<false, true, HL_MOVEINCR>(x)))
  ULI_CASE(I_ELEMLOAD, op_loadint<HI_ELEMLOAD>(x))
  ULI_CASE(I_ELEMSTORE, op_loadint<HI_ELEMSTORE>(x))
  ULI_CASE(I_CONSTBIN, op_loadint<HI_CONSTBIN>(x))
  ULI_CASE(STR_ASSIGN, op_loadstr<HS_ASSIGN>(x))
#undef ULI_CASE
  // Statement forms: the statement's number is in its first opcode's argument item.
#define ULI_SCASE(K, N) \
  L_##K##N : { \
    const UliInstr &ai = x.code[x.pc + 1]; \
    const UliStmt &st = stmts[ai.hint | ai.disp << 8]; \
    if (runstmt<ULI_##K>(x, st)) ULI_NEXT; \
    demote(x, st); \
    goto *labels[st.fallback]; \
  }
#define ULI_SCASES(K) \
  ULI_SCASE(K, 0) \
  ULI_SCASE(K, 1) \
  ULI_SCASE(K, 2) ULI_SCASE(K, 3) ULI_SCASE(K, 4) ULI_SCASE(K, 5) ULI_SCASE(K, 6) ULI_SCASE(K, 7)
  ULI_SCASES(STEST)
  ULI_SCASES(SCMP)
  ULI_SCASES(SSTORE)
  ULI_SCASES(SESTORE)
  ULI_SCASES(SFOR)
#undef ULI_SCASES
#undef ULI_SCASE
  // Statements of a shape with labels of its own (ULI_SHAPES).
#define ULI_SHCASE(I, K, A, B) \
  L_SH##I : { \
    const UliInstr &ai = x.code[x.pc + 1]; \
    const UliStmt &st = stmts[ai.hint | ai.disp << 8]; \
    if (runstmt<ULI_##K, A, B, true>(x, st)) ULI_NEXT; \
    demote(x, st); \
    goto *labels[st.fallback]; \
  }
  ULI_SHAPES(ULI_SHCASE)
#undef ULI_SHCASE
#define ULI_RETCASE(NAME, CALL) \
  L_##NAME : if ((rc = (CALL)) < 0) goto out; \
  if (static_cast<int>(p->frames.size()) == stopframes) goto out; \
  if ((rc = landed(x, n)) < 0) goto out; \
  ULI_NEXT;
  ULI_RETCASE(RET, op_ret(x))
  ULI_RETCASE(STOP, op_stop(x))
#undef ULI_RETCASE
  // Call and return forms: the form's number is in the first opcode's argument item.
L_CALLF : {
  const UliInstr &ai = x.code[x.pc + 1];
  const UliCallForm &f = cforms[ai.hint | ai.disp << 8];
  if (runcall(x, f)) ULI_NEXT;
  goto *labels[f.fallback];
}
L_RETF : {
  const UliInstr &ai = x.code[x.pc + 1];
  const UliCallForm &f = cforms[ai.hint | ai.disp << 8];
  if (!runret(x, f)) goto *labels[f.fallback];
  if (static_cast<int>(p->frames.size()) == stopframes) goto out;
  if ((rc = landed(x, n)) < 0) goto out;
  ULI_NEXT;
}
// Expression statements: the statement's number is in the first opcode's argument item.
// The statement's typed form runs when it has one (and goes on with the statements after it that
// have one); the items run where it refuses, the opcodes where the items do.
#define ULI_XCASE(N) \
  L_X##N : { \
    const int xi = p->xpos[x.pc]; \
    UliXStmt &xs = xstmts[xi]; \
    const XRes r = xs.qstate == 0 ? xfirst(p, xi, x.pc, x.cells, x.sp, x.fb, x.budget) \
                                  : uli_runx(p, xs, x.cells, x.sp, x.fb, x.budget); \
    if (r.pc < 0) { \
      if (++xs.fails == ULI_XGIVEUP) p->code[x.pc].disp = xs.fallback; \
      goto *labels[xs.fallback]; \
    } \
    xs.fails = 0; \
    x.budget -= r.steps; \
    x.pc = r.pc; \
    if (r.err) { \
      rc = -1; \
      goto out; \
    } \
    x.sp += xs.pushed - xs.nstk; \
    ULI_NEXT; \
  } \
  L_Q##N : { \
    const int xi = p->xpos[x.pc]; \
    UliXStmt &xs = xstmts[xi]; \
    const QRes q = uli_qrun(p, &xs, x.cells, x.sp, x.fb, x.budget, limited); \
    if (q.pc >= 0) { \
      x.budget = q.budget; \
      x.pc = q.pc; \
      x.sp = q.sp; \
      if (q.err) { \
        rc = -1; \
        goto out; \
      } \
      ULI_NEXT; \
    } \
    if (xs.qfirst < 0) p->code[x.pc].disp = static_cast<uint8_t>(D_XSTMT + xi % STMTCOPIES); \
    goto L_X##N; \
  }
  ULI_XCASE(0)
  ULI_XCASE(1)
  ULI_XCASE(2)
  ULI_XCASE(3)
  ULI_XCASE(4)
  ULI_XCASE(5)
  ULI_XCASE(6)
  ULI_XCASE(7)
#undef ULI_XCASE
cold:
  p->stack.depth = x.sp;
  p->pc = x.pc;
  if (limited) uli_stepbudget = static_cast<long>(x.budget);
  rc = ops[x.code[x.pc].value](p);
  x.sp = p->stack.depth;
  x.pc = p->pc;
  x.fb = framebase(p);
  if (limited) x.budget = static_cast<uint64_t>(uli_stepbudget);
  if (rc < 0) goto out;
  ULI_NEXT;
#undef ULI_NEXT
spent:
  // The budget has run out before the opcode at the counter, and stays run out: a callback
  // stopped by it that a system function passes over (a sort's compare function) stops the
  // caller at its next opcode too.
  x.budget = 0;
  budgetspent = true;
  rc = uli_fail(ULI_ERR_INTERNAL);
out:
  p->stack.depth = x.sp;
  p->pc = x.pc;
  if (limited) uli_stepbudget = static_cast<long>(x.budget);
  return rc < 0 ? -1 : 0;
}

// Programs loaded with uli_singleops: the dispatch loop runs one opcode per entry, with a step
// budget of one that it spends on the opcode's dispatch, so that no fusion fits in (each checks
// the budget for the opcodes it would add). The run's own budget (uli_stepbudget at the start,
// -1 unlimited) is kept here meanwhile, shared by the loops of callbacks that the opcodes start;
// a step that runs out of the budget of one goes on with the next opcode. nest counts the
// nested loops; uli_stepbudget ends as the fused loop leaves it: the budget left.
struct SingleRun {
  long budget = -1;
  int nest = 0;
};
SingleRun single;

int singleloop(UliProgram *p, int stopframes) {
  const long outer = uli_stepbudget;  // a callback: the opcode's own budget of the loop outside
  if (single.nest++ == 0) single.budget = uli_stepbudget;
  const int n = static_cast<int>(p->code.size());
  int rc;
  for (;;) {
    if (single.budget == 0) {
      uli_stepbudget = 0;  // the next opcode stops the program (or the end is reached)
      rc = runloop(p, stopframes);
      budgetspent = false;  // the program's own stop, not a step's
      break;
    }
    if (single.budget > 0) single.budget--;
    const int pc = p->pc, err = uli_err.code;
    uli_stepbudget = 1;
    budgetspent = false;
    rc = runloop(p, stopframes);
    // Ended, or failed in the opcode; else the budget of one ran out before the next opcode.
    if (rc == 0 || !budgetspent) break;
    uli_err.code = err;
    // Every opcode but those that pass the control on moves the counter past itself and its
    // argument only.
    switch (pc < n ? p->code[pc].value : -1) {
      case OPK_OPC_JUMP:
      case OPK_OPC_JUMPZ:
      case OPK_OPC_JUMPNZ:
      case OPK_OPC_JUMPEQ:
      case OPK_OPC_CALLU:
      case OPK_OPC_RET:
      case OPK_OPC_STOP:
      case OPK_OPC_CALLS: break;
      default:
        if (p->pc != pc + 1 + (pc + 1 < n && p->code[pc + 1].kind != 0)) {
          rc = uli_fail(ULI_ERR_INTERNAL);  // more than one opcode ran: a fault of the loop
          goto done;
        }
    }
  }
done:
  uli_stepbudget = --single.nest == 0 ? single.budget : outer;
  return rc;
}

int loop(UliProgram *p, int stopframes) {
  return p->single ? singleloop(p, stopframes) : runloop(p, stopframes);
}

}  // namespace

int uli_opcalls(UliProgram *p) { return op_calls(p); }

int uli_exec(const char *name) {
  uli_err.code = ULI_ERR_NONE;
  uli_err.detail[0] = 0;
  uli_err.pos = 0;
  UliProgram *p = uli_progget(name);
  if (!p || !p->loaded) return uli_fail(ULI_ERR_NOPROG);
  int rc = uli_stackreserve(p);
  for (int g = 0; g < p->globalcount && !rc; g++) {
    UliCell *c = pushslot(p);
    if (!c) {
      rc = -1;
    } else {
      putvoid(c);
      p->stack.depth++;
    }
  }
  p->pc = 0;
  if (!rc) rc = loop(p, -1);
  uli_err.pos = p->pc;
  uli_stackfree(p);
  return rc < 0 ? -1 : 0;
}

int uli_callfunc(UliProgram *p, int f) {
  if (f < 0 || f >= static_cast<int>(p->functions.size())) return uli_fail(ULI_ERR_NOFUNC);
  if (uli_depth(p) < p->functions[f].nparams) return uli_fail(ULI_ERR_UNDERFLOW);
  if (p->callnest >= ULI_MAXCALLNEST) return uli_fail(ULI_ERR_OVERFLOW);
  if (uli_stackreserve(p) < 0) return -1;
  int saved = p->pc, frames = static_cast<int>(p->frames.size());
  if (uli_framepush(p, saved) < 0) return -1;
  p->pc = p->functions[f].start;
  uli_err.pos = p->pc;
  p->callnest++;
  int rc = loop(p, frames);
  p->callnest--;
  uli_err.pos = p->pc;
  return rc;
}

int uli_checkfuncref(UliProgram *p, const UliCell *ref, int rtype, int maxparams) {
  int f = ref ? ref->ival : -1;
  if (f < 0 || f >= static_cast<int>(p->functions.size())) return -1;
  int rt = p->functions[f].rtype == ULI_INT2 ? static_cast<int>(ULI_INT) : p->functions[f].rtype;
  if (rt != rtype) return uli_fail(ULI_ERR_REFTYPE), -2;
  if (p->functions[f].nparams > maxparams) return uli_fail(ULI_ERR_REFPARAMS), -2;
  return f;
}

int uli_callback(UliProgram *p, int f, UliCell **args, int nargs, int *result) {
  int base = uli_depth(p);
  for (int i = nargs - 1; i >= 0; i--)
    if (uli_pushval(p, args[i]) < 0) {
      uli_popn(p, uli_depth(p) - base);
      return -1;
    }
  int rc = uli_callfunc(p, f);
  if (rc == 0) {
    UliCell *t = uli_depth(p) > base + nargs ? top(p) : nullptr;
    *result = t ? t->ival : 0;
    // Out-parameters: the argument cells as the function left them.
    for (int i = 0; i < nargs; i++) {
      UliCell *c = uli_stackcell(p, base + nargs - 1 - i);
      if (c && args[i]) uli_cellcopy(c, &args[i]);
    }
  }
  if (uli_depth(p) > base) uli_popn(p, uli_depth(p) - base);
  return rc;
}

int uli_callnames(UliProgram *p, int f, const std::vector<std::string> &names, int *count) {
  *count = 0;
  for (auto &n : names) {
    ++*count;
    if (f < 0) continue;
    UliCell arg;
    uli_celltemplate(&arg);
    arg.slab = -1;
    if (uli_setstr(&arg, n.c_str()) < 0) return -1;
    UliCell *args[1] = {&arg};
    int r = 0;
    int rc = uli_callback(p, f, args, 1, &r);
    uli_setint(&arg, 0);
    if (rc < 0) return -1;
    if (r == 0) break;
    if (r != 1) return 1;
  }
  return 0;
}
