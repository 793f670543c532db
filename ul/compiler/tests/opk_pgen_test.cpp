// Grammar sections: the generator's reports for faulty definitions (definitions and code pass),
// the stored state machine of a small grammar token by token, and generated machines run by the
// interpreter's grammar functions (build/bin/ulrun) with the actions called in order.
#include "opk_pgen.h"

#include <gtest/gtest.h>

#include <regex>

#include "ddb.h"
#include "opk_testutil.h"

namespace {

using namespace opktest;

class Pgen : public InDir {};

struct Case {
  const char *name;
  const char *source;
  const char *out;  // the front end's messages
  int rc;
};

// Definitions pass: the reports that end the parse and those that are counted; code pass: the
// action functions' checks.
TEST_F(Pgen, ReportsOfFaultyDefinitions) {
  const Case cases[] = {
      {"reduce/reduce conflict", "#bnf { s : a | b ; a : \"x\" ; b : \"x\" ; }\n",
       "(t.opk/L00001) FEHLER  : BNF-Reduce/Reduce-Konflikt bei Produktion 'b'!\n", -1},
      {"two alternatives ending in one state", "#bnf { s : 'x' EOF | 'x' EOF ; }\n",
       "(t.opk/L00001) FEHLER  : BNF-Reduce/Reduce-Konflikt bei Produktion 's'!\n", -1},
      {"undefined production", "#bnf { s : c 'x' | d ; }\n",
       "(t.opk/L00001) FEHLER  : BNF-Symbol 'c' unbekannt/undefiniert!\n", -1},
      {"production defined twice", "#bnf { s : 'x' ;\n s : 'y' ; }\n",
       "(t.opk/L00002) FEHLER  : BNF-Produktion 's' mehrfach definiert!\n", -1},
      {"terminal of three operator characters", "#bnf { s : \"ab+\" \"+++\" ; }\n",
       "(t.opk/L00001) FEHLER  : BNF-Terminalsymbol '+++' ist ungueltig!\n", -1},
      {"empty terminal", "#bnf { s : \"\" ; }\n",
       "(t.opk/L00001) FEHLER  : BNF-Terminalsymbol '' ist ungueltig!\n", -1},
      {"delimiter starting with a letter", "#bnf { COMMENT (\"rem\"); s : 'x' ; }\n",
       "(t.opk/L00001) FEHLER  : BNF-Kommentarbegrenzer 'rem' ist ungueltig!\n", -1},
      {"delimiter of three characters",
       "#bnf { COMMENT (\"(*\", \"*)\"); COMMENT ('<!-', '>'); s : 'x' ; }\n",
       "(t.opk/L00001) FEHLER  : BNF-Kommentarbegrenzer '<!-' ist ungueltig!\n", -1},
      {"start delimiter twice", "#bnf { COMMENT ('#'); COMMENT ('#', ';;'); s : 'x' ; }\n",
       "(t.opk/L00001) FEHLER  : BNF-Kommentarbegrenzer '#' mehrfach definiert!\n", -1},
      {"one production with two pending actions",
       "int f() { return 0; }\n#bnf { s : a b | a (f) b ; a : 'x' ; b : 'y' ; }\n",
       "(t.opk/L00002) FEHLER  : INTERNER FEHLER IN handlesymbol -- BITTE MELDEN!\n", -1},
      {"action name too long", "#bnf { s : 'x' (abcdefghijabcdefghijabcdefghijabcdefghijk) ; }\n",
       "(t.opk/L00001) FEHLER  : Identifier 'abcdefghijabcdefghij' ist zu lang!\n", -1},
      {"system function as action; second section",
       "#bnf { s : 'x' (strlen) ; }\n#bnf { s : 'x' ; }\n",
       "(t.opk/L00001) FEHLER  : Funktion 'strlen' ist als System-Funktion definiert!\n"
       "(t.opk/L00002) FEHLER  : BNF mehrfach definiert!\n",
       -1},
      {"code pass checks",
       "double d() { return 0; }\nint none() { return 0; }\nint s(string a) { return 0; }\n"
       "int i(int a) { return 0; }\n"
       "#bnf { g : 'a' (d) 'b' (u) 'c' (none (2)) 'd' (s (1)) 'e' (i) 'f' (i (4)) EOF ; }\n",
       "(t.opk/L00005) FEHLER  : BNF-Funktion 'd' ist nicht vom Type 'int'!\n"
       "(t.opk/L00005) FEHLER  : Funktion 'u' undefiniert!\n"
       "(t.opk/L00005) FEHLER  : Funktion 'none' - zuviele Parameter spezifiziert!\n"
       "(t.opk/L00005) FEHLER  : Funktion 's' - Parameter nicht kompatibel!\n"
       "(t.opk/L00005) FEHLER  : Funktion 'i' - zuwenig Parameter spezifiziert!\n",
       -1},
      {"unused productions warn", "#bnf { s : 'x' | ;\n t : s ; u : 'y' ; }\n",
       "(t.opk/L00002) WARNUNG : BNF-Produktion 't' nicht verwendet!\n"
       "(t.opk/L00002) WARNUNG : BNF-Produktion 'u' nicht verwendet!\n",
       0},
      {"skipped section", "#if 0\n#bnf { s : c ; }\n#endif\n", "", 0},
      {"start production naming itself first", "#bnf { s : s ',' 'x' | 'x' | ; }\n", "", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FrontResult r = src(c.source);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.rc, c.rc);
  }
}

TEST_F(Pgen, LibraryHoldsNoGrammar) {
  dir_.write("l.opk", "int f() { return 0; }\n#bnf { s : 'x' ; }\n");
  RunResult r = runopk(dir_.path(), {"l.opk", "-cl", "-ulp", "p.vdb", "-ull", "p.vdb"});
  EXPECT_EQ(afterbanner(r),
            compiling("l.opk") +
                "(l.opk/L00002) FEHLER  : BNF kann nicht in UL-Library gespeichert werden!\n" +
                summary(1, 0));
  EXPECT_EQ(r.code, 255);
}

// Terminal numbering and one number per text: keywords (one letter too), then double- and
// single-character operators; a trailing "|" adds an empty alternative; without a comment
// clause the default pair is stored.
TEST_F(Pgen, TablesOfTheDefinition) {
  FrontResult r = src("#bnf { s : 'k' \"+\" \"if\" \"<=\" IDENT \"if\" l EOF ; l : '+' | ; }\n");
  ASSERT_EQ(r.rc, 0) << r.out;
  const OpkBnfTables &b = opk_bnf;
  ASSERT_EQ(b.terms.size(), 4u);
  EXPECT_EQ(b.nterminals, 12);
  const char *texts[] = {"k", "+", "if", "<="};
  int numbers[] = {8, 11, 9, 10};
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(b.terms[k].text, texts[k]);
    EXPECT_EQ(b.terms[k].number, numbers[k]) << texts[k];
  }
  std::vector<int> values;
  for (const OpkBnfSym &s : b.prods[0].forms[0]) values.push_back(s.value);
  EXPECT_EQ(values, (std::vector<int>{8, 11, 9, 10, 2, 9, 1, 0}));
  ASSERT_EQ(b.prods[1].forms.size(), 2u);
  EXPECT_TRUE(b.prods[1].forms[1].empty());
  EXPECT_TRUE(b.comments.empty());
}

