// Benchmark of the info tip on a design file of 10,000 elements: plans, symbols, layouts,
// parts, padstacks, pads, layout netlists (a tenth of them packager runs) and logical
// definitions, every tenth element with a comment. Prints the median of five tips.
//
// Usage: vuxinfo_bench; VUX_BENCH_DIR (default the temporary directory) holds the file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "tip_build.h"

int main() {
  const char *dir = std::getenv("VUX_BENCH_DIR");
  std::string file =
      std::string(dir != nullptr ? dir : "/tmp") + "/tipbench" + std::to_string(getpid()) + ".ddb";
  ddb_setsync(0);
  const int classes[] = {800, 801, 100, 101, 102, 103, 200, 900};
  DdbHandle h = ddb_open(file.c_str(), 1);
  bool ok = h >= 0;
  for (int i = 0; ok && i < 10000; i++) {
    int cls = classes[i % 8];
    std::string name = "e" + std::to_string(i) + (cls == 200 && i % 10 == 6 ? "_log" : "");
    ok = ddb_elemcreate(h, cls, name.c_str(), 1) == 0 && ddb_writeint(h, i) == 0 &&
         ddb_elemclose(h) == 0;
    if (ok && i % 10 == 0)
      ok = ddb_elemcreate(h, cls + DDB_CLASS_COMMENT, name.c_str(), 1) == 0 &&
           ddb_writeint(h, 1) == 0 && ddb_writestr(h, "comment", 200) == 0 && ddb_elemclose(h) == 0;
  }
  if (!ok || ddb_close(h) != 0) {
    std::fprintf(stderr, "cannot write %s (error %d)\n", file.c_str(), ddb_error.code);
    return 1;
  }
  tip_init(nullptr);
  std::vector<double> times;
  std::string tip;
  for (int round = 0; round < 5; round++) {
    auto t0 = std::chrono::steady_clock::now();
    tip = tip_build(file.c_str());
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("vuxinfo, 10000 elements: median %.4f s over 5 tips\n%s\n", times[2], tip.c_str());
  std::remove(file.c_str());
  return 0;
}
