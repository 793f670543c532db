// defmake on damaged and large inputs: a run that fails on a damaged library leaves it
// byte-identical (the change is rolled back), and many attributes on one part take linear time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ddb_check.h"
#include "tst_ctlrun.h"

using namespace ctltest;

namespace {

const std::string kStop = "Abbruch ohne Veraenderung der Datenbank.\n";

class DefmakeSafe : public ::testing::Test {
 protected:
  TempDir dir;
  RunResult run(const std::vector<std::string> &args) {
    return runProgram(dir.path().string(), "defmake", args);
  }
  static std::string parts(int from, int to) {
    std::string s = "defmake\n";
    for (int i = from; i < to; ++i) {
      s += "part p" + std::to_string(i) + " : dil14 { pin (a, b, y);";
      for (int k = 0; k < 6; ++k)
        s += " newattr \"$v" + std::to_string(k) + "\" = \"" + std::string(40, 'v') + "\";";
      s += " }\n";
    }
    return s + "end.\n";
  }
};

// The library's free-list head names a block in use: the first allocation of the run finds the
// damage after the run has changed the header. The message says nothing was changed, and
// that is true to the byte.
TEST_F(DefmakeSafe, FailedRunOnADamagedFreeListLeavesTheLibraryUnchanged) {
  writeFile(dir.file("a.def"), parts(0, 30));
  ASSERT_EQ(run({"a", "lib"}).code, 0);
  std::string lib = readFile(dir.file("lib.ddb"));
  ASSERT_GT(lib.size(), 2048u);
  lib.replace(20, 4, lib.substr(24, 4));  // free-list head := directory root
  writeFile(dir.file("lib.ddb"), lib);
  writeFile(dir.file("b.def"), parts(30, 40));
  RunResult r = run({"b", "lib"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.out.substr(r.out.size() - kStop.size()), kStop) << r.out;
  EXPECT_EQ(readFile(dir.file("lib.ddb")), lib);
  EXPECT_FALSE(fs::exists(dir.file("lib.ddb-journal")));
}

TEST_F(DefmakeSafe, ThousandsOfAttributesOnOnePartTakeLinearTime) {
  std::string def = "defmake\npart big : dil14 { pin (a, b, y);\n";
  for (int i = 0; i < 5000; ++i)
    def += "  newattr \"$a" + std::to_string(i) + "\" = \"" + std::to_string(i) + "\";\n";
  writeFile(dir.file("big.def"), def + "}\nend.\n");
  auto start = std::chrono::steady_clock::now();
  RunResult r = run({"big", "lib"});
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_LT(s, 20.0);  // the quadratic look-up took minutes for this input
  EXPECT_EQ(ddb_check(dir.file("lib.ddb").c_str(), 0, nullptr, 0), 0);
}

}  // namespace
