// Message set "defmakemsg" of the logical library compiler: the built-in German texts, sorted by
// key and replaced once per process from the message-language file; the message lines of a run
// ("Zeile %4d : FEHLER : %s!\n", "Zeile %4d : WARNUNG : %s!\n") and the texts of design database
// errors.
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "la_msg.h"
#include "llc_int.h"

namespace {

// Sorted by key (byte order).
LaKeyedMsg llc_msgs[] = {
    {"MSGLBADCALL", "Aufruf: DEFMAKE defmakefile libraryfile\n"},
    {"MSGLCONV", "Kompiliere logische Definitionen von '%s' nach '%s'...\n"},
    {"MSGLFERRCREAT", "Datenbankdatei kann nicht angelegt werden"},
    {"MSGLFERRCREATS", "Datenbankdatei '%s' kann nicht angelegt werden"},
    {"MSGLFERRICFMT", "Datei ist zur Programmversion inkompatibel"},
    {"MSGLFERRICFMTS", "Dateielement in '%s' ist zur Programmversion inkompatibel"},
    {"MSGLFERRLIMIT", "Datenbank Limit ueberschritten"},
    {"MSGLFERRLOCK", "Datei wird von einem anderen Programm benutzt"},
    {"MSGLFERRLOCKS", "Datei '%s' wird von einem anderen Programm benutzt"},
    {"MSGLFERRNAFMT", "Funktion fuer altes Format nicht verfuegbar"},
    {"MSGLFERRNFILE", "Datei nicht gefunden/leer"},
    {"MSGLFERRNFILES", "Datei '%s' nicht gefunden/leer"},
    {"MSGLFERRNODDB", "Datei ist keine CAD Datei"},
    {"MSGLFERRNODDBS", "Datei ('%s') ist keine CAD Datei"},
    {"MSGLFERROTHER", "Allgemeiner Datenbankfehler"},
    {"MSGLFERRRACC", "Datei Lesezugriff nicht erlaubt!"},
    {"MSGLFERRRACCS", "Datei '%s' Lesezugriff nicht erlaubt!"},
    {"MSGLFERRRW", "Dateizugriff fehlgeschlagen"},
    {"MSGLFERRRWS", "Dateizugriff fehlgeschlagen: '%s'"},
    {"MSGLFERRSTRUC", "Die Datenbankstruktur ist beschaedigt"},
    {"MSGLFERRSTRUCS", "Die Datenbankstruktur ist beschaedigt: '%s'"},
    {"MSGLFERRWACC", "Datei ist schreibgeschuetzt!"},
    {"MSGLFERRWACCS", "Datei '%s' ist schreibgeschuetzt!"},
    {"MSGLFERRWDATA", "Der Dateiaufbau ist fehlerhaft"},
    {"MSGLFERRWDATAS", "Der Dateiaufbau ist fehlerhaft: '%s'"},
    {"MSGLFNAMECHR", "Ein Dateiname enthaelt ungueltige Zeichen!\n"},
    {"MSGLFNAMELEN", "Ein Dateiname ist zu lang!\n"},
    {"MSGLNOERRS", "Es wurden keine Fehler festgestellt.\n"},
    {"MSGLOUTOFMEM", "Zu wenig Speicherplatz"},
    {"MSGLPERRITLEN", "Eingabedatei Dateielement zu lang"},
    {"MSGLPERRNFILE", "Eingabedatei nicht gefunden"},
    {"MSGLPERROTHER", "Allgemeiner Verbindungslisten-Analyser-Fehler"},
    {"MSGLPERRRW", "Eingabedatei Dateilesefehler"},
    {"MSGLPERRSTK", "Eingabedatei Ausdruck zu komplex"},
    {"MSGLPERRSYNTX", "Syntaxfehler bei '%s' "},
    {"MSGLPRTERR", "Zeile %4d : FEHLER : %s!\n"},
    {"MSGLPRTWARN", "Zeile %4d : WARNUNG : %s!\n"},
    {"MSGLREADSTOP", "Abbruch ohne Veraenderung der Datenbank.\n"},
    {"MSGLSERRATRN", "Ungueltiger Attributname '%s'"},
    {"MSGLSERRBADNA", "Der Name '%s' enthaelt ungueltige Zeichen"},
    {"MSGLSERRDDATS", "Doppelt vorgenommene Attributzuweisung fuer '%s'"},
    {"MSGLSERRDDBUS", "Doppelt definierter Busname '%s'"},
    {"MSGLSERRDDDIS", "Pin '%s' doppelt definierter Netz-Min.-Abstand"},
    {"MSGLSERRDDLN", "Logischer Pinname '%s' mehrfach definiert"},
    {"MSGLSERRDDNAT", "Pin '%s' doppelt definiertes Netzattribut"},
    {"MSGLSERRDDNET", "Pin '%s' doppelt definierter Netzname"},
    {"MSGLSERRDDPIN", "Doppelt definierter Pinname '%s'"},
    {"MSGLSERRDDPOW", "Pin '%s' doppelt definierte Netz-Versorgungsbreite"},
    {"MSGLSERRDDPRI", "Pin '%s' doppelt definierte Netz-Prioritaet"},
    {"MSGLSERRDDSWI", "Pin '%s' mehrfach mit Swap-Daten belegt"},
    {"MSGLSERRDDWID", "Pin '%s' doppelt definierte Netz-Routingbreite"},
    {"MSGLSERRLOSWI", "Swap-Pin '%s' ist anderem Bauteilpinnamen zugeordnet"},
    {"MSGLSERRNAMEL", "Ueberlanger Name '%s' wird gekuerzt"},
    {"MSGLSERRORSWI", "Swap-Pin '%s' ist keinem Symbolpin zugeordnet"},
    {"MSGLSERRPINRE", "Ungueltiges Pinbereichsende '%s'"},
    {"MSGLSERRPINRI", "Pinbereich '%s' ungueltig"},
    {"MSGLSERRPINRO", "Pinbereich '%s' zu gross"},
    {"MSGLSERRPINRS", "Ungueltiger Pinbereichsstart '%s'"},
    {"MSGLSERRPMTD", "Pin '%s' ist Ziel mehrerer logischer Namen"},
    {"MSGLSERRSWDXL", "Swap Gatterpins '%s'/'%s' aus verschiedenen xlat-Kommandos"},
    {"MSGLSERRSYNNV", "Syntheseanweisung in nicht virtuellem Bauteil"},
    {"MSGLSERRTEXTL", "Ueberlanger Wert '%s' wird gekuerzt"},
    {"MSGLSERRTPCNT", "Die Ziel Pinanzahl ist unrichtig"},
    {"MSGLSERRXLPIN", "net internal (z.B. '%s') fast versch. Symbolpins zusammen"},
    {"MSGLSTART0", "========================================\n"},
    {"MSGLSTART1", "WENDMAR LOGICAL LIBRARY MAINTENANCE %s\n"},
    {"MSGLSTART2", "========================================\n\n"},
    {"MSGLSTART3", "Copyright (C) %s Wendmar. Alle Rechte vorbehalten.\n\n"},
};
// Taken from the initialiser, so a new entry is counted without further edits. It must be inserted
// at its sorted place, as the table is kept in byte order of the keys.
constexpr int llc_nmsgs = sizeof llc_msgs / sizeof llc_msgs[0];

// Shared with la_msgloadonce, which gets its address on each llc_loadmsg call; this is what limits
// the load to one per process.
int loaded = 0;  // 0 not yet, 1 loaded, -1 failed

// Formats fmt (a message slot) with up to two text arguments, each cut to 200 bytes.
std::string format(const char *fmt, const char *a, const char *b) {
  // A null argument becomes an empty text, so a "%s" in the message never receives a null pointer.
  std::string x(a ? a : ""), y(b ? b : "");
  // Both cuts come before the formatting because buf is sized for two texts of LLC_TEXTLEN bytes
  // plus one message slot. Without them a long name could push the end of the message out of the
  // buffer.
  if (x.size() > LLC_TEXTLEN) x.resize(LLC_TEXTLEN);
  if (y.size() > LLC_TEXTLEN) y.resize(LLC_TEXTLEN);
  char buf[2 * LLC_TEXTLEN + LA_TEXTSIZE + 8];
  // Both texts are passed whatever fmt uses: a message with one "%s" or none ignores the surplus.
  // A message must therefore hold no conversions other than "%s", and at most two of them.
  std::snprintf(buf, sizeof buf, fmt, x.c_str(), y.c_str());
  return buf;
}

void line(const char *prtkey, const char *key, const char *a, const char *b) {
  std::string msg = format(llc_msg(key), a, b);
  // Room for the digits and sign of an int, two cut arguments and two message slots, one for the
  // inner message and one for the line around it.
  char buf[sizeof(int) * 3 + 2 * LLC_TEXTLEN + 2 * LA_TEXTSIZE + 16];
  std::snprintf(buf, sizeof buf, llc_msg(prtkey), llc_state.line, msg.c_str());
  llc_out(buf);
}

}  // namespace

