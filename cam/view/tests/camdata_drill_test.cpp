// Drill and rout data: Excellon and Sieb & Meyer readers, tool tables, the writers and the hole
// sort.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_settings.h"
#include "tst_files.h"

namespace {

struct ReadCase {
  const char *name;
  const char *input;  // Excellon data (2.3 inch settings unless the file says otherwise)
  const char *tools;  // dumpdrill()
  const char *shown;  // the last message ("" none)
};

constexpr const char *kRead = "S:Bohrdatendatei '<mem>' gelesen.";

const ReadCase kReads[] = {
    {"MetricHeaderDefinesAndBodySelects", "M48\nMETRIC\nT01C0.8\n%\nT01\nX100Y100\nM30\n",
     "T1 d=0.800 holes: 37.795,37.795/0\n", kRead},
    {"RepeatAddsStepsFromTheLastHole", "M48\nT1C0.032\n%\nT1\nX0Y0\nR3X100\nX0Y50\nM30\n",
     "T1 d=0.813 holes: 0.000,0.000/0 96.000,0.000/0 192.000,0.000/0 288.000,0.000/0 "
     "0.000,48.000/0\n",
     "S:Bohrdatendatei '<mem>' gelesen."},
    {"RouterToolIsComplemented", "M48\nCP,2,0.04\n%\nT2\nG00X0Y0\nG01X100Y0\nM30\n",
     "T-3 d=1.016 holes:\n  path G40: 0.000,0.000 96.000,0.000\n",
     "S:Fraesdatendatei '<mem>' gelesen."},
    {"ArcWithRadiusHalfTheChord", "T1C0.032\n%\nT1\nG00X0Y0\nA50\nG02X100Y0\n",
     "T1 d=0.813 holes:\n  path G40: 0.000,0.000 48.000,0.000,2 96.000,0.000\n", kRead},
    {"ArcWithRadiusTooSmall", "T1C0.032\n%\nT1\nG00X0Y0\nA10\nG03X100Y0\n",
     "T1 d=0.813 holes:\n  path G40: 0.000,0.000 48.000,0.000,1 96.000,0.000\n", kRead},
    {"ArcWithLargerRadius", "T1C0.032\n%\nT1\nG00X0Y0\nA100\nG02X100Y0\n",
     "T1 d=0.813 holes:\n  path G40: 0.000,0.000 48.000,-83.138,2 96.000,0.000\n", kRead},
    {"RoutedCircleAndCompensation",
     "T1C0.032\n%\nT1\nG41\nG32X100Y100A50\nG00X0Y0\nM15\nG01X10Y0\n",
     "T1 d=0.813 holes:\n  path G41: 48.000,96.000 96.000,96.000,1 144.000,96.000 96.000,96.000,1 "
     "48.000,96.000\n  path G41: 0.000,0.000 9.600,0.000\n",
     kRead},
    {"PointsBeforeTheFirstPathAreIgnored", "T1C0.032\n%\nT1\nG01X100Y0\nG02X0Y0\n",
     "T1 d=0.813 holes:\n", kRead},
    {"G91MakesCoordinatesIncrementalUntilG90",
     "T1C0.032\n%\nT1\nG91\nX100Y0\nX100Y0\nG90\nX100Y0\n",
     "T1 d=0.813 holes: 96.000,0.000/0 192.000,0.000/0 96.000,0.000/0\n", kRead},
    {"TwoCoordinatesOnALineStoreTheFirstAsAHole", "T1C0.032\n%\nT1\nX100Y0X200Y0\n",
     "T1 d=0.813 holes: 96.000,0.000/0 192.000,0.000/0\n", kRead},
    {"LeadingZerosFillToSixDigitsInInch", "M48\nINCH,LZ\nT1C0.032\n%\nT1\nX01Y02\n",
     "T1 d=0.813 holes: 9600.000,19200.000/0\n", kRead},
    {"CoordinateBeforeAnyTool", "M48\n%\nX100Y100\nT1C1.0\n", "",
     "E:Bohrer 0 nicht in Werkzeugtabelle!"},
    {"ToolNeverDefined", "M48\n%\nT5\nX100Y100\n", "", "E:Bohrer 5 nicht in Werkzeugtabelle!"},
    {"RepeatOfAHundredMillionHoles", "T1C0.032\n%\nT1\nX0Y0\nR99999999X1\nX5Y5\n",
     "T1 d=0.813 holes: 0.000,0.000/0\n", "N:Zu wenig Speicherplatz!"},
    {"RepeatBeyondTheRangeOfTheData", "T1C0.032\n%\nT1\nX0Y0\nR999999999X1000\nX5Y5\n",
     "T1 d=0.813 holes: 0.000,0.000/0\n", "E:Eingabedatei '<mem>' Dateilesefehler!"},
    {"ToolOfANegativeDiameter", "T1C-0.032\n%\nT1\nX0Y0\n", "",
     "E:Eingabedatei '<mem>' Dateilesefehler!"},
    {"NumberOf81Characters",
     "T1C0.032\n%\nT1\nX0Y0\nX1111111111111111111111111111111111111111111"
     "111111111111111111111111111111111111111\n",
     "T1 d=0.813 holes: 0.000,0.000/0\n", "E:Eingabedatei Dateielement zu lang (80>80)!"},
    {"EndOfFileInANumber", "T1C0.032\n%\nT1\nX0Y0\nX12", "T1 d=0.813 holes: 0.000,0.000/0\n",
     "E:Unerwartetes Dateiende!"},
    // Forms of other programs' files, read as the Excellon rules and the common readers do.
    {"ZeroSetStoresNoHole",
     "M48\nINCH,TZ\n;FILE_FORMAT=2:4\nT01C0.020\n%\nG90\nG93X0Y0\nT01\nX010000Y010000\nM30\n",
     "T1 d=0.508 holes: 960.000,960.000/0\n", kRead},
    {"ZeroSetMovesLaterPositionsAsOtherReadersDo",
     "M48\nINCH,TZ\n;FILE_FORMAT=2:4\nT1C0.020\n%\nG93X005000Y002500\nT1\nX010000Y010000\n"
     "G93X0Y0\nX010000Y010000\n",
     "T1 d=0.508 holes: 480.000,720.000/0 960.000,960.000/0\n", kRead},
    {"M71IsThousandthsOfAMillimetreAndTheToolsBeforeItMillimetres",
     "M48\nT01C.864\n%\nG90\nM71\nT01\nX40500Y6270\nM30\n",
     "T1 d=0.864 holes: 1530.709,236.976/0\n", kRead},
    {"MetricAfterTheToolsOfTheHeader", "M48\nT1C0.8\nT2C1.0\nMETRIC\n%\nT2\nX100Y100\n",
     "T1 d=0.800 holes:\nT2 d=1.000 holes: 37.795,37.795/0\n", kRead},
    {"ToolsOfOneDiameterInTheUnitLaterStatedShareATool",
     "M48\nT1C0.8\nT2C0.80\nM71\n%\nT2\nX1000Y0\n", "T1 d=0.800 holes: 37.795,0.000/0\n", kRead},
    {"M71WithAStatedFormat", "M48\n;FILE_FORMAT=4:2\nM71\nT1C0.8\n%\nT1\nX100Y0\n",
     "T1 d=0.800 holes: 37.795,0.000/0\n", kRead},
    {"AUnitWordAfterAHoleKeepsTheTools", "M48\nT1C0.032\n%\nT1\nX0Y0\nM71\nX1000Y0\n",
     "T1 d=0.813 holes: 0.000,0.000/0 37.795,0.000/0\n", kRead},
    {"UnknownWordsAreSkipped",
     "M48\n;comment\nFMAT,2\nVER,1\nICI,OFF\nQ5\nT1C0.032F200S3\n%\nT1\nM47 halt X5\nX1Y1\n",
     "T1 d=0.813 holes: 0.960,0.960/0\n", kRead},
};

class ExcellonRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ExcellonRead, ToolsHolesPathsAndMessage) {
  const ReadCase &c = GetParam();
  cvwfx::reset();
  cvwfx::drill(c.input);
  EXPECT_EQ(cvwfx::dumpdrill(), c.tools);
  std::string last;
  for (const auto &m : cvwfx::log())
    if (m != "F:" && m.rfind("W:", 0) != 0) last = m;  // notes: their own test
  EXPECT_EQ(last, c.shown);
  EXPECT_EQ(cvw_model.drillcount, 1);
  for (int t = 0; t < cvw_model.tools.count; t++)
    EXPECT_EQ(cvw_model.tools[t]->holestart.count, cvw_model.drillcount);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExcellonRead, ::testing::ValuesIn(kReads),
                         [](const auto &info) { return std::string(info.param.name); });

