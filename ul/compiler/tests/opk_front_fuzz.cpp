// Fuzz target: arbitrary bytes as a User Language source, read by the compiler's front end
// (scanner, preprocessor, parser, declarations) in both passes. Only the source itself can be
// opened; includes of other files fail as missing files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "opk_int.h"
#include "plt_posix.h"

namespace {

std::string srcpath;

const char *onlysource(const char *name) { return srcpath == name ? name : nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (srcpath.empty()) {
    int fd = plt_tmpcreate("opkfuzz", &srcpath);
    if (fd < 0) return 0;
    close(fd);
  }
  FILE *fp = fopen(srcpath.c_str(), "wb");
  if (!fp) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);
  opk_resetstate();
  opk_g.quiet = 1;
  opk_g.wrnlevel = 4;
  opk_g.optlevel = 0;
  opk_inputexpand = onlysource;
  int k = opk_gcprog(OPK_U_PROGSRC, srcpath);
  if (k >= 0) opk_progread(opk_g.units[k]);
  opk_resetstate();
  return 0;
}
