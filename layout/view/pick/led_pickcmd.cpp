// Pick commands of the layout editor (wait for a click, pick one element of a kind), their own
// scans over polygons, traces and drill holes, the hit tests on point lists and the element
// tests.
//
// Every waiting command sets the info mode of the wait (led_st().infowait: 1 polygons, fill
// areas and texts, 2 traces, parts, vias, pins and nets; only while the info display is on) and
// the window library's button mode (1 when the pick button switch is set, else 2) for the wait
// and restores both before it returns.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geo_edge.h"
#include "geo_outline.h"
#include "ldm_box.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_input.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_pick_int.h"
#include "led_select.h"
#include "led_state.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// One work area serves every segdist call, so the segment hit tests must not be nested or run side
// by side.
GeoWork g_work;

// The head of the interaction queue: keep flag and mouse buttons (both 0 when empty).
struct Queued {
  int keep = 0, buttons = 0, kind = -1;
};
// The commands call this before they wait, because the entry at the head of the queue may be the
// one that answers the wait, and its keep flag later decides whether a message is shown.
Queued peekqueue() {
  Queued q;
  int kind = -1, use = 0, state = 0;
  if (vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, &state) == 0) {
    q.kind = kind;
    q.keep = use;
    // Only mouse entries carry buttons, in bits 4 to 6 of state: 0x20 gives (0x20 >> 4) & 7 = 2.
    q.buttons = kind == VIS_IACT_MOUSE ? (state >> 4) & 7 : 0;
  }
  return q;
}

// The common prologue: 0 with the pick point at the pointer, -1 when the wait was cancelled.
// infomode 0: the info mode of the wait stays 0.
int waitpick(int infomode, const Queued &q) {
  LedState &s = led_st();
  if (s.infodisplay && infomode) s.infowait = infomode;
  int saved = vis_input.dblrole;
  vis_input.dblrole = s.ul40 != 0 ? 1 : 2;
  int r = led_waitpoint(0, 0);
  // Both settings are put back before the result is looked at, so a cancelled wait leaves them
  // restored too. infowait always returns to 0, not to a saved value.
  s.infowait = 0;
  vis_input.dblrole = saved;
  if (r != LED_IN_POINT) {
    // The message line stays untouched only for a queued entry with the keep flag and no mouse
    // button; a keep entry with buttons still clears it.
    if (!(q.keep && !q.buttons)) vis_clrmsg();
    return -1;
  }
  return 0;
}

// Epilogue of the core pick commands: 0, or -1 with the message.
int corepick(int kind, int groupfilt, const Queued &q, LdmNode **node, double *x, double *y,
             double *angle, int *mirror, double *size, int *textmode, int *layer, int *net,
             const char **pinname, const char **name, const char **rawtext) {
  // Layer filter -1 and mode 0 mean any layer and a fresh list, with the chooser when pick mode is
  // 1. Outs the caller does not want are passed on as null.
  int r = led_picknearest(vis_pointer.x, vis_pointer.y, -1, kind, 0, groupfilt, led_picktol(), node,
                          x, y, angle, mirror, size, textmode, nullptr, layer, net, nullptr,
                          nullptr, pinname, name, rawtext);
  if (r == 1) {
    vis_clrmsg();
    return 0;
  }
  if (r == 0) {
    if (!q.keep) led_msgnopick();
    return -1;
  }
  vis_errnomem();
  return -1;
}

