// Router control: the pieces of the batch runner (rte_batch.h).
#include "rte_batch.h"

#include <cstring>

int rte_quotearg(const char *text, std::string *out) {
  size_t n = std::strlen(text);
  if (n > 0 && text[n - 1] == '\\') return -1;
  out->assign(1, '\'');
  for (const char *p = text; *p; ++p) {
    if (*p == '\'') *out += '\\';
    *out += *p;
  }
  *out += '\'';
  return 0;
}

int rte_netstatcmd(const char *file, const char *name, std::string *out) {
  std::string f, v;
  if (rte_quotearg(file, &f) != 0 || rte_quotearg(name, &v) != 0) return -1;
  *out = "netstat:sl3:" + f + ":" + v;
  return 0;
}