// The repeats of one file add at most 1,000,000 holes together: the repeat that would pass
// that ends the read as a failed allocation, with the holes read before kept.
TEST(ExcellonRead, RepeatsOfOneFileAddAMillionHolesAtMost) {
  cvwfx::reset();
  EXPECT_EQ(cvwfx::drill("T1C0.032\n%\nT1\nX0Y0\nR500000X1\nR500000X1\nR1X1\nX5Y5\n"), -1);
  ASSERT_EQ(cvw_model.tools.count, 1);
  EXPECT_EQ(cvw_model.tools[0]->holes.count, 1000001);
  std::string last;
  for (const auto &m : cvwfx::log())
    if (m != "F:" && m.rfind("W:", 0) != 0) last = m;  // notes: their own test
  EXPECT_EQ(last, "N:Zu wenig Speicherplatz!");
  // The limit is per file: the next file repeats again.
  EXPECT_EQ(cvwfx::drill("T1C0.032\n%\nT1\nX0Y0\nR2X1\n"), 1);
  EXPECT_EQ(cvw_model.tools[0]->holes.count, 1000004);
}

TEST(ExcellonRead, HeaderWordsChangeTheDrillSettings) {
  cvwfx::reset();
  cvwfx::drill("M48\nMETRIC\nT1C0.8\n%\n");
  EXPECT_DOUBLE_EQ(cvw_set.drlplotunit, 2.645833333333333);
  EXPECT_EQ(cvw_set.drlinch, 0);
  EXPECT_NEAR(cvw_model.tools[0]->diameter, 30.236, 0.001);
  cvwfx::drill("M48\nINCH,TZ\n%\n");
  EXPECT_DOUBLE_EQ(cvw_set.drlplotunit, cvw_set.plotunit);
  EXPECT_EQ(cvw_set.drlinch, 1);
  EXPECT_EQ(cvw_set.drldigits, 0);
  cvwfx::drill("M48\nLZ\nM71\n");
  EXPECT_EQ(cvw_set.drlzeromode, 1);
  EXPECT_EQ(cvw_set.drldigits, 6);
  EXPECT_DOUBLE_EQ(cvw_set.drlplotunit, 26.458333333333332);  // 3.3 mm: 0.001 mm
  EXPECT_EQ(cvw_set.drlinch, 0);
}

