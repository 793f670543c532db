// The menu definition tables of lyt: status panel, menu bar, list popup, the nine pull-downs
// and the popup and list menus, each entry with its text slot key, built-in text and enable
// condition; the rows that the window programs share come from the front end (led_menurows.h).
// Entry numbers follow from the order of the items (see lyt_menus.h).
#include <iterator>

#include "lyt_menus.h"

namespace {

constexpr unsigned C_ALWAYS = LYT_MC_ALWAYS, C_ANY = LYT_MC_ANY, C_LAYOUT = LYT_MC_LAYOUT,
                   C_PART = LYT_MC_PART, C_PADSTACK = LYT_MC_PADSTACK, C_PAD = LYT_MC_PAD,
                   C_ROUTER = LYT_MC_ROUTER;

// Item builders: a text entry with its condition; those of the shared rows (an always enabled
// text, the layer lists, entries without text); the documentary layer lists.
constexpr LytMenuItem T(unsigned cond, const char *key, const char *text) {
  return {LYT_MI_TEXT, cond, 1, key, text};
}
using ledrows::A;
using ledrows::BLANK;
using ledrows::LINES;
using ledrows::TOP;
constexpr LytMenuItem DOCS{LYT_MI_DOCS, C_ALWAYS, 0, nullptr, nullptr};
constexpr LytMenuItem DOCLIM{LYT_MI_DOCLIM, C_ALWAYS, 0, nullptr, nullptr};

// ---- Status panel, menu bar, list popup ----------------------------------------------------

constexpr LytMenuItem kStatusFormats[] = {
    A("ST0", "LYT %s          "),
    A("ST1", "Layout Editor (C) %s"),
};
constexpr LytMenuItem kMenu51[] = {BLANK(3)};
constexpr LytMenuItem kMenu50[] = {
    T(C_ANY, "MB0", "U&ndo, Redo"),
    A("MB1", "&Bilddarstellung"),
    A("MB2", "&Dateiverwaltung"),
    A("MB3", "Baute&ile"),
    // Enabled for the classes of the pull-down's entries.
    T(C_LAYOUT | C_PART, "MB4", "&Leiterbahnen"),
    T(C_ANY, "MB5", "&Flaechen"),
    A("MB6", "&Texte, Bohrungen"),
    A("MB7", "&Gruppen"),
    A("MB8", "%&Parameter"),
    A("MB9", "Di&verse"),
};

// ---- Pull-downs and the popups listed entry by entry ---------------------------------------

constexpr LytMenuItem kPull1[] = {
    T(C_ALWAYS, "PD100", "Bild&neuaufbau"),
    T(C_ANY, "PD101", "&Zoom Uebersicht"),
    T(C_ANY, "PD102", "Zoom a&lt"),
    T(C_ANY, "PD103", "Zoom &kleiner"),
    T(C_ANY, "PD104", "Zoom &Fenster"),
    T(C_ANY, "PD105", "Fenster &Mitte"),
    T(C_ALWAYS, "PD106", "%&Raster/Winkel"),
    T(C_ALWAYS, "PD107", "&Vorzugslage"),
    T(C_ALWAYS, "PD108", "%Farb&palette"),
    T(C_ALWAYS, "PD109", "Farben la&den"),
    T(C_ALWAYS, "PD110", "%Bre&itendarstellung"),
    T(C_LAYOUT | C_PART, "PD111", "%&Suchen Bauteil"),
    T(C_LAYOUT | C_PART, "PD112", "Element a&bfragen"),
    T(C_ALWAYS, "PD113", "%Pi&ckmodus"),
    T(C_ALWAYS, "PD114", "DRC Fehleranzeige"),
    T(C_ALWAYS, "PD115", "Lagendefaultm&odus"),
    T(C_ALWAYS, "PD116", "Pickpunktanzeige"),
    T(C_ALWAYS, "PD117", "Infoanzeige"),
    T(C_ALWAYS, "PD118", "Linien Plotvorsc&hau"),
    T(C_ALWAYS, "PD119", "DRC Distanzanzeige"),
    T(C_ALWAYS, "PD120", "Loetseitenansicht"),
    T(C_ALWAYS, "PD121", "DRC Fehlertexthoehe"),
    T(C_ALWAYS, "PD122", "Winkelrichtung"),
    T(C_ALWAYS, "PD123", "Farbspeicherung"),
    T(C_ALWAYS, "PD124", "Mincon-Farbe"),
    T(C_ALWAYS, "PD125", "Mincon-Clipping"),
};
constexpr LytMenuItem kPull2[] = {
    T(C_ALWAYS, "PD200", "&Laden"),
    T(C_ANY, "PD201", "&Speichern"),
    T(C_ANY, "PD202", "&Ablegen auf Namen"),
    T(C_ALWAYS, "PD203", "Neues &Element"),
    T(C_ALWAYS, "PD204", "%Element e&rsetzen"),
    T(C_ALWAYS, "PD205", "Element l&oeschen"),
    T(C_ALWAYS, "PD206", "Update &Bibliothek"),
    T(C_ALWAYS, "PD207", "%Datei&inhalt"),
    T(C_ALWAYS, "PD208", "%Farben la&den"),
    T(C_ALWAYS, "PD209", "Far&ben speichern"),
    T(C_ALWAYS, "PD210", "%Element&kommentar"),
};
constexpr LytMenuItem kPull3[] = {
    T(C_LAYOUT | C_PART | C_PADSTACK, "PD300", "Neues Bau&teil"),
    T(C_LAYOUT | C_PART | C_PADSTACK, "PD301", "&Bewegen Bauteil"),
    T(C_LAYOUT | C_PART | C_PADSTACK, "PD302", "&Loeschen Bauteil"),
    T(C_LAYOUT, "PD303", "Nae&chstes Bauteil"),
    T(C_LAYOUT | C_PART, "PD304", "%Na&men aendern"),
    T(C_LAYOUT, "PD305", "&Name in Netzliste"),
    T(C_LAYOUT, "PD306", "%Pin/&Gate Swap"),
    T(C_LAYOUT, "PD307", "%Up&date Loeschen"),
    T(C_LAYOUT | C_PART, "PD308", "%Definieren &Via(s)"),
    T(C_ALWAYS, "PD309", "&Standardwinkel"),
    T(C_ALWAYS, "PD310", "Airlines An&zeige"),
    T(C_LAYOUT, "PD311", "B&auteilmenge"),
    T(C_ALWAYS, "PD312", "%Aut&oplacement"),
    T(C_LAYOUT, "PD313", "Matri&xplacement"),
    T(C_LAYOUT, "PD314", "%Bewegen Pin"),
};
constexpr LytMenuItem kPull4[] = {
    T(C_LAYOUT | C_PART, "PD400", "Neue &Leiterbahn"),
    T(C_LAYOUT | C_PART, "PD401", "%&Ecke einfuegen"),
    T(C_LAYOUT | C_PART, "PD402", "E&cke(n) bewegen"),
    T(C_LAYOUT | C_PART, "PD403", "%&Segment einfuegen"),
    T(C_LAYOUT | C_PART, "PD404", "Se&gment bewegen"),
    T(C_LAYOUT | C_PART, "PD405", "Segment &teilen"),
    T(C_LAYOUT | C_PART, "PD406", "Segment l&oeschen"),
    T(C_LAYOUT | C_PART, "PD407", "&Bahn loeschen"),
    T(C_LAYOUT, "PD408", "&Netz loeschen"),
    T(C_LAYOUT | C_PART, "PD409", "Bahnen fi&xieren"),
    T(C_LAYOUT | C_PART, "PD410", "Bahnen &freigeben"),
    T(C_LAYOUT | C_PART, "PD411", "B&reite aendern"),
    T(C_LAYOUT, "PD412", "%&Highlight Netz"),
    T(C_LAYOUT | C_PART, "PD413", "%&Via platzieren"),
    T(C_LAYOUT | C_PART, "PD414", "V&ia bewegen"),
    T(C_LAYOUT | C_PART, "PD415", "%Bahn be&wegen"),
    T(C_LAYOUT | C_PART, "PD416", "Bahn ko&pieren"),
    T(C_LAYOUT, "PD417", "%&Autorouter"),
    T(C_LAYOUT | C_PART, "PD418", "Ec&ke loeschen"),
    T(C_LAYOUT | C_PART, "PD419", "Neue fix. Leiterbahn"),
    T(C_LAYOUT | C_PART, "PD420", "Segmentbewegung wiederholen"),
    T(C_LAYOUT | C_PART, "PD421", "Eckenbewegung wiederholen"),
    T(C_LAYOUT | C_PART, "PD422", "Segmentbuendel bewegen"),
};
constexpr LytMenuItem kPull5[] = {
    T(C_LAYOUT | C_PART | C_PAD, "PD500", "Neue &Kupferflaeche"),
    T(C_LAYOUT, "PD501", "&Potentialflaeche"),
    T(C_LAYOUT | C_PART | C_PADSTACK, "PD502", "Neue &Sperrflaeche"),
    T(C_LAYOUT, "PD503", "Neue U&mrandung"),
    T(C_ANY, "PD504", "Dokumentar&linie"),
    T(C_ANY, "PD505", "&Dokumentarflaeche"),
    T(C_LAYOUT, "PD506", "%Flaechen&automatik"),
    T(C_ANY, "PD507", "%Flaeche &bewegen"),
    T(C_ANY, "PD508", "Flaeche kop&ieren"),
    T(C_ANY, "PD509", "Flaeche g&roesser"),
    T(C_ANY, "PD510", "Flaeche l&oeschen"),
    T(C_ANY, "PD511", "%&Ecke einfuegen"),
    T(C_ANY, "PD512", "E&cke(n) bewegen"),
    T(C_ANY, "PD513", "%Se&gment bewegen"),
    T(C_ANY, "PD514", "Segme&nt einfuegen"),
};
constexpr LytMenuItem kPull6[] = {
    T(C_ANY, "PD600", "Neuer &Text"),
    T(C_ANY, "PD601", "Text &bewegen"),
    T(C_ANY, "PD602", "Text &kopieren"),
    T(C_ANY, "PD603", "Text &aendern"),
    T(C_ANY, "PD604", "Text &loeschen"),
    T(C_LAYOUT | C_PART, "PD605", "%Nam&en bewegen"),
    T(C_ALWAYS, "PD606", "%&Font auswaehlen"),
    T(C_PADSTACK, "PD607", "%Bo&hrung setzen"),
    T(C_PADSTACK, "PD608", "Bohrung l&oeschen"),
    T(C_LAYOUT | C_PART, "PD609", "%Att&ribut bewegen"),
    T(C_PADSTACK, "PD610", "%Bohrun&g aendern"),
};
constexpr LytMenuItem kPull7[] = {
    T(C_LAYOUT | C_PART, "PD700", "Gruppe rue&cksetzen"),
    T(C_LAYOUT | C_PART, "PD701", "Gruppe &Polygon"),
    T(C_LAYOUT | C_PART, "PD702", "Gruppe &Einzelelement"),
    T(C_LAYOUT | C_PART, "PD703", "%Gruppe &bewegen"),
    T(C_LAYOUT | C_PART, "PD704", "Gruppe &kopieren"),
    T(C_LAYOUT | C_PART, "PD705", "Gruppe l&oeschen"),
    T(C_LAYOUT | C_PART, "PD706", "Gruppe &laden"),
    T(C_LAYOUT | C_PART, "PD707", "Gruppe &speichern"),
    T(C_LAYOUT | C_PART, "PD708", "%Gruppe &Makroname"),
    T(C_LAYOUT | C_PART, "PD709", "Gruppe fi&xieren"),
    T(C_LAYOUT | C_PART, "PD710", "Gruppe &freigeben"),
    T(C_ALWAYS, "PD711", "%Bewegt&darstellung"),
    T(C_ALWAYS, "PD712", "&Winkelfreigabe"),
    T(C_ALWAYS, "PD713", "&Elementfang"),
};
constexpr LytMenuItem kPull8[] = {
    T(C_ALWAYS, "PD800", "&Bibliotheksname"),
    T(C_ANY, "PD801", "%&Nullpunkt"),
    T(C_ANY, "PD802", "&Obere Elementgrenze"),
    T(C_ANY, "PD803", "&Untere Elementgrenze"),
    T(C_LAYOUT, "PD804", "%Obers&te Lage"),
    T(C_LAYOUT, "PD805", "&Versorgungslagen"),
    T(C_ALWAYS, "PD806", "&Mincon. Funktion"),
    T(C_ALWAYS, "PD807", "%Abstand &Leiterbahn/Leiterbahn"),
    T(C_ALWAYS, "PD808", "Abstan&d Leiterbahn/Kupfer"),
    T(C_ALWAYS, "PD809", "Abstand &Kupfer/Kupfer"),
    T(C_ALWAYS, "PD810", "%&Standardbreiten"),
    T(C_ALWAYS, "PD811", "K&oordinatenanzeige"),
    T(C_ALWAYS, "PD812", "%&Autosave"),
    T(C_ALWAYS, "PD813", "%&Flaechenspiegelung"),
};
constexpr LytMenuItem kPull9[] = {
    T(C_ALWAYS, "PD900", "Programm&ende"),
    T(C_ALWAYS, "PD901", "Haupt&menue"),
    T(C_ALWAYS, "PD902", "-----------"),
    T(C_ALWAYS, "PD903", "&Autorouter"),
    T(C_ALWAYS, "PD904", "&CAM-Prozessor"),
    T(C_ANY, "PD905", "%Rep&ort"),
    T(C_LAYOUT | C_PART, "PD906", "&Batch DRC"),
    T(C_ALWAYS, "PD907", "%Anwender&funktion"),
    T(C_LAYOUT, "PD908", "%Rueck-&Netzliste"),
    T(C_PART | C_PADSTACK | C_PAD, "PD909", "%Spiegel-Sic&ht"),
    T(C_LAYOUT | C_PART, "PD910", "%Do&ppelte Bahnsegmente Scan"),
};
constexpr LytMenuItem kMenu101[] = {
    T(C_ALWAYS, "MN101E0", "&Fertig"),
    T(C_ALWAYS, "MN101E1", "&Zurueck"),
    T(C_ALWAYS, "MN101E2", "Fertig &+ Neu"),
    T(C_ALWAYS, "MN101E3", "%Sprung relati&v"),
    T(C_ALWAYS, "MN101E4", "&Sprung absolut"),
    T(C_ALWAYS, "MN101E5", "Bogen &links"),
    T(C_ALWAYS, "MN101E6", "Bogen &rechts"),
    T(C_ALWAYS, "MN101E7", "%Ri&chtung\tM"),
    T(C_ALWAYS, "MN101E8", "W&inkelrichtung\tL"),
    T(C_ALWAYS, "MN101E9", "%Symmetrisch &X-Achse"),
    T(C_ALWAYS, "MN101E10", "Symmetrisch &Y-Achse"),
    T(C_ALWAYS, "MN101E11", "Symmetrisch X/Y-&Achse"),
    T(C_ALWAYS, "MN101E12", "Symmetrisch &drehen"),
    T(C_ALWAYS, "MN101E13", "%&Weiter"),
    T(C_ALWAYS, "MN101E14", "%&Abbruch"),
};
constexpr LytMenuItem kMenu102[] = {
    T(C_ALWAYS, "MN102E0", "&Fertig"),
    T(C_ALWAYS, "MN102E1", "&Weiter"),
    T(C_ALWAYS, "MN102E2", "%Sprung relati&v"),
    T(C_ALWAYS, "MN102E3", "&Sprung absolut"),
    T(C_ALWAYS, "MN102E4", "%Drehung &links\tL"),
    T(C_ALWAYS, "MN102E5", "Drehung &rechts\tR"),
    T(C_ALWAYS, "MN102E6", "Ein&gabe Winkel"),
    T(C_ALWAYS, "MN102E7", "%Spiegelung a&us\tN"),
    T(C_ALWAYS, "MN102E8", "Sp&iegelung ein\tM"),
    T(C_ALWAYS, "MN102E9", "%&Bauform aendern"),
    T(C_ALWAYS, "MN102E10", "%Bauteil&netze sichtbar"),
    T(C_ALWAYS, "MN102E11", "Alle Net&ze sichtbar"),
    T(C_ALWAYS, "MN102E12", "%&Pin-Swap"),
    T(C_ALWAYS, "MN102E13", "%&Keine Bahnendenbewegung"),
    T(C_ALWAYS, "MN102E14", "Bahn&enden mitbewegen"),
    T(C_ALWAYS, "MN102E15", "Bahn&segmente mitbewegen"),
    T(C_ALWAYS, "MN102E16", "%&Abbruch"),
};
constexpr LytMenuItem kMenu105[] = {
    T(C_ALWAYS, "MN105E0", "Keine &Aenderung"),   T(C_ALWAYS, "MN105E1", "%  &0 Grad links"),
    T(C_ALWAYS, "MN105E2", " &90 Grad links"),    T(C_ALWAYS, "MN105E3", "1&80 Grad links"),
    T(C_ALWAYS, "MN105E4", "2&70 Grad links"),    T(C_ALWAYS, "MN105E5", "  0 Grad &Spiegeln"),
    T(C_ALWAYS, "MN105E6", " 90 Grad S&piegeln"), T(C_ALWAYS, "MN105E7", "&180 Grad Spiegeln"),
    T(C_ALWAYS, "MN105E8", "&270 Grad Spiegeln"),
};
constexpr LytMenuItem kMenu108[] = {
    T(C_ALWAYS, "MN108E0", "&Fertig"),
    T(C_ALWAYS, "MN108E1", "&Weiter"),
    T(C_ALWAYS, "MN108E2", "%Sprung relati&v"),
    T(C_ALWAYS, "MN108E3", "&Sprung absolut"),
    T(C_ALWAYS, "MN108E4", "%Drehung &links\tL"),
    T(C_ALWAYS, "MN108E5", "Drehung &rechts\tR"),
    T(C_ALWAYS, "MN108E6", "Ein&gabe Winkel"),
    T(C_ALWAYS, "MN108E7", "%&Textgroesse"),
    T(C_ALWAYS, "MN108E8", "%Spiegelung a&us\tN"),
    T(C_ALWAYS, "MN108E9", "Sp&iegelung ein\tM"),
    T(C_ALWAYS, "MN108E10", "%&Abbruch"),
};
constexpr LytMenuItem kMenu110[] = {
    T(C_ALWAYS, "MN110E0", "&Fertig"),
    T(C_ALWAYS, "MN110E1", "%Sprung &Nullpunkt"),
    T(C_ALWAYS, "MN110E2", "&Sprung absolut"),
    T(C_ALWAYS, "MN110E3", "Faden&kreuz"),
    T(C_ALWAYS, "MN110E4", "%Bohrdu&rchmesser"),
    T(C_ALWAYS, "MN110E5", "&Bohrungsklasse"),
    T(C_ALWAYS, "MN110E6", "Sp&iegelbohrungsklasse"),
    T(C_ALWAYS, "MN110E7", "%&Abbruch"),
};
constexpr LytMenuItem kMenu117[] = {
    T(C_ALWAYS, "MN117E0", "&Fertig"),          T(C_ALWAYS, "MN117E1", "&Weiter"),
    T(C_ALWAYS, "MN117E2", "%Sprung relati&v"), T(C_ALWAYS, "MN117E3", "&Sprung absolut"),
    T(C_ALWAYS, "MN117E4", "%Segment&haelfte"), T(C_ALWAYS, "MN117E5", "%Paarseite &wechseln\tR"),
    T(C_ALWAYS, "MN117E6", "%&Abbruch"),
};
constexpr LytMenuItem kMenu120[] = {
    T(C_ALWAYS, "MN120E0", "Winkel+Raster ei&nhalten"),
    T(C_ALWAYS, "MN120E1", "Nur &Winkel freigeben"),
    T(C_ALWAYS, "MN120E2", "Nur &Raster freigeben"),
    T(C_ALWAYS, "MN120E3", "Winkel+Raster &freigeben"),
    T(C_ALWAYS, "MN120E4", "Winkel+Raster &oktagonal"),
    T(C_ALWAYS, "MN120E5", "Nur Winkel o&ktagonal"),
    T(C_ALWAYS, "MN120E6", "%&Eingaberaster"),
    T(C_ALWAYS, "MN120E7", "&Hintergrundraster"),
    T(C_ALWAYS, "MN120E8", "%Fertig"),
};
constexpr LytMenuItem kMenu121[] = {
    T(C_ALWAYS, "MN121E0", "&Fertig"),
    T(C_ALWAYS, "MN121E1", "%Sprung &Nullpunkt"),
    T(C_ALWAYS, "MN121E2", "&Sprung absolut"),
    T(C_ALWAYS, "MN121E3", "Faden&kreuz"),
    T(C_ALWAYS, "MN121E4", "%&Eingabe Lage"),
    T(C_ALWAYS, "MN121E5", "%Drehung &links\tL"),
    T(C_ALWAYS, "MN121E6", "Drehung &rechts\tR"),
    T(C_ALWAYS, "MN121E7", "Ein&gabe Winkel"),
    T(C_ALWAYS, "MN121E8", "%Spiegelung a&us\tN"),
    T(C_ALWAYS, "MN121E9", "Sp&iegelung ein\tM"),
    T(C_ALWAYS, "MN121E10", "%&Abbruch"),
};
constexpr LytMenuItem kMenu124[] = {
    T(C_ALWAYS, "MN124E0", "Seite &1"),
    T(C_ALWAYS, "MN124E1", "Seite &2"),
    T(C_ALWAYS, "MN124E2", "&Beide Seiten"),
    T(C_ALWAYS, "MN124E3", "%&Abbruch"),
};
constexpr LytMenuItem kMenu125[] = {
    T(C_ALWAYS, "MN125E0", "&Keine Airlines"),
    T(C_ALWAYS, "MN125E1", "Airlines &Statisch"),
    T(C_ALWAYS, "MN125E2", "Airlines &Dynamisch"),
    T(C_ALWAYS, "MN125E3", "%&Abbruch"),
};
constexpr LytMenuItem kMenu128[] = {
    T(C_ALWAYS, "MN128E0", "&Fertig"),
    T(C_ALWAYS, "MN128E1", "&Weiter"),
    T(C_ALWAYS, "MN128E2", "%Sprung relati&v"),
    T(C_ALWAYS, "MN128E3", "&Sprung absolut"),
    T(C_ALWAYS, "MN128E4", "%Drehung &links\tL"),
    T(C_ALWAYS, "MN128E5", "Drehung &rechts\tR"),
    T(C_ALWAYS, "MN128E6", "Ein&gabe Winkel"),
    T(C_ALWAYS, "MN128E7", "%Spiegelung a&us\tN"),
    T(C_ALWAYS, "MN128E8", "Sp&iegelung ein\tM"),
    T(C_ALWAYS, "MN128E9", "%&Quadrant setzen"),
    T(C_ALWAYS, "MN128E10", "&Bereich waehlen"),
    T(C_ALWAYS, "MN128E11", "%&Zielselektion"),
    T(C_ALWAYS, "MN128E12", "%S&kalierung"),
    T(C_ALWAYS, "MN128E13", "%Bau&teilbereich"),
    T(C_ALWAYS, "MN128E14", "%&Abbruch"),
};
constexpr LytMenuItem kMenu134[] = {
    T(C_ALWAYS, "MN134E0", "Bewegtbild a&us"), T(C_ALWAYS, "MN134E1", "&Nur Baugruppenlage"),
    T(C_ALWAYS, "MN134E2", "&Bewegtbild ein"), T(C_ALWAYS, "MN134E3", "Bewegtbild a&lles"),
    T(C_ALWAYS, "MN134E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu137[] = {
    T(C_ALWAYS, "MN137E0", "&Rechts oben"), T(C_ALWAYS, "MN137E1", "&Links oben"),
    T(C_ALWAYS, "MN137E2", "L&inks unten"), T(C_ALWAYS, "MN137E3", "R&echts unten"),
    T(C_ALWAYS, "MN137E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu138[] = {
    T(C_ALWAYS, "MN138E0", "%Abstand &Leiterbahn/Leiterbahn"),
    T(C_ALWAYS, "MN138E1", "Abstan&d Leiterbahn/Kupfer"),
    T(C_ALWAYS, "MN138E2", "Abstand &Kupfer/Kupfer"),
    T(C_ALWAYS, "MN138E3", "&Standardbreite"),
    T(C_ALWAYS, "MN138E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu141[] = {
    T(C_ALWAYS, "MN141E0", "&Highlight Netze"),
    T(C_ALWAYS, "MN141E1", "&Colorieren/Schraffieren Netze"),
    T(C_ALWAYS, "MN141E2", "Alle &ruecksetzen"),
    T(C_ALWAYS, "MN141E3", "Highlight F&okus ein/aus"),
    T(C_ALWAYS, "MN141E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu143[] = {
    T(C_ALWAYS, "MN143E0", "Matrix &definieren"),
    T(C_ALWAYS, "MN143E1", "Matrix &platzieren"),
    T(C_ALWAYS, "MN143E2", "Matrix &entfernen"),
    T(C_ALWAYS, "MN143E3", "%Fertig"),
};
constexpr LytMenuItem kMenu144[] = {
    T(C_ALWAYS, "MN144E0", "Max. &1 Steg"),  T(C_ALWAYS, "MN144E1", "Max. &2 Stege"),
    T(C_ALWAYS, "MN144E2", "Max. &3 Stege"), T(C_ALWAYS, "MN144E3", "Max. &4 Stege"),
    T(C_ALWAYS, "MN144E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu145[] = {
    T(C_ALWAYS, "MN145E0", "&Direktanschluss"),
    T(C_ALWAYS, "MN145E1", "&Waermefallen Pins && Vias"),
    T(C_ALWAYS, "MN145E2", "Waermefallen &Pins"),
    T(C_ALWAYS, "MN145E3", "Waermefallen &Vias"),
    T(C_ALWAYS, "MN145E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu146[] = {
    T(C_LAYOUT, "MN146E0", "Neuer &Fuellbereich"),
    T(C_ALWAYS, "MN146E1", "%Is&olationsabstand"),
    T(C_ALWAYS, "MN146E2", "&Min. Fuellgroesse"),
    T(C_ALWAYS, "MN146E3", "&Bahnen Aussparung"),
    T(C_ALWAYS, "MN146E4", "&Insel Erkennung"),
    T(C_ALWAYS, "MN146E5", "&Waermefallen"),
    T(C_LAYOUT | C_PART, "MN146E6", "%&Auffuellen einzeln"),
    T(C_LAYOUT | C_PART, "MN146E7", "A&uffuellen alle"),
    T(C_LAYOUT | C_PART, "MN146E8", "Auffue&llen um Punkt"),
    T(C_LAYOUT | C_PART, "MN146E9", "Auffuellen La&ge"),
    T(C_LAYOUT | C_PART, "MN146E10", "%&Entfernen einzeln"),
    T(C_LAYOUT | C_PART, "MN146E11", "En&tfernen alle"),
    T(C_LAYOUT | C_PART, "MN146E12", "Entfernen um Punkt"),
    T(C_LAYOUT | C_PART, "MN146E13", "Entfernen Lage"),
    T(C_ALWAYS, "MN146E14", "%Schraffurabsta&nd"),
    T(C_ALWAYS, "MN146E15", "Schraffurb&reite"),
    T(C_ALWAYS, "MN146E16", "Schraffurmo&dus"),
    T(C_ALWAYS, "MN146E17", "Sc&hraffurwinkel"),
    T(C_LAYOUT | C_PART, "MN146E18", "%&Schraffur einzeln"),
    T(C_LAYOUT | C_PART, "MN146E19", "S&chraffur alle"),
    T(C_LAYOUT | C_PART, "MN146E20", "Schraffur um Punkt"),
    T(C_LAYOUT | C_PART, "MN146E21", "Schraffur Lage"),
    T(C_ALWAYS, "MN146E22", "%S&pitze Winkel Modus"),
    T(C_ALWAYS, "MN146E23", "Innenfuellbereiche"),
    T(C_ALWAYS, "MN146E24", "%Fertig"),
};
constexpr LytMenuItem kMenu147[] = {
    T(C_LAYOUT, "MN147E0", "Neuer &Fuellbereich"),
    T(C_LAYOUT | C_PART, "MN147E1", "%&Auffuellen einzeln"),
    T(C_LAYOUT | C_PART, "MN147E2", "A&uffuellen alle"),
    T(C_LAYOUT | C_PART, "MN147E3", "Auffue&llen um Punkt"),
    T(C_LAYOUT | C_PART, "MN147E4", "Auffuellen La&ge"),
    T(C_LAYOUT | C_PART, "MN147E5", "%&Entfernen einzeln"),
    T(C_LAYOUT | C_PART, "MN147E6", "En&tfernen alle"),
    T(C_LAYOUT | C_PART, "MN147E7", "Entfernen um Punkt"),
    T(C_LAYOUT | C_PART, "MN147E8", "Entfernen Lage"),
    T(C_LAYOUT | C_PART, "MN147E9", "%&Schraffur einzeln"),
    T(C_LAYOUT | C_PART, "MN147E10", "S&chraffur alle"),
    T(C_LAYOUT | C_PART, "MN147E11", "Schraffur um Punkt"),
    T(C_LAYOUT | C_PART, "MN147E12", "Schraffur Lage"),
    T(C_ALWAYS, "MN147E13", "%Einstellungen"),
    T(C_ALWAYS, "MN147E14", "%Fertig"),
};
constexpr LytMenuItem kMenu148[] = {
    T(C_ALWAYS, "MN148E0", "&Inseln bilden"),
    T(C_ALWAYS, "MN148E1", "Inseln &loeschen"),
    T(C_ALWAYS, "MN148E2", "Inseln &selektieren"),
    T(C_ALWAYS, "MN148E3", "%&Abbruch"),
};
constexpr LytMenuItem kMenu149[] = {
    T(C_ALWAYS, "MN149E0", "&Rund Bahnen+Kreise"), T(C_ALWAYS, "MN149E1", "Oktagon &Bahnen"),
    T(C_ALWAYS, "MN149E2", "Oktagon &Kreise"),     T(C_ALWAYS, "MN149E3", "&Oktagon Bahnen+Kreise"),
    T(C_ALWAYS, "MN149E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu150[] = {
    T(C_ALWAYS, "MN150E0", "&Linienschraffur"),
    T(C_ALWAYS, "MN150E1", "&Gitterschraffur"),
    T(C_ALWAYS, "MN150E2", "L&inienschraffur Bahnen"),
    T(C_ALWAYS, "MN150E3", "Gi&tterschraffur Bahnen"),
    T(C_ALWAYS, "MN150E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu151[] = {
    T(C_ALWAYS, "MN151E0", "&Kein SMD-Spiegeln"),  T(C_ALWAYS, "MN151E1", "&SMD-Spiegeln"),
    T(C_ALWAYS, "MN151E2", "2 &Pin-SMD-Spiegeln"), T(C_ALWAYS, "MN151E3", "&Immer SMD-Spiegeln"),
    T(C_ALWAYS, "MN151E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu153[] = {
    T(C_ALWAYS, "MN153E0", "&0- 90 Grad Drehung"),
    T(C_ALWAYS, "MN153E1", "0-270 Grad D&rehung"),
    T(C_ALWAYS, "MN153E2", "0 &Grad Drehung"),
    T(C_ALWAYS, "MN153E3", "&90 Grad Drehung"),
    T(C_ALWAYS, "MN153E4", "0 &Xor 90 Grad Rotation"),
    T(C_ALWAYS, "MN153E5", "%&Abbruch"),
};
constexpr LytMenuItem kMenu154[] = {
    T(C_LAYOUT, "MN154E0", "&Voll-Autoplace"),
    T(C_LAYOUT, "MN154E1", "&Clusterplacement"),
    T(C_LAYOUT, "MN154E2", "&Flaechenplacement"),
    T(C_LAYOUT, "MN154E3", "&Einzeloptimierung"),
    T(C_LAYOUT, "MN154E4", "&Multi-Optimierung"),
    T(C_ALWAYS, "MN154E5", "%Bauteilpinfa&ktor"),
    T(C_ALWAYS, "MN154E6", "Segment&passung"),
    T(C_ALWAYS, "MN154E7", "&Spiegelungsmodus"),
    T(C_ALWAYS, "MN154E8", "&Rotationsmodus"),
    T(C_ALWAYS, "MN154E9", "Bauteile&xpansion"),
    T(C_ALWAYS, "MN154E10", "Retr&ydurchgaenge"),
    T(C_ALWAYS, "MN154E11", "%&Optimierungszahl"),
    T(C_ALWAYS, "MN154E12", "Pin/&Gate-Swap Verfahren"),
    T(C_ALWAYS, "MN154E13", "%Bauteilkonturlage"),
    T(C_ALWAYS, "MN154E14", "Konturoffset"),
    T(C_ALWAYS, "MN154E15", "%SMD-Rotationsmodus"),
    T(C_ALWAYS, "MN154E16", "%Fertig"),
};
constexpr LytMenuItem kMenu156[] = {
    T(C_ALWAYS, "MN156E0", "&Alles"),
    T(C_ALWAYS, "MN156E1", "&Bauteil(e)"),
    T(C_ALWAYS, "MN156E2", "&Makro(s)"),
    T(C_ALWAYS, "MN156E3", "Blo&cktyp"),
    T(C_ALWAYS, "MN156E4", "Block&referenz"),
    T(C_ALWAYS, "MN156E5", "A&ttribute"),
    T(C_ALWAYS, "MN156E6", "%Bauteil&liste"),
    T(C_ALWAYS, "MN156E7", "Blocktypl&iste"),
    T(C_ALWAYS, "MN156E8", "Blockre&ferenzliste"),
    T(C_ALWAYS, "MN156E9", "%Fertig"),
};
constexpr LytMenuItem kMenu157[] = {
    T(C_ALWAYS, "MN157E0", "&Vorzugslage"),
    T(C_ALWAYS, "MN157E1", "&Elementauswahl"),
    T(C_ALWAYS, "MN157E2", "&Nur Vorzugslage"),
    T(C_ALWAYS, "MN157E3", "%&Abbruch"),
};
constexpr LytMenuItem kMenu158[] = {
    T(C_ALWAYS, "MN158E0", "&Fehlerfarbe"),
    T(C_ALWAYS, "MN158E1", "&Lagenhighlight"),
    T(C_ALWAYS, "MN158E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu159[] = {
    T(C_ALWAYS, "MN159E0", "&Spiegelung aktiv"),
    T(C_ALWAYS, "MN159E1", "Spiegelung &inaktiv"),
    T(C_ALWAYS, "MN159E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu161[] = {
    T(C_ALWAYS, "MN161E0", "&Keine Vorgabe"),
    T(C_ALWAYS, "MN161E1", "&Vorzugslage"),
    T(C_ALWAYS, "MN161E2", "&Letzte Lage"),
    T(C_ALWAYS, "MN161E3", "%&Abbruch"),
};
constexpr LytMenuItem kMenu166[] = {
    T(C_ALWAYS, "MN166E0", "&Keine Pickpunktanzeige"),
    T(C_ALWAYS, "MN166E1", "&Pickpunktanzeige"),
    T(C_ALWAYS, "MN166E2", "Pickpunktanzeige &breit"),
    T(C_ALWAYS, "MN166E3", "%&Abbruch"),
};
constexpr LytMenuItem kMenu170[] = {
    T(C_ALWAYS, "MN170E0", "Spitze Winkel &flach"),
    T(C_ALWAYS, "MN170E1", "Spitze Winkel &rund"),
    T(C_ALWAYS, "MN170E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu171[] = {
    T(C_ALWAYS, "MN171E0", "&Keine automatische Info"),
    T(C_ALWAYS, "MN171E1", "Automatische &Info"),
    T(C_ALWAYS, "MN171E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu173[] = {
    T(C_ALWAYS, "MN173E0", "&Fertig"),
    T(C_ALWAYS, "MN173E1", "&Weiter"),
    T(C_ALWAYS, "MN173E2", "%Sprung relati&v"),
    T(C_ALWAYS, "MN173E3", "&Sprung absolut"),
    T(C_ALWAYS, "MN173E4", "%&Eingabe Dimensionen"),
    T(C_ALWAYS, "MN173E5", "%&Abbruch"),
};
constexpr LytMenuItem kMenu176[] = {
    T(C_ALWAYS, "MN176E0", "Innenfuellbereiche &fuellen"),
    T(C_ALWAYS, "MN176E1", "Innenfuellbereiche &aussparen"),
    T(C_ALWAYS, "MN176E2", "I. fuellen, &Sperre ohne Dist."),
    T(C_ALWAYS, "MN176E3", "I. aussparen, Sperre &o. Dist."),
    T(C_ALWAYS, "MN176E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu179[] = {
    T(C_ALWAYS, "MN179E0", "Pickseite &Default"),
    T(C_ALWAYS, "MN179E1", "&Raster Toggle"),
    T(C_ALWAYS, "MN179E2", "&Kuerzere Seite Toggle"),
    T(C_ALWAYS, "MN179E3", "&Editierrichtung"),
    T(C_ALWAYS, "MN179E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu181[] = {
    T(C_ALWAYS, "MN181E0", "&Manuell"),
    T(C_ALWAYS, "MN181E1", "&Automatisch"),
    T(C_ALWAYS, "MN181E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu183[] = {
    T(C_LAYOUT | C_ROUTER, "MN183E0", "&Voll-Autorouter"),
    T(C_LAYOUT | C_ROUTER, "MN183E1", "&Kompletter Initiallauf"),
    T(C_LAYOUT | C_ROUTER, "MN183E2", "Opti&mierer"),
    T(C_LAYOUT, "MN183E3", "&Einlesen Bahnen"),
    T(C_ROUTER, "MN183E4", "Routermo&dus verlassen"),
    T(C_ALWAYS, "MN183E5", "%&Optionen"),
    T(C_ALWAYS, "MN183E6", "&Steuerung"),
    T(C_ALWAYS, "MN183E7", "S&trategie"),
    T(C_ALWAYS, "MN183E8", "L&aden Steuerung/Strategie"),
    T(C_ALWAYS, "MN183E9", "Spei&chern Steuerung/Strategie"),
    T(C_ALWAYS, "MN183E10", "%Programm-Set&up"),
    T(C_LAYOUT | C_ROUTER, "MN183E11", "Programm-Sta&rt"),
    T(C_LAYOUT | C_ROUTER, "MN183E12", "%Ei&nzelnetz Vollrouter"),
    T(C_LAYOUT | C_ROUTER, "MN183E13", "E&inzelnetz Initialrouter"),
    T(C_LAYOUT | C_ROUTER, "MN183E14", "Ein&zelnetz Optimierer"),
    T(C_LAYOUT | C_ROUTER, "MN183E15", "&Bauteil Vollrouter"),
    T(C_LAYOUT, "MN183E16", "&Platzieren/routen"),
    T(C_ALWAYS, "MN183E17", "%Fertig"),
};
constexpr LytMenuItem kMenu185[] = {
    T(C_ALWAYS, "MN185E0", "&Fertig"),
    T(C_ALWAYS, "MN185E1", "&Weiter"),
    T(C_ALWAYS, "MN185E2", "%Sprung relati&v"),
    T(C_ALWAYS, "MN185E3", "&Sprung absolut"),
    T(C_ALWAYS, "MN185E4", "Sprung &0,0"),
    T(C_ALWAYS, "MN185E5", "%&Ohne Nachbarn bewegen"),
    T(C_ALWAYS, "MN185E6", "&Mit Nachbarn bewegen"),
    T(C_ALWAYS, "MN185E7", "&Nachbarn anpassen"),
    T(C_ALWAYS, "MN185E8", "O&hne Vias anpassen"),
    T(C_ALWAYS, "MN185E9", "N&ur direkte Nachbarn anpassen"),
    T(C_ALWAYS, "MN185E10", "%&Abbruch"),
};
constexpr LytMenuItem kMenu189[] = {
    T(C_ALWAYS, "MN189E0", "Unroutes &Vollanzeige"),
    T(C_ALWAYS, "MN189E1", "Unroutes &Clipping"),
    T(C_ALWAYS, "MN189E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu190[] = {
    T(C_ALWAYS, "MN190E0", "Konfliktbahnen &ignorieren"),
    T(C_ALWAYS, "MN190E1", "Konfliktbahnen &loeschen"),
    T(C_ALWAYS, "MN190E2", "Konflikt&segmente loeschen"),
    T(C_ALWAYS, "MN190E3", "Konfliktstellen &aussparen"),
    T(C_ALWAYS, "MN190E4", "%&Abbruch"),
};

// ---- Menus with layer lists, entries without text and shared parts -------------------------

constexpr LytMenuItem kMenu99[] = {A("MN99E26", "%&Abbruch")};  // after the 26 of pull-down 1
constexpr LytMenuItem kMenu106[] = {
    LINES,
    A("MN106E1", "Andere &Signallage"),
    A("MN106E2", "Lage 2+&Innenlagen"),
    A("MN106E3", "%&Abbruch"),
};
// After the first five items of 100 (up to the inner layers): power layers 1 and 2 (texts set
// when shown), the other power layer, cancel.
constexpr LytMenuItem kMenu107[] = {
    BLANK(2),
    A("MN107E1", "Andere &Versorgungslage"),
    A("MN107E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu111[] = {
    A("MN111E0", "&Fertig"),
    A("MN111E1", "&Zurueck"),
    A("MN111E2", "Fertig &+ Neu"),
    LINES,
    A("MN111E4", "Andere Signal&lage"),
    TOP,
    A("MN111E6", "%&Richtung\tM"),
    A("MN111E7", "W&inkelrichtung\tL"),
    BLANK(2),
    A("MN111E9", "Leiter&breite"),
    A("MN111E10", "%Sprung relati&v"),
    A("MN111E11", "S&prung absolut"),
    A("MN111E12", "%Bogen &links"),
    A("MN111E13", "Bogen &rechts"),
    A("MN111E14", "&Definieren Via"),
    A("MN111E15", "%Paarseite &wechseln\tR"),
    A("MN111E16", "%&Weiter"),
    A("MN111E17", "%&Abbruch"),
};
constexpr LytMenuItem kMenu116[] = {
    A("MN116E0", "&Fertig"),
    A("MN116E1", "&Weiter"),
    LINES,
    A("MN116E3", "Andere Signal&lage"),
    TOP,
    A("MN116E5", "%Sprung relati&v"),
    A("MN116E6", "&Sprung absolut"),
    A("MN116E7", "%Leiter&breite"),
    A("MN116E8", "%&Ohne Nachbarn bewegen"),
    A("MN116E9", "&Mit Nachbarn bewegen"),
    A("MN116E10", "&Nachbarn anpassen"),
    A("MN116E11", "O&hne Vias anpassen"),
    A("MN116E12", "N&ur direkte Nachbarn anpassen"),
    A("MN116E13", "%Paarseite &wechseln\tR"),
    A("MN116E14", "%&Abbruch"),
};
// After the first five items of 100.
constexpr LytMenuItem kMenu118[] = {
    A("MN118E0", "%&Dokumentarlage"),
    DOCS,
    A("MN118E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu129[] = {BLANK(12), A("MN129E1", "&Ende")};
constexpr LytMenuItem kMenu133[] = {A("MN133E0", "Standard Vias :"), BLANK(12)};
// After the first five items of 100 (as 118 up to the inner layers).
constexpr LytMenuItem kMenu135[] = {
    BLANK(2),
    A("MN135E1", "Andere &Versorgungslage"),
    A("MN135E2", "%&Dokumentarlage"),
    DOCS,
    A("MN135E4", "%&Abbruch"),
};
constexpr LytMenuItem kMenu136[] = {BLANK(15)};
constexpr LytMenuItem kMenu155[] = {A("MN155E0", "%Einstellungen"), A("MN155E1", "%Fertig")};
// 160, 164 and 167 follow the first ten items of 108 (the definition that 108 shares).
constexpr LytMenuItem kMenu160[] = {A("MN160E0", "%Lag&e wechseln"), A("MN160E1", "%&Abbruch")};
constexpr LytMenuItem kMenu162[] = {
    A("MN162E0", "%La&ge wechseln"),
    A("MN162E1", "%&Weiter"),
    A("MN162E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu163[] = {
    A("MN163E0", "%&Polygon selektieren"),
    A("MN163E1", "&Kreuzend selektieren"),
    A("MN163E2", "%&Weiter"),
    A("MN163E3", "%&Abbruch"),
};
constexpr LytMenuItem kMenu164[] = {
    A("MN164E0", "%Lag&e wechseln"),   A("MN164E1", "%Lin&ksbuendig"),
    A("MN164E2", "&Zentriert Breite"), A("MN164E3", "Zentriert &Hoehe"),
    A("MN164E4", "Rechts&buendig"),    A("MN164E5", "%&Abbruch"),
};
// After the first eight items of 116 (entries 0 .. k+6).
constexpr LytMenuItem kMenu165[] = {
    A("MN165E0", "%Paarseite &wechseln\tR"),
    A("MN165E1", "%&Abbruch"),
};
constexpr LytMenuItem kMenu167[] = {
    A("MN167E0", "%&Ohne Linie"),
    A("MN167E1", "Mit Li&nie"),
    A("MN167E2", "%&Abbruch"),
};
constexpr LytMenuItem kMenu174[] = {
    A("MN174E0", "Keine (d.h. Elementgrenzen)"),
    A("MN174E1", "Alle Polygone"),
    DOCLIM,
    A("MN174E3", "%&Abbruch"),
};
constexpr LytMenuItem kMenu186[] = {A("MN186E0", "%&Abbruch")};  // after nine items of 102
// Query lists: a title line without text, a rule, the lines that the query fills (200 to 203 are
// the shared rows).
constexpr LytMenuItem kMenu204[] = {BLANK(1), A("MN204E1", "------------------"), BLANK(5)};
constexpr LytMenuItem kMenu205[] = {BLANK(1), A("MN205E1", "------------------"), BLANK(1)};
constexpr LytMenuItem kMenu206[] = {BLANK(1), A("MN206E1", "------------------"), BLANK(2)};

// ---- The menus in the order of definition --------------------------------------------------

constexpr int POPUP = 2, LIST = 3, POINTMENUS = LYT_POINTMENUS, ASKMENUS = LYT_ASKMENUS;

#define OWN(items) items, int(std::size(items))
#define NONE nullptr, 0
#define SHARED(rows) rows.items, rows.count

constexpr LytMenuDef kDefs[] = {
    {LYT_MENU_STATUS, 0, 0, 0, OWN(kMenu51)},
    {LYT_MENU_BAR, 1, 0, 0, OWN(kMenu50)},
    {1, 100, 0, 0, OWN(kPull1)},
    {2, 101, 0, 0, OWN(kPull2)},
    {3, 102, 0, 0, OWN(kPull3)},
    {4, 103, 0, 0, OWN(kPull4)},
    {5, 104, 0, 0, OWN(kPull5)},
    {6, 105, 0, 0, OWN(kPull6)},
    {7, 106, 0, 0, OWN(kPull7)},
    {8, 107, 0, 0, OWN(kPull8)},
    {9, 108, 0, 0, OWN(kPull9)},
    {LYT_MENU_VIEW, POPUP, 1, 26, OWN(kMenu99)},
    {100, POPUP, 0, 0, SHARED(led_menulayers())},
    {101, POPUP, 0, 0, OWN(kMenu101)},
    {102, POPUP, 0, 0, OWN(kMenu102)},
    {103, POINTMENUS, 0, 0, NONE},  // 103 and 139: the point input popups
    {104, ASKMENUS, 0, 0, NONE},    // 104, 113 .. 115, 119, 127, 130 .. 132, 140, 168, 182, 184
    {105, POPUP, 0, 0, OWN(kMenu105)},
    {106, POPUP, 0, 0, OWN(kMenu106)},
    {107, LIST, 100, 5, OWN(kMenu107)},
    {108, POPUP, 0, 0, OWN(kMenu108)},
    {109, POPUP, 0, 0, SHARED(led_menumincon())},
    {110, POPUP, 0, 0, OWN(kMenu110)},
    {111, LIST, 0, 0, OWN(kMenu111)},
    {116, POPUP, 0, 0, OWN(kMenu116)},
    {117, POPUP, 0, 0, OWN(kMenu117)},
    {118, POPUP, 100, 5, OWN(kMenu118)},
    {120, POPUP, 0, 0, OWN(kMenu120)},
    {121, POPUP, 0, 0, OWN(kMenu121)},
    {122, POPUP, 0, 0, SHARED(led_menuundoredo())},
    {124, POPUP, 0, 0, OWN(kMenu124)},
    {125, POPUP, 0, 0, OWN(kMenu125)},
    {126, POPUP, 0, 0, SHARED(led_menuunits())},
    {128, POPUP, 0, 0, OWN(kMenu128)},
    {129, LIST, 0, 0, OWN(kMenu129)},
    {133, LIST, 0, 0, OWN(kMenu133)},
    {134, POPUP, 0, 0, OWN(kMenu134)},
    {135, LIST, 100, 5, OWN(kMenu135)},
    {136, LIST, 0, 0, OWN(kMenu136)},
    {137, POPUP, 0, 0, OWN(kMenu137)},
    {138, POPUP, 0, 0, OWN(kMenu138)},
    {141, POPUP, 0, 0, OWN(kMenu141)},
    {142, POPUP, 0, 0, SHARED(led_menuswaps())},
    {143, POPUP, 0, 0, OWN(kMenu143)},
    {144, POPUP, 0, 0, OWN(kMenu144)},
    {145, POPUP, 0, 0, OWN(kMenu145)},
    {146, POPUP, 0, 0, OWN(kMenu146)},
    {147, POPUP, 0, 0, OWN(kMenu147)},
    {148, POPUP, 0, 0, OWN(kMenu148)},
    {149, POPUP, 0, 0, OWN(kMenu149)},
    {150, POPUP, 0, 0, OWN(kMenu150)},
    {151, POPUP, 0, 0, OWN(kMenu151)},
    {153, POPUP, 0, 0, OWN(kMenu153)},
    {154, POPUP, 0, 0, OWN(kMenu154)},
    {155, POPUP, 154, 5, OWN(kMenu155)},
    {156, POPUP, 0, 0, OWN(kMenu156)},
    {157, POPUP, 0, 0, OWN(kMenu157)},
    {158, POPUP, 0, 0, OWN(kMenu158)},
    {159, POPUP, 0, 0, OWN(kMenu159)},
    {160, POPUP, 108, 10, OWN(kMenu160)},
    {161, POPUP, 0, 0, OWN(kMenu161)},
    {162, POPUP, 101, 7, OWN(kMenu162)},
    {163, POPUP, 101, 7, OWN(kMenu163)},
    {164, POPUP, 108, 10, OWN(kMenu164)},
    {165, POPUP, 116, 8, OWN(kMenu165)},
    {166, POPUP, 0, 0, OWN(kMenu166)},
    {167, POPUP, 108, 10, OWN(kMenu167)},
    {169, POPUP, 0, 0, SHARED(led_menuattrkind())},
    {170, POPUP, 0, 0, OWN(kMenu170)},
    {171, POPUP, 0, 0, OWN(kMenu171)},
    {172, POPUP, 0, 0, SHARED(led_menuplotprev())},
    {173, POPUP, 0, 0, OWN(kMenu173)},
    {174, POPUP, 0, 0, OWN(kMenu174)},
    {175, POPUP, 0, 0, SHARED(led_menucontour())},
    {176, POPUP, 0, 0, OWN(kMenu176)},
    {178, POPUP, 0, 0, SHARED(led_menusolderview())},
    {179, POPUP, 0, 0, OWN(kMenu179)},
    {180, POPUP, 0, 0, SHARED(led_menupinnets())},
    {181, POPUP, 0, 0, OWN(kMenu181)},
    {183, POPUP, 0, 0, OWN(kMenu183)},
    {185, POPUP, 0, 0, OWN(kMenu185)},
    {186, POPUP, 102, 9, OWN(kMenu186)},
    {187, POPUP, 0, 0, SHARED(led_menucolstore())},
    {188, POPUP, 0, 0, SHARED(led_menumincolor())},
    {189, POPUP, 0, 0, OWN(kMenu189)},
    {190, POPUP, 0, 0, OWN(kMenu190)},
    {200, LIST, 0, 0, SHARED(led_menuquerylist(200))},
    {201, LIST, 0, 0, SHARED(led_menuquerylist(201))},
    {202, LIST, 0, 0, SHARED(led_menuquerylist(202))},
    {203, LIST, 0, 0, SHARED(led_menuquerylist(203))},
    {204, LIST, 0, 0, OWN(kMenu204)},
    {205, LIST, 0, 0, OWN(kMenu205)},
    {206, LIST, 0, 0, OWN(kMenu206)},
    {300, LIST, 0, 0, SHARED(led_menuseqlist())},
};

#undef OWN
#undef NONE
#undef SHARED

}  // namespace

const LytMenuDef *lyt_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

const LytMenuItem *lyt_statusformats(int *count) {
  *count = int(std::size(kStatusFormats));
  return kStatusFormats;
}
