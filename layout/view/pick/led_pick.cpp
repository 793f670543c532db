// Core pick of the layout editor: the walk over the placed items with the element scanner, the
// item callbacks with the preference rule, the candidate list and the chooser.
//
// Scan state (valid during one core pick): pick point, search box and its raster cells, layer
// filter, tolerance, kind, collect flag, best distance so far (starts at the tolerance), the node
// being scanned, the snap position and the facts of the padstack being entered (net, padstack
// name and macro index, pin name and width, largest drill radius and its classes).
//
// Invariant: g_inscan is set exactly while ldm_scanelem of a core pick runs; g_busy counts the
// core picks, pick scans and choosers running. A pick started from a scan callback is a bug
// (asserted); the pointer callbacks ask led_pickbusy() and start nothing meanwhile.
#include "led_pick.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "geo_edge.h"
#include "geo_outline.h"
#include "ldm_box.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_geom.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick_int.h"
#include "led_state.h"
#include "led_view.h"
#include "vis_cmd.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

// One instance, g, carries this state: led_picknearest fills it before the walk and the callbacks
// read and update it, so nothing in it outlives or overlaps a pick.
struct Scan {
  double px = 0, py = 0;  // pick point
  int16_t rx0 = 0, rx1 = 0, ry0 = 0, ry1 = 0;
  // The value -1 lets hits on every layer pass; otherwise it is the layer code a hit must match.
  int layerfilt = -1;
  double tol = 0;
  int kind = 0;
  int collect = 0;
  int slot = 0;  // the single-candidate slot when not collecting
  // Overwritten by take() at each accepted hit and compared only once hasbest() holds, so the
  // first hit has no rival.
  double best = 0;
  LdmNode *node = nullptr;
  double snapx = 0, snapy = 0;
  // Facts of the padstack being entered.
  int pnet = -1;
  const char *pstkname = nullptr;
  int pstkidx = -1;
  const char *pinname = nullptr;
  double pinwidth = -1.0;
  double maxdrill = -1.0;
  int dcl1 = 0, dcl2 = 0;
};

// The callbacks share these file-level objects, so two overlapping picks would overwrite each
// other's pick point, slot and list.
Scan g;
LedPickList g_list;
int g_inscan = 0;
int g_busy = 0;
GeoWork g_work;

// Puts the padstack facts back to "none", so that a padstack entered without a pin record does not
// inherit the pin name, width or net of the one before it.
void resetpin() {
  g.pnet = -1;
  g.pstkname = nullptr;
  g.pstkidx = -1;
  g.pinname = nullptr;
  g.pinwidth = -1.0;
  g.maxdrill = -1.0;
  g.dcl1 = g.dcl2 = 0;
}

LedPickCand fresh() { return led_pickfresh(); }

// The bounds check matters because the list may be empty, for instance after led_freepicklist;
// null then stands for "no slot".
LedPickCand *slotcand() { return g.slot < g_list.count ? g_list.cand[g.slot] : nullptr; }

// Whether slot 0 holds an element (single-candidate mode).
bool hasbest() {
  // False throughout a collecting pick, which makes prefer() and preferdrill() accept each hit and
  // leaves the choice to the chooser.
  const LedPickCand *c = slotcand();
  return !g.collect && c && c->node;
}

// Both bounds are exclusive and come from the element being scanned, so the answer can differ from
// one element to the next.
bool isinner(int c) {
  return c >= 0 && c < LDM_LAYER_SIGNALS && ldm_elem.state.B < c && c < ldm_elem.state.L;
}
bool onpref(int layer) { return layer == led_st().picklayer; }
// Also counts the generic inner code as preferred while the preferred layer is one particular
// inner layer.
bool onprefinner(int layer) {
  return onpref(layer) || (layer == LDM_LAYER_INNER && isinner(led_st().picklayer));
}

// The preference rule: o the hit lies on the preferred layer, t the best does.
bool prefer(bool o, bool t, double d, bool absolute) {
  if (!hasbest()) return true;
  if (t && !o) return false;
  if (o && !t) return true;
  return absolute ? std::fabs(d) <= std::fabs(g.best) : d <= g.best;
}
// Drill holes and origins (layer -1).
bool preferdrill(double d) {
  if (!hasbest()) return true;
  if (onpref(slotcand()->layer)) return false;
  return std::fabs(d) <= std::fabs(g.best);
}

// The layer filter of areas and texts.
bool areafilter(int layer) {
  int f = g.layerfilt;
  if (f == -1 || layer == -1 || layer == f) return true;
  // The generic inner code and a particular inner layer match each other in both directions.
  return (layer == LDM_LAYER_INNER && isinner(f)) || (f == LDM_LAYER_INNER && isinner(layer));
}

// A null level pointer means no level is known and becomes LDM_LAYER_NONE.
int levelof(const int *level) { return level ? *level : LDM_LAYER_NONE; }

// Taking a hit: a new candidate when collecting (null when already listed), else slot 0 made
// fresh. *fail on lack of memory.
LedPickCand *take(int keylayer, const char *keyname, double d, int *fail) {
  LedPickCand *c;
  if (g.collect) {
    if (led_picklisted(g.node, keylayer, keyname)) return nullptr;
    int i = led_collectpicks();
    if (i < 0) {
      *fail = 1;
      return nullptr;
    }
    c = g_list.cand[i];
  } else {
    // led_picknearest has reserved this slot before the walk. Resetting it clears what an earlier,
    // now beaten hit wrote, so a callback may leave fields at their defaults.
    c = slotcand();
    assert(c);
    *c = fresh();
  }
  c->node = g.node;
  c->dist = d;
  g.best = d;
  return c;
}

