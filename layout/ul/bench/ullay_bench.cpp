// ullay_bench: User Language layout walks on the synthetic board, each beside the same walk in
// C++ over the model.
//
//   ullay_bench [-scale S] [-runs N]
//
// Writes the synthetic board (scale S, default 1: 2,000 parts, 32,000 pins, 60,000 trace
// segments, 8,000 vias) into a design file in a temporary directory, loads it, compiles the
// programs below with opk (beside this program in the build's bin folder) and prints the median
// (smallest, largest) of N runs (default 5) in milliseconds:
//   figures       forall over L_FIGURE reading TYP, LAYER, X, Y and NAME
//   nested pair   forall over the parts, inside it over each part's pins (reading TREE)
//   net pins      forall over the nets, inside it over the net's pins (reading TREE)
//   scanall       lay_scanall with all seven callbacks, each counting
// Each program also runs empty once (load, start and unload) to give the fixed cost of a run.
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

#include "ldm_elem.h"
#include "ldm_fx_synth.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "plt_spawn.h"
#include "ul_tables.h"
#include "ull.h"

namespace {

double nowms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Prog {
  const char *name;
  const char *source;
};

const Prog progs[] = {
    {"bfig",
     "index L_FIGURE f;\nint n = 0;\ndouble s = 0.0;\nstring t;\n"
     "void main()\n{\n  forall (f) {\n    n += f.TYP + f.LAYER;\n    s += f.X + f.Y;\n"
     "    t = f.NAME;\n  }\n}\n"},
    {"bpair",
     "index L_CPART part;\nindex L_CPIN pin;\nint n = 0;\n"
     "void main()\n{\n  forall (part) forall (pin of part) n += pin.TREE;\n}\n"},
    {"bnet",
     "index L_CNET net;\nindex L_CPIN pin;\nint n = 0;\n"
     "void main()\n{\n  forall (net) forall (pin of net) n += pin.TREE;\n}\n"},
    {"bscan",
     "int n = 0;\n"
     "int m(index L_MACRO a, index L_POOL b, int c, string d, index L_LEVEL e) { n++; return 2; }\n"
     "int p(index L_POLY a, int b, int c, int d, index L_LEVEL e) { n++; return 0; }\n"
     "int l(index L_LINE a, int b, int c, index L_LEVEL d) { n++; return 0; }\n"
     "int t(index L_TEXT a, double b, double c, double d, int e, int f, double g, string h, int i)"
     " { n++; return 0; }\n"
     "int d(index L_DRILL a, double b, double c, int e, int f, index L_LEVEL g) { n++; return 0; "
     "}\n"
     "int y(int a) { n++; return 1; }\n"
     "int q(index L_LEVEL a) { n++; return 1; }\n"
     "void main()\n{\n  lay_scanall(0.0, 0.0, 0.0, 0, 1, m, p, l, t, d, y, q);\n}\n"},
    {"bempty", "void main()\n{\n}\n"},
};

// ---- The same walks in C++ ---------------------------------------------------------------------

volatile double sink;

void cxxfigures() {
  double s = 0;
  int n = 0;
  for (LdmNode *x = ldm_tab.livehead; x; x = x->next) {
    const LdmEntry *e = ldm_entry(x->POOL);
    if (!e->data) continue;
    n += e->TYP;
    s += x->RLX + x->RLY;
    if (e->TYP == LDM_ITEM_NREF) n += static_cast<const LdmRef *>(e->data)->NAME[0];
  }
  sink = s + n;
}

void cxxpair() {
  int n = 0;
  for (int j = 0; j < ldm_net.nparts; j++)
    for (int k = 0; k < ldm_net.parts[j].PINN; k++) n += ldm_net.parts[j].pins[k].TREE;
  sink = n;
}

void cxxnetpins() {
  // Pins grouped by net once, then each net's pins: what a C++ walk would do.
  std::vector<std::vector<const LdmPin *>> bynet(ldm_net.nnets);
  for (int j = 0; j < ldm_net.nparts; j++)
    for (int k = 0; k < ldm_net.parts[j].PINN; k++) {
      int i = ldm_findnetnum(ldm_net.parts[j].pins[k].TREE);
      if (i >= 0) bynet[i].push_back(&ldm_net.parts[j].pins[k]);
    }
  int n = 0;
  for (const auto &v : bynet)
    for (const LdmPin *p : v) n += p->TREE;
  sink = n;
}

int count;
int cm(LdmMacro *, int, int, const char *, void *, int *) { return count++, 2; }
int cp(LdmPoly *, const GeoPoint *, int, int, int, int *) { return count++, 0; }
int cl(LdmLine *, const GeoPoint *, int, int, int *) { return count++, 0; }
int ct(LdmText *, double, double, double, int, int, double, const char *, int) {
  return count++, 0;
}
int cd(LdmDrill *, double, double, int, int, int *) { return count++, 0; }
int cy(int) { return count++, 1; }
int cq(int *) { return count++, 1; }

void cxxscan() {
  count = 0;
  for (LdmNode *x = ldm_tab.livehead; x; x = x->next)
    ldm_scanelem(x, 0, 0, 0, 0, 1, cm, cp, cl, ct, cd, cy, cq);
  sink = count;
}

struct Stat {
  double med, lo, hi;
};

Stat measure(int runs, const std::function<bool()> &f, bool *ok) {
  std::vector<double> t;
  for (int i = 0; i < runs; i++) {
    double a = nowms();
    if (!f()) *ok = false;
    t.push_back(nowms() - a);
  }
  std::sort(t.begin(), t.end());
  return {t[t.size() / 2], t.front(), t.back()};
}

void row(const char *what, const Stat &s) {
  std::printf("  %-34s %10.2f  (%.2f .. %.2f)\n", what, s.med, s.lo, s.hi);
}

}  // namespace

