// Follow-up of moved elements: the drag records of the connections at the pins of a moved
// symbol, label or bus tap, their rerouting (sed_dragcon, sed_confollow), and the connection
// points of group moves.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "geo_edge.h"
#include "led_state.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_pick.h"
#include "sed_pintest.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "vis_mbox.h"
#include "vis_prompt.h"

namespace {

// State shared by the walk callbacks, which get no context argument from here. It holds the pins
// of the new placement, the drag records and the index of the old pin being visited. sed_confollow
// clears it on entry and again on each way out, so nothing carries over between two follow-ups.
SedFollowState g_follow;

// The contact area the pin detaching looks at, and the segment end found in it.
struct Contact {
  // The points are in internal units, box below in connection units. sed_pindetachcb owns the copy
  // and frees it before it clears the record.
  GeoPoint *pts = nullptr;
  int count = 0;
  int box[4] = {};
  GeoWork work;
  // Set once geo_preppoly has run, which happens only when a segment end falls into box. It also
  // decides whether geo_freeedges has to be called.
  bool prepared = false;
  SedNode *walked = nullptr;  // node the segment-end walk runs over
  // segments of this line (whichever version of it) up to skipseg are not taken again
  int skiporient = -1, skipfixed = 0, skipseg = -1;
  // Also the stop signal: once it is set, sed_rtsegend ignores further segments and the loop over
  // the figure ends.
  SedNode *hitnode = nullptr;  // the segment found
  int hitseg = -1, hitend = -1;
  const char *pinname = nullptr;  // name filter of sed_openpinpoints
};
Contact g_contact;

// Makes room for one more element, 20 at a time. On failure the old array, its contents and the
// capacity stay as they were, so the caller may still free it normally.
template <typename T>
bool grow(T **arr, int count, int *cap) {
  if (count < *cap) return true;
  T *a = new (std::nothrow) T[*cap + 20];
  if (!a) return false;
  for (int i = 0; i < count; i++) a[i] = (*arr)[i];
  delete[] * arr;
  *arr = a;
  *cap += 20;
  return true;
}

// The borders belong to the box, here and in overlaps, so an end exactly on the edge goes on to
// the exact test.
bool inbox(const int *b, int x, int y) { return b[0] <= x && x <= b[2] && b[1] <= y && y <= b[3]; }
bool overlaps(const int *a, const int *b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// The box of the placement the walk stands at (its macro box placed), widened by the route margin
// in connection units.
void placedbox(const SedMacro *macro, int *b) {
  const SedXform *t = sed_xformtop();
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (t)
    sed_xformbox(t->x, t->y, t->angle, t->mirror, macro->ox, macro->oy, macro->x1, macro->y1,
                 macro->x2, macro->y2, &x1, &y1, &x2, &y2);
  // The margin parameter counts grid steps, hence the multiplication by the grid before the change
  // to connection units.
  double m = sed_ipar(SED_IP_ROUTEMARGIN), gx = led_st().gridx, gy = led_st().gridy;
  // Rounds outward by at least half a unit: a lower bound of 10.2 becomes 9, an upper bound of
  // 10.2 becomes 11. Exact integers widen by one unit.
  b[0] = sed_conint(std::floor((x1 - m * gx) * SED_UNITCON - 0.5));
  b[1] = sed_conint(std::floor((y1 - m * gy) * SED_UNITCON - 0.5));
  b[2] = sed_conint(std::ceil((x2 + m * gx) * SED_UNITCON + 0.5));
  b[3] = sed_conint(std::ceil((y2 + m * gy) * SED_UNITCON + 0.5));
}

// The pin level's position in connection units.
void pinpos(int *x, int *y) {
  const SedXform *t = sed_xformtop();
  *x = t ? sed_tocon(t->x) : 0;
  *y = t ? sed_tocon(t->y) : 0;
}

// Whether a label placement met is excluded by the label filter.
bool filtered(const SedMacro *macro, int filter) {
  // A negative filter lets all labels through. Symbols and markers are not affected by it.
  return macro->cls == SED_CLASS_LABEL && filter >= 0 && sed_scanrefidx() != filter;
}

// Whether the line's segment seg carries a bus tap.
bool hastap(SedNode *node, int seg) {
  SedObject *o = sed_obj(node->object);
  // The step limit ends the walk even if the chain of object indices were to loop.
  for (int t = o ? o->first : -1, steps = 0; t >= 0 && steps <= sed_objcount(); steps++) {
    auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
    if (!tap) break;
    if (tap->seg == seg) return true;
    t = sed_obj(t)->next;
  }
  return false;
}

// Drag records whose anchor is a point where only segment seg of node passes get (x, y).
void reanchor(SedNode *node, int seg, int x, int y) {
  // Has to run while the segment still exists, because it finds the affected anchors by asking
  // which segment passes through them. Without it, records made earlier would start at a point
  // whose segment has just been removed.
  for (int k = 0; k < g_follow.ndrags; k++) {
    SedConDrag &d = g_follow.drags[k];
    SedNode *n = nullptr;
    int s = -1;
    if (sed_conatpoint(d.ancx, d.ancy, 1, &n, &s) == 1 && n == node && s == seg)
      d.ancx = x, d.ancy = y;
  }
}

}  // namespace

SedFollowState &sed_followstate() { return g_follow; }

// Assigning a fresh state also resets counts and capacities, so a second call is harmless and grow
// starts again from nothing.
void sed_followfree() {
  delete[] g_follow.pins;
  delete[] g_follow.drags;
  g_follow = SedFollowState{};
}

// ---- Walk callbacks --------------------------------------------------------------------------

int sed_rtpincollect(SedMacro *macro, int, int, const char *, int *pinnet, int *) {
  // Relies on the walk reaching the symbol or label before its markers: the enclosing placement
  // leaves its box in f.box, and each marker copies it into its own pin record. With firstpinonly
  // set, collection stops after one pin.
  SedFollowState &f = g_follow;
  if (macro->cls == SED_CLASS_SYMBOL || macro->cls == SED_CLASS_LABEL) {
    if (filtered(macro, f.newfilter)) return 0;
    placedbox(macro, f.box);
  } else if (macro->cls == SED_CLASS_MARKER && !(f.firstpinonly && f.npins > 0)) {
    if (!grow(&f.pins, f.npins, &f.cappins)) return -1;
    SedConPin &p = f.pins[f.npins++];
    pinpos(&p.x, &p.y);
    std::copy(f.box, f.box + 4, p.box);
    // A missing or negative net becomes -1, which makes sed_dragcon look up the nets by position
    // instead.
    p.net = pinnet && *pinnet >= 0 ? *pinnet : -1;
  }
  return 2;
}

int sed_rtpincount(SedMacro *macro, int, int, const char *, int *, int *) {
  // Old and new pins are paired purely by visiting order. The index starts at -1, so the first
  // marker yields 0 and matches the first pin stored by sed_rtpincollect.
  if (filtered(macro, g_follow.oldfilter)) return 0;
  if (macro->cls == SED_CLASS_MARKER) g_follow.pinindex++;
  return 2;
}

int sed_rtsegend(SedConLine *line, int seg, int kind, int x1, int y1, int x2, int y2, int, int,
                 int *) {
  Contact &c = g_contact;
  if (kind != 0 || c.hitnode) return 0;
  // Passes over segments that sed_condetach has already reported as staying in place; otherwise
  // the search would find the same one again and never finish.
  if (line && line->orient == c.skiporient && line->fixed == c.skipfixed && seg <= c.skipseg)
    return 0;
  const int ends[2][2] = {{x1, y1}, {x2, y2}};
  for (int e = 0; e < 2; e++) {
    if (!inbox(c.box, ends[e][0], ends[e][1])) continue;
    // The polygon is prepared at the first end inside the box and reused for later ends and later
    // walks over the same contact.
    if (!c.prepared) {
      int r = geo_preppoly(&c.work, c.pts, c.count);
      if (r == -2) return -1;
      c.prepared = true;
    }
    if (geo_pointpolydist(&c.work, ends[e][0] * SED_CONUNIT, ends[e][1] * SED_CONUNIT) <= 0) {
      // Records a single hit only. The caller detaches it, which changes the lines, and then
      // starts a new search.
      c.hitnode = c.walked;
      c.hitseg = seg;
      c.hitend = e;
      return 0;
    }
  }
  return 0;
}

int sed_grppinpoints(SedMacro *macro, int, int, const char *, int *, int *) {
  if (macro->cls != SED_CLASS_MARKER) return 1;
  if (!(sed_scanflags() & SED_NODE_GROUP)) return 0;
  int x, y;
  pinpos(&x, &y);
  // sed_conptadd is given y before x, here and at the other calls in this file. The -1 takes the
  // place where sed_groupconpoints passes a segment's rule.
  if (sed_conatpoint(x, y, 0, nullptr, nullptr) > 0 && sed_conptadd(y, x, -1) != 0) return -1;
  return 0;
}

int sed_extpinpoints(SedMacro *macro, int, int, const char *, int *, int *) {
  if (macro->cls != SED_CLASS_MARKER) return 1;
  if (sed_scanflags() & SED_NODE_GROUP) return 0;
  int x, y;
  pinpos(&x, &y);
  // Unlike sed_grppinpoints, this takes pins outside the group, and only where the mode 0 query
  // finds nothing while mode 1 does find a segment.
  if (sed_conatpoint(x, y, 0, nullptr, nullptr) == 0 &&
      sed_conatpoint(x, y, 1, nullptr, nullptr) > 0 && sed_conptadd(y, x, -1) != 0)
    return -1;
  return 0;
}

int sed_openpinpoints(SedPoly *poly, const GeoPoint *, int, int *net, int, int) {
  // The depth check protects the access to the top stack entry below, from which the pin's name
  // and position are taken.
  if (poly->type != SED_POLY_CONTACT || !net || *net != -2 || sed_walk.depth < 1) return 0;
  const SedXform &t = sed_walk.stack[sed_walk.depth - 1];
  if (g_contact.pinname && (!t.name || std::strcmp(t.name, g_contact.pinname) != 0)) return 0;
  int x = sed_tocon(t.x), y = sed_tocon(t.y);
  if (sed_conatpoint(x, y, 1, nullptr, nullptr) == 0 && sed_conptadd(y, x, -1) != 0) return -1;
  return 0;
}

// ---- Drag records ----------------------------------------------------------------------------

int sed_condetach(SedNode *node, int seg, int end, int pin) {
  // Takes the segment off the pin and, where the path bends freely at its far end, the next
  // segment too. Example: pin (100,50), segment to (60,50), then one to (60,20) gives old
  // (100,50), far (60,50), anchor (60,20). Returns 1 when pin and anchor coincide, 0 for a real
  // gap, -1 on failure.
  SedFollowState &f = g_follow;
  auto *l = node ? static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE)) : nullptr;
  if (!l || seg < 0 || seg >= l->count || pin < 0 || pin >= f.npins) return -1;
  SedConDrag d{};
  d.orient = l->orient;
  d.bus = l->segs[seg].bus;
  d.rule = l->segs[seg].rule;
  d.node = node;
  d.seg = seg;
  d.nextseg = -1;
  int x1, y1, x2, y2;
  sed_consegends(node, seg, &x1, &y1, &x2, &y2);
  int px = end ? x2 : x1, py = end ? y2 : y1, fx = end ? x1 : x2, fy = end ? y1 : y2;
  // Done before the removal, since reanchor must still find this segment at the anchors of earlier
  // records.
  reanchor(node, seg, fx, fy);
  int r;
  bool stayed = false;
  // A bus is cut back only as far as its taps demand. With result 1 the returned cut point becomes
  // the far end; if that is the pin itself, the segment counts as stayed.
  if (d.bus) {
    int cx = px, cy = py;
    r = sed_cutsegtotaps(node, seg, &cx, &cy);
    if (r < 0) return -1;
    if (r == 1) fx = cx, fy = cy, stayed = cx == px && cy == py;
  } else {
    r = sed_delconseg(node, seg, 1, 0, sed_conredraw);
    if (r < 0) return -1;
    // The segment was not removed, so far end and anchor collapse onto the pin and the new route
    // starts there.
    if (r == 1) fx = px, fy = py, stayed = true;
  }
  int ax = fx, ay = fy;
  SedNode *nn = nullptr;
  int ns = -1;
  // The next segment is taken only if it is the sole one at the far end, no contact is reported
  // there and it carries no tap. At a branch, contact or tap the route has to start at that point
  // instead.
  if (!stayed && sed_conatpoint(fx, fy, 1, &nn, &ns) == 1 && nn &&
      sed_pointconnects(fx * SED_CONUNIT, fy * SED_CONUNIT) != 1 && !hastap(nn, ns)) {
    auto *nl = static_cast<SedConLine *>(sed_objrec(nn->object, SED_OBJ_CONLINE));
    int a1, b1, a2, b2;
    sed_consegends(nn, ns, &a1, &b1, &a2, &b2);
    bool atend = (a1 == fx && b1 == fy) || (a2 == fx && b2 == fy);
    // a fixed next segment counts as none: the route starts at the far end
    if (atend && !(nl->segs[ns].flags & SED_SEG_GLUED)) {
      ax = a1 == fx && b1 == fy ? a2 : a1;
      ay = a1 == fx && b1 == fy ? b2 : b1;
      // Earlier records may be anchored on this second segment too, so they move to its other end
      // before it goes.
      reanchor(nn, ns, ax, ay);
      r = sed_delconseg(nn, ns, 1, 0, sed_conredraw);
      if (r < 0) return -1;
      if (r == 0) {
        // sed_dragcon reads bus taps through these pointers after the removal, so the nodes have
        // to outlive the drag records.
        d.nextnode = nn;
        d.nextseg = ns;
      } else {
        // The next segment stayed after all, so the anchor goes back to the bend.
        ax = fx, ay = fy;
      }
    }
  }
  const SedConPin &p = f.pins[pin];
  d.newx = p.x, d.newy = p.y;
  std::copy(p.box, p.box + 4, d.box);
  d.net = p.net;
  d.oldx = px, d.oldy = py;
  d.farx = fx, d.fary = fy;
  d.ancx = ax, d.ancy = ay;
  d.zerolen = px == ax && py == ay ? 1 : 0;
  SedNode *tn = nullptr;
  int tap = -1;
  // Keeps the name of a tap at the anchor, cut to the buffer size. An empty name later rules out
  // sliding the tap.
  int pr = sed_pickbustap(ax, ay, &tn, &tap);
  if (pr < 0) return -1;
  if (pr == 1)
    if (auto *t = static_cast<SedBusTap *>(sed_objrec(tap, SED_OBJ_BUSTAP)))
      std::snprintf(d.tap, sizeof d.tap, "%s", t->name);
  if (!grow(&f.drags, f.ndrags, &f.capdrags)) return -1;
  f.drags[f.ndrags++] = d;
  return d.zerolen;
}