// Reads the parser definition stored for the unit as int tokens (strings as their lengths
// after the marker -100 and the text).
struct Stored {
  std::vector<int> ints;
  std::vector<std::string> strs;
};

Stored storedmachine(const std::string &db, int strings) {
  Stored s;
  DdbHandle h = ddb_open(db.c_str(), 1);
  EXPECT_GE(h, 0);
  EXPECT_EQ(ddb_elemcreate(h, 1200, "g", 1), 0);
  EXPECT_EQ(opk_bnfstore(h, opk_g.unit), 0);
  EXPECT_EQ(ddb_elemclose(h), 0);
  EXPECT_EQ(ddb_close(h), 0);
  h = ddb_open(db.c_str(), 0);
  EXPECT_EQ(ddb_elemopen(h, 1200, "g"), 0);
  int counts[7];
  for (int &c : counts) EXPECT_EQ(ddb_readint(h, &c), 0);
  s.ints.assign(counts, counts + 7);
  for (int k = 0; k < counts[0]; k++) {
    int n = 0;
    EXPECT_EQ(ddb_readint(h, &n), 0);
    s.ints.push_back(n);
    for (int j = 0; j < 3 * n; j++) {
      int v = 0;
      EXPECT_EQ(ddb_readint(h, &v), 0);
      s.ints.push_back(v);
    }
  }
  for (int k = 0; k < 2 * counts[1] + 3 * counts[2]; k++) {
    int v = 0;
    EXPECT_EQ(ddb_readint(h, &v), 0);
    s.ints.push_back(v);
  }
  for (int k = 0; k < strings; k++) {
    char buf[1026] = {};
    EXPECT_EQ(ddb_readstr(h, buf, 1025), 0);
    s.strs.push_back(buf);
  }
  ddb_elemclose(h);
  ddb_close(h);
  return s;
}

