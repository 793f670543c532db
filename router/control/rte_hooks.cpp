// Router control: the items of the router's write-back (rte_hooks.h).
#include "rte_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ldm_box.h"
#include "ldm_conn.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_load.h"
#include "led_params.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rte_start.h"
#include "utl_mem.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

// Draws a new node, or notes that a redraw is pending.
void show(LdmNode *n) {
  // The pending mark is only raised here. The 'b' key in rte_edidlepoll clears it and, when the
  // display comes back on, answers 3 if something was skipped.
  RteDisplay &d = rte_display();
  if (d.on)
    led_drawnode(n, 2);
  else
    d.pending = 1;
}

// Gives the -1 with which a hook makes the engine abandon its call, so callers can report and
// leave in one statement.
int nomem() {
  vis_errnomem();
  return -1;
}

}  // namespace

RteDisplay &rte_display() {
  static RteDisplay d;
  return d;
}

int rte_addtrace(const GeoPoint *points, int layer, double width, int net, int count) {
  LdmNode *n = ldm_placerec(ldm_newline(points, count, width, layer, net), LDM_ITEM_LINE);
  if (!n) return nomem();
  ldm_nodebox(n);
  show(n);
  return 0;
}

int rte_addvia(double x, double y, int net, int padstack) {
  LdmVia *v = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), sizeof(LdmPoint)));
  if (!v) return nomem();
  v->X = static_cast<float>(x), v->Y = static_cast<float>(y), v->ANGLE = 0;
  v->TREE = net, v->LAYOFF = 0, v->MIRROR = 0;
  LdmNode *n = ldm_placerec(v, LDM_ITEM_UREF);
  if (!n) return nomem();
  // The new entry points at its padstack definition, and the definition's reference count rises
  // with it; the two must change together. Both are done before the box is computed and the via is
  // drawn.
  ldm_entry(n->POOL)->REF = padstack;
  ldm_entry(padstack)->REFCNT++;
  ldm_nodebox(n);
  show(n);
  return 0;
}

void rte_deltraces() {
  // The nodes are collected first and deleted in a second pass, because deleting during the walk
  // would mean reading next from a node that has just been removed.
  std::vector<LdmNode *> gone;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || (e->TYP != LDM_ITEM_LINE && e->TYP != LDM_ITEM_UREF)) continue;
    // Either flag alone is enough to keep the node.
    if (n->flags & (LDM_NODE_FIXED | LDM_NODE_GLUED)) continue;
    gone.push_back(n);
  }
  // Erasing comes before ldm_delitem because it still needs the node.
  for (LdmNode *n : gone) {
    if (rte_display().on)
      led_erasenode(n);
    else
      rte_display().pending = 1;
    ldm_delitem(n);
  }
}

// ---- Host hooks of router mode ------------------------------------------------------------

namespace {

// There is one path at a time: rte_edpathbegin starts it, rte_edpathpoint extends it, and
// rte_edpathend stores and clears it.
RtePath g_path;

// What the status menu shows at present. While refresh is set, every field is written whatever its
// old value; code keeps the last activity for reports that name none.
struct StatusShown {
  int refresh = 1;
  int code = 0;
  int values[7] = {};
};
StatusShown g_status;

// Count, capacity and heap pointer go back together: with heap null but cap still 100, pathadd
// would write past the 50 fixed points.
void pathclear() {
  utl_free(g_path.heap);
  g_path.heap = nullptr;
  g_path.count = 0;
  g_path.cap = RTE_PATHFIXED;
}

// Appends a point; from the 51st the list moves to the heap (100 points, then growing by 50).
int pathadd(double x, double y, int type) {
  if (g_path.count == g_path.cap) {
    const int cap = g_path.heap ? g_path.cap + 50 : 100;
    auto *p = static_cast<GeoPoint *>(utl_malloc(sizeof(GeoPoint) * cap));
    // The old list is still in place here, so a failed allocation loses none of the points
    // gathered so far.
    if (!p) return nomem();
    // points() gives the fixed buffer on the first move and the old heap list on later ones, so
    // one copy serves both. It must run before the old list is freed and heap is replaced.
    std::copy(g_path.points(), g_path.points() + g_path.count, p);
    utl_free(g_path.heap);
    g_path.heap = p;
    g_path.cap = cap;
  }
  GeoPoint *pts = g_path.heap ? g_path.heap : g_path.fixed;
  pts[g_path.count++] =
      GeoPoint{static_cast<float>(x), static_cast<float>(y), static_cast<signed char>(type)};
  return 0;
}

// Negative net codes, such as the -3 and -4 of the status line, and numbers past the table give an
// empty name instead of an index out of range.
const char *netname(int net) {
  return net >= 0 && net < ldm_net.nnets ? ldm_net.nets[net].NAME : "";
}

}  // namespace

