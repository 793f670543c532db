// fremdin: the run.
//
// Command line: fremdin projectname [libraryfile]. The project name is cleaned (a name with a
// control byte, "?" or "*" becomes empty; trailing blanks and any extension are removed) and
// gives the Redac file project.cdi, the design file project.ddb, the free-pin report
// project.fre and the layout's element name (its first 40 bytes, directory part included). The
// optional library has ".ddb" cut (case ignored) and appended again.
//
// The whole Redac file is read and checked before anything is written; after a reading error
// the design file holds nothing new (and is not made when it did not exist). The writing steps
// are one change of the design file: all of them, or nothing.
#include <cstring>

#include "fdi_int.h"
#include "fremdin.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

// The steps after a good read, in order, as one change of the design file; the first failure
// ends the run and gives the change up (a design file made by the run is not kept).
int writeall(const char *design, const char *element, const char *report) {
  ctl_setfile(design);
  int r = ctl_writedesign(design, [&](DdbHandle h) {
    if (fdi_writepads(h) != 0 || fdi_writeparts(h) != 0 || fdi_writelayout(h, element) != 0 ||
        fdi_writenetlist(h, element) != 0) {
      ctl_print(fdi_text(FDI_WRITEFAIL));
      return -2;
    }
    ctl_setfile(report);
    if (fdi_writefree(report) != 0) {
      ctl_print(fdi_text(FDI_FLWRFAIL));
      return -2;
    }
    return 0;
  });
  if (r == -1) {
    ctl_state.line = 0;
    ctl_ddberror();
    ctl_print(fdi_text(FDI_WRITEFAIL));
  }
  return r == 0 ? 0 : -1;
}

}  // namespace

int fdi_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (ctl_loadmsgs("fremdinmsg", fdi_msgs, FDI_MSGCOUNT) != 0) return CTL_EXIT_FAIL;
  ctl_banner(fdi_text(FDI_START0), fdi_text(FDI_START1), fdi_text(FDI_START2),
             fdi_text(FDI_START3));
  if ((argc != 2 && argc != 3) || utl_helpasked(argc, argv)) {
    ctl_print(fdi_text(FDI_BADCALL));
    return CTL_EXIT_FAIL;
  }
  if (ctl_firstlong(argv + 1, argc - 1) >= 0) {
    ctl_print(fdi_text(FDI_FNAMELEN));
    return CTL_EXIT_FAIL;
  }
  char project[CTL_PATHLEN + 1], library[CTL_PATHLEN + 1] = "";
  utl_copypath(project, argv[1]);
  utl_cleanname(project);
  int bad = project[0] == 0;
  if (argc == 3 && ctl_cutname(library, argv[2], ".ddb") != 0) bad = 1;
  if (bad) {
    ctl_print(fdi_text(FDI_FNAMECHR));
    return CTL_EXIT_FAIL;
  }
  if (argc == 3) ctl_addext(library, ".ddb");
  char redac[CTL_PATHLEN + 1], design[CTL_PATHLEN + 1], report[CTL_PATHLEN + 1];
  char element[FDI_NAMELEN + 1];
  for (char *name : {redac, design, report}) std::strcpy(name, project);
  ctl_addext(redac, ".cdi");
  ctl_addext(design, ".ddb");
  ctl_addext(report, ".fre");
  utl_strncpy(element, project, FDI_NAMELEN);
  if (fdi_read(design, library, redac) != 0) {
    ctl_print(fdi_text(FDI_READSTOP));
    return CTL_EXIT_FAIL;
  }
  if (writeall(design, element, report) != 0) return CTL_EXIT_FAIL;
  ctl_print(fdi_text(FDI_NOERRS));
  return CTL_EXIT_OK;
}
