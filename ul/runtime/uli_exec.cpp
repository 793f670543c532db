// Interpreter loop and the 60 opcode handlers. Opcode n is the n-th mnemonic of the shared
// opcode table in alphabetical order. The loader has checked the code (uli_load.cpp), so each
// opcode item is followed by its argument item of the right kind and every constant, global,
// function and address argument lies in its table; handlers check stack positions and depths.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "../common/ul_tables.h"
#include "uli_int.h"

// Step budget for fuzzing and tests: -1 unlimited, else the number of opcodes that may still run
// before the program stops with an internal error.
long uli_stepbudget = -1;

namespace {

constexpr int ULI_MAXSUB = 1048575;
constexpr int ULI_MAXCALLNEST = 200;  // nested callbacks (each nests the C++ stack)

using Op = int (*)(UliProgram *);

inline int arg(UliProgram *p) { return p->code[p->pc + 1].value; }
inline int next1(UliProgram *p) {
  p->pc += 1;
  return 0;
}
inline int next2(UliProgram *p) {
  p->pc += 2;
  return 0;
}

int need(UliProgram *p, int n) { return uli_depth(p) < n ? uli_fail(6) : 0; }
UliCell *&top(UliProgram *p, int k = 0) { return p->stack[p->stack.size() - 1 - k]; }

bool is_zero(const UliCell *c) {
  switch (c->type) {
    case ULI_INT: return c->ival == 0;
    case ULI_DBL: return c->real == 0.0;
    case ULI_CHAR: return c->chr == 0;
    case ULI_STR: return !c->ptr || !*static_cast<char *>(c->ptr);
    default: return false;
  }
}

// Relation a ? b: returns -1, 0, 1 for less, equal, greater, or 2 when not comparable. For
// doubles the tolerance is relative to a.
enum Rel { LT, LE, EQ, NE, GE, GT };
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
int op_cmp(UliProgram *p) {
  if (need(p, 2)) return -1;
  bool v = relate(top(p, 1), top(p), R);
  uli_pop(p);
  uli_setint(top(p), v);
  return next1(p);
}

// Arithmetic on two operands: double when either is a double, else 32-bit wrapping ints.
enum Ar { ADD, SUB, MUL, DIV };
template <Ar A>
int op_arith(UliProgram *p) {
  if (need(p, 2)) return -1;
  UliCell *a = top(p, 1), *b = top(p);
  if (a->type == ULI_DBL || b->type == ULI_DBL) {
    double x = a->real, y = b->real, z;
    if (A == DIV && y == 0.0) return uli_fail(8);
    z = A == ADD ? x + y : A == SUB ? x - y : A == MUL ? x * y : x / y;
    uli_pop(p);
    uli_setdbl(top(p), z);
    return next1(p);
  }
  uint32_t x = static_cast<uint32_t>(a->ival), y = static_cast<uint32_t>(b->ival), z;
  if (A == DIV) {
    if (!y) return uli_fail(8);
    if (a->ival == INT32_MIN && b->ival == -1) z = x;  // overflow: the dividend stays
    else z = static_cast<uint32_t>(a->ival / b->ival);
  } else {
    z = A == ADD ? x + y : A == SUB ? x - y : x * y;
  }
  uli_pop(p);
  uli_setint(top(p), static_cast<int32_t>(z));
  return next1(p);
}

enum Bit { AND, OR, XOR, SHL, SHR, REM };
template <Bit B>
int op_bits(UliProgram *p) {
  if (need(p, 2)) return -1;
  UliCell *a = top(p, 1), *b = top(p);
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
      if (!y) return uli_fail(8);
      z = (x == INT32_MIN && y == -1) ? 0 : x % y;
      break;
  }
  uli_pop(p);
  if (chr) uli_setchr(top(p), z & 0xFF);
  else uli_setint(top(p), z);
  return next1(p);
}

int op_bnot(UliProgram *p) {
  if (need(p, 1)) return -1;
  uli_setint(top(p), ~top(p)->ival);
  return next1(p);
}

int op_not(UliProgram *p) {
  if (need(p, 1)) return -1;
  uli_setint(top(p), is_zero(top(p)) ? 1 : 0);
  return next1(p);
}

// incr, decr, neg: a double stays double, any other type becomes int.
template <int D>
int op_unary(UliProgram *p) {
  if (need(p, 1)) return -1;
  UliCell *c = top(p);
  if (c->type == ULI_DBL) uli_setdbl(c, D == 0 ? -c->real : c->real + D);
  else uli_setint(c, static_cast<int32_t>(D == 0 ? 0u - static_cast<uint32_t>(c->ival)
                                                 : static_cast<uint32_t>(c->ival) + D));
  return next1(p);
}