const RtePath &rte_path() { return g_path; }

void rte_resetstatus() { g_status = StatusShown(); }

int rte_edstatusline(int total, int routed, int best, int pins, int vias, int deepest, int net,
                     int channel, int vialimit, int ripup, int swaps, int blocked) {
  if (!rte_display().on) return 0;
  StatusShown &s = g_status;
  // Code 3 (" Bildaufbau") is the starting value after a reset. It stays when the report has
  // channel -1 and a net that is no special code; otherwise the branches below replace it.
  if (s.refresh || net == -3) s.code = 3;
  std::string field;
  // Channel -1 means no search is running: net -4 selects saving, net -3 redrawing, and another
  // net keeps the last activity. Blanks of the net field's width then stand in for the name.
  if (channel == -1) {
    s.code = net == -4 ? 2 : net == -3 ? 3 : s.code;
    field.assign(rte_ctl().netfield, ' ');
  } else {
    // Negative channels name the kind of search: -2 rip-up, -3 pattern, -5 pin swap. The rest,
    // real channels included, is plain routing.
    s.code = channel == -2 ? 1 : channel == -3 ? 4 : channel == -5 ? 5 : 0;
    field = netname(net);
  }
  static const char *const fmts[7] = {"Rip-Up....: %5d", "RU.Max....: %5d", "Channel...: %5d",
                                      "Via-Limit.: %5d", "RU.Routes.: %5d", "P/G-Swaps.: %5d",
                                      "Blockiert.: %5d"};
  // The order must match fmts. Rip-up and depth are counted from 0 but shown from 1, and negative
  // channels and via limits appear as 0.
  const int vals[7] = {ripup + 1, deepest + 1, std::max(channel, 0), std::max(vialimit, 0), routed,
                       swaps,     blocked};
  char text[80];
  for (int i = 0; i < 7; ++i) {
    if (!s.refresh && vals[i] == s.values[i]) continue;
    s.values[i] = vals[i];
    // A negative blocked count is the one's complement of the real one and is shown with an
    // exclamation mark: -4 gives ~(-4) = 3, shown as "3!".
    if (i == 6 && blocked < 0)
      std::snprintf(text, sizeof text, "Blockiert.: %5d!", ~blocked);
    else
      std::snprintf(text, sizeof text, fmts[i], vals[i]);
    vis_setmenutext(300, i + 2, text);
  }
  const RteProgress &pr = *rte_progress();
  const char kinds[] = "-ESIROP";
  // The pass kind indexes the seven letters, so 0 gives '-' and 1 gives 'E'; values outside 0..6
  // also fall back to '-'.
  const char kind = pr.passkind >= 0 && pr.passkind < 7 ? kinds[pr.passkind] : '-';
  std::snprintf(text, sizeof text, "%c %d/%d %d/%d", kind, pr.passno, pr.npasses, pr.tried,
                pr.openatstart);
  vis_setmenutext(300, 10, text);
  static const char *const acts[6] = {"> Routen '%s'",        "> Rip-Up Suche '%s'",
                                      "> Sichern       ",     "> Bildaufbau      %s",
                                      "> Pattern Suche '%s'", "> Pinswap Suche '%s'"};
  // The text for code 2 has no %s; printf ignores the surplus argument, so one call serves all
  // six.
  std::snprintf(text, sizeof text, acts[s.code], field.c_str());
  vis_setmenutext(300, 11, text);
  // Undoes the complement for the message line. With total 120 and blocked -4, excluded is 3 and
  // the line reads "von 120/117".
  const int excluded = blocked < 0 ? ~blocked : blocked;
  char line[VIS_MSGLEN + 1];
  if (excluded > 0)
    std::snprintf(line, sizeof line, "Max. %d von %d/%d Routes (Pins:%d,Vias:%d)", best, total,
                  total - excluded, pins, vias);
  else
    std::snprintf(line, sizeof line, "Max. %d von %d Routes (Pins:%d,Vias:%d)", best, total, pins,
                  vias);
  // Written only when the text changes: a run reports far more often than its counts change, and
  // each write redraws the line and adds an entry to the message history.
  if (std::strcmp(line, vis_msgline.text) != 0) vis_statmsg(line);
  // Cleared only after a full report. A report made while the display is off returns at the top
  // and leaves a requested refresh standing.
  s.refresh = 0;
  return 0;
}

