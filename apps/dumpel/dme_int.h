// dumpel, the database listing: private interface of its source files.
//
// Listing format (every line a slot of the message set "dumpelmsg"):
//   DDB-Datei '<expanded file name>' :
//   <empty line>
//   per class of the class table (dme_classes) that has elements, in table order:
//     Datenbank Klasse : <printed class name> :
//     per element in name order:
//       > <name> (DD.MM.YYYY / hh:mm:ss) <data size> Bytes :      element with a dated header
//       > <name> <data size> Bytes  :                             old-format element
//       per reference-table entry, in table order:
//         "  -: <class name, left-aligned, at least 10> : <name>."  ("?" for a class outside
//                                                                   the table)
//     ---
//     <empty line>
// The data size is the payload length of the element's data stream in bytes. Elements of classes
// outside the table (comment elements of class + 8192 among them) are not listed.
#pragma once

// Private to vux_dumpel: built only in its folder (VUX_OWN_vux_dumpel, cmake/vux.cmake).
#ifndef VUX_OWN_vux_dumpel
#error "dme_int.h is private to vux_dumpel: include its public header"
#endif

#include <cstdio>

#include "ctl_frame.h"

// Slots of the message table, in the order of dme_msgs.
enum DmeMsg {
  DME_START0,
  DME_START1,
  DME_START2,
  DME_START3,
  DME_USAGE,
  DME_FNAMEINV,
  DME_FNAMEEQU,
  DME_LSTWRFAIL,
  DME_NOERRS,
  DME_PRTERR,
  DME_ASCWRERR,
  DME_OUTOFMEM,
  DME_CLFILEHD,
  DME_CLHEAD,
  DME_CLITEMA,
  DME_CLITEMO,
  DME_CLREF,
  DME_CLTERM,
  DME_FERRCREAT,
  DME_FERRRW,
  DME_FERRNODDB,
  DME_FERRSTRUC,
  DME_FERRWDATA,
  DME_FERRNAFMT,
  DME_FERRLIMIT,
  DME_FERRICFMT,
  DME_FERRNFILE,
  DME_FERRRACC,
  DME_FERRWACC,
  DME_FERROTHER,
  DME_CLT_FIRST,  // the printed class names follow, in the order of dme_classes
  DME_MSGCOUNT = DME_CLT_FIRST + 46,
};

extern CtlText dme_msgs[DME_MSGCOUNT];

// One listed class: its number; its printed name is dme_msgs[DME_CLT_FIRST + index].
extern const int dme_classes[46];
enum { DME_CLASSCOUNT = 46 };

// dme_text: the text of slot id.
inline const char *dme_text(int id) { return dme_msgs[id].text; }

// dme_ddberror: prints the current design database error as "FEHLER : %s!".
void dme_ddberror();

// dme_check: opens ddbname read-only, closes it again and checks the integrity of its whole
// structure. 0, or -1 after printing the error (a damaged structure as error 6).
int dme_check(const char *ddbname);

// dme_listto: writes the listing of ddbname to out. 0, or -1 after printing the error line
// (design database error, or "ASCII-Datei Schreibfehler" when out cannot be written).
int dme_listto(FILE *out, const char *ddbname);

// dme_list: the listing of ddbname into listname (path-expanded, overwritten) or, for a null
// listname, to standard output. 0, or -1 after printing the error line.
int dme_list(const char *ddbname, const char *listname);