TEST(ExcellonRead, SharedAndConflictingToolsAcrossFiles) {
  cvwfx::reset();
  cvwfx::drill("M48\nMETRIC\nT1C0.8\n%\nT1\nX0Y0\n");
  cvwfx::drill("M48\nMETRIC\nT1C0.8\n%\nT1\nX10Y0\n");
  ASSERT_EQ(cvw_model.tools.count, 1);
  EXPECT_EQ(cvw_model.tools[0]->holes.count, 2);
  cvwfx::drill("M48\nMETRIC\nT1C1.0\nT7C0.8\n%\nT1\nX20Y0\nT7\nX30Y0\n", 1, 2);
  ASSERT_EQ(cvw_model.tools.count, 2);
  EXPECT_EQ(cvw_model.tools[1]->number, 2);
  EXPECT_EQ(cvw_model.tools[1]->holes.count, 1);
  EXPECT_EQ(cvw_model.tools[0]->holes.count, 3);  // T7 of 0.8 mm shares tool 1
  EXPECT_EQ(cvw_model.tools[0]->holes[2].dclass, 2);
  EXPECT_EQ(cvw_model.tools[1]->holestart.count, 3);
}

// Tools defined before the file's first unit word are defined again in its unit: the tools made
// for the settings' unit go, a tool of an earlier file of that diameter is shared.
TEST(ExcellonRead, ToolsDefinedAgainInTheStatedUnitShareEarlierFilesTools) {
  cvwfx::reset();
  cvwfx::drill("M48\nMETRIC\nT1C0.8\n%\nT1\nX0Y0\n");
  cvwfx::drill("M48\nT1C0.032\nT5C0.8\n%\nM71\nT5\nX1000Y0\nT1\nX0Y1000\n");
  EXPECT_EQ(cvwfx::dumpdrill(),
            "T1 d=0.800 holes: 0.000,0.000/0 37.795,0.000/0\n"
            "T2 d=0.032 holes: 0.000,37.795/0\n");
  EXPECT_EQ(cvw_model.toolmax, 2);
  for (int t = 0; t < cvw_model.tools.count; t++) EXPECT_EQ(cvw_model.tools[t]->holestart.count, 2);
}

TEST(ExcellonRead, EveryHundredthLineIsShown) {
  cvwfx::reset();
  std::string text = "T1C0.032\n%\nT1\n";
  for (int i = 0; i < 120; i++) text += "X" + std::to_string(i) + "Y0\n";
  cvwfx::drill(text);
  EXPECT_EQ(std::count(cvwfx::log().begin(), cvwfx::log().end(), "S:Bisher gelesene Zeilen : 100."),
            1);
  EXPECT_EQ(cvw_model.tools[0]->holes.count, 120);
}