int op_addstr(UliProgram *p) {
  if (need(p, 2)) return -1;
  UliCell *a = top(p, 1), *b = top(p);
  for (UliCell *c : {a, b})
    if (c->type == ULI_INT || c->type == ULI_INT2) uli_setchr(c, c->ival & 0xFF);
  const char *ta = uli_cellstr(a), *tb = uli_cellstr(b);
  size_t na = std::strlen(ta), nb = std::strlen(tb);
  auto *t = static_cast<char *>(uli_alloc(na + nb + 1));
  if (!t) return -1;
  std::memcpy(t, ta, na);
  std::memcpy(t + na, tb, nb);
  t[na + nb] = 0;
  uli_setstrown(a, t);
  uli_pop(p);
  return next1(p);
}

int op_cast(UliProgram *p) {
  if (need(p, 1)) return -1;
  UliCell *c = top(p);
  int t = arg(p);
  if (t < ULI_INT || t == ULI_ARRAY || t > ULI_INT2) return uli_fail(-2);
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

// Position of a local/parameter argument: frame base + offset.
int localpos(UliProgram *p, int *pos) {
  int b = uli_framebase(p);
  if (b < 0) return -1;
  *pos = b + arg(p);
  return uli_stackcheck(p, *pos);
}
int globalpos(UliProgram *p, int *pos) {
  *pos = arg(p);
  return uli_stackcheck(p, *pos);
}

template <bool LOCAL, bool MOVE>
int op_load(UliProgram *p) {
  int pos;
  if ((LOCAL ? localpos(p, &pos) : globalpos(p, &pos)) < 0) return -1;
  int rc = MOVE ? uli_pushmove(p, &p->stack[pos]) : uli_pushval(p, p->stack[pos]);
  return rc < 0 ? -1 : next2(p);
}

template <bool LOCAL>
int op_store(UliProgram *p) {
  if (need(p, 1)) return -1;
  int pos;
  if ((LOCAL ? localpos(p, &pos) : globalpos(p, &pos)) < 0) return -1;
  if (pos == uli_depth(p) - 1) return next2(p);  // storing the top into itself
  uli_cellmove(&p->stack[pos], &p->stack.back());
  p->stack.pop_back();
  return next2(p);
}

int op_loadint(UliProgram *p) { return uli_pushint(p, arg(p)) < 0 ? -1 : next2(p); }

int op_loadchr(UliProgram *p) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = ULI_CHAR;
  c.chr = static_cast<int8_t>(arg(p) & 0xFF);
  return uli_pushval(p, &c) < 0 ? -1 : next2(p);
}

int op_loaddbl(UliProgram *p) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = ULI_DBL;
  c.real = p->reals[arg(p)];
  return uli_pushval(p, &c) < 0 ? -1 : next2(p);
}

int op_loadstr(UliProgram *p) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = ULI_STR;
  c.ptr = const_cast<char *>(p->strings[arg(p)].c_str());  // copied by the push
  return uli_pushval(p, &c) < 0 ? -1 : next2(p);
}

int op_loaduref(UliProgram *p) { return op_loadint(p); }

// Makes *slot an array of at least i + 1 slots (a void cell becomes an empty array).
int growarray(UliCell *c, int i) {
  if (c->type == ULI_VOID) {
    std::free(c->ptr);
    c->ptr = nullptr;
    c->type = ULI_ARRAY;
    c->ival = 0;
  }
  if (i < c->ival) return 0;
  auto **el = static_cast<UliCell **>(uli_realloc(c->ptr, sizeof(UliCell *) * (i + 1)));
  if (!el) return -1;
  for (int k = c->ival; k <= i; k++) el[k] = nullptr;
  c->ptr = el;
  c->ival = i + 1;
  return 0;
}

UliCell *voidcell() {
  UliCell *c = uli_cellalloc();
  if (c) {
    uli_celltemplate(c);
    c->type = ULI_VOID;
  }
  return c;
}

// Walks the subscripts (stack cells at positions first .. first + n - 1) from the variable at
// pos. Returns the cell slot of the last array level in *slot, or for a string at the last
// subscript the string cell in *str with the subscript in *si.
int walk(UliProgram *p, int pos, int first, int n, UliCell ***slot, UliCell **str, int *si,
         bool strok = true) {
  UliCell **cur = &p->stack[pos];
  *str = nullptr;
  for (int k = 0; k < n; k++) {
    int i = p->stack[first + k]->ival;
    if (i < 0 || i > ULI_MAXSUB) return uli_fail(16);
    if (!*cur && !(*cur = voidcell())) return -1;
    UliCell *c = *cur;
    if (c->type == ULI_STR && k == n - 1 && strok) {
      *str = c;
      *si = i;
      return 0;
    }
    if (c->type != ULI_ARRAY && c->type != ULI_VOID) return uli_fail(15);
    if (growarray(c, i) < 0) return -1;
    cur = &static_cast<UliCell **>(c->ptr)[i];
    if (!*cur && !(*cur = voidcell())) return -1;
  }
  *slot = cur;
  return 0;
}

