// linkport: the run.
//
// Command line: linkport projectname libraryfile. The project name loses ".con" (case
// ignored) and gives the connection list project.con, the project database project.ddb and the
// free-pin report project.fre; the layout library has ".ddb" cut and appended again. The whole
// list is read and checked before anything is written; after an error in the list the project
// database holds nothing new (it is created empty when it did not exist).
#include <cstring>
#include <new>

#include "linkport.h"
#include "lkp_int.h"
#include "utl_start.h"

int lkp_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (ctl_loadmsgs("linkportmsg", lkp_msgs, LKP_MSGCOUNT) != 0) return CTL_EXIT_FAIL;
  ctl_banner(lkp_text(LKP_START0), lkp_text(LKP_START1), lkp_text(LKP_START2),
             lkp_text(LKP_START3));
  if (argc != 3 || utl_helpasked(argc, argv)) {
    ctl_print(lkp_text(LKP_BADCALL));
    return CTL_EXIT_FAIL;
  }
  if (ctl_firstlong(argv + 1, 2) >= 0) {
    ctl_print(lkp_text(LKP_FNAMELEN));
    return CTL_EXIT_FAIL;
  }
  char project[CTL_PATHLEN + 1], library[CTL_PATHLEN + 1];
  int bad = ctl_cutname(project, argv[1], ".con") != 0;
  if (ctl_cutname(library, argv[2], ".ddb") != 0) bad = 1;
  if (bad) {
    ctl_print(lkp_text(LKP_FNAMECHR));
    return CTL_EXIT_FAIL;
  }
  ctl_addext(library, ".ddb");
  char list[CTL_PATHLEN + 1], design[CTL_PATHLEN + 1], report[CTL_PATHLEN + 1];
  for (char *name : {list, design, report}) std::strcpy(name, project);
  ctl_addext(list, ".con");
  ctl_addext(design, ".ddb");
  ctl_addext(report, ".fre");
  if (lkp_readcon(design, library, list) != 0) {
    ctl_print(lkp_text(LKP_READSTOP));
    return CTL_EXIT_FAIL;
  }
  try {
    if (lkp_writenets(design) != 0) {
      ctl_print(lkp_text(LKP_WRITEFAIL));
      return CTL_EXIT_FAIL;
    }
    if (lkp_writefre(report) != 0) {
      ctl_print(lkp_text(LKP_FLWRFAIL));
      return CTL_EXIT_FAIL;
    }
  } catch (const std::bad_alloc &) {
    ctl_outofmem();
    ctl_print(lkp_text(LKP_WRITEFAIL));
    return CTL_EXIT_FAIL;
  }
  ctl_print(lkp_text(LKP_NOERRS));
  return CTL_EXIT_OK;
}

int lkp_readnets(const char *design, const char *library, const char *list, size_t *nets) {
  if (ctl_loadmsgs("linkportmsg", lkp_msgs, LKP_MSGCOUNT) != 0) return -1;
  int r = lkp_readcon(design, library, list);
  if (nets) *nets = lkp_run.nets.size();
  return r;
}

int lkp_writenets(const char *design) {
  lkp_routwidth();
  return lkp_writenetlist(design);
}
