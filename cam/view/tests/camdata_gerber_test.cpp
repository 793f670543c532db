// Gerber reader: words, blocks, parameters and macros against the records they give, and
// malformed inputs against their messages.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_host.h"
#include "cvw_settings.h"
#include "tst_files.h"

namespace {

// Puts the reader into a chosen coordinate format, as a case's setup. Each field is set because
// the number conversion draws on them together: plotunit holds file steps per 1/960 inch, and
// gbdigits is the length a number is filled up to. With zeromode 1 trailing zeros are left out, so
// in format(1, 1) X15 is filled to the six digits 150000, which is 15 inch or 14400.000 in the
// dump. With zeromode 0 nothing is filled and gbdigits is 0.
void format(int fmt, int zeromode) {
  cvw_set.fmtindex = fmt;
  cvw_set.plotunit = cvw_formats[fmt].plotunit;
  cvw_set.zeromode = zeromode;
  cvw_set.gbdigits = zeromode ? cvw_formats[fmt].digits : 0;
}

// One input and the dump it must give. The name also becomes the name of the gtest case, so it
// must be unique in the table and hold letters, digits or underscores alone.
struct ReadCase {
  const char *name;
  // Null where the settings left by the reset will do, which means 2.3 inch: X100 is 0.1 inch, so
  // 96.000 in the records.
  void (*setup)();
  const char *input;
  // In units of 1/960 inch. "F" is a flash and "L n:" a polyline of n points. A third number on a
  // point marks it as an arc centre, 1 counterclockwise and 2 clockwise, so a quarter arc has
  // three points and a full circle of two halves has five.
  const char *records;  // dumpgerber() of the data read (definitions included)
};

// The arc cases are easiest to misread. Under G74 the offsets carry no sign: from (100, 0) to (0,
// 100) with I100 the centre may lie at (200, 0) or (0, 0), and the one equally far from both ends,
// (0, 0), is taken. The same block without a format or arc mode takes I100 as signed and puts the
// centre at 192.000. Sizes are derived too: the hexagon of 0.1 inch is 96.000 by 96 * sin 60 =
// 83.138, and the thermal of 0.05 and 0.03 inch has their mean, 0.04 inch or 38.400.
const ReadCase kReads[] = {
    {"TrailingZerosOmittedFillsToSixDigits", [] { format(1, 1); }, "G54D10*X15Y-15D03*",
     "D10 F 14400.000,-14400.000\n"},
    {"AmpersandIsPlusInNumbersAndSkippedBetweenWords", nullptr, "X&100&Y&200D03*&",
     "D10 F 96.000,192.000\n"},
    {"CommentSkipsToItsStar", nullptr, "G04 X999 D03 comment*X100Y100D03*",
     "D10 F 96.000,96.000\n"},
    {"CoordinateBlocksAfterD02MoveOnceThenDraw", nullptr, "X0Y0D02*X100Y0*X200Y0*",
     "D10 L 2: 96.000,0.000 192.000,0.000\n"},
    {"D01ToOriginAfterSelectionIsOnePoint", nullptr, "G54D10*X0Y0D01*", "D10 L 1: 0.000,0.000\n"},
    {"FullCircleIsTwoHalves", nullptr, "G75*X100Y0D02*G03X100Y0I-100J0D01*",
     "D10 L 5: 96.000,0.000 0.000,0.000,1 -96.000,0.000 0.000,0.000,1 96.000,0.000\n"},
    {"D01AfterD03DrawsNothing", nullptr, "X100Y0D03*X200Y0D01*X300Y0D01*", "D10 F 96.000,0.000\n"},
    {"ApertureSizesCircleRectObround", nullptr,
     "%ADD10C,0.010*%%ADD11R,0.05X0.05*%%ADD12R,0.05X0.06*%%ADD13O,0.05X0.02*%"
     "%ADD14O,0.03X0.03*%",
     "D10 def 1 9.600 9.600 shape 4\nD11 def 2 48.000 48.000 shape 4\n"
     "D12 def 4 48.000 57.600 shape 4\nD13 def 5 48.000 19.200 shape 6\n"
     "D14 def 1 28.800 28.800 shape 4\n"},
    {"SingleQuadrantFirstSignPair", nullptr, "G74*X100Y0D02*G03X0Y100I100J0D01*",
     "D10 L 3: 96.000,0.000 0.000,0.000,1 0.000,96.000\n"},
    {"SingleQuadrantLaterSignPair", nullptr, "G74*X0Y100D02*G02X100Y0I0J100D01*",
     "D10 L 3: 0.000,96.000 0.000,0.000,2 96.000,0.000\n"},
    {"RegionGoesToRecordNineAndApertureComesBack", nullptr,
     "G54D11*G36*X0Y0D02*X100Y0D01*X100Y100D01*G37*X50Y50D03*",
     "D9 L 3: 0.000,0.000 96.000,0.000 96.000,96.000\nD11 F 48.000,48.000\n"},
    {"G54SelectsCodesBelowTen", nullptr, "G54D05*X100Y0D03*D06*X200Y0D03*",
     "D5 F 96.000,0.000\nD5 F 192.000,0.000\n"},
    {"CodesAboveNineHundredNinetyNineAreIgnored", nullptr, "G54D1000*X1Y1D03*X2Y2D01*", ""},
    {"MirrorAtTheYAxisNegatesXAndI", [] { cvw_set.mirror = 2; }, "X100Y50D03*",
     "D10 F -96.000,48.000\n"},
    {"ReadOffsetAddsToAbsoluteCoordinates", [] { cvw_set.readoffx = 10, cvw_set.readoffy = -10; },
     "X100Y0D03*", "D10 F 106.000,-10.000\n"},
    {"IncrementalCoordinatesAdd", [] { cvw_set.coordmode = 2; }, "X100Y0D03*X100Y0D03*",
     "D10 F 96.000,0.000\nD10 F 192.000,0.000\n"},
    {"MacroCircle", nullptr, "%AMC1*1,1,$1,0,0*%%ADD20C1,0.02*%",
     "D20 def 10 19.200 19.200 shape 4\n"},
    {"MacroHexagon", nullptr, "%AMP5*5,1,6,0,0,$1,0*%%ADD21P5,0.1*%",
     "D21 def 10 96.000 83.138 shape 6\n"},
    {"MacroElevenVerticesKeepsNoOutline", nullptr, "%AMP11*5,1,11,0,0,$1,0*%%ADD22P11,0.1*%",
     "D22 def 10 0.000 0.000 shape 0\n"},
    {"MacroThermal", nullptr, "%AMTH*7,0,0,$1,$2,$3,45*%%ADD23TH,0.05X0.03X0.01*%",
     "D23 def 3 38.400 38.400 shape 4\n"},
    {"MacroVectorLineHasNoOutline", nullptr, "%AMV*20,1,$1,0,0,1,0,0*%%ADD24V,0.01*%",
     "D24 def 10 0.000 0.000 shape 0\n"},
    {"MacroCentreLine", nullptr, "%AMR21*21,1,$1,$2,0,0,0*%%ADD25R21,0.1X0.05*%",
     "D25 def 10 96.000 48.000 shape 4\n"},
    {"MacroLowerLeftLineRotated", nullptr, "%AMR22*22,1,0.1,0.05,0,0,90*%%ADD26R22*%",
     "D26 def 10 48.000 96.000 shape 4\n"},
    {"MacroShortOfParametersDefinesNothing", nullptr, "%AMR21*21,1,$1,$2,0,0,0*%%ADD27R21,0.1*%",
     ""},
    {"SecondMacroOfTheSameNameIsSkipped", nullptr,
     "%AMC1*1,1,$1,0,0*%%AMC1*21,1,$1,$1,0,0,0*%%ADD20C1,0.02*%",
     "D20 def 10 19.200 19.200 shape 4\n"},
    {"OnlyTheFirstParameterOfABlock", nullptr, "%ADD10C,0.010*ADD11C,0.020*%",
     "D10 def 1 9.600 9.600 shape 4\n"},
    {"UnknownWordsAndParametersAreSkipped", nullptr, "%IPPOS*%%LPC*%N10Q5M02*X100Y0D03*",
     "D10 F 96.000,0.000\n"},
    {"MetricApertureAfterMOMM", nullptr, "%MOMM*%%ADD10C,1.0*%",
     "D10 def 1 37.795 37.795 shape 4\n"},
    // Forms of other programs' files, read as the Gerber rules and the common readers do.
    {"FormatWithoutZeroLetterOmitsLeadingZeros", nullptr, "%FSAX24Y24*%X010000Y010000D03*",
     "D10 F 960.000,960.000\n"},
    {"FullCircleWithoutCoordinatesFromTheCurrentPoint", nullptr, "G75*X100Y0D02*G03I-100J0D01*",
     "D10 L 5: 96.000,0.000 0.000,0.000,1 -96.000,0.000 0.000,0.000,1 96.000,0.000\n"},
    {"ArcWithoutCoordinatesOrOffsetsDrawsNothing", nullptr, "G75*X100Y0D02*G03I0J0D01*", ""},
    {"SingleQuadrantArcWithoutCoordinatesDrawsNothing", nullptr, "G74*X100Y0D02*G03I100J0D01*", ""},
    {"StatedFormatWithoutArcModeIsSingleQuadrant", nullptr,
     "%FSLAX23Y23*%X100Y0D02*G03X0Y100I100J0D01*",
     "D10 L 3: 96.000,0.000 0.000,0.000,1 0.000,96.000\n"},
    {"StandardGerberArcsFollowTheSettings", nullptr, "X100Y0D02*G03X0Y100I100J0D01*",
     "D10 L 3: 96.000,0.000 192.000,0.000,1 0.000,96.000\n"},
    {"ArcModeInTheBlockOfItsArc", nullptr, "%FSLAX23Y23*%X100Y0D02*G75G03X0Y100I-100J0D01*",
     "D10 L 3: 96.000,0.000 0.000,0.000,1 0.000,96.000\n"},
    {"ArcModeBeforeTheFormatHolds", nullptr, "G75*%FSLAX23Y23*%X100Y0D02*G03X0Y100I-100J0D01*",
     "D10 L 3: 96.000,0.000 0.000,0.000,1 0.000,96.000\n"},
};

class GerberRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(GerberRead, Records) {
  const ReadCase &c = GetParam();
  cvwfx::reset();
  // Runs after the reset, which puts the settings back and would undo it.
  if (c.setup) c.setup();
  EXPECT_EQ(cvwfx::gerber(c.input), 1) << c.input;
  EXPECT_EQ(cvwfx::dumpgerber(), c.records) << c.input;
  // Input that is skipped or draws nothing must also pass without an error, so an empty dump alone
  // does not satisfy a case.
  EXPECT_EQ(cvwfx::lasterror(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, GerberRead, ::testing::ValuesIn(kReads),
                         [](const auto &info) { return std::string(info.param.name); });

// The unit and the number of decimals arrive in separate statements, so plotunit has to be worked
// out again whichever comes second.
TEST(GerberParams, FormatAndUnitInBothOrders) {
  for (const char *text :
       {"%FSLAX24Y24*%%MOMM*%", "%MOMM*%%FSLAX24Y24*%", "%FSLAX24Y24*MOMM*%%MOMM*%"}) {
    cvwfx::reset();
    cvwfx::gerber(text);
    // Four decimals in millimetres make 10000 steps per mm, and 1 mm is 960 / 25.4 = 37.795
    // internal units, so 10000 / 37.795 = 264.583.
    EXPECT_DOUBLE_EQ(cvw_set.plotunit, 264.5833333333333) << text;
    // Entry 5 is the 3.4 mm format although the file says 2.4: the decimals and the unit decide
    // the entry, not the integer digits.
    EXPECT_EQ(cvw_set.fmtindex, 5) << text;
    EXPECT_EQ(cvw_set.extgerber, 1) << text;
    EXPECT_EQ(cvw_set.gbdigits, 0) << text;
  }
  // Formats outside 2 to 6 decimals change nothing but the modes.
  for (const char *text : {"%FSLAX27Y27*%", "%FSLAX21Y21*%", "%FSLAX62Y62*%", "%FSLAX99999*%"}) {
    cvwfx::reset();
    cvwfx::gerber(text);
    // Still the 2.3 inch the reset gave. X62 has two decimals, as the accepted X22 below has, and
    // is refused all the same, so six integer digits count against a format too.
    EXPECT_DOUBLE_EQ(cvw_set.plotunit, cvw_formats[0].plotunit) << text;
    EXPECT_EQ(cvw_set.extgerber, 0) << text;
  }
  cvwfx::reset();
  cvwfx::gerber("%FSTAX22Y22*%");
  // Two decimals in inches: 100 steps per inch over 960 units per inch.
  EXPECT_DOUBLE_EQ(cvw_set.plotunit, 0.10416666666666667);
  // 2.2 inch has a place of its own behind the formats 0 to 7.
  EXPECT_EQ(cvw_set.fmtindex, 8);
  EXPECT_EQ(cvw_set.zeromode, 1);
  // The T in the statement means trailing zeros left out, so numbers are filled to 2 + 2 = 4
  // digits.
  EXPECT_EQ(cvw_set.gbdigits, 4);
}

// The arc mode a file states becomes the setting; a file that states none leaves it.
TEST(GerberParams, OnlyAStatedArcModeChangesTheSetting) {
  // The setting is 0 for G75 and 1 for G74. The first row matters most: a file with a format but
  // no arc mode has its arcs read as single quadrant, yet the setting must stay 0. The mode used
  // for reading and the setting are therefore two things, and merging them would break this row.
  const struct {
    const char *text;
    int before, after;
  } cases[] = {{"%FSLAX23Y23*%X1D03*", 0, 0},
               {"%FSLAX23Y23*%X1D03*", 1, 1},
               {"%FSLAX23Y23*%G75*X1D03*", 1, 0},
               {"G74*X1D03*", 0, 1}};
  for (const auto &c : cases) {
    cvwfx::reset();
    cvw_set.arcmode = c.before;
    cvwfx::gerber(c.text);
    EXPECT_EQ(cvw_set.arcmode, c.after) << c.text << " " << c.before;
  }
}

TEST(GerberParams, IncrementalFormatKeepsModeOneAndTurnsAbsoluteIntoTwo) {
  // Each row is the mode before, the letter of the format statement and the mode after. Modes 1
  // and 2 both survive an "I", while "A" leads back to 0 from either.
  const int cases[][3] = {{0, 'I', 2}, {1, 'I', 1}, {2, 'I', 2}, {1, 'A', 0}, {2, 'A', 0}};
  for (const auto &c : cases) {
    cvwfx::reset();
    cvw_set.coordmode = c[0];
    cvwfx::gerber(std::string("%FSL") + (char)c[1] + "X23Y23*%");
    // The letter is stored as an int, so without the cast the message would show 73 instead of I.
    EXPECT_EQ(cvw_set.coordmode, c[2]) << c[0] << (char)c[1];
  }
}

TEST(GerberParams, ThermalMacroSetsIsolationAndAngle) {
  cvwfx::reset();
  cvwfx::gerber("%AMTH*7,0,0,$1,$2,$3,0*%%ADD23TH,0.05X0.03X0.01*%");
  // The third modifier, 0.01 inch, in internal units: 0.01 * 960 = 9.6.
  EXPECT_DOUBLE_EQ(cvw_set.thermiso, 9.6);
  EXPECT_EQ(cvw_set.thermangle, 0);
  // Read on top of the first file without a reset, hence the new name TI: a second macro of a
  // known name is skipped, and the angle would stay at 0.
  cvwfx::gerber("%AMTI*7,0,0,$1,$2,$3,45*%%ADD24TI,0.05X0.03X0.01*%");
  EXPECT_EQ(cvw_set.thermangle, 1);
}

// A clock that advances a tenth of a second at every reading.
double g_tick = 0;
// g_tick is not set back anywhere, so a repeated run goes on from the last value; what counts is
// the time between readings.
double tenthsclock() { return g_tick += 0.1; }

TEST(GerberRead, ModalStateCarriesToTheNextFileAndTheLineCountIsShownAFewTimesASecond) {
  cvwfx::reset();
  std::string text = "G54D11*\n";
  // With the G54 line this makes 500 lines, so the count passes a hundred five times, the last
  // time at the end of the file.
  for (int i = 0; i < 499; i++) text += "X" + std::to_string(i) + "Y0D03*\n";
  // The count at the first hundredth line, then only after a quarter of a second: 100 (0.1 s),
  // 400 (0.4 s), not 200, 300 or 500.
  cvw_setclock(tenthsclock);
  cvwfx::gerber(text);
  // The test clock is in place for this one read, so that later reads do not take their time from
  // it.
  cvw_setclock(nullptr);
  std::vector<std::string> shown;
  // The log also holds the read's other messages, such as the closing one, so the counts are
  // picked out by their prefix.
  for (const auto &m : cvwfx::log())
    if (m.rfind("S:Bisher gelesene Zeilen", 0) == 0) shown.push_back(m);
  EXPECT_EQ(shown, (std::vector<std::string>{"S:Bisher gelesene Zeilen : 100.",
                                             "S:Bisher gelesene Zeilen : 400."}));
  EXPECT_EQ(cvw_model.dcodes[11].flashes.count, 499);
  // The next file starts with aperture 10, whatever the last file selected.
  cvwfx::gerber("X1Y1D03*");
  // There was no reset in between, so a D11 still selected would have taken this flash and left
  // D10 empty.
  EXPECT_EQ(cvw_model.dcodes[10].flashes.count, 1);
  EXPECT_EQ(cvwfx::log().back(), "F:");
}

// Unlike ReadCase the input is a std::string, since the overlong numbers and names are built at
// run time, and the name is free text because it appears in failure messages alone.
struct BadCase {
  const char *name;
  std::string input;
  const char *error;  // the last error shown ("" none)
  // What was read before the damage stays in the model, so a case with an error can still have
  // records.
  const char *records;
};

TEST(GerberRead, MalformedInputsEndWithTheirMessage) {
  // A block takes effect at its star: "X100Y0D03" cut at the end of the file gives no flash, while
  // a finished block before the cut keeps its own. In the case of 80 characters the move to X1
  // comes first, so the flash at 0.000 and not 0.960 shows that the long number was really taken.
  // In the parameter block left open, the aperture is defined but the flash behind it is
  // swallowed.
  const BadCase cases[] = {
      {"Number of 81 characters", "X" + std::string(81, '1') + "Y0D03*",
       "Eingabedatei Dateielement zu lang (80>80)!", ""},
      {"Number of 80 characters", "X1D02*X" + std::string(80, '0') + "D03*", "",
       "D10 F 0.000,0.000\n"},
      {"End of file in a number", "X100Y0D03*X12", "Unerwartetes Dateiende!",
       "D10 F 96.000,0.000\n"},
      {"End of file in a parameter", "X100Y0D03*%ADD10C,0.0", "Unerwartetes Dateiende!",
       "D10 F 96.000,0.000\n"},
      {"Block cut after its D word", "X100Y0D03", "Unerwartetes Dateiende!", ""},
      {"Macro name of 41 characters", "%AM" + std::string(41, 'A') + "*1,1,$1,0,0*%", "", ""},
      {"Parameter block never closed: no statement, not readable", "%ADD10C,0.01*X100Y0D03*",
       "Eingabedatei 'mem.gbr' Dateilesefehler!", "D10 def 1 9.600 9.600 shape 4\n"},
      {"Empty parameter block", "%%X100Y0D03*", "", "D10 F 96.000,0.000\n"},
      {"Parameter block cut after MO", "%MO%X100Y0D03*", "", "D10 F 96.000,0.000\n"},
  };
  for (const BadCase &c : cases) {
    cvwfx::reset();
    // The result is not checked, because the table mixes damaged files with odd ones that read to
    // their end.
    cvwfx::gerber(c.input);
    EXPECT_EQ(cvwfx::lasterror(), c.error) << c.name;
    EXPECT_EQ(cvwfx::dumpgerber(), c.records) << c.name;
  }
}

// Files without a Gerber or drill statement are not readable: 3 KB of random bytes, an empty
// file; a file of a comment alone is. The result is -1 with the read failure's message.
TEST(Readers, NoStatementMeansNotReadable) {
  // The seed is fixed and the generator's sequence is laid down by the C++ standard, so the bytes,
  // and with them the expected result, are the same on each run.
  std::mt19937 rng(7);
  std::string noise(3072, 0);
  for (char &c : noise) c = char(rng() & 0xFF);
  const struct {
    const char *name;
    std::string text;
    int gerber;     // the Gerber reader's result
    // Kept apart from the Gerber result because the two readers judge the same text differently:
    // "M48, %, M30" holds no Gerber statement but is a readable drill file.
    bool excellon;  // read as Excellon data: readable (a failure there has its own message)
  } cases[] = {
      {"random bytes", noise, -1, false},
      {"empty", "", -1, false},
      {"blank lines", "\n \r\n\t\n", -1, false},
      {"a comment alone", "G04 nothing here*\nM02*\n", 1, true},
      {"header and end", "M48\n%\nM30\n", -1, true},
      {"one flash (no tool: a failure of its own)", "X100Y100D03*\n", 1, true},
  };
  for (const auto &c : cases) {
    cvwfx::reset();
    EXPECT_EQ(cvwfx::gerber(c.text), c.gerber) << c.name;
    EXPECT_EQ(cvwfx::lasterror(), c.gerber < 0 ? "Eingabedatei 'mem.gbr' Dateilesefehler!" : "")
        << c.name;
    // The drill read must start from an empty model and log, or the Gerber message just checked
    // could still be the last error.
    cvwfx::reset();
    const int res = cvwfx::drill(c.text);
    // The result is fixed for unreadable text alone. Readable text may still fail for another
    // reason, as the flash without a tool does.
    if (!c.excellon) {
      EXPECT_EQ(res, -1) << c.name;
    }
    // Checks both directions: the read failure must appear for unreadable text and must not appear
    // for the rest.
    EXPECT_EQ(cvwfx::lasterror() == "Eingabedatei '<mem>' Dateilesefehler!", !c.excellon) << c.name;
  }
  // Through the load: the random bytes give -1 and the message naming the file.
  TstDir dir("cvwnoise");
  const std::string file = dir.file("noise.gbr");
  tst_writefile(file, noise);
  cvwfx::reset();
  // A failed load gives -1 like the fixture's read, but success is 0 here and 1 there.
  EXPECT_EQ(cvw_gerberopen(0, file.c_str(), 0), -1);
  EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei '" + file + "' Dateilesefehler!");
}

// Sizes and coordinates beyond the data's range (100,000 inch), or negative sizes, are damaged
// items: the read ends there with the read failure; what came before stays.
TEST(GerberRead, ItemsBeyondTheRangeAreRefusedAsDamaged) {
  // With four decimals X1000010000 is 1000010000 / 10000 = 100,001 inch, just past the limit. In
  // the incremental case each step of 99,999 inch is in range and the sum of 199,998 is not, so
  // the position has to be checked after adding and not just the number read.
  const struct {
    const char *name;
    std::string text;
    const char *records;
  } cases[] = {
      {"negative circle", "X100Y0D03*%ADD11C,-0.01*%", "D10 F 96.000,0.000\n"},
      {"huge rectangle", "%FSLAX24Y24*%%ADD11R,1000000X0.01*%", ""},
      {"coordinate of 100,001 inch", "%FSLAX24Y24*%X1000010000Y0D03*", ""},
      {"incremental walk beyond", "%FSLIX24Y24*%X999990000D02*X999990000D02*", ""},
      {"arc offset", "%FSLAX24Y24*%X0Y0D02*G75*G03X0Y0I1000010000J0D01*", ""},
      {"macro modifier", "%AMBIG*21,1,$1,1,0,0,0*%%ADD11BIG,1000000*%", ""},
  };
  for (const auto &c : cases) {
    cvwfx::reset();
    EXPECT_EQ(cvwfx::gerber(c.text), -1) << c.name;
    EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei 'mem.gbr' Dateilesefehler!") << c.name;
    // The negative circle is the one case with a finished flash before the damage, and that flash
    // must survive.
    EXPECT_EQ(cvwfx::dumpgerber(), c.records) << c.name;
  }
  // 99,999 inch is in range.
  cvwfx::reset();
  // The counterpart to the refusals: a limit set too tight would fail here.
  EXPECT_EQ(cvwfx::gerber("%FSLAX24Y24*%X999990000Y0D03*"), 1);
  EXPECT_EQ(cvw_model.dcodes[10].flashes.count, 1);
}

TEST(GerberRead, MissingFileAndDirectory) {
  TstDir dir("cvwgb");
  cvwfx::reset();
  std::string missing = dir.file("none.gbr");
  EXPECT_EQ(cvw_gerberopen(0, missing.c_str(), 0), -1);
  EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei '" + missing + "' nicht gefunden!");
  // A file that cannot be opened must leave no dataset and no count behind.
  EXPECT_EQ(cvw_model.datasets.count, 0);
  EXPECT_EQ(cvw_model.gerbercount, 0);
  // Opening a folder gets further than opening a missing file: it ends as a read failure and
  // leaves a dataset behind, which is why the good file below is found at index 1 and not 0.
  EXPECT_EQ(cvw_gerberopen(0, dir.path().c_str(), 0), -1);  // a folder is not readable
  EXPECT_EQ(cvwfx::lasterror(), "Eingabedatei '" + dir.path() + "' Dateilesefehler!");
  std::string file = dir.file("a.gbr");
  tst_writefile(file, "X100Y0D03*\nM02*\n");
  // The first argument is the layer for flashes and the last the layer for lines; they differ here
  // so that a swap would show.
  EXPECT_EQ(cvw_gerberopen(3, file.c_str(), 2), 0);
  EXPECT_EQ(cvwfx::log().back(), "F:");
  EXPECT_EQ(cvw_model.datasets[1]->linelayer, 2);
  EXPECT_EQ(cvw_model.datasets[1]->flashlayer, 3);
  EXPECT_EQ(cvw_model.loadedclass, 500);
  EXPECT_EQ(cvw_model.dcodes[10].flashes.count, 1);
}

TEST(GerberRead, BinaryNoiseEndsWithoutCrash) {
  // One generator runs through all the rounds, so each gets other bytes, yet a failing round comes
  // back the same on the next run.
  std::mt19937 rng(7);
  for (int round = 0; round < 50; round++) {
    cvwfx::reset(1);
    std::string noise(2000, 0);
    for (char &c : noise) c = (char)(rng() & 0xff);
    int r = cvwfx::gerber(noise);
    // Noise may happen to hold a statement, so either result is allowed; what matters is that the
    // read returns.
    EXPECT_TRUE(r == 1 || r == -1);
    // Record 0 must have one line start for each Gerber file counted, even when the read broke
    // off. Code that finds a file's lines by its index relies on the two staying in step.
    EXPECT_EQ(cvw_model.dcodes[0].linestart.count, cvw_model.gerbercount);
  }
}

}  // namespace
