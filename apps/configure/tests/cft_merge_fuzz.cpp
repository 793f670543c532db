// Fuzz target of the configuration tool's merge: the input is a whole opknew.vdb. It is merged
// into a valid program database holding one program and one library; whatever the input, the
// merge must end without a crash, a hang or a leak, and the target must stay a readable design
// database that still holds an element for each of the two names.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cft.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "plt_posix.h"

namespace {

const std::string &workdir() {
  static std::string dir = [] {
    std::string t = plt_tmpdir() + "/cftfuzzXXXXXX";
    return mkdtemp(t.data()) ? t : std::string();
  }();
  return dir;
}

void maketarget(const std::string &path) {
  unlink(path.c_str());
  DdbHandle h = ddb_open(path.c_str(), 1);
  if (h < 0) abort();
  const struct {
    int cls;
    const char *name;
  } elems[] = {{CFT_CLS_PROG, "prog"}, {CFT_CLS_LIB, "lib"}};
  for (const auto &e : elems) {
    if (ddb_elemcreate(h, e.cls, e.name, 1) < 0 || ddb_writestr(h, "text", 40) < 0 ||
        ddb_elemclose(h) < 0)
      abort();
  }
  if (ddb_close(h) < 0) abort();
}

// The target opens and both elements exist (replaced or not).
void checktarget(const std::string &path) {
  DdbHandle h = ddb_open(path.c_str(), 0);
  if (h < 0) abort();
  if (ddb_elemopen(h, CFT_CLS_PROG, "prog") < 0 || ddb_elemclose(h) < 0) abort();
  if (ddb_elemopen(h, CFT_CLS_LIB, "lib") < 0 || ddb_elemclose(h) < 0) abort();
  ddb_close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (workdir().empty()) return 0;
  ddb_setsync(0);  // the disk is not under test
  std::string src = workdir() + "/opknew.vdb", dst = workdir() + "/opkprog.vdb";
  maketarget(dst);
  std::FILE *f = std::fopen(src.c_str(), "wb");
  if (!f) return 0;
  bool ok = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !ok) return 0;
  cft_merge(src.c_str(), dst.c_str());
  ddb_reset();
  checktarget(dst);
  ddb_reset();
  unlink(src.c_str());
  return 0;
}