// Gives the bit of the current scan class in the visibility masks, wrapped to 32 bits: class 3
// gives 8, and class 35 gives 8 as well.
int maskbit() { return 1 << (ldm_scanclass() & 31); }

int scanmirror() {
  double x, y, a;
  int mirror = 0, layoff = 0;
  ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
  return mirror;
}

// Whether and how a polygon counts for the kind: 0 not, 1 area, 2 edge.
int polymeasure(int k, int t, int layer, int marker, int tree) {
  bool copper = t == LDM_POLY_COPPER, power = t == LDM_POLY_POWER;
  switch (k) {
    case LED_PICK_PART:
    case LED_PICK_PIN:
    case LED_PICK_PARTONLY: return copper && marker && tree != -1 ? 1 : 0;
    case LED_PICK_PINPAD:
      return copper && marker && tree != -1 && (led_layerclass(layer) & 2) ? 1 : 0;
    case LED_PICK_VIA: return copper && marker ? 1 : 0;
    // For this kind no type is refused: the six listed ones are hit by their area, the rest by
    // their outline.
    case LED_PICK_POLY: return t == 1 || t == 2 || t == 4 || t == 6 || t == 8 || t == 9 ? 1 : 2;
    case LED_PICK_CONNECT:
      return (copper || power) && ((layer >= 0 && layer <= 1023) || layer == -1 || layer == -6) ? 1
                                                                                                : 0;
    case LED_PICK_AREA: return copper || power ? 1 : 0;
    case LED_PICK_FILL: return t == LDM_POLY_FILL ? 1 : 0;
    case LED_PICK_POWERFILL: return power || t == LDM_POLY_FILL ? 1 : 0;
    default: return 0;
  }
}

// Signed distance of the pick point from a closed outline; 0 with *d, 1 too few points, -1
// lack of memory.
int outlinedist(const GeoPoint *pts, int n, double *d) {
  int r = geo_preppoly(&g_work, pts, n);
  if (r == -2) return -1;
  if (r != 0) return 1;
  *d = geo_pointpolydist(&g_work, g.px, g.py);
  geo_freeedges(&g_work);
  return 0;
}

// Snap position of a connection hit on a path (kind 5).
void pathsnap(const GeoPoint *pts, int n, double *sx, double *sy) {
  double px = vis_pointer.x, py = vis_pointer.y;
  *sx = px, *sy = py;
  int c = led_nearestcorner(pts, n, g.px, g.py, g.tol, nullptr);
  if (c >= 0) {
    *sx = pts[c].x, *sy = pts[c].y;
    return;
  }
  int s = led_nearestseg(pts, n, 0, g.px, g.py, g.tol, 0, nullptr);
  // A following point that is not a corner marks an arc, which the straight-line crossing below
  // cannot handle.
  if (s < 0 || s + 1 >= n || pts[s + 1].type != GEO_PT_CORNER) return;
  double x1 = pts[s].x, y1 = pts[s].y, x2 = pts[s + 1].x, y2 = pts[s + 1].y;
  double dx = x2 - x1, dy = y2 - y1;
  double rx = g.px, ry = g.py;
  // Along an axis the pointer's coordinate counts, kept at the end the pick point lies beyond.
  auto along = [](double pick, double ptr, double a, double b) {
    // With ends 0 and 10, pick 4 and pointer 6 give 6. Pick -1 and pointer 3 give 0, because the
    // pick point lies before the low end while the pointer does not.
    double lo = std::min(a, b), hi = std::max(a, b);
    if (pick < lo && ptr >= lo) return lo;
    if (pick > hi && ptr <= hi) return hi;
    return ptr;
  };
  // The 0.01 limit decides what counts as axis-parallel. Slanted segments keep the pick point
  // itself as the point to project.
  if (std::fabs(dx) > 0.01 && std::fabs(dy) <= 0.01)
    rx = along(g.px, px, x1, x2);
  else if (std::fabs(dx) <= 0.01)
    ry = along(g.py, py, y1, y2);
  // The second line runs through (rx, ry) at right angles to the segment, since (-dy, dx) is
  // perpendicular to (dx, dy). The crossing is therefore the foot of the perpendicular. For a
  // segment from (0,0) to (10,0) and rx = 6 it is (6,0).
  if (geo_linecross(&g_work, x1, y1, x2, y2, rx, ry, rx - dy, ry + dx))
    *sx = g_work.result1.x, *sy = g_work.result1.y;
}

// Whether a path segment's box (grown by half the width) meets the search box.
bool segboxmeets(const GeoPoint *pts, int n, int i, double halfw) {
  double x0, y0, x1, y1;
  // For an arc the next point is its centre, and the box covers the full circle. Start (0,0) with
  // centre (5,0) gives r = 5 and a box of 0..10 by -5..5. That can be too large but does not miss
  // the arc.
  if (i + 1 < n && pts[i + 1].type != GEO_PT_CORNER) {
    double cx = pts[i + 1].x, cy = pts[i + 1].y;
    double r = geo_dist(pts[i].x, pts[i].y, cx, cy);
    x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
  } else {
    // Reads point i + 1 unconditionally, so the caller must keep i + 1 below n.
    x0 = std::min(pts[i].x, pts[i + 1].x), x1 = std::max(pts[i].x, pts[i + 1].x);
    y0 = std::min(pts[i].y, pts[i + 1].y), y1 = std::max(pts[i].y, pts[i + 1].y);
  }
  return x0 - halfw <= g.px + g.tol && x1 + halfw >= g.px - g.tol && y0 - halfw <= g.py + g.tol &&
         y1 + halfw >= g.py - g.tol;
}

