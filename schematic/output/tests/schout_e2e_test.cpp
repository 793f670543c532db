// End to end: `dgr "*rundgr*" <bin>/ sheets.ddb plan1 OPK_QUIT:NAME` on the offscreen platform
// runs the compiled programs of tests/ul, which print the three-sheet design into PDF files by
// queued device name and page choice; the files are checked with pdfinfo and the design file
// must come out unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ldm_fixture.h"
#include "lyt_childfx.h"
#include "sch_design.h"
#include "schout_pdf.h"
#include "tst_files.h"
#include "tst_run.h"

namespace {

TEST(SchoutE2e, ProgramPrintsTheSheetsToPdf) {
  ASSERT_TRUE(tst_needprogram("dgr"));
  const char *progdb = std::getenv("SCHOUT_E2E_PROGDB");
  ASSERT_TRUE(progdb) << "the compiled programs come through the test's environment";
  TstDir dir{"schoute2e"};
  std::vector<schfix::Elem> e = schdesign::library();
  for (const char *name : {"plan1", "plan2", "plan3"}) {
    schfix::Elem p = schdesign::topplan();
    p.name = name;
    e.push_back(p);
  }
  const std::string ddb = dir.file("sheets.ddb");
  ASSERT_EQ(schfix::write(ddb, e), 0);
  ASSERT_EQ(
      ldmfix::write(dir.file("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
      0);
  std::filesystem::copy_file(progdb, dir.file("prog.vdb"));
  const std::string before = tst_readfile(ddb);
  const std::string d = dir.path();
  std::string bin = tst_programpath("dgr");
  bin.resize(bin.size() - 3);
  lyttest::Child c =
      lyttest::spawnin(d, tst_programpath("dgr"),
                       {"*rundgr*", bin, "sheets.ddb", "plan1", "OPK_QUIT:schout_e2e_print"},
                       {"QT_QPA_PLATFORM=offscreen", "VUX_LANG=" + d + "/.no-language.vdb",
                        "XDG_DATA_HOME=" + d + "/.xdg-home", "XDG_DATA_DIRS=" + d + "/.xdg-dirs",
                        "XDG_RUNTIME_DIR=" + d, "VUXTMP=" + d, "VUX_WINLIB=" + d + "/vuxwin.dat",
                        "VUX_OPKLIB=" + d + "/prog.vdb", "VUX_OPKNEW=" + d + "/opknew.vdb",
                        "VUX_FONTLIB=" + d + "/lyt.fnt", "VUX_PCOLLIB=" + d + "/vuxp.col"},
                       60);
  EXPECT_EQ(c.code, 0) << c.out;
  // vux_callmenu answers the call (0: the command ran); what was printed shows in the files.
  EXPECT_EQ(tst_readfile(dir.file("schout_e2e.out")), "all 0 plan3\none 0 plan3\nnodir 0\n");
  std::string all = schout_pdfinfo(dir.file("all.pdf"));
  EXPECT_NE(all.find("Pages:           3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Title:           VUX Output\n"), std::string::npos) << all;
  std::string one = schout_pdfinfo(dir.file("one.pdf"));
  EXPECT_NE(one.find("Pages:           1\n"), std::string::npos) << one;
  EXPECT_FALSE(std::filesystem::exists(dir.file("nodir")));
  EXPECT_TRUE(tst_readfile(ddb) == before) << "the design file is unchanged";
}

}  // namespace
