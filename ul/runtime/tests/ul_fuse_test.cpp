// Opcode sequences that the interpreter runs as one step (v++, v op w, v op k, element reads and
// stores with one subscript, argument pushes, swapped comparisons, results stored at once, string
// assignments and appends) give the same results and the same errors as the opcodes one by one,
// also where the values do not allow the short path (a double variable, a missing element, a
// zero divisor, a subscript out of range, a string appended to itself or to a non-string).
#include <functional>

#include "ul_build.h"
#include "ul_host.h"

namespace {

B LV(int g) {
  return [g](UlElem &e) { e.op(OPK_OPC_LOADV, g, OPK_ARG_GLOBAL); };
}
B SV(int g) {
  return [g](UlElem &e) { e.op(OPK_OPC_STOREV, g, OPK_ARG_GLOBAL); };
}
// g++ as the compiler writes the statement.
B INC(int g) {
  return [g](UlElem &e) {
    e.op(OPK_OPC_LOADV, g, OPK_ARG_GLOBAL).op(OPK_OPC_INCR).op(OPK_OPC_STOREV, g, OPK_ARG_GLOBAL);
    e.op(OPK_OPC_LOADV, g, OPK_ARG_GLOBAL).op(OPK_OPC_DECR).op(OPK_OPC_POPT);
  };
}
// g++ or g-- as optimised code writes it (a moving load).
B MINC(int g, int opc) {
  return [g, opc](UlElem &e) {
    e.op(OPK_OPC_LOADVD, g, OPK_ARG_GLOBAL).op(opc).op(OPK_OPC_STOREV, g, OPK_ARG_GLOBAL);
  };
}
// g[subscript on the stack] as an operand.
B RD(int g) {
  return [g](UlElem &e) {
    e.op(OPK_OPC_LOADINT, 1, OPK_ARG_INT).op(OPK_OPC_LOADAV, g, OPK_ARG_GLOBAL);
    e.op(OPK_OPC_XCHGT).op(OPK_OPC_POPT);
  };
}
// g[subscript] = value (both on the stack) as a statement.
B WR(int g) {
  return [g](UlElem &e) {
    e.op(OPK_OPC_LOADINT, 1, OPK_ARG_INT).op(OPK_OPC_STOREAV, g, OPK_ARG_GLOBAL);
    e.op(OPK_OPC_POPT);
  };
}

class UlFuse : public UlHost {};

TEST_F(UlFuse, SameResultsAndErrorsAsSingleOpcodes) {
  const struct {
    const char *name;
    std::vector<B> code;
    const char *fmt, *out;
    int err;
  } cases[] = {
      {"incr_int", {I(41), SV(0), INC(0), LV(0)}, "%d", "42", 0},
      {"incr_wraps", {I(INT32_MAX), SV(0), INC(0), LV(0)}, "%d", "-2147483648", 0},
      {"incr_double", {D(1.5), SV(0), INC(0), LV(0)}, "%g", "2.5", 0},
      {"incr_void_becomes_int", {INC(0), LV(0)}, "%d", "1", 0},
      {"move_incr_int", {I(41), SV(0), MINC(0, OPK_OPC_INCR), LV(0)}, "%d", "42", 0},
      {"move_decr_double", {D(1.5), SV(0), MINC(0, OPK_OPC_DECR), LV(0)}, "%g", "0.5", 0},
      {"move_incr_void", {MINC(0, OPK_OPC_INCR), LV(0)}, "%d", "1", 0},
      {"var_plus_one", {I(7), SV(0), LV(0), O(OPK_OPC_INCR)}, "%d", "8", 0},
      {"var_minus_one_double", {D(7.5), SV(0), LV(0), O(OPK_OPC_DECR)}, "%g", "6.5", 0},
      {"var_var_sub", {I(7), SV(0), I(10), SV(1), LV(0), LV(1), O(OPK_OPC_SUB)}, "%d", "-3", 0},
      {"var_var_double", {D(0.5), SV(0), I(2), SV(1), LV(0), LV(1), O(OPK_OPC_MUL)}, "%g", "1", 0},
      {"var_var_div_zero", {I(7), SV(0), I(0), SV(1), LV(0), LV(1), O(OPK_OPC_DIV)}, "", "", 8},
      {"var_const_rem_zero", {I(7), SV(0), LV(0), I(0), O(OPK_OPC_DIVR)}, "", "", 8},
      {"var_const_min_rem", {I(INT32_MIN), SV(0), LV(0), I(-1), O(OPK_OPC_DIVR)}, "%d", "0", 0},
      {"var_const_cmp", {I(3), SV(0), LV(0), I(5), O(OPK_OPC_CMPLT)}, "%d", "1", 0},
      {"top_var_ge", {I(3), SV(0), I(5), LV(0), O(OPK_OPC_CMPGE)}, "%d", "1", 0},
      {"top_var_str", {S("b"), SV(0), S("a"), LV(0), O(OPK_OPC_CMPLT)}, "%d", "1", 0},
      {"swapped_cmp", {I(3), I(5), O(OPK_OPC_XCHGT), O(OPK_OPC_CMPLT)}, "%d", "0", 0},
      {"var_swapped_cmp",
       {I(3), SV(0), I(5), LV(0), O(OPK_OPC_XCHGT), O(OPK_OPC_CMPGT)},
       "%d",
       "0",
       0},
      {"swapped_cmp_str", {S("a"), S("b"), O(OPK_OPC_XCHGT), O(OPK_OPC_CMPLT)}, "%d", "0", 0},
      {"args_swapped",
       {I(3), SV(0), I(5), SV(1), LV(0), LV(1), O(OPK_OPC_XCHGT), O(OPK_OPC_SUB)},
       "%d",
       "2",
       0},
      {"args_swapped_str",
       {I(5), SV(0), S("x"), SV(1), LV(0), LV(1), O(OPK_OPC_XCHGT)},
       "%d",
       "5",
       0},
      {"int_times_double", {I(3), D(0.5), O(OPK_OPC_MUL)}, "%g", "1.5", 0},
      {"int_div_double_zero", {I(3), D(0.0), O(OPK_OPC_DIV)}, "", "", 8},
      {"elem_store_read", {I(2), I(9), WR(0), I(2), I(9), WR(0), I(2), RD(0)}, "%d", "9", 0},
      {"elem_overwrite", {I(2), I(9), WR(0), I(2), D(2.5), WR(0), I(2), RD(0)}, "%g", "2.5", 0},
      {"elem_missing_is_void", {I(2), I(9), WR(0), I(1), RD(0)}, "%d", "0", 0},
      {"elem_past_end_grows", {I(2), I(9), WR(0), I(5), RD(0)}, "%d", "0", 0},
      {"elem_of_string", {S("abc"), SV(0), I(1), RD(0)}, "%c", "b", 0},
      {"elem_string_value", {I(0), S("hi"), WR(0), I(0), RD(0)}, "%s", "hi", 0},
      {"elem_read_subscript_range", {I(2), I(9), WR(0), I(1048576), RD(0)}, "", "", 16},
      {"elem_store_subscript_range", {I(-1), I(9), WR(0), I(0)}, "", "", 16},
      {"elem_of_int", {I(4), SV(0), I(0), RD(0)}, "", "", 15},
      // Element reads as operands (g1 the subscript, g2 a variable).
      {"elem_next", {I(1), I(7), WR(0), I(0), SV(1), LV(1), O(OPK_OPC_INCR), RD(0)}, "%d", "7", 0},
      {"elem_prev_range",
       {I(0), I(7), WR(0), I(0), SV(1), LV(1), O(OPK_OPC_DECR), RD(0)},
       "",
       "",
       16},
      {"elem_read_div_zero",
       {I(0), I(0), WR(0), I(10), I(0), SV(1), LV(1), RD(0), O(OPK_OPC_DIV)},
       "",
       "",
       8},
      {"elem_next_sub_double",
       {I(1), D(2.5), WR(0), I(10), I(0), SV(1), LV(1), O(OPK_OPC_INCR), RD(0), O(OPK_OPC_SUB)},
       "%g",
       "7.5",
       0},
      {"elem_read_cmp",
       {I(0), I(3), WR(0), I(1), I(5), WR(0), I(0), SV(1), LV(1), RD(0), LV(1), O(OPK_OPC_INCR),
        RD(0), O(OPK_OPC_CMPGT)},
       "%d",
       "0",
       0},
      {"elem_pair_div_zero",
       {I(0), I(5), WR(0), I(1), I(0), WR(0), I(0), SV(1), LV(1), RD(0), LV(1), O(OPK_OPC_INCR),
        RD(0), O(OPK_OPC_DIV)},
       "",
       "",
       8},
      {"elem_pair_double",
       {I(0), I(5), WR(0), I(1), D(2.5), WR(0), I(0), SV(1), LV(1), RD(0), LV(1), O(OPK_OPC_INCR),
        RD(0), O(OPK_OPC_SUB)},
       "%g",
       "2.5",
       0},
      {"elem_pair_sub",
       {I(0), I(5), WR(0), I(1), I(7), WR(0), I(0), SV(1), LV(1), RD(0), LV(1), O(OPK_OPC_INCR),
        RD(0), O(OPK_OPC_SUB)},
       "%d",
       "-2",
       0},
      {"elem_read_store",
       {I(0), I(7), WR(0), I(0), SV(1), LV(1), RD(0), SV(2), LV(2)},
       "%d",
       "7",
       0},
      {"elem_read_store_str",
       {I(0), S("s"), WR(0), I(0), SV(1), LV(1), RD(0), SV(2), LV(2)},
       "%s",
       "s",
       0},
      {"elem_store_const",
       {I(0), I(7), WR(0), I(0), SV(1), LV(1), I(5), WR(0), I(0), RD(0)},
       "%d",
       "5",
       0},
      {"elem_store_const_new", {I(3), SV(1), LV(1), I(5), WR(0), I(3), RD(0)}, "%d", "5", 0},
      {"elem_store_const_range", {I(-1), SV(1), LV(1), I(5), WR(0)}, "", "", 16},
      {"binop_store", {I(3), SV(0), LV(0), I(4), O(OPK_OPC_MUL), SV(1), LV(1)}, "%d", "12", 0},
      // String assignments and appends (v = "text", v = v + text).
      {"assign_over_int", {I(5), SV(0), S("hi"), SV(0), LV(0)}, "%s", "hi", 0},
      {"assign_over_array", {I(1), I(9), WR(0), S("x"), SV(0), LV(0)}, "%s", "x", 0},
      {"assign_empty", {S("abc"), SV(0), S(""), SV(0), LV(0)}, "[%s]", "[]", 0},
      {"append_const",
       {S("ab"), SV(0), LV(0), S("cd"), O(OPK_OPC_ADDSTR), SV(0), LV(0)},
       "%s",
       "abcd",
       0},
      {"append_char_zero",
       {S("ab"), SV(0), LV(0), C(0), O(OPK_OPC_ADDSTR), SV(0), LV(0)},
       "%s",
       "ab",
       0},
      {"append_int_var",
       {S("a"), SV(0), I(66), SV(1), LV(0), LV(1), O(OPK_OPC_ADDSTR), SV(0), LV(0)},
       "%s",
       "aB",
       0},
      {"append_to_int",
       {I(65), SV(0), LV(0), S("b"), O(OPK_OPC_ADDSTR), SV(0), LV(0)},
       "%s",
       "Ab",
       0},
      {"append_to_void", {LV(0), S("b"), O(OPK_OPC_ADDSTR), SV(0), LV(0)}, "%s", "b", 0},
      {"append_self",
       {S("ab"), SV(0), LV(0), LV(0), O(OPK_OPC_ADDSTR), SV(0), LV(0)},
       "%s",
       "abab",
       0},
      {"append_empty_to_empty",
       {S(""), SV(0), LV(0), S(""), O(OPK_OPC_ADDSTR), SV(0), LV(0)},
       "[%s]",
       "[]",
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    UlElem e;
    e.globals = 3;
    for (auto &b : c.code) b(e);
    if (*c.fmt) print(e, c.fmt);
    e.op(OPK_OPC_HLT);
    ul_out().clear();
    EXPECT_EQ(run(e), c.err ? -1 : 0);
    EXPECT_EQ(uli_err.code, c.err);
    EXPECT_EQ(ul_out(), c.out);
  }
}

// for (i = 0; i < 5; i++) s = s + a[i] with a[i] = i * i first: the loop idioms (condition with
// a jump into the body, increment with a jump back) end where the single opcodes end.
TEST_F(UlFuse, LoopIdioms) {
  UlElem e;
  e.globals = 3;  // i, s, a
  auto at = [&](B b) { b(e); };
  for (B b : {I(0), SV(0)}) at(b);
  int cond = e.here();
  for (B b : {LV(0), I(5)}) at(b);
  e.op(OPK_OPC_CMPLT);
  int jz = e.here();
  e.op(OPK_OPC_JUMPZ, 0, OPK_ARG_ADDRESS);
  int jbody = e.here();
  e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
  int incr = e.here();
  at(INC(0));
  e.op(OPK_OPC_JUMP, cond, OPK_ARG_ADDRESS);
  e.code[jbody + 1].first = e.here();
  // a[i] = i * i; s = s + a[i]
  for (B b :
       {LV(0), LV(0), LV(0), O(OPK_OPC_MUL), WR(2), LV(1), LV(0), RD(2), O(OPK_OPC_ADD), SV(1)})
    at(b);
  e.op(OPK_OPC_JUMP, incr, OPK_ARG_ADDRESS);
  e.code[jz + 1].first = e.here();
  at(LV(1));
  print(e, "%d");
  at(LV(0));
  print(e, " %d");
  e.op(OPK_OPC_HLT);
  EXPECT_EQ(run(e), 0) << uli_err.code;
  EXPECT_EQ(ul_out(), "30 5");
}

}  // namespace
