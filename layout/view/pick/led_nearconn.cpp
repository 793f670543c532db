// Nearest connections: pin chains, the nearest-point search, the connection list of a moved
// element and the nearest line of a trace point.
#include "led_nearconn.h"

#include <cmath>
#include <new>

#include "ddb.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_state.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_world.h"

namespace {

// Candidate state of one search.
struct Near {
  // The distances here are squared, which orders candidates correctly without a root per point;
  // led_nearresult takes the roots only for the margin.
  double rx = 0, ry = 0;
  int excl = LDM_LAYER_NONE;
  int count = 0;
  double nx = 0, ny = 0, nd = 0;
  int number = -1;
  double second = 0;
};
// The scan callbacks carry no context argument, so a running search lives here, and starting
// another one discards its candidates.
Near g_near;

// Pin chains: one record per chained pin; head per net table index, -1 empty.
struct ChainPin {
  double x, y;
  int part, pin;
  // Links are indices into g_pins, not pointers, so they stay valid when the vector grows.
  int prev;  // next record of the chain (the pin chained before), -1 end
};
std::vector<ChainPin> g_pins;
std::vector<int> g_heads;
std::vector<char> g_partseen;  // netlist parts already entered by the running rebuild
// Set on entering a layout part and read by the padstacks scanned inside it; -1 makes those
// padstacks be skipped.
int g_curpart = -1;            // netlist part of the part macro being scanned
int g_exclevel = LDM_LAYER_NONE;

// The corner search's target net number.
int g_cornernet = -1;

// Connection list of the placement feedback and its processing position.
std::vector<LedConnPin> g_conn;
size_t g_connstart = 0;

// Nearest line of a trace point.
LedConnPin g_line;

// Compares with g_exclevel, which has to be set before the scan starts; an element without a level
// passes.
int pinfilter(int *level) { return level && *level == g_exclevel ? 0 : 1; }

// Translates a net number into its net table index; the chains are addressed by index, whereas
// pins and paths carry numbers.
int netindexof(int number) { return number >= 0 ? ldm_findnetnum(number) : -1; }

// Net number of a level, -2 when none is known.
int levelnet(const int *level) {
  if (!level || *level < 0 || *level >= ldm_net.ntrees) return -2;
  return ldm_net.treemap[*level];
}

void drawconn(const LedConnPin &p, double x, double y) {
  // Mode 3 complements the pixels, so drawing the same line a second time removes it.
  vis_drawline(x, y, p.tx, p.ty, p.colour, 3);
}

// Computes pin p (at pointer position x, y) again; draws the moved line with draw. 0, or -1
// after the out-of-memory report.
int compute(LedConnPin &p, double x, double y, int exclevel, int draw) {
  // Preset because led_nearconn leaves its outputs alone for a net outside the table.
  double nx = p.tx, ny = p.ty, margin = 0;
  int number = p.target, count = 0;
  if (led_nearconn(p.net, x, y, exclevel, &nx, &ny, &number, &margin, &count) != 0) {
    vis_errnomem();
    // State 0 keeps later updates from trying this pin again unless the corner search is on.
    p.state = 0;
    return -1;
  }
  if (p.net < 0 || p.net >= ldm_net.nnets) count = 0, number = -1;
  // Numbers from two computations are comparable because pins are offered in chain order and
  // before any corner, so a pin keeps its number when the corner search is toggled.
  if (draw && number != p.target) {
    if (p.state > 0) drawconn(p, x, y);
    LedConnPin n = p;
    n.tx = nx, n.ty = ny;
    if (count > 0) drawconn(n, x, y);
  }
  p.tx = nx, p.ty = ny;
  p.state = count;
  p.target = number;
  p.px = x, p.py = y;
  // Moving by less than half the margin cannot change the nearest point. With distances 30 and 50
  // the margin is 20 and qmargin 100: after a move of under 10 the nearest is still below 40 and
  // the others above 40.
  p.qmargin = margin * margin / 4;
  return 0;
}

// Whether the pointer moved at least half the margin away from the last computation.
bool movedaway(const LedConnPin &p, double x, double y) {
  double dx = x - p.px, dy = y - p.py;
  return dx * dx + dy * dy >= p.qmargin;
}

}  // namespace

void led_nearpointreset(double x, double y, int exclevel) {
  g_near = Near{};
  g_near.rx = x, g_near.ry = y;
  g_near.excl = exclevel;
}

void led_nearpoint(double x, double y) {
  Near &n = g_near;
  double d = (x - n.rx) * (x - n.rx) + (y - n.ry) * (y - n.ry);
  // The number is the order of offering, starting at 0. Squared distances 9, 4, 4 give nearest 4
  // with number 1; the second distance first becomes 9, then 4, so the margin is 0.
  int number = n.count++;
  if (number == 0) {
    n.nx = x, n.ny = y, n.nd = d, n.number = 0;
  } else if (d < n.nd) {
    n.second = n.nd;
    n.nx = x, n.ny = y, n.nd = d, n.number = number;
  } else if (number == 1 || d < n.second) {
    n.second = d;
  }
}

