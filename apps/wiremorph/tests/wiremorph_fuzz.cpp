// Fuzz target of wiremorph's logical netlist reader: the input is a logical netlist, parsed
// into the model (nothing is written); the messages go to /dev/null. The scratch files are
// removed at exit.
#include <cstdint>
#include <string>

#include "ctl_fuzzfile.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "wmp_int.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string net = ctlfuzz::scratch("wmpfuzz", ".net");
  static const std::string ddb = ctlfuzz::scratch("wmpfuzz", ".ddb");
  static bool once = [] {
    ctlfuzz::quiet();
    ctlfuzz::removeatexit(net);
    ctlfuzz::removeatexit(ddb);
    ddb_setsync(0);
    return true;
  }();
  (void)once;
  if (!ctlfuzz::writefile(net, data, size)) return 0;
  ctl_reset();
  wmp_readnet(ddb.c_str(), net.c_str());
  return 0;
}
