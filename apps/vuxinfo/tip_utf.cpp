// Info tip: UTF-8 <-> UTF-16.
#include "tip_utf.h"

namespace {

// Decodes one code point at s[i..n); advances i over it (at least one byte). U+FFFD for a bad
// sequence, which then covers the bytes up to the first one that cannot continue it.
char32_t decode(const std::string &s, size_t &i) {
  // Needs i < s.size(). The cast matters where char is signed: bytes from 0x80 up would be
  // negative.
  unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int more;
  // lo and hi bound the next byte; only the first continuation byte can have a narrower range.
  char32_t cp, lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 are left out: they could only begin overlong forms of values below 0x80.
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2;
    cp = b & 0x0F;
    // E0 80..9F would be an overlong form of a value below 0x800.
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < more; k++) {
    if (i >= s.size()) return 0xFFFD;
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The offending byte is not consumed and starts the next call: E2 82 41 gives U+FFFD, then
    // 'A'.
    if (c < lo || c > hi) return 0xFFFD;
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (c & 0x3F);
    i++;
  }
  return cp;
}

// Needs a value up to U+10FFFF that is no surrogate; tip_utf16to8 replaces unpaired ones first.
void encode8(char32_t cp, std::string *out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::u16string tip_utf8to16(const std::string &s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = decode(s, i);
    // For U+1F600, 0xF600 is left: its upper ten bits 0x3D give D83D, its lower ten 0x200 give
    // DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string tip_utf16to8(const TipWChar *s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; i++) {
    char32_t cp = s[i];
    // i + 1 < n is tested before s[i + 1] is read; a high surrogate at the end falls to the next
    // branch.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      i++;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    encode8(cp, &out);
  }
  return out;
}
