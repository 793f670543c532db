// The net name formatter of messages and tooltips.
#include <cstdio>
#include <cstring>

#include "sed_net.h"

// Joins the global names (scope -1) that carry num with commas, in table order, and prints them
// through format, or a fixed placeholder when none match.
void sed_netnames(char *out, int size, const char *format, int num, int generated) {
  constexpr int kMax = 60;
  char names[kMax + 1] = "";
  int len = 0;
  for (int k = 0; k < sed_netnamecount(); k++) {
    const SedNetName *e = sed_netnameat(k);
    if (!e || e->number != num || num < 0 || e->scope != -1 || !e->name[0]) continue;
    if (!generated && (e->gen >= 0 || e->name[0] == '@')) continue;
    int n = static_cast<int>(std::strlen(e->name)) + (len ? 1 : 0);
    // Skips the whole name, so a shorter one further on may still fit.
    if (len + n > kMax) continue;
    std::snprintf(names + len, sizeof names - size_t(len), "%s%s", len ? "," : "", e->name);
    len += n;
  }
  if (size <= 0) return;
  std::snprintf(out, size_t(size), format, len ? names : "-unbenannt-");
}