int rte_edpathbegin(int net, int owner, int mode, int layer, double width, int disponly, double x,
                    double y, int type) {
  // Clearing here as well as at the end also drops a path that was begun but never ended.
  pathclear();
  // The layout layer decides whether a trace can be created and in which colour; the router layer
  // is kept beside it because rte_drawpath needs it for paths that have no layout layer.
  g_path.net = net, g_path.owner = owner, g_path.layer = rte_layoutlayer(layer);
  g_path.rlayer = layer;
  g_path.drawmode = mode == 1 ? 2 : 1, g_path.width = width, g_path.disponly = disponly;
  return pathadd(x, y, type);
}

int rte_edpathpoint(double x, double y, int type) { return pathadd(x, y, type); }

int rte_edpathend() {
  int r = 0;
  // Noted for display-only paths too, since they were not drawn either.
  if (!rte_display().on) rte_display().pending = 1;
  // The result is held in r so that the path is cleared even when creating the trace fails.
  if (rte_ctl().writing && !g_path.disponly && g_path.layer >= 0 && g_path.count >= 2)
    r = rte_addtrace(g_path.points(), g_path.layer, g_path.width, g_path.net, g_path.count);
  pathclear();
  return r;
}

int rte_edpathdrawend() {
  // Drawing must come first, as rte_edpathend empties the path.
  if (rte_display().on) rte_drawpath(g_path.drawmode);
  return rte_edpathend();
}

int rte_eddrawvia(int net, int owner, int mode, int key, int disponly, double x, double y) {
  if (owner >= 0) return 0;
  const RtePstkKey *k = rte_keyfind(key);
  // An unknown key is not an error for the engine: the via is skipped and the run goes on.
  if (!k) return 0;
  if (rte_display().on)
    led_drawdefat(k->entry, mode == 1 ? 2 : 1, x, y);
  else
    rte_display().pending = 1;
  if (rte_ctl().writing && !disponly) return rte_addvia(x, y, net, k->entry);
  return 0;
}

int rte_edswapnotify(int part1, int pin1, int part2, int pin2) {
  // Part or pin numbers out of range are passed over with 0; only a failure to add the record
  // makes the engine stop.
  if (!rte_ctl().writing || part1 < 0) return 0;
  if (part1 < ldm_net.nparts && part2 < ldm_net.nparts && part2 >= 0 && pin1 >= 0 && pin2 >= 0 &&
      led_addswaprec(part1, pin1, part2, pin2) != 0)
    return nomem();
  return 0;
}

