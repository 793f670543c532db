// Typed forms of the expression statements (UliXStmt). The first run of a statement (uli_qfirst)
// runs its items as they stand and records the type of every value read from a variable, an
// element, a member or a leaf operand; the statement is then translated into instructions on
// registers of one type each (ints, doubles, texts), with a guard wherever a value is read: the
// cell must hold the type recorded. A run of the typed form (uli_qrun) does what the items did on
// the same types, writes nothing before its end and goes on with the next statement when that
// one has a typed form too, so that a loop of such statements runs here without going back to the
// dispatch loop. A guard that fails (another type, a missing element, a zero divisor) gives the
// statement back to the items (uli_runx), which run it or leave it to the opcodes.
//
// Registers: every value of the statement gets one of its own (at most one per item); a binary
// operation writes its result into its left operand's register. Instructions (UliQIns): op the
// operation, d the register written, a and b the registers read (or a field), x an int
// (immediate, variable number, mask), k a double immediate, s a text, r[] further registers.
// Variables: b 0 a local (frame base + x), 1 a global (x).
//
// Comparisons give the relation's outcome by a mask of three bits over the order of the two
// values: bit 0 a below b, bit 1 equal, bit 2 above (doubles with the tolerance of the opcodes,
// where NaN counts as below, which gives the opcodes' outcomes).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "uli_fuse.h"
#include "uli_int.h"

namespace {

// The masks of the relations (bit 0 below, bit 1 equal, bit 2 above).
constexpr uint8_t relmask(Rel r) {
  return r == LT ? 1 : r == LE ? 3 : r == EQ ? 2 : r == NE ? 5 : r == GE ? 6 : 4;
}
// The same relation with its operands exchanged.
constexpr uint8_t mirrored(uint8_t m) {
  return static_cast<uint8_t>((m & 2) | (m >> 2 & 1) | (m << 2 & 4));
}

// ---- Translation ----------------------------------------------------------------------------

// A value during the translation: its type (XT_*) and its register, a constant (k) or a variable
// (var: global g, number x) not yet in one.
struct CVal {
  uint8_t t = 0;
  bool k = false;
  uint8_t r = 0;
  int32_t i = 0;
  double d = 0;
  const char *s = nullptr;
  bool var = false;
  uint8_t g = 0;
  int32_t x = 0;
  bool inreg() const { return !k && !var; }
};
CVal regval(uint8_t t, uint8_t r) {
  CVal v;
  v.t = t;
  v.r = r;
  return v;
}

class QCompiler {
 public:
  QCompiler(const UliProgram *p, const UliXStmt &s, const uint8_t *rec) : p_(p), s_(s), rec_(rec) {}
  // The instructions of the statement; false when its types or items have no typed form.
  bool run(std::vector<UliQIns> *out);

 private:
  const UliProgram *p_;
  const UliXStmt &s_;
  const uint8_t *rec_;
  std::vector<UliQIns> out_;
  CVal st_[ULI_XMAXDEPTH + 2];
  int top_ = 0;    // values on st_
  int nregs_ = 0;  // registers handed out
  bool ok_ = true;

