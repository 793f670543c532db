// Expression statements (UliXStmt, decoded by uli_fusehints in uli_fuse.cpp): the items run
// on values of their own (ints, doubles and texts) instead of stack cells; nothing is written
// before the end, so a statement that cannot run as one step leaves everything as it was and the
// opcodes run one by one.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "uli_fuse.h"
#include "uli_int.h"

namespace {

// The images the opcodes read: the real image and the int image (a string's is 0).
ULI_HOT double xreal(const XVal &v) { return v.t == XT_DBL ? v.d : v.t & XT_INTS ? v.i : 0; }
ULI_HOT int32_t xint(const XVal &v) {
  return v.t & XT_INTS ? v.i : v.t == XT_DBL ? ul_dbltoint(v.d) : 0;
}
ULI_HOT void xsetint(XVal *v, int32_t i) {
  v->i = i;
  v->t = XT_INT;
}
ULI_HOT void xsetdbl(XVal *v, double d) {
  v->d = d;
  v->t = XT_DBL;
}
// The value of cell c; false for a type the statement does not take.
ULI_HOT bool xcell(const UliCell *c, XVal *v) {
  switch (c->type) {
    case ULI_INT: xsetint(v, c->ival); return true;
    case ULI_DBL: xsetdbl(v, c->real); return true;
    case ULI_STR:
      v->s = static_cast<const char *>(c->ptr);
      v->t = XT_STR;
      return true;
    case ULI_CHAR:
      v->i = c->chr;  // the char's own image (a member's cell is read without normalising)
      v->t = XT_CHR;
      return true;
    default: return false;
  }
}
// The element at subscript i of the string cell c as the element opcodes read it: a char, 0 at
// or beyond the text's end; false for a subscript out of range.
ULI_HOT bool xchar(const UliCell *c, int32_t i, XVal *v) {
  if (i < 0 || i > ULI_MAXSUB) return false;
  v->i = static_cast<size_t>(i) < uli_textlen(c) ? static_cast<const int8_t *>(c->ptr)[i] : 0;
  v->t = XT_CHR;
  return true;
}
// The value of the leaf of item code kind and value v.
ULI_HOT bool xleaf(const UliProgram *p, const UliCell *loc, const UliCell *glob, uint8_t kind,
                   int32_t v, XVal *out) {
  switch (kind) {
    case ULI_XLVAR: return xcell(loc + v, out);
    case ULI_XGVAR: return xcell(glob + v, out);
    case ULI_XINT: xsetint(out, v); return true;
    case ULI_XDBL: xsetdbl(out, p->reals[v]); return true;
    default: {
      const std::string &t = p->strings[v];
      out->s = t.empty() ? nullptr : t.c_str();
      out->t = XT_CSTR;
      return true;
    }
  }
}
// The int image of a subscript leaf (an int or double variable, an int constant).
ULI_HOT bool xleafint(const UliCell *loc, const UliCell *glob, const UliXItem &it, int32_t *out) {
  if (it.op == ULI_XINT) {
    *out = it.v;
    return true;
  }
  const UliCell *c = (it.op == ULI_XLVAR ? loc : glob) + it.v;
  *out = c->ival;
  return c->type == ULI_INT || c->type == ULI_DBL;
}
// Whether the relation r holds between a and b, as relate() on their cells.
ULI_HOT bool xrelate(const XVal &a, const XVal &b, Rel r) {
  if ((a.t | b.t) & XT_TEXT) {
    if (!(a.t & XT_TEXT)) return r == NE || r == LT || r == LE;
    if (!(b.t & XT_TEXT)) return false;
    int c = std::strcmp(a.s ? a.s : "", b.s ? b.s : "");
    return r == LT   ? c < 0
           : r == LE ? c <= 0
           : r == EQ ? c == 0
           : r == NE ? c != 0
           : r == GE ? c >= 0
                     : c > 0;
  }
  if ((a.t | b.t) & XT_DBL) {
    double x = xreal(a), y = xreal(b), t = std::fabs(x * 1e-7);
    bool eq = x - t <= y && y <= x + t, ge = x + t >= y, gt = x - t > y;
    return r == EQ ? eq : r == NE ? !eq : r == GE ? ge : r == LT ? !ge : r == GT ? gt : !gt;
  }
  bool isrel;
  return oprel(r == LT   ? OPK_OPC_CMPLT
               : r == LE ? OPK_OPC_CMPLE
               : r == EQ ? OPK_OPC_CMPEQ
               : r == NE ? OPK_OPC_CMPNE
               : r == GE ? OPK_OPC_CMPGE
                         : OPK_OPC_CMPGT,
               a.i, b.i, &isrel);
}
// a = a X b for the binary item X, as the opcode computes it; false when the opcodes must run
// (a text in arithmetic, a zero divisor).
template <uint8_t X>
ULI_HOT bool xbinop(XVal &a, const XVal &b) {
  if constexpr (X >= ULI_XLT) {
    constexpr Rel r = X == ULI_XLT   ? LT
                      : X == ULI_XLE ? LE
                      : X == ULI_XEQ ? EQ
                      : X == ULI_XNE ? NE
                      : X == ULI_XGE ? GE
                                     : GT;
    if ((a.t & XT_TEXT) && b.t == XT_CHR) return false;  // its one-character text: the opcodes
    xsetint(&a, xrelate(a, b, r) ? 1 : 0);
    return true;
  } else if constexpr (X >= ULI_XREM) {
    // (A char shifted stays a char: the opcodes.)
    if ((X == ULI_XSHL || X == ULI_XSHR) && a.t == XT_CHR) return false;
    // divr and the bit operations work on the int images.
    if ((a.t | b.t) & XT_TEXT) return false;
    const int32_t v = xint(a), y = xint(b);
    int32_t z;
    if constexpr (X == ULI_XREM) {
      if (!y) return false;
      z = v == INT32_MIN && y == -1 ? 0 : v % y;
    } else {
      z = X == ULI_XAND   ? v & y
          : X == ULI_XOR  ? v | y
          : X == ULI_XXOR ? v ^ y
          : X == ULI_XSHL ? static_cast<int32_t>(static_cast<uint32_t>(v) << (y & 31))
                          : v >> (y & 31);
    }
    xsetint(&a, z);
    return true;
  } else {
    const uint8_t ts = a.t | b.t;
    if (!(ts & ~XT_INTS)) {
      a.t = XT_INT;
      const uint32_t u = static_cast<uint32_t>(a.i), w = static_cast<uint32_t>(b.i);
      if constexpr (X == ULI_XDIV) {
        if (!b.i) return false;
        a.i = a.i == INT32_MIN && b.i == -1 ? a.i : a.i / b.i;
      } else {
        a.i = static_cast<int32_t>(X == ULI_XADD ? u + w : X == ULI_XSUB ? u - w : u * w);
      }
      return true;
    }
    if (ts & XT_TEXT) return false;
    const double u = xreal(a), w = xreal(b);
    if (X == ULI_XDIV && w == 0.0) return false;
    xsetdbl(&a, X == ULI_XADD ? u + w : X == ULI_XSUB ? u - w : X == ULI_XMUL ? u * w : u / w);
    return true;
  }
}

}  // namespace

