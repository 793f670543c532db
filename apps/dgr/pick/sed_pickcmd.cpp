// The pick commands: wait for a point, pick one element of the kind a command needs there, and
// report "Kein Pickelement gefunden!" when nothing is there (silent when a User Language program
// gave the point).
#include "sed_pickcmd.h"

#include <cstdio>

#include "led_msg.h"
#include "led_pick.h"
#include "sed_elem.h"
#include "sed_input.h"
#include "sed_net.h"
#include "sed_pick.h"
#include "sed_state.h"
#include "sed_table.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// The common frame: the wait (1 when no point was given), then pick() at the cursor point:
// 1 hit, 0 nothing, -1 lack of memory. Answers what ok() makes of a hit, else -1.
template <class Pick, class Ok>
int frame(bool quiet, Pick pick, Ok ok) {
  // Read before the wait, because sed_waitpoint may use up the queued interaction; the miss branch
  // below needs to know whether the point came from the queue.
  bool queued =
      vis_peekiact(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
  if (sed_waitpoint(1) != 0) {
    // A cancelled wait clears the message line only when no further interaction is queued.
    if (!quiet && vis_iactcount() == 0) vis_statmsg("");
    return -1;
  }
  // The pointer is read after the wait, so pick() gets the point just given and not the earlier
  // cursor position.
  int r = pick(vis_pointer.x, vis_pointer.y, sed_picktol());
  if (r < 0) {
    vis_errnomem();
    return -1;
  }
  // A miss is also what a cancelled chooser gives, since the pick functions turn a chosen index of
  // -1 into 0.
  if (r == 0) {
    if (!quiet && !queued) led_msgnopick();
    return -1;
  }
  // ok() runs only after a hit, so it may use what pick() stored. Its result is passed on as it
  // is, which lets callers return an end flag or a corner index.
  if (!quiet) vis_statmsg("");
  return ok();
}

// A negative item names no net, so it gives -1 without a lookup.
int netnumber(int netitem) {
  if (netitem < 0) return -1;
  return sed_netfirstnum(netitem);
}

}  // namespace