int main(int argc, char **argv) {
  double scale = 1;
  int runs = 5;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "-scale") && i + 1 < argc)
      scale = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "-runs") && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      return std::fprintf(stderr, "Aufruf: ullay_bench [-scale S] [-runs N]\n"), 1;
  }
  char tmpl[] = "/tmp/ullaybenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl, file = dir + "/synth.ddb", db = dir + "/prog.vdb";
  setenv("VUXTMP", dir.c_str(), 1);
  ldmfix::SynthParams params;
  params.scale = scale;
  ldmfix::SynthBoard board = ldmfix::synthboard(params);
  if (ldmfix::writesynth(file, board) != 0) return std::fprintf(stderr, "writesynth\n"), 1;
  std::string bindir = std::filesystem::path(argv[0]).parent_path().string();
  if (bindir.empty()) bindir.push_back('.');
  for (const Prog &p : progs) {
    std::string src = dir + "/" + p.name + ".opk";
    FILE *f = std::fopen(src.c_str(), "w");
    if (!f) return 1;
    std::fputs(p.source, f);
    std::fclose(f);
    pid_t pid;
    int code = -1;
    if (plt_spawn({bindir + "/opk", src, "-cp", p.name, "-ulp", db}, &pid) != 0 ||
        plt_childstatus(pid, true, &code) < 0 || code != 0)
      return std::fprintf(stderr, "opk %s\n", p.name), 1;
  }
  ldm_resetsetup();
  ldm_ruleinit();
  double t0 = nowms();
  if (ldm_loadelem(file.c_str(), 100, board.name.c_str(), nullptr, 0, 0, 0) < 0)
    return std::fprintf(stderr, "ldm_loadelem\n"), 1;
  int nodes = 0;
  for (LdmNode *x = ldm_tab.livehead; x; x = x->next) nodes++;
  std::printf(
      "ullay_bench: scale %.2f, %d placed items, %d parts, %d pins, %d nets (load %.0f ms)\n",
      scale, nodes, ldm_net.nparts, board.pins, ldm_net.nnets, nowms() - t0);
  uli_init(0x40, nullptr);
  ull_install();
  bool ok = true;
  auto ul = [&](const char *name) {
    return [name, &db]() {
      int pos = 0;
      return uli_run(&pos, name, db.c_str(), 0) == 0;
    };
  };
  auto cxx = [](void (*f)()) {
    return [f]() {
      f();
      return true;
    };
  };
  std::printf("  %-34s %10s  (smallest .. largest)\n", "median of runs, ms", "");
  row("empty program (load, run, unload)", measure(runs, ul("bempty"), &ok));
  row("figures, 5 members: User Language", measure(runs, ul("bfig"), &ok));
  row("figures: C++", measure(runs, cxx(cxxfigures), &ok));
  row("parts and their pins: User Language", measure(runs, ul("bpair"), &ok));
  row("parts and their pins: C++", measure(runs, cxx(cxxpair), &ok));
  row("nets and their pins: User Language", measure(runs, ul("bnet"), &ok));
  row("nets and their pins: C++", measure(runs, cxx(cxxnetpins), &ok));
  row("scanall, 7 callbacks: User Language", measure(runs, ul("bscan"), &ok));
  row("scanall, 7 callbacks: C++", measure(runs, cxx(cxxscan), &ok));
  std::printf("  scan callbacks per run: %d\n", count);
  uli_reset();
  ldm_unload();
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
