// Test host of the placer: a hook table that records every call, with answers the test sets.
#pragma once

#include <string>
#include <vector>

#include "rte_plc.h"
#include "rte_plc_int.h"

namespace plctest {

struct Store {
  int part;
  double x, y, angle;
  int mirror, fixed;
};

struct Swap {
  int part1, pin1, part2, pin2;
  bool operator==(const Swap &o) const {
    return part1 == o.part1 && pin1 == o.pin1 && part2 == o.part2 && pin2 == o.pin2;
  }
};

struct Draw {
  double x0, y0, x1, y1;
  int mask, mode;
};

struct Progress {
  int kind, total, current, passes, pass;
};

struct Host {
  std::vector<std::string> events;  // "begin", "store", "swap", "end", "abort", ...
  std::vector<Store> stores;
  std::vector<Swap> swaps;
  std::vector<Draw> draws;
  std::vector<Progress> progress;
  int aborts = 0;
  int abortat = 0;      // the abort question answering 1 (0 never)
  int abortanswer = 1;  // what it answers then
  std::string failin;   // the hook answering failvalue ("progress", "draw", "begin", ...)
  int failat = 1;       // at its n-th call
  int failvalue = 1;
  int calls(const std::string &name) const {
    int n = 0;
    for (const std::string &e : events) n += e == name;
    return n;
  }
};

inline Host *&host() {
  static Host *h = nullptr;
  return h;
}

inline int answer(const char *name) {
  Host *h = host();
  h->events.push_back(name);
  if (h->failin == name && h->calls(name) == h->failat) return h->failvalue;
  return 0;
}

inline int hk_progress(int kind, int total, int current, int passes, int pass) {
  host()->progress.push_back({kind, total, current, passes, pass});
  return answer("progress");
}
inline int hk_draw(double x0, double y0, double x1, double y1, int mask, int mode) {
  host()->draws.push_back({x0, y0, x1, y1, mask, mode});
  return answer("draw");
}
inline int hk_abort() {
  Host *h = host();
  ++h->aborts;
  if (h->abortat != 0 && h->aborts >= h->abortat) {
    h->events.push_back("abort");
    return h->abortanswer;
  }
  return answer("abortq");
}
inline int hk_begin(int) { return answer("begin"); }
inline int hk_store(int part, double x, double y, double angle, int mirror, int fixed) {
  host()->stores.push_back({part, x, y, angle, mirror, fixed});
  return answer("store");
}
inline int hk_swap(int part1, int pin1, int part2, int pin2) {
  host()->swaps.push_back({part1, pin1, part2, pin2});
  return answer("swap");
}
inline int hk_end() { return answer("end"); }

// A new process's placer bound to the recording host h.
inline void bind(Host *h) {
  rte_plcreset();
  host() = h;
  RtePlcHooks t{hk_progress, hk_draw, hk_abort, hk_begin, hk_store, hk_swap, hk_end};
  rte_plcsethooks(&t);
}

// bind(h), then a_init with unit (inches per caller unit; 1/960 makes caller units internal
// units): a_init's result.
inline int open_job(Host *h, double unit = 1.0 / 960) {
  bind(h);
  return a_init(unit, 0);
}

// Real parameter 5: the total estimated wire length of the last run.
inline double param5() {
  double v = -1.0;
  a_setdist(5, &v);
  return v;
}

inline int kind() {
  int k = 0;
  rte_plcerror(&k, nullptr);
  return k;
}

// Passes a rectangle (caller units) through the polygon buffer.
inline void rectpoly(double x0, double y0, double x1, double y1) {
  a_clrpoly();
  a_polypoint(x0, y0, 0);
  a_polypoint(x1, y0, 0);
  a_polypoint(x1, y1, 0);
  a_polypoint(x0, y1, 0);
}

}  // namespace plctest
