// Optimiser: each rewrite on a small hand-assembled unit (see opk_opttest.h for the notation),
// the code after opk_optimize listed without addresses.
#include "opk_opttest.h"

namespace {

using namespace opktest;

// One unit in assembler notation and the listing it must have after opk_optimize. Rows do not
// depend on each other, since EachRewrite builds a new unit for each.
struct Case {
  const char *what;
  // Addresses count items, not instructions: an opcode takes one item and its argument, if it has
  // one, a second. A label such as A: stands for the address of the instruction after it.
  const char *code;
  // Function name, label of its first instruction, label of its ret, then the counts of parameters
  // and locals, which may be left out. Code names parameters as -1, -2 and locals from 1; callu 0
  // calls the first entry.
  std::vector<AsmFunc> funcs;
  // Must cover the highest variable number that storev and loadv use, so code with storev 0 needs
  // 1.
  int nglobals;
  // Jumps show their new item address instead of a label. In "calls 0; jumpz 8; calls 1; popt;
  // hlt; hlt" the instructions start at 0, 2, 4, 6, 7 and 8, so jumpz goes to the last hlt.
  const char *expected;
};

// The rows use calls as a source of values unknown at compile time: each pushes one value, cannot
// be folded, and is not dropped just because its value is popped. A constant in its place would
// trigger further rewrites. Example: with "loadint 7; storev 0" as the only store, "loadv 0; incr"
// in f becomes loadint 8 and the store goes. That leaves jump at 0, loadint at 2, ret at 4 and
// callu at 5, hence "jump 5".
const std::vector<Case> kCases = {
    {"a jump to the next instruction goes, a conditional one becomes popt",
     "calls 1; jumpz A; A: calls 2; jump B; B: hlt",
     {},
     0,
     "calls 1; popt; calls 2; hlt"},
    {"threading: a jump to a jump takes its target, a jump to hlt becomes hlt",
     "calls 0; jumpz A; calls 1; popt; A: jump B; calls 2; popt; B: hlt",
     {},
     0,
     "calls 0; jumpz 8; calls 1; popt; hlt; hlt"},
    {"a ring of jumps ends as a jump to itself",
     "calls 0; popt; A: jump B; B: jump A",
     {},
     0,
     "calls 0; popt; jump 3"},
    {"unreachable code after hlt",
     "calls 0; popt; hlt; calls 1; popt; hlt",
     {},
     0,
     "calls 0; popt; hlt"},
    {"discarded loads go with the popped values",
     "loadint 1; loadint 2; pop 2; calls 0; popt; hlt",
     {},
     0,
     "calls 0; popt; hlt"},
    {"discarded cast and unary operation",
     "calls 0; cast 1; neg; popt; hlt",
     {},
     0,
     "calls 0; popt; hlt"},
    {"discarded two-operand operation and index member load",
     "calls 0; calls 1; add; popt; calls 2; calls 3; loadiv 3; popt; hlt",
     {},
     0,
     "calls 0; calls 1; pop 2; calls 2; calls 3; pop 2; hlt"},
    {"a discarded division stays (it may stop the program)",
     "calls 0; calls 1; div; popt; hlt",
     {},
     0,
     "calls 0; calls 1; div; popt; hlt"},
    {"pops merge",
     "calls 0; calls 1; calls 2; popt; popt; popt; hlt",
     {},
     0,
     "calls 0; calls 1; calls 2; pop 3; hlt"},
    {"a pop after a push",
     "push 3; popt; calls 0; pop 3; calls 1; push 2; pop 3; hlt",
     {},
     0,
     "push 2; calls 0; pop 3; calls 1; popt; hlt"},
    {"pushes merge; a push after a pop stays",
     "push 1; push 2; calls 0; pop 4; calls 1; popt; push 1; calls 2; pop 2; hlt",
     {},
     0,
     "push 3; calls 0; pop 4; calls 1; popt; push 1; calls 2; pop 2; hlt"},
    {"exchanges before a pop of the exchanged values go",
     "calls 0; calls 1; xchgt; pop 2; calls 2; calls 3; calls 4; swap 3; pop 3; hlt",
     {},
     0,
     "calls 0; calls 1; pop 2; calls 2; calls 3; calls 4; pop 3; hlt"},
    {"xchg 2 becomes xchgt, pop 1 popt; xchg 3 before pop 2 stays",
     "calls 0; calls 1; xchg 2; calls 2; calls 3; xchg 3; pop 2; calls 4; pop 2; calls 5; pop 1; "
     "hlt",
     {},
     0,
     "calls 0; calls 1; xchgt; calls 2; calls 3; xchg 3; pop 2; calls 4; pop 2; calls 5; popt; "
     "hlt"},
    {"exchanged loads change places",
     "jump S; F: loads -1; loads -2; xchgt; sub; R: ret; S: calls 0; calls 1; callu 0; pop 3; hlt",
     {{"f", "F", "R", 2, 0}},
     0,
     "jump 8; loads -2; loads -1; sub; ret; calls 0; calls 1; callu 0; pop 3; hlt"},
    {"a trivial function is expanded at its call and stays",
     "jump S; F: loadint 5; R: ret; S: callu 0; calls 1; pop 2; hlt",
     {{"five", "F", "R"}},
     0,
     "jump 5; loadint 5; ret; loadint 5; calls 1; pop 2; hlt"},
    {"a global stored once with a constant is that constant",
     "loadint 7; storev 0; jump S; F: loadv 0; incr; R: ret; S: callu 0; calls 1; pop 2; hlt",
     {{"f", "F", "R"}},
     1,
     "jump 5; loadint 8; ret; callu 0; calls 1; pop 2; hlt"},
    {"a local stored with a constant is that constant, then removed",
     "jump S; F: push 1; loadint 4; stores 1; loads 1; loads 1; add; R: ret; "
     "S: callu 0; calls 1; pop 2; hlt",
     {{"f", "F", "R", 0, 1}},
     0,
     "jump 8; loadint 4; loadint 4; add; ret; callu 0; calls 1; pop 2; hlt"},
    {"a jump back into the range keeps the local",
     "jump S; F: push 1; loadint 4; stores 1; L: loads 1; calls 0; stores 1; calls 1; jumpnz L; "
     "loads 1; R: ret; S: callu 0; calls 1; pop 2; hlt",
     {{"f", "F", "R", 0, 1}},
     0,
     "jump 21; push 1; loadint 4; stores 1; loads 1; calls 0; stores 1; calls 1; jumpnz 8; "
     "loads 1; ret; callu 0; calls 1; pop 2; hlt"},
    {"a constant condition decides the jump; the block it skips goes",
     "loadint 0; jumpz L; calls 0; popt; L: calls 1; popt; hlt",
     {},
     0,
     "calls 1; popt; hlt"},
    {"not before a conditional jump inverts it",
     "calls 0; not; jumpz L; calls 1; popt; L: hlt",
     {},
     0,
     "calls 0; jumpnz 7; calls 1; popt; hlt"},
    {"a jump to a decided conditional jump goes past it",
     "calls 0; popt; loadint 1; jump C; calls 5; popt; C: jumpz X; calls 1; popt; X: hlt",
     {},
     0,
     "calls 0; popt; calls 1; popt; hlt"},
    {"jumpeq after two different constants goes with the second",
     "loadint 2; loadint 3; jumpeq L; calls 1; popt; L: popt; hlt",
     {},
     0,
     "loadint 2; calls 1; pop 2; hlt"},
    {"comparison of constants of one type",
     "loadint 3; loadint 4; cmplt; calls 0; pop 2; hlt",
     {},
     0,
     "loadint 1; calls 0; pop 2; hlt"},
    {"a char and an int are not compared at compile time",
     "loadint 1; loadchr 1; cmpeq; calls 0; pop 2; hlt",
     {},
     0,
     "loadint 1; loadchr 1; cmpeq; calls 0; pop 2; hlt"},
    {"constant operands fold",
     "loadint 5; incr; neg; calls 0; pop 2; loadint 0; not; calls 0; pop 2; hlt",
     {},
     0,
     "loadint -6; calls 0; pop 2; loadint 1; calls 0; pop 2; hlt"},
    {"add 1 becomes incr, sub -1 incr, mul -1 neg",
     "calls 0; loadint 1; add; loadint -1; sub; loadint -1; mul; calls 1; pop 2; hlt",
     {},
     0,
     "calls 0; incr; incr; neg; calls 1; pop 2; hlt"},
    {"add 0 to an int parameter goes",
     "jump S; F: loads -1; loadint 0; add; R: ret; S: calls 0; callu 0; pop 2; hlt",
     {{"f", "F", "R", 1, 0}},
     0,
     "jump 5; loads -1; ret; calls 0; callu 0; pop 2; hlt"},
    {"a conditional jump over a branch equal to the code at its target",
     "calls 0; jumpz C; calls 1; popt; jump E; C: calls 1; popt; E: hlt",
     {},
     0,
     "calls 0; popt; calls 1; popt; hlt"},
    {"nops go", "nop; calls 0; nop; popt; hlt", {}, 0, "calls 0; popt; hlt"},
    {"a load stored back becomes a move",
     "loadv 0; incr; storev 0; loadv 0; calls 1; pop 2; hlt",
     {},
     1,
     "loadvd 0; incr; storev 0; loadv 0; calls 1; pop 2; hlt"},
};

// The optimiser reads its settings from the global opk_g and reports errors there, so the state is
// reset on both sides of each test.
class OptPass : public testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come before the settings, which are meant to apply on top of a fresh state.
    opk_resetstate();
    opk_g.wrnlevel = 4;
    opk_g.optlevel = 1;
  }
  void TearDown() override { opk_resetstate(); }
};

