// glyphin and glyphout: the programs on the command line (banner, usage, names, exit codes),
// the element glyphin writes token by token, every error line of the font text, a failed write
// keeping the old font, the round trip glyphin -> glyphout -> glyphin over the fixture fonts and
// the font "standard", and the font library lyt.fnt of the build.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "gli_int.h"
#include "tst_ctlrun.h"

namespace {

std::string source(const std::string &rel) {
  const char *root = std::getenv("VUX_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/" + rel;
}

const std::string kBanner = ctltest::banner(20, "FONT CONVERSION %s\n");
const std::string kOutBanner = ctltest::banner(20, "FONT EXTRACTION %s\n");
const std::string kNoErrors = "Es wurden keine Fehler festgestellt.\n";
const std::string kReadStop = "Abbruch ohne Ausgabe von Daten.\n";

// The integer tokens of font element name in file; empty when it is missing.
std::vector<int> tokens(const std::string &file, const std::string &name) {
  return ctltest::readElem(file, GLI_CLASS_FONT, name).ints;
}

class GlyphinTest : public ::testing::Test {
 protected:
  std::string lib() const { return dir_.file("fonts.fnt"); }
  ctltest::RunResult run(const std::vector<std::string> &args) {
    return ctltest::runProgram(dir_.path().string(), "glyphin", args);
  }
  ctltest::RunResult out(const std::vector<std::string> &args) {
    return ctltest::runProgram(dir_.path().string(), "glyphout", args);
  }
  // Runs glyphin on text written into a file of the test directory.
  ctltest::RunResult compile(const std::string &text) {
    ctltest::writeFile(dir_.file("t.fon"), text);
    return run({"t", "fonts"});
  }
  ctltest::TempDir dir_;
};

TEST_F(GlyphinTest, CommandLineChecksAndExitCodes) {
  const std::string usage = "Aufruf: GLYPHIN fontfile libraryfile\n";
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
      {"FontFileOf197Bytes", {std::string(197, 'n'), "lib"}, toolong},
      {"LibraryOf197Bytes", {"a", std::string(197, 'n')}, toolong},
      {"NameOf196BytesIsRead",
       {std::string(196, 'n'), "lib"},
       "Zeile    0 : FEHLER : Fontbeschreibung nicht gefunden!\n" + kReadStop},
      {"FontExtensionAlone", {".FON", "lib"}, badname},
      {"LibraryExtensionAlone", {"a", ".fnt"}, badname},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ctltest::RunResult r = run(c.args);
    EXPECT_EQ(r.out, kBanner + c.out);
    EXPECT_EQ(r.code, 255);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.file("lib.fnt")));
  // The extensions are cut ignoring case and appended in lower case.
  ctltest::writeFile(dir_.file("up.fon"), "FONT f; CHAR 1; END.");
  ctltest::RunResult r = run({"up.FON", "lib.FNT"});
  EXPECT_EQ(r.out, kBanner + kNoErrors);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(tokens(dir_.file("lib.fnt"), "f"), (std::vector<int>{2, 0, 0}));
}

