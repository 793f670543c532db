// The shell's message slots.
#include "lyt_msg.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "la_msg.h"

namespace {

struct Builtin {
  int id;
  const char *key;  // at most LA_MAXKEY bytes, capitals, unique
  const char *text;
};

constexpr Builtin kBuiltins[] = {
    {LYT_M_BADCALL, "SHBADCALL", "Ungueltiger Aufruf!\n"},
    {LYT_M_NOTIMPL, "SHNOTIMPL", "Nicht implementiert!"},
    {LYT_M_CREATELAY, "SHCREATELAY", "Kein Layout '%s' in '%s'. Layout erzeugen (J/N) ?"},
    {LYT_M_NOTSAVED, "SHNOTSAVED", "%s '%s' nicht gesichert! Speichern nach '%s' (J/N/A) ?"},
    {LYT_M_PARTNOTFND, "SHPARTNOTFND", "Bauteil '%s' nicht gefunden!"},
    {LYT_M_HISTPROMPT, "SHHISTPROMPT", "In Meldungshistorie blaettern (%d/%d)"},
    {LYT_M_READONLY, "SHREADONLY", "%s '%s' ist nur zum Lesen geoeffnet!"},
    {LYT_M_MODULE, "SHMODULE", "VUX/LYT"},
    {LYT_M_ELEMNAME, "SHELEMNAME", "Elementname ? "},
};
// Checks only the number of rows; init() also relies on the ids being distinct and below
// LYT_M_COUNT.
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == LYT_M_COUNT);

// Indexed by message id, not by table row. lyt_msg() returns pointers into this array, so a later
// change to a slot shows through them.
char g_text[LYT_M_COUNT][LA_TEXTSIZE];
bool g_init = false;

void init() {
  if (g_init) return;
  for (const Builtin &b : kBuiltins) {
    assert(std::strlen(b.text) <= LA_MAXTEXT && std::strlen(b.key) <= LA_MAXKEY);
    std::snprintf(g_text[b.id], LA_TEXTSIZE, "%s", b.text);
  }
  g_init = true;
}

}  // namespace

const char *lyt_msg(int id) {
  assert(id >= 0 && id < LYT_M_COUNT);
  init();
  return g_text[id];
}

int lyt_loadmsgs() {
  // Must come first: it sets g_init, so a later lyt_msg() cannot copy the built-in texts over the
  // slots again.
  init();
  std::vector<LaMsgEntry> t;
  for (const Builtin &b : kBuiltins) {
    LaMsgEntry e{};
    e.text = g_text[b.id];
    std::snprintf(e.key, sizeof e.key, "%s", b.key);
    t.push_back(e);
  }
  // Byte order of the keys, so SHCREATELAY precedes SHNOTIMPL. The empty end entry is appended
  // afterwards because its empty key would sort to the front.
  std::sort(t.begin(), t.end(),
            [](const LaMsgEntry &a, const LaMsgEntry &b) { return std::strcmp(a.key, b.key) < 0; });
  t.push_back(LaMsgEntry{});
  return la_loadlang("lytmsg", t.data());
}

void lyt_msgreset() {
  // Without clearing the flag, init() would return at once and leave the slots as they are.
  g_init = false;
  init();
}
