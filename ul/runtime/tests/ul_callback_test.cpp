// Callbacks that re-enter the program: a system function calls back a user function which calls
// the same system function again from the same code position, several levels deep. Each callback
// must end when its own frame returns, not when the counter first comes back to the position of
// the call that started it.
#include "ul_host.h"

namespace {

class UlCallback : public UlHost {};

// sqlcmd(fref, d) as a test handler: calls back fref(d) and gives its result.
int recall(UliProgram *p, UliCell *res) {
  int f = uli_checkfuncref(p, uli_param(p, 1), ULI_INT, 1);
  if (f < 0) return -1;
  UliCell a;
  uli_celltemplate(&a);
  a.ival = uli_cellint(uli_param(p, 2));
  uli_cellnorm(&a);
  UliCell *args[1] = {&a};
  int r = 0;
  if (uli_callback(p, f, args, 1, &r) < 0) return -1;
  uli_setint(res, r);
  return 0;
}

// int f(int d) { int s = 0; if (d) s = sqlcmd(f, d - 1); printf("%d", d); return s + d; }
// main: printf("=%d", sqlcmd(f, depth)). The callbacks nest depth + 1 levels; every level
// prints its d after the inner ones returned, and the sum of 0..depth comes back.
TEST_F(UlCallback, RecursionThroughSystemFunction) {
  int k = sf("sqlcmd");
  uli_sethandler(k, recall);
  const struct {
    int depth;
    const char *out;
  } cases[] = {{0, "0=0"}, {1, "01=1"}, {5, "012345=15"}, {12, "0123456789101112=78"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.depth);
    UlElem e;
    e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
    int f = e.here();
    e.op(OPK_OPC_PUSH, 1, 1);  // s (void, then 0 or the inner sum)
    e.op(OPK_OPC_LOADINT, 0, 1).op(OPK_OPC_STORES, 1, 6);
    e.op(OPK_OPC_LOADS, -1, 6);
    int jz = e.here();
    e.op(OPK_OPC_JUMPZ, 0, OPK_ARG_ADDRESS);
    e.op(OPK_OPC_LOADS, -1, 6).op(OPK_OPC_LOADINT, 1, 1).op(OPK_OPC_SUB);  // argument 2: d - 1
    e.op(OPK_OPC_LOADUREF, 0, 10);                                         // argument 1: f
    e.op(OPK_OPC_CALLS, k, 9);
    e.op(OPK_OPC_XCHG, 3, 1).op(OPK_OPC_POP, 2, 1);  // the result in place of the arguments
    e.op(OPK_OPC_STORES, 1, 6);
    e.code[jz + 1].first = e.here();
    e.op(OPK_OPC_LOADS, -1, 6);
    print(e, "%d");
    e.op(OPK_OPC_LOADS, 1, 6).op(OPK_OPC_LOADS, -1, 6).op(OPK_OPC_ADD).op(OPK_OPC_RET);
    int start = e.here();
    e.code[1].first = start;
    e.funcs.push_back({1, 1, 1, f, start - 1});
    e.op(OPK_OPC_LOADINT, c.depth, 1).op(OPK_OPC_LOADUREF, 0, 10).op(OPK_OPC_CALLS, k, 9);
    e.op(OPK_OPC_XCHG, 3, 1).op(OPK_OPC_POP, 2, 1);
    print(e, "=%d");
    e.op(OPK_OPC_HLT);
    ul_out().clear();
    EXPECT_EQ(run(e), 0) << uli_err.code;
    EXPECT_EQ(ul_out(), c.out);
  }
}

}  // namespace
