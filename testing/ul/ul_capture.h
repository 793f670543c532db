// In-process hosts of the interpreter's tests and fuzz targets: the output of printf is kept in
// ul_out(); ul_hoststart points the program databases into a directory and starts the runtime;
// ul_runonce runs a program one way (every opcode alone or not, with a step budget).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ul_tables.h"
#include "uli_host.h"
#include "uli_test.h"
#include "utl_path.h"

inline std::string &ul_out() {
  static std::string s;
  return s;
}

inline int ul_printf(UliProgram *p, UliCell *res) {
  std::string out;
  if (uli_format(p, uli_cellstr(uli_param(p, 1)), 2, out) < 0) return -1;
  ul_out() += out;
  uli_setint(res, static_cast<int>(out.size()));
  return 0;
}

// Starts the runtime with the program library db and the new-program file newdb, printf
// captured; the output so far is dropped.
inline void ul_hoststart(const std::string &db, const std::string &newdb) {
  setenv("VUX_OPKLIB", db.c_str(), 1);
  setenv("VUX_OPKNEW", newdb.c_str(), 1);
  utl_pathreset();
  uli_init(0x40, nullptr);
  uli_sethandler(opk_findsysfunc("printf"), ul_printf);
  ul_out().clear();
}

// What a run gives: its result, the error code, the code position where the run stopped (the
// end of the code when it ended), the step budget left afterwards (-1 for an unlimited run) and
// the output.
struct UlRunOutcome {
  int rc = 0, err = 0, pos = 0;
  long left = -1;
  std::string out;
  bool operator==(const UlRunOutcome &o) const {
    return rc == o.rc && err == o.err && pos == o.pos && left == o.left && out == o.out;
  }
  std::string text() const {
    char head[128];
    std::snprintf(head, sizeof head, "rc %d error %d at %d, budget left %ld, output:\n", rc, err,
                  pos, left);
    return head + out;
  }
};

// Runs a program once by run() (which loads and starts it, giving the run's result), every
// opcode alone (uli_singleops) or not, with a step budget (-1 unlimited).
template <class Run>
UlRunOutcome ul_runonce(Run run, bool single, long budget) {
  uli_singleops = single;
  uli_stepbudget = budget;
  ul_out().clear();
  UlRunOutcome o;
  o.rc = run();
  o.err = uli_err.code;
  o.pos = uli_err.pos;
  o.left = uli_stepbudget;
  o.out = ul_out();
  uli_stepbudget = -1;
  uli_singleops = 0;
  return o;
}