const char kToolTable[] = "/* Bohrer(Nummer) Bohrdurchmesser(mm) */\n\n  1  0.80\n  2  1.00\n\n";

TEST(SiebMeyer, NeedsANumberingAndReadsInHundredthsOfAMillimetre) {
  cvwfx::reset();
  EXPECT_EQ(cvwfx::drill("%\nX0Y0T1\n", 0), -1);
  EXPECT_EQ(cvwfx::log().back(), "E:Werkzeugtabelle nicht geladen!");
  EXPECT_EQ(cvw_model.datasets.count, 0);
  ASSERT_EQ(cvw_readtoolsmem(kToolTable, sizeof kToolTable - 1), 0);
  EXPECT_EQ(cvwfx::drill("%\nX0Y0T1\nX2540Y0\nT2\nX-100Y100\nM30\n", 0), 1);
  EXPECT_EQ(
      cvwfx::dumpdrill(),
      "T1 d=0.800 holes: 0.000,0.000/0 960.000,0.000/0\nT2 d=1.000 holes: -37.795,37.795/0\n");
  EXPECT_EQ(cvwfx::drill("%\nT3\nX0Y0\n", 0), -1);
  EXPECT_EQ(cvwfx::lasterror(), "Bohrer 3 nicht in Werkzeugtabelle!");
  // An Excellon load empties the numbering, so Sieb & Meyer data need a tool table again.
  cvwfx::drill("M48\n%\n");
  EXPECT_EQ(cvwfx::drill("%\nX0Y0T1\n", 0), -1);
  EXPECT_EQ(cvwfx::log().back(), "E:Werkzeugtabelle nicht geladen!");
}

// A coordinate beyond the range of the data (100,000 inch; here beyond that of long long, read
// saturated, and mirrored in both axes, whose negation stays defined) is a damaged item in every
// reader: the read ends with the read failure, the item is not stored.
TEST(Readers, CoordinateBeyondTheRangeIsRefusedAsDamaged) {
  const std::string big = "-99999999999999999999";
  for (int reader = 0; reader < 3; reader++) {
    SCOPED_TRACE(reader);
    cvwfx::reset();
    cvw_set.mirror = 3;
    if (reader == 0) {
      EXPECT_EQ(cvwfx::gerber("G54D10*\nX" + big + "Y" + big + "D03*\nM02*\n"), -1);
      EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei 'mem.gbr' Dateilesefehler!");
      EXPECT_EQ(cvw_model.dcodes[10].flashes.count, 0);
      continue;
    }
    if (reader == 2) {
      ASSERT_EQ(cvw_readtoolsmem(kToolTable, sizeof kToolTable - 1), 0);
    }
    std::string xy = "X" + big + "Y" + big;
    EXPECT_EQ(
        cvwfx::drill(reader == 1 ? "T1C0.032\n%\nT1\n" + xy + "\nM30\n" : "%\n" + xy + "T1\nM30\n",
                     reader == 1),
        -1);
    EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei '<mem>' Dateilesefehler!");
    for (int t = 0; t < cvw_model.tools.count; t++) EXPECT_EQ(cvw_model.tools[t]->holes.count, 0);
  }
}

TEST(ToolTable, MalformedTablesEndWithTheirMessage) {
  const struct {
    const char *name;
    std::string input;
    int result;
    const char *error;
  } cases[] = {
      {"conflict", "x\n\n  3  1.00\n  3  0.80\n", -1,
       "Werkzeugdefinitionen fuer Werkzeug 3 inkonsistent!"},
      {"one header line", "x\n", 0, ""},
      {"end of file in a number", "x\n\n  1  0.8", -1, "Unerwartetes Dateiende!"},
      {"number of 81 characters", "x\n\n" + std::string(81, '1') + " 0.8\n", -1,
       "Eingabedatei Dateielement zu lang (80>80)!"},
      {"zero ends", "x\n\n 1 0.8\n 0 0.9\n 4 1.0\n", 0, ""},
      {"binary noise", std::string("\n\n\x01\xff\x80 7 \x02", 10), 0, ""},
  };
  for (const auto &c : cases) {
    cvwfx::reset();
    EXPECT_EQ(cvw_readtoolsmem(c.input.data(), c.input.size()), c.result) << c.name;
    EXPECT_EQ(cvwfx::lasterror(), c.error) << c.name;
  }
  TstDir dir("cvwtt");
  cvwfx::reset();
  EXPECT_EQ(cvw_readtools(dir.file("none.tt").c_str()), -1);
  EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei '" + dir.file("none.tt") + "' nicht gefunden!");
  EXPECT_EQ(cvw_drillload(dir.file("none.drl").c_str(), 0, 1), -1);
  EXPECT_EQ(cvw_model.datasets.count, 0);
  tst_writefile(dir.file("t.tt"), kToolTable);
  EXPECT_EQ(cvw_readtools(dir.file("t.tt").c_str()), 0);
  EXPECT_EQ(cvwfx::log().back(), "S:Bohrwerkzeugdatei '" + dir.file("t.tt") + "' gelesen.");
  EXPECT_EQ(cvw_model.tools.count, 2);
}

