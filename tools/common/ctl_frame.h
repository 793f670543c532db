// Console tool frame: what every console tool of the suite (defmake, kanonc, fremdin, tabulo,
// dupel, cfgbake, linkport, wiremorph, qmorph, glyphin, glyphout, dumpel) shares.
//
// A tool is a program of one run:
//   1. ctl_progdir         program directory from the running program file;
//   2. ctl_loadmsgs        its message set from language.vdb (failure: exit -1, the loader has
//                          printed its own line);
//   3. ctl_banner          four banner lines: rule, title with the version, rule + empty line,
//                          notice with the build year (printed on every start, also before a
//                          usage error);
//   4. argument count      usage text and exit -1 on a mismatch;
//   5. names               ctl_namelen (at most 196 bytes, so that a four-byte extension fits
//                          into 200), ctl_cutname (copy, cut the default extension), then
//                          ctl_addext;
//   6. its job, then "Es wurden keine Fehler festgestellt.\n" and exit 0, or exit -1.
// Every text goes to standard output. Exit code -1 reaches the shell as 255.
//
// Messages: every text a tool prints is a slot of its own message table (CtlText rows: key and a
// 64-byte text slot holding the built-in German text, at most 60 bytes). ctl_loadmsgs replaces
// the slots by the records of the tool's set in language.vdb and then binds the frame's own
// routines to the slots of the keys they print (MSGPRTERR, MSGOUTOFMEM, MSGASCWRERR and the
// design database texts MSGFERR...). A key missing from the tool's table falls back to the
// frame's built-in text. The loaded texts are printf formats whose conversions the message
// loader has checked against the built-in ones.
//
// Line errors (tools that read a description text): the reader keeps ctl_state.line current
// (from 1; writing steps set it to 0), a check that fails sets the argument (ctl_setarg, at most
// 20 bytes) and calls ctl_lineerror, which prints "Zeile %4d : FEHLER : %s!\n" and sets the
// error flag that the tool tests after reading.
//
// State: one process-wide struct (ctl_state) with ctl_reset for tests. Single-threaded.
#pragma once

#include <cstddef>
#include <functional>

enum {
  CTL_EXIT_OK = 0,
  CTL_EXIT_FAIL = -1,    // seen by the calling shell as 255
  CTL_PATHLEN = 200,     // file name buffers: 200 bytes + terminator
  CTL_NAMEARGLEN = 196,  // longest accepted file-name argument (room for ".ddb")
  CTL_ARGLEN = 20,       // message argument of a line error
  CTL_TEXTLEN = 60,      // message text, bytes (slot of 64)
  CTL_LINEMSGLEN = 80,   // formatted message of a line error, bytes
};

// One row of a tool's message table.
struct CtlText {
  const char *key;  // at most 14 bytes, unique within the table
  char text[64];    // built-in text, replaced at start from the message set
};

// Built-in texts shared by the tools (the tool's table carries its own copy of those it uses).
#define CTL_TXT_NOERRS "Es wurden keine Fehler festgestellt.\n"
#define CTL_TXT_FNAMELEN "Ein Dateiname ist zu lang!\n"
#define CTL_TXT_FNAMECHR "Ein Dateiname enthaelt ungueltige Zeichen!\n"
#define CTL_TXT_PRTERR "Zeile %4d : FEHLER : %s!\n"
#define CTL_TXT_OUTOFMEM "Zu wenig Speicherplatz"
#define CTL_TXT_ASCWRERR "ASCII-Datei Schreibfehler"
#define CTL_TXT_WRITEFAIL "Schreibfehler, die Datenbank ist gestoert!\n"
#define CTL_TXT_FLWRFAIL "Schreibfehler, die Freipindatei ist fehlerhaft!\n"
// The notice line of every banner; its "%s" takes the build year.
#define CTL_TXT_NOTICE "Copyright (C) %s Wendmar. Alle Rechte vorbehalten.\n\n"

// Print routine: receives one finished text (banner lines go through it, so that a tool with a
// run log can copy them there).
typedef void (*CtlPrintFunc)(const char *text);

struct CtlState {
  char progdir[CTL_PATHLEN + 1];  // directory of the running program, ends with "/"
  int line;                       // current line of the description text, 0 while writing
  char arg[CTL_ARGLEN + 1];       // argument of the next line error
  int errflag;                    // set by every line error
  // Slots the frame prints from, bound by ctl_loadmsgs (frame built-ins before that).
  const char *prtline;         // MSGPRTERR in its line form "Zeile %4d : FEHLER : %s!\n"
  const char *prtplain;        // MSGPRTERR in its plain form "FEHLER : %s!\n"
  const char *outofmem;        // MSGOUTOFMEM
  const char *ascwrerr;        // MSGASCWRERR
  CtlText *table;              // the tool's table (null before ctl_loadmsgs)
  int count;                   // its number of rows
  char file[CTL_PATHLEN + 1];  // the file the tool reads or writes now (ctl_setfile)
};
extern CtlState ctl_state;

// ctl_reset: test support; forgets the program directory, the table and the error state.
void ctl_reset();

// ctl_progdir: replaces argv[0] by the full path of the running program file (at most 200
// bytes, kept in a frame buffer) and sets ctl_state.progdir to its directory part (with the
// final "/"); also hands the directory to the data-file lookup. Returns 0, or -1 when the path
// of the program file is unknown (progdir stays empty).
int ctl_progdir(char **argv);

