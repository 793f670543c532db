// ldm_bench: times of the layout data model on the synthetic board.
//
//   ldm_bench [-scale S] [-runs N] [-keep DIR]
//
// Writes the synthetic board (scale S, default 1: 2,000 parts, 60,000 trace segments, 8,000
// vias) into a design file in a temporary directory and prints the median (and the smallest
// and largest) of N runs (default 5) in milliseconds of:
//   load, no cache     ldm_loadelem of a copy of the file without connectivity cache: reading,
//                      library macros, full connectivity generation and the automatic save
//   load, cache        ldm_loadelem of the file the first load saved (the cache is valid)
//   save               ldm_saveelem of the loaded layout into its own file and name
//   airlines mode 7    every net marked and ldm_updmincon, with the indexed and with the plain
//                      pair search
//   move one part      a part moved by (48, 0): the connectivity update and the airline update
//   delete one trace   a trace segment deleted: the same two updates
//   pair search        the airline pair search alone for as many pins as the ground net has,
//                      each on a level of its own, plain and indexed (the same pairs)
//   without syncs      the load without cache and the save with the file layer's disk syncs
//                      switched off (ddb_setsync): the time besides waiting for the disk
// and, for the name indexes and the release worklist, the load without cache and the
// airlines with the plain linear searches and full release passes (ldm_setplainsearch).
// Exit code 0, or 1 when a step fails.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_fx_postcmd.h"
#include "ldm_fx_synth.h"
#include "ldm_int.h"
#include "ldm_items.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "utl_mem.h"
#include "utl_path.h"

namespace {

double nowms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Stat {
  double median, low, high;
};

// Runs body `runs` times (prepare before each, untimed); the statistics of the timed parts.
// body answers false on failure.
bool timeit(int runs, const std::function<bool()> &prepare, const std::function<bool()> &body,
            Stat *out) {
  std::vector<double> t;
  for (int r = 0; r < runs; r++) {
    if (prepare && !prepare()) return false;
    double t0 = nowms();
    if (!body()) return false;
    t.push_back(nowms() - t0);
  }
  std::sort(t.begin(), t.end());
  *out = {t[t.size() / 2], t.front(), t.back()};
  return true;
}

void report(const char *what, const Stat &s) {
  std::printf("%-34s %10.1f ms  (min %.1f, max %.1f)\n", what, s.median, s.low, s.high);
}

bool fail(const char *what) {
  std::fprintf(stderr, "ldm_bench: %s failed (database error %d)\n", what, ddb_error.code);
  return false;
}

void dirtyall() {
  for (int i = 0; i < ldm_net.nnets; i++) ldm_net.nets[i].dirty = 1;
}

int airlinecount() {
  int n = 0;
  for (int i = 0; i < ldm_net.nnets; i++)
    for (int e = ldm_net.nets[i].UNRPOOL; e >= 0; e = ldm_entry(e)->NXT) n++;
  return n;
}

// The node of the first live item of entry type typ at or after the k-th such node.
LdmNode *nthnode(int typ, int k) {
  LdmNode *last = nullptr;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entry(n->POOL)->TYP == typ) {
      last = n;
      if (k-- <= 0) return n;
    }
  return last;
}

// The post-command update of the data model: connectivity, then airlines.
bool postupdate() { return ldmfix::postcmd() >= 0 && ldm_updmincon(nullptr) == 0; }

// The pair search alone: n pins scattered over the board, each on a level of its own (a net
// whose pins no copper joins yet), in mode 3.
bool pairsearch(int n, int runs) {
  std::vector<LdmMinconPoint> pts(n);
  unsigned r = 12345;
  for (int i = 0; i < n; i++) {
    r = r * 1103515245 + 12345;
    pts[i] = {};
    pts[i].x = (r >> 8) % 48000, pts[i].y = (r >> 3) % 29000, pts[i].level = i, pts[i].pin = 1;
  }
  std::vector<int> result[2];
  for (int method : {LDM_MINCON_PLAIN, LDM_MINCON_INDEXED}) {
    ldm_setminconsearch(method);
    Stat s;
    if (!timeit(
            runs, nullptr,
            [&] {
              std::vector<LdmMinconPoint> work = pts;
              int *out = nullptr, np = 0;
              if (ldm_minconpairs(work.data(), n, n, 3, &out, &np) != 0) return false;
              result[method - 1].assign(out, out + 2 * np);
              utl_free(out);
              return true;
            },
            &s))
      return fail("pair search");
    char label[64];
    std::snprintf(label, sizeof label, "pair search %d pins (%s)", n,
                  method == LDM_MINCON_PLAIN ? "plain" : "indexed");
    report(label, s);
  }
  ldm_setminconsearch(LDM_MINCON_AUTO);
  return result[0] == result[1] || fail("pair search: the two searches differ");
}

