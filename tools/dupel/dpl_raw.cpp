// dupel: the repair copy. Works on the plain bytes of both files, not through the design
// database layer, so that a file the layer refuses (modified flag left set by a crash) can be
// copied: bytes 0..151 and 158..end unchanged, bytes 152..157 (the header's modified flag,
// directory-update flag and data-stream state, 16 bits each) written as zeros.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ddb.h"
#include "dpl_int.h"
#include "utl_path.h"

namespace {

enum {
  DPL_FLAGS_AT = 152,   // offset of the header flags
  DPL_FLAGS_END = 158,  // first byte after them
  DPL_CHUNK = 65536,    // copy buffer, bytes
};

// dpl_writeall: writes n bytes; false on failure.
bool dpl_writeall(int fd, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// dpl_copybytes: copies in to out with the flag bytes zeroed. false on a read or write
// failure or a source shorter than the header's flags.
bool dpl_copybytes(int in, int out) {
  char buf[DPL_CHUNK];
  long long pos = 0;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    for (long long i = pos; i < pos + n; ++i)
      if (i >= DPL_FLAGS_AT && i < DPL_FLAGS_END) buf[i - pos] = 0;
    if (!dpl_writeall(out, buf, static_cast<size_t>(n))) return false;
    pos += n;
  }
  return pos >= DPL_FLAGS_END;
}

}  // namespace

int dpl_rawcopy(const char *src, const char *out) {
  std::string srcpath = utl_expandpath(src);
  std::string outpath = utl_expandpath(out);
  int in = open(srcpath.c_str(), O_RDONLY);
  if (in < 0) {
    dpl_ddberror(DDB_ERR_NOFILE, srcpath.c_str());
    return -1;
  }
  int fd = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    dpl_ddberror(DDB_ERR_CREATE, outpath.c_str());
    close(in);
    return -1;
  }
  bool ok = dpl_copybytes(in, fd);
  close(in);
  if (close(fd) != 0) ok = false;
  if (ok) return 0;
  unlink(outpath.c_str());
  dpl_ddberror(DDB_ERR_ACCESS, outpath.c_str());
  return -1;
}
