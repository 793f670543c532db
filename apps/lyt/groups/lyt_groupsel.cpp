// Group selection: single picks by kind and mode, selection areas inside or crossing, the reset,
// the anchored-members check, the group message and the erase of the highlighted items.
#include "lyt_groupsel.h"

#include <cstdio>
#include <vector>

#include "geo_edge.h"
#include "geo_poly.h"
#include "ldm_box.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_ask.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_poly.h"
#include "lyt_trace.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// Handed out by reference through lyt_anchoroverride and read on each call of lyt_locked, so a
// change takes effect at once, also in the middle of a loop over items.
int g_override = 0;

// Distances from geo_pointpolydist are negative inside the area, so comparing with this value also
// takes points that lie on the border or less than 0.01 outside it.
constexpr double kTol = 0.01;  // internal units: "inside" and "outside" tolerance of area tests

// Selection modes (popup 168) and kind codes.
enum { SEL_DESELECT = 0, SEL_SELECT = 1, SEL_TOGGLE = 2 };
// K_ALL has neither a prompt row nor a case in pickone, so a single-pick loop with it ends at the
// first round. The area test in passes does accept it.
enum { K_ALL = -1, K_PART = 6, K_POLY = 16, K_TRACE = 17, K_TEXT = 18, K_DRILL = 19 };

// Pick prompts by kind (rows) and mode (toggle, select, deselect).
struct Prompts {
  int kind;
  const char *toggle, *select, *deselect;
};
// The columns run toggle, select, deselect, which is not the order of the mode numbers (0
// deselect, 1 select, 2 toggle). pickprompt therefore chooses the column by name and does not
// index with the mode.
constexpr Prompts kPrompts[] = {
    {K_PART, "Bauteil(e) selektieren/deselektieren!", "Bauteil(e) in die Gruppe selektieren!",
     "Bauteil(e) aus der Gruppe deselektieren!"},
    {K_POLY, "Polygon(e) selektieren/deselektieren!", "Polygon(e) in die Gruppe selektieren!",
     "Polygon(e) aus der Gruppe deselektieren!"},
    {K_TRACE, "Bahnen(en) selektieren/deselektieren!", "Bahnen(en) in die Gruppe selektieren!",
     "Bahnen(en) aus der Gruppe deselektieren!"},
    {K_TEXT, "Text(e) selektieren/deselektieren!", "Text(e) in die Gruppe selektieren!",
     "Text(e) aus der Gruppe deselektieren!"},
    {K_DRILL, "Bohrung(en) selektieren/deselektieren!", "Bohrung(en) in die Gruppe selektieren!",
     "Bohrung(en) aus der Gruppe deselektieren!"},
};

// Status texts of led_groupmsg: single item by kind (selected, deselected), the count forms.
constexpr const char *kViaMsg[2] = {"'%s' deselektiert. Jetzt %d Elemente in Gruppe.",
                                    "'%s' hinzuselektiert. Jetzt %d Elemente in Gruppe."};
// Index 0 is the deselected text and 1 the selected one, matching the flag value `in` that
// led_groupmsg computes. The arguments must stay in the order name, macro name, member count.
constexpr const char *kPartMsg[2] = {"'%s'/'%s' deselektiert. Jetzt %d Elemente in Gruppe.",
                                     "'%s'/'%s' hinzuselektiert. Jetzt %d Elemente in Gruppe."};
constexpr const char *kPolyMsg[2] = {"%s %s deselektiert. Jetzt %d Elemente in Gruppe.",
                                     "%s %s hinzuselektiert. Jetzt %d Elemente in Gruppe."};
constexpr const char *kPathMsg[2] = {"Bahn %s %s deselektiert. Jetzt %d Elemente in Gruppe.",
                                     "Bahn %s %s hinzuselektiert. Jetzt %d Elemente in Gruppe."};
constexpr const char *kTextMsg[2] = {"Text '%s' %s deselektiert. Jetzt %d Elemente in Gruppe.",
                                     "Text '%s' %s hinzuselektiert. Jetzt %d Elemente in Gruppe."};
// Indexed by the selection mode itself, so the order deselect, select, toggle must follow the SEL_
// values. Both numbers are required: first the changed items, then the members.
constexpr const char *kCountMsg[3] = {"%d Elemente deselektiert. Jetzt %d Elemente in Gruppe.",
                                      "%d Elemente hinzuselektiert. Jetzt %d Elemente in Gruppe.",
                                      "%d Elemente bearbeitet. Jetzt %d Elemente in Gruppe."};
