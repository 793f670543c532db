// Symbol, label, pin and bus tap placement engines.
#include "sed_placeeng.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "led_ask.h"
#include "led_menu.h"
#include "led_shellcmd.h"
#include "led_state.h"
#include "rtp_ask.h"
#include "sed_abort.h"
#include "sed_ask.h"
#include "sed_attr.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_junction.h"
#include "sed_st.h"
#include "sed_table.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr double kQuarter = M_PI / 2;
// The popups share their lower entries, but 9 and 10 mean something different in each, so
// sed_placesymbol looks at the popup before acting on them.
constexpr int kPopPlain = 104, kPopPlan = 122, kPopTagPin = 123, kPopMacro = 132;
constexpr int kPopTagMode = 124, kPopBusTap = 110;
constexpr const char *kBoundAsk = "Arbeitsbereich ueberschritten. Dynamische Elementgrenzen ?";

// The record fields the popups change, written back into the placement object.
struct Pose {
  double angle;
  int mirror, tagfn;
};

void setpose(int obj, const Pose &p) {
  if (auto *n = static_cast<SedNamedPlace *>(sed_objrec(obj, SED_OBJ_NAMEDPLACE))) {
    n->angle = float(p.angle);
    // A named placement uses just bit 1 of this field for mirroring and keeps the others: 3 with
    // mirroring off becomes 2. The plain placement's field is overwritten whole.
    n->mirror = (n->mirror & ~1) | (p.mirror ? 1 : 0);
    n->tagtype = p.tagfn;
  } else if (auto *pl = static_cast<SedPlace *>(sed_objrec(obj, SED_OBJ_PLACE))) {
    pl->angle = float(p.angle);
    pl->mirror = p.mirror ? 1 : 0;
  }
}

void setpos(int obj, double x, double y) {
  if (auto *n = static_cast<SedNamedPlace *>(sed_objrec(obj, SED_OBJ_NAMEDPLACE))) {
    n->x = float(x), n->y = float(y);
  } else if (auto *pl = static_cast<SedPlace *>(sed_objrec(obj, SED_OBJ_PLACE))) {
    pl->x = float(x), pl->y = float(y);
  }
}

// The placement object of the request at position 0, linked to its macro. -1 on lack of memory.
int newplacement(const SedPlaceReq &r) {
  // The record belongs to the object once sed_objnew succeeds; before that a failure must free it
  // here. The new object is not in the figure list yet, so a caller that gives up has to pass it
  // to dropobject.
  int obj = -1;
  if (r.named) {
    auto *n = static_cast<SedNamedPlace *>(utl_malloc(sizeof(SedNamedPlace)));
    if (n) {
      std::memset(n, 0, sizeof *n);
      n->selmatch = r.selmatch, n->selector = r.selector;
      // Set explicitly, because the cleared record would hold 0 here.
      n->netref = -1;
      utl_copyname(n->name, r.name);
      if ((obj = sed_objnew(n, SED_OBJ_NAMEDPLACE)) < 0) utl_free(n);
    }
  } else {
    auto *p = static_cast<SedPlace *>(utl_malloc(sizeof(SedPlace)));
    if (p) {
      std::memset(p, 0, sizeof *p);
      p->selmatch = r.selmatch, p->selector = r.selector;
      if ((obj = sed_objnew(p, SED_OBJ_PLACE)) < 0) utl_free(p);
    }
  }
  if (obj < 0) return -1;
  sed_obj(obj)->first = r.macro;
  // The placement counts as a user of the macro from now on, matching the link in first.
  sed_obj(r.macro)->refcount++;
  setpose(obj, {r.angle, r.mirror, r.tagfn});
  return obj;
}

// Frees an object that never reached the figure list.
void dropobject(int obj) {
  sed_obj(obj)->refcount = 0;
  sed_objgc();
}