  UliQIns &emit(uint8_t op) {
    out_.emplace_back();
    out_.back().op = op;
    return out_.back();
  }
  uint8_t fresh() {
    if (nregs_ >= 255) ok_ = false;
    return static_cast<uint8_t>(nregs_++);
  }
  CVal &push() {
    if (top_ > ULI_XMAXDEPTH) {
      ok_ = false;
      top_ = 0;
    }
    st_[++top_] = CVal{};
    return st_[top_];
  }
  CVal pop() {
    if (top_ < 1) {
      ok_ = false;
      return CVal{};
    }
    return st_[top_--];
  }
  void materialise(CVal *v);
  void todbl(CVal *v);
  void toint(CVal *v);
  void leaf(uint8_t kind, int32_t v, uint8_t type);
  void element(const UliXItem &it, uint8_t type, const UliXItem *subs);
  void binary(uint8_t x, CVal a, CVal b);
  void compare(Rel r, CVal a, CVal b);
  void unary(uint8_t x);
  void branch();
  void fusestore();
  bool end();
};

// A constant or a variable into a register (a variable's load guards its type).
void QCompiler::materialise(CVal *v) {
  if (v->inreg()) return;
  const uint8_t r = fresh();
  if (v->var) {
    UliQIns &q = emit(v->t == XT_INT   ? Q_LVI
                      : v->t == XT_DBL ? Q_LVD
                      : v->t == XT_CHR ? Q_LVC
                                       : Q_LVS);
    q.d = r;
    q.b = v->g;
    q.x = v->x;
    v->var = false;
  } else {
    UliQIns &q = emit(v->t & XT_INTS ? Q_LKI : v->t == XT_DBL ? Q_LKD : Q_LKS);
    q.d = r;
    if (v->t & XT_INTS) q.x = v->i;
    if (v->t == XT_DBL) q.k = v->d;
    if (v->t & XT_TEXT) q.s = v->s;
    v->k = false;
  }
  v->r = r;
}

// A number made a double as the items read it (xreal); a text has no typed form.
void QCompiler::todbl(CVal *v) {
  if (v->t & XT_TEXT) ok_ = false;
  if (!(v->t & XT_INTS)) return;
  if (v->k) {
    v->d = v->i;
  } else {
    materialise(v);
    UliQIns &q = emit(Q_ITOD);
    q.d = q.a = v->r;
  }
  v->t = XT_DBL;
}

// A number made an int as the items read it (xint: a double truncated).
void QCompiler::toint(CVal *v) {
  if (v->t & XT_TEXT) ok_ = false;
  if (v->t != XT_DBL) return;
  if (v->k) {
    v->i = ul_dbltoint(v->d);
  } else {
    materialise(v);
    UliQIns &q = emit(Q_DTOI);
    q.d = q.a = v->r;
  }
  v->t = XT_INT;
}

// A leaf (variable or constant) of item code kind and value v; type: the recorded type of a
// variable. A variable is read where it is used (its guard there).
void QCompiler::leaf(uint8_t kind, int32_t v, uint8_t type) {
  CVal &c = push();
  switch (kind) {
    case ULI_XINT: c.t = XT_INT, c.k = true, c.i = v; return;
    case ULI_XDBL: c.t = XT_DBL, c.k = true, c.d = p_->reals[v]; return;
    case ULI_XSTR: {
      const std::string &t = p_->strings[v];
      c.t = XT_CSTR, c.k = true, c.s = t.empty() ? nullptr : t.c_str();
      return;
    }
    default: break;
  }
  if (type != XT_INT && type != XT_DBL && type != XT_STR && type != XT_CHR) {
    ok_ = false;
    return;
  }
  c.t = type;
  c.var = true;
  c.g = kind == ULI_XGVAR;
  c.x = v;
}

// An element read: the subscripts are the values on top (subs null) or the leaf items subs[0 ..
// n) (int or double variables, int constants: their int images).
void QCompiler::element(const UliXItem &it, uint8_t type, const UliXItem *subs) {
  const int n = it.n;
  uint8_t regs[ULI_XMAXDEPTH];
  if (n < 1 || n > 8 || (type != XT_INT && type != XT_DBL && type != XT_STR && type != XT_CHR)) {
    ok_ = false;
    return;
  }
  const uint8_t kind = type == XT_INT ? 0 : type == XT_DBL ? 1 : type == XT_STR ? 2 : 3;
  const uint8_t global = it.op == ULI_XGELEM || it.op == ULI_XGELEMV;
  // One subscript that is an int variable, stepped by a constant or not (a[i], a[i + 1]): the
  // element read takes it from the variable itself.
  auto byvar = [&](uint8_t g, int32_t v, int32_t k) {
    UliQIns &q = emit(static_cast<uint8_t>(Q_LE1VI + kind));
    CVal &c = push();
    c.t = type;
    c.r = fresh();
    q.d = c.r;
    q.b = static_cast<uint8_t>(global | g << 1);
    q.x = it.v;
    q.y = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(v)) |
                               static_cast<uint64_t>(static_cast<uint32_t>(k)) << 32);
  };
  if (n == 1 && !subs && top_ >= 1 && st_[top_].var && st_[top_].t == XT_INT) {
    const CVal s = st_[top_--];
    byvar(s.g, s.x, 0);
    return;
  }
  if (n == 1 && !subs && top_ >= 1 && st_[top_].inreg() && out_.size() >= 2) {
    const UliQIns &ld = out_[out_.size() - 2], &op = out_.back();
    const bool step = op.op == Q_ADDKI || op.op == Q_SUBKI || op.op == Q_INCI || op.op == Q_DECI;
    if (ld.op == Q_LVI && step && op.a == ld.d && op.d == st_[top_].r) {
      const uint32_t k = op.op == Q_INCI    ? 1u
                         : op.op == Q_DECI  ? ~0u
                         : op.op == Q_ADDKI ? static_cast<uint32_t>(op.x)
                                            : 0u - static_cast<uint32_t>(op.x);
      const uint8_t g = ld.b;
      const int32_t v = ld.x;
      out_.resize(out_.size() - 2);
      --top_;
      byvar(g, v, static_cast<int32_t>(k));
      return;
    }
  }
  if (subs) {
    for (int i = 0; i < n; i++) {
      if (subs[i].op == ULI_XINT) {
        CVal c;
        c.t = XT_INT, c.k = true, c.i = subs[i].v;
        materialise(&c);
        regs[i] = c.r;
      } else {
        regs[i] = fresh();
        UliQIns &q = emit(Q_LVX);
        q.d = regs[i];
        q.b = subs[i].op == ULI_XGVAR;
        q.x = subs[i].v;
      }
    }
  } else {
    if (top_ < n) {
      ok_ = false;
      return;
    }
    for (int i = 0; i < n; i++) {
      CVal &c = st_[top_ - n + 1 + i];
      toint(&c);
      materialise(&c);
      regs[i] = c.r;
    }
    top_ -= n;
  }
  CVal &c = push();
  c.t = type;
  c.r = fresh();
  const int base = n == 1 ? Q_LE1I : n == 2 ? Q_LE2I : Q_LENI;
  UliQIns &q = emit(static_cast<uint8_t>(base + (type == XT_INT   ? 0
                                                 : type == XT_DBL ? 1
                                                 : type == XT_STR ? 2
                                                                  : 3)));
  q.d = c.r;
  q.b = it.op == ULI_XGELEM || it.op == ULI_XGELEMV;
  q.x = it.v;
  q.a = regs[0];
  if (n >= 2) {
    q.r[0] = regs[1];
    if (n > 2) {
      q.a = static_cast<uint8_t>(n);
      std::copy(regs, regs + n, q.r);
    }
  }
}

