// The main window's font settings come from the "winsetup" element through the suite's one
// setup element reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cfb_setup.h"
#include "vis_mainwin.h"

namespace {

// Checks that font settings stored with cfb_storewin reach vis_main through vis_loadwinsetup, and
// that a load returning -1 leaves the defaults alone. Both tests work in a scratch directory named
// after the process id, so parallel runs do not share files, and remove it as their last step.
// vis_main is global, so vis_winsetupdefaults has to run before each load.
std::string scratch(const char *name) {
  auto dir = std::filesystem::temp_directory_path() / ("vis_winsetup_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

TEST(WinSetup, FontsComeFromTheSetupElement) {
  std::string file = scratch("cfgbake.dat");
  CfbWinSetup w;
  cfb_windefaults(&w);
  // Size 12 and fixed weight 700 differ from the defaults of 0 and 400, so a load that changed
  // nothing would fail.
  w.fontsize = 12;
  std::strcpy(w.fixedface, "DejaVu Sans Mono");
  std::strcpy(w.propface, "DejaVu Sans");
  w.fixedweight = 700;
  w.propweight = 400;
  ASSERT_EQ(cfb_storewin(file.c_str(), &w, 1), 0);

  vis_winsetupdefaults();
  ASSERT_EQ(vis_loadwinsetup(file.c_str()), 0);
  EXPECT_EQ(vis_main.fontsize, 12);
  EXPECT_STREQ(vis_main.fixedface, "DejaVu Sans Mono");
  EXPECT_STREQ(vis_main.propface, "DejaVu Sans");
  EXPECT_EQ(vis_main.fixedweight, 700);
  EXPECT_EQ(vis_main.propweight, 400);
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

TEST(WinSetup, AbsentFileOrElementKeepsTheDefaults) {
  std::string file = scratch("empty.dat");
  CfbFrmSetup f;  // a setup file holding another element only
  cfb_frmdefaults(&f);
  ASSERT_EQ(cfb_storefrm(file.c_str(), &f), 0);
  for (const std::string &path : {scratch("missing.dat"), file}) {
    vis_winsetupdefaults();
    EXPECT_EQ(vis_loadwinsetup(path.c_str()), -1) << path;
    EXPECT_EQ(vis_main.fontsize, 0);
    EXPECT_STREQ(vis_main.fixedface, "");
    EXPECT_EQ(vis_main.fixedweight, 400);
  }
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

}  // namespace
