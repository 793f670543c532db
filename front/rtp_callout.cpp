// The User Language call-out, help, the dialog action callback and the command line.
#include "rtp_callout.h"

#include <cstdio>

#include "led_msg.h"
#include "led_state.h"
#include "uli.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_cmd.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_svc.h"

namespace {

// The hook is looked up at each call, so one installed after the record was built still takes
// effect; without a hook the update simply gives 0.
int def_aftercmd() { return led_shellops().aftercmd ? led_shellops().aftercmd() : 0; }
int def_depth() { return led_st().cmdlevel; }
int def_outofmem() { return vis_outofmem; }
int def_flushinput() { return led_st().formmode != 0; }
const char *def_progdir() { return utl_progdir(); }

RtpProgram g_program = rtp_defaultprogram();

// A kind whose name comes from the selection dialog (no silent run).
bool chosen(int kind) { return kind < 1 || kind > 5; }

}  // namespace

RtpProgram rtp_defaultprogram() {
  return RtpProgram{"lyt",     "hlklyt",     def_aftercmd,   led_ulerror,
                    def_depth, def_outofmem, def_flushinput, def_progdir};
}

// The copy is shallow, so the prefix and stem strings must outlive the registration. After the
// fill-up no member is null, which is why the run and help routines use them unchecked; a record
// handed directly to rtp_runulprogas or rtp_helpas must bring every member that routine uses.
void rtp_setprogram(const RtpProgram &p) {
  const RtpProgram d = rtp_defaultprogram();
  g_program = p;
  RtpProgram &g = g_program;
  if (!g.prefix) g.prefix = d.prefix;
  if (!g.helpstem) g.helpstem = d.helpstem;
  if (!g.aftercmd) g.aftercmd = d.aftercmd;
  if (!g.errmsg) g.errmsg = d.errmsg;
  if (!g.depth) g.depth = d.depth;
  if (!g.outofmem) g.outofmem = d.outofmem;
  if (!g.flushinput) g.flushinput = d.flushinput;
  if (!g.progdir) g.progdir = d.progdir;
}

const RtpProgram &rtp_program() { return g_program; }

int rtp_runulprog(int kind, int value, const char *name) {
  return rtp_runulprogas(g_program, kind, value, name);
}

int rtp_runulprogas(const RtpProgram &p, int kind, int value, const char *name) {
  char prog[RTP_PROGNAMEMAX + 1] = "";
  int r = 0;
  switch (kind) {
    // Key or event code and menu id go in separate arguments, with -1 for the one not used:
    // RTP_EV_DIAL gives (-1, 16392, 0), menu id 7 gives (7, -1, 0), and the start program sets the
    // third argument instead.
    case 1: r = uli_findeventprog(-1, value, 0, p.prefix, prog, RTP_PROGNAMEMAX); break;
    case 2: r = uli_findeventprog(-1, -1, 1, p.prefix, prog, RTP_PROGNAMEMAX); break;
    case 3: r = uli_findeventprog(value, -1, 0, p.prefix, prog, RTP_PROGNAMEMAX); break;
    case 4: {
      const char *bound = vis_takemenuprog();
      if (!bound) return 0;
      std::snprintf(prog, sizeof prog, "%s", bound);
      break;
    }
    case 5:
      if (!name || !*name) return 0;
      std::snprintf(prog, sizeof prog, "%s", name);
      break;
    default: r = vis_askprogname(prog); break;
  }
  // Kinds 4 and 5 leave r at 0 and pass; a failed lookup or a cancelled choice ends here, before
  // input is flushed or the last key is forgotten.
  if (r != 0) return r;
  if (p.flushinput()) {
    vis_postinput(-2);
    vis_getinput();
  }
  vis_cmdin.lastkey = -1;
  r = uli_runcmdstring(uli_proglibpath(), prog, chosen(kind) ? 0 : 1, nullptr);
  if (r != 0) {
    p.aftercmd();
    p.errmsg(prog);
    return r;
  }
  if (chosen(kind)) return 0;
  // With the default record a run at cmdlevel 1 skips the update here, while rtp_runulprogouter
  // lowers the level to 0 first and so gets it. The failure branch above updates without either
  // test.
  if (!p.outofmem() && p.depth() <= 0) p.aftercmd();
  return 0;
}

int rtp_runulprogouter(int kind, int value, const char *name) {
  LedState &st = led_st();
  st.cmdlevel--;
  int r = rtp_runulprog(kind, value, name);
  st.cmdlevel++;
  return r;
}

int rtp_help(int mode) { return rtp_helpas(g_program, mode); }

int rtp_helpas(const RtpProgram &p, int mode) {
  char file[RTP_PROGNAMEMAX + 1];
  utl_helpfile(file, p.progdir(), p.helpstem, RTP_PROGNAMEMAX);
  if (mode == 0) return vis_winhelp(file, 0);
  int id = 0;
  char display[512] = "", cascade[512] = "", helpkey[512] = "";
  if (vis_pickmenuitem(&id, display, cascade, helpkey) != 0) return 0;
  return vis_winhelp(file, id);
}

int led_ondialog(int event, int flag, int item, int value, const char *text) {
  // Each text goes to the head of the queue: stored last-first, the queue then starts with
  // event, flag, item index, value, text.
  char num[4][16];
  std::snprintf(num[0], sizeof num[0], "%d", value);
  std::snprintf(num[1], sizeof num[1], "%d", item);
  std::snprintf(num[2], sizeof num[2], "%d", flag);
  std::snprintf(num[3], sizeof num[3], "%d", event);
  const char *texts[5] = {text ? text : "", num[0], num[1], num[2], num[3]};
  for (const char *t : texts) {
    if (vis_storeiact(1, 3, 0.0, 0.0, t, 0, 0, 0) < 0) {
      vis_errnomem();
      return -1;
    }
  }
  // The program's result is not passed on, so -1 from this callback means only that a text could
  // not be queued.
  rtp_runulprog(1, RTP_EV_DIAL, nullptr);
  return 0;
}

// Returned by reference, so a caller can replace either starter for later led_cmdline calls; the
// static is set up at the first call, before anyone can read it.
LedProcOps &led_procops() {
  static LedProcOps ops{vis_runwait, vis_launch};
  return ops;
}

int led_cmdline(int mode) {
  static char line[LED_CMDLINEMAX + 1] = "";  // the text of the last call is offered again
  vis_readedittext(led_msg(LED_M_CMDLINE), line, LED_CMDLINEMAX);
  if (line[0] == VIS_CANCELCHAR || line[0] == 0) return 0;  // cancelled (abort text) or empty
  return mode == 0 ? led_procops().runwait(line) : led_procops().launch(line);
}
