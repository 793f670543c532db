// Fuzz target over dumpel's reader: the bytes are written to a temporary file, which dumpel's
// listing then reads as a design database file. Any input must end in a listing
// or an error line, never in a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ctl_frame.h"
#include "ddb.h"
#include "dme_int.h"
#include "plt_posix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static FILE *sink = [] {
    // Error lines go to standard output; keep the fuzzer's console readable.
    std::freopen("/dev/null", "w", stdout);
    ctl_loadmsgs("dumpelmsg", dme_msgs, DME_MSGCOUNT);
    return std::fopen("/dev/null", "w");
  }();
  std::string path;
  int fd = plt_tmpcreate("dumpel_fuzz", &path);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  // dme_listto opens the file as dme_check does, then lists it.
  dme_listto(sink, path.c_str());
  ddb_closeall();
  unlink(path.c_str());
  return 0;
}