// The element glyphin writes: the code count, then per code its points with the polyline ends
// complemented.
TEST_F(GlyphinTest, WritesTheElementTokenByToken) {
  struct {
    const char *name;
    std::string text;
    std::string element;
    std::vector<int> ints;
  } cases[] = {
      {"OnlyCode65GivesN66", "FONT a; CHAR 65; POLY (1,2),(3,4); END.", "a",
       [] {
         std::vector<int> v{66};
         v.insert(v.end(), 65, 0);
         v.insert(v.end(), {2, 1, 2, -4, 4});
         return v;
       }()},
      {"TwoPolylinesMarkTheirEnds",
       "FONT b; CHAR 0; POLY (1, 2), (3, 4) ; POLY (5, 6), (7, 8) ;\nEND.",
       "b",
       {1, 4, 1, 2, -4, 4, 5, 6, -8, 8}},
      {"RedefinitionReplacesThePoints",
       "FONT c; CHAR 1; POLY (1,1),(2,2); CHAR 0; CHAR 1; POLY (3,3),(4,4),(5,5); END.",
       "c",
       {2, 0, 3, 3, 3, 4, 4, -6, 5}},
      {"NameInCapitalsIsStoredLowerCase", "FONT MiXed; CHAR 0; END.", "mixed", {1, 0}},
      {"NumberAsName", "FONT 42; CHAR 0; END.", "42", {1, 0}},
      {"NameCutTo40Bytes",
       "FONT " + std::string(50, 'n') + "; CHAR 0; END.",
       std::string(40, 'n'),
       {1, 0}},
      {"LargestCodeAndCoordinates", "FONT d; CHAR 255; POLY (127,0),(0,127); END.", "d",
       [] {
         std::vector<int> v{256};
         v.insert(v.end(), 255, 0);
         v.insert(v.end(), {2, 127, 0, -1, 127});
         return v;
       }()},
      {"NumberTextGivesItsIntegerValue",
       "FONT e; CHAR 1.9; POLY (2E1,3),(4,5); END.",
       "e",
       {2, 0, 2, 2, 3, -5, 5}},
      {"NothingAfterTheEndIsRead", "FONT g; CHAR 0; END. \"unclosed", "g", {1, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(lib().c_str());
    ctltest::RunResult r = compile(c.text);
    EXPECT_EQ(r.out, kBanner + kNoErrors);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(tokens(lib(), c.element), c.ints);
  }
}

// Every error of the text: its exact line, the closing line, exit code 255 and the library as
// before.
TEST_F(GlyphinTest, InputErrorsWriteNothing) {
  ASSERT_EQ(compile("FONT old; CHAR 1; POLY (1,1),(2,2); END.").code, 0);
  const std::string before = ctltest::readFile(lib());
  auto line = [](int n, const std::string &msg) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "Zeile %4d : FEHLER : %s!\n", n, msg.c_str());
    return std::string(buf);
  };
  std::string points33 = "POLY (1,1)";
  for (int i = 0; i < 32; i++) points33 += ",(2,2)";
  struct {
    const char *name;
    std::string text;
    std::string errors;
  } cases[] = {
      {"Code256", "FONT old;\nCHAR 256;\nEND.",
       line(2, "Characternummer ausserhalb 0..255") +
           line(2, "Allgemeiner Fontbeschreibung-Analyser-Fehler")},
      {"CodeBeyondInt", "FONT old;\nCHAR 99999999999999999999999;\nEND.",
       line(2, "Characternummer ausserhalb 0..255") +
           line(2, "Allgemeiner Fontbeschreibung-Analyser-Fehler")},
      {"XAbove127", "FONT old;\nCHAR 1;\nPOLY (128, 0), (1, 1);\nEND.",
       line(3, "Koordinate 128 ausserhalb 0..127") +
           line(3, "Allgemeiner Fontbeschreibung-Analyser-Fehler")},
      {"YBeyondInt", "FONT old; CHAR 1;\nPOLY (1, 1), (1,\n 4294967296);\nEND.",
       line(3, "Koordinate 4294967296 ausserhalb 0..127") +
           line(3, "Allgemeiner Fontbeschreibung-Analyser-Fehler")},
      {"ThirtyThreePoints", "FONT old; CHAR 77;\n" + points33 + ";\nEND.",
       line(2, "Character 77 hat mehr als 32 Punkte") +
           line(2, "Allgemeiner Fontbeschreibung-Analyser-Fehler")},
      {"PolylineOfOnePoint", "FONT old; CHAR 1;\nPOLY (1, 1);\nEND.",
       line(2, "Syntaxfehler bei ';' ")},
      {"NegativeCoordinate", "FONT old; CHAR 1; POLY (1, -1), (2, 2); END.",
       line(1, "Syntaxfehler bei '-' ")},
      {"KeywordInLowerCase", "FONT old; char 1; END.", line(1, "Syntaxfehler bei 'char' ")},
      {"NoCharacter", "FONT old; END.", line(1, "Syntaxfehler bei 'END' ")},
      {"MissingDot", "FONT old; CHAR 1; END", line(1, "Syntaxfehler bei '' ")},
      {"TokenOf81Bytes", "FONT " + std::string(81, 'a') + ";",
       line(1, "Fontbeschreibung Dateielement zu lang")},
      {"CommentNotClosed", "FONT old; /* CHAR 1;\nEND.\n",
       line(3, "Allgemeiner Fontbeschreibung-Analyser-Fehler")},
      {"EmptyText", "", line(1, "Syntaxfehler bei '' ")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ctltest::RunResult r = compile(c.text);
    EXPECT_EQ(r.out, kBanner + c.errors + kReadStop);
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(ctltest::readFile(lib()), before);
  }
  ctltest::RunResult r = run({"missing", "fonts"});
  EXPECT_EQ(r.out, kBanner + line(0, "Fontbeschreibung nicht gefunden") + kReadStop);
}

TEST_F(GlyphinTest, ALibraryThatIsNoDatabaseIsReportedWithLine0) {
  ctltest::writeFile(lib(), std::string(600, 'x'));
  ctltest::RunResult r = compile("FONT f; CHAR 1; END.");
  EXPECT_EQ(r.out, kBanner + "Zeile    0 : FEHLER : Datei ist keine Datenbank!\n" +
                       "Schreibfehler, Ausgabedaten gtestoert!\n");
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(ctltest::readFile(lib()), std::string(600, 'x'));
}

// The old font of the name and its comment stay until the new font is complete: a write that
// fails at its n-th write, for every n until none fails, leaves either the old font with its
// comment or the new font without it. Each write runs in a child process, so that whatever the
// failure leaves in the process (locks, open files) ends with it, as it does for glyphin.
TEST_F(GlyphinTest, AFailedWriteKeepsTheOldFont) {
  const std::vector<int> oldfont{2, 0, 2, 1, 1, -3, 2};
  ASSERT_TRUE(
      ctltest::writeElems(lib(), {{GLI_CLASS_FONT, "f", {}, oldfont},
                                  {GLI_CLASS_FONT + DDB_CLASS_COMMENT, "f", {}, {1}, "c"}}));
  ctltest::writeFile(dir_.file("new.fon"), "FONT f; CHAR 3; POLY (4,4),(5,5); END.");
  const std::vector<int> newfont{4, 0, 0, 0, 2, 4, 4, -6, 5};
  const std::string printed = dir_.file("printed.txt");
  int failures = 0;
  for (long n = 1; n < 100; n++) {
    if (HasFailure()) break;
    SCOPED_TRACE(n);
    ddb_reset();
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
      if (std::freopen(printed.c_str(), "w", stdout) == nullptr) _exit(3);
      ctl_reset();
      if (gli_readfont(dir_.file("new.fon").c_str()) != 0) _exit(2);
      ddb_setsync(0);
      ddb_setfaults(0, n);
      int rc = gli_writefont(lib().c_str());
      std::fflush(stdout);
      _exit(rc == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    int rc = WEXITSTATUS(status);
    ASSERT_LE(rc, 1);
    std::string out = ctltest::readFile(printed);
    // The next writer of the library finds what the failed run left and recovers it.
    DdbHandle h = ddb_open(lib().c_str(), 1);
    EXPECT_GE(h, 0) << "error " << ddb_error.code;
    ddb_close(h);
    std::vector<int> got = tokens(lib(), "f");
    bool comment = ctltest::readElem(lib(), GLI_CLASS_FONT + DDB_CLASS_COMMENT, "f").found;
    if (rc == 0) {
      EXPECT_EQ(got, newfont);
      EXPECT_FALSE(comment);
      EXPECT_EQ(out, "");
      break;
    }
    failures++;
    EXPECT_EQ(out.rfind("Zeile    0 : FEHLER : ", 0), 0u) << out;
    EXPECT_TRUE(got == oldfont || (got == newfont && !comment))
        << "old font lost: " << got.size() << " tokens, error " << ddb_error.code;
    if (got == oldfont) {
      EXPECT_TRUE(comment);
    }
  }
  EXPECT_GT(failures, 0);
}

// glyphin -> glyphout -> glyphin gives the same element, and glyphout of it the same text.
TEST_F(GlyphinTest, RoundTripThroughGlyphout) {
  struct {
    const char *font, *name;
  } cases[] = {
      {"apps/glyphin/tests/fixtures/forms.fon", "fixture"},
      {"apps/glyphin/tests/fixtures/full.fon", "7"},
      {"demo/fonts/standard.fon", "standard"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.font);
    std::remove(lib().c_str());
    std::remove(dir_.file("again.fnt").c_str());
    ASSERT_EQ(run({source(c.font), "fonts"}).code, 0);
    std::vector<int> first = tokens(lib(), c.name);
    ASSERT_FALSE(first.empty());
    ctltest::RunResult r = out({c.name, "fonts"});
    ASSERT_EQ(r.out, kOutBanner + kNoErrors);
    std::string text1 = ctltest::readFile(dir_.file(std::string(c.name) + ".fon"));
    ASSERT_EQ(run({c.name, "again"}).code, 0);
    EXPECT_EQ(tokens(dir_.file("again.fnt"), c.name), first);
    ASSERT_EQ(out({c.name, "again"}).code, 0);
    EXPECT_EQ(ctltest::readFile(dir_.file(std::string(c.name) + ".fon")), text1);
  }
}

// build/bin/lyt.fnt holds the font "standard" as the layout's font loader takes it: 127 codes,
// every printable character but the blank drawn, at most 32 points, 7-bit coordinates inside
// the cell (x 0..31, y 0..47), every character ending with a polyline end.
TEST(GlyphinFontLibrary, TheBuildsLibraryHoldsTheStandardFont) {
  std::string fnt = ctltest::programPath("lyt.fnt");
  std::vector<int> t = tokens(fnt, "standard");
  ASSERT_FALSE(t.empty()) << fnt;
  ASSERT_EQ(t[0], 127);
  size_t p = 1;
  for (int c = 0; c < 127; c++) {
    SCOPED_TRACE(c);
    ASSERT_LT(p, t.size());
    int k = t[p++];
    ASSERT_LE(k, 32);
    EXPECT_EQ(k > 0, c > 32) << "printable characters but the blank are drawn";
    int segments = 0;
    bool strokeend = true;
    for (int i = 0; i < k; i++) {
      ASSERT_LT(p + 1, t.size());
      int x = t[p], y = t[p + 1];
      p += 2;
      bool end = x < 0;
      if (end) x = ~x;
      EXPECT_TRUE(x >= 0 && x <= 31 && y >= 0 && y <= 47) << x << "," << y;
      if (!strokeend) segments++;
      strokeend = end;
      if (i == k - 1) {
        EXPECT_TRUE(end);
      }
    }
    if (k > 0) {
      EXPECT_GT(segments, 0);
    }
  }
  EXPECT_EQ(p, t.size());
}

}  // namespace
