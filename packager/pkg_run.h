// A packager run: the run chain every start of a run goes through (header, lock check, pending
// backannotation request, run), the phases of the run, the message functions every packager
// part uses, the error table of the run and the run log.
//
// Lines: every line of a run goes through pkg_outline into the text window and, while the run
// log is open, into "vux.log" of the current directory (written anew when the shell starts,
// flushed after every run, lines ended by LF). Errors are written "FEHLER: %s!", warnings
// "WARNUNG: %s!"; a counted error makes the run fail, counted warnings do not.
//
// Error table: the design file's name with "_pack.err" in place of ".ddb", an SQL database
// (sqe_*) with
//   create table packerror (idx integer,level integer,sheet string,symbol string,part string,
//                           msg string);
// emptied at the start of every run; while a sheet is being processed (pkgrun.sheet set) each
// message that names a symbol adds the row (index from 0, level 1 error / 0 warning, sheet,
// symbol, part or "", the line as written). Every text goes in as one quoted literal
// (sqe_quote), without the control characters no literal holds; a text the SQL engine cannot take
// as one token (over 200 bytes, or ending in a backslash, which no literal can) is cut to 200
// bytes and loses its trailing backslashes, so that no row is lost (the log keeps the whole
// line). The table is indexed at the end of the
// run; failures of the table never stop a run.
//
// Run files, from the design file name without ".ddb" (the base): base + "_pack.err",
// base + ".fre" (free-pin report); the elements of the layout name in the design file.
#pragma once

#include <cstdio>
#include <string>

#include "ddb.h"
#include "pkg_param.h"

// Run modes from the start token.
enum {
  PKG_MODE_MENU = 0,       // "*runpack*": interactive
  PKG_MODE_AUTO = 1,       // "*runpacka*": package, wait for a key, end
  PKG_MODE_SCHEMATIC = 2,  // "*runpacks*": package, then the schematic editor
  PKG_MODE_LAYOUT = 3,     // "*runpackg*": package, then the layout editor
  PKG_MODE_IC = 4,         // "*runpackc*": package, then the IC design editor
};

// Process-wide state of the packager: the names the shell keeps and the state of a run.
struct PkgRunState {
  // The shell's names.
  int runmode = PKG_MODE_MENU;
  char progdir[PKG_PATHLEN + 1] = "";
  char typed[PKG_PATHLEN + 1] = "";    // design file as typed (handed to the main shell)
  char design[PKG_PATHLEN + 1] = "";   // working design file name
  char elemarg[PKG_NAMELEN + 1] = "";  // argument 4 (in mode 2 the plan that started the run)
  // The run.
  int errors = 0, warnings = 0;           // counted messages
  int rowindex = 0;                       // next row of the error table
  char sheet[PKG_NAMELEN + 1] = "";       // current sheet; empty outside the sheet phase
  char symbol[PKG_NAMELEN + 1] = "";      // current symbol of the messages
  char arg[PKG_NAMELEN + 1] = "";         // argument text of the next message
  char firstsym[PKG_NAMELEN + 1] = "";    // first erroneous symbol
  std::string firsterror;                 // the run's first error line (its cause, headless)
  char firstsheet[PKG_NAMELEN + 1] = "";  // first failed sheet
  int libfail = 0, altfail = 0;           // library / alternative library unavailable this run
  int idcounter = 1;                      // "?id?" values
  // Seconds the last run spent per phase (the benchmark prints them): reading the netlists and
  // what the previous run left, the packaging without its net passes, the net passes with the
  // final checks and the optimisation, writing the elements, the free-pin report.
  double tread = 0, tpackage = 0, tnets = 0, twrite = 0, treport = 0;
  // The design file, open for writing from the packaging to the end of the write phase: every
  // element the run writes (definitions and macros copied in, the results) is one change of
  // the file, committed when the whole run succeeded and given up otherwise. -1 outside.
  DdbHandle hd = -1;
  std::string errdb;         // the error database of the run; empty while none is prepared
  std::FILE *log = nullptr;  // the run log, null while off
};
extern PkgRunState pkgrun;

// pkg_runreset: start values (the log closed) (tests).
void pkg_runreset();

// Run log.
// pkg_logopen: opens "vux.log" in the current directory anew (utl_logcreate); the log stays
// off when it cannot be opened.
void pkg_logopen();
// pkg_logflush: flushes the log; a write error closes it for the rest of the process.
void pkg_logflush();
void pkg_logclose();
// pkg_outline: the packager's one output of a line: the text window, and the log while it is
// open (with LF); a write error closes the log without a message.
void pkg_outline(const char *text);
// pkg_seconds: a steady clock in seconds (phase times).
double pkg_seconds();
// pkg_format: printf into a string.
std::string pkg_format(const char *format, ...) __attribute__((format(printf, 1, 2)));