int simplepick(int kind, int groupfilt, int infomode, LdmNode **node) {
  Queued q = peekqueue();
  if (waitpick(infomode, q) != 0) return -1;
  return corepick(kind, groupfilt, q, node, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Takes the filter values of the core pick; a value other than -1, 0 or 1 lets no node through.
bool groupok(const LdmNode *n, int groupfilt) {
  if (groupfilt == -1) return true;
  int member = (n->flags & LDM_NODE_GROUP) != 0;
  return (groupfilt == 1 && !member) || (groupfilt == 0 && member);
}

// Bit of the current element's class in the class masks: class 100 gives 1, class 102 gives 4. The
// & 31 keeps the shift count within an int.
int elembit() { return 1 << ((ldm_elem.cls - 100) & 31); }

// The search box of the pick scans.
struct Search {
  double x, y, tol;
  int16_t rx0, rx1, ry0, ry1;
  // Coarse test on raster boxes in both axes; a node that passes still needs the exact hit test on
  // its points.
  bool meets(const LdmNode *n) const {
    return ldm_rastercmp(n->RLX, n->RUX, rx0, rx1) && ldm_rastercmp(n->RLY, n->RUY, ry0, ry1);
  }
};
// Must be called after the wait, since it takes the pointer position as the pick point. With x =
// 1000 and a tolerance of 50 the raster range is made from 950 to 1050.
Search search() {
  Search s{vis_pointer.x, vis_pointer.y, led_picktol(), 0, 0, 0, 0};
  ldm_rasterbox(s.x - s.tol, s.x + s.tol, &s.rx0, &s.rx1);
  ldm_rasterbox(s.y - s.tol, s.y + s.tol, &s.ry0, &s.ry1);
  return s;
}

// The list of a pick scan: slot 0 unless the pick mode collects. 0 or -1 (memory).
int startlist() {
  // Unless pick mode is 1, slot 0 must exist before the scan: hit() and the visitors of polygons
  // and traces read cand[0] without testing the count. With pick mode 1 the list starts empty and
  // grows with each hit.
  led_freepicklist();
  if (led_st().pickmode != 1 && led_collectpicks() < 0) return -1;
  return 0;
}

// A hit of a pick scan: a new candidate with pick mode 1, else slot 0. Null on lack of memory.
LedPickCand *hit(LdmNode *n, int index, double d, int layer) {
  LedPickCand *c;
  if (led_st().pickmode == 1) {
    int i = led_collectpicks();
    if (i < 0) return nullptr;
    c = led_picklist().cand[i];
  } else {
    // The fresh record wipes whatever an earlier hit left in slot 0, so no field of the replaced
    // candidate survives.
    c = led_picklist().cand[0];
    *c = led_pickfresh();
  }
  c->node = n, c->index = index, c->dist = d, c->layer = layer;
  return c;
}

// The count alone cannot tell whether something was hit, as slot 0 exists from the start outside
// pick mode 1. A null node marks it as unused.
bool anyhit() {
  const LedPickList &l = led_picklist();
  for (int i = 0; i < l.count; i++)
    if (l.cand[i]->node) return true;
  return false;
}

// End of a pick scan: the message, or the choice. Index of the chosen candidate or -1.
int endscan(int kind, const Queued &q) {
  if (!anyhit()) {
    if (!q.keep) led_msgnopick();
    return -1;
  }
  // A choice that is cancelled also gives -1, but without the message for an empty pick.
  int i = led_choosepick(kind);
  vis_clrmsg();
  return i;
}

// Point or segment hit of a polygon or trace: index with *d, -1.
int pointhit(const GeoPoint *p, int n, int type, int closed, double tol, bool inbox, double x,
             double y, double *d) {
  // Which index comes back depends on the path taken: segment tests answer the segment's first
  // point, corner tests the corner itself. A failed test leaves *d unset.
  int i = -1;
  if (inbox) {
    if (type == 1)
      i = led_nearestcorner(p, n, x, y, tol, d);
    else if (type == 2)
      i = led_nearestmid(p, n, closed, x, y, tol, 0, d);
    else
      i = led_nearestseg(p, n, closed, x, y, tol, type == 3, d);
  }
  // Types 1 to 3 fall back to the corners, with tolerance 0 that led_nearestcorner raises to the
  // pick tolerance. So a type 2 pick near the end of a long segment, with the middle out of reach,
  // still answers that corner. Type 0 has no fallback.
  if (i < 0 && type >= 1 && type <= 3) i = led_nearestcorner(p, n, x, y, 0, d);
  return i;
}

// Answers -1 for a missing entry or one without data, so a caller that has matched a type may use
// the entry's data without testing it again.
int entrytyp(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e && e->data ? e->TYP : -1;
}

// Nearest hit tests: one geometry work for all.
int segdist(const GeoPoint *pts, int n, int i, double t, double x, double y, double *d) {
  const GeoPoint *out;
  int no = 0;
  geo_segoutline(&g_work, pts, n, i, t, &out, &no);
  if (no == 0) return 1;
  int r = geo_preppoly(&g_work, out, no);
  if (r == -2) return -1;
  if (r != 0) return 1;
  *d = geo_pointpolydist(&g_work, x, y) + t / 2;
  // The edges belong to the shared work area and are released before the next segment is prepared.
  geo_freeedges(&g_work);
  return 0;
}

// Element tests.
int g_testresult = 0;
// The net that levelonnet compares with. It is passed through a global because the scanner
// callbacks have no argument for it.
int g_testnet = -1;

// Colour 0 counts as not drawn, the same rule the polygon and trace picks use.
int vislayercb(int layer) { return led_laycolor(layer) != 0 ? 1 : 0; }
// Counterpart of elembit for use inside a scan: the class comes from the scanner and is not
// reduced by 100.
int maskbit() { return 1 << (ldm_scanclass() & 31); }
int vispolycb(LdmPoly *p, const GeoPoint *, int, int, int, int *) {
  int t = p->TYP;
  // Types 1 to 9 have a class mask at index t - 1, so type 3 reads polyclassmask[2]. Types outside
  // that range count as visible without a mask, and the range test comes first to keep the index
  // valid.
  if (t < 1 || t > 9 || (led_st().polyclassmask[t - 1] & maskbit())) g_testresult = 1;
  return 0;
}
int vispathcb(LdmLine *, const GeoPoint *, int, int, int *) {
  if (led_st().pathclassmask & maskbit()) g_testresult = 1;
  return 0;
}
int vistextcb(LdmText *, double, double, double, int, int, double, const char *shown, int) {
  // A null or empty string draws nothing and therefore does not make the element visible.
  if (shown && *shown && (led_st().textclassmask & maskbit())) g_testresult = 1;
  return 0;
}
int visdrillcb(LdmDrill *d, double, double, int, int, int *) {
  int cl = d->CLASS & 31;
  double x, y, a;
  int mirror = 0, layoff;
  ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
  // With bit 0x80 set and the macro mirrored, the class is taken from bits 8 to 12 instead of the
  // low five. CLASS 0x0583 gives class 3 unmirrored and 5 mirrored, hence layer codes -15 and -17.
  if ((d->CLASS & 0x80) && mirror) cl = (d->CLASS >> 8) & 31;
  if (led_laycolor(-12 - cl) != 0) g_testresult = 1;
  return 0;
}

// Maps a connectivity level to its net number through treemap. A null, negative or out of range
// level, or a missing map, counts as not on the net.
bool levelonnet(const int *level) {
  return level && *level >= 0 && *level < ldm_net.ntrees && ldm_net.treemap &&
         ldm_net.treemap[*level] == g_testnet;
}
int netpolycb(LdmPoly *, const GeoPoint *, int, int, int, int *level) {
  if (levelonnet(level)) g_testresult = 1;
  return 0;
}
int netpathcb(LdmLine *, const GeoPoint *, int, int, int *level) {
  if (levelonnet(level)) g_testresult = 1;
  return 0;
}
// The return value differs from the other net callbacks: 1 for a pin that is not on the net, 0 for
// a match.
int netpincb(int *level) {
  if (!levelonnet(level)) return 1;
  g_testresult = 1;
  return 0;
}

}  // namespace

// ---- Hit tests --------------------------------------------------------------------------------

int led_nearestsegat(const GeoPoint *pts, int n, int closed, double x, double y, double t,
                     int endpref, double *dist) {
  // A closed list of 4 points has 4 segments, the last running from point 3 back to point 0; an
  // open one has 3.
  int nseg = closed ? n : n - 1, best = -1;
  double bd = 0;
  for (int i = 0; i < nseg; i++) {
    double d;
    if (pts[i].type != GEO_PT_CORNER) {
      double ax = std::fabs(x - pts[i].x), ay = std::fabs(y - pts[i].y);
      if (ax > t || ay > t) continue;
      // The t / 2 puts arc centres on the same scale as segdist, which adds it too. The limit is t
      // per axis, so with t = 10 a centre may score up to 25 and then loses to any segment in
      // reach.
      d = t / 2 + ax + ay;
    } else {
      int r = segdist(pts, n, i, t, x, y, &d);
      if (r < 0) return -2;
      if (r > 0 || d > t) continue;
    }
    // The strict comparison keeps the lower index when two segments are equally near.
    if (best < 0 || d < bd) best = i, bd = d;
  }
  // The switch to the end point needs a corner at both ends. Only the index changes; *dist remains
  // the distance of the segment.
  if (best >= 0 && endpref && pts[best].type == GEO_PT_CORNER) {
    // The modulo takes the closing segment of a closed list back to point 0.
    int next = (best + 1) % n;
    if (pts[next].type == GEO_PT_CORNER &&
        geo_dist(x, y, pts[next].x, pts[next].y) < geo_dist(x, y, pts[best].x, pts[best].y))
      best = next;
  }
  if (best >= 0 && dist) *dist = bd;
  return best;
}

int led_nearestseg(const GeoPoint *pts, int n, int closed, double x, double y, double tol,
                   int endpref, double *dist) {
  // A tolerance of 0 therefore means the pick tolerance; a larger one, such as half a line width,
  // widens the reach.
  int r = led_nearestsegat(pts, n, closed, x, y, std::max(tol, led_picktol()), endpref, dist);
  if (r == -2) {
    vis_errnomem();
    return -1;
  }
  return r;
}

int led_nearestmidat(const GeoPoint *pts, int n, int closed, double x, double y, double t,
                     double *dist) {
  int nseg = closed ? n : n - 1, best = -1;
  double bd = 0;
  for (int i = 0; i < nseg; i++) {
    // Segments that start at an arc centre have no middle to offer and are passed over.
    if (pts[i].type != GEO_PT_CORNER) continue;
    const GeoPoint &b = pts[(i + 1) % n];
    // The sum is formed in double, so adding and halving are not bound to the coordinate type.
    double mx = (double(pts[i].x) + b.x) / 2, my = (double(pts[i].y) + b.y) / 2;
    double ax = std::fabs(x - mx), ay = std::fabs(y - my);
    if (ax > t || ay > t) continue;
    if (best < 0 || ax + ay < bd) best = i, bd = ax + ay;
  }
  if (best >= 0 && dist) *dist = bd;
  return best;
}

int led_nearestmid(const GeoPoint *pts, int n, int closed, double x, double y, double tol,
                   int endpref, double *dist) {
  (void)endpref;
  return led_nearestmidat(pts, n, closed, x, y, std::max(tol, led_picktol()), dist);
}

// Ranks by |dx| + |dy| inside a square of half side t, and the earlier point wins a tie.
int led_nearestcornerat(const GeoPoint *pts, int n, double x, double y, double t, double *dist) {
  int best = -1;
  double bd = 0;
  for (int i = 0; i < n; i++) {
    double ax = std::fabs(x - pts[i].x), ay = std::fabs(y - pts[i].y);
    if (ax > t || ay > t) continue;
    // The surcharge lets a real corner win over an arc centre at a similar distance: with t = 10,
    // a corner at 4 + 4 = 8 beats a centre at 2 + 2 + 5 = 9.
    double d = ax + ay + (pts[i].type != GEO_PT_CORNER ? t / 2 : 0);
    if (best < 0 || d < bd) best = i, bd = d;
  }
  if (best >= 0 && dist) *dist = bd;
  return best;
}

int led_nearestcorner(const GeoPoint *pts, int n, double x, double y, double tol, double *dist) {
  return led_nearestcornerat(pts, n, x, y, std::max(tol, led_picktol()), dist);
}

int led_drillhit(const LdmDrill *drill, double x, double y) {
  return geo_dist(x, y, drill->X, drill->Y) < drill->RAD + led_picktol() ? 1 : 0;
}

// ---- Pick scans -------------------------------------------------------------------------------

// A pick scan: waits for the pick point (infomode of waitpick; waitfail when the wait ends
// without one), offers every live node to visit(node, search), which files its hits through hit()
// and answers false for lack of memory, and lets the user choose among the hits (endscan with
// kind). The chosen candidate, or null (nothing hit, nothing chosen, lack of memory) with *rc
// set to the function result (-1, or waitfail).
template <class Visit>
const LedPickCand *pickscan(int infomode, int waitfail, int kind, int *rc, Visit visit) {
  *rc = -1;
  Queued q = peekqueue();
  if (waitpick(infomode, q) != 0) {
    *rc = waitfail;
    return nullptr;
  }
  // Set only after the wait, so that the pointer callbacks still work while the user aims. The
  // destructor clears it on every return below.
  LedPickBusy busy;
  if (startlist() != 0) {
    vis_errnomem();
    return nullptr;
  }
  Search sr = search();
  // A visitor answers true for a node it skips as well; false stops the scan and is reported as
  // lack of memory.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (!visit(n, sr)) {
      vis_errnomem();
      return nullptr;
    }
  int i = endscan(kind, q);
  if (i < 0) return nullptr;
  *rc = 0;
  // The record belongs to the candidate list and is lost when the next pick starts, so callers
  // copy what they need at once.
  return led_picklist().cand[i];
}

