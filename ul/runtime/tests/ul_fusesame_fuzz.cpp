// Fuzz target: the input seeds the random program generator (ul_gen.h, rich): its bytes hashed
// give the seed, the first byte's low bit the optimisation level and its next bit a wide
// program (multi-dimensional, string and struct arrays, string comparisons), the next two bytes a
// step budget (a fraction of the opcodes the program runs). The program runs with every opcode
// alone and with the interpreter's fused sequences, statement forms and call forms; any difference
// aborts with both outcomes and the source on standard error. (Recursions to the stack limit
// take too long for a fuzz input: ul_fusesame_test's long runs with VUX_ULSAME_DEEP have them.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ul_gen.h"
#include "ul_samerun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string dir = [] {
    std::string t = vux_fuzztmp("ulsamefuzzXXXXXX");
    return std::string(mkdtemp(t.data()));
  }();
  static const std::string db = dir + "/p.vdb";
  static bool started = (ul_hoststart(db, dir + "/new.vdb"), ddb_setsync(0), true);
  (void)started;
  if (size == 0) return 0;
  uint32_t seed = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; i++) seed = (seed ^ data[i]) * 16777619u;
  UlGen gen(seed, true);
  gen.wide = (data[0] & 2) != 0;
  const std::string source = gen.program();
  if (ul_compile(source, dir + "/p.opk", db, data[0] & 1) != 0) return 0;
  unsigned budget = 0;
  for (size_t i = 1; i < size && i < 3; i++) budget |= data[i] << ((i - 1) * 8);
  std::string diff = ul_samecompare(db, 100000, &budget, 1, nullptr);
  if (!diff.empty()) {
    std::fprintf(stderr, "single and fused runs differ: %s\n%s", diff.c_str(), source.c_str());
    std::abort();
  }
  return 0;
}
