// Element file management of lyt: commands that work on design database files directly, beside
// loading and saving: delete an element after a reference check (205), replace an element by the
// one of another file with everything it references (204), bring the library elements that an
// element uses up to date from the library file (206), edit an element's comment (210) and list
// the elements of a class in a file (207, the shared listing of led_filecontents.h with lyt's
// fixed files: colour tables from the colour file, programs from the program library).
//
// Companions kept consistent (same element name):
//   layout 100     traces 150, connectivity cache 151, design rule parameters 160, router data
//                  300, router parameters 301, parameter set 402
//   netlist 200    assignment list 201, backannotation request 202
// A change of library elements makes every connectivity cache (class 151) of the file stale:
// deleting a non-layout element, replacing and updating delete them all.
//
// Results of the commands follow the shell: 0 done or cancelled, -1 after a message (database
// error, referenced element, refused question, identical source and target). A refused question,
// a referenced element or identical files leave every file unchanged. Names: design files at
// most LYT_PATHMAX bytes, element names at most LYT_NAMEMAX bytes; every copy is bounded.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"
#include "led_filecontents.h"

// ---- Messages (keys EFL*) --------------------------------------------------------------------

enum LytEfilesMsgId {
  LYT_EF_REFD,        // "%s '%s' wird von %s '%s' referenziert!"
  LYT_EF_REFDVIA,     // "... referenziert (Via/Standardvia)!"
  LYT_EF_REFDPIN,     // "... referenziert (Pin/Via/Standardvia)!"
  LYT_EF_ASKDEL,      // "%s '%s' in Datei '%s' loeschen ?"
  LYT_EF_ASKBA,       // "Umbenennungen/Swaps gehen fuer Backannotation verloren! OK ?"
  LYT_EF_DELETED,     // "%s '%s' in Datei '%s' geloescht."
  LYT_EF_SAMEFILE,    // "Quell- und Zieldateiname sind identisch!"
  LYT_EF_ASKREPL,     // "%s '%s' in Datei '%s' ersetzen ?"
  LYT_EF_REPLACED,    // "%s '%s' in Datei '%s' mit allen Referenzen ersetzt."
  LYT_EF_ASKTARGET,   // "Zielprojektdateiname ? "
  LYT_EF_UPDTITLE,    // "Update Bibliothek"
  LYT_EF_UPDHEAD,     // "Update Bibliothek fuer %s %s in '%s'."
  LYT_EF_UPDSRC,      // "Quellbibliothek '%s'."
  LYT_EF_UPDCOPIED,   // "Folgende Elemente kopiert:"
  LYT_EF_UPDALL,      // "%d Elemente kopiert."
  LYT_EF_UPDSOME,     // "%d Elemente kopiert. %d Elemente nicht gefunden."
  LYT_EF_UPDMISSING,  // "Folgende Elemente nicht in Quellbibliothek gefunden:"
  LYT_EF_UPDDONE,     // "%d von %s '%s'/'%s' referenzierte Bibliotheksteile ersetzt."
  LYT_EF_ASKCOMMENT,  // "Elementkommentar ? "
  LYT_EF_COUNT
};
constexpr int LYT_EFMSGMAX = 600;  // bytes of one formatted message
// lyt_efmsg: the text of a slot (a printf format where it has conversions); "" outside.
const char *lyt_efmsg(int id);
// lyt_efkey: the key of a slot ("EFLREFD"); "" outside the table.
const char *lyt_efkey(int id);

// Dialog numbers (keys of the remembered dialog sizes) and their sizes in columns and rows.
constexpr int LYT_DLG_UPDATE = 1026;  // "Update Bibliothek": 81.5 x 13.8, at least 50 x 6.2

// ---- Commands --------------------------------------------------------------------------------

// led_cmddelete (205): class from popup 131, the file (colour tables: the colour file), the
// element; reference check; "... loeschen ?" (and for a netlist with an assignment list the
// backannotation question); backup copy with companions; delete with the companions.
int led_cmddelete();
// led_replaceelem (204): class from popup 130, target file and element, source file; the old
// target element into the target's backup; caches deleted; copied with all references (a
// layout with its netlist, traces, rule parameters and router parameters).
int led_replaceelem();
// led_updatelib (206): the library elements referenced by an element (a layout: also by its
// traces) replaced by those of the library file; the list of copied and missing elements in
// dialog 1026 (prompt form: the text window); the loaded element reloaded when it was the one.
int led_updatelib();
// led_elemcomment (210): asks "Elementkommentar ? " with the current comment (of the loaded
// element when it is the one) and writes the comment element; the abort text stops.
int led_elemcomment();

// led_refcheck: 0 when no element of class refcls in the open file h refers to (cls, name);
// 1 when one does (the message shown, h closed); -1 on a database error (shown, h closed).
int led_refcheck(DdbHandle h, int refcls, int cls, const char *name);

// ---- Readers and texts -----------------------------------------------------------------------

// Copy status of the library update's records (the name list entries "%d %d %s": status, class,
// name, with the text "<class display name> <name>" as comment).
enum { LYT_UPD_COPIED = LED_UPD_COPIED, LYT_UPD_MISSING = LED_UPD_MISSING };
// lyt_updaterecord: records one element of the library update in the name list (sorted).
// 0, or -1 when memory runs out.
int lyt_updaterecord(int status, int cls, const char *name);
// lyt_updatelines: the update list of (cls, name) in target from source after the records of
// the name list: heading, source, the copied elements, the counts and, when some were not found,
// those.
std::vector<std::string> lyt_updatelines(int cls, const char *name, const char *target,
                                         const char *source);

// ---- Wiring ----------------------------------------------------------------------------------

// lyt_efileswire: the handlers of commands 204, 205, 206, 207 and 210 in the command table, and
// lyt's fixed files of the contents listing (led_shellops().contentsfile).
void lyt_efileswire();