// The binary item x (ULI_XADD .. ULI_XSHR) on a and b, as xbinop computes it. The left operand
// goes into a register, the right one stays a constant or a variable where it is one.
void QCompiler::binary(uint8_t x, CVal a, CVal b) {
  if ((a.t | b.t) & XT_TEXT) {
    ok_ = false;
    return;
  }
  const bool arith = x == ULI_XADD || x == ULI_XSUB || x == ULI_XMUL || x == ULI_XDIV;
  const bool commutes =
      x == ULI_XADD || x == ULI_XMUL || x == ULI_XAND || x == ULI_XOR || x == ULI_XXOR;
  const bool dbl = arith && (a.t == XT_DBL || b.t == XT_DBL);
  if (dbl) {
    todbl(&a);
    todbl(&b);
  } else {
    toint(&a);  // divr and the bit operations read the int images
    toint(&b);
  }
  if ((x == ULI_XSHL || x == ULI_XSHR) && a.t == XT_CHR) ok_ = false;  // a char stays one
  if (b.var && b.t == XT_CHR) materialise(&b);  // (the variable forms read ints)
  if (!a.inreg()) {
    if (commutes && b.inreg())
      std::swap(a, b);
    else
      materialise(&a);
  }
  if (dbl && x == ULI_XDIV && b.k && b.d == 0.0) ok_ = false;  // refused always: the opcodes run
  if (!dbl && (x == ULI_XDIV || x == ULI_XREM) && b.k && b.i == 0) ok_ = false;
  const int op = x - ULI_XADD;
  const uint8_t base = dbl ? (b.k     ? Q_ADDKD
                              : b.var ? Q_ADDDV
                                      : Q_ADDDD)
                           : (b.k     ? Q_ADDKI
                              : b.var ? Q_ADDIV
                                      : Q_ADDII);
  UliQIns &q = emit(static_cast<uint8_t>(base + op));
  q.d = q.a = a.r;
  if (b.k && dbl) {
    q.k = b.d;
  } else if (b.k) {
    q.x = b.i;
  } else if (b.var) {
    q.b = b.g;
    q.x = b.x;
  } else {
    q.b = b.r;
  }
  push() = regval(dbl ? XT_DBL : XT_INT, a.r);
}