// The placement box at (x, y) inside the element boundary.
bool insidelimits(int macro, const Pose &p, double x, double y) {
  const auto *m = static_cast<const SedMacro *>(sed_objrec(macro, SED_OBJ_MACRO));
  if (!m) return true;
  const double cx[2] = {m->x1, m->x2}, cy[2] = {m->y1, m->y2};
  const SedHeader &h = sed_elem.hdr;
  // Each corner is taken relative to the macro's origin, mirrored in x, then turned. With origin
  // (0,0) and 90 degrees, corner (2,1) lands at (-1,2) from the placement point, or at (-1,-2)
  // when mirrored. A corner exactly on the boundary is inside.
  const double c = std::cos(p.angle), s = std::sin(p.angle);
  for (double bx : cx)
    for (double by : cy) {
      double dx = bx - m->ox, dy = by - m->oy;
      if (p.mirror) dx = -dx;
      const double px = x + dx * c - dy * s, py = y + dx * s + dy * c;
      if (px < h.x1 || px > h.x2 || py < h.y1 || py > h.y2) return false;
    }
  return true;
}

// Exchanges the placement's macro for one of the same class named by the user. 1 exchanged
// (*fromlib set), 0 kept.
int changemacro(int obj, int *fromlib) {
  const int old = sed_objmacro(obj);
  const auto *m = static_cast<const SedMacro *>(sed_objrec(old, SED_OBJ_MACRO));
  if (!m) return 0;
  char name[SED_NAMELEN + 1];
  utl_copyname(name, m->name);
  const int cls = m->cls;
  if (sed_askparname(
          name, cls == SED_CLASS_LABEL ? "Name Labelmakro (%s) ? " : "Name Pinsymbol (%s) ? ") != 0)
    return 0;
  int lib = 0;
  const int nm = sed_macroload(cls, name, &lib);
  if (nm < 0) return 0;
  // The new macro gains its user before the old one loses it, so naming the same macro again
  // leaves its count as it was.
  sed_obj(obj)->first = nm;
  sed_obj(nm)->refcount++;
  sed_obj(old)->refcount--;
  *fromlib = lib;
  return 1;
}

// Bit 2 inverts the standing setting in bit 1: values 1 and 2 mean on, 0 and 3 off. The plan popup
// changes bit 2 alone.
int routingon() {
  const int v = sed_ipar(SED_IP_ROUTING);
  return ((v & 1) != 0) != ((v & 2) != 0);
}

}  // namespace

