// The editor's message table, the engine error translators, the one-line messages and the
// refusal of commands.
#include "led_msg.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ldm_table.h"
#include "led_state.h"
#include "rul_rules.h"
#include "uli.h"
#include "uli_errmsg.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"

namespace {

struct Builtin {
  int id;
  const char *key;
  const char *text;
};

// Built-in texts; keys at most 14 bytes, unique.
constexpr Builtin kBuiltins[] = {
    {LED_M_PLCALL, "PLCALL", "Placer Aufruffehler!"},
    {LED_M_OPTCONFL, "OPTCONFL", "Die Options-Vorgaben widersprechen sich!"},
    {LED_M_ABORTPREV, "ABORTPREV", "Abbruch aufgrund vorangegangener Fehler!"},
    {LED_M_INTERNAL, "INTERNAL", "Interner Fehler =%d= ! (Bitte Melden!)"},
    {LED_M_BADPOLY, "BADPOLYDATA", "Fehlerhafte Polygondaten!"},
    {LED_M_BADPART, "BADPARTDATA", "Fehlerhafte Bauteildaten!"},
    {LED_M_PARTDOUBLE, "PARTDOUBLE", "Bauteil '%s' doppelt definiert!"},
    {LED_M_MACNOTLIB, "MACNOTLIB", "Bauteilmakro '%s' nicht in Bibliothek '%s'!"},
    {LED_M_MACUNDEF, "MACUNDEF", "Bauteil '%s' Bauteilmakro nicht definiert!"},
    {LED_M_PLGENERAL, "PLGENERAL", "Allgemeiner Placerfehler!"},
    {LED_M_PSTKDOUBLE, "PSTKDOUBLE", "Pad-Stack doppelt definiert (%s)!"},
    {LED_M_PSTKMISSING, "PSTKMISSING", "Pad-Stack nicht gefunden (%s)!"},
    {LED_M_MULTIPAD, "MULTIPAD", "Mehrere Padflaechen auf einer Signallage (%s)!"},
    {LED_M_PINOUTSIDE, "PINOUTSIDE", "Pin ausserhalb der Umrandung (%s)!"},
    {LED_M_NETS63, "NETS63", "Mehr als 63 versch. Netze fuer Potentialflaechen verwendet!"},
    {LED_M_NOPIN, "NOPIN", "Kein Pin zu Netz '%s' gefunden!"},
    {LED_M_PINMULTINET, "PINMULTINET", "Pin an mehreren Netzen angeschlossen (%s)!"},
    {LED_M_NETFEWPINS, "NETFEWPINS", "Netz ungueltig, zu wenige Pins (%s)!"},
    {LED_M_PINCOPPER, "PINCOPPER", "Pin Kurzschluss mit Kupferflaeche (%s)!"},
    {LED_M_PINPIN, "PINPIN", "Pin Kurzschluss mit anderem Pin (%s)!"},
    {LED_M_VIAUNFIT, "VIAUNFIT", "Via Pad-Stack '%s' als Via ungeeignet!"},
    {LED_M_TRCOUTSIDE, "TRCOUTSIDE", "Leiterbahn ausserhalb der Umrandung!"},
    {LED_M_VIAOUTSIDE, "VIAOUTSIDE", "Via ausserhalb der Umrandung!"},
    {LED_M_NETNUMDOUBLE, "NETNUMDOUBLE", "Netznummer doppelt vergeben (%s)!"},
    {LED_M_NOSTDVIADEF, "NOSTDVIADEF", "Fehlende Standard-Via Definition!"},
    {LED_M_PARTMISSING, "PARTMISSING", "Bauteil '%s' nicht gefunden!"},
    {LED_M_PINMISSING, "PINMISSING", "Bauteilpin nicht gefunden (%s)!"},
    {LED_M_SWAPDOUBLE, "SWAPDOUBLE", "Pin/Gate-Swap doppelt definiert (%s)!"},
    {LED_M_NOCONN, "NOCONN", "Verbindung nicht gefunden!"},
    {LED_M_RTGENERAL, "RTGENERAL", "Allgemeiner Routerfehler!"},
    {LED_M_RULINTERNAL, "RULINTERNAL", "Interner Regelsystemfehler =%d= !"},
    {LED_M_RULPARAM, "RULPARAM", "Regelsystem Parameterfehler!"},
    {LED_M_RULCREATE, "RULCREATE", "Regelsystem Dateianlage fehlgeschlagen!"},
    {LED_M_RULACCESS, "RULACCESS", "Regelsystem Dateizugriff fehlgeschlagen!"},
    {LED_M_RULNOTDB, "RULNOTDB", "Regelsystem Datei ist keine Datenbank!"},
    {LED_M_RULDAMAGED, "RULDAMAGED", "Regelsystem Dateistruktur beschaedigt!"},
    {LED_M_RULNODB, "RULNODB", "Regeldatenbank nicht gefunden!"},
    {LED_M_RULFILE, "RULFILE", "Regelsystem allgemeiner Dateifehler!"},
    {LED_M_RULNOTINDB, "RULNOTINDB", "Regel '%s' nicht in Datenbank!"},
    {LED_M_RULFORMAT, "RULFORMAT", "Regel Datenformatfehler =%d= !"},
    {LED_M_RULNOOBJ, "RULNOOBJ", "Regel Objekt nicht gefunden!"},
    {LED_M_RULOBJDOUBLE, "RULOBJDOUBLE", "Regel Objekt doppelt definiert!"},
    {LED_M_RULVARIABLE, "RULVARIABLE", "Inkompatible Regel Variable '%s'!"},
    {LED_M_RULVERSION, "RULVERSION", "Regel '%s' Version inkompatibel!"},
    {LED_M_RULGENERAL, "RULGENERAL", "Regelsystem allgemeiner Fehler!"},
    {LED_M_LOADINCH, "LOADINCH", "Achtung: %d %s %s '%s' %s: %.4f\",%.4f\"!"},
    {LED_M_LOADMM, "LOADMM", "Achtung: %d %s %s '%s' %s: %.2fmm,%.2fmm!"},
    {LED_M_LOADDROPPED, "LOADDROPPED", "ungueltige Bahnen/Flaeche(n) nicht uebernommen, z.B."},
    {LED_M_LOADNONET, "LOADNONET", "Netzlistenaenderung %d Flaeche(n) ohne Potential, z.B. '%s'!"},
    {LED_M_LOADDRCBLK, "LOADDRCBLK", "ACHTUNG: %d undefinierte DRC-Blockreferenzen, z.B. '%s'!"},
    {LED_M_NOPICK, "NOPICK", "Kein Pickelement gefunden!"},
    {LED_M_FIXED, "FIXED", "Element ist verankert!"},
    {LED_M_NOSTDVIA, "NOSTDVIA", "Die Standardvia Definition fehlt!"},
    {LED_M_NOFONT, "NOFONT", "Der Zeichen Font kann nicht geladen werden"},
    {LED_M_NOPARTS, "NOPARTS", "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"},
    {LED_M_NOPINS, "NOPINS", "Einige angeschlossene Pins fehlen!"},
    {LED_M_NOLIB, "NOLIB", "Der Bibliotheksname ist nicht bekannt!"},
    {LED_M_NOTINLIB, "NOTINLIB", "%s '%s' nicht in der Bibliothek '%s' vorhanden!"},
    {LED_M_BADPOLYDEF, "BADPOLYDEF", "Das definierte Polygon ist ungueltig!"},
    {LED_M_BADWORKSPACE, "BADWORKSPACE", "Der definierte Arbeitsbereich ist ungueltig!"},
    {LED_M_NOCHANGE, "NOCHANGE", "Aenderung jetzt nicht mehr moeglich!"},
    {LED_M_PARTNOTINNET, "PARTNOTINNET", "Bauteil '%s' nicht in der Netzliste gefunden!"},
    {LED_M_NETNOTINNET, "NETNOTINNET", "Netz '%s' nicht in der Netzliste gefunden!"},
    {LED_M_MODULEFAIL, "MODULEFAIL", "Aufruf des Programmmoduls fehlgeschlagen!"},
    {LED_M_NOELEM, "NOELEM", "Befehl ohne geladenes Element nicht erlaubt!"},
    {LED_M_BADLEVEL, "BADLEVEL", "Befehl auf %sebene nicht erlaubt!"},
    // Display: menu input, element preview, height checks.
    // Element life cycle, backup, autosave, module switch.
    // Undo steps and User Language host hooks.
    // Picking, info and query texts, pick commands.
    // Input loop, point input, rubber bands.
    {LED_M_UILANGUAGE, "UILANGUAGE", "DE"},
    {LED_M_START0 + 0, "STARTLN00", "****************************************************"},
    {LED_M_START0 + 1, "STARTLN01", "*                                                  *"},
    {LED_M_START0 + 2, "STARTLN02", "*                    VUX Layout                    *"},
    {LED_M_START0 + 3, "STARTLN03", "*                                                  *"},
    {LED_M_START0 + 4, "STARTLN04", "*                  Layout-Editor                   *"},
    {LED_M_START0 + 5, "STARTLN05", "*                  Layout Editor                   *"},
    {LED_M_START0 + 6, "STARTLN06", "*                                                  *"},
    {LED_M_START0 + 7, "STARTLN07", "*           Es ist kein Element geladen.           *"},
    {LED_M_START0 + 8, "STARTLN08", "*        Laden Sie ein Layout, ein Bauteil,        *"},
    {LED_M_START0 + 9, "STARTLN09", "*           einen Padstack oder ein Pad,           *"},
    {LED_M_START0 + 10, "STARTLN10", "*       oder legen Sie ein neues Element an.       *"},
    {LED_M_START0 + 11, "STARTLN11", "*     Farben, Raster und Anzeigeeinstellungen      *"},
    {LED_M_START0 + 12, "STARTLN12", "*        gelten fuer das naechste geladene         *"},
    {LED_M_START0 + 13, "STARTLN13", "*         Element; Aenderungen lassen sich         *"},
    {LED_M_START0 + 14, "STARTLN14", "*             als Farbtabelle sichern.             *"},
    {LED_M_START0 + 15, "STARTLN15", "*                                                  *"},
    {LED_M_START0 + 16, "STARTLN16", "*              No element is loaded.               *"},
    {LED_M_START0 + 17, "STARTLN17", "*      Load a layout, part, padstack or pad,       *"},
    {LED_M_START0 + 18, "STARTLN18", "*             or create a new element.             *"},
    {LED_M_START0 + 19, "STARTLN19", "*       Colours, grids and display settings        *"},
    {LED_M_START0 + 20, "STARTLN20", "*        apply to the next element loaded.         *"},
    {LED_M_START0 + 21, "STARTLN21", "*                                                  *"},
    {LED_M_START0 + 22, "STARTLN22", "****************************************************"},
};
static_assert(std::size(kBuiltins) == LED_M_COUNT, "one built-in text per message slot");
static_assert(sizeof LED_STARTSELECT - 1 == LED_STARTLINES, "one selection letter per line");

char g_text[LED_M_COUNT][LA_TEXTSIZE];
const char *g_key[LED_M_COUNT];
bool g_init = false;
LedLoadNotes g_notes;

void init() {
  if (g_init) return;
  g_init = true;
  for (const Builtin &b : kBuiltins) {
    assert(b.id >= 0 && b.id < LED_M_COUNT && !g_key[b.id]);
    g_key[b.id] = b.key;
    std::snprintf(g_text[b.id], LA_TEXTSIZE, "%s", b.text);
  }
}

}  // namespace

