// Every form in which the CAM view writes Gerber and drill data, read by the two independent
// readers of the suite's manufacturing data checks (gerbv and tracespace through
// scripts/gerbread/gerbread.mjs): extended Gerber in each format of the format menu, in other
// decimal steps and in a free length, optimised and in quarter arcs; Excellon drill data in each
// decimal drill unit and in a free length; Sieb & Meyer data; rout
// data and standard Gerber, which no reader reads as written and which the check states as
// exceptions. Each file is read back by the CAM view's own reader too: the same data again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_settings.h"
#include "gerbread_fx.h"
#include "tst_files.h"

namespace {

// Lines, a half circle, round and rectangular flashes and a region on a grid of 0.01 inch, which
// every format of the menu holds exactly (2.3 inch, the start format).
const char kGerber[] =
    "%ADD10C,0.010*%%ADD11R,0.050X0.060*%%ADD12C,0.040*%\n"
    "G54D10*X0Y0D02*X1000Y0D01*X1000Y1000D01*G75*G03X0Y2000I-1000J0D01*G01*\n"
    "G54D11*X500Y500D03*X-600Y500D03*G54D12*X3000Y-400D03*\n"
    "G36*X0Y0D02*X100Y0D01*X100Y100D01*G37*M02*\n";

// Drill holes of two tools (in 0.01 mm, negative coordinates too) and the paths of a router tool.
const char kDrill[] =
    "M48\nMETRIC\nT1C0.800\nT2C1.270\n%\nT1\nX1000Y2000\nX-1234Y5\nX0Y0\nT2\nX7700Y-900\nM30\n";
const char kRout[] =
    "M48\nMETRIC\nCP,3,2.000\n%\nT3\nG00X0Y0\nG41\nM15\nG01X10000Y0\nG03X20000Y10000A10000\n"
    "M16\nG40\nG32X500Y500A100\nM30\n";

void loadmodel() {
  cvwfx::reset();
  ASSERT_EQ(cvwfx::gerber(kGerber, 1), 1);
  ASSERT_EQ(cvwfx::drill(kDrill), 1);
  ASSERT_EQ(cvwfx::drill(kRout), 1);
}

// A written drill or rout file read back into a fresh model (Sieb & Meyer data with the tool
// table written beside it) and written again in the same unit: the same text.
void expectdrillreadsback(const std::string &file, const std::string &tools, int format, int rout,
                          double unit) {
  SCOPED_TRACE(file);
  const std::string text = tst_readfile(file);
  cvwfx::reset();
  if (format == 0) {
    ASSERT_EQ(cvw_readtools(tools.c_str()), 0);
  }
  ASSERT_EQ(cvwfx::drill(text, format), 1) << cvwfx::lasterror();
  cvw_set.drlplotunit = unit;
  const std::string again = file + ".again";
  ASSERT_EQ(cvw_writeexcellon(again.c_str(), 0, format, rout), 0);
  EXPECT_EQ(tst_readfile(again), text);
  std::filesystem::remove(again);
}

TEST(GerbreadArtscope, BothReadersReadEveryWrittenForm) {
  GERBREAD_NEED();
  TstDir dir("gerbreadart");
  std::vector<std::string> files;

  // Extended Gerber in every format of the menu, in 2.2 inch and 0.01 mm (other decimal steps)
  // and in a free length of 1/480 inch (written as 2.6 inch on its steps, so not the model
  // again), optimised, in quarter arcs; standard Gerber.
  struct GerberCase {
    std::string name;
    double unit;  // file units per internal unit, 0 for the start format
    int optimize, arcmode, extended;
  };
  const double freelength = 0.5;
  std::vector<GerberCase> gerbers = {{"optimized.gbr", 0, 1, 0, 1},
                                     {"quadrant.gbr", 0, 0, 1, 1},
                                     {"standard.gbr", 0, 0, 0, 0},
                                     {"format22.gbr", 0.10416666666666667, 0, 0, 1},
                                     {"mm2.gbr", cvw_decplotunit(1, 2), 0, 0, 1},
                                     {"freelength.gbr", freelength, 0, 0, 1}};
  for (int f = 0; f < 8; f++)
    gerbers.push_back({"format" + std::to_string(f) + ".gbr", cvw_formats[f].plotunit, 0, 0, 1});
  loadmodel();
  const std::string model = cvwfx::dumpgerber();
  for (const GerberCase &g : gerbers) {
    SCOPED_TRACE(g.name);
    loadmodel();
    if (g.unit > 0) cvw_set.plotunit = g.unit;
    cvw_set.optimize = g.optimize, cvw_set.arcmode = g.arcmode, cvw_set.extgerber = g.extended;
    const std::string file = dir.file(g.name);
    ASSERT_EQ(cvw_writegerber(file.c_str(), 1), 0);
    files.push_back(file);
    if (!g.extended || g.optimize || g.unit == freelength) continue;  // see above
    cvwfx::reset();
    ASSERT_EQ(cvwfx::gerber(tst_readfile(file), 1), 1) << cvwfx::lasterror();
    EXPECT_EQ(cvwfx::dumpgerber(), model);
  }

  // Excellon drill data in every decimal drill unit (the formats of the menu, 0.01 mm, 1 mm) and
  // in a free length, Sieb & Meyer data, rout data; each read back by the CAM view.
  std::vector<double> units = {2.645833333333333, freelength, cvw_decplotunit(1, 0)};
  for (int f = 0; f < 8; f++) units.push_back(cvw_formats[f].plotunit);
  const std::string tools = dir.file("tools.txt");
  for (size_t u = 0; u < units.size(); u++) {
    loadmodel();
    cvw_set.drlplotunit = units[u];
    const std::string drl = dir.file("unit" + std::to_string(u) + ".drl");
    ASSERT_EQ(cvw_writeexcellon(drl.c_str(), 0, 1, 0), 0);
    files.push_back(drl);
    if (u > 0) continue;
    ASSERT_EQ(cvw_writetools(tools.c_str()), 0);
    for (const char *name : {"siebmeyer.drl", "rout.drl"}) {
      const std::string file = dir.file(name);
      ASSERT_EQ(cvw_writeexcellon(file.c_str(), 0, 0, name[0] == 'r'), 0);
      files.push_back(file);
    }
  }
  for (size_t u = 0; u < units.size(); u++)
    expectdrillreadsback(dir.file("unit" + std::to_string(u) + ".drl"), tools, 1, 0, units[u]);
  expectdrillreadsback(dir.file("siebmeyer.drl"), tools, 0, 0, units[0]);
  expectdrillreadsback(dir.file("rout.drl"), tools, 1, 1, units[0]);

  tstchild::Child r = gerbreadfx::read(dir.path(), files);
  const std::string &out = r.out;
  EXPECT_EQ(r.code, 0) << out;
  EXPECT_NE(out.find(std::to_string(files.size() - 2) +
                     " files: both readers agree, 2 not compared (EXCEPTION above)"),
            std::string::npos)
      << out;
  for (const char *name : {"EXCEPTION rout.drl: rout data", "EXCEPTION standard.gbr: standard"})
    EXPECT_NE(out.find(name), std::string::npos) << out;
  EXPECT_NE(out.find("tracespace siebmeyer.drl: drill extent"), std::string::npos) << out;
}

}  // namespace

