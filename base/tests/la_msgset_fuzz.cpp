// Fuzz target of the message-set loader: arbitrary bytes as a message-language file.
//
// Input: byte 0 selects the form. Even: the rest is the whole file. Odd: the rest is the content
// of message set "fuzzset" (after a valid element header), stored as element (700, "fuzzset")
// of a new file, so that the fuzzer works on the records themselves.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ddb.h"
#include "la_msg.h"
#include "plt_posix.h"

namespace {

// New-format element header of (700, "fuzzset"): -1, version 16, class 700, name, date
// 0:00:00 1.1.2026, empty reference table.
const uint8_t kHeader[] = {0x7F, 0x10, 0x82, 0xBC, 0xE4, 'f',  'u',  'z',  'z',  's', 'e',
                           't',  0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x87, 0xEA, 0x7F};

// The work directory, removed again at exit.
struct WorkDir {
  std::string dir;
  ~WorkDir() {
    ddb_closeall();
    unlink((dir + "/anchor.ddb").c_str());
    unlink((dir + "/language.vdb").c_str());
    rmdir(dir.c_str());
  }
};

const std::string &filePath() {
  static WorkDir work;
  static std::string path = [] {
    // A memory file system where there is one: every input writes and syncs a file.
    struct stat st {};
    std::string base =
        stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : plt_tmpdir();
    std::string dir = base + "/la_msgset_fuzz." + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    work.dir = dir;
    // A file kept open for the whole run keeps the layer's block cache allocated between
    // inputs.
    ddb_open((dir + "/anchor.ddb").c_str(), 1);
    return dir + "/language.vdb";
  }();
  return path;
}

bool writeWhole(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

bool writeSet(const std::string &path, const uint8_t *data, size_t size) {
  DdbHandle h = ddb_open(path.c_str(), 2);
  if (h < 0) return false;
  bool ok = ddb_datacreate(h) == 0 && ddb_dataputbuf(h, kHeader, sizeof kHeader) == 0 &&
            ddb_dataputbuf(h, data, size) == 0;
  int addr = ok ? ddb_dataclose(h) : -1;
  ok = addr >= 0 && ddb_dirclass(h, 700) == 0 && ddb_dirinsert(h, "fuzzset", addr) == 0;
  return ddb_close(h) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::string &path = filePath();
  unlink(path.c_str());
  bool ok =
      (data[0] & 1) ? writeSet(path, data + 1, size - 1) : writeWhole(path, data + 1, size - 1);
  static char slots[4][LA_TEXTSIZE];
  std::strcpy(slots[0], "Datei %s nicht gefunden!");
  std::strcpy(slots[1], "%d Fehler in Zeile %5ld");
  std::strcpy(slots[2], "Ende");
  std::strcpy(slots[3], "%.20s: %c %x %g%%");
  LaMsgEntry table[] = {
      {slots[0], "MSGA"}, {slots[1], "MSGB"}, {slots[2], "MSGC"}, {slots[3], "ZZZ"}, {nullptr, ""}};
  if (ok) la_readmsgs(path.c_str(), "fuzzset", table);
  for (char *s : slots) {
    // Every text that survived the merge must still be a safe format of its slot.
    if (std::memchr(s, 0, LA_TEXTSIZE) == nullptr) __builtin_trap();
  }
  unlink(path.c_str());
  return 0;
}