template <bool LOCAL>
int op_loada(UliProgram *p) {
  if (need(p, 1)) return -1;
  int n = top(p)->ival;
  if (n <= 0) return uli_fail(-2);
  if (need(p, n + 1)) return -1;
  int pos;
  if ((LOCAL ? localpos(p, &pos) : globalpos(p, &pos)) < 0) return -1;
  int first = uli_depth(p) - 1 - n;
  if (pos >= first) return uli_fail(-2);
  UliCell **slot = nullptr, *str;
  int si;
  if (walk(p, pos, first, n, &slot, &str, &si) < 0) return -1;
  UliCell *res = nullptr;
  if (str) {
    const char *t = uli_cellstr(str);
    res = voidcell();
    if (!res) return -1;
    uli_setchr(res, si < static_cast<int>(std::strlen(t)) ? t[si] : 0);
  } else if (uli_cellcopy(*slot, &res) < 0) {
    uli_cellfree(&res);
    return -1;
  }
  uli_cellmove(&top(p), &res);
  return next2(p);
}

template <bool LOCAL>
int op_storea(UliProgram *p) {
  if (need(p, 2)) return -1;
  int n = top(p)->ival;
  if (n <= 0) return uli_fail(-2);
  if (need(p, n + 2)) return -1;
  int pos;
  if ((LOCAL ? localpos(p, &pos) : globalpos(p, &pos)) < 0) return -1;
  uli_pop(p);
  int first = uli_depth(p) - 1 - n;
  if (pos >= first) return uli_fail(-2);
  UliCell *val = top(p);
  int i = p->stack[first + n - 1]->ival;
  // A char into a void variable or element at the last level makes it a string.
  UliCell **slot = nullptr, *str;
  int si;
  if (walk(p, pos, first, n - 1, &slot, &str, &si, false) < 0) return -1;
  if (i < 0 || i > ULI_MAXSUB) return uli_fail(16);
  if (!*slot && !(*slot = voidcell())) return -1;
  UliCell *c = *slot;
  if (val->type == ULI_CHAR && (c->type == ULI_STR || c->type == ULI_VOID)) {
    const char *t = c->type == ULI_STR ? uli_cellstr(c) : "";
    size_t len = std::strlen(t);
    if (len > static_cast<size_t>(i)) {
      auto *txt = static_cast<char *>(c->ptr);
      txt[i] = val->chr;  // char 0 cuts the text
      if (!val->chr && i == 0) uli_setstr(c, nullptr);
    } else {
      auto *txt = static_cast<char *>(uli_alloc(i + 2));
      if (!txt) return -1;
      std::memcpy(txt, t, len);
      std::memset(txt + len, ' ', i - len);
      txt[i] = val->chr;
      txt[i + 1] = 0;
      uli_setstrown(c, txt);
    }
    uli_pop(p);
    return next2(p);
  }
  if (c->type == ULI_STR) return uli_fail(15);
  if (c->type != ULI_ARRAY && c->type != ULI_VOID) return uli_fail(15);
  if (growarray(c, i) < 0) return -1;
  uli_cellmove(&static_cast<UliCell **>(c->ptr)[i], &p->stack.back());
  p->stack.pop_back();
  return next2(p);
}

