// schout_bench: the plot outputs on generated plans of growing size (n symbols in a square grid,
// each a filled body with an arc edge, two lines of 0.5 mm and a pin line, joined by connection
// lines and a bus per row): HP-GL in each fill mode, PostScript and the laser job, time and
// bytes, beside ghostscript rendering the same PostScript to a 150-dpi page (the laser output's
// job) in the same run.
//
// Usage: schout_bench [repeats]   (default 3; prints the median of the repeats)
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "sch_testutil.h"
#include "sed_plot.h"
#include "vis_iact.h"
#include "vis_testenv.h"

namespace {

constexpr double kMm = 37.795275590551185;

GeoPoint C(double x, double y) { return GeoPoint{float(x), float(y), GEO_PT_CORNER}; }

void generate(int n) {
  sch::sch_modelinit(vistest::tmpdir() + "/bench");
  sed_elem.cls = SED_CLASS_PLAN;
  int side = 1;
  while (side * side < n) ++side;
  sed_elem.hdr = SedHeader{0, 0, side * 20 * kMm, side * 20 * kMm, 0, 0, 1, "", 0};
  int sym = sch::macro(SED_CLASS_SYMBOL, "b");
  int l1 = sch::poly(SED_POLY_LINE, {C(0, 0), C(8 * kMm, 0)});
  int l2 = sch::poly(SED_POLY_LINE, {C(0, 6 * kMm), C(8 * kMm, 6 * kMm)});
  for (int l : {l1, l2})
    static_cast<SedPoly *>(sed_objrec(l, SED_OBJ_POLY))->width = float(0.5 * kMm);
  sch::chain(sym, {sch::poly(SED_POLY_AREA, {C(kMm, kMm), C(7 * kMm, kMm), C(7 * kMm, 5 * kMm),
                                             GeoPoint{float(4 * kMm), float(5 * kMm), GEO_PT_CCW},
                                             C(kMm, 5 * kMm)}),
                   l1, l2, sch::poly(SED_POLY_LINE, {C(8 * kMm, 3 * kMm), C(10 * kMm, 3 * kMm)})});
  for (int i = 0; i < n; ++i) {
    int r = i / side, c = i % side;
    sch::node(sch::place(sym, c * 20 * kMm, r * 20 * kMm));
  }
  for (int r = 0; r < side; ++r) {
    int y = int(r * 20 * kMm / SED_CONUNIT) + 60;
    int len = int(side * 20 * kMm / SED_CONUNIT);
    sch::node(sch::line(0, y, {{0, len / 2}, {len / 2, len, 1}}));
  }
}

double seconds(const std::function<void()> &fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long filesize(const std::string &f) {
  struct stat st {};
  return stat(f.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

int rungs(const std::string &ps, const std::string &out) {
  std::string o = "-sOutputFile=" + out;
  const char *argv[] = {"gs",    "-q",      "-dBATCH",  "-dNOPAUSE", "-dSAFER", "-sDEVICE=pbmraw",
                        "-r150", o.c_str(), ps.c_str(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, "/usr/bin/gs", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
    return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  vistest::openwindow();
  sed_plotdefaults();
  const std::string dir = vistest::tmpdir();
  std::printf("%8s %-10s %10s %12s\n", "symbols", "output", "ms", "bytes");
  for (int n : {100, 1000, 10000}) {
    generate(n);
    struct Out {
      const char *name, *file;
      int fill;
    } outs[] = {{"hpgl0", "b.hpgl", 0},
                {"hpgl1", "b.hpgl", 1},
                {"hpgl2", "b.hpgl", 2},
                {"ps", "b.ps", 1},
                {"pcl", "b.pcl", 1}};
    for (const Out &o : outs) {
      std::string file = dir + "/" + o.file;
      std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", file.c_str());
      sed_plotparam().hpglfill = o.fill;
      std::vector<double> t;
      for (int k = 0; k < repeats; ++k)
        t.push_back(seconds([&] {
          if (o.name[0] == 'h') {
            vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "1", 0, 0, 0);
            sed_plothpgl();
          } else if (o.name[0] == 'p' && o.name[1] == 's') {
            sed_plotps();
          } else {
            sed_plotlaser();
          }
        }));
      std::printf("%8d %-10s %10.1f %12ld\n", n, o.name, median(t) * 1000, filesize(file));
    }
    std::vector<double> t;
    for (int k = 0; k < repeats; ++k)
      t.push_back(seconds([&] { rungs(dir + "/b.ps", dir + "/b.pbm"); }));
    std::printf("%8d %-10s %10.1f %12ld\n", n, "gs 150dpi", median(t) * 1000,
                filesize(dir + "/b.pbm"));
  }
  return 0;
}
