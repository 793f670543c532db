// Opcode sequences that the interpreter runs as one step (v++, v op w, v op k, element reads and
// stores with one subscript, argument pushes, swapped comparisons, results stored at once, string
// assignments and appends, member reads through the index hooks) give the same results and the same
// errors as the opcodes one by one, also where the values do not allow the short path (a double
// variable, a missing element, a zero divisor, a subscript out of range, a string appended to
// itself or to a non-string).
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

// A moving load of g (optimised code: the slot is left empty).
B LVD(int g) {
  return [g](UlElem &e) { e.op(OPK_OPC_LOADVD, g, OPK_ARG_GLOBAL); };
}
// if (condition) g4 = 1; else g4 = 0; with the condition's opcodes c and a jumpz (a jumpnz and
// the branches swapped with jnz), then print g4.
B IF(std::vector<B> c, bool jnz = false) {
  return [c, jnz](UlElem &e) {
    for (auto &b : c) b(e);
    int j = e.here();
    e.op(jnz ? OPK_OPC_JUMPNZ : OPK_OPC_JUMPZ, 0, OPK_ARG_ADDRESS);
    e.op(OPK_OPC_LOADINT, jnz ? 0 : 1, OPK_ARG_INT).op(OPK_OPC_STOREV, 4, OPK_ARG_GLOBAL);
    int end = e.here();
    e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
    e.code[j + 1].first = e.here();
    e.op(OPK_OPC_LOADINT, jnz ? 1 : 0, OPK_ARG_INT).op(OPK_OPC_STOREV, 4, OPK_ARG_GLOBAL);
    e.code[end + 1].first = e.here();
    e.op(OPK_OPC_LOADV, 4, OPK_ARG_GLOBAL);
  };
}

// Void cells up to one below the stack limit over the variables g0 .. g2: the next push fills
// the stack, the one after it overflows.
void nearlimit(UlElem &e) { e.op(OPK_OPC_PUSH, ULI_STACKMAX - 4, OPK_ARG_INT); }

// One program of a case table: the opcodes, the format printing the top of the stack ("" none),
// the expected output and error code.
struct FuseCase {
  const char *name;
  std::vector<B> code;
  const char *fmt, *out;
  int err;
};

// Where a program's variables g0.. live: globals; locals of a function (g is local g + 1); or
// g0 a local and the others globals, so that statements name both.
enum Where { GLOBALS, LOCALS, MIXED };
struct CallCase;

class UlFuse : public UlHost {
 protected:
  // Builds e from body, which ends the program (hlt). GLOBALS: body is the main code. Else
  // body is the code of a function with `globals` locals that the main code calls, its global
  // variables below `globals` (LOCALS) or g0 alone (MIXED) turned into locals.
  static void build(UlElem *e, Where w, int globals, const std::function<void(UlElem &)> &body) {
    e->globals = globals;
    if (w == GLOBALS) {
      body(*e);
      return;
    }
    e->op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
    int f = e->here();
    e->op(OPK_OPC_PUSH, globals, OPK_ARG_INT);
    size_t from = e->code.size();
    body(*e);
    const int tolocal = w == MIXED ? 1 : globals;
    for (size_t i = from; i + 1 < e->code.size(); i++) {
      auto &o = e->code[i];
      auto &a = e->code[i + 1];
      if (o.second != 0 || a.second != OPK_ARG_GLOBAL || a.first >= tolocal) continue;
      for (auto [v, l] : {std::pair{OPK_OPC_LOADV, OPK_OPC_LOADS},
                          {OPK_OPC_STOREV, OPK_OPC_STORES},
                          {OPK_OPC_LOADVD, OPK_OPC_LOADSD},
                          {OPK_OPC_LOADAV, OPK_OPC_LOADAS},
                          {OPK_OPC_STOREAV, OPK_OPC_STOREAS}})
        if (o.first == v) {
          o.first = l;
          a = {a.first + 1, OPK_ARG_LOCAL};
        }
    }
    int start = e->here();
    e->code[1].first = start;
    e->funcs.push_back({1, 0, globals, f, start - 1});
    e->op(OPK_OPC_CALLU, 0, OPK_ARG_USERFUNC).op(OPK_OPC_HLT);
  }
  static void callprog(UlElem *e, const CallCase &c, bool split);
  // With a step budget of k opcodes the program stops at the opcode ops[k] (the opcodes in the
  // order they run), for every k short of the last opcode.
  void expectbudgetstops(const UlElem &e, const std::vector<int> &ops) {
    for (size_t k = 0; k + 1 < ops.size(); k++) {
      SCOPED_TRACE(k);
      UlRunOutcome o = ul_runonce([&] { return run(e); }, false, static_cast<long>(k));
      EXPECT_EQ(o.rc, -1);
      EXPECT_EQ(o.err, ULI_ERR_INTERNAL);
      EXPECT_EQ(o.pos, ops[k]);
    }
  }
  // Runs the case's program with that many variables, fused and with every opcode alone, and
  // checks its result, error and output; both ways stop at the same opcode.
  void expectcase(const FuseCase &c, int globals, Where w = GLOBALS) {
    SCOPED_TRACE(c.name);
    UlElem e;
    build(&e, w, globals, [&c](UlElem &b) {
      for (auto &op : c.code) op(b);
      if (*c.fmt) print(b, c.fmt);
      b.op(OPK_OPC_HLT);
    });
    int pos[2];
    for (int single = 0; single < 2; single++) {
      SCOPED_TRACE(single ? "singly" : "fused");
      UlRunOutcome o = ul_runonce([&] { return run(e); }, single, -1);
      EXPECT_EQ(o.rc, c.err ? -1 : 0);
      EXPECT_EQ(o.err, c.err);
      EXPECT_EQ(o.out, c.out);
      pos[single] = o.pos;
    }
    EXPECT_EQ(pos[0], pos[1]);
  }
};

