// Fuzz target of fremdin's Redac reader: the input is a Redac ASCII file, read and checked with
// its nets built (nothing is written); the messages go to /dev/null. The scratch files are
// removed at exit.
#include <cstdint>
#include <string>

#include "ctl_fuzzfile.h"
#include "fdi_int.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string cdi = ctlfuzz::scratch("fdifuzz", ".cdi");
  static const std::string ddb = ctlfuzz::scratch("fdifuzz", ".ddb");
  static bool once = [] {
    ctlfuzz::quiet();
    ctlfuzz::removeatexit(cdi);
    ctlfuzz::removeatexit(ddb);
    return true;
  }();
  (void)once;
  if (!ctlfuzz::writefile(cdi, data, size)) return 0;
  ctl_reset();
  fdi_model.fast = size % 2 == 0;
  if (fdi_read(ddb.c_str(), "", cdi.c_str()) == 0) (void)fdi_netlist("board");
  return 0;
}
