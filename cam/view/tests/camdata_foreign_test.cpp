// Gerber and drill data as other CAD programs write them (tests/foreign/, its README says what
// each must read as): the geometry read, and what the reader says it assumed or left out, once
// per file and form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cvw_apt.h"
#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_model.h"
#include "cvw_notes.h"
#include "cvw_settings.h"
#include "utl_path.h"

namespace {

std::string foreign(const char *name) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/cam/view/tests/foreign/" + name;
}

// The notes shown since the last reset.
std::vector<std::string> notes() {
  std::vector<std::string> out;
  for (const std::string &m : cvwfx::log())
    if (m.rfind("W:", 0) == 0) out.push_back(m.substr(2));
  return out;
}

struct ForeignCase {
  const char *file;
  const char *records;  // dumpgerber() or dumpdrill(), in internal units of 1/960 inch
  const char *note;     // the one note of the file, "" none
};

// In inches: fs-no-zero-letter a line (1, 1) to (2, 1); d01-no-coordinates a disc of radius 0.5
// around (1, 1.5) closed by one arc (two halves) beside a triangle; no-g74-quadrant four quarter
// arcs around (0, 0) of radius 1; writer-undefined-d10 a region; excellon-g93 one hole of 0.020
// inch at (1, 1), none at the zero set; excellon-m71 one hole of 0.864 mm at (40.5, 6.27) mm.
const ForeignCase kCases[] = {
    {"fs-no-zero-letter.gbr",
     "D10 def 1 9.600 9.600 shape 4\nD10 L 2: 960.000,960.000 1920.000,960.000\n",
     "%FS ohne Nullenangabe, angenommen: fuehrende Nullen weggelassen."},
    {"d01-no-coordinates.gbr",
     "D9 L 5: 960.000,960.000 960.000,1440.000,2 960.000,1920.000 960.000,1440.000,2 "
     "960.000,960.000\n"
     "D9 L 4: 2880.000,960.000 3840.000,960.000 3840.000,1920.000 2880.000,960.000\n"
     "D10 def 1 9.600 9.600 shape 4\n",
     ""},
    {"no-g74-quadrant.gbr",
     "D10 def 1 9.600 9.600 shape 4\n"
     "D10 L 9: 960.000,0.000 0.000,0.000,1 0.000,960.000 0.000,0.000,1 -960.000,0.000 "
     "0.000,0.000,1 0.000,-960.000 0.000,0.000,1 960.000,0.000\n",
     ""},
    {"writer-undefined-d10.gbr",
     "D9 L 4: 960.000,960.000 1920.000,960.000 1920.000,1920.000 960.000,960.000\n"
     "D11 def 1 9.600 9.600 shape 4\n",
     ""},
    {"excellon-g93.drl", "T1 d=0.508 holes: 960.000,960.000/0\n", ""},
    {"excellon-m71.drl", "T1 d=0.864 holes: 1530.709,236.976/0\n", ""},
};

class ForeignRead : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignRead, ReadsAsTheRulesAndSaysWhatItAssumed) {
  const ForeignCase &c = GetParam();
  cvwfx::reset();
  const std::string file = foreign(c.file);
  const bool drill = file.substr(file.size() - 4) == ".drl";
  if (drill) {
    ASSERT_EQ(cvw_drillload(file.c_str(), 0, 1), 1) << cvwfx::lasterror();
    EXPECT_EQ(cvwfx::dumpdrill(), c.records);
  } else {
    ASSERT_EQ(cvw_gerberopen(1, file.c_str(), 1), 0) << cvwfx::lasterror();
    EXPECT_EQ(cvwfx::dumpgerber(), c.records);
  }
  EXPECT_EQ(cvwfx::lasterror(), "");
  const std::string name = utl_expandpath(file.c_str());
  std::vector<std::string> want;
  if (*c.note) want.push_back("Datei '" + name + "': " + c.note);
  EXPECT_EQ(notes(), want);
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignRead, ::testing::ValuesIn(kCases), [](const auto &info) {
  std::string n;
  for (const char *p = info.param.file; *p; p++)
    if (std::isalnum((unsigned char)*p)) n += *p;
  return n;
});

// What each form says, from a small file holding it; the forms a reader takes as the rules say
// (and files without the form) say nothing.
struct NoteCase {
  const char *name;
  bool drill;
  const char *input;
  std::vector<std::string> said;  // after "Datei '<file>': "
};

