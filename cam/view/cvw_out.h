// Private output helper of the CAM view writers: formatted pieces into a stream, remembering the
// first failed write, and lengths in the file's unit.
#pragma once

#include <cstdio>

#include "cvw_settings.h"

struct CvwOut {
  std::FILE *f = nullptr;
  bool ok = true;      // false once a write failed
  CvwFileUnit unit{};  // the unit of coordinates and lengths written
  // len: internal units v in file units.
  long len(double v) const { return cvw_tofile(unit, v); }
  template <class... A>
  void put(const char *fmt, A... args) {
    if (ok && std::fprintf(f, fmt, args...) < 0) ok = false;
  }
  // put: a text without conversions, written as it is.
  void put(const char *text) {
    if (ok && std::fputs(text, f) < 0) ok = false;
  }
};