// The comparison r of a and b as xrelate makes it: an int 0 or 1. The left operand goes into a
// register, the right one stays a constant or a variable where it is one.
void QCompiler::compare(Rel r, CVal a, CVal b) {
  uint8_t m = relmask(r);
  const bool ta = a.t & XT_TEXT, tb = b.t & XT_TEXT;
  if (ta != tb) {  // a text against a number: the outcome is fixed by the types
    CVal &c = push();
    c.t = XT_INT, c.k = true, c.i = ta ? 0 : (r == NE || r == LT || r == LE);
    return;
  }
  if (ta && b.t == XT_CHR) ok_ = false;  // a text against a char's text: the items
  if (!ta && (a.t == XT_DBL || b.t == XT_DBL)) {
    todbl(&a);
    todbl(&b);
  }
  if (a.var && a.t == XT_CHR) materialise(&a);  // (the variable forms read ints)
  if (b.var && b.t == XT_CHR) materialise(&b);
  if (!a.inreg()) {
    if (b.inreg()) {
      std::swap(a, b);
      m = mirrored(m);
    } else {
      materialise(&a);
    }
  }
  if (ta && b.k) materialise(&b);                       // a text constant: a register
  const uint8_t kind = ta ? 4 : a.t == XT_DBL ? 2 : 0;  // CMPII, CMPDD, CMPSS
  uint8_t op;
  if (b.var)
    op = static_cast<uint8_t>(Q_CMPIV + kind / 2);
  else if (b.k)
    op = kind ? Q_CMPKD : Q_CMPKI;
  else
    op = static_cast<uint8_t>(Q_CMPII + kind);
  UliQIns &q = emit(op);
  q.a = a.r;
  q.d = a.r;  // the result takes the left operand's register
  if (b.var) {
    q.b = b.g;
    q.x = b.x;
    q.r[0] = m;
  } else if (b.k) {
    q.b = m;
    if (op == Q_CMPKI)
      q.x = b.i;
    else
      q.k = b.d;
  } else {
    q.b = b.r;
    q.x = m;
  }
  push() = regval(XT_INT, a.r);
}

// The unary item x on the top value.
void QCompiler::unary(uint8_t x) {
  if (top_ < 1) {
    ok_ = false;
    return;
  }
  CVal &v = st_[top_];
  const bool text = v.t & XT_TEXT;
  switch (x) {
    case ULI_XNEG:
    case ULI_XINCR:
    case ULI_XDECR: {
      if (text) break;
      const int delta = x == ULI_XINCR ? 1 : x == ULI_XDECR ? -1 : 0;
      if (v.k) {
        if (v.t == XT_DBL)
          v.d = delta ? v.d + delta : -v.d;
        else
          v.i = static_cast<int32_t>(delta ? static_cast<uint32_t>(v.i) + delta
                                           : 0u - static_cast<uint32_t>(v.i));
        if (v.t == XT_CHR) v.t = XT_INT;
        return;
      }
      materialise(&v);
      const bool dbl = v.t == XT_DBL;
      UliQIns &q = emit(delta > 0   ? (dbl ? Q_INCD : Q_INCI)
                        : delta < 0 ? (dbl ? Q_DECD : Q_DECI)
                                    : (dbl ? Q_NEGD : Q_NEGI));
      q.d = q.a = v.r;
      if (v.t == XT_CHR) v.t = XT_INT;
      return;
    }
    case ULI_XNOT: {
      materialise(&v);
      UliQIns &q = emit(v.t & XT_INTS ? Q_NOTI : v.t == XT_DBL ? Q_NOTD : Q_NOTS);
      q.d = q.a = v.r;
      v.t = XT_INT;
      return;
    }
    case ULI_XBNOT:
    case ULI_XTOINT:
      if (text) break;
      toint(&v);
      if (x == ULI_XBNOT || v.t == XT_CHR) v.t = XT_INT;  // (a cast to int of a char: an int)
      if (x == ULI_XBNOT) {
        if (v.k) {
          v.i = ~v.i;
        } else {
          materialise(&v);
          UliQIns &q = emit(Q_BNOTI);
          q.d = q.a = v.r;
        }
      }
      return;
    case ULI_XTODBL:
      if (text) break;
      todbl(&v);
      return;
    default: break;
  }
  ok_ = false;
}