// Writes through fn into a temporary file and returns the text.
template <class F>
std::string written(F fn) {
  TstDir dir("cvwdw");
  std::string f = dir.file("out.txt");
  EXPECT_EQ(fn(f.c_str()), 0);
  return tst_readfile(f);
}

TEST(DrillWrite, ExcellonSiebMeyerAndClasses) {
  cvwfx::reset();
  cvwfx::drill("M48\nMETRIC\nT1C0.800\nT2C1.000\nINCH\n%\nT1\nX0Y0\nX1000Y0\n");
  cvwfx::drill("M48\nMETRIC\nT2C1.000\nINCH\n%\nT2\nX5Y5\n", 1, 1);
  // One unit, the coordinates' (2.3 inch after INCH): the tools in inches too.
  const std::string inch =
      "M48\nFMAT,2\nVER,1\nINCH,TZ\n;FILE_FORMAT=2:3\nT1C0.031496\nT2C0.039370\nICI,OFF\n%\nG90\n";
  EXPECT_EQ(written([](const char *f) { return cvw_writeexcellon(f, 0, 1, 0); }),
            inch + "T1\nX0Y0\nX1000Y0\nM30\n");
  // Sieb & Meyer: 0.01 mm behind the header of drill data in that unit.
  EXPECT_EQ(written([](const char *f) { return cvw_writeexcellon(f, 0, 0, 0); }),
            "M48\nFMAT,2\nVER,1\nMETRIC,TZ,000.00\n;FILE_FORMAT=3:2\nT1C0.800\nT2C1.000\n"
            "ICI,OFF\n%\nG90\nT1\nX0Y0\nX2540Y0\nM30\n");
  EXPECT_EQ(written([](const char *f) { return cvw_writeexcellon(f, 1, 1, 0); }),
            inch + "T2\nX5Y5\nM30\n");
  // Metric units: millimetre tools, the format in the unit line as well.
  cvw_set.drlplotunit = cvw_formats[4].plotunit;
  EXPECT_EQ(written([](const char *f) { return cvw_writeexcellon(f, 0, 1, 0); }),
            "M48\nFMAT,2\nVER,1\nMETRIC,TZ,000.000\n;FILE_FORMAT=3:3\nT1C0.800\nT2C1.000\n"
            "ICI,OFF\n%\nG90\nT1\nX0Y0\nX25400Y0\nM30\n");
  // A unit of no decimal step (a free length, 1/480 inch): the hole on its step (4 internal
  // units), written in inches of 6 decimals with that format stated.
  cvw_set.drlplotunit = 0.5;
  EXPECT_EQ(written([](const char *f) { return cvw_writeexcellon(f, 1, 1, 0); }),
            "M48\nFMAT,2\nVER,1\nINCH,TZ\n;FILE_FORMAT=2:6\nT1C0.031496\nT2C0.039370\nICI,OFF\n%\n"
            "G90\nT2\nX4167Y4167\nM30\n");
  // Whole millimetres: stated as 0.1 mm.
  cvw_set.drlplotunit = cvw_decplotunit(1, 0);
  EXPECT_EQ(written([](const char *f) { return cvw_writeexcellon(f, 0, 1, 0); }),
            "M48\nFMAT,2\nVER,1\nMETRIC,TZ,000.0\n;FILE_FORMAT=3:1\nT1C0.800\nT2C1.000\nICI,OFF\n"
            "%\nG90\nT1\nX0Y0\nX250Y0\nM30\n");
  EXPECT_EQ(written([](const char *f) { return cvw_writetools(f); }),
            "/* Bohrer(Nummer) Bohrdurchmesser(mm) */\n\n  1  0.80\n  2  1.00\n\n");
  TstDir dir("cvwdw");
  EXPECT_EQ(cvw_writeexcellon(dir.file("no/dir.drl").c_str(), 0, 1, 0), -1);
  EXPECT_EQ(cvw_writetools(dir.file("no/dir.tt").c_str()), -1);
}

