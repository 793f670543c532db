// Optimised and unoptimised programs compute the same: every end-to-end program in tests/ul is
// compiled by opk with -O0 and with -O1 into a directory of its own and run there by ulrun; the
// exit codes, the messages (without the code position of a run-time error, which the optimiser
// moves) and every file the program wrote must be equal. A program that stops with a run-time
// error may instead be refused by the optimised compilation with that same error, found by the
// code checks at compile time (a division by a constant zero). Random programs of a fixed set
// of seeds are compared the same way. Design database files that a
// program writes carry the time of writing: of those only the size is compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "tst_ctlrun.h"
#include "ul_gen.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  ctltest::RunResult compile, run;
  std::map<std::string, std::string> files;  // written by the program
};

Outcome build(const std::string &dir, const std::string &src, const std::string &name,
              const char *level) {
  fs::create_directories(dir);
  Outcome o;
  o.compile = ctltest::runProgram(dir, "opk", {src, "-cp", name, level, "-ulp", "p.vdb"});
  if (o.compile.code != 0) return o;
  o.run = ctltest::runProgram(dir, "ulrun", {"-t", "1362484800", "p.vdb", name});
  for (const auto &e : fs::directory_iterator(dir)) {
    std::string f = e.path().filename().string();
    if (f == "p.vdb" || f == "opk.log" || f[0] == '.') continue;
    std::string data = ctltest::readFile(e.path().string());
    if (data.compare(0, 5, "DTYPE") == 0)
      data = "<database of " + std::to_string(data.size()) + " bytes>";
    o.files[f] = data;
  }
  return o;
}

// Run-time messages without the code position ("UL(  18): ").
std::string positionless(const std::string &s) {
  static const std::regex pos("UL\\( *[0-9]+\\)");
  return std::regex_replace(s, pos, "UL(*)");
}

TEST(UlOptSame, EveryProgramGivesTheSameOutputOptimised) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  ASSERT_TRUE(tst_needprogram("opk") && tst_needprogram("ulrun"));
  std::string dir = std::string(src) + "/ul/runtime/tests/ul";
  std::vector<std::string> names = tst_listfiles(dir, ".opk");
  ASSERT_GE(names.size(), 3u);
  ctltest::TempDir tmp;
  for (const std::string &n : names) {
    SCOPED_TRACE(n);
    std::string file = dir + "/" + n + ".opk";
    Outcome plain = build(tmp.file(n + "-O0"), file, n, "-O0");
    Outcome opt = build(tmp.file(n + "-O1"), file, n, "-O1");
    ASSERT_EQ(plain.compile.code, 0) << plain.compile.out;
    if (opt.compile.code != 0) {
      // Refused at compile time: only for a program that stops with that same error.
      EXPECT_NE(plain.run.code, 0) << opt.compile.out;
      // The run's error line (standard error, after what the program printed).
      const std::string said = plain.run.out + plain.run.err;
      const size_t at = said.rfind("': ");
      ASSERT_NE(at, std::string::npos) << said;
      std::string msg = said.substr(at + 3);
      if (!msg.empty() && msg.back() == '\n') msg.pop_back();
      EXPECT_NE(opt.compile.out.find("FEHLER  : " + msg), std::string::npos) << opt.compile.out;
      continue;
    }
    EXPECT_EQ(opt.run.code, plain.run.code);
    EXPECT_EQ(positionless(opt.run.out), positionless(plain.run.out));
    EXPECT_EQ(opt.files, plain.files);
  }
}

// Random programs (ul_gen.h, plain: they never stop with a run-time error).
TEST(UlOptSame, RandomProgramsGiveTheSameOutputOptimised) {
  ASSERT_TRUE(tst_needprogram("opk") && tst_needprogram("ulrun"));
  ctltest::TempDir tmp;
  for (unsigned seed = 1; seed <= 12; seed++) {
    SCOPED_TRACE(seed);
    std::string name = "r" + std::to_string(seed), src = tmp.file(name + ".opk");
    ctltest::writeFile(src, UlGen(seed).program());
    Outcome plain = build(tmp.file(name + "-O0"), src, name, "-O0");
    Outcome opt = build(tmp.file(name + "-O1"), src, name, "-O1");
    ASSERT_EQ(plain.compile.code, 0) << plain.compile.out << ctltest::readFile(src);
    ASSERT_EQ(opt.compile.code, 0) << opt.compile.out << ctltest::readFile(src);
    EXPECT_EQ(opt.run.code, plain.run.code);
    EXPECT_EQ(opt.run.out, plain.run.out) << ctltest::readFile(src);
  }
}

}  // namespace