const char *led_msg(int id) {
  init();
  assert(id >= 0 && id < LED_M_COUNT);
  return g_text[id];
}

std::vector<LaMsgEntry> led_msgslots() {
  init();
  std::vector<LaMsgEntry> t;
  for (int i = 0; i < LED_M_COUNT; i++) {
    LaMsgEntry e{};
    e.text = g_text[i];
    std::snprintf(e.key, sizeof e.key, "%s", g_key[i]);
    t.push_back(e);
  }
  uli_errslots(&t);
  std::sort(t.begin(), t.end(),
            [](const LaMsgEntry &a, const LaMsgEntry &b) { return std::strcmp(a.key, b.key) < 0; });
  t.push_back(LaMsgEntry{});
  return t;
}

int led_loadmsgs() {
  std::vector<LaMsgEntry> t = led_msgslots();
  return la_loadlang("lytmsg", t.data());
}

void led_msgreset() {
  g_init = false;
  for (const char *&k : g_key) k = nullptr;
  init();
  uli_errmsgreset();
  g_notes = LedLoadNotes{};
}

LedLoadNotes &led_loadnotes() { return g_notes; }

int led_msgshow(int id, ...) {
  char text[LED_MSGMAX + 1];
  va_list ap;
  va_start(ap, id);
  std::vsnprintf(text, sizeof text, led_msg(id), ap);
  va_end(ap);
  vis_errmsg(text);
  return 0;
}