int led_pickpoly(LdmNode **node, int type, int groupfilt) {
  const LedState &s = led_st();
  // Type of the polygon held in slot 0, kept here because the candidate record has no field for
  // it. It is meaningful only once slot 0 has a node.
  int bestkind = 0;
  int rc;
  const LedPickCand *c = pickscan(1, -1, LED_PICK_POLY, &rc, [&](LdmNode *n, const Search &sr) {
    if (!groupok(n, groupfilt) || entrytyp(n) != LDM_ITEM_POLY) return true;
    const LdmPoly *p = static_cast<const LdmPoly *>(ldm_entry(n->POOL)->data);
    int t = p->TYP;
    if (t < 0) return true;
    if (t >= 1 && t <= 9 && !(s.polyclassmask[t - 1] & elembit())) return true;
    if (led_laycolor(p->LAYER) == 0) return true;
    // Only these two types are hit across their drawn width: a WIDTH of 30 gives 15, or the pick
    // tolerance if that is larger. Corner picks drop the width again.
    double tol = t == LDM_POLY_DOCLINE || t == LDM_POLY_SPLITPOWER ? p->WIDTH / 2 : 0;
    if (type == 1) tol = 0;
    double d = 0;
    // A LDM_POLY_DOCLINE polygon is an open line, so its last point is not joined to the first.
    int i = pointhit(p->P, p->PN, type, t != LDM_POLY_DOCLINE, tol, sr.meets(n), sr.x, sr.y, &d);
    if (i < 0) return true;
    bool o = p->LAYER == s.picklayer;
    if (s.pickmode != 1) {
      // Pick mode 2 accepts hits on the preferred layer only.
      if (s.pickmode == 2 && !o) return true;
      const LedPickCand &b = *led_picklist().cand[0];
      if (b.node) {
        bool bo = b.layer == s.picklayer;
        // A hit on the preferred layer replaces one that is on another layer, farther away or a
        // fill. So a fill at distance 2 gives way to a line at 8 on that same layer. A hit on
        // another layer must be nearer than a candidate that is not on the preferred layer either,
        // and must not be a fill itself.
        bool take = o ? (!bo || b.dist > d || bestkind == LDM_POLY_FILL)
                      : (!bo && b.dist > d && t != LDM_POLY_FILL);
        if (!take) return true;
      }
      bestkind = t;
    }
    return hit(n, i, d, p->LAYER) != nullptr;
  });
  if (!c) return rc;
  if (node) *node = c->node;
  return c->index;
}