// The value -2 means the level cannot be looked up at all, as distinct from a negative entry in
// the map. led_pickpathcb passes it on, led_pickpolycb ignores it.
int levelnet(int level) {
  if (level < 0 || level >= ldm_net.ntrees || !ldm_net.treemap) return -2;
  return ldm_net.treemap[level];
}

// Class 1 gives A, 3 gives C and 26 gives Z. A five-bit class can reach 31, so 27 to 31 print as a
// question mark.
char classletter(int c) {
  if (c == 0) return '-';
  if (c >= 1 && c <= 26) return static_cast<char>('A' + c - 1);
  return '?';
}

// Returns an empty string instead of null, since the result goes straight into a format call.
const char *macroname(int entry) {
  const LdmEntry *e = ldm_entry(entry);
  if (!e || e->TYP != LDM_ITEM_MACRO || !e->data) return "";
  return static_cast<const LdmMacro *>(e->data)->NAME;
}

// Description of a candidate in the chooser's prompt.
std::string describe(const LedPickCand &c, int kind) {
  char buf[LED_MSGMAX + 1] = "";
  const LdmEntry *e = c.node ? ldm_entry(c.node->POOL) : nullptr;
  if (!e || !e->data) return "";
  std::string lay;
  switch (e->TYP) {
    case LDM_ITEM_UREF: {
      const LdmEntry *m = ldm_entry(e->REF);
      const LdmMacro *mac = m && m->data ? static_cast<const LdmMacro *>(m->data) : nullptr;
      if (mac && mac->CLASS == 102) {
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKVIA), mac->NAME);
      } else {
        led_layershort(static_cast<const LdmVia *>(e->data)->LAYOFF, &lay);
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKPAD), mac ? mac->NAME : "", lay.c_str());
      }
      break;
    }
    case LDM_ITEM_NREF: {
      const char *part = static_cast<const LdmRef *>(e->data)->NAME;
      const char *mac = macroname(ldm_ownerpart(c.node->POOL));
      if (kind == LED_PICK_ATTRTEXT) {
        led_layershort(c.layer, &lay);
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKATTR), part, c.rawtext ? c.rawtext : "",
                      lay.c_str());
      } else if (kind == LED_PICK_PIN || kind == LED_PICK_PINPAD) {
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKPIN), part, c.pinname ? c.pinname : "", mac);
      } else {
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKPART), part, mac);
      }
      break;
    }
    case LDM_ITEM_POLY: {
      const LdmPoly *p = static_cast<const LdmPoly *>(e->data);
      led_layershort(c.node->raslayer, &lay);
      const char *type = led_polytypename(p->TYP, 0);
      if (p->TYP == LDM_POLY_POWER || p->TYP == LDM_POLY_FILL || p->TYP == LDM_POLY_SPLITPOWER) {
        // The net comes from the node's own tree, not from the candidate; a negative result prints
        // as a dash.
        int net = ldm_findnetnum(c.node->TREE);
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKPOLYNET), type, lay.c_str(),
                      net >= 0 ? ldm_net.nets[net].NAME : "-");
      } else {
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKPOLY), type, lay.c_str());
      }
      break;
    }
    case LDM_ITEM_LINE:
      led_layershort(c.node->raslayer, &lay);
      std::snprintf(buf, sizeof buf, led_msg(LED_M_PKTRACE), lay.c_str());
      break;
    case LDM_ITEM_TEXT:
      led_layershort(c.node->raslayer, &lay);
      std::snprintf(buf, sizeof buf, led_msg(LED_M_PKTEXT),
                    static_cast<const LdmText *>(e->data)->STR, lay.c_str());
      break;
    case LDM_ITEM_DRILL: {
      int cl = static_cast<const LdmDrill *>(e->data)->CLASS;
      // Bit 0x80 says that a second class sits in bits 8 to 12. CLASS 0x281 gives 1 from the low
      // bits and 2 from the high ones, so A and B are shown.
      if (cl & 0x80)
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKDRILL2), classletter(cl & 31),
                      classletter((cl >> 8) & 31));
      else
        std::snprintf(buf, sizeof buf, led_msg(LED_M_PKDRILL), classletter(cl & 31));
      break;
    }
    default: break;
  }
  return buf;
}

// Whether "picksel_dis" suppresses a candidate's element in the chooser.
bool suppressed(const LdmNode *n) {
  if (!n) return false;
  int mac = ldm_ownerpart(n->POOL);
  if (mac >= 0 && ldm_ruleint(LDM_ROBJ_ENTRY, mac, "picksel_dis", 0, 1) == 1) return true;
  return n->RULEOBJID >= 0 && ldm_ruleint(LDM_ROBJ_ITEM, n->RULEOBJID, "picksel_dis", 0, 1) == 1;
}

// One wait of the chooser: the key that ends it (27 Escape, 13 Return, else the key code).
int choosekey() {
  for (;;) {
    vis_useiactmouse();  // a queued mouse interaction (with its key) may answer
    int r = vis_getinput();
    if (r == VIS_INPUT_CANCEL) return 27;
    if (r & VIS_INPUT_KEY) return vis_cmdin.lastkey;
    if (r & 0x40) {
      led_shellops().viewpopup();
      continue;
    }
    if (r & 0x20) return 27;
    if (r & 0x10) return 13;
  }
}

