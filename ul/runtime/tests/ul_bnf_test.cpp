// Grammar tables of program elements: the loader takes sound tables and refuses damaged ones
// (no states, transitions or reductions beyond their tables, action functions outside the
// program, a single-character token string of the wrong length) with error 4.
#include "ul_host.h"

namespace {

class UlBnf : public UlHost {
 protected:
  UlElem program(std::vector<int> grammar) {
    UlElem e;
    e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
    int f = e.here();
    e.op(OPK_OPC_LOADINT, 0, 1).op(OPK_OPC_RET);
    e.funcs.push_back({1, 1, 0, f, e.here() - 1});
    e.code[1].first = e.here();
    e.op(OPK_OPC_LOADINT, 5, 1);
    print(e, "%d");
    e.op(OPK_OPC_HLT);
    e.gstrings = {"", "/*", "*/", ";"};
    e.grammar = std::move(grammar);
    return e;
  }
};

// Strings of gstrings in the grammar ints.
constexpr int EMPTY = -1000000, BEGIN = -1000001, END = -1000002, SEMI = -1000003;

TEST_F(UlBnf, DamagedTablesAreRefused) {
  struct Case {
    const char *name;
    std::vector<int> grammar;
  };
  // Sound: one state that accepts at the end of the source, error reduction otherwise, one
  // action function.
  // clang-format off
  const std::vector<int> sound = {1, 2, 1, 0, 0, 0, 1,  2, 0, -1, 1, -1, -2, 0,
                                  0, -1, 0, -2,         -1, 0, 7,  EMPTY, BEGIN, END};
  const Case bad[] = {
      {"no states", {0, 2, 1, 0, 0, 0, 1, 0, -1, 0, -2, -1, 0, 7, EMPTY, BEGIN, END}},
      {"target beyond the states",
       {1, 2, 1, 0, 0, 0, 1, 2, 0, 1, 1, -1, -2, 0, 0, -1, 0, -2, -1, 0, 7, EMPTY, BEGIN, END}},
      {"reduction beyond the table",
       {1, 2, 1, 0, 0, 0, 1, 2, 0, -1, 1, -1, -3, 0, 0, -1, 0, -2, -1, 0, 7, EMPTY, BEGIN, END}},
      {"action beyond the list",
       {1, 2, 1, 0, 0, 0, 1, 2, 0, -1, 2, -1, -2, 0, 0, -1, 0, -2, -1, 0, 7, EMPTY, BEGIN, END}},
      {"function of a library the program does not link",
       {1, 2, 1, 0, 0, 0, 1, 2, 0, -1, 1, -1, -2, 0, 0, -1, 0, -2, 0, 0, 7, EMPTY, BEGIN, END}},
      {"function beyond the program's",
       {1, 2, 1, 0, 0, 0, 1, 2, 0, -1, 1, -1, -2, 0, 0, -1, 0, -2, -1, 1, 7, EMPTY, BEGIN, END}},
      {"single-character string of another length",
       {1, 2, 1, 0, 0, 2, 1, 2, 0, -1, 1, -1, -2, 0, 0, -1, 0, -2, -1, 0, 7, SEMI, BEGIN, END}},
      {"negative pop count",
       {1, 2, 1, 0, 0, 0, 1, 2, 0, -1, 1, -1, -2, 0, -1, -1, 0, -2, -1, 0, 7, EMPTY, BEGIN, END}},
  };
  // clang-format on
  ASSERT_EQ(run(program(sound)), 0) << uli_err.code;
  EXPECT_EQ(ul_out(), "5");
  for (const Case &c : bad) {
    SCOPED_TRACE(c.name);
    uli_reset();
    uli_init(0x40, nullptr);
    EXPECT_EQ(run(program(c.grammar)), -1);
    EXPECT_EQ(uli_err.code, 4);
  }
}

}  // namespace
