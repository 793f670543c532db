// Logical definition printer: exact texts of the edge cases, folding, failures, and the round
// trip: every printed element compiles back to the identical element, also with folded lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "llc_testutil.h"

using namespace llctest;
using rultest::I;
using rultest::S;
using rultest::writeTokens;

namespace {

// The library is only a path at first; the failure test depends on no file being there when it
// starts.
class LlcPrint : public ::testing::Test {
 protected:
  TempDir dir;
  std::string lib = dir.file("lib.ddb");
};

// A part without statements prints with a semicolon and no braces, whereas "pin none" has to be
// printed, since it compiles to a different record than a missing pin statement.
TEST_F(LlcPrint, EdgeCases) {
  ASSERT_EQ(compileText(lib,
                        "defmake\npart x : dil14;\npart y : p { pin none; }\n"
                        "part q : \"74ls00\" { pin (\"1.5\", a.1, /cs, \"to\", \"none\"); }\n"
                        "part s : p { pin (1,2,3,4); swap ((1,2),(3,4)); }\n"
                        "part v : virtual;\nend.\n")
                .rc,
            0);
  EXPECT_EQ(print(lib, "x"), "part x : dil14;\n");
  EXPECT_EQ(print(lib, "y"), "part y : p {\n    pin none;\n    }\n");
  // Names that would not be read back as plain names get quotes: those starting with a digit, such
  // as 74ls00 and 1.5, and the keywords to and none. The names a.1 and /cs do without.
  EXPECT_EQ(print(lib, "q"),
            "part q : \"74ls00\" {\n    pin (\"1.5\",a.1,/cs,\"to\",\"none\");\n    }\n");
  // The printer puts every pin of a group in its own parentheses. This is longer than the source
  // but compiles to the same swap numbers.
  EXPECT_EQ(print(lib, "s"),
            "part s : p {\n    pin (1,2,3,4);\n    swap (((1),(2)),((3),(4)));\n    }\n");
  EXPECT_EQ(print(lib, "v"), "part v : virtual;\n");
}

TEST_F(LlcPrint, LongListsAreFoldedAfterACommaOrBlank) {
  ASSERT_EQ(compileText(lib, "part w : p { pin (a1-a9); }").rc, 0);
  // With a width of 20 the first pin line stops at 18 characters, because "a4," would make it 21.
  // The second has five blanks and five names of three characters, exactly 20, so a line may be
  // filled to the limit.
  EXPECT_EQ(print(lib, "w", 20),
            "part w : p {\n    pin (a1,a2,a3,\n     a4,a5,a6,a7,a8,\n     a9);\n    }\n");
}

TEST_F(LlcPrint, Failures) {
  // Printing opens the library for reading only, so a missing file gives an error without text and
  // is not created.
  EXPECT_EQ(print(lib, "x"), "error:");
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOFILE);
  EXPECT_FALSE(std::filesystem::exists(lib));
  // The element is written by hand because the compiler would not produce a record 99.
  ASSERT_TRUE(writeTokens(lib, 900, "bad", {I(1), S("dil"), I(6), I(99), I(0)}));
  // the text read up to the unknown record is handed back
  EXPECT_EQ(print(lib, "bad"), "error:part bad : dil;\n");
  EXPECT_EQ(ddb_error.code, DDB_ERR_DAMAGED);
  // Each failure sets ddb_error anew: after the damaged element, a name that is not in the library
  // gives its own code.
  EXPECT_EQ(print(lib, "none"), "error:");
  EXPECT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
}