int op_getary(UliProgram *p) {
  if (need(p, 2)) return -1;
  UliCell *x = top(p, 1);
  int i = top(p)->ival;
  if (i < 0 || i > ULI_MAXSUB + 1) return uli_fail(16);
  UliCell *res = nullptr;
  if (x->type == ULI_STR) {
    const char *t = uli_cellstr(x);
    res = voidcell();
    if (!res) return -1;
    uli_setchr(res, i < static_cast<int>(std::strlen(t)) ? t[i] : 0);
  } else if (x->type == ULI_ARRAY && i < x->ival && static_cast<UliCell **>(x->ptr)[i]) {
    if (uli_cellcopy(static_cast<UliCell **>(x->ptr)[i], &res) < 0) {
      uli_cellfree(&res);
      return -1;
    }
  } else {
    return uli_fail(15);
  }
  uli_pop(p);
  uli_cellmove(&top(p), &res);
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

int op_loadiv(UliProgram *p) {
  if (need(p, 2)) return -1;
  UliCell *v = voidcell();
  if (!v) return -1;
  if (uli_idxhooks.loadiv(top(p)->ival, top(p, 1)->ival, arg(p), v) < 0 || uli_cellnorm(v) < 0) {
    uli_cellfree(&v);
    return -1;
  }
  uli_pop(p);
  uli_cellmove(&top(p), &v);
  return next2(p);
}

int op_loadoiv(UliProgram *p) {
  if (need(p, 4)) return -1;
  UliCell *v = voidcell();
  if (!v) return -1;
  if (uli_idxhooks.loadoiv(top(p, 2)->ival, top(p, 3)->ival, top(p)->ival, top(p, 1)->ival,
                           arg(p), v) < 0 ||
      uli_cellnorm(v) < 0) {
    uli_cellfree(&v);
    return -1;
  }
  uli_popn(p, 3);
  uli_cellmove(&top(p), &v);
  return next2(p);
}

// Jumps.
int op_jump(UliProgram *p) {
  p->pc = arg(p);
  return 0;
}

template <bool NZ>
int op_jumpcond(UliProgram *p) {
  if (need(p, 1)) return -1;
  bool z = is_zero(top(p));
  uli_pop(p);
  if (z != NZ) p->pc = arg(p);
  else p->pc += 2;
  return 0;
}

int op_jumpeq(UliProgram *p) {
  if (need(p, 2)) return -1;
  bool eq = relate(top(p, 1), top(p), EQ);
  uli_pop(p);
  if (eq) p->pc = arg(p);
  else p->pc += 2;
  return 0;
}

int op_hlt(UliProgram *p) {
  p->pc = static_cast<int>(p->code.size());
  return 0;
}

int op_nop(UliProgram *p) { return next1(p); }

int op_pop(UliProgram *p) {
  int n = arg(p);
  if (n > 0 && need(p, n)) return -1;
  uli_popn(p, n);
  return next2(p);
}

int op_popt(UliProgram *p) {
  if (need(p, 1)) return -1;
  uli_pop(p);
  return next1(p);
}

int op_push(UliProgram *p) {
  for (int n = arg(p); n > 0; n--) {
    UliCell *c = voidcell();
    if (!c) return -1;
    int rc = uli_pushmove(p, &c);
    uli_cellfree(&c);
    if (rc < 0) return -1;
  }
  return next2(p);
}

int op_swap(UliProgram *p) {
  int n = arg(p);
  if (n > uli_depth(p)) return uli_fail(6);
  if (n > 1) std::reverse(p->stack.end() - n, p->stack.end());
  return next2(p);
}

int op_xchg(UliProgram *p) {
  int n = arg(p);
  if (n > uli_depth(p)) return uli_fail(6);
  if (n > 1) std::rotate(p->stack.end() - n, p->stack.end() - 1, p->stack.end());
  return next2(p);
}

int op_xchgt(UliProgram *p) {
  if (need(p, 2)) return -1;
  std::swap(top(p), top(p, 1));
  return next1(p);
}

// Calls.
int op_callu(UliProgram *p) {
  int f = arg(p);
  if (uli_framepush(p, p->pc + 2) < 0) return -1;
  p->pc = p->functions[f].start;
  return 0;
}

// Return position from the frame's cell; a position outside the code ends the loop at the
// code's end (past the end) or is an internal error (negative).
int retto(UliProgram *p, int r) {
  if (r < 0) return uli_fail(-2);
  p->pc = r;
  return 0;
}

int op_ret(UliProgram *p) {
  int b = uli_framebase(p);
  if (b < 0) return -1;
  if (uli_depth(p) <= b + 1) return uli_fail(6);
  int r = p->stack[b]->ival;
  uli_cellmove(&p->stack[b], &p->stack.back());
  p->stack.pop_back();
  uli_framepop(p);
  return retto(p, r);
}

int op_stop(UliProgram *p) {
  int b = uli_framebase(p);
  if (b < 0) return -1;
  int r = p->stack[b]->ival;
  uli_framepop(p);
  return retto(p, r);
}

int op_calls(UliProgram *p) {
  int k = arg(p);
  UliCell *res = uli_cellalloc();
  if (!res) return -1;
  uli_celltemplate(res);
  int savedpc = p->pc;
  UliHandler h = uli_gethandler(k);
  if (h(p, res) < 0) {
    uli_cellfree(&res);
    if (!uli_err.code) uli_err.code = 9;
    return -1;
  }
  // By-reference arguments take their declared type.
  const OpkSysFunc &sf = opk_sysfuncs[k];
  for (int i = 0; i < sf.nparams; i++) {
    const OpkParam &pd = sf.params[i];
    UliCell *c = uli_param(p, i + 1);
    if (pd.mode == 1 && pd.type != 0 && c && c->type != ULI_ARRAY) {
      if (c->type == ULI_STR && pd.type != ULI_STR) uli_setint(c, 0);
      c->type = static_cast<uint8_t>(pd.type);
      if (uli_cellnorm(c) < 0) {
        uli_cellfree(&res);
        return -1;
      }
    }
  }
  if (uli_cellnorm(res) < 0 || uli_pushmove(p, &res) < 0) {
    uli_cellfree(&res);
    return -1;
  }
  if (p->pc == savedpc) p->pc += 2;  // hlt in a callback leaves the counter at the end
  return 0;
}

const Op ops[OPK_NOPCODE] = {
    op_arith<ADD>, op_addstr, op_bits<AND>, op_bnot, op_calls, op_callu, op_cast, op_castoiv,
    op_cmp<EQ>, op_cmp<GE>, op_cmp<GT>, op_cmp<LE>, op_cmp<LT>, op_cmp<NE>, op_unary<-1>,
    op_arith<DIV>, op_bits<REM>, op_getary, op_getidx, op_getidxof, op_hlt, op_unary<1>,
    op_jump, op_jumpeq, op_jumpcond<true>, op_jumpcond<false>, op_loada<true>,
    op_loada<false>, op_loadchr, op_loaddbl, op_loadint, op_loadiv, op_loadoiv,
    op_load<true, false>, op_load<true, true>, op_loadstr, op_loaduref, op_load<false, false>,
    op_load<false, true>, op_arith<MUL>, op_unary<0>, op_nop, op_not, op_bits<OR>, op_pop,
    op_popt, op_push, op_ret, op_bits<SHL>, op_bits<SHR>, op_stop, op_storea<true>,
    op_storea<false>, op_store<true>, op_store<false>, op_arith<SUB>, op_swap, op_xchg,
    op_xchgt, op_bits<XOR>,
};

// The dispatch loop: runs until the counter reaches the end of the code, reaches stopat (the
// return position of a callback) or a handler fails. A counter on an argument item (a damaged
// return position) is an internal error.
int loop(UliProgram *p, int stopat) {
  const int n = static_cast<int>(p->code.size());
  while (p->pc < n && p->pc != stopat) {
    const UliInstr &in = p->code[p->pc];
    if (in.kind != 0) return uli_fail(-2);
    if (uli_stepbudget >= 0 && --uli_stepbudget < 0) return uli_fail(-2);
    if (ops[in.value](p) < 0) return -1;
  }
  return 0;
}

}  // namespace

