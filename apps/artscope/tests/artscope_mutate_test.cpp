// artscope headless on damaged Gerber and drill files: generated files of the supported subset
// mutated along their syntax (bits flipped, numbers stretched far beyond any format, bytes
// inserted, spans cut out or doubled), and the two damaged files of the hostile-input campaign
// (random bytes, nothing at all), loaded through the menu commands by tests/ul/art_mutate.opk in
// artscope run as a child ("OPK_QUIT"). Every run must end by itself within its bound with the
// program's end (exit code 1 when a file did not read, with the line that names it), without a
// report of the sanitizers (the sanitizer build runs the same test),
// and leave its input files byte for byte as they were. Bounded: a fixed number of runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cvw_fixture.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

constexpr int kRuns = 12;      // runs of mutated files (each a Gerber and a drill file)
constexpr int kSeconds = 120;  // bound of one run (the sanitizer build on a loaded machine)

// One mutation of text along its syntax.
void mutate(std::string &t, std::mt19937 &rng) {
  if (t.empty()) {
    t = "X";
    return;
  }
  auto at = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const size_t p = at(t.size());
  switch (rng() % 6) {
    case 0: t[p] = char(t[p] ^ (1 << (rng() % 8))); break;  // a bit flipped
    case 1: {                                               // a number far beyond any format
      size_t d = t.find_first_of("0123456789", p);
      if (d == std::string::npos) d = p;
      t.insert(d, std::string(6 + rng() % 30, char('1' + rng() % 9)));
      break;
    }
    case 2: {  // bytes of any value inserted
      std::string junk(1 + rng() % 16, 0);
      for (char &c : junk) c = char(rng() & 0xFF);
      t.insert(p, junk);
      break;
    }
    case 3: t.erase(p, 1 + rng() % 64); break;                              // a span cut out
    case 4: t.insert(p, t.substr(p, 1 + rng() % 64)); break;                // a span doubled
    default: t.insert(p, rng() % 2 ? "-" : "%ADD99C,-5*%\nG36*\n"); break;  // signs and blocks
  }
}

class ArtscopeMutate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("artscope"));
    std::filesystem::copy_file(ARTSCOPE_E2E_PROGDB, dir.file("prog.vdb"));
  }
  // One run on the Gerber and the drill text; the failures carry what.
  void run(const std::string &gbr, const std::string &drl, const std::string &what) {
    tst_writefile(dir.file("in.gbr"), gbr);
    tst_writefile(dir.file("in.drl"), drl);
    std::filesystem::remove(dir.file("art_mutate.out"));
    std::string bin = tst_programpath("artscope");
    std::string pd = bin.substr(0, bin.size() - std::string("artscope").size());
    tstchild::Child c =
        tstchild::spawnin(dir.path(), bin, {"*rungb*", pd, "in.gbr", "art_mutate", "OPK_QUIT"},
                          tstchild::childenv(dir.path(), "none.dat", pd), kSeconds);
    // The program's end: 0, or 1 when a file did not read (the run then failed, and says which).
    const bool unread = c.out.find("Dateilesefehler!") != std::string::npos;
    EXPECT_EQ(c.code, unread ? 1 : 0) << what << "\n" << c.out;
    for (const char *report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
      EXPECT_EQ(c.out.find(report), std::string::npos) << what << "\n" << c.out;
    EXPECT_TRUE(tst_readfile(dir.file("in.gbr")) == gbr) << what;
    EXPECT_TRUE(tst_readfile(dir.file("in.drl")) == drl) << what;
    EXPECT_TRUE(std::filesystem::exists(dir.file("art_mutate.out"))) << what;
  }
  TstDir dir{"artmutate"};
};

TEST_F(ArtscopeMutate, DamagedFilesEndInTheirBoundAndStayAsTheyWere) {
  std::mt19937 rng(2026);
  const std::string gbr = cvwfx::gengerber(rng, 200, 1, 0, true, false).text;
  std::vector<cvwfx::GenHole> holes;
  const std::string drl = cvwfx::genexcellon(rng, 150, &holes, true);
  std::string noise(3072, 0);
  for (char &c : noise) c = char(rng() & 0xFF);
  run(noise, noise, "random bytes");  // (neither reads: the run ends with 1)
  run("", "", "empty files");
  for (int i = 0; i < kRuns; i++) {
    std::string g = gbr, d = drl;
    const int n = 1 + i % 3;
    for (int k = 0; k < n; k++) mutate(g, rng), mutate(d, rng);
    run(g, d, "mutation run " + std::to_string(i));
  }
}

}  // namespace
