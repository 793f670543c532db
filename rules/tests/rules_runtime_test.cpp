// Rule run time: loading (with copy-in from the rule library), attachment, rule sets, queries,
// the backtracking search, optimum searches, matching tolerance, error codes and damaged
// elements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "rul_int.h"
#include "rules_testutil.h"

using namespace rultest;

namespace {

// A single rule with one subject serves several tests, each asking for its own predicate.
// Comma-separated values are alternatives, and the search tries them from the last written: cand
// := 5, 3, 7 yields 7, 3, 5. Reordering a list therefore changes the expected first solutions and
// the tie results below. The word DEEP is a placeholder that searchSource() must replace before
// the text is compiled.
const char *kSearch = R"(rule srch {
subject s {
  int x, g, z; string t; double d;
  cand := 5, 3, 7;
  grp := 10, 20;
  item := 4, 2, 9;
  named := (1, "a"), (1, "b"), (2, "c");
  excl := 3;
  tol := 1.0;
  dv := 2.5;
  zero := 0;
  for (cand(?x) and cut) first := x;
  for (cand(?x) and not(excl(x))) ok := x;
  for (cand(?x) and min(x)) smallest := x;
  for (cand(?x) and max(x)) largest := x;
  for (named(?x, ?t) and min(x)) pick := t;
  for (grp(?g) and mmp and item(?x) and min(x)) pergroup := g + x;
  for (grp(?g) and mmp and item(?x) and max(x)) pergroupmax := g + x;
  for (grp(?g) and item(?x) and min(x)) overall := g + x;
  for (cand(?x) and min(x) or cand(?x) and min((string) x)) mixed := x;
  for (cand(?x) and true(x > 4)) big := x;
  for (true(1.0)) dbltrue;
  for (true(2)) inttrue;
  for (dv(?d)) { rnd := (int) d; rneg := (int) -d; md := 7.5 % (d - 0.5); bn := ~(d - 2.25); }
  for (zero(?z)) { dz := 10 / z; mz := -7 % (z + 3); }
  for (zero(?z)) deep := )"
                      "DEEP"
                      R"(;
  for (true(iattr("layer") == 2)) onlayer := sattr("name");
  twice := 3, 5;
  rec := 0;
  for (rec(?x)) rec := x + 1;
  for (true(iattr("nested") == 1)) nested;
}
}
)";

// Fills the placeholder with 60 minus signs applied to the variable z, so evaluating the predicate
// deep nests far enough to end in error 1. The search is case-sensitive and so skips the predicate
// name deep. Were the placeholder gone, find would return npos and replace would throw.
std::string searchSource() {
  std::string deep = std::string(60, '-') + "z";
  std::string s = kSearch;
  s.replace(s.find("DEEP"), 4, deep);
  return s;
}

// Counts calls of attrfn. SetUp() clears it, so a test can tell whether its own queries reached
// the callback.
int attrcalls = 0;
// Attribute callback for the tests. The type is 0 for an int request and 2 for a string, and a
// name it does not know leaves the outputs untouched. The layer it reports is the object's own
// number, so the condition iattr("layer") == 2 holds for object 2 and fails for object 5.
int attrfn(int, int num, const char *name, int type, int *ival, double *, const char **sval) {
  attrcalls++;
  if (std::strcmp(name, "layer") == 0 && type == 0) *ival = num;
  if (std::strcmp(name, "name") == 0 && type == 2) *sval = num == 2 ? "inner" : "other";
  // The inner query must return -1 with RUL_ERR_PARAM. That turns into the value 1, which makes
  // the predicate nested hold, so the outer query's solution count shows the outcome.
  if (std::strcmp(name, "nested") == 0) {  // a query from within the callback is refused
    int cls = 3, n = num, nsol = 0;
    RulQueryArg none[1] = {{0, 0, 0, nullptr}};
    *ival = rul_query(&cls, &n, 1, "s", "twice", none, 1, &nsol) == -1 &&
            rul_errcode() == RUL_ERR_PARAM;
  }
  // A nonzero return reports failure, which the running query turns into RUL_ERR_ATTR. Here that
  // happens for the name "fail" alone.
  return std::strcmp(name, "fail") == 0;
}

// Gives each test a newly initialised rule system and its own paths for a rule library and a
// design file. Neither file exists until a test writes it. The usual order is compile, attach,
// rul_loadrules, then ask, because attaching records names and the rule bodies arrive with the
// load.
class RulesRuntime : public ::testing::Test {
 protected:
  // Must stay declared before lib and design, whose initialisers call dir.file(); members are
  // initialised in declaration order.
  TempDir dir;
  std::string lib = dir.file("vrules.vdb");
  std::string design = dir.file("board.ddb");

