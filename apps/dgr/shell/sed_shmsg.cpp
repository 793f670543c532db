// The shell's message slots.
#include "sed_shmsg.h"

#include <cassert>
#include <vector>

#include "la_msg.h"
#include "sed_msg.h"
#include "sed_pickmsg.h"

namespace {

// Keys: capitals, unique within the set (the display's keys have no "SH" prefix).
constexpr LaBuiltin kBuiltins[] = {
    {SED_SH_BADCALL, "SHBADCALL", "Ungueltiger Aufruf!\n"},
    {SED_SH_NOTIMPL, "SHNOTIMPL", "Nicht implementiert!"},
    {SED_SH_NOTSAVED, "SHNOTSAVED", "%s '%s' nicht gesichert! Speichern nach '%s' (J/N/A) ? "},
    {SED_SH_HISTPROMPT, "SHHISTPROMPT", "In Meldungshistorie blaettern (%d/%d)"},
    {SED_SH_MODULE, "SHMODULE", "VUX/DGR"},
    {SED_SH_NOUNDO, "SHNOUNDO", "Keine weiteren Undo-Aktionen verfuegbar!"},
    {SED_SH_NOREDO, "SHNOREDO", "Keine weiteren Redo-Aktionen verfuegbar!"},
    {SED_SH_UNDONN, "SHUNDONN", "Undo %s ausgefuehrt (%d/%d). Naechstes Undo: %s"},
    {SED_SH_UNDON, "SHUNDON", "Undo %s ausgefuehrt (%d/%d)."},
    {SED_SH_UNDOX, "SHUNDOX", "Undo ausgefuehrt (%d/%d). Naechstes Undo: %s"},
    {SED_SH_UNDO, "SHUNDO", "Undo ausgefuehrt (%d/%d)."},
    {SED_SH_REDONN, "SHREDONN", "Redo %s ausgefuehrt (%d/%d). Naechstes Redo: %s"},
    {SED_SH_REDON, "SHREDON", "Redo %s ausgefuehrt (%d/%d)."},
    {SED_SH_REDOX, "SHREDOX", "Redo ausgefuehrt (%d/%d). Naechstes Redo: %s"},
    {SED_SH_REDO, "SHREDO", "Redo ausgefuehrt (%d/%d)."},
    {SED_SH_SYMNOTFOUND, "SHSYMNOTFOUND", "Symbol '%s' nicht gefunden!"},
    {SED_SH_HLPICK, "SHHLPICK", "Netz fuer Highlight/Dehighlight selektieren!"},
    {SED_SH_HLPICKNEXT, "SHHLPICKNEXT", "Netz '%s'. Netz fuer Highlight/Dehighlight selektieren!"},
    {SED_SH_FONTASK, "SHFONTASK", "Zeichensatzname ? "},
};
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == SED_SH_COUNT);

char g_text[SED_SH_COUNT][LA_TEXTSIZE];
const char *g_key[SED_SH_COUNT];
bool g_init = false;

void init() {
  if (g_init) return;
  for (const char *&k : g_key) k = nullptr;
  la_slotsfill(kBuiltins, SED_SH_COUNT, g_text, g_key);
  g_init = true;
}

}  // namespace

const char *sed_shmsg(int id) {
  assert(id >= 0 && id < SED_SH_COUNT);
  init();
  return g_text[id];
}

int sed_shloadmsgs() {
  init();
  std::vector<LaMsgEntry> view = sed_msgslots();
  if (!view.empty() && view.back().text == nullptr) view.pop_back();  // its end slot
  std::vector<LaMsgEntry> pick = sed_pickmsgslots();
  if (!pick.empty() && pick.back().text == nullptr) pick.pop_back();
  view.insert(view.end(), pick.begin(), pick.end());
  std::vector<LaMsgEntry> t = la_slottable(g_text, g_key, SED_SH_COUNT, view);
  return la_loadlang("dgrmsg", t.data());
}

void sed_shmsgreset() {
  g_init = false;
  init();
}
