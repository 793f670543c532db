// Allocation failures of cells and element blocks: a program that builds nested arrays and
// strings and copies them is run with its N-th allocation of cells failing, for N = 1, 2, ...
// until a run gets through. Every failed run stops with the out-of-memory code, every run gives
// all its cells back (no slab stays), and the sanitizer build's leak check covers the texts and
// element arrays.
#include "ul_host.h"

namespace {

class UlOom : public UlHost {};

// g0[k] = "s" for k < 10 and g0[10 + k][k] = k for k < 10; g1 = g0 (a deep copy); prints g1[3].
UlElem arrayprogram() {
  UlElem e;
  e.globals = 2;
  e.strings = {"s", "%s"};
  for (int k = 0; k < 10; k++) {
    e.op(OPK_OPC_LOADINT, k, OPK_ARG_INT).op(OPK_OPC_LOADSTR, 0, OPK_ARG_STRING);
    e.op(OPK_OPC_LOADINT, 1, OPK_ARG_INT).op(OPK_OPC_STOREAV, 0, OPK_ARG_GLOBAL).op(OPK_OPC_POPT);
  }
  for (int k = 0; k < 10; k++) {
    e.op(OPK_OPC_LOADINT, 10 + k, OPK_ARG_INT).op(OPK_OPC_LOADINT, k, OPK_ARG_INT);
    e.op(OPK_OPC_LOADINT, k, OPK_ARG_INT).op(OPK_OPC_LOADINT, 2, OPK_ARG_INT);
    e.op(OPK_OPC_STOREAV, 0, OPK_ARG_GLOBAL).op(OPK_OPC_POP, 2, OPK_ARG_INT);
  }
  e.op(OPK_OPC_LOADV, 0, OPK_ARG_GLOBAL).op(OPK_OPC_STOREV, 1, OPK_ARG_GLOBAL);
  e.op(OPK_OPC_LOADINT, 3, OPK_ARG_INT).op(OPK_OPC_LOADINT, 1, OPK_ARG_INT);
  e.op(OPK_OPC_LOADAV, 1, OPK_ARG_GLOBAL).op(OPK_OPC_LOADSTR, 1, OPK_ARG_STRING);
  e.op(OPK_OPC_CALLS, opk_findsysfunc("printf"), OPK_ARG_SYSFUNC).op(OPK_OPC_POP, 3, OPK_ARG_INT);
  e.op(OPK_OPC_POPT);
  return e;
}

TEST_F(UlOom, EveryFailingAllocationStopsWithOutOfMemoryAndFreesAll) {
  const UlElem e = arrayprogram();
  long n = 1;
  for (;; n++) {
    ASSERT_LT(n, 10000) << "the fault never stopped firing";
    SCOPED_TRACE(n);
    ul_out().clear();
    uli_cellfailat(n);
    int rc = run(e);
    uli_cellfailat(0);
    EXPECT_EQ(uli_slabcount(), 0);
    if (rc == 0) {
      EXPECT_EQ(ul_out(), "s");
      break;
    }
    EXPECT_EQ(uli_err.code, ULI_ERR_NOMEM);
    EXPECT_EQ(ul_out(), "");
  }
  // Each of g0's 10 inner arrays gets a block, g1 = g0 copies 11 blocks, and g0's own block
  // grows on the way to 20 elements: the faults went through all of them.
  EXPECT_GT(n, 22);
}

}  // namespace
