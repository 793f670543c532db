// The dispatcher and the command loop: the nesting rule, the post-command updates around
// commands of the loop and of programs, the end command, the out-of-memory state, bound menu
// ids and the keys queued while a command ran.
#include <cstring>

#include "lyt_shellfx.h"
#include "ule.h"
#include "vis_iact.h"

namespace {

using lyttest::calls;
using lyttest::ncalls;
using lyttest::ShellTest;

class Dispatch : public ShellTest {};

TEST_F(Dispatch, NestingRuleAcceptsOnlyViewSideMenuDisplayAndPaste) {
  for (int id : {1, 101, 125, 200, 403, 5005, 9044, 9003}) record(id);
  struct Case {
    int depth, id;
    bool runs;
  } cases[] = {
      {0, 200, true},  {0, 101, true},  {0, 403, true},  {1, 101, true},   {1, 125, true},
      {1, 1, true},    {1, 200, false}, {1, 403, false}, {1, 9003, false}, {1, 5005, true},
      {1, 9044, true}, {2, 101, false}, {2, 1, false},   {2, 5005, true},  {3, 9044, true},
      {3, 5005, true}, {2, 200, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " " + std::to_string(c.id));
    calls().clear();
    led_st().cmdlevel = c.depth;
    led_st().cmdid = 400;
    int r = led_dispatch(c.id, 0);
    EXPECT_EQ(r, c.runs ? 0 : -1);
    std::string want = "run " + std::to_string(c.id) + "@" + std::to_string(c.depth + 1) +
                       " cmdid=" + std::to_string(c.id);
    EXPECT_EQ(ncalls("run "), c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_EQ(calls()[0], want);
    }
    // The running command's id and depth are back; nested commands get no update.
    EXPECT_EQ(led_st().cmdid, 400);
    EXPECT_EQ(led_st().cmdlevel, c.depth);
    EXPECT_EQ(ncalls("update"), c.depth == 0 ? 1 : 0);
  }
}

TEST_F(Dispatch, UpdatesAroundLoopAndProgramCommands) {
  record(300);
  struct Case {
    int frompgm;
    std::vector<std::string> want;
  } cases[] = {
      {0, {"run 300@1 cmdid=300", "update@0"}},
      {1, {"update@0", "run 300@1 cmdid=300", "update@0"}},
  };
  for (const Case &c : cases) {
    calls().clear();
    EXPECT_EQ(led_dispatch(300, c.frompgm), 0);
    EXPECT_EQ(calls(), c.want);
    EXPECT_EQ(led_st().cmdid, -1);
  }
  // Cancel from a menu does nothing and still gets its update.
  calls().clear();
  EXPECT_EQ(led_dispatch(9000, 0), 0);
  EXPECT_EQ(calls(), std::vector<std::string>{"update@0"});
}

TEST_F(Dispatch, ProgramRunsOfUserFunctionAndHistoryRunOutsideTheNesting) {
  struct Case {
    int id;
    std::string want;
  } cases[] = {{907, "prog 0 -1@0"}, {9002, "prog 4 0@0"}};
  for (const Case &c : cases) {
    calls().clear();
    EXPECT_EQ(led_dispatch(c.id, 0), 0);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0], c.want);
    EXPECT_EQ(calls()[1], "update@0");
  }
}