// Files of other programs (tests/foreign/, its README says what each must read as), read by the
// CAM view and written again: both readers read the written files as the README expects them
// (extent in millimetres, drawn strokes included; holes with their diameter), gerbv without
// complaint (no aperture selected that the file does not define).
TEST(GerbreadArtscope, ForeignFilesWrittenAgainReadAsExpected) {
  GERBREAD_NEED();
  TstDir dir("gerbreadforeign");
  struct Case {
    const char *file;
    std::vector<std::string> read;  // what each reader says of the written file
  };
  const Case cases[] = {
      {"fs-no-zero-letter.gbr", {"gerber extent 25.2730 25.2730 50.9270 25.5270 holes 0"}},
      {"d01-no-coordinates.gbr", {"gerber extent 12.7000 25.4000 101.6000 50.8000 holes 0"}},
      {"no-g74-quadrant.gbr", {"gerber extent -25.5270 -25.5270 25.5270 25.5270 holes 0"}},
      {"writer-undefined-d10.gbr", {"gerber extent 25.4000 25.4000 50.8000 50.8000 holes 0"}},
      {"excellon-g93.drl",
       {"drill extent 25.1460 25.1460 25.6540 25.6540 holes 1", "hole 25.4000 25.4000 0.5080"}},
      {"excellon-m71.drl",
       {"drill extent 40.0680 5.8380 40.9320 6.7020 holes 1", "hole 40.5000 6.2700 0.8640"}},
  };
  std::vector<std::string> files = {"--list"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    cvwfx::reset();
    const std::string in = gerbreadfx::source(std::string("cam/view/tests/foreign/") + c.file);
    const std::string out = dir.file(c.file);
    if (std::string(c.file).find(".drl") != std::string::npos) {
      ASSERT_EQ(cvw_drillload(in.c_str(), 0, 1), 1) << cvwfx::lasterror();
      ASSERT_EQ(cvw_writeexcellon(out.c_str(), 0, 1, 0), 0);
    } else {
      ASSERT_EQ(cvw_gerberopen(1, in.c_str(), 1), 0) << cvwfx::lasterror();
      ASSERT_EQ(cvw_writegerber(out.c_str(), 1), 0);
    }
    files.push_back(out);
  }
  EXPECT_EQ(tst_readfile(dir.file("writer-undefined-d10.gbr")).find("D10"), std::string::npos);
  tstchild::Child r = gerbreadfx::read(dir.path(), files);
  EXPECT_EQ(r.code, 0) << r.out;
  for (const Case &c : cases)
    for (const char *reader : {"gerbv ", "tracespace "})
      for (const std::string &said : c.read) {
        const std::string line = std::string(reader) + c.file + ": " + said + "\n";
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
      }
}