// The checks are EXPECT, so one failing row does not hide the rows after it; the trace names the
// row.
TEST_F(OptPass, EachRewrite) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // opk_optimize rewrites the unit in place, so no row may reuse the unit of another.
    OpkUnit u;
    assemble(&u, c.code, c.funcs, c.nglobals);
    std::string out = captured([&] { EXPECT_EQ(opk_optimize(&u), 0); });
    EXPECT_EQ(listing(u), c.expected);
    // Even at warning level 4 a rewrite prints nothing.
    EXPECT_EQ(out, "");
    // The count is not reset between rows: an error in one row also fails the rows after it.
    EXPECT_EQ(opk_g.errors, 0);
  }
}

TEST_F(OptPass, NeutralOperandStaysWhereTheTypeWouldChange) {
  // c + 0 of a char parameter gives an int: the addition stays.
  OpkUnit u;
  assemble(&u, "jump S; F: loads -1; loadint 0; add; R: ret; S: calls 0; callu 0; pop 2; hlt",
           {{"f", "F", "R", 1, 0}});
  // This type is the only difference from the table row "add 0 to an int parameter goes". It must
  // be set after assemble, which creates the parameter, and before the optimiser runs.
  u.funcs[0].params[0].type = OPK_T_CHAR;
  captured([&] { opk_optimize(&u); });
  // The kept "loadint 0; add" takes three items, so the start-up code begins at 8, not at 5 as in
  // the table row.
  EXPECT_EQ(listing(u), "jump 8; loads -1; loadint 0; add; ret; calls 0; callu 0; pop 2; hlt");
}

