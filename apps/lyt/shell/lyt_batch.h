// Whole-element checks of lyt (the batch design rule check and the overlapping trace segment
// scan, both ending with the layout report) and the import of library definitions into the
// macro table of the loaded element.
//
// Results follow the shell: 0 done, -1 failed or refused (the reason shown), unless a function
// says otherwise.
#pragma once

#include "led_shellcmd.h"

// ---- Messages --------------------------------------------------------------------------------

enum LytBatchMsgId {
  LYT_B_ASKSCAN,  // "Suche nach ueberlappenden Bahnsegmenten starten ?"
  LYT_B_COUNT
};
// lyt_bmsg: the text of a slot ("" for an id outside the table).
const char *lyt_bmsg(int id);
// lyt_bmsgkey: the key of a slot ("BAT..."; "" outside the table).
const char *lyt_bmsgkey(int id);

// ---- Batch check and overlap scan (lyt_batch.cpp) --------------------------------------------

// The layout report shown after both checks; null (the start) shows nothing. The editor
// program points it at the report command.
typedef int (*LytReportFn)();
LytReportFn &lyt_batchreport();

// led_batchdrc: checks the whole loaded layout or part with the online check's self-exclusion
// flag and keep-out mask, markers drawn and progress shown (the user may stop it). Completed:
// the check-complete state is set; stopped: the state is kept. Both close the progress window
// and show the report: 0 completed, 1 stopped. Other classes or no element: led_msgbadlevel and
// -1; a failing check: "Zu wenig Speicherplatz!", the progress window closed, -1.
int led_batchdrc();
// led_overlapscan: asks "Suche nach ueberlappenden Bahnsegmenten starten ?" (OK/Cancel), scans
// the loaded layout or part for overlapping trace segments, closes the progress window and
// shows the report. 0 scanned (or stopped by the user), 1 not confirmed, -1 refused or failed
// (as led_batchdrc).
int led_overlapscan();

// ---- Library macro import (lyt_macro.cpp) ----------------------------------------------------

// led_loadmacro: loads the definition of element (cls, name) into the macro table, from the
// current design file when it holds the element, else from library. The macro index (0 or
// more) with *fromlib 1 when it came from library (0 from the design file); -1 after
// "Der Bibliotheksname ist nicht bekannt!" (element not in the design file, library empty),
// "%s '%s' nicht in der Bibliothek '%s' vorhanden!" (element not in the searched file),
// "Einzelne Teile fehlen im Bild (sind nicht ladbar)!" (a referenced element is missing) or
// the database error. fromlib may be null.
int led_loadmacro(int cls, const char *name, int *fromlib, const char *library);
// led_copymacro is the front end's (led_shellcmd.h).

// ---- Wiring ----------------------------------------------------------------------------------

// lyt_batchwire: the handlers of commands 906 (batch check) and 910 (overlap scan) in the
// command table, and led_batchdrc as the shell's batch check (the batch request of a load).
void lyt_batchwire();