// Sieb & Meyer data as written (a header of drill data in 0.01 mm, each tool's "T%d" on a line of
// its own) read with the tool table by the Sieb & Meyer reader and, without one, by the Excellon
// reader: the holes and tools of the earlier form ("%", "T%d" behind the first hole).
TEST(SiebMeyer, WrittenDataReadBackByBothReaders) {
  const std::string earlier = "%\nX0Y0T1\nX2540Y0\nX-1Y7\nX100Y-100T2\nM30\n";
  cvwfx::reset();
  ASSERT_EQ(cvw_readtoolsmem(kToolTable, sizeof kToolTable - 1), 0);
  ASSERT_EQ(cvwfx::drill(earlier, 0), 1);
  const std::string holes = cvwfx::dumpdrill();
  const std::string text = written([](const char *f) { return cvw_writeexcellon(f, 0, 0, 0); });
  EXPECT_EQ(text.compare(0, 4, "M48\n"), 0) << text;
  EXPECT_NE(text.find("\nT2\nX100Y-100\nM30\n"), std::string::npos) << text;
  cvwfx::reset();
  ASSERT_EQ(cvw_readtoolsmem(kToolTable, sizeof kToolTable - 1), 0);
  EXPECT_EQ(cvwfx::drill(text, 0), 1);
  EXPECT_EQ(cvwfx::dumpdrill(), holes);
  cvwfx::reset();
  EXPECT_EQ(cvwfx::drill(text), 1);
  EXPECT_EQ(cvwfx::dumpdrill(), holes);
}

// Drill data written in every decimal unit read back, from the start settings (2.3 inch) and
// from a metric Gerber setting, with the unit the header states: the same tools and holes within
// half a file unit, and the drill unit set to the file's.
TEST(DrillWrite, EveryUnitReadsBackInTheUnitItStates) {
  const double units[] = {
      cvw_formats[0].plotunit, cvw_formats[1].plotunit, cvw_formats[2].plotunit,
      cvw_formats[3].plotunit, 2.645833333333333,       cvw_formats[4].plotunit,
      cvw_formats[5].plotunit, cvw_formats[6].plotunit, cvw_formats[7].plotunit};
  const char *model = "M48\nMETRIC\nT1C0.800\nT2C1.270\n%\nT1\nX1000Y2000\nX-1234Y5\nT2\nX77Y-9\n";
  for (double u : units)
    for (double gerberunit : {cvw_formats[0].plotunit, cvw_formats[5].plotunit}) {
      std::string what = "unit " + std::to_string(u) + " gerber " + std::to_string(gerberunit);
      cvwfx::reset();
      cvwfx::drill(model);
      const std::string before = cvwfx::dumpdrill();
      cvw_set.drlplotunit = u;
      std::string out = written([](const char *f) { return cvw_writeexcellon(f, 0, 1, 0); });
      cvwfx::reset();
      cvw_set.plotunit = gerberunit;
      cvwfx::drill(out);
      EXPECT_NEAR(cvw_set.drlplotunit, u, 1e-9 * u) << what;
      ASSERT_EQ(cvw_model.tools.count, 2) << what;
      cvwfx::reset();
      cvwfx::drill(model);
      for (int t = 0; t < 2; t++) {
        CvwTool &a = *cvw_model.tools[t];
        for (int h = 0; h < a.holes.count; h++) {
          a.holes[h].x = (float)(std::floor(a.holes[h].x * u + 0.5) / u);
          a.holes[h].y = (float)(std::floor(a.holes[h].y * u + 0.5) / u);
        }
      }
      const std::string rounded = cvwfx::dumpdrill();
      cvwfx::reset();
      cvw_set.plotunit = gerberunit;
      cvwfx::drill(out);
      EXPECT_EQ(cvwfx::dumpdrill(), rounded) << what << "\n" << out;
      EXPECT_NE(before, "");
    }
}

