// The shell's message slots, merged from the message set "atrkmsg".
#include <cassert>
#include <vector>

#include "la_msg.h"
#include "rtp_shell.h"

namespace {

// Keys: at most LA_MAXKEY bytes, capitals, unique.
constexpr LaBuiltin kBuiltins[] = {
    {RTP_M_BADCALL, "SHBADCALL", "Ungueltiger Aufruf!\n"},
    {RTP_M_NOTIMPL, "SHNOTIMPL", "Nicht implementiert!"},
    {RTP_M_NOTSAVED, "SHNOTSAVED", "%s '%s' nicht gesichert! Speichern nach '%s' (J/N/A) ?"},
    {RTP_M_HISTPROMPT, "SHHISTPROMPT", "In Meldungshistorie blaettern (%d/%d)"},
    {RTP_M_READONLY, "SHREADONLY", "%s '%s' ist nur zum Lesen geoeffnet!"},
    {RTP_M_MODULE, "SHMODULE", "VUX/AR"},
    {RTP_M_SAVEWARN, "SHSAVEWARN", "WARNUNG: %s '%s' in '%s' %s"},
    {RTP_M_SAVECHG, "SHSAVECHG", "wurde zwischenzeitlich geaendert! Ueberschreiben (J/N) ?"},
    {RTP_M_SAVED, "SHSAVED", "%s '%s' in Datei '%s' gespeichert."},
    {RTP_M_LOADED, "SHLOADED", "%s '%s' Datei '%s' geladen."},
    {RTP_M_CORNER1, "SHCORNER1", "Bitte erste Ecke platzieren!"},
    {RTP_M_CORNER2, "SHCORNER2", "Bitte zweite Ecke platzieren!"},
    {RTP_M_WINCORNER, "SHWINCORNER", "Bitte Fensterecke platzieren!"},
    {RTP_M_BADWINDOW, "SHBADWINDOW", "Ungueltiges Fenster!"},
    {RTP_M_NOUNDO, "SHNOUNDO", "Keine weiteren Undo-Aktionen verfuegbar!"},
    {RTP_M_NOREDO, "SHNOREDO", "Keine weiteren Redo-Aktionen verfuegbar!"},
    {RTP_M_UNDONN, "SHUNDONN", "Undo %s ausgefuehrt (%d/%d). Naechstes Undo: %s"},
    {RTP_M_UNDON0, "SHUNDON0", "Undo %s ausgefuehrt (%d/%d)."},
    {RTP_M_UNDO0N, "SHUNDO0N", "Undo ausgefuehrt (%d/%d). Naechstes Undo: %s"},
    {RTP_M_UNDO00, "SHUNDO00", "Undo ausgefuehrt (%d/%d)."},
    {RTP_M_REDONN, "SHREDONN", "Redo %s ausgefuehrt (%d/%d). Naechstes Redo: %s"},
    {RTP_M_REDON0, "SHREDON0", "Redo %s ausgefuehrt (%d/%d)."},
    {RTP_M_REDO0N, "SHREDO0N", "Redo ausgefuehrt (%d/%d). Naechstes Redo: %s"},
    {RTP_M_REDO00, "SHREDO00", "Redo ausgefuehrt (%d/%d)."},
    {RTP_M_XINCH, "SHXINCH", "X : %10.4f\""},
    {RTP_M_YINCH, "SHYINCH", "Y : %10.4f\""},
    {RTP_M_XMM, "SHXMM", "X : %10.4fmm"},
    {RTP_M_YMM, "SHYMM", "Y : %10.4fmm"},
    {RTP_M_PARTNAME, "SHPARTNAME", "Bauteilname ? "},
    {RTP_M_MODFAIL, "SHMODFAIL", "Aufruf des Programmmoduls fehlgeschlagen!"},
    {RTP_M_SETTITLE, "SHSETTITLE", "Parametereinstellungen"},
    {RTP_M_PARAMSET, "SHPARAMSET", "Parameter gesetzt."},
    {RTP_M_BADAUTOSAVE, "SHBADAUTOSAVE", "Ungueltiges Autosave Intervall!"},
    {RTP_M_NEWLIB, "SHNEWLIB", "Neue Bibliothek ? "},
    {RTP_M_NETASK, "SHNETASK", "Netzname ? "},
    {RTP_M_NETROUTDIS, "SHNETROUTDIS", "%s (Routing deaktiviert/Unroutes unsichtbar)"},
};
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == RTP_M_COUNT);

char g_text[RTP_M_COUNT][LA_TEXTSIZE];
const char *g_key[RTP_M_COUNT];
bool g_init = false;

void init() {
  if (g_init) return;
  for (const char *&k : g_key) k = nullptr;
  la_slotsfill(kBuiltins, RTP_M_COUNT, g_text, g_key);
  g_init = true;
}

}  // namespace

const char *rtp_msg(int id) {
  assert(id >= 0 && id < RTP_M_COUNT);
  init();
  return g_text[id];
}

int rtp_loadmsgs() {
  init();
  std::vector<LaMsgEntry> t = la_slottable(g_text, g_key, RTP_M_COUNT);
  return la_loadlang("atrkmsg", t.data());
}
