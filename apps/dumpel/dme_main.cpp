// dumpel: lists the contents of a design database file.
//
// Command line: dumpel ddbfile [listfile]
//   ddbfile   ".ddb" appended when the name has no extension; refused when empty or when it
//             would exceed 200 bytes with ".ddb";
//   listfile  used unchanged; refused when empty, longer than 200 bytes, or (longer than 4
//             bytes and) ending in ".ddb" in any case; without it the list goes to the console.
// Exit code 0 after "Es wurden keine Fehler festgestellt.", -1 (255) otherwise.
#include <cstring>

#include "ctl_frame.h"
#include "dme_int.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

// dme_refuse: prints the refusal of a file-name argument and ends the run.
[[noreturn]] void dme_refuse(const char *arg) {
  ctl_printf(dme_text(DME_FNAMEINV), arg);
  ctl_exit(CTL_EXIT_FAIL);
}

// dme_ddbname: the database file name from its argument (buf: 201 bytes).
void dme_ddbname(char *buf, const char *arg) {
  size_t n = std::strlen(arg);
  if (n == 0 || n + 4 > CTL_PATHLEN) dme_refuse(arg);
  utl_copypath(buf, arg);
  utl_setext(buf, ".ddb", 0);
}

// dme_checklist: refuses a list file name that is empty, too long or names a database file.
void dme_checklist(const char *arg) {
  size_t n = std::strlen(arg);
  if (n == 0 || n > CTL_PATHLEN) dme_refuse(arg);
  if (n > 4 && utl_stricmp(arg + n - 4, ".ddb") == 0) dme_refuse(arg);
}

}  // namespace

int main(int argc, char **argv) {
  ctl_progdir(argv);
  if (ctl_loadmsgs("dumpelmsg", dme_msgs, DME_MSGCOUNT) != 0) ctl_exit(CTL_EXIT_FAIL);
  ctl_banner(dme_text(DME_START0), dme_text(DME_START1), dme_text(DME_START2),
             dme_text(DME_START3));
  if ((argc != 2 && argc != 3) || utl_helpasked(argc, argv)) {
    ctl_print(dme_text(DME_USAGE));
    ctl_exit(CTL_EXIT_FAIL);
  }
  char ddbname[CTL_PATHLEN + 1];
  dme_ddbname(ddbname, argv[1]);
  const char *listname = argc == 3 ? argv[2] : nullptr;
  if (listname != nullptr) dme_checklist(listname);
  if (dme_check(ddbname) != 0) ctl_exit(CTL_EXIT_FAIL);
  // The same file under another spelling (or a link to it) must not be overwritten by its list.
  if (listname != nullptr && ctl_samefile(ddbname, listname)) {
    ctl_print(dme_text(DME_FNAMEEQU));
    ctl_exit(CTL_EXIT_FAIL);
  }
  if (dme_list(ddbname, listname) != 0) {
    ctl_print(dme_text(DME_LSTWRFAIL));
    ctl_exit(CTL_EXIT_FAIL);
  }
  ctl_print(dme_text(DME_NOERRS));
  ctl_exit(CTL_EXIT_OK);
}
