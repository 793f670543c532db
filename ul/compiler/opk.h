// opk, the User Language compiler: the program's entry and the message routines that every part
// of the compiler reports through.
//
// Messages go to standard output and to the run log opk.log:
//   "(%s/L%05d) " (input file, line) when a line above 0 is known, then
//   "FEHLER  : %s!\n" or "WARNUNG : %s!\n" with the message text; the message's argument is cut
//   to its first 20 characters. Errors raise the run's error count and the per-source error flag.
#pragma once

// opk_main: runs the compiler on the command line (argv[0] the program path). Ends the process
// through the summary (exit 0 without errors, 255 with errors) or after the usage text (255);
// returns -1 only after an internal error at start-up or a failed listing. A failed allocation
// anywhere in the run is the fatal error "Zu wenig Speicherplatz" (summary, exit 255).
int opk_main(int argc, char **argv);

// opk_compileone: compiles the source file src quietly (no messages, listing or log) with
// optimisation level opt (0 none, 1 the optimizer's passes) into program name of the program
// database db, as a run of the compiler on that one source does. 0 when stored; 1 when the
// compiler's code checks refuse the program (a division by a constant zero at level 1); -1 for
// any other error, memory failure included. The compiler's state is reset before and after.
// For tests that compare programs compiled both ways.
int opk_compileone(const char *src, const char *db, const char *name, int opt);

// opk_error: reports the error text fmt (one "%s" taking arg) with the line prefix for line > 0.
void opk_error(const char *fmt, int line, const char *arg);
// opk_fatal: opk_error and the fatal flag, which ends the run at the driver's next check.
void opk_fatal(const char *fmt, int line, const char *arg);
// opk_warning: reports a warning of level at most the warning level (see opk_driver.cpp for the
// filters): pass 0 in any pass, else only in that pass; line > 0 gives the line prefix, -2 the
// file prefix "(%s) ". fmt takes up to two "%s" (a1, a2).
void opk_warning(int pass, const char *fmt, int level, int line, const char *a1, const char *a2);
// opk_print: prints fmt with arg to standard output and the log; opk_logprintf to the log only.
void opk_print(const char *fmt, const char *arg);
void opk_logprintf(const char *fmt, const char *arg);
// opk_ddberror: reports the design database error code held by the database layer, with the
// file or element name as argument where its text has one (no line prefix).
void opk_ddberror(int code, const char *filename, const char *elemname);
