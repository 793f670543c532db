// Compiled programs: every ul/NAME.opk is compiled by opk into a program database and run in the
// test host; a program writes NAME.out, which must equal NAME.exp, or stops with the error code
// that NAME.err names.
#include <dirent.h>

#include "tests/ul_testutil.h"
#include "uled_host.h"

namespace {

std::string q(const std::string &s) { return "'" + s + "'"; }

using Prog = Uled;

TEST_F(Prog, CompiledProgramsWriteExpectedFiles) {
  const char *bin = std::getenv("VUX_BIN_DIR"), *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_TRUE(bin && src);
  std::string opk = std::string(bin) + "/opk";
  ASSERT_EQ(access(opk.c_str(), X_OK), 0) << "the compiler " << opk << " is missing";
  std::string srcdir = std::string(src) + "/ul/editor/tests/ul";
  std::vector<std::string> names;
  DIR *d = opendir(srcdir.c_str());
  ASSERT_NE(d, nullptr);
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && n.substr(n.size() - 4) == ".opk")
      names.push_back(n.substr(0, n.size() - 4));
  }
  closedir(d);
  ASSERT_GE(names.size(), 4u);
  std::string db = dir + "/prog.vdb";
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  for (const std::string &n : names) {
    SCOPED_TRACE(n);
    std::string cc = q(opk) + " " + q(srcdir + "/" + n + ".opk") + " -cp " + n + " -ulp " + q(db) +
                     " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cc.c_str()), 0) << cc;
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
