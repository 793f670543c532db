// In-process test host: captures printf output of the programs run by the tests and resets the
// runtime around each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../../common/ul_tables.h"
#include "../uli_int.h"
#include "ul_call.h"
#include "ul_testutil.h"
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

class UlHost : public ::testing::Test {
 protected:
  UlTmpDir dir;
  std::string db;
  void SetUp() override {
    db = dir.file("opkprog.vdb");
    setenv("VUX_OPKLIB", db.c_str(), 1);
    setenv("VUX_OPKNEW", dir.file("opknew.vdb").c_str(), 1);
    utl_pathreset();
    uli_init(0x40, nullptr);
    uli_sethandler(opk_findsysfunc("printf"), ul_printf);
    ul_out().clear();
  }
  void TearDown() override { uli_reset(); }

  static int sf(const char *name) { return opk_findsysfunc(name); }

  // Appends printf(fmt, <value on the stack>) to e.
  static void print(UlElem &e, const char *fmt) {
    e.strings.push_back(fmt);
    e.op(OPK_OPC_LOADSTR, static_cast<int>(e.strings.size()) - 1, OPK_ARG_STRING);
    e.op(OPK_OPC_CALLS, sf("printf"), OPK_ARG_SYSFUNC);
    e.op(OPK_OPC_POP, 3, OPK_ARG_INT);
  }
  // Stores e as program name and runs it; returns the run's result.
  int run(const UlElem &e, const char *name = "t") {
    EXPECT_EQ(ul_writeelem(db.c_str(), name, e, false), 0);
    int pos;
    return uli_run(&pos, name, db.c_str(), 0);
  }
};
