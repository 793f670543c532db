// The shell's message slots, merged from the message set "artsmsg" (the data library's slots
// from the same set).
#include <cassert>
#include <vector>

#include "cvw_host.h"
#include "cvw_shell.h"
#include "la_msg.h"

namespace {

// Keys: at most LA_MAXKEY bytes, capitals, unique.
constexpr LaBuiltin kBuiltins[] = {
    {CVW_M_BADCALL, "CVBADCALL", "Ungueltiger Aufruf!\n"},
    {CVW_M_NOTIMPL, "CVNOTIMPL", "Nicht implementiert!"},
    {CVW_M_HISTPROMPT, "CVHISTPROMPT", "In Meldungshistorie blaettern (%d/%d)"},
    {CVW_M_MODULE, "CVMODULE", "VUX/CV"},
    {CVW_M_QUIT, "CVQUIT", "Programm beenden ?"},
    {CVW_M_QUITSHELL, "CVQUITSHELL", "Programm beenden und ins Hauptmenu wechseln ?"},
    {CVW_M_MODFAIL, "CVMODFAIL", "Aufruf des Programmmoduls fehlgeschlagen!"},
    {CVW_M_INFO1, "CVINFO1", "Photoplot- und Bohrdaten"},
    {CVW_M_VIAPROMPT, "CVVIAPROMPT", "Via D-Code Nummer (10-999) ? "},
    {CVW_M_XOFFSET, "CVXOFFSET", "X-Offset (%s mm) ? "},
    {CVW_M_YOFFSET, "CVYOFFSET", "Y-Offset (%s mm) ? "},
    {CVW_M_PLOTLEN, "CVPLOTLEN", "Laenge einer Plottereinheit (%smm) ? "},
    {CVW_M_THERMISO, "CVTHERMISO", "Breite der Waermefallenisolation (%smm) ? "},
    {CVW_M_BADNUM, "CVBADNUM", "Ungueltiger numerischer Wert!"},
};
// init() passes CVW_M_COUNT as the table's length, so a new id without a built-in text must stop
// the build. Only the number of entries is checked, not which ids they carry.
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == CVW_M_COUNT);

char g_text[CVW_M_COUNT][LA_TEXTSIZE];
const char *g_key[CVW_M_COUNT];
bool g_init = false;

// Fills the slots with the built-in texts once; a second fill would overwrite texts loaded since
// by cvw_loadmsgs.
void init() {
  if (g_init) return;
  for (const char *&k : g_key) k = nullptr;
  la_slotsfill(kBuiltins, CVW_M_COUNT, g_text, g_key);
  g_init = true;
}

}  // namespace

// Works before any message set is loaded, giving the built-in text. The pointer refers to the
// static slot, so the caller must not free it.
const char *cvw_shellmsg(int id) {
  assert(id >= 0 && id < CVW_M_COUNT);
  init();
  return g_text[id];
}

// The slots must be filled before the table is built over them. If loading the shell's own texts
// fails, the data library's are not tried.
int cvw_loadmsgs() {
  init();
  std::vector<LaMsgEntry> t = la_slottable(g_text, g_key, CVW_M_COUNT);
  if (la_loadlang("artsmsg", t.data()) < 0) return -1;
  return la_loadlang("artsmsg", cvw_msgtable());
}
