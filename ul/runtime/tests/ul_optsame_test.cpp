// Optimised and unoptimised programs compute the same: every end-to-end program in tests/ul is
// compiled by opk with -O0 and with -O1 into a directory of its own and run there by ulrun; the
// exit codes, the messages (without the code position of a run-time error, which the optimiser
// moves) and every file the program wrote must be equal. A program that stops with a run-time
// error may instead be refused by the optimised compilation with that same error, found by the
// code checks at compile time (a division by a constant zero). Random programs of a fixed set
// of seeds are compared the same way. Design database files that a
// program writes carry the time of writing: of those only the size is compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <regex>

#include "../../../tools/common/tests/ctl_testrun.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  ctltest::RunResult compile, run;
  std::map<std::string, std::string> files;  // written by the program
};

Outcome build(const std::string &dir, const std::string &src, const std::string &name,
              const char *level) {
  fs::create_directories(dir);
  Outcome o;
  o.compile = ctltest::runProgram(dir, "opk", {src, "-cp", name, level, "-ulp", "p.vdb"});
  if (o.compile.code != 0) return o;
  o.run = ctltest::runProgram(dir, "ulrun", {"-t", "1362484800", "p.vdb", name});
  for (const auto &e : fs::directory_iterator(dir)) {
    std::string f = e.path().filename().string();
    if (f == "p.vdb" || f == "opk.log" || f[0] == '.') continue;
    std::string data = ctltest::readFile(e.path().string());
    if (data.compare(0, 5, "DTYPE") == 0)
      data = "<database of " + std::to_string(data.size()) + " bytes>";
    o.files[f] = data;
  }
  return o;
}

// Run-time messages without the code position ("UL(  18): ").
std::string positionless(const std::string &s) {
  static const std::regex pos("UL\\( *[0-9]+\\)");
  return std::regex_replace(s, pos, "UL(*)");
}

TEST(UlOptSame, EveryProgramGivesTheSameOutputOptimised) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  ASSERT_TRUE(tst_needprogram("opk") && tst_needprogram("ulrun"));
  std::string dir = std::string(src) + "/ul/runtime/tests/ul";
  std::vector<std::string> names = tst_listfiles(dir, ".opk");
  ASSERT_GE(names.size(), 3u);
  ctltest::TempDir tmp;
  for (const std::string &n : names) {
    SCOPED_TRACE(n);
    std::string file = dir + "/" + n + ".opk";
    Outcome plain = build(tmp.file(n + "-O0"), file, n, "-O0");
    Outcome opt = build(tmp.file(n + "-O1"), file, n, "-O1");
    ASSERT_EQ(plain.compile.code, 0) << plain.compile.out;
    if (opt.compile.code != 0) {
      // Refused at compile time: only for a program that stops with that same error.
      EXPECT_NE(plain.run.code, 0) << opt.compile.out;
      std::string msg = plain.run.out.substr(plain.run.out.rfind("': ") + 3);
      if (!msg.empty() && msg.back() == '\n') msg.pop_back();
      EXPECT_NE(opt.compile.out.find("FEHLER  : " + msg), std::string::npos) << opt.compile.out;
      continue;
    }
    EXPECT_EQ(opt.run.code, plain.run.code);
    EXPECT_EQ(positionless(opt.run.out), positionless(plain.run.out));
    EXPECT_EQ(opt.files, plain.files);
  }
}