// Drill and rout data of the earlier form ("METRIC", a line "/", millimetre tools, then
// "INCH,TZ" and "M72" before inch coordinates) read as before: millimetre tools, inch holes.
TEST(DrillRead, TheEarlierWrittenFormReadsAsBefore) {
  cvwfx::reset();
  cvwfx::drill(
      "M48\nFMAT,2\nVER,1\nMETRIC\n/\nT1C0.813\nT2C1.016\nICI,OFF\nINCH,TZ\n%\nG90\n"
      "M72\nT1\nX10000Y10000\nX20000Y10000\nT2\nX15000Y20000\nM30\n");
  const std::string old = cvwfx::dumpdrill();
  cvwfx::reset();
  cvwfx::drill(
      "M48\n;FILE_FORMAT=2:3\nINCH,TZ\nT1C0.032008\nT2C0.040000\n%\nT1\nX10000Y10000\n"
      "X20000Y10000\nT2\nX15000Y20000\nM30\n");
  EXPECT_EQ(cvwfx::dumpdrill(), old);
  EXPECT_EQ(old,
            "T1 d=0.813 holes: 9600.000,9600.000/0 19200.000,9600.000/0\n"
            "T2 d=1.016 holes: 14400.000,19200.000/0\n");
  // The earlier form of a free length (1/480 inch, "INCH,TZ" without a format) read in that
  // setting, and the form written now (2.6 inch on the same steps): the same holes.
  cvwfx::reset();
  cvw_set.plotunit = 0.5;
  cvwfx::drill(
      "M48\nFMAT,2\nVER,1\nINCH,TZ\nT1C0.031496\nICI,OFF\n%\nG90\nT1\nX2Y2\nX-480Y960\nM30\n");
  const std::string free = cvwfx::dumpdrill();
  EXPECT_EQ(free, "T1 d=0.800 holes: 4.000,4.000/0 -960.000,1920.000/0\n");
  cvwfx::reset();
  cvwfx::drill(
      "M48\nFMAT,2\nVER,1\nINCH,TZ\n;FILE_FORMAT=2:6\nT1C0.031496\nICI,OFF\n%"
      "\nG90\nT1\nX4167Y4167\n"
      "X-1000000Y2000000\nM30\n");
  EXPECT_EQ(cvwfx::dumpdrill(), free);
}

TEST(DrillWrite, ExcellonOutputReadsBack) {
  cvwfx::reset();
  std::mt19937 rng(3);
  std::string text = cvwfx::genexcellon(rng, 200, nullptr);
  cvwfx::drill(text);
  std::string before = cvwfx::dumpdrill();
  cvw_set.drlplotunit = cvw_set.plotunit;
  std::string out = written([](const char *f) { return cvw_writeexcellon(f, 0, 1, 0); });
  cvwfx::reset();
  cvwfx::drill(out);
  // Written in 2.3 inch units: every hole within half a unit (0.48 internal units).
  ASSERT_EQ(cvw_model.tools.count, 4);
  cvwfx::reset();
  cvwfx::drill(text);
  cvw_set.drlplotunit = cvw_set.plotunit;
  for (int t = 0; t < 4; t++) {
    CvwTool &a = *cvw_model.tools[t];
    for (int h = 0; h < a.holes.count; h++) {
      a.holes[h].x =
          (float)(std::floor(a.holes[h].x * cvw_set.drlplotunit + 0.5) / cvw_set.drlplotunit);
      a.holes[h].y =
          (float)(std::floor(a.holes[h].y * cvw_set.drlplotunit + 0.5) / cvw_set.drlplotunit);
    }
  }
  std::string rounded = cvwfx::dumpdrill();
  cvwfx::reset();
  cvwfx::drill(out);
  EXPECT_EQ(cvwfx::dumpdrill(), rounded);
  EXPECT_NE(before, "");
}

// Appends a rout path to tool t of the last drill dataset.
void path(CvwTool &t, std::vector<GeoPoint> pts, int comp) {
  GeoPoint *p = (GeoPoint *)std::malloc(pts.size() * sizeof(GeoPoint));
  std::copy(pts.begin(), pts.end(), p);
  t.paths.push(CvwLine{p, (int)pts.size()}, 100);
  t.pathpoints.push((int)pts.size(), 100);
  t.pathcomp.push(comp, 100);
}

TEST(DrillWrite, RoutPaths) {
  cvwfx::reset();
  cvwfx::drill("M48\nCP,1,1.000\n%\nT1\nG32X100Y100A50\n");
  std::string header =
      "M48\nFMAT,2\nVER,1\nINCH,TZ\n;FILE_FORMAT=2:3\nT1\nCP,1,1.000000\nICI,OFF\n%\nG90\nT1\n";
  EXPECT_EQ(written([](const char *f) { return cvw_writerout(f, 0); }),
            header + "G40\nG32X100Y100A50\nG40\nM30\n");
  CvwTool &t = *cvw_model.tools[0];
  t.paths[0].pts[0].x = 40;                                      // no longer a circle
  path(t, {{96, 0, 0}, {0, 0, 1}, {0, -96, 0}}, 42);             // 270 degrees counter-clockwise
  path(t, {{96, 0, 0}, {0, 0, 2}, {96, 0, 0}, {0, 10, 0}}, 41);  // a full circle, then a line
  EXPECT_EQ(written([](const char *f) { return cvw_writerout(f, 0); }),
            header +
                "G00X42Y100\nG40\nM15\nG03X150Y100A50\nG03X50Y100A50\nM16\n"
                "G00X100Y0\nG42\nM15\nG03X-71Y71A100\nG03X0Y-100A100\nM16\n"
                "G00X100Y0\nG41\nM15\nG02X-100Y0A100\nG02X100Y0A100\nG01X0Y10\nM16\n"
                "G40\nM30\n");
}

