// Code checks (opk_checkprog) on hand-made code: every consistency message with the position of
// the item, the three program faults at their source lines; the access mask of the live code.
#include "opk_opttest.h"

namespace {

using namespace opktest;

// The compiler keeps its state in the global opk_g, so each test starts from a reset state and
// leaves one behind for the test after it.
class Check : public testing::Test {
 protected:
  void SetUp() override {
    opk_resetstate();
    opk_g.wrnlevel = 4;
  }
  void TearDown() override { opk_resetstate(); }
  // Runs the checks on u with every interpreter allowed; the messages.
  std::string check(OpkUnit &u, int *rc) {
    // opk_checkprog reports incompatible references when the mask is 0; the full mask keeps that
    // message out of the expected texts.
    u.accessmask = 0xFFFF;
    // captured gives back the printed text, so the return code has to travel through rc.
    return captured([&] { *rc = opk_checkprog(&u); });
  }
};

// Code with one inconsistency. Where the assembled text does not hold the fault by itself, damage
// changes the finished unit; otherwise it is nullptr.
struct Bad {
  const char *what;
  // An opcode takes one position and its argument the next. In "calls 0; popt; hlt" calls is at 0,
  // its argument at 1 and popt at 2, so damage to code[2] hits popt.
  const char *code;
  std::vector<AsmFunc> funcs;
  void (*damage)(OpkUnit &);
  // The number after L is a code position here, not a source line. For an item at position 0 the
  // message has no position in front, as with "popt; hlt".
  const char *message;
};

// Parameters have negative numbers and local variables positive ones, so loads 0 is neither, and
// loads -2 goes beyond a single parameter. Cutting the last item of "calls 0; popt; loadint 1"
// leaves positions 0 to 3, and the message names 4, where the argument belongs. A bad start
// address is reported at that address, 99, but a bad end address at the start of the function, 2.
const std::vector<Bad> kBad = {
    {"no opcode where one is expected",
     "calls 0; popt; hlt",
     {},
     [](OpkUnit &u) { u.code[2].kind = OPK_ARG_INT; },
     "(/L00002) FEHLER  : Kein OPCODE!\n"},
    {"opcode outside the table",
     "calls 0; popt; hlt",
     {},
     [](OpkUnit &u) { u.code[2].value = 60; },
     "(/L00002) FEHLER  : Ungueltiger OPCODE!\n"},
    {"ret outside every function",
     "calls 0; ret",
     {},
     nullptr,
     "(/L00002) FEHLER  : Kommando nicht innerhalb einer Funktion!\n"},
    {"argument missing at the end",
     "calls 0; popt; loadint 1",
     {},
     [](OpkUnit &u) { u.codecount--; },
     "(/L00004) FEHLER  : Argument fehlt!\n"},
    {"argument of another kind",
     "loadint 1; popt; hlt",
     {},
     [](OpkUnit &u) { u.code[1].kind = OPK_ARG_CHAR; },
     "(/L00001) FEHLER  : Ungueltiger Argument-Typ!\n"},
    {"argument kind above the table",
     "loadint 1; popt; hlt",
     {},
     [](OpkUnit &u) { u.code[1].kind = 13; },
     "(/L00001) FEHLER  : Unbekannter OPCODE-Typ!\n"},
    {"code address outside the code",
     "calls 0; jumpz L; L: hlt",
     {},
     [](OpkUnit &u) { u.code[3].value = 99; },
     "(/L00003) FEHLER  : Ungueltiges Address-Argument!\n"},
    {"code address at an argument",
     "calls 0; jumpz L; L: hlt",
     {},
     [](OpkUnit &u) { u.code[3].value = 1; },
     "(/L00003) FEHLER  : Ungueltiges Address-Argument!\n"},
    {"local variable 0",
     "jump S; F: push 1; loads 0; R: ret; S: callu 0; popt; hlt",
     {{"f", "F", "R", 0, 1}},
     nullptr,
     "(/L00005) FEHLER  : Ungueltiges Address-Argument!\n"},
    {"parameter beyond the parameter list",
     "jump S; F: loads -2; R: ret; S: callu 0; popt; hlt",
     {{"f", "F", "R", 1, 0}},
     nullptr,
     "(/L00003) FEHLER  : Ungueltiges Address-Argument!\n"},
    {"system function number 714",
     "calls 0; popt; hlt",
     {},
     [](OpkUnit &u) { u.code[1].value = 714; },
     "(/L00001) FEHLER  : Ungueltiges Address-Argument!\n"},
    {"pop of an empty stack", "popt; hlt", {}, nullptr, "FEHLER  : Stack Unterlauf!\n"},
    {"pop of more than the stack holds",
     "calls 0; pop 2; hlt",
     {},
     nullptr,
     "(/L00002) FEHLER  : Stack Unterlauf!\n"},
    {"swap of more than the stack holds",
     "calls 0; swap 2; hlt",
     {},
     nullptr,
     "(/L00002) FEHLER  : Stack Unterlauf!\n"},
    {"start address outside the code",
     "jump S; F: loadint 1; R: ret; S: hlt",
     {{"f", "F", "R"}},
     [](OpkUnit &u) { u.funcs[0].codestart = 99; },
     "(/L00099) FEHLER  : Ungueltige Start-Addresse fuer Funktion!\n"},
    {"end address outside the code",
     "jump S; F: loadint 1; R: ret; S: hlt",
     {{"f", "F", "R"}},
     [](OpkUnit &u) { u.funcs[0].codeend = 99; },
     "(/L00002) FEHLER  : Ungueltige End-Addresse fuer Funktion!\n"},
};

TEST_F(Check, EachConsistencyFaultIsFatalAtItsPosition) {
  for (const Bad &b : kBad) {
    SCOPED_TRACE(b.what);
    // The row before has set opk_g.fatal; without a reset it would still be 1 and the last
    // expectation could not fail.
    opk_resetstate();
    OpkUnit u;
    assemble(&u, b.code, b.funcs);
    if (b.damage) b.damage(u);
    int rc = 0;
    EXPECT_EQ(check(u, &rc), b.message);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(opk_g.fatal, 1);
  }
}

// calls 0 leaves one value and the push adds 1048575, which makes 1048576, or 2 to the power of
// 20, and that is already too many. The pop takes the same number off again, so no underflow is
// reported as well. Unlike the faults above, this one fails the check without being fatal.
TEST_F(Check, StackOverflowIsAnError) {
  OpkUnit u;
  assemble(&u, "calls 0; push 1048575; pop 1048576; hlt");
  int rc = 0;
  EXPECT_EQ(check(u, &rc), "(/L00002) FEHLER  : Stack Ueberlauf!\n");
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(opk_g.fatal, 0);
}

struct Fault {
  const char *what;
  const char *code;
  std::vector<AsmFunc> funcs;
  const char *message;  // "" for code that passes
};

// Rows with an empty message are the counterparts that must stay silent: a loop that a conditional
// jump or a ret can leave, and a recursive call that a jump can pass by.
const std::vector<Fault> kFaults = {
    {"division by a constant zero",
     "calls 0; loadint 0; div; popt; calls 1; loadint 0; divr; popt; hlt",
     {},
     "(t.opk/L00003) FEHLER  : Division durch Null!\n(t.opk/L00007) FEHLER  : Division durch "
     "Null!\n"},
    {"a jump back over code that nothing leaves",
     "calls 0; popt; L: calls 1; popt; jump L",
     {},
     "(t.opk/L00005) FEHLER  : Endlos-Schleife!\n"},
    {"a jump to itself",
     "calls 0; popt; L: jump L",
     {},
     "(t.opk/L00003) FEHLER  : Endlos-Schleife!\n"},
    {"a loop left by a conditional jump", "L: calls 1; jumpz E; jump L; E: hlt", {}, ""},
    {"a loop left by return",
     "jump S; F: L: calls 1; jumpz E; loadint 1; ret; E: jump L; loadint 0; R: ret; "
     "S: callu 0; popt; hlt",
     {{"f", "F", "R"}},
     ""},
    {"a function without an exit",
     "jump S; F: calls 0; R: popt; S: callu 0; popt; hlt",
     {{"f", "F", "R"}},
     "(t.opk/L00003) FEHLER  : Endlos-Schleife!\n"},
    {"a function that calls itself first",
     "jump S; F: callu 0; R: ret; S: callu 0; popt; hlt",
     {{"f", "F", "R"}},
     "(t.opk/L00002) FEHLER  : Funktion 'f' - rekursiver Aufruf!\n"},
    {"a call of itself that nothing avoids",
     "jump S; F: calls 0; popt; callu 0; R: ret; S: callu 0; popt; hlt",
     {{"f", "F", "R"}},
     "(t.opk/L00004) FEHLER  : Funktion 'f' - rekursiver Aufruf!\n"},
    {"a recursive call behind an if",
     "jump S; F: calls 0; jumpz E; callu 0; popt; E: loadint 0; R: ret; "
     "S: callu 0; popt; hlt",
     {{"f", "F", "R"}},
     ""},
};

TEST_F(Check, ProgramFaultsAtTheirSourceLines) {
  for (const Fault &f : kFaults) {
    SCOPED_TRACE(f.what);
    opk_resetstate();
    OpkUnit u;
    assemble(&u, f.code, f.funcs);
    int rc = 0;
    EXPECT_EQ(check(u, &rc), f.message);
    EXPECT_EQ(rc, *f.message ? -1 : 0);
    EXPECT_EQ(opk_g.fatal, 0);
  }
}

// Two system functions that no interpreter offers both.
void disjoint(int *a, int *b) {
  *a = *b = -1;
  // The first function with a partial mask becomes a, and the first later one that shares no bit
  // with it becomes b. A mask of 0 would be disjoint from any other, and 0xFFFF shares a bit with
  // every mask but 0, so both are passed over.
  for (int i = 0; i < OPK_NSYSFUNC && *b < 0; i++) {
    int m = opk_sysfuncs[i].callermask & 0xFFFF;
    if (m == 0 || m == 0xFFFF) continue;
    if (*a < 0) {
      *a = i;
    } else if ((m & opk_sysfuncs[*a].callermask & 0xFFFF) == 0) {
      *b = i;
    }
  }
  // ASSERT_GE can only stand in a function that returns void, hence the results through pointers.
  ASSERT_GE(*b, 0);
}

TEST_F(Check, AccessMaskOfTheLiveCode) {
  int a, b;
  disjoint(&a, &b);
  int ma = opk_sysfuncs[a].callermask & 0xFFFF;
  std::string fa = std::to_string(a), fb = std::to_string(b);
  // f is jumped over and not called. In live the callu leaves a second result on the stack, hence
  // the pop 2 there.
  std::string dead = "jump S; F: calls " + fb + "; R: ret; S: calls " + fa + "; popt; hlt";
  std::string live =
      "jump S; F: calls " + fb + "; R: ret; S: calls " + fa + "; callu 0; pop 2; hlt";

  OpkUnit u;
  assemble(&u, dead, {{"f", "F", "R"}});
  opk_accessmask(&u);
  EXPECT_EQ(u.accessmask, ma) << "a function that nothing calls does not restrict the mask";

  assemble(&u, live, {{"f", "F", "R"}});
  opk_accessmask(&u);
  // The masks of the live calls are intersected, and two without a common bit leave 0.
  EXPECT_EQ(u.accessmask, 0);
  int rc = 0;
  // Called directly, because check would first set the mask to 0xFFFF and the message would not
  // come.
  EXPECT_EQ(captured([&] { rc = opk_checkprog(&u); }),
            "FEHLER  : Inkompatible Index-/Funktions-Referenz(en)!\n");
  EXPECT_EQ(rc, -1);

  // The unit still holds the live code, which by itself would give 0.
  u.callermask = 0x40 | OPK_CALLER_NOUNDO;
  opk_accessmask(&u);
  EXPECT_EQ(u.accessmask, 0x40 | OPK_CALLER_NOUNDO) << "a caller pragma is the mask";

  // With OPK_CALLER_NOPRAGMA the mask is worked out from the code again, and the NOUNDO flag is
  // carried over into it.
  u.callermask = OPK_CALLER_NOPRAGMA | OPK_CALLER_NOUNDO;
  assemble(&u, dead, {{"f", "F", "R"}});
  opk_accessmask(&u);
  EXPECT_EQ(u.accessmask, ma | OPK_CALLER_NOUNDO);

  // In a library every function that is not static may be called.
  OpkUnit lib;
  lib.kind = OPK_U_LIBSRC;
  assemble(&lib, dead, {{"f", "F", "R"}});
  opk_accessmask(&lib);
  EXPECT_EQ(lib.accessmask, 0);
  // A static function that nothing calls cannot be reached from outside either, so only the mask
  // of a is left.
  lib.funcs[0].isstatic = 1;
  opk_accessmask(&lib);
  EXPECT_EQ(lib.accessmask, ma);
}

TEST_F(Check, IndexMemberTakesTheTypeOfTheLastInt) {
  int t = -1;
  // The type must restrict the mask, or the test would show nothing, and it must have a member 0
  // for loadiv 0.
  for (int k = 0; k < OPK_NIDXTYPE && t < 0; k++) {
    if ((opk_idxtypes[k].mask & 0xFFFF) != 0xFFFF && opk_idxtypes[k].nmembers > 0) t = k;
  }
  ASSERT_GE(t, 0);
  OpkUnit u;
  std::string ts = std::to_string(t);
  // loadiv expects the index value below the type number on the stack; the result of calls 0
  // serves as that value.
  assemble(&u, "calls 0; loadint " + ts + "; loadiv 0; popt; hlt");
  opk_accessmask(&u);
  EXPECT_EQ(u.accessmask, opk_idxtypes[t].mask & opk_sysfuncs[0].callermask & 0xFFFF);
  // The int before it lies in a function that nothing calls: the member is not counted.
  assemble(&u, "calls 0; jump T; F: loadint " + ts + "; R: ret; T: loadiv 0; popt; hlt",
           {{"f", "F", "R"}});
  // The loadint stands directly before loadiv in the code, but the jump to T passes it by, so only
  // calls 0 restricts the mask.
  opk_accessmask(&u);
  EXPECT_EQ(u.accessmask, opk_sysfuncs[0].callermask & 0xFFFF);
}

}  // namespace
