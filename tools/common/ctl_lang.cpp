// Console tool frame: loading the tool's message set.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_int.h"
#include "la_msg.h"
#include "utl_text.h"

int ctl_loadset(const char *setname, CtlText *table, int count) {
  // The loader merges in one pass over a table sorted by key; the tool's rows keep their order.
  std::vector<LaMsgEntry> entries;
  entries.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    LaMsgEntry e{};
    e.text = table[i].text;
    utl_strncpy(e.key, table[i].key, LA_MAXKEY);
    entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end(),
            [](const LaMsgEntry &a, const LaMsgEntry &b) { return std::strcmp(a.key, b.key) < 0; });
  entries.push_back(LaMsgEntry{});
  return la_loadconsole(setname, entries.data());
}