  void SetUp() override {
    // rul_init fails when the system is already initialised, so any state left over is ended
    // first. The result is ignored because there may be none to end.
    rul_term();
    ASSERT_EQ(rul_init(), 0);
    attrcalls = 0;
  }
  // Runs before the members are destroyed, so the database files are closed while dir still
  // exists.
  void TearDown() override {
    rul_term();
    ddb_closeall();
  }

  // Compiles rule source into the given file, which may be the library or the design file. As in
  // the other void helpers, a failed ASSERT leaves only the helper: the test goes on and may
  // report further failures.
  void compile(const std::string &source, const std::string &file) {
    int rc = 0;
    std::string out = compileFile(dir, source, file, &rc);
    ASSERT_EQ(rc, 0) << out;
  }
  // Opening for writing and closing again leaves a design file without rules. Tests that load from
  // the library or use inline rules need it, since a design file that is absent makes
  // rul_loadrules fail with RUL_ERR_NOFILE.
  void emptyDesign() {
    DdbHandle h = ddb_open(design.c_str(), 1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ddb_close(h), 0);
  }
  // Attaches names to the object (cls, num). A name that starts with a colon is an inline
  // assignment rather than the name of a stored rule.
  void attach(int cls, int num, std::vector<const char *> names, RulAttrFunc cb = nullptr) {
    ASSERT_EQ(rul_attach(cls, num, names.data(), static_cast<int>(names.size()), cb, nullptr), 0);
  }
  // Query of one output of the kind on object (cls, num): solutions, value as text.
  std::string ask(const char *pred, int kind = RUL_ARG_OUTINT, int mode = 1, int cls = 0,
                  int num = 0, const char *subject = "s") {
    // The argument list has no count; the RUL_ARG_END entry closes it. In other tests a zeroed
    // entry does the same.
    RulQueryArg args[2] = {{kind, 0, 0.0, nullptr}, {RUL_ARG_END, 0, 0.0, nullptr}};
    int nsol = -1;
    // On failure the text is "error code/number". The number can be left over from an earlier
    // error, as the expectation "error 136/1035" further down shows.
    if (rul_query(&cls, &num, 1, subject, pred, args, mode, &nsol) < 0)
      return "error " + std::to_string(rul_errcode()) + "/" + std::to_string(rul_errnum());
    // Doubles go through std::to_string and so have six decimals: 0.2 reads as "0.200000". A
    // string output that was never set reads as "(null)".
    std::string v = kind == RUL_ARG_OUTINT      ? std::to_string(args[0].ival)
                    : kind == RUL_ARG_OUTDOUBLE ? std::to_string(args[0].dval)
                    : args[0].sval              ? args[0].sval
                                                : "(null)";
    // The caller owns a returned string. By now v holds a copy, so it can be released.
    rul_free(args[0].sval);
    return std::to_string(nsol) + ":" + v;
  }
  // Compiles straight into the design file, so the load needs no library. The rule is attached
  // without an attribute callback; tests that need attributes attach srch themselves with attrfn.
  void loadSearch() {
    compile(searchSource(), design);
    attach(0, 0, {"srch"});
    ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0) << rul_errcode();
  }
};

TEST_F(RulesRuntime, CompileLoadQueryRoundTrip) {
  // strings up to the element's limit, folded (250) or joined at run time (251)
  std::string a200(200, 'q'), b50(50, 'r');
  // 200 + 50 characters make 250, the longest string an element can hold;
  // DamagedElementsGiveFormatErrors shows 251 being refused. The extra "s" in joined makes 251, so
  // that sum cannot be stored as one constant.
  compile(
      "rule clr { subject pcb_rules { width := 0.2, (0.3, \"x\"); "
      "text := \"" +
          a200 + "\"; folded := \"" + a200 + "\" + \"" + b50 +
          "\"; "
          "joined := \"" +
          a200 + "\" + \"" + b50 + "s\"; } }",
      lib);
  emptyDesign();
  attach(0, 0, {"clr"});
  ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0) << rul_errcode();
  // the rule and its source were copied into the design file
  EXPECT_EQ(readTokens(design, DDB_CLASS_RULE, "clr"), readTokens(lib, DDB_CLASS_RULE, "clr"));
  EXPECT_EQ(readTokens(design, DDB_CLASS_RULESOURCE, "clr"),
            readTokens(lib, DDB_CLASS_RULESOURCE, "clr"));
  // The number of arguments selects the alternative: with one output, width matches 0.2 but not
  // the pair (0.3, "x"). The two-output query below finds just the pair, again with one solution.
  EXPECT_EQ(ask("width", RUL_ARG_OUTDOUBLE, 1, 0, 0, "pcb_rules"), "1:0.200000");
  EXPECT_EQ(ask("text", RUL_ARG_OUTSTRING, 1, 0, 0, "pcb_rules"), "1:" + std::string(200, 'q'));
  EXPECT_EQ(ask("folded", RUL_ARG_OUTSTRING, 1, 0, 0, "pcb_rules"), "1:" + a200 + b50);
  EXPECT_EQ(ask("joined", RUL_ARG_OUTSTRING, 1, 0, 0, "pcb_rules"), "1:" + a200 + b50 + "s");
  RulQueryArg args[3] = {
      {RUL_ARG_OUTDOUBLE, 0, 0, nullptr}, {RUL_ARG_OUTSTRING, 0, 0, nullptr}, {0, 0, 0, nullptr}};
  int cls = 0, num = 0, nsol = 0;
  ASSERT_EQ(rul_query(&cls, &num, 1, "pcb_rules", "width", args, 1, &nsol), 0);
  EXPECT_EQ(nsol, 1);
  EXPECT_NEAR(args[0].dval, 0.3, 1e-6);
  EXPECT_STREQ(args[1].sval, "x");
  rul_free(args[1].sval);
}