// The comparison just emitted becomes the jump's decision: taken where it holds (jumpnz) or
// fails (jumpz); a variable loaded for it alone is read by the decision itself.
void QCompiler::branch() {
  UliQIns &c = out_.back();
  const bool kform = c.op == Q_CMPKI || c.op == Q_CMPKD;
  const bool vform = c.op >= Q_CMPIV && c.op <= Q_CMPSV;
  uint8_t m = static_cast<uint8_t>(kform ? c.b : vform ? c.r[0] : c.x);
  if (!s_.jnz) m = static_cast<uint8_t>(~m & 7);
  const UliQIns *load = out_.size() >= 2 ? &out_[out_.size() - 2] : nullptr;
  const bool loaded = load && load->d == c.a && (load->op == Q_LVI || load->op == Q_LVD);
  if (loaded && (c.op == Q_CMPKI || c.op == Q_CMPKD)) {
    // a variable against a constant
    UliQIns q;
    q.op = c.op == Q_CMPKI ? Q_BRVKI : Q_BRVKD;
    q.b = load->b;
    q.x = load->x;
    q.d = m;
    if (c.op == Q_CMPKI)
      q.y = c.x;
    else
      q.k = c.k;
    out_.pop_back();
    out_.back() = q;
    return;
  }
  if (loaded && (c.op == Q_CMPIV || c.op == Q_CMPDV)) {
    // two variables
    UliQIns q;
    q.op = c.op == Q_CMPIV ? Q_BRVVI : Q_BRVVD;
    q.b = static_cast<uint8_t>(load->b | c.b << 1);
    q.x = load->x;
    q.y = c.x;
    q.d = m;
    out_.pop_back();
    out_.back() = q;
    return;
  }
  if (kform)
    c.b = m;
  else if (vform)
    c.d = m;
  else
    c.x = m;
  c.op = static_cast<uint8_t>(Q_BRII + (c.op - Q_CMPII));
}

// v = v + k (or v - k, v + 1, v - 1) as the store's whole work: the variable steps in place.
void QCompiler::fusestore() {
  const size_t n = out_.size();
  if (n < 3) return;
  const UliQIns &ld = out_[n - 3], &op = out_[n - 2], &st = out_[n - 1];
  const bool intop = ld.op == Q_LVI && st.op == Q_STVI &&
                     (op.op == Q_ADDKI || op.op == Q_SUBKI || op.op == Q_INCI || op.op == Q_DECI);
  const bool dblop = ld.op == Q_LVD && st.op == Q_STVD && (op.op == Q_ADDKD || op.op == Q_SUBKD);
  if ((!intop && !dblop) || ld.b != st.b || ld.x != st.x || op.a != ld.d || st.a != op.d) return;
  UliQIns q;
  q.b = st.b;
  q.x = st.x;
  if (intop) {
    q.op = Q_INCVI;
    const uint32_t k = op.op == Q_INCI ? 1u : op.op == Q_DECI ? ~0u : static_cast<uint32_t>(op.x);
    q.y = static_cast<int32_t>(op.op == Q_SUBKI ? 0u - k : k);
  } else {
    q.op = Q_INCVD;
    q.k = op.op == Q_SUBKD ? -op.k : op.k;
    if (op.op == Q_SUBKD) return;  // v - k is not v + (-k) for every double: kept as it is
  }
  out_.resize(n - 3);
  out_.push_back(q);
}

