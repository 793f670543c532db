// Benchmark of the packager: generated designs of 100, 1,000, 5,000 and 20,000 parts (sizes
// may be given as arguments) packaged by a whole run, then a second run on the first run's
// output; prints the time of each run, per part, and the peak memory of the process. Then the
// backannotation of each design after the edits a layout editor saves (a tenth of the parts
// renamed, a pin swap in every fifth part), with its time, per part and the peak memory.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pkg_gen.h"
#include "pkg_host.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "sed_backanno.h"

int main(int argc, char **argv) {
  std::vector<int> sizes = {100, 1000, 5000, 20000};
  if (argc > 1) {
    sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  }
  std::string dir = "/tmp/pkg_bench." + std::to_string(getpid());
  if (mkdir(dir.c_str(), 0700) != 0 || chdir(dir.c_str()) != 0) return 1;
  std::printf("%8s %5s %10s %12s %10s   %s\n", "parts", "run", "seconds", "us/part", "peak MB",
              "read / packaging / net passes / write / report (s)");
  for (int n : sizes) {
    std::string d = dir + "/gen.ddb", l = dir + "/genlib.ddb";
    if (pkggen::generate(d, l, 1, n) != 0) return 1;
    for (int run = 1; run <= 2; ++run) {
      pkg_hostreset();
      pkg_runreset();
      pkg_tabreset();
      auto t0 = std::chrono::steady_clock::now();
      int r = pkg_run(d.c_str(), l.c_str(), "", "board", "", "", 0);
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      pkg_hostreset();
      rusage u{};
      getrusage(RUSAGE_SELF, &u);
      std::printf("%8d %5d %10.3f %12.1f %10.1f   %.3f / %.3f / %.3f / %.3f / %.3f%s\n", n, run, s,
                  s * 1e6 / n, double(u.ru_maxrss) / 1024.0, pkgrun.tread, pkgrun.tpackage,
                  pkgrun.tnets, pkgrun.twrite, pkgrun.treport, r == 0 ? "" : "  (failed)");
      std::fflush(stdout);
    }
    pkg_hostreset();
    if (pkggen::layoutedits(d, "board") != 0) return 1;
    char design[PKG_PATHLEN + 1] = "gen", layout[PKG_NAMELEN + 1] = "board";
    auto t0 = std::chrono::steady_clock::now();
    int r = sed_backannorun(design, layout);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    pkg_hostreset();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%8d %5s %10.3f %12.1f %10.1f%s\n", n, "back", s, s * 1e6 / n,
                double(u.ru_maxrss) / 1024.0, r == 0 ? "" : "  (failed)");
    std::fflush(stdout);
  }
  for (const char *f : {"gen.ddb", "genlib.ddb", "gen_pack.err", "gen.fre", "gen.ass", "vux.log"})
    unlink((dir + "/" + f).c_str());
  rmdir(dir.c_str());
  return 0;
}
