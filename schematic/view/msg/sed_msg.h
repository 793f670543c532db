// Messages of the schematic editor: its message table (message set "dgrmsg"), the fixed
// messages, the tag prompts, the base variant and library checks, the load warning and the
// known net names popup.
//
// Every text is a 64-byte slot of the table holding the built-in German text; the message set
// may replace it by a text with the same printf conversions (la_loadlang refuses others). All
// formatting is into bounded buffers (SED_MSGMAX bytes).
#pragma once

#include <string>
#include <vector>

#include "la_msg.h"

enum SedMsgId {
  // Fixed messages.
  SED_M_ASCIIFAIL,    // "Schreiben der ASCII-Datei fehlgeschlagen!"
  SED_M_ASCIIFAILF,   // "Schreiben der ASCII-Datei '%s' fehlgeschlagen!"
  SED_M_PRINTABORT,   // "Druckausgabe abgebrochen!"
  SED_M_PLOTINEXACT,  // "Der Plot ist ungenau oder unvollstaendig!"
  SED_M_NOFONT,       // "Der Zeichen Font kann nicht geladen werden!"
  SED_M_NOPARTS,      // "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"
  SED_M_BADAREA,      // "Der definierte Arbeitsbereich ist ungueltig!"
  SED_M_BADPOLY,      // "Das definierte Polygon ist ungueltig!"
  SED_M_TAGFAIL,      // "Tag Zuweisung fehlgeschlagen!"
  SED_M_CALLFAIL,     // "Aufruf des Programmmoduls fehlgeschlagen!"
  // Tag prompts of tag types 1..6 (SED_M_TAG1 + type - 1).
  SED_M_TAG1,
  SED_M_TAG6 = SED_M_TAG1 + 5,
  SED_M_BASEVARIANT,  // "Diese Funktion ist nur in der Basisvariante erlaubt!"
  SED_M_NOTINLIB,     // "WARNUNG: %s '%s' nicht in der Bibliothek '%s' vorhanden!"
  // Load warning.
  SED_M_LOADINCH,  // "Achtung: %d %s %s '%s': %.4f\",%.4f\"!"
  SED_M_LOADMM,    // "Achtung: %d %s %s '%s': %.2fmm,%.2fmm!"
  SED_M_LOADDROP,  // "ungueltige Flaeche(n) nicht uebernommen, z.B."
  // Known net names popup.
  SED_M_NLTITLE,   // "Bekannte Netze (Plan) : "
  SED_M_NLNAME,    // " : %s"
  SED_M_NLEND,     // " - Ende -"
  SED_M_NLPROMPT,  // "> "
  SED_M_NLNEXT,    // "(Weiter)"
  SED_M_NLPREV,    // "(Zurueck)"
  SED_M_NLALT,     // "(Alt)"
  SED_M_NLABORT,   // "(Abbruch)"
  // Element store.
  SED_M_READONLY,  // "%s '%s' ist nur zum Lesen geoeffnet!"
  SED_M_DATEWARN,  // "WARNUNG: %s '%s' in '%s' %s"
  SED_M_DATECHG,   // "wurde zwischenzeitlich geaendert! Ueberschreiben (J/N) ?"
  SED_M_TAPLONG,   // "Namenskombination Bus '%s'/Bustap '%s' %d Zeichen zu lang!"
  SED_M_TAPLOOP,   // "Bustap '%s' zu viele Unterbusse (Busschleife?)!"
  // Measure readouts.
  SED_M_DIST,          // "D : %10.4fmm"
  SED_M_DISTINCH,      // "D : %10.4f\""
  SED_M_PTRLEN,        // "%smm"
  SED_M_PTRLENINCH,    // "%s\""
  SED_M_PTRDELTA,      // "%smm (DX: %smm,DY: %smm)"
  SED_M_PTRDELTAINCH,  // "%s\" (DX: %s\",DY: %s\")"
  SED_M_PTRANGLE,      // "%s" and the degree sign
  SED_M_COUNT,
};

constexpr int SED_MSGMAX = 400;

// sed_msg: the current text of a slot (built-in or replaced).
const char *sed_msg(int id);
// sed_msgslots: the message table of the set "dgrmsg" sorted by key, ended by a null slot.
std::vector<LaMsgEntry> sed_msgslots();
// sed_loadmsgs: merges the set "dgrmsg" of the language file into the slots. 0, or -1 (the
// built-in texts stay).
int sed_loadmsgs();
// sed_msgreset: the built-in texts again (tests).
void sed_msgreset();
// sed_msgformat: slot id formatted with the values into out (at most size - 1 bytes).
void sed_msgformat(char *out, int size, int id, ...);
// sed_msgshow: slot id formatted, highlighted on the message line; 0.
int sed_msgshow(int id, ...);

// Fixed messages, highlighted on the message line; 0.
int sed_msgasciifail();
int sed_msgasciifailf(const char *file);
int sed_msgprintabort();
int sed_msgplotinexact();
int sed_msgnofont();
int sed_msgnoparts();
int sed_msgbadarea();
int sed_msgbadpoly();
int sed_msgtagfail();
int sed_msgcallfail();

// sed_tagprompt: the prompt of tag type 1..6 with the tag's name as status text and beside the
// pointer; nothing for other types.
void sed_tagprompt(const char *name, int type);
// sed_chkbasevariant: 0 in the base variant (variant 0); else empties the interaction queue,
// shows the base variant message and answers -1.
int sed_chkbasevariant();
// sed_chkinlib: 1 when (cls, name) exists in the loaded element's design file (only while an
// element is loaded) or in the library file; else the warning box (kind 1) and its result.
int sed_chkinlib(int cls, const char *name, const char *library);
// sed_msgbadpolys: value when the last load dropped no polygon; else the load warning in a box
// of kind 3 and the box's result.
int sed_msgbadpolys(int value);

// Known net names popup: the global names of the plan's net name table (no generated names, none
// beginning with "?") in table order, a page at a time. Choosing a name answers the name;
// "(Weiter)", "(Zurueck)" and "(Alt)" answer their own texts; "(Abbruch)" the abort answer (the
// one character with code 3).
// sed_netnamelist: mode 1 next page (from the beginning after the end), 2 previous page, other
// modes the current page; a search text (lower-cased) starts the list at the first name not
// below it. 0, or -1 after the memory message.
int sed_netnamelist(int mode, const char *search);
// SedNlCell: one text of a page: row and column in the popup, the text, its answer and whether
// it can be chosen.
struct SedNlCell {
  int row, col;
  std::string text, answer;
  bool click;
};
// sed_netnamecells: the page that sed_netnamelist shows in a popup of rows x cols cells (the
// list state moves on as there).
std::vector<SedNlCell> sed_netnamecells(int mode, const char *search, int rows, int cols);
// sed_netnamelistreset: the list state of a fresh load (first page, no previous choice).
void sed_netnamelistreset();
// sed_netnamelistchoice: remembers the name chosen last (offered by "(Alt)"); null forgets it.
void sed_netnamelistchoice(const char *name);
