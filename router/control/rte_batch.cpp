// Router control: the pieces of the batch runner (rte_batch.h).
#include "rte_batch.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The rows must stay in type order without gaps, since rte_stepkind uses the type as the index.
// Types 9 to 11 have no letter, so rte_steptype cannot return them.
const RteStepKind kKinds[] = {
    {0, "Einlesen", "Einlesen", 'e', 0, 0},
    {1, "Vollrouter", "Vollrouter", 'v', 0, 0},
    {2, "Initiallauf", "Initiallauf", 'i', 2, 0},
    {3, "SVP", "SMD-Via vorverlegen", 's', 1, 0},
    {4, "CP", "Kompletter Initiallauf", 'c', 0, 0},
    {5, "Rip-Up", "Rip-Up", 'r', 0, 0},
    {6, "Optimierer (Fertigung)", "Optimierer (Fertigung)", 'o', 1, 0},
    {7, "Laden Parameter", "Laden Steuerung/Strategie", 'l', 0, 1},
    {8, "Single Pass Rip-Up", "Single Pass Rip-Up", 'p', 0, 0},
    {9, "Optimierer (Spread)", "Optimierer (Spread)", 0, 1, 0},
    {10, "Optimierer (Compact)", "Optimierer (Compact)", 0, 1, 0},
    {11, "Laden Netzsichtbarkeiten", "Laden Netzsichtbarkeiten", 0, 0, 1},
};

}  // namespace

const RteStepKind *rte_stepkind(int type) {
  return type >= 0 && type <= 11 ? &kKinds[type] : nullptr;
}

int rte_steptype(char letter) {
  // The cast keeps bytes above 127 from reaching tolower as negative values, which would be
  // undefined behaviour.
  const int c = std::tolower(static_cast<unsigned char>(letter));
  // The test of k.letter keeps a NUL character from matching the rows whose letter is 0; without
  // it the answer would be 9.
  for (const RteStepKind &k : kKinds)
    if (k.letter && k.letter == c) return k.type;
  return -1;
}

// The kind's nints selects the format: n 3 with type 2 and arguments 4 and 1 gives " 3 :
// Initiallauf(4,1)".
std::string rte_batchline(int n, const RteBatchStep &s) {
  const RteStepKind *k = rte_stepkind(s.type);
  char line[96];
  if (!k)
    std::snprintf(line, sizeof line, "%2d : %s", n, "---");
  else if (k->nints == 2)
    std::snprintf(line, sizeof line, "%2d : %s(%d,%d)", n, k->listtext, s.arg1, s.arg2);
  else if (k->nints == 1)
    std::snprintf(line, sizeof line, "%2d : %s(%d)", n, k->listtext, s.arg1);
  else
    std::snprintf(line, sizeof line, "%2d : %s", n, k->listtext);
  return line;
}

// The text it's becomes 'it\'s' and an empty text becomes ''. On -1 out is left untouched.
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

// Both parts are quoted into locals first, so out changes only when both succeed.
int rte_netstatcmd(int list, const char *file, const char *name, std::string *out) {
  std::string f, v;
  if (rte_quotearg(file, &f) != 0 || rte_quotearg(name, &v) != 0) return -1;
  *out = "netstat:sl" + std::to_string(list) + ":" + f + ":" + v;
  return 0;
}
