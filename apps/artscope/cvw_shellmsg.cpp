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
    {CVW_M_LAYER, "CVLAYER", "Lage waehlen!"},
    {CVW_M_LAYLINES, "CVLAYLINES", "Lage fuer liniengezogene Strukturen waehlen!"},
    {CVW_M_LAYFLASH, "CVLAYFLASH", "Lage fuer geblitzte Strukturen waehlen!"},
    {CVW_M_OUTLAYER, "CVOUTLAYER", "Ausgabelage waehlen!"},
    {CVW_M_GBNAME, "CVGBNAME", "Gerber Datei Name ? "},
    {CVW_M_WRITEFAIL, "CVWRITEFAIL", "Schreiben der ASCII-Datei '%s' fehlgeschlagen!"},
    {CVW_M_GBWRITTEN, "CVGBWRITTEN", "Gerberdaten nach '%s' geschrieben."},
    {CVW_M_APTNAME, "CVAPTNAME", "Gerber Blendentabelle Name ? "},
    {CVW_M_DRILLFMT, "CVDRILLFMT", "Bohrdatenformat waehlen!"},
    {CVW_M_EXCKIND, "CVEXCKIND", "Excellon Ausgabetyp waehlen!"},
    {CVW_M_DRILLNAME, "CVDRILLNAME", "Bohrdaten Datei Name ? "},
    {CVW_M_NODRILL, "CVNODRILL", "Keine Bohrdaten geladen!"},
    {CVW_M_OUTFAIL, "CVOUTFAIL", "Ausgabedatei '%s' Dateischreibfehler!"},
    {CVW_M_ROUTWRITTEN, "CVROUTWRITTEN", "Fraesdaten nach '%s' geschrieben."},
    {CVW_M_DRILLWRITTEN, "CVDRILLWRITTEN", "Bohrdaten nach '%s' geschrieben."},
    {CVW_M_TOOLNAME, "CVTOOLNAME", "Werkzeugtabelle Datei Name ? "},
    {CVW_M_TOOLWRITTEN, "CVTOOLWRITTEN", "Bohrwerkzeugdatei '%s' geschrieben."},
    {CVW_M_BADOUTNAME, "CVBADOUTNAME", "Ungueltiger Ausgabedateiname '%s'!"},
    {CVW_M_SIGPROMPT, "CVSIGPROMPT", "Signallage (1..100/(A)lle) ? "},
    {CVW_M_POWPROMPT, "CVPOWPROMPT", "Versorgungslage (1..12) ? "},
    {CVW_M_DRILLCLASS, "CVDRILLCLASS", "Neue Bohrungsklasse (-,A..Z) (%c) ? "},
    {CVW_M_BADCLASS, "CVBADCLASS", "Ungueltige Bohrungsklassenbezeichnung '%c'!"},
    {CVW_M_GRIDX, "CVGRIDX", "X-Richtung Raster (mm/\") ? "},
    {CVW_M_GRIDY, "CVGRIDY", "Y-Richtung Raster (mm/\") ? "},
    {CVW_M_DSHEAD, "CVDSHEAD", "Line Flash   X-Offs.   Y-Offs. Sp. Datei"},
    {CVW_M_DSPICK, "CVDSPICK", "Datensatz waehlen!"},
    {CVW_M_DSDELASK, "CVDSDELASK", "Datensatz aus dem Speicher loeschen ?"},
    {CVW_M_CLEARASK, "CVCLEARASK", "Alle geladenen Daten aus dem Speicher loeschen ?"},
    {CVW_M_MOVEFROM, "CVMOVEFROM", "Startpunkt der Verschiebung waehlen!"},
    {CVW_M_MOVETO, "CVMOVETO", "Endpunkt der Verschiebung waehlen!"},
    {CVW_M_MODEPROMPT, "CVMODEPROMPT", "Connectivity Modus waehlen!"},
    {CVW_M_BADLINELAY, "CVBADLINELAY", "Ungueltige Lage fuer liniengezogene Strukturen!"},
    {CVW_M_BADFLASHLAY, "CVBADFLASHLAY", "Ungueltige Lage fuer geblitzte Strukturen!"},
    {CVW_M_OVERWRITE, "CVOVERWRITE", "%s '%s' existiert bereits! Ueberschreiben (J/N) ?"},
    {CVW_M_LAYWRITTEN, "CVLAYWRITTEN", "Layout '%s' Datei '%s' geschrieben."},
};
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == CVW_M_COUNT);

char g_text[CVW_M_COUNT][LA_TEXTSIZE];
const char *g_key[CVW_M_COUNT];
bool g_init = false;

void init() {
  if (g_init) return;
  for (const char *&k : g_key) k = nullptr;
  la_slotsfill(kBuiltins, CVW_M_COUNT, g_text, g_key);
  g_init = true;
}

}  // namespace

const char *cvw_shellmsg(int id) {
  assert(id >= 0 && id < CVW_M_COUNT);
  init();
  return g_text[id];
}

int cvw_loadmsgs() {
  init();
  std::vector<LaMsgEntry> t = la_slottable(g_text, g_key, CVW_M_COUNT);
  if (la_loadlang("artsmsg", t.data()) < 0) return -1;
  return la_loadlang("artsmsg", cvw_msgtable());
}