int rte_eddrawbegin(int store) {
  if (rte_display().on)
    led_redrawnotraces();  // the router draws its routes on the cleared work area
  else
    rte_display().pending = 1;
  if (!store) return 0;
  RteCtlState &s = rte_ctl();
  s.writing = 1;
  led_st().routewriting = 1;
  // The command's first write-back closes the pending step and opens the routing's own; a later
  // one (a run writes back after each of its passes) stays in that step, so that one undo takes
  // the whole command back.
  if (!s.stepopen) led_undocommit();
  // On the first write-back this runs between the two commits, after the earlier step is closed
  // and before the routing's own step opens.
  if (ldm_genconnect(nullptr) < 0) return nomem();
  if (!s.stepopen)
    led_undocommit();
  else
    ldm_takenewlevel();
  // rte_eddrawend leaves this set, which is how the next write-back knows that the step is already
  // open.
  s.stepopen = 1;
  rte_deltraces();
  return 0;
}

int rte_eddrawend() {
  int r = 0;
  // The update runs while result writing is still set. If it fails, the flags below are cleared
  // all the same, but the autosave restart and the backup are skipped.
  if (led_shellops().aftercmd && led_shellops().aftercmd() != 0) r = -1;
  rte_ctl().reload = 0;
  rte_ctl().writing = 0;
  led_st().routewriting = 0;
  if (r != 0) return r;
  led_autosavereset();
  return led_writebackup() != 0 ? -1 : 0;
}

void rte_edhooks(RteHostHooks *hooks) {
  RteHostHooks &h = *hooks;
  h = RteHostHooks{};
  h.statusline = rte_edstatusline;
  h.idlepoll = rte_edidlepoll;
  h.drawbegin = rte_eddrawbegin;
  h.drawend = rte_eddrawend;
  h.pathbegin = rte_edpathbegin;
  h.pathpoint = rte_edpathpoint;
  // The drawing variant is bound here, not rte_edpathend, which stores the path without drawing
  // it.
  h.pathend = rte_edpathdrawend;
  h.drawvia = rte_eddrawvia;
  h.swapnotify = rte_edswapnotify;
}

void rte_bindhooks() {
  RteHostHooks h;
  rte_edhooks(&h);
  rte_sethooks(&h);
}

void rte_drawpath(int mode) {
  const RtePath &p = g_path;
  if (p.owner >= 0) return;
  int c;
  if (p.layer >= 0)
    c = led_laycolor(p.layer);
  else
    c = led_laycolor(rte_runstate().layercolour || p.rlayer == -1 ? -4 : -9);
  // No colour means the layer is not shown, so nothing is drawn.
  if (c <= 0) return;
  const GeoPoint *pts = p.points();
  // A single point on a layout layer draws nothing, because the line loop starts at the second
  // point.
  if (p.count == 1 && p.layer < 0) {
    const double x = pts[0].x, y = pts[0].y, d = RTE_CROSSHALF;
    vis_drawline(x - d, y - d, x + d, y + d, c, mode);
    vis_drawline(x - d, y + d, x + d, y - d, c, mode);
    return;
  }
  for (int i = 1; i < p.count; ++i)
    vis_drawline(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, c, mode);
}

// ---- Idle poll ----------------------------------------------------------------------------

namespace {

const char kDisplayOff[] = "Router arbeitet. Aktivieren Bildschirmanzeige mit 'b' ...";

}  // namespace

int (*rte_palette)() = nullptr;

namespace {

// Zooms by factor (2 in, 0.5 out) keeping the layout point under the pointer in place when the
// pointer is inside the view.
void zoomby(double factor) {
  const VisView &v = vis_view;
  // An empty view has no pointer position to keep in place, so the zoom is left alone.
  if (v.xmax <= v.xmin || v.ymax <= v.ymin) return;
  double cx = v.cx, cy = v.cy;
  const double px = vis_pointer.x, py = vis_pointer.y;
  if (px > v.xmin && px < v.xmax && py > v.ymin && py < v.ymax) {
    // The share is 1 - 1/factor, so it fits only the factors 2 and 0.5. With centre 100 and
    // pointer 140, zooming in moves the centre to 120: the distance halves from 40 to 20 while the
    // scale doubles. Zooming out moves it to 60, where distance 80 at half scale again gives 40.
    const double share = factor > 1 ? 0.5 : -1.0;  // the point under the pointer stays
    cx += (px - v.cx) * share;
    cy += (py - v.cy) * share;
  }
  led_st().zoom = v.zoom * factor;
  vis_setscale(led_st().zoom);
  led_viewcenter(cx, cy);
}

}  // namespace

