// Setup editor: the program's run (arguments, texts, setup file, reading, dialog, writing, the
// start of the main shell).
#include <cstdio>
#include <cstring>

#include "plq_window.h"
#include "ste.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

// Reads the four elements the editor shows; -1 after the message of a malformed one.
int readall(const char *file) {
  if (ste_readdgr(file) < 0 || ste_readlay(file) < 0 || ste_readfrm(file) < 0 ||
      ste_readwin(file) < 0) {
    ste_ddberror();
    return -1;
  }
  return 0;
}

int writeall(const char *file) {
  return ste_writedgr(file) < 0 || ste_writelay(file) < 0 || ste_writepack(file) < 0 ||
                 ste_writefrm(file) < 0 || ste_writewin(file) < 0
             ? -1
             : 0;
}

// The dialog until the values are stored or discarded; a failed write shows its message and
// opens the dialog again with the values entered.
void editloop(const char *file) {
  while (ste_dialog() == 0) {
    if (writeall(file) == 0) return;
    char msg[2 * CFB_PATHLEN];
    std::snprintf(msg, sizeof msg, ste_text("MSGWRITEFAIL"), file);
    ste_msgbox(msg);
  }
}

}  // namespace

int ste_run(int argc, char **argv) {
  char projfile[CFB_PATHLEN + 1] = "";
  bool witharguments = argc > 1;
  if (witharguments) {
    argc = utl_unquoteargs(argc, argv);
    if ((argc != 3 && argc != 4) || std::strcmp(argv[1], "*runvs*") != 0) {
      std::printf("%s", ste_text("MSGINVCALL"));
      return 255;
    }
    utl_setprogdir(argv[2]);
    if (argc > 3) utl_copypath(projfile, argv[3]);
  } else {
    utl_setprogdir(nullptr);  // the executable's directory
  }
  if (ste_loadtexts() < 0) return -1;
  plq_init(&argc, argv);
  char file[CFB_PATHLEN + 1];
  if (utl_finddatafile(file, CFB_PATHLEN, UTL_DATA_CFGBAKE) < 0) {
    ste_msgbox(ste_text("MSGOUTOFMEM"));
    return -1;
  }
  ste_defaults();
  // A setup file that does not read, or a dialog that nobody could answer (headless), ends the
  // run with 1; the main shell still starts as after any end.
  int code = 1;
  if (readall(file) == 0) {
    editloop(file);
    code = ste_dlg.unanswered ? 1 : 0;
  }
  if (witharguments) {
    utl_setshellfile(projfile);
    utl_startshell();
    utl_runcmdline();  // no timer: the editor ends itself at once
  }
  return code;
}

void ste_main(int argc, char **argv) { utl_exit(ste_run(argc, argv)); }