const char kZeroAssumed[] = "%FS ohne Nullenangabe, angenommen: fuehrende Nullen weggelassen.";
const char kNoUnit[] = "Bohrdaten ohne Einheit, angenommen: 2.3 Zoll.";

const NoteCase kNotes[] = {
    {"ZeroLetterLeftOut", false, "%FSAX24Y24*%X10000Y10000D03*", {kZeroAssumed}},
    {"ZeroLetterLeftOutIncremental", false, "%FSIX24Y24*%X10000Y10000D03*", {kZeroAssumed}},
    {"ZeroLetterStated", false, "%FSLAX24Y24*%%FSTAX24Y24*%%FSDAX24Y24*%X1D03*", {}},
    {"StepAndRepeat", false, "%SRX3Y2I0.1J0.1*%X1D03*%SR*%", {"Step & Repeat (%SR) ausgelassen!"}},
    {"StepAndRepeatInY", false, "%SRX1Y2I0J0.1*%X1D03*", {"Step & Repeat (%SR) ausgelassen!"}},
    {"StepAndRepeatOfOneCopy", false, "%SRX1Y1I0J0*%X1D03*%SR*%", {}},
    {"NegativeImage", false, "%IPNEG*%X1D03*", {"Negativbild (%IPNEG) ausgelassen!"}},
    {"PositiveImage", false, "%IPPOS*%X1D03*", {}},
    {"ClearPolarity",
     false,
     "%LPD*%X1D03*%LPC*%X2D03*%LPD*%",
     {"Loeschende Polaritaet (%LPC) ausgelassen!"}},
    {"DarkPolarity", false, "%LPD*%X1D03*", {}},
    {"HoleInACircle", false, "%ADD10C,0.06X0.03*%X1D03*", {"Bohrungen in Blenden ausgelassen!"}},
    {"HoleInARectangle",
     false,
     "%ADD10R,0.06X0.05X0.03*%X1D03*",
     {"Bohrungen in Blenden ausgelassen!"}},
    {"HoleInAnObround",
     false,
     "%ADD10O,0.06X0.05X0.03*%X1D03*",
     {"Bohrungen in Blenden ausgelassen!"}},
    {"AperturesWithoutHoles", false, "%ADD10C,0.06*%%ADD11R,0.06X0.05*%X1D03*", {}},
    {"MacroOfTwoPrimitives",
     false,
     "%AMTWO*1,1,$1,0,0*\n21,1,$1,$1,0,0,0*%%ADD20TWO,0.1*%X1D03*",
     {"Makroprimitive ausgelassen!"}},
    {"MacroOfAnOutlineFirst",
     false,
     "%AMOUT*4,1,3,0,0,1,0,0,1,0,0,0*%%ADD20OUT*%X1D03*",
     {"Makroprimitive ausgelassen!"}},
    {"MacroOfOnePrimitiveAndComments",
     false,
     "%AMONE*0 a circle*1,1,$1,0,0*\n0 done*%%ADD20ONE,0.1*%X1D03*",
     {}},
    {"EveryFormOnceInFormOrder",
     false,
     "%LPC*%%LPC*%%FSAX23Y23*%%IPNEG*%%SRX2Y2*%%ADD10C,0.1X0.05*%%ADD11C,0.1X0.05*%X1D03*",
     {kZeroAssumed, "Step & Repeat (%SR) ausgelassen!", "Negativbild (%IPNEG) ausgelassen!",
      "Loeschende Polaritaet (%LPC) ausgelassen!", "Bohrungen in Blenden ausgelassen!"}},
    {"DrillWithoutUnitOrFormat",
     true,
     "M48\nT1C0.032\n%\nT1\nX100Y100\nX200Y100\nM30\n",
     {kNoUnit}},
    {"DrillWithAFormatButNoUnit",
     true,
     "M48\n;FILE_FORMAT=2:4\nT1C0.032\n%\nT1\nX100Y100\n",
     {kNoUnit}},
    {"DrillInInches", true, "M48\nINCH,TZ\nT1C0.032\n%\nT1\nX100Y100\n", {}},
    {"DrillInMillimetres", true, "M48\nMETRIC\nT1C0.8\n%\nT1\nX100Y100\n", {}},
    {"DrillMetricInTheBody", true, "M48\nT1C0.8\n%\nM71\nT1\nX100Y100\n", {}},
    {"DrillInchInTheBody", true, "M48\nT1C0.032\n%\nM72\nT1\nX100Y100\n", {}},
};