// The check itself on the forms the CAM view wrote before: extended Gerber without a format
// statement (a free length) is compared and fails on gerbv's complaint, drill data of whole
// millimetres under "METRIC,TZ,000." fails on the readers' 25.4 times different holes; standard
// Gerber (no parameter block) is stated as the exception and passes.
TEST(GerbreadArtscope, EarlierFormsFailTheCheckStandardGerberIsTheException) {
  GERBREAD_NEED();
  TstDir dir("gerbreadold");
  struct Case {
    const char *name, *text;
    int code;
    const char *said;
  };
  const Case cases[] = {
      {"noformat.gbr",
       "G04 VUX CAM-View Output*\n%ADD10C,0.01000*%\nG01*\nG54D10*\nX0Y0D02*\nG90*\nG75*\n"
       "G54D10*\nX0Y0D02*\nX480Y0D01*\nD02*\nX0Y0D02*\nG54D10*\nM02*\n",
       1, "MISMATCH noformat.gbr: gerbv: Missing format"},
      {"wholemm.drl",
       "M48\nFMAT,2\nVER,1\nMETRIC,TZ,000.\n;FILE_FORMAT=3:0\nT1C0.800\nICI,OFF\n%\nG90\nT1\n"
       "X25Y0\nM30\n",
       1, "MISMATCH wholemm.drl gerbv against tracespace: no counterpart of the hole at 25.0000"},
      {"standard.gbr", "G01*\nG54D10*\nX0Y0D02*\nG90*\nG75*\nX0Y0D02*\nX480Y0D01*\nM02*\n", 0,
       "EXCEPTION standard.gbr: standard Gerber"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(tst_writefile(dir.file(c.name), c.text), 0);
    tstchild::Child r = gerbreadfx::read(dir.path(), {dir.file(c.name)});
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
  }
}