// File names and handles shared by the packager's modules.
// pkg_ddbname: name (at most 200 bytes used) with ".ddb" cut and added again; "" when nothing is
// left without it.
std::string pkg_ddbname(const char *name);
// pkg_basename: name without ".ddb".
std::string pkg_basename(const char *name);
// pkg_closekeep: closes h after a failure, keeping ddb_error as the failure left it. -1.
int pkg_closekeep(DdbHandle h);
// pkg_readname: a string token of at most max bytes (at most 200) into *s. 0 or -1.
int pkg_readname(DdbHandle h, std::string *s, int max);

// Messages.
// pkg_errarg: the argument text (at most 40 bytes kept) of the next message.
void pkg_errarg(const char *text);
// pkg_error: format (one "%s": the argument text) as "FEHLER: %s!" through pkg_errorline.
void pkg_error(const char *format, int counted, const char *symbol, const char *part);
// pkg_warning: the same as "WARNUNG: %s!" through pkg_warnline.
void pkg_warning(const char *format, int counted, const char *symbol, const char *part);
// pkg_errorline: a non-empty symbol becomes the first erroneous symbol when there is none; the
// line is written; counted: the error count goes up; with a current sheet and a symbol the row
// (level 1) goes into the error table.
void pkg_errorline(const char *line, int counted, const char *symbol, const char *part);
// pkg_warnline: the line is written; counted: the warning count goes up; the row (level 0) as
// for errors.
void pkg_warnline(const char *line, int counted, const char *symbol, const char *part);
// pkg_dberror: the message of the current database error (ddb_error: code, file and element
// names cut to 40 bytes) as a counted error of the current symbol.
void pkg_dberror();
// pkg_dberrtext: that message's text (without "FEHLER: ").
std::string pkg_dberrtext();
void pkg_nomem();          // counted error "Zu wenig Speicherplatz"
void pkg_fatal(int code);  // counted error "Fataler interner Fehler %d"
void pkg_asciierror();     // counted error "ASCII-Datei Schreibfehler"
// pkg_symlist: "  Symbol : '%s'" as uncounted error line per symbol packed into the part named.
void pkg_symlist(const char *part);

// The run chain: pkg_banner, pkg_lockcheck before the run, pkg_netchangecheck, pkg_run on the
// shell's design file and the current parameters; the first step that fails ends it. 0 or -1.
int pkg_runchain();
// pkg_banner: clears the text window and writes the run header; completes and checks the names
// in place: an empty design file takes the one typed, ".ddb" is cut from the design file and
// the libraries, an empty library takes the setup's, an empty layout name the setup's default
// or the design file's name, reduced to its first word in lower case and cut to 36 bytes. 0, or
// -1 after "Der Dateiname enthaelt ungueltige Zeichen!" or "Der Layoutelementname enthaelt
// ungueltige Zeichen!". Clears the current sheet, the first erroneous symbol and failed sheet.
int pkg_banner(char *library, char *altlib, char *design, char *layout);
// pkg_netchangecheck: a backannotation request (class 202) named like the layout asks whether
// to run anyway (yes/no/cancel). 0 to go on (no request, or yes), -1 to stop (also after a
// database error, with its message).
int pkg_netchangecheck(const char *design, const char *layout);
// pkg_lockcheck: the lock database (the design file's name with ".lck" in place of ".ddb"),
// table lockinfo (class, ename, username): the user holding layout name as loaded layout.
// Before a run (after 0) a yes/no question whether to run anyway; after a run (after 1) the
// request to reload. 0 to go on (nobody holds it, a missing database or table, yes), -1 when
// the run is given up or the query failed otherwise (with the database error message).
int pkg_lockcheck(const char *design, const char *layout, int after);
// pkg_run: one run (readers, packaging, the results written as one change of the design file,
// the free-pin report). 0, or -1 when it stopped (the design file then unchanged by its
// results).
int pkg_run(const char *design, const char *library, const char *altlib, const char *layout,
            const char *tpprefix, const char *tpdef, int tpmode);

// pkg_package: the packaging of a run (run step 5): fills the run's tables from the logical
// netlists read before (pkg_pack.h); 0 when it ran without counted errors, else -1. A function
// installed with pkg_setpackage (tests of the run chain) runs in its place.
typedef int (*PkgPackageFn)(const char *library, const char *design, const char *altlib,
                            const char *tpprefix, const char *tpdef, int tpmode);
int pkg_package(const char *library, const char *design, const char *altlib, const char *tpprefix,
                const char *tpdef, int tpmode);
void pkg_setpackage(PkgPackageFn fn);