TEST_F(UlFuse, SameResultsAndErrorsAsSingleOpcodes) {
  const FuseCase cases[] = {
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
      // The constant's push overflows the full stack, also where it never goes onto it.
      {"const_bin_full_stack", {nearlimit, I(5), I(1), O(OPK_OPC_ADD)}, "", "", 7},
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
  for (const FuseCase &c : cases) expectcase(c, 3);
}

// Statements whose operands are int variables, constants, v +/- 1, elements a[v +/- 1] and one
// add, sub or mul (conditions with their jump, assignments, element assignments) give the same
// results and errors as the opcodes one by one, also for values that leave the short path
// (doubles, strings, missing elements, elements past the end, subscripts out of range, a
// variable that is no array). g0 is the array, g1 the subscript, g2 and g3 values, g4 the
// condition's result; each case runs with its variables as globals, as locals and mixed (the
// interpreter has handlers of their own for statements of common operand shapes that name
// locals only).
TEST_F(UlFuse, StatementsSameAsSingleOpcodes) {
  const B g0_5_3 = [](UlElem &e) {
    for (B b : {I(0), I(5), WR(0), I(1), I(3), WR(0), I(0), SV(1)}) b(e);
  };
  // if (g2 < g3 - 1 - g1) as the compiler writes a for condition: the operands swapped.
  const B SWAPPEDLT = IF(
      {LV(3), O(OPK_OPC_DECR), LV(1), O(OPK_OPC_SUB), LV(2), O(OPK_OPC_XCHGT), O(OPK_OPC_CMPLT)});
  const B RDNEXT = [](UlElem &e) {
    for (B b : {LV(1), O(OPK_OPC_INCR), RD(0)}) b(e);
  };
  // g0 = {"a", "b"}, g1 = 0.
  const B ab = [](UlElem &e) {
    for (B b : {I(0), S("a"), WR(0), I(1), S("b"), WR(0), I(0), SV(1)}) b(e);
  };
  const FuseCase cases[] = {
      {"cmp_elem_pair", {g0_5_3, IF({LV(1), RD(0), RDNEXT, O(OPK_OPC_CMPGT)})}, "%d", "1", 0},
      {"cmp_elem_pair_jnz",
       {g0_5_3, IF({LV(1), RD(0), RDNEXT, O(OPK_OPC_CMPLT)}, true)},
       "%d",
       "0",
       0},
      {"cmp_elem_double",
       {I(0), I(2), WR(0), I(1), D(2.5), WR(0), I(0), SV(1),
        IF({LV(1), RD(0), RDNEXT, O(OPK_OPC_CMPGT)})},
       "%d",
       "0",
       0},
      {"cmp_elem_missing",
       {I(0), I(5), WR(0), I(0), SV(1), IF({LV(1), RD(0), RDNEXT, O(OPK_OPC_CMPGT)}), I(1), RD(0)},
       "%d",
       "0",
       0},
      {"cmp_elem_subscript_range",
       {I(-1), SV(1), I(0), I(5), WR(0), IF({LV(1), RDNEXT, LV(1), RD(0), O(OPK_OPC_CMPGT)})},
       "",
       "",
       16},
      {"cmp_elem_of_int",
       {I(0), SV(1), I(3), SV(0), IF({LV(1), RD(0), I(1), O(OPK_OPC_CMPEQ)})},
       "",
       "",
       15},
      {"cmp_swapped_expr",  // g2 < g3 - 1 - g1 as the compiler writes a for condition
       {I(2), SV(1), I(5), SV(2), I(10), SV(3), SWAPPEDLT},
       "%d",
       "1",
       0},
      {"cmp_swapped_expr_double",
       {I(2), SV(1), D(6.5), SV(2), I(10), SV(3), SWAPPEDLT},
       "%d",
       "1",
       0},
      {"cmp_swapped_expr_equal", {I(2), SV(1), I(7), SV(2), I(10), SV(3), SWAPPEDLT}, "%d", "0", 0},
      {"cmp_elem_pair_of_int",
       {I(0), SV(1), I(3), SV(0), IF({LV(1), RD(0), RDNEXT, O(OPK_OPC_CMPGT)})},
       "",
       "",
       15},
      {"cmp_mul_wraps",
       {I(65536), SV(1), IF({LV(1), LV(1), O(OPK_OPC_MUL), I(0), O(OPK_OPC_CMPLE)})},
       "%d",
       "1",
       0},
      {"cmp_double_var", {D(2.5), SV(1), IF({LV(1), I(2), O(OPK_OPC_CMPGT)})}, "%d", "1", 0},
      {"cmp_var_pair",
       {I(3), SV(1), I(4), SV(2), IF({LV(1), LV(2), O(OPK_OPC_CMPLT)})},
       "%d",
       "1",
       0},
      {"cmp_var_const_equal",
       {I(7), SV(1), IF({LV(1), I(7), O(OPK_OPC_CMPGE)}, true)},
       "%d",
       "1",
       0},
      {"cmp_unset_var", {IF({LV(1), I(0), O(OPK_OPC_CMPEQ)})}, "%d", "1", 0},
      {"cmp_int_string", {S("a"), SV(3), IF({LV(1), LV(3), O(OPK_OPC_CMPLT)})}, "%d", "1", 0},
      {"test_elem_zero", {I(0), I(0), WR(0), I(0), SV(1), IF({LV(1), RD(0)})}, "%d", "0", 0},
      {"test_elem_double", {I(0), D(0.5), WR(0), I(0), SV(1), IF({LV(1), RD(0)})}, "%d", "1", 0},
      {"test_elem_past_end", {g0_5_3, I(2), SV(1), IF({LV(1), RD(0)})}, "%d", "1", 0},
      {"test_elem_negative", {g0_5_3, I(-1), SV(1), IF({LV(1), RD(0)})}, "", "", 16},
      {"store_elem", {g0_5_3, LV(1), RD(0), SV(2), LV(2)}, "%d", "5", 0},
      {"store_elem_string",
       {I(0), S("s"), WR(0), I(0), SV(1), LV(1), RD(0), SV(2), LV(2)},
       "%s",
       "s",
       0},
      {"store_product_over_string",
       {S("x"), SV(2), I(INT32_MAX), SV(1), LV(1), I(2), O(OPK_OPC_MUL), SV(2), LV(2)},
       "%d",
       "-2",
       0},
      {"store_sum_over_array",
       {g0_5_3, I(3), SV(1), LV(1), LV(1), O(OPK_OPC_ADD), SV(0), LV(0)},
       "%d",
       "6",
       0},
      {"estore_from_next", {g0_5_3, LV(1), RDNEXT, WR(0), I(0), RD(0)}, "%d", "3", 0},
      {"estore_from_missing",
       {g0_5_3, I(1), SV(1), LV(1), RDNEXT, WR(0), I(1), RD(0)},
       "%d",
       "0",
       0},
      {"estore_from_double",
       {g0_5_3, I(1), D(0.5), WR(0), I(0), SV(1), LV(1), RDNEXT, WR(0), I(0), RD(0)},
       "%g",
       "0.5",
       0},
      {"estore_next_from_var",
       {g0_5_3, I(7), SV(2), LV(1), O(OPK_OPC_INCR), LV(2), WR(0), I(1), RD(0)},
       "%d",
       "7",
       0},
      {"estore_over_string",
       {I(0), S("s"), WR(0), I(0), SV(1), LV(1), I(4), WR(0), I(0), RD(0)},
       "%d",
       "4",
       0},
      {"estore_double_value",
       {g0_5_3, D(2.5), SV(2), LV(1), LV(2), WR(0), I(0), RD(0)},
       "%g",
       "2.5",
       0},
      {"estore_past_end", {g0_5_3, I(5), SV(1), LV(1), I(9), WR(0), I(5), RD(0)}, "%d", "9", 0},
      {"estore_gap_is_void",
       {g0_5_3, I(5), SV(1), LV(1), I(9), WR(0), I(4), SV(1), LV(1), RD(0)},
       "%d",
       "0",
       0},
      {"estore_into_void", {I(2), SV(1), LV(1), I(9), WR(0), I(2), RD(0)}, "%d", "9", 0},
      {"estore_negative", {I(-1), SV(1), g0_5_3, I(-1), SV(1), LV(1), I(1), WR(0)}, "", "", 16},
      {"estore_too_far", {g0_5_3, I(1048576), SV(1), LV(1), I(1), WR(0)}, "", "", 16},
      {"estore_largest", {I(1048575), SV(1), LV(1), I(1), WR(0), LV(1), RD(0)}, "%d", "1", 0},
      {"estore_into_int", {I(3), SV(0), I(0), SV(1), LV(1), I(1), WR(0)}, "", "", 15},
      // Stores of one string or double term copy the value as one step; the cell it comes
      // from keeps it.
      {"estore_string_from_next", {ab, LV(1), RDNEXT, WR(0), I(0), RD(0)}, "%s", "b", 0},
      {"estore_string_source_kept",
       {ab, LV(1), RDNEXT, WR(0), IF({I(0), RD(0), I(1), RD(0), O(OPK_OPC_CMPEQ)})},
       "%d",
       "1",
       0},
      {"estore_string_over_double",
       {ab, I(0), D(1.5), WR(0), LV(1), RDNEXT, WR(0), I(0), RD(0)},
       "%s",
       "b",
       0},
      {"estore_double_over_string",
       {ab, I(1), D(1.5), WR(0), LV(1), RDNEXT, WR(0), I(0), RD(0)},
       "%g",
       "1.5",
       0},
      {"estore_string_into_itself", {ab, LV(1), LV(1), RD(0), WR(0), I(0), RD(0)}, "%s", "a", 0},
      {"estore_string_var_past_end",
       {ab, S("v"), SV(2), I(2), SV(1), LV(1), LV(2), WR(0), I(2), RD(0)},
       "%s",
       "v",
       0},
      {"estore_string_from_missing",
       {ab, I(1), SV(1), LV(1), RDNEXT, WR(0), I(1), RD(0)},
       "%d",
       "0",
       0},
      {"store_array_from_own_element", {ab, LV(1), RD(0), SV(0), LV(0)}, "%s", "a", 0},
      {"store_string_var_into_itself", {S("t"), SV(2), LV(2), SV(2), LV(2)}, "%s", "t", 0},
      // v = v op w with a moving load of v (optimised code); v emptied and read again, or
      // stored elsewhere, stays with the opcodes.
      {"move_store_sum",
       {I(3), SV(1), I(4), SV(2), LVD(1), LV(2), O(OPK_OPC_ADD), SV(1), LV(1)},
       "%d",
       "7",
       0},
      {"move_store_double",
       {D(2.5), SV(1), I(4), SV(2), LVD(1), LV(2), O(OPK_OPC_ADD), SV(1), LV(1)},
       "%g",
       "6.5",
       0},
      {"move_store_reads_emptied",
       {I(3), SV(1), LVD(1), LV(1), O(OPK_OPC_ADD), SV(1), LV(1)},
       "%d",
       "3",
       0},
      {"move_store_elsewhere",
       {I(3), SV(1), I(4), SV(2), LVD(1), LV(2), O(OPK_OPC_ADD), SV(3), LV(1), LV(3),
        O(OPK_OPC_ADD)},
       "%d",
       "7",
       0},
  };
  for (Where w : {GLOBALS, LOCALS, MIXED})
    for (const FuseCase &c : cases) {
      SCOPED_TRACE(w);
      expectcase(c, 5, w);
    }
}

// The step budget runs out at the same opcode with and without statements: straight-line code
// of every statement form (a condition whose jump goes to the next opcode either way) stops
// with an internal error at the k-th opcode for a budget of k, with the variables as globals
// and as locals.
TEST_F(UlFuse, StepBudgetEndsAtTheSameOpcodeInStatements) {
  for (Where w : {GLOBALS, LOCALS}) {
    SCOPED_TRACE(w);
    UlElem e;
    build(&e, w, 5, [](UlElem &b) {
      for (B o : {I(0), I(5), WR(0), I(1), I(3), WR(0), I(0), SV(1), I(1), SV(4), I(2), SV(2), I(9),
                  SV(3)})
        o(b);
      for (B o : {LV(1), RD(0), LV(1), O(OPK_OPC_INCR), RD(0), O(OPK_OPC_CMPGT)}) o(b);
      b.op(OPK_OPC_JUMPZ, b.here() + 2, OPK_ARG_ADDRESS);
      for (B o : {LV(4), LV(1), LV(1), O(OPK_OPC_ADD), O(OPK_OPC_XCHGT), O(OPK_OPC_CMPLT)}) o(b);
      b.op(OPK_OPC_JUMPNZ, b.here() + 2, OPK_ARG_ADDRESS);
      for (B o : {LV(1), LV(2), O(OPK_OPC_CMPLT)}) o(b);
      b.op(OPK_OPC_JUMPZ, b.here() + 2, OPK_ARG_ADDRESS);
      for (B o : {LV(1), I(3), O(OPK_OPC_CMPGE)}) o(b);
      b.op(OPK_OPC_JUMPNZ, b.here() + 2, OPK_ARG_ADDRESS);
      for (B o : {LV(3), O(OPK_OPC_DECR), LV(1), O(OPK_OPC_SUB), LV(2), O(OPK_OPC_XCHGT),
                  O(OPK_OPC_CMPLT)})
        o(b);
      b.op(OPK_OPC_JUMPZ, b.here() + 2, OPK_ARG_ADDRESS);
      for (B o :
           {LV(1),          RD(0), SV(2),           LV(1), LV(1), O(OPK_OPC_INCR), RD(0),
            WR(0),          LV(1), O(OPK_OPC_INCR), LV(2), WR(0), LV(1),           O(OPK_OPC_INCR),
            RD(0),          SV(3), LV(1),           I(7),  WR(0), LV(2),           LV(3),
            O(OPK_OPC_ADD), SV(2), LV(1),           RD(0)})
        o(b);
      b.op(OPK_OPC_JUMPZ, b.here() + 2, OPK_ARG_ADDRESS);
      b.op(OPK_OPC_HLT);
    });
    // Position of each opcode in the order they run (the call runs second), without the hlt
    // that ends the program.
    std::vector<int> ops;
    for (size_t i = 0; i < e.code.size(); i++)
      if (e.code[i].second == 0) ops.push_back(static_cast<int>(i));
    if (w != GLOBALS) {
      ops.pop_back();
      ops.insert(ops.begin() + 1, ops.back());
      ops.pop_back();
    }
    expectbudgetstops(e, ops);
    EXPECT_EQ(run(e), 0);
  }
}

// A local variable (a parameter: -1 the last argument pushed, -2 the one before).
B LS(int v) {
  return [v](UlElem &e) { e.op(OPK_OPC_LOADS, v, OPK_ARG_LOCAL); };
}
// A jump to the next opcode: between the opcodes of a call or a return, it makes them run one
// by one (the same program without the short path).
void nextjump(UlElem &e) { e.op(OPK_OPC_JUMP, e.here() + 2, OPK_ARG_ADDRESS); }

// Calls f(args) with f's body `body` + ret, from main code that first runs setup (globals g0,
// g1); the result printed with fmt ("" none). Split: a jump before the callu and the ret.
struct CallCase {
  const char *name;
  std::vector<B> setup, args;
  bool swap;  // xchgt after the two arguments
  std::vector<B> body;
  const char *fmt;
  const char *out;  // null: whatever the split program prints
  int err;
};
void UlFuse::callprog(UlElem *e, const CallCase &c, bool split) {
  e->globals = 2;
  e->op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
  int f = e->here();
  for (auto &b : c.body) b(*e);
  if (split) nextjump(*e);
  e->op(OPK_OPC_RET);
  e->funcs.push_back({1, static_cast<int>(c.args.size()), 0, f, e->here() - 1});
  e->code[1].first = e->here();
  for (auto &b : c.setup) b(*e);
  for (auto &b : c.args) b(*e);
  if (c.swap) e->op(OPK_OPC_XCHGT);
  if (split) nextjump(*e);
  e->op(OPK_OPC_CALLU, 0, OPK_ARG_USERFUNC);
  if (*c.fmt) print(*e, c.fmt);
  e->op(OPK_OPC_HLT);
}

// for (i = 0; i < 5; i++) s = s + a[i] with a[i] = i * i first: the loop idioms (condition with
// a jump into the body, increment with a jump back) end where the single opcodes end.
// A host's member reads as its index hook leaves the cell: an int or a double whose other
// images are stale, a string, a char, nothing (void), a type no cell has, and a failure.
int hostmember(int type, int idx, int member, UliCell *out) {
  switch (member) {
    case 0:
      out->type = ULI_INT;
      out->ival = idx * 10 + type;
      out->real = 99;
      return 0;
    case 1:
      out->type = ULI_DBL;
      out->real = 2.5;
      out->ival = 99;
      return 0;
    case 2: uli_setstr(out, "ab"); return 0;
    case 3:
      out->type = ULI_CHAR;
      out->chr = 'x';
      return 0;
    case 4: return 0;
    case 5: out->type = 77; return 0;
    default: return uli_fail(ULI_ERR_SYSFAIL);
  }
}
// idx (g0 = 3), type 1, member m: the member read.
B MEMBER(int m) {
  return [m](UlElem &e) {
    for (B b : {LV(0), I(1)}) b(e);
    e.op(OPK_OPC_LOADIV, m, OPK_ARG_MEMBER);
  };
}

TEST_F(UlFuse, MemberReadsSameAsSingleOpcodes) {
  uli_idxhooks.loadiv = hostmember;
  const B idx = [](UlElem &e) {
    for (B b : {I(3), SV(0)}) b(e);
  };
  const FuseCase cases[] = {
      {"int_stale_real", {idx, MEMBER(0), I(1), O(OPK_OPC_ADD), SV(1), LV(1)}, "%d", "32", 0},
      {"int_as_double", {idx, MEMBER(0), D(0.5), O(OPK_OPC_ADD), SV(1), LV(1)}, "%g", "31.5", 0},
      {"double_stale_int", {idx, MEMBER(1), D(2), O(OPK_OPC_MUL), SV(1), LV(1)}, "%g", "5", 0},
      {"string", {idx, MEMBER(2), SV(1), LV(1)}, "%s", "ab", 0},
      {"string_compared", {idx, IF({MEMBER(2), S("ab"), O(OPK_OPC_CMPEQ)})}, "%d", "1", 0},
      {"two_strings", {idx, IF({MEMBER(2), MEMBER(2), O(OPK_OPC_CMPNE)})}, "%d", "0", 0},
      {"char", {idx, MEMBER(3), SV(1), LV(1)}, "%c", "x", 0},
      {"void", {idx, MEMBER(4), SV(1), LV(1)}, "%d", "0", 0},
      {"no_cell_type", {idx, MEMBER(5), I(1), O(OPK_OPC_ADD), SV(1)}, "", "", ULI_ERR_INTERNAL},
      {"hook_fails", {idx, MEMBER(6), I(1), O(OPK_OPC_ADD), SV(1)}, "", "", ULI_ERR_SYSFAIL},
  };
  for (Where w : {GLOBALS, LOCALS, MIXED})
    for (const FuseCase &c : cases) {
      SCOPED_TRACE(w);
      expectcase(c, 5, w);
    }
}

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

// for (g0 = 0; g0 < n; g0++) { body } as the compiler writes it: the condition, a jump over the
// step to the body, the step, the jump back to the condition.
B LOOP(int n, std::vector<B> body) {
  return [n, body](UlElem &e) {
    for (B b : {I(0), SV(0)}) b(e);
    int cond = e.here();
    for (B b : {LV(0), I(n)}) b(e);
    e.op(OPK_OPC_CMPLT);
    int jz = e.here();
    e.op(OPK_OPC_JUMPZ, 0, OPK_ARG_ADDRESS);
    int jbody = e.here();
    e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
    int incr = e.here();
    INC(0)(e);
    e.op(OPK_OPC_JUMP, cond, OPK_ARG_ADDRESS);
    e.code[jbody + 1].first = e.here();
    for (const B &b : body) b(e);
    e.op(OPK_OPC_JUMP, incr, OPK_ARG_ADDRESS);
    e.code[jz + 1].first = e.here();
  };
}
// if (condition) { then }: the condition's opcodes and a jumpz over the others.
B WHEN(std::vector<B> c, std::vector<B> then) {
  return [c, then](UlElem &e) {
    for (const B &b : c) b(e);
    int j = e.here();
    e.op(OPK_OPC_JUMPZ, 0, OPK_ARG_ADDRESS);
    for (const B &b : then) b(e);
    e.code[j + 1].first = e.here();
  };
}
// g[i][j] with both subscripts on the stack, as an operand.
B RD2(int g) {
  return [g](UlElem &e) {
    e.op(OPK_OPC_LOADINT, 2, OPK_ARG_INT).op(OPK_OPC_LOADAV, g, OPK_ARG_GLOBAL);
    e.op(OPK_OPC_XCHG, 3, OPK_ARG_INT).op(OPK_OPC_POP, 2, OPK_ARG_INT);
  };
}
// g[i][j] = value (all three on the stack) as a statement.
B WR2(int g) {
  return [g](UlElem &e) {
    e.op(OPK_OPC_LOADINT, 2, OPK_ARG_INT).op(OPK_OPC_STOREAV, g, OPK_ARG_GLOBAL);
    e.op(OPK_OPC_POP, 2, OPK_ARG_INT);
  };
}

// Loops whose statements run as typed forms after their first run (the types met recorded),
// one after the other without the dispatch loop, give the same results as the opcodes one by
// one, also where a value's type changes after the form was made, arrays grow element by
// element and by rows, characters are read out of a text (and beyond its end), a char is stored,
// and a system function's result is taken from the stack; with every step budget the runs stop
// at the same opcode with the same budget left.
TEST_F(UlFuse, TypedLoopsSameAsSingleOpcodes) {
  const B sum = O(OPK_OPC_ADD);
  const FuseCase cases[] = {
      {"int_then_double",
       {I(0), SV(1), I(1), SV(2),
        LOOP(12, {WHEN({LV(0), I(8), O(OPK_OPC_CMPEQ)}, {D(0.5), SV(2)}), LV(1), LV(2), I(2),
                  O(OPK_OPC_MUL), sum, SV(1)}),
        LV(1)},
       "%g",
       "20",
       0},
      {"append",
       {I(0), SV(1),
        LOOP(12, {LV(0), LV(0), I(3), O(OPK_OPC_MUL), WR(3), LV(1), LV(0), RD(3), sum, SV(1)}),
        LV(1)},
       "%d",
       "198",
       0},
      {"rows_grow",
       {LOOP(12, {LV(0), I(3), O(OPK_OPC_DIVR), LV(0), LV(0), WR2(3)}), I(2), I(11), RD2(3)},
       "%d",
       "11",
       0},
      {"chars_of_text",
       {S("ab c"), SV(2), I(0), SV(1),
        LOOP(6, {WHEN({LV(0), RD(2), C(' '), O(OPK_OPC_CMPEQ)}, {INC(1)})}), LV(1)},
       "%d",
       "1",
       0},
      {"char_stored", {S("xyz"), SV(2), LOOP(3, {LV(0), RD(2), SV(3)}), LV(3)}, "%c", "z", 0},
      {"call_result_added",
       {S("abc"), SV(2), I(0), SV(1),
        LOOP(12,
             {LV(1), LV(2), [](UlElem &e) { e.op(OPK_OPC_CALLS, sf("strlen"), OPK_ARG_SYSFUNC); },
              O(OPK_OPC_XCHGT), O(OPK_OPC_POPT), sum, SV(1)}),
        LV(1)},
       "%d",
       "36",
       0},
      {"zero_divisor_late",
       {I(0), SV(1), I(5), SV(2),
        LOOP(12, {WHEN({LV(0), I(9), O(OPK_OPC_CMPEQ)}, {I(0), SV(2)}), LV(1), I(60), LV(2),
                  O(OPK_OPC_DIV), sum, SV(1)}),
        LV(1)},
       "%d",
       "",
       ULI_ERR_DIVZERO},
  };
  for (Where w : {GLOBALS, LOCALS, MIXED})
    for (const FuseCase &c : cases) {
      SCOPED_TRACE(w);
      expectcase(c, 5, w);
      UlElem e;
      build(&e, w, 5, [&c](UlElem &b) {
        for (auto &op : c.code) op(b);
        b.op(OPK_OPC_HLT);
      });
      // Budgets from 0 on, each a little larger, up to one that the run does not use up.
      for (long k = 0;; k = k < 12 ? k + 1 : k * 5 / 4) {
        SCOPED_TRACE(k);
        const UlRunOutcome one = ul_runonce([&] { return run(e); }, true, k),
                           fused = ul_runonce([&] { return run(e); }, false, k);
        ASSERT_EQ(one, fused) << one.text() << "\n" << fused.text();
        if (one.err != ULI_ERR_INTERNAL) break;
      }
    }
}

// An array grown element by element in a loop whose statements run as typed forms, with its
// n-th allocation failing, for n = 1, 2, ... until a run gets through: the opcodes one by one and
// the typed forms stop at the same opcode with the out-of-memory code.
TEST_F(UlFuse, TypedAppendOutOfMemorySameAsSingleOpcodes) {
  UlElem e;
  build(&e, GLOBALS, 5, [](UlElem &b) {
    LOOP(300, {LV(0), LV(0), WR(3)})(b);
    I(299)(b);
    RD(3)(b);
    print(b, "%d");
    b.op(OPK_OPC_HLT);
  });
  for (long n = 1;; n++) {
    ASSERT_LT(n, 1000) << "the fault never stopped firing";
    SCOPED_TRACE(n);
    UlRunOutcome o[2];
    for (int single = 0; single < 2; single++) {
      uli_cellfailat(n);
      o[single] = ul_runonce([&] { return run(e); }, single, -1);
      uli_cellfailat(0);
    }
    ASSERT_EQ(o[0], o[1]) << o[0].text() << "\n" << o[1].text();
    if (o[0].rc == 0) {
      EXPECT_EQ(o[0].out, "299");
      break;
    }
    EXPECT_EQ(o[0].err, ULI_ERR_NOMEM);
  }
}

// A call whose arguments are variables or constants and a return of an expression of terms
// and add, sub, mul, div, divr run as one step each; they give the same results and errors as
// the opcodes one by one (the program split by jumps), also where a value is no int, a divisor
// is zero or the arithmetic wraps.
TEST_F(UlFuse, CallsAndReturnsSameAsSingleOpcodes) {
  const std::vector<B> args2 = {LV(0), LV(1)};
  const std::vector<B> step = {LS(-1),         I(31),      O(OPK_OPC_MUL), LS(-2),
                               O(OPK_OPC_ADD), I(1000003), O(OPK_OPC_DIVR)};
  auto set = [](B a, B b) { return std::vector<B>{a, SV(0), b, SV(1)}; };
  const std::vector<B> div = {LS(-1), LS(-2), O(OPK_OPC_DIV)};
  const std::vector<B> rem = {LS(-1), LS(-2), O(OPK_OPC_DIVR)};
  const CallCase cases[] = {
      {"step", set(I(5), I(7)), args2, true, step, "%d", "162", 0},
      {"step_unswapped", set(I(5), I(7)), args2, false, step, "%d", "222", 0},
      {"mul_wraps",
       set(I(INT32_MAX), I(-5)),
       args2,
       true,
       {LS(-1), I(31), O(OPK_OPC_MUL), LS(-2), O(OPK_OPC_SUB)},
       "%d",
       "2147483622",
       0},
      {"div_zero", set(I(7), I(0)), args2, true, div, "%d", "", ULI_ERR_DIVZERO},
      {"rem_zero", set(I(7), I(0)), args2, true, rem, "%d", "", ULI_ERR_DIVZERO},
      {"min_div", set(I(INT32_MIN), I(-1)), args2, true, div, "%d", "-2147483648", 0},
      {"min_rem", set(I(INT32_MIN), I(-1)), args2, true, rem, "%d", "0", 0},
      {"double_arg",
       set(D(1.5), I(2)),
       args2,
       true,
       {LS(-1), LS(-2), O(OPK_OPC_MUL)},
       "%g",
       "3",
       0},
      {"double_in_body",
       set(I(1), I(2)),
       args2,
       true,
       {LS(-1), D(0.5), O(OPK_OPC_ADD)},
       "%g",
       "1.5",
       0},
      {"string_arg", set(S("ab"), I(2)), args2, true, {LS(-1)}, "%s", "ab", 0},
      {"string_sum",
       set(S("ab"), I(2)),
       args2,
       true,
       {LS(-1), LS(-2), O(OPK_OPC_ADD)},
       "%d",
       nullptr,
       0},
      {"void_arg", {I(3), SV(0)}, args2, true, {LS(-1), LS(-2), O(OPK_OPC_SUB)}, "%d", nullptr, 0},
      {"const_arg",
       set(I(10), I(0)),
       {I(4), LV(0)},
       true,
       {LS(-1), LS(-2), O(OPK_OPC_SUB)},
       "%d",
       "-6",
       0},
      {"one_arg", set(I(21), I(0)), {LV(0)}, false, {LS(-1), I(2), O(OPK_OPC_MUL)}, "%d", "42", 0},
      {"three_args",
       set(I(1), I(2)),
       {LV(0), LV(1), I(10)},
       false,
       {LS(-1), LS(-2), O(OPK_OPC_SUB), LS(-3), O(OPK_OPC_MUL)},
       "%d",
       "8",
       0},
      {"global_in_body",
       set(I(6), I(7)),
       {LV(0)},
       false,
       {LS(-1), LV(1), O(OPK_OPC_MUL)},
       "%d",
       "42",
       0},
  };
  for (const CallCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out[2];
    int rc[2], err[2], pos[2];
    for (int split = 0; split < 2; split++) {
      UlElem e;
      callprog(&e, c, split);
      ul_out().clear();
      rc[split] = run(e);
      err[split] = uli_err.code;
      pos[split] = uli_err.pos;
      out[split] = ul_out();
    }
    EXPECT_EQ(rc[0], c.err ? -1 : 0);
    EXPECT_EQ(err[0], c.err);
    if (c.out) {
      EXPECT_EQ(out[0], c.out);
    }
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(err[0], err[1]);
    if (c.err) {
      EXPECT_EQ(pos[0], pos[1]);
    }  // the failing opcode, before the split's jump
  }
}

// Limits: endless recursion through calls of the short form ends with a stack overflow at the
// same opcode as the opcodes one by one; a budget of k opcodes ends at the k-th opcode in the
// order they run (the call's opcodes, the function's, the ret, the print after it).
TEST_F(UlFuse, CallsAndReturnsKeepLimitsAndStepBudget) {
  // f(a) calls f(a): each level pushes the argument and the return position, until the load of
  // the argument finds the stack full.
  const B callf = [](UlElem &e) { e.op(OPK_OPC_CALLU, 0, OPK_ARG_USERFUNC); };
  int pos[2];
  for (int split = 0; split < 2; split++) {
    std::vector<B> body = {LS(-1), callf};
    if (split) body.insert(body.begin() + 1, nextjump);
    const CallCase endless = {"endless", {I(1), SV(0)}, {LV(0)}, false, body, "", "", 0};
    UlElem e;
    callprog(&e, endless, split);
    ASSERT_EQ(run(e), -1);
    EXPECT_EQ(uli_err.code, ULI_ERR_OVERFLOW);
    pos[split] = uli_err.pos;
    EXPECT_EQ(e.code[pos[split]].first, OPK_OPC_LOADS);
  }
  EXPECT_EQ(pos[0], pos[1]);

  const CallCase c = {
      "step",
      {I(5), SV(0), I(7), SV(1)},
      {LV(0), LV(1)},
      true,
      {LS(-1), I(31), O(OPK_OPC_MUL), LS(-2), O(OPK_OPC_ADD), I(1000003), O(OPK_OPC_DIVR)},
      "%d",
      "162",
      0};
  UlElem e;
  callprog(&e, c, false);
  // Opcode positions in the order they run: main up to the callu, the function, the rest.
  std::vector<int> fn, ops;
  int callu = -1;
  for (int i = 0; i < static_cast<int>(e.code.size()); i++) {
    if (e.code[i].second != 0) continue;
    if (i == 0 || i > e.funcs[0].end) {
      ops.push_back(i);
      if (e.code[i].first == OPK_OPC_CALLU) callu = static_cast<int>(ops.size());
    } else {
      fn.push_back(i);
    }
  }
  ASSERT_GT(callu, 0);
  ops.insert(ops.begin() + callu, fn.begin(), fn.end());
  expectbudgetstops(e, ops);
  ul_out().clear();
  EXPECT_EQ(run(e), 0);
  EXPECT_EQ(ul_out(), "162");
}

}  // namespace