// Shows candidate i highlighted, waits for a key and takes the highlight back.
int showandwait(int i, int count, int kind) {
  LedPickCand &c = *g_list.cand[i];
  std::string d = describe(c, kind);
  char text[LED_MSGMAX + 1];
  std::snprintf(text, sizeof text, led_msg(LED_M_PKCHOOSE), i + 1, count, d.c_str());
  vis_statmsg(text);
  LedState &s = led_st();
  LdmNode *n = c.node;
  // An element already in the group keeps its flag and its drawing. Without this memory, browsing
  // the candidates would remove it from the user's group.
  bool was = n && (n->flags & LDM_NODE_GROUP);
  if (n && !was) {
    n->flags |= LDM_NODE_GROUP;
    led_redrawflagged(LDM_NODE_GROUP, n);
  }
  // The display flags and the choice marker apply only during the wait and are put back before the
  // highlight is removed.
  int saved = s.idispflags;
  s.idispflags = 2;
  vis_input.pickchoice = 1;
  int key = choosekey();
  s.idispflags = saved;
  vis_input.pickchoice = 0;
  if (n && !was) {
    n->flags &= static_cast<uint8_t>(~LDM_NODE_GROUP);
    led_drawnode(n, 0);
  }
  return key;
}

// Null output pointers are skipped, so callers ask only for what they need. The strings are handed
// out as pointers, and name may point into the candidate's own textcopy, so it lasts only until
// the pick list is freed.
void copyouts(const LedPickCand &c, LdmNode **node, double *ox, double *oy, double *angle,
              int *mirror, double *size, int *textmode, int *drillclass, int *layer, int *net,
              int *level, double *pinwidth, const char **pinname, const char **name,
              const char **rawtext) {
  if (node) *node = c.node;
  if (ox) *ox = c.x;
  if (oy) *oy = c.y;
  if (angle) *angle = c.angle;
  if (mirror) *mirror = c.mirror;
  if (size) *size = c.size;
  if (textmode) *textmode = c.textmode;
  if (drillclass) *drillclass = c.drillclass;
  if (layer) *layer = c.layer;
  if (level) *level = c.level;
  if (pinwidth) *pinwidth = c.pinwidth;
  if (pinname) *pinname = c.pinname;
  if (name) *name = c.name;
  if (rawtext) *rawtext = c.rawtext;
  // Goes through led_pickcandnet, so a via without a net can still report the net named in its
  // fill rule.
  if (net) *net = led_pickcandnet(c);
}

}  // namespace

LedPickList &led_picklist() { return g_list; }

// Turns the aperture into layout units: aperture 8 at zoom 2 gives 4. A zoom of zero or less
// leaves the aperture undivided and avoids the division.
double led_picktol() {
  const LedState &s = led_st();
  return s.zoom > 0 ? s.pickaperture / s.zoom : s.pickaperture;
}

int led_pickbusy() { return g_busy; }

// The position defaults to the pointer, so a hit that sets no snap point reports where the pointer
// was.
LedPickCand led_pickfresh() {
  LedPickCand c;
  c.x = vis_pointer.x, c.y = vis_pointer.y;
  return c;
}

// A count instead of a flag, because the scopes nest: the chooser called from led_picknearest
// raises it to 2, and its return must not clear the outer scope.
LedPickBusy::LedPickBusy() { ++g_busy; }
LedPickBusy::~LedPickBusy() { --g_busy; }

// A net already known wins. Otherwise only a via-type item with a rule object is looked up; a
// missing rule or an unknown net name leaves the candidate's negative value.
int led_pickcandnet(const LedPickCand &c) {
  if (c.net >= 0 || !c.node) return c.net;
  const LdmEntry *e = ldm_entry(c.node->POOL);
  if (!e || e->TYP != LDM_ITEM_UREF || c.node->RULEOBJID < 0) return c.net;
  const char *fill = ldm_rulestr(LDM_ROBJ_ITEM, c.node->RULEOBJID, "viafillnet");
  int n = fill ? ldm_findnet(fill) : -1;
  return n >= 0 ? ldm_net.nets[n].NUMBER : c.net;
}

// Returns the index of a new slot, or -1 on lack of memory. Slots are separate allocations, so
// growing the pointer array does not move existing candidates or invalidate pointers into them.
int led_collectpicks() {
  LedPickList &l = g_list;
  if (l.count == l.cap) {
    int cap = l.cap + 10;
    auto **a = static_cast<LedPickCand **>(std::realloc(l.cand, sizeof(LedPickCand *) * cap));
    if (!a) return -1;
    // Stored at once because realloc may have released the old block. If a candidate allocation
    // then fails, cap keeps its old value and the longer array stays valid.
    l.cand = a;
    for (int i = l.cap; i < cap; i++) a[i] = nullptr;
    for (int i = l.cap; i < cap; i++) {
      a[i] = new (std::nothrow) LedPickCand(fresh());
      if (!a[i]) {
        // Only the slots added in this round are deleted; the earlier candidates stay listed.
        for (int j = l.cap; j < i; j++) delete a[j];
        return -1;
      }
    }
    l.cap = cap;
  }
  return l.count++;
}

void led_freepicklist() {
  LedPickList &l = g_list;
  // Runs to cap, not count, because growing allocates ten candidates at a time and the unused ones
  // must be freed too.
  for (int i = 0; i < l.cap; i++) delete l.cand[i];
  std::free(l.cand);
  l = LedPickList{};
}

