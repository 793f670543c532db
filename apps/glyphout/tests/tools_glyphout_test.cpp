// glyphout: banner, usage, names and exit codes; the text of a font element; the font list when
// the font is missing; damaged counts and a failed run leaving an existing text file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "gli_font.h"
#include "tst_ctlrun.h"

namespace {

const std::string kBanner = ctltest::banner(20, "FONT EXTRACTION %s\n");
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";

class GlyphoutTest : public ::testing::Test {
 protected:
  std::string lib() const { return dir_.file("lib.fnt"); }
  ctltest::RunResult run(const std::vector<std::string> &args) {
    return ctltest::runProgram(dir_.path().string(), "glyphout", args);
  }
  bool fonts(const std::vector<std::pair<std::string, std::vector<int>>> &list) {
    std::vector<ctltest::Elem> elems;
    for (const auto &f : list) elems.push_back({GLI_CLASS_FONT, f.first, {}, f.second});
    return ctltest::writeElems(lib(), elems);
  }
  // The files of the test directory (the environment's hidden folders not counted).
  int files() const {
    int n = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().filename().string()[0] != '.') n++;
    return n;
  }
  ctltest::TempDir dir_;
};

TEST_F(GlyphoutTest, CommandLineChecksAndExitCodes) {
  const std::string usage = "Aufruf: GLYPHOUT fontname libraryfile\n";
  const std::string toolong = "Ein Dateiname ist zu lang!\n";
  const std::string badname = "Ein Dateiname enthaelt ungueltige Zeichen!\n";
  struct {
    const char *name;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"NoArgument", {}, usage},
      {"OneArgument", {"a"}, usage},
      {"ThreeArguments", {"a", "b", "c"}, usage},
      {"FontNameOf197Bytes", {std::string(197, 'n'), "lib"}, toolong},
      {"LibraryOf197Bytes", {"a", std::string(197, 'n')}, toolong},
      {"FontExtensionAlone", {".Fon", "lib"}, badname},
      {"LibraryExtensionAlone", {"a", ".FNT"}, badname},
      {"MissingLibrary", {"a", "nothere"}, "FEHLER : Datei nicht gefunden!\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ctltest::RunResult r = run(c.args);
    EXPECT_EQ(r.out, kBanner + c.out);
    EXPECT_EQ(r.code, 255);
  }
}

