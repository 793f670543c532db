// Test support: element contents as token lists, written token by token through the database
// layer, and their byte encoding for the fuzz targets.
//
// Byte encoding of a token list (fuzz input after its two-byte prefix), little-endian:
//   0x00 + 4 bytes   int token
//   0x01 + 4 bytes   float token (IEEE single)
//   0x02 + n + n     string token of n bytes (n one byte)
//   0x03 + 2 + n + n reference token: class (16-bit), name of n bytes
//   0x04             block begin
//   0x05             block end
// Any other tag byte ends the list; a truncated token is dropped.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"

namespace ldmtok {

struct Tok {
  enum Kind { INT, FLOAT, STR, REF, BEGIN, END } kind;
  int i = 0;      // INT value, REF class
  double d = 0;   // FLOAT value
  std::string s;  // STR text, REF name
};

// A token list with chained appenders.
struct Toks {
  std::vector<Tok> v;
  Toks &i(int x) { return push({Tok::INT, x, 0, ""}); }
  Toks &f(double x) { return push({Tok::FLOAT, 0, x, ""}); }
  Toks &s(const std::string &x) { return push({Tok::STR, 0, 0, x}); }
  Toks &r(int cls, const std::string &name) { return push({Tok::REF, cls, 0, name}); }
  Toks &b() { return push({Tok::BEGIN, 0, 0, ""}); }
  Toks &e() { return push({Tok::END, 0, 0, ""}); }
  Toks &add(const Toks &t) {
    v.insert(v.end(), t.v.begin(), t.v.end());
    return *this;
  }
  Toks &push(const Tok &t) {
    v.push_back(t);
    return *this;
  }
};

// Writes the tokens as the content of element (cls, name) of the open handle, replacing an
// older one. 0, or -1 at the first failing call (the element is then not stored).
inline int writeelem(DdbHandle h, int cls, const std::string &name, const Toks &t) {
  if (ddb_elemcreate(h, cls, name.c_str(), 1) != 0) return -1;
  int rc = 0;
  for (const Tok &k : t.v) {
    switch (k.kind) {
      case Tok::INT: rc = ddb_writeint(h, k.i); break;
      case Tok::FLOAT: rc = ddb_writedbl(h, k.d); break;
      case Tok::STR: rc = ddb_writestr(h, k.s.c_str(), 255); break;
      case Tok::REF: rc = ddb_writeref(h, k.i, k.s.c_str()); break;
      case Tok::BEGIN: rc = ddb_blockbegin(h); break;
      case Tok::END: rc = ddb_blockend(h); break;
    }
    if (rc != 0) break;
  }
  // Unbalanced blocks of fuzz input are closed by the layer.
  return rc == 0 ? ddb_elemclose(h) : -1;
}

inline void put32(std::vector<uint8_t> &out, uint32_t v) {
  for (int k = 0; k < 4; k++) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

inline std::vector<uint8_t> encode(const Toks &t) {
  std::vector<uint8_t> out;
  for (const Tok &k : t.v) {
    out.push_back(static_cast<uint8_t>(k.kind));
    if (k.kind == Tok::INT) put32(out, static_cast<uint32_t>(k.i));
    if (k.kind == Tok::FLOAT) {
      float f = static_cast<float>(k.d);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      put32(out, u);
    }
    if (k.kind == Tok::REF) {
      out.push_back(static_cast<uint8_t>(k.i & 0xff));
      out.push_back(static_cast<uint8_t>((k.i >> 8) & 0xff));
    }
    if (k.kind == Tok::STR || k.kind == Tok::REF) {
      size_t n = k.s.size() > 255 ? 255 : k.s.size();
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), k.s.begin(), k.s.begin() + n);
    }
  }
  return out;
}

inline Toks decode(const uint8_t *p, size_t n) {
  Toks t;
  size_t at = 0;
  auto get32 = [&](uint32_t *v) {
    if (n - at < 4) return false;
    *v = p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
    at += 4;
    return true;
  };
  while (at < n) {
    uint8_t tag = p[at++];
    uint32_t u = 0;
    if (tag == Tok::INT) {
      if (!get32(&u)) break;
      t.i(static_cast<int32_t>(u));
    } else if (tag == Tok::FLOAT) {
      if (!get32(&u)) break;
      float f;
      std::memcpy(&f, &u, 4);
      t.f(f);
    } else if (tag == Tok::STR || tag == Tok::REF) {
      int cls = 0;
      if (tag == Tok::REF) {
        if (n - at < 2) break;
        cls = static_cast<int16_t>(p[at] | p[at + 1] << 8);
        at += 2;
      }
      if (at >= n) break;
      size_t len = p[at++];
      if (n - at < len) break;
      std::string s(reinterpret_cast<const char *>(p + at), len);
      at += len;
      if (tag == Tok::STR)
        t.s(s);
      else
        t.r(cls, s);
    } else if (tag == Tok::BEGIN) {
      t.b();
    } else if (tag == Tok::END) {
      t.e();
    } else {
      break;
    }
  }
  return t;
}

// names: the name list at the start of the element fuzz inputs: byte 0 % 5 names, each a length
// byte (1..40 after reduction) and its bytes, as many as the input holds; *at becomes the index
// of the first byte after them. size must be at least 1.
inline std::vector<std::string> names(const uint8_t *data, size_t size, size_t *at) {
  std::vector<std::string> out;
  *at = 1;
  for (int k = 0; k < data[0] % 5 && *at < size; ++k) {
    size_t len = data[(*at)++] % 40 + 1;
    if (size - *at < len) break;
    out.emplace_back(reinterpret_cast<const char *>(data + *at), len);
    *at += len;
  }
  return out;
}

}  // namespace ldmtok
