// dupel, the database element copy: private interface of its source files.
//
// A run: program directory and message set "dupelmsg"; run log "vux.log" in the current
// directory (appended; a log that cannot be opened is only a warning); banner; arguments; the copy
// of a class switch's set of classes (or one class with "-xmode"); removal of the connectivity
// caches (classes 151 and 1051) from the destination once the copy succeeded; summary. Every line
// goes to the console and the log.
//
// Copy sets (normal class switches): a step is a class number, another switch's set, the part
// lists of the selected plans (class 850, selected by the plan name in their first record), or
// the design rule list "dgr" (class 1401, only when the pattern is exactly "*"). The first step
// that fails stops the set and the run.
//
// Repair switches: "-patch" replaces the destination by a byte copy of the source whose three
// header flags (bytes 152..157: modified, directory update, data-stream state) are zero, after
// the whole source was checked; "-recover" saves every whole element of the source into a
// temporary file and copies the "-a" set from it (dpl_raw.cpp).
#pragma once

// Private to vux_dupel: built only in its folder (VUX_OWN_vux_dupel, cmake/vux.cmake).
#ifndef VUX_OWN_vux_dupel
#error "dpl_int.h is private to vux_dupel: include its public header"
#endif

#include <cstdio>
#include <vector>

#include "ctl_frame.h"

// Copy modes.
enum {
  DPL_MODE_KEEP = 0,   // "-md": existing destination elements stay (reported as skipped)
  DPL_MODE_ALL = 1,    // "-ms": every selected element is copied, existing ones replaced
  DPL_MODE_EXIST = 2,  // "-mr": only elements that exist in the destination are replaced
};

// Group and repair codes of the class switches (database classes are positive).
enum {
  DPL_CODE_UNDEF = -1,
  DPL_CODE_XALL = -2,
  DPL_CODE_ALL = -3,
  DPL_CODE_SCHEM = -4,
  DPL_CODE_LAYOUT = -5,
  DPL_CODE_IC = -6,
  DPL_CODE_RECOVER = -7,
  DPL_CODE_PATCH = -8,
};

// Slots of the message table, in the order of dpl_msgs.
enum DplMsg {
  DPL_START0,
  DPL_START1,
  DPL_START2,
  DPL_START3,
  DPL_USAGE1,
  DPL_USAGE2,
  DPL_USAGE3,
  DPL_USAGE3B,
  DPL_USAGE4,
  DPL_USAGE5,
  DPL_USAGE5B,
  DPL_USAGE6,
  DPL_USAGE7,
  DPL_USAGE8,
  DPL_USAGE9,
  DPL_USAGE10,
  DPL_USAGE11,
  DPL_USAGE12,
  DPL_USAGE13,
  DPL_USAGE14,
  DPL_USAGE15,
  DPL_USAGE16,
  DPL_USAGE17,
  DPL_USAGE18,  // the options the usage rows above do not name
  DPL_USAGE19,
  DPL_USAGE20,
  DPL_BADCLASS,
  DPL_COPYCLASS,
  DPL_COPYDONE,
  DPL_COPYSKIP,
  DPL_COPYERR,
  DPL_COPYNONE,
  DPL_FERRCDDB,
  DPL_FNAMEEQU,
  DPL_FNAMEINV,
  DPL_FOPENERR,
  DPL_NOERRS,
  DPL_SOMEERRS,
  DPL_OUTOFMEM,
  DPL_PRTERR,
  DPL_PRTMSG,
  DPL_RECSAVED,
  DPL_RECLOST,
  // Design database error texts: without and with the file name.
  DPL_FERROTHER,
  DPL_FERRCREA,
  DPL_FERRCREAS,
  DPL_FERRRW,
  DPL_FERRRWS,
  DPL_FERRTMF,
  DPL_FERRTYPE,
  DPL_FERRTYPES,
  DPL_FERRSTRUC,
  DPL_FERRSTRUCS,
  DPL_FERRWDATA,
  DPL_FERRWDATAS,
  DPL_FERRNAFMT,
  DPL_FERRLIMIT,
  DPL_FERRICFMT,
  DPL_FERRICFMTS,
  DPL_FERRNOKEY,
  DPL_FERRNOKEYS,
  DPL_FERREXKEY,
  DPL_FERREXKEYS,
  DPL_FERRNFILE,
  DPL_FERRNFILES,
  DPL_FERRRACC,
  DPL_FERRRACCS,
  DPL_FERRWACC,
  DPL_FERRWACCS,
  DPL_FERRLOCK,
  DPL_FERRLOCKS,
  DPL_MSGCOUNT,
};

