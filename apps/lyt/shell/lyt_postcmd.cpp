// The post-command update: a pending redraw, the connectivity, and only when the connectivity
// changed the end of router mode, the airlines of the dirty nets, the online check of the items
// the last step created, the two redraw passes and the error counter of the status panel.
//
// Error state of an item: a connectivity level of the item carries a short circuit
// (drc_nodeshort). The node flag LDM_NODE_SHORT keeps that state as it was before the command
// (saved at the start of each update), so pass 2 redraws exactly the items whose state flipped.
#include <cstdint>
#include <cstdio>

#include "drc.h"
#include "ldm_airline.h"
#include "ldm_box.h"
#include "ldm_conn.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_lists.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr int kProgressWidth = 40;  // characters of the progress window

// The data model's items-became-visible flag as it was before the connectivity update (which
// clears it).
int g_newitems = 0;

// Progress callback of the connectivity generation: pumps window messages only.
int poll(int, int, int, LdmNode *) {
  led_pollcb();
  return 0;
}

void progress(int id) {
  if (lyt_updprogress()) vis_progressrep(lyt_fmsg(id), 2, 0, kProgressWidth);
}

}  // namespace

int lyt_endroutermode() {
  LedState &st = led_st();
  if (!st.routermode || st.routewriting) return 0;  // the write-back's own update keeps it
  led_shellops().routerstop();
  st.routermode = 0;
  if (lyt_set().routerstate & 8)
    vis_statmsg(lyt_fmsg(LYT_F_ROUTEREND));
  else
    vis_msgbox(1, lyt_fmsg(LYT_F_ROUTEREND), "");
  return 0;
}

namespace {

// 1 when node lies in the visible cell intervals (or has no raster box, or the whole workspace
// is in view).
bool visible(const LdmNode *n, int16_t xl, int16_t xh, int16_t yl, int16_t yh) {
  if (led_st().wholeinview || n->raslayer == -16384) return true;
  return n->RUX >= xl && n->RLX <= xh && n->RUY >= yl && n->RLY <= yh;
}

}  // namespace

LytUpdateStats &lyt_updstats() {
  static LytUpdateStats s;
  return s;
}

int &lyt_updprogress() {
  static int on = 0;
  return on;
}

void led_drawnew() {
  if (!ldm_tab.itemschanged && !g_newitems) return;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_itemalive(n) && !ldm_itemaliveprev(n)) led_drawnode(n, 2);
  ldm_tab.itemschanged = 0;
  g_newitems = 0;
  led_drawgrids();
}

int led_drawdrcchanged() {
  int16_t xl = 0, xh = 0, yl = 0, yh = 0;
  ldm_rasterbox(vis_view.xmin, vis_view.xmax, &xl, &xh);
  ldm_rasterbox(vis_view.ymin, vis_view.ymax, &yl, &yh);
  int n = 0;
  for (LdmNode *p = ldm_tab.livetail; p; p = p->prev) {
    bool before = (p->flags & LDM_NODE_SHORT) != 0;
    bool now = drc_nodeshort(p) != 0;
    if (before == now || !visible(p, xl, xh, yl, yh)) continue;
    led_drawnode(p, 0);
    led_drawnode(p, 2);
    n++;
  }
  led_drawgrids();
  return n;
}

int led_aftercmd() {
  LedState &st = led_st();
  LytUpdateStats &stats = lyt_updstats();
  if (vis_open.redrawreq || st.viewredraw) {
    st.viewredraw = 0;
    stats.redraws++;
    if (st.elemclass < 0)
      led_startscreen();
    else
      led_redraw();
  }
  if (st.loadmark) return 0;  // the "_load" program of a load runs
  drc_flagshorts();           // the error state before the command
  progress(LYT_F_PCONN);
  stats.connect++;
  g_newitems = ldm_tab.itemschanged;
  int changed = ldm_connect(1, 0, poll);
  if (changed < 0) {
    vis_errnomem();
    return -1;
  }
  if (st.elemclass < 0) st.modified = 0;
  LytUndoCount &u = lyt_undocount();
  if (changed == 1 && u.skipone) {
    u.skipone = 0;
  } else if (changed == 1 && st.elemclass >= 0 && !u.stepping) {
    u.d = u.d < ldm_tab.depth ? u.d + 1 : u.d;
    u.n = u.d;
  }
  if (changed == 1) {
    if (lyt_endroutermode() != 0) return -1;
    vis_setwslimits(st.wslx, st.wsly, st.wsux, st.wsuy);
    progress(LYT_F_PMINCON);
    stats.mincon++;
    if (ldm_updmincon(led_drawdefcb) != 0) {
      vis_errnomem();
      return -1;
    }
    led_drawnew();
    if (!st.drcdisable && !drc_getonlineoff()) {
      progress(LYT_F_PDRC);
      stats.drc++;
      if (drc_checknew(st.selfexcl, st.keepoutmask, led_drawdrcerror) != 0) {
        vis_errnomem();
        return -1;
      }
    }
    led_drawdrcchanged();
    int count = drc_statuscount();
    if (count < 0) {
      vis_errnomem();
      return -1;
    }
    stats.errcount = count;
    led_showerrcount(count);
  }
  if (ldm_restrulerr() != 0) led_ruleerror();
  return 0;
}
