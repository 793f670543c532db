// The menus of artscope as data: the info panel (51), the menu bar (50), the list popup (52),
// the four side menus (selection menus 1..4 in the slots 100..103), the display popup (99) and
// the popups the commands show (100..130), each entry with its text slot key ("CV<menu>E<i>",
// merged from the message set "artsmsg") and built-in text; the rows the window programs share
// come from the front end (led_menurows.h) under their keys.
//
// Enabling: the one class 500 (loaded photoplot or drill data) is registered; the [data]
// entries carry it and are greyed while nothing is loaded, all others are always enabled.
#include <iterator>

#include "cvw_shell.h"
#include "led_menurows.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menutab.h"

namespace {

constexpr int kClasses[] = {CVW_DATACLASS};
constexpr unsigned C_DATA = VIS_MC_ANY;

constexpr VisMenuItem D(const char *key, const char *text) {
  return {VIS_MI_TEXT, C_DATA, 1, key, text};
}
using ledrows::A;
using ledrows::BLANK;
using ledrows::LINES;

constexpr VisMenuItem kFormats[] = {A("CVST0", "CAM-View %s     ")};
constexpr VisMenuItem kMenu51[] = {BLANK(3)};
constexpr VisMenuItem kMenu50[] = {
    A("CV50E0", "&Bilddarstellung"),
    A("CV50E1", "&Dateiverwaltung"),
    A("CV50E2", "&Parameter"),
    A("CV50E3", "Di&verse"),
};
constexpr VisMenuItem kSide1[] = {
    A("CV1E0", "Bild&neuaufbau"),  A("CV1E1", "&Zoom Uebersicht"),
    A("CV1E2", "Zoom a&lt"),       A("CV1E3", "Zoom &kleiner"),
    A("CV1E4", "Zoom &Fenster"),   A("CV1E5", "Fenster &Mitte"),
    A("CV1E6", "%&Raster/Winkel"), A("CV1E7", "%Farb&palette"),
    A("CV1E8", "Farben la&den"),   A("CV1E9", "Farbenzuordnun&g"),
    A("CV1E10", "%Zei&chenmodus"), A("CV1E11", "Bre&itendarstellung"),
};
constexpr VisMenuItem kSide2[] = {
    A("CV2E0", "&Gerberdaten Laden"),
    D("CV2E1", "Gerberdaten &Ausgabe"),
    A("CV2E2", "%Blenden laden"),
    A("CV2E3", "Ble&nden speichern"),
    A("CV2E4", "%Bo&hrdaten laden"),
    D("CV2E5", "Boh&rdaten Ausgabe"),
    A("CV2E6", "&Werkzeugtabelle laden"),
    D("CV2E7", "%&Layout erzeugen"),
    D("CV2E8", "%L&oeschen Speicher"),
    D("CV2E9", "Bewegen &Datensatz"),
    D("CV2E10", "%Werk&zeugtabelle speichern"),
    A("CV2E11", "%Blendendate&i laden"),
};
constexpr VisMenuItem kSide3[] = {
    A("CV3E0", "Ein&leseoffset"),
    A("CV3E1", "&Via D-Code"),
    A("CV3E2", "Koordinaten &Format"),
    A("CV3E3", "&Blenden aendern"),
    A("CV3E4", "%K&oordinatenanzeige"),
    A("CV3E5", "%Kreis&modus"),
    A("CV3E6", "&Spiegelung"),
    A("CV3E7", "&Trailing/Leading Zeros"),
    A("CV3E8", "E&xtended Gerber"),
    A("CV3E9", "O&ptimierung"),
    A("CV3E10", "&Koordinatenangabe"),
    A("CV3E11", "&Gerberlagenmodus"),
    A("CV3E12", "&Dokumentarlagenmodus"),
};
constexpr VisMenuItem kSide4[] = {
    A("CV4E0", "Programm&ende"),      A("CV4E1", "Haupt&menue"),
    A("CV4E2", "%&Report"),           A("CV4E3", "%Datei&inhalt"),
    A("CV4E4", "%Anwender&funktion"), D("CV4E5", "%&Bohrungen sortieren"),
};
// After the 12 entries of side menu 1.
constexpr VisMenuItem kMenu99[] = {A("CV99E12", "%Keine &Aenderung")};
constexpr VisMenuItem kMenu100[] = {
    LINES,
    A("CV100E1", "%Vers&orgungslage 1"),
    A("CV100E2", "Verso&rgungslage 2"),
    A("CV100E3", "%Andere &Signallage"),
    A("CV100E4", "Andere &Versorgungslage"),
    A("CV100E5", "%A&lle Lagen"),
    A("CV100E6", "&Innenlagen"),
    A("CV100E7", "%&Dokumentarlage"),
    A("CV100E8", "%&Umrandung"),
    A("CV100E9", "%&Abbruch"),
};
constexpr VisMenuItem kMenu105[] = {
    A("CV105E0", "Keine &Aenderung"), A("CV105E1", "%1/&10 Zoll"), A("CV105E2", "1/&20 Zoll"),
    A("CV105E3", "1/&40 Zoll"),       A("CV105E4", "1/&60 Zoll"),  A("CV105E5", "1/&80 Zoll"),
    A("CV105E6", "1/100 Zoll"),       A("CV105E7", "1/120 Zoll"),  A("CV105E8", "1/160 Zoll"),
    A("CV105E9", "1/200 Zoll"),       A("CV105E10", "&mm-Grid"),   A("CV105E11", "Anderes &Grid"),
    A("CV105E12", "&Kein Grid"),
};
constexpr VisMenuItem kMenu108[] = {A("CV108E0", "&D-Code Zuordnung"),
                                    A("CV108E1", "&Lagenzuordnung"), A("CV108E2", "%&Abbruch")};
constexpr VisMenuItem kMenu109[] = {A("CV109E0", "&Flaechendarstellung"),
                                    A("CV109E1", "&Randdarstellung"), A("CV109E2", "%&Abbruch")};
constexpr VisMenuItem kMenu113[] = {
    A("CV113E0", "Gerber 2.&3 Inch"),    A("CV113E1", "Gerber 2.&4 Inch"),
    A("CV113E2", "Gerber 2.&5 Inch"),    A("CV113E3", "Gerber 2.&6 Inch"),
    A("CV113E4", "Gerber 3.3 Metrisch"), A("CV113E5", "Gerber 3.4 Metrisch"),
    A("CV113E6", "Gerber 3.5 Metrisch"), A("CV113E7", "Gerber 3.6 Metrisch"),
    A("CV113E8", "Anderes &Format"),     A("CV113E9", "%&Abbruch"),
};
constexpr VisMenuItem kMenu114[] = {A("CV114E0", "Beliebige &Boegen"),
                                    A("CV114E1", "Max. &Viertelkreise"), A("CV114E2", "%&Abbruch")};
constexpr VisMenuItem kMenu115[] = {
    A("CV115E0", "&Layout"),           A("CV115E1", "&Bauteil"),
    A("CV115E2", "Pad&stack"),         A("CV115E3", "Pa&d"),
    A("CV115E4", "%&Netzliste"),       A("CV115E5", "%&Farben"),
    A("CV115E6", "%Blenden&tabellen"), A("CV115E7", "%&Abbruch"),
};
constexpr VisMenuItem kMenu116[] = {
    A("CV116E0", "Spiegeln au&s"),
    A("CV116E1", "Spiegeln an &X-Achse"),
    A("CV116E2", "Spiegeln an &Y-Achse"),
    A("CV116E3", "Spiegeln an &Ursprung"),
    A("CV116E4", "%&Abbruch"),
};
constexpr VisMenuItem kMenu118[] = {A("CV118E0", "&Trailing Zeros"), A("CV118E1", "&Leading Zeros"),
                                    A("CV118E2", "%&Abbruch")};
constexpr VisMenuItem kMenu119[] = {A("CV119E0", "&Sieb && Meyer"), A("CV119E1", "&Excellon"),
                                    A("CV119E2", "%&Abbruch")};
constexpr VisMenuItem kMenu120[] = {A("CV120E0", "&Bohrdaten"), A("CV120E1", "&Fraesdaten"),
                                    A("CV120E2", "%&Abbruch")};
constexpr VisMenuItem kMenu121[] = {A("CV121E0", "&Platzierung"), A("CV121E1", "&Connectivity"),
                                    A("CV121E2", "%&Abbruch")};
constexpr VisMenuItem kMenu123[] = {A("CV123E0", "Extended Gerber a&us"),
                                    A("CV123E1", "E&xtended Gerber ein"),
                                    A("CV123E2", "%&Abbruch")};
constexpr VisMenuItem kMenu124[] = {A("CV124E0", "Optimieru&ng aus"),
                                    A("CV124E1", "&Optimierung ein"), A("CV124E2", "%&Abbruch")};
constexpr VisMenuItem kMenu125[] = {
    A("CV125E0", "Keine &Aenderung"), A("CV125E1", "%0.05  mm"),      A("CV125E2", "0.1   mm"),
    A("CV125E3", "0.125 mm"),         A("CV125E4", "0.25  mm"),       A("CV125E5", "0.5   mm"),
    A("CV125E6", "0.625 mm"),         A("CV125E7", "1.0   mm"),       A("CV125E8", "1.25  mm"),
    A("CV125E9", "2.0   mm"),         A("CV125E10", "2.5   mm"),      A("CV125E11", "10.0  mm"),
    A("CV125E12", "&Inch-Grid"),      A("CV125E13", "Anderes &Grid"), A("CV125E14", "&Kein Grid"),
};
constexpr VisMenuItem kMenu126[] = {
    A("CV126E0", "A&bsolut-Koordinaten"), A("CV126E1", "&Inkremental-Koordinaten"),
    A("CV126E2", "Inkremental-Koordinaten &ohne Reset"), A("CV126E3", "%&Abbruch")};
constexpr VisMenuItem kMenu127[] = {A("CV127E0", "A&lles"), A("CV127E1", "&Datensatz"),
                                    A("CV127E2", "%&Abbruch")};
constexpr VisMenuItem kMenu128[] = {A("CV128E0", "Flashes && Lines &gemeinsam"),
                                    A("CV128E1", "Flashes && Lines ge&trennt"),
                                    A("CV128E2", "%&Abbruch")};
constexpr VisMenuItem kMenu129[] = {A("CV129E0", "Flashes als Dokumentar&linie"),
                                    A("CV129E1", "Flashes als Dokumentar&flaeche"),
                                    A("CV129E2", "%&Abbruch")};

constexpr int POPUP = 2;

#define OWN(items) items, int(std::size(items))
#define SHARED(rows) rows.items, rows.count

// The order of definition: info panel, menu bar, side menus, then the popups.
constexpr VisMenuDef kDefs[] = {
    {51, 0, 0, 0, OWN(kMenu51)},
    {50, 1, 0, 0, OWN(kMenu50)},
    {1, 100, 0, 0, OWN(kSide1)},
    {2, 101, 0, 0, OWN(kSide2)},
    {3, 102, 0, 0, OWN(kSide3)},
    {4, 103, 0, 0, OWN(kSide4)},
    {99, POPUP, 1, 12, OWN(kMenu99)},
    {100, POPUP, 0, 0, OWN(kMenu100)},
    {105, POPUP, 0, 0, OWN(kMenu105)},
    {108, POPUP, 0, 0, OWN(kMenu108)},
    {109, POPUP, 0, 0, OWN(kMenu109)},
    {112, POPUP, 0, 0, SHARED(led_menuunits())},
    {113, POPUP, 0, 0, OWN(kMenu113)},
    {114, POPUP, 0, 0, OWN(kMenu114)},
    {115, POPUP, 0, 0, OWN(kMenu115)},
    {116, POPUP, 0, 0, OWN(kMenu116)},
    {117, POPUP, 0, 0, SHARED(rtp_menujump())},
    {118, POPUP, 0, 0, OWN(kMenu118)},
    {119, POPUP, 0, 0, OWN(kMenu119)},
    {120, POPUP, 0, 0, OWN(kMenu120)},
    {121, POPUP, 0, 0, OWN(kMenu121)},
    {122, POPUP, 0, 0, SHARED(rtp_menugridlock())},
    {123, POPUP, 0, 0, OWN(kMenu123)},
    {124, POPUP, 0, 0, OWN(kMenu124)},
    {125, POPUP, 0, 0, OWN(kMenu125)},
    {126, POPUP, 0, 0, OWN(kMenu126)},
    {127, POPUP, 0, 0, OWN(kMenu127)},
    {128, POPUP, 0, 0, OWN(kMenu128)},
    {129, POPUP, 0, 0, OWN(kMenu129)},
    {130, POPUP, 0, 0, SHARED(cmp_menuangle())},
};

#undef OWN
#undef SHARED

void usetable() {
  static const VisMenuTable t = led_menutable(kDefs, kFormats, "artsmsg", kClasses, 0);
  led_usemenutable(t);
}

}  // namespace

const VisMenuDef *cvw_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

int cvw_menubar() {
  usetable();
  return led_menubarbuild(cvw_shell().classbits, cvw_shellmsg(CVW_M_INFO1));
}
