// The menus of cam as data: the info panel (51, '3'), the menu bar (50, '2'), the list popup (52,
// '4'), the six pull-downs (selection menus 100..105), the display popup ('c') and the popups
// the commands show ('d' .. '~'), each entry with its text slot key ("CM<menu>E<i>", merged from
// the message set "cammsg") and built-in text; the rows the window programs share come from the
// front end (led_menurows.h) under their keys.
//
// Enabling: the classes 100 layout, 101 part, 102 padstack, 103 pad are registered in this
// order; "element" entries (mask 0x7fffffff) carry every class, the others are always enabled.
#include <iterator>

#include "cmp_shell.h"
#include "led_menurows.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menutab.h"
#include "vis_svc.h"

namespace {

constexpr int kClasses[] = {100, 101, 102, 103};
constexpr unsigned C_ELEM = VIS_MC_ANY;

constexpr VisMenuItem T(unsigned cond, const char *key, const char *text) {
  return {VIS_MI_TEXT, cond, 1, key, text};
}
using ledrows::A;
using ledrows::BLANK;
using ledrows::LINES;

constexpr VisMenuItem kFormats[] = {A("CMST0", "CAM %s          ")};
constexpr VisMenuItem kMenu51[] = {BLANK(3)};
constexpr VisMenuItem kMenu50[] = {
    A("CM50E0", "&Bilddarstellung"), A("CM50E1", "&Kontrollplot"),
    A("CM50E2", "&Gerber Fotoplot"), A("CM50E3", "Bohr+Be&stueckdaten"),
    A("CM50E4", "&Plotparameter"),   A("CM50E5", "Di&verse"),
};
constexpr VisMenuItem kPull1[] = {
    A("CM1E0", "Bild&neuaufbau"),
    T(C_ELEM, "CM1E1", "&Zoom Uebersicht"),
    T(C_ELEM, "CM1E2", "Zoom a&lt"),
    T(C_ELEM, "CM1E3", "Zoom &kleiner"),
    T(C_ELEM, "CM1E4", "Zoom &Fenster"),
    T(C_ELEM, "CM1E5", "Fenster &Mitte"),
    A("CM1E6", "%Eingabe&raster"),
    A("CM1E7", "%Farb&palette"),
    A("CM1E8", "Farben la&den"),
    A("CM1E9", "%Bre&itendarstellung"),
    A("CM1E10", "Linien Plot&vorschau"),
    T(C_ELEM, "CM1E11", "Highlight F&okus ein/aus"),
    T(C_ELEM, "CM1E12", "Loetseitenansicht"),
    T(C_ELEM, "CM1E13", "Farbspeicherung"),
    T(C_ELEM, "CM1E14", "Mincon-Farbe"),
};
constexpr VisMenuItem kPull2[] = {
    A("CM2E0", "Plotausgabe &Kanal"),
    A("CM2E1", "Stift-/Standard&breite"),
    A("CM2E2", "Ge&schwindigkeit"),
    A("CM2E3", "&Massstab"),
    A("CM2E4", "&Fuellmodus HP-GL"),
    T(C_ELEM, "CM2E5", "%Plot &HP-GL Ausgabe"),
    T(C_ELEM, "CM2E6", "&Postscript Ausgabe"),
    T(C_ELEM, "CM2E7", "HP &Laser Ausgabe"),
    T(C_ELEM, "CM2E8", "&DDB-Datei"),
    T(C_ELEM, "CM2E9", "&Generic/Windows Druckausgabe"),
    T(C_ELEM, "CM2E10", "&Zwischenablage"),
    T(C_ELEM, "CM2E11", "%Generic Ausgabe Sk&alierung"),
    T(C_ELEM, "CM2E12", "%Lag&enflaechenstatisik"),
    T(C_ELEM, "CM2E13", "%M&onochrome Bitmap Ausgabe"),
};
constexpr VisMenuItem kPull3[] = {
    A("CM3E0", "Fotoplotter &Kanal"),
    A("CM3E1", "%Blenden &aendern"),
    A("CM3E2", "Blenden aus&geben"),
    A("CM3E3", "Blenden &laden"),
    A("CM3E4", "Blenden &speichern"),
    A("CM3E5", "Blenden l&oeschen"),
    A("CM3E6", "Blendentabellen &Verzeichnis"),
    A("CM3E7", "%Gerber &Format"),
    A("CM3E8", "Standard-L&inienbreite"),
    A("CM3E9", "Gerber Fuell&modus"),
    A("CM3E10", "Gerber Kreis&boegen"),
    A("CM3E11", "&Extended Gerber"),
    T(C_ELEM, "CM3E12", "%&Plot Gerber"),
};
constexpr VisMenuItem kPull4[] = {
    A("CM4E0", "Bandgeraet/Bohrdaten Ausgabe&kanal"),
    A("CM4E1", "W&erkzeugtabelle Ausgabekanal"),
    A("CM4E2", "Werkzeug&toleranz"),
    T(C_ELEM, "CM4E3", "%&Bohrband erstellen"),
    T(C_ELEM, "CM4E4", "&Werkzeugtab. erstellen"),
    T(C_ELEM, "CM4E5", "E&xcellon Bohrdaten"),
    T(C_ELEM, "CM4E6", "%Be&stueckdaten Ausgabe"),
};
constexpr VisMenuItem kPull5[] = {
    A("CM5E0", "&Alle Lagen Modus"),
    A("CM5E1", "&Umrandung Modus"),
    A("CM5E2", "&Symboltoleranz"),
    A("CM5E3", "%V-&WF-Min.-Abstand"),
    A("CM5E4", "V-&IS-Min.-Abstand"),
    A("CM5E5", "V-WF-&Toleranz"),
    A("CM5E6", "V-IS-T&oleranz"),
    A("CM5E7", "&V-Lagen-Umrandung"),
    A("CM5E8", "V-&Lagen-Isolation"),
    A("CM5E9", "%&Passermarken Lage"),
    T(C_ELEM, "CM5E10", "%Plot/CAM &Nullpunkt"),
    A("CM5E11", "Plot/CAM d&rehen"),
    A("CM5E12", "Plot/CAM spie&geln"),
    A("CM5E13", "%V-WF-&Basiswinkel"),
};
constexpr VisMenuItem kPull6[] = {
    A("CM6E0", "Programm&ende"),       A("CM6E1", "Haupt&menue"),
    A("CM6E2", "&Grafikeditor"),       A("CM6E3", "%&Laden"),
    A("CM6E4", "Datei&inhalt"),        A("CM6E5", "%Anwender&funktion"),
    A("CM6E6", "%Hintergrund&raster"), A("CM6E7", "K&oordinatenanzeige"),
    A("CM6E8", "%&Fehler loeschen"),   A("CM6E9", "%Laden &Parameter"),
    A("CM6E10", "Speichern P&aram."),
};
// After the 15 entries of pull-down 1.
constexpr VisMenuItem kMenuC[] = {A("CM99E15", "%Keine &Aenderung")};
constexpr VisMenuItem kMenuD[] = {
    LINES,
    A("CM100E1", "Vers&orgungslage 1"),
    A("CM100E2", "Verso&rgungslage 2"),
    A("CM100E3", "Andere &Signallage"),
    A("CM100E4", "Andere &Versorgungslage"),
    A("CM100E5", "A&lle Lagen"),
    A("CM100E6", "&Innenlagen"),
    A("CM100E7", "&Dokumentarlage"),
    A("CM100E8", "&Umrandung"),
    A("CM100E9", "&Mehrere Lagen"),
    A("CM100E10", "%&Abbruch"),
};
constexpr VisMenuItem kMenuG[] = {A("CM103E0", "&Getrennte Lage"), A("CM103E1", "&Zusammenplotten"),
                                  A("CM103E2", "%&Abbruch")};
constexpr VisMenuItem kMenuH[] = {A("CM104E0", "&Keine Umrandung"),
                                  A("CM104E1", "&Umrandung plotten"), A("CM104E2", "%&Abbruch")};
constexpr VisMenuItem kMenuI[] = {
    A("CM105E0", "Keine &Aenderung"), A("CM105E1", "%1/&10 Zoll"),    A("CM105E2", "1/&20 Zoll"),
    A("CM105E3", "1/&40 Zoll"),       A("CM105E4", "1/&60 Zoll"),     A("CM105E5", "1/&80 Zoll"),
    A("CM105E6", "1/100 Zoll"),       A("CM105E7", "1/120 Zoll"),     A("CM105E8", "1/160 Zoll"),
    A("CM105E9", "1/200 Zoll"),       A("CM105E10", "1/240 Zoll"),    A("CM105E11", "1/480 Zoll"),
    A("CM105E12", "&mm-Grid"),        A("CM105E13", "Anderes &Grid"), A("CM105E14", "&Kein Grid"),
};
constexpr VisMenuItem kMenuL[] = {
    A("CM108E0", "Spiegeln a&us"),
    A("CM108E1", "&Spiegeln ein"),
    A("CM108E2", "&X-Rueckseite (S:aus)"),
    A("CM108E3", "X-Rueckseite (S:&ein)"),
    A("CM108E4", "&Y-Rueckseite (S:aus)"),
    A("CM108E5", "Y-Rueckseite (S:e&in)"),
    A("CM108E6", "%&Abbruch"),
};
constexpr VisMenuItem kMenuM[] = {A("CM109E0", "Drehung  &0 Grad"),
                                  A("CM109E1", "Drehung &90 Grad"), A("CM109E2", "%&Abbruch")};
constexpr VisMenuItem kMenuN[] = {A("CM110E0", "Fuellen a&us"), A("CM110E1", "&Fuellen ein"),
                                  A("CM110E2", "%&Abbruch")};
constexpr VisMenuItem kMenuO[] = {A("CM111E0", "Passermarken a&us"),
                                  A("CM111E1", "&Passermarken ein"), A("CM111E2", "%&Abbruch")};
constexpr VisMenuItem kMenuQ[] = {
    A("CM113E0", "Gerber 2.&3 Inch"),
    A("CM113E1", "Gerber 2.&4 Inch"),
    A("CM113E2", "Gerber 2.&5 Inch"),
    A("CM113E3", "Gerber 2.&6 Inch"),
    A("CM113E4", "Optimiert 2.3 Inch"),
    A("CM113E5", "Optimiert 2.4 Inch"),
    A("CM113E6", "O&ptimiert 2.5 Inch"),
    A("CM113E7", "Op&timiert 2.6 Inch"),
    A("CM113E8", "Gerber 3.3 Metrisch"),
    A("CM113E9", "Gerber 3.4 Metrisch"),
    A("CM113E10", "Gerber 3.5 Metrisch"),
    A("CM113E11", "Gerber 3.6 Metrisch"),
    A("CM113E12", "Optimiert 3.3 Metrisch"),
    A("CM113E13", "Optimiert 3.4 Metrisch"),
    A("CM113E14", "Optimiert 3.5 Metrisch"),
    A("CM113E15", "Optimiert 3.6 Metrisch"),
    A("CM113E16", "%&Abbruch"),
};
constexpr VisMenuItem kMenuR[] = {
    A("CM114E0", "&Layout"),
    A("CM114E1", "&Bauteil"),
    A("CM114E2", "Pad&stack"),
    A("CM114E3", "Pa&d"),
    A("CM114E4", "%De&faultlayout"),
    A("CM114E5", "Pro&jekt Defaultlayout"),
    A("CM114E6", "%La&yout aus Projekt"),
    A("CM114E7", "Ba&uteil aus Projekt"),
    A("CM114E8", "Pads&tack aus Projekt"),
    A("CM114E9", "&Pad aus Projekt"),
    A("CM114E10", "%N&euestes Projektlayout"),
    A("CM114E11", "%Neuestes Lay&out"),
    A("CM114E12", "Neuestes Baute&il"),
    A("CM114E13", "Neuester Padsta&ck"),
    A("CM114E14", "&Neuestes Pad"),
    A("CM114E15", "%&Abbruch"),
};
constexpr VisMenuItem kMenuS[] = {
    A("CM115E0", "&Layout"),   A("CM115E1", "&Bauteil"),    A("CM115E2", "Pad&stack"),
    A("CM115E3", "Pa&d"),      A("CM115E4", "%&Netzliste"), A("CM115E5", "%&Farben"),
    A("CM115E6", "%&Abbruch"),
};
constexpr VisMenuItem kMenuT[] = {A("CM116E0", "&Linienfuellen"),
                                  A("CM116E1", "&Multiblendenfuellen"),
                                  A("CM116E2", "&G36/G37 Fuellen"), A("CM116E3", "%&Abbruch")};
constexpr VisMenuItem kMenuU[] = {A("CM117E0", "&Kreisinterpolation"),
                                  A("CM117E1", "&Gerberkreisbefehle"), A("CM117E2", "%&Abbruch")};
constexpr VisMenuItem kMenuV[] = {
    A("CM118E0", "&Kein Extended Gerber"), A("CM118E1", "Extended Gerber &fest"),
    A("CM118E2", "Extended Gerber &dynamisch"), A("CM118E3", "%&Abbruch")};
constexpr VisMenuItem kMenuW[] = {
    A("CM119E0", "Keine &Aenderung"), A("CM119E1", "%0.05  mm"),      A("CM119E2", "0.1   mm"),
    A("CM119E3", "0.125 mm"),         A("CM119E4", "0.25  mm"),       A("CM119E5", "0.5   mm"),
    A("CM119E6", "0.625 mm"),         A("CM119E7", "1.0   mm"),       A("CM119E8", "1.25  mm"),
    A("CM119E9", "2.0   mm"),         A("CM119E10", "2.5   mm"),      A("CM119E11", "10.0  mm"),
    A("CM119E12", "&Inch-Grid"),      A("CM119E13", "Anderes &Grid"), A("CM119E14", "&Kein Grid"),
};
constexpr VisMenuItem kMenuY[] = {A("CM121E0", "&Feste Skalierung"),
                                  A("CM121E1", "Auf Blattgroesse &skalieren"),
                                  A("CM121E2", "%&Abbruch")};
constexpr VisMenuItem kMenuTilde[] = {A("CM126E0", "&Deckend zeichnen"),
                                      A("CM126E1", "&Farbmischung"), A("CM126E2", "%&Abbruch")};

constexpr int POPUP = 2;

#define OWN(items) items, int(std::size(items))
#define SHARED(rows) rows.items, rows.count

// The order of definition: info panel, menu bar, pull-downs, then the popups.
constexpr VisMenuDef kDefs[] = {
    {51, 0, 0, 0, OWN(kMenu51)},
    {50, 1, 0, 0, OWN(kMenu50)},
    {1, 100, 0, 0, OWN(kPull1)},
    {2, 101, 0, 0, OWN(kPull2)},
    {3, 102, 0, 0, OWN(kPull3)},
    {4, 103, 0, 0, OWN(kPull4)},
    {5, 104, 0, 0, OWN(kPull5)},
    {6, 105, 0, 0, OWN(kPull6)},
    {'c', POPUP, 1, 15, OWN(kMenuC)},
    {'d', POPUP, 0, 0, OWN(kMenuD)},
    {'f', POPUP, 0, 0, SHARED(rtp_menujump())},
    {'g', POPUP, 0, 0, OWN(kMenuG)},
    {'h', POPUP, 0, 0, OWN(kMenuH)},
    {'i', POPUP, 0, 0, OWN(kMenuI)},
    {'l', POPUP, 0, 0, OWN(kMenuL)},
    {'m', POPUP, 0, 0, OWN(kMenuM)},
    {'n', POPUP, 0, 0, OWN(kMenuN)},
    {'o', POPUP, 0, 0, OWN(kMenuO)},
    {'p', POPUP, 0, 0, SHARED(led_menuunits())},
    {'q', POPUP, 0, 0, OWN(kMenuQ)},
    {'r', POPUP, 0, 0, OWN(kMenuR)},
    {'s', POPUP, 0, 0, OWN(kMenuS)},
    {'t', POPUP, 0, 0, OWN(kMenuT)},
    {'u', POPUP, 0, 0, OWN(kMenuU)},
    {'v', POPUP, 0, 0, OWN(kMenuV)},
    {'w', POPUP, 0, 0, OWN(kMenuW)},
    {'x', POPUP, 0, 0, SHARED(led_menuplotprev())},
    {'y', POPUP, 0, 0, OWN(kMenuY)},
    {'z', POPUP, 0, 0, SHARED(cmp_menuangle())},
    {'{', POPUP, 0, 0, SHARED(led_menusolderview())},
    {'|', POPUP, 0, 0, SHARED(led_menucolstore())},
    {'}', POPUP, 0, 0, SHARED(led_menumincolor())},
    {'~', POPUP, 0, 0, OWN(kMenuTilde)},
};

#undef OWN
#undef SHARED

void usetable() {
  static const VisMenuTable t = led_menutable(kDefs, kFormats, "cammsg", kClasses, 0);
  led_usemenutable(t);
}

}  // namespace

const VisMenuDef *cmp_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

unsigned cmp_menuclass(int elemclass) {
  usetable();
  vis_menutabclasses(cmp_shell().classbits);
  return vis_setmenuclass(elemclass);
}

int cmp_menubar() {
  usetable();
  return led_menubarbuild(cmp_shell().classbits, cmp_msg(CMP_M_INFO2));
}