int sed_pindetachcb(SedPoly *poly, const GeoPoint *points, int, int *, int, int) {
  SedFollowState &f = g_follow;
  int k = f.pinindex;
  // A contact before the first marker, or one whose marker has no counterpart among the new pins,
  // is left alone. An old element with more pins than the new one therefore keeps the connections
  // at its surplus pins.
  if (poly->type != SED_POLY_CONTACT || k < 0 || k >= f.npins || (f.firstpinonly && k > 0))
    return 0;
  Contact &c = g_contact;
  auto *pts = new (std::nothrow) GeoPoint[poly->count > 0 ? poly->count : 1];
  if (!pts) return -1;
  std::copy(points, points + poly->count, pts);
  double minx = 0, miny = 0, maxx = 0, maxy = 0;
  for (int i = 0; i < poly->count; i++) {
    if (i == 0 || pts[i].x < minx) minx = pts[i].x;
    if (i == 0 || pts[i].y < miny) miny = pts[i].y;
    if (i == 0 || pts[i].x > maxx) maxx = pts[i].x;
    if (i == 0 || pts[i].y > maxy) maxy = pts[i].y;
  }
  // Clears the skip marks of the previous contact as well; they apply to one contact only.
  c = Contact{};
  c.pts = pts;
  c.count = poly->count;
  c.box[0] = sed_conint(std::floor(minx * SED_UNITCON - 0.5));
  c.box[1] = sed_conint(std::floor(miny * SED_UNITCON - 0.5));
  c.box[2] = sed_conint(std::ceil(maxx * SED_UNITCON + 0.5));
  c.box[3] = sed_conint(std::ceil(maxy * SED_UNITCON + 0.5));
  int result = 0;
  // Searches again from the head after every detachment, as that may alter the lines. Each round
  // either removes a segment or sets the skip marks, and the loop ends when no segment end is left
  // in the contact.
  for (;;) {
    c.hitnode = nullptr;
    for (SedNode *n = sed_fig.head; n && !c.hitnode; n = n->next) {
      if (n->boxok && !overlaps(n->box, c.box)) continue;
      if (!sed_objrec(n->object, SED_OBJ_CONLINE)) continue;
      c.walked = n;
      if (sed_walkobject(n, 0, 0, 0, 0, nullptr, sed_rtsegend, nullptr, nullptr) != 0) {
        result = -1;
        break;
      }
    }
    if (result != 0 || !c.hitnode) break;
    auto *hl = static_cast<SedConLine *>(sed_objrec(c.hitnode->object, SED_OBJ_CONLINE));
    // Saved before the detachment, because the node may show a different version of the line
    // afterwards.
    int horient = hl->orient, hfixed = hl->fixed, hseg = c.hitseg;
    int z = sed_condetach(c.hitnode, c.hitseg, c.hitend, k);
    if (z < 0) {
      result = -1;
      break;
    }
    // a segment that stays in place (fixed, or cut back to a tap on the pin) ends the repetition
    // for its line up to it, whichever version of the line shows it now
    if (z == 1) c.skiporient = horient, c.skipfixed = hfixed, c.skipseg = hseg;
  }
  if (c.prepared) geo_freeedges(&c.work);
  delete[] c.pts;
  c = Contact{};
  return result;
}