// The end of the statement: the store, the test or the pushed values.
bool QCompiler::end() {
  const UliXStmt &s = s_;
  if (s.end == ULI_XTEST) {
    if (top_ != 1) return false;
    CVal v = st_[1];
    if (v.k) {  // the outcome is fixed
      const bool z = v.t & XT_INTS ? v.i == 0 : v.t == XT_DBL ? v.d == 0.0 : !v.s || !*v.s;
      emit(Q_BRK).x = z != (s.jnz != 0);
      return true;
    }
    const UliQIns *last = out_.empty() ? nullptr : &out_.back();
    if (v.inreg() && last && last->d == v.r && last->op >= Q_CMPII && last->op <= Q_CMPSV) {
      branch();
      return true;
    }
    materialise(&v);
    emit(v.t & XT_INTS ? Q_TESTI : v.t == XT_DBL ? Q_TESTD : Q_TESTS).a = v.r;
    return true;
  }
  if (s.end == ULI_XPUSH) {
    // The values go to the cells from the statement's base on (below the stack top by the
    // values it took from the stack). A variable is copied as it stands (its guard in the push).
    if (top_ != s.n) return false;
    for (int k = 1; k <= s.n; k++) {
      CVal &v = st_[k];
      if (v.t == XT_CSTR) return false;  // copied: the items do it (a copy can fail)
      // A text is shared where it is pushed: its variable is read (and guarded) before any
      // push, as a guard that fails after a push must leave nothing held.
      if (!v.var || v.t == XT_STR || v.t == XT_CHR) materialise(&v);
    }
    for (int k = 1; k <= s.n; k++) {
      const CVal &v = st_[k];
      const uint8_t kind = v.t == XT_INT ? 0 : v.t == XT_DBL ? 1 : v.t == XT_STR ? 2 : 3;
      UliQIns &q =
          emit(v.var ? static_cast<uint8_t>(Q_PUVI + kind) : static_cast<uint8_t>(Q_PUI + kind));
      q.x = k - 1 - s.nstk;
      if (v.var) {
        q.b = v.g;
        q.y = v.x;
      } else {
        q.a = v.r;
      }
    }
    emit(Q_PUEND).x = s.n - s.nstk;
    return true;
  }
  const int n = s.end == ULI_XESTORE ? s.n : 0;
  if (top_ != n + 1 || n > 8) return false;
  uint8_t subs[8];
  for (int k = 1; k <= n; k++) {
    CVal &c = st_[k];
    toint(&c);
    materialise(&c);
    subs[k - 1] = c.r;
  }
  CVal v = st_[n + 1];
  if (v.t == XT_CSTR) {  // a string constant, copied where it is stored
    if (n || !v.k) return false;
    UliQIns &q = emit(Q_STVC);
    q.b = !s.dlocal;
    q.x = s.dst;
    q.s = v.s;
    return true;
  }
  if (v.t == XT_CHR && n) return false;  // a char may go into a text: the items
  materialise(&v);
  const uint8_t kind = v.t == XT_INT ? 0 : v.t == XT_DBL ? 1 : v.t == XT_STR ? 2 : 3;
  UliQIns &q = emit(static_cast<uint8_t>((n ? Q_STEI : Q_STVI) + kind));
  q.a = v.r;
  q.b = !s.dlocal;
  q.x = s.dst;
  q.d = static_cast<uint8_t>(n);
  std::copy(subs, subs + n, q.r);
  if (!n) fusestore();
  return true;
}