int led_picktrace(LdmNode **node, int type, int groupfilt) {
  const LedState &s = led_st();
  int rc;
  // A cancelled wait answers -2 here, which lets the caller tell it from -1, nothing picked.
  const LedPickCand *c = pickscan(2, -2, LED_PICK_TRACE, &rc, [&](LdmNode *n, const Search &sr) {
    if (!groupok(n, groupfilt) || entrytyp(n) != LDM_ITEM_LINE) return true;
    const LdmLine *l = static_cast<const LdmLine *>(ldm_entry(n->POOL)->data);
    if (led_laycolor(l->LAYER) == 0 || !(s.pathclassmask & elembit())) return true;
    double d = 0;
    int i = pointhit(l->P, l->PN, type, 0, l->WIDTH / 2, sr.meets(n), sr.x, sr.y, &d);
    if (i < 0) return true;
    bool o = l->LAYER == s.picklayer;
    if (s.pickmode != 1) {
      if (s.pickmode == 2 && !o) return true;
      const LedPickCand &b = *led_picklist().cand[0];
      if (b.node) {
        bool bo = b.layer == s.picklayer;
        // Against a candidate off the preferred layer, any nearer hit wins, and one on the
        // preferred layer wins at any distance. Against a candidate on that layer only a nearer
        // hit on it wins; ties keep the earlier trace.
        if (!((!bo && d < b.dist) || (o && (!bo || b.dist > d)))) return true;
      }
    }
    return hit(n, i, d, l->LAYER) != nullptr;
  });
  if (!c) return rc;
  if (node) *node = c->node;
  return c->index;
}

