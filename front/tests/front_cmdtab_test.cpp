// The command table kit of the window programs: the shell rows 9000..9054 of dgr and lyt made
// from a program's names (a "%d" in a name becomes the row's arg1), its handlers in the rows it
// wires itself, the rows both hold alike, the command line and focus rows, and the order by id;
// the view handlers routix and cam wire alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "led_cmdtab.h"

namespace {

struct Row {
  int id;
  const char *entry;
  const char *handler;
  int arg1, arg2;
  LedCmdHandler fn;
};

int undo(int, int, int) { return 3; }
int paste(int, int, int) { return 44; }
int help(int, int mode, int) { return 38 + mode; }

const LedShellRows kNames = {.histprog = "prog(4)",
                             .undo = "undo",
                             .redo = "redo",
                             .undofn = undo,
                             .close = "close",
                             .modswitch = "switch(%d, 0)",
                             .modules = {9041, 9007},
                             .mainmenu = "main",
                             .help = "help(%d)",
                             .helpfn = help,
                             .groupsave = "group(%d)",
                             .pastefn = paste,
                             .loadparams = "load"};

TEST(CmdTab, ShellRowsCarryTheProgramsNamesArgumentsAndHandlers) {
  std::vector<Row> rows =
      led_cmdentrysorted(kNames, std::vector<Row>{{5, "&Ende", "own", 1, 2, nullptr}});
  struct Case {
    int id;
    const char *handler;
    int arg1;
    LedCmdHandler fn;  // the expected handler; null: none in the row (wired at start)
  } cases[] = {
      {5, "own", 1, nullptr},
      {9000, "nothing", 0, led_cmdnothing},
      {9001, "nothing", 0, led_cmdnothing},
      {9002, "prog(4)", 4, led_cmdnothing},
      {9003, "undo", 0, undo},
      {9004, "redo", 0, nullptr},
      {9005, "close", 0, nullptr},
      {9007, "switch(9007, 0)", 9007, nullptr},
      {9021, "main", 0, nullptr},
      {9036, "end", 0, led_cmdnothing},
      {9038, "help(0)", 0, help},
      {9039, "help(1)", 1, help},
      {9041, "switch(9041, 0)", 9041, nullptr},
      {9042, "group(2)", 2, nullptr},
      {9043, "group(1)", 1, nullptr},
      {9044, "paste", 0, paste},
      {9045, "load", 0, nullptr},
      {9046, "led_saveparams", 0, nullptr},
      {9048, "led_cmdline(0)", 0, led_cmdcmdline},
      {9049, "led_cmdline(1)", 1, led_cmdcmdline},
      {9050, "led_inpgriddialog", 0, led_cmdinpgrid},
      {9051, "led_backgrid", 0, led_cmdbackgrid},
      {9052, "vis_setfocus(0)", 0, led_cmdfocus},
      {9053, "vis_setfocus(1)", 1, led_cmdfocus},
      {9054, "led_zoomfactor", 0, led_cmdzoomfactor},
  };
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); i++) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(rows[i].id, c.id);
    EXPECT_STREQ(rows[i].entry, c.id == 5 ? "&Ende" : "");
    EXPECT_STREQ(rows[i].handler, c.handler);
    EXPECT_EQ(rows[i].arg1, c.arg1);
    EXPECT_EQ(rows[i].arg2, c.id == 5 ? 2 : 0);
    EXPECT_EQ(rows[i].fn, c.fn);
  }
  // The rows run their handlers with their own arguments.
  EXPECT_EQ(led_cmdrun(rows, 9039), 0);
  EXPECT_EQ(led_cmdrun(rows, 9004), -1);
}

TEST(CmdTab, NamesFromAPatternReplaceTheFirstMarkOnlyAndStay) {
  struct Case {
    const char *pattern;
    int n;
    const char *name;
  } cases[] = {
      {"plain", 7, "plain"}, {"m(%d)", 9012, "m(9012)"}, {"%d", -1, "-1"}, {"a%db%d", 2, "a2b%d"}};
  for (const Case &c : cases) EXPECT_STREQ(led_cmdname(c.pattern, c.n), c.name) << c.pattern;
  // A name without the mark is the pattern itself; one with it outlives the call's others.
  const char *plain = "plain";
  EXPECT_EQ(led_cmdname(plain, 3), plain);
  const char *first = led_cmdname("x%d", 1);
  for (int i = 0; i < 1000; i++) led_cmdname("y%d", i);
  EXPECT_STREQ(first, "x1");
}

std::vector<int> wired;
LedCmdHandler record(int id, LedCmdHandler fn) {
  if (fn) wired.push_back(id);
  return nullptr;
}

TEST(CmdTab, ViewHandlersAreWiredUnderTheirIds) {
  wired.clear();
  led_cmdwireview(record);
  EXPECT_EQ(wired, (std::vector<int>{100, 101, 102, 103, 9038, 9039, 9045, 9046, 9051, 9054}));
}

}  // namespace