TEST_F(Dispatch, EndCommandAnswersAndRefusalFromPrograms) {
  LedState &st = led_st();
  struct Case {
    int modified, readonly, oom;
    const char *answer;  // queued answer of the question, null: none asked
    int want;
  } cases[] = {
      {0, 0, 0, nullptr, 1},  // not modified: ends
      {1, 0, 0, "n", 1},      // N: ends without saving
      {1, 0, 0, "a", 0},      // A: stays
      {1, 1, 0, "j", 0},      // J, but the read-only element cannot be saved: stays
      {1, 0, 1, nullptr, 1},  // out of memory: ends without asking
  };
  for (int id : {900, 9036}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::to_string(id) + (c.answer ? c.answer : "-"));
      st.elemname = "board";
      st.file = path("b.ddb");
      st.modified = c.modified;
      st.readonly = c.readonly;
      vis_outofmem = c.oom;
      vis_clriactqueue();
      if (c.answer) {
        ASSERT_EQ(vis_storeiact(1, 1, 0, 0, c.answer, 0, 0, 0), 0);
      }
      EXPECT_EQ(led_dispatch(id, 0), c.want);
      EXPECT_EQ(st.modified, c.modified);
      EXPECT_EQ(vis_iactcount(), 0);
      vis_outofmem = 0;
    }
    // From a program: refused, nothing asked, the element stays loaded and modified.
    st.modified = 1;
    st.readonly = 0;
    ASSERT_EQ(vis_storeiact(1, 1, 0, 0, "n", 0, 0, 0), 0);
    EXPECT_EQ(led_dispatch(id, 1), -1);
    EXPECT_EQ(vis_iactcount(), 1);
    EXPECT_EQ(st.elemclass, 100);
    vis_clriactqueue();
  }
  // The read-only refusal is reported.
  EXPECT_STREQ(vis_msgline.text, "Layout 'board' ist nur zum Lesen geoeffnet!");
}

TEST_F(Dispatch, LoopShowsNotImplementedAndDropsIdsWhenOutOfMemory) {
  record(300);
  // A known id without handler, an id outside the table, unbound 10000.
  for (int id : {204, 902, 5015, 9047, 10000}) {
    SCOPED_TRACE(id);
    vis_msgreset();
    calls().clear();
    EXPECT_EQ(lyt_looppass(id), 0);
    EXPECT_STREQ(vis_msgline.text, "Nicht implementiert!");
    EXPECT_EQ(calls(), std::vector<std::string>{"update@0"});
  }
  // A refused nested id requested by a handler or a program gives -1 without a message.
  vis_msgreset();
  led_st().cmdlevel = 1;
  EXPECT_EQ(led_dispatch(300, 1), -1);
  EXPECT_STREQ(vis_msgline.text, "");
  led_st().cmdlevel = 0;
  // Out of memory: only the end ids are dispatched.
  vis_outofmem = 1;
  calls().clear();
  EXPECT_EQ(lyt_looppass(300), 0);
  EXPECT_TRUE(calls().empty());
  led_st().modified = 1;
  EXPECT_EQ(lyt_looppass(9036), 1);
  EXPECT_EQ(lyt_looppass(900), 1);
  vis_outofmem = 0;
  // The end request of the idle routine becomes 9036.
  led_st().modified = 0;
  led_st().closemark = 1;
  EXPECT_EQ(lyt_looppass(300), 1);
  EXPECT_EQ(led_st().closemark, 0);
  EXPECT_EQ(ncalls("run"), 0);
}

int g_bound = 10001;
int binding(int cmdid, int key, char *out, int limit) {
  if (cmdid == g_bound || (cmdid < 0 && key == 'q')) {
    std::snprintf(out, static_cast<size_t>(limit) + 1, "%s", "bound");
    return 0;
  }
  return -1;
}

TEST_F(Dispatch, BoundMenuIdsRunTheirProgramAtAnyDepthRule) {
  uli_host.binding = binding;
  calls().clear();
  EXPECT_EQ(lyt_looppass(g_bound), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"prog 3 10001@0", "update@0"}));
  EXPECT_STREQ(vis_msgline.text, "");
  // Unbound: no handler.
  EXPECT_EQ(led_dispatch(10002, 0), -1);
}

