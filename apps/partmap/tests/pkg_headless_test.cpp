// partmap itself headless, with the packager's documented call
//   partmap "*runpacka*" <program directory> board.ddb
// on the demo board (demo/board.cdi read by fremdin, the blinker's logical netlist
// demo/blinker.net by wiremorph, the demo library demo/parts.def compiled by defmake into the
// setup's library): the automatic run ends the process, 0 after a run without errors (its run
// log says so), and 1 with a line naming the design file when the design file is no design
// database, the file left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg_demoboard.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

TEST(Headless, AutomaticRunEndsAfterTheRun) {
  for (const char *p : {"cfgbake", "fremdin", "wiremorph", "defmake", "partmap"})
    ASSERT_TRUE(tst_needprogram(p));
  TstDir dir("pkgheadless.");
  const std::string work = dir.path();
  const std::vector<std::string> env = {
      "VUX_CFGBAKE=" + work + "/cfgbake.dat", "QT_QPA_PLATFORM=offscreen",
      "XDG_DATA_HOME=" + work + "/xdg", "XDG_RUNTIME_DIR=" + work, "VUXTMP=" + work};
  ASSERT_NO_FATAL_FAILURE(pkgtest::demoboard(work, env));
  ASSERT_NO_FATAL_FAILURE(pkgtest::packable(work, env));
  std::string bin = tst_programpath("partmap");
  bin.erase(bin.rfind('/') + 1);

  TstRun r = tst_runprogram(work, "partmap", {"*runpacka*", bin, "board.ddb"}, env);
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string log = tst_readfile(work + "/vux.log");
  EXPECT_NE(log.find("Layout Elementname ............: 'board'"), std::string::npos) << log;
  EXPECT_NE(log.find("Es wurden keine Fehler festgestellt."), std::string::npos) << log;

  // A text file named as the design file: no run, 1 and the file's name on standard error.
  ASSERT_EQ(tst_writefile(work + "/text.ddb", "kein Design\n"), 0);
  r = tst_runprogram(work, "partmap", {"*runpacka*", bin, "text.ddb"}, env);
  EXPECT_NE(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("text.ddb"), std::string::npos) << r.out;
  EXPECT_EQ(tst_readfile(work + "/text.ddb"), "kein Design\n");
}

}  // namespace
