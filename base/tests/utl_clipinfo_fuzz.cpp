// Fuzz target of the group clipboard record reader: arbitrary bytes as the data of the desktop
// clipboard. A record that is accepted must pack back to the same significant bytes.

#include <cstdint>
#include <cstring>

#include "utl_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  UtlClipInfo info;
  if (utl_clipunpack(data, size, &info) != 0) return 0;
  size_t namelen = std::strlen(info.name), pathlen = std::strlen(info.path);
  if (namelen < 1 || namelen > 40 || pathlen < 1 || pathlen > UTL_CLIPPATHLEN) __builtin_trap();
  uint8_t rec[UTL_CLIPRECSIZE];
  utl_clippack(&info, rec);
  if (std::memcmp(rec, data, 4) != 0 || std::memcmp(rec + 4, data + 4, namelen + 1) != 0 ||
      std::memcmp(rec + 45, data + 45, pathlen + 1) != 0)
    __builtin_trap();
  return 0;
}