TEST_F(Dispatch, QueuedKeysRunAfterTheCommandUntilOneRunsNothing) {
  uli_host.binding = binding;
  record(300);
  struct Case {
    std::vector<int> keys;  // 0: a text interaction
    std::vector<std::string> progs;
  } cases[] = {
      {{'a', 'q', 'Z'}, {"prog 1 97@0", "prog 1 113@0", "prog 1 90@0"}},
      {{'a', 1, 'b'}, {"prog 1 97@0"}},  // control key 1 runs nothing: the scan ends
      {{0, 'a'}, {}},                    // a text first: nothing runs
      {{'q'}, {"prog 1 113@0"}},         // a bound key
  };
  for (const Case &c : cases) {
    calls().clear();
    vis_clriactqueue();
    for (int k : c.keys) {
      if (k == 0)
        ASSERT_EQ(vis_storeiact(1, 1, 0, 0, "x", 0, 0, 0), 0);
      else
        ASSERT_EQ(vis_storeiact(0, 1, 0, 0, nullptr, 1, k, 128), 0);
    }
    EXPECT_EQ(lyt_looppass(300), 0);
    std::vector<std::string> progs;
    for (const std::string &s : calls())
      if (s.rfind("prog", 0) == 0) progs.push_back(s);
    EXPECT_EQ(progs, c.progs);
    EXPECT_EQ(calls()[0], "run 300@1 cmdid=300");  // the command first
    EXPECT_EQ(vis_iactcount(), 0);                 // the queue is emptied after the scan
  }
}

TEST_F(Dispatch, TableHoldsEveryIdInOrderAndOnlyThose) {
  const std::vector<LytCmd> &t = lyt_cmdtable();
  for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1].id, t[i].id);
  // Ids without handler in the table's text and a few outside it.
  for (int id : {10,   126,  211,  315,  423,  516,  611,  715,  814,  902,  911,  5015,
                 5034, 9010, 9011, 9015, 9019, 9022, 9035, 9037, 9040, 9041, 9047, 9055})
    EXPECT_EQ(lyt_cmdfind(id), nullptr) << id;
  // Rows with their handlers and arguments.
  struct Case {
    int id;
    const char *handler;
    int a1, a2;
  } cases[] = {
      {0, "led_undomenu", 0, 0},           {101, "led_zoomall(0)", 0, 0},
      {202, "led_saveelem(1)", 1, 0},      {404, "led_cmdsegmove(0, 0)", 0, 0},
      {422, "led_cmdsegmove(0, 1)", 0, 1}, {903, "led_startmodule(9012, 0)", 9012, 0},
      {5027, "rte_partroutecmd(0)", 0, 0}, {5033, "rte_netroutecmd(7)", 7, 0},
      {9021, "led_mainmenu", 0, 0},        {9054, "led_zoomfactor", 0, 0},
  };
  for (const Case &c : cases) {
    const LytCmd *row = lyt_cmdfind(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_STREQ(row->handler, c.handler);
    EXPECT_EQ(row->arg1, c.a1);
    EXPECT_EQ(row->arg2, c.a2);
  }
  EXPECT_EQ(t.size(), 213u);
}

// The view, settings, report and file commands have their handlers once the host registered.
TEST_F(Dispatch, ViewSettingsReportAndFileCommandsAreWired) {
  lyt_registerhost();
  std::vector<int> ids;
  for (int id = 100; id <= 125; ++id) ids.push_back(id);
  for (int id = 204; id <= 210; ++id) ids.push_back(id);
  for (int id = 800; id <= 813; ++id)
    if (id != 810) ids.push_back(id);
  for (int id : {905, 906, 908, 910, 5005, 5008, 5011, 5016, 9045, 9046, 9050, 9051, 9054})
    ids.push_back(id);
  for (int id : ids) {
    const LytCmd *row = lyt_cmdfind(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_NE(row->fn, nullptr) << id << " " << row->handler;
  }
}

TEST_F(Dispatch, ShellHandlersSideMenuAndSecondColourTable) {
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(led_dispatch(n, 0), 0);
    EXPECT_EQ(lyt_loop().sidemenu, n);
  }
  lyt_loop().coltab2 = "second";
  *lyt_strparref(8) = "first";
  EXPECT_EQ(led_dispatch(5012, 0), 0);
  EXPECT_EQ(*lyt_strparref(8), "second");
}

}  // namespace
