// glyphin: message table (set "glyphinmsg"), rows in the order of GliMsg. The design database
// texts (MSGFERR...) are the frame's own.
#include "gli_int.h"

// gli_text picks a row by position alone, so a row and its GliMsg entry must be added, moved or
// removed together: GLI_CHILL is 12 and finds MSGCHILL as the thirteenth row. A missing row would
// still compile and leave the last slot without text. A %s in a text needs a matching argument
// where it is printed; MSGCOORD has one, MSGCHILL none.
CtlText gli_msgs[GLI_MSGCOUNT] = {
    {"MSGSTART0", "====================\n"},
    {"MSGSTART1", "FONT CONVERSION %s\n"},
    {"MSGSTART2", "====================\n\n"},
    {"MSGSTART3", CTL_TXT_NOTICE},
    {"MSGBADCALL", "Aufruf: GLYPHIN fontfile libraryfile\n"},
    {"MSGFNAMELEN", CTL_TXT_FNAMELEN},
    {"MSGFNAMECHR", CTL_TXT_FNAMECHR},
    {"MSGNOERRS", CTL_TXT_NOERRS},
    {"MSGREADSTOP", "Abbruch ohne Ausgabe von Daten.\n"},
    {"MSGWRITEFAIL", "Schreibfehler, Ausgabedaten gtestoert!\n"},
    {"MSGPRTERR", CTL_TXT_PRTERR},
    {"MSGOUTOFMEM", CTL_TXT_OUTOFMEM},
    {"MSGCHILL", "Characternummer ausserhalb 0..255"},
    {"MSGCOORD", "Koordinate %s ausserhalb 0..127"},
    {"MSGPOINTS", "Character %s hat mehr als 32 Punkte"},
    {"MSGPERRRW", "Fontbeschreibung Dateilesefehler"},
    {"MSGPERRSTK", "Fontbeschreibung Ausdruck zu komplex"},
    {"MSGPERRNFILE", "Fontbeschreibung nicht gefunden"},
    {"MSGPERRITLEN", "Fontbeschreibung Dateielement zu lang"},
    {"MSGPERRSYNTX", "Syntaxfehler bei '%s' "},
    {"MSGPERROTHER", "Allgemeiner Fontbeschreibung-Analyser-Fehler"},
};