class Notes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(Notes, EachFormOnceNamingTheFile) {
  const NoteCase &c = GetParam();
  cvwfx::reset();
  EXPECT_EQ(c.drill ? cvwfx::drill(c.input) : cvwfx::gerber(c.input), 1) << cvwfx::lasterror();
  const std::string file = c.drill ? "<mem>" : "mem.gbr";
  std::vector<std::string> want;
  for (const std::string &s : c.said) want.push_back("Datei '" + file + "': " + s);
  EXPECT_EQ(notes(), want);
  // Right after the read's own message, so that the message line keeps them.
  if (!want.empty()) {
    const std::vector<std::string> &log = cvwfx::log();
    size_t first = 0;
    while (first < log.size() && log[first].rfind("W:", 0) != 0) first++;
    ASSERT_GT(first, 0u);
    EXPECT_EQ(log[first - 1], std::string("S:") + (c.drill ? "Bohrdatendatei '<mem>' gelesen."
                                                           : "Gerberdatei 'mem.gbr' gelesen."));
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Notes, ::testing::ValuesIn(kNotes),
                         [](const auto &info) { return std::string(info.param.name); });

// The notes stay with their datasets for the D-code report (the dialog's form), in dataset
// order with the file as the user gave it, and go with a deleted dataset.
TEST(Notes, TheReportListsThemPerDatasetUntilItIsDeleted) {
  cvwfx::reset();
  ASSERT_EQ(cvwfx::gerber("%LPC*%G54D10*X0Y0D02*X100Y0D01*"), 1);
  cvw_set.drlplotunit = cvw_formats[4].plotunit;  // the settings' unit: 3.3 mm
  ASSERT_EQ(cvwfx::drill("M48\nT1C0.8\n%\nT1\nX1000Y0\n"), 1);
  ASSERT_EQ(cvwfx::gerber("%FSLAX23Y23*%X0Y0D03*"), 1);
  const std::string said =
      "\nDatei 'mem.gbr': Loeschende Polaritaet (%LPC) ausgelassen!\n"
      "Datei '<mem>': Bohrdaten ohne Einheit, angenommen: 3.3 mm.\n";
  std::string report = cvw_aptreport(1);
  ASSERT_GE(report.size(), said.size());
  EXPECT_EQ(report.substr(report.size() - said.size()), said) << report;
  EXPECT_EQ(cvw_aptreport(0).find("Datei"), std::string::npos);
  EXPECT_EQ(cvw_notereport(), said.substr(1));
  cvw_datasetdelete(0);
  EXPECT_EQ(cvw_notereport(), "Datei '<mem>': Bohrdaten ohne Einheit, angenommen: 3.3 mm.\n");
  cvw_clearall();
  EXPECT_EQ(cvw_notereport(), "");
}

// The drill unit a file without one is read in, as the note names it.
TEST(Notes, TheAssumedDrillUnitIsNamedAsAFormat) {
  const struct {
    double unit;
    int zeromode, digits;
    const char *said;
  } cases[] = {
      {cvw_formats[0].plotunit, 0, 0, "2.3 Zoll"}, {cvw_formats[1].plotunit, 1, 6, "2.4 Zoll"},
      {cvw_formats[7].plotunit, 0, 0, "3.6 mm"},   {2.645833333333333, 1, 5, "3.2 mm"},
      {0.5, 0, 0, "Einheit 0.052917 mm"},  // a free length: 1/480 inch
  };
  for (const auto &c : cases) {
    cvwfx::reset();
    cvw_set.drlplotunit = c.unit, cvw_set.drlzeromode = c.zeromode, cvw_set.drldigits = c.digits;
    cvwfx::drill("T1C0.032\n%\nT1\nX1Y1\n");
    std::vector<std::string> want = {std::string("Datei '<mem>': Bohrdaten ohne Einheit, "
                                                 "angenommen: ") +
                                     c.said + "."};
    EXPECT_EQ(notes(), want) << c.said;
  }
}

}  // namespace
