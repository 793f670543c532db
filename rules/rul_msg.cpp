// Message table of the rule compiler (message set "kanoncmsg"): the built-in German texts, sorted
// by key, replaced once per process from the message-language file.
#include <cstring>

#include "la_msg.h"
#include "rul_comp.h"

namespace {

// Sorted by key (byte order).
LaKeyedMsg rul_msgs[] = {
    {"MSGRASCWRERR", "ASCII-Datei Schreibfehler"},
    {"MSGRBADCALL", "Aufruf: KANONC srcfile [-l]\n"},
    {"MSGRCOASSERR", "Zuweisung an Konstante '%s' nicht erlaubt"},
    {"MSGRCOEXPRERR", "Ausdruck darf nur Konstanten beinhalten"},
    {"MSGRDIVZROERR", "Division durch Null"},
    {"MSGRFERRCREAT", "Datenbankdatei kann nicht angelegt werden"},
    {"MSGRFERRLOCK", "Datei wird von einem anderen Programm benutzt"},
    {"MSGRFERRNFILE", "Datei nicht gefunden"},
    {"MSGRFERRNODDB", "Datei ist keine Datenbank/DDB-Datei"},
    {"MSGRFERROTHER", "Allgemeiner Datenbankfehler"},
    {"MSGRFERRRW", "Schreib-/Lesefehler beim Zugriff auf DDB-Datei"},
    {"MSGRFERRSTRUC", "Die Datenbankstruktur ist beschaedigt"},
    {"MSGRFNAMELEN", "Dateiname '%s' ist zu lang!\n"},
    {"MSGRICINSTERR", "Variable '%s' inkonsistent in Abfrage verwendet"},
    {"MSGRIDLENERR", "Identifier ist zu lang"},
    {"MSGRIDNCOERR", "Identifier '%s' muss eine Konstante sein"},
    {"MSGRNOERRS", "Rule System Compiler-Lauf erfolgreich beendet.\n"},
    {"MSGRNUMLENERR", "Numerische Angabe ist zu lang"},
    {"MSGRNUMSYNERR", "Ungueltige Numerische Angabe"},
    {"MSGROPTYPEERR", "Ungueltiger Typ fuer diese Operation"},
    {"MSGROUTDBFAIL", "Fehler beim Schreiben auf Datenbank/DDB-Datei!\n"},
    {"MSGROUTOFMEM", "Zu wenig Speicherplatz"},
    {"MSGROUTWRFAIL", "Fehler beim Schreiben auf Ausgabedatei!\n"},
    {"MSGRPERRITLEN", "Eingabedatei Dateielement zu lang"},
    {"MSGRPERRNFILE", "Eingabedatei '%s' kann nicht geoeffnet werden"},
    {"MSGRPERROTHER", "Allgemeiner Analyser-Fehler"},
    {"MSGRPERRRW", "Eingabedatei kann nicht gelesen werden"},
    {"MSGRPERRSTK", "Eingabedatei Ausdruck zu komplex"},
    {"MSGRPERRSYNTX", "Syntaxfehler bei '%s' (unerwartetes Symbol)"},
    {"MSGRPRTERR", "Zeile %4d : FEHLER : %s!\n"},
    {"MSGRREADSTOP", "Rule System Compiler-Lauf abgebrochen!\n"},
    {"MSGRREDEFERR", "Variable '%s' mehrfach definiert"},
    {"MSGRREINSTERR", "Variable '%s' mehrfach in Abfrage verwendet"},
    {"MSGRSTART0", "=================================\n"},
    {"MSGRSTART1", "WENDMAR RULE SYSTEM COMPILER %s\n"},
    {"MSGRSTART2", "=================================\n\n"},
    {"MSGRSTART3", "Copyright (C) %s Wendmar. Alle Rechte vorbehalten.\n\n"},
    {"MSGRUNDEFERR", "Variable '%s' nicht definiert"},
    {"MSGRUNINSTERR", "Variable '%s' ist nicht in Abfrage verwendet"},
};
// Follows the table by itself, but a new entry must still go to its place in byte order of the
// keys. sizeof works here because rul_msgs is a true array, not a pointer.
constexpr int rul_nmsgs = sizeof rul_msgs / sizeof rul_msgs[0];

// Passed by address to la_msgloadonce, so the state outlasts a single call.
int loaded = 0;  // 0 not yet, 1 loaded, -1 failed

}  // namespace

// The result can be null for an unknown key; callers that need to tell an unknown key from an
// empty text use this one, not rul_msg.
const char *rul_msgtext(const char *key) { return la_msgfind(rul_msgs, rul_nmsgs, key); }

// Turns a null result into an empty string, so the text can go straight to a formatting call.
const char *rul_msg(const char *key) {
  const char *t = rul_msgtext(key);
  return t ? t : "";
}

// The table is handed over writable, which is why it is not const. Several texts are formats, so a
// replacement must take the same arguments in the same order: MSGRPRTERR expects a number and then
// a string, and MSGRPERRSYNTX gets the token text from the parser.
int rul_loadmsg(void) { return la_msgloadonce("kanoncmsg", rul_msgs, rul_nmsgs, &loaded); }
