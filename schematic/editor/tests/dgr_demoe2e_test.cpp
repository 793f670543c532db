// The demo's plan as dgr draws it: the test driver dgr_harness loads the plan that
// schv_demoplan writes, zooms to the whole plan (101) on the offscreen platform and saves the
// frame, which equals tests/golden/dgr_demoframe.png (VUX_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ldm_fixture.h"
#include "lyt_childfx.h"
#include "plq_window.h"
#include "tst_files.h"
#include "vis_testenv.h"

namespace {

TEST(DgrDemoE2e, HarnessFrameOfTheDemoPlan) {
  ASSERT_TRUE(tst_needprogram("dgr_harness"));
  ASSERT_TRUE(tst_needprogram("schv_demoplan"));
  TstDir dir{"dgrdemo"};
  ASSERT_EQ(
      ldmfix::write(dir.file("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
      0);
  const std::string d = dir.path();
  const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                        "VUX_LANG=" + d + "/.no-language.vdb",
                                        "XDG_DATA_HOME=" + d + "/.xdg-home",
                                        "XDG_DATA_DIRS=" + d + "/.xdg-dirs",
                                        "XDG_RUNTIME_DIR=" + d,
                                        "VUXTMP=" + d,
                                        "VUX_WINLIB=" + d + "/vuxwin.dat",
                                        "VUX_FONTLIB=" + d + "/lyt.fnt"};
  lyttest::Child plan =
      lyttest::spawnin(d, tst_programpath("schv_demoplan"), {dir.file("demo.ddb")}, env, 60);
  ASSERT_EQ(plan.code, 0) << plan.out;
  std::string bin = tst_programpath("dgr_harness");
  bin.resize(bin.size() - std::string("dgr_harness").size());
  lyttest::Child c = lyttest::spawnin(
      d, tst_programpath("dgr_harness"),
      {"frame", dir.file("demo.png"), bin, dir.file("demo.ddb"), "top", "101"}, env, 60);
  ASSERT_EQ(c.code, 0) << c.out;
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_EQ(plq_loadpng(dir.file("demo.png").c_str(), &px, &w, &h), 0);
  vistest::goldendir() = "schematic/editor/tests/golden";
  vistest::expectgoldenpixels("dgr_demoframe", px.data(), w, h);
}

}  // namespace