// What counts as the same hit depends on the kind: pins by name, parts and vias by element alone,
// other kinds by element and layer, with differing raw texts kept apart. It can also change the
// listed entry, so it is more than a query.
int led_picklisted(const LdmNode *node, int layer, const char *name) {
  int k = g.kind;
  for (int i = 0; i < g_list.count; i++) {
    LedPickCand &c = *g_list.cand[i];
    if (c.node != node) continue;
    if (k == LED_PICK_PIN || k == LED_PICK_PINPAD) {
      // A missing name on either side matches anything, so an unnamed pad is not listed beside a
      // named pin of the same element.
      if (!c.pinname || !name || std::strcmp(c.pinname, name) == 0) return 1;
      continue;
    }
    if (c.rawtext && name && std::strcmp(c.rawtext, name) != 0) continue;
    if (k == LED_PICK_PART || k == LED_PICK_VIA) {
      // The entry follows the latest layer hit until a drill or origin sets -1, which then sticks:
      // hits on layers 1, 2, -1 and 3 leave -1.
      if (c.layer != -1) c.layer = layer;
      return 1;
    }
    if (c.layer == layer) return 1;
  }
  return 0;
}

// ---- Scan callbacks -----------------------------------------------------------------------

int led_pickmacrocb(LdmMacro *macro, int index, int marker, const char *refname, void *netrec,
                    int *level) {
  int k = g.kind;
  bool named = refname && *refname;
  bool enter = false;
  switch (k) {
    case LED_PICK_PART:
    case LED_PICK_PIN:
    case LED_PICK_PARTONLY:
    case LED_PICK_PINPAD: enter = marker || named; break;
    case LED_PICK_VIA: enter = marker || !named; break;
    case LED_PICK_CONNECT: enter = true; break;
    case LED_PICK_ATTRTEXT:
      // Attribute texts are looked for just one level down, so the texts of deeper macros do not
      // appear as this element's own.
      enter = (ldm_elem.cls == 100 && macro->CLASS == 101) ||
              (ldm_elem.cls == 101 && macro->CLASS == 102);
      break;
    default: break;
  }
  if (!enter) return 0;
  bool noted = false;
  if (macro->CLASS == 102) {
    // Must come before the pin record test, so that a padstack without a record is left with empty
    // facts.
    resetpin();
    if (netrec) {
      const LdmPin *pin = static_cast<const LdmPin *>(netrec);
      g.pnet = pin->TREE;
      g.pstkname = macro->NAME;
      g.pstkidx = index;
      g.pinname = named ? refname : nullptr;
      g.pinwidth = pin->RWIDTH > 0 ? pin->RWIDTH : -1.0;
      noted = true;
      if (k == LED_PICK_CONNECT) {
        double a;
        int mirror, layoff;
        // For connections the padstack's origin becomes the snap point. For other kinds snapx and
        // snapy keep the pick point set by led_picknearest.
        ldm_scanmacpos(&g.snapx, &g.snapy, &a, &mirror, &layoff);
      }
    }
  }
  // An unmarked macro can be hit at its origin, but only without a layer filter, since an origin
  // belongs to no layer.
  if ((k == LED_PICK_PART || k == LED_PICK_VIA || k == LED_PICK_PARTONLY) && !marker &&
      g.layerfilt == -1) {
    double mx, my, a;
    int mirror, layoff;
    ldm_scanmacpos(&mx, &my, &a, &mirror, &layoff);
    double d = geo_hypot(g.px - mx, g.py - my);
    if (d <= g.tol && preferdrill(d) && led_laycolor(LDM_LAYER_WORK) != 0) {
      int fail = 0;
      LedPickCand *c = take(-1, nullptr, d, &fail);
      if (fail) return -1;
      if (c) {
        c->layer = -1;
        c->net = noted ? g.pnet : -1;
        c->level = levelof(level);
        c->pinwidth = -1.0;
        c->pinname = nullptr;
      }
    }
  }
  return 1;
}

// Cheap refusals come first, then the measurement, the preference rule and the layer's visibility.
// Only then does take() alter the list. A return of 0 continues the scan and -1 stops it for lack
// of memory.
int led_pickpolycb(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                   int *level) {
  int k = g.kind, t = poly->TYP;
  const LedState &s = led_st();
  // The range test on t protects the array index t - 1. Pin pads bypass this mask, and the colour
  // test below as well, so they can be picked while hidden.
  if (k != LED_PICK_PINPAD && t >= 1 && t <= 9 && !(s.polyclassmask[t - 1] & maskbit())) return 0;
  int measure = polymeasure(k, t, layer, marker, tree);
  if (!measure) return 0;
  double d;
  if (measure == 1) {
    if (!areafilter(layer)) return 0;
    int r = outlinedist(points, poly->PN, &d);
    if (r < 0) return -1;
    if (r > 0 || d > g.tol) return 0;
  } else {
    int i = led_nearestseg(points, poly->PN, t != LDM_POLY_DOCLINE, g.px, g.py,
                           t == LDM_POLY_DOCLINE ? poly->WIDTH / 2 : 0, 0, &d);
    if (i < 0) return 0;
  }
  bool t_ = hasbest() && onprefinner(slotcand()->layer);
  if (!prefer(onprefinner(layer), t_, d, true)) return 0;
  if (k != LED_PICK_PINPAD && led_laycolor(layer) == 0) return 0;
  bool pad = measure == 1 && t == LDM_POLY_COPPER && tree != -1;
  // The pin name serves as the duplicate key, so the pads of one pin on several layers give one
  // candidate.
  const char *key = pad && (k == LED_PICK_PIN || k == LED_PICK_PINPAD) ? g.pinname : nullptr;
  int fail = 0;
  LedPickCand *c = take(layer, key, d, &fail);
  if (fail) return -1;
  if (!c) return 0;
  c->layer = layer;
  c->textmode = 0;
  // A fill hit by its area reports the polygon's own tree, not the one passed in by the scan.
  c->net = (t == LDM_POLY_FILL && measure == 1) ? poly->TREE : tree;
  c->level = levelof(level);
  if (k == LED_PICK_CONNECT && c->net < 0 && c->level >= 0) {
    int n = levelnet(c->level);
    if (n >= 0) c->net = n;
  }
  if (pad) {
    c->pinwidth = tree >= 0 && g.pinname ? g.pinwidth : -1.0;
    c->pinname = g.pinname;
    c->name = g.pstkname;
    // The maximum must restart here, because led_pickmaxdrillcb only ever raises it. The nested
    // scan visits the padstack's drills alone; without any drill the size stays -1.
    g.maxdrill = -1.0;
    g.dcl1 = g.dcl2 = 0;
    if (g.pstkidx >= 0 && ldm_scanentry(g.pstkidx, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                        nullptr, led_pickmaxdrillcb, nullptr, nullptr) != 0)
      return -1;
    c->size = g.maxdrill;
    // A mirrored padstack shows its other side, so the second drill class applies.
    c->drillclass = scanmirror() ? g.dcl2 : g.dcl1;
    c->x = g.snapx, c->y = g.snapy;
  }
  return 0;
}

