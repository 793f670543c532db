// End to end: the User Language programs in tests/ul are compiled by opk into a program
// database and run by the console host ulrun; each writes NAME.out, which must equal NAME.exp.
// Programs that must fail name their expected error message in NAME.err instead.
#include <dirent.h>

#include <cstdlib>

#include "ul_host.h"

namespace {

std::string q(const std::string &s) { return "'" + s + "'"; }

TEST(UlEndToEnd, CompiledProgramsProduceExpectedFiles) {
  const char *bin = std::getenv("VUX_BIN_DIR"), *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_TRUE(bin && src);
  std::string opk = std::string(bin) + "/opk", ulrun = std::string(bin) + "/ulrun";
  ASSERT_EQ(access(opk.c_str(), X_OK), 0) << opk << " is not built";
  ASSERT_EQ(access(ulrun.c_str(), X_OK), 0) << ulrun << " is not built";
  std::string dir = std::string(src) + "/ul/runtime/tests/ul";
  UlTmpDir tmp;
  std::vector<std::string> names;
  DIR *d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && n.substr(n.size() - 4) == ".opk")
      names.push_back(n.substr(0, n.size() - 4));
  }
  closedir(d);
  ASSERT_GE(names.size(), 3u);
  for (auto &n : names) {
    SCOPED_TRACE(n);
    std::string db = tmp.file("prog.vdb");
    std::string cc = "cd " + q(tmp.path) + " && " + q(opk) + " " + q(dir + "/" + n + ".opk") +
                     " -cp " + n + " -ulp " + q(db) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cc.c_str()), 0) << cc;
    std::string run = "cd " + q(tmp.path) + " && " + q(ulrun) + " -t 1362484800 " + q(db) + " " +
                      n + " >" + q(tmp.file("stdout")) + " 2>" + q(tmp.file("stderr"));
    int rc = std::system(run.c_str());
    std::string err = dir + "/" + n + ".err";
    if (access(err.c_str(), R_OK) == 0) {
      EXPECT_NE(rc, 0);
      EXPECT_EQ(ul_slurp(tmp.file("stderr")), ul_slurp(err));
    } else {
      EXPECT_EQ(rc, 0) << ul_slurp(tmp.file("stderr"));
      EXPECT_EQ(ul_slurp(tmp.file((n + ".out").c_str())), ul_slurp(dir + "/" + n + ".exp"));
    }
  }
}

}  // namespace
