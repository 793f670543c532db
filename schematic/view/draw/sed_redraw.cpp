// Draw entries of the schematic display: a node, a bare object, the full redraw in chunks, the
// marked, flagged and net redraws, the background and the grid coupling.
#include <cmath>

#include "ldm_rule.h"
#include "led_msg.h"
#include "led_state.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_net.h"
#include "sed_rule.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_num.h"
#include "vis_display.h"
#include "vis_mbox.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

constexpr double kMarker = 56.69291338582678;    // 1.5 mm at zoom 1
constexpr double kGridMin = 113.38582677165356;  // 3 mm at zoom 1
constexpr double kOrigin = 188.9763779527559;    // 5 mm

// The context of a draw entry; node null for a bare object.
void prepare(SedNode *node, int mode, int object) {
  SedDrawCtx &c = sed_dc;
  int jct = c.jctmacro;
  c = SedDrawCtx{};
  c.jctmacro = jct;
  c.mode = mode;
  c.node = node;
  c.hlcolor = sed_getcolor(SED_COLOR_HIGHLIGHT);
  c.nethlcolor = node ? c.hlcolor : 0;
  // Highlighting needs a flag of the node that is also in the current mask, so changing hlmask
  // alone switches it on or off.
  c.highlighted = node && (node->flags & sed_view().hlmask) ? 1 : 0;
  const SedObject *o = sed_obj(object);
  c.objkind = o && o->data ? o->kind : -1;
  c.conobj = c.objkind == SED_OBJ_CONLINE ? object : -1;
  c.rule = node ? node->rule : -1;
  c.pickdone = c.conobj >= 0 ? 1 : 0;
  // Divided by the zoom for a constant size on screen: 56.7 units at zoom 1, 28.3 at zoom 2. A
  // zoom of 0 or less counts as 1.
  c.markersize = kMarker / (vis_view.zoom > 0 ? vis_view.zoom : 1);
  c.pickcolor = sed_getcolor(SED_COLOR_ORIGIN);
  // The macro callback tests macro boxes against the visible window.
  sed_setwindow(vis_view.xmin, vis_view.xmax, vis_view.ymin, vis_view.ymax);
}

int nomem() {
  vis_errnomem();
  return -1;
}

// Draws the node in the mode without the path group (the entries open it).
// netredraw: the net redraw runs (fastnet: with VUX_DGRFDRAW).
int drawnode(SedNode *node, int mode, int netredraw = 0, int fastnet = 0) {
  prepare(node, mode, node->object);
  // Must follow prepare(), which resets the whole context.
  sed_dc.netredraw = netredraw;
  sed_dc.fastnet = fastnet;
  if (node->rule >= 0) {
    int v = 0;
    int r = sed_ruleask(SED_ROBJ_FIG, node->rule, sed_elem.varplotkey, 0, 1, 0, &v);
    // Only a kept rule error with code 1 is reported as lack of memory; after other errors the
    // node is drawn with state 0.
    if (r < 0 && ldm_rules.kept && ldm_rules.code == 1) return nomem();
    sed_dc.state = r == 1 && v == 1 ? -1 : 0;
  }
  // A net redraw draws texts in mode 2 only, so the mode 0 pass of sed_redrawnets() leaves them
  // out.
  bool text = !(sed_dc.netredraw && mode != 2);
  int rc = sed_walkobject(node, 0, 0, 0, sed_view().borderinview, sed_drawmacrocb, sed_drawconcb,
                          sed_drawpolycb, text ? sed_drawtextcb : nullptr);
  // The flag stays set if the walk asked for another redraw; sed_redrawflagged() then finds the
  // node again.
  if (!sed_dc.needsredraw) node->flags &= ~SED_NODE_REDRAW;
  if (rc != 0) return nomem();
  return 0;
}

// Visible window in connection units.
struct ConWin {
  int x1, y1, x2, y2;
};

