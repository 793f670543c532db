// The layout netlist and the logical layout netlist of a run, read by the layout model's
// netlist reader (what lyt loads) and by vux_netconv's: both give the same nets and parts.
#include <string>

#include "ncv_agree.h"
#include "pkg_boards.h"
#include "pkg_format.h"

namespace {

using namespace pkgtest;

class NetAgree : public PkgTest {};

TEST_F(NetAgree, BothReadersAgreeOnEveryWrittenNetlist) {
  std::string f = file("a.ddb");
  formattables();
  DdbHandle h = ddb_open(f.c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(pkg_writelognet(h, "board_log"), 0);
  ASSERT_EQ(pkg_writelaynet(h, "board"), 0);
  ASSERT_EQ(ddb_close(h), 0);
  for (const char *name : {"board", "board_log"}) {
    SCOPED_TRACE(name);
    std::string netconv = ncvtest::bynetconv(f, name);
    EXPECT_NE(netconv.find("part "), std::string::npos);
    EXPECT_EQ(ncvtest::bylayout(f, name), netconv);
  }
}

}  // namespace
