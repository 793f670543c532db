// Shared pieces of lyt_bench's sections: run count, temporary folder, timing and the command
// context. Every section is a function of namespace lytbench called by run() in lyt_bench.cpp
// on the loaded synthetic board.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "led_state.h"

namespace lytbench {

extern int g_runs;         // runs per figure
extern std::string g_dir;  // the benchmark's temporary folder

double nowms();
[[noreturn]] void leave(int code);
[[noreturn]] void fail(const char *what);

// The median of g_runs runs of step (prepare, untimed, before each); step returns false on
// failure.
template <class P, class S>
double median(const char *name, P prepare, S step) {
  std::vector<double> t;
  for (int i = 0; i < g_runs; ++i) {
    prepare();
    double t0 = nowms();
    if (!step()) fail(name);
    t.push_back(nowms() - t0);
  }
  std::sort(t.begin(), t.end());
  double m = t[t.size() / 2];
  std::printf("%-44s %9.1f ms\n", name, m);
  std::fflush(stdout);
  return m;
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

// The sections of other files, run in this order after the matrix and via choice figures on the
// loaded board (each leaves the board loaded; a failure calls fail).
void tracebench();  // lyt_bench_trace.cpp
void groupbench();  // lyt_bench_group.cpp

}  // namespace lytbench