// A library that does not exist is no error as long as the design file holds the attached rules.
TEST_F(RulesRuntime, DesignFileRulesLoadWithoutLibrary) {
  compile("rule clr { subject s { w := 1; } }", design);
  attach(0, 0, {"clr"});
  EXPECT_EQ(rul_loadrules(dir.file("absent.vdb").c_str(), design.c_str()), 0) << rul_errcode();
  EXPECT_EQ(ask("w"), "1:1");
}

TEST_F(RulesRuntime, MissingRulesAreNamedAndTheOthersLoaded) {
  compile("rule clr { subject s { w := 1; } }", lib);
  emptyDesign();
  attach(0, 0, {"zz_none", "clr", "aa_none"});
  // A missing rule makes the call return -1 but does not stop the load, so clr still answers
  // afterwards. The name reported is zz_none, attached first, although aa_none sorts before it.
  EXPECT_EQ(rul_loadrules(lib.c_str(), design.c_str()), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_MISSING);
  EXPECT_STREQ(rul_errname(), "zz_none");  // the first in name record order
  EXPECT_EQ(ask("w"), "1:1");
}

TEST_F(RulesRuntime, LibraryAsDesignFile) {
  compile("rule clr { subject s { w := 1; } }", lib);
  attach(0, 0, {"clr", "none"});
  // No design file is created here; the rules are read from the library itself, and a missing name
  // is still reported.
  EXPECT_EQ(rul_loadrules(lib.c_str(), ""), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_MISSING);
  EXPECT_STREQ(rul_errname(), "none");
  EXPECT_EQ(ask("w"), "1:1");
}

TEST_F(RulesRuntime, VersionAndVariableTypesAreChecked) {
  // The first token of an element is its version. Here it is 14, while the loader accepts 15.
  ASSERT_TRUE(writeTokens(design, DDB_CLASS_RULE, "old", {I(14), I(0)}));
  attach(0, 0, {"old"});
  EXPECT_EQ(rul_loadrules(lib.c_str(), design.c_str()), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_VERSION);
  EXPECT_STREQ(rul_errname(), "old");
  // Without this the next load would meet the outdated rule again and could not reach the variable
  // type check.
  ASSERT_EQ(rul_detach(0, 0), 0);

  // Variable types are shared by the loaded rules, even across objects: x is an int in rule a and
  // a double in rule b, so the load fails although the two rules are attached to different
  // objects.
  compile("rule a { subject s { int x; f; } }\nrule b { subject s { double x; g; } }", design);
  attach(1, -1, {"a"});
  attach(2, 0, {"b"});
  EXPECT_EQ(rul_loadrules(lib.c_str(), design.c_str()), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_VARTYPE);
  EXPECT_STREQ(rul_errname(), "x");
}