bool QCompiler::run(std::vector<UliQIns> *out) {
  const UliXItem *it = p_->xitems.data() + s_.first, *items = it;
  for (; ok_ && it->op != ULI_XEND; ++it) {
    const uint8_t x = it->op, type = rec_[it - items];
    switch (x) {
      case ULI_XLVAR:
      case ULI_XGVAR:
      case ULI_XINT:
      case ULI_XDBL:
      case ULI_XSTR: leaf(x, it->v, type); break;
      case ULI_XLELEM:
      case ULI_XGELEM: element(*it, type, nullptr); break;
      case ULI_XLELEMV:
      case ULI_XGELEMV:
        element(*it, type, it + 1);
        it += it->n;
        break;
      case ULI_XSWAP:
        if (top_ < 2) return false;
        std::swap(st_[top_], st_[top_ - 1]);
        break;
      case ULI_XSWAPN:
        if (top_ < it->n) return false;
        std::reverse(st_ + top_ + 1 - it->n, st_ + top_ + 1);
        break;
      case ULI_XCHR: {
        CVal &c = push();
        c.t = XT_CHR, c.k = true, c.i = it->v;
        break;
      }
      case ULI_XSTK: {
        // A value on the stack below the statement (an int or a double).
        if (type != XT_INT && type != XT_DBL) return false;
        CVal &c = push();
        c.t = type;
        c.r = fresh();
        UliQIns &q = emit(type == XT_INT ? Q_LSI : Q_LSD);
        q.d = c.r;
        q.x = -it->v;
        break;
      }
      case ULI_XSTRCMP: {
        if (top_ < 2 || !(st_[top_].t & XT_TEXT) || !(st_[top_ - 1].t & XT_TEXT)) return false;
        CVal a = pop(), b = pop();  // argument 1, argument 2
        materialise(&a);
        materialise(&b);
        UliQIns &q = emit(Q_STRCMP);
        q.d = a.r;
        q.a = a.r;
        q.b = b.r;
        q.x = it->n;
        q.y = it->v;
        push() = regval(XT_INT, a.r);
        break;
      }
      case ULI_XMEMBER: {
        if (!type || top_ < 2 || ((st_[top_].t | st_[top_ - 1].t) & XT_TEXT)) return false;
        CVal t = pop(), i = pop();
        toint(&t);
        toint(&i);
        materialise(&t);
        materialise(&i);
        if (type == XT_STR) return false;  // a host's text, copied where it is stored: the items
        CVal &v = push();
        v.t = type;
        v.r = fresh();
        UliQIns &q = emit(Q_LM);
        q.d = v.r;
        q.a = i.r;
        q.b = t.r;
        q.x = it->v;
        q.r[0] = type == XT_INT ? ULI_INT : ULI_DBL;
        break;
      }
      default:
        if (x >= ULI_XNEG && x <= ULI_XTOINT) {
          unary(x);
        } else if (x >= ULI_XADD && x <= ULI_XGT) {
          CVal b = pop(), a = pop();
          if (x >= ULI_XLT)
            compare(static_cast<Rel>(x - ULI_XLT), a, b);
          else
            binary(x, a, b);
        } else if (x >= ULI_XADD + ULI_XLEAF && x <= ULI_XGT + ULI_XLEAF) {
          leaf(it->n, it->v, type);  // the leaf operand, then the operation on the two
          const uint8_t bx = static_cast<uint8_t>(x - ULI_XLEAF);
          CVal b = pop(), a = pop();
          if (bx >= ULI_XLT)
            compare(static_cast<Rel>(bx - ULI_XLT), a, b);
          else
            binary(bx, a, b);
        } else {
          return false;
        }
    }
  }
  if (!ok_ || !end() || !ok_) return false;
  *out = std::move(out_);
  return true;
}

}  // namespace

// ---- Runs -----------------------------------------------------------------------------------

void uli_qfirst(UliProgram *p, UliXStmt *s, const uint8_t *rec) {
  std::vector<UliQIns> code;
  bool ok = false;
  try {
    ok = QCompiler(p, *s, rec).run(&code);
    if (ok) {
      s->qfirst = static_cast<int32_t>(p->qins.size());
      p->qins.insert(p->qins.end(), code.begin(), code.end());
    }
  } catch (const std::bad_alloc &) {
    ok = false;  // the items run as they stand
  }
  s->qstate = ok ? 1 : 2;
  s->misses = 0;
  if (ok) s->made++;
}

void uli_qmiss(UliXStmt *s) {
  if (++s->misses < 8) return;
  // Refused over and over: the types have changed. Made again from the types of the next run,
  // twice at most.
  s->qfirst = -1;
  s->qstate = s->made < 3 ? 0 : 2;
}