ConWin conwin() {
  ConWin w;
  // The view may lie beyond the int range of the boxes (zoomed out to a far item).
  w.x1 = utl_toint(std::floor(vis_view.xmin * SED_UNITCON - 0.5));
  w.y1 = utl_toint(std::floor(vis_view.ymin * SED_UNITCON - 0.5));
  w.x2 = utl_toint(std::ceil(vis_view.xmax * SED_UNITCON + 0.5));
  w.y2 = utl_toint(std::ceil(vis_view.ymax * SED_UNITCON + 0.5));
  return w;
}

// A named placement of a tag symbol: its links may cross the view.
bool tagsymbol(const SedNode *n) {
  const SedObject *o = sed_obj(n->object);
  if (!o || o->kind != SED_OBJ_NAMEDPLACE) return false;
  auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
  return m && m->cls == SED_CLASS_SYMBOL && m->mode;
}

// A node without a valid box can't be ruled out and counts as visible. Boxes are x1, y1, x2, y2,
// and touching the window is enough.
bool indisplay(const SedNode *n, const ConWin &w) {
  if (!n->boxok) return true;
  if (n->box[0] <= w.x2 && n->box[2] >= w.x1 && n->box[1] <= w.y2 && n->box[3] >= w.y1) return true;
  return tagsymbol(n);
}

// Draws the visible ones of the next count nodes. Skipped nodes count too, so repeated passes over
// a chunk cover the same nodes, and sed_redraw() can advance by the same number.
void runchunk(SedNode *first, int count, const ConWin &w) {
  SedNode *n = first;
  for (int i = 0; i < count && n; ++i, n = n->next) {
    if (!indisplay(n, w)) continue;
    drawnode(n, 2);
    led_pump();
  }
}

// True if at least one net of the node is marked for redraw; negative entries stand for no net and
// are passed over.
bool nodemarked(SedNode *n) {
  int *nets = sed_nodenets(n);
  for (int k = 0; nets && k < n->netcount; ++k) {
    SedNet *nr = nets[k] >= 0 ? sed_netrec(nets[k]) : nullptr;
    if (nr && nr->redraw) return true;
  }
  return false;
}

void clearnetmarks() {
  for (int i = 0; i < sed_netcount(); ++i) sed_netrec(i)->redraw = 0;
}

bool loaded() { return sed_elem.cls != -1; }

// The input grid shows only if both steps are at least 3 mm on the screen: at zoom 0.5 that takes
// steps of 226.8 units or more.
bool inputgridshown() {
  double z = vis_view.zoom;
  return vis_snap.gridx > 1e-20 && vis_snap.gridy > 1e-20 && vis_snap.gridx * z >= kGridMin &&
         vis_snap.gridy * z >= kGridMin;
}

}  // namespace

// While the display is frozen this draws nothing and reports success.
int sed_drawnode(SedNode *node, int mode) {
  if (sed_view().freeze) return 0;
  vis_pathopen();
  int rc = drawnode(node, mode);
  vis_pathclose();
  return rc;
}

// Draws an object that has no node, so there is no net highlight and no rule state. With simple
// set, connections and texts are left out.
int sed_drawobject(int object, int mode, int simple, double x, double y) {
  if (sed_view().freeze) return 0;
  prepare(nullptr, mode, object);
  vis_pathopen();
  int rc = sed_walkindex(object, x, y, 0, sed_view().borderinview, sed_drawmacrocb,
                         simple ? nullptr : sed_drawconcb, sed_drawpolycb,
                         simple ? nullptr : sed_drawtextcb);
  vis_pathclose();
  return rc != 0 ? nomem() : 0;
}

int sed_drawobjidx(int object, int mode) {
  sed_drawobject(object, mode, 0, 0, 0);
  return 0;
}

