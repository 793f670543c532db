// Benchmark of tabulo on a generated layout netlist: 5,000 nets and 50,000 pins (12,500 parts
// of 4 pins), ALL PINS inside ALL NETS, through the per-net index and through the walk over
// every part, side by side; also the reading of the netlist and the compile.
//
// Usage: tabulo_bench; VUX_BENCH_DIR (default the temporary directory) holds the design file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "netconv.h"
#include "tbg_int.h"

namespace {

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs the program into a scratch file; its size in bytes.
long runonce(bool indexed, double *elapsed) {
  tbg_run.out = std::tmpfile();
  tbg_run.indexed = indexed;
  tbg_resetrun();
  auto t0 = std::chrono::steady_clock::now();
  tbg_exec(tbg_comp.program);
  std::fflush(tbg_run.out);
  *elapsed = seconds(t0);
  long size = std::ftell(tbg_run.out);
  std::fclose(tbg_run.out);
  tbg_run.out = nullptr;
  return size;
}

}  // namespace

int main() {
  const char *dir = std::getenv("VUX_BENCH_DIR");
  std::string base =
      std::string(dir != nullptr ? dir : "/tmp") + "/tbgbench" + std::to_string(getpid());
  std::string design = base + ".ddb", script = base + ".usf";
  ddb_setsync(0);
  NcvNetlist nl;
  for (int n = 0; n < 5000; n++)
    nl.nets.push_back(NcvNet{"N" + std::to_string(n), n + 1, 0, 0, 0, {}, {}});
  for (int p = 0; p < 12500; p++) {
    NcvPart part;
    part.name = "P" + std::to_string(p);
    part.macro = "m" + std::to_string(p % 20);
    for (int k = 0; k < 4; k++) {
      NcvPin pin;
      pin.name = std::to_string(k + 1);
      pin.net = static_cast<int>((p * 4 + k) * 7919L % 5000) + 1;
      part.pins.push_back(pin);
    }
    nl.parts.push_back(part);
  }
  DdbHandle h = ddb_open(design.c_str(), 1);
  if (h < 0 || ncv_writenetlist(h, "board", nl) != 0 || ddb_close(h) != 0) {
    std::fprintf(stderr, "cannot write %s (error %d)\n", design.c_str(), ddb_error.code);
    return 1;
  }
  FILE *f = std::fopen(script.c_str(), "w");
  std::fputs(
      "EXTENSION = \".lst\";\nFOR (ALL NETS) { PRINT(NETNAME, \":\"); FOR (ALL PINS) {\n"
      "PRINT(\" \", PARTNAME, \".\", PINNAME); } PRINT(CR); }\nENDSPEC\n",
      f);
  std::fclose(f);

  auto t0 = std::chrono::steady_clock::now();
  int rc = tbg_compile(script.c_str());
  double compile = seconds(t0);
  t0 = std::chrono::steady_clock::now();
  rc |= tbg_readnetlist(design.c_str(), "board");
  double read = seconds(t0);
  if (rc != 0) return 1;
  double fast = 0, slow = 0;
  long fastsize = runonce(true, &fast);
  long slowsize = runonce(false, &slow);
  std::printf("tabulo, 5000 nets, 50000 pins, ALL PINS inside ALL NETS\n");
  std::printf("  compile           %10.4f s\n", compile);
  std::printf("  read netlist      %10.4f s\n", read);
  std::printf("  run, per-net index%10.4f s  (%ld bytes)\n", fast, fastsize);
  std::printf("  run, every part   %10.4f s  (%ld bytes)\n", slow, slowsize);
  std::printf("  ratio             %10.1f\n", fast > 0 ? slow / fast : 0.0);
  std::remove(design.c_str());
  std::remove(script.c_str());
  return fastsize == slowsize ? 0 : 1;
}
