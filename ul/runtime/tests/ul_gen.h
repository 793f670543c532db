// Random User Language programs of a fixed seed, for the tests that run one program two ways and
// compare (optimised and unoptimised code; every opcode alone and the interpreter's fused
// sequences and statement forms).
//
// Plain programs: int globals, functions with parameters and locals, assignments, compound
// assignments, increments, if/else, bounded for loops, switch with fall-through and break,
// calls of earlier functions, and expressions of every int operator (divisors are non-zero
// constants); every function prints what it computes. They never stop with a run-time error.
//
// Rich programs (UlGen::rich) add, on the same skeleton: double, char, string and array locals
// and globals (a function's array of int, double or char elements, filled at its start);
// comparisons of every kind between mixed types, strings included; element reads and stores
// with subscripts v, v + 1, v - 1, constants, unchecked variables (negative or past the end),
// the largest subscript and the first beyond it; loops over the array in the shapes of sorting,
// counting and copying; ++ and -- of every variable and of elements; every compound assignment;
// division and remainder by variables that may be zero; constants at the ends of the int range
// (the arithmetic wraps); string assignments and appends of texts, chars and the string itself,
// chars read from and written into strings; short functions of one to eight int parameters that
// return an expression of up to five terms and + - * / %, called with variable and constant
// arguments, h0 also as the compare function of a sort of an array; two-operand assignments
// (also v = v op w); a recursive function called with a small depth and, rarely (deep), with
// one that overflows the stack; deep programs also end with a recursion to the stack limit
// through random statements (dive). Rich programs may stop with a run-time error.
//
// Wide programs (UlGen::wide, on rich ones) add two- and three-dimensional int arrays, a
// two-dimensional double array, one- and two-dimensional string arrays and a global array of
// structs (int, double and string members), read and written in expressions, comparisons and
// stores of every kind, with subscripts mostly in range and sometimes past the filled elements
// or outside the range; strings moved between variables, elements and members and compared
// (by the comparison operators and by strcmp, namestrcmp and numstrcmp); values moved between
// neighbouring elements as sorting and shifting move them.
// The random choices of rich programs that are not wide stay as they were.
//
// Endings (UlGen::ending): main ends, after everything above, with a division by zero, a
// subscript out of range or a loop that never ends (a step budget stops it), so that a test
// meets each way a run can end whatever the seeds give; they draw nothing from the seed, so the
// program before them is the same as without.
//
// The parts of a program are drawn in the order they are written: a text made of several drawn
// parts is put together with cat, whose list is evaluated from left to right (the order of the
// operands of a chain of + is the compiler's), so a seed gives the same program in every build.
#pragma once

#include <initializer_list>
#include <random>
#include <string>