// ---- Connection points of group moves ----------------------------------------------------------

int sed_groupconpoints() {
  // Builds the list that sed_confollow later works through. The first pass covers group members:
  // ends of their marked segments and their pins. The second covers pins that stay behind.
  sed_conptfree();
  for (SedNode *n = sed_fig.tail; n; n = n->prev) {
    if (!(n->flags & SED_NODE_GROUP)) continue;
    if (auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE))) {
      for (int i = 0; i < l->count; i++) {
        // A line can belong to the group with only some of its segments, so the node flag alone
        // does not decide.
        if (!(l->segs[i].flags & SED_SEG_GROUP)) continue;
        int e[4];
        sed_consegends(n, i, &e[0], &e[1], &e[2], &e[3]);
        for (int k = 0; k < 4; k += 2)
          if (sed_conatpoint(e[k], e[k + 1], 0, nullptr, nullptr) > 0 &&
              sed_conptadd(e[k + 1], e[k], l->segs[i].rule) != 0)
            return -1;
      }
    }
    if (sed_walkobject(n, 0, 0, 0, 0, sed_grppinpoints, nullptr, nullptr, nullptr) != 0) return -1;
  }
  for (SedNode *n = sed_fig.tail; n; n = n->prev) {
    bool line = sed_objrec(n->object, SED_OBJ_CONLINE) != nullptr;
    bool named = sed_objrec(n->object, SED_OBJ_NAMEDPLACE) != nullptr;
    // Lines are walked even when their node is in the group; sed_extpinpoints drops the group's
    // own pins by the scan flags.
    if (!line && !(named && !(n->flags & SED_NODE_GROUP))) continue;
    if (sed_walkobject(n, 0, 0, 0, 0, sed_extpinpoints, nullptr, nullptr, nullptr) != 0) return -1;
  }
  return 0;
}

