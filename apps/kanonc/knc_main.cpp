// kanonc: compiles a rule source file into the rule library.
//
// Command line: kanonc srcfile [-l|-L]. The source is srcfile with its extension replaced by
// ".rul", the listing (with -l or -L) srcfile with its extension replaced by ".lst"; the rule
// library is the data file "vrules.vdb" (variable VUX_RULELIB; in the per-user folder when the
// program directory cannot be written). Exit code 0 on success, -1 (255) otherwise. Every text
// is printed on standard output; error lines are told on standard error with the source's name,
// a database error of the library with the library's.
#include <cstring>

#include "ctl_frame.h"
#include "rul_rules.h"
#include "utl_outfile.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

static char g_src[CTL_PATHLEN + 1];

// The compiler's texts; an error line is told on standard error with the file it concerns (the
// source, or the rule library for a database error).
static void printerrs(const char *text) {
  const char *f = rul_cerrfile();
  ctl_setfile(*f ? f : g_src);
  ctl_printerrs(text);
}

[[noreturn]] static void knc_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (rul_loadmsg() < 0) ctl_exit(CTL_EXIT_FAIL);
  ctl_banner(rul_msgtext("MSGRSTART0"), rul_msgtext("MSGRSTART1"), rul_msgtext("MSGRSTART2"),
             rul_msgtext("MSGRSTART3"));
  bool listing = argc == 3 && (std::strcmp(argv[2], "-l") == 0 || std::strcmp(argv[2], "-L") == 0);
  if ((argc != 2 && !listing) || utl_helpasked(argc, argv)) {
    ctl_print(rul_msgtext("MSGRBADCALL"));
    ctl_exit(CTL_EXIT_FAIL);
  }
  if (ctl_namelen(argv[1])) {
    ctl_printf(rul_msgtext("MSGRFNAMELEN"), argv[1]);
    ctl_exit(CTL_EXIT_FAIL);
  }
  char src[CTL_PATHLEN + 1], lst[CTL_PATHLEN + 1], lib[CTL_PATHLEN + 1];
  utl_copypath(src, argv[1]);
  utl_copypath(lst, argv[1]);
  utl_setext(src, ".rul", 2);
  utl_setext(lst, ".lst", 2);
  // In the per-user folder when the program directory cannot be written.
  if (utl_findoutfile(lib, CTL_PATHLEN, UTL_DATA_RULELIB) < 0) ctl_exit(CTL_EXIT_FAIL);
  utl_copypath(g_src, src);
  ctl_setfile(src);
  int rc = rul_compile(lib, src, nullptr, listing ? lst : nullptr, printerrs);
  ctl_exit(rc == 0 ? CTL_EXIT_OK : CTL_EXIT_FAIL);
}

int main(int argc, char **argv) { knc_main(argc, argv); }