struct UlGen {
  std::mt19937 rng;
  int nfunc = 0;
  bool rich = false;
  bool deep = false;  // rich: calls of the recursive function may overflow the stack
  int nshort = 0;     // rich: short functions h0.. and their parameter counts
  int hparams[5] = {};
  bool near = false;  // rich: small subscripts only (statements of every recursion level)
  bool wide = false;  // rich: multi-dimensional, string and struct arrays (see above)
  bool inf = false;   // wide: the statement is one of a function f0.. (which has those arrays)
  enum Ending { kEndOwn, kEndDivZero, kEndSubscript, kEndEndless };
  int ending = kEndOwn;  // how main ends after its last output
  explicit UlGen(unsigned seed, bool rich = false) : rng(seed), rich(rich) {}
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  std::string num(int v) { return std::to_string(v); }
  // The parts one after the other, drawn in the order of the list.
  static std::string cat(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string &p : parts) s += p;
    return s;
  }

  std::string var() {
    static const char *const vars[] = {"a", "b", "x", "y", "z", "g0", "g1", "g2"};
    if (rich && pick(4) == 0) {
      static const char *const others[] = {"d", "c", "gd", "gc", "t"};
      return others[pick(5)];
    }
    return vars[pick(8)];
  }
  // An int variable of the function (a parameter or a local that loops leave alone).
  std::string ivar() {
    static const char *const vars[] = {"a", "b", "x", "y", "z", "t", "g0", "g2"};
    return vars[pick(8)];
  }
  // Rich: the array of an element access: the function's own or the global one.
  std::string arr() { return pick(3) ? "la" : "ga"; }
  // Rich: a subscript: mostly within the filled elements, rarely one that may lie anywhere (a
  // variable as it stands, negative or far past the end) or at the end of the range.
  std::string sub() {
    switch (pick(32)) {
      case 0:
      case 1:
      case 2: return "m";
      case 3:
      case 4: return "(m + 1)";
      case 5:
      case 6: return "(m - 1)";
      case 7:
      case 8:
      case 9: return num(pick(8));
      case 10:
      case 11:
      case 12: return "(" + ivar() + " & 7)";
      case 13:
        if (near) return "(" + ivar() + " & 7)";
        return pick(3) ? ivar() : cat({"(", ivar(), pick(2) ? " + 1)" : " - 1)"});
      case 14:
        if (!near && pick(4) == 0) {
          static const char *const far[] = {"1048575", "1048576", "-1", "(1048575 + m)"};
          return far[pick(4)];
        }
        return "(m & 3)";
      default: return "(" + ivar() + " & 3)";
    }
  }
  std::string elem() { return cat({arr(), "[", sub(), "]"}); }
  std::string bigconst() {
    static const char *const k[] = {"2147483647", "(-2147483647 - 1)", "65536", "1048575",
                                    "-1",         "(2147483647 * 3)"};
    return k[pick(6)];
  }
  std::string shortcall() {
    int h = pick(nshort);
    std::string s = "h" + num(h) + "(";
    for (int i = 0; i < hparams[h]; i++) {
      int k = pick(8);
      s += (i ? ", " : "") + (k < 5 ? ivar() : k < 7 ? num(pick(9) - 4) : var());
    }
    return s + ")";
  }

  std::string expr(int depth) {
    int k = depth <= 0 ? pick(2) : pick(rich ? 19 : 12);
    switch (k) {
      case 0: return std::to_string(pick(7) - 2);
      case 1: return var();
      case 2: {
        static const char *const ops[] = {
            "+", "-", "*", "&", "|", "^", "==", "!=", "<", "<=", ">", ">=", "&&", "||"};
        return cat({"(", expr(depth - 1), " ", ops[pick(14)], " ", expr(depth - 1), ")"});
      }
      case 3: return cat({"(", expr(depth - 1), pick(2) ? " / " : " % ", num(pick(5) + 1), ")"});
      case 4: return cat({"(", expr(depth - 1), pick(2) ? " << " : " >> ", num(pick(4)), ")"});
      case 5: return cat({pick(2) ? "-" : pick(2) ? "!" : "~", "(", expr(depth - 1), ")"});
      case 6:
        return cat({"(", expr(depth - 1), " ? ", expr(depth - 1), " : ", expr(depth - 1), ")"});
      case 7:
        if (nfunc > 0)
          return cat({"f", num(pick(nfunc)), "(", expr(depth - 1), ", ", expr(depth - 1), ")"});
        return var();
      case 12: return elem();
      case 13: return cond();
      case 14:
        // A divisor that may be zero (mostly kept odd).
        return cat({"(", expr(depth - 1), pick(2) ? " / " : " % ",
                    pick(4) ? "(" + ivar() + " | 1)" : ivar(), ")"});
      case 15: return shortcall();
      case 16: return bigconst();
      case 17: return cat({"(", var(), " ", pick(2) ? "+" : "*", " ", bigconst(), ")"});
      case 18: return cat({"(", elem(), pick(2) ? " + " : " - ", elem(), ")"});
      default: return cat({"(", var(), " + ", num(pick(3)), ")"});
    }
  }
  // Rich: a comparison of two operands of the shapes the interpreter decodes, of any types.
  std::string cond() {
    static const char *const rel[] = {"<", "<=", "==", "!=", ">=", ">"};
    std::string r = rel[pick(6)];
    auto operand = [this]() -> std::string {
      switch (pick(7)) {
        case 0: return var();
        case 1: return ivar();
        case 2: return num(pick(7) - 3);
        case 3: return elem();
        case 4: return cat({"(", ivar(), pick(2) ? " + " : " - ", ivar(), ")"});
        case 5: return pick(2) ? "d" : "c";
        default: return cat({"(", ivar(), " * ", ivar(), ")"});
      }
    };
    if (pick(8) == 0) {
      static const char *const texts[] = {"s", "gs", "\"ab\"", "\"\""};
      return "(s " + r + " " + texts[pick(4)] + ")";
    }
    return cat({"(", operand(), " ", r, " ", operand(), ")"});
  }

  // Wide: a subscript of the small arrays (3 elements per dimension filled): mostly in range,
  // rarely past the filled elements or outside the range.
  std::string wsub() {
    switch (pick(32)) {
      case 0:
      case 1: return "m";
      case 2:
      case 3: return "(" + ivar() + " & 1)";
      case 4: return "(m + 2)";
      case 5: return pick(8) ? "3" : pick(2) ? "-1" : "1048576";
      case 6: return pick(4) ? "2" : ivar();
      default: return num(pick(3));
    }
  }
  std::string wsubs(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += "[" + wsub() + "]";
    return s;
  }
  // Wide: an int-valued operand, a double-valued one, a string-valued one.
  std::string wint() {
    switch (pick(6)) {
      case 0: return "m2" + wsubs(2);
      case 1: return "m3" + wsubs(3);
      case 2: return "gpt[" + wsub() + "].x";
      case 3: return ivar();
      case 4: return num(pick(9) - 4);
      default: return cat({"(", ivar(), " - m2", wsubs(2), ")"});
    }
  }
  std::string wdbl() {
    switch (pick(5)) {
      case 0: return "dm" + wsubs(2);
      case 1: return "gpt[" + wsub() + "].y";
      case 2: return "d";
      case 3: return num(pick(7) - 3) + ".25";
      default: return "(dm" + wsubs(2) + " * 0.5)";
    }
  }
  std::string wstr() {
    switch (pick(6)) {
      case 0: return "sa[" + wsub() + "]";
      case 1: return "sm" + wsubs(2);
      case 2: return "gpt[" + wsub() + "].s";
      case 3: return "s";
      case 4: return "\"ab\"";
      default: return "gs";
    }
  }
  // Wide: a binary operation on two int operands (a divisor is a variable, which may be zero,
  // or odd: a constant zero divisor is refused by the compiler).
  std::string wbin(int nops) {
    static const char *const ops[] = {" + ", " - ", " * ", " / ", " % ", " & ", " << "};
    const int o = pick(nops);
    const std::string right =
        o == 3 || o == 4 ? (pick(2) ? ivar() : "(" + wint() + " | 1)") : wint();
    return cat({wint(), ops[o], right});
  }
  std::string wide_stmt(const std::string &ind) {
    static const char *const rel[] = {" < ", " <= ", " == ", " != ", " >= ", " > "};
    switch (pick(9)) {
      case 8: {
        // A for loop counting up or down by one (or, to a limit of one term, by two), its
        // variable a local or a global, to a limit of one or two terms (stopped early: the
        // limit may lie anywhere).
        static const char *const limits[] = {"t - 1", "y + x", "t - 1 - x", "3", "y"};
        const int li = pick(5);
        const std::string lim = limits[li];
        const std::string v = pick(4) ? "m" : "g2";
        const bool up = pick(2);
        const std::string step = li >= 3 ? (up ? " += 2" : " -= 2") : (up ? "++" : "--");
        return ind + "for (" + v + " = " + (up ? "0; " : "4; ") + v + (up ? " < " : " >= ") + lim +
               "; " + v + step + ") {\n" + ind + "  if (" + v + " > 5 || " + v + " < -5)\n" + ind +
               "    break;\n" + ind + "  x = x + " + v + ";\n" + ind + "}\n";
      }
      case 0: return cat({ind, ivar(), " = ", wbin(7), ";\n"});
      case 1: {
        std::string e = cat({wdbl(), pick(2) ? " + " : " * ", wdbl(), " - ", wint()});
        switch (pick(3)) {
          case 0: return cat({ind, "d = ", e, ";\n"});
          case 1: return cat({ind, "dm", wsubs(2), " = ", e, ";\n"});
          default: return cat({ind, "gpt[", wsub(), "].y = ", e, ";\n"});
        }
      }
      case 2: return cat({ind, pick(2) ? "m2" + wsubs(2) : "m3" + wsubs(3), " = ", wbin(5), ";\n"});
      case 3: {
        if (pick(4) == 0) {
          // Moves of a value between neighbouring elements and a variable, as sorting and
          // shifting write them (la holds ints, doubles or chars), and into itself.
          static const char *const moves[] = {"sa[m + 1] = sa[m];\n",
                                              "sa[m] = sa[m + 1];\n",
                                              "sa[m - 1] = sa[m];\n",
                                              "s = sa[m];\n",
                                              "sa[m + 1] = s;\n",
                                              "sa[m] = sa[m];\n",
                                              "s = s;\n",
                                              "la[m + 1] = la[m];\n",
                                              "d = dm[m][1];\n"};
          return ind + moves[pick(9)];
        }
        const std::string src = wstr();
        switch (pick(4)) {
          case 0: return cat({ind, "sa[", wsub(), "] = ", src, ";\n"});
          case 1: return cat({ind, "sm", wsubs(2), " = ", src, ";\n"});
          case 2: return cat({ind, "gpt[", wsub(), "].s = ", src, ";\n"});
          default: return ind + "s = " + src + ";\n";
        }
      }
      case 4:
        if (pick(3) == 0) {
          static const char *const cmps[] = {"strcmp(", "namestrcmp(", "numstrcmp("};
          // A char or a missing element as an argument: the comparison runs as the call.
          auto arg = [this]() -> std::string { return pick(6) ? wstr() : pick(2) ? "c" : "sa[9]"; };
          const std::string call = cat({cmps[pick(3)], arg(), ", ", arg(), ")"});
          if (pick(2)) return cat({ind, ivar(), " = ", call, " * 3 + ", wint(), ";\n"});
          return cat({ind, "if (", call, rel[pick(6)], num(pick(3) - 1), ") ", ivar(), "++;\n"});
        }
        return cat({ind, "if (", wstr(), rel[pick(6)], wstr(), ") ", ivar(), "++;\n"});
      case 5:
        return cat({ind, "if (", wdbl(), rel[pick(6)], pick(2) ? wdbl() : wint(), ")\n", ind,
                    "  d = d - 1.5;\n", ind, "else\n", ind, "  ", ivar(), " = ", wint(), ";\n"});
      case 6: return cat({ind, "gpt[", wsub(), "].x = ", wbin(3), ";\n"});
      default: return cat({ind, "if (", wint(), rel[pick(6)], wint(), ") ", ivar(), " = x - 1;\n"});
    }
  }

  std::string stmt(int depth, const std::string &ind) {
    if (wide && inf && pick(3) == 0) return wide_stmt(ind);
    int k = depth <= 0 ? pick(rich ? 5 : 3) : pick(rich ? 18 : 9);
    if (rich && depth <= 0 && k >= 3) k += 6;  // the rich statements without nesting
    std::string v = var();
    switch (k) {
      case 0: return ind + v + " = " + expr(2) + ";\n";
      case 1: return cat({ind, v, pick(2) ? " += " : " -= ", expr(1), ";\n"});
      case 2: return ind + v + (pick(2) ? "++" : "--") + ";\n";
      case 3:
        return cat({ind, "if (", rich && pick(2) ? cond() : expr(2), ")\n",
                    stmt(depth - 1, ind + "  "), ind, "else\n", stmt(depth - 1, ind + "  ")});
      case 4:
        return cat({ind, "if (", expr(1), ") {\n", stmt(depth - 1, ind + "  "),
                    stmt(depth - 1, ind + "  "), ind, "}\n"});
      case 5: {
        // Each nesting depth has a loop variable of its own, which no statement assigns.
        std::string c = depth == 2 ? "i" : depth == 1 ? "j" : "k";
        return cat({ind, "for (", c, " = 0; ", c, " < ", num(pick(4)), "; ", c, "++) {\n",
                    stmt(depth - 1, ind + "  "), ind, "}\n"});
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
      case 8: return cat({ind, "if (", expr(1), ") return ", expr(1), ";\n"});
      case 9: {
        // Element stores: an expression, a variable, a constant, another element.
        std::string val = pick(4) == 0   ? expr(1)
                          : pick(3) == 0 ? var()
                          : pick(2)      ? num(pick(9) - 4)
                                         : elem();
        return ind + elem() + " = " + val + ";\n";
      }
      case 10: {
        static const char *const ops[] = {
            "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "|=", "^="};
        int o = pick(10);
        std::string rhs = o == 3 || o == 4 ? (pick(3) ? num(pick(5) + 1) : ivar()) : expr(1);
        return ind + (pick(3) ? v : elem()) + " " + ops[o] + " " + rhs + ";\n";
      }
      case 11: {
        std::string target = pick(3) ? v : elem();
        switch (pick(4)) {
          case 0: return ind + target + "++;\n";
          case 1: return ind + target + "--;\n";
          case 2: return ind + "++" + target + ";\n";
          default: return ind + ivar() + " = " + target + "++;\n";
        }
      }
      case 12: {
        // Strings: assignments, appends of texts, chars and the string itself (kept short).
        std::string str = pick(3) ? "s" : "gs";
        switch (pick(8)) {
          case 0: return ind + str + " = \"" + std::string(1, 'a' + pick(26)) + "\";\n";
          case 1: return ind + str + " = " + str + " + \"xy\";\n";
          case 2: return ind + str + " = " + str + " + " + (pick(2) ? "c" : "gc") + ";\n";
          case 3:
            return ind + "if (strlen(" + str + ") < 40) " + str + " = " + str + " + " + str + ";\n";
          case 4: return ind + str + " += \"z\";\n";
          case 5: return ind + "s = gs + s;\n";
          case 6: return cat({ind, pick(2) ? "c" : "gc", " = ", str, "[", sub(), "];\n"});
          default: return cat({ind, str, "[", sub(), "] = ", pick(2) ? "c" : "gc", ";\n"});
        }
      }
      case 13: {
        // A loop over the filled elements in the shapes of sorting, counting and copying.
        std::string body;
        switch (pick(6)) {
          case 0:
            body = ind + "  if (la[m] > la[m + 1]) {\n" + ind + "    t = la[m];\n" + ind +
                   "    la[m] = la[m + 1];\n" + ind + "    la[m + 1] = t;\n" + ind + "  }\n";
            break;
          case 1: body = ind + "  if (la[m]) " + ivar() + "++;\n"; break;
          case 2: body = ind + "  la[m] = " + ivar() + " + m;\n"; break;
          case 3: body = cat({ind, "  ", ivar(), " = ", ivar(), " + la[m];\n"}); break;
          case 4: body = ind + "  la[m + 1] = la[m];\n"; break;
          default: body = cat({ind, "  if (", cond(), ") ", ivar(), " = ", ivar(), " - m;\n"});
        }
        return ind + "for (m = 0; m < " + num(pick(7)) + "; m++)\n" + ind + "{\n" + body + ind +
               "}\n";
      }
      case 14:
        if (pick(4) == 0)  // h0 called back by the sort (on elements of any type)
          return cat(
              {ind, "t = quicksort(", arr(), ", ", pick(2) ? num(pick(8)) : "(x & 7)", ", h0);\n"});
        return cat({ind, ivar(), " = ", shortcall(), ";\n"});
      case 15:
        return cat({ind, ivar(), " = rec(", deep && pick(8) == 0 ? "1000000" : num(pick(20)), ", ",
                    ivar(), ");\n"});
      case 16: return ind + v + " = " + cond() + ";\n";
      default: {
        // Two-operand assignments, also of the form v = v op w.
        static const char *const ops[] = {" + ", " - ", " * "};
        std::string dst = ivar(), w = pick(2) ? ivar() : num(pick(9) - 4);
        return cat({ind, dst, " = ", pick(2) ? dst : ivar(), ops[pick(3)], w, ";\n"});
      }
    }
  }

  // Rich: short functions h0.. (one to eight int parameters, an expression of up to five terms
  // and + - * / %, sometimes an early return) and the recursive rec.
  std::string shortfuncs() {
    std::string s;
    nshort = 2 + pick(4);
    static const char *const params[] = {"p", "q", "r", "u", "v", "w", "e", "o"};
    for (int h = 0; h < nshort; h++) {
      // h0 has two parameters: it serves as a sort's compare function too.
      int n = hparams[h] = h == 0 ? 2 : pick(4) ? 1 + pick(3) : 4 + pick(5);
      s += "int h" + num(h) + "(";
      for (int i = 0; i < n; i++) s += std::string(i ? ", " : "") + "int " + params[i];
      s += ")\n{\n";
      auto term = [&]() -> std::string {
        int k = pick(6);
        return k < 3 ? params[pick(n)] : k < 5 ? num(pick(40) - 5) : "g1";
      };
      if (pick(3) == 0) s += cat({"  if (p < ", term(), ") return p - ", term(), ";\n"});
      std::string e = pick(3) ? params[pick(n)] : term();
      static const char *const ops[] = {" + ", " - ", " * ", " / ", " % "};
      for (int i = pick(5); i > 0; i--) {
        int o = pick(5);
        // A divisor: a constant other than zero or a parameter (which may be zero).
        e += ops[o] + (o < 3 ? term() : pick(3) ? num(pick(7) + 1) : params[pick(n)]);
      }
      s += "  return " + e + ";\n}\n";
    }
    // rec's locals fill the stack in fewer levels (a deep call reaches the limit sooner).
    s += "int rec(int n, int acc)\n{\n  int ";
    for (int i = 0; i < 40; i++) s += (i ? ", l" : "l") + num(i);
    return s + ";\n  if (n <= 0) return acc;\n  return rec(n - 1, acc + n);\n}\n";
  }

  // Rich and deep: dive, whose random statements run at every level of a recursion that
  // overflows the stack; its locals (a random number) make the stack full at some opcode of
  // those statements, a different one from program to program.
  std::string dive() {
    std::string s = "int dive(int n, int a)\n{\n  int i, j, k, x, y = 1, z, m, t, b";
    for (int i = 200 + pick(100); i > 0; i--) s += ", l" + num(i);
    s += ";\n  double d = 0.5;\n  char c = 'x';\n  string s = \"s\";\n  int la[];\n"
         "  la[0] = n;\n  la[1] = a;\n  la[2] = 3;\n";
    near = true;  // a large array at each of thousands of levels would take all memory
    for (int k = 2 + pick(4); k > 0; k--) s += stmt(1, "  ");
    near = false;
    return s + "  if (n <= 0) return a + x;\n  return dive(n - 1, x + a);\n}\n";
  }

  std::string program() {
    std::string s = "int g0, g1 = 3, g2;\n";
    if (wide) s += "struct pt {\n  int x;\n  double y;\n  string s;\n};\nstruct pt gpt[];\n";
    if (rich) {
      s += cat({"double gd = ", num(pick(9) - 4), ".5;\nchar gc = '",
                std::string(1, 'a' + pick(26)), "';\nint ga[];\nstring gs = \"g\";\n"});
      s += shortfuncs();
      if (deep) s += dive();
    }
    int n = 3 + pick(4);
    for (nfunc = 0; nfunc < n; nfunc++) {
      s += "int f" + std::to_string(nfunc) +
           "(int a, int b)\n{\n  int i, j, k, x, y = " + std::to_string(pick(5)) +
           ", z;\n  x = 1;\n  z = a;\n";
      if (rich) {
        static const char *const types[] = {"int", "int", "double", "char"};
        s += cat({"  int m, t;\n  double d = ", num(pick(9) - 4), ".25;\n  char c = '",
                  std::string(1, 'A' + pick(26)), "';\n  string s = \"s\";\n  ", types[pick(4)],
                  " la[];\n  for (m = 0; m < 6; m++)\n    la[m] = (m * ", num(pick(9) + 1), " + ",
                  num(pick(9)), ") % 7;\n  t = m;\n  m = 1;\n"});
        if (nfunc == 0) s += "  for (m = 0; m < 4; m++)\n    ga[m] = m * 3;\n  m = 1;\n";
      }
      if (wide)
        s += "  int m2[][], m3[][][];\n  double dm[][];\n  string sa[], sm[][];\n"
             "  sa[0] = \"ab\";\n  sa[1] = \"b\";\n  sa[2] = \"\";\n  sa[3] = \"abc\";\n"
             "  for (m = 0; m < 3; m++)\n    for (t = 0; t < 3; t++) {\n"
             "      m2[m][t] = (m * 3 + t) % 5;\n      dm[m][t] = m * 0.5 - t;\n"
             "      m3[m][t][m] = m + t;\n      sm[m][t] = sa[(m + t) % 4];\n    }\n"
             "  t = m;\n  m = 1;\n";
      inf = true;
      for (int k = 0; k < 4 + pick(rich ? 8 : 4); k++) s += stmt(2, "  ");
      inf = false;
      s += "  printf(\"f" + std::to_string(nfunc) + " %d %d %d %d\\n\", x, y, z, g0);\n";
      if (rich) s += "  printf(\"%g %d %s %g %d\\n\", d, c, s, la[0] + la[1] + la[2], la[5]);\n";
      if (wide)
        s += "  printf(\"%d %d %g %s %s %s %s\\n\", m2[0][0] + m2[1][1] + m2[2][2], m3[1][0][1] + "
             "m3[2][2][2], dm[0][1] + dm[2][2], sa[0], sa[3], sm[1][2], sm[2][0]);\n";
      s += "  return " + expr(2) + ";\n}\n";
    }
    s += "void main()\n{\n";
    if (wide)
      s += "  int i;\n  for (i = 0; i < 3; i++) {\n    gpt[i].x = i * 7;\n    gpt[i].y = i - 0.5;\n"
           "    gpt[i].s = gs;\n  }\n";
    // The zero and the subscript come from an element, which the optimiser does not follow.
    if (ending != kEndOwn) s += "  int e, ez[];\n  ez[0] = 0;\n  ez[1] = -1;\n";
    for (int f = 0; f < n; f++)
      s += cat(
          {"  printf(\"%d\\n\", f", num(f), "(", num(pick(9) - 3), ", ", num(pick(5)), "));\n"});
    if (rich) s += "  printf(\"%g %c %s %d\\n\", gd, gc, gs, ga[0] + ga[3]);\n";
    if (wide)
      s += "  printf(\"%d %g %s %d %g %s\\n\", gpt[0].x, gpt[1].y, gpt[2].s, gpt[2].x, gpt[0].y, "
           "gpt[1].s);\n";
    if (deep) s += "  printf(\"%d\\n\", dive(1000000, 1));\n";
    s += "  printf(\"%d %d %d\\n\", g0, g1, g2);\n";
    switch (ending) {
      case kEndDivZero: s += "  e = ez[0];\n  g1 = g1 / e;\n"; break;
      case kEndSubscript: s += "  e = ez[1];\n  ez[e] = 1;\n"; break;
      case kEndEndless: s += "  e = ez[0];\n  while (e == 0)\n    g2++;\n"; break;
      default: break;
    }
    return s + "}\n";
  }
};