// ---- One-line messages ----------------------------------------------------------------------

int led_msgnopick() { return led_msgshow(LED_M_NOPICK); }
int led_msgfixed() { return led_msgshow(LED_M_FIXED); }
int led_msgnostdvia() { return led_msgshow(LED_M_NOSTDVIA); }
int led_msgnofont() { return led_msgshow(LED_M_NOFONT); }
int led_msgnoparts() { return led_msgshow(LED_M_NOPARTS); }
int led_msgnopins() { return led_msgshow(LED_M_NOPINS); }
int led_msgnolib() { return led_msgshow(LED_M_NOLIB); }
int led_msgnotinlib(int cls, const char *name, const char *library) {
  return led_msgshow(LED_M_NOTINLIB, vis_classname(cls), name, library);
}
int led_msgbadpoly() { return led_msgshow(LED_M_BADPOLYDEF); }
int led_msgbadworkspace() { return led_msgshow(LED_M_BADWORKSPACE); }
int led_msgnochange() { return led_msgshow(LED_M_NOCHANGE); }
int led_msgpartnotinnet(const char *name) { return led_msgshow(LED_M_PARTNOTINNET, name); }
int led_msgnetnotinnet(const char *name) { return led_msgshow(LED_M_NETNOTINNET, name); }
int led_msgmodulefail() { return led_msgshow(LED_M_MODULEFAIL); }

int led_msgbadlevel() {
  int cls = led_st().elemclass;
  if (cls < 0) return led_msgshow(LED_M_NOELEM);
  return led_msgshow(LED_M_BADLEVEL, vis_classname(cls));
}
