// In-process hosts of the interpreter's tests and fuzz targets: the output of printf is kept in
// ul_out(); ul_hoststart points the program databases into a directory and starts the runtime.
#pragma once
#include <cstdlib>
#include <string>

#include "../../common/ul_tables.h"
#include "../uli_int.h"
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