constexpr const char *kResetMsg = "Die Gruppe enthaelt kein Element mehr (%d deselektiert).";
constexpr const char *kAnchorAsk = "Verankerte Elemente deselektieren und nicht mitbewegen ?";
constexpr const char *kAnchorDesel = "%d verankerte(s) Element(e) deselektiert!";

// Texts and names come from the data and may be long; snprintf cuts the message at this size
// instead of writing past the buffer.
constexpr int kMsgMax = 400;  // bytes of a formatted status text

const LdmEntry *entryof(const LdmNode *n) { return n ? ldm_entry(n->POOL) : nullptr; }
// An entry without data counts as free. Since passes accepts none but the listed types, inarea can
// use the entry and its data without testing for null again.
int typeof_(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  return e && e->data ? e->TYP : LDM_ITEM_FREE;
}

// Gives an empty string, not null, when the owner is no macro or has no data, so the result can go
// straight into a %s.
const char *macroname(int entry) {
  const LdmEntry *m = ldm_entry(ldm_ownerpart(entry));
  return m && m->TYP == LDM_ITEM_MACRO && m->data ? static_cast<const LdmMacro *>(m->data)->NAME
                                                  : "";
}

// The changes of one selection command: items changed, the last one kept (null in count form),
// directions seen (bit 0 selected, bit 1 deselected).
struct Tally {
  // Counts state changes, not distinct items: an item toggled in and out again within one command
  // adds 2.
  int count = 0;
  LdmNode *last = nullptr;
  // Example: a toggle command that adds two items and removes one ends with 3, and mode() then
  // returns the asked toggle. Additions alone give 1 and are reported as a selection.
  int dirs = 0;
  // The mode the message reports: the asked one when nothing or both directions changed.
  int mode(int asked) const { return dirs == 1 ? SEL_SELECT : dirs == 2 ? SEL_DESELECT : asked; }
};

// Gives node its new state for mode; a member that leaves is erased, a changed item redrawn with
// the group shown highlighted. true when the state changed.
bool setstate(LdmNode *n, int mode, Tally *t) {
  const bool was = (n->flags & LDM_NODE_GROUP) != 0;
  const bool now = mode == SEL_SELECT ? true : mode == SEL_DESELECT ? false : !was;
  // An item already in the wanted state is neither redrawn nor counted. This keeps the message
  // numbers right when an area covers existing members.
  if (now == was) return false;
  // A leaving member is erased while its group flag is still set. The flag changes after that, and
  // the redraw that follows works with the new state.
  if (!now) led_erasenode(n);
  if (now)
    n->flags |= LDM_NODE_GROUP;
  else
    n->flags &= uint8_t(~LDM_NODE_GROUP);
  led_redrawflagged(LDM_NODE_GROUP, n);
  t->count++;
  t->last = n;
  t->dirs |= now ? 1 : 2;
  return true;
}

const char *pickprompt(int kind, int mode) {
  for (const Prompts &p : kPrompts)
    if (p.kind == kind)
      return mode == SEL_TOGGLE ? p.toggle : mode == SEL_SELECT ? p.select : p.deselect;
  // Kinds without a row, such as K_ALL, get an empty prompt, not a null pointer.
  return "";
}

