// The shell's message slots.
#include "lyt_msg.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "la_msg.h"

namespace {

// Keys: at most LA_MAXKEY bytes, capitals, unique.
constexpr LaBuiltin kBuiltins[] = {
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
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == LYT_M_COUNT);

char g_text[LYT_M_COUNT][LA_TEXTSIZE];
const char *g_key[LYT_M_COUNT];
bool g_init = false;

void init() {
  if (g_init) return;
  for (const char *&k : g_key) k = nullptr;
  la_slotsfill(kBuiltins, LYT_M_COUNT, g_text, g_key);
  g_init = true;
}

}  // namespace

const char *lyt_msg(int id) {
  assert(id >= 0 && id < LYT_M_COUNT);
  init();
  return g_text[id];
}

int lyt_loadmsgs() {
  init();
  std::vector<LaMsgEntry> t = la_slottable(g_text, g_key, LYT_M_COUNT);
  return la_loadlang("lytmsg", t.data());
}

void lyt_msgreset() {
  g_init = false;
  init();
}
