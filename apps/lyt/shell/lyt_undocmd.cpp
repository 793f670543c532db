// The undo and redo commands (9003, 9004) and the Undo/Redo popup of the menu bar (id 0): one
// step through the data model's levels with the step names of the name ring, the update that
// follows, the end of router mode and the status message with the levels d/n.
#include <cstdio>

#include "led_load.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "lyt_groupsel.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"

namespace {

constexpr int kUndoPopup = 122;  // "&Undo", "&Redo", "%&Ende"

// The name of ring slot k (empty outside the ring).
std::string slotname(int k) {
  const LedUndoStep &u = led_st().undo;
  return k >= 0 && k < static_cast<int>(u.names.size()) ? u.names[k] : std::string();
}

// The ring slot of undo level d: the ring's current slot stands for level d.
int slotof(int level) {
  const LytUndoCount &c = lyt_undocount();
  return led_st().undo.current - (c.d - level);
}

// Steps 4 to 7 of both commands. 0, or the update's negative result.
int afterstep() {
  lyt_undocount().stepping = 1;
  int r = led_shellops().aftercmd();
  lyt_undocount().stepping = 0;
  if (r < 0) return r;
  led_takeelemstate();  // the step may have restored another box or origin
  lyt_endroutermode();
  // The step may have brought group members back: they are shown highlighted.
  LedState &s = led_st();
  if (!(s.selmask & LDM_NODE_GROUP) && led_groupcheck(1)) s.selmask = LDM_NODE_GROUP;
  vis_open.redrawreq = 1;
  led_redraw();
  vis_open.redrawreq = 0;
  return 0;
}

// The status message of a step with the four formats from first (led_undostepmsg).
void stepmsg(int first, const std::string &done, const std::string &next, int d, int n) {
  const char *const fmt[4] = {lyt_fmsg(first), lyt_fmsg(first + 1), lyt_fmsg(first + 2),
                              lyt_fmsg(first + 3)};
  led_undostepmsg(fmt, done, next, d, n);
}

}  // namespace

LytUndoCount &lyt_undocount() {
  static LytUndoCount c;
  return c;
}

int led_cmdundo() {
  LedState &st = led_st();
  if (st.elemclass < 0) return led_msgbadlevel();
  LytUndoCount &c = lyt_undocount();
  if (c.d <= 0) {
    vis_errmsg(lyt_fmsg(LYT_F_NOUNDO));
    if (c.d == 0) st.undo.pending = slotname(slotof(0));
    return 0;
  }
  std::string done = slotname(slotof(c.d));
  led_undo();
  c.d--;
  if (int r = afterstep()) return r;
  stepmsg(LYT_F_UNDONN, done, c.d > 0 ? slotname(slotof(c.d)) : std::string(), c.d, c.n);
  return 0;
}

int led_cmdredo() {
  LedState &st = led_st();
  if (st.elemclass < 0) return led_msgbadlevel();
  LytUndoCount &c = lyt_undocount();
  if (c.d >= c.n) {
    vis_errmsg(lyt_fmsg(LYT_F_NOREDO));
    if (c.d == c.n) st.undo.pending = slotname(slotof(c.d));
    return 0;
  }
  std::string done = slotname(slotof(c.d + 1));
  led_redo();
  c.d++;
  if (int r = afterstep()) return r;
  std::string next = c.d < c.n ? slotname(slotof(c.d + 1)) : std::string();
  stepmsg(LYT_F_REDONN, done, next, c.d, c.n);
  return 0;
}

int led_undomenu() {
  int def = -1;
  for (;;) {
    int e = led_menuinput(kUndoPopup, def, 0);
    if (e == LED_MENU_AGAIN) continue;
    if (e != 0 && e != 1) return 0;  // "%&Ende" or cancel
    const LytUndoCount &c = lyt_undocount();
    bool none = e == 0 ? c.d <= 0 : c.d >= c.n;
    int r = e == 0 ? led_cmdundo() : led_cmdredo();
    if (none || r < 0) return r;
    def = e;
  }
}