int led_pickpathcb(LdmLine *path, const GeoPoint *points, int layer, int marker, int *level) {
  (void)marker;
  int k = g.kind;
  // A path stored on the top layer code lies on the top layer: connectable there.
  if (layer == LDM_LAYER_TOP) layer = ldm_elem.state.T;
  if (k == LED_PICK_CONNECT) {
    if (!((layer >= 0 && layer <= 1023) || layer == -1 || layer == -6)) return 0;
  } else if (k != LED_PICK_TRACE) {
    return 0;
  }
  // Stricter than areafilter: a path must match the filter exactly, and the generic inner code
  // gets no special treatment.
  if (!(g.layerfilt == -1 || layer == -1 || layer == g.layerfilt)) return 0;
  if (!(led_st().pathclassmask & maskbit())) return 0;
  int n = path->PN;
  double w = path->WIDTH, best = 0;
  bool found = false;
  for (int i = 0; i + 1 < n; i++) {
    // Starts at corners only, which steps over arc centres. The next test drops an arc whose end
    // point is missing.
    if (points[i].type != GEO_PT_CORNER) continue;
    if (points[i + 1].type != GEO_PT_CORNER && i + 2 >= n) continue;
    // The box test spares the costlier outline construction for segments that cannot be within
    // tolerance.
    if (!segboxmeets(points, n, i, w / 2)) continue;
    const GeoPoint *out;
    int no = 0;
    geo_segoutline(&g_work, points, n, i, w, &out, &no);
    if (no < 3) continue;
    double d;
    int r = outlinedist(out, no, &d);
    if (r < 0) return -1;
    if (r > 0) continue;
    // Compares magnitudes, so that among several segments the one whose outline runs nearest to
    // the pick point decides the path's distance.
    if (!found || std::fabs(d) < std::fabs(best)) best = d, found = true;
  }
  if (!found || best > g.tol) return 0;
  bool t_ = hasbest() && onpref(slotcand()->layer);
  if (!prefer(onpref(layer), t_, best, true)) return 0;
  if (led_laycolor(layer) == 0) return 0;
  int fail = 0;
  LedPickCand *c = take(layer, nullptr, best, &fail);
  if (fail) return -1;
  if (!c) return 0;
  c->layer = ldm_elem.cls == 100 ? layer : path->LAYER;
  c->level = levelof(level);
  c->net = path->TREE;
  if (c->net < 0 && c->level >= 0) {
    int ln = levelnet(c->level);
    // Lets -2 through as well, so the caller can tell that the level had no map entry from an
    // ordinary missing net.
    if (ln >= 0 || ln == -2) c->net = ln;
  }
  c->pinwidth = w;
  c->size = -1.0;
  c->drillclass = 0;
  c->textmode = 0;
  c->pinname = nullptr;
  if (k == LED_PICK_CONNECT) pathsnap(points, n, &c->x, &c->y);
  return 0;
}