TEST_F(RulesRuntime, InlineAssignments) {
  emptyDesign();
  attach(0, 0, {":pcb_rules:width=0.2,'x';"});
  ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0);
  RulQueryArg args[3] = {
      {RUL_ARG_OUTDOUBLE, 0, 0, nullptr}, {RUL_ARG_OUTSTRING, 0, 0, nullptr}, {0, 0, 0, nullptr}};
  int cls = 0, num = 0, nsol = 0;
  ASSERT_EQ(rul_query(&cls, &num, 1, "pcb_rules", "width", args, 1, &nsol), 0);
  EXPECT_EQ(nsol, 1);
  EXPECT_NEAR(args[0].dval, 0.2, 1e-9);
  EXPECT_STREQ(args[1].sval, "x");
  rul_free(args[1].sval);

  // The assignment has no "=" and no value. Attaching accepts the text as it stands; the mistake
  // comes to light when rul_loadrules parses it.
  attach(1, 0, {":pcb_rules:width"});
  EXPECT_EQ(rul_loadrules(lib.c_str(), design.c_str()), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_PARAM);

  // Room for 40 characters and the terminator, matching the length limit on names that
  // EveryErrorCode tests with 41 characters.
  char subj[41], pred[41];
  int iv = 0;
  double dv = 0;
  const char *sv = nullptr;
  // rul_parsesubject splits off the two names and leaves a position behind, from which each
  // rul_parsevalue call takes the next value: -12, then 150.0, then "q", then RUL_OP_PREND at the
  // end. The calls depend on this order.
  ASSERT_EQ(rul_parsesubject(":a:b=-12,1.5e2,'q'", subj, pred), 0);
  EXPECT_STREQ(subj, "a");
  EXPECT_STREQ(pred, "b");
  EXPECT_EQ(rul_parsevalue(&iv, &dv, &sv), RUL_OP_INTVAL);
  EXPECT_EQ(iv, -12);
  EXPECT_EQ(rul_parsevalue(&iv, &dv, &sv), RUL_OP_DBLVAL);
  EXPECT_EQ(dv, 150.0);
  EXPECT_EQ(rul_parsevalue(&iv, nullptr, &sv), RUL_OP_STRVAL);
  EXPECT_STREQ(sv, "q");
  EXPECT_EQ(rul_parsevalue(&iv, &dv, &sv), RUL_OP_PREND);
  // The subject part is well formed, so this call succeeds; the bad number shows up when the value
  // is read.
  ASSERT_EQ(rul_parsesubject(":a:b=1x", subj, pred), 0);
  EXPECT_EQ(rul_parsevalue(&iv, &dv, &sv), -1);
  ASSERT_EQ(rul_parsesubject(":a:b=1.5", subj, pred), 0);
  EXPECT_EQ(rul_parsevalue(&iv, nullptr, &sv), -1);  // no place for a double
}

TEST_F(RulesRuntime, AttachmentToEveryObjectClass) {
  compile(
      "rule plan { subject s { w := 0; } }\nrule part { subject s { w := 1; } }\n"
      "rule mac { subject s { w := 2; } }\nrule lay { subject s { w := 3; } }",
      design);
  attach(0, 0, {"plan"});
  int slot = -1;
  const char *part[] = {"part"};
  // The number -1 asks for a free slot, and the slot handed out becomes the object's number, which
  // the query below uses.
  ASSERT_EQ(rul_attach(1, -1, part, 1, nullptr, &slot), 0);
  attach(2, 7, {"mac"});
  attach(3, 16, {"lay"});
  ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0);
  EXPECT_EQ(ask("w", RUL_ARG_OUTINT, 1, 0, 0), "1:0");
  EXPECT_EQ(ask("w", RUL_ARG_OUTINT, 1, 1, slot), "1:1");
  EXPECT_EQ(ask("w", RUL_ARG_OUTINT, 1, 2, 7), "1:2");
  EXPECT_EQ(ask("w", RUL_ARG_OUTINT, 1, 3, 16), "1:3");
  // Class -1 addresses an object by slot. Four objects were attached in turn and took slots 0 to
  // 3, so slot 3 is the one with rule lay.
  EXPECT_EQ(ask("w", RUL_ARG_OUTINT, 1, -1, 3), "1:3");  // by slot
  // several objects: the rules of all of them
  int classes[] = {0, 3}, numbers[] = {0, 16}, nsol = 0;
  RulQueryArg args[2] = {{RUL_ARG_OUTINT, 0, 0, nullptr}, {0, 0, 0, nullptr}};
  // Mode 0 returns the values of the last solution. Both rules answer, giving two solutions, and
  // the 0 of plan is found after the 3 of lay.
  ASSERT_EQ(rul_query(classes, numbers, 2, "s", "w", args, 0, &nsol), 0);
  EXPECT_EQ(nsol, 2);
  EXPECT_EQ(args[0].ival, 0);
}

TEST_F(RulesRuntime, SlotsAreHandedOutLowestFirst) {
  const char *names[] = {"r"};
  int slot = -1;
  ASSERT_EQ(rul_attach(1, -1, names, 1, nullptr, &slot), 0);
  EXPECT_EQ(slot, 0);
  const char *got[1];
  ASSERT_EQ(rul_attach(1, -1, names, 1, nullptr, &slot), 0);
  EXPECT_EQ(slot, 1);
  // Frees slot 0 while slot 1 stays in use; the next request must fill the gap instead of taking
  // slot 2.
  ASSERT_EQ(rul_detach(1, 0), 0);
  ASSERT_EQ(rul_attach(1, -1, names, 1, nullptr, &slot), 0);
  EXPECT_EQ(slot, 0);
  (void)got;
}

