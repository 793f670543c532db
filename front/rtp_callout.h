// The User Language call-out of the window programs and their help command, the default action
// callback of modeless dialogs and the command line: one routine each, run over a per-program
// record that the program registers at start (rtp_setprogram).
//
// Program record (RtpProgram): the module prefix of the implicit event and key programs, the
// stem of the help file, the post-command update, the routine that shows the interpreter's
// error, the command depth and out-of-memory state the program keeps, whether pending pointer
// input is flushed before a program runs, and the program directory of the help file. The
// start values are the layout editor's ("lyt", "hlklyt", flush in form mode only) with the
// update of the display library's shell operations (led_shellops().aftercmd), so that the
// display library's callers work before a program registers its own record.
//
// Call-out kinds (rtp_runulprog):
//   0 and every kind outside 1..5   the program chosen in the program selection dialog
//   1  value: key or event code     the bound program, else the implicit one (prefix + suffix)
//   2                               the start program ("_st")
//   3  value: menu command id       the program bound to the menu entry
//   4                               the program of the command-history entry chosen last
//   5  name                         that program or command string; null or "" runs nothing
// Implicit names: the prefix "vux" when the program database holds the program with it (or the
// database cannot be opened), else the module prefix; suffix "_f" with the 1-based number for
// function keys, "_" with the lower-case letter for plain keys, the event's suffix for event
// codes (RTP_EV_*); a control character, an unbound menu entry and an unknown event give none.
#pragma once

// Event codes of the call-out's kind 1 (16384 + n) and their program suffixes.
enum RtpEvent {
  RTP_EV_TOOL = 16385,  // "_tool"
  RTP_EV_LOAD = 16386,  // "_load"
  RTP_EV_SAVE = 16387,  // "_save"
  RTP_EV_ZOOM = 16388,  // "_zoom"
  RTP_EV_MSG = 16389,   // "_msg"
  RTP_EV_MS = 16390,    // "_ms"
  RTP_EV_RECT = 16391,  // "_rect"
  RTP_EV_DIAL = 16392,  // "_dial"
  RTP_EV_NEW = 16393,   // "_new"
  RTP_EV_PLC = 16394,   // "_plc"
  RTP_EV_EXIT = 16395,  // "_exit"
  RTP_EV_SAVD = 16396,  // "_savd"
  RTP_EV_GRPL = 16397,  // "_grpl"
  RTP_EV_TRC = 16398,   // "_trc"
};

constexpr int RTP_PROGNAMEMAX = 200;  // bytes of a program name or command string

struct RtpProgram {
  const char *prefix;               // module prefix ("lyt", "ar", "dgr", "cam", "cv")
  const char *helpstem;             // help file stem ("hlklyt", "hlkar", ...)
  int (*aftercmd)();                // post-command update
  int (*errmsg)(const char *prog);  // shows the interpreter's error for the program name
  int (*depth)();                   // command depth (0 or less: no command runs)
  int (*outofmem)();                // non-zero in the out-of-memory state
  int (*flushinput)();              // non-zero: pending pointer input is flushed before a run
  const char *(*progdir)();         // directory of the help file (ends with "/")
};
// rtp_defaultprogram: the start values (above).
RtpProgram rtp_defaultprogram();
// rtp_setprogram: registers the program's record (copied; null members take the start values).
void rtp_setprogram(const RtpProgram &p);
// rtp_program: the registered record.
const RtpProgram &rtp_program();

// rtp_runulprog: runs a program of the kind (above) with the registered record. Flushes pending
// pointer input when the record says so (posts input code -2 and reads it back) and forgets the
// last key; runs the name through the command-string interpreter, silently for every kind but
// 0 (a missing program is then no error). A failed run: the post-command update, then the
// error message; the result is the run's non-zero result. A successful run of kinds 1..5: the
// post-command update when no command runs and the program is not out of memory. 0 when a
// program ran or nothing was to run; the lookup's non-zero result when no name was found (kind
// 0: the selection dialog cancelled).
int rtp_runulprog(int kind, int value, const char *name);
// rtp_runulprogouter: rtp_runulprog at the caller's nesting: the command depth of the display
// state (led_st().cmdlevel) lowered by one around the run (the program choice of a menu entry,
// the event programs a command runs). Its result.
int rtp_runulprogouter(int kind, int value, const char *name);
// rtp_runulprogas: the same with the given record (the layout editor's led_runulprog).
int rtp_runulprogas(const RtpProgram &p, int kind, int value, const char *name);

// rtp_help: the help file "<progdir><stem>78.hlp": mode 0 at its contents; mode 1 at the context
// of a menu entry or screen part the user picks (a cancelled pick opens nothing: 0). The help
// viewer's result.
int rtp_help(int mode);
int rtp_helpas(const RtpProgram &p, int mode);

// led_ondialog: the default action callback of modeless dialogs: the five values as text
// interactions at the head of the queue (event, flag, item index, value, text), then the "_dial"
// event program. 0, or -1 after "Zu wenig Speicherplatz!".
int led_ondialog(int event, int flag, int item, int value, const char *text);

// How led_cmdline starts a command line: runwait waits (exit code or -1), launch does not (0 or
// -1). Defaults: the window library's vis_runwait and vis_launch (no shell; the text is passed
// unchanged, ";" included).
struct LedProcOps {
  int (*runwait)(const char *cmdline);
  int (*launch)(const char *cmdline);
};
LedProcOps &led_procops();
constexpr int LED_CMDLINEMAX = 600;  // characters of an entered command line
// led_cmdline: asks "Kommandozeile ? " (the text of the last call offered again) and starts the
// text: mode 0 waits for its end, 1 does not. An empty or cancelled answer starts nothing (0).
int led_cmdline(int mode);
