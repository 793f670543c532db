// End to end: `dgr "*rundgr*" <bin>/ FILE plan1 OPK_QUIT:NAME` on the offscreen platform runs the
// compiled programs of tests/ul on a design file of fixture plans: one prints the three-sheet
// design into PDF files by queued device name and page choice (checked with pdfinfo); one sets
// the plot through the plot menu with queued answers and writes the plan as HP-GL (three fill
// modes), PostScript (plain and rotated) and the laser job, the text files against the goldens
// tests/golden/e2e_* (VUX_UPDATE_GOLDEN=1 rewrites them). The design file must come out
// unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ldm_fixture.h"
#include "sch_design.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_pdf.h"
#include "tst_run.h"

namespace {

// The work folder of a run: design file `file` with the fixture library and the top plan under
// each of `plans`, the font and the compiled programs.
class SchoutE2e : public ::testing::Test {
 protected:
  void design(const std::string &file, std::initializer_list<const char *> plans) {
    ASSERT_TRUE(tst_needprogram("dgr"));
    const char *progdb = std::getenv("SCHOUT_E2E_PROGDB");
    ASSERT_TRUE(progdb) << "the compiled programs come through the test's environment";
    std::vector<schfix::Elem> e = schdesign::library();
    for (const char *name : plans) {
      schfix::Elem p = schdesign::topplan();
      p.name = name;
      e.push_back(p);
    }
    ddb = dir.file(file);
    ASSERT_EQ(schfix::write(ddb, e), 0);
    ASSERT_EQ(
        ldmfix::write(dir.file("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
        0);
    std::filesystem::copy_file(progdb, dir.file("prog.vdb"));
    before = tst_readfile(ddb);
  }
  TstDir dir{"schoute2e"};
  std::string ddb, before;
};

TEST_F(SchoutE2e, ProgramPrintsTheSheetsToPdf) {
  design("sheets.ddb", {"plan1", "plan2", "plan3"});
  tstchild::Child c =
      tstchild::rundgr(dir.path(), "sheets.ddb", "plan1", "OPK_QUIT:schout_e2e_print", 60);
  EXPECT_EQ(c.code, 0) << c.out;
  // vux_callmenu answers the call (0: the command ran); what was printed shows in the files.
  EXPECT_EQ(tst_readfile(dir.file("schout_e2e.out")), "all 0 plan3\none 0 plan3\nnodir 0\n");
  std::string all = tst_pdfinfo(dir.file("all.pdf"));
  EXPECT_NE(all.find("Pages:           3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Title:           VUX Output\n"), std::string::npos) << all;
  std::string one = tst_pdfinfo(dir.file("one.pdf"));
  EXPECT_NE(one.find("Pages:           1\n"), std::string::npos) << one;
  EXPECT_FALSE(std::filesystem::exists(dir.file("nodir")));
  EXPECT_TRUE(tst_readfile(ddb) == before) << "the design file is unchanged";
}

TEST_F(SchoutE2e, ProgramPlotsThePlanThroughThePlotMenu) {
  design("plans.ddb", {"plan1"});
  tstchild::Child c =
      tstchild::rundgr(dir.path(), "plans.ddb", "plan1", "OPK_QUIT:schout_e2e_plot", 60);
  EXPECT_EQ(c.code, 0) << c.out;
  // Every command ran (0); the file written last is the name as given (no folder added).
  EXPECT_EQ(tst_readfile(dir.file("schout_plot.out")),
            "report 0 schout_plot.out\nscale 0\npen width 0\nspeed 0\n"
            "fill 0 0\nhpgl 0 plan_fill0.hpgl\nfill 1 0\nhpgl 0 plan_fill1.hpgl\n"
            "fill 2 0\nhpgl 0 plan_fill2.hpgl\nps 0 plan.ps\n"
            "rotation 0\nrotated ps 0 plan_rot.ps\nlaser 0 plan_rot.ps\n");
  for (const char *f :
       {"plan_fill0.hpgl", "plan_fill1.hpgl", "plan_fill2.hpgl", "plan.ps", "plan_rot.ps"})
    tst_expectgoldentext(std::string("schematic/output/tests/golden/e2e_") + f,
                         tst_readfile(dir.file(f)));
  // The laser job: a PCL raster job (the printer reset first), mode 0600.
  const std::string pcl = tst_readfile(dir.file("plan.pcl"));
  ASSERT_GT(pcl.size(), 64u);
  EXPECT_EQ(pcl.substr(0, 2),
            "\x1b"
            "E");
  struct stat st {};
  ASSERT_EQ(stat(dir.file("plan.pcl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(tst_readfile(ddb) == before) << "the design file is unchanged";
}

}  // namespace
