// Grammar parser functions with a hand-built grammar: identifiers and numbers reach action
// functions (which see the last-token text), keywords, single-character tokens and comments are
// scanned, and errors give their codes. Grammar: state 0 shifts IDENT (action 1), NUMBER (action
// 2), "begin" and ";" back to state 0 and accepts at the end of the source; anything else is a
// syntax error.
#include "ul_host.h"

namespace {

class UlSyn : public UlHost {
 protected:
  // Action function that prints fmt with the last token text and returns ret.
  static int action(UlElem &e, const char *fmt, int ret) {
    int start = e.here();
    e.strings.push_back(fmt);
    e.op(OPK_OPC_CALLS, sf("synscanstring"), 9);
    e.op(OPK_OPC_LOADSTR, static_cast<int>(e.strings.size()) - 1, 4);
    e.op(OPK_OPC_CALLS, sf("printf"), 9).op(OPK_OPC_POP, 3, 1);
    e.op(OPK_OPC_LOADINT, ret, 1).op(OPK_OPC_RET);
    e.funcs.push_back({1, 1, 0, start, e.here() - 1});
    return start;
  }
  UlElem program(const std::vector<const char *> &inputs, int numret = 0) {
    UlElem e;
    e.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
    action(e, "w[%s]", 0);
    action(e, "n[%s]", numret);
    e.code[1].first = e.here();
    for (const char *in : inputs) {
      e.strings.push_back(in);
      e.op(OPK_OPC_LOADSTR, static_cast<int>(e.strings.size()) - 1, 4);
      e.op(OPK_OPC_CALLS, sf("synparsestring"), 9);
      print(e, " =%d\n");
      e.op(OPK_OPC_POPT);
    }
    e.op(OPK_OPC_HLT);
    e.gstrings = {"begin", ";", "/*", "*/"};
    e.grammar = {1,        2,        2,        1,       0,  1, 1,  // counts S R A K O L C
                 6,        2,        0,        1,       3,  0, 2,  8,  0, 0,
                 9,        0,        0,        0,       -1, 0, -1, -2, 0,  // state 0
                 0,        -1,       0,        -2,                         // rules: accept, error
                 -1,       0,        0,        -1,      1,  0,             // action functions
                 -1000000, -1000001, -1000002, -1000003};
    return e;
  }
};

TEST_F(UlSyn, ParsesWithActionsAndReportsErrors) {
  UlElem e = program({"abc 12 /* note */ begin ; 1e-5 12abc x", "abc )", "'open", "x /* open"});
  ASSERT_EQ(run(e), 0) << uli_err.code;
  // An action runs before the shifted token's text becomes the last-token text, so each action
  // sees the token before its own: abc, 12 ... reach the actions of 12, 1e-5 ...
  EXPECT_EQ(ul_out(), "w[]n[abc]n[;]n[1E-5]w[12ABC] =0\nw[] =7\n =8\nw[] =8\n");
}

TEST_F(UlSyn, ActionFunctionResultEndsTheParse) {
  UlElem e = program({"a 1 b"}, -1);
  ASSERT_EQ(run(e), 0);
  EXPECT_EQ(ul_out(), "w[]n[a] =11\n");
}

TEST_F(UlSyn, ProgramWithoutGrammar) {
  UlElem e = program({"a"});
  e.grammar.clear();
  ASSERT_EQ(run(e), 0);
  EXPECT_EQ(ul_out(), " =1\n");
}

TEST_F(UlSyn, IgnoreCaseMatchesKeywords) {
  UlElem e = program({"BEGIN Begin"});
  // synscanigncase(1) before the parse
  std::vector<std::pair<int, int>> pre = {{OPK_OPC_LOADINT, 0}, {1, 1},
                                          {OPK_OPC_CALLS, 0},   {sf("synscanigncase"), 9},
                                          {OPK_OPC_POP, 0},     {2, 1}};
  int main = e.code[1].first;
  e.code.insert(e.code.begin() + main, pre.begin(), pre.end());
  // relocate code addresses and function starts after the insertion point
  for (auto &c : e.code)
    if (c.second == OPK_ARG_ADDRESS && c.first > main) c.first += 6;
  ASSERT_EQ(run(e), 0) << uli_err.code;
  EXPECT_EQ(ul_out(), " =0\n");
}

}  // namespace