// The action of "go" runs with the empty list's reduction, the action of ',' with the list's
// reduction; states without a reduction refer to the shared error reduction; the start
// production reduces to accept.
TEST_F(Pgen, StoredStateMachine) {
  FrontResult r =
      src("int f() { return 0; }\nint g(int a) { return 0; }\nmain() { }\n"
          "#bnf { COMMENT ('#');\n s : \"go\" (f) list EOF ; list : list ',' (g (3)) | ; }\n");
  ASSERT_EQ(r.rc, 0) << r.out;
  Stored s = storedmachine(dir_.path() + "/g.vdb", 4);
  // clang-format off
  std::vector<int> expect = {
      5, 4, 2, 1, 0, 1, 1,           // states, reductions, actions, keywords, op2, op1, comments
      2, 8, 1, 0, -1, -1, 0,         // state 0: "go" -> 1; error reduction
      2, 11, 2, 0, -1, -2, 1,        // state 1: list -> 2; empty list, action f
      3, 0, 3, 0, 9, 4, 0, -1, -1, 0,  // state 2: EOF -> 3, ',' -> 4; error reduction
      1, -1, -3, 0,                  // state 3: accept
      1, -1, -4, 2,                  // state 4: list ',', action g (3)
      0, -2, 0, 11, 3, -1, 2, 11,    // reductions
      -1, 0, -1, -1, 1, 3,           // actions
  };
  // clang-format on
  EXPECT_EQ(s.ints, expect);
  EXPECT_EQ(s.strs, (std::vector<std::string>{"go", ",", "#", ""}));
}

// Generated machines run by the interpreter: each action prints its name, argument and the
// last-token text; the parse results follow.
TEST_F(Pgen, MachinesParseWithActionsInOrder) {
  struct Run {
    const char *name;
    const char *grammar;
    const char *main;
    const char *out;
  };
  const Run runs[] = {
      {"list with arguments",
       "#bnf { s : \"go\" (a (1)) list EOF ; list : list 'x' (b (3)) | ; }\n",
       "printf(\"=%d\\n\", synparsestring(\"go x x\"));"
       "printf(\"=%d\\n\", synparsestring(\"go x go\"));",
       "a(1)[go] b(3)[x] b(3)[x] =0\na(1)[go] b(3)[x] =7\n"},
      {"expression grammar",
       "#bnf { COMMENT (\"//\");\n e : sum EOF ; sum : sum '+' (a (1)) prod (b (2)) | prod ;\n"
       " prod : prod \"**\" NUMBER (a (3)) | NUMBER (b (4)) | '(' sum ')' (a (5)) ; }\n",
       "printf(\"=%d\\n\", synparsestring(\"1 + 2 ** 3 // x\\n + (4)\"));",
       "b(4)[1] a(1)[+] b(4)[2] a(3)[3] b(2)[+] a(1)[+] b(4)[4] a(5)[)] b(2)[] =0\n"},
      {"keywords ignoring case and again with case; action ends the parse",
       "#bnf { s : \"begin\" IDENT (b (1)) \"end\" EOF ; }\n",
       "synscanigncase(1); printf(\"=%d\\n\", synparsestring(\"BEGIN fail End\"));"
       "printf(\"=%d\\n\", synparsestring(\"Begin ok eND\"));"
       "synscanigncase(0); printf(\"=%d\\n\", synparsestring(\"begin ok end\"));"
       "printf(\"=%d\\n\", synparsestring(\"BEGIN ok end\"));",
       "b(1)[fail] =11\nb(1)[ok] =0\nb(1)[ok] =0\n=7\n"},
  };
  std::string actions =
      "int a(int n) { printf(\"a(%d)[%s] \", n, synscanstring()); return 0; }\n"
      "int b(int n) { printf(\"b(%d)[%s] \", n, synscanstring());"
      " return synscanstring() == \"fail\" ? -1 : 0; }\n";
  for (const Run &t : runs) {
    SCOPED_TRACE(t.name);
    dir_.write("g.opk", actions + t.grammar + "main() { " + t.main + " }\n");
    RunResult c = runopk(dir_.path(), {"g.opk", "-cp", "g", "-ulp", "p.vdb"});
    ASSERT_EQ(c.code, 0) << c.out;
    RunResult u = ctltest::runProgram(dir_.path(), "ulrun", {"p.vdb", "g"});
    EXPECT_EQ(u.out, t.out);
    EXPECT_EQ(u.code, 0);
  }
}

