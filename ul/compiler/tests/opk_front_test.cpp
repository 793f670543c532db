// Front end of the compiler read in process: preprocessor directives, include nesting, pragma
// caller masks, parse error texts, declaration diagnostics and the name limits. Each case gives a
// source and the exact messages it produces (source "t.opk" in a temporary directory).
#include "opk_testutil.h"

using namespace opktest;

namespace {

// One table entry: the text is compiled as "t.opk" and its complete output is compared, so an
// additional, missing or reordered message fails the case. The name only labels the failure.
struct Case {
  const char *name;
  std::string source;
  // An empty string means that the source must be accepted without even a warning.
  std::string messages;  // exact output of both passes
};

// Fixture shared by the tests below. Sources are written through dir_, which comes from InDir, and
// named by relative paths, so messages show short names such as "t.opk" or "inc/h.opk".
class Front : public InDir {
 protected:
  // Runs one case through src() and derives the expected return code from the message text, so
  // that a table entry need not state it.
  void check(const Case &c) {
    FrontResult r = src(c.source);
    EXPECT_EQ(r.out, c.messages) << c.name;
    // A single "FEHLER" in the expected text means -1. Text with "WARNUNG" lines only, such as the
    // redefined macro, still means 0.
    EXPECT_EQ(r.rc, c.messages.find("FEHLER") != std::string::npos ? -1 : 0) << c.name;
  }
};

// One source that uses each kind of declaration and statement together, so a grammar change that
// rejects any of them shows up as an unexpected message here.
TEST_F(Front, AcceptsTheWholeLanguage) {
  FrontResult r =
      src("#pragma ULCALLERLYT\n"
          "#define MAX 10\n"
          "typedef int IA[];\n"
          "typedef struct { double x, y; } PT;\n"
          "struct point { double x, y; struct { int a; } in; };\n"
          "static string s = \"hi\";\n"
          "int g = MAX * 2, h[] = { 1, 2 };\n"
          "index L_CNET net;\n"
          "index L_DRCERROROK ok;\n"
          "IA arr;\n"
          "char name[];\n"
          "int f(a, b)\n"
          "int a;\n"
          "double b;\n"
          "{\n"
          "  int i;\n"
          "  for (i = 0; i < MAX; i++) { g += i; g <<= 1; }\n"
          "  for (;;) break;\n"
          "  if (a > 0) return a; else return 0;\n"
          "}\n"
          "void v(int n, string t) { typedef double D; D d; d = n ? 1.5 : 2; return; }\n"
          "main()\n"
          "{\n"
          "  struct point p;\n"
          "  PT q;\n"
          "  p.x = q.y = 1.5;\n"
          "  forall (net where net.NAME == \"x\") { printf(\"%s\\n\", net.NAME); continue; }\n"
          "  switch (g) { case 1: case 2: g = 3; break; default: g = 0; }\n"
          "  while (g && !h[0] || ~g) g--;\n"
          "  do { g++; } while (g < 3);\n"
          "  f(1, 2.0), v(3, s);\n"
          "  arr[1] = -arr[0] % 3 ^ 1 | 2 & 3 >> 1;\n"
          "  name = \"x\" + 'c';\n"
          "}\n");
  // Both functions can reach their closing brace as far as the check is concerned, and that brace
  // gives the line: 20 for f, 34 for main. f is reported although both branches of its last if
  // return; v is void and stays silent. Inserting a line into the source shifts these numbers.
  EXPECT_EQ(r.out,
            "(t.opk/L00020) WARNUNG : Funktion 'f' - Default-'return'-Wert verwendet!\n"
            "(t.opk/L00034) WARNUNG : Funktion 'main' - Default-'return'-Wert verwendet!\n");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.callermask, 0x0040);
}

TEST_F(Front, EmptySourceIsAProgram) {
  FrontResult r = src("");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.rc, 0);
}

