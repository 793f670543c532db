// Leaving the editor: the switch to another program module, the return to the main shell and
// the clean-up before the process ends.
#include <sys/stat.h>
#include <unistd.h>

#include "ddb.h"
#include "ldm_layer.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_state.h"
#include "sql.h"
#include "utl_clip.h"
#include "utl_start.h"
#include "vis_dberr.h"
#include "vis_svc.h"

namespace {

constexpr int kEventExit = 16395;  // "_exit"

// 1 when the program of the built command line is a file this process may run.
bool startable() {
  const std::vector<std::string> &args = utl_cmdargs();
  struct stat st;
  return !args.empty() && stat(args[0].c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(args[0].c_str(), X_OK) == 0;
}

void exitevent() { led_shellops().runulprog(1, kEventExit, nullptr); }
void modulefail() { led_msgmodulefail(); }

const LedModuleHooks kLayoutHooks = {exitevent, led_leavemodule, modulefail};
// The return to the shell: the class parameters stored, then the exit event program.
const LedModuleHooks kShellHooks = {[] {
                                      led_storeclassparams();
                                      exitevent();
                                    },
                                    led_leavemodule, modulefail};

// Starts the built command line and lets this process end: the program is checked before the
// editor gives up its files and drawing resources, so that a missing one leaves it working.
int startandend(const LedModuleHooks &h) {
  if (!startable()) {
    if (h.fail) h.fail();
    return -1;
  }
  if (h.cleanup) h.cleanup();
  int rc = utl_runcmdline();
  if (rc < 0) {
    if (h.fail) h.fail();
    return -1;
  }
  if (rc == 0) utl_exit(0);  // no timer to end this process: end it now
  return 0;
}

}  // namespace

int led_runmodule(const char *module, const char *const *args) {
  exitevent();
  utl_buildcmdline(module, args);
  return startandend(kLayoutHooks);
}

int led_runmodulehooks(const char *module, const char *const *args, const LedModuleHooks &hooks) {
  utl_buildcmdline(module, args);
  if (!startable()) {
    if (hooks.fail) hooks.fail();
    return -1;
  }
  if (hooks.prepare) hooks.prepare();
  return startandend(hooks);
}

void led_storeclassparams() {
  const LedState &s = led_st();
  if (s.elemclass != -1 && s.paramtable) {
    if (led_shellops().paramstrings) led_shellops().paramstrings(1);
    if (ldm_storeelemparams(s.paramtable) != 0) vis_ddberrmsg();
  }
}

int led_exittoshell() { return led_exittoshellhooks(nullptr, kShellHooks, 0); }

int led_exittoshellhooks(const char *file, const LedModuleHooks &hooks, int checkfirst) {
  if (!checkfirst && hooks.prepare) hooks.prepare();
  utl_setshellfile(file ? file : led_st().file.c_str());
  utl_startshell();
  if (checkfirst) {
    if (!startable()) {
      if (hooks.fail) hooks.fail();
      return -1;
    }
    if (hooks.prepare) hooks.prepare();
  }
  return startandend(hooks);
}

void led_leavemodule() {
  vis_close();
  utl_clipcleanup();
  // The SQL engine closes its cached database itself before the remaining files go.
  if (sqe_cachehandle() >= 0) sqe_cacheclose();
  ddb_closeall();
}
