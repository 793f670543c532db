// Group clipboard exchange (see utl_clip.h) and the small host helpers beside it.

#include "utl_clip.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ddb.h"
#include "plt_clipboard.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

constexpr int kHostLen = 30;      // bytes of the host name used in the file name
constexpr int kClipNameLen = 39;  // bytes of the group clipboard file name

// Offsets of the record fields.
constexpr int kRecName = 4, kRecPath = 45;
constexpr int kRecNameSize = 41, kRecPathSize = 203;

// Process-wide: whether an exchange is open (the desktop clipboard, when there is one, is then
// open as well).
struct ClipState {
  bool open = false;
};

ClipState g;

// A host name is used in a file name only when it cannot leave the folder.
bool usableHost(const char *host) {
  return *host && std::strchr(host, '/') == nullptr && std::strcmp(host, ".") != 0 &&
         std::strcmp(host, "..") != 0;
}

// Length of the text in a field of size bytes, or -1 when no terminator lies within it.
int fieldLength(const uint8_t *field, int size) {
  const void *z = std::memchr(field, 0, size);
  return z ? static_cast<int>(static_cast<const uint8_t *>(z) - field) : -1;
}

bool isRegularFile(const char *path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the file of the record holds element (record class, record name). The database error
// state is left as it was.
bool fileHoldsGroup(const UtlClipInfo &info) {
  if (!isRegularFile(info.path)) return false;
  DdbError saved = ddb_error;
  bool found = false;
  int f = ddb_blkopen(info.path, 0);
  if (f >= 0) {
    found = ddb_dirclass(f, info.cls) == 0 && ddb_dirfind(f, info.name) >= 0;
    ddb_blkclose(f);
  }
  ddb_error = saved;
  return found;
}

// Reads the record of the desktop clipboard (open) into info; false when there is none or it
// is malformed.
bool desktopRecord(UtlClipInfo *info) {
  uint8_t rec[UTL_CLIPRECSIZE];
  long n = plt_clipget(UTL_CLIPMIME, rec, sizeof rec);
  return n == UTL_CLIPRECSIZE && utl_clipunpack(rec, static_cast<size_t>(n), info) == 0;
}

// Removes the file; true when it is gone (or was not there).
bool removeFile(const char *path) { return unlink(path) == 0 || errno == ENOENT; }

int failClosed() {
  utl_clipclose();
  return -1;
}

int noGroup() {
  utl_clipclose();
  return 1;
}

int clipPut(int cls, char *path) {
  if (utl_clipfile(path) != 0 || !removeFile(path)) return failClosed();
  if (plt_cliphave()) {
    UtlClipInfo info{};
    info.cls = cls;
    utl_copyname(info.name, UTL_CLIPGROUP);
    utl_strncpy(info.path, path, UTL_CLIPPATHLEN);
    uint8_t rec[UTL_CLIPRECSIZE];
    utl_clippack(&info, rec);
    if (plt_clipput(UTL_CLIPMIME, rec, sizeof rec) != 0) return failClosed();
  }
  return 0;
}

int clipGet(int cls, char *path) {
  UtlClipInfo info{};
  if (plt_cliphave()) {
    if (!desktopRecord(&info) || info.cls != cls) return noGroup();
  } else {
    // Only the group clipboard file: the group of the caller's class in it, if any.
    info.cls = cls;
    utl_copyname(info.name, UTL_CLIPGROUP);
    if (utl_clipfile(info.path) != 0) return noGroup();
  }
  if (!fileHoldsGroup(info)) return noGroup();
  utl_strncpy(path, info.path, UTL_CLIPPATHLEN);
  return 0;
}

}  // namespace

int utl_clipexchange(int cls, int mode, char *path) {
  path[0] = '\0';
  if (g.open) utl_clipclose();
  if (plt_cliphave() && plt_clipopen() != 0) return -1;
  g.open = true;
  return mode ? clipPut(cls, path) : clipGet(cls, path);
}

int utl_clipclose() {
  if (g.open) plt_clipclose();
  g.open = false;
  return 0;
}

int utl_clipcleanup() {
  if (!plt_cliphave()) return 0;
  if (plt_clipopen() != 0) return -1;
  int result = 0;
  if (plt_clipget(UTL_CLIPMIME, nullptr, 0) == 0) {
    char path[UTL_CLIPPATHLEN + 1];
    if (utl_clipfile(path) == 0 && !removeFile(path)) result = -1;
  }
  plt_clipclose();
  return result;
}

int utl_clipfile(char *path) {
  char host[kHostLen + 1];
  char name[kClipNameLen + 1];
  if (utl_hostname(host, sizeof host) == 0 && usableHost(host)) {
    utl_strncpy(name, host, kClipNameLen);
    utl_strncat(name, UTL_DATA_CLIPB.file, kClipNameLen);
  } else {
    utl_strncpy(name, "vux", kClipNameLen);
    utl_strncat(name, UTL_DATA_CLIPB.file, kClipNameLen);
  }
  int r = utl_findconfig(path, utl_progdir(), name, UTL_DATA_CLIPB.env, UTL_CLIPPATHLEN,
                         UTL_DATA_CLIPB.kind);
  if (r != 0) path[0] = '\0';
  return r;
}

void utl_clippack(const UtlClipInfo *info, uint8_t rec[UTL_CLIPRECSIZE]) {
  std::memset(rec, 0, UTL_CLIPRECSIZE);
  uint32_t c = static_cast<uint32_t>(info->cls);
  for (int i = 0; i < 4; ++i) rec[i] = static_cast<uint8_t>(c >> (8 * i));
  std::memcpy(rec + kRecName, info->name, strnlen(info->name, kRecNameSize - 1));
  std::memcpy(rec + kRecPath, info->path, strnlen(info->path, UTL_CLIPPATHLEN));
}

int utl_clipunpack(const uint8_t *data, size_t size, UtlClipInfo *info) {
  if (!data || size != UTL_CLIPRECSIZE) return -1;
  int namelen = fieldLength(data + kRecName, kRecNameSize);
  int pathlen = fieldLength(data + kRecPath, kRecPathSize);
  if (namelen < 1 || namelen > 40 || pathlen < 1 || pathlen > UTL_CLIPPATHLEN) return -1;
  uint32_t c = 0;
  for (int i = 0; i < 4; ++i) c |= static_cast<uint32_t>(data[i]) << (8 * i);
  info->cls = static_cast<int32_t>(c);
  std::memcpy(info->name, data + kRecName, namelen + 1);
  std::memcpy(info->path, data + kRecPath, pathlen + 1);
  return 0;
}

int utl_hostname(char *buf, int size) {
  if (!buf || size <= 0) return -1;
  if (gethostname(buf, static_cast<size_t>(size)) != 0) return -1;
  return std::memchr(buf, 0, static_cast<size_t>(size)) ? 0 : -1;
}

const char *utl_anyext() { return ".*"; }

const char *utl_pathsep() { return "/"; }

int utl_isvaliddbl(double) { return 1; }
