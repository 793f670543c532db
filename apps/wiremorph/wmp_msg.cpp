// wiremorph: message table (set "wiremorphmsg"), rows in the order of WmpMsg. The design
// database texts (MSGFERR...) are the frame's own.
#include "wiremorph.h"

// Supplies the message texts of a wiremorph run: wmp_main passes the table to wmp_run, which hands
// it to ctl_loadmsgs before the banner, the first output. A row inserted or moved without the same
// change in WmpMsg shifts the texts after it; too many rows fail to compile, but too few compile
// and leave the last ones empty. A replacement text must keep its row's %s.
CtlText wmp_wiremorphmsgs[WMP_MSGCOUNT] = {
    {"MSGSTART0", "===============================\n"},
    {"MSGSTART1", "LOGICAL NETLIST CONVERSION %s\n"},
    {"MSGSTART2", "===============================\n\n"},
    {"MSGSTART3", CTL_TXT_NOTICE},
    {"MSGBADCALL", "Aufruf: WIREMORPH projectname\n"},
    {"MSGFNAMELEN", CTL_TXT_FNAMELEN},
    {"MSGFNAMECHR", CTL_TXT_FNAMECHR},
    {"MSGNOERRS", CTL_TXT_NOERRS},
    {"MSGREADSTOP", "Abbruch ohne Veraenderung der Projektdatenbank.\n"},
    {"MSGWRITEFAIL", CTL_TXT_WRITEFAIL},
    {"MSGPRTERR", CTL_TXT_PRTERR},
    {"MSGOUTOFMEM", CTL_TXT_OUTOFMEM},
    {"MSGPERRRW", "Verbindungsliste Dateilesefehler"},
    {"MSGPERRSTK", "Verbindungsliste Ausdruck zu komplex"},
    {"MSGPERRNFILE", "Verbindungsliste nicht gefunden"},
    {"MSGPERRITLEN", "Verbindungsliste Dateielement zu lang"},
    {"MSGPERRSYNTX", "Syntaxfehler bei '%s' "},
    {"MSGPERROTHER", "Allgemeiner Verbindungslisten-Analyser-Fehler"},
    {"MSGMULPART", "Bauteil '%s' mehrfach definiert"},
    {"MSGMULPIN", "Pin '%s' mehrfach verwendet"},
    {"MSGNOPART", "Bauteil '%s' nicht gefunden"},
    {"MSGQUESTPART", "Fragliches Bauteil : '%s' "},
    {"MSGDIFPLNAME", "Bauteil '%s' phys. Typ ist nicht eindeutig"},
};
