// The command id table of a window program's dispatcher: rows sorted by id, each with the
// handler (null: the command answers "Nicht implementiert!"); the lookup, the wiring of a row's
// handler and the nesting rule of the window programs.
#pragma once

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <string>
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

// led_cmdwireview: wires through set (a program's sethandler) the handlers that routix and cam
// give alike: 100 the redraw, 101 the zoom to the workspace (rtp_zoomall 0), 102 the previous
// view, 103 zoom out, 9038 and 9039 the help (rtp_help with arg1), 9045 and 9046 the load and save
// of the parameters, 9051 the background grid and 9054 the zoom factor.
void led_cmdwireview(LedCmdHandler (*set)(int id, LedCmdHandler fn));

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

// led_cmdname: pattern with its "%d" replaced by n, kept as long as the program runs (the names of
// the rows a table makes from a pattern).
inline const char *led_cmdname(const char *pattern, int n) {
  static std::deque<std::string> names;
  std::string name = pattern;
  size_t at = name.find("%d");
  if (at == std::string::npos) return pattern;
  name.replace(at, 2, std::to_string(n));
  return names.emplace_back(std::move(name)).c_str();
}

// LedShellRows: what dgr and lyt give their own in the shell rows 9000..9054: the handlers' names
// (a "%d" stands for the row's arg1) and the handlers they wire into the rows (null: wired at
// start, or none).
struct LedShellRows {
  const char *histprog;                // 9002, arg1 4: the history program, run by the dispatcher
  const char *undo, *redo;             // 9003, 9004
  LedCmdHandler undofn = nullptr;      // 9003, 9004: null: wired at start
  LedCmdHandler redofn = nullptr;      //
  const char *close;                   // 9005
  const char *modswitch;               // a row for each id of modules, arg1 the id
  std::initializer_list<int> modules;  //
  const char *mainmenu;                // 9021
  const char *help;                    // 9038, 9039: arg1 0, 1
  LedCmdHandler helpfn = nullptr;      //
  const char *groupsave;               // 9042, 9043: arg1 2, 1
  LedCmdHandler pastefn;               // 9044
  const char *loadparams;              // 9045
};

// led_cmdshellrows: appends to rows (id, entry text, handler's name, arg1, arg2, handler) the shell
// rows of dgr and lyt, with no entry text: those of s, and those the two hold alike: 9000 and
// 9001 do nothing, 9036 (the end) is run by the dispatcher itself, 9046 saves the parameters
// (wired at start), 9050, 9051 and 9054 are the grid dialogs and the zoom factor. The command
// line and focus rows come with led_cmdentrysorted.
template <class Row>
void led_cmdshellrows(std::vector<Row> &rows, const LedShellRows &s) {
  auto add = [&rows](int id, const char *name, int arg1, LedCmdHandler fn) {
    rows.push_back({id, "", led_cmdname(name, arg1), arg1, 0, fn});
  };
  add(9000, "nothing", 0, led_cmdnothing);
  add(9001, "nothing", 0, led_cmdnothing);
  add(9002, s.histprog, 4, led_cmdnothing);
  add(9003, s.undo, 0, s.undofn);
  add(9004, s.redo, 0, s.redofn);
  add(9005, s.close, 0, nullptr);
  for (int id : s.modules) add(id, s.modswitch, id, nullptr);
  add(9021, s.mainmenu, 0, nullptr);
  add(9036, "end", 0, led_cmdnothing);
  add(9038, s.help, 0, s.helpfn);
  add(9039, s.help, 1, s.helpfn);
  add(9042, s.groupsave, 2, nullptr);
  add(9043, s.groupsave, 1, nullptr);
  add(9044, "paste", 0, s.pastefn);
  add(9045, s.loadparams, 0, nullptr);
  add(9046, "led_saveparams", 0, nullptr);
  add(9050, "led_inpgriddialog", 0, led_cmdinpgrid);
  add(9051, "led_backgrid", 0, led_cmdbackgrid);
  add(9054, "led_zoomfactor", 0, led_cmdzoomfactor);
}

// led_cmdentrysorted: rows, those of dgr or lyt (with their entry texts), with their shell rows
// (led_cmdshellrows over s) and the command line and focus rows (led_cmdlinefocusrows) appended,
// sorted by id.
template <class Row>
std::vector<Row> led_cmdentrysorted(const LedShellRows &s, std::vector<Row> rows) {
  led_cmdshellrows(rows, s);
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
