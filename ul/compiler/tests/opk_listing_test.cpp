// Listing files of modes 1 to 5 against golden files (date and time lines masked), for a program
// that links one library dynamically and one statically; the listing's name and write errors.
#include <gtest/gtest.h>

#include <regex>

#include "opk_testutil.h"

namespace {

using namespace opktest;

// Date and time of the compilation vary: their values become "*".
std::string masked(const std::string &text) {
  static const std::regex when("(Compilation (Date|Time) +: )[0-9/:]+ ;");
  return std::regex_replace(text, when, "$1* ;");
}

std::string golden(const std::string &name) {
  const char *src = getenv("VUX_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/ul/compiler/tests/golden/" + name,
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Listing : public testing::Test {
 protected:
  TempDir dir_;
  void SetUp() override {
    dir_.write("b.opk", "int bv = 7;\nint btwice(int x) { return 2 * x + bv; }\n");
    dir_.write("a.opk",
               "struct pt { int x; double y; };\n"
               "int acount;\n"
               "int atwo(int x) { acount++; return btwice(x) + 1; }\n");
    dir_.write("m.opk",
               "static double scale = 1.5;\n"
               "void set(int v) { v = 3; }\n"
               "main()\n"
               "{\n"
               "  int i;\n"
               "  char c = 'q';\n"
               "  for (i = 0; i < 2; i++) printf(\"%d\\t%f\\n\", atwo(i), scale);\n"
               "}\n");
    ASSERT_EQ(opk({"b.opk", "-cl", "b"}).code, 0);
    ASSERT_EQ(opk({"a.opk", "-dll", "b", "-cl", "a"}).code, 0);
  }
  RunResult opk(std::vector<std::string> args) {
    args.insert(args.begin(), {"-ulp", "p.vdb"});
    return runopk(dir_.path(), args);
  }
};

TEST_F(Listing, ModesOneToFive) {
  for (int mode = 1; mode <= 5; mode++) {
    std::string l = "-l" + std::to_string(mode);
    RunResult r = opk({"m.opk", "-dll", "b", "-lib", "a", l, "-cp", "m"});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(masked(dir_.read("m.lst")), golden("listing_l" + std::to_string(mode) + ".lst"))
        << "mode " << mode;
  }
}

// Without element names the source's base name is listed; a library source lists itself as a
// library. The listing directory takes the file.
TEST_F(Listing, NamesAndDirectory) {
  ASSERT_EQ(opk({"b.opk", "-cl", "-l1"}).code, 0);
  std::string b = dir_.read("b.lst");
  EXPECT_NE(b.find("    Library Name           : 'b' ;\n    OPK/UL Library Version : 56 ;\n"),
            std::string::npos)
      << b;
  std::filesystem::create_directory(dir_.path() + "/lst");
  ASSERT_EQ(opk({"m.opk", "-dll", "b", "a", "-l1", "-ld", "lst"}).code, 0);
  std::string m = dir_.read("lst/m.lst");
  EXPECT_NE(m.find("    Program Name           : 'm' ;\n"), std::string::npos) << m;
  EXPECT_NE(m.find("    Dynamic Link Library   : 'b' ;\n    Dynamic Link Library   : 'a' ;\n"),
            std::string::npos)
      << m;
}

TEST_F(Listing, WriteErrorEndsTheRun) {
  std::filesystem::create_directory(dir_.path() + "/m.lst");
  RunResult r = opk({"m.opk", "-dll", "b", "-lib", "a", "-l2"});
  EXPECT_EQ(afterbanner(r), "\nLibraries Laden/Linken...\n" + compiling("m.opk") +
                                "FEHLER  : Fehler beim Schreiben auf Listing-Datei \"m.lst\"!\n" +
                                summary(1, 0));
  EXPECT_EQ(r.code, 255);
}

}  // namespace
