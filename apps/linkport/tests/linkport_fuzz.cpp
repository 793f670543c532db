// Fuzz target of linkport's connection list reader: the input is a connection list, parsed
// against a small layout library (two part macros) with the route widths applied and the
// netlist built (nothing is written); the messages go to /dev/null. The scratch files are
// removed at exit.
#include <cstdint>
#include <string>
#include <vector>

#include "ctl_fuzzfile.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "lkp_int.h"

namespace {

std::string scratch(const char *suffix) { return ctlfuzz::scratch("lkpfuzz", suffix); }

// The library: "dip" with pins 2, 1, 3 (out of name order) and "r" with pins 1, 2.
void makelibrary() {
  DdbHandle h = ddb_open(scratch("lib.ddb").c_str(), 1);
  const struct {
    const char *name;
    std::vector<const char *> pins;
  } macros[] = {{"dip", {"2", "1", "3"}}, {"r", {"1", "2"}}};
  for (const auto &m : macros) {
    ddb_elemcreate(h, DDB_CLASS_LAYOUTPART, m.name, 1);
    for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
    for (const char *p : m.pins) {
      ddb_writeint(h, 3);
      ddb_writestr(h, p, 40);
      for (int i = 0; i < 3; i++) ddb_writedbl(h, 0);
      ddb_writeref(h, DDB_CLASS_LAYOUTPADSTACK, "rp1");
    }
    ddb_writeint(h, 0);
    ddb_elemclose(h);
  }
  ddb_close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool once = [] {
    ctlfuzz::quiet();
    for (const char *s : {".con", ".ddb", "lib.ddb"}) ctlfuzz::removeatexit(scratch(s));
    ddb_setsync(0);
    makelibrary();
    return true;
  }();
  (void)once;
  std::string con = scratch(".con");
  if (!ctlfuzz::writefile(con, data, size)) return 0;
  ctl_reset();
  if (lkp_readcon(scratch(".ddb").c_str(), scratch("lib.ddb").c_str(), con.c_str()) == 0) {
    lkp_routwidth();
    (void)ncv_freetext(lkp_netlist(), 1);
  }
  return 0;
}