int led_nearcount() { return g_near.count; }

int led_nearresult(double *x, double *y, double *margin) {
  *x = g_near.nx, *y = g_near.ny;
  *margin = g_near.count >= 2 ? std::sqrt(g_near.second) - std::sqrt(g_near.nd) : 0;
  return g_near.number;
}

int led_scanpinchain(LdmMacro *macro, int /*index*/, int /*marker*/, const char *refname,
                     void *netrec, int * /*level*/) {
  if (macro->CLASS == DDB_CLASS_LAYOUTPART) {
    g_curpart = -1;
    if (!netrec) return 0;
    // The record's offset in the part table is its index, which also addresses g_partseen.
    int part = static_cast<int>(static_cast<LdmPart *>(netrec) - ldm_net.parts);
    if (part < 0 || part >= ldm_net.nparts || g_partseen[size_t(part)]) return 0;
    g_partseen[size_t(part)] = 1;
    g_curpart = part;
    return 2;
  }
  // Macros other than padstacks are entered, so that padstacks nested deeper are still reached.
  if (macro->CLASS != DDB_CLASS_LAYOUTPADSTACK) return 2;
  auto *pin = static_cast<LdmPin *>(netrec);
  if (!refname || !pin || !pin->NAME[0] || g_curpart < 0) return 0;
  int net = netindexof(pin->TREE);
  if (net < 0) return 0;
  const LdmPart &part = ldm_net.parts[g_curpart];
  int pinidx = static_cast<int>(pin - part.pins);
  if (pinidx < 0 || pinidx >= part.PINN) return 0;
  double x, y, a;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
  try {
    // The new pin links to the old head before the head moves, so a failed push leaves the chain
    // intact. Pins of one net stored at 0, 3 and 5 are read as 5, 3, 0.
    g_pins.push_back(ChainPin{x, y, g_curpart, pinidx, g_heads[size_t(net)]});
  } catch (const std::bad_alloc &) {
    return -1;
  }
  g_heads[size_t(net)] = static_cast<int>(g_pins.size()) - 1;
  return 0;
}

int led_buildpinchains(int exclevel) {
  try {
    // Head indices follow the net table of this moment, so a changed net table calls for a new
    // rebuild.
    g_pins.clear();
    g_heads.assign(size_t(ldm_net.nnets), -1);
    g_partseen.assign(size_t(ldm_net.nparts), 0);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  g_exclevel = exclevel;
  const bool group = led_st().grouptransform != 0;
  bool inparts = false;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    LdmEntry *e = ldm_entry(n->POOL);
    bool part = e && e->TYP == LDM_ITEM_NREF;
    if (!part) {
      // Nodes ahead of the first part are skipped, while the first one after the parts ends the
      // walk.
      if (inparts) break;
      continue;
    }
    inparts = true;
    if (group && (n->flags & LDM_NODE_GROUP)) continue;
    g_curpart = -1;
    if (ldm_scanelem(n, 0, 0, 0, 0, 1, led_scanpinchain, nullptr, nullptr, nullptr, nullptr,
                     nullptr, exclevel != LDM_LAYER_NONE ? pinfilter : nullptr) != 0)
      return -1;
  }
  return 0;
}

std::vector<GeoPoint> led_pinchain(int net) {
  std::vector<GeoPoint> out;
  if (net < 0 || size_t(net) >= g_heads.size()) return out;
  for (int i = g_heads[size_t(net)]; i >= 0; i = g_pins[size_t(i)].prev)
    out.push_back(GeoPoint{float(g_pins[size_t(i)].x), float(g_pins[size_t(i)].y), 0});
  return out;
}

int led_netcorners(LdmLine *path, const GeoPoint *points, int /*layer*/, int /*marker*/,
                   int *level) {
  if (level && *level == g_near.excl && g_near.excl != LDM_LAYER_NONE) return 0;
  // A path's own net number takes precedence over that of its level; the comparison uses numbers,
  // not table indices.
  int net = path->TREE >= 0 ? path->TREE : levelnet(level);
  if (net != g_cornernet) return 0;
  for (int i = 0; i < path->PN; ++i)
    if (points[i].type == 0) led_nearpoint(points[i].x, points[i].y);
  return 0;
}

int led_nearconn(int net, double x, double y, int exclevel, double *nx, double *ny, int *number,
                 double *margin, int *count) {
  if (net < 0 || net >= ldm_net.nnets) return 0;
  led_nearpointreset(x, y, exclevel);
  // Guards against chains not built yet or built for a smaller net table.
  if (size_t(net) < g_heads.size())
    for (int i = g_heads[size_t(net)]; i >= 0; i = g_pins[size_t(i)].prev)
      led_nearpoint(g_pins[size_t(i)].x, g_pins[size_t(i)].y);
  const LedState &s = led_st();
  if (s.cornersearch) {
    // The callbacks read the net and the excluded level from these globals, so both are set before
    // the first scan.
    g_cornernet = ldm_net.nets[net].NUMBER;
    g_exclevel = exclevel;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      if (s.grouptransform && (n->flags & LDM_NODE_GROUP)) continue;
      if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, nullptr, led_netcorners, nullptr, nullptr,
                       nullptr, exclevel != LDM_LAYER_NONE ? pinfilter : nullptr) != 0)
        return -1;
    }
  }
  *count = g_near.count;
  *number = led_nearresult(nx, ny, margin);
  if (g_near.count == 0) *number = -1;
  return 0;
}