int run(double scale, int runs, const std::string &dir) {
  const std::string pristine = dir + "/pristine.ddb", file = dir + "/synth.ddb";
  double t0 = nowms();
  ldmfix::SynthBoard b = ldmfix::synthboard(ldmfix::SynthParams{scale, 1, 0});
  if (ldmfix::writesynth(pristine, b) != 0) return fail("writing the board"), 1;
  std::printf(
      "synthetic board: %d parts, %d pins, %d trace segments, %d vias, %d nets, "
      "%d net attributes, ground net %d pins (generated and written in %.0f ms)\n",
      b.parts, b.pins, b.segments, b.vias, b.nets, b.netattrs, b.gndpins, nowms() - t0);
  std::printf("median of %d runs\n", runs);
  const char *name = b.name.c_str();
  auto fresh = [&] {
    std::filesystem::copy_file(pristine, file, std::filesystem::copy_options::overwrite_existing);
    return true;
  };
  auto load = [&] {
    int rc = ldm_loadelem(file.c_str(), 100, name, nullptr, 0, 0, 0);
    return (rc >= 0 && ldm_autosaveerror(nullptr) == 0) || fail("load");
  };
  Stat s;
  for (int plain = 0; plain < 2; plain++) {
    ldm_setplainsearch(plain);
    if (!timeit(runs, fresh, load, &s)) return 1;
    report(plain ? "load, no cache (plain searches)" : "load, no cache (with save)", s);
  }
  ldm_setplainsearch(0);
  if (!timeit(runs, nullptr, load, &s)) return 1;
  report("load, cache", s);
  int trees = ldm_net.ntrees;
  if (!timeit(
          runs, nullptr,
          [&] { return ldm_saveelem(file.c_str(), name, 0, 0, 0) == 0 || fail("save"); }, &s))
    return 1;
  report("save", s);

  ldm_setminconmode(7);
  const char *labels[3] = {"airlines mode 7", "airlines mode 7 (plain pairs)",
                           "airlines mode 7 (plain searches)"};
  for (int k = 0; k < 3; k++) {
    ldm_setminconsearch(k == 1 ? LDM_MINCON_PLAIN : LDM_MINCON_AUTO);
    ldm_setplainsearch(k == 2);
    if (!timeit(
            runs, [] { return dirtyall(), true; },
            [] { return ldm_updmincon(nullptr) == 0 || fail("airlines"); }, &s))
      return 1;
    report(labels[k], s);
  }
  ldm_setminconsearch(LDM_MINCON_AUTO);
  ldm_setplainsearch(0);
  std::printf("  %d connectivity trees, %d airlines\n", trees, airlinecount());
  if (!pairsearch(b.gndpins, runs)) return 1;

  // Editing steps, each undone (untimed) before the next run.
  auto undo = [] { return ldmfix::undo() >= 0 && ldm_updmincon(nullptr) == 0; };
  int k = 0;
  auto movepart = [&] {
    ldmfix::begincmd();
    LdmNode *n = nthnode(LDM_ITEM_NREF, (k++ * 37) % b.parts);
    const auto *r = static_cast<const LdmRef *>(ldm_entry(n->POOL)->data);
    int copy = ldmitem::ref(r->NAME, r->X + 48, r->Y, r->ANGLE, r->LAYOFF, r->MIRROR,
                            ldm_ownerpart(n->POOL));
    ldm_delnode(n);
    return ldmitem::place(copy) != nullptr;
  };
  bool first = true;
  if (!timeit(
          runs, [&] { return (first ? (first = false, true) : undo()) && movepart(); },
          [] { return postupdate() || fail("update after a move"); }, &s))
    return 1;
  report("move one part: update", s);
  if (!undo()) return fail("undo"), 1;
  auto deltrace = [&] {
    ldmfix::begincmd();
    ldm_delnode(nthnode(LDM_ITEM_LINE, (k++ * 101) % std::max(1, b.segments / 3)));
    return true;
  };
  first = true;
  if (!timeit(
          runs, [&] { return (first ? (first = false, true) : undo()) && deltrace(); },
          [] { return postupdate() || fail("update after a deletion"); }, &s))
    return 1;
  report("delete one trace: update", s);
  if (!undo()) return fail("undo"), 1;

  // The same load and save without the file layer's syncs: the work besides waiting for the
  // disk.
  ddb_setsync(0);
  if (!timeit(runs, fresh, load, &s)) return 1;
  report("load, no cache, no disk syncs", s);
  if (!timeit(
          runs, nullptr,
          [&] { return ldm_saveelem(file.c_str(), name, 0, 0, 0) == 0 || fail("save"); }, &s))
    return 1;
  report("save, no disk syncs", s);
  ddb_setsync(1);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  double scale = 1;
  int runs = 5;
  std::string keep;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "-scale") && i + 1 < argc) {
      scale = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "-runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "-keep") && i + 1 < argc) {
      keep = argv[++i];
    } else {
      std::fprintf(stderr, "usage: ldm_bench [-scale S] [-runs N] [-keep DIR]\n");
      return 2;
    }
  }
  char tmpl[] = "/tmp/ldmbenchXXXXXX";
  std::string dir = keep.empty() ? mkdtemp(tmpl) : keep;
  std::filesystem::create_directories(dir + "/tmp");
  setenv("VUXTMP", (dir + "/tmp").c_str(), 1);
  utl_pathreset();
  ddb_reset();
  ldm_resetsetup();
  ldm_mincondefaults();
  int rc = run(scale, runs, dir);
  ldm_unload();
  if (keep.empty()) std::filesystem::remove_all(dir);
  return rc;
}
