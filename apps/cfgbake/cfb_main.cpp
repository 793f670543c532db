// cfgbake: compiles a SETUP definition text into the setup elements of cfgbake.dat.
//
// Command line: cfgbake setupfile. The text is setupfile with ".def" cut (case ignored) and
// appended again; the setup file is the data file "cfgbake.dat" (variable VUX_CFGBAKE), in
// the per-user folder when the program directory cannot be written. The whole text is checked
// before anything is written; after an input error the setup file is left as it was. Exit code
// 0 on success, -1 (255) otherwise; every text goes to standard output, and the file written is
// named at the end.
#include <cstdio>

#include "cfb_int.h"
#include "utl_outfile.h"
#include "utl_path.h"
#include "utl_start.h"

namespace {

// Writes the five elements in their order; the first failure ends the writing.
int writeall(const char *setupfile) {
  int (*const writers[])(const char *) = {cfb_writedgr, cfb_writelay, cfb_writepack, cfb_writefrm,
                                          cfb_writewin};
  for (auto write : writers)
    if (write(setupfile) != 0) return -1;
  return 0;
}

}  // namespace

int cfb_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (ctl_loadmsgs("cfgbakemsg", cfb_msgs, CFB_MSGCOUNT) != 0) return CTL_EXIT_FAIL;
  ctl_banner(cfb_text(CFB_START0), cfb_text(CFB_START1), cfb_text(CFB_START2),
             cfb_text(CFB_START3));
  char setupfile[CTL_PATHLEN + 1];
  if (utl_findoutfile(setupfile, CTL_PATHLEN, UTL_DATA_CFGBAKE) != 0) {
    ctl_outofmem();
    return CTL_EXIT_FAIL;
  }
  if (argc != 2 || utl_helpasked(argc, argv)) {
    ctl_print(cfb_text(CFB_BADCALL));
    ctl_print(cfb_text(CFB_BADCALL2));
    return CTL_EXIT_FAIL;
  }
  if (ctl_namelen(argv[1])) {
    ctl_print(cfb_text(CFB_FNAMELEN));
    return CTL_EXIT_FAIL;
  }
  char textfile[CTL_PATHLEN + 1];
  if (ctl_cutname(textfile, argv[1], ".def") != 0) {
    ctl_print(cfb_text(CFB_FNAMECHR));
    return CTL_EXIT_FAIL;
  }
  ctl_addext(textfile, ".def");
  ctl_setfile(textfile);
  if (cfb_run(textfile) != 0) {
    ctl_print(cfb_text(CFB_READSTOP));
    return CTL_EXIT_FAIL;
  }
  ctl_setfile(setupfile);
  if (writeall(setupfile) != 0) {
    ctl_print(cfb_text(CFB_WRITEFAIL));
    return CTL_EXIT_FAIL;
  }
  ctl_print(cfb_text(CFB_NOERRS));
  // Which file the setup went to (the data-file lookup chose it).
  std::fprintf(stderr, "%s: %s\n", ctl_progname(), utl_expandpath(setupfile));
  return CTL_EXIT_OK;
}
