// The in-process shell tests of the window programs (cam, routix, artscope): message boxes
// answered from a list, and the program's shell state started and ended around a case. A case's
// fixture starts the offscreen window and the menus (the layout display's test fixture and
// vistest::freshmenus) and then calls tst_shellstart; it calls tst_shellend before ending them.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vis_mbox.h"

// The answers the boxes shown get, in order (VIS_ANS_OK once the list is used up), and the
// texts of the boxes shown, in order. Both are emptied by tst_shellstart.
extern std::vector<int> tst_boxanswers;
extern std::vector<std::string> tst_boxtexts;

// tst_fakebox: the platform's box routine of the tests: records the box's text (an absent one
// as "") and takes the next answer of tst_boxanswers.
int tst_fakebox(const VisBoxReq *r);

// tst_shellstart: the User Language runtime started with the program's module bit and undo hook,
// the program's host functions registered (registerhost), boxes through tst_fakebox, no
// out-of-memory state, an empty message line, no command running (level 0, id -1) and the undo
// levels of the data model allocated. 0, or -1 when the undo levels cannot be allocated.
int tst_shellstart(int modulebit, void (*undohook)(), void (*registerhost)());

// tst_shellend: the platform's box routine and the out-of-memory state back, the interaction
// queue emptied, the menus and their display reset, VUX_MENUCOLS unset and the menu settings
// read again.
void tst_shellend();

// tst_checkcall: check (a program's call check) over the arguments args, argument 0 first, as
// the program gets them (a writable argument vector); check's result.
int tst_checkcall(int (*check)(int argc, char **argv), const std::vector<const char *> &args);

// TstCall: a program's call (its arguments, argument 0 first) and the call check's answer.
struct TstCall {
  std::vector<const char *> args;
  int ok;
};
// tst_expectcalls: each case's answer from check (tst_checkcall), a failure naming the case.
// Before the program's own cases it runs those every window program answers alike for its
// name prog and start token: the token with the program directory alone is taken, the token
// without it and a call of seven arguments are refused.
void tst_expectcalls(int (*check)(int argc, char **argv), const char *prog, const char *token,
                     const std::vector<TstCall> &cases);

// TstNesting: a command id at a command depth and whether the nesting rule refuses it (1) or not.
struct TstNesting {
  int id, depth, refused;
};
// tst_expectnesting: each case's answer from the program's nesting rule refused(id, depth).
// Before the program's own cases it runs those of the rule routix, cam and artscope share
// (led_cmdrefused): 5000 at depth 0 and 1, the ids 1 and 199 one level deep are let through;
// 0 and 10001 one level deep are refused.
void tst_expectnesting(int (*refused)(int id, int depth), const std::vector<TstNesting> &cases);

// tst_menulisting: the menus of the window library's table in order: a line "menu N type T" a
// menu, then a line an entry: its number, its id, the program's word for its enabling mask
// (condword) and its text in double quotes ("" for none).
std::vector<std::string> tst_menulisting(std::string (*condword)(unsigned mask));

// tst_idranges: the ids a..b (both included) of each pair of ranges added to ids.
void tst_idranges(std::set<int> *ids, const std::vector<std::pair<int, int>> &ranges);

// tst_tableids: the ids of a command table's rows (members id); *ascending 1 when they stand in
// strictly ascending order, else 0.
template <class Row>
std::set<int> tst_tableids(const std::vector<Row> &rows, int *ascending) {
  std::set<int> ids;
  int prev = -1;
  *ascending = 1;
  for (const Row &r : rows) {
    if (r.id <= prev) *ascending = 0;
    prev = r.id;
    ids.insert(r.id);
  }
  return ids;
}