// Drill and rout data in units of no decimal step (free lengths: 1/480 inch, 0.025 mm, 1/2880
// inch) state 2.6 inch; read back, every hole lies on the step of the chosen unit where that
// unit puts it (within half a step of 2.6 inch), and written again in the chosen unit the text
// is the same.
TEST(DrillWrite, FreeLengthUnitsStateInchesOfSixDecimals) {
  const char *model = "M48\nMETRIC\nT1C0.800\nT2C1.270\n%\nT1\nX1000Y2000\nX-1234Y5\nT2\nX77Y-9\n";
  const char *paths =
      "M48\nMETRIC\nCP,3,2.000\n%\nT3\nG00X0Y0\nG41\nM15\nG01X1000Y0\n"
      "G03X2000Y1000A1000\nM16\nG40\nG32X500Y500A100\nM30\n";
  const double sixdec = cvw_decplotunit(0, 6);
  for (double u : {0.5, 1 / (0.025 * CVW_MM), 3.0}) {
    const std::string what = "unit " + std::to_string(u);
    for (int rout = 0; rout < 2; rout++) {
      cvwfx::reset();
      cvwfx::drill(rout ? paths : model);
      std::vector<CvwHole> snapped;
      for (int t = 0; t < cvw_model.tools.count; t++)
        for (int h = 0; h < cvw_model.tools[t]->holes.count; h++) {
          CvwHole c = cvw_model.tools[t]->holes[h];
          c.x = (float)(std::floor(c.x * u + 0.5) / u),
          c.y = (float)(std::floor(c.y * u + 0.5) / u);
          snapped.push_back(c);
        }
      cvw_set.drlplotunit = u;
      auto write = [rout](const char *f) { return cvw_writeexcellon(f, 0, 1, rout); };
      const std::string out = written(write);
      EXPECT_NE(out.find("\nINCH,TZ\n;FILE_FORMAT=2:6\n"), std::string::npos) << what << out;
      cvwfx::reset();
      ASSERT_EQ(cvwfx::drill(out), 1) << what << out;
      EXPECT_DOUBLE_EQ(cvw_set.drlplotunit, sixdec) << what;
      if (!rout) {
        size_t k = 0;
        for (int t = 0; t < cvw_model.tools.count; t++)
          for (int h = 0; h < cvw_model.tools[t]->holes.count; h++, k++) {
            ASSERT_LT(k, snapped.size()) << what;
            EXPECT_NEAR(cvw_model.tools[t]->holes[h].x, snapped[k].x, 0.5 / sixdec + 1e-4) << what;
            EXPECT_NEAR(cvw_model.tools[t]->holes[h].y, snapped[k].y, 0.5 / sixdec + 1e-4) << what;
          }
        EXPECT_EQ(k, snapped.size()) << what;
      } else {
        EXPECT_NE(out.find("\nG32"), std::string::npos) << what << "\n" << out;
      }
      cvw_set.drlplotunit = u;
      EXPECT_EQ(written(write), out) << what;
    }
  }
}

TEST(HoleSort, NearestNextHoleTiesByTurnDatasetsApart) {
  cvwfx::reset();
  cvwfx::drill("T1C0.032\n%\nT1\nX10Y0\nX0Y0\nX5Y0\n");
  cvwfx::drill("T1C0.032\n%\nT1\nX100Y0\nX100Y100\nX200Y0\nX-1Y0\n", 1, 3);
  cvw_sortholes();
  EXPECT_EQ(cvwfx::dumpdrill(),
            "T1 d=0.813 holes: 0.000,0.000/0 4.800,0.000/0 9.600,0.000/0 -0.960,0.000/3 "
            "96.000,0.000/3 192.000,0.000/3 96.000,96.000/3\n");
  EXPECT_EQ(cvwfx::log().back(), "S:Bohrungen sortiert.");
}

}  // namespace