extern CtlText dpl_msgs[DPL_MSGCOUNT];
inline const char *dpl_text(int id) { return dpl_msgs[id].text; }

// Run state (process-wide).
struct DplState {
  int mode;                   // DPL_MODE_*
  int code;                   // class or group code of the class switch
  int extended;               // "-xmode" given: the chosen class alone
  char pattern[41];           // element name pattern (wildcards of the base library)
  char src[CTL_PATHLEN + 1];  // source file name
  char dst[CTL_PATHLEN + 1];  // destination file name
  int errors;                 // error lines and failed log writes
  FILE *log;                  // "vux.log", null before it is open
  int out;                    // the destination's handle, open (DDB_OPEN_NEW) for the copy
};
extern DplState dpl_state;

// --- printing (console and log) ---
// dpl_print: writes text to the console and the log; a failed log write is counted.
void dpl_print(const char *text);
// dpl_printf: formats fmt with one text argument and prints it.
void dpl_printf(const char *fmt, const char *arg);
// dpl_error: "FEHLER : <msg> !" (counted).
void dpl_error(const char *msg);
// dpl_message: msg and a line end.
void dpl_message(const char *msg);
// dpl_ddberror: the text of design database error code (with file when not null and not
// empty) as an error line; 128 and 129 as plain lines, not counted.
void dpl_ddberror(int code, const char *file);
// dpl_ddbcurrent: dpl_ddberror of the layer's current error and the file it recorded.
void dpl_ddbcurrent();
// dpl_usage: the full usage text (1) or the short one (0).
void dpl_usage(int full);

// --- copying ---
// dpl_classname: the upper-case heading name of class code.
const char *dpl_classname(int code);
// dpl_switch: the code of a class switch (lower-cased by the caller): the normal table, then
// with extended the extended table. 0 when the switch is unknown.
int dpl_switch(const char *name, int extended);
// dpl_match: 1 when name matches pattern, compared position by position from the first byte (a
// name's end counts as the byte 0): a "*" in the pattern ends the test with a match, whatever
// follows it; otherwise the bytes must be equal or the pattern's be "?", and a pattern end that
// matched is a match. So "a*x" matches every name that begins with "a", "ab?" also "ab", and
// case counts. Else 0.
int dpl_match(const char *name, const char *pattern);
// dpl_run: the copy of the run state's switch from src into dst; 0, or -1 when it failed.
int dpl_run();
// dpl_dropconn: removes every element of classes 151 and 1051 from the destination. 0 or -1
// (error printed).
int dpl_dropconn();
// dpl_patch: "-patch": checks the whole source, then replaces dst by its copy with the header
// flags cleared (new file and rename). 0, or -1 after the error line (130 source missing, 3
// read failure or a source shorter than its header, 5 not a design database, 6 block count or
// directory damaged, 2 / 3 the new file could not be made / written); dst is unchanged on -1.
int dpl_patch(const char *src, const char *dst);
// dpl_salvage: "-recover": saves the whole elements of src into the design file out (an empty
// file is taken over) and prints how many were saved and lost. 0, or -1 after the error line.
int dpl_salvage(const char *src, const char *out);
// dpl_recoveredclasses: the element classes (below 4096: no comments, no SQL tables) that file
// holds, but the connectivity caches (151, 1051), ascending; empty when it cannot be read.
std::vector<int> dpl_recoveredclasses(const char *file);
// dpl_classcount: the number of elements of class cls in file (0 when it cannot be read).
int dpl_classcount(const char *file, int cls);