// One pick of the kind with the group filter of mode: the item, or null to end the loop.
LdmNode *pickone(int kind, int mode, int keep) {
  // Select passes 1, deselect 0 and toggle -1 to the pick functions. The via search further down
  // does not use this filter; there setstate drops a via that already has the asked state.
  const int filt = mode == SEL_SELECT ? 1 : mode == SEL_DESELECT ? 0 : -1;
  LdmNode *n = nullptr;
  int r = -1;
  switch (kind) {
    case K_PART: r = led_pickpart(&n, 1, filt); break;
    case K_POLY: r = led_pickpoly(&n, 0, filt); break;
    case K_TEXT: r = led_picktext(&n, filt); break;
    case K_DRILL: r = led_pickdrill(&n, filt); break;
    case K_TRACE:
      r = led_picktrace(&n, 0, filt);
      // The via search runs for exactly -1. Another negative result skips it and reaches the final
      // return, which gives null and so ends the pick loop.
      if (r == -1) {
        // No path: the nearest via under the pointer, whatever its group state.
        n = nullptr;
        // A result of 1 with a node is a hit, 0 means no via near the pointer, and a negative
        // value is reported as lack of memory. The last two return null and end the loop in
        // led_groupsel.
        const int v =
            led_picknearest(vis_pointer.x, vis_pointer.y, -1, LED_PICK_VIA, 1, -1, led_picktol(),
                            &n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (v == 1 && n) {
          vis_clrmsg();
          return n;
        }
        if (v < 0) vis_errnomem();
        // With keep set the missing pick ends the loop without a message.
        if (v == 0 && !keep) led_msgnopick();
        return nullptr;
      }
      break;
    default: return nullptr;
  }
  return r >= 0 ? n : nullptr;
}

// The trace chain through a picked path, each marked item to its new state (count form).
int chainstate(LdmNode *path, int mode, Tally *t) {
  // The coordinates are required by led_markrun but not used here; what counts is the
  // LDM_NODE_EDIT mark it leaves on the items of the run.
  double x = 0, y = 0;
  // Marks may already be set when marking fails, so they are removed before leaving; otherwise the
  // next run would pick them up as its own.
  if (led_markrun(path, 0, &x, &y) != 0) {
    led_clearmarks();
    vis_errnomem();
    return -1;
  }
  // Each marked item is switched by itself. With toggle, a run of five items of which two are
  // members ends with those two out and the other three in. setstate touches just the group bit,
  // so the marks survive the loop.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->flags & LDM_NODE_EDIT) setstate(n, mode, t);
  // Dropping the last item makes led_groupmsg use the count form even if the run consisted of one
  // item.
  t->last = nullptr;
  led_clearmarks();
  return 0;
}

// ---- Selection areas ------------------------------------------------------------------------

// Whether the item passes the visibility filter of scope (0 all, 1 visible only, 2 invisible
// only) and the kind filter.
bool passes(LdmNode *n, int kind, int scope) {
  const int t = typeof_(n);
  bool kindok = false;
  switch (kind) {
    case K_PART: kindok = t == LDM_ITEM_NREF; break;
    case K_POLY: kindok = t == LDM_ITEM_POLY; break;
    case K_TEXT: kindok = t == LDM_ITEM_TEXT; break;
    case K_DRILL: kindok = t == LDM_ITEM_DRILL; break;
    case K_TRACE: {
      // Parameter 33 narrows the trace kind: 1 leaves out the vias, 2 leaves out the paths, other
      // values take both. A missing parameter counts as 0. K_ALL does not look at it.
      const int *f = lyt_intparref(33);
      const int filt = f ? *f : 0;
      kindok = (t == LDM_ITEM_UREF && filt != 1) || (t == LDM_ITEM_LINE && filt != 2);
      break;
    }
    case K_ALL:
      kindok = t == LDM_ITEM_NREF || t == LDM_ITEM_POLY || t == LDM_ITEM_TEXT ||
               t == LDM_ITEM_DRILL || t == LDM_ITEM_UREF || t == LDM_ITEM_LINE;
      break;
    default: break;
  }
  if (!kindok) return false;
  // Polygons that are themselves selection areas are not selectable, whatever kind was asked.
  if (t == LDM_ITEM_POLY && static_cast<const LdmPoly *>(entryof(n)->data)->TYP == LDM_POLY_SELECT)
    return false;
  // A negative result of led_nodevisible fits neither scope 1 nor scope 2, so such an item is left
  // out of both.
  if (scope == 1) return led_nodevisible(n) > 0;
  if (scope == 2) return led_nodevisible(n) == 0;
  return true;
}

// The area test of one item. area: the prepared selection area in work; pts its points.
// 1 taken, 0 not, -1 a failing overlap test.
int inarea(GeoWork *work, const GeoPoint *pts, int npts, LdmNode *n, int crossing) {
  // Expects an item that passes has accepted, since the entry and its data are used without a null
  // test.
  const LdmEntry *e = entryof(n);
  auto pointin = [&](double x, double y) { return geo_pointpolydist(work, x, y) < kTol; };
  // Builds the box as four corner points and tests it against the area. The overlap result is kept
  // first, because preparing the area again is needed in either case.
  auto boxover = [&](double x0, double y0, double x1, double y1) {
    const float fx0 = float(x0), fy0 = float(y0), fx1 = float(x1), fy1 = float(y1);
    const GeoPoint b[4] = {{fx0, fy0, 0}, {fx1, fy0, 0}, {fx1, fy1, 0}, {fx0, fy1, 0}};
    const int r = geo_polyoverlap(work, pts, npts, b, 4);
    // geo_polyoverlap prepares its own edges: the area is prepared again for the next item.
    if (geo_preppoly(work, pts, npts) != 0) return -1;
    return r < 0 ? -1 : r;
  };
  // Tests the points of the list, not the segments between them. A list without points gives 1
  // here, but 0 in anypt.
  auto allpts = [&](const LdmPoint *p, int pn) {
    for (int k = 0; k < pn; ++k)
      if (geo_pointpolydist(work, p[k].x, p[k].y) > kTol) return 0;
    return 1;
  };
  auto anypt = [&](const LdmPoint *p, int pn) {
    for (int k = 0; k < pn; ++k)
      if (geo_pointpolydist(work, p[k].x, p[k].y) <= kTol) return 1;
    return 0;
  };
  switch (e->TYP) {
    case LDM_ITEM_UREF: {
      const auto *v = static_cast<const LdmVia *>(e->data);
      if (!crossing) return pointin(v->X, v->Y);
      double x0, y0, x1, y1;
      // In crossing mode the box of the referred entry, placed and turned like the via, decides. A
      // result of 0 means there is no box, and the test falls back to the single point used by the
      // inside mode.
      const int r = ldm_entrybox(e->REF, v->X, v->Y, v->ANGLE, v->MIRROR, &x0, &y0, &x1, &y1);
      return r < 0 ? -1 : r == 0 ? pointin(v->X, v->Y) : boxover(x0, y0, x1, y1);
    }
    case LDM_ITEM_NREF: {
      const auto *p = static_cast<const LdmRef *>(e->data);
      if (!crossing) return pointin(p->X, p->Y);
      double x0, y0, x1, y1;
      // A part takes its box from ldm_ownerpart, not from the entry's REF as a via does. The
      // fallback to the point is the same.
      const int r =
          ldm_entrybox(ldm_ownerpart(n->POOL), p->X, p->Y, p->ANGLE, p->MIRROR, &x0, &y0, &x1, &y1);
      return r < 0 ? -1 : r == 0 ? pointin(p->X, p->Y) : boxover(x0, y0, x1, y1);
    }
    case LDM_ITEM_TEXT: {
      const auto *t = static_cast<const LdmText *>(e->data);
      if (!crossing) return pointin(t->X, t->Y);
      double x0, y0, x1, y1;
      // A text box has no failure result, so unlike vias and parts there is no fallback to the
      // point.
      ldm_textbox(t->X, t->Y, t->ANGLE, t->MIRROR, t->MODE, t->SIZE, t->WIDTH, t->STR, &x0, &y0,
                  &x1, &y1);
      return boxover(x0, y0, x1, y1);
    }
    case LDM_ITEM_DRILL: {
      const auto *d = static_cast<const LdmDrill *>(e->data);
      // Drill holes are judged by their point in both modes; crossing makes no difference to them.
      return pointin(d->X, d->Y);
    }
    case LDM_ITEM_POLY: {
      const auto *p = static_cast<const LdmPoly *>(e->data);
      return crossing ? anypt(p->P, p->PN) : allpts(p->P, p->PN);
    }
    case LDM_ITEM_LINE: {
      const auto *l = static_cast<const LdmLine *>(e->data);
      return crossing ? anypt(l->P, l->PN) : allpts(l->P, l->PN);
    }
    default: return 0;
  }
}

// Applies one selection area. 0, or -1 after "Zu wenig Speicherplatz!".
int applyarea(LdmNode *area, int kind, int scope, int mode, int crossing, Tally *t) {
  const auto *ap = static_cast<const LdmPoly *>(entryof(area)->data);
  // The points are copied because boxover needs them again for each preparation of the area,
  // throughout the whole pass.
  const std::vector<GeoPoint> pts(ap->P, ap->P + ap->PN);
  GeoWork work;
  // If the area cannot be prepared the loop does not run, but the two release calls and the memory
  // message below still do.
  int rc = geo_preppoly(&work, pts.data(), int(pts.size())) == 0 ? 0 : -1;
  // The loop stops at the first failing test. Items switched before that keep their new state.
  for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next) {
    // The drawn area is itself a live node at this point and must not select itself.
    if (n == area || !passes(n, kind, scope)) continue;
    const int in = inarea(&work, pts.data(), int(pts.size()), n, crossing);
    if (in < 0) rc = -1;
    if (in > 0) setstate(n, mode, t);
  }
  geo_clearpoly(&work.list);
  geo_freeedges(&work);
  if (rc != 0) vis_errnomem();
  return rc;
}

}  // namespace