TEST_F(RulesRuntime, ObjectsWithEqualNamesShareOneRuleSet) {
  // Order and repetition do not matter: b, a, b and a, b reduce to the same set. Three attachments
  // therefore leave two sets, which the size check on rul_sys.sets confirms.
  attach(1, 1, {"b", "a", "b"});
  attach(1, 2, {"a", "b"});
  attach(1, 3, {":s:p=1", "zz", "aa", "r10", "r2"});
  // rul_samerules returns 0 for equal and 1 for different. An object without an attachment differs
  // from one that has rules, while two unattached objects count as equal.
  EXPECT_EQ(rul_samerules(1, 1, 1, 2), 0);
  EXPECT_EQ(rul_samerules(1, 1, 1, 3), 1);
  EXPECT_EQ(rul_samerules(1, 1, 2, 1), 1);
  EXPECT_EQ(rul_samerules(1, -1, 2, -5), 0);
  EXPECT_EQ(rul_sys.sets.rec.size(), 2u);
  const char **names = nullptr;
  int count = 0;
  ASSERT_EQ(rul_getrulenames(1, 2, &names, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "a");
  EXPECT_STREQ(names[1], "b");
  // One rul_free releases the result array; the names in it are not freed one by one.
  rul_free(names);
  ASSERT_EQ(rul_getrulenames(1, 3, &names, &count), 0);
  ASSERT_EQ(count, 5);
  // Copies the names before the array is released. The expected order compares digits as numbers,
  // r2 before r10, and puts inline assignments after the rule names.
  std::vector<std::string> got(names, names + count);
  EXPECT_EQ(got, (std::vector<std::string>{"aa", "r2", "r10", "zz", ":s:p=1"}));
  rul_free(names);
  // a copy shares the source's set
  int slot = -1;
  // The target object comes first and the source second: object 9 takes over the set of object 1,
  // and so also equals object 2.
  ASSERT_EQ(rul_copyattach(1, 9, 1, 1, &slot), 0);
  EXPECT_EQ(rul_samerules(1, 9, 1, 2), 0);
}

TEST_F(RulesRuntime, DetachingTheLastUserRemovesTheRule) {
  compile("rule clr { subject s { w := 1; } }", design);
  attach(0, 0, {"clr"});
  ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0);
  // Object (0, 0) is the only user of clr, so detaching it drops the loaded rule too. Attaching
  // again brings back the name without its contents, and a query then finds no solutions instead
  // of failing.
  ASSERT_EQ(rul_detach(0, 0), 0);
  EXPECT_TRUE(rul_sys.rulemap.empty());
  attach(0, 0, {"clr"});
  EXPECT_EQ(ask("w"), "0:0");  // not loaded again yet
  ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0);
  EXPECT_EQ(ask("w"), "1:1");
}

TEST_F(RulesRuntime, QueryEdgeCases) {
  loadSearch();
  EXPECT_EQ(ask("w", RUL_ARG_OUTINT, 1, 0, 0, "unknown"), "0:0");
  // Both modes count all solutions but return different values: mode 1 keeps the first found, mode
  // 0 the last. With twice := 3, 5 tried from the end, that gives 5 and 3.
  EXPECT_EQ(ask("twice", RUL_ARG_OUTINT, 1), "2:5");
  EXPECT_EQ(ask("twice", RUL_ARG_OUTINT, 0), "2:3");
  // endless recursion ends at the search depth limit
  EXPECT_EQ(ask("rec").rfind("error 1/", 0), 0u);
  EXPECT_EQ(ask("nothing"), "0:0");
  EXPECT_EQ(ask("twice", RUL_ARG_OUTSTRING), "0:(null)");  // no alternative of that type
  // only the second object is attached: its rules, but no attribute callback
  int classes[] = {1, 0}, numbers[] = {99, 0}, nsol = 0;
  RulQueryArg args[2] = {{RUL_ARG_OUTSTRING, 0, 0, nullptr}, {0, 0, 0, nullptr}};
  // Object (1, 99) was never attached, which is no error. With no callback to ask, the iattr
  // condition simply does not hold: the query succeeds with zero solutions.
  ASSERT_EQ(rul_query(classes, numbers, 2, "s", "onlayer", args, 1, &nsol), 0);
  EXPECT_EQ(nsol, 0);
  EXPECT_EQ(attrcalls, 0);
}

TEST_F(RulesRuntime, BacktrackingSearch) {
  loadSearch();
  EXPECT_EQ(ask("first"), "1:7");  // alternatives are tried from the last written
  // The alternatives arrive as 7, 3, 5, and excl removes 3. Two solutions remain, 7 first and 5
  // last.
  EXPECT_EQ(ask("ok", RUL_ARG_OUTINT, 1), "2:7");
  EXPECT_EQ(ask("ok", RUL_ARG_OUTINT, 0), "2:5");
  EXPECT_EQ(ask("big", RUL_ARG_OUTINT, 0), "2:5");
  // true() needs a nonzero int. The double 1.0 does not count, whereas the int 2 in the query
  // below does.
  EXPECT_EQ(ask("dbltrue"), "0:0");
  RulQueryArg none[1] = {{0, 0, 0, nullptr}};
  int cls = 0, num = 0, nsol = 0;
  ASSERT_EQ(rul_query(&cls, &num, 1, "s", "inttrue", none, 1, &nsol), 0);
  EXPECT_EQ(nsol, 1);
}