// Tests the pick point against the text's box. Parts accept only texts starting with a dollar
// sign, and attribute picks also require 1 in the low four mode bits.
int led_picktextcb(LdmText *text, double x, double y, double angle, int mirror, int layer,
                   double size, const char *shown, int marker) {
  (void)marker;
  int k = g.kind;
  if (!shown || !*shown) return 0;
  bool dollar = text->STR[0] == '$';
  if (k == LED_PICK_PART) {
    if (!dollar) return 0;
  } else if (k == LED_PICK_ATTRTEXT) {
    if (!dollar || (text->MODE & 15) != 1) return 0;
  } else if (k != LED_PICK_TEXT) {
    return 0;
  }
  if (!areafilter(layer)) return 0;
  if (!(led_st().textclassmask & maskbit())) return 0;
  double dx = g.px - x, dy = g.py - y, tx, ty;
  // Turns the pick point back into the text's own axes, so the box can stay unrotated. For class 1
  // an offset of (0,5) becomes (5,0). The quarter turns avoid the rounding of sine and cosine.
  switch (geo_angclass(angle)) {
    case 0: tx = dx, ty = dy; break;
    case 1: tx = dy, ty = -dx; break;
    case 2: tx = -dx, ty = -dy; break;
    case 3: tx = -dy, ty = dx; break;
    default: {
      double c = std::cos(angle), s = std::sin(angle);
      tx = c * dx + s * dy, ty = -s * dx + c * dy;
    }
  }
  double x0, y0, x1, y1;
  // Origin and angle are zero because the pick point has already been moved and turned into this
  // frame.
  ldm_textbox(0, 0, 0, mirror, text->MODE & ~0xE00, size, text->WIDTH, shown, &x0, &y0, &x1, &y1);
  GeoPoint box[4] = {{float(x0), float(y0), 0},
                     {float(x1), float(y0), 0},
                     {float(x1), float(y1), 0},
                     {float(x0), float(y1), 0}};
  double d;
  int r = geo_preppoly(&g_work, box, 4);
  if (r == -2) return -1;
  if (r != 0) return 0;
  d = geo_pointpolydist(&g_work, tx, ty);
  geo_freeedges(&g_work);
  if (d > g.tol) return 0;
  // Added after the tolerance test, so the text still counts as a hit but ranks behind nearer
  // geometry of the part: size 0.5 and distance 0.1 give 48.1.
  if (k == LED_PICK_PART) d += size * 96;
  bool t_ = hasbest() && onpref(slotcand()->layer);
  if (!prefer(onpref(layer), t_, d, false)) return 0;
  if (led_laycolor(layer) == 0) return 0;
  // Parts use -1 for the whole element, and attribute texts use the layer stored in the text, not
  // the one it is shown on.
  int key = k == LED_PICK_PART ? -1 : k == LED_PICK_ATTRTEXT ? text->LAYER : layer;
  int fail = 0;
  LedPickCand *c = take(key, k == LED_PICK_PART ? nullptr : text->STR, d, &fail);
  if (fail) return -1;
  if (!c) return 0;
  c->layer = key;
  c->net = -1;
  c->level = LDM_LAYER_NONE;
  c->pinwidth = -1.0;
  if (k == LED_PICK_ATTRTEXT) c->x = x, c->y = y;
  c->angle = angle;
  c->mirror = k == LED_PICK_ATTRTEXT ? text->MIRROR : mirror;
  c->size = size;
  c->textmode = text->MODE;
  c->drillclass = 0;
  c->pinname = nullptr;
  if (k != LED_PICK_PART) {
    // The shown string is copied into the candidate so that name stays readable after this
    // callback returns; rawtext still points into the layout's text.
    std::snprintf(c->textcopy, sizeof c->textcopy, "%s", shown);
    c->name = c->textcopy;
    c->rawtext = text->STR;
  }
  return 0;
}

int led_pickdrillcb(LdmDrill *drill, double x, double y, int marker, int tree, int *level) {
  (void)marker;
  int k = g.kind;
  if (k != LED_PICK_PART && k != LED_PICK_VIA && k != LED_PICK_CONNECT && k != LED_PICK_PARTONLY)
    return 0;
  if (g.layerfilt != -1 && g.layerfilt != LDM_LAYER_DRILL) return 0;
  int cl = drill->CLASS & 31;
  // In a mirrored placement a two-class drill uses the class in bits 8 to 12.
  if ((drill->CLASS & 0x80) && scanmirror()) cl = (drill->CLASS >> 8) & 31;
  double d = geo_hypot(g.px - x, g.py - y);
  // The whole hole is a target, not just its rim or centre. Both sides are narrowed to float, so a
  // difference in the last double digits does not decide a hit on the limit.
  if (static_cast<float>(d) > static_cast<float>(drill->RAD + g.tol)) return 0;
  if (!preferdrill(d)) return 0;
  // Each drill class has its own display layer code: class 3 is checked as -15.
  if (led_laycolor(-12 - cl) == 0) return 0;
  int fail = 0;
  LedPickCand *c = take(-1, nullptr, d, &fail);
  if (fail) return -1;
  if (!c) return 0;
  c->layer = -1;
  c->net = tree;
  c->level = levelof(level);
  c->pinwidth = k == LED_PICK_CONNECT && tree >= 0 && g.pinname ? g.pinwidth : -1.0;
  c->pinname = nullptr;
  c->x = x, c->y = y;
  if (ldm_elem.cls == 102) {
    c->drillclass = cl;
    c->size = drill->RAD;
  }
  return 0;
}

int led_pickmaxdrillcb(LdmDrill *drill, double x, double y, int marker, int tree, int *level) {
  (void)x, (void)y, (void)marker, (void)tree, (void)level;
  // Starts from -1, so a drill of radius 0 still counts. The strict comparison keeps the classes
  // of the first among equally large drills.
  if (drill->RAD > g.maxdrill) {
    g.maxdrill = drill->RAD;
    g.dcl1 = drill->CLASS & 31;
    g.dcl2 = (drill->CLASS & 0x80) ? (drill->CLASS >> 8) & 31 : g.dcl1;
  }
  return 0;
}

// ---- Core pick ------------------------------------------------------------------------------