std::vector<LedConnPin> &led_connpins() { return g_conn; }

int led_collectpin(LdmMacro *macro, int /*index*/, int /*marker*/, const char *refname,
                   void *netrec, int * /*level*/) {
  if (macro->CLASS != DDB_CLASS_LAYOUTPADSTACK) return 2;
  auto *pin = static_cast<LdmPin *>(netrec);
  if (!refname || !pin || !pin->NAME[0] || pin->TREE < 0) return 0;
  int net = ldm_findnetnum(pin->TREE);
  if (net >= 0 && !ldm_net.nets[net].VIS) return 0;
  LedConnPin p;
  // The element is scanned at the origin, so the plan position is directly the offset from its
  // placement.
  ldm_scanmacpos(&p.offx, &p.offy, nullptr, nullptr, nullptr);
  // A net missing from the table is kept as -1; its first computation yields state 0 and no line.
  p.net = net;
  int level = 0, colour = 0;
  if (led_findhighl(pin->TREE, &level, &colour, 1) >= 0 && level > 0 && colour > 0)
    p.colour = colour;
  else
    p.colour = led_laycolor(LDM_LAYER_AIRLINES);
  if (p.colour != 0) p.colour |= led_laycolor(LDM_LAYER_HIGHLIGHT);
  try {
    g_conn.push_back(p);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

int led_collectconn(int entry) {
  g_conn.clear();
  g_connstart = 0;
  // A failed scan empties the list, whereas a failed chain rebuild below leaves the collected pins
  // in place.
  if (ldm_scanentry(entry, 0, 0, 0, 0, 1, led_collectpin, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr) != 0) {
    g_conn.clear();
    return -1;
  }
  g_conn.shrink_to_fit();
  if (led_buildpinchains(LDM_LAYER_NONE) != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

int led_nearconnkeys() {
  LedState &s = led_st();
  // Reacts to the press, not to holding: successive states 2, 2, 0, 2 return 1, 0, 0, 1. A further
  // modifier key also clears the mark.
  if ((vis_kbstate() & 0xF) == 2) {
    if (s.ctrlmark) return 0;
    s.ctrlmark = 1;
    s.cornersearch = !s.cornersearch;
    return 1;
  }
  s.ctrlmark = 0;
  return 0;
}

void led_nearconnlines(double x, double y, int limit, int restart, int draw) {
  led_nearconnkeys();
  const LedState &s = led_st();
  const int corners = s.cornersearch;
  size_t n = g_conn.size();
  if (n == 0) return;
  // Work is spread over calls in a ring. With five pins due and limit 2, the first call computes
  // pins 0 and 1 and stores 2, and the next continues with 2 and 3.
  if (restart || g_connstart >= n) g_connstart = 0;
  size_t i = g_connstart;
  int done = 0;
  for (size_t k = 0; k < n; ++k, i = (i + 1) % n) {
    LedConnPin &p = g_conn[i];
    // With no candidate or a single one, moving the pointer cannot change the target, so the pin
    // is settled; new pins have state -1 and pass.
    if ((p.state == 0 || p.state == 1) && !s.cornersearch) continue;
    double px = x + p.offx, py = y + p.offy;
    bool again =
        p.state < 2 || s.cornersearch || corners || (s.airlinedisp != 1 && movedaway(p, px, py));
    if (!again) continue;
    // Only computed pins count towards the limit; skipped ones are free.
    if (!restart && done >= limit) {
      g_connstart = i;
      return;
    }
    compute(p, px, py, LDM_LAYER_NONE, draw);
    ++done;
  }
  g_connstart = i;
}

void led_nearconntrace(LedConnPin *p, double x, double y, int draw) {
  led_nearconnkeys();
  const LedState &s = led_st();
  if (ldm_net.nnets <= 0) return;
  if (!s.cornersearch) {
    if (p->state == 0 || p->state == 1) return;
    if (p->state >= 2 && (s.airlinedisp == 1 || !movedaway(*p, x, y))) return;
  }
  // Rebuilt only once a computation is due. The chains are shared, so this replaces those of
  // led_collectconn, and the excluded level stays in effect until the next rebuild.
  if (led_buildpinchains(s.tracelevel) != 0) {
    vis_errnomem();
    return;
  }
  p->net = s.tracenet;
  compute(*p, x, y, s.tracelevel, draw);
}

void led_nearconnline(double x, double y, int colour) {
  g_line.colour = colour;
  led_nearconntrace(&g_line, x, y, 1);
}

void led_nearconnreset() {
  g_conn.clear();
  g_connstart = 0;
  // A fresh record has state -1, which forces a computation at the next call; nothing is drawn
  // here and the pin chains remain.
  g_line = LedConnPin{};
}