TEST_F(RulesRuntime, OptimumSearches) {
  loadSearch();
  EXPECT_EQ(ask("smallest"), "1:3");
  EXPECT_EQ(ask("largest"), "1:7");
  // The pairs are tried as (2, "c"), (1, "b"), (1, "a"). The value 1 beats 2, and the later equal
  // 1 does not replace "b".
  EXPECT_EQ(ask("pick", RUL_ARG_OUTSTRING), "1:b");  // equal values: the first found stays
  // mmp makes the optimum restart for each grp value: 20 + 2 = 22 comes first, then 10 + 2 = 12.
  // Without it, as in overall, one minimum covers all groups; x = 2 is met first with g = 20, so
  // the single answer is 22.
  EXPECT_EQ(ask("pergroup", RUL_ARG_OUTINT, 1), "2:22");
  EXPECT_EQ(ask("pergroup", RUL_ARG_OUTINT, 0), "2:12");
  EXPECT_EQ(ask("pergroupmax", RUL_ARG_OUTINT, 0), "2:19");
  EXPECT_EQ(ask("overall"), "1:22");
  // The two branches compare an int minimum with a string minimum, which have no common order, so
  // the query fails.
  EXPECT_EQ(ask("mixed"), "error 2/1035");
}

TEST_F(RulesRuntime, MatchingToleranceAndRunTimeArithmetic) {
  loadSearch();
  // The stored double is 1.0. Differences of 0.004 either way still match, and 0.02 no longer
  // does.
  for (auto [value, want] : {std::pair{1.004, 1}, {0.996, 1}, {1.02, 0}}) {
    RulQueryArg args[2] = {{RUL_ARG_DOUBLE, 0, value, nullptr}, {0, 0, 0, nullptr}};
    int cls = 0, num = 0, nsol = -1;
    ASSERT_EQ(rul_query(&cls, &num, 1, "s", "tol", args, 1, &nsol), 0);
    EXPECT_EQ(nsol, want) << value;
  }
  RulQueryArg typed[2] = {{RUL_ARG_INT, 1, 0, nullptr}, {0, 0, 0, nullptr}};
  int cls = 0, num = 0, nsol = -1;
  ASSERT_EQ(rul_query(&cls, &num, 1, "s", "tol", typed, 1, &nsol), 0);
  EXPECT_EQ(nsol, 0);  // an int does not match a double
  // Casts to int round halves upwards: 2.5 becomes 3 and -2.5 becomes -2. The other results are
  // 7.5 % 2.0 = 1.5 and ~0.25 = 0.75; division by zero yields 0, and -7 % 3 keeps the sign of the
  // dividend.
  EXPECT_EQ(ask("rnd"), "1:3");
  EXPECT_EQ(ask("rneg"), "1:-2");
  EXPECT_EQ(ask("md", RUL_ARG_OUTDOUBLE), "1:1.500000");
  EXPECT_EQ(ask("bn", RUL_ARG_OUTDOUBLE), "1:0.750000");
  EXPECT_EQ(ask("dz"), "1:0");
  EXPECT_EQ(ask("mz"), "1:-1");
}

TEST_F(RulesRuntime, AttributesComeFromTheFirstObject) {
  compile(searchSource(), design);
  attach(3, 2, {"srch"}, attrfn);
  attach(3, 5, {"srch"}, attrfn);
  ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0);
  // Both objects use the same rule, so the differing answers come from the object number passed to
  // attrfn: 2 satisfies the layer condition and 5 does not.
  EXPECT_EQ(ask("onlayer", RUL_ARG_OUTSTRING, 1, 3, 2), "1:inner");
  EXPECT_EQ(ask("onlayer", RUL_ARG_OUTSTRING, 1, 3, 5), "0:(null)");
  RulQueryArg none[1] = {{0, 0, 0, nullptr}};
  int cls = 3, num = 2, nsol = 0;
  ASSERT_EQ(rul_query(&cls, &num, 1, "s", "nested", none, 1, &nsol), 0);
  EXPECT_EQ(nsol, 1);
  EXPECT_GT(attrcalls, 0);
}

