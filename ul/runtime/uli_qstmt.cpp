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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "uli_fuse.h"
#include "uli_int.h"

// clang-format off
#define ULI_QOPS(X) \
  X(LVI) X(LVD) X(LVS) X(LVC) X(LVX) X(LKI) X(LKD) X(LKS) X(LSI) X(LSD) \
  X(LE1I) X(LE1D) X(LE1S) X(LE1C) X(LE2I) X(LE2D) X(LE2S) X(LE2C) X(LENI) X(LEND) X(LENS) \
  X(LENC) X(LE1VI) X(LE1VD) X(LE1VS) X(LE1VC) X(LM) \
  X(ADDII) X(SUBII) X(MULII) X(DIVII) X(REMII) X(ANDII) X(ORII) X(XORII) X(SHLII) X(SHRII) \
  X(ADDKI) X(SUBKI) X(MULKI) X(DIVKI) X(REMKI) X(ANDKI) X(ORKI) X(XORKI) X(SHLKI) X(SHRKI) \
  X(ADDIV) X(SUBIV) X(MULIV) X(DIVIV) X(REMIV) X(ANDIV) X(ORIV) X(XORIV) X(SHLIV) X(SHRIV) \
  X(ADDDD) X(SUBDD) X(MULDD) X(DIVDD) X(ADDKD) X(SUBKD) X(MULKD) X(DIVKD) \
  X(ADDDV) X(SUBDV) X(MULDV) X(DIVDV) \
  X(CMPII) X(CMPKI) X(CMPDD) X(CMPKD) X(CMPSS) X(CMPIV) X(CMPDV) X(CMPSV) \
  X(NEGI) X(NEGD) X(INCI) X(DECI) X(INCD) X(DECD) X(NOTI) X(NOTD) X(NOTS) X(BNOTI) X(ITOD) \
  X(DTOI) X(STRCMP) \
  X(STVI) X(STVD) X(STVS) X(STVCH) X(STVC) X(STEI) X(STED) X(STES) \
  X(INCVI) X(INCVD) \
  X(TESTI) X(TESTD) X(TESTS) X(BRII) X(BRKI) X(BRDD) X(BRKD) X(BRSS) X(BRIV) X(BRDV) X(BRSV) \
  X(BRVKI) X(BRVKD) X(BRVVI) X(BRVVD) X(BRK) \
  X(PUI) X(PUD) X(PUS) X(PUCH) X(PUVI) X(PUVD) X(PUVS) X(PUEND)
// clang-format on

namespace {

enum : uint8_t {
#define ULI_QENUM(N) Q_##N,
  ULI_QOPS(ULI_QENUM)
#undef ULI_QENUM
      Q_COUNT
};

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
  if (getenv("ULI_QDEBUG")) {
    fprintf(stderr, "qfirst stmt at item %u ok=%d n=%zu:", s->first, ok, code.size());
    for (const UliXItem *it = p->xitems.data() + s->first; it->op != ULI_XEND; ++it)
      fprintf(stderr, " %d/%d", it->op, rec[it - (p->xitems.data() + s->first)]);
    fprintf(stderr, "\n");
  }
  s->misses = 0;
  if (ok) s->made++;
}

void uli_qmiss(UliXStmt *s) {
  if (getenv("ULI_QDEBUG")) fprintf(stderr, "miss at item %u\n", s->first);
  if (++s->misses < 8) return;
  // Refused over and over: the types have changed. Made again from the types of the next run,
  // twice at most.
  s->qfirst = -1;
  s->qstate = s->made < 3 ? 0 : 2;
}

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

// The runs of uli_qrun and the changes of the stack depth or frame base in them, counted: a
// statement found to fit the depth and the base of one count is not checked again in it
// (UliXStmt::epoch).
uint64_t qepochs = 0;

// The expression statement at position pc of the program's code; a statement without a typed
// form (qnone) where there is none. Where a typed form goes on is looked up once and kept
// (UliXStmt::succ): the code's marks of expression statements never change after the load.
UliXStmt qnone;
UliXStmt *xat(UliProgram *p, int pc) {
  if (pc >= static_cast<int>(p->code.size())) return &qnone;
  const int32_t xi = p->xpos.empty() ? -1 : p->xpos[pc];
  return xi < 0 ? &qnone : &p->xstmts[xi];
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
  uint64_t epoch = ++qepochs;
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
#define ULI_QU(E) static_cast<int32_t>(static_cast<uint32_t>(a) E static_cast<uint32_t>(b))
#define ULI_QINTV(N, EXPR) \
  q_##N##IV : { \
    const UliCell *c = ULI_QCELL(*q); \
    if (c->type != ULI_INT) ULI_QMISS; \
    const int32_t a = r[q->a].i, b = c->ival; \
    EXPR; \
    ULI_QNEXT; \
  }
  ULI_QINTV(ADD, r[q->d].i = ULI_QU(+))
  ULI_QINTV(SUB, r[q->d].i = ULI_QU(-))
  ULI_QINTV(MUL, r[q->d].i = ULI_QU(*))
  ULI_QINTV(DIV, if (!b) ULI_QMISS; r[q->d].i = a == INT32_MIN && b == -1 ? a : a / b)
  ULI_QINTV(REM, if (!b) ULI_QMISS; r[q->d].i = a == INT32_MIN && b == -1 ? 0 : a % b)
  ULI_QINTV(AND, r[q->d].i = a & b)
  ULI_QINTV(OR, r[q->d].i = a | b)
  ULI_QINTV(XOR, r[q->d].i = a ^ b)
  ULI_QINTV(SHL, r[q->d].i = static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)))
  ULI_QINTV(SHR, r[q->d].i = a >> (b & 31))
#undef ULI_QINTV
  ULI_QINT(ADD, r[q->d].i = ULI_QU(+))
  ULI_QINT(SUB, r[q->d].i = ULI_QU(-))
  ULI_QINT(MUL, r[q->d].i = ULI_QU(*))
  ULI_QINT(DIV, if (!b) ULI_QMISS; r[q->d].i = a == INT32_MIN && b == -1 ? a : a / b)
  ULI_QINT(REM, if (!b) ULI_QMISS; r[q->d].i = a == INT32_MIN && b == -1 ? 0 : a % b)
  ULI_QINT(AND, r[q->d].i = a & b)
  ULI_QINT(OR, r[q->d].i = a | b)
  ULI_QINT(XOR, r[q->d].i = a ^ b)
  ULI_QINT(SHL, r[q->d].i = static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)))
  ULI_QINT(SHR, r[q->d].i = a >> (b & 31))
#undef ULI_QU
#undef ULI_QINT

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
  epoch = ++qepochs;
  if (LIMITED) budget -= s->steps;
  pc = s->next;
  n = xat(p, pc);
  goto chain;

tested:
  if (LIMITED) budget -= s->steps;
  if (s->nstk) {
    sp -= s->nstk;
    epoch = ++qepochs;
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
    epoch = ++qepochs;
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
    epoch = ++qepochs;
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

QRes uli_qrun(UliProgram *p, UliXStmt *s, UliCell *cells, int sp, int fb, uint64_t budget,
              bool limited) {
  return limited ? qrun<true>(p, s, cells, sp, fb, budget)
                 : qrun<false>(p, s, cells, sp, fb, budget);
}