int led_pickdrill(LdmNode **node, int groupfilt) {
  int rc;
  // Info mode 0 leaves the info display out of this wait, and kind -1 is passed on to the chooser.
  const LedPickCand *c = pickscan(0, -1, -1, &rc, [&](LdmNode *n, const Search &sr) {
    if (!groupok(n, groupfilt) || entrytyp(n) != LDM_ITEM_DRILL) return true;
    if (!led_drillhit(static_cast<const LdmDrill *>(ldm_entry(n->POOL)->data), sr.x, sr.y))
      return true;
    // There is no comparison by distance: outside pick mode 1 each hit overwrites slot 0, so the
    // last matching node in the live list is the answer.
    return hit(n, -1, 0, -1) != nullptr;
  });
  if (!c) return rc;
  if (node) *node = c->node;
  return 0;
}

// ---- Core pick commands -----------------------------------------------------------------------

int led_pickfillarea(LdmNode **node, int wait) {
  // The queue is looked at even without a wait, since its keep flag still decides whether an empty
  // pick is reported.
  Queued q = peekqueue();
  if (wait && waitpick(1, q) != 0) return -1;
  return corepick(LED_PICK_FILL, -1, q, node, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr);
}

int led_pickarea(LdmNode **node) { return simplepick(LED_PICK_AREA, -1, 0, node); }

