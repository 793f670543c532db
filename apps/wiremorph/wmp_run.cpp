// wiremorph: the read phase, the lexical form of the logical netlist and the run.
//
// Command line: wiremorph projectname. The name loses ".ddb" (case ignored); the program reads
// projectname.net and writes into projectname.ddb, as one plan named "netlist". The whole file
// is read and checked before anything is written; after an error the project database holds
// nothing new (it is created empty when it did not exist).
#include <cstring>
#include <new>

#include "ddb.h"
#include "utl_start.h"
#include "wmp_int.h"

namespace {

// Keywords in token order (codes 8 to 11), compared exactly (upper case only).
const char *const kKeywords[] = {"END", "NETLIST", "PARTS", "CONNECT", nullptr};

const CtlScanConfig kScan = {kKeywords, nullptr, ".;:/=", "/*", "*/"};

const char kPlan[] = "netlist";

}  // namespace

const CtlLanguage wmp_language = {&kScan, wmpyyparse, -1};

int wmp_actname() {
  wmp_model.lastname = wmp_takename(ctl_scanstate.prevtok);
  return 0;
}

int wmp_readnet(const char *project, const char *file) {
  wmp_reset();
  DdbHandle h = -1;
  if (ctl_openread(project, &h) != 0) {
    ctl_ddberror();
    return -1;
  }
  ctl_setfile(file);
  int r = ctl_parse(file, &wmp_language);
  if (r != 0) wmp_reportstatus(ctl_status());
  if (h >= 0 && ddb_close(h) != 0 && r == 0) {
    ctl_ddberror();
    r = -1;
  }
  return r != 0 || ctl_state.errflag ? -1 : 0;
}

int wmp_run(int argc, char **argv, const char *msgset, CtlText *msgs, int count, const char *plan,
            int (*read)(const char *base, const char *project)) {
  wmp_msgs = msgs;
  ctl_progdir(argv);
  if (ctl_loadmsgs(msgset, msgs, count) != 0) return CTL_EXIT_FAIL;
  ctl_banner(wmp_text(WMP_START0), wmp_text(WMP_START1), wmp_text(WMP_START2),
             wmp_text(WMP_START3));
  if (argc != 2 || utl_helpasked(argc, argv)) {
    ctl_print(wmp_text(WMP_BADCALL));
    return CTL_EXIT_FAIL;
  }
  if (ctl_namelen(argv[1])) {
    ctl_print(wmp_text(WMP_FNAMELEN));
    return CTL_EXIT_FAIL;
  }
  char base[CTL_PATHLEN + 1], project[CTL_PATHLEN + 1];
  if (ctl_cutname(base, argv[1], ".ddb") != 0) {
    ctl_print(wmp_text(WMP_FNAMECHR));
    return CTL_EXIT_FAIL;
  }
  std::strcpy(project, base);
  ctl_addext(project, ".ddb");
  if (read(base, project) != 0) {
    ctl_print(wmp_text(WMP_READSTOP));
    return CTL_EXIT_FAIL;
  }
  int r;
  try {
    r = wmp_writeall(project, plan);
  } catch (const std::bad_alloc &) {
    ctl_outofmem();
    r = -1;
  }
  if (r != 0) {
    ctl_print(wmp_text(WMP_WRITEFAIL));
    return CTL_EXIT_FAIL;
  }
  ctl_print(wmp_text(WMP_NOERRS));
  return CTL_EXIT_OK;
}

int wmp_main(int argc, char **argv) {
  return wmp_run(argc, argv, "wiremorphmsg", wmp_wiremorphmsgs, WMP_MSGCOUNT, kPlan,
                 [](const char *base, const char *project) {
                   char netfile[CTL_PATHLEN + 1];
                   std::strcpy(netfile, base);
                   ctl_addext(netfile, ".net");
                   return wmp_readnet(project, netfile);
                 });
}
