// Fuzz target of the description scanner: the input is a description file, scanned to its end
// under two lexical configurations (block comments with two-character operators, and one-
// character comment delimiters) with the line-end switch off and on.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ctl_desc.h"
#include "ctl_fuzzfile.h"
#include "opk_input.h"

namespace {

const char *const kKeywords[] = {"END", "SETUP", "LINE", nullptr};
const char *const kOps2[] = {"==", ">=", "<>", nullptr};
const CtlScanConfig kBlock = {kKeywords, kOps2, "=;(),{}:%$?<>-", "/*", "*/"};
const CtlScanConfig kBraces = {kKeywords, nullptr, ";.=:,#*-<>~", "{", "}"};

void scanall(const std::string &file, const CtlScanConfig *cfg, int dirmode) {
  ctl_setscanner(cfg);
  opk_srcreset();
  opk_setdirmode(dirmode);
  if (opk_srcopen(file.c_str()) < 0) return;
  for (int n = 0; n < 100000; n++) {
    int t = ctl_scan();
    if (t == CTL_TK_EOF || t == CTL_TK_ERROR) break;
    if (ctl_scanstate.len > CTL_TOKLEN) std::abort();
  }
  opk_srcreset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = ctlfuzz::tempfile("dscanfuzz");
  if (!ctlfuzz::writefile(file, data, size)) return 0;
  scanall(file, &kBlock, 0);
  scanall(file, &kBraces, 1);
  return 0;
}