// Action functions of a dynamically and of a statically linked library: the stored action names
// the library by its number, or the copied function; a static action function is the program's
// own, not the library's static function of that name.
TEST_F(Pgen, ActionsOfLinkedLibraries) {
  dir_.write("l.opk",
             "static int own() { printf(\"lib own \"); return 0; }\n"
             "int zz() { return own(); }\n"
             "int act(int n) { printf(\"lib %d [%s] \", n, synscanstring()); return 0; }\n");
  dir_.write("m.opk",
             "static int own() { printf(\"own [%s] \", synscanstring()); return 0; }\n"
             "#bnf { s : IDENT (act (5)) IDENT (own) EOF ; }\n"
             "main() { printf(\"=%d\\n\", synparsestring(\"a b\")); }\n");
  ASSERT_EQ(runopk(dir_.path(), {"l.opk", "-cl", "l", "-ulp", "p.vdb", "-ull", "p.vdb"}).code, 0);
  for (const char *link : {"-dll", "-lib"}) {
    SCOPED_TRACE(link);
    RunResult c =
        runopk(dir_.path(), {"m.opk", link, "l", "-cp", "m", "-ulp", "p.vdb", "-ull", "p.vdb"});
    ASSERT_EQ(c.code, 0) << c.out;
    RunResult u = ctltest::runProgram(dir_.path(), "ulrun", {"p.vdb", "m"});
    EXPECT_EQ(u.out, "lib 5 [a] own [b] =0\n");
    EXPECT_EQ(u.code, 0);
  }
}

// The listing's parser summary (mode 2; date and time masked) against its golden file; a
// program without a comment clause lists the default pair.
TEST_F(Pgen, ListingSummary) {
  dir_.write("g.opk",
             "int f(int n) { return 0; }\nint h() { return 0; }\n"
             "#bnf { COMMENT (\"//\"); COMMENT ('(*', '*)');\n"
             " s : \"begin\" (h) l \"end\" EOF ;\n"
             " l : l IDENT (f (1)) \":=\" NUMBER (f (2)) ';' | l \"end\" '.' (h) | ; }\n"
             "main() { synparsestring(\"begin end\"); }\n");
  RunResult r = runopk(dir_.path(), {"g.opk", "-cp", "g", "-ulp", "p.vdb", "-l2"});
  ASSERT_EQ(r.code, 0) << r.out;
  static const std::regex when("(Compilation (Date|Time) +: )[0-9/:]+ ;");
  std::string listing = std::regex_replace(dir_.read("g.lst"), when, "$1* ;");
  const char *src = getenv("VUX_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/ul/compiler/tests/golden/listing_bnf.lst",
                   std::ios::binary);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(listing, golden.str());

  dir_.write("d.opk", "#bnf { s : 'x' ; }\nmain() { synparsestring(\"x\"); }\n");
  ASSERT_EQ(runopk(dir_.path(), {"d.opk", "-cp", "d", "-ulp", "p.vdb", "-l2"}).code, 0);
  EXPECT_NE(dir_.read("d.lst").find("    COMMENTS {\n        00001 : \"/*\" \"*/\" ;\n        }\n"
                                    "    ACTIONS {\n        }\n    KEYWORDS {\n"
                                    "        00001 : \"x\" ;\n        }\n"),
            std::string::npos);
}

}  // namespace
