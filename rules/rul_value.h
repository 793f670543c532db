// Value arithmetic shared by the rule compiler's constant folding and the run-time evaluator, so
// that one expression gives one answer whether it is folded or evaluated.
//
// Ints wrap on overflow (two's complement); division and remainder by 0 give 0; doubles compare
// equal when they differ by at most RUL_DBLTOL; a double converts to int by rounding (the
// largest integer not above x + 0.5, clamped to the int range, NaN gives 0).
#pragma once

#include <string>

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
