// Console output handlers of the User Language test hosts (ulrun, ullay): printf and puts write
// to standard output, perror too (the console has no message line).
#pragma once
#include <cstdio>
#include <string>

#include "uli_host.h"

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

// ulcon_runall: runs the n programs of the program database db in turn; a failing one prints the
// editor's message "UL(%4d): %s!" on standard error and the next one runs. 1 when one failed,
// else 0.
inline int ulcon_runall(const char *db, char **names, int n) {
  int failed = 0;
  for (int k = 0; k < n; k++) {
    int errpos = -1;
    if (uli_run(&errpos, names[k], db, 0) < 0) {
      char msg[600];
      uli_errtext(names[k], msg, sizeof msg);
      std::fflush(stdout);
      std::fprintf(stderr, "%s\n", msg);
      failed = 1;
    }
  }
  std::fflush(stdout);
  return failed;
}

inline int ulcon_perror(UliProgram *p, UliCell *) {
  std::printf("%s\n", uli_cellstr(uli_param(p, 1)));
  return 0;
}
