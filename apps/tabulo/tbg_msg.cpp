// tabulo: message table (set "tabulomsg"), rows in the order of TbgMsg. The other design
// database texts (MSGFERR...) are the frame's own.
#include "tbg_int.h"

// Holds the program's texts, which tbg_text fetches by using a TbgMsg value as a plain index. A
// row out of enum order still compiles but prints the wrong text, so a new message needs its enum
// entry and its row at the same position. tbg_main hands the table to ctl_loadmsgs before printing
// anything. A text containing %s depends on its caller for the argument: TBG_FNAMELEN gets the
// overlong command line word, TBG_LDSYNTX the offending token.
CtlText tbg_msgs[TBG_MSGCOUNT] = {
    {"MSGSTART0", "=====================================\n"},
    {"MSGSTART1", "USER PROGRAMMABLE LIST GENERATOR %s\n"},
    {"MSGSTART2", "=====================================\n\n"},
    {"MSGSTART3", CTL_TXT_NOTICE},
    {"MSGBADCALL", "Aufruf: TABULO scriptfile projectfile jobname\n"},
    {"MSGFNAMELEN", "Dateiname '%s' ist zu lang!\n"},
    {"MSGFNAMECHR", CTL_TXT_FNAMECHR},
    {"MSGNOERRS", CTL_TXT_NOERRS},
    {"MSGREADSTOP", "Abbruch ohne Ausgabe von Daten.\n"},
    {"MSGWRITEFAIL", "Schreibfehler, Ausgabedaten gestoert!\n"},
    {"MSGPRTERR", CTL_TXT_PRTERR},
    {"MSGOUTOFMEM", CTL_TXT_OUTOFMEM},
    {"MSGASCWRERR", CTL_TXT_ASCWRERR},
    {"MSGFERRNOKEY", "Netzliste nicht gefunden"},
    {"MSGLDRDERR", "Listenbeschreibung Dateilesefehler"},
    {"MSGLDCOMPLX", "Listenbeschreibung Ausdruck zu komplex"},
    {"MSGLDEXT", "Listenbeschreibung fehlerhafte Extension '%s'"},
    {"MSGLDRANGE", "Unerlaubte range-Verschachtelung"},
    {"MSGLDFORMAT", "Unerlaubte Formatangabe fuer dieses Element"},
    {"MSGLDNOATTR", "Attributwert nicht besetzt"},
    {"MSGLDNFILE", "Listenbeschreibung nicht gefunden"},
    {"MSGLDITLEN", "Listenbeschreibung Dateielement zu lang"},
    {"MSGLDSYNTX", "Syntaxfehler bei '%s'"},
    {"MSGLDOTHER", "Allgemeiner Listenbeschreibung-Analyser-Fehler"},
};