int &lyt_anchoroverride() { return g_override; }

// A null node counts as not anchored. The anchor flag alone is tested, so the separate fixed flag
// has no influence here.
int lyt_locked(const LdmNode *node) {
  return node && (node->flags & LDM_NODE_GLUED) && !g_override ? 1 : 0;
}

int lyt_groupcount() {
  int c = 0;
  for (const LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->flags & LDM_NODE_GROUP) ++c;
  return c;
}

int led_groupcheck(int query) {
  if (query) {
    for (const LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (n->flags & LDM_NODE_GROUP) return 1;
    return 0;
  }
  // The answer is kept for the rest of the pass, so a group with several anchored members leads to
  // one question.
  int asked = -1;  // -1 not asked, 1 deselect anchored members, 0 keep them
  int movable = 0, deselected = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (!(n->flags & LDM_NODE_GROUP)) continue;
    if (!lyt_locked(n)) {
      movable = 1;
      continue;
    }
    if (asked < 0) {
      const int a = vis_msgboxverifyquit(kAnchorAsk, "");
      // The question comes before the first change, so a cancel leaves the group exactly as it
      // was.
      if (a < 0) return -1;
      asked = a;
    }
    if (asked) {
      led_erasenode(n);
      n->flags &= uint8_t(~LDM_NODE_GROUP);
      led_drawnode(n, 2);
      ++deselected;
    } else {
      // Members kept in spite of their anchor count as movable; led_groupmove then switches the
      // override on so that they really move. Example: three members, two anchored, answer yes:
      // two are deselected and the result is 1.
      movable = 1;
    }
  }
  if (deselected) vis_msgboxf(VIS_BOX_WARNING, kAnchorDesel, "", deselected);
  return movable;
}

