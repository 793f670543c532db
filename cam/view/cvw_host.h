// Host table and messages of the CAM view data library.
//
// The library shows nothing itself: every message goes through the host table that the program
// fills (artscope: its message line and boxes; tests: a recorder). Texts are formatted here from
// the library's message slots (64-byte slots with the built-in German texts, merged with the
// program's message set through cvw_msgtable). A null hook does nothing (or answers 0).
#pragma once

#include "la_msg.h"

struct CvwHost {
  void (*error)(const char *text);   // an error on the message line
  void (*status)(const char *text);  // a status text on the message line
  void (*nomem)();                   // lack of memory shown and the out-of-memory state set
  int (*oomstate)();                 // 1 while the out-of-memory state is set
  int (*ulint22)();                  // the common User Language integer parameter 22
  void (*dberror)();                 // the message of the current database error (ddb_error)
  void (*fitview)();                 // fit the view to all data and redraw
  void (*redraw)();                  // redraw the display
  void (*showlayer)(int layer, int colour);  // make a layer visible for newly loaded data
  // A form of a file read that the reader assumed or left out (cvw_notes.h): on the message
  // line, and on standard error where nobody sees it (headless).
  void (*note)(const char *text);
};

// cvw_sethost: replaces the host table (copied). cvw_host: the table in use.
void cvw_sethost(const CvwHost &host);
const CvwHost &cvw_host();

// Message slots of the library (index into the table of cvw_msgtable).
enum CvwMsg {
  CVW_MSG_NOMEM,      // "Zu wenig Speicherplatz!"
  CVW_MSG_TOOLONG,    // "Eingabedatei Dateielement zu lang (%d>%d)!"
  CVW_MSG_EOF,        // "Unerwartetes Dateiende!"
  CVW_MSG_NOFILE,     // "Eingabedatei '%s' nicht gefunden!"
  CVW_MSG_READERR,    // "Eingabedatei '%s' Dateilesefehler!"
  CVW_MSG_GBREAD,     // "Gerberdatei '%s' gelesen."
  CVW_MSG_LINES,      // "Bisher gelesene Zeilen : %d."
  CVW_MSG_APTOVER,    // "Gerber Blendentabelle Ueberlauf (%d>%d)!"
  CVW_MSG_APTLOADED,  // "Gerber Blendentabelle '%s' geladen."
  CVW_MSG_APTSAVED,   // "Gerber Blendentabelle '%s' gespeichert."
  CVW_MSG_APTFILE,    // "Extended Gerber Blendendatei '%s' geladen."
  CVW_MSG_NOTOOL,     // "Bohrer %d nicht in Werkzeugtabelle!"
  CVW_MSG_TOOLCONF,   // "Werkzeugdefinitionen fuer Werkzeug %d inkonsistent!"
  CVW_MSG_ROUTREAD,   // "Fraesdatendatei '%s' gelesen."
  CVW_MSG_DRILLREAD,  // "Bohrdatendatei '%s' gelesen."
  CVW_MSG_TOOLSREAD,  // "Bohrwerkzeugdatei '%s' gelesen."
  CVW_MSG_NOTOOLTAB,  // "Werkzeugtabelle nicht geladen!"
  CVW_MSG_SORTED,     // "Bohrungen sortiert."
  CVW_MSG_APTLISTHD,  // "/* Index D-Code Typ Dimension(en)(mm) Modus */"
  CVW_MSG_REPORTHD,   // "Gerber Blendentabelle '%s' benutzte D-Codes :"
  CVW_MSG_REPFLASH,   // "    Geblitzt               : %d"
  CVW_MSG_REPLINES,   // "    Linien                 : %d"
  CVW_MSG_REPZERO,    // "    Linien mit Laenge null : %d"
  CVW_MSG_REPDRILL,   // "Bohrdaten :"
  CVW_MSG_REPAREA,    // "G36/G37:"
  CVW_MSG_UNDEFAPT,   // "Undefinierte Blende verwendet (siehe Report)!"
  // What a read assumed or left out of a file (cvw_notes.h): the two lines and their parts.
  CVW_MSG_NOTEASSUMED,  // "Datei '%s': %s, angenommen: %s."
  CVW_MSG_NOTELEFTOUT,  // "Datei '%s': %s ausgelassen!"
  CVW_MSG_FSZERO,       // "%FS ohne Nullenangabe"
  CVW_MSG_LEADZEROS,    // "fuehrende Nullen weggelassen"
  CVW_MSG_DRLNOUNIT,    // "Bohrdaten ohne Einheit"
  CVW_MSG_UNITINCH,     // "%d.%d Zoll"
  CVW_MSG_UNITMM,       // "%d.%d mm"
  CVW_MSG_UNITFREE,     // "Einheit %.6f mm"
  CVW_MSG_STEPREPEAT,   // "Step & Repeat (%SR)"
  CVW_MSG_IMAGENEG,     // "Negativbild (%IPNEG)"
  CVW_MSG_CLEARPOL,     // "Loeschende Polaritaet (%LPC)"
  CVW_MSG_APTHOLE,      // "Bohrungen in Blenden"
  CVW_MSG_MACROPRIM,    // "Makroprimitive"
  CVW_MSG_COUNT
};

// cvw_msg: the current text of a slot.
const char *cvw_msg(CvwMsg slot);
// cvw_msgtable: the slots as a message table sorted by key, ended by a null slot (for
// la_loadlang with the program's message set).
LaMsgEntry *cvw_msgtable();
// cvw_msgreset: the built-in texts again (tests).
void cvw_msgreset();

// cvw_error, cvw_status: format slot (CvwMsg) with the arguments (at most 200 bytes kept) and show
// it through the host. cvw_nomem: the lack-of-memory report (the host's nomem, or the text as an
// error when the host has none); returns -1.
void cvw_error(int slot, ...);
void cvw_status(int slot, ...);
// cvw_note: shows text through the host's note hook (nothing without one).
void cvw_note(const char *text);
int cvw_nomem();
// cvw_linecount: the readers' line count at every 100th line: "Bisher gelesene Zeilen : %d." is
// shown at the first such line of a read and then only when at least CVW_LINECOUNTSTEP seconds
// have passed since it was last shown, so that a long read spends no time on the message line
// (the count a few times a second). cvw_linecountstart: at the start of every read.
// cvw_setclock: the clock in seconds that decides it (tests; null: the monotonic clock).
inline constexpr double CVW_LINECOUNTSTEP = 0.25;
void cvw_linecount(long line);
void cvw_linecountstart();
void cvw_setclock(double (*clock)());
// cvw_dberror: the host's message of the current database error; returns -1.
int cvw_dberror();
// cvw_afterload: the view fit after a read: unless the out-of-memory state or the User
// Language integer 22 is set, the host fits the view and redraws.
void cvw_afterload();
// cvw_ulquiet: 1 when the User Language integer 22 is set.
int cvw_ulquiet();
