// The menu tables of dgr: status panel 51, menu bar 50, the ten pull-downs, the popups 99 to 149
// and the list menus 117 and 200 to 207, as rows of the window library's menu tables. The rows
// that the window programs share come from the front end (led_menurows.h). One array per menu;
// keys "MB<n>" menu bar, "PD<id>" pull-down entries, "DM<n>E<i>" popup entries, "DST<n>" status
// panel formats. Conditions: P plan, S symbol, M marker, L label, E any element, A always.
#include <iterator>

#include "led_menurows.h"
#include "sed_menus.h"

namespace {

constexpr unsigned P = SED_MC_PLAN, S = SED_MC_SYMBOL, M = SED_MC_MARKER, L = SED_MC_LABEL;
constexpr unsigned A = VIS_MC_ALWAYS, E = VIS_MC_ANY;
constexpr VisMenuItem T(const char *key, const char *text, unsigned cond = A) {
  return {VIS_MI_TEXT, cond, 1, key, text};
}
constexpr VisMenuItem BLANK(int n) { return {VIS_MI_BLANK, VIS_MC_ALWAYS, n, nullptr, nullptr}; }

constexpr VisMenuItem kStatus[] = {BLANK(3)};
constexpr VisMenuItem kFormats[] = {T("DST0", "DGR %s          "), T("DST1", "%s")};
constexpr VisMenuItem kBar[] = {
    T("MB0", "U&ndo, Redo", E),  T("MB1", "&Bilddarstellung", A), T("MB2", "&Dateiverwaltung", A),
    T("MB3", "&Symbole", A),     T("MB4", "Ve&rbindungen", P),    T("MB5", "Gra&fik", E),
    T("MB6", "&Texte", A),       T("MB7", "&Gruppen", L | S | P), T("MB8", "&Parameter", A),
    T("MB9", "Pl&otausgabe", A), T("MB10", "Di&verse", A),
};
constexpr VisMenuItem kPd1[] = {
    T("PD100", "Bild&neuaufbau", A),
    T("PD101", "&Zoom Uebersicht", E),
    T("PD102", "Zoom a&lt", E),
    T("PD103", "Zoom &kleiner", E),
    T("PD104", "Zoom &Fenster", E),
    T("PD105", "Fenster &Mitte", E),
    T("PD106", "%&Raster/Winkel", A),
    T("PD107", "%Farb&palette", A),
    T("PD108", "Farben la&den", A),
    T("PD109", "%&Suchen Symbol", S | P),
    T("PD110", "&Highlight Netz", P),
    T("PD111", "H&ighlights ruecksetzen", P),
    T("PD112", "Highlight F&okus ein/aus", P),
    T("PD113", "%Pickpunk&tanzeige", A),
    T("PD114", "Pi&ckmodus", A),
    T("PD115", "Linien Plot&vorschau", A),
    T("PD116", "Infoanzei&ge", A),
    T("PD117", "Element a&bfragen", L | S | P),
    T("PD118", "Automatische Verbindungsecken", A),
    T("PD119", "Winkelrichtungsmodus", A),
    T("PD120", "F&ehleranzeige", A),
    T("PD121", "%Colorieren/Schraffieren Netz", A),
};
constexpr VisMenuItem kPd2[] = {
    T("PD200", "&Laden", A),
    T("PD201", "&Speichern", E),
    T("PD202", "&Ablegen auf Namen", E),
    T("PD203", "Neues &Element", A),
    T("PD204", "%Element e&rsetzen", A),
    T("PD205", "Element l&oeschen", A),
    T("PD206", "Update &Bibliothek", A),
    T("PD207", "%Datei&inhalt", A),
    T("PD208", "%Farben la&den", A),
    T("PD209", "Far&ben speichern", A),
    T("PD210", "%Element&kommentar", A),
};
constexpr VisMenuItem kPd3[] = {
    T("PD300", "N&eues Symbol", L | S | P),
    T("PD301", "Neuer &Label", P),
    T("PD302", "Neuer Modul&port", P),
    T("PD303", "&Folge Symbol/Label", L | S | P),
    T("PD304", "&Bewegen Symbol/Label", L | S | P),
    T("PD305", "L&oeschen Symbol/Label", L | S | P),
    T("PD306", "%Sy&mbolname aendern", S | P),
    T("PD307", "Wert &zuweisen", P),
    T("PD308", "&Standardwinkel", A),
    T("PD309", "Symbolname Mus&ter", S),
    T("PD310", "Symbollo&gik zeigen", P),
    T("PD311", "%Symboltag zuwe&isen", P),
    T("PD312", "S&ymbol Tagmode", S),
    T("PD313", "%Bewegen Symbolpin", P),
};
constexpr VisMenuItem kPd4[] = {
    T("PD400", "Neue &Verbindung", P),  T("PD401", "%Bus &definieren", P),
    T("PD402", "&Bus anzapfen", P),     T("PD403", "Bust&ap bewegen", P),
    T("PD404", "Bus&tap loeschen", P),  T("PD405", "Bustap &umbenennen", P),
    T("PD406", "%&Segment bewegen", P), T("PD407", "Se&gment teilen", P),
    T("PD408", "Segment l&oeschen", P), T("PD409", "%Verbindung &loeschen", P),
    T("PD410", "&Netz loeschen", P),    T("PD411", "%&Punkt zu Punkt Verbindung", P),
    T("PD412", "%&Ecke bewegen", P),
};
constexpr VisMenuItem kPd5[] = {
    T("PD500", "Neue Grafik&linie", E),   T("PD501", "Neue Punk&tlinie", E),
    T("PD502", "Neue Grafik&flaeche", E), T("PD503", "Neuer Ko&ntaktbereich", M),
    T("PD504", "%Grafik &bewegen", E),    T("PD505", "Grafik &kopieren", E),
    T("PD506", "Grafik l&oeschen", E),    T("PD507", "%&Ecke einfuegen", E),
    T("PD508", "E&cke(n) bewegen", E),    T("PD509", "%&Segment bewegen", E),
    T("PD510", "Se&gment einfuegen", E),
};
constexpr VisMenuItem kPd6[] = {
    T("PD600", "Neuer &Text", E),       T("PD601", "Text &bewegen", E),
    T("PD602", "Text &kopieren", E),    T("PD603", "Text &aendern", E),
    T("PD604", "Text &loeschen", E),    T("PD605", "%&Namen bewegen", L | S | P),
    T("PD606", "%&Font auswaehlen", A), T("PD607", "%Att&ribut bewegen", L | S | P),
};
constexpr VisMenuItem kPd7[] = {
    T("PD700", "Gruppe rue&cksetzen", L | S | P),   T("PD701", "Gruppe &Polygon", L | S | P),
    T("PD702", "Gruppe &Einzelelement", L | S | P), T("PD703", "%Gruppe &bewegen", L | S | P),
    T("PD704", "Gruppe &kopieren", L | S | P),      T("PD705", "Gruppe l&oeschen", L | S | P),
    T("PD706", "Gruppe &laden", L | S | P),         T("PD707", "Gruppe &speichern", L | S | P),
    T("PD708", "%Gruppe &Makroname", L | S | P),    T("PD709", "%Bewegt&darstellung", A),
};
constexpr VisMenuItem kPd8[] = {
    T("PD800", "&Bibliotheksname", E),
    T("PD801", "Plan Blo&ckname", P),
    T("PD802", "%&Nullpunkt", E),
    T("PD803", "&Obere Elementgrenze", E),
    T("PD804", "&Untere Elementgrenze", E),
    T("PD805", "%Name Punkt&symbol", P),
    T("PD806", "Name &Pinsymbol", A),
    T("PD807", "%&Koordinatenanzeige", A),
    T("PD808", "%&Autosave", A),
    T("PD809", "%Name &Labelmakro", A),
    T("PD810", "Name Bus&taplabel", A),
    T("PD811", "Name Po&rtlabel", A),
};
constexpr VisMenuItem kPd9[] = {
    T("PD900", "Plotausgabe &Kanal", A),
    T("PD901", "Stift-/Standard&breite", A),
    T("PD902", "Ge&schwindigkeit", A),
    T("PD903", "&Massstab", A),
    T("PD904", "&Fuellmodus HP-GL", A),
    T("PD905", "Plot d&rehen", A),
    T("PD906", "%Plot &HP-GL Ausgabe", E),
    T("PD907", "&Postscript Ausgabe", E),
    T("PD908", "HP &Laser Ausgabe", E),
    T("PD909", "&Generic/Windows Druckausgabe", E),
    T("PD910", "Ausgabe nach &Zwischenablage", E),
    T("PD911", "Generic A&usgabe Farbmodus", E),
    T("PD912", "%Generic Ausgabe Sk&alierung", E),
};
constexpr VisMenuItem kPd10[] = {
    T("PD1000", "Programm&ende", A),    T("PD1001", "Haupt&menue", A),
    T("PD1002", "%&Report", A),         T("PD1003", "%Anwender&funktion", A),
    T("PD1004", "%&Backannotation", A),
};
constexpr VisMenuItem kView[] = {T("DM99E22", "%Keine &Aenderung")};
constexpr VisMenuItem kPop101[] = {
    T("DM101E0", "&Fertig"),         T("DM101E1", "&Weiter"),     T("DM101E2", "%Sprung relati&v"),
    T("DM101E3", "&Sprung absolut"), T("DM101E4", "Sprung &0,0"), T("DM101E5", "%&Abbruch"),
};
constexpr VisMenuItem kPop102[] = {
    T("DM102E0", "&Fertig"),
    T("DM102E1", "&Zurueck"),
    T("DM102E2", "Fertig &+ Neu"),
    T("DM102E3", "%Sprung relati&v"),
    T("DM102E4", "&Sprung absolut"),
    T("DM102E5", "Bogen &links"),
    T("DM102E6", "Bogen &rechts"),
    T("DM102E7", "%Ri&chtung\tM"),
    T("DM102E8", "W&inkelrichtung\tL"),
    T("DM102E9", "%Symmetrisch &X-Achse"),
    T("DM102E10", "Symmetrisch &Y-Achse"),
    T("DM102E11", "Symmetrisch X/Y-&Achse"),
    T("DM102E12", "Symmetrisch &drehen"),
    T("DM102E13", "%&Weiter"),
    T("DM102E14", "%&Abbruch"),
};
constexpr VisMenuItem kPop103[] = {
    T("DM103E0", "&Fertig"),
    T("DM103E1", "&Weiter"),
    T("DM103E2", "%Sprung relati&v"),
    T("DM103E3", "&Sprung absolut"),
    T("DM103E4", "%Drehung &links\tL"),
    T("DM103E5", "Drehung &rechts\tR"),
    T("DM103E6", "Ein&gabe Winkel"),
    T("DM103E7", "%&Textgroesse"),
    T("DM103E8", "%Spiegelung a&us\tN"),
    T("DM103E9", "Sp&iegelung ein\tM"),
    T("DM103E10", "%Stan&dardtext"),
    T("DM103E11", "&Kommentartext"),
    T("DM103E12", "Rahmen &1"),
    T("DM103E13", "Rahmen &2"),
    T("DM103E14", "&Offene Rahmen"),
    T("DM103E15", "K&eine Rotation"),
    T("DM103E16", "&Zentriert Breite"),
    T("DM103E17", "Ze&ntriert Hoehe"),
    T("DM103E18", "Rechts&buendig"),
    T("DM103E19", "%&Abbruch"),
};
constexpr VisMenuItem kPop104[] = {
    T("DM104E0", "&Fertig"),
    T("DM104E1", "&Weiter"),
    T("DM104E2", "%Sprung relati&v"),
    T("DM104E3", "&Sprung absolut"),
    T("DM104E4", "%Drehung &links\tL"),
    T("DM104E5", "Drehung &rechts\tR"),
    T("DM104E6", "Ein&gabe Winkel"),
    T("DM104E7", "%Spiegelung a&us\tN"),
    T("DM104E8", "Sp&iegelung ein\tM"),
    T("DM104E9", "%&Abbruch"),
};
constexpr VisMenuItem kPop105[] = {
    T("DM105E0", "Keine &Aenderung"),   T("DM105E1", "%  &0 Grad links"),
    T("DM105E2", " &90 Grad links"),    T("DM105E3", "1&80 Grad links"),
    T("DM105E4", "2&70 Grad links"),    T("DM105E5", "  0 Grad &Spiegeln"),
    T("DM105E6", " 90 Grad S&piegeln"), T("DM105E7", "&180 Grad Spiegeln"),
    T("DM105E8", "&270 Grad Spiegeln"),
};
constexpr VisMenuItem kPop106[] = {
    T("DM106E0", "Winkel+Raster ei&nhalten"),
    T("DM106E1", "Nur &Winkel freigeben"),
    T("DM106E2", "Nur &Raster freigeben"),
    T("DM106E3", "Winkel+Raster &freigeben"),
    T("DM106E4", "%&Eingaberaster"),
    T("DM106E5", "&Hintergrundraster"),
    T("DM106E6", "%&Abbruch"),
};
constexpr VisMenuItem kPop107[] = {
    T("DM107E0", "Keine &Aenderung"), T("DM107E1", "%10.0 &mm"),   T("DM107E2", " &5.0 mm"),
    T("DM107E3", " 2.5 mm"),          T("DM107E4", " &2.0 mm"),    T("DM107E5", " &1.0 mm"),
    T("DM107E6", " &0.5 mm"),         T("DM107E7", " 0.25 mm"),    T("DM107E8", " 0.1 mm"),
    T("DM107E9", "Anderes &Grid"),    T("DM107E10", "&Kein Grid"),
};
constexpr VisMenuItem kPop108[] = {
    T("DM108E0", "&Dokumentation"),
    T("DM108E1", "&Verbindungen"),
    T("DM108E2", "&Symbole"),
    T("DM108E3", "&Marker"),
    T("DM108E4", "Symbol&grenzen"),
    T("DM108E5", "Anschluss&flaeche"),
    T("DM108E6", "&Kommentartext"),
    T("DM108E7", "%&Arbeitsbereich"),
    T("DM108E8", "&Nullpunkt"),
    T("DM108E9", "&Highlight"),
    T("DM108E10", "%&Tag Symbol"),
    T("DM108E11", "Tag &Link"),
    T("DM108E12", "%Va&riantenattribute"),
    T("DM108E13", "&Plotunsichtbar"),
    T("DM108E14", "%&Ende"),
};
constexpr VisMenuItem kPop110[] = {
    T("DM110E0", "&Fertig"),         T("DM110E1", "&Weiter"),   T("DM110E2", "%&Spiegeln\tM"),
    T("DM110E3", "%&Makro aendern"), T("DM110E4", "%&Abbruch"),
};
constexpr VisMenuItem kPop111[] = {
    T("DM111E0", "Fuellen a&us"),
    T("DM111E1", "&Fuellen ein"),
    T("DM111E2", "Fuellen &breit"),
    T("DM111E3", "%&Abbruch"),
};
constexpr VisMenuItem kPop112[] = {
    T("DM112E0", "Drehung  &0 Grad"),
    T("DM112E1", "Drehung &90 Grad"),
    T("DM112E2", "&Autodrehung 0/90 Grad"),
    T("DM112E3", "%&Abbruch"),
};
constexpr VisMenuItem kPop113[] = {
    T("DM113E0", "&Symbole"), T("DM113E1", "&Verbindungen"), T("DM113E2", "&Grafik"),
    T("DM113E3", "&Texte"),   T("DM113E4", "%A&lles"),       T("DM113E5", "%&Abbruch"),
};
constexpr VisMenuItem kPop114[] = {
    T("DM114E0", "&Symbole"), T("DM114E1", "&Verbindungen"),     T("DM114E2", "&Grafik"),
    T("DM114E3", "&Texte"),   T("DM114E4", "Verbindungs&zuege"), T("DM114E5", "%&Abbruch"),
};
constexpr VisMenuItem kPop115[] = {
    T("DM115E0", "&Selektieren"),
    T("DM115E1", "&Deselektieren"),
    T("DM115E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop116[] = {
    T("DM116E0", "&Fertig"),
    T("DM116E1", "&Weiter"),
    T("DM116E2", "%Sprung relati&v"),
    T("DM116E3", "&Sprung absolut"),
    T("DM116E4", "%Drehung &links\tL"),
    T("DM116E5", "Drehung &rechts\tR"),
    T("DM116E6", "Ein&gabe Winkel"),
    T("DM116E7", "%Spiegelung a&us\tN"),
    T("DM116E8", "Sp&iegelung ein\tM"),
    T("DM116E9", "%&Neu benennen"),
    T("DM116E10", "%Sig&nalrouting aus"),
    T("DM116E11", "Signalrouting &ein"),
    T("DM116E12", "%&Abbruch"),
};
constexpr VisMenuItem kPop118[] = {
    T("DM118E0", "&Plan"),
    T("DM118E1", "&Symbol"),
    T("DM118E2", "&Label "),
    T("DM118E3", "&Marker"),
    T("DM118E4", "%Pla&n aus Projekt"),
    T("DM118E5", "S&ymbol aus Projekt"),
    T("DM118E6", "La&bel  aus Projekt"),
    T("DM118E7", "Mar&ker aus Projekt"),
    T("DM118E8", "%N&euester Projektplan"),
    T("DM118E9", "%Neues&ter Plan"),
    T("DM118E10", "Neuestes Symb&ol"),
    T("DM118E11", "Ne&uester Label"),
    T("DM118E12", "Neueste&r Marker"),
    T("DM118E13", "%&Abbruch"),
};
constexpr VisMenuItem kPop119[] = {
    T("DM119E0", "&Plan"),
    T("DM119E1", "&Bauteilattribute"),
    T("DM119E2", "&Symbol"),
    T("DM119E3", "&Label "),
    T("DM119E4", "&Marker"),
    T("DM119E5", "%Layout&netzliste"),
    T("DM119E6", "L&ogische Netzliste"),
    T("DM119E7", "%Lo&gische Bibliothek"),
    T("DM119E8", "%&Farben"),
    T("DM119E9", "%&Abbruch"),
};
constexpr VisMenuItem kPop120[] = {
    T("DM120E0", "&Basisblock"),
    T("DM120E1", "&Sub-Block"),
    T("DM120E2", "&Einzel-Sub-Block"),
    T("DM120E3", "%&Abbruch"),
};
constexpr VisMenuItem kPop121[] = {
    T("DM121E0", "Keine &Aenderung"), T("DM121E1", "%  &0 Grad links"),
    T("DM121E2", " &90 Grad links"),  T("DM121E3", "1&80 Grad links"),
    T("DM121E4", "2&70 Grad links"),
};
constexpr VisMenuItem kPop122[] = {
    T("DM122E0", "&Fertig"),
    T("DM122E1", "&Weiter"),
    T("DM122E2", "%Sprung relati&v"),
    T("DM122E3", "&Sprung absolut"),
    T("DM122E4", "%Drehung &links\tL"),
    T("DM122E5", "Drehung &rechts\tR"),
    T("DM122E6", "Ein&gabe Winkel"),
    T("DM122E7", "%Spiegelung a&us\tN"),
    T("DM122E8", "Sp&iegelung ein\tM"),
    T("DM122E9", "%Sig&nalrouting aus"),
    T("DM122E10", "Signalrouting &ein"),
    T("DM122E11", "%&Abbruch"),
};
constexpr VisMenuItem kPop123[] = {
    T("DM123E0", "&Fertig"),
    T("DM123E1", "&Weiter"),
    T("DM123E2", "%Sprung relati&v"),
    T("DM123E3", "&Sprung absolut"),
    T("DM123E4", "%Drehung &links\tL"),
    T("DM123E5", "Drehung &rechts\tR"),
    T("DM123E6", "Ein&gabe Winkel"),
    T("DM123E7", "%Spiegelung a&us\tN"),
    T("DM123E8", "Sp&iegelung ein\tM"),
    T("DM123E9", "%&Tag Pin Funktion"),
    T("DM123E10", "%&Makro aendern"),
    T("DM123E11", "%&Abbruch"),
};
constexpr VisMenuItem kPop124[] = {
    T("DM124E0", "&Standard Pin"),
    T("DM124E1", "S&ymbol Tag"),
    T("DM124E2", "&Pin Tag"),
    T("DM124E3", "&Netz Tag"),
    T("DM124E4", "Netzp&in Tag"),
    T("DM124E5", "Net&zbereich Tag"),
    T("DM124E6", "&Bauteilbereich Tag"),
    T("DM124E7", "%&Abbruch"),
};
constexpr VisMenuItem kPop125[] = {
    T("DM125E0", "&Weiter"),
    T("DM125E1", "&Naechstes"),
    T("DM125E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop126[] = {
    T("DM126E0", "&Standard Symbol"),
    T("DM126E1", "&Virtuelles Tag"),
    T("DM126E2", "&Netzlisten Tag"),
    T("DM126E3", "%&Abbruch"),
};
constexpr VisMenuItem kPop127[] = {
    T("DM127E0", "A0 Hochformat"),        T("DM127E1", "A&0 Querformat"),
    T("DM127E2", "A1 Hochformat"),        T("DM127E3", "A&1 Querformat"),
    T("DM127E4", "A2 Hochformat"),        T("DM127E5", "A&2 Querformat"),
    T("DM127E6", "A3 Hochformat"),        T("DM127E7", "A&3 Querformat"),
    T("DM127E8", "A4 Hochformat"),        T("DM127E9", "A&4 Querformat"),
    T("DM127E10", "%Letter Hochformat"),  T("DM127E11", "&Letter Querformat"),
    T("DM127E12", "%Tabloid Hochformat"), T("DM127E13", "&Tabloid Querformat"),
    T("DM127E14", "%A&nderes Format"),    T("DM127E15", "%&Abbruch"),
};
constexpr VisMenuItem kPop128[] = {
    T("DM128E0", "&Fertig"),
    T("DM128E1", "&Weiter"),
    T("DM128E2", "%Sprung relati&v"),
    T("DM128E3", "&Sprung absolut"),
    T("DM128E4", "%Drehung &links\tL"),
    T("DM128E5", "Drehung &rechts\tR"),
    T("DM128E6", "Ein&gabe Winkel"),
    T("DM128E7", "%&Textgroesse"),
    T("DM128E8", "%Spiegelung a&us\tN"),
    T("DM128E9", "Sp&iegelung ein\tM"),
    T("DM128E10", "%&Abbruch"),
};
constexpr VisMenuItem kPop129[] = {
    T("DM129E0", "&Standard Label"),
    T("DM129E1", "&Netzattribut Label"),
    T("DM129E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop130[] = {
    T("DM130E0", "&Symbol"),
    T("DM130E1", "&Label"),
    T("DM130E2", "&Bustaplabel"),
    T("DM130E3", "%&Abbruch"),
};
constexpr VisMenuItem kPop131[] = {
    T("DM131E0", "&Fertig"),
    T("DM131E1", "&Weiter"),
    T("DM131E2", "%Sprung relati&v"),
    T("DM131E3", "&Sprung absolut"),
    T("DM131E4", "%Drehung &links\tL"),
    T("DM131E5", "Drehung &rechts\tR"),
    T("DM131E6", "Ein&gabe Winkel"),
    T("DM131E7", "%Sp&iegeln\tM"),
    T("DM131E8", "%&Abbruch"),
};
constexpr VisMenuItem kPop132[] = {
    T("DM132E0", "&Fertig"),
    T("DM132E1", "&Weiter"),
    T("DM132E2", "%Sprung relati&v"),
    T("DM132E3", "&Sprung absolut"),
    T("DM132E4", "%Drehung &links\tL"),
    T("DM132E5", "Drehung &rechts\tR"),
    T("DM132E6", "Ein&gabe Winkel"),
    T("DM132E7", "%Spiegelung a&us\tN"),
    T("DM132E8", "Sp&iegelung ein\tM"),
    T("DM132E9", "%&Makro aendern"),
    T("DM132E10", "%&Abbruch"),
};
constexpr VisMenuItem kPop133[] = {
    T("DM133E0", "&Keine Pickpunktanzeige"),
    T("DM133E1", "&Pickpunktanzeige"),
    T("DM133E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop134[] = {
    T("DM134E0", "&Selektieren"),
    T("DM134E1", "&Deselektieren"),
    T("DM134E2", "&Toggle"),
    T("DM134E3", "%&Abbruch"),
};
constexpr VisMenuItem kPop135[] = {
    T("DM135E0", "&Best Pick"),
    T("DM135E1", "&Elementauswahl"),
    T("DM135E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop136[] = {
    T("DM136E0", "&Fertig"),
    T("DM136E1", "&Weiter"),
    T("DM136E2", "%Sprung relati&v"),
    T("DM136E3", "&Sprung absolut"),
    T("DM136E4", "%&Zielmarkierung"),
    T("DM136E5", "Zu Ziel &routen"),
    T("DM136E6", "%&Keine automatischen Ecken"),
    T("DM136E7", "&Automatische Verbindungsecken"),
    T("DM136E8", "%&Abbruch"),
};
constexpr VisMenuItem kPop137[] = {
    T("DM137E0", "&S/W"),
    T("DM137E1", "&farbig"),
    T("DM137E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop139[] = {
    T("DM139E0", "&Keine automatische Info"),
    T("DM139E1", "Automatische &Info"),
    T("DM139E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop140[] = {
    T("DM140E0", "&Keine automatischen Ecken"),
    T("DM140E1", "&Automatische Verbindungsecken"),
    T("DM140E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop141[] = {
    T("DM141E0", "&Feste Skalierung"),
    T("DM141E1", "Auf Blattgroesse &skalieren"),
    T("DM141E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop142[] = {
    T("DM142E0", "&Plan"),
    T("DM142E1", "&Symbol"),
    T("DM142E2", "&Label "),
    T("DM142E3", "&Marker"),
    T("DM142E4", "%Pla&n aus Projekt"),
    T("DM142E5", "S&ymbol aus Projekt"),
    T("DM142E6", "La&bel  aus Projekt"),
    T("DM142E7", "Mar&ker aus Projekt"),
    T("DM142E8", "%N&euester Projektplan"),
    T("DM142E9", "%Neues&ter Plan"),
    T("DM142E10", "Neuestes Symb&ol"),
    T("DM142E11", "Ne&uester Label"),
    T("DM142E12", "Neueste&r Marker"),
    T("DM142E13", "%&Alle Plaene"),
    T("DM142E14", "Alle Pro&jektplaene"),
    T("DM142E15", "%&Abbruch"),
};
constexpr VisMenuItem kPop143[] = {
    T("DM143E0", "&Bewegtbild ein"),
    T("DM143E1", "Bewegtbild a&lles"),
    T("DM143E2", "Bewegtbild &kontinuierlich"),
    T("DM143E3", "%&Abbruch"),
};
constexpr VisMenuItem kPop144[] = {
    T("DM144E0", "Pickseite &Default"),
    T("DM144E1", "&Raster Toggle"),
    T("DM144E2", "&Kuerzere Seite Toggle"),
    T("DM144E3", "&Editierrichtung"),
    T("DM144E4", "%&Abbruch"),
};
constexpr VisMenuItem kPop145[] = {
    T("DM145E0", "&Manuell"),
    T("DM145E1", "&Automatisch"),
    T("DM145E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop146[] = {
    T("DM146E0", "&Highlight"),
    T("DM146E1", "&Muster/Strichelung"),
    T("DM146E2", "%&Abbruch"),
};
constexpr VisMenuItem kPop147[] = {
    T("DM147E0", "&Fertig"),
    T("DM147E1", "&Weiter"),
    T("DM147E2", "%Sprung relati&v"),
    T("DM147E3", "&Sprung absolut"),
    T("DM147E4", "Sprung &0,0"),
    T("DM147E5", "%&Ohne Nachbarn bewegen"),
    T("DM147E6", "&Mit Nachbarn bewegen"),
    T("DM147E7", "&Nachbarn anpassen"),
    T("DM147E8", "%&Abbruch"),
};
constexpr VisMenuItem kPop148[] = {
    T("DM148E0", "&Fertig"),
    T("DM148E1", "&Zurueck"),
    T("DM148E2", "Fertig &+ Neu"),
    T("DM148E3", "%Sprung relati&v"),
    T("DM148E4", "&Sprung absolut"),
    T("DM148E5", "Bogen &links"),
    T("DM148E6", "Bogen &rechts"),
    T("DM148E7", "%&Polygon selektieren"),
    T("DM148E8", "&Kreuzend selektieren"),
    T("DM148E9", "%&Weiter"),
    T("DM148E10", "%&Abbruch"),
};
constexpr VisMenuItem kPop149[] = {
    T("DM149E0", "&Kein Verbindungssplit"),
    T("DM149E1", "Nur bei &2-Pin-Symbolen"),
    T("DM149E2", "&Verbindungssplit"),
    T("DM149E3", "%&Abbruch"),
};
constexpr VisMenuItem kAttrList[] = {BLANK(15)};
constexpr VisMenuItem kQuery1[] = {BLANK(1), T("DM201E1", "------------------"), BLANK(9)};
constexpr VisMenuItem kQuery2[] = {BLANK(1), T("DM202E1", "------------------"), BLANK(2)};
constexpr VisMenuItem kQuery3[] = {BLANK(1), T("DM203E1", "------------------"), BLANK(6)};
constexpr VisMenuItem kQuery4[] = {BLANK(1), T("DM204E1", "------------------"), BLANK(3)};
constexpr VisMenuItem kQuery5[] = {BLANK(1), T("DM205E1", "------------------"), BLANK(4)};
constexpr VisMenuItem kQuery6[] = {BLANK(1), T("DM206E1", "------------------"), BLANK(3)};
constexpr VisMenuItem kQuery7[] = {BLANK(1), T("DM207E1", "------------------"), BLANK(4)};

template <int N>
constexpr VisMenuDef def(int number, int type, const VisMenuItem (&items)[N], int from = 0,
                         int nfrom = 0) {
  return {number, type, from, nfrom, items, N};
}
constexpr VisMenuDef shared(int number, LedMenuRows rows) {
  return {number, 2, 0, 0, rows.items, rows.count};
}

const VisMenuDef kDefs[] = {
    def(SED_MENU_STATUS, 0, kStatus),
    def(SED_MENU_BAR, 1, kBar),
    def(1, 100, kPd1),
    def(2, 101, kPd2),
    def(3, 102, kPd3),
    def(4, 103, kPd4),
    def(5, 104, kPd5),
    def(6, 105, kPd6),
    def(7, 106, kPd7),
    def(8, 107, kPd8),
    def(9, 108, kPd9),
    def(10, 109, kPd10),
    def(SED_MENU_VIEW, 2, kView, 1, 22),
    shared(100, led_menuundoredo()),
    def(101, 2, kPop101),
    def(102, 2, kPop102),
    def(103, 2, kPop103),
    def(104, 2, kPop104),
    def(105, 2, kPop105),
    def(106, 2, kPop106),
    def(107, 2, kPop107),
    def(108, 2, kPop108),
    shared(109, led_menuunits()),
    def(110, 2, kPop110),
    def(111, 2, kPop111),
    def(112, 2, kPop112),
    def(113, 2, kPop113),
    def(114, 2, kPop114),
    def(115, 2, kPop115),
    def(116, 2, kPop116),
    def(117, 3, kAttrList),
    def(118, 2, kPop118),
    def(119, 2, kPop119),
    def(120, 2, kPop120),
    def(121, 2, kPop121),
    def(122, 2, kPop122),
    def(123, 2, kPop123),
    def(124, 2, kPop124),
    def(125, 2, kPop125),
    def(126, 2, kPop126),
    def(127, 2, kPop127),
    def(128, 2, kPop128),
    def(129, 2, kPop129),
    def(130, 2, kPop130),
    def(131, 2, kPop131),
    def(132, 2, kPop132),
    def(133, 2, kPop133),
    def(134, 2, kPop134),
    def(135, 2, kPop135),
    def(136, 2, kPop136),
    def(137, 2, kPop137),
    shared(138, led_menuplotprev()),
    def(139, 2, kPop139),
    def(140, 2, kPop140),
    def(141, 2, kPop141),
    def(142, 2, kPop142),
    def(143, 2, kPop143),
    def(144, 2, kPop144),
    def(145, 2, kPop145),
    def(146, 2, kPop146),
    def(147, 2, kPop147),
    def(148, 2, kPop148),
    def(149, 2, kPop149),
    {200, 3, 0, 0, led_menuquerylist(200).items, led_menuquerylist(200).count},
    def(201, 3, kQuery1),
    def(202, 3, kQuery2),
    def(203, 3, kQuery3),
    def(204, 3, kQuery4),
    def(205, 3, kQuery5),
    def(206, 3, kQuery6),
    def(207, 3, kQuery7),
};

}  // namespace

const VisMenuDef *sed_menudefs(int *count) {
  *count = static_cast<int>(std::size(kDefs));
  return kDefs;
}

const VisMenuItem *sed_statusformats(int *count) {
  *count = static_cast<int>(std::size(kFormats));
  return kFormats;
}