const char *llc_msgtext(const char *key) { return la_msgfind(llc_msgs, llc_nmsgs, key); }

// Like llc_msgtext, but an unknown key gives an empty text, so the result can go straight to
// snprintf as a format.
const char *llc_msg(const char *key) {
  const char *t = llc_msgtext(key);
  return t ? t : "";
}

int llc_loadmsg(void) { return la_msgloadonce("defmakemsg", llc_msgs, llc_nmsgs, &loaded); }

void llc_out(const char *text) {
  // Without a callback only the output is dropped; llc_error and llc_warning still update the
  // run's state.
  if (llc_state.print != nullptr) llc_state.print(text);
}

void llc_error(const char *key, const char *arg, const char *arg2) {
  line("MSGLPRTERR", key, arg, arg2);
  // An error overrides an earlier warning (2), and no later warning lowers it: the sequence
  // warning, error, warning gives 2, 1, 1.
  llc_state.msgstate = 1;
  llc_state.perr = LLC_PERR_REPORTED;
}

void llc_warning(const char *key, const char *arg, const char *arg2) {
  line("MSGLPRTWARN", key, arg, arg2);
  // Set only from 0, so that a warning after an error leaves the run marked as failed.
  if (llc_state.msgstate == 0) llc_state.msgstate = 2;
}