// Works on a trial object outside the figure list. Each round shows it in the current pose and
// takes either a point or a popup entry, until a position is accepted; then the object gets its
// node. Null means cancelled or failed.
SedNode *sed_placesymbol(SedPlaceReq *r) {
  if (!sed_objrec(r->macro, SED_OBJ_MACRO)) return nullptr;
  int q = led_angquadrant(r->angle);
  const int obj = newplacement(*r);
  if (obj < 0) return vis_errnomem(), nullptr;
  // When an existing placement is moved, its attributes go over to the new object before the input
  // starts.
  if (r->moved >= 0 && sed_copyplcattrs(obj, r->moved, sed_ipar(SED_IP_KEEPTEXT) != 0) != 0) {
    dropobject(obj);
    return vis_errnomem(), nullptr;
  }
  int popup = kPopPlain;
  if (r->plan)
    popup = kPopPlan;
  else if (sed_elem.cls == SED_CLASS_SYMBOL && sed_elem.hdr.macromode != 0 && r->named)
    popup = kPopTagPin;
  else if (r->macrochange)
    popup = kPopMacro;
  // The cancel entry of each popup.
  const int cancel = popup == kPopPlain ? 9 : popup == kPopMacro ? 10 : 11;
  Pose pose{r->angle, r->mirror, r->tagfn};
  const char *angtext = nullptr;
  // Reports a macro exchanged in the popup only. Whether the macro passed in came from a library
  // is the caller's knowledge, and copying that one is the caller's task.
  r->fromlib = 0;
  for (;;) {
    char prompt[400];
    if (angtext)
      std::snprintf(prompt, sizeof prompt, "%s / %s", angtext, r->prompt);
    else
      std::snprintf(prompt, sizeof prompt, "%s", r->prompt);
    vis_statmsg(prompt);
    setpose(obj, pose);
    int res = sed_placepoint(obj, r->x, r->y, r->x, r->y, nullptr, SED_FREECODE);
    bool accept = res == 0;
    if (res != 0) {
      const int a = led_menuinput(popup, 0, 1);
      if (a == LED_MENU_CANCEL || a == cancel) {
        // The trial object is not in the figure, so it is dropped separately before the command is
        // taken back.
        dropobject(obj);
        sed_abortcmd();
        return nullptr;
      }
      switch (a) {
        case SED_PLC_DONE: accept = true; break;
        // A completed jump accepts the new pointer position at once; a failed or cancelled one
        // returns to the input.
        case SED_PLC_JUMPREL: accept = sed_jumprel(r->x, r->y, 0) == 0; break;
        case SED_PLC_JUMPABS: accept = sed_jumpabs(r->x, r->y, 0) == 0; break;
        case SED_PLC_LEFT:
        case SED_PLC_RIGHT:
          // Right is three steps left: from quadrant 0 it gives 3, that is 270 degrees.
          q = (q + (a == SED_PLC_LEFT ? 1 : 3)) % 4;
          pose.angle = q * kQuarter;
          angtext = led_angletext(q);
          break;
        case SED_PLC_ANGLE: {
          double ang = pose.angle;
          if (rtp_askangle(&ang, "Drehwinkel (Deg./(R)ad.) ? ") == 0) {
            // A typed angle is reduced to its quadrant too, so the result is a multiple of 90
            // degrees, and q stays in step for later turns.
            q = led_angquadrant(ang);
            pose.angle = q * kQuarter;
            angtext = nullptr;
          }
          break;
        }
        case SED_PLC_MIRROFF: pose.mirror = 0; break;
        case SED_PLC_MIRRON: pose.mirror = 1; break;
        case 9:
          if (popup == kPopPlan) {
            int &v = sed_ipar(SED_IP_ROUTING);
            // Copies bit 1 into bit 2, so that routingon gives off whatever the standing setting
            // is; entry 10 stores the opposite of bit 1 and gives on.
            v = (v & ~2) | ((v & 1) << 1);
          } else if (popup == kPopTagPin) {
            const int t = led_menuinput(kPopTagMode, pose.tagfn, 0);
            if (t >= 0 && t <= 6) pose.tagfn = t;
          } else if (popup == kPopMacro) {
            changemacro(obj, &r->fromlib);
          }
          break;
        case 10:
          if (popup == kPopPlan) {
            int &v = sed_ipar(SED_IP_ROUTING);
            v = (v & ~2) | ((~v & 1) << 1);
          } else if (popup == kPopTagPin) {
            changemacro(obj, &r->fromlib);
          }
          break;
        default: break;
      }
    }
    setpose(obj, pose);
    if (!accept) continue;
    // Asked only while both boundary settings are off. A refusal goes back to the input, while
    // agreeing turns both on, so the question does not return. The macro is read from the object,
    // since the popup may have exchanged it.
    if (sed_st().boundmode == 0 && !led_st().dynlimits &&
        !insidelimits(sed_objmacro(obj), pose, vis_pointer.x, vis_pointer.y)) {
      if (!vis_msgboxverify(kBoundAsk, "")) continue;
      sed_st().boundmode = 1;
      led_st().dynlimits = 1;
    }
    break;
  }
  // The caller gets the pose as it was finally chosen, not as it was requested.
  r->angle = pose.angle, r->mirror = pose.mirror, r->tagfn = pose.tagfn;
  setpos(obj, vis_pointer.x, vis_pointer.y);
  SedNode *n = sed_nodenew(sed_insertpos(obj), obj);
  if (!n) {
    dropobject(obj);
    return vis_errnomem(), nullptr;
  }
  if (r->plan) r->routing = routingon();
  if (r->fromlib) {
    const auto *m = static_cast<const SedMacro *>(sed_objrec(sed_objmacro(obj), SED_OBJ_MACRO));
    // The object is in the figure by now, so a failed copy takes back the whole command instead of
    // dropping the object alone.
    if (sed_macrocopy(m->cls, m->name) != 0) {
      sed_abortcmd();
      return nullptr;
    }
  }
  return n;
}

// ---- Bus taps -------------------------------------------------------------------------------

namespace {
// Outlives the single placement: a mirroring chosen in the popup is the start value for the next
// tap, unless the caller sets it through sed_bustapmirror first, as sed_movebustap does.
int g_tapmirror = 0;
}

int &sed_bustapmirror() { return g_tapmirror; }

