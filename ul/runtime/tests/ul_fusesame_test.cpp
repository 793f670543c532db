// Random programs (ul_gen.h, rich) compiled at -O0 and -O1 give the same with every opcode run
// alone as with the interpreter's fused sequences, statement forms and call forms: the same
// result, output, error code and error position, and with step budgets the same stopping opcode
// and budget left. A fixed set of seeds runs here; VUX_ULSAME_PROGRAMS=n compares n programs
// instead (VUX_ULSAME_FIRST: the first seed, default 6; VUX_ULSAME_DEEP=1: every program ends
// with a recursion to the stack limit), a long run that reports every program that differs.
#include <cstdlib>
#include <map>
#include <random>

#include "ul_gen.h"
#include "ul_host.h"
#include "ul_samerun.h"

namespace {

constexpr long kCap = 400000;  // opcodes per run; longer programs are compared up to here

class UlFuseSame : public UlHost {
 protected:
  // Compiles source at level opt and compares both ways with nbudgets budgets drawn from seed
  // (the first 0: the run stops before its first opcode; see ul_samecompare). Returns what differed
  // ("" none); *end receives how the capped run ended (error -1 when the compiler's checks
  // refused the program).
  std::string compare(const std::string &source, unsigned seed, int opt, int nbudgets,
                      UlRunOutcome *end) {
    int rc = ul_compile(source, dir.file("p.opk"), db, opt);
    *end = UlRunOutcome{};
    end->err = -1;
    if (rc != 0) return rc > 0 ? "" : "not compiled";
    std::mt19937 rng(seed * 2 + opt);
    unsigned budgets[3] = {0, static_cast<unsigned>(rng() & 0xFFFF),
                           static_cast<unsigned>(rng() & 0xFFFF)};
    return ul_samecompare(db, kCap, budgets, nbudgets, end);
  }
};

unsigned envnum(const char *name, unsigned def) {
  const char *v = std::getenv(name);
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : def;
}

// How a compared run ended: the error code it stopped with (ULI_ERR_NONE: its own end), or
// kBudgetStop when the step budget (the cap) stopped it first.
constexpr int kBudgetStop = 1000;
int endclass(const UlRunOutcome &end) { return end.left == 0 ? kBudgetStop : end.err; }

TEST_F(UlFuseSame, RandomProgramsRunTheSameOpcodeByOpcode) {
  const unsigned first = envnum("VUX_ULSAME_FIRST", 6), count = envnum("VUX_ULSAME_PROGRAMS", 12);
  const bool longrun = std::getenv("VUX_ULSAME_PROGRAMS") != nullptr,
             alldeep = envnum("VUX_ULSAME_DEEP", 0) != 0;
  std::map<int, int> ends;  // endclass of the runs -> programs
  int failures = 0;
  // The program of seed ending as given (UlGen::Ending), at both levels.
  auto run = [&](unsigned seed, int ending) {
    UlGen gen(seed, true);
    gen.deep = alldeep || (longrun && seed % 16 == 0);
    gen.ending = ending;
    const std::string source = gen.program();
    // Optimised code drops the unused locals that make the recursion reach the stack limit
    // soon: a deep program runs at -O0 only.
    for (int opt = 0; opt < (gen.deep ? 1 : 2); opt++) {
      UlRunOutcome end;
      std::string diff = compare(source, seed, opt, 3, &end);
      ends[endclass(end)]++;
      if (diff.empty()) continue;
      failures += diff != "not compiled";  // a fault of the compiler: the run goes on
      ADD_FAILURE() << "seed " << seed << " -O" << opt << ": " << diff << "\n" << source;
    }
  };
  // The seeds' programs end in turn by themselves and with each of the endings on purpose.
  for (unsigned seed = first; seed < first + count && failures < 5; seed++) run(seed, seed % 4);
  if (longrun) {
    for (auto [err, n] : ends) std::printf("ended with %d: %d\n", err, n);
    return;
  }
  // Every way a run ends is compared: its own end, a division by zero, a subscript out of range
  // (a stack overflow: the directed programs below) and a stop by the step budget. A program's
  // own statements may stop it before its ending: further seeds with the ending that was not
  // met yet take their place.
  const std::pair<int, int> classes[] = {{ULI_ERR_NONE, UlGen::kEndOwn},
                                         {ULI_ERR_DIVZERO, UlGen::kEndDivZero},
                                         {ULI_ERR_SUBSCRIPT, UlGen::kEndSubscript},
                                         {kBudgetStop, UlGen::kEndEndless}};
  unsigned seed = first + count;
  for (auto [cls, ending] : classes) {
    for (int tries = 0; ends[cls] == 0 && tries < 32 && failures < 5; tries++) run(seed++, ending);
    EXPECT_GT(ends[cls], 0) << "no program ended with " << cls;
  }
}

// Wide programs (multi-dimensional int, double and string arrays, struct members, strings moved
// and compared), both levels, with budgets: the expression statements and their fallbacks. The
// long run's variables choose the seeds here too.
TEST_F(UlFuseSame, WideProgramsRunTheSameOpcodeByOpcode) {
  // Seeds 49 to 60 reach a subscript error (a seed gives the same program in every build).
  const unsigned first = envnum("VUX_ULSAME_FIRST", 49), count = envnum("VUX_ULSAME_PROGRAMS", 12);
  std::map<int, int> ends;
  int failures = 0;
  for (unsigned seed = first; seed < first + count && failures < 5; seed++) {
    UlGen gen(seed, true);
    gen.wide = true;
    const std::string source = gen.program();
    for (int opt = 0; opt < 2; opt++) {
      UlRunOutcome end;
      std::string diff = compare(source, seed, opt, 3, &end);
      ends[end.err]++;
      if (diff.empty()) continue;
      failures++;
      ADD_FAILURE() << "seed " << seed << " -O" << opt << ": " << diff << "\n" << source;
    }
  }
  if (std::getenv("VUX_ULSAME_PROGRAMS")) {
    for (auto [err, n] : ends) std::printf("ended with error %d: %d\n", err, n);
    return;
  }
  // Normal ends and a subscript out of range (the fallback of a statement at its error).
  for (int err : {ULI_ERR_NONE, ULI_ERR_SUBSCRIPT})
    EXPECT_GT(ends[err], 0) << "no program ended with error " << err;
}

// The shapes that the generator makes rarely, at both levels: recursion to the stack limit
// through the call and return forms (-O0: optimised code drops the locals that fill the stack),
// the largest subscript and the first beyond it, int overflow, zero divisors in statements and
// in returns, for loops stepped by a variable (also one the body changes or a double).
TEST_F(UlFuseSame, DirectedProgramsRunTheSameOpcodeByOpcode) {
  struct Case {
    const char *name, *source;
    int err;
    // -O0 only and without budgets: programs that fill the stack or an array of a million
    // elements take long under the sanitizers.
    bool heavy = false;
  };
  const Case cases[] = {
      {"recursion_to_the_limit",
       "int rec(int n, int acc)\n{\n"
       "  int l0, l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, l11, l12, l13, l14, l15, l16, l17;\n"
       "  int l18, l19, l20, l21, l22, l23, l24, l25, l26, l27, l28, l29, l30, l31, l32, l33;\n"
       "  if (n <= 0) return acc;\n  return rec(n - 1, acc + n);\n}\n"
       "void main()\n{\n  printf(\"%d\\n\", rec(1000, 0));\n"
       "  printf(\"%d\\n\", rec(1000000, 0));\n}\n",
       ULI_ERR_OVERFLOW, true},
      {"largest_subscript",
       "int a[];\nvoid main()\n{\n  int i = 1048574, x;\n  a[i + 1] = 7;\n  x = a[i + 1];\n"
       "  a[i] = a[i + 1] + x;\n  printf(\"%d %d\\n\", x, a[i]);\n  a[i + 2] = 1;\n}\n",
       ULI_ERR_SUBSCRIPT, true},
      {"negative_subscript",
       "void main()\n{\n  int a[], i = 0, x = 4;\n  a[0] = 1;\n  if (a[i] < a[i + 1]) x++;\n"
       "  printf(\"%d\\n\", x);\n  x = a[i - 1];\n}\n",
       ULI_ERR_SUBSCRIPT},
      {"overflow_wraps",
       "int f(int a, int b)\n{\n  return a * 31 + b;\n}\nvoid main()\n{\n"
       "  int x = 2147483647, y = 1;\n  x = x + y;\n  y = f(x, -1);\n  x++;\n"
       "  printf(\"%d %d\\n\", x, y);\n}\n",
       ULI_ERR_NONE},
      {"divide_by_zero_in_return",
       "int f(int a, int b)\n{\n  return a % b;\n}\nvoid main()\n{\n  int x = 7, y = 0;\n"
       "  printf(\"%d\\n\", f(x, 2));\n  printf(\"%d\\n\", f(x, y));\n}\n",
       ULI_ERR_DIVZERO},
      {"budget_out_in_a_callback",  // the sort passes over the failed compare calls
       "int cmp(int a, int b)\n{\n  return b - a;\n}\nvoid main()\n{\n  int w[], i;\n"
       "  for (i = 0; i < 30; i++)\n    w[i] = i * 7 % 30;\n  quicksort(w, 30, cmp);\n"
       "  printf(\"%d %d\\n\", w[0], w[29]);\n}\n",
       ULI_ERR_NONE},
      {"divide_by_zero_in_statement",
       "void f(int y)\n{\n  int x = 7, z;\n  z = x / (y + 1);\n  printf(\"%d\\n\", z);\n"
       "  z = x / y;\n}\nvoid main()\n{\n  f(0);\n}\n",
       ULI_ERR_DIVZERO},
      {"element_arguments",  // arguments pushed by one step, the last one out of range
       "int f(int a, string s, double d)\n{\n  return a + strlen(s) + d;\n}\nvoid main()\n{\n"
       "  int m[][], i, j, n = 0;\n  string sa[];\n  double dm[][];\n"
       "  for (i = 0; i < 3; i++)\n    for (j = 0; j < 3; j++) {\n      m[i][j] = i * 3 + j;\n"
       "      dm[i][j] = i - j * 0.5;\n    }\n  sa[0] = \"pear\";\n  sa[1] = \"apple\";\n"
       "  sa[2] = \"fig\";\n  for (i = 0; i < 3; i++)\n    for (j = 0; j < 3; j++) {\n"
       "      if (strcmp(sa[i], sa[j]) > 0)\n        n++;\n"
       "      n = n + f(m[i][j] * 2, sa[(i + j) % 3], dm[j][i]);\n    }\n"
       "  printf(\"%d %s %d %g\\n\", n, strextract(sa[1], m[0][1], m[1][0] - 1), "
       "strlen(sa[m[0][2]]), dm[2][1] + dm[1][2]);\n"
       "  printf(\"%d\\n\", f(m[i - 4][0], sa[i - 1], dm[0][0]));\n}\n",
       ULI_ERR_SUBSCRIPT},
      {"string_and_double_statements",  // forms for ints that meet strings and doubles
       "void main()\n{\n  string a[], t;\n  double d[];\n  int i, j, n = 0;\n"
       "  for (i = 0; i < 6; i++) {\n    sprintf(a[i], \"k%d\", i * 7 % 6);\n"
       "    d[i] = i * 0.5;\n  }\n  for (i = 1; i < 6; i++) {\n    t = a[i];\n    j = i - 1;\n"
       "    while (j >= 0 && strcmp(a[j], t) > 0) {\n      a[j + 1] = a[j];\n      j--;\n"
       "    }\n    a[j + 1] = t;\n  }\n  for (i = 0; i < 5; i++) {\n    d[i] = d[i + 1];\n"
       "    if (d[i] > d[i + 1])\n      n++;\n    if (a[i] < a[i + 1])\n      n++;\n  }\n"
       "  printf(\"%d %s %s %g\\n\", n, a[0], a[5], d[4]);\n  d[i - 9] = 1.0;\n}\n",
       ULI_ERR_SUBSCRIPT},
      {"for_steps_by_variables",  // v = v + w and v - w with the loop's condition as one step
       "int g;\nvoid main()\n{\n  int i, j, k = 3, n = 0, a[];\n  double d = 1.5;\n"
       "  for (i = 2; i < 6; i++)\n    for (j = i * i; j <= 40; j += i)\n      a[j] = i;\n"
       "  for (j = 40; j > 0; j = j - k) {\n    n = n + a[j];\n    if (j == 19)\n      k = 5;\n"
       "  }\n  for (g = 1; g < 1000; g = g + g)\n    n++;\n"
       "  for (j = 0; j < 9; j += 4)\n    n = n * 3 + j;\n"
       "  for (j = 2147483640; j > 0; j += k)\n    n++;\n"
       "  for (j = 0; j < 5; j += d)\n    n++;\n"
       "  for (i = 0; i < 3; i++)\n    for (j = i; j < 9; j += i)\n      n = n + 1 / i;\n}\n",
       ULI_ERR_DIVZERO},
  };
  for (const Case &c : cases)
    for (int opt = 0; opt < (c.heavy ? 1 : 2); opt++) {
      SCOPED_TRACE(std::string(c.name) + " -O" + std::to_string(opt));
      UlRunOutcome end;
      EXPECT_EQ(compare(c.source, 7, opt, c.heavy ? -1 : 2, &end), "");
      EXPECT_EQ(end.err, c.err);
    }
}

// String comparisons by strcmp, namestrcmp and numstrcmp in conditions and stores (compared in
// place by an expression statement) give the function's result, also with a char argument;
// a host that puts a handler of its own in the place of one has its handler called.
int fivecmp(UliProgram *, UliCell *res) {
  uli_setint(res, 5);
  return 0;
}
TEST_F(UlFuseSame, StringComparisonsInStatementsAreTheFunctions) {
  const std::string source =
      "void main()\n{\n  string sa[], t = \"b\";\n  int x = 0, y;\n  char c = 'b';\n"
      "  sa[0] = \"a10\";\n  sa[1] = \"A9\";\n  sa[2] = \"b\";\n"
      "  if (strcmp(sa[0], t) < 0)\n    x = x + 1;\n"
      "  if (namestrcmp(sa[1], \"a9\") == 0)\n    x = x + 10;\n"
      "  y = numstrcmp(sa[0], \"a9\") * 3 + strcmp(c, sa[2]) + strcmp(sa[1], t) * 100;\n"
      "  printf(\"%d %d\\n\", x, y);\n}\n";
  for (int opt = 0; opt < 2; opt++) {
    SCOPED_TRACE(opt);
    ASSERT_EQ(ul_compile(source, dir.file("p.opk"), db, opt), 0);
    const UliHandler own = uli_gethandler(sf("strcmp"));
    for (const bool replaced : {false, true}) {
      if (replaced) uli_sethandler(sf("strcmp"), fivecmp);
      for (const bool single : {false, true}) {
        UlRunOutcome o = ul_runway(db, single, -1);
        EXPECT_EQ(o.rc, 0);
        EXPECT_EQ(o.out, replaced ? "10 508\n" : "11 -97\n") << single;
      }
    }
    uli_sethandler(sf("strcmp"), own);
  }
}

}  // namespace