TEST_F(RulesRuntime, EveryErrorCode) {
  // 3: not initialised, initialised twice, bad arguments
  EXPECT_EQ(rul_init(), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_PARAM);
  std::string name41(41, 'x');
  const char *longname[] = {name41.c_str()};
  EXPECT_EQ(rul_attach(0, 0, longname, 1, nullptr, nullptr), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_PARAM);
  // 136, 137
  EXPECT_EQ(rul_detach(4, 4), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_NOOBJ);
  attach(0, 0, {"a"});
  const char *a[] = {"a"};
  EXPECT_EQ(rul_attach(0, 0, a, 1, nullptr, nullptr), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_DUPOBJ);
  EXPECT_EQ(rul_copyattach(0, 1, 5, 5, nullptr), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_NOOBJ);
  rul_detach(0, 0);
  // 132, 130 from the files
  attach(0, 0, {"a"});
  EXPECT_EQ(rul_loadrules(lib.c_str(), dir.file("none.ddb").c_str()), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_NOFILE);
  // The file now exists but is no database, which must give a different code from the absent file
  // above.
  writeFile(design, std::string(1024, 'x'));
  EXPECT_EQ(rul_loadrules(lib.c_str(), design.c_str()), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_NODDB);
  rul_detach(0, 0);
  // loadSearch() compiles into this same path, so the damaged file has to go first. The detach
  // before it frees object (0, 0) for the new attachment.
  fs::remove(design);
  // 1, 2, 140 at run time
  loadSearch();
  EXPECT_EQ(ask("deep"), "error 1/" + std::to_string(rul_errnum()));
  EXPECT_EQ(rul_errcode(), RUL_ERR_NOMEM);
  EXPECT_EQ(ask("mixed"), "error 2/1035");
  // The failure sets a new code but no number, so 1035 from the query before it is still reported.
  EXPECT_EQ(ask("first", RUL_ARG_OUTINT, 1, -1, 40), "error 136/1035");  // no such slot
  compile("rule bad { subject s { for (true(iattr(\"fail\") == 1)) f; } }", design);
  attach(3, 1, {"bad"}, attrfn);
  ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0);
  RulQueryArg args[1] = {{0, 0, 0, nullptr}};
  int cls = 3, num = 1, nsol = 0;
  EXPECT_EQ(rul_query(&cls, &num, 1, "s", "f", args, 1, &nsol), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_ATTR);
  EXPECT_EQ(rul_term(), 0);
  EXPECT_EQ(rul_reset(), -1);
  EXPECT_EQ(rul_errcode(), RUL_ERR_PARAM);
}

// Needs no initialised rule system: each round stores a database error code in the global state
// and lets rul_ddbfail translate it. Database code 8, for instance, becomes rule error 135 with
// number 1000.
TEST(RulesErrors, DatabaseErrorsBecomeRuleErrors) {
  struct Case {
    int ddb, code, num;
  } cases[] = {{1, 1, 0},      {2, 128, 0},    {3, 129, 0},   {5, 130, 0}, {6, 131, 0},
               {8, 135, 1000}, {9, 135, 1001}, {130, 132, 0}, {4, 133, 0}, {131, 133, 0}};
  for (const Case &c : cases) {
    ddb_error.code = c.ddb;
    // The number outlives a failure that sets none. Without the reset, the row after {9, 135,
    // 1001} would see 1001 instead of 0.
    rul_sys.errnum = 0;
    EXPECT_EQ(rul_ddbfail(), -1);
    EXPECT_EQ(rul_errcode(), c.code) << c.ddb;
    EXPECT_EQ(rul_errnum(), c.num) << c.ddb;
  }
}

// One damaged element: its complete tokens, version included, and the error code and number that
// loading it must produce.
struct FormatCase {
  const char *name;
  std::vector<Tok> toks;
  int code, num;
};