// Sources whose every element must survive print and compile unchanged.
const char *const kRoundTrip[] = {
    "part 7400 : class ttl mainpart dil14, so14 {\n  comment = \"quad nand, 4 gates\";\n"
    "  pin (a, b, y);\n  bus (d);\n  pin (d.0, d.1);\n  xlat (a,b,y) to (1,2,3) or (4,5,6);\n"
    "  net vcc : (14);\n  net internal : (7, 8);\n  net \"$Gnd\" : (9);\n"
    "  newattr \"$value\" = \"7400 , with blanks\";\n"
    "  newattr \"$v\",2 = \"x\" to (a, b);\n  newattr \"$w\",100 = \"y\" to (y);\n"
    "  netattr powwidth \"0.5mm\" : (14);\n  netattr routwidth \"1\" : (7);\n"
    "  netattr mindist \"2\" : (7);\n  netattr priority \"$Prio\" : (8);\n"
    "  netattr \"$n\" \"?id?\" : (7);\n  swap ((1,2),(3,4));\n}",
    "part V : class \"74ls\" virtual {\n pin (i, o);\n call inv;\n architecture {\n"
    "  part INV (a : i, y : net n1);\n  part inv (a : &n1, y : net & N2);\n }\n}",
    "part l : logical { pin (\"1.5\", /cs, \"to\"); newattr \"$q\" = 'say \"hi\"'; }",
    "part g : default p, q { xlat (a,b) to (1,2) or (3,4); xlat ((c,5,6)); }",
    "part s : subpart m { pin (1,2,3,4,5,6,7,8); swap ((1,(2,3)),(4,(5,6))); swap internal (7 , "
    "8); }",
    "part s5 : p { pin (1,2,3,4); swap ([1,2],[3,4]); swap ([(5,6)],[(7,8)]); }",
    "part e : p { pin none; comment = \"\\\"quoted\\\\\"; }",
};

TEST_F(LlcPrint, PrintedDefinitionsCompileToTheSameElement) {
  // The wide setting leaves these definitions unfolded; 20 forces breaks inside lists, which must
  // not change what is read back.
  for (int width : {1000, 20}) {
    for (const char *src : kRoundTrip) {
      SCOPED_TRACE(src);
      std::string first = dir.file("first.ddb"), second = dir.file("second.ddb");
      // Both files are reused by every pass. If they were kept, ddb_elemfirst could return the
      // element of an earlier source.
      std::filesystem::remove(first);
      std::filesystem::remove(second);
      // Warnings are allowed, since some sources swap pins that belong to no symbol pin.
      ASSERT_NE(compileText(first, src).rc, -1);
      DdbHandle h = ddb_open(first.c_str(), 0);
      ASSERT_GE(h, 0);
      ASSERT_EQ(ddb_elemfirst(h, 900), 0);
      // The name comes from the library and not from the source because it is stored in lower
      // case: part V is found as v. It is copied before the library is closed.
      std::string name = ddb_elemname(h);
      ddb_close(h);
      std::string text = print(first, name, width);
      SCOPED_TRACE(text);
      Result r = compileText(second, text);
      EXPECT_NE(r.rc, -1) << r.out;
      // Comparing tokens, not texts, accepts any change of layout but no change of content.
      EXPECT_EQ(readTokens(second, 900, name), readTokens(first, 900, name));
    }
  }
}

TEST_F(LlcPrint, DemoLibraryRoundTrip) {
  // The test needs this variable to find the demo sources; without it the test fails instead of
  // being skipped.
  const char *root = std::getenv("VUX_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::string first = dir.file("demo.ddb"), second = dir.file("again.ddb");
  Result r = compileText(first, readFile(std::string(root) + "/demo/parts.def"));
  ASSERT_EQ(r.rc, 0) << r.out;
  std::vector<std::string> names;
  DdbHandle h = ddb_open(first.c_str(), 0);
  ASSERT_GE(h, 0);
  for (int rc = ddb_elemfirst(h, 900); rc == 0; rc = ddb_elemnext(h)) {
    names.emplace_back(ddb_elemname(h));
    ddb_elemclose(h);
  }
  ddb_close(h);
  EXPECT_EQ(names.size(), 18u);  // ten parts and the package classes "autoclass" adds
  for (const std::string &name : names) {
    std::string text = print(first, name, 60);
    SCOPED_TRACE(text);
    // Starting without a file makes sure that the compared element comes from this printed text
    // alone.
    std::filesystem::remove(second);
    // Stricter than the test above: the demo parts have to compile without warnings too.
    EXPECT_EQ(compileText(second, text).rc, 0);
    EXPECT_EQ(readTokens(second, 900, name), readTokens(first, 900, name));
  }
}

}  // namespace
