// Texts of the packager (pkg_text.h): the slots, their keys and built-in texts.
#include "pkg_text.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "la_msg.h"

namespace {

struct TextRow {
  const char *key;
  int index;
  const char *builtin;
};

// Menu texts that begin with the separator mark "%" are kept as formats, the mark doubled.
const TextRow kTexts[] = {
    {"MSGRULE", PKG_T_RULE, "====================="},
    {"MSGTITLE", PKG_T_TITLE, "WENDMAR PACKAGER %s"},
    {"MSGBADFILE", PKG_T_BADFILE, "Der Dateiname enthaelt ungueltige Zeichen!"},
    {"MSGDESIGN", PKG_T_DESIGNFILE, "Design Dateiname ..............: '%s'"},
    {"MSGLIBFILE", PKG_T_LIBFILE, "Bibliothek Dateiname ..........: '%s'"},
    {"MSGALTLIB", PKG_T_ALTLIBFILE, "Alternativbibliothek Dateiname : '%s'"},
    {"MSGTPPREFIX", PKG_T_TPPREFIX, "Testpunktnamensprefix ........ : '%s'"},
    {"MSGTPLIB", PKG_T_TPLIB, "Testpunkte Logische Bibliothek : '%s'"},
    {"MSGTPMODE", PKG_T_TPMODE, "Testpunktmodus ............... : %s"},
    {"MSGTPALL", PKG_T_TPALL, "Alle Netze"},
    {"MSGTPNOSINGLE", PKG_T_TPNOSINGLE, "Keine Single-Pin-Netze"},
    {"MSGBADLAYOUT", PKG_T_BADLAYOUT, "Der Layoutelementname enthaelt ungueltige Zeichen!"},
    {"MSGLAYOUT", PKG_T_LAYOUT, "Layout Elementname ............: '%s'"},
    {"MSGNETCHANGE", PKG_T_NETCHANGE, "Netzlistenaenderung in Layout '%s'/'%s'!"},
    {"MSGRUNANYWAY", PKG_T_RUNANYWAY, "Packagerlauf trotzdem durchfuehren?"},
    {"MSGNOCHANGE", PKG_T_NOCHANGE, "Abbruch ohne Veraenderung der Datenbank."},
    {"MSGNWARN", PKG_T_NWARNINGS, "%d Warnungen."},
    {"MSGNERR", PKG_T_NERRORS, "%d Fehler."},
    {"MSGWRITEFAIL", PKG_T_WRITEFAIL, "Schreibfehler, die Datenbank ist evtl. gestoert!"},
    {"MSGFREEFAIL", PKG_T_FREEFAIL, "Schreibfehler, die Freipindatei ist fehlerhaft!"},
    {"MSGNOERRORS", PKG_T_NOERRORS, "Es wurden keine Fehler festgestellt."},
    {"MSGNOPACKAGE", PKG_T_NOPACKAGE, "Packager-Algorithmen in dieser Version nicht vorhanden"},
    {"MSGERRLINE", PKG_T_ERRLINE, "FEHLER: %s!"},
    {"MSGWARNLINE", PKG_T_WARNLINE, "WARNUNG: %s!"},
    {"MSGOUTOFMEM", PKG_T_NOMEM, "Zu wenig Speicherplatz"},
    {"MSGFATAL", PKG_T_FATAL, "Fataler interner Fehler %d"},
    {"MSGASCWRERR", PKG_T_ASCIIERR, "ASCII-Datei Schreibfehler"},
    {"MSGSYMLIST", PKG_T_SYMLIST, "  Symbol : '%s'"},
    {"MSGBADLOGNET", PKG_T_BADLOGNET, "Ungueltiges logisches Netzlistenformat"},
    {"MSGNOSYMDATA", PKG_T_NOSYMDATA, "Attributdaten zu Symbol '%s' Blatt '%s' nicht gefunden"},
    {"MSGNCPINS", PKG_T_NCPINS, "Dem Netz 'n.c.' zugewiesene Pins wurden ignoriert."},
    {"MSGFERRCREATF", PKG_T_DBCREATEF, "Datenbankdatei '%s' kann nicht angelegt werden"},
    {"MSGFERRCREAT", PKG_T_DBCREATE, "Datenbankdatei kann nicht angelegt werden"},
    {"MSGFERRRW", PKG_T_DBACCESS, "Datenbank Schreib-/Lesefehler"},
    {"MSGFERRNODDBF", PKG_T_DBNOTDDBF, "Datei '%s' ist keine Datenbank"},
    {"MSGFERRNODDB", PKG_T_DBNOTDDB, "Datei ist keine Datenbank"},
    {"MSGFERRSTRUCF", PKG_T_DBDAMAGEDF, "Die Datenbankstruktur ist beschaedigt (%s)"},
    {"MSGFERRSTRUC", PKG_T_DBDAMAGED, "Die Datenbankstruktur ist beschaedigt"},
    {"MSGFERRWDATAF", PKG_T_DBFORMATF, "Der Dateiaufbau ist fehlerhaft (%s)"},
    {"MSGFERRWDATA", PKG_T_DBFORMAT, "Der Dateiaufbau ist fehlerhaft"},
    {"MSGFERRNAFMT", PKG_T_DBOLD, "Funktion fuer altes Format nicht verfuegbar"},
    {"MSGFERRLIMIT", PKG_T_DBLIMIT, "Datenbank Limit ueberschritten"},
    {"MSGFERRICFMTF", PKG_T_DBVERSIONF, "Datei '%s' ist zur Programmversion inkompatibel"},
    {"MSGFERRICFMT", PKG_T_DBVERSION, "Datei ist zur Programmversion inkompatibel"},
    {"MSGFERRNOKEYF", PKG_T_DBNOTFOUNDF, "Datenbankeintrag '%s' nicht gefunden"},
    {"MSGFERRNOKEY", PKG_T_DBNOTFOUND, "Datenbankeintrag nicht gefunden"},
    {"MSGFERRNFILEF", PKG_T_DBNOFILEF, "Datei '%s' nicht gefunden"},
    {"MSGFERRNFILE", PKG_T_DBNOFILE, "Datei nicht gefunden"},
    {"MSGFERRRACCF", PKG_T_DBNOREADF, "Datei '%s' Lesezugriff nicht erlaubt"},
    {"MSGFERRRACC", PKG_T_DBNOREAD, "Datei Lesezugriff nicht erlaubt"},
    {"MSGFERRWACCF", PKG_T_DBNOWRITEF, "Datei '%s' ist schreibgeschuetzt"},
    {"MSGFERRWACC", PKG_T_DBNOWRITE, "Datei ist schreibgeschuetzt"},
    {"MSGFERRLOCKF", PKG_T_DBLOCKEDF, "Datei '%s' wird von einem anderen Programm benutzt"},
    {"MSGFERRLOCK", PKG_T_DBLOCKED, "Datei wird von einem anderen Programm benutzt"},
    {"MSGFERROTHER", PKG_T_DBOTHER, "Allgemeiner Datenbankfehler"},
    {"MSGRELOAD", PKG_T_RELOAD, "Von Benutzer '%s' geladenes Layout '%s' neu laden%s!"},
    {"MSGRELOAD2", PKG_T_RELOAD2, ", damit Netzlistenaenderungen dauerhaft wirksam"},
    {"MSGLOCKED", PKG_T_LOCKED, "ACHTUNG: Ziellayout '%s' ist von Benutzer '%s' %s%s!"},
    {"MSGLOCKED2", PKG_T_LOCKED2, "geladen. Bitte Layoutaenderungen JETZT VOR dem Bestaetigen"},
    {"MSGLOCKED3", PKG_T_LOCKED3, " speichern und Layout nach dem Packagerlauf erneut laden"},
    {"MODULEID", PKG_T_MODULEID, "VUX/PACKAGER"},
    {"MSGINVCALL", PKG_T_INVCALL, "Ungueltiger Aufruf!\n"},
    {"MSGKEYWAIT", PKG_T_KEYWAIT, "Weiter mit beliebiger Taste."},
    {"MSGNOSTART", PKG_T_NOSTART, "Programm '%s' kann nicht gestartet werden!"},
    {"MSGNOTIMPL", PKG_T_NOTIMPL, "Nicht implementiert!"},
    {"MSGINFO0", PKG_T_INFO0, "Packager %s     "},
    {"MSGINFO1", PKG_T_INFO1, "Schaltplan -> Layout"},
    {"MSGMAIN0", PKG_T_MAIN0, "&Start"},
    {"MSGMAIN1", PKG_T_MAIN1, "Haupt&menu"},
    {"MSGMAIN2", PKG_T_MAIN2, "S&chaltplan"},
    {"MSGMAIN3", PKG_T_MAIN3, "&Layout"},
    {"MSGMAIN4", PKG_T_MAIN4, "&IC-Design"},
    {"MSGMAIN5", PKG_T_MAIN5, "&Parameter"},
    {"MSGMAIN6", PKG_T_MAIN6, "Programm&ende"},
    {"MSGPAR00", PKG_T_PAR0 + 0, "&Design Dateiname"},
    {"MSGPAR01", PKG_T_PAR0 + 1, "&Bibliotheksname"},
    {"MSGPAR02", PKG_T_PAR0 + 2, "&Layoutelementname"},
    {"MSGPAR03", PKG_T_PAR0 + 3, "Al&ternativbibliothek"},
    {"MSGPAR04", PKG_T_PAR0 + 4, "%%&Alle Parameter"},
    {"MSGPAR05", PKG_T_PAR0 + 5, "%%&Updatemodus"},
    {"MSGPAR06", PKG_T_PAR0 + 6, "&Cleanupmodus"},
    {"MSGPAR07", PKG_T_PAR0 + 7, "%%&Fehlerbehandlung"},
    {"MSGPAR08", PKG_T_PAR0 + 8, "Fehler&report"},
    {"MSGPAR09", PKG_T_PAR0 + 9, "%%Test&punktnamensprefix"},
    {"MSGPAR10", PKG_T_PAR0 + 10, "Testpunkte l&ogische Bibliothek"},
    {"MSGPAR11", PKG_T_PAR0 + 11, "Testpunkt&modus"},
    {"MSGPAR12", PKG_T_PAR0 + 12, "Testpunktbearbeitung ruec&ksetzen"},
    {"MSGPAR13", PKG_T_PAR0 + 13, "%%Block&nummerierung"},
    {"MSGPAR14", PKG_T_PAR0 + 14, "%%Unbenannte Net&ze"},
    {"MSGPAR15", PKG_T_PAR0 + 15, "%%Lad&en Parameter"},
    {"MSGPAR16", PKG_T_PAR0 + 16, "Spe&ichern Parameter"},
    {"MSGPAR17", PKG_T_PAR0 + 17, "Loes&chen Parameter"},
    {"MSGLST100A", PKG_T_LIST0 + 0, "&Standard"},
    {"MSGLST100B", PKG_T_LIST0 + 1, "&Fehlpins ignorieren"},
    {"MSGLST100C", PKG_T_LIST0 + 2, "%%&Abbruch"},
    {"MSGLST101A", PKG_T_LIST0 + 3, "&Kein Update"},
    {"MSGLST101B", PKG_T_LIST0 + 4, "&Definitionsupdate"},
    {"MSGLST101C", PKG_T_LIST0 + 5, "%%&Abbruch"},
    {"MSGLST102A", PKG_T_LIST0 + 6, "&Alle Netze"},
    {"MSGLST102B", PKG_T_LIST0 + 7, "&Keine Single-Pin-Netze"},
    {"MSGLST102C", PKG_T_LIST0 + 8, "%%&Abbruch"},
    {"MSGLST103A", PKG_T_LIST0 + 9, "&Sub-Bloecke getrennt"},
    {"MSGLST103B", PKG_T_LIST0 + 10, "&Alle Bloecke gemeinsam"},
    {"MSGLST103C", PKG_T_LIST0 + 11, "%%&Abbruch"},
    {"MSGLST104A", PKG_T_LIST0 + 12, "Pins $net-Wechsel ignorieren"},
    {"MSGLST104B", PKG_T_LIST0 + 13, "Pins $net-Wechsel anzeigen"},
    {"MSGLST104C", PKG_T_LIST0 + 14, "%%&Abbruch"},
    {"MSGLST105A", PKG_T_LIST0 + 15, "@&Nummer"},
    {"MSGLST105B", PKG_T_LIST0 + 16, "_&Bauteilname_Pinname"},
    {"MSGLST105C", PKG_T_LIST0 + 17, "_&s_Bauteilname_Pinnname"},
    {"MSGLST105D", PKG_T_LIST0 + 18, "%%&Abbruch"},
    {"MSGLST106A", PKG_T_LIST0 + 19, "&Kein Cleanup"},
    {"MSGLST106B", PKG_T_LIST0 + 20, "&Definitionscleanup"},
    {"MSGLST106C", PKG_T_LIST0 + 21, "%%&Abbruch"},
    {"MSGASKDESIGN", PKG_T_ASKDESIGN, "Design Dateiname ? "},
    {"MSGASKLIB", PKG_T_ASKLIB, "Design Bibliotheksname ? "},
    {"MSGASKALTLIB", PKG_T_ASKALTLIB, "Design Alternativbibliotheksname ? "},
    {"MSGASKPREFIX", PKG_T_ASKPREFIX, "Testpunktnamensprefix ? "},
    {"MSGTPSELECT", PKG_T_TPSELECT, "Auswahl Testpunkte logische Bibliothek, - zur Deaktivierung."},
    {"MSGPARLOADED", PKG_T_PARLOADED, "Parameterdatensatz '%s' geladen."},
    {"MSGPARSAVED", PKG_T_PARSAVED, "Parameterdatensatz '%s' gespeichert."},
    {"MSGPARASKDEL", PKG_T_PARASKDEL, "Parameterdatensatz '%s' loeschen ?"},
    {"MSGPARDELETED", PKG_T_PARDELETED, "Parameterdatensatz '%s' geloescht."},
};
constexpr int kRows = sizeof kTexts / sizeof kTexts[0];
static_assert(kRows == PKG_T_COUNT);

char g_text[PKG_T_COUNT][LA_TEXTSIZE];

void builtins() {
  for (const TextRow &r : kTexts) {
    assert(std::strlen(r.builtin) <= size_t(LA_MAXTEXT) && std::strlen(r.key) <= size_t(LA_MAXKEY));
    std::snprintf(g_text[r.index], LA_TEXTSIZE, "%s", r.builtin);
  }
}

// The slots are filled before any use (static initialisation of this file).
struct Init {
  Init() { builtins(); }
} g_init;

}  // namespace

const char *pkg_text(int index) {
  assert(index >= 0 && index < PKG_T_COUNT);
  return g_text[index];
}

void pkg_textreset() { builtins(); }

int pkg_loadtexts() {
  builtins();
  std::vector<const TextRow *> rows;
  for (const TextRow &r : kTexts) rows.push_back(&r);
  std::sort(rows.begin(), rows.end(),
            [](const TextRow *a, const TextRow *b) { return std::strcmp(a->key, b->key) < 0; });
  std::vector<LaMsgEntry> table(rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    table[i].text = g_text[rows[i]->index];
    std::snprintf(table[i].key, sizeof table[i].key, "%s", rows[i]->key);
  }
  table[rows.size()].text = nullptr;
  return la_loadlang("partmapmsg", table.data());
}