// Random programs: int globals, functions with parameters and locals, assignments, compound
// assignments, increments, if/else, bounded for loops, switch with fall-through and break,
// calls of earlier functions, and expressions of every int operator (divisors are non-zero
// constants); every function prints what it computes.
struct Gen {
  std::mt19937 rng;
  int nfunc = 0;
  explicit Gen(unsigned seed) : rng(seed) {}
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  std::string var() {
    static const char *const vars[] = {"a", "b", "x", "y", "z", "g0", "g1", "g2"};
    return vars[pick(8)];
  }
  std::string expr(int depth) {
    int k = depth <= 0 ? pick(2) : pick(12);
    switch (k) {
      case 0: return std::to_string(pick(7) - 2);
      case 1: return var();
      case 2: {
        static const char *const ops[] = {
            "+", "-", "*", "&", "|", "^", "==", "!=", "<", "<=", ">", ">=", "&&", "||"};
        return "(" + expr(depth - 1) + " " + ops[pick(14)] + " " + expr(depth - 1) + ")";
      }
      case 3:
        return "(" + expr(depth - 1) + (pick(2) ? " / " : " % ") + std::to_string(pick(5) + 1) +
               ")";
      case 4:
        return "(" + expr(depth - 1) + (pick(2) ? " << " : " >> ") + std::to_string(pick(4)) + ")";
      case 5: return std::string(pick(2) ? "-" : pick(2) ? "!" : "~") + "(" + expr(depth - 1) + ")";
      case 6:
        return "(" + expr(depth - 1) + " ? " + expr(depth - 1) + " : " + expr(depth - 1) + ")";
      case 7:
        if (nfunc > 0)
          return "f" + std::to_string(pick(nfunc)) + "(" + expr(depth - 1) + ", " +
                 expr(depth - 1) + ")";
        return var();
      default: return "(" + var() + " + " + std::to_string(pick(3)) + ")";
    }
  }
  std::string stmt(int depth, const std::string &ind) {
    int k = depth <= 0 ? pick(3) : pick(9);
    std::string v = var();
    switch (k) {
      case 0: return ind + v + " = " + expr(2) + ";\n";
      case 1: return ind + v + (pick(2) ? " += " : " -= ") + expr(1) + ";\n";
      case 2: return ind + v + (pick(2) ? "++" : "--") + ";\n";
      case 3:
        return ind + "if (" + expr(2) + ")\n" + stmt(depth - 1, ind + "  ") + ind + "else\n" +
               stmt(depth - 1, ind + "  ");
      case 4:
        return ind + "if (" + expr(1) + ") {\n" + stmt(depth - 1, ind + "  ") +
               stmt(depth - 1, ind + "  ") + ind + "}\n";
      case 5: {
        // Each nesting depth has a loop variable of its own, which no statement assigns.
        std::string c = depth == 2 ? "i" : depth == 1 ? "j" : "k";
        return ind + "for (" + c + " = 0; " + c + " < " + std::to_string(pick(4)) + "; " + c +
               "++) {\n" + stmt(depth - 1, ind + "  ") + ind + "}\n";
      }
      case 6: {
        std::string s = ind + "switch (" + expr(1) + " & 3) {\n";
        for (int c = 0; c < 3; c++) {
          s += ind + "  case " + std::to_string(c) + ":\n" + stmt(depth - 1, ind + "    ");
          if (pick(2)) s += ind + "    break;\n";
        }
        return s + ind + "  default:\n" + stmt(depth - 1, ind + "    ") + ind + "}\n";
      }
      case 7: return ind + "printf(\"%d\\n\", " + expr(2) + ");\n";
      default: return ind + "if (" + expr(1) + ") return " + expr(1) + ";\n";
    }
  }
  std::string program() {
    std::string s = "int g0, g1 = 3, g2;\n";
    int n = 3 + pick(4);
    for (nfunc = 0; nfunc < n; nfunc++) {
      s += "int f" + std::to_string(nfunc) +
           "(int a, int b)\n{\n  int i, j, k, x, y = " + std::to_string(pick(5)) +
           ", z;\n  x = 1;\n  z = a;\n";
      for (int k = 0; k < 4 + pick(4); k++) s += stmt(2, "  ");
      s += "  printf(\"f" + std::to_string(nfunc) + " %d %d %d %d\\n\", x, y, z, g0);\n  return " +
           expr(2) + ";\n}\n";
    }
    s += "void main()\n{\n";
    for (int f = 0; f < n; f++)
      s += "  printf(\"%d\\n\", f" + std::to_string(f) + "(" + std::to_string(pick(9) - 3) + ", " +
           std::to_string(pick(5)) + "));\n";
    return s + "  printf(\"%d %d %d\\n\", g0, g1, g2);\n}\n";
  }
};

TEST(UlOptSame, RandomProgramsGiveTheSameOutputOptimised) {
  ASSERT_TRUE(tst_needprogram("opk") && tst_needprogram("ulrun"));
  ctltest::TempDir tmp;
  for (unsigned seed = 1; seed <= 12; seed++) {
    SCOPED_TRACE(seed);
    std::string name = "r" + std::to_string(seed), src = tmp.file(name + ".opk");
    ctltest::writeFile(src, Gen(seed).program());
    Outcome plain = build(tmp.file(name + "-O0"), src, name, "-O0");
    Outcome opt = build(tmp.file(name + "-O1"), src, name, "-O1");
    ASSERT_EQ(plain.compile.code, 0) << plain.compile.out << ctltest::readFile(src);
    ASSERT_EQ(opt.compile.code, 0) << opt.compile.out << ctltest::readFile(src);
    EXPECT_EQ(opt.run.code, plain.run.code);
    EXPECT_EQ(opt.run.out, plain.run.out) << ctltest::readFile(src);
  }
}

}  // namespace
