// Full redraw with the chunked, attribute-grouped display list, and the highlight redraw.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "ldm_box.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_prim.h"
#include "led_state.h"
#include "led_view.h"
#include "vis_display.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

constexpr int kDefaultDisplist = 2000;

// Raster cells of the visible window.
struct ViewCells {
  int16_t x1, x2, y1, y2;
};

ViewCells viewcells() {
  ViewCells c{};
  ldm_rasterbox(vis_view.xmin, vis_view.xmax, &c.x1, &c.x2);
  ldm_rasterbox(vis_view.ymin, vis_view.ymax, &c.y1, &c.y2);
  return c;
}

bool inview(const LdmNode *n, const ViewCells &c) {
  if (led_st().wholeinview || n->RLX == LDM_UNSET || n->raslayer == LDM_LAYER_NONE) return true;
  return ldm_rastercmp(n->RLX, n->RUX, c.x1, c.x2) && ldm_rastercmp(n->RLY, n->RUY, c.y1, c.y2);
}

// The work area cleared and its background drawn into a drawing path left open: the power
// layers' visibility scanned, the work frame, the origin and the grids.
void drawbackground() {
  vis_clearscreen();
  vis_pathopen();
  led_scanpowvis();
  led_drawworkframe();
  led_draworigin();
  led_drawgrids();
}

// Every live node inside the view that take(node) accepts, in draw mode 2 (events pumped after
// each).
template <class Take>
void drawlive(Take take) {
  ViewCells cells = viewcells();
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (!take(n) || !inview(n, cells)) continue;
    led_drawnode(n, 2);
    led_pump();
  }
}

LedRedrawStats g_stats;

// One run over a chunk of the live list: nodes from first, at most count of them.
void runchunk(LdmNode *first, int count, const ViewCells &cells, bool airlines) {
  LdmNode *n = first;
  for (int i = 0; i < count && n; ++i, n = n->next) {
    ++g_stats.walked;
    if (!inview(n, cells)) continue;
    ++g_stats.drawn;
    led_drawnode(n, 2);
    led_pump();
  }
  if (airlines)
    for (int k = 0; k < ldm_net.nnets; ++k) led_drawnetairlines(k, 2);
}

}  // namespace

LedRedrawStats &led_redrawstats() { return g_stats; }

int led_displistsize() {
  LedState &s = led_st();
  if (s.displist >= 0) return s.displist;
  s.displist = kDefaultDisplist;
  const char *v = std::getenv("VUX_DISPLIST");
  if (v && *v) {
    char *end = nullptr;
    errno = 0;
    long n = std::strtol(v, &end, 10);
    if (errno == 0 && end && *end == 0 && n > 0 && n <= INT_MAX) s.displist = static_cast<int>(n);
  }
  return s.displist;
}

int led_redraw() {
  if (led_shellops().redraw) return led_shellops().redraw();
  LedState &s = led_st();
  if (s.textscreen) {
    vis_setviewstate(0);
    s.textscreen = 0;
  }
  s.rubbershown = 0;
  if (s.zoompending) {
    s.zoompending = 0;
    if (vis_view.state != 0) vis_clearscreen();
    led_shellops().runulprog(1, 16388, nullptr);
  }
  if (s.elemclass == -1 && !s.firstredraw) {
    s.firstredraw = 1;
    led_startscreen();
    return 0;
  }
  s.firstredraw = 1;
  if (s.suppressed) {
    s.suppressed = 2;
    return 0;
  }
  if (vis_snap.gridmode == 3) led_cmdhelpers().buildsnapgrid();
  int size = led_displistsize();
  drawbackground();
  if (led_shellops().drawmarks) led_shellops().drawmarks();
  ViewCells cells = viewcells();
  int chunk = size + 1;
  bool first = true;
  for (LdmNode *start = ldm_tab.livehead; start || first;) {
    vis_drawgroupbegin();
    bool grouped = vis_group.active != 0;
    led_dc.collecting = grouped ? 1 : 0;
    if (grouped) vis_drawgrouppass(-1);
    runchunk(start, chunk, cells, first);
    led_dc.collecting = 0;
    if (grouped) {
      int groups = vis_group.count;
      for (int g = 0; g < groups; ++g) {
        vis_drawgrouppass(g);
        runchunk(start, chunk, cells, first);
      }
    }
    vis_drawgroupend();
    first = false;
    for (int i = 0; i < chunk && start; ++i) start = start->next;
  }
  if (!s.profile.reduced) {
    if (s.elemclass != -1) led_drawplacematrix();
    led_drawdrcerrors();
  }
  led_drawmirrorlabel();
  vis_pathclose();
  led_colors().dispchanged = 0;
  return 0;
}

