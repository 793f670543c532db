// The menus of routix as data: the title menu (51), the menu bar (50), the list popup (52), the
// nine pull-downs (selection menus 100..108), the view popup (99) and the popups and list menus
// the commands show, each entry with its text slot key ("AR<menu>E<i>", merged from the message
// set "atrkmsg"), built-in text and enable condition; the rows the window programs share come
// from the front end (led_menurows.h) under their keys.
//
// Enabling: the classes 100 layout, 101 part, 102 padstack, 103 pad are registered in this
// order; "element" entries carry every class (VIS_MC_ANY), "layout" ones the bit of 100,
// "layout or part" ones the bits of 100 and 101, the others are always enabled.
#include <cstdio>
#include <iterator>

#include "la_msg.h"
#include "led_info.h"
#include "led_menurows.h"
#include "rtp_shell.h"
#include "utl_text.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_menutab.h"
#include "vis_svc.h"

namespace {

constexpr int kClasses[] = {100, 101, 102, 103};
constexpr unsigned C_ELEM = VIS_MC_ANY, C_LAYOUT = 1, C_LP = 1 | 2;

constexpr VisMenuItem T(unsigned cond, const char *key, const char *text) {
  return {VIS_MI_TEXT, cond, 1, key, text};
}
using ledrows::A;
using ledrows::BLANK;
using ledrows::LINES;
using ledrows::TOP;

constexpr VisMenuItem kFormats[] = {A("ARST0", "Corvane Router %s")};
constexpr VisMenuItem kMenu51[] = {BLANK(3)};
constexpr VisMenuItem kMenu50[] = {
    T(C_ELEM, "AR50E0", "U&ndo, Redo"),
    A("AR50E1", "&Bilddarstellung"),
    A("AR50E2", "Prepla&cement"),
    A("AR50E3", "Auto&router"),
    T(C_LAYOUT, "AR50E4", "&Interaktion"),
    A("AR50E5", "&Optionen"),
    A("AR50E6", "&Steuerung"),
    A("AR50E7", "S&trategie"),
    A("AR50E8", "&Parameter"),
    A("AR50E9", "Di&verse"),
};
constexpr VisMenuItem kPull1[] = {
    A("AR1E0", "Bild&neuaufbau"),          T(C_ELEM, "AR1E1", "&Zoom Uebersicht"),
    T(C_ELEM, "AR1E2", "Zoom a&lt"),       T(C_ELEM, "AR1E3", "Zoom &kleiner"),
    T(C_ELEM, "AR1E4", "Zoom &Fenster"),   T(C_ELEM, "AR1E5", "Fenster &Mitte"),
    A("AR1E6", "%&Raster/Winkel"),         A("AR1E7", "&Vorzugslage"),
    A("AR1E8", "%Farb&palette"),           A("AR1E9", "Farben la&den"),
    A("AR1E10", "Far&ben speichern"),      A("AR1E11", "%Bre&itendarstellung"),
    T(C_LP, "AR1E12", "%&Suchen Bauteil"), A("AR1E13", "Loetseitenansicht"),
    A("AR1E14", "Farbspeicherung"),        A("AR1E15", "Mincon-Farbe"),
};
constexpr VisMenuItem kPull2[] = {
    T(C_LAYOUT, "AR2E0", "&Voll-Autoplace"),
    T(C_LAYOUT, "AR2E1", "&Clusterplacement"),
    T(C_LAYOUT, "AR2E2", "&Flaechenplacement"),
    T(C_LAYOUT, "AR2E3", "%E&inzeloptimierung"),
    T(C_LAYOUT, "AR2E4", "&Multi-Optimierung"),
    A("AR2E5", "%Bauteilpinfa&ktor"),
    A("AR2E6", "Segment&passung"),
    A("AR2E7", "&Spiegelungsmodus"),
    A("AR2E8", "&Rotationsmodus"),
    A("AR2E9", "Bauteile&xpansion"),
    A("AR2E10", "Retr&ydurchgaenge"),
    A("AR2E11", "%&Optimierungszahl"),
    A("AR2E12", "Pin/&Gate-Swap Verfahren"),
    A("AR2E13", "Bauteilkonturlage"),
    A("AR2E14", "Konturoffset"),
};
constexpr VisMenuItem kPull3[] = {
    T(C_LAYOUT, "AR3E0", "&Voll-Autorouter"), T(C_LAYOUT, "AR3E1", "Opti&mierer"),
    T(C_LAYOUT, "AR3E2", "&Einlesen Bahnen"), A("AR3E3", "%Programm-Set&up"),
    T(C_LAYOUT, "AR3E4", "Programm-Sta&rt"),  T(C_LAYOUT, "AR3E5", "%&Kompletter Initiallauf"),
};
constexpr VisMenuItem kPull4[] = {
    T(C_LAYOUT, "AR4E0", "S&ingle Net Route"),
    T(C_LAYOUT, "AR4E1", "&Bauteil routen"),
    T(C_LAYOUT, "AR4E2", "&Platzieren/routen"),
};
constexpr VisMenuItem kPull5[] = {
    A("AR5E0", "Routing&lagenzahl"),        A("AR5E1", "&Aufloesung"),
    A("AR5E2", "Max. &Via-Zahl"),           A("AR5E3", "Standard &Mindestabstand"),
    A("AR5E4", "Standard Leiter&breite"),   A("AR5E5", "V&ia Raster"),
    A("AR5E6", "Lagen&zuordnung"),          A("AR5E7", "&Halbraster"),
    A("AR5E8", "&Routingraster"),           A("AR5E9", "Bahnen &Ongrid"),
    A("AR5E10", "Pi&n Anschluss"),          A("AR5E11", "&Pin-Via Mindestabstand"),
    A("AR5E12", "Max. Laenge Versor&gung"), A("AR5E13", "Max. Laenge &SMD-Fanout"),
    A("AR5E14", "Abstand &Umrandung"),      A("AR5E15", "Pinentr&y Korrektur"),
    A("AR5E16", "&Erweiterter DRC"),
};
constexpr VisMenuItem kPull6[] = {
    A("AR6E0", "&Optimierungszahl"),   A("AR6E1", "&Router Cleanup"),
    A("AR6E2", "Optimierer &Cleanup"), A("AR6E3", "%Rip-Up &Baumzahl"),
    A("AR6E4", "Rip-Up &Tiefe"),       A("AR6E5", "Rip-Up Retr&ies"),
    A("AR6E6", "%&SMD Via-Vorlegen"),  A("AR6E7", "Router Pin/&Gate-Swap"),
    A("AR6E8", "&Zwischenspeichern"),  A("AR6E9", "BGA &Fan out"),
    A("AR6E10", "&Micro Via im Pin"),  A("AR6E11", "&Versorgungslagen Vias"),
};
constexpr VisMenuItem kPull7[] = {
    A("AR7E0", "&Optimierer Richtungsmodus"),
    A("AR7E1", "&Via-Kosten"),
    A("AR7E2", "&Pinkanal-Kosten"),
    A("AR7E3", "Vorzugs-R&ichtung-Kosten"),
    A("AR7E4", "&Richtung-Aenderungs-Kosten"),
    A("AR7E5", "Pa&ck-Kosten"),
    A("AR7E6", "&Statistische Verteilung"),
    A("AR7E7", "&Bus-Abknickkosten"),
    A("AR7E8", "Abstand-&1-Kosten"),
    A("AR7E9", "Abstand-&2-Kosten"),
    A("AR7E10", "&Kreuzungskosten"),
    A("AR7E11", "Off-&Grid-Kosten"),
    A("AR7E12", "Vor&zugsraster"),
    A("AR7E13", "&Anti-Vorzugsraster-Kosten"),
    A("AR7E14", "Via-Bearbeitung"),
};
constexpr VisMenuItem kPull8[] = {
    A("AR8E0", "&Bibliotheksname"),     A("AR8E1", "&Mincon. Funktion"),
    A("AR8E2", "%K&oordinatenanzeige"), A("AR8E3", "%&Autosave"),
    A("AR8E4", "%&Erweiterter DRC"),
};
constexpr VisMenuItem kPull9[] = {
    A("AR9E0", "Programm&ende"),      A("AR9E1", "Haupt&menue"),
    A("AR9E2", "&Grafikeditor"),      A("AR9E3", "%&Laden"),
    T(C_ELEM, "AR9E4", "&Speichern"), A("AR9E5", "%Datei&inhalt"),
    A("AR9E6", "%Anwender&funktion"), A("AR9E7", "%Laden &Parameter"),
    A("AR9E8", "Speichern P&aram."),
};
// After the 16 entries of pull-down 1.
constexpr VisMenuItem kMenu99[] = {A("AR99E16", "%Keine &Aenderung")};
constexpr VisMenuItem kMenu104[] = {
    A("AR104E0", "Keine &Aenderung"), A("AR104E1", "%1/&10 Zoll"),    A("AR104E2", "1/&20 Zoll"),
    A("AR104E3", "1/&40 Zoll"),       A("AR104E4", "1/&60 Zoll"),     A("AR104E5", "1/&80 Zoll"),
    A("AR104E6", "1/100 Zoll"),       A("AR104E7", "1/120 Zoll"),     A("AR104E8", "1/160 Zoll"),
    A("AR104E9", "1/200 Zoll"),       A("AR104E10", "1/240 Zoll"),    A("AR104E11", "1/480 Zoll"),
    A("AR104E12", "&mm-Grid"),        A("AR104E13", "Anderes &Grid"), A("AR104E14", "&Kein Grid"),
};
constexpr VisMenuItem kMenu106[] = {
    LINES,
    A("AR106E1", "Andere Signal&lage"),
    A("AR106E2", "%&Abbruch"),
};
constexpr VisMenuItem kMenu127[] = {
    A("AR127E0", "&Layout"),
    A("AR127E1", "&Bauteil"),
    A("AR127E2", "%De&faultlayout"),
    A("AR127E3", "Pro&jekt Defaultlayout"),
    A("AR127E4", "%La&yout aus Projekt"),
    A("AR127E5", "Ba&uteil aus Projekt"),
    A("AR127E6", "%N&euestes Projektlayout"),
    A("AR127E7", "%Neuestes Lay&out"),
    A("AR127E8", "Neuestes Baute&il"),
    A("AR127E9", "%&Abbruch"),
};
constexpr VisMenuItem kMenu128[] = {
    A("AR128E0", "&Layout"),           A("AR128E1", "&Bauteil"),
    A("AR128E2", "Pad&stack"),         A("AR128E3", "Pa&d"),
    A("AR128E4", "%&Netzliste"),       A("AR128E5", "%&Farben"),
    A("AR128E6", "%&Routerparameter"), A("AR128E7", "Router&programme"),
    A("AR128E8", "%&Abbruch"),
};
constexpr VisMenuItem kMenu134[] = {
    A("AR134E0", "&Kein SMD-Spiegeln"),
    A("AR134E1", "&SMD-Spiegeln"),
    A("AR134E2", "2 &Pin-SMD-Spiegeln"),
    A("AR134E3", "%&Abbruch"),
};
constexpr VisMenuItem kMenu135[] = {
    A("AR135E0", "&0- 90 Grad Drehung"),    A("AR135E1", "0-270 Grad D&rehung"),
    A("AR135E2", "0 Grad Drehung"),         A("AR135E3", "&90 Grad Drehung"),
    A("AR135E4", "0 &Xor 90 Grad Drehung"), A("AR135E5", "%&Abbruch"),
};
constexpr VisMenuItem kMenu136[] = {
    A("AR136E0", "Keine &Aenderung"), A("AR136E1", "%0.05  mm"),      A("AR136E2", "0.1   mm"),
    A("AR136E3", "0.125 mm"),         A("AR136E4", "0.25  mm"),       A("AR136E5", "0.5   mm"),
    A("AR136E6", "0.625 mm"),         A("AR136E7", "1.0   mm"),       A("AR136E8", "1.25  mm"),
    A("AR136E9", "2.0   mm"),         A("AR136E10", "2.5   mm"),      A("AR136E11", "10.0  mm"),
    A("AR136E12", "&Inch-Grid"),      A("AR136E13", "Anderes &Grid"), A("AR136E14", "&Kein Grid"),
};
constexpr VisMenuItem kMenu137[] = {
    A("AR137E0", "&Bauteilattribute"),
    A("AR137E1", "&Pinattribute"),
    A("AR137E2", "&Netzattribute"),
    A("AR137E3", "%&Abbruch"),
};
// Contour layer: none, all polygons, the named documentary layers (entries 2..11), cancel.
constexpr VisMenuItem kMenu138[] = {
    A("AR138E0", "Keine (d.h. Elementgrenzen)"),
    A("AR138E1", "Alle Polygone"),
    {LED_MI_DOCLIM, VIS_MC_ALWAYS, 0, nullptr, nullptr},
    A("AR138E12", "%&Abbruch"),
};
constexpr VisMenuItem kMenu140[] = {A("AR140E0", "Pin&netze"), A("AR140E1", "&Einzelpins")};

// Router parameter popups 200..218.
constexpr VisMenuItem kMenu200[] = {
    A("AR200E0", " &2 Signallagen"),  A("AR200E1", " &3 Signallagen"),
    A("AR200E2", " &4 Signallagen"),  A("AR200E3", " &5 Signallagen"),
    A("AR200E4", " &6 Signallagen"),  A("AR200E5", " &7 Signallagen"),
    A("AR200E6", " &8 Signallagen"),  A("AR200E7", " &9 Signallagen"),
    A("AR200E8", "1&0 Signallagen"),  A("AR200E9", "1&1 Signallagen"),
    A("AR200E10", "12 &Signallagen"), A("AR200E11", "13 Signallagen"),
    A("AR200E12", "14 Signallagen"),  A("AR200E13", "15 Signallagen"),
    A("AR200E14", "16 Signallagen"),  A("AR200E15", "%Keine &Aenderung"),
};
constexpr VisMenuItem kMenu201[] = {
    A("AR201E0", "1/&20 Zoll (1.27  mm) Standard"),
    A("AR201E1", "1/&40 Zoll (0.635 mm) Standard"),
    A("AR201E2", "1/&50 Zoll (0.508 mm) Standard"),
    A("AR201E3", "1/&60 Zoll (0.4233 mm) Standard"),
    A("AR201E4", "1/&80 Zoll (0.3175 mm) Standard"),
    A("AR201E5", "1/&100 Zoll (0.254 mm) Standard"),
    A("AR201E6", "1/40 Zoll (0.635 mm) ohne Versatz"),
    A("AR201E7", "1/60 Zoll (0.4233 mm) ohne Versatz"),
    A("AR201E8", "1/80 Zoll (0.3175 mm) ohne Versatz"),
    A("AR201E9", "1/100 Zoll (0.254 mm) &mit Versatz"),
    A("AR201E10", "Anderes &Raster"),
    A("AR201E11", "Anderes Raster mit &Versatz"),
    A("AR201E12", "%Keine &Aenderung"),
};
constexpr VisMenuItem kMenu202[] = {A("AR202E0", "&Normal"), A("AR202E1", "&Vorzugsrichtung"),
                                    A("AR202E2", "&Diagonal")};
constexpr VisMenuItem kMenu203[] = {A("AR203E0", "&Rasterfrei"),
                                    A("AR203E1", "1/&10 Zoll (2.54 mm)"),
                                    A("AR203E2", "1/&20 Zoll (1.27 mm)")};
constexpr VisMenuItem kMenu204[] = {A("AR204E0", "Rip-Up Cleanup &Aus"),
                                    A("AR204E1", "Rip-Up &Cleanup Standard"),
                                    A("AR204E2", "Rip-Up Cleanup &Netz")};
constexpr VisMenuItem kMenu205[] = {A("AR205E0", "Optim. Cleanup &Aus"),
                                    A("AR205E1", "Optim. &Cleanup Standard"),
                                    A("AR205E2", "Optim. Cleanup &Netz")};
constexpr VisMenuItem kMenu206[] = {A("AR206E0", "&Markierungskreuz"),
                                    A("AR206E1", "&Schwerpunkt Linie")};
constexpr VisMenuItem kMenu207[] = {A("AR207E0", "&Keine Festlegung"),
                                    A("AR207E1", "Nur &Ongrid Bahnen"),
                                    A("AR207E2", "Keine &Diagonalen")};
constexpr VisMenuItem kMenu208[] = {A("AR208E0", "Zwischenspeichern &Aus"),
                                    A("AR208E1", "Zwischen&speichern Ein")};
constexpr VisMenuItem kMenu209[] = {A("AR209E0", "Pin-Ecken &frei"),
                                    A("AR209E1", "Pin-Ecken &sperren")};
constexpr VisMenuItem kMenu210[] = {A("AR210E0", "&Standard 1:1"), A("AR210E1", "&Halbraster 1:2")};
constexpr VisMenuItem kMenu211[] = {A("AR211E0", "Via Vorlegen &Aus"),
                                    A("AR211E1", "&Via Vorlegen Ein")};
constexpr VisMenuItem kMenu212[] = {A("AR212E0", "Router Pinswap &Aus"),
                                    A("AR212E1", "Router Pin&swap Ein")};
constexpr VisMenuItem kMenu213[] = {
    A("AR213E0", "Im &Raster Routen"),      A("AR213E1", "Rasterfrei &Pins/Vias"),
    A("AR213E2", "Raster&frei Routen"),     A("AR213E3", "Rasterfrei Routen 1:&2"),
    A("AR213E4", "Rasterfrei Routen 1:&4"),
};
constexpr VisMenuItem kMenu214[] = {A("AR214E0", "BGA Fan Out &Aus"),
                                    A("AR214E1", "BGA Fan Out &Innen"),
                                    A("AR214E2", "BGA Fan Out A&lle")};
constexpr VisMenuItem kMenu215[] = {A("AR215E0", "&Normal"), A("AR215E1", "&Buried erweitert"),
                                    A("AR215E2", "&Alle erweitert"),
                                    A("AR215E3", "&Erweitert alternierend")};
constexpr VisMenuItem kMenu216[] = {A("AR216E0", "Micro Via &Aus"), A("AR216E1", "Micro Via &Ein")};
constexpr VisMenuItem kMenu217[] = {
    A("AR217E0", "&Keine"),
    A("AR217E1", "1:&1 Routingraster"),
    A("AR217E2", "1:&2 Routingraster"),
    A("AR217E3", "1:&4 Routingraster"),
    A("AR217E4", "1:&8 Routingraster"),
};
constexpr VisMenuItem kMenu218[] = {A("AR218E0", "&Alle Lagen Via"),
                                    A("AR218E1", "&Markierte Vias Minimum"),
                                    A("AR218E2", "Markierte Vias Ma&ximum")};

constexpr int POPUP = 2, LIST = 3;

#define OWN(items) items, int(std::size(items))
#define SHARED(rows) rows.items, rows.count

// The order of definition: title, menu bar, pull-downs, then the popups in the order of the
// builders.
constexpr VisMenuDef kDefs[] = {
    {51, 0, 0, 0, OWN(kMenu51)},
    {50, 1, 0, 0, OWN(kMenu50)},
    {1, 100, 0, 0, OWN(kPull1)},
    {2, 101, 0, 0, OWN(kPull2)},
    {3, 102, 0, 0, OWN(kPull3)},
    {4, 103, 0, 0, OWN(kPull4)},
    {5, 104, 0, 0, OWN(kPull5)},
    {6, 105, 0, 0, OWN(kPull6)},
    {7, 106, 0, 0, OWN(kPull7)},
    {8, 107, 0, 0, OWN(kPull8)},
    {9, 108, 0, 0, OWN(kPull9)},
    {99, POPUP, 1, 16, OWN(kMenu99)},
    {100, POPUP, 0, 0, SHARED(led_menulayers())},
    {103, POPUP, 0, 0, SHARED(rtp_menujump())},
    {104, POPUP, 0, 0, OWN(kMenu104)},
    {106, POPUP, 0, 0, OWN(kMenu106)},
    {109, POPUP, 0, 0, SHARED(led_menumincon())},
    {120, POPUP, 0, 0, SHARED(rtp_menugridlock())},
    {122, POPUP, 0, 0, SHARED(led_menuundoredo())},
    {126, POPUP, 0, 0, SHARED(led_menuunits())},
    {127, POPUP, 0, 0, OWN(kMenu127)},
    {128, POPUP, 0, 0, OWN(kMenu128)},
    {132, POPUP, 0, 0, SHARED(led_menuswaps())},
    {134, POPUP, 0, 0, OWN(kMenu134)},
    {135, POPUP, 0, 0, OWN(kMenu135)},
    {136, POPUP, 0, 0, OWN(kMenu136)},
    {137, POPUP, 0, 0, OWN(kMenu137)},
    {138, POPUP, 0, 0, OWN(kMenu138)},
    {139, POPUP, 0, 0, SHARED(led_menusolderview())},
    {140, POPUP, 0, 0, OWN(kMenu140)},
    {141, POPUP, 0, 0, SHARED(led_menucolstore())},
    {142, POPUP, 0, 0, SHARED(led_menumincolor())},
    {200, POPUP, 0, 0, OWN(kMenu200)},
    {201, POPUP, 0, 0, OWN(kMenu201)},
    {202, POPUP, 0, 0, OWN(kMenu202)},
    {203, POPUP, 0, 0, OWN(kMenu203)},
    {204, POPUP, 0, 0, OWN(kMenu204)},
    {205, POPUP, 0, 0, OWN(kMenu205)},
    {206, POPUP, 0, 0, OWN(kMenu206)},
    {207, POPUP, 0, 0, OWN(kMenu207)},
    {208, POPUP, 0, 0, OWN(kMenu208)},
    {209, POPUP, 0, 0, OWN(kMenu209)},
    {210, POPUP, 0, 0, OWN(kMenu210)},
    {211, POPUP, 0, 0, OWN(kMenu211)},
    {212, POPUP, 0, 0, OWN(kMenu212)},
    {213, POPUP, 0, 0, OWN(kMenu213)},
    {214, POPUP, 0, 0, OWN(kMenu214)},
    {215, POPUP, 0, 0, OWN(kMenu215)},
    {216, POPUP, 0, 0, OWN(kMenu216)},
    {217, POPUP, 0, 0, OWN(kMenu217)},
    {218, POPUP, 0, 0, OWN(kMenu218)},
    {300, LIST, 0, 0, SHARED(led_menuseqlist())},
};

#undef OWN
#undef SHARED

void usetable() {
  static const VisMenuTable t = led_menutable(kDefs, kFormats, "atrkmsg", kClasses);
  led_usemenutable(t);
}

}  // namespace

const VisMenuDef *rtp_menudefs(int *count) {
  *count = int(std::size(kDefs));
  return kDefs;
}

unsigned rtp_menuclass(int elemclass) {
  usetable();
  vis_menutabclasses(rtp_shell().classbits);
  return vis_setmenuclass(elemclass);
}

int rtp_menubar() {
  usetable();
  return led_menubarbuild(rtp_shell().classbits, "");
}