TEST_F(Front, Preprocessor) {
  const Case cases[] = {
      {"define value used", "#define A 2\n#define B A*3\nint x[] = { B };\n", ""},
      {"if false skips undefined names", "#if 0\nint x = y;\n#endif\n", ""},
      {"if true keeps them", "#if 1\nint x = y;\n#endif\n",
       "(t.opk/L00002) FEHLER  : Variable 'y' nicht definiert!\n"},
      {"else branch", "#define A 0\n#if A\nint x;\n#else\nint x;\n#endif\n", ""},
      {"ifdef and ifndef",
       "#define D\n#ifdef D\nint a;\n#endif\n#ifndef D\nint a;\n#endif\n#ifdef E\nint a;\n#endif\n",
       ""},
      {"nested in skipped region", "#if 0\n#if 1\nint a;\n#else\nint b;\n#endif\nint a;\n#endif\n",
       ""},
      {"undef", "#define D\n#undef D\n#ifdef D\nint a;\n#endif\nint a;\n", ""},
      {"line comment ends no directive", "#define A 1 // one\nint x[] = { A };\n", ""},
      {"redefined macro warns", "#define A 1\n#define A 2\n",
       "(t.opk/L00002) WARNUNG : Makro 'A' neu definiert!\n"},
      {"if not constant", "int v;\n#if v\nint a;\n#endif\n",
       "(t.opk/L00002) FEHLER  : Ungueltiger '#if'-Ausdruck!\n"},
      {"define not constant", "int v;\n#define A v\n",
       "(t.opk/L00002) FEHLER  : Ungueltiger '#define'-Ausdruck!\n"},
      {"else without if", "int a;\n#else\n",
       "(t.opk/L00002) FEHLER  : Ungueltige '#if-#else-#endif'-Konstruktion!\n"},
      {"endif without if", "int a;\n#endif\nint b;\n",
       "(t.opk/L00003) FEHLER  : Ungueltige '#if-#else-#endif'-Konstruktion!\n"},
      {"if without endif", "#if 1\nint a;\n",
       "(t.opk/L00003) FEHLER  : Ungueltige '#if-#else-#endif'-Konstruktion!\n"},
      {"macro as identifier", "#define A 1\nint A;\n",
       "(t.opk/L00002) FEHLER  : Identifier 'A' ist als Makro definiert!\n"},
      {"void macro read", "#define A\nint x = A;\n",
       "(t.opk/L00002) FEHLER  : Zugriff auf void Makro 'A'!\n"},
      {"macro defined below is not yet a macro", "int x = A;\n#define A 1\n",
       "(t.opk/L00001) FEHLER  : Variable 'A' nicht definiert!\n"},
  };
  for (const Case &c : cases) check(c);
}

TEST_F(Front, PragmaCallerMasks) {
  const char *words[] = {"ULCALLERNUL", "ULCALLERSTD", "ULCALLERCAP", "ULCALLERLAY", "ULCALLERICD",
                         "ULCALLERSIM", "ULCALLERVUX", "ULCALLERDGR", "ULCALLERLYT", "ULCALLERAR",
                         "ULCALLERCAM", "ULCALLERIXM", "ULCALLERCP",  "ULCALLERCR",  "ULCALLERCV",
                         "ULCALLERKEV", "ULCALLERCON", "ULCALLEREDT"};
  // Entry k belongs to words[k], so both arrays must keep the same order. Some masks are unions of
  // others: 0x00C4 for ULCALLEREDT is 0x0080 | 0x0040 | 0x0004, the masks of ULCALLERDGR,
  // ULCALLERLYT and ULCALLERIXM.
  const int masks[] = {0x0000, 0xFFFF, 0x0880, 0x1458, 0x0207, 0x0100, 0x30FF, 0x0080, 0x0040,
                       0x0010, 0x0008, 0x0004, 0x0002, 0x0001, 0x1000, 0x2000, 0xDFFF, 0x00C4};
  // The bound is the length of both arrays and must be raised when a word is added, or the new
  // entry goes untested.
  for (int k = 0; k < 18; k++) {
    EXPECT_EQ(src(std::string("#pragma ") + words[k] + "\n").callermask, masks[k]) << words[k];
  }
  EXPECT_EQ(src("").callermask, 0x20000);
  // ULCALLERNOUNDO names no caller: it adds 0x10000 and leaves the default 0x20000 in place.
  EXPECT_EQ(src("#pragma ULCALLERNOUNDO\n").callermask, 0x30000);
  // The later caller replaces the earlier one while the no-undo bit survives: 0x0008 from
  // ULCALLERCAM is gone, leaving 0x10000 | 0x0080. The default bit 0x20000 is dropped as soon as a
  // caller is named.
  EXPECT_EQ(src("#pragma ULCALLERCAM\n#pragma ULCALLERNOUNDO\n#pragma ULCALLERDGR\n").callermask,
            0x10080);
  EXPECT_EQ(src("#if 0\n#pragma ULCALLERCAM\n#endif\n").callermask, 0x20000);
}

