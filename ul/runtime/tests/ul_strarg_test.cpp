// A string argument reaches a system function without a copy of the string: a compiled program
// calls every character and string function (and the conversions of texts) once with a string
// variable of 40 bytes and once with one of 1.3 MB in each of its string parameters in turn, and
// the heap allocations of the call (load of the arguments, the call, its result and the removal
// of the arguments) are no more in number nor, by more than a few bytes, in size.
#include <algorithm>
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

}  // namespace