// A step budget that runs out in a callback (a sort's compare function, whose failed calls the
// sort passes over) stays run out: for every budget up to the opcodes the program runs, the
// opcodes one by one and the fused code stop at the same opcode with the same budget left.
TEST_F(UlFuse, StepBudgetRunsOutInCallbacks) {
  // int cmp(int a, int b) { return a - b; }
  // main: g0[i] = (3 * i + 3) % 4 for i = 0..3; quicksort(g0, 4, cmp); print g0[0].
  UlElem e;
  e.globals = 1;
  e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
  int f = e.here();
  for (B b : {LS(-1), LS(-2), O(OPK_OPC_SUB), O(OPK_OPC_RET)}) b(e);
  int start = e.here();
  e.code[1].first = start;
  e.funcs.push_back({1, 2, 0, f, start - 1});
  for (int i = 0; i < 4; i++)
    for (B b : {I(i), I((3 * i + 3) % 4), WR(0)}) b(e);
  e.op(OPK_OPC_LOADUREF, 0, OPK_ARG_USERFUNC);  // the arguments, the last first
  for (B b : {I(4), LV(0)}) b(e);
  e.op(OPK_OPC_CALLS, sf("quicksort"), OPK_ARG_SYSFUNC).op(OPK_OPC_POP, 3, OPK_ARG_INT);
  for (B b : {I(0), RD(0)}) b(e);
  print(e, "%d");
  e.op(OPK_OPC_HLT);
  auto runway = [&](bool single, long budget) {
    return ul_runonce([&] { return run(e); }, single, budget);
  };
  const long big = 1000000;
  UlRunOutcome all = runway(true, big);
  ASSERT_EQ(all.rc, 0);
  EXPECT_EQ(all.out, "3");
  for (long k = 0; k <= big - all.left; k++) {
    SCOPED_TRACE(k);
    UlRunOutcome one = runway(true, k), fused = runway(false, k);
    EXPECT_EQ(one.text(), fused.text());
    if (k < big - all.left) {
      EXPECT_EQ(fused.err, ULI_ERR_INTERNAL);
    }
  }
}
