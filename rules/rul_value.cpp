// Value arithmetic of the rule system (folding and evaluation).
#include "rul_value.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "rul_rules.h"

// Computes on int and double values and converts between them and text. rul_numbinary takes two
// operands of one type, passes them to intbinary or dblbinary and packs the result; rul_numunary
// handles both types itself. Cases that C++ leaves undefined, such as int overflow or division by
// zero, get fixed results. An unsupported opcode or type returns -1 and leaves *r unchanged.
RulNum rul_numint(int v) { return RulNum{RUL_TYPE_INT, v, static_cast<double>(v)}; }
RulNum rul_numdbl(double v) { return RulNum{RUL_TYPE_DOUBLE, 0, v}; }

bool rul_dbleq(double a, double b) { return std::fabs(a - b) <= RUL_DBLTOL; }

int rul_dbltoint(double x) {
  if (std::isnan(x)) return 0;
  // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. The clamps come before the cast because
  // converting an out-of-range double to int is undefined.
  double f = std::floor(x + 0.5);
  if (f >= 2147483647.0) return INT_MAX;
  if (f <= -2147483648.0) return INT_MIN;
  return static_cast<int>(f);
}

int rul_strtoint(const char *s) {
  // Parsing stops at the first character that does not fit, so "12ab" gives 12 and "abc" gives 0.
  long long v = std::strtoll(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double rul_strtodbl(const char *s) { return std::strtod(s, nullptr); }

std::string rul_inttostr(int v) { return std::to_string(v); }

std::string rul_dbltostr(double v) {
  // The first call only measures the length; the second writes the text with six decimals, 0.5
  // becoming "0.500000".
  int n = std::snprintf(nullptr, 0, "%f", v);
  std::string s(n > 0 ? n : 0, '\0');
  std::snprintf(s.data(), s.size() + 1, "%f", v);
  return s;
}

// Wrapping int arithmetic: computed in unsigned, read back as two's complement.
static int wrap(unsigned int u) { return static_cast<int>(u); }

static int intdiv(int a, int b) {
  if (b == 0) return 0;
  // The true quotient, 2147483648, does not fit an int; INT_MIN is its wrapped value.
  if (a == INT_MIN && b == -1) return INT_MIN;
  return a / b;
}

static int intmod(int a, int b) {
  // Any remainder by -1 is 0, and INT_MIN % -1 would be undefined. Otherwise the sign follows a:
  // -7 and 3 give -1.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

static int intbinary(int op, int a, int b, int *r) {
  unsigned ua = static_cast<unsigned>(a), ub = static_cast<unsigned>(b);
  switch (op) {
    case RUL_OP_CMPEQ: *r = a == b; break;
    case RUL_OP_CMPNE: *r = a != b; break;
    case RUL_OP_CMPGT: *r = a > b; break;
    case RUL_OP_CMPGE: *r = a >= b; break;
    case RUL_OP_BOR: *r = a | b; break;
    case RUL_OP_BAND: *r = a & b; break;
    case RUL_OP_ADD: *r = wrap(ua + ub); break;
    case RUL_OP_SUB: *r = wrap(ua - ub); break;
    case RUL_OP_MUL: *r = wrap(ua * ub); break;
    case RUL_OP_DIV: *r = intdiv(a, b); break;
    case RUL_OP_MOD: *r = intmod(a, b); break;
    case RUL_OP_AMIN: *r = a < b ? a : b; break;
    case RUL_OP_AMAX: *r = a > b ? a : b; break;
    default: return -1;
  }
  return 0;
}

// Double operations; comparisons set *cmp and return 1, others set *r and return 0.
static int dblbinary(int op, double a, double b, double *r, int *cmp) {
  switch (op) {
    // Equality has a tolerance but the order tests are exact, so 1.005 and 1.0 compare as equal
    // and also as greater.
    case RUL_OP_CMPEQ: *cmp = rul_dbleq(a, b); return 1;
    case RUL_OP_CMPNE: *cmp = !rul_dbleq(a, b); return 1;
    case RUL_OP_CMPGT: *cmp = a > b; return 1;
    case RUL_OP_CMPGE: *cmp = a >= b; return 1;
    // On doubles, or and and combine like independent probabilities: 0.5 and 0.5 give 0.75 here
    // and 0.25 for BAND, and operands within 0 to 1 stay there.
    case RUL_OP_BOR: *r = a + b - a * b; return 0;
    case RUL_OP_BAND: *r = a * b; return 0;
    case RUL_OP_ADD: *r = a + b; return 0;
    case RUL_OP_SUB: *r = a - b; return 0;
    case RUL_OP_MUL: *r = a * b; return 0;
    case RUL_OP_DIV: *r = b == 0.0 ? 0.0 : a / b; return 0;
    case RUL_OP_MOD: *r = b == 0.0 ? 0.0 : std::fmod(a, b); return 0;
    case RUL_OP_AMIN: *r = a < b ? a : b; return 0;
    case RUL_OP_AMAX: *r = a > b ? a : b; return 0;
    default: return -1;
  }
}

int rul_numbinary(int op, const RulNum &a, const RulNum &b, RulNum *r) {
  // Nothing is promoted, so an int and a double must be cast to one type beforehand.
  if (a.type != b.type) return -1;
  if (a.type == RUL_TYPE_INT) {
    int v;
    if (intbinary(op, a.i, b.i, &v) < 0) return -1;
    *r = rul_numint(v);
    return 0;
  }
  if (a.type != RUL_TYPE_DOUBLE) return -1;
  double d = 0.0;
  int cmp = 0;
  int k = dblbinary(op, a.d, b.d, &d, &cmp);
  if (k < 0) return -1;
  *r = k == 1 ? rul_numint(cmp) : rul_numdbl(d);
  return 0;
}

int rul_numunary(int op, const RulNum &a, RulNum *r) {
  if (a.type == RUL_TYPE_INT) {
    unsigned u = static_cast<unsigned>(a.i);
    switch (op) {
      // Flips every bit, so 1 gives -2, whereas ONOT turns 1 into 0.
      case RUL_OP_BNOT: *r = rul_numint(~a.i); return 0;
      case RUL_OP_CHGSGN: *r = rul_numint(wrap(0u - u)); return 0;
      case RUL_OP_ONOT: *r = rul_numint(a.i == 0); return 0;
      // INT_MIN has no positive counterpart and stays INT_MIN.
      case RUL_OP_ABS: *r = rul_numint(a.i < 0 ? wrap(0u - u) : a.i); return 0;
      default: return -1;
    }
  }
  if (a.type != RUL_TYPE_DOUBLE) return -1;
  switch (op) {
    // Both negations take the complement to 1, so 0.25 gives 0.75, in keeping with the double BOR
    // and BAND.
    case RUL_OP_BNOT:
    case RUL_OP_ONOT: *r = rul_numdbl(1.0 - a.d); return 0;
    case RUL_OP_CHGSGN: *r = rul_numdbl(-a.d); return 0;
    case RUL_OP_ABS: *r = rul_numdbl(std::fabs(a.d)); return 0;
    default: return -1;
  }
}
