// Fuzz target of the placement names: any text as the last name of sed_nextname (both modes),
// as an attribute name (sed_isattrname and the attribute program's command string), and as a tap
// name range. Outputs stay within 40 or 200 bytes; the command string reads back, by the command
// string rules of the interpreter (a quoted item ends at its unescaped quote, "\" before the
// quote escapes it), as the program "attrset" and exactly two texts, the second the name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sed_autoname.h"
#include "sed_bustapcmd.h"
#include "sed_placecmd.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The items of a command string: the program (up to the first ":"), then one entry per item;
// quoted items give their text, others their raw bytes prefixed by "#".
std::vector<std::string> scan(const char *s) {
  std::vector<std::string> items;
  std::string prog;
  while (*s && *s != ':') prog += *s++;
  items.push_back(prog);
  while (*s == ':') {
    ++s;
    if (!*s) break;
    if (*s == '\'' || *s == '"') {
      const char q = *s++;
      std::string t;
      for (; *s && *s != q; ++s) {
        if (*s == '\\' && s[1] == q) ++s;
        t += *s;
      }
      items.push_back(t);
      if (*s) ++s;
    } else {
      std::string raw = "#";
      while (*s && *s != ':') raw += *s++;
      items.push_back(raw);
    }
    while (*s && *s != ':') ++s;
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();
  for (int mode : {0, 1}) {
    char out[SED_TEXTLEN + 8];
    std::memset(out, 0x5a, sizeof out);
    out[0] = 0;
    if (sed_nextname(out, text.c_str(), mode) == 0)
      check(std::strlen(out) <= size_t(mode ? SED_NAMELEN : SED_TEXTLEN));
    check(out[SED_TEXTLEN + 1] == 0x5a);
  }
  const int attr = sed_isattrname(text.c_str());
  check(attr == 0 || attr == 1);
  char cmd[2 * SED_TEXTLEN + 64];
  const std::string name = text.substr(0, SED_NAMELEN);
  const size_t n = sed_attrsetcmd(cmd, sizeof cmd, name.c_str());
  check(n == std::strlen(cmd));
  const std::vector<std::string> items = scan(cmd);
  check(items.size() == 3);
  check(items[0] == "attrset" && items[1] == "?last");
  // A name ending in "\" escapes the closing quote: its text then ends with "'" in its place.
  if (name.empty() || name.back() != '\\')
    check(items[2] == name);
  else
    check(items[2] == name.substr(0, name.size() - 1) + "'");
  SedTapRange r;
  if (sed_taprange(text.c_str(), &r) == 0) {
    int nums[8];
    const int count = sed_tapcount(r, nums, 8);
    check(count >= 1);
    for (int k = 0; k < count && k < 8; ++k) {
      char tap[SED_NAMELEN + 8];
      std::memset(tap, 0x5a, sizeof tap);
      sed_tapname(tap, r, nums[k]);
      check(std::strlen(tap) <= size_t(SED_NAMELEN) && tap[SED_NAMELEN + 1] == 0x5a);
    }
  }
  return 0;
}
