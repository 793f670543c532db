// The layout netlists that fremdin and linkport write, read by the layout model's netlist
// reader and by vux_netconv's: both give the same nets (name, number, priority, minimum
// distance) and parts (name, macro, pins with net and width).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ctl_testddb.h"
#include "ncv_agree.h"
#include "ncv_golden.h"
#include "tst_ctlrun.h"

namespace {

using ctltest::readFile;
using ctltest::TempDir;
using ctltest::writeFile;
using ncvtest::bylayout;
using ncvtest::bynetconv;

// Part macros with the pins named, at (0, 0), in the order given.
void writemacros(const std::string &file,
                 const std::vector<std::pair<const char *, std::vector<const char *>>> &macros) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  ASSERT_GE(h, 0);
  for (const auto &[name, pins] : macros) {
    ASSERT_EQ(ddb_elemcreate(h, DDB_CLASS_LAYOUTPART, name, 1), 0);
    for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
    for (const char *p : pins) {
      ddb_writeint(h, 3);
      ddb_writestr(h, p, 40);
      for (int i = 0; i < 3; i++) ddb_writedbl(h, 0);
      ddb_writeref(h, DDB_CLASS_LAYOUTPADSTACK, "ps");
    }
    ddb_writeint(h, 0);
    ASSERT_EQ(ddb_elemclose(h), 0);
  }
  ASSERT_EQ(ddb_close(h), 0);
}

TEST(NetconvAgreement, FremdinAndLinkportNetlistsReadAlike) {
  TempDir dir;
  writemacros(dir.file("b.ddb"), {{"rll3", {"y", "x"}}, {"rll4", {"3", "1", "2"}}});
  writeFile(dir.file("b.cdi"), readFile(ncvtest::source("apps/fremdin/tests/fixtures/board.cdi")));
  ctltest::RunResult r = ctltest::runProgram(dir.path().string(), "fremdin", {"b"});
  ASSERT_EQ(r.code, 0) << r.out;
  std::string fromfremdin = bynetconv(dir.file("b.ddb"), "b");
  EXPECT_NE(fromfremdin.find("part u1 rgl7"), std::string::npos);
  EXPECT_EQ(bylayout(dir.file("b.ddb"), "b"), fromfremdin);

  // The layout library of linkport's lists.
  writemacros(dir.file("lib.ddb"),
              {{"dip8", {"8", "7", "6", "5", "4", "3", "2", "1"}}, {"r0805", {"1", "2"}}});
  for (const char *form : {"connect", "calay", "racal", "marconi"}) {
    writeFile(
        dir.file("l.con"),
        readFile(ncvtest::source(std::string("apps/linkport/tests/fixtures/") + form + ".con")));
    r = ctltest::runProgram(dir.path().string(), "linkport", {"l", "lib"});
    ASSERT_EQ(r.code, 0) << form << r.out;
    std::string fromlinkport = bynetconv(dir.file("l.ddb"), "board");
    EXPECT_EQ(bylayout(dir.file("l.ddb"), "board"), fromlinkport) << form;
  }
}

}  // namespace
