// Part names of the layout editor: the next free name after a name, the first part still to be
// placed, names reserved by other parts' variant and fixed-name attributes, and the commands
// that rename a placed part ("%Na&men aendern", and "&Name in Netzliste", which records the
// rename as a netlist change for backannotation). Also the message table that the part
// placement commands share with them.
//
// Names are byte strings of at most LDM_NAMELEN (40) bytes, compared byte for byte.
#pragma once

#include <string>

// Message slots (keys PRT*) of the part name and part placement commands.
enum LytPartMsgId {
  LYT_PM_NONEXT,      // PRTNONEXT "Es ist kein weiterer Name nach '%s' mehr frei!"
  LYT_PM_RENPICK,     // PRTRENPICK "Umzubenennendes Bauteil selektieren!"
  LYT_PM_RPFIXED,     // PRTRPFIXED "Bauteilname '%s' ist durch $rpname-Definition fixiert!"
  LYT_PM_USED,        // PRTUSED "Der Bauteilname '%s' wird bereits verwendet!"
  LYT_PM_VARIANT,     // PRTVARIANT "Der Bauteilname '%s' wird bereits fuer Varianten verwendet!"
  LYT_PM_RPTAKEN,     // PRTRPTAKEN "'%s' ist bereits durch eine $rpname-Definition belegt!"
  LYT_PM_SYMDIFF,     // PRTSYMDIFF "Die Bibliothekssymbole sind unterschiedlich '%s'<>'%s'!"
  LYT_PM_EXISTSDEL,   // PRTEXISTSDEL "Bauteil '%s' bereits vorhanden. Bauteil loeschen ?"
  LYT_PM_OLDSTAYS,    // PRTOLDSTAYS "Das alte Bauteil '%s' bleibt bestehen!"
  LYT_PM_RENAMED,     // PRTRENAMED "Bauteil '%s' nach '%s' umbenannt."
  LYT_PM_EXISTSMOVE,  // PRTEXISTSMOVE "Bauteil '%s' bereits vorhanden, umsetzen ? "
  LYT_PM_ALLSELPL,    // PRTALLSELPL "Alle selektierten Bauteile sind bereits platziert!"
  LYT_PM_ALLPL,       // PRTALLPL "Alle Bauteile sind bereits platziert!"
  LYT_PM_STATUS,      // PRTSTATUS "Bauteil : %s."
  LYT_PM_LIBASK,      // PRTLIBASK "Bibliotheksteilname fuer '%s' ? "
  LYT_PM_PLNAMED,     // PRTPLNAMED "%s '%s' ('%s') platzieren!"
  LYT_PM_PLUNNAMED,   // PRTPLUNNAMED "%s '%s' platzieren!"
  LYT_PM_PLANGLE,     // PRTPLANGLE "%s / %s"
  LYT_PM_PKGPROMPT,   // PRTPKGPROMPT "Bauteil : %s, Makro : %s."
  LYT_PM_DELPICK,     // PRTDELPICK "Zu loeschendes Bauteil selektieren!"
  LYT_PM_DELPART,     // PRTDELPART "Bauteil '%s'/'%s' geloescht."
  LYT_PM_DELPAD,      // PRTDELPAD "Pad '%s' (Lage %s) geloescht."
  LYT_PM_UPDASK,      // PRTUPDASK "Bauteile wirklich loeschen ?"
  LYT_PM_UPDDONE,     // PRTUPDDONE "Es wurden %d Bauteile geloescht."
  LYT_PM_COUNT
};
constexpr int LYT_PMMSGMAX = 600;  // bytes of one formatted message
// lyt_partmsg: the text of a slot (a printf format); "" outside the table.
const char *lyt_partmsg(int id);
// lyt_partmsgs: slot id formatted with up to three strings (at most LYT_PMMSGMAX - 1 bytes).
std::string lyt_partmsgs(int id, const char *a, const char *b = "", const char *c = "");

// led_nextname: the next free name at or after name into *dst (also the command helper
// nextname of the display library).
//   1. A name that is neither a placed part reference nor a netlist part comes back unchanged.
//   2. Else the last run of decimal digits n (a run above the largest int counts as the largest
//      int) is counted up: prefix + n+1, n+2, ... + suffix, zero-padded to the run's width when
//      the run begins with "0"; the first candidate that is no placed part reference (the
//      netlist is not consulted) is the result. n being the largest int, or a run not beginning
//      with "0" in a name of more than 29 bytes, fails; so does a candidate of more than 40
//      bytes.
//   3. Without digits, a last byte 'a'..'y' is advanced by one (no search).
// 0, or -1 after "Es ist kein weiterer Name nach '%s' mehr frei!" (*dst unchanged).
int led_nextname(std::string *dst, const char *name);

// led_firstunplaced: the first netlist part in name order that is selected and not placed into
// *dst. 0, or -1 when there is none (*dst unchanged).
int led_firstunplaced(std::string *dst);

// led_namereserved: 1 when a netlist part other than the one named `name` carries attribute
// `attr` (in its plain form or with any variant suffix, ldm_variantname) with the value name;
// else 0. Bytes compare exactly.
int led_namereserved(const char *name, const char *attr);

// led_renamepart: commands 304 (tonetlist 0, "%Na&men aendern": layout or part definition) and
// 305 (tonetlist 1, "&Name in Netzliste": layout only). Picks a placed part, asks the new name
// and replaces the placement by a copy under that name (moved texts, flags and rules kept);
// 305 adds a rename record for a netlist part so that the connectivity update renames it. 0
// renamed, cancelled or refused (the reason shown), -1 when memory ran out ("Zu wenig
// Speicherplatz!"; the pending undo step takes back what was entered).
int led_renamepart(int tonetlist);