// A cross of 10 mm in drawing units, so it grows and shrinks with the zoom.
void sed_draworigin() {
  int col = sed_getcolor(SED_COLOR_ORIGIN);
  if (!loaded() || !col) return;
  double ox = sed_elem.hdr.ox, oy = sed_elem.hdr.oy;
  vis_drawline(ox - kOrigin, oy, ox + kOrigin, oy, col, 0);
  vis_drawline(ox, oy - kOrigin, ox, oy + kOrigin, col, 0);
}

void sed_drawborder() {
  int col = sed_getcolor(SED_COLOR_WORKAREA);
  if (!loaded() || !col) return;
  const SedHeader &h = sed_elem.hdr;
  if (sed_disp().gridlines && inputgridshown()) {
    // Three pixels in drawing units: at 0.1 pixels per unit the width is 30. The four sides are
    // drawn as separate wide lines.
    double w = 3 / (vis_view.ppux > 0 ? vis_view.ppux : 1);
    sed_drawwideline(h.x1, h.y1, h.x2, h.y1, w, col, 1, 0, 0);
    sed_drawwideline(h.x2, h.y1, h.x2, h.y2, w, col, 1, 0, 0);
    sed_drawwideline(h.x2, h.y2, h.x1, h.y2, w, col, 1, 0, 0);
    sed_drawwideline(h.x1, h.y2, h.x1, h.y1, w, col, 1, 0, 0);
    return;
  }
  vis_drawrect(h.x1, h.y1, h.x2, h.y2, 0, col, 0);
}

// Display grid and input grid are tested on their own, so one, both or neither may appear.
void sed_drawgrid() {
  int col = sed_getcolor(SED_COLOR_WORKAREA);
  if (!loaded() || !col) return;
  const SedDisplaySettings &d = sed_disp();
  double z = vis_view.zoom;
  double ox = sed_elem.hdr.ox, oy = sed_elem.hdr.oy;
  if (d.gridx > 1e-20 && d.gridy > 1e-20 && d.gridx * z >= kGridMin && d.gridy * z >= kGridMin)
    vis_drawgrid(ox, oy, d.gridx, d.gridy, d.gridlines, col, 0);
  if (inputgridshown()) vis_drawgridlist(ox, oy, vis_snap.gridx, vis_snap.gridy, col, 0);
}

// Full redraw: settles pending zoom and freeze first, then draws border, origin and grid, and the
// nodes on top of them.
int sed_redraw() {
  SedViewState &v = sed_view();
  if (vis_view.state == 2) vis_setviewstate(0);
  if (v.zoompending) {
    // Cleared before the event runs, so a redraw started by the event doesn't run it again.
    v.zoompending = 0;
    if (vis_view.state != 0) vis_clearscreen();
    sed_shellops().runevent(SED_EV_ZOOM);
  }
  // With no element loaded, the first call shows the start screen; later ones go on to clear the
  // screen.
  if (!loaded() && !v.drawn) {
    v.drawn = 1;
    led_startscreen();
    return 0;
  }
  v.drawn = 1;
  if (v.freeze) {
    // The value 2 records that a redraw was asked for during the freeze.
    v.freeze = 2;
    return 0;
  }
  int size = sed_displistsize();
  // Must be set before the first node is drawn, as prepare() only carries it over.
  sed_dc.jctmacro = loaded() ? sed_shellops().junctionmacro() : -1;
  vis_clearscreen();
  vis_pathopen();
  sed_drawborder();
  sed_draworigin();
  sed_drawgrid();
  ConWin w = conwin();
  int chunk = size + 1;
  for (SedNode *start = loaded() ? sed_fig.head : nullptr; start;) {
    vis_drawgroupbegin();
    bool grouped = vis_group.active != 0;
    // With groups active, the same chunk is drawn once for pass -1 and then once per group, so
    // start may move on only after the last pass.
    if (grouped) vis_drawgrouppass(-1);
    runchunk(start, chunk, w);
    if (grouped) {
      int groups = vis_group.count;
      for (int g = 0; g < groups; ++g) {
        vis_drawgrouppass(g);
        runchunk(start, chunk, w);
      }
    }
    vis_drawgroupend();
    for (int i = 0; i < chunk && start; ++i) start = start->next;
  }
  // Every visible node has just been drawn, so no net is left to redraw.
  clearnetmarks();
  vis_pathclose();
  return 0;
}

