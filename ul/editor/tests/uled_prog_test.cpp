// Compiled programs: every ul/NAME.opk is compiled by opk into a program database and run in the
// test host; a program writes NAME.out, which must equal NAME.exp, or stops with the error code
// that NAME.err names.
#include "tst_run.h"
#include "ul_testutil.h"
#include "uled_host.h"

namespace {

using Prog = Uled;

TEST_F(Prog, CompiledProgramsWriteExpectedFiles) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_TRUE(src);
  ASSERT_TRUE(tst_needprogram("opk"));
  std::string srcdir = std::string(src) + "/ul/editor/tests/ul";
  std::vector<std::string> names = tst_listfiles(srcdir, ".opk");
  ASSERT_GE(names.size(), 4u);
  std::string db = dir + "/prog.vdb";
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  for (const std::string &n : names) {
    SCOPED_TRACE(n);
    TstRun cc = tst_runprogram(dir, "opk", {srcdir + "/" + n + ".opk", "-cp", n, "-ulp", db});
    ASSERT_EQ(cc.code, 0) << cc.out;
    ted() = TestEditor();
    ule_reset();
    uledhost::fill(ule_host);
    int pos = 0;
    int rc = uli_run(&pos, n.c_str(), db.c_str(), 0);
    std::string err = srcdir + "/" + n + ".err";
    if (access(err.c_str(), R_OK) == 0) {
      EXPECT_NE(rc, 0);
      EXPECT_EQ(std::to_string(uli_err.code) + "\n", ul_slurp(err));
    } else {
      EXPECT_EQ(rc, 0) << "error " << uli_err.code;
      EXPECT_EQ(ul_slurp(dir + "/" + n + ".out"), ul_slurp(srcdir + "/" + n + ".exp"));
    }
  }
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
