// The pick layer's slots of dgr's message table.
#include "sed_pickmsg.h"

#include <cassert>
#include <iterator>

namespace {

// clang-format off
const LaBuiltin kBuiltins[] = {
    {SED_PM_CHOOSE, "PKCHOOSE", "%d/%d. %s <Return>/LMB OK, <Leertaste>/Mausrad Weiter."},
    {SED_PM_MARKER, "PKMARKER", "Marker Makro '%s'."},
    {SED_PM_SYMBOL, "PKSYMBOL", "Symbol '%s' Makro '%s'."},
    {SED_PM_NETAREA, "PKNETAREA", "Netz-/Bauteilbereich"},
    {SED_PM_NAMEVAL, "PKNAMEVAL", "%s '%s'"},
    {SED_PM_COMMENT, "PKCOMMENT", "Kommentartext '%s'."},
    {SED_PM_TEXT, "PKTEXT", "Text '%s'."},
    {SED_PM_BUSTAP, "PKBUSTAP", "Bustap '%s'."},
    {SED_PM_BUSCON, "PKBUSCON", "Busverbindung '%s'."},
    {SED_PM_CON, "PKCON", "Verbindung '%s'."},
    {SED_PM_POLY0, "PKPOLY0", "Grafiklinie"},
    {SED_PM_POLY1, "PKPOLY1", "Grafikflaeche"},
    {SED_PM_POLY4, "PKPOLY4", "Kontaktbereich"},
    {SED_PM_POLY5, "PKPOLY5", "Punktlinie"},
    {SED_PM_POLY17, "PKPOLY17", "Selektionsbereich"},
    {SED_PM_POLYX, "PKPOLYX", "Unbekannter Flaechentyp"},
    {SED_PM_FIXED, "PKFIXED", "fixiert"},
    {SED_PM_ANCHORED, "PKANCHORED", "verankert"},
    {SED_PM_FIXANCH, "PKFIXANCH", "fixiert/verankert"},
    {SED_PM_INX, "INPX", "X : %10.4fmm"},
    {SED_PM_INY, "INPY", "Y : %10.4fmm"},
    {SED_PM_INXI, "INPXI", "X : %10.4f\""},
    {SED_PM_INYI, "INPYI", "Y : %10.4f\""},
    {SED_PM_WSASK, "INPWSASK", "Arbeitsbereich ueberschritten. Dynamische Elementgrenzen ?"},
    {SED_PM_ANGLEEND, "INPANGLEEND", "Winkelendpunkt platzieren!"},
    {SED_PM_TPIN, "TIPPIN", "Pin "},
    {SED_PM_TNET, "TIPNET", "Netz: "},
    {SED_PM_TBUSTAP, "TIPBUSTAP", "Bustap "},
    {SED_PM_TMACRO, "TIPMACRO", "Makro: "},
    {SED_PM_TBUS, "TIPBUS", "Bus "},
    {SED_PM_TCON, "TIPCON", "Verbindung "},
    {SED_PM_TSEE, "TIPSEE", "siehe auch "},
    {SED_PM_TPORT, "TIPPORT", "Modulport "},
    {SED_PM_TLABEL, "TIPLABEL", "Label "},
    {SED_PM_TSYMBOL, "TIPSYMBOL", "Symbol "},
    {SED_PM_TTEXT, "TIPTEXT", "Text "},
    {SED_PM_TCOMMENT, "TIPCOMMENT", "Kommentar"},
    {SED_PM_TSTANDARD, "TIPSTANDARD", "Standard"},
    {SED_PM_PENWIDTH, "TIPPENWIDTH", "Plotstiftbreite"},
    {SED_PM_ALIGN + 0, "ALIGNL", "linksbuendig"},
    {SED_PM_ALIGN + 1, "ALIGNCW", "zentriert Breite"},
    {SED_PM_ALIGN + 2, "ALIGNCH", "zentriert Hoehe"},
    {SED_PM_ALIGN + 3, "ALIGNCWH", "zentriert Breite+Hoehe"},
    {SED_PM_ALIGN + 4, "ALIGNR", "rechtsbuendig"},
    {SED_PM_ALIGN + 5, "ALIGNRCH", "rechtsbuendig, zentriert Hoehe"},
    {SED_PM_JABSX, "JMPABSX", "Abs. X Koordinate (mm/\") ? "},
    {SED_PM_JABSY, "JMPABSY", "Abs. Y Koordinate (mm/\") ? "},
    {SED_PM_JRELX, "JMPRELX", "Rel. X Koordinate (mm/\") ? "},
    {SED_PM_JRELY, "JMPRELY", "Rel. Y Koordinate (mm/\") ? "},
    {SED_PM_JABSR, "JMPABSR", "Abs. Polarkoord. Radius (mm/\") ? "},
    {SED_PM_JRELR, "JMPRELR", "Rel. Polarkoord. Radius (mm/\") ? "},
    {SED_PM_JABSA, "JMPABSA", "Abs. Polarkoord. Winkel (Deg./(R)ad.) ? "},
    {SED_PM_JRELA, "JMPRELA", "Rel. Polarkoord. Winkel (Deg./(R)ad.) ? "},
    {SED_PM_JOUT, "JMPOUT", "Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?"},
    {SED_PM_TURNQ, "TURNQ", "Drehwinkel (Deg./(R)ad.) ? "},
    {SED_PM_ANCHQ, "ANCHQ", "Verankerte Elemente deselektieren und nicht mitbewegen ?"},
    {SED_PM_ANCHDESEL, "ANCHDESEL", "%d verankerte(s) Element(e) deselektiert!"},
    {SED_PM_CDABS, "CDABS", "Sprung absolut"},
    {SED_PM_CDREL, "CDREL", "Sprung relativ"},
    {SED_PM_CDX, "CDX", "X :"},
    {SED_PM_CDY, "CDY", "Y :"},
    {SED_PM_CDXREL, "CDXREL", "X-Offset :"},
    {SED_PM_CDYREL, "CDYREL", "Y-Offset :"},
    {SED_PM_CDPOLAR, "CDPOLAR", "Polarkoordinaten"},
    {SED_PM_CDLOOP, "CDLOOP", "Schleife"},
    {SED_PM_CDRADIUS, "CDRADIUS", "Radius :"},
    {SED_PM_CDANGLE, "CDANGLE", "Winkel :"},
    {SED_PM_CDXCENTRE, "CDXCENTRE", "X-Mitte :"},
    {SED_PM_CDYCENTRE, "CDYCENTRE", "Y-Mitte :"},
    {SED_PM_CDPICK, "CDPICK", "Pick Mitte"},
    {SED_PM_CDPICKASK, "CDPICKASK", "Mittelpunkt fuer Polarkoordinaten selektieren!"},
    // 201 symbol
    {SED_PM_INFO + 0, "INFSYMH", "Symbol (%s):"},
    {SED_PM_INFO + 1, "INFSYM", "Symbol :"},
    {SED_PM_INFO + 2, "INFSYM1", "Symbol.: %s"},
    {SED_PM_INFO + 3, "INFSYM2", "Bauteil: %s"},
    {SED_PM_INFO + 4, "INFSYM3", "Makro..: %s"},
    {SED_PM_INFO + 5, "INFSYM4", "Log.Bib: %s"},
    {SED_PM_INFO + 6, "INFSYM5", "Winkel.: %s"},
    {SED_PM_INFO + 7, "INFSYM6", "Pinname: %s"},
    {SED_PM_INFO + 8, "INFSYM7", "Pinmac.: %s"},
    {SED_PM_INFO + 9, "INFSYM8", "Lay.Pin: %s"},
    {SED_PM_INFO + 10, "INFSYM9", "Netz...: %s"},
    // 202 connection
    {SED_PM_INFO + 11, "INFCONH", "Verbindung (%s) :"},
    {SED_PM_INFO + 12, "INFCON", "Verbindung :"},
    {SED_PM_INFO + 13, "INFCON1", "Netz...: %s"},
    {SED_PM_INFO + 14, "INFCON2", "Typ....: %s"},
    // 203 text
    {SED_PM_INFO + 15, "INFTXTH", "Text (%s) :"},
    {SED_PM_INFO + 16, "INFTXT", "Text :"},
    {SED_PM_INFO + 17, "INFTXT1", "Text....: %s"},
    {SED_PM_INFO + 18, "INFTXT2", "Winkel..: %s"},
    {SED_PM_INFO + 19, "INFTXT3", "Hoehe...: %s"},
    {SED_PM_INFO + 20, "INFTXT4", "Stiftbr.: %s"},
    {SED_PM_INFO + 21, "INFTXT5", "Typ.....: %s"},
    {SED_PM_INFO + 22, "INFTXT6", "Orient..: %s"},
    // 204 area
    {SED_PM_INFO + 23, "INFAREAH", "Flaeche (%s):"},
    {SED_PM_INFO + 24, "INFAREA", "Flaeche :"},
    {SED_PM_INFO + 25, "INFAREA1", "Typ.....: %s"},
    {SED_PM_INFO + 26, "INFAREA2", "Netztyp.: %s"},
    {SED_PM_INFO + 27, "INFAREA3", "Stiftbr.: %s"},
    // 205 label
    {SED_PM_INFO + 28, "INFLABH", "Label (%s):"},
    {SED_PM_INFO + 29, "INFLAB", "Label :"},
    {SED_PM_INFO + 30, "INFLAB1", "Label..: %s"},
    {SED_PM_INFO + 31, "INFLAB2", "Makro..: %s"},
    {SED_PM_INFO + 32, "INFLAB3", "Winkel.: %s"},
    {SED_PM_INFO + 33, "INFLAB4", "Netz...: %s"},
    // 206 bus tap
    {SED_PM_INFO + 34, "INFTAPH", "Bustap (%s):"},
    {SED_PM_INFO + 35, "INFTAP", "Bustap :"},
    {SED_PM_INFO + 36, "INFTAP1", "Bustap.: %s"},
    {SED_PM_INFO + 37, "INFTAP2", "Makro..: %s"},
    {SED_PM_INFO + 38, "INFTAP3", "Netz...: %s"},
    // 207 module port
    {SED_PM_INFO + 39, "INFPORTH", "Modulport (%s):"},
    {SED_PM_INFO + 40, "INFPORT", "Modulport :"},
    {SED_PM_INFO + 41, "INFPORT1", "Modulport: %s"},
    {SED_PM_INFO + 42, "INFPORT2", "Makro....: %s"},
    {SED_PM_INFO + 43, "INFPORT3", "Winkel...: %s"},
    {SED_PM_INFO + 44, "INFPORT4", "Netz.....: %s"},
};
// clang-format on
static_assert(std::size(kBuiltins) == SED_PM_COUNT, "one built-in text per message slot");

char g_text[SED_PM_COUNT][LA_TEXTSIZE];
const char *g_key[SED_PM_COUNT];
bool g_init = false;

void init() {
  if (g_init) return;
  g_init = true;
  la_slotsfill(kBuiltins, SED_PM_COUNT, g_text, g_key);
}

}  // namespace

const char *sed_pickmsg(int id) {
  init();
  assert(id >= 0 && id < SED_PM_COUNT);
  return g_text[id];
}

std::vector<LaMsgEntry> sed_pickmsgslots() {
  init();
  return la_slottable(g_text, g_key, SED_PM_COUNT);
}

void sed_pickmsgreset() {
  g_init = false;
  for (const char *&k : g_key) k = nullptr;
  init();
}