int led_redrawnotraces() {
  LedState &s = led_st();
  if (s.suppressed) {
    s.suppressed = 2;
    return 0;
  }
  drawbackground();
  drawlive([](LdmNode *n) {
    const LdmEntry *e = ldm_entry(n->POOL);
    return !(e && (e->TYP == LDM_ITEM_LINE || e->TYP == LDM_ITEM_UREF));
  });
  vis_pathclose();
  return 0;
}

int led_refresh() {
  if (led_st().elemclass == -1) {
    led_shellops().runulprog(1, 16388, nullptr);
    return 0;
  }
  return led_redraw();
}

int led_redrawnested() {
  LedState &s = led_st();
  int level = s.cmdlevel, id = s.cmdid;
  s.cmdlevel = level - 1;
  s.cmdid = 101;
  int r = led_redraw();
  s.cmdlevel = level;
  s.cmdid = id;
  return r;
}

namespace {

// The net a node is highlighted by: its own; for a polygon without one the net of its single
// connectivity level, for a via with a rule object the net named by its rule "viafillnet"; -2
// always qualifies (parts), -1 (none or a failed lookup) never.
int nodenet(const LdmNode *n) {
  int net = n->TREE;
  if (net != -1) return net;
  const LdmEntry *e = ldm_entry(n->POOL);
  if (!e) return -1;
  if (e->TYP == LDM_ITEM_POLY) {
    int idx = led_pinnet(n);
    return idx >= 0 ? ldm_net.nets[idx].NUMBER : -1;
  }
  if (e->TYP == LDM_ITEM_UREF && n->RULEOBJID >= 0) {
    const char *name = ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "viafillnet");
    int idx = name && name[0] ? ldm_findnet(name) : -1;
    return idx >= 0 ? ldm_net.nets[idx].NUMBER : -1;
  }
  return -1;
}

bool qualifies(int net, int pass) {
  int idx = led_findhighl(net, nullptr, nullptr, 0);
  if (idx < 0) return false;
  const LedHighlight &h = led_highl().items[idx];
  return h.state == 2 || (pass == 2 && h.state != 0) || h.requests <= 0;
}

}  // namespace

void led_redrawhighl() {
  if (led_st().suppressed) return;
  vis_pathopen();
  ViewCells cells = viewcells();
  for (int pass : {0, 2}) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      int net = nodenet(n);
      if (net < -2 || net == -1) continue;
      if (net >= 0 && !qualifies(net, pass)) continue;
      if (!inview(n, cells)) continue;
      led_drawnodehighl(pass, n);
      led_pump();
    }
    LedHighlTable &t = led_highl();
    for (int i = 0; i < t.count; ++i)
      if (qualifies(t.items[i].net, pass))
        led_drawnetairlines(ldm_findnetnum(t.items[i].net), pass);
  }
  vis_pathclose();
  LedHighlTable &t = led_highl();
  for (int i = 0; i < t.count; ++i) t.items[i].state = 0;
}

int led_redrawflagged(int flags, LdmNode *node) {
  LedState &s = led_st();
  s.selmask = flags;
  if (s.suppressed) return 0;
  if (node) {
    led_drawnode(node, 2);
    return 0;
  }
  if (!flags) return 0;
  vis_pathopen();
  drawlive([flags](LdmNode *n) { return (n->flags & flags) != 0; });
  vis_pathclose();
  return 0;
}

namespace {

// The highlight requests of the nets of a part's pins: entered (add) or withdrawn. 1 when the
// part is not in the netlist, -1 when an entry could not be made.
int partrequests(const char *part, bool add) {
  const int p = part ? ldm_findpart(part) : -1;
  if (p < 0) return 1;
  const LdmPart &pt = ldm_net.parts[p];
  for (int k = 0; k < pt.PINN; ++k) {
    const int net = pt.pins[k].TREE;
    if (net < 0) continue;
    if (!add)
      led_removehighl(net, 0, 1);
    else if (led_addhighl(0, net, 1) != 0)
      return -1;
  }
  return 0;
}

}  // namespace

int led_highlpart(const char *part) {
  const int r = partrequests(part, true);
  if (r == 0) led_redrawhighl();
  return r;
}

int led_unhighlpart(const char *part) {
  const int r = partrequests(part, false);
  if (r != 0) return r;
  led_redrawhighl();
  led_compacthighl();
  return 0;
}

void led_unflagnodes() {
  LedState &s = led_st();
  const int mask = s.selmask;
  if (mask && !s.suppressed) {
    vis_pathopen();
    ViewCells cells = viewcells();
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      if (!(n->flags & mask) || !inview(n, cells)) continue;
      s.selmask = mask;
      led_drawnode(n, 1);
      s.selmask = 0;
      led_drawnode(n, 2);
      led_pump();
    }
    vis_pathclose();
  }
  s.selmask = 0;
}