// Both steps share n by reference: the pick fills it and the second lambda hands it out, so *node
// stays untouched on a miss or a cancel.
int sed_pickplaced(SedNode **node, int kind, int filter) {
  int type = kind == 1   ? SED_PK_NAMED
             : kind == 2 ? SED_PK_SYMBOL
             : kind == 3 ? SED_PK_LABEL
                         : SED_PK_UNNAMED;
  SedNode *n = nullptr;
  return frame(
      false,
      [&](double x, double y, double t) {
        return sed_pickat(x, y, type, 0, filter, t, &n, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      },
      [&] {
        if (node) *node = n;
        return 0;
      });
}

// *pinname points into the chosen candidate record, so it lasts only until the candidate list is
// freed, as the next pick with a fresh list does. *symname points into the placement's own record.
int sed_pickpin(const char **pinname, const char **symname) {
  SedNode *n = nullptr;
  const char *pin = nullptr;
  return frame(
      false,
      [&](double x, double y, double t) {
        int r = sed_pickat(x, y, SED_PK_PIN, 0, -1, t, &n, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, &pin, nullptr, nullptr);
        // Turns a hit on anything but a named placement into a miss, because the second lambda
        // reads p->name without a null test.
        if (r == 1 && !sed_objrec(n->object, SED_OBJ_NAMEDPLACE)) return 0;
        return r;
      },
      [&] {
        auto *p = static_cast<const SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
        if (pinname) *pinname = pin;
        if (symname) *symname = p->name;
        return 0;
      });
}

// The position, angle, mode, size and flag pointers go straight to sed_pickat, which writes them
// only for a chosen candidate. *text points into the candidate list and ends with it.
int sed_pickplacedtext(SedNode **node, double *x, double *y, double *angle, int *mode, double *size,
                       int *tflags, const char **text, const char **stored) {
  SedNode *n = nullptr;
  const char *shown = nullptr;
  return frame(
      false,
      [&](double px, double py, double t) {
        return sed_pickat(px, py, SED_PK_NAMETEXT, 0, -1, t, &n, x, y, angle, mode, size, tflags,
                          nullptr, nullptr, nullptr, nullptr, nullptr, &shown);
      },
      [&] {
        if (node) *node = n;
        if (text) *text = shown;
        if (stored) {
          const SedPickList &l = sed_picklist();
          *stored = nullptr;
          // The addresses are compared, not the characters: shown is the text buffer of exactly
          // one candidate, so two texts with the same wording are still told apart.
          for (int i = 0; i < l.count; i++)
            if (l.cand[i]->text == shown) *stored = l.cand[i]->textptr;
        }
        return 0;
      });
}

int sed_picktext(SedNode **node, int filter) {
  SedNode *n = nullptr;
  return frame(
      false,
      [&](double x, double y, double t) {
        return sed_pickat(x, y, SED_PK_TEXT, 0, filter, t, &n, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      },
      [&] {
        if (node) *node = n;
        return 0;
      });
}

int sed_pickconsegwait(SedNode **node, int *seg, int endmode, int quiet, int filter) {
  int chosen = -1;
  return frame(
      quiet != 0,
      [&](double x, double y, double t) {
        // List mode 1 lets sed_pickconseg collect several segments for the chooser; mode 0 keeps
        // only the best one.
        int r = sed_pickconseg(x, y, endmode, sed_pickmulti() ? 1 : 0, filter, t);
        // Only a hit goes on to the chooser; 0 and -1 return to the frame unchanged.
        if (r != 1) return r;
        chosen = sed_pickchoose();
        return chosen >= 0 ? 1 : 0;
      },
      [&] {
        // chosen is an index into the global list, so nothing between the pick and this line may
        // free or rebuild that list.
        const SedPickCand &c = *sed_picklist().cand[chosen];
        if (node) *node = c.node;
        if (seg) *seg = c.seg;
        return c.end;
      });
}

int sed_pickpolypt(SedNode **node, int mode, int filter) {
  int chosen = -1;
  return frame(
      false,
      [&](double x, double y, double t) {
        chosen = -1;
        int r = sed_pickpolyat(x, y, mode, filter, t);
        if (r != 1) return r;
        chosen = sed_pickchoose();
        return chosen >= 0 ? 1 : 0;
      },
      [&] {
        const SedPickCand &c = *sed_picklist().cand[chosen];
        if (node) *node = c.node;
        // The index counts segments or corners of the polygon, depending on the mode the pick ran
        // with.
        return c.seg;
      });
}

int sed_pickpolyat(double x, double y, int mode, int filter, double tol) {
  sed_pickfree();
  bool single = !sed_pickmulti();
  // Single mode works on one record made in advance; its seg of -1 means that nothing has been
  // found yet.
  if (single && sed_pickadd() < 0) return -1;
  // Classes 800 to 830 map to bits 0 to 30, so 802 gives 4. Another class gives 0, which hides
  // every polygon whose index is masked.
  int clsbit = sed_elem.cls >= 800 && sed_elem.cls < 831 ? 1 << (sed_elem.cls - 800) : 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    auto *p = static_cast<const SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY));
    if (!p) continue;
    if (filter == 0 && !(n->flags & SED_NODE_GROUP)) continue;
    if (filter == 1 && (n->flags & SED_NODE_GROUP)) continue;
    // Net areas use mask entry 6 whatever their type. Polygons with an index above 6 have no mask
    // entry and are not hidden.
    int idx = p->netarea ? 6 : p->type;
    if (idx <= 6 && !(sed_disp().polymask[idx] & clsbit)) continue;
    double d = 0;
    int hit;
    if (mode == 1) {
      hit = led_nearestcornerat(p->points, p->count, x, y, tol, &d);
    } else if (mode == 2) {
      // Plain and dotted lines are open; for other types the stretch from the last point back to
      // the first counts too.
      int closed = p->type != SED_POLY_LINE && p->type != SED_POLY_DOTLINE;
      hit = led_nearestmidat(p->points, p->count, closed, x, y, tol, &d);
    } else {
      int closed = p->type != SED_POLY_LINE && p->type != SED_POLY_DOTLINE;
      hit = led_nearestsegat(p->points, p->count, closed, x, y, tol, mode == 3 ? 1 : 0, &d);
      if (hit == -2) return -1;
    }
    if (hit < 0) continue;
    SedPickCand *c;
    if (single) {
      c = sed_picklist().cand[0];
      // The test is strict, so at equal distance the polygon earlier in the chain stays, unless
      // the later one is the preferred node.
      if (!(c->seg < 0 || d < c->dist || n == sed_pickst().prefnode)) continue;
    } else {
      int k = sed_pickadd();
      if (k < 0) return -1;
      c = sed_picklist().cand[k];
    }
    c->node = n;
    c->seg = hit;
    c->dist = d;
  }
  const SedPickList &l = sed_picklist();
  // In single mode the list holds a record even without a hit, so the count alone does not prove
  // one; seg must be set too.
  return l.count > 0 && l.cand[0]->seg >= 0 ? 1 : 0;
}

int sed_picknet(int *netitem) {
  int item = SED_NET_UNSET;
  int r = frame(
      false,
      [&](double x, double y, double t) {
        int c = sed_pickconseg(x, y, 0, sed_pickmulti() ? 1 : 0, -1, t);
        if (c < 0) return -1;
        if (c == 1) {
          int i = sed_pickchoose();
          // Cancelling the choice among segments ends the pick here; pins and bus taps at the same
          // point are not tried.
          if (i < 0) return 0;
          item = sed_picklist().cand[i]->netitem;
          return 1;
        }
        // A pin carries the net of its connection point too.
        for (int type : {SED_PK_PIN, SED_PK_BUSTAP}) {
          // List mode 0 frees the segment candidates first. item is written only on a hit, and
          // both a hit and a failure end the loop.
          int h = sed_pickat(x, y, type, 0, -1, t, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, &item, nullptr, nullptr, nullptr);
          if (h != 0) return h;
        }
        return 0;
      },
      [&] { return 0; });
  if (r < 0) return -1;
  // Written before the number is looked up, so the caller gets the net even when it has no number
  // and the result is -1.
  if (netitem) *netitem = item;
  return netnumber(item);
}
