// A desktop clipboard in memory for tests: one record per MIME type, replaced as a whole by a
// put. tst_clip() is its state (tests reset and inspect it), tst_clipops() the operations to
// register with plt_clipregister.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "plt_clipboard.h"

struct TstClip {
  std::map<std::string, std::vector<uint8_t>> data;
  bool refuseopen = false;  // open answers -1 (another application holds the clipboard)
  int opens = 0, closes = 0;
};

inline TstClip &tst_clip() {
  static TstClip clip;
  return clip;
}

inline const PltClipboardOps *tst_clipops() {
  static const PltClipboardOps ops = {
      [] {
        if (tst_clip().refuseopen) return -1;
        ++tst_clip().opens;
        return 0;
      },
      [] { ++tst_clip().closes; },
      [](const char *mime, const void *d, size_t n) {
        auto *b = static_cast<const uint8_t *>(d);
        tst_clip().data.clear();
        tst_clip().data[mime] = std::vector<uint8_t>(b, b + n);
        return 0;
      },
      [](const char *mime, void *buf, size_t cap) -> long {
        auto it = tst_clip().data.find(mime);
        if (it == tst_clip().data.end()) return 0;
        if (cap) std::memcpy(buf, it->second.data(), std::min(cap, it->second.size()));
        return static_cast<long>(it->second.size());
      },
  };
  return &ops;
}