int led_picknearest(double x, double y, int layerfilt, int kind, int mode, int groupfilt,
                    double tol, LdmNode **node, double *ox, double *oy, double *angle, int *mirror,
                    double *size, int *textmode, int *drillclass, int *layer, int *net, int *level,
                    double *pinwidth, const char **pinname, const char **name,
                    const char **rawtext) {
  assert(!g_inscan && "pick started from a scan callback");
  LedPickBusy busy;
  LedState &s = led_st();
  g.px = x, g.py = y;
  ldm_rasterbox(x - tol, x + tol, &g.rx0, &g.rx1);
  ldm_rasterbox(y - tol, y + tol, &g.ry0, &g.ry1);
  g.snapx = x, g.snapy = y;
  g.layerfilt = layerfilt;
  g.tol = tol;
  g.kind = kind;
  g.collect = s.pickmode == 1 && mode != 1;
  // Frees the strings handed out by the previous pick too, so callers must have finished with
  // them.
  if (mode != 3 && mode != 4) led_freepicklist();
  if (!g.collect && mode != 4) {
    // Appended behind whatever the list already holds, so in mode 3 the earlier candidates are
    // kept and only this slot is contested.
    int i = led_collectpicks();
    if (i < 0) return -1;
    g.slot = i;
  }
  resetpin();
  g.best = tol;
  if (mode != 4) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      if (groupfilt != -1) {
        int member = (n->flags & LDM_NODE_GROUP) != 0;
        // The value 1 keeps elements outside the group and 0 keeps its members, the reverse of
        // what the numbers suggest.
        if (!((groupfilt == 1 && !member) || (groupfilt == 0 && member))) continue;
      }
      // The raster box first: it lies in the node, the entry type needs the macro table.
      if (!ldm_rastercmp(n->RLX, n->RUX, g.rx0, g.rx1) ||
          !ldm_rastercmp(n->RLY, n->RUY, g.ry0, g.ry1))
        continue;
      const LdmEntry *e = ldm_entry(n->POOL);
      if (!e) continue;
      if ((kind == LED_PICK_PART || kind == LED_PICK_ATTRTEXT || kind == LED_PICK_PARTONLY) &&
          e->TYP != LDM_ITEM_NREF)
        continue;
      if (kind == LED_PICK_VIA && e->TYP != LDM_ITEM_UREF) continue;
      g.node = n;
      g_inscan = 1;
      int r = ldm_scanelem(n, 0, 0, 0, 0, 0, led_pickmacrocb, led_pickpolycb, led_pickpathcb,
                           led_picktextcb, led_pickdrillcb, nullptr, nullptr);
      g_inscan = 0;
      g.node = nullptr;
      if (r != 0) {
        // An aborted scan may have left prepared edges in the work area; they are released before
        // the failure is reported.
        geo_freeedges(&g_work);
        return -1;
      }
    }
  }
  bool any = false;
  // A non-empty list is not proof of a hit: the single slot exists before the walk and keeps a
  // null node if nothing was taken.
  for (int i = 0; i < g_list.count && !any; i++) any = g_list.cand[i]->node != nullptr;
  if (mode == 4) return any ? 1 : 0;
  if (any && (mode == 0 || mode == 1)) {
    int i = led_choosepick(kind);
    if (i >= 0) {
      copyouts(*g_list.cand[i], node, ox, oy, angle, mirror, size, textmode, drillclass, layer, net,
               level, pinwidth, pinname, name, rawtext);
      // The preset serves one pick only; left set, it would steer the next one.
      s.pickpreset = nullptr;
      return 1;
    }
  }
  s.pickpreset = nullptr;
  return 0;
}

// Returns the chosen index or -1. The user is asked only when one candidate, a matching preset or
// a single unsuppressed candidate does not already settle it. A lone candidate is returned even if
// its rule suppresses it.
int led_choosepick(int kind) {
  LedPickBusy busy;
  LedPickList &l = g_list;
  if (l.count <= 0) return -1;
  if (l.count == 1) return 0;
  LdmNode *preset = led_st().pickpreset;
  if (preset) {
    for (int i = 0; i < l.count; i++)
      if (l.cand[i]->node == preset) return i;
    const LdmEntry *e = ldm_entry(preset->POOL);
    // A trace pick whose preset is a via-type element that was not hit gives up here instead of
    // asking about other elements.
    if (kind == LED_PICK_TRACE && e && e->TYP == LDM_ITEM_UREF) return -1;
  }
  int free = -1, nfree = 0;
  for (int i = 0; i < l.count; i++)
    if (!suppressed(l.cand[i]->node)) free = i, ++nfree;
  // With none or several unsuppressed, all candidates are offered, including the suppressed ones.
  if (nfree == 1) return free;
  // Only pointers are reordered, so name pointers into a candidate's textcopy stay valid. Equal
  // distances keep their scan order. The returned index refers to this new order.
  std::stable_sort(l.cand, l.cand + l.count,
                   [](const LedPickCand *a, const LedPickCand *b) { return a->dist < b->dist; });
  double px = vis_pointer.x, py = vis_pointer.y;
  int i = 0, result = -1;
  for (;;) {
    int step = led_choosestep(showandwait(i, l.count, kind), &i, l.count);
    if (step < 0) break;
    if (step > 0) {
      result = i;
      break;
    }
  }
  // Waiting for input can move the pointer, so both the stored position and the mouse return to
  // the place of the pick.
  vis_pointer.x = px, vis_pointer.y = py;
  vis_setmousepos(px, py);
  led_drawgrids();
  return result;
}

// Returns -1 to cancel, 1 to take candidate *i and 0 after moving. Movement wraps: with three
// candidates, minus at 0 goes to 2, and any other key at 2 goes to 0.
int led_choosestep(int key, int *i, int count) {
  assert(count > 0 && *i >= 0 && *i < count);
  if (key == 27) return -1;
  if (key == 10 || key == 13) return 1;
  if (key == '-' || key == '[')
    *i = *i == 0 ? count - 1 : *i - 1;
  else
    *i = *i == count - 1 ? 0 : *i + 1;
  return 0;
}
