// defmake: compiles a text of logical part definitions into a logical library.
//
// Command line: defmake defmakefile libraryfile. The definition file is defmakefile with a
// trailing ".def" (any case) cut and ".def" appended, the library libraryfile with ".ddb" cut
// and appended. Exit code 0 when the compiler reports no error (warnings included), else -1
// (255); the library is unchanged after -1. Every text is printed on standard output.
#include <cstdio>

#include "ctl_frame.h"
#include "llc_lib.h"
#include "utl_start.h"

[[noreturn]] static void dfm_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (llc_loadmsg() < 0) ctl_exit(CTL_EXIT_FAIL);
  ctl_banner(llc_msgtext("MSGLSTART0"), llc_msgtext("MSGLSTART1"), llc_msgtext("MSGLSTART2"),
             llc_msgtext("MSGLSTART3"));
  if (argc != 3 || utl_helpasked(argc, argv)) {
    ctl_print(llc_msgtext("MSGLBADCALL"));
    ctl_exit(CTL_EXIT_FAIL);
  }
  if (ctl_firstlong(argv + 1, 2) >= 0) {
    ctl_print(llc_msgtext("MSGLFNAMELEN"));
    ctl_exit(CTL_EXIT_FAIL);
  }
  char def[CTL_PATHLEN + 1], lib[CTL_PATHLEN + 1];
  int cut1 = ctl_cutname(def, argv[1], ".def");
  int cut2 = ctl_cutname(lib, argv[2], ".ddb");
  if (cut1 < 0 || cut2 < 0) {
    ctl_print(llc_msgtext("MSGLFNAMECHR"));
    ctl_exit(CTL_EXIT_FAIL);
  }
  ctl_addext(def, ".def");
  ctl_addext(lib, ".ddb");
  char line[2 * CTL_PATHLEN + 80];
  std::snprintf(line, sizeof line, llc_msgtext("MSGLCONV"), def, lib);
  ctl_print(line);
  ctl_setfile(def);
  int rc = llc_compile(lib, def, nullptr, ctl_printerrs);
  ctl_exit(rc == -1 ? CTL_EXIT_FAIL : CTL_EXIT_OK);
}

int main(int argc, char **argv) { dfm_main(argc, argv); }
