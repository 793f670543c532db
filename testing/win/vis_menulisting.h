// Menu listings of the programs' menu tests: an entry's enable mask and text in the words of the
// listing files (tests/golden/*_menus.txt).
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "vis_menu.h"
#include "vis_menutab.h"

namespace vistest {

// menucond: "always" (the always bit alone), "any" (every registered class), or the names of
// the classes the mask holds, comma-separated in the order given; else the mask in hex.
inline std::string menucond(unsigned mask,
                            const std::vector<std::pair<int, const char *>> &classes) {
  if (mask == VIS_ALWAYSBIT) return "always";
  if (mask == VIS_MASK_ANY) return "any";
  std::string w;
  unsigned rest = mask;
  for (const auto &c : classes) {
    unsigned bit = vis_getclassbit(c.first);
    if (!(mask & bit)) continue;
    w += (w.empty() ? "" : ",") + std::string(c.second);
    rest &= ~bit;
  }
  if (rest || w.empty()) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", mask);
    return hex;
  }
  return w;
}

// menuquoted: the text in double quotes, a tab as \t and a backslash as \\; "-" for none.
inline std::string menuquoted(const char *text) {
  if (!text) return "-";
  std::string q = "\"";
  for (const char *p = text; *p; ++p)
    q += *p == '\t' ? std::string("\\t") : *p == '\\' ? std::string("\\\\") : std::string(1, *p);
  return q + "\"";
}

}  // namespace vistest
