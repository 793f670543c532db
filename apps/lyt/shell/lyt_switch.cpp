// Leaving lyt for another program module of the suite, the return to the main shell, design
// files dropped on the main window and the save attempt after a memory access fault.
//
// Module start: the argument vector is the module word's program, the start token, "%pdir%"
// (the program directory) and the design file and element name, or the strings the programs
// set for the next module; it is built by the command builder and started without a shell.
#include <strings.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "led_color.h"
#include "led_load.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "lyt_msg.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_names.h"

namespace {

// Further ids that start a module of the table: the pull-down entries and the direct ids.
constexpr int kAliases[][2] = {{903, 9012},  {904, 9013},  {5001, 9012},
                               {5002, 9006}, {5003, 9007}, {5004, 9014}};

void clearnext() {
  for (std::string &s : lyt_set().nextmod) s.clear();
}

// The save before leaving: asked when the save confirmation parameter is set (N goes on, A
// stays), else done without asking. 0 go on, -1 stay.
int saveforleave() {
  if (!lyt_unsaved()) return 0;
  if (lyt_set().modswitchask)
    return led_asksave(lyt_msg(LYT_M_NOTSAVED), lyt_unsaved, [] { return led_saveelem(0); }) == 0
               ? 0
               : -1;
  return led_saveelem(0) == 0 ? 0 : -1;
}

// The handlers of the command table.
int cmdmodule(int id, int arg1, int) { return led_startmodule(arg1 ? arg1 : id, 0); }
int cmdmainmenu(int, int, int) { return led_mainmenu(); }
int cmdundo(int, int, int) { return led_cmdundo(); }
int cmdredo(int, int, int) { return led_cmdredo(); }
int cmdundomenu(int, int, int) { return led_undomenu(); }
int cmdclose(int, int, int) { return led_closeelem(); }
int cmdsaveas(int, int, int) { return lyt_cmdsaveas(); }

}  // namespace

int &lyt_dropping() {
  static int on = 0;
  return on;
}

const LytModule *lyt_findmodule(int id) {
  for (const auto &a : kAliases)
    if (a[0] == id) id = a[1];
  // lyt itself and the packager's add mode are no targets of lyt.
  if (id == 9010 || id == 9024) return nullptr;
  return led_findmodule(id);
}

int lyt_moduleargs(const LytModule &m, std::string *args) {
  const LedState &st = led_st();
  return led_moduleargs(m, lyt_set().nextmod, st.file, st.elemclass, st.elemname, args);
}

int led_startmodule(int id, int) {
  const LytModule *m = lyt_findmodule(id);
  if (!m) return -1;
  struct ClearNext {  // the strings serve one attempt
    ~ClearNext() { clearnext(); }
  } clear;
  const LedState &st = led_st();
  bool wasmodified = lyt_unsaved() != 0;
  if (saveforleave() != 0) return -1;
  if (!wasmodified && st.elemclass >= 0 && st.colortablemode == 1 && lyt_set().colorchanged &&
      led_savecoltab("", st.file.c_str(), st.elemname.c_str(), 1) != 0)
    vis_ddberrmsg();  // the switch goes on
  std::string args[5];
  int n = lyt_moduleargs(*m, args);
  const char *argv[6];
  for (int i = 0; i < n; i++) argv[i] = args[i].c_str();
  argv[n] = nullptr;
  return led_runmodule(m->module, argv);
}

int led_mainmenu() {
  if (saveforleave() != 0) return -1;
  return led_exittoshell();
}

int led_ondropfile(const char *path) {
  LedState &st = led_st();
  size_t len = path ? std::strlen(path) : 0;
  if (st.cmdlevel > 0 || len < 4 || strcasecmp(path + len - 4, ".ddb") != 0) return -1;
  if (lyt_askmodsave() != 0) return -1;
  lyt_dropping() = 1;
  lyt_clearunsaved();
  led_closeelem();
  st.file = std::string(path).substr(0, LYT_PATHMAX);
  std::snprintf(lyt_buf().designfile, sizeof lyt_buf().designfile, "%s", st.file.c_str());
  led_runstartprog();
  lyt_dropping() = 0;
  return 0;
}

namespace {

const char *crashtarget() {
  static std::string bak;
  bak = led_backupname(led_st().file.c_str(), 1);
  return bak.c_str();
}
void crashcancel() { led_abortedit(); }

}  // namespace

void lyt_crashhooks() {
  led_setcrashhooks(LedCrashHooks{lyt_unsaved, crashtarget, crashcancel, led_writebackup});
}

int lyt_crashsave() {
  lyt_crashhooks();
  return led_crashsave();
}

void lyt_installcrash() {
  lyt_crashhooks();
  led_installcrash();
}

void lyt_fileswire() {
  lyt_sethandler(0, cmdundomenu);
  lyt_sethandler(202, cmdsaveas);
  lyt_sethandler(9003, cmdundo);
  lyt_sethandler(9004, cmdredo);
  lyt_sethandler(9005, cmdclose);
  lyt_sethandler(901, cmdmainmenu);
  lyt_sethandler(9021, cmdmainmenu);
  for (int id : {903, 904, 5001, 5002, 5003, 5004, 9006, 9007, 9008, 9009, 9012, 9013, 9014, 9020})
    lyt_sethandler(id, cmdmodule);
  led_shellops().aftercmd = led_aftercmd;
}