char *uli_xtextfor(const UliCell *c, const XVal &v, bool *fail) {
  *fail = false;
  if (v.t != XT_CSTR || !v.s) return nullptr;
  const size_t n = std::strlen(v.s);
  if (c && c->type == ULI_STR && c->ptr && uli_textalone(c->ptr) && uli_textroom(c->ptr) >= n &&
      uli_textroom(c->ptr) <= 2 * n + 64)
    return static_cast<char *>(c->ptr);
  char *t = uli_textgrow(nullptr, n);
  *fail = !t;
  return t;
}
void uli_xput(UliCell *c, const XVal &v, char *text) {
  if (v.t == XT_INT) {
    uli_putint(c, v.i);
    return;
  }
  if (v.t == XT_CHR) {
    uli_setchr(c, v.i & 0xFF);
    return;
  }
  if (v.t == XT_DBL) {
    uli_putdbl(c, v.d);
    return;
  }
  void *t = text;
  if (v.t == XT_STR && (t = const_cast<char *>(v.s))) uli_textshare(t);  // before c lets go
  if (c->ptr && c->ptr != text) uli_cellclear(c);
  if (v.t == XT_CSTR && text) {
    const size_t n = std::strlen(v.s);
    std::memcpy(text, v.s, n + 1);
    uli_textsetlen(text, n);
  }
  c->ptr = t;
  c->real = 0;
  c->ival = 0;
  c->chr = 0;
  c->type = ULI_STR;
}