int sed_pinconpoints(SedNode *node, const char *pin) {
  sed_conptfree();
  if (!sed_elem.conmode || !node) return 0;
  // The walk callback has no parameter for the name, so it is passed through g_contact and taken
  // back right after the walk. A null name accepts every pin.
  g_contact.pinname = pin;
  int r = sed_walkobject(node, 0, 0, 0, 0, nullptr, nullptr, sed_openpinpoints, nullptr);
  g_contact.pinname = nullptr;
  return r != 0 ? -1 : 0;
}

// ---- Rerouting -------------------------------------------------------------------------------

int sed_dragcon(int reroute, int k, int movedidx, double angle) {
  // Connects the anchor of record k with the new pin position. Returns 0 when connected, 1 when
  // only a dotted line was opened, -1 on failure. A tap at the anchor may slide along its bus;
  // otherwise a route is searched.
  SedFollowState &f = g_follow;
  if (k < 0 || k >= f.ndrags) return -1;
  const SedConDrag d = f.drags[k];
  auto marker = [&] {
    return sed_openconmark(d.ancx * SED_CONUNIT, d.ancy * SED_CONUNIT, d.newx * SED_CONUNIT,
                           d.newy * SED_CONUNIT) == 0
               ? 1
               : -1;
  };
  if (!reroute) return marker();
  SedRouteSearch q;
  q.p1x = d.ancx, q.p1y = d.ancy, q.p2x = d.newx, q.p2y = d.newy;
  // the old path from the anchor to the far end counts while the pin stays on its side
  if (d.ancx != d.farx || d.ancy != d.fary) {
    int o = d.ancx == d.farx ? 1 : 0, fixed = o ? d.ancx : d.ancy;
    int oldc = o ? d.oldx : d.oldy, newc = o ? d.newx : d.newy;
    // With anchor (60,20), far end (60,50) and a pin moved from (100,50) to (100,70), both x
    // values lie right of 60, so the old stretch at x 60 from y 20 to 50 is offered to the search.
    // A pin moved to x 40 would have crossed it.
    if ((oldc < fixed && newc < fixed) || (oldc > fixed && newc > fixed)) {
      q.oldpath = 1;
      q.oldorient = o;
      q.oldfixed = fixed;
      q.oldlo = o ? std::min(d.ancy, d.fary) : std::min(d.ancx, d.farx);
      q.oldhi = o ? std::max(d.ancy, d.fary) : std::max(d.ancx, d.farx);
    }
  }
  // Asked before any segment is added, because a new one ending at the anchor would change the
  // answer needed at the end.
  int freeanc = sed_freeend(d.ancx, d.ancy);
  if (d.net == -1) {
    // The lookups by position below need nets that already reflect the removed segments.
    if (sed_netsync() != 0) return -1;
    q.net1 = sed_connetat(d.ancx, d.ancy);
    q.net2 = sed_connetat(d.newx, d.newy);
  } else {
    q.net1 = q.net2 = d.net;
  }
  bool slid = false;
  // Example: a vertical segment from tap (60,20) to pin (60,50), the pin moved to (80,50). The tap
  // slides to (80,20), and one straight segment from (80,50) replaces the old one.
  if (sed_quarterclass(angle) == 0 && (sed_elem.bustapmode & 1) && d.tap[0]) {
    int dx = d.newx - d.oldx, dy = d.newy - d.oldy;
    // the bus runs across the removed segment: the tap slides by the displacement across it
    int tx = d.orient ? d.ancx + dx : d.ancx, ty = d.orient ? d.ancy : d.ancy + dy;
    int r = sed_bustapedit(d.ancx, d.ancy, tx, ty, d.orient, 0, d.tap);
    if (r < 0) return -1;
    slid = r == 1;
  }
  if (slid) {
    // one straight segment from the new pin to the bus line (or to the anchor on its line)
    int cx = d.orient ? d.newx : d.ancx, cy = d.orient ? d.ancy : d.newy;
    // If the new pin is already in line with the anchor, the segment goes straight to it.
    if (d.newx == d.ancx || d.newy == d.ancy) cx = d.ancx, cy = d.ancy;
    if (sed_conoverlap(d.newx, d.newy, cx, cy, q.net1, q.net2, nullptr) > 0) return marker();
    SedNode *out = nullptr;
    if (sed_addconseg(d.newx, d.newy, cx, cy, d.rule, d.bus, &out, sed_conredraw) != 0) {
      vis_errnomem();
      return -1;
    }
    if (out && !d.zerolen && sed_copytapsrange(out, d.node, d.seg, d.newx, d.newy, cx, cy, 0) != 0)
      return -1;
  } else {
    double m = sed_ipar(SED_IP_ROUTEMARGIN), gx = led_st().gridx, gy = led_st().gridy;
    // With routing bit 4 the search keeps to the pin's own widened box; otherwise the area around
    // the anchor is joined to it.
    if (sed_ipar(SED_IP_ROUTING) & 4) {
      std::copy(d.box, d.box + 4, q.box);
      q.middle = d.orient ? 0 : 1;
    } else {
      q.box[0] = d.ancx - sed_conint(std::floor(m * gx * SED_UNITCON - 0.5));
      q.box[2] = d.ancx + sed_conint(std::ceil(m * gx * SED_UNITCON + 0.5));
      q.box[1] = d.ancy - sed_conint(std::floor(m * gy * SED_UNITCON - 0.5));
      q.box[3] = d.ancy + sed_conint(std::ceil(m * gy * SED_UNITCON + 0.5));
      q.box[0] = std::min(q.box[0], d.box[0]), q.box[1] = std::min(q.box[1], d.box[1]);
      q.box[2] = std::max(q.box[2], d.box[2]), q.box[3] = std::max(q.box[3], d.box[3]);
    }
    // In this mode the search area is cut to the plan's rectangle.
    if (sed_st().boundmode == 0) {
      const SedHeader &h = sed_elem.hdr;
      q.box[0] = std::max(q.box[0], sed_conint(std::floor(h.x1 * SED_UNITCON)));
      q.box[1] = std::max(q.box[1], sed_conint(std::floor(h.y1 * SED_UNITCON)));
      q.box[2] = std::min(q.box[2], sed_conint(std::floor(h.x2 * SED_UNITCON)));
      q.box[3] = std::min(q.box[3], sed_conint(std::floor(h.y2 * SED_UNITCON)));
    }
    q.wide = q.box[3] - q.box[1] <= q.box[2] - q.box[0];
    q.extra = movedidx;
    q.drag = k;
    int r = sed_routesearch(q);
    if (r < 0) {
      vis_errnomem();
      return -1;
    }
    if (r == 1) return marker();
    if (sed_routeadd(q, d.rule, d.bus, nullptr) != 0) return -1;
    if (!d.zerolen) {
      // the removed segments' bus taps come along where the new segments run on their lines
      const int segs[3][4] = {
          {q.p1x, q.p1y, q.ax, q.ay}, {q.ax, q.ay, q.bx, q.by}, {q.bx, q.by, q.p2x, q.p2y}};
      // Coordinate of the removed segment's line: x for a vertical one, y for a horizontal one. A
      // leg of the new route is compared with it, and then with the next segment's line, to find
      // the source of its taps.
      int rfixed = d.orient ? d.oldx : d.oldy;
      for (const auto &sg : segs) {
        if (sg[0] == sg[2] && sg[1] == sg[3]) continue;
        int o = sg[0] == sg[2] ? 1 : 0, fixed = o ? sg[0] : sg[1];
        SedNode *src = nullptr;
        int srcseg = -1;
        if (o == d.orient && fixed == rfixed) {
          src = d.node, srcseg = d.seg;
        } else if (d.nextnode) {
          auto *nl = static_cast<SedConLine *>(sed_objrec(d.nextnode->object, SED_OBJ_CONLINE));
          if (nl && nl->orient == o && nl->fixed == fixed) src = d.nextnode, srcseg = d.nextseg;
        }
        // Works only after sed_routeadd, since the target line is looked up among the existing
        // ones.
        SedNode *dst = src ? sed_conlinefind(o, fixed) : nullptr;
        if (dst && sed_copytapsrange(dst, src, srcseg, sg[0], sg[1], sg[2], sg[3], 0) != 0)
          return -1;
      }
    }
  }
  if (freeanc && sed_stubtidy(d.ancx, d.ancy, d.newx, d.newy, 1) != 0) return -1;
  return 0;
}

