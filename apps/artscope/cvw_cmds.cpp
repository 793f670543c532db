// The commands of artscope's shell: the module switch and the return to the main shell (never a
// save question: artscope keeps no modified element), the file contents with the class popup,
// help, command line and focus.
#include <string>

#include "cvw_model.h"
#include "cvw_shell.h"
#include "led_filecontents.h"
#include "led_load.h"
#include "led_menu.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "rtp_callout.h"
#include "rtp_shellcmd.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_svc.h"

namespace {

constexpr int kClassPopup = 115;
// The classes of the entries of the class popup.
constexpr int kClassOf[] = {100, 101, 102, 103, 200, 501, 500};

// Module start hooks: "_exit" after the program was found startable; the clean-up before the
// start; the message of a failed start.
void prepare() { rtp_runulprog(1, RTP_EV_EXIT, nullptr); }
void cleanup() { rtp_shutdown(); }
void fail() { vis_errmsg(cvw_shellmsg(CVW_M_MODFAIL)); }

int cmd_module(int, int target, int) { return cvw_switchmodule(target); }
int cmd_shell(int, int, int) { return cvw_mainshell(); }
int cmd_contents(int, int, int) { return led_filecontents(); }
int cmd_help(int, int mode, int) { return rtp_help(mode); }

}  // namespace

int cvw_switchmodule(int id) {
  const LedModule *m = led_findmodule(id);
  if (!m || id == 9014 || id == 9024) return -1;
  CvwShell &sh = cvw_shell();
  struct ClearNext {  // the strings serve one attempt
    ~ClearNext() {
      for (std::string &s : cvw_shell().nextargs) s.clear();
    }
  } clear;
  // No element name is passed: the element class given is none.
  std::string args[5];
  int n = led_moduleargs(*m, sh.nextargs, sh.designfile, -1, "", args);
  const char *argv[6];
  for (int i = 0; i < n; i++) argv[i] = args[i].c_str();
  argv[n] = nullptr;
  sh.lastmodule = id;
  return led_runmodulehooks(m->module, argv, LedModuleHooks{prepare, cleanup, fail});
}

int cvw_mainshell() {
  if (cvw_model.loadedclass == CVW_DATACLASS && !vis_outofmem &&
      vis_msgboxverify(cvw_shellmsg(CVW_M_QUITSHELL), "") != 1)
    return 0;
  return led_exittoshellhooks(cvw_shell().designfile, LedModuleHooks{prepare, cleanup, fail}, 1);
}

int cvw_classpopup() {
  for (;;) {
    int e = cvw_menuchoice(kClassPopup, 0, 1);
    if (e == LED_MENU_AGAIN) continue;
    if (e < 0 || e >= int(std::size(kClassOf))) return -1;
    return kClassOf[e];
  }
}

void cvw_cmdswire() {
  led_cmdwires(cvw_sethandler, {
                                   {401, cmd_shell},
                                   {403, cmd_contents},
                                   {9006, cmd_module},
                                   {9007, cmd_module},
                                   {9008, cmd_module},
                                   {9009, cmd_module},
                                   {9010, cmd_module},
                                   {9012, cmd_module},
                                   {9013, cmd_module},
                                   {9020, cmd_module},
                                   {9021, cmd_shell},
                                   {9038, cmd_help},
                                   {9039, cmd_help},
                               });
  led_shellops().contentsclass = cvw_classpopup;
}