namespace {

// The binary items with a handler each.
// clang-format off
#define ULI_XBINOPS(X) \
  X(ADD) X(SUB) X(MUL) X(DIV) X(REM) X(AND) X(OR) X(XOR) X(SHL) X(SHR) \
  X(LT) X(LE) X(EQ) X(NE) X(GE) X(GT)
// clang-format on

// The run; with REC, rec[i] receives the type (XT_*) of the value that item i reads from a cell,
// an element, a member or a leaf operand (0 for the other items).
template <bool REC>
XRes runx(const UliProgram *p, const UliXStmt &s, UliCell *cells, int sp, int fb, uint64_t budget,
          uint8_t *rec) {
  constexpr XRes no{-1, 0};
  // The statement's cells start at base, below the values it takes from the stack; its
  // variables lie below them.
  const int base = sp - s.nstk;
  if (sp > s.spmax || budget < s.steps || base < 0 || s.maxglob >= base) return no;
  UliCell *const glob = cells, *loc = cells;
  if (s.locals) {
    if (static_cast<int64_t>(fb) + s.lowloc < 0 || static_cast<int64_t>(fb) + s.maxloc >= base)
      return no;
    loc += fb;
  }
  // clang-format off
  static const void *const go[ULI_XNOPS] = {
      nullptr, &&x_lvar, &&x_gvar, &&x_int, &&x_dbl, &&x_str, &&x_lelem, &&x_gelem, &&x_lelemv,
      &&x_gelemv,
#define ULI_XL(N) &&x_##N,
      ULI_XBINOPS(ULI_XL)
#undef ULI_XL
      &&x_neg, &&x_incr, &&x_decr, &&x_not, &&x_bnot, &&x_todbl, &&x_toint, &&x_swap, &&x_member,
      &&x_swapn, &&x_strcmp, &&x_stk, &&x_chr, &&x_end,
#define ULI_XL(N) &&x_##N##_l,
      ULI_XBINOPS(ULI_XL)
#undef ULI_XL
  };
  // clang-format on

  XVal st[ULI_XMAXDEPTH + 1];
  XVal *top = st;  // st[0] is never used: top points at the top value
  // The cells of the member values read so far (their texts are held until the statement ends).
  struct Members {
    UliCell c[ULI_XMAXMEMBERS];
    int n = 0;
    ~Members() {
      for (int i = 0; i < n; i++)
        if (c[i].ptr) uli_cellclear(&c[i]);
    }
  } members;
  const UliXItem *const items = p->xitems.data() + s.first, *it = items;
#define ULI_XREC(at, T) \
  do { \
    if constexpr (REC) rec[(at)-items] = (T); \
  } while (0)
#define ULI_XGO goto *go[it->op]
#define ULI_XNEXT \
  do { \
    ++it; \
    ULI_XGO; \
  } while (0)
  ULI_XGO;
x_lvar:
  if (!xcell(loc + it->v, ++top)) return no;
  ULI_XREC(it, top->t);
  ULI_XNEXT;
x_gvar:
  if (!xcell(glob + it->v, ++top)) return no;
  ULI_XREC(it, top->t);
  ULI_XNEXT;
x_int:
  xsetint(++top, it->v);
  ULI_XNEXT;
x_dbl:
  xsetdbl(++top, p->reals[it->v]);
  ULI_XNEXT;
x_str:
  xleaf(p, loc, glob, ULI_XSTR, it->v, ++top);
  ULI_XNEXT;
x_lelem:
x_gelem : {
  const UliCell *c = (it->op == ULI_XLELEM ? loc : glob) + it->v;
  top -= it->n;
  for (int k = 1; k < it->n; k++)
    if (!(c = uli_direct(c, xint(top[k])))) return no;
  // The last subscript: an element, or a character of a string.
  if (c->type == ULI_STR) {
    if (!xchar(c, xint(top[it->n]), top + 1)) return no;
    ++top;
  } else if (!(c = uli_direct(c, xint(top[it->n]))) || !xcell(c, ++top)) {
    return no;
  }
  ULI_XREC(it, top->t);
  ULI_XNEXT;
}
x_lelemv:
x_gelemv : {
  const UliCell *c = (it->op == ULI_XLELEMV ? loc : glob) + it->v;
  const UliXItem *const el = it;
  for (int k = it->n; k > 0; k--) {
    int32_t i;
    if (!xleafint(loc, glob, *++it, &i)) return no;
    // The last subscript: an element, or a character of a string.
    if (k == 1 && c->type == ULI_STR) {
      if (!xchar(c, i, top + 1)) return no;
      c = nullptr;
    } else if (!(c = uli_direct(c, i))) {
      return no;
    }
  }
  if (!c) {
    ++top;  // the character
  } else if (!xcell(c, ++top)) {
    return no;
  }
  ULI_XREC(el, top->t);
  ULI_XNEXT;
}
#define ULI_XL(N) \
  x_##N : { \
    const XVal &b = *top--; \
    if (!xbinop<ULI_X##N>(*top, b)) return no; \
    ULI_XNEXT; \
  } \
  x_##N##_l : { \
    XVal b; \
    if (!xleaf(p, loc, glob, it->n, it->v, &b)) return no; \
    ULI_XREC(it, b.t); \
    if (!xbinop<ULI_X##N>(*top, b)) return no; \
    ULI_XNEXT; \
  }
  ULI_XBINOPS(ULI_XL)
#undef ULI_XL
x_neg:
x_incr:
x_decr : {
  const int delta = it->op == ULI_XINCR ? 1 : it->op == ULI_XDECR ? -1 : 0;
  if (top->t == XT_CHR) top->t = XT_INT;  // a char's step or negation: an int
  if (top->t == XT_DBL)
    top->d = delta ? top->d + delta : -top->d;
  else if (top->t == XT_INT)
    top->i = static_cast<int32_t>(delta ? static_cast<uint32_t>(top->i) + delta
                                        : 0u - static_cast<uint32_t>(top->i));
  else
    return no;
  ULI_XNEXT;
}
x_not:
  xsetint(top, (top->t & XT_INTS   ? top->i == 0
                : top->t == XT_DBL ? top->d == 0.0
                                   : !top->s || !*top->s)
                   ? 1
                   : 0);
  ULI_XNEXT;
x_bnot:
x_toint:
  if (top->t & XT_TEXT) return no;
  xsetint(top, it->op == ULI_XBNOT ? ~xint(*top) : xint(*top));
  ULI_XNEXT;
x_todbl:
  if (top->t & XT_TEXT) return no;
  xsetdbl(top, xreal(*top));
  ULI_XNEXT;
x_swap:
  std::swap(top[0], top[-1]);
  ULI_XNEXT;
x_swapn:
  std::reverse(top + 1 - it->n, top + 1);
  ULI_XNEXT;
x_strcmp : {
  // Argument 1 on top, argument 2 below it; both texts (a char or a number: the call runs) and
  // the function's handler the runtime's own comparison. The result takes their place.
  const UliStrCmp &f = uli_strcmps[it->n];
  if (!(top[0].t & XT_TEXT) || !(top[-1].t & XT_TEXT) || uli_systable[it->v] != f.fn) return no;
  const int r = f.cmp(top[0].s ? top[0].s : "", top[-1].s ? top[-1].s : "");
  xsetint(--top, r < 0 ? -1 : r > 0 ? 1 : 0);
  ULI_XNEXT;
}
x_stk : {
  // A value on the stack below the statement: an int or a double (the statement pops it).
  const UliCell *c = cells + sp - it->v;
  if (c->type != ULI_INT && c->type != ULI_DBL) return no;
  xcell(c, ++top);
  ULI_XREC(it, top->t);
  ULI_XNEXT;
}
x_chr:
  ++top;
  top->i = it->v;
  top->t = XT_CHR;
  ULI_XNEXT;
x_member : {
  // [index, type] -> the member's value from the index hook (loadiv), an int, a double or a
  // string; a failing hook stops the program at the opcodes' loadiv.
  if ((top[0].t | top[-1].t) & XT_TEXT) return no;
  const int32_t type = xint(top[0]), idx = xint(top[-1]);
  if (uli_idxhooks.loadivval) {
    // The value handed over without a cell: a text is the host's own, which nothing changes
    // while the statement runs (it is copied where it is stored, as a constant's).
    UliIdxVal v;
    v.type = ULI_VOID;
    const int r = uli_idxhooks.loadivval(type, idx, it->v, &v);
    if (r < 0) return no;
    if (r == 0) {
      --top;
      switch (v.type) {
        case ULI_INT: xsetint(top, v.i); break;
        case ULI_DBL: xsetdbl(top, v.d); break;
        case ULI_STR:
          top->s = v.s;
          top->t = XT_CSTR;
          break;
        default: return no;
      }
      ULI_XREC(it, top->t);
      ULI_XNEXT;
    }
  }
  if (members.n == ULI_XMAXMEMBERS) return no;
  UliCell *m = &members.c[members.n++];
  uli_blankcell(m, ULI_VOID);
  // xcell reads the image of the cell's type only (ival, real or the text), which uli_cellnorm
  // leaves as it is, and refuses the other types: the cell is read without normalising it
  // (what it holds goes with the others at the end).
  if (uli_idxhooks.loadiv(type, idx, it->v, m) < 0 || !xcell(m, --top)) return no;
  ULI_XNEXT;
}
#undef ULI_XNEXT
#undef ULI_XGO
#undef ULI_XREC
x_end:
  assert(top - st == (s.end == ULI_XESTORE ? s.n + 1 : s.end == ULI_XPUSH ? s.n : 1));
  const XVal &v = *top;
  if (s.end == ULI_XPUSH) {
    // The copies of string constants first (nothing changes when memory runs out), then the
    // cells.
    char *texts[ULI_XMAXDEPTH + 1] = {};
    for (int k = 1; k <= s.n; k++) {
      bool fail;
      texts[k] = uli_xtextfor(nullptr, st[k], &fail);
      if (fail) {
        for (int j = 1; j < k; j++) uli_textfree(texts[j]);
        return no;
      }
    }
    for (int k = 1; k <= s.n; k++) {
      UliCell *c = cells + base + k - 1;
      c->ptr = nullptr;
      c->slab = -1;
      uli_xput(c, st[k], texts[k]);
    }
    return {s.next, s.steps};
  }
  if (s.end == ULI_XTEST) {
    bool z = v.t & XT_INTS ? v.i == 0 : v.t == XT_DBL ? v.d == 0.0 : !v.s || !*v.s;
    if (z != (s.jnz != 0)) {  // taken
      if (budget - s.steps >= s.tjump) return {s.tfinal, s.steps + s.tjump};
      return {s.target, s.steps};
    }
  } else {
    // The cell stored into (for an element store: its array, and the element when it exists),
    // and a string constant's copy, made before anything changes.
    UliCell *const var = (s.dlocal ? loc : glob) + s.dst;
    UliCell *c = var, *el = c;
    int32_t i = 0;
    bool fits = true;
    if (s.end == ULI_XESTORE) {
      if (v.t == XT_CHR) return no;  // a char may go into a text: the opcodes
      for (int k = 1; k < s.n && c; k++) c = uli_direct(c, xint(st[k]));
      i = xint(st[s.n]);
      fits = c && uli_storefits(c, i);
      el = fits ? uli_direct(c, i) : nullptr;
    }
    bool fail;
    char *text = uli_xtextfor(el, v, &fail);
    if (fail) return no;
    if (s.end == ULI_XESTORE) {
      if (fits) {
        el = uli_fittingslot(c, i);
      } else {
        // Arrays to grow or levels to make on the way, as the store opcode does (which stops
        // the program there when memory runs out).
        int32_t subs[ULI_XMAXDEPTH];
        for (int k = 0; k < s.n; k++) subs[k] = xint(st[k + 1]);
        if (!(el = uli_storepath(var, subs, s.n, &fail))) {
          uli_textfree(text);
          if (!fail) return no;
          return {uli_estorepc(p, s), s.steps - 1, 1};
        }
      }
    }
    uli_xput(el, v, text);
  }
  if (budget - s.steps >= s.njump) return {s.nfinal, s.steps + s.njump};
  return {s.next, s.steps};
}
#undef ULI_XBINOPS

}  // namespace

XRes uli_runx(const UliProgram *p, const UliXStmt &s, UliCell *cells, int sp, int fb,
              uint64_t budget) {
  return runx<false>(p, s, cells, sp, fb, budget, nullptr);
}

XRes uli_runxrec(const UliProgram *p, const UliXStmt &s, UliCell *cells, int sp, int fb,
                 uint64_t budget, uint8_t *rec) {
  return runx<true>(p, s, cells, sp, fb, budget, rec);
}
