// Fuzz target: aperture tables as text (the source of cam.dat). Every table parsed is checked
// against the rules of the text: used D-codes, valid sizes, at most 900 entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmp_apt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<CmpAptText> tables;
  std::string err;
  if (cmp_apttextparse(text.c_str(), &tables, &err) != 0) return err.empty() ? (abort(), 0) : 0;
  for (const CmpAptText &t : tables) {
    if (t.name.empty() || t.name.size() > 40 || t.entries.size() > size_t(CMP_APTMAX)) abort();
    for (const CmpAperture &e : t.entries) {
      CmpAperture v = e;
      cmp_aptvalidate(&v);
      if (v.dcode != e.dcode || v.type != e.type || v.xsize != e.xsize || v.ysize != e.ysize)
        abort();
    }
  }
  return 0;
}
