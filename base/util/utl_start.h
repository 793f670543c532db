// Module start and program arguments: normalising a program's own arguments, building the command
// line that starts another program module, starting it, and the process exit.
//
// Command-line text (at most 2412 bytes; what logs and tests see):
//   "<progdir><program>" then for each argument a blank and
//     %pdir%                        -> "<progdir>\"   (the receiver's normalisation keeps one "\",
//                                                      utl_setprogdir turns it into "/")
//     an argument beginning with "  -> the argument unchanged
//     any other argument            -> "<argument>"  (inner double quotes are not escaped)
//   The program is the module word ("shell" stands for "vuxshell"); program files have no ".exe".
// The new process is started through posix_spawn (never a shell) with the argument vector that
// the quoting rules give for each argument on its own: argv[0] the program path, a plain argument
// exactly as given, %pdir% as progdir + "\", a pre-quoted argument split by utl_splitcmdline. So a
// file name holding blanks or double quotes is always one argument.
#pragma once

#include <string>
#include <vector>

inline constexpr int UTL_CMDLINELEN = 2412;

// utl_unquoteargs: normalises argv[0..argc-1] in place: an argument beginning with a double quote
// loses its first and last byte; then a run of trailing backslashes becomes one (the first byte of
// an argument is never removed). Returns argc.
int utl_unquoteargs(int argc, char **argv);

// utl_helpasked: 1 when one of argv[1..argc-1] is "--help": a console program then prints its
// usage and ends as for a wrong argument count; else 0.
int utl_helpasked(int argc, char **argv);

// utl_splitcmdline: splits a command-line text the way a program's entry splits its command line:
// blanks and tabs separate; a double-quoted group is one argument without its quotes (running to
// the end when unterminated); a group beginning with "(" runs to the first ")" and keeps its
// parentheses (characters that follow the ")" directly begin the next argument and also stay part
// of this one). No limit on the count.
std::vector<std::string> utl_splitcmdline(const char *line);

// utl_buildcmdline: builds the command line (and the argument vector) for module word module and
// the null-terminated argument list args (first the start token, "%pdir%" for the program
// directory). Texts beyond the limit are cut. Returns 0.
int utl_buildcmdline(const char *module, const char *const *args);
// utl_cmdline: the last built command-line text.
const char *utl_cmdline();
// utl_cmdargs: the argument vector of the last built command line (argv[0] = program path).
const std::vector<std::string> &utl_cmdargs();

// UtlTimerStart: arms a one-shot timer of ms milliseconds on the main window whose first tick
// calls tick; returns the timer's identifier (> 0) or -1. The window library registers its own.
typedef int (*UtlTimerStart)(int ms, void (*tick)());
void utl_settimerstart(UtlTimerStart start);

// utl_runcmdline: starts the last built command line as a new process (caller's environment and
// current directory, only standard input/output/error inherited), then arms the 500 ms timer that
// runs utl_timerexit. Returns the timer's identifier, 0 when no timer function is registered
// (the caller then ends itself), or -1 when the process could not be started: then no timer is
// armed and the calling program goes on.
int utl_runcmdline();
// utl_lastchild: process id of the process last started by utl_runcmdline (0 when none).
int utl_lastchild();
// utl_timerexit: the timer tick that ends the process with exit code 0.
void utl_timerexit();

// utl_setshellfile: the design file that the main shell opens when it is started again (at most
// 200 bytes).
void utl_setshellfile(const char *path);
// utl_startshell: builds the command line of the main shell: "shell", "*runsh*", the quoted
// program directory and, when set, the shell file. Starts nothing (the caller then calls
// utl_runcmdline). Returns 0.
int utl_startshell();

// utl_exit: ends the process with the low 8 bits of code (-1 ends with 255, 256 with 0).
[[noreturn]] void utl_exit(int code);
// utl_sessionno: the instance number, 0 in every program of the suite.
int utl_sessionno();

// utl_startreset: clears the command line, its vector, the shell file, the last child and the
// timer function. For tests.
void utl_startreset();
