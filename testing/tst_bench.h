// Timing of the benchmark programs (header only, no library): the steady clock in milliseconds
// and the median of a figure's runs, printed as one line.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Milliseconds of the steady clock.
inline double tst_nowms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// tst_median: the median of runs (>= 1) runs of step, in ms; prepare runs untimed before each.
// Prints "<name, left-aligned in width columns> <median> ms" and flushes. When step returns
// false, fail(name) is called (it ends the process).
template <class P, class S, class F>
double tst_median(int runs, const char *name, int width, P prepare, S step, F fail) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    prepare();
    double t0 = tst_nowms();
    if (!step()) fail(name);
    t.push_back(tst_nowms() - t0);
  }
  std::sort(t.begin(), t.end());
  double m = t[t.size() / 2];
  std::printf("%-*s %9.1f ms\n", width, name, m);
  std::fflush(stdout);
  return m;
}
