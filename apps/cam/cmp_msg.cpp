// The shell's message slots, merged from the message set "cammsg".
#include <cassert>
#include <vector>

#include "cmp_shell.h"
#include "la_msg.h"

namespace {

// Keys: at most LA_MAXKEY bytes, capitals, unique.
constexpr LaBuiltin kBuiltins[] = {
    {CMP_M_BADCALL, "CMBADCALL", "Ungueltiger Aufruf!\n"},
    {CMP_M_NOTIMPL, "CMNOTIMPL", "Nicht implementiert!"},
    {CMP_M_HISTPROMPT, "CMHISTPROMPT", "In Meldungshistorie blaettern (%d/%d)"},
    {CMP_M_MODULE, "CMMODULE", "VUX/CAM"},
    {CMP_M_QUIT, "CMQUIT", "Programm beenden ?"},
    {CMP_M_ERRCOUNT, "CMERRCOUNT", "Fehler : %d"},
    {CMP_M_CLEARED, "CMCLEARED", "Alle Fehlermarkierungen wurden geloescht."},
    {CMP_M_MODFAIL, "CMMODFAIL", "Aufruf des Programmmoduls fehlgeschlagen!"},
    {CMP_M_INFO2, "CMINFO2", "Fertigungsdaten"},
    {CMP_M_PENPROMPT, "CMPENPROMPT", "Plotter Stiftnummer (1..99) ? "},
    {CMP_M_POWMULTI, "CMPOWMULTI", "Simultanplot mehrerer Versorgungslagen nicht moeglich!"},
    {CMP_M_POWNONET, "CMPOWNONET", "Selektierte Versorgungslage ist keinem Netz zugewiesen!"},
    {CMP_M_APTOVER, "CMAPTOVER", "Gerber Blendentabelle Ueberlauf (%d>%d)!"},
    {CMP_M_APTLOADED, "CMAPTLOADED", "Gerber Blendentabelle '%s' geladen."},
    {CMP_M_APTSAVED, "CMAPTSAVED", "Gerber Blendentabelle unter '%s' gespeichert."},
    {CMP_M_APTDELASK, "CMAPTDELASK", "Gerber Blendentabelle '%s' loeschen ?"},
    {CMP_M_APTDELETED, "CMAPTDELETED", "Gerber Blendentabelle '%s' geloescht."},
    {CMP_M_APTNAME, "CMAPTNAME", "Gerber Blendentabelle Name ? "},
    {CMP_M_APTDIRHEAD, "CMAPTDIRHEAD", "Vorhandene Blendentabellen :"},
    {CMP_M_APTDIRTITLE, "CMAPTDIRTITLE", "Blendentabellenverzeichnis"},
    {CMP_M_APTDIREND, "CMAPTDIREND", " - Ende -"},
    {CMP_M_APTLISTHEAD, "CMAPTLISTHEAD", "/* Index D-Code Typ Dimension(en)(mm) Modus */"},
    {CMP_M_APTLISTTITLE, "CMAPTLISTTITLE", "Blendentabelle"},
    {CMP_M_APTEDITHEAD, "CMAPTEDITHEAD", "Blenden ( Nummer : D-Code Typ Groesse Modus ) :"},
    {CMP_M_WINSMALL, "CMWINSMALL", "Window zu klein!"},
    {CMP_M_APTINDEX, "CMAPTINDEX", "Gerber Blende Index (1..%d,+,-) ? "},
    {CMP_M_APTTYPE, "CMAPTTYPE", "Blende (r)und/(q)uad./(t)herm./(s)pez./(a)rea/(-) ? "},
    {CMP_M_APTXLEN, "CMAPTXLEN", "Blende X-Kantenlaenge (%smm) ? "},
    {CMP_M_APTYLEN, "CMAPTYLEN", "Blende Y-Kantenlaenge (%smm) ? "},
    {CMP_M_APTDIAM, "CMAPTDIAM", "Blende Durchmesser/Kantenlaenge (%smm) ? "},
    {CMP_M_APTMODE, "CMAPTMODE", "Zeichenmodus (a)ll/(f)lash/(l)ine ? "},
    {CMP_M_APTDCODE, "CMAPTDCODE", "Gerber D-Code Nummer (10-999) ? "},
    {CMP_M_APTDCODE2, "CMAPTDCODE2", "D-Code ungueltig/benutzt. D-Code (10-999) ? "},
};
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == CMP_M_COUNT);

char g_text[CMP_M_COUNT][LA_TEXTSIZE];
const char *g_key[CMP_M_COUNT];
bool g_init = false;

void init() {
  if (g_init) return;
  for (const char *&k : g_key) k = nullptr;
  la_slotsfill(kBuiltins, CMP_M_COUNT, g_text, g_key);
  g_init = true;
}

}  // namespace

const char *cmp_msg(int id) {
  assert(id >= 0 && id < CMP_M_COUNT);
  init();
  return g_text[id];
}

int cmp_loadmsgs() {
  init();
  std::vector<LaMsgEntry> t = la_slottable(g_text, g_key, CMP_M_COUNT);
  return la_loadlang("cammsg", t.data());
}
