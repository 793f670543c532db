// The command id table of a window program's dispatcher: rows sorted by id, each with the
// handler (null: the command answers "Nicht implementiert!"); the lookup, the wiring of a row's
// handler and the nesting rule of the window programs.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "led_shelldispatch.h"

// LedCmdHandler: a command's handler, run with its id and its row's two arguments.
typedef int (*LedCmdHandler)(int id, int arg1, int arg2);
// LedCmd: one row of the command id table of routix, cam and artscope: id, the handler's name with
// its arguments, the arguments (0 unless given), and the handler (null unless given: not wired,
// the command answers "Nicht implementiert!").
struct LedCmd {
  int id;
  const char *handler;
  int arg1 = 0, arg2 = 0;
  LedCmdHandler fn = nullptr;
};

// led_cmdfind: the row of id in rows (sorted by their member id), or null.
template <class Row>
const Row *led_cmdfind(const std::vector<Row> &rows, int id) {
  auto it =
      std::lower_bound(rows.begin(), rows.end(), id, [](const Row &r, int v) { return r.id < v; });
  return it != rows.end() && it->id == id ? &*it : nullptr;
}

// led_cmdset: wires (null: unwires) the handler fn of id's row; the one replaced, null for an
// id the table does not hold.
template <class Row, class Fn>
Fn led_cmdset(std::vector<Row> &rows, int id, Fn fn) {
  Row *r = const_cast<Row *>(led_cmdfind(rows, id));
  if (!r) return nullptr;
  Fn old = r->fn;
  r->fn = fn;
  return old;
}

// led_cmdrun: runs the handler of id's row with the row's arguments (fn(id, arg1, arg2), its
// result dropped): 0, or -1 when the row has none or rows do not hold id.
template <class Row>
int led_cmdrun(const std::vector<Row> &rows, int id) {
  const Row *r = led_cmdfind(rows, id);
  if (!r || !r->fn) return -1;
  r->fn(id, r->arg1, r->arg2);
  return 0;
}

// led_cmdnothing: the handler of the rows that do nothing and of those the dispatcher runs itself
// (the end commands, the history program): 0.
inline int led_cmdnothing(int, int, int) { return 0; }

// LedCmdWire: the handler a program wires into the row of id at start.
struct LedCmdWire {
  int id;
  LedCmdHandler fn;
};
// led_cmdwires: each handler of wires into its row through the program's set (its sethandler).
inline void led_cmdwires(LedCmdHandler (*set)(int id, LedCmdHandler fn),
                         std::initializer_list<LedCmdWire> wires) {
  for (const LedCmdWire &w : wires) set(w.id, w.fn);
}

// led_cmdlinefocusrows: appends to rows the rows every window program holds alike: the command
// line 9048 and 9049 and the focus 9052 and 9053 (led_shelldispatch.h), arg1 0 and 1. The rows
// of dgr and lyt carry a menu entry text (member entry), left empty. The table is sorted after.
template <class Row>
void led_cmdlinefocusrows(std::vector<Row> &rows) {
  struct Shared {
    int id;
    const char *name;
    int arg1;
    LedCmdHandler fn;
  };
  static constexpr Shared kShared[] = {
      {9048, "led_cmdline(0)", 0, led_cmdcmdline},
      {9049, "led_cmdline(1)", 1, led_cmdcmdline},
      {9052, "vis_setfocus(0)", 0, led_cmdfocus},
      {9053, "vis_setfocus(1)", 1, led_cmdfocus},
  };
  for (const Shared &c : kShared) {
    if constexpr (requires(Row r) { r.entry; })
      rows.push_back({c.id, "", c.name, c.arg1, 0, c.fn});
    else
      rows.push_back({c.id, c.name, c.arg1, 0, c.fn});
  }
}

// led_cmdcommonrows: appends to rows (id, handler's name, arg1, arg2, handler) the rows that
// routix, cam and artscope hold alike: 9000 and 9001 do nothing, 9002 (the history program, run
// without nesting) and 9036 (the end) are run by the dispatcher itself, and the command line and
// focus rows (led_cmdlinefocusrows). The table is sorted after.
template <class Row>
void led_cmdcommonrows(std::vector<Row> &rows) {
  const Row common[] = {
      {9000, "nothing", 0, 0, led_cmdnothing},
      {9001, "nothing", 0, 0, led_cmdnothing},
      {9002, "rtp_runulprog(4)", 4, 0, led_cmdnothing},
      {9036, "end", 0, 0, led_cmdnothing},
  };
  rows.insert(rows.end(), std::begin(common), std::end(common));
  led_cmdlinefocusrows(rows);
}

// led_cmdentrysorted: the rows of dgr or lyt (with their entry texts) with the command line and
// focus rows (led_cmdlinefocusrows) appended, sorted by id.
template <class Row>
std::vector<Row> led_cmdentrysorted(std::vector<Row> rows) {
  led_cmdlinefocusrows(rows);
  std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.id < b.id; });
  return rows;
}

// led_cmdmenurows: appends to rows the rows of the main menu's entries 0..last (each shows side
// menu n + 1), run by fn with the entry n as arg1.
template <class Row, class Fn>
void led_cmdmenurows(std::vector<Row> &rows, int last, Fn fn) {
  for (int n = 0; n <= last; n++) rows.push_back({n, "side menu n + 1", n, 0, fn});
}

// led_cmdswitchrows: appends to rows a module switch row for each id of ids: the handler's name
// name, arg1 the id (the module it switches to), wired at start.
template <class Row>
void led_cmdswitchrows(std::vector<Row> &rows, const char *name, std::initializer_list<int> ids) {
  for (int id : ids) rows.push_back({id, name, id, 0, nullptr});
}

// led_cmdsorted: rows with the common rows (led_cmdcommonrows) appended, sorted by id.
template <class Row>
std::vector<Row> led_cmdsorted(std::vector<Row> rows) {
  led_cmdcommonrows(rows);
  std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.id < b.id; });
  return rows;
}

// led_cmdrefused: the nesting rule of the window programs: 1 when id may not run at command depth
// depth. While a command runs only the ids of anydepth (at any depth) and, one level deep, the ids
// 1..199 are dispatched; routix, the CAM processor and the CAM view let only 5000 run at any depth.
inline int led_cmdrefused(int id, int depth, std::initializer_list<int> anydepth = {5000}) {
  if (depth < 1 || std::find(anydepth.begin(), anydepth.end(), id) != anydepth.end()) return 0;
  return !(depth == 1 && id >= 1 && id <= 199);
}