RteRunState &rte_runstate() {
  static RteRunState s;
  return s;
}

int rte_edidlepoll() {
  // At most one event is handled per call, and view events come before keys.
  if (vis_idleupdate()) {
    led_viewrefresh();
    return 3;
  }
  if (vis_scrollupdate()) {
    led_viewcenter(vis_pointer.viewx, vis_pointer.viewy);
    return 3;
  }
  if (!vis_kbhit()) return 0;
  RteDisplay &d = rte_display();
  RteRunState &run = rte_runstate();
  switch (vis_getchr()) {
    case 'b':
      // Switching off starts a new count of skipped drawing, so pending is cleared then. Switching
      // on asks for a redraw (3) only if something was skipped in between.
      d.on = !d.on;
      if (!d.on) {
        vis_statmsg(kDisplayOff);
        d.pending = 0;
        return 0;
      }
      vis_clrmsg();
      if (!d.pending) return 0;
      d.pending = 0;
      return 3;
    case 1: run.layercolour = !run.layercolour; return 0;
    case 3: run.stepmode = 1; return 0;
    case 4: rte_dumpmatrix(vis_pointer.x, vis_pointer.y, 30, "trkmatrix.txt"); return 0;
    case 15:
      if (led_shellops().zoomall) led_shellops().zoomall(0);
      return 3;
    case 16:
      if (led_shellops().loadcolors) led_shellops().loadcolors(0, nullptr);
      return 3;
    case 5:
      if (rte_palette) rte_palette();
      return 3;
    case 7: led_backgrid(); return 3;
    case 12: vis_clearscreen(); return 0;
    case 23: led_zoomwindow(); return 3;
    case '+': zoomby(2); return 3;
    case '-': zoomby(0.5); return 3;
    // Goes through rte_setsearchdisplay so that the engine's search hook changes together with
    // run.search.
    case 64: rte_setsearchdisplay(run.search ? 0 : 2); return 0;
    default:
      if (vis_msgboxverify("Autorouter abbrechen ?", nullptr)) {
        run.abort = 1;
        return 1;
      }
      if (!d.on) vis_statmsg(kDisplayOff);
      return 0;
  }
}

// ---- Search display -----------------------------------------------------------------------

namespace {

// The colour of signal layer index, 0 none; any other index clears the work area (after a key
// in step mode) and gives 0 as well.
int searchcolour(int index) {
  if (index >= 0 && index < LED_NSIGNAL) return led_getlaycolor(index);
  RteRunState &run = rte_runstate();
  // The wait comes before the clearing, so that the finished search stays visible until a key is
  // pressed.
  if (run.stepmode) {
    vis_statmsg("Weiter mit <Leertaste>.");
    if (vis_getchr() != ' ') run.stepmode = 0;
  }
  vis_clearscreen();
  return 0;
}

}  // namespace

int rte_searchbox(double x, double y, double half, int index) {
  if (int c = searchcolour(index)) vis_fillrect(x - half, y - half, x + half, y + half, c, 2);
  return 0;
}

// The half size is unused; the parameter is there so that both functions fit the same hook. A line
// from a point to itself marks the point.
int rte_searchpoint(double x, double y, double, int index) {
  if (int c = searchcolour(index)) vis_drawline(x, y, x, y, c, 2);
  return 0;
}

void rte_setsearchdisplay(int kind) {
  if (kind < 0) kind = led_getlaycolor(86);
  RteRunState &run = rte_runstate();
  // Values other than 1 and 2, including those read from the colour table, switch the display off.
  run.search = kind == 1 || kind == 2 ? kind : 0;
  rte_setsearchhook(run.search == 1 ? rte_searchbox : run.search == 2 ? rte_searchpoint : nullptr);
}
