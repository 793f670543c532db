// End to end in dgr (`dgr "*rundgr*" <bin>/ d.ddb top OPK_QUIT:dgr_e2e_ulelem`, offscreen): a
// program changes elements of the plan as new versions and deletes one; the plan stored before,
// after, after undo and after redo: one undo step takes the program's changes back whole and
// redo makes them again, token for token.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ldm_fixture.h"
#include "lyt_childfx.h"
#include "sch_design.h"
#include "sch_fixture.h"
#include "tst_files.h"

namespace {

class UlElemE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("dgr"));
    ASSERT_EQ(schfix::write(dir.file("d.ddb"), schdesign::design()), 0);
    ASSERT_EQ(
        ldmfix::write(dir.file("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
        0);
    std::filesystem::copy_file(DGR_E2E_PROGDB, dir.file("prog.vdb"));
  }
  lyttest::Child dgr(const std::string &prog) {
    std::string bin = tst_programpath("dgr");
    bin.resize(bin.size() - 3);
    const std::string d = dir.path();
    return lyttest::spawnin(
        d, tst_programpath("dgr"), {"*rundgr*", bin, "d.ddb", "top", "OPK_QUIT:" + prog},
        {"QT_QPA_PLATFORM=offscreen", "VUX_LANG=" + d + "/.no-language.vdb",
         "XDG_DATA_HOME=" + d + "/.xdg-home", "XDG_DATA_DIRS=" + d + "/.xdg-dirs",
         "XDG_RUNTIME_DIR=" + d, "VUXTMP=" + d, "VUX_WINLIB=" + d + "/vuxwin.dat",
         "VUX_OPKLIB=" + d + "/prog.vdb", "VUX_OPKNEW=" + d + "/opknew.vdb",
         "VUX_FONTLIB=" + d + "/lyt.fnt"},
        60);
  }
  // The plan snapshot's tokens without its own name.
  std::string plan(const char *name) {
    std::string t = schfix::dump(dir.file("d.ddb"), 800, name);
    for (size_t at = t.find(name); at != std::string::npos; at = t.find(name, at))
      t.replace(at, std::strlen(name), "<self>");
    return t;
  }
  TstDir dir{"dgrulelem"};
};

TEST_F(UlElemE2e, ProgramChangesAreOneUndoStep) {
  lyttest::Child c = dgr("dgr_e2e_ulelem");
  EXPECT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(tst_readfile(dir.file("dgr_e2e_ulelem.out")),
            "store s0 0\n"
            "poschg 0: new 1, old 0, moved to 0.0100 0.0200\n"
            "angchg 0: angle 3.141593\n"
            "sizechg of a placement -2\n"
            "delelem 0: index -1, seen 0\n"
            "store s1 0\n"
            "undo 0\n"
            "store s2 0\n"
            "redo 0\n"
            "store s3 0\n");
  EXPECT_NE(plan("s1"), plan("s0"));
  EXPECT_EQ(plan("s2"), plan("s0"));
  EXPECT_EQ(plan("s3"), plan("s1"));
}

}  // namespace