// Turns the failure held in ddb_error into an error message of the run. It must be called while
// ddb_error still describes that failure. As it ends in llc_error, the run counts as failed
// afterwards.
void llc_ddbmessage() {
  // code -> message with the file name, plain message
  static const struct {
    int code;
    // A null named means that the error has no variant with a name; the plain text is then used
    // even when the file is known.
    const char *named, *plain;
  } texts[] = {
      {DDB_ERR_NOMEM, nullptr, "MSGLOUTOFMEM"},
      {DDB_ERR_CREATE, "MSGLFERRCREATS", "MSGLFERRCREAT"},
      {DDB_ERR_ACCESS, "MSGLFERRRWS", "MSGLFERRRW"},
      {DDB_ERR_NOTDDB, "MSGLFERRNODDBS", "MSGLFERRNODDB"},
      {DDB_ERR_DAMAGED, "MSGLFERRSTRUCS", "MSGLFERRSTRUC"},
      {DDB_ERR_FORMAT, "MSGLFERRWDATAS", "MSGLFERRWDATA"},
      {DDB_ERR_OLDFORMAT, nullptr, "MSGLFERRNAFMT"},
      {DDB_ERR_LIMIT, nullptr, "MSGLFERRLIMIT"},
      {DDB_ERR_VERSION, "MSGLFERRICFMTS", "MSGLFERRICFMT"},
      {DDB_ERR_NOFILE, "MSGLFERRNFILES", "MSGLFERRNFILE"},
      {DDB_ERR_NOREAD, "MSGLFERRRACCS", "MSGLFERRRACC"},
      {DDB_ERR_NOWRITE, "MSGLFERRWACCS", "MSGLFERRWACC"},
      {DDB_ERR_LOCKED, "MSGLFERRLOCKS", "MSGLFERRLOCK"},
  };
  // Stays in force for a code that the table doesn't list: the general database error, without an
  // argument.
  const char *key = "MSGLFERROTHER", *arg = "";
  for (const auto &t : texts) {
    if (t.code != ddb_error.code) continue;
    // The plain text is the fallback; the branches below replace it only when there is a name to
    // insert.
    key = t.plain;
    // Format errors name the damaged element instead of the file. If either name is empty the
    // plain text stays, even when the file name is known.
    if (t.code == DDB_ERR_FORMAT) {
      // the element name, when the layer names a file and an element
      if (ddb_error.filename[0] != '\0' && ddb_error.elemname[0] != '\0') {
        key = t.named;
        arg = ddb_error.elemname;
      }
    } else if (t.named != nullptr && ddb_error.filename[0] != '\0') {
      // For example, DDB_ERR_NOFILE with file name lib.ddb gives "Datei 'lib.ddb' nicht
      // gefunden/leer"; with an empty file name it stays "Datei nicht gefunden/leer".
      key = t.named;
      arg = ddb_error.filename;
    }
  }
  // arg may point into ddb_error itself; its text is copied into the message before the print
  // callback runs.
  llc_error(key, arg);
}
