// Value arithmetic shared by the rule compiler's constant folding and the run-time evaluator, so
// that one expression gives one answer whether it is folded or evaluated.
//
// Ints wrap on overflow (two's complement); division and remainder by 0 give 0; doubles compare
// equal when they differ by at most RUL_DBLTOL; a double converts to int by rounding (the
// largest integer not above x + 0.5, clamped to the int range, NaN gives 0).
#pragma once

#include <string>

#include "rul_rules.h"

#define RUL_DBLTOL 0.01

// A numeric value: type RUL_TYPE_INT (i, with d = i) or RUL_TYPE_DOUBLE (d, with i = 0).
struct RulNum {
  int type;
  int i;
  double d;
};

RulNum rul_numint(int v);
RulNum rul_numdbl(double v);

// Applies a unary opcode (bnot, chgsgn, onot, abs) to an int or double: 0, -1 for another
// opcode or type.
int rul_numunary(int op, const RulNum &a, RulNum *r);
// Applies a binary opcode (comparisons, bor, band, add, sub, mul, div, mod, amin, amax) to two
// values of the same numeric type: 0, -1 for another opcode or type. Comparisons give int 0/1.
int rul_numbinary(int op, const RulNum &a, const RulNum &b, RulNum *r);
// Conversions of the cast opcode.
int rul_dbltoint(double x);
int rul_strtoint(const char *s);
double rul_strtodbl(const char *s);
std::string rul_inttostr(int v);
std::string rul_dbltostr(double v);
// Double equality of matching and of cmpeq: |a - b| <= RUL_DBLTOL.
bool rul_dbleq(double a, double b);

// Constructors and conversions of the two value types: the compiler's constants (RulCompValue,
// a string held as text) and the run time's values (RulVal, a string interned). Both carry
// type, i and d with the same meaning (an int also as double); V is either of them.
template <class V>
V rul_valint(int v) {
  V r;
  r.type = RUL_TYPE_INT;
  r.i = v;
  r.d = v;
  return r;
}
template <class V>
V rul_valdbl(double v) {
  V r;
  r.type = RUL_TYPE_DOUBLE;
  r.d = v;
  return r;
}
template <class V>
RulNum rul_valnum(const V &v) {
  return v.type == RUL_TYPE_INT ? rul_numint(v.i) : rul_numdbl(v.d);
}
template <class V>
V rul_valfromnum(const RulNum &n) {
  return n.type == RUL_TYPE_INT ? rul_valint<V>(n.i) : rul_valdbl<V>(n.d);
}
// The cast opcode on a value of another type: text(v) gives a string value's characters,
// mkstr(std::string) makes a string value. type is int, double or string.
template <class V, class Text, class MkStr>
V rul_valcast(const V &v, int type, Text text, MkStr mkstr) {
  if (type == RUL_TYPE_INT)
    return rul_valint<V>(v.type == RUL_TYPE_DOUBLE ? rul_dbltoint(v.d) : rul_strtoint(text(v)));
  if (type == RUL_TYPE_DOUBLE)
    return rul_valdbl<V>(v.type == RUL_TYPE_INT ? static_cast<double>(v.i) : rul_strtodbl(text(v)));
  return mkstr(v.type == RUL_TYPE_INT ? rul_inttostr(v.i) : rul_dbltostr(v.d));
}
