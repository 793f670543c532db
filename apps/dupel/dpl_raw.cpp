// dupel: the repair switches.
//
// "-patch" copies the source file byte for byte with the three 16-bit header flags at bytes
// 152..157 (modified, directory update, data-stream state) written as zeros, so that a file left
// modified by a crash opens again. The whole source is read and checked first (header, block
// count against the file's size, the directory tree walked with the flags cleared); only a
// source that passes is written, into a new file beside the destination that then replaces it
// by rename. A bad source, or a failure while writing, leaves the destination as it was.
//
// "-recover" saves every element of the source whose data stream reads whole into a temporary
// design file (the layer's recovery, which trusts neither the header's block count nor the
// directory tree alone), reports how many elements were saved and lost, and copies the "-a" set
// from it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_check.h"
#include "dpl_int.h"
#include "utl_outfile.h"
#include "utl_path.h"

namespace {

enum {
  DPL_FLAGS_AT = 152,   // offset of the header flags
  DPL_FLAGS_END = 158,  // first byte after them
  DPL_COUNT_AT = 16,    // offset of the header's block count
  DPL_CHUNK = 65536,    // read buffer, bytes
};

// dpl_readall: the bytes of the file at path; false on a read failure (errno kept).
bool dpl_readall(int fd, std::vector<unsigned char> *out) {
  unsigned char buf[DPL_CHUNK];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->insert(out->end(), buf, buf + n);
  }
}

// dpl_checkimage: the database error code that refuses the patched image, 0 when it is fit.
int dpl_checkimage(const std::vector<unsigned char> &b) {
  if (b.size() < DDB_BLOCKSIZE) return DDB_ERR_ACCESS;  // the header itself is cut off
  if (std::memcmp(b.data(), "DTYPE001\x03\x01", 11) != 0) return DDB_ERR_NOTDDB;
  int32_t count =
      static_cast<int32_t>(b[DPL_COUNT_AT] | b[DPL_COUNT_AT + 1] << 8 | b[DPL_COUNT_AT + 2] << 16 |
                           static_cast<uint32_t>(b[DPL_COUNT_AT + 3]) << 24);
  if (count < 1 || static_cast<size_t>(count) > b.size() / DDB_BLOCKSIZE) return DDB_ERR_DAMAGED;
  int problems = ddb_checkimage(
      b.data(), b.size(), 1, DDB_CHECK_NODATA | DDB_CHECK_NOLISTS | DDB_CHECK_LEAKSOK, nullptr, 0);
  return problems == 0 ? 0 : DDB_ERR_DAMAGED;
}

}  // namespace

int dpl_patch(const char *src, const char *dst) {
  std::string srcpath = utl_expandpath(src);
  std::string dstpath = utl_expandpath(dst);
  int in;
  do in = open(srcpath.c_str(), O_RDONLY | O_CLOEXEC);
  while (in < 0 && errno == EINTR);
  if (in < 0) {
    dpl_ddberror(DDB_ERR_NOFILE, srcpath.c_str());
    return -1;
  }
  std::vector<unsigned char> bytes;
  bool read = dpl_readall(in, &bytes);
  close(in);
  if (!read) {
    dpl_ddberror(DDB_ERR_ACCESS, srcpath.c_str());
    return -1;
  }
  if (bytes.size() >= DPL_FLAGS_END)
    std::memset(&bytes[DPL_FLAGS_AT], 0, DPL_FLAGS_END - DPL_FLAGS_AT);
  if (int code = dpl_checkimage(bytes)) {
    dpl_ddberror(code, srcpath.c_str());
    return -1;
  }
  // The destination is replaced through a new file renamed over it.
  if (utl_writefile(dstpath.c_str(), bytes.data(), bytes.size()) == 0) return 0;
  bool denied = errno == EACCES || errno == EROFS || errno == ENOENT || errno == EISDIR;
  dpl_ddberror(denied ? DDB_ERR_CREATE : DDB_ERR_ACCESS, dstpath.c_str());
  return -1;
}

std::vector<int> dpl_recoveredclasses(const char *file) {
  std::vector<int> classes;
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return classes;
  for (int cls = 0; cls < DDB_CLASS_SQLCATALOG; ++cls) {
    if (cls == 151 || cls == 1051 || ddb_elemfirst(h, cls) != 0) continue;
    ddb_elemclose(h);
    classes.push_back(cls);
  }
  ddb_close(h);
  return classes;
}

int dpl_classcount(const char *file, int cls) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return 0;
  int n = 0;
  for (int rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
    ++n;
    if (ddb_elemclose(h) != 0) break;
  }
  ddb_close(h);
  return n;
}

int dpl_salvage(const char *src, const char *out) {
  int saved = 0, lost = 0;
  if (ddb_recover(src, out, &saved, &lost) != 0) {
    dpl_ddbcurrent();
    return -1;
  }
  // What the copy takes into the destination: the elements with a class of their own (comments
  // go with their element, connectivity caches are dropped).
  saved = 0;
  for (int cls : dpl_recoveredclasses(out)) saved += dpl_classcount(out, cls);
  std::string n = std::to_string(saved);
  dpl_printf(dpl_text(DPL_RECSAVED), n.c_str());
  n = std::to_string(lost);
  dpl_printf(dpl_text(DPL_RECLOST), n.c_str());
  // The saved elements are copied all the same, but a run that lost elements has failed: it
  // ends with its error count and -1.
  if (lost > 0) ++dpl_state.errors;
  return 0;
}