int led_groupclearall() {
  int c = 0;
  // Follows the chain of all nodes instead of the live list, so the count can be higher than
  // lyt_groupcount gives. Nothing is redrawn here; led_groupreset erases beforehand.
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall)
    if (n->flags & LDM_NODE_GROUP) {
      n->flags &= uint8_t(~LDM_NODE_GROUP);
      ++c;
    }
  return c;
}

void led_groupmsg(LdmNode *item, int mode, int count) {
  const int members = lyt_groupcount();
  char buf[kMsgMax];
  const LdmEntry *e = count == 1 ? entryof(item) : nullptr;
  // The wording follows the flag the item has now, not the asked mode, so a toggle of one item
  // still says whether it came in or went out.
  const int in = item && (item->flags & LDM_NODE_GROUP) ? 1 : 0;
  switch (e && e->data ? e->TYP : LDM_ITEM_FREE) {
    case LDM_ITEM_UREF:
      std::snprintf(buf, sizeof buf, kViaMsg[in], macroname(item->POOL), members);
      break;
    case LDM_ITEM_NREF:
      std::snprintf(buf, sizeof buf, kPartMsg[in], static_cast<const LdmRef *>(e->data)->NAME,
                    macroname(item->POOL), members);
      break;
    case LDM_ITEM_POLY: {
      const auto *p = static_cast<const LdmPoly *>(e->data);
      std::snprintf(buf, sizeof buf, kPolyMsg[in], led_polytypename(p->TYP, 0),
                    led_layername(p->LAYER), members);
      break;
    }
    case LDM_ITEM_LINE: {
      const auto *l = static_cast<const LdmLine *>(e->data);
      // A path without a known net gives a negative index and is shown as "-", which also keeps
      // the net table from being read at that index.
      const int net = ldm_findnetnum(l->TREE);
      std::snprintf(buf, sizeof buf, kPathMsg[in], net >= 0 ? ldm_net.nets[net].NAME : "-",
                    led_layername(l->LAYER), members);
      break;
    }
    case LDM_ITEM_TEXT: {
      const auto *t = static_cast<const LdmText *>(e->data);
      std::snprintf(buf, sizeof buf, kTextMsg[in], t->STR, led_layername(t->LAYER), members);
      break;
    }
    default: {
      // A mode outside 0 to 2 is treated as toggle, so the index into the three count texts stays
      // valid.
      const int m = mode >= SEL_DESELECT && mode <= SEL_TOGGLE ? mode : SEL_TOGGLE;
      // A single item with an entry of another type still reports by its own flag; without an
      // entry the mode decides.
      std::snprintf(buf, sizeof buf, kCountMsg[e ? in : m], count, members);
      break;
    }
  }
  vis_statmsg(buf);
}