int sed_refresh() {
  if (!loaded()) {
    sed_shellops().runevent(SED_EV_ZOOM);
    return 0;
  }
  return sed_redraw();
}

// The mask is stored even when frozen, so a later redraw highlights the right nodes.
void sed_redrawmarked(int mask) {
  sed_view().hlmask = mask;
  if (sed_view().freeze) return;
  vis_pathopen();
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (n->flags & mask) drawnode(n, 2);
  vis_pathclose();
}

void sed_unmarknodes() {
  SedViewState &v = sed_view();
  const int mask = v.hlmask;
  if (mask && !v.freeze) {
    vis_pathopen();
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      if (!(n->flags & mask)) continue;
      // The mode 1 pass must see the node as highlighted, the mode 2 pass as plain. The mask is
      // set again for each node because the previous round left it at 0.
      v.hlmask = mask;
      drawnode(n, 1);
      v.hlmask = 0;
      drawnode(n, 2);
    }
    vis_pathclose();
  }
  v.hlmask = 0;
}

void sed_redrawflagged() {
  if (sed_view().freeze) return;
  SedDisplaySettings &d = sed_disp();
  vis_pathopen();
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (!(n->flags & SED_NODE_REDRAW)) continue;
    // Error display is off for the mode 1 pass only, and is restored before the node is drawn
    // anew.
    int keep = d.errordisplay;
    d.errordisplay = 0;
    drawnode(n, 1);
    d.errordisplay = keep;
    // The first pass may have cleared the flag. Set again, it lets the mode 2 pass start from the
    // same state and decide whether it stays.
    n->flags |= SED_NODE_REDRAW;
    drawnode(n, 2);
  }
  vis_pathclose();
}

// Bit 0 of flags runs the mode 0 pass, bit 1 the mode 2 pass, for nodes on marked nets. The marks
// are cleared even when the display is frozen.
void sed_redrawnets(int flags) {
  if (!sed_view().freeze) {
    int fast = sed_fastnetmode();
    SedDisplaySettings &d = sed_disp();
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      if (!nodemarked(n)) continue;
      if (flags & 1) {
        int keep = d.errordisplay;
        d.errordisplay = 0;
        drawnode(n, 0, 1, fast);
        d.errordisplay = keep;
      }
      if (flags & 2) {
        drawnode(n, 2, 1, fast);
      }
    }
  }
  clearnetmarks();
}

// Couples the two grids. States 1 to 4 derive the input grid from the display grid, 16 to 64 the
// other way round; 0 only ends the coupling, and other values change nothing.
void sed_setgridmode(int state) {
  SedDisplaySettings &d = sed_disp();
  static const double kFactor[4] = {0.25, 0.5, 1, 2};
  if (state == 0) {
    d.gridcouple = 0;
  } else if (state >= 1 && state <= 4) {
    // With a display step of 100, state 1 gives an input step of 25 and state 4 gives 200.
    vis_snap.gridx = d.gridx * kFactor[state - 1];
    vis_snap.gridy = d.gridy * kFactor[state - 1];
    d.gridcouple = state;
  } else if (state == 16 || state == 32 || state == 48 || state == 64) {
    // state / 16 - 1 picks the factor: 16 is 0.25, 48 is 1. The display grid itself changes here,
    // hence the redraw.
    d.gridx = vis_snap.gridx * kFactor[state / 16 - 1];
    d.gridy = vis_snap.gridy * kFactor[state / 16 - 1];
    d.gridcouple = state;
    if (vis_view.state == 0) sed_redraw();
  }
}