int sed_confollow(int reroute, int newidx, int newfilter, int oldidx, int oldfilter,
                  int firstpinonly, double dx, double dy, double angle) {
  SedFollowState &f = g_follow;
  // Leaves the list of connection points alone, because the caller may have filled it for this
  // call. Cleanup releases it together with the drag records on every return.
  sed_followfree();
  struct Cleanup {
    ~Cleanup() {
      sed_followfree();
      sed_conptfree();
    }
  } cleanup;
  f.firstpinonly = firstpinonly;
  f.newfilter = newfilter;
  f.oldfilter = oldfilter;
  // The new pins must be collected first: sed_condetach copies position, box and net from them
  // while the old placement is walked.
  if (newidx >= 0 &&
      sed_walkindex(newidx, 0, 0, 0, 0, sed_rtpincollect, nullptr, nullptr, nullptr) != 0) {
    vis_errnomem();
    return -1;
  }
  f.pinindex = -1;
  if (oldidx >= 0 &&
      sed_walkindex(oldidx, 0, 0, 0, 0, sed_rtpincount, nullptr, sed_pindetachcb, nullptr) != 0) {
    vis_errnomem();
    return -1;
  }
  // No longer needed, as each drag record carries its own copy of the pin data.
  delete[] f.pins;
  f.pins = nullptr;
  f.npins = f.cappins = 0;
  if (newfilter == -1 && sed_netsync() != 0) return -1;
  int unrouted = 0;
  for (int k = 0; k < f.ndrags; k++) {
    int r = sed_dragcon(reroute, k, newidx, angle);
    if (r == 1)
      ++unrouted;
    else if (r != 0)
      return -1;
  }
  SedConPtList &pts = sed_conpts();
  // These points move by (dx, dy), given in internal units. Without rerouting, each one just gets
  // a dotted line and counts as unrouted.
  for (int i = 0; i < pts.count; i++) {
    const SedConPt p = pts.pts[i];
    double x = p.x * SED_CONUNIT, y = p.y * SED_CONUNIT;
    int r = reroute ? sed_routecon(x, y, x + dx, y + dy, 0, -1) : 1;
    if (r < 0) return -1;
    if (r == 1) {
      if (sed_openconmark(x, y, x + dx, y + dy) != 0) return -1;
      ++unrouted;
    }
    // The next point's routing must see the nets as changed by this one; after the last point that
    // is not needed.
    if (reroute && i + 1 < pts.count && sed_netsync() != 0) return -1;
  }
  if (unrouted > 0) {
    if (reroute)
      vis_msgboxf(1, "%d Verbindungen nicht nachgezogen (siehe Punktlinien)!", "", unrouted);
    else
      vis_statmsgf("%d Verbindungen nicht nachgezogen (siehe Punktlinien)!", unrouted);
  }
  return 0;
}

int sed_refollow(int newidx, int newfilter, int oldidx, int oldfilter) {
  // Drops points left from an earlier command, which sed_confollow would otherwise route as well.
  sed_conptfree();
  return sed_confollow(1, newidx, newfilter, oldidx, oldfilter, 1, 0, 0, 0);
}
