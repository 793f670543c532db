// Interpreter loop and opcodes on hand-built program elements: arithmetic and comparison rules,
// casts, strings, element access, jumps, calls and frames, system function calls with
// by-reference write-back, callbacks, and the runtime errors.
#include <functional>

#include "ul_build.h"
#include "ul_host.h"

namespace {

B OA(int opc, int v, int kind) {
  return [=](UlElem &e) { e.op(opc, v, kind); };
}

struct Case {
  const char *name;
  std::vector<B> code;
  const char *fmt;
  const char *out;
  int err;
};

class UlExec : public UlHost {};

TEST_F(UlExec, OpcodeTable) {
  const Case cases[] = {
      {"int_div", {I(7), I(2), O(OPK_OPC_DIV)}, "%d", "3", 0},
      {"neg_int_div", {I(-7), I(2), O(OPK_OPC_DIV)}, "%d", "-3", 0},
      {"rem", {I(-7), I(2), O(OPK_OPC_DIVR)}, "%d", "-1", 0},
      {"dbl_div", {D(7.0), I(2), O(OPK_OPC_DIV)}, "%g", "3.5", 0},
      {"div_zero", {I(1), I(0), O(OPK_OPC_DIV)}, "%d", "", 8},
      {"dbl_div_zero", {D(1.0), D(0.0), O(OPK_OPC_DIV)}, "%d", "", 8},
      {"rem_zero", {I(1), I(0), O(OPK_OPC_DIVR)}, "%d", "", 8},
      {"min_div", {I(INT32_MIN), I(-1), O(OPK_OPC_DIV)}, "%d", "-2147483648", 0},
      {"add_wrap", {I(INT32_MAX), I(1), O(OPK_OPC_ADD)}, "%d", "-2147483648", 0},
      {"mul", {I(6), I(7), O(OPK_OPC_MUL)}, "%d", "42", 0},
      {"sub_dbl", {D(2.5), I(1), O(OPK_OPC_SUB)}, "%g", "1.5", 0},
      {"and", {I(12), I(10), O(OPK_OPC_AND)}, "%d", "8", 0},
      {"or", {I(12), I(10), O(OPK_OPC_OR)}, "%d", "14", 0},
      {"xor", {I(12), I(10), O(OPK_OPC_XOR)}, "%d", "6", 0},
      {"shl_count_low5", {I(1), I(33), O(OPK_OPC_SHL)}, "%d", "2", 0},
      {"shr_arith", {I(-8), I(1), O(OPK_OPC_SHR)}, "%d", "-4", 0},
      {"shl_char_stays_char", {C('A'), I(1), O(OPK_OPC_SHL)}, "%d", "-126", 0},
      {"bnot", {I(0), O(OPK_OPC_BNOT)}, "%d", "-1", 0},
      {"not_empty_str", {S(""), O(OPK_OPC_NOT)}, "%d", "1", 0},
      {"not_dbl", {D(0.5), O(OPK_OPC_NOT)}, "%d", "0", 0},
      {"incr_dbl", {D(1.5), O(OPK_OPC_INCR)}, "%g", "2.5", 0},
      {"decr_char_to_int", {C('b'), O(OPK_OPC_DECR)}, "%d", "97", 0},
      {"neg_cast", {D(2.5), O(OPK_OPC_NEG), OA(OPK_OPC_CAST, 1, 1)}, "%d", "-2", 0},
      {"cast_int_char", {I(200), OA(OPK_OPC_CAST, 3, 1), OA(OPK_OPC_CAST, 1, 1)}, "%d", "-56", 0},
      {"cast_str_int", {S("12"), OA(OPK_OPC_CAST, 1, 1)}, "%d", "0", 0},
      {"cast_int_str", {I(5), OA(OPK_OPC_CAST, 4, 1)}, "[%s]", "[]", 0},
      {"cast_char_str", {C('q'), OA(OPK_OPC_CAST, 4, 1)}, "[%s]", "[q]", 0},
      {"cast_dbl_trunc", {D(-2.9), OA(OPK_OPC_CAST, 1, 1)}, "%d", "-2", 0},
      {"cmp_tol_eq", {D(1.0), D(1.00000005), O(OPK_OPC_CMPEQ)}, "%d", "1", 0},
      {"cmp_tol_ne", {D(1.0), D(1.0000002), O(OPK_OPC_CMPEQ)}, "%d", "0", 0},
      {"cmp_zero_tiny", {D(0.0), D(1e-30), O(OPK_OPC_CMPEQ)}, "%d", "0", 0},
      {"cmp_str_lt", {S("abc"), S("abd"), O(OPK_OPC_CMPLT)}, "%d", "1", 0},
      {"cmp_str_char", {S("a"), C('a'), O(OPK_OPC_CMPEQ)}, "%d", "1", 0},
      {"cmp_char_str", {C('a'), S("a"), O(OPK_OPC_CMPEQ)}, "%d", "0", 0},
      {"cmp_int_str_ne", {I(1), S("a"), O(OPK_OPC_CMPNE)}, "%d", "1", 0},
      {"cmp_ge", {I(3), I(3), O(OPK_OPC_CMPGE)}, "%d", "1", 0},
      {"cmp_gt", {I(3), I(3), O(OPK_OPC_CMPGT)}, "%d", "0", 0},
      {"cmp_le", {I(2), I(3), O(OPK_OPC_CMPLE)}, "%d", "1", 0},
      {"addstr_char_str", {C('x'), S("yz"), O(OPK_OPC_ADDSTR)}, "%s", "xyz", 0},
      {"addstr_int_str", {I(65), S("B"), O(OPK_OPC_ADDSTR)}, "%s", "AB", 0},
      {"addstr_dbl", {S("a"), D(1.0), O(OPK_OPC_ADDSTR)}, "%s", "a", 0},
      {"getary_str", {S("hello"), I(1), O(OPK_OPC_GETARY)}, "%c", "e", 0},
      {"getary_str_end", {S("hi"), I(5), O(OPK_OPC_GETARY), OA(OPK_OPC_CAST, 1, 1)}, "%d", "0", 0},
      {"getary_nonarray", {I(3), I(0), O(OPK_OPC_GETARY)}, "%d", "", 15},
      {"getary_range", {S("x"), I(-1), O(OPK_OPC_GETARY)}, "%d", "", 16},
      {"swap", {I(1), I(2), I(3), OA(OPK_OPC_SWAP, 3, 1), OA(OPK_OPC_POP, 2, 1)}, "%d", "3", 0},
      {"swap_underflow", {I(1), OA(OPK_OPC_SWAP, 3, 1)}, "%d", "", 6},
      {"xchg", {I(1), I(2), I(3), OA(OPK_OPC_XCHG, 3, 1), OA(OPK_OPC_POP, 2, 1)}, "%d", "3", 0},
      {"xchg_order", {I(1), I(2), I(3), OA(OPK_OPC_XCHG, 3, 1), O(OPK_OPC_POPT)}, "%d", "1", 0},
      {"xchgt", {I(1), I(2), O(OPK_OPC_XCHGT), O(OPK_OPC_POPT)}, "%d", "2", 0},
      {"underflow", {O(OPK_OPC_ADD)}, "%d", "", 6},
      {"no_frame_local", {OA(OPK_OPC_LOADS, 1, 6)}, "%d", "", 6},
      {"global_outside_refused_at_load", {OA(OPK_OPC_LOADV, 0, 5)}, "%d", "", 4},
      {"nop_and_jumpz", {I(0), OA(OPK_OPC_JUMPZ, 0, 0), I(9)}, "%d", "9", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    UlElem e;
    for (auto &b : c.code) {
      if (std::string(c.name) == "nop_and_jumpz" && e.code.size() == 2) {
        // jumpz over a nop to the next instruction
        e.op(OPK_OPC_JUMPZ, e.here() + 3, OPK_ARG_ADDRESS);
        e.op(OPK_OPC_NOP);
        continue;
      }
      b(e);
    }
    print(e, c.fmt);
    e.op(OPK_OPC_HLT);
    ul_out().clear();
    int rc = run(e);
    EXPECT_EQ(rc, c.err ? -1 : 0);
    EXPECT_EQ(uli_err.code, c.err);
    EXPECT_EQ(ul_out(), c.out);
    EXPECT_EQ(uli_progcount(), 0);  // unloaded in every case
  }
}

// Element access of globals: a void global grows into an array; a char stored into a void
// variable makes a string padded with blanks.
TEST_F(UlExec, ElementAccessGrowsArraysAndStrings) {
  UlElem e;
  e.globals = 2;
  // g0[5] load -> void cell; print type via cast to int (void normalises to 0)
  e.op(OPK_OPC_LOADINT, 5, 1).op(OPK_OPC_LOADINT, 1, 1).op(OPK_OPC_LOADAV, 0, 5);
  e.op(OPK_OPC_XCHGT).op(OPK_OPC_POPT);
  e.op(OPK_OPC_POPT);
  // g1[3] = 'x'
  e.op(OPK_OPC_LOADINT, 3, 1).op(OPK_OPC_LOADCHR, 'x', 2).op(OPK_OPC_LOADINT, 1, 1);
  e.op(OPK_OPC_STOREAV, 1, 5).op(OPK_OPC_POPT);
  e.op(OPK_OPC_LOADV, 1, 5);
  print(e, "[%s]");
  // g0[1][2] = 7 then read back
  e.op(OPK_OPC_LOADINT, 1, 1).op(OPK_OPC_LOADINT, 2, 1).op(OPK_OPC_LOADINT, 7, 1);
  e.op(OPK_OPC_LOADINT, 2, 1).op(OPK_OPC_STOREAV, 0, 5).op(OPK_OPC_POP, 2, 1);
  e.op(OPK_OPC_LOADINT, 1, 1).op(OPK_OPC_LOADINT, 2, 1).op(OPK_OPC_LOADINT, 2, 1);
  e.op(OPK_OPC_LOADAV, 0, 5).op(OPK_OPC_XCHG, 3, 1).op(OPK_OPC_POP, 2, 1);
  print(e, "%d");
  // subscript out of range
  e.op(OPK_OPC_LOADINT, 1048576, 1).op(OPK_OPC_LOADINT, 1, 1).op(OPK_OPC_LOADAV, 0, 5);
  EXPECT_EQ(run(e), -1);
  EXPECT_EQ(uli_err.code, 16);
  EXPECT_EQ(ul_out(), "[   x]7");
}

// A user function with one parameter and one local, called twice; ret leaves the result above
// the arguments, and a parameter stored into is visible in the caller's argument cell.
TEST_F(UlExec, UserFunctionCallsAndFrames) {
  UlElem e;
  // main code at 0: jump over the function
  e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
  int f = e.here();
  // int f(int a) { int l; l = a * 2; a = 99; return l + 1; }
  e.op(OPK_OPC_PUSH, 1, 1);
  e.op(OPK_OPC_LOADS, -1, 6).op(OPK_OPC_LOADINT, 2, 1).op(OPK_OPC_MUL).op(OPK_OPC_STORES, 1, 6);
  e.op(OPK_OPC_LOADINT, 99, 1).op(OPK_OPC_STORES, -1, 6);
  e.op(OPK_OPC_LOADS, 1, 6).op(OPK_OPC_INCR).op(OPK_OPC_RET);
  int start = e.here();
  e.code[1].first = start;
  e.funcs.push_back({1, 1, 1, f, start - 1});
  e.op(OPK_OPC_LOADINT, 20, 1).op(OPK_OPC_CALLU, 0, 10);
  print(e, "%d");  // pops result, fmt and printf's result: the argument stays
  print(e, ",%d");
  e.op(OPK_OPC_HLT);
  EXPECT_EQ(run(e), 0);
  EXPECT_EQ(ul_out(), "41,99");
}

// calls: a handler failing without a code gives error 9; functions of other modules error 10;
// by-reference parameters take their declared type (frexp's int exponent).
TEST_F(UlExec, SystemCallConvention) {
  {
    UlElem e;
    e.reals.push_back(8.0);
    e.op(OPK_OPC_PUSH, 1, 1);             // exponent variable (void)
    e.op(OPK_OPC_LOADDBL, 0, 3);          // x
    e.op(OPK_OPC_CALLS, sf("frexp"), 9);  // [e, x, result]
    print(e, "%g ");                      // consumes result... prints 0.5
    e.op(OPK_OPC_HLT);
    // print consumed result, format and printf result plus two more cells; rebuild explicitly
    UlElem g;
    g.reals.push_back(8.0);
    g.op(OPK_OPC_PUSH, 1, 1).op(OPK_OPC_LOADDBL, 0, 3).op(OPK_OPC_XCHGT);  // [x, e]... arg1 top
    g.op(OPK_OPC_XCHGT);                                                   // [e, x]: x is arg 1
    g.op(OPK_OPC_CALLS, sf("frexp"), 9);
    g.strings.push_back("%g");
    g.op(OPK_OPC_LOADSTR, 0, 4).op(OPK_OPC_CALLS, sf("printf"), 9).op(OPK_OPC_POP, 3, 1);
    g.op(OPK_OPC_POPT);  // x
    g.strings.push_back(" %d");
    g.op(OPK_OPC_LOADSTR, 1, 4).op(OPK_OPC_CALLS, sf("printf"), 9).op(OPK_OPC_POP, 3, 1);
    g.op(OPK_OPC_HLT);
    EXPECT_EQ(run(g), 0);
    EXPECT_EQ(ul_out(), "0.5 4");
  }
  {
    int other = -1;
    for (int k = 0; k < OPK_NSYSFUNC && other < 0; k++)
      if (*opk_sysfuncs[k].name && !(opk_sysfuncs[k].callermask & 0x40)) other = k;
    ASSERT_GE(other, 0);
    UlElem e;
    e.op(OPK_OPC_CALLS, other, 9).op(OPK_OPC_HLT);
    EXPECT_EQ(run(e), -1);
    EXPECT_EQ(uli_err.code, 10);
    char msg[300];
    uli_errtext("t", msg, sizeof msg);
    EXPECT_STREQ(msg, "UL(   0): 't': System-Funktion in dieser Umgebung nicht verfuegbar!");
  }
  {
    uli_sethandler(sf("beep") >= 0 ? sf("beep") : 0, [](UliProgram *, UliCell *) { return -1; });
    UlElem e;
    e.op(OPK_OPC_CALLS, sf("beep") >= 0 ? sf("beep") : 0, 9).op(OPK_OPC_HLT);
    EXPECT_EQ(run(e), -1);
    EXPECT_EQ(uli_err.code, 9);
  }
}

// A callback through uli_callback runs a user function on the program's stack; hlt inside it
// ends the whole program normally.
TEST_F(UlExec, CallbackAndHaltInside) {
  int k = sf("sqlcmd");
  uli_sethandler(k, [](UliProgram *p, UliCell *res) {
    int f = uli_checkfuncref(p, uli_param(p, 1), ULI_INT, 8);
    if (f == -2) return -1;
    UliCell a;
    uli_celltemplate(&a);
    a.ival = 20;
    UliCell *args[1] = {&a};
    int r = 0;
    if (uli_callback(p, f, args, 1, &r) < 0) return -1;
    uli_setint(res, r);
    return 0;
  });
  UlElem e;
  e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
  int f = e.here();
  e.op(OPK_OPC_LOADS, -1, 6).op(OPK_OPC_LOADINT, 1, 1).op(OPK_OPC_ADD).op(OPK_OPC_RET);
  int g = e.here();
  e.op(OPK_OPC_HLT);
  int start = e.here();
  e.code[1].first = start;
  e.funcs.push_back({1, 1, 0, f, g - 1});
  e.funcs.push_back({1, 0, 0, g, start - 1});
  e.funcs.push_back({2, 0, 0, g, start - 1});
  e.op(OPK_OPC_LOADUREF, 0, 10).op(OPK_OPC_CALLS, k, 9);
  print(e, "%d");
  // wrong result type: error 13
  e.op(OPK_OPC_LOADUREF, 2, 10).op(OPK_OPC_CALLS, k, 9);
  EXPECT_EQ(run(e), -1);
  EXPECT_EQ(uli_err.code, 13);
  EXPECT_EQ(ul_out(), "21");
  // hlt in the callback ends the program normally once the system function has returned
  UlElem h;
  h.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
  int hf = h.here();
  h.op(OPK_OPC_HLT);
  h.code[1].first = h.here();
  h.funcs.push_back({1, 0, 0, hf, hf});
  h.op(OPK_OPC_LOADUREF, 0, 10).op(OPK_OPC_CALLS, k, 9);
  print(h, "not reached");
  ul_out().clear();
  EXPECT_EQ(run(h, "h"), 0);
  EXPECT_EQ(ul_out(), "");
}

}  // namespace