// ctl_loadmsgs: loads the message set setname (e.g. "dumpelmsg") into the tool's table (rows
// in any order; the loader sees them sorted by key) and binds the frame's slots. Returns 0, or
// -1 after the loader printed "ERROR: Language load failed!\n" (the tool then exits with -1).
int ctl_loadmsgs(const char *setname, CtlText *table, int count);

// ctl_text: the slot of key in the tool's table, else the frame's built-in text of that key,
// else "". Used once at start by routines that bind slots; code refers to its own slots.
const char *ctl_text(const char *key);

// ctl_banner: prints the four banner lines: rule0, title with the program version in its "%s",
// rule2 (which carries the empty line), notice with the build year in its "%s". print null
// prints to standard output.
void ctl_banner(const char *rule0, const char *title, const char *rule2, const char *notice,
                CtlPrintFunc print = nullptr);

// ctl_print: writes text to standard output unchanged.
void ctl_print(const char *text);
// ctl_printerrs: ctl_print of a compiler's texts; an error line among them ("FEHLER") is also
// told on standard error as concerning the tool's file (ctl_tellerr).
void ctl_printerrs(const char *text);
// ctl_printf: formats fmt (a message slot) with one text argument and prints it.
void ctl_printf(const char *fmt, const char *arg);

// ctl_exit: ends the process with the low 8 bits of code (CTL_EXIT_FAIL gives 255) after
// flushing standard output.
[[noreturn]] void ctl_exit(int code);

// --- names ---------------------------------------------------------------------------------

// ctl_namelen: 1 when text is longer than 196 bytes, else 0.
int ctl_namelen(const char *text);
// ctl_firstlong: index (0-based) of the first of n names longer than 196 bytes, -1 when none.
int ctl_firstlong(char *const *names, int n);
// ctl_cutname: copies name (at most 200 bytes) into buf (201 bytes) and removes ext from its end
// when it ends in it (case ignored, trailing blanks removed first). Returns 0, or -1 when the
// result is empty.
int ctl_cutname(char *buf, const char *name, const char *ext);
// ctl_addext: appends ext to the name in buf (201 bytes), the result cut at 200 bytes.
void ctl_addext(char *buf, const char *ext);
// ctl_samefile: 1 when the two names (path-expanded) are the same file: both exist and have the
// same device and inode, or one of them does not exist and their absolute paths (".", ".." and
// links of existing directories resolved) are equal.
// Different spellings of one path, hard links and symbolic links count as the same file.
int ctl_samefile(const char *a, const char *b);

// --- the design file a converter writes -------------------------------------------------------

// ctl_openread: opens the design file that the tool reads and then writes, for its reading step:
// an existing file read-only, after a check that it can be opened for writing (*h its handle);
// a missing one is not made (*h = -1; its writing step makes it), but its folder must let a file
// be made there. 0, or -1 with the database error recorded (the file named).
int ctl_openread(const char *name, int *h);
// ctl_writedesign: the writing steps of a tool as one change of the design file name: the file
// opened with DDB_OPEN_NEW, write(h) run, the file closed. When write fails (it has printed its
// errors; its result is returned) the change is given up, so that an existing file stays as it
// was and a missing one is not made. An open or close that fails gives -1 with the database
// error recorded (not printed).
int ctl_writedesign(const char *name, const std::function<int(int)> &write);

// --- errors --------------------------------------------------------------------------------
//
// Every error routine below also tells the error on standard error, as one line that names the
// file it concerns and the cause: "FILE: TEXT" ("FILE:LINE: TEXT" for a line of a description
// text). The file is the one the design database layer recorded for its errors, else the one the
// tool set with ctl_setfile, else the program's name. Standard output keeps the texts as they
// are.

// ctl_setfile: the file that the following errors concern (at most 200 bytes; null: none).
void ctl_setfile(const char *name);
// ctl_tellerr: the line on standard error: "FILE: TEXT" or, with line > 0, "FILE:LINE: TEXT";
// file null or empty takes the tool's file (or the program's name). A trailing line end of text
// is dropped.
void ctl_tellerr(const char *file, int line, const char *text);
// ctl_progname: the name of the running program without its folder ("" before ctl_progdir).
const char *ctl_progname();

// ctl_setarg: the argument of the next line error (first 20 bytes of text).
void ctl_setarg(const char *text);
// ctl_lineerror: formats msg with the argument in its "%s" (a text without "%s" ignores it;
// at most 80 bytes), prints it with MSGPRTERR and the current line and sets the error flag.
void ctl_lineerror(const char *msg);
// ctl_outofmem, ctl_writeerror: line errors "Zu wenig Speicherplatz" (MSGOUTOFMEM) and
// "ASCII-Datei Schreibfehler" (MSGASCWRERR).
void ctl_outofmem();
void ctl_writeerror();
// ctl_ddbtext: the tool's text of design database error code (the codes of ddb.h): the table of
// MSGFERR... keys; 132 and 133 use MSGFERRRACC / MSGFERRWACC when the tool's table has them
// (else MSGFERRCREAT), 128 uses MSGFERRNOKEY when the table has it (else MSGFERROTHER).
const char *ctl_ddbtext(int code);
// ctl_ddberror: the current design database error as a line error.
void ctl_ddberror();
// ctl_error: prints "FEHLER : %s!\n" (the tool's MSGPRTERR when the tool has the plain form,
// glyphout and dumpel) with msg; no line number, no error flag.
void ctl_error(const char *msg);
// ctl_ddberrorplain: the current design database error with ctl_error's plain form.
void ctl_ddberrorplain();
