// The base commands in dgr's command table.
#include "sed_basewire.h"

#include "led_state.h"
#include "sed_cmd.h"
#include "sed_hilight.h"
#include "sed_input.h"
#include "sed_libcfg.h"
#include "sed_load.h"
#include "sed_modmenu.h"
#include "sed_netupd.h"
#include "sed_pickcmd.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_state.h"
#include "vis_mbox.h"

namespace {

// Turns a command without arguments into a handler with the three the table expects. F is a
// template argument, so each command gets a function of its own.
template <int (*F)()>
int plain(int, int, int) {
  return F();
}
// Passes the command number on, so one handler serves all nine module switches.
int modswitch(int id, int, int) { return sed_modswitch(id); }

struct Wire {
  int id;
  SedHandler fn;
};
const Wire kWires[] = {
    {0, plain<sed_undopopup>},
    {312, plain<sed_cmdtagmode>},
    {801, plain<sed_cmdblockname>},
    {805, plain<sed_cmdjunction>},
    {806, plain<sed_cmdpinmacro>},
    {807, plain<sed_cmdcoordunit>},
    {809, plain<sed_cmdlabelmacro>},
    {810, plain<sed_cmdtapmacro>},
    {811, plain<sed_cmdportmacro>},
    {812, plain<sed_cmdconsplit>},
    {813, plain<sed_cmdsymsplit>},
    {1001, plain<sed_tomainmenu>},
    {9021, plain<sed_tomainmenu>},
    {1002, plain<sed_report>},
    {1004, plain<sed_backannocmd>},
    {9007, modswitch},
    {9008, modswitch},
    {9009, modswitch},
    {9010, modswitch},
    {9012, modswitch},
    {9013, modswitch},
    {9014, modswitch},
    {9020, modswitch},
    {9041, modswitch},
};

}  // namespace

void sed_basewire() {
  for (const Wire &w : kWires) sed_sethandler(w.id, w.fn);
  SedEditorOps &ops = sed_edops();
  // The outcome is read from vis_outofmem after the call: only lack of memory counts as a failure
  // here.
  ops.libconfig = [] {
    sed_libconfig();
    return vis_outofmem ? -1 : 0;
  };
  ops.libname = sed_libname;
  ops.initview = sed_initview;
  // The shell's loads run inside its load command: the depth is lowered by one around the call,
  // as for every caller loading from inside a command.
  ops.loadback = [](int, const char *file, const char *name, int cls) {
    // Two depth counters exist, the editor's and the shell's, and both must move together. The
    // result is held in r so that they are raised again after a failed load too.
    LedState &st = led_st();
    st.cmdlevel--, sed_shell().cmdlevel--;
    const int r = sed_loadelem(file, cls, name);
    st.cmdlevel++, sed_shell().cmdlevel++;
    return r >= 0 ? 0 : -1;
  };
  // Set without the depth change made in loadback, so a caller inside a command has to lower the
  // counters itself.
  ops.loadelem = sed_loadelem;
  ops.nethighlight = sed_nethighlight;
  ops.picknet = sed_picknet;
  sed_shellops().netupdate = sed_netupdate;
}
