// The net name with a range: the range syntax as a table, the message-line form with queued
// answers ("?", the abort answer, the last net name, a refused name) and the dialog form with
// its candidate list, OK and Cancel.
#include <cstdio>
#include <string>
#include <vector>

#include "dgr_dlgfx.h"
#include "sed_netrange.h"
#include "vis_iact.h"

namespace {

using namespace dgrdlg;

// Input is prepared before each call, as a text, queued answers or a dialog script, and the result
// code, the output buffers and the message line are checked afterwards. The parser is tested alone
// first, then the questions that return a net name. These share the last net name, a global buffer
// that answers an empty input and is updated by accepted ones, so the fixture empties it and the
// table cases set it themselves.
TEST(NetRange, SyntaxTable) {
  struct Case {
    const char *text;
    int result;
    const char *name, *suffix;
    int range, start, end, step, plus;
  } cases[] = {
      {"d", 0, "d", "", 0, 0, 0, 1, 0},
      {"d(0-2)", 0, "d", "", 1, 0, 2, 1, 0},
      {"d(0-4,2)", 0, "d", "", 1, 0, 4, 2, 0},
      {"d(4-0)", 0, "d", "", 1, 4, 0, -1, 0},
      {"d(4-0,2+)", 0, "d", "", 1, 4, 0, -2, 1},
      {"data(10-12)_n", 0, "data", "_n", 1, 10, 12, 1, 0},
      {"a(0-9999)", 0, "a", "", 1, 0, 9999, 1, 0},
      {"d(0-2,0)", -1, "", "", 0, 0, 0, 1, 0},
      {"d(0-2", -1, "", "", 0, 0, 0, 1, 0},
      {"d(0-10000)", -1, "", "", 0, 0, 0, 1, 0},
      {"d(x-2)", -1, "", "", 0, 0, 0, 1, 0},
      {"d(-2)", -1, "", "", 0, 0, 0, 1, 0},
      {"d(0 -2)", -1, "", "", 0, 0, 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Filled with "old" so that the empty name expected after a refusal proves the parser cleared
    // it.
    char name[16] = "old", suffix[16] = "old";
    SedNetRange r;
    EXPECT_EQ(sed_parsenetrange(c.text, name, sizeof name, suffix, sizeof suffix, &r), c.result);
    EXPECT_STREQ(name, c.name);
    if (c.result == 0) {
      EXPECT_STREQ(suffix, c.suffix);
    }
    // Compared for refused texts too: they must leave no range, bounds of 0 and a step of 1. For
    // accepted ones the order of the bounds gives the step its sign, so "d(4-0,2+)" yields -2
    // although 2 was typed.
    EXPECT_EQ(r.range, c.range);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.plus, c.plus);
  }
}

class NetRangeAsk : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    sed_lastnetname()[0] = 0;
  }
};

TEST_F(NetRangeAsk, PromptAnswers) {
  // The -1 cases differ in what happens to the name: abort and an empty answer without a last name
  // keep the caller's "in", while a text with bad range syntax clears it. "D(0-3)x" also shows
  // that the name comes back in lower case.
  struct Case {
    const char *typed, *last;
    int result;
    const char *name, *msg;
  } cases[] = {
      {"?", "", 0, "?", ""},          {"\x03", "", -1, "in", ""},
      {"", "bus(1-2)", 0, "bus", ""}, {"", "", -1, "in", "Ungueltiger Name ''!"},
      {"D(0-3)x", "", 0, "d", ""},    {"d(0-2,0)", "", -1, "", "Ungueltiger Name!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // The buffer holds SED_LASTNETMAX characters plus the terminator.
    std::snprintf(sed_lastnetname(), SED_LASTNETMAX + 1, "%s", c.last);
    vis_msgreset();
    ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, c.typed, 0, 0, 0), 0);
    char name[SED_NETRANGEMAX + 1] = "in", suffix[SED_NETRANGEMAX + 1] = "";
    SedNetRange r;
    EXPECT_EQ(sed_asknetrange(name, suffix, "d", &r, nullptr, 0, 1), c.result);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(msgline(), c.msg);
    // An answer left in the queue would be read by the next case's question.
    EXPECT_EQ(vis_iactcount(), 0);
  }
}

// The net name question: listings ask again, the last net name answers an empty input.
TEST_F(NetRangeAsk, NetNameAnswers) {
  // "N1 rest" gives "n1": the name ends at the blank and is lowered. In the second case all three
  // answers before "n2" are used up without ending the question.
  struct Case {
    std::vector<const char *> typed;
    const char *in, *last;
    int result;
    const char *name, *msg;
  } cases[] = {
      {{"?", "?", "N1 rest"}, "", "", 0, "n1", ""},
      {{"?x", "<", "<", "n2"}, "old", "", 0, "n2", ""},
      {{""}, "", "abc", 0, "abc", ""},
      {{""}, "", "", -1, "", "Ungueltiger Name ''!"},
      {{"\x03"}, "old", "abc", -1, "old", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.front());
    std::snprintf(sed_lastnetname(), SED_LASTNETMAX + 1, "%s", c.last);
    vis_msgreset();
    for (const char *t : c.typed) ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t, 0, 0, 0), 0);
    // Serves as both input and output; the abort case relies on "old" surviving.
    char name[SED_LASTNETMAX + 1];
    std::snprintf(name, sizeof name, "%s", c.in);
    EXPECT_EQ(sed_asknetname(name), c.result);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(msgline(), c.msg);
    EXPECT_EQ(vis_iactcount(), 0);
    // Only an accepted name has to become the last net name, in the form returned to the caller.
    if (c.result == 0) {
      EXPECT_STREQ(sed_lastnetname(), c.name);
    }
  }
}

TEST_F(NetRangeAsk, DialogListsCandidatesAndTakesTheField) {
  const char *cands[] = {"a1", "a2"};
  std::vector<std::string> rowsseen;
  std::string title;
  // The script has to be registered before the call, since it acts while the dialog is open. It
  // writes to rowsseen by reference, so that local must outlive the dialog.
  check([&] {
    int n = 0;
    VisDialItem *items = vis_dialitems(0, &n);
    for (int i = 0; i < n; ++i)
      if (items[i].flags == VIS_DK_ROW) rowsseen.push_back(items[i].label);
    // Of this field only "q(1-3)" counts: the blanks and the "x" before it are dropped, the name
    // becomes "q", and the last net name keeps the range.
    settext("Netzname (Bereich) :", 1, "  x q(1-3)");
    ok();
  });
  char name[SED_NETRANGEMAX + 1] = "", suffix[SED_NETRANGEMAX + 1] = "";
  SedNetRange r;
  EXPECT_EQ(sed_asknetrange(name, suffix, "a", &r, cands, 2, 1), 0);
  EXPECT_EQ(rowsseen, (std::vector<std::string>{"A1 (lokal)", "A2 (lokal)"}));
  EXPECT_STREQ(name, "q");
  EXPECT_EQ(r.start, 1);
  EXPECT_EQ(r.end, 3);
  EXPECT_STREQ(sed_lastnetname(), "q(1-3)");
  // Cancel in the dialog reports a message, unlike the abort answer at the prompt, which leaves
  // the message line empty.
  check([] { cancel(); });
  EXPECT_EQ(sed_asknetrange(name, suffix, "a", &r, cands, 2, 1), -1);
  EXPECT_EQ(msgline(), "Operation abgebrochen!");
}

}  // namespace