TEST_F(RulesRuntime, DamagedElementsGiveFormatErrors) {
  // Puts a valid start before each body: version 15, then opcode 1 opening subject "s". The loader
  // thus gets as far as the body, and the error comes from there.
  auto subj = [](std::vector<Tok> body) {
    std::vector<Tok> t = {I(15), I(1), S("s")};
    t.insert(t.end(), body.begin(), body.end());
    return t;
  };
  // Most bodies close with I(0), so that the one damaged spot decides the error; "no end" leaves
  // it out on purpose. In "number declared twice", opcode 2 takes a name, a number and a type: x
  // and y both claim number 0, hence 1004. In "missing operand", one int is pushed before opcode
  // 47, which needs two.
  const std::vector<FormatCase> cases = {
      {"token of another type", subj({F(1.0)}), RUL_ERR_FORMAT, 1000},
      {"unknown opcode", subj({I(10), I(0)}), RUL_ERR_FORMAT, 1002},
      {"run-time opcode", subj({I(24), I(0)}), RUL_ERR_FORMAT, 1002},
      {"before the subject", {I(15), I(3), S("f"), I(0)}, RUL_ERR_FORMAT, 1003},
      {"number declared twice", subj({I(2), S("x"), I(0), I(0), I(2), S("y"), I(0), I(0), I(0)}),
       RUL_ERR_FORMAT, 1004},
      {"undeclared number", subj({I(23), I(5), I(0)}), RUL_ERR_FORMAT, 1005},
      {"missing operand", subj({I(20), I(1), I(47), I(0)}), RUL_ERR_FORMAT, 1006},
      {"mixed operands", subj({I(20), I(1), I(21), F(1), I(47), I(0)}), RUL_ERR_FORMAT, 1006},
      {"prdat without prdef", subj({I(4), I(0)}), RUL_ERR_FORMAT, 1007},
      {"sep without alternative", subj({I(17), I(0)}), RUL_ERR_FORMAT, 1008},
      {"pqset without query", subj({I(2), S("x"), I(0), I(0), I(28), I(0), I(0)}), RUL_ERR_FORMAT,
       1009},
      {"pqexpr without query", subj({I(20), I(1), I(29), I(0)}), RUL_ERR_FORMAT, 1010},
      {"unary without operand", subj({I(51), I(0)}), RUL_ERR_FORMAT, 1011},
      {"and of values", subj({I(20), I(1), I(20), I(2), I(33), I(0)}), RUL_ERR_FORMAT, 1012},
      {"fncend alone", subj({I(18), I(0)}), RUL_ERR_FORMAT, 1013},
      {"for on a value", subj({I(6), I(20), I(1), I(7), I(0)}), RUL_ERR_FORMAT, 1014},
      {"attr of an int", subj({I(20), I(1), I(57), I(0), I(0)}), RUL_ERR_FORMAT, 1015},
      {"fact without alternative", subj({I(9), I(0)}), RUL_ERR_FORMAT, 1016},
      {"variable type", subj({I(2), S("x"), I(0), I(7), I(0)}), RUL_ERR_FORMAT, 1004},
      {"string too long", subj({I(22), S(std::string(251, 'a')), I(0)}), RUL_ERR_STRUCT, 0},
      {"no end", subj({I(3), S("f"), I(4), I(9)}), RUL_ERR_FILE, 0},
  };
  int k = 0;
  for (const FormatCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "d" + std::to_string(k);
    ASSERT_TRUE(writeTokens(design, DDB_CLASS_RULE, name, c.toks));
    std::vector<const char *> names = {name.c_str()};
    ASSERT_EQ(rul_attach(1, k, names.data(), 1, nullptr, nullptr), 0);
    // Some cases expect number 0, and a failure that sets no number would otherwise show the one
    // from the previous case.
    rul_sys.errnum = 0;
    EXPECT_EQ(rul_loadrules(lib.c_str(), design.c_str()), -1);
    EXPECT_EQ(rul_errcode(), c.code);
    EXPECT_EQ(rul_errnum(), c.num);
    // Removes the damaged rule from use; if it stayed attached, the next load could fail on it
    // instead of on the next case.
    rul_detach(1, k);
    k++;
  }
}

}  // namespace

namespace {

// Fixed answers for the demo rules, the same for any object. The requested type is not looked at,
// because each name has just one kind of value.
int demoattr(int, int, const char *name, int, int *ival, double *, const char **sval) {
  if (std::strcmp(name, "netclass") == 0) *sval = "power";
  if (std::strcmp(name, "layer") == 0) *ival = 3;
  return 0;
}

TEST_F(RulesRuntime, DemoRulesAnswerTheirQueries) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  // The demo source is read from the source tree, so the test cannot run without this variable;
  // the check also keeps a null pointer out of std::string.
  ASSERT_NE(src, nullptr);
  compile(readFile(std::string(src) + "/demo/rules.rul"), lib);
  emptyDesign();
  attach(0, 0, {"demo_clearance", "demo_layers"}, demoattr);
  ASSERT_EQ(rul_loadrules(lib.c_str(), design.c_str()), 0) << rul_errcode();
  // The expected values belong to demo/rules.rul together with the answers of demoattr; a change
  // to either has to be carried over here.
  EXPECT_EQ(ask("min_width", RUL_ARG_OUTDOUBLE, 1, 0, 0, "pcb_rules"), "1:0.200000");
  EXPECT_EQ(ask("width", RUL_ARG_OUTDOUBLE, 1, 0, 0, "pcb_rules"), "1:0.500000");
  EXPECT_EQ(ask("layer_count", RUL_ARG_OUTINT, 1, 0, 0, "pcb_rules"), "1:4");
  // An input and an output in one query: "hv" must match the first argument of clearance, and the
  // second receives the value. The cast is needed because sval is not a pointer to const.
  RulQueryArg args[3] = {{RUL_ARG_STRING, 0, 0, const_cast<char *>("hv")},
                         {RUL_ARG_OUTDOUBLE, 0, 0, nullptr},
                         {0, 0, 0, nullptr}};
  int cls = 0, num = 0, nsol = 0;
  ASSERT_EQ(rul_query(&cls, &num, 1, "pcb_rules", "clearance", args, 1, &nsol), 0);
  EXPECT_EQ(nsol, 1);
  EXPECT_DOUBLE_EQ(args[1].dval, 1.0);
  RulQueryArg none[1] = {{0, 0, 0, nullptr}};
  ASSERT_EQ(rul_query(&cls, &num, 1, "pcb_rules", "inner_layer", none, 1, &nsol), 0);
  EXPECT_EQ(nsol, 1);
}

}  // namespace
