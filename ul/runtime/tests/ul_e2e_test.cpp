// End to end: the User Language programs in tests/ul are compiled by opk into a program
// database and run by the console host ulrun; each writes NAME.out, which must equal NAME.exp.
// Programs that must fail name their expected error message in NAME.err instead.
#include <unistd.h>

#include "tst_run.h"
#include "ul_host.h"

namespace {

TEST(UlEndToEnd, CompiledProgramsProduceExpectedFiles) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_TRUE(src);
  ASSERT_TRUE(tst_needprogram("opk") && tst_needprogram("ulrun"));
  std::string dir = std::string(src) + "/ul/runtime/tests/ul";
  UlTmpDir tmp;
  std::vector<std::string> names = tst_listfiles(dir, ".opk");
  ASSERT_GE(names.size(), 3u);
  for (auto &n : names) {
    SCOPED_TRACE(n);
    TstRun cc =
        tst_runprogram(tmp.path, "opk", {dir + "/" + n + ".opk", "-cp", n, "-ulp", "prog.vdb"});
    ASSERT_EQ(cc.code, 0) << cc.out;
    TstRun run = tst_runprogram(tmp.path, "ulrun", {"-t", "1362484800", "prog.vdb", n});
    std::string err = dir + "/" + n + ".err";
    if (access(err.c_str(), R_OK) == 0) {
      EXPECT_NE(run.code, 0);
      EXPECT_EQ(run.out, ul_slurp(err));
    } else {
      EXPECT_EQ(run.code, 0) << run.out;
      EXPECT_EQ(ul_slurp(tmp.file((n + ".out").c_str())), ul_slurp(dir + "/" + n + ".exp"));
    }
  }
}

}  // namespace
