// Fuzz target of the text move prompt: any placement and attribute name (a first line and the
// rest, as User Language or the design file may give them) builds a format that leaves exactly the
// three "%s" of the text placement and no other conversion, within its buffer; and the text
// position transform of any finite place stays finite.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sed_symcmd.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The conversions of a format: "%%" is none, "%s" one; anything else after "%" fails.
int conversions(const char *f) {
  int n = 0;
  for (; *f; ++f) {
    if (*f != '%') continue;
    ++f;
    if (*f == '%') continue;
    check(*f == 's');
    ++n;
  }
  return n;
}

double finite(const uint8_t *p) {
  double d = 0;
  std::memcpy(&d, p, sizeof d);
  return std::isfinite(d) && std::fabs(d) < 1e9 ? d : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();
  const size_t nl = text.find('\n');
  const std::string name = text.substr(0, std::min(nl, size_t(40)));
  const std::string attr = nl == std::string::npos ? "" : text.substr(nl + 1, 40);
  for (int mode : {0, 1}) {
    char out[400];
    std::memset(out, 0x5a, sizeof out);
    sed_textmoveformat(mode, attr.c_str(), name.c_str(), out, 399);
    check(out[399] == 0x5a);
    check(std::strlen(out) < 399);
    check(conversions(out) == 3);
  }
  if (size >= 10 * sizeof(double)) {
    double v[10];
    for (int i = 0; i < 10; ++i) v[i] = finite(data + i * sizeof(double));
    SedTextPos r{};
    sed_symrelpos(v[0], v[1], v[2], data[0] & 1, v[3], v[4], v[5], data[1] & 1, v[6], v[7], &r);
    check(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.angle));
    check(r.angle >= 0 && r.angle < 6.2832 && r.mirror <= 1);
  }
  return 0;
}
