// Fuzz support of the element readers: the input is a program of element tokens, written with
// the DDB layer into one element of a scratch design file, which the reader under test then
// reads. So every input is a well-formed file whose element stream is arbitrary.
//
// Input bytes, one token each, chosen by the low 3 bits of the first byte:
//   0 int    the next byte as a small value (signed), 1 int32 from the next four bytes,
//   2 float from the next two bytes (n / 16 - 2048), 3 string: a length byte (mod 48) and as
//   many characters, 4 reference: a class byte (100 + mod 4) and a name as for strings,
//   5 block begin, 6 block end, 7 int from the high 5 bits of the first byte
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"

namespace ncvfuzz {

class Input {
 public:
  Input(const uint8_t *d, size_t n) : d_(d), n_(n) {}
  bool more() const { return i_ < n_; }
  int byte() { return i_ < n_ ? d_[i_++] : 0; }
  std::string text() {
    int len = byte() % 48;
    std::string s;
    for (int k = 0; k < len && more(); k++) s += static_cast<char>(byte() % 95 + 32);
    return s.empty() ? std::string("x") : s;
  }

 private:
  const uint8_t *d_;
  size_t n_, i_ = 0;
};

inline void writetokens(DdbHandle h, const uint8_t *data, size_t size) {
  Input in(data, size);
  int depth = 0;
  for (int n = 0; in.more() && n < 4000; n++) {
    int b = in.byte();
    switch (b & 7) {
      case 0: ddb_writeint(h, static_cast<int8_t>(in.byte())); break;
      case 1: {
        uint32_t v = 0;
        for (int k = 0; k < 4; k++) v = v << 8 | static_cast<uint32_t>(in.byte());
        ddb_writeint(h, static_cast<int32_t>(v));
        break;
      }
      case 2: {
        int v = in.byte() << 8 | in.byte();
        ddb_writedbl(h, v / 16.0 - 2048.0);
        break;
      }
      case 3: ddb_writestr(h, in.text().c_str(), 200); break;
      case 4: {
        int cls = 100 + in.byte() % 4;
        ddb_writeref(h, cls, in.text().substr(0, 40).c_str());
        break;
      }
      case 5:
        if (depth < 15 && ddb_blockbegin(h) == 0) depth++;
        break;
      case 6:
        if (depth > 0 && ddb_blockend(h) == 0) depth--;
        break;
      default: ddb_writeint(h, b >> 3); break;
    }
  }
}

// Writes the element (cls, name) of tokens from data into a fresh scratch file and opens it
// for reading; -1 when that failed (the input is then of no interest). close() removes it.
class Scratch {
 public:
  Scratch() {
    ddb_setsync(0);  // the scratch file need not reach the disk
    path_ = vux_fuzztmp("ncvfuzz." + std::to_string(getpid()) + ".ddb");
  }
  ~Scratch() { close(); }
  int open(int cls, const char *name, const uint8_t *data, size_t size) {
    unlink(path_.c_str());
    DdbHandle w = ddb_open(path_.c_str(), 1);
    if (w < 0) return -1;
    if (ddb_elemcreate(w, cls, name, 1) != 0) {
      ddb_close(w);
      return -1;
    }
    writetokens(w, data, size);
    int r = ddb_elemclose(w);
    ddb_close(w);
    if (r != 0) return -1;
    h_ = ddb_open(path_.c_str(), 0);
    return h_ < 0 ? -1 : 0;
  }
  DdbHandle handle() const { return h_; }
  void close() {
    if (h_ >= 0) ddb_close(h_);
    h_ = -1;
    unlink(path_.c_str());
  }

 private:
  std::string path_;
  DdbHandle h_ = -1;
};

}  // namespace ncvfuzz