// The initializer of x resolves only if the #ifdef block was read, so a define lost in either pass
// would show as an undefined variable.
TEST_F(Front, GlobalDefinesHoldInBothPasses) {
  dir_.write("g.opk", "#ifdef DBG\nint dbg;\n#endif\nint x = dbg;\n");
  FrontResult r = front("g.opk", 4, {"DBG"});
  EXPECT_EQ(r.out, "");
  // The same file without the define must fail, which also shows that DBG does not linger from the
  // previous run.
  r = front("g.opk", 4);
  EXPECT_EQ(r.out, "(g.opk/L00004) FEHLER  : Variable 'dbg' nicht definiert!\n");
}

// Builds a chain of twenty files and enters it at two points, to test both sides of the limit on
// files open at once.
TEST_F(Front, IncludeNestingToTwenty) {
  // f1 includes f2 ... the main file counts as the first open file.
  for (int k = 1; k <= 20; k++) {
    // f20 gets no include line and so ends the chain.
    std::string next = k < 20 ? "#include \"f" + std::to_string(k + 1) + ".opk\"\n" : "";
    dir_.write("f" + std::to_string(k) + ".opk", next + "int v" + std::to_string(k) + ";\n");
  }
  // Exactly at the limit: ok.opk plus f2 to f20 makes 20 open files. Using v20 proves that the
  // innermost file was really read.
  dir_.write("ok.opk", "#include \"f2.opk\"\nint x = v20;\n");
  FrontResult r = front("ok.opk");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.rc, 0);
  // One more than allowed: deep.opk is file 1, f1 is file 2 and f19 is file 20, so the include of
  // f20 inside f19 would be the 21st. This is why the message names f19.opk.
  dir_.write("deep.opk", "#include \"f1.opk\"\n");
  r = front("deep.opk");
  EXPECT_EQ(r.out, "(f19.opk/L00002) FEHLER  : Zuviele offene Quell-Code-Dateien!\n");
}

TEST_F(Front, IncludeMessagesNameTheIncludedFile) {
  dir_.write("inc/h.opk", "int a;\nint a;\n");
  dir_.write("m.opk", "#include \"inc/h.opk\"\nint b;\nint b;\n");
  // The file is named as written in the #include, and line counting in m.opk resumes after it.
  // Both errors appear in one run because a duplicate definition does not stop the reading.
  EXPECT_EQ(front("m.opk").out,
            "(inc/h.opk/L00002) FEHLER  : Variable 'a' mehrfach definiert!\n"
            "(m.opk/L00003) FEHLER  : Variable 'b' mehrfach definiert!\n");
  dir_.write("n.opk", "int c;\n#include \"missing.opk\"\n");
  EXPECT_EQ(front("n.opk").out,
            "(n.opk/L00003) FEHLER  : Eingabedatei \"missing.opk\" kann nicht geoeffnet werden!\n");
}

