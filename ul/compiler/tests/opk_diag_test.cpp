// Diagnostics of code generation: every message of statements, expressions, calls, subscripts
// and members with its exact text and line prefix, read in process by the compiler's two passes.
#include <gtest/gtest.h>

#include "opk_testutil.h"

namespace {

using namespace opktest;

// Rows are initialised by position, and the three members share one type, so a reordered or
// inserted member would compile and silently swap source and expected text.
struct Case {
  const char *name;
  const char *source;
  // Complete expected output compared as one string, so message order, line prefixes and the final
  // newline all count. An empty string demands a silent compilation. The text also fixes the
  // expected return code, see check().
  const char *messages;
};

// Adds the table comparison to the directory fixture. The tests below differ just in their rows,
// so a new diagnostic normally needs a new row and no new code.
class Diag : public InDir {
 protected:
  // Compiles one row and compares text and return code. Both comparisons are non-fatal and carry
  // the row's name, so one wrong row reports itself and the remaining rows still run.
  void check(const Case &c) {
    FrontResult r = src(c.source);
    EXPECT_EQ(r.out, c.messages) << c.name;
    // The return code is derived from the expected text, not stored in the row: one "FEHLER"
    // anywhere means -1, while warnings alone or no output mean 0. The row "too many arguments"
    // holds just a WARNUNG and so expects 0; "twenty nested forall loops" has no line prefix but
    // still contains FEHLER and expects -1.
    EXPECT_EQ(r.rc, strstr(c.messages, "FEHLER") ? -1 : 0) << c.name;
  }
};

// Line numbers in the expected text follow the "\n" inside the sources, so moving a line break in
// a source changes the prefix. Messages about a missing return carry the line of the closing
// brace: "int f() {\n}\n" is reported at L00002, and the struct function, whose brace stands on
// the third line, at L00003.
TEST_F(Diag, Statements) {
  // Absent messages are tested as well. In "constant conditions" the source's ninth line, a
  // constant label under "switch (x)", must stay quiet, while the tenth, "switch (2)", is
  // reported, so the expected text jumps from L00008 to L00010. The two forall rows bracket the
  // nesting limit: n0 to n9 plus na to ni make 19 loops and pass, and nj as the twentieth brings
  // the internal error, which has no file and line prefix.
  const Case cases[] = {
      {"break outside", "void main() { break; }\n",
       "(t.opk/L00001) FEHLER  : 'break' nicht innerhalb Schleife oder 'switch'!\n"},
      {"continue outside", "void main() {\n continue; }\n",
       "(t.opk/L00002) FEHLER  : 'continue' nicht innerhalb Schleife!\n"},
      {"forall over an int", "int i;\nvoid main() { forall (i) ; }\n",
       "(t.opk/L00002) FEHLER  : 'i' ist keine Variable vom Typ index!\n"},
      {"forall of a type without that child list",
       "index L_CNET n;\nindex L_CPART p;\nvoid main() { forall (n of p) ; }\n",
       "(t.opk/L00003) FEHLER  : 'forall'-Index nicht in 'of'-Index 'L_CPART' enthalten!\n"},
      {"value from a void function", "void f() { return 1; }\n",
       "(t.opk/L00001) FEHLER  : 'void'-Funktion 'f' liefert keinen 'return'-Wert!\n"},
      {"return value of another type", "index L_CNET n;\nstring f() { return n; }\n",
       "(t.opk/L00002) FEHLER  : 'return'-Ausdruck typ-inkomp. zur Funktion 'f'!\n"},
      {"struct result without return", "struct s { int a; };\nstruct s f() {\n}\n",
       "(t.opk/L00003) FEHLER  : Funktion 'f' muss gueltigen 'return'-Wert liefern!\n"},
      {"default return value", "int f() {\n}\n",
       "(t.opk/L00002) WARNUNG : Funktion 'f' - Default-'return'-Wert verwendet!\n"},
      {"return without value", "int f() { return; }\n",
       "(t.opk/L00001) WARNUNG : Funktion 'f' - Default-'return'-Wert verwendet!\n"},
      {"returns in both branches still get the default",
       "int f(int a) { if (a) return 1; else return 2; }\n",
       "(t.opk/L00001) WARNUNG : Funktion 'f' - Default-'return'-Wert verwendet!\n"},
      {"no side effect", "int x;\nvoid main() { x + 1; }\n",
       "(t.opk/L00002) WARNUNG : Ausdruck hat keine Seiten-Effekte!\n"},
      {"array as condition", "int a[];\nvoid main() { while (a) ; }\n",
       "(t.opk/L00002) FEHLER  : Ungueltiger 'while'-Ausdruck!\n"},
      {"constant conditions",
       "index L_CNET n;\nint x;\nvoid main() {\n if (1) x++;\n while (0) x++;\n"
       " do x++; while (0);\n for (; 1;) break;\n forall (n where 1) x++;\n"
       " switch (x) { case 1: x++; }\n switch (2) { case 2: x++; }\n}\n",
       "(t.opk/L00004) WARNUNG : Konstanter 'if'-Ausdruck!\n"
       "(t.opk/L00005) WARNUNG : Konstanter 'while'-Ausdruck!\n"
       "(t.opk/L00006) WARNUNG : Konstanter 'do-while'-Ausdruck!\n"
       "(t.opk/L00007) WARNUNG : Konstanter 'for-while'-Ausdruck!\n"
       "(t.opk/L00008) WARNUNG : Konstanter 'where'-Ausdruck!\n"
       "(t.opk/L00010) WARNUNG : Konstanter 'case'-Ausdruck!\n"},
      {"nineteen nested forall loops",
       "index L_CNET n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, na, nb, nc, nd, ne, nf, ng, nh, ni;\n"
       "void main() { forall (n0) forall (n1) forall (n2) forall (n3) forall (n4) forall (n5)\n"
       " forall (n6) forall (n7) forall (n8) forall (n9) forall (na) forall (nb) forall (nc)\n"
       " forall (nd) forall (ne) forall (nf) forall (ng) forall (nh) forall (ni) ; }\n",
       ""},
      {"twenty nested forall loops",
       "index L_CNET n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, na, nb, nc, nd, ne, nf, ng, nh, ni, "
       "nj;\n"
       "void main() { forall (n0) forall (n1) forall (n2) forall (n3) forall (n4) forall (n5)\n"
       " forall (n6) forall (n7) forall (n8) forall (n9) forall (na) forall (nb) forall (nc)\n"
       " forall (nd) forall (ne) forall (nf) forall (ng) forall (nh) forall (ni) forall (nj) ; }\n",
       "FEHLER  : INTERNER FEHLER IN p_forall -- BITTE MELDEN!\n"},
  };
  // Rows reuse names such as x, n and f with new declarations, so each compilation has to start
  // with empty symbol tables. A symbol left over from an earlier row would add a message about a
  // repeated definition and fail the next one.
  for (const Case &c : cases) check(c);
}

// Covers operand types, folding of constants, assignment targets and first reads. Comparison is by
// message and return code, so a row shows that an expression is accepted or refused, not which
// value it has.
TEST_F(Diag, Expressions) {
  const Case cases[] = {
      {"operand type", "int x;\nstring s;\nvoid main() { x = s % 2; }\n",
       "(t.opk/L00003) FEHLER  : Operand nicht typ-kompatibel zum '%'-Operator!\n"},
      {"operand pair types", "int x;\nstring s;\nvoid main() { x = s == 1; }\n",
       "(t.opk/L00003) FEHLER  : Operanden nicht typ-kompatibel zum '=='-Operator!\n"},
      {"case type", "string s;\nvoid main() { switch (s) { case 1: ; } }\n",
       "(t.opk/L00002) FEHLER  : Operanden nicht typ-kompatibel zum 'case'-Operator!\n"},
      {"division by zero yields the dividend", "int x;\nvoid main() { x = 7 / 0;\n x = 7 % 0; }\n",
       "(t.opk/L00002) FEHLER  : Division durch Null!\n"
       "(t.opk/L00003) FEHLER  : Division durch Null!\n"},
      {"a real constant divisor of % reads as an int", "int x;\nvoid main() { x = 5 % 0.5; }\n",
       "(t.opk/L00002) FEHLER  : Division durch Null!\n"},
      {"a folded NaN reads as int 0", "int x;\nvoid main() { x = 1e308 * 10.0 - 1e308 * 10.0; }\n",
       ""},
      {"first read before any store warns once", "void main() { int i, j;\n j = i;\n j = i; }\n",
       "(t.opk/L00002) WARNUNG : Variable 'i' wurde nicht initialisiert!\n"},
      {"variable assignment", "string s;\nindex L_CNET n;\nvoid main() { s = n; }\n",
       "(t.opk/L00003) FEHLER  : Ausdruck nicht typ-kompatibel zur Variablen 's'!\n"},
      {"parameter assignment", "void f(string t) { t = 1; }\n",
       "(t.opk/L00001) FEHLER  : Ausdruck nicht typ-kompatibel zum Parameter 't'!\n"},
      {"assignment to a constant", "void main() { 1 = 2; }\n",
       "(t.opk/L00001) FEHLER  : Zuweisung an Konstante oder Ergebnis nicht erlaubt!\n"},
      {"assignment to the loop index", "index L_CNET n, m;\nvoid main() { forall (n) n = m; }\n",
       "(t.opk/L00002) FEHLER  : Zuweisung an aktiven Schleifen-Index unzulaessig!\n"},
      {"constant || && ?:",
       "int x, y;\nvoid main() { x = 0 || y;\n x = 1 && y;\n x = 1 ? x : y; }\n",
       "(t.opk/L00002) WARNUNG : Konstanter '||'-Ausdruck!\n"
       "(t.opk/L00003) WARNUNG : Konstanter '&&'-Ausdruck!\n"
       "(t.opk/L00004) WARNUNG : Konstanter '?:'-Ausdruck!\n"},
  };
  // The source in a row must declare whatever it uses, since an undeclared name would produce its
  // own error in front of the expected one.
  for (const Case &c : cases) check(c);
}

// Checks how strictly calls are matched: a missing argument is an error, a surplus one just a
// warning, and printf accepts further arguments silently. Names are compared with case, so ABS is
// unknown although abs exists.
TEST_F(Diag, CallsSubscriptsMembers) {
  const Case cases[] = {
      {"unknown function", "void main() { nofct(); }\n",
       "(t.opk/L00001) FEHLER  : Unbekannte/undefinierte Funktion 'nofct'!\n"},
      {"system names are case sensitive", "int x;\nvoid main() { x = ABS(1); }\n",
       "(t.opk/L00002) FEHLER  : Unbekannte/undefinierte Funktion 'ABS'!\n"},
      {"user function under an alias name", "void strlistitemadd() { }\n",
       "(t.opk/L00001) FEHLER  : Funktion 'strlistitemadd' ist als System-Funktion definiert!\n"},
      {"too few arguments", "double d;\nvoid main() { d = atan2(1.0); }\n",
       "(t.opk/L00002) FEHLER  : Funktion 'atan2' - zuwenig Parameter spezifiziert!\n"},
      {"too few arguments of a user function",
       "int f(int a, int b) { return a; }\n"
       "void main() { f(1); }\n",
       "(t.opk/L00002) FEHLER  : Funktion 'f' - zuwenig Parameter spezifiziert!\n"},
      {"too many arguments", "int x;\nvoid main() { x = abs(1, 2); }\n",
       "(t.opk/L00002) WARNUNG : Funktion 'abs' - zuviele Parameter spezifiziert!\n"},
      {"printf takes any further arguments", "void main() { printf(\"%d %s\", 1, \"a\"); }\n", ""},
      {"argument type", "int x;\nindex L_CNET n;\nvoid main() { x = strlen(n); }\n",
       "(t.opk/L00003) FEHLER  : Funktion 'strlen' - Parameter nicht kompatibel!\n"},
      {"argument type of a user function",
       "void f(string s) { }\nindex L_CNET n;\n"
       "void main() { f(n); }\n",
       "(t.opk/L00003) FEHLER  : Funktion 'f' - Parameter nicht kompatibel!\n"},
      {"constant outside the range",
       "double d;\nint l;\nvoid main() { d = acos(2);\n"
       " ar_asklayer(l, 7);\n ar_asklayer(l, l);\n d = acos(1); }\n",
       "(t.opk/L00003) FEHLER  : Funktion 'acos' - Parameter nicht im Wertebereich!\n"
       "(t.opk/L00004) FEHLER  : Funktion 'ar_asklayer' - Parameter nicht im Wertebereich!\n"},
      {"constant by-reference argument of a system function",
       "void main() { ar_asklayer(3, 1); }\n",
       "(t.opk/L00001) WARNUNG : Funktion 'ar_asklayer' - Aenderung 1. Parameter wird "
       "ignoriert!\n"},
      {"constant argument of an assigned parameter",
       "void f(int a) { a = 1; }\n"
       "void main() { f(3); }\n",
       "(t.opk/L00002) WARNUNG : Funktion 'f' - Aenderung fuer Parameter 'a' wird ignoriert!\n"},
      {"subscript of a scalar", "int x;\nvoid main() { x = x[1]; }\n",
       "(t.opk/L00002) FEHLER  : Kein Array; Index-Zugriff nicht moeglich!\n"},
      {"double subscript", "int a[];\nvoid main() { a[1.5] = 1; }\n",
       "(t.opk/L00002) FEHLER  : Ungueltige Array-Index-Angabe!\n"},
      {"constant text subscripts", "char c;\nvoid main() { c = \"abc\"[1];\n c = \"abc\"[3]; }\n",
       "(t.opk/L00003) FEHLER  : Array-Index nicht im gueltigen Bereich!\n"},
      {"member of a scalar", "int x;\nvoid main() { x = x.a; }\n",
       "(t.opk/L00002) FEHLER  : Zugriff auf Element ('a') aus unbek. Struktur!\n"},
      {"unknown struct member", "struct s { int a; };\nstruct s v;\nvoid main() { v.b = 1; }\n",
       "(t.opk/L00003) FEHLER  : Struktur-Element 'b' unbekannt/ungueltig!\n"},
      {"unknown index member", "int x;\nindex L_CNET n;\nvoid main() { x = n.NOPE; }\n",
       "(t.opk/L00003) FEHLER  : Index-Variable 'NOPE' unbekannt/ungueltig!\n"},
      {"old member name", "string s;\nindex L_DRCERROR e;\nvoid main() { s = e.IDSTR; }\n", ""},
      {"old index type name", "index L_DRCERROROK k;\nstring s;\nvoid main() { s = k.IDSTR; }\n",
       ""},
  };
  // Warning rows such as "too many arguments" and the silent rows also assert a return code of 0
  // here, so turning one of these warnings into an error fails twice, by text and by code.
  for (const Case &c : cases) check(c);
}

}  // namespace
