// lyt's record of the User Language call-out (the call-out, help, dialog callback and command
// line are the front end's, rtp_callout.h) with the start-up program and pasted coordinates.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ldm_layer.h"
#include "ldm_types.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "rtp_paste.h"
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

// Without an installed update hook the call-out gets 0, the same as an update with nothing to
// report.
int aftercmd() { return led_shellops().aftercmd ? led_shellops().aftercmd() : 0; }
int depth() { return led_st().cmdlevel; }
int outofmem() { return vis_outofmem; }
int flushinput() { return led_st().formmode != 0; }  // pointer input flushed only in form mode
const char *progdir() { return lyt_buf().progdir; }

}  // namespace

const RtpProgram &lyt_program() {
  // Built once, on the first call. The entries are functions rather than values, so nesting depth,
  // memory state and form mode are read afresh whenever the call-out asks.
  static const RtpProgram p{"lyt", "hlklyt", aftercmd,   led_ulerror,
                            depth, outofmem, flushinput, progdir};
  return p;
}

// Returned by reference so that the point input commands can set it. It starts at 0, which makes
// led_pastecoords do nothing.
int &lyt_pointmode() {
  static int mode = 0;
  return mode;
}

// ---- Running programs -----------------------------------------------------------------------

int led_runulprog(int type, int code, const char *name) {
  return rtp_runulprogas(lyt_program(), type, code, name);
}

void led_runstartprog() {
  led_runulprog(2, 0, nullptr);
  // Runs whatever the program's result was, so interactions still queued at that point do not
  // reach the command loop.
  vis_clriactqueue();
}

// ---- Help -----------------------------------------------------------------------------------

int led_help(int mode) { return rtp_helpas(lyt_program(), mode); }

// ---- Pasted coordinates ---------------------------------------------------------------------

namespace {

// The arc markers' popup entries: the trace commands' layer-dependent ones, else the polygon
// input's (5 and 6).
struct ArcCtx {
  int running, layercount;
};
int arcentry(int marker, void *ctx) {
  const ArcCtx &c = *static_cast<const ArcCtx *>(ctx);
  bool trace = c.running == 400 || c.running == 401 || c.running == 402 || c.running == 419;
  // With 4 layer entries, markers 1 and 2 give 16 and 17 in a trace command, but 5 and 6 in any
  // other command.
  return trace ? marker + c.layercount + 11 : marker + 4;
}

}  // namespace

std::vector<LytPasteAct> lyt_pastescan(const char *text, int mode, int running, int layercount) {
  ArcCtx ctx{running, layercount};
  return rtp_pastescan(text, mode, arcentry, &ctx);
}

int led_pastecoords(int running) {
  int mode = lyt_pointmode();
  if (mode == 0) return 0;
  char *clip = vis_getclipboard();
  if (!clip) return 0;
  std::vector<LytPasteAct> acts = lyt_pastescan(clip, mode, running, ldm_setup.nsig);
  // The text is released here, before the queueing loop, so the error return below has nothing
  // left to free.
  std::free(clip);
  const LedState &st = led_st();
  for (const LytPasteAct &a : acts) {
    // Kind 2 is stored with its value alone. Otherwise only value 2 carries a position, shifted by
    // the element's origin: origin 10 and pasted x 5 store 15. Other values store 0, 0.
    int r = a.kind == 2    ? vis_storeiact(2, 1, 0.0, 0.0, nullptr, a.value, 0, a.flags)
            : a.value == 2 ? vis_storeiact(0, 1, st.originx + a.x, st.originy + a.y, nullptr,
                                           a.value, 0, a.flags)
                           : vis_storeiact(0, 1, 0.0, 0.0, nullptr, a.value, 0, a.flags);
    // The first failed store ends the paste; interactions stored before it are not taken back
    // here.
    if (r < 0) {
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}