void led_erasemarked() {
  const int mask = led_st().selmask;
  if (!mask) return;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->flags & mask) led_erasenode(n);
}

int led_groupsel() {
  if (led_st().elemclass < 0) return led_msgbadlevel(), 0;
  int use = 0;
  const int keep =
      vis_peekiact(nullptr, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0
          ? use & 1
          : 0;
  int kind = 0, scope = 0, mode = 0;
  if (led_askelemkind(&kind, &scope, 0) != 0) return 0;
  if (led_askselmode(&mode, 1) != 0) return 0;
  // For traces in this command scope 1 means the whole chain through the picked path. In
  // led_grouppoly the same number is the visibility filter.
  const bool chain = kind == K_TRACE && scope == 1;
  Tally t;
  for (;;) {
    vis_prompt(pickprompt(kind, mode));
    LdmNode *n = pickone(kind, mode, keep);
    if (!n) break;
    // A via picked in chain mode is switched alone, since chains start from a path.
    if (chain && typeof_(n) == LDM_ITEM_LINE) {
      if (chainstate(n, mode, &t) != 0) return -1;
    } else {
      setstate(n, mode, &t);
    }
  }
  led_drawgrids();
  led_groupmsg(t.last, t.mode(mode), t.count);
  return 0;
}

int led_grouppoly() {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel(), 0;
  int kind = 0, scope = 0, mode = 0;
  if (led_askelemkind(&kind, &scope, 1) != 0) return 0;
  if (led_askselmode(&mode, 1) != 0) return 0;
  // Drawing and deleting the area changes the element, although a selection is not meant to count
  // as an edit. The flag is noted before and put back on each later way out.
  const int noted = ldm_getmodified();
  s.modifiedsaved = noted;
  led_undocommit();
  // Cleared once before the loop, and read after each drawn area to choose between the inside and
  // the crossing test.
  lyt_polyst().crosssel = 0;
  const int dyn = s.dynlimits;
  Tally t;
  int cont = 1;
  for (bool first = true; cont; first = false) {
    // The first area may leave the workspace; coordinate paste for every area.
    if (first) s.dynlimits = 1;
    lyt_pointmode() = 2;
    // Must be cleared before each drawing: the loop runs again just when led_drawpoly sets it.
    cont = 0;
    LdmNode *area = led_drawpoly(LDM_POLY_SELECT, 0, LDM_LAYER_ORIGIN, -1, -1, nullptr, 0, 0, 0,
                                 LED_PLQ_SELECT, nullptr, &cont);
    lyt_pointmode() = 0;
    s.dynlimits = dyn;
    // Ending without an area gives no group message. Changes made by earlier areas of the same
    // command remain.
    if (!area) {
      ldm_setmodified(noted);
      return 0;
    }
    const int rc = applyarea(area, kind, scope, mode, lyt_polyst().crosssel, &t);
    // The area is removed before the result is examined, so it does not stay in the element when
    // the test failed.
    led_erasenode(area);
    ldm_delnode(area);
    if (rc != 0) {
      ldm_setmodified(noted);
      return -1;
    }
    led_aftercmd();
    led_redrawflagged(LDM_NODE_GROUP, nullptr);
    led_drawgrids();
  }
  ldm_setmodified(noted);
  led_groupmsg(t.last, mode, t.count);
  return 0;
}

int led_groupreset() {
  if (led_st().elemclass < 0) return led_msgbadlevel(), 0;
  // The erase selects items by their flags, so it has to come before led_groupclearall removes the
  // group flag.
  led_erasemarked();
  const int n = led_groupclearall();
  char buf[kMsgMax];
  std::snprintf(buf, sizeof buf, kResetMsg, n);
  vis_statmsg(buf);
  return 0;
}

namespace {

// The handler signature passes three numbers that these commands do not need.
int h_reset(int, int, int) { return led_groupreset(); }
int h_poly(int, int, int) { return led_grouppoly(); }
int h_sel(int, int, int) { return led_groupsel(); }

}  // namespace

void lyt_groupselwire() {
  lyt_sethandler(700, h_reset);
  lyt_sethandler(701, h_poly);
  lyt_sethandler(702, h_sel);
}
