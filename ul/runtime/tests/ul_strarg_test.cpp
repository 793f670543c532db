// A string argument reaches a system function without a copy of the string: a compiled program
// calls every character and string function (and the conversions of texts) once with a string
// variable of 40 bytes and once with one of 1.3 MB in each of its string parameters in turn, and
// the heap allocations of the call (load of the arguments, the call, its result and the removal
// of the arguments) are no more in number nor, by more than a few bytes, in size.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ul_alloccount.h"
#include "ul_host.h"
#include "ul_samerun.h"

namespace {

// The allocation counts at the two marks of a run (the program calls kbhit before and after the
// call under test).
std::vector<UlAllocCount> marks;
int mark(UliProgram *, UliCell *res) {
  marks.push_back(ul_allocs);
  uli_setint(res, 0);
  return 0;
}

// The functions under test: the groups of the character and string functions, the character set
// edits and the conversions of texts.
std::vector<std::string> stringfunctions() {
  std::vector<std::string> names;
  for (const UliFuncGroup *g : {&uli_grp_str, &uli_grp_sort})
    for (int i = 0; i < g->count; i++) names.push_back(g->defs[i].name);
  for (const char *n : {"atoi", "atof", "convstring"}) names.push_back(n);
  return names;
}

// The call of function f with the string variable s as argument at (0-based) position at; the
// other arguments are small constants or, by reference, variables of their type.
std::string callsource(const OpkSysFunc &f, int at) {
  std::string call = std::string(f.name) + "(";
  for (int i = 0; i < f.nparams; i++) {
    const OpkParam &pd = f.params[i];
    if (i) call += ", ";
    if (i == at)
      call += "s";
    else if (pd.mode == 1)
      call += pd.type == ULI_STR ? "r" : pd.type == ULI_DBL ? "d" : pd.type == ULI_CHAR ? "c" : "n";
    else
      call += pd.type == ULI_STR    ? "\"ab\""
              : pd.type == ULI_DBL  ? "1.0"
              : pd.type == ULI_CHAR ? "'a'"
                                    : "1";
  }
  return call + ");";
}

class UlStrArg : public UlHost {
 protected:
  void SetUp() override {
    UlHost::SetUp();
    uli_sethandler(sf("kbhit"), mark);
  }
  // The allocations of the call, with s of 40 * 2^doublings bytes; the count -1 when the program
  // did not run.
  UlAllocCount cost(const std::string &call, int doublings) {
    const std::string source =
        "void main()\n{\n  string s = \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\", r = \"ab\";\n  "
        "int n = 1, i;\n"
        "  double d = 1.0;\n  char c = 'a';\n  for (i = 0; i < " +
        std::to_string(doublings) + "; i++)\n    s = s + s;\n  kbhit();\n  " + call +
        "\n  kbhit();\n}\n";
    UlAllocCount out{-1, 0};
    if (ul_compile(source, dir.file("p.opk"), db, 0) != 0) return out;
    marks.clear();
    marks.reserve(2);  // no allocation of the marks between them
    int pos;
    if (uli_run(&pos, "p", db.c_str(), 0) != 0 || marks.size() != 2) return out;
    return {marks[1].count - marks[0].count, marks[1].bytes - marks[0].bytes};
  }
};

TEST_F(UlStrArg, AStringArgumentCostsNoMoreAtAnyLength) {
  // Results that hold the whole argument (the file-name part of a name without folders, the
  // expanded name) grow with it: their calls are not compared.
  const std::vector<std::string> resultholds = {"strgetpurefilename", "strgetvarfilename"};
  for (const std::string &name : stringfunctions()) {
    const int k = sf(name.c_str());
    ASSERT_GE(k, 0) << name;
    const OpkSysFunc &f = opk_sysfuncs[k];
    if (std::find(resultholds.begin(), resultholds.end(), name) != resultholds.end()) continue;
    for (int at = 0; at < f.nparams; at++) {
      if (f.params[at].type != ULI_STR || f.params[at].mode != 0) continue;
      const std::string call = callsource(f, at);
      SCOPED_TRACE(call);
      UlAllocCount small = cost(call, 0), big = cost(call, 15);
      ASSERT_GE(small.count, 0);
      ASSERT_GE(big.count, 0);
      // No more (a long name may give an empty result where a short one gives a text). Both
      // strings are longer than the texts a std::string keeps without an allocation.
      EXPECT_LE(big.count, small.count);
      EXPECT_LT(big.bytes - small.bytes, 1000);
    }
  }
}

// strlen and strextract keep the length they measure with the text: a long text changed in
// place afterwards (appended to, a character stored, edited by a system function, its room
// reused by an assignment) is measured anew. Every check that fails calls kbhit; the program
// ends with one call of its own.
TEST_F(UlStrArg, AKeptLengthFollowsChangesInPlace) {
  const std::string source =
      "void main()\n{\n"
      "  string s = \"abcdefgh\", t;\n  int i;\n"
      "  for (i = 0; i < 12; i++)\n    s = s + s;\n"
      "  if (strlen(s) != 32768 || strextract(s, 32766, 40000) != \"gh\") kbhit();\n"
      "  s = s + \"xyz\";\n"
      "  if (strlen(s) != 32771 || strextract(s, 32766, 40000) != \"ghxyz\") kbhit();\n"
      "  t = s;\n  t = t + \"!\";\n"
      "  if (strlen(s) != 32771 || strlen(t) != 32772) kbhit();\n"
      "  if (strextract(t, 32770, 40000) != \"z!\") kbhit();\n"
      "  s[32770] = 'Q';\n  strupper(s);\n"
      "  if (strextract(s, 32766, 40000) != \"GHXYQ\" || strlen(s) != 32771) kbhit();\n"
      "  s = strextract(s, 32764, 40000);\n"
      "  if (strlen(s) != 7 || strextract(s, 5, 99) != \"YQ\") kbhit();\n"
      "  s = s + s;\n"
      "  if (strlen(s) != 14 || strextract(s, 12, 99) != \"YQ\") kbhit();\n"
      "  kbhit();\n}\n";
  ASSERT_EQ(ul_compile(source, dir.file("len.opk"), db, 0), 0);
  marks.clear();
  marks.reserve(8);
  int pos;
  ASSERT_EQ(uli_run(&pos, "p", db.c_str(), 0), 0);
  EXPECT_EQ(marks.size(), 1u);
}

// Texts keep their length through every change; what a program sees is the texts' bytes up to
// their first NUL, as before. Each case's statements print one line; the program runs every
// opcode alone and fused (at -O0 and -O1), and both must print the expected lines.
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct TextCase {
  const char *name;
  std::vector<std::string> stmts;
  const char *want;
};

TEST_F(UlStrArg, TextEdgesReadTheSameEveryWay) {
  const std::string nul = dir.file("nul.txt");
  const std::vector<TextCase> cases = {
      {"index at and beyond the end",
       {"s = \"abc\";", "printf(\"%d %d %d %d\\n\", s[2], s[3], s[4], s[1048575]);"},
       "99 0 0 0"},
      {"char 0 cuts the text; an append follows the cut",
       {"s = \"abcdef\";", "s[3] = z;",
        "printf(\"%d %d %s|\", strlen(s), s[4], strextract(s, 0, 99));", "s = s + \"X\";",
        "printf(\"%s %d\\n\", s, strlen(s));"},
       "3 0 abc|abcX 4"},
      {"char 0 at the start empties it",
       {"s = \"abc\";", "s[0] = z;", "printf(\"%d '%s'\\n\", strlen(s), s);"},
       "0 ''"},
      {"a store past the end extends with blanks",
       {"s = \"ab\";", "s[5] = 'Y';", "printf(\"'%s' %d|\", s, strlen(s));", "s = \"ab\";",
        "s[5] = z;", "printf(\"'%s' %d\\n\", s, strlen(s));"},
       "'ab   Y' 6|'ab   ' 5"},
      {"case change leaves bytes above 127",
       {"s = \"a\";", "c = 196;", "s[1] = c;", "c = 228;", "s[2] = c;", "s[3] = 'z';",
        "strupper(s);", "printf(\"%d %d %d %d %d|\", strlen(s), s[0], s[1], s[2], s[3]);",
        "strlower(s);", "printf(\"%d %d %d %d\\n\", s[0], s[1], s[2], s[3]);"},
       "4 65 -60 -28 90|97 -60 -28 122"},
      {"a shared text changed by one holder",
       {"s = \"hello\";", "t = s;", "t[1] = 'a';", "t = t + \"!\";",
        "printf(\"%s %d %s %d\\n\", s, strlen(s), t, strlen(t));"},
       "hello 5 hallo! 6"},
      {"strdelchr shortens",
       {"s = \"a,b;c\";", "strdelchr(s, \",;\", 1, 5);",
        "printf(\"%s %d %d|\", s, strlen(s), s[3]);", "s = s + \"!\";",
        "printf(\"%s %d\\n\", s, strlen(s));"},
       "abc 3 0|abc! 4"},
      {"in-place edits keep the length",
       {"s = \"abc\";", "strnset(s, 'x', 10);", "printf(\"%s %d|\", s, strlen(s));",
        "strreverse(s);", "strset(s, 'q');", "s = s + \"r\";",
        "printf(\"%s %d\\n\", s, strlen(s));"},
       "xxx 3|qqqr 4"},
      {"searches end at the cut",
       {"s = \"a,b,c,d\";", "s[5] = z;",
        "printf(\"%d %d %d %d\\n\", strscannext(s, \",\", 1, 1), strscannext(s, \",\", 5, 1), "
        "strscanprior(s, \",\", 99, 1), strcspn(s, \"\"));"},
       "2 6 3 5"},
      {"a long text cut and grown",
       {"s = \"abcdefgh\";", "for (i = 0; i < 14; i++)", "  s = s + s;", "s[70000] = z;",
        "printf(\"%d \", strlen(s));", "s = s + \"xy\";",
        "printf(\"%d %d %d\\n\", strlen(s), s[70000], s[70002]);"},
       "70000 70002 120 0"},
      {"sprintf over a longer text",
       {"s = \"a long text here\";", "sprintf(s, \"%d\", 7);",
        "printf(\"%s %d %d\\n\", s, strlen(s), s[1]);"},
       "7 1 0"},
      {"a line with a NUL byte, a line cut by the size",
       {"fh = fopen(NUL, 1);", "fputs(\"ab\", fh);", "fputc(z, fh);",
        "fputs(\"cd\\nabcdef\\n\", fh);", "fclose(fh);", "fh = fopen(NUL, 0);",
        "fgets(s, 100, fh);", "fgets(t, 4, fh);", "fclose(fh);",
        "printf(\"%d '%s' %d %s %d\\n\", strlen(s), s, s[2], t, strlen(t));"},
       "2 'ab' 0 abc 3"},
      {"the 200-byte limits of file names and name lists",
       {"s = \"\";", "for (i = 0; i < 30; i++)", "  s = s + \"abcdefghij\";",
        "catext(s, \".ddb\");", "l = \"\";", "for (i = 0; i < 40; i++) {",
        "  sprintf(t, \"item%03d\", i);", "  zz0051_strlistitemadd(l, t);", "}",
        "printf(\"%d %d %d\\n\", strlen(s), strlen(l), l[strlen(l)]);"},
       "200 200 0"},
      {"the text of a char",
       {"c = 'x';", "s = c;", "printf(\"%d \", strlen(s));", "s = s + c;",
        "printf(\"%s %d\\n\", s, strlen(s));"},
       "1 xx 2"},
      {"elements appended to a text held alone and shared",
       {"a[0] = \"xy\";", "a[1] = 'z';", "s = \"ab\";", "t = s;", "s = s + a[0];", "l = s;",
        "s = s + a[0];", "for (i = 0; i < 1000; i++)", "  s = s + a[i % 2];",
        "printf(\"%s %s %d %s\\n\", t, l, strlen(s), strextract(s, 0, 9));"},
       "ab abxy 1506 abxyxyxyzx"},
      {"a sum that loads its first text again",
       {"a[0] = \"xy\";", "s = \"ab\";", "t = s + a[0] + s;", "l = s + \"-\" + s;",
        "printf(\"%s %s %s\\n\", s, t, l);"},
       "ab abxyab ab-ab"},
      {"comparisons end at the cut",
       {"s = \"abcdef\";", "s[3] = z;", "printf(\"%d %d\\n\", s == \"abc\", strcmp(s, \"abc\"));"},
       "1 0"},
  };
  std::string source = "void main()\n{\n  string s, t, l, a[];\n  char c, z = 0;\n  int i, fh;\n";
  std::string want;
  for (const TextCase &k : cases) {
    for (std::string st : k.stmts) {
      if (size_t at = st.find("NUL"); at != std::string::npos) st.replace(at, 3, "\"" + nul + "\"");
      source += "  " + st + "\n";
    }
    want += std::string(k.want) + "\n";
  }
  source += "}\n";
  for (int opt : {0, 1}) {
    SCOPED_TRACE(opt);
    ASSERT_EQ(ul_compile(source, dir.file("edge.opk"), db, opt), 0);
    for (bool single : {true, false}) {
      UlRunOutcome r = ul_runway(db, single, -1);
      EXPECT_EQ(r.rc, 0) << r.text();
      // Line by line, so that a failure names its case.
      std::vector<std::string> got = lines(r.out), exp = lines(want);
      ASSERT_EQ(got.size(), cases.size()) << r.out;
      for (size_t i = 0; i < cases.size(); i++) EXPECT_EQ(got[i], exp[i]) << cases[i].name;
    }
  }
}

// A subscript outside 0..1048575 stops the program with error 16, reading or storing a
// character of a text.
TEST_F(UlStrArg, TextSubscriptsOutOfRangeStop) {
  for (const char *stmt : {"c = s[1048576];", "c = s[-1];", "s[1048576] = 'x';", "s[-1] = 'x';"}) {
    SCOPED_TRACE(stmt);
    const std::string source = std::string("void main()\n{\n  string s = \"abc\";\n  char c;\n  ") +
                               stmt + "\n  printf(\"not reached\");\n}\n";
    ASSERT_EQ(ul_compile(source, dir.file("sub.opk"), db, 0), 0);
    for (bool single : {true, false}) {
      UlRunOutcome r = ul_runway(db, single, -1);
      EXPECT_NE(r.rc, 0);
      EXPECT_EQ(r.err, ULI_ERR_SUBSCRIPT);
      EXPECT_EQ(r.out, "");
    }
  }
}

}  // namespace
