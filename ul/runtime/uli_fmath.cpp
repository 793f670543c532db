// Math and time functions. Time values are seconds since 1970-01-01 00:00 UTC from the host's
// clock hook (uli_host.now), split into the standard library's local broken-down time.
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "uli_int.h"

namespace {

// Gives programs their math and time functions through one table of names and handlers. A handler
// reads its arguments by number from 1, stores the answer in the result cell or in by-reference
// arguments, and returns 0 even when arguments are missing. The two templates turn plain functions
// on doubles into handlers that answer 0.0 for a missing argument. The time handlers read the host
// clock or a given time, split it with splittime and hand the parts out with fillparts.
template <double (*F)(double)>
int f_d1(UliProgram *p, UliCell *res) {
  UliCell *x = uli_param(p, 1);
  uli_setdbl(res, x ? F(x->real) : 0.0);
  return 0;
}

template <double (*F)(double, double)>
int f_d2(UliProgram *p, UliCell *res) {
  UliCell *x = uli_param(p, 1), *y = uli_param(p, 2);
  uli_setdbl(res, x && y ? F(x->real, y->real) : 0.0);
  return 0;
}

// With 1.0 as the second argument the result stays within -pi/2 to pi/2, as for a plain arc
// tangent.
double atan1(double x) { return std::atan2(x, 1.0); }
double dsqrt(double x) { return std::sqrt(x); }
double dexp(double x) { return std::exp(x); }
double dlog(double x) { return std::log(x); }
double dlog10(double x) { return std::log10(x); }
double dsin(double x) { return std::sin(x); }
double dcos(double x) { return std::cos(x); }
double dtan(double x) { return std::tan(x); }
double dasin(double x) { return std::asin(x); }
double dacos(double x) { return std::acos(x); }
double dsinh(double x) { return std::sinh(x); }
double dcosh(double x) { return std::cosh(x); }
double dtanh(double x) { return std::tanh(x); }
double dfabs(double x) { return std::fabs(x); }
double dceil(double x) { return std::ceil(x); }
double dfloor(double x) { return std::floor(x); }
// The result keeps the sign of x: -7 and 3 give -1.
double dfmod(double x, double y) { return std::fmod(x, y); }
double dpow(double x, double y) { return std::pow(x, y); }
double datan2(double y, double x) { return std::atan2(y, x); }

// The smallest int has no positive counterpart and std::abs would overflow on it, so it comes back
// unchanged.
int f_abs(UliProgram *p, UliCell *res) {
  UliCell *x = uli_param(p, 1);
  int v = x ? x->ival : 0;
  uli_setint(res, v == INT32_MIN ? v : std::abs(v));
  return 0;
}

// Splits x into a fraction of size 0.5 up to but below 1 and a power of two: 8.0 gives 0.5 and
// exponent 4. The exponent argument may be missing.
int f_frexp(UliProgram *p, UliCell *res) {
  UliCell *x = uli_param(p, 1), *e = uli_param(p, 2);
  if (!x) return uli_setdbl(res, 0.0), 0;
  int ex = 0;
  uli_setdbl(res, std::frexp(x->real, &ex));
  if (e) uli_setint(e, ex);
  return 0;
}

int f_ldexp(UliProgram *p, UliCell *res) {
  UliCell *x = uli_param(p, 1), *n = uli_param(p, 2);
  uli_setdbl(res, x && n ? std::ldexp(x->real, n->ival) : 0.0);
  return 0;
}

// Both parts keep the sign of x: -3.25 gives -0.25 and stores -3.
int f_modf(UliProgram *p, UliCell *res) {
  UliCell *x = uli_param(p, 1), *ip = uli_param(p, 2);
  if (!x) return uli_setdbl(res, 0.0), 0;
  double i = 0;
  uli_setdbl(res, std::modf(x->real, &i));
  if (ip) uli_setdbl(ip, i);
  return 0;
}

// Fills the by-reference arguments first.. with the parts in order until one is missing.
void fillparts(UliProgram *p, int first, const int *parts, int n) {
  for (int i = 0; i < n; i++) {
    UliCell *c = uli_param(p, first + i);
    if (!c) return;
    uli_setint(c, parts[i]);
  }
}

// Callers rely on this order: second, minute, hour, day, month from 0, years since 1900, weekday
// from Sunday = 0, day of the year from 0. March 2024 therefore has month 2 and year 124. On
// failure parts is left untouched.
bool splittime(int64_t t, int parts[8]) {
  time_t tt = static_cast<time_t>(t);
  struct tm tm;
  if (t < 0 || !localtime_r(&tt, &tm)) return false;
  int v[8] = {tm.tm_sec, tm.tm_min,  tm.tm_hour, tm.tm_mday,
              tm.tm_mon, tm.tm_year, tm.tm_wday, tm.tm_yday};
  std::copy(v, v + 8, parts);
  return true;
}

int f_clock(UliProgram *, UliCell *res) {
  uli_setdbl(res, static_cast<double>(uli_host.now()));
  return 0;
}

// The clock is read once, so the parts and the result belong to the same second. If the split
// fails, the seconds are still answered.
int f_localtime(UliProgram *p, UliCell *res) {
  int64_t t = uli_host.now();
  int v[8];
  if (splittime(t, v)) fillparts(p, 1, v, 8);
  uli_setdbl(res, static_cast<double>(t));
  return 0;
}

int f_get_date(UliProgram *p, UliCell *) {
  int v[8];
  // Parts 3 to 5 are day, month and year, with the month and year offsets of splittime.
  if (splittime(uli_host.now(), v)) fillparts(p, 1, v + 3, 3);
  return 0;
}

int f_get_time(UliProgram *p, UliCell *) {
  int v[8];
  if (splittime(uli_host.now(), v)) {
    int hms[3] = {v[2], v[1], v[0]};
    fillparts(p, 1, hms, 3);
  }
  return 0;
}

// The limit of 9 covers the time and the eight parts stored in arguments 2 to 9. A refused call
// answers -1 and stores no parts.
int f_timeconv(UliProgram *p, UliCell *res) {
  UliCell *t = uli_param(p, 1);
  int v[8];
  if (!t || uli_depth(p) < 9 || !splittime(t->ival, v)) return uli_setint(res, -1), 0;
  fillparts(p, 2, v, 8);
  return 0;
}

const UliFuncDef defs[] = {
    {"abs", f_abs},
    {"fabs", f_d1<dfabs>},
    {"ceil", f_d1<dceil>},
    {"floor", f_d1<dfloor>},
    {"fmod", f_d2<dfmod>},
    {"sqrt", f_d1<dsqrt>},
    {"exp", f_d1<dexp>},
    {"log", f_d1<dlog>},
    {"log10", f_d1<dlog10>},
    {"pow", f_d2<dpow>},
    {"sin", f_d1<dsin>},
    {"cos", f_d1<dcos>},
    {"tan", f_d1<dtan>},
    {"asin", f_d1<dasin>},
    {"acos", f_d1<dacos>},
    {"atan", f_d1<atan1>},
    {"atan2", f_d2<datan2>},
    {"sinh", f_d1<dsinh>},
    {"cosh", f_d1<dcosh>},
    {"tanh", f_d1<dtanh>},
    {"frexp", f_frexp},
    {"ldexp", f_ldexp},
    {"modf", f_modf},
    {"clock", f_clock},
    {"localtime", f_localtime},
    {"get_date", f_get_date},
    {"get_time", f_get_time},
    {"timeconv", f_timeconv},
};

}  // namespace

const UliFuncGroup uli_grp_math = {defs, sizeof defs / sizeof defs[0]};