int uli_exec(const char *name) {
  uli_err.code = 0;
  uli_err.detail[0] = 0;
  uli_err.pos = 0;
  UliProgram *p = uli_progget(name);
  if (!p || !p->loaded) return uli_fail(3);
  int rc = 0;
  for (int g = 0; g < p->globalcount && !rc; g++) {
    UliCell *c = voidcell();
    rc = c ? uli_pushmove(p, &c) : -1;
    uli_cellfree(&c);
  }
  p->pc = 0;
  if (!rc) rc = loop(p, -1);
  uli_err.pos = p->pc;
  uli_stackfree(p);
  return rc < 0 ? -1 : 0;
}

int uli_callfunc(UliProgram *p, int f) {
  if (f < 0 || f >= static_cast<int>(p->functions.size())) return uli_fail(12);
  if (uli_depth(p) < p->functions[f].nparams) return uli_fail(6);
  if (p->callnest >= ULI_MAXCALLNEST) return uli_fail(7);
  int saved = p->pc;
  if (uli_framepush(p, saved) < 0) return -1;
  p->pc = p->functions[f].start;
  uli_err.pos = p->pc;
  p->callnest++;
  int rc = loop(p, saved);
  p->callnest--;
  uli_err.pos = p->pc;
  return rc;
}

int uli_checkfuncref(UliProgram *p, const UliCell *ref, int rtype, int maxparams) {
  int f = ref ? ref->ival : -1;
  if (f < 0 || f >= static_cast<int>(p->functions.size())) return -1;
  int rt = p->functions[f].rtype == ULI_INT2 ? static_cast<int>(ULI_INT) : p->functions[f].rtype;
  if (rt != rtype) return uli_fail(13), -2;
  if (p->functions[f].nparams > maxparams) return uli_fail(14), -2;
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
    UliCell *t = uli_depth(p) > base + nargs ? p->stack.back() : nullptr;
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