// h.opk exists only under lib, so the plain name in the #include can be found only through the
// directory entered in the global unit.
TEST_F(Front, IncludeDirectories) {
  dir_.write("lib/h.opk", "int fromlib;\n");
  dir_.write("m.opk", "#include \"h.opk\"\nint x = fromlib;\n");
  // The state is reset before the units are set up, so that nothing from an earlier run takes
  // part. This test calls opk_progread itself because the search directory must be in place before
  // reading starts.
  opk_resetstate();
  OpkUnit *g = opktest::unit(OPK_U_GLOBAL, "");
  OpkArea a;
  a.kind = OPK_U_GLOBAL;
  a.name = "lib";
  g->areas.push_back(a);
  OpkUnit *u = opktest::unit(OPK_U_PROGSRC, "m.opk");
  opk_g.wrnlevel = 4;
  testing::internal::CaptureStdout();
  int rc = opk_progread(u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(rc, 0);
}

TEST_F(Front, ParseErrors) {
  // The message quotes only the first 20 characters of the overlong token.
  std::string s81(81, 's');
  // The parentheses are never closed, but the expected error is the complexity one at '(': the
  // parser gives up inside the run, before it could miss a closing parenthesis.
  std::string deep(1200, '(');
  // Each case expects a single message. For input that ends too early the line is the one after
  // the last line feed, and the quoted symbol is empty when a brace is missing.
  const Case cases[] = {
      {"syntax", "main()\n{\n  int a;\n  a = 1 +;\n}\n",
       "(t.opk/L00004) FEHLER  : Syntaxfehler bei ';' (unerwartetes Symbol)!\n"},
      {"free block", "main()\n{\n  { int a; }\n}\n",
       "(t.opk/L00003) FEHLER  : Syntaxfehler bei '{' (unerwartetes Symbol)!\n"},
      {"missing brace at end", "main()\n{\n  int a;\n",
       "(t.opk/L00004) FEHLER  : Syntaxfehler bei '' (unerwartetes Symbol)!\n"},
      {"reserved word", "int type;\n",
       "(t.opk/L00001) FEHLER  : Syntaxfehler bei 'type' (unerwartetes Symbol)!\n"},
      {"no <<= token", "main()\n{\n  int a;\n  a < <= 2;\n}\n",
       "(t.opk/L00004) FEHLER  : Syntaxfehler bei '<=' (unerwartetes Symbol)!\n"},
      {"statement at top level", "x = 1;\n",
       "(t.opk/L00001) FEHLER  : Syntaxfehler bei '=' (unerwartetes Symbol)!\n"},
      {"unknown character", "int a @;\n",
       "(t.opk/L00001) FEHLER  : Syntaxfehler bei '@' (unerwartetes Symbol)!\n"},
      {"token too long", "string s = \"" + s81 + "\";\n",
       "(t.opk/L00001) FEHLER  : Eingabedatei Dateielement zu lang ('ssssssssssssssssssss')!\n"},
      {"end in comment", "int a; /* open\n", "(t.opk/L00002) FEHLER  : Dateiende unerwartet!\n"},
      {"end in string", "string s = \"open\n", "(t.opk/L00002) FEHLER  : Dateiende unerwartet!\n"},
      {"too complex", "int a = " + deep + "1;\n",
       "(t.opk/L00001) FEHLER  : Eingabedatei Ausdruck zu komplex ('(')!\n"},
      {"unknown directive", "#foo\n",
       "(t.opk/L00001) FEHLER  : Syntaxfehler bei 'foo' (unerwartetes Symbol)!\n"},
  };
  for (const Case &c : cases) check(c);
}

// With no source open there is no position to report, so the message lacks the usual file and line
// prefix.
TEST_F(Front, MainSourceMissing) {
  FrontResult r = front("nothere.opk");
  EXPECT_EQ(r.out, "FEHLER  : Eingabedatei \"nothere.opk\" kann nicht geoeffnet werden!\n");
  EXPECT_EQ(r.rc, -1);
}

TEST_F(Front, TokenDiagnostics) {
  // The two sides of the name limit: 40 characters pass, 41 do not. The longer case also declares
  // x twice without a second message, so reading ends at the overlong name. Invalid numbers, in
  // contrast, are reported one after the other in the same run.
  std::string id40(40, 'i'), id41(41, 'i');
  const Case cases[] = {
      {"40-character name", "int " + id40 + ";\n", ""},
      {"41-character name", "int " + id41 + ";\nint x;\nint x;\n",
       "(t.opk/L00001) FEHLER  : Identifier 'iiiiiiiiiiiiiiiiiiii' ist zu lang!\n"},
      {"invalid numbers", "int a = 1.2.3;\nint b = 0x;\nint c = 2;\n",
       "(t.opk/L00001) FEHLER  : Ungueltige numerische Angabe '1.2.3'!\n"
       "(t.opk/L00002) FEHLER  : Ungueltige numerische Angabe '0X'!\n"},
      {"number too long", "double d = 1.00000000000000000000000000000000000000000;\n",
       "(t.opk/L00001) FEHLER  : Numerische Angabe '1.000000000000000000' ist zu lang!\n"},
      {"char constant", "char c = 'ab';\nchar d = '\\n';\n",
       "(t.opk/L00001) FEHLER  : Character 'ab' ist zu lang / Kein Character!\n"},
      {"token words as names", "int IDENT, EOF, COMMENT;\n", ""},
  };
  for (const Case &c : cases) check(c);
}

TEST_F(Front, DeclarationDiagnostics) {
  // Scoping differs from C: locals share one scope per function, so the same name in an if and its
  // else block collides, as does a local named like a parameter. Globals and functions may be used
  // above their definition, structures may not. Functions without a return value that contain an
  // error expect only that error, with no default-return warning; cases meant to yield no such
  // warning use void or return a value.
  const Case cases[] = {
      {"duplicate global", "int x;\ndouble x;\n",
       "(t.opk/L00002) FEHLER  : Variable 'x' mehrfach definiert!\n"},
      {"duplicate static and global", "static int x;\nint x;\n",
       "(t.opk/L00002) FEHLER  : Variable 'x' mehrfach definiert!\n"},
      {"duplicate typedef", "typedef int T;\ntypedef double T;\n",
       "(t.opk/L00002) FEHLER  : Typ 'T' mehrfach definiert!\n"},
      {"duplicate struct", "struct s { int a; };\nstruct s { int b; };\n",
       "(t.opk/L00002) FEHLER  : Struktur 's' mehrfach definiert!\n"},
      {"duplicate member", "struct s { int a; double a; };\n",
       "(t.opk/L00001) FEHLER  : Struktur-Element 'a' mehrfach definiert!\n"},
      {"duplicate function", "f() { }\nf() { }\n",
       "(t.opk/L00002) FEHLER  : Funktion 'f' mehrfach definiert!\n"},
      {"static and global function", "static f() { }\nf() { }\n",
       "(t.opk/L00002) FEHLER  : Funktion 'f' mehrfach definiert!\n"},
      {"system function name", "printf() { }\n",
       "(t.opk/L00001) FEHLER  : Funktion 'printf' ist als System-Funktion definiert!\n"},
      {"old system function name", "strlistitemadd() { }\n",
       "(t.opk/L00001) FEHLER  : Funktion 'strlistitemadd' ist als System-Funktion definiert!\n"},
      {"parameter listed twice", "f(a, a) { }\n",
       "(t.opk/L00001) FEHLER  : Funktions-Parameter 'a' mehrfach definiert!\n"},
      {"parameter declared twice", "f(a) int a; int a; { }\n",
       "(t.opk/L00001) FEHLER  : Funktions-Parameter 'a' mehrfach deklariert!\n"},
      {"parameter not listed", "f(a) int b; { }\n",
       "(t.opk/L00001) FEHLER  : Funktions-Parameter 'b' nicht definiert!\n"},
      {"local twice in two blocks", "f() { if (1) { int a; } else { int a; } }\n",
       "(t.opk/L00001) FEHLER  : Variable 'a' mehrfach definiert!\n"},
      {"local named like parameter", "f(int a) { int a; }\n",
       "(t.opk/L00001) FEHLER  : Variable 'a' mehrfach definiert!\n"},
      {"unknown index type", "index L_NOTHING n;\n",
       "(t.opk/L00001) FEHLER  : Index 'L_NOTHING' unbekannt/ungueltig!\n"},
      {"unknown struct", "struct nothing n;\n",
       "(t.opk/L00001) FEHLER  : Struktur 'nothing' unbekannt/ungueltig!\n"},
      {"struct used above its definition", "struct s a;\nstruct s { int x; };\n",
       "(t.opk/L00001) FEHLER  : Struktur 's' unbekannt/ungueltig!\n"},
      {"unknown type name", "T x;\n", "(t.opk/L00001) FEHLER  : Typ 'T' nicht definiert!\n"},
      {"unknown type keyword", "type T x;\n",
       "(t.opk/L00001) FEHLER  : Typ 'T' nicht definiert!\n"},
      {"undeclared variable", "void main() { int a; a = b + 1; }\n",
       "(t.opk/L00001) FEHLER  : Variable 'b' nicht definiert!\n"},
      {"local typedef out of scope", "f() { typedef int T; T a; }\ng() { T b; }\n",
       "(t.opk/L00002) FEHLER  : Typ 'T' nicht definiert!\n"},
      {"local shadows global", "int g;\nvoid f() { int g; }\nvoid h(int g) { }\n",
       "(t.opk/L00002) WARNUNG : Funktion 'f',lokale Variable 'g' verdeckt globale Variable!\n"
       "(t.opk/L00003) WARNUNG : Funktion 'h', Parameter 'g' verdeckt globale Variable!\n"},
      {"global used above its declaration", "f() { return g; }\nint g;\n", ""},
      {"function used above its definition", "f() { return h(); }\nh() { return 1; }\n", ""},
      {"NULL is no int value", "int f() { return NULL; }\n",
       "(t.opk/L00001) FEHLER  : 'return'-Ausdruck typ-inkomp. zur Funktion 'f'!\n"},
      {"library-style block scopes", "void f() { int a; }\nvoid g() { int a; }\n", ""},
  };
  for (const Case &c : cases) check(c);
}

TEST_F(Front, BlockLeftOpenBySkippedBrace) {
  // The closing brace of the if block lies in a skipped region, so its block level stays open.
  FrontResult r = src("f()\n{\n  if (1) {\n#if 0\n  }\n#endif\n  int x; int x;\n}\n");
  EXPECT_EQ(r.out,
            "(t.opk/L00007) FEHLER  : Variable 'x' mehrfach definiert!\n"
            "FEHLER  : Dateiende erreicht; '}' wurde erwartet!\n");
}

// Library entries lead the sorted tables: scanned linearly, their static entries never found.
TEST_F(Front, LibraryBlockOfTheTables) {
  opk_resetstate();
  OpkUnit *u = opktest::unit(OPK_U_PROGSRC, "t.opk");
  // The lookup functions take no unit argument and work on the current one, so it must be set
  // before the first call.
  opk_g.unit = u;
  // Sets only the name and the static flag; the numbers are left alone, so the one checked at the
  // end has to come from opk_defglobal.
  auto var = [](const char *name, int isstatic) {
    OpkVar v;
    v.name = name;
    v.isstatic = isstatic;
    return v;
  };
  // The first two entries form the library block and are deliberately out of order; a, m and s
  // after them must be sorted, since a new entry is placed by that order.
  u->globals = {var("z", 0), var("hidden", 1), var("a", 0), var("m", 0), var("s", 1)};
  u->libglobals = 2;
  EXPECT_EQ(opk_findglobal("z", 0), 0);
  EXPECT_EQ(opk_findglobal("hidden", 0), -1);
  EXPECT_EQ(opk_findglobal("hidden", 1), -1);
  EXPECT_EQ(opk_findglobal("m", 0), 3);
  EXPECT_EQ(opk_findglobal("s", 1), 4);
  int ins = -1;
  // For a missing name the third argument receives the insert position in the whole table: b
  // belongs between a at 2 and m at 3, hence 3.
  EXPECT_EQ(opk_findglobal("b", 0, &ins), -1);
  EXPECT_EQ(ins, 3);
  testing::internal::CaptureStdout();
  // Both calls return 0, so only the captured message tells the rejected duplicate from the
  // accepted entry.
  EXPECT_EQ(opk_defglobal("z", OPK_T_INT, -1, 0, 1), 0);
  EXPECT_EQ(opk_defglobal("b", OPK_T_INT, -1, 0, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FEHLER  : Variable 'z' mehrfach definiert!\n");
  EXPECT_EQ(u->globals[3].name, "b");
  // Inserting b moved m from 3 to 4, and its number has to follow, because number and table
  // position must agree.
  EXPECT_EQ(u->globals[4].op.number, 4);
}

// Level 1 silences the shadow warning, and the default-return warning of f as well. Level 3 still
// hides the macro redefinition that the Preprocessor cases expect to see.
TEST_F(Front, WarningLevelFiltersShadowWarnings) {
  EXPECT_EQ(src("int g;\nf() { int g; }\n", 1).out, "");
  EXPECT_EQ(src("#define A 1\n#define A 2\n", 3).out, "");
}

// Looks at the tables that a run leaves behind instead of its messages, so the result of src() is
// ignored.
TEST_F(Front, TablesAfterTheDefinitionsPass) {
  src("typedef char S[];\n"
      "char c[][];\n"
      "struct { int a; char n[]; } anon;\n"
      "struct t { double d; } named;\n"
      "string f(p, q) int p[]; { }\n");
  // Asking for the same kind and name has to yield the unit that src() just filled, so no reset
  // may come between.
  OpkUnit *u = opktest::unit(OPK_U_PROGSRC, "t.opk");
  opk_g.unit = u;
  int k = opk_findtypedef("S");
  // A failed lookup gives -1, so the test must stop here before k is used as an index.
  ASSERT_GE(k, 0);
  // One char dimension turns into the string type: char[] becomes a string with 0 dimensions, and
  // char c[][] below a string with 1.
  EXPECT_EQ(u->typedefs[k].type, OPK_T_STRING);
  EXPECT_EQ(u->typedefs[k].dims, 0);
  k = opk_findglobal("c", 0);
  ASSERT_GE(k, 0);
  EXPECT_EQ(u->globals[k].op.type, OPK_T_STRING);
  EXPECT_EQ(u->globals[k].op.dims, 1);
  ASSERT_EQ(u->structs.size(), 2u);
  // A structure without a tag gets a generated numeric name.
  EXPECT_EQ(u->structs[0].name, "00001");
  // Structure members are not folded in this way: char n[] stays a char with one dimension.
  EXPECT_EQ(u->structs[0].members[1].type, OPK_T_CHAR);
  EXPECT_EQ(u->structs[0].members[1].dims, 1);
  EXPECT_EQ(opk_findstruct("t"), 1);
  k = opk_findfunc("f", 0);
  ASSERT_GE(k, 0);
  const OpkFunc &f = u->funcs[k];
  EXPECT_EQ(f.rtype, OPK_T_STRING);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0].dims, 1);
  // q is listed but has no declaration; it becomes an int and counts as declared.
  EXPECT_EQ(f.params[1].type, OPK_T_INT);
  EXPECT_EQ(f.params[1].declared, 1);
  EXPECT_EQ(u->version, 56);
  EXPECT_EQ(u->compiled, 1);
  // Numbers follow the table position, not the source order: c is declared first, yet anon sorts
  // before it.
  for (size_t g = 0; g < u->globals.size(); g++) EXPECT_EQ(u->globals[g].op.number, (int)g);
}

}  // namespace
