// Conversions of floating-point values that may come from a file (and so may be NaN, infinite or
// far beyond the range of int) into integers.
#pragma once

#include <climits>
#include <cmath>

// utl_toint: v truncated toward zero as int, NaN as 0, values beyond int as INT_MIN or INT_MAX:
// the one conversion of a value that no range check has bounded (a cast of such a value is
// undefined).
inline int utl_toint(double v) {
  if (std::isnan(v)) return 0;
  if (v <= double(INT_MIN)) return INT_MIN;
  if (v >= double(INT_MAX)) return INT_MAX;
  return int(v);
}
