// In-process test host: captures printf output of the programs run by the tests and resets the
// runtime around each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../../common/ul_tables.h"
#include "../uli_int.h"
#include "ul_call.h"
#include "ul_capture.h"
#include "ul_testutil.h"

class UlHost : public ::testing::Test {
 protected:
  UlTmpDir dir;
  std::string db;
  void SetUp() override {
    db = dir.file("opkprog.vdb");
    ul_hoststart(db, dir.file("opknew.vdb"));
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
