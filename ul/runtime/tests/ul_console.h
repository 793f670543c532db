// Console output handlers of the User Language test hosts (ulrun, ullay): printf and puts write
// to standard output, perror too (the console has no message line).
#pragma once
#include <cstdio>
#include <string>

#include "../uli_int.h"

inline int ulcon_printf(UliProgram *p, UliCell *res) {
  std::string out;
  if (uli_format(p, uli_cellstr(uli_param(p, 1)), 2, out) < 0) return -1;
  std::fwrite(out.data(), 1, out.size(), stdout);
  uli_setint(res, static_cast<int>(out.size()));
  return 0;
}

inline int ulcon_puts(UliProgram *p, UliCell *res) {
  std::printf("%s\n", uli_cellstr(uli_param(p, 1)));
  uli_setint(res, 0);
  return 0;
}

inline int ulcon_perror(UliProgram *p, UliCell *) {
  std::printf("%s\n", uli_cellstr(uli_param(p, 1)));
  return 0;
}