int led_pickpart(LdmNode **node, int partflag, int groupfilt) {
  return simplepick(partflag ? LED_PICK_PART : LED_PICK_VIA, groupfilt, 2, node);
}

int led_picktext(LdmNode **node, int groupfilt) {
  return simplepick(LED_PICK_TEXT, groupfilt, 1, node);
}

int led_pickattrtext(LdmNode **node, double *x, double *y, double *angle, int *mirror, double *size,
                     int *textmode, int *layer, const char **shown, const char **stored) {
  Queued q = peekqueue();
  if (waitpick(0, q) != 0) return -1;
  // The displayed string arrives through the core pick's name out and the stored text through
  // rawtext.
  return corepick(LED_PICK_ATTRTEXT, -1, q, node, x, y, angle, mirror, size, textmode, layer,
                  nullptr, nullptr, shown, stored);
}

int led_pickpin(const char **partname, const char **pinname) {
  Queued q = peekqueue();
  if (waitpick(2, q) != 0) return -1;
  LdmNode *n = nullptr;
  const char *pin = nullptr;
  int r = led_picknearest(vis_pointer.x, vis_pointer.y, -1, LED_PICK_PIN, 0, -1, led_picktol(), &n,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, &pin, nullptr, nullptr);
  if (r < 0) {
    vis_errnomem();
    return -1;
  }
  // A hit alone is not enough: without a pin name, or when the node is not a part reference, the
  // pick counts as empty.
  if (r == 1 && pin && n && entrytyp(n) == LDM_ITEM_NREF) {
    vis_clrmsg();
    if (partname) *partname = static_cast<const LdmRef *>(ldm_entry(n->POOL)->data)->NAME;
    if (pinname) *pinname = pin;
    return 0;
  }
  if (!q.keep) led_msgnopick();
  return -1;
}

