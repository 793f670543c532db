// dgr's commands on elements of design files other than the loaded one: delete with the
// reference checks, replace from another file, and the file contents listing. Results: 0 done
// or cancelled; -1 refused or failed, after the message.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"

// sed_refcheck: whether an element of class refcls in the open file h references (cls, name):
// 1 after "%s '%s' wird von %s '%s' referenziert!" (the file closed), 0 when none does, -1
// after the database error message (the file closed).
int sed_refcheck(DdbHandle h, int refcls, int cls, const char *name);

// sed_deletecmd (205): class of popup 119, file (dgr.dat for colour tables), name; refused while
// a plan places the symbol or label, while a plan, label or symbol uses the marker, or while a
// plan has the logical netlist's name. After "%s '%s' in Datei '%s' loeschen ?" (and, for a
// layout netlist with an assignment list, "Umbenennungen/Swaps gehen fuer Backannotation
// verloren! OK ?") the element goes into the backup file with its companions (plan: 901 and
// 402; layout netlist: 201) and is deleted with them: "%s '%s' in Datei '%s' geloescht.".
int sed_deletecmd();

// sed_replacecmd (204): element choice, target file and name, source file; refused for the same
// file name ("Quell- und Zieldateiname sind identisch!") or an element missing in the source.
// An element of the target is replaced after "%s '%s' in Datei '%s' ersetzen ?" and its backup;
// it is copied with everything it references, a plan with its logical netlist (901), a symbol
// with its logical library entry (900): "%s '%s' in Datei '%s' mit allen Referenzen ersetzt.".
int sed_replacecmd();

// sed_updatelib (206): element choice of popup 142 (one element, or all plans of the file);
// target file ("Zielprojektdateiname ? ") and name; the source library (the library name,
// expanded, offered); the same file name is refused. Every element the concerned elements
// reference is copied from the library into the target (overwriting); the loaded element, when
// concerned, is saved first on J and read again unless N left it unsaved. The report "Update
// Bibliothek" (copied before missing, each by class and name) in a dialog, or page by page when
// a queued answer keeps dialogs closed; then "%d von %s '%s'/'%s' referenzierte
// Bibliotheksteile ersetzt.".
int sed_updatelib();

// The library update's two halves: sed_updatecopy copies every element the elements names of
// class cls reference from the open source src into the open target dst (overwriting), each
// recorded for the report (the name list emptied first; markers sort after labels). 0, or -1
// with ddb_error. sed_updatereport: the report's lines after the records.
int sed_updatecopy(DdbHandle dst, DdbHandle src, int cls, const std::vector<std::string> &names);
std::vector<std::string> sed_updatereport(int cls, const char *name, const char *target,
                                          const char *source);

// sed_elemcmdwire: the handlers of 204, 205, 206 and 207 (the front end's contents listing with
// popup 119 and dgr.dat for colour tables).
void sed_elemcmdwire();
