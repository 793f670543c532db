// Shared pieces of the benchmark programs (lyt_bench and its sections, fill_bench): run count,
// temporary folder, timing, the command context and the program start. Every section of
// lyt_bench is a function of namespace lytbench called by run() in lyt_bench.cpp on the loaded
// synthetic board.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "led_state.h"
#include "lyt_cmd.h"
#include "tst_bench.h"
#include "vis_entry.h"
#include "vis_getcmd.h"

namespace lytbench {

extern int g_runs;         // runs per figure (each program defines it with its default)
extern std::string g_dir;  // the benchmark's temporary folder

inline const char *g_name = "";        // the program's name in messages (benchmain sets it)
inline void (*g_atleave)() = nullptr;  // the program's own clean-up, run first by leave
inline void (*g_run)() = nullptr;      // the benchmark, run by benchidle

// Milliseconds of the steady clock.
inline double nowms() { return tst_nowms(); }
// Ends the process with code: the program's clean-up, the temporary folder removed, stdout
// flushed.
[[noreturn]] inline void leave(int code) {
  if (g_atleave) g_atleave();
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
  std::fflush(stdout);
  std::_Exit(code);
}
// "<program>: <what> failed" and exit code 1.
[[noreturn]] inline void fail(const char *what) {
  std::printf("%s: %s failed\n", g_name, what);
  leave(1);
}

// The idle routine: the benchmark runs at the command loop's first wait, then the process ends.
inline int benchidle() {
  static bool started = false;
  if (!vis_cmdloop.idlewait || started) return 0;
  started = true;
  g_run();
  leave(0);
}

// benchmain: the main of benchmark program `name` with arguments [scale] [runs] (defaults
// *scale and g_runs): a temporary folder /tmp/<tmpname>XXXXXX as g_dir holding the data folders
// and the window placement, the offscreen platform unless QT_QPA_PLATFORM names one, then lyt
// started in this process with run as the benchmark (benchidle). Returns the process's exit
// code; 2 after the usage line for bad arguments, 1 without a temporary folder.
inline int benchmain(int argc, char **argv, const char *name, const char *tmpname, double *scale,
                     void (*run)()) {
  g_name = name;
  g_run = run;
  *scale = argc > 1 ? std::atof(argv[1]) : *scale;
  g_runs = argc > 2 ? std::atoi(argv[2]) : g_runs;
  if (!(*scale > 0) || g_runs < 1) {
    std::printf("usage: %s [scale] [runs]\n", name);
    return 2;
  }
  std::string dir = std::string("/tmp/") + tmpname + "XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::printf("%s: no temporary folder\n", name);
    return 1;
  }
  g_dir = dir;
  // Data folders and the window placement inside the temporary folder.
  setenv("XDG_DATA_HOME", (g_dir + "/user").c_str(), 1);
  setenv("XDG_DATA_DIRS", (g_dir + "/common").c_str(), 1);
  setenv("VUX_WINLIB", (g_dir + "/vuxwin.dat").c_str(), 1);
  setenv("VUXTMP", g_dir.c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string progdir = std::filesystem::path(argv[0]).parent_path().string() + "/";
  std::string store[] = {argv[0], "*runlyt*", progdir};
  char *args[] = {store[0].data(), store[1].data(), store[2].data(), nullptr};
  return vis_winmain(3, args, led_main, benchidle);
}

// The median of g_runs runs of step (prepare, untimed, before each); step returns false on
// failure.
template <class P, class S>
double median(const char *name, P prepare, S step) {
  return tst_median(g_runs, name, 44, prepare, step, fail);
}

// f run as the running command id at depth 1, as the dispatcher runs a handler.
template <class F>
int incommand(int id, F f) {
  LedState &st = led_st();
  st.cmdlevel = 1;
  st.cmdid = id;
  int r = f();
  st.cmdlevel = 0;
  st.cmdid = -1;
  return r;
}

// Queues what the text form of a command reads: an optional text answer, then spaces for the
// waits of full text screens and the report's own wait.
void queueanswers(const char *text);

// The board's via definitions made slot 0, the standard via (a failure calls fail).
void standardvia();

// The sections of other files, run in this order after the matrix and via choice figures on the
// loaded board (each leaves the board loaded; a failure calls fail).
void tracebench();  // lyt_bench_trace.cpp
void groupbench();  // lyt_bench_group.cpp
void ulbench();     // lyt_bench_ul.cpp
// lyt_bench_router.cpp, last: the router start on the board, then, loading boards of their own,
// the write-back and the autoplacement.
void routertransferbench();
void routerbench();

}  // namespace lytbench