TEST_F(OptPass, StringComparisonAndMergedConstants) {
  // Equal texts merge into the first; the texts no code names are removed.
  OpkUnit u;
  // The numbers index strs as filled below: 1 is "abc", 2 is "abd", 3 is "abc" again. The
  // comparison of 1 with 2 therefore folds to loadint 0.
  assemble(&u, "loadstr 1; loadstr 2; cmpeq; loadstr 2; loadstr 3; calls 0; pop 4; hlt");
  for (const char *t : {"unused", "abc", "abd", "abc"}) u.strs.push_back({0, t});
  captured([&] { opk_optimize(&u); });
  // Text 3 merges into 1, and with "unused" gone 1 becomes 0 and 2 becomes 1. So loadstr 2 turns
  // into loadstr 1, and loadstr 3 into loadstr 0.
  EXPECT_EQ(listing(u), "loadint 0; loadstr 1; loadstr 0; calls 0; pop 4; hlt");
  // ASSERT, because the next two lines index the vector.
  ASSERT_EQ(u.strs.size(), 2u);
  EXPECT_EQ(u.strs[0].text, "abc");
  EXPECT_EQ(u.strs[1].text, "abd");
}

TEST_F(OptPass, AddressesAndFunctionRangesFollowRemovedCode) {
  // The nop inside f goes: f's range, the jump over it and the call stay consistent.
  OpkUnit u;
  // Before the run nop is at 2, calls 0 at 3, ret at 5 and S at 6; everything behind the nop moves
  // down by one.
  assemble(&u, "jump S; F: nop; calls 0; R: ret; S: callu 0; calls 1; pop 2; hlt",
           {{"f", "F", "R"}});
  captured([&] { opk_optimize(&u); });
  EXPECT_EQ(listing(u, true), "0 jump 5; 2 calls 0; 4 ret; 5 callu 0; 7 calls 1; 9 pop 2; 11 hlt");
  EXPECT_EQ(u.funcs[0].codestart, 2);
  // codeend is the address of the ret itself, not the one after it.
  EXPECT_EQ(u.funcs[0].codeend, 4);
}

TEST_F(OptPass, RemoveRoutines) {
  OpkUnit u;
  assemble(&u, "calls 0; jumpz L; calls 1; popt; L: calls 2; pop 2; hlt");
  // Both bounds are included: 4 to 6 covers "calls 1" (4 and 5) and popt (6). The jumpz target L
  // moves from 7 to 4.
  EXPECT_EQ(opk_removecmdrng(&u, 4, 6), 0);
  EXPECT_EQ(listing(u, true), "0 calls 0; 2 jumpz 4; 4 calls 2; 6 pop 2; 8 hlt");
  // A range whose end lies before its start is empty: it succeeds and leaves all 9 items in place.
  EXPECT_EQ(opk_removecmdrng(&u, 5, 4), 0);
  EXPECT_EQ(u.codecount, 9);
  // With dyncode at 2, removing at address 1 is refused with an internal error.
  u.dyncode = 2;
  std::string out = captured([&] { EXPECT_EQ(opk_removecmd(&u, 1), -1); });
  EXPECT_EQ(out, "FEHLER  : INTERNER FEHLER IN opk_removecmd -- BITTE MELDEN!\n");
  // The refusal also marks the run as fatal in opk_g, which is why this step comes last; TearDown
  // resets the state.
  EXPECT_EQ(opk_g.fatal, 1);
}

}  // namespace