// Widens seg in both directions while neighbours meet end to start. With segments 0-10, 10-25 and
// 30-40, seg 1 gives the span 0 to 25 with first 0 and last 1; the gap before 30 ends it.
void sed_busspan(const SedConLine *line, int seg, int *start, int *end, int *first, int *last) {
  int a = seg, b = seg;
  while (a > 0 && line->segs[a - 1].end == line->segs[a].start) --a;
  while (b + 1 < line->count && line->segs[b + 1].start == line->segs[b].end) ++b;
  *first = a, *last = b;
  *start = line->segs[a].start, *end = line->segs[b].end;
}

// Finds a position along the bus, by pointer or from *pos when given is set, and makes the tap
// object. The object is not linked to the line; the caller puts it into the line's chain.
int sed_placebustap(const char *name, int *macro, const SedConLine *line, int seg, int given,
                    int *pos, int *fromlib) {
  *fromlib = 0;
  if (!line || seg < 0 || seg >= line->count) return -1;
  int start, end, first, last;
  sed_busspan(line, seg, &start, &end, &first, &last);
  // A function rather than a value, because the popup can change the mirroring between rounds.
  // Orientation 0 without mirroring gives 90 degrees, with mirroring 270.
  auto angle = [&] { return g_tapmirror * M_PI + (line->orient == 0 ? kQuarter : 0); };
  if (!sed_objrec(*macro, SED_OBJ_MACRO)) {
    sed_abortcmd();
    return -1;
  }
  int p = given ? *pos : start;
  if (!given) {
    // The preview: a named placement of the tap label under the pointer.
    SedPlaceReq pr;
    pr.macro = *macro;
    pr.named = 1;
    utl_copyname(pr.name, name);
    pr.angle = angle();
    pr.mirror = g_tapmirror;
    const int prev = newplacement(pr);
    if (prev < 0) return vis_errnomem(), -1;
    for (;;) {
      setpose(prev, {angle(), g_tapmirror, 0});
      int res = sed_bustappoint(prev, line->orient, line->fixed, start, end);
      bool accept = res == 0;
      if (!accept) {
        const int a = led_menuinput(kPopBusTap, 0, 1);
        if (a == LED_MENU_CANCEL || a == 4) {
          dropobject(prev);
          sed_abortcmd();
          return -1;
        }
        if (a == 0) accept = true;
        if (a == 2) g_tapmirror = !g_tapmirror;
        // *macro must follow the exchange, since the tap below is linked to *macro and not to the
        // preview's macro.
        if (a == 3 && changemacro(prev, fromlib)) *macro = sed_objmacro(prev);
      }
      if (accept) break;
    }
    // Orientation 0 runs along x, otherwise the position is the pointer's y; it is rounded to the
    // nearest connection unit.
    const double v = line->orient == 0 ? vis_pointer.x : vis_pointer.y;
    p = int(std::floor(v * SED_UNITCON + 0.5));
    sed_obj(prev)->refcount = 0;  // collected once the tap holds the macro
  }
  // Holds the tap on the bus, also for a given position beyond its ends.
  if (p < start) p = start;
  if (p > end) p = end;
  // The first segment whose end reaches p: with 0-10 and 10-25, position 10 belongs to segment 0
  // and 11 to segment 1.
  int s = first;
  while (s < last && line->segs[s].end < p) ++s;
  auto *t = static_cast<SedBusTap *>(utl_malloc(sizeof(SedBusTap)));
  const int obj = t ? sed_objnew(t, SED_OBJ_BUSTAP) : -1;
  if (obj < 0) {
    utl_free(t);
    return vis_errnomem(), -1;
  }
  std::memset(t, 0, sizeof *t);
  t->angle = float(angle());
  t->pos = p;
  t->seg = s;
  t->mirror = (unsigned char)g_tapmirror;
  utl_copyname(t->name, name);
  sed_obj(obj)->first = *macro;
  sed_obj(*macro)->refcount++;
  sed_objgc();
  *pos = p;
  if (*fromlib) {
    const auto *m = static_cast<const SedMacro *>(sed_objrec(*macro, SED_OBJ_MACRO));
    if (sed_macrocopy(m->cls, m->name) != 0) {
      dropobject(obj);
      sed_abortcmd();
      return -1;
    }
  }
  return obj;
}