// The element of the text example, a character without points in the middle (left out) and at
// the end (written, so that the code count comes back), control-character names and codes
// without comment; the font name cut to 40 bytes and taken without ".fon".
TEST_F(GlyphoutTest, WritesTheFontText) {
  std::vector<int> f{66};
  f.insert(f.end(), 10, 0);
  f.insert(f.end(), {3, 1, 1, 2, 2, -4, 3});  // code 10: a polyline, then a lone point
  f.insert(f.end(), 54, 0);
  f.insert(f.end(), {4, 1, 2, -4, 4, 5, 6, -8, 8});  // code 65
  std::vector<int> g{201};
  g.insert(g.end(), 200, 0);
  g.push_back(0);  // code 200, the last, without points
  std::vector<int> h{129};
  h.insert(h.end(), 127, 0);
  h.insert(h.end(), {2, 0, 0, -1, 1, 2, 3, 3, -4, 4});  // codes 127 and 128
  const std::string longname(40, 'l');
  ASSERT_TRUE(fonts({{"f", f}, {"g", g}, {"h", h}, {longname, {1, 0}}}));
  struct {
    std::string arg, file, text;
  } cases[] = {
      {"f.FON", "f.fon",
       "FONT f;\n\nCHAR 10     /* 'nl' */ ;\n     POLY (1, 1), (2, 2), (3, 3) ;\n\n"
       "CHAR 65     /* 'A' */ ;\n     POLY (1, 2), (3, 4) ;\n     POLY (5, 6), (7, 8) ;\n\n"
       "END.\n"},
      {"g", "g.fon", "FONT g;\n\nCHAR 200 ;\n\nEND.\n"},
      {"h", "h.fon",
       "FONT h;\n\nCHAR 127     /* 'del' */ ;\n     POLY (0, 0), (0, 1) ;\n\n"
       "CHAR 128 ;\n     POLY (3, 3), (3, 4) ;\n\nEND.\n"},
      {longname + "extra", longname + ".fon",
       "FONT " + longname + ";\n\nCHAR 0     /* 'nul' */ ;\n\nEND.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    ctltest::RunResult r = run({c.arg, "lib.FNT"});
    EXPECT_EQ(r.out, kBanner + kNoErrors);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(ctltest::readFile(dir_.file(c.file)), c.text);
  }
}

TEST_F(GlyphoutTest, AMissingFontListsTheFontsOfTheLibrary) {
  ASSERT_TRUE(ctltest::writeElems(lib(), {{GLI_CLASS_FONT, "zeta", {}, {1, 0}},
                                          {GLI_CLASS_FONT, "alpha", {}, {1, 0}},
                                          {GLI_CLASS_FONT + DDB_CLASS_COMMENT, "beta", {}, {1}},
                                          {401, "setup", {}, {1}}}));
  ctltest::RunResult r = run({"Alpha", "lib"});
  EXPECT_EQ(r.out, kBanner + "FEHLER : Font nicht in Bibliothek!\n" +
                       "\nINFO : Fonts in der Bibliothek:\n\talpha\n\tzeta\n");
  EXPECT_EQ(r.code, 255);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("Alpha.fon")));
  std::remove(lib().c_str());
  ASSERT_TRUE(ctltest::writeElems(lib(), {{401, "setup", {}, {1}}}));
  r = run({"alpha", "lib"});
  EXPECT_EQ(r.out, kBanner + "FEHLER : Font nicht in Bibliothek!\n" +
                       "\nINFO : Keine Fonts in der Bibliothek!\n");
  EXPECT_EQ(r.code, 255);
}

// Damaged elements: the error line, exit 255, an existing text file unchanged and no scratch
// file left beside it.
TEST_F(GlyphoutTest, DamagedElementsLeaveTheTextFileAsItWas) {
  const std::string struc = "FEHLER : Die Datenbankstruktur ist beschaedigt!\n";
  struct {
    const char *name;
    std::vector<int> ints;
    std::string error;
  } cases[] = {
      {"CodeCount0", {0}, struc},
      {"CodeCount257", {257}, struc},
      {"PointCount33", {1, 33}, struc},
      {"NegativePointCount", {1, -1}, struc},
      {"DataEndsEarly", {2, 0, 1, 5}, "FEHLER : Allgemeiner Datenbankfehler!\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(lib().c_str());
    ASSERT_TRUE(fonts({{"bad", c.ints}}));
    ctltest::writeFile(dir_.file("bad.fon"), "old text\n");
    ctltest::RunResult r = run({"bad", "lib"});
    EXPECT_EQ(r.out, kBanner + c.error);
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(ctltest::readFile(dir_.file("bad.fon")), "old text\n");
    EXPECT_EQ(files(), 2) << "only the library and the old text";
  }
  // A string where a number belongs.
  std::remove(lib().c_str());
  ASSERT_TRUE(ctltest::writeElems(lib(), {{GLI_CLASS_FONT, "bad", {}, {}, "text"}}));
  ctltest::RunResult r = run({"bad", "lib"});
  EXPECT_EQ(r.out, kBanner + "FEHLER : Der Dateiaufbau ist fehlerhaft!\n");
  EXPECT_EQ(ctltest::readFile(dir_.file("bad.fon")), "old text\n");
}

// A text file that cannot be replaced (a directory of that name) is a text file error; no
// scratch file stays behind.
TEST_F(GlyphoutTest, ATextFileThatCannotBeReplacedIsATextFileError) {
  ASSERT_TRUE(fonts({{"f", {1, 0}}}));
  std::filesystem::create_directory(dir_.file("f.fon"));
  ctltest::RunResult r = run({"f", "lib"});
  EXPECT_EQ(r.out, kBanner + "FEHLER : ASCII-Datei Schreibfehler!\n");
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(files(), 2) << "only the library and the directory";
}

}  // namespace