int led_picknet(int *net) {
  Queued q = peekqueue();
  if (q.kind == VIS_IACT_TEXT && q.keep) {
    // A queued name answers without a wait: any net by name, no "no net" answer.
    int index = -1;
    int r = led_asknet(nullptr, &index, LED_NETQ_NONONE);
    // Results 0 and 3 both count as an answer, but the index must also lie within the net table
    // before it is used.
    if ((r != 0 && r != 3) || index < 0 || index >= ldm_net.nnets) return -1;
    if (net) *net = ldm_net.nets[index].NUMBER;
    return 0;
  }
  if (waitpick(2, q) != 0) return -1;
  vis_clrmsg();
  int n = -1;
  if (net) *net = -1;
  bool nonet = false;
  double x = vis_pointer.x, y = vis_pointer.y, tol = led_picktol();
  LdmNode *node = nullptr;
  const int kinds[] = {LED_PICK_PIN, LED_PICK_CONNECT, LED_PICK_POWERFILL};
  // Tried in this order until one gives a net. Mode 1 takes the single best hit, so the chooser
  // never interrupts the sequence.
  for (int k : kinds) {
    node = nullptr;
    int r =
        led_picknearest(x, y, -1, k, 1, -1, tol, &node, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, &n, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (r < 0) {
      vis_errnomem();
      return -1;
    }
    if (r != 1) continue;
    // A polygon found by the connect pick is passed over without touching *net; areas are left to
    // the last kind.
    if (k == LED_PICK_CONNECT && node && entrytyp(node) == LDM_ITEM_POLY) continue;
    if (net) *net = n;
    // A pin or item without net does not end the search: over a netless pin with a trace on net 12
    // in reach, the result is 12. A power or fill area ends it whatever its net.
    if (n >= 0 || k == LED_PICK_POWERFILL) return 0;
    nonet = true;
  }
  // Something was hit but none of it has a net, which is a valid answer: 0, with a negative number
  // in *net.
  if (nonet) return 0;
  if (!q.keep) led_msgnopick();
  return -1;
}

// ---- Element tests ----------------------------------------------------------------------------

int led_nodevisible(LdmNode *node) {
  // The callbacks only ever set the result to 1, so it has to be cleared before each scan.
  g_testresult = 0;
  int r = ldm_scanelem(node, 0, 0, 0, 0, 0, nullptr, vispolycb, vispathcb, vistextcb, visdrillcb,
                       vislayercb, nullptr);
  return r != 0 ? -1 : g_testresult;
}

int led_nodeonnet(LdmNode *node, int net) {
  g_testresult = 0;
  // Must be set before the scan, as the net callbacks read it.
  g_testnet = net;
  int r = ldm_scanelem(node, 0, 0, 0, 0, 0, nullptr, netpolycb, netpathcb, nullptr, nullptr,
                       nullptr, netpincb);
  return r != 0 ? -1 : g_testresult;
}
