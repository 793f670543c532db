// Part placement: the placement command, the interactive loops, deleting placements, the
// standard angle, the airline display while moving and the initial rules of a placement.
#include "lyt_place.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ddb.h"
#include "ldm_box.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_ask.h"
#include "led_coord.h"
#include "led_copy.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_select.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_airline.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_names.h"
#include "lyt_swap.h"
#include "rul_rules.h"
#include "utl_mem.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_view.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = kPi / 2;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr int kStdAnglePar = 2;    // layout double parameter: standard part angle
constexpr int kStdMirrorPar = 20;  // layout integer parameter: standard mirror
constexpr int kTraceEndPar = 113;  // layout integer parameter: trace-end mode
// Passed as the check layer when led_placepad positions a pad with the cross, in place of the
// caller's a.checklayer that led_placepart uses.
constexpr int kNoLayer = -16384;

// Popups and their entries.
constexpr int kPopPart = 102, kPopOther = 186, kPopPad = 121, kPopAirline = 125;
// The values are the entry positions of popup 102, so their order must follow the popup. Popup 186
// shares them only up to P_MIRRON (8); from P_PACKAGE (9) on, menuchoice treats its answers as a
// cancel. P_TRACE0 to P_TRACE2 must stay consecutive because the trace-end mode is computed as c -
// P_TRACE0.
enum {
  P_DONE,
  P_CONT,
  P_JUMPREL,
  P_JUMPABS,
  P_LEFT,
  P_RIGHT,
  P_ANGLE,
  P_MIRROFF,
  P_MIRRON,
  P_PACKAGE,
  P_PARTNETS,
  P_ALLNETS,
  P_PINSWAP,
  P_TRACE0,
  P_TRACE1,
  P_TRACE2,
  P_ABORT
};
// Entry positions of popup 121 for led_placepad. They don't line up with the P_ values: 5 is a
// left rotation here but a right rotation there, so the two sets can't be mixed.
enum {
  D_DONE,
  D_ORIGIN,
  D_JUMPABS,
  D_CROSS,
  D_LAYER,
  D_LEFT,
  D_RIGHT,
  D_ANGLE,
  D_MIRROFF,
  D_MIRRON,
  D_ABORT
};
constexpr char kUndoPlace[] = "Neues Bau&teil";
constexpr char kUndoDelete[] = "&Loeschen Bauteil";

// Memory between placement commands: last definition, library file, name, position and pose.
// led_placecmd writes it and reads it back for "next" and for the start point of vias;
// lyt_placereset empties it, after which a "next" pin has no name to count on from and is refused.
LytPlaceState g_place;

// A new placement entry at (x, y) (not placed): LDM_ITEM_NREF with name or LDM_ITEM_UREF with
// TREE -1. -1 on lack of memory.
int newplacement(const LedPlaceArgs &a, double x, double y) {
  void *rec = nullptr;
  if (a.named) {
    auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
    if (r) {
      r->X = float(x), r->Y = float(y), r->ANGLE = float(a.angle);
      r->LAYOFF = a.layer, r->MIRROR = char(a.mirror);
      std::snprintf(r->NAME, sizeof r->NAME, "%s", a.name ? a.name : "");
    }
    rec = r;
  } else {
    auto *v = static_cast<LdmVia *>(ldm_allocrec(1, sizeof(LdmVia), sizeof(LdmPoint)));
    if (v) {
      v->X = float(x), v->Y = float(y), v->ANGLE = float(a.angle);
      v->TREE = -1, v->LAYOFF = a.layer, v->MIRROR = char(a.mirror);
    }
    rec = v;
  }
  const int e = rec ? ldm_newentry(rec, a.named ? LDM_ITEM_NREF : LDM_ITEM_UREF) : -1;
  // Until ldm_newentry succeeds the record belongs to this function and is freed here. From then
  // on it hangs on the entry, so the later failure path releases the entry alone.
  if (e < 0) {
    utl_free(rec);
    return -1;
  }
  // REF receives what led_chainto makes of the placement's texts and the definition, not simply
  // a.macro. Code that needs the definition of a placement therefore asks ldm_ownerpart.
  const int ref = led_chainto(a.texts, a.macro);
  if (ref < 0) {
    ldm_freeentry(e);
    return -1;
  }
  ldm_entry(e)->REF = ref;
  return e;
}

// Position, angle, layer and mirror of a placement record.
void setrecord(int entry, double x, double y, double angle, int layer, int mirror) {
  // The entry type decides the cast: LDM_ITEM_NREF holds an LdmRef, and everything else given here
  // is taken as an LdmVia. Name, TREE and REF stay untouched, so the loops can call this on every
  // pass.
  LdmEntry *e = ldm_entry(entry);
  if (e->TYP == LDM_ITEM_NREF) {
    auto *r = static_cast<LdmRef *>(e->data);
    r->X = float(x), r->Y = float(y), r->ANGLE = float(angle), r->LAYOFF = layer;
    r->MIRROR = char(mirror);
  } else {
    auto *v = static_cast<LdmVia *>(e->data);
    v->X = float(x), v->Y = float(y), v->ANGLE = float(angle), v->LAYOFF = layer;
    v->MIRROR = char(mirror);
  }
}

// The placed node of an entry; null on lack of memory (entry released, the hold too).
LdmNode *placeentry(int entry) {
  LdmNode *n = ldm_newnode(ldm_entrynode(entry), entry);
  if (!n) {
    ldm_dropentry(entry);
    vis_errnomem();
  }
  return n;
}

// Net table indexes of the nets of netlist part `part`.
std::vector<int> partnets(int part) {
  std::vector<int> nets;
  // An unknown part (-1 from ldm_findpart) gives an empty list, so callers pass the index on
  // unchecked.
  if (part < 0 || part >= ldm_net.nparts) return nets;
  const LdmPart &p = ldm_net.parts[part];
  for (int k = 0; k < p.PINN; ++k) {
    // Pins whose net number isn't in the net table are left out. A net that reaches two pins of
    // the part is listed twice.
    const int i = ldm_findnetnum(p.pins[k].TREE);
    if (i >= 0) nets.push_back(i);
  }
  return nets;
}

// Hands lyt_airnetsvis the full index list 0 to nnets - 1; a count of zero or less gives an empty
// list. With vis 0 it hides everything, which menuchoice does first when only the nets of one part
// are to stay visible.
void allnets(int vis) {
  std::vector<int> all(size_t(ldm_net.nnets > 0 ? ldm_net.nnets : 0));
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  lyt_airnetsvis(all.data(), int(all.size()), vis);
}

// The snap state of the input at the start of a loop.
struct SnapState {
  // The member initializers copy vis_snap, so declaring the object takes the snapshot.
  // led_placepart restores it before each input, so a lock or suspension switched on during one
  // pass doesn't reach the next.
  int off = vis_snap.off, suspended = vis_snap.suspended, xlock = vis_snap.xlock,
      ylock = vis_snap.ylock;
  double xlockval = vis_snap.xlockval, ylockval = vis_snap.ylockval;
  void restore() const {
    vis_snap.off = off, vis_snap.suspended = suspended, vis_snap.xlock = xlock;
    vis_snap.ylock = ylock, vis_snap.xlockval = xlockval, vis_snap.ylockval = ylockval;
  }
};

// The running loop of led_placepart.
struct Loop {
  // A reference, not a copy: the caller's arguments must outlive the loop.
  const LedPlaceArgs &a;
  int entry = -1;
  // Quarter turns, 0 to 3, kept next to the exact angle. A typed angle sets quarter through
  // led_angquadrant; a rotation by menu works the other way and derives the angle from quarter.
  int quarter = 0;
  int rotated = 0;  // a quarter rotation was chosen: the prompt shows the angle
  double angle = 0;
  int mirror = 0;
  int part = -1;   // netlist part of a named layout placement
  int macro = -1;  // the definition (changes with the package; held by the loop)
  std::string prompt;
  LedLoopSwap swaps;  // package exchanges and automatic pin swaps of this loop
  std::string info;
  explicit Loop(const LedPlaceArgs &args) : a(args), macro(args.macro), prompt(args.prompt) {}
};

// Whether an accepted point may be taken: inside the workspace, dynamic limits on, or the
// user switched them on.
bool insideok(const Loop &l, double x, double y) {
  // The test uses the pose and definition of the running loop, since rotation, mirror or a package
  // exchange can move the outline past the workspace. Agreeing sets dynlimits in the editor state,
  // so the question doesn't come again while that stays set. Refusing keeps the loop running.
  LedState &s = led_st();
  if (s.dynlimits || ldm_macroinws(x, y, l.angle, l.mirror, l.a.layer, l.macro)) return true;
  if (!vis_msgboxverify(led_msg(LED_M_WSEXCEEDED), "")) return false;
  s.dynlimits = 1;
  return true;
}

// One menu choice of popup 102 / 186. 1 accept the pointer position, 0 go on, -1 cancel.
int menuchoice(Loop &l, int menu) {
  const int c = led_menuinput(menu, -1, 1);
  if (c == LED_MENU_CANCEL) return -1;
  // Popup 186 has no package, net or swap entries, so an answer from 9 up to below LED_MENU_CANCEL
  // ends the placement before the switch can read it as P_PACKAGE or a later entry.
  if (menu == kPopOther && c >= P_PACKAGE && c < LED_MENU_CANCEL) return -1;
  const bool rotates = !l.a.via;
  switch (c) {
    case P_DONE: return 1;
    // Both jumps leave the entered point in vis_pointer, which is where led_placepart reads the
    // position after a 1. A negative result means no point was given, and the loop goes on.
    case P_JUMPREL: return led_coordrel(l.a.x, l.a.y, 0) >= 0 ? 1 : 0;
    case P_JUMPABS: return led_coordabs(vis_pointer.x, vis_pointer.y, 0) >= 0 ? 1 : 0;
    case P_LEFT:
    case P_RIGHT:
      if (rotates) {
        // Right is three steps left, which keeps the value in 0 to 3: from 0, right gives (0 + 3)
        // % 4 = 3, that is 270 degrees, and left from 3 gives 4 % 4 = 0. The angle is then set
        // from quarter, so a free angle typed before is lost.
        l.quarter = (l.quarter + (c == P_LEFT ? 1 : 3)) % 4;
        l.angle = l.quarter * kHalfPi;
        l.rotated = 1;
      }
      return 0;
    case P_ANGLE:
      if (rotates && led_askangle(&l.angle, led_msg(LED_M_CDROTATE)) == 0) {
        l.quarter = led_angquadrant(l.angle);
        // The prompt can only name quarter turns, so a typed angle switches the angle display off
        // again.
        l.rotated = 0;
      }
      return 0;
    case P_MIRROFF: l.mirror = 0; return 0;
    case P_MIRRON:
      // Vias take a mirror only inside a layout part; in other classes the choice is ignored
      // without a message.
      if (!l.a.via || led_st().elemclass == DDB_CLASS_LAYOUTPART) l.mirror = 1;
      return 0;
    case P_PARTNETS:
      if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN && !l.a.via) {
        const std::vector<int> nets = partnets(l.part);
        // Hiding all nets must come first, otherwise the nets shown before would stay visible
        // beside those of the part.
        allnets(0);
        lyt_airnetsvis(nets.data(), int(nets.size()), 1);
      }
      return 0;
    case P_ALLNETS: allnets(1); return 0;
    case P_PACKAGE:
      // The exchange works directly on the loop's macro, mirror and prompt, so later passes show
      // the new package. A nonzero result ends the whole placement as a cancel.
      return led_loopaltpackage(&l.swaps, l.entry, l.a.name, &l.macro, &l.mirror, &l.prompt) != 0
                 ? -1
                 : 0;
    case P_PINSWAP: led_loopautoswap(&l.swaps, l.a.name); return 0;
    case P_TRACE0:
    case P_TRACE1:
    case P_TRACE2: *lyt_intparref(kTraceEndPar) = c - P_TRACE0; return 0;
    case P_ABORT: return -1;
    default: return 0;  // "&Weiter", further command ids
  }
}

void showprompt(const Loop &l) {
  if (l.rotated && led_angletext(l.quarter))
    vis_prompt(lyt_partmsgs(LYT_PM_PLANGLE, led_angletext(l.quarter), l.prompt.c_str()).c_str());
  else
    vis_prompt(l.prompt.c_str());
  led_drawgrids();
}

// led_placepart calls this with mode 1 before its loop and with mode 2 once after it, for accepted
// and cancelled placements alike.
void partairlines(int part, int mode) {
  for (int net : partnets(part)) led_drawnetairlines(net, mode);
}

}  // namespace

// ---- Geometry -----------------------------------------------------------------------------

void led_reftoworld(double x, double y, double angle, int mirror, double lx, double ly, double *wx,
                    double *wy) {
  // ldm_transbox transforms a box, so the point goes in as both corners. The second corner of the
  // result is the same point and is dropped in ax, ay.
  double ax, ay;
  ldm_transbox(x, y, angle, mirror, 0, 0, 0, lx, ly, lx, ly, wx, wy, &ax, &ay);
}

void led_worldtoref(double x, double y, double angle, int mirror, double wx, double wy, double *lx,
                    double *ly) {
  // Inverse of (mirror, then rotate by angle): rotate back, then mirror; M R(-a) = R(a) M.
  double ax, ay;
  // The offset is removed before the call, hence origin 0, 0. Example with counterclockwise
  // angles: a reference at (10, 0) turned by 90 degrees and the world point (10, 5) give the
  // difference (0, 5), which turned by -90 is the local point (5, 0). For a mirrored reference the
  // same call takes +90.
  ldm_transbox(0, 0, mirror ? angle : -angle, mirror, 0, 0, 0, wx - x, wy - y, wx - x, wy - y, lx,
               ly, &ax, &ay);
}

// ---- State --------------------------------------------------------------------------------

LytPlaceState &lyt_placest() { return g_place; }
void lyt_placereset() { g_place = LytPlaceState{}; }

// ---- Placement loops ----------------------------------------------------------------------

LdmNode *led_placepart(const LedPlaceArgs &a) {
  // Runs the interactive placement: a temporary entry follows the pointer, menu answers change its
  // pose, and only an accepted point turns it into a placed node. Null means a wrong definition, a
  // cancel or lack of memory; by then the temporary entry and the hold on the definition are
  // released.
  LdmEntry *mac = ldm_entry(a.macro);
  if (!mac || mac->TYP != LDM_ITEM_MACRO) return nullptr;
  Loop l(a);
  l.quarter = led_angquadrant(a.angle);
  l.angle = a.angle, l.mirror = a.mirror;
  // The hold keeps the definition counted as used while the temporary entry may change packages.
  // Every way out below has to give it back exactly once.
  mac->REFCNT++;  // held for the loop
  LedPlaceArgs at0 = a;
  at0.angle = l.angle;
  // The entry lies at (0, 0) during the loop because led_inputplace moves it with the pointer; the
  // real position is written only after the loop.
  l.entry = newplacement(at0, 0, 0);
  if (l.entry < 0) {
    ldm_entry(a.macro)->REFCNT--;
    vis_errnomem();
    return nullptr;
  }
  const bool layout = led_st().elemclass == DDB_CLASS_LAYOUTPLAN;
  if (layout && a.named) {
    l.part = ldm_findpart(a.name);
    const char *info = nullptr;
    if (l.part >= 0 && ldm_partattrib(l.part, "$info", &info) == 0 && info && info[0])
      l.info = info;
    // An unplaced name outside the netlist leaves part at -1, and the call then draws nothing.
    partairlines(l.part, 1);
  }
  const int menu = layout && a.named ? kPopPart : kPopOther;
  const SnapState snap;
  int result = 0;  // 1 accepted, -1 cancelled
  double px = 0, py = 0;
  while (!result) {
    snap.restore();
    showprompt(l);
    const int in = led_inputplace(l.entry, a.moving, 0, a.x, a.y, a.checklayer,
                                  l.info.empty() ? nullptr : l.info.c_str());
    int take = 0;
    if (in == LED_IN_POINT)
      take = 1;
    else
      take = menuchoice(l, menu);
    // Written after every input because a menu choice may have changed angle or mirror; the next
    // pass then shows the new pose.
    setrecord(l.entry, 0, 0, l.angle, a.layer, l.mirror);
    if (take < 0) result = -1;
    // A point refused by insideok leaves result at 0, so the user can choose another position with
    // the same pose.
    if (take > 0 && insideok(l, vis_pointer.x, vis_pointer.y)) {
      px = vis_pointer.x, py = vis_pointer.y;
      result = 1;
    }
  }
  if (layout && a.named) partairlines(l.part, 2);
  if (result < 0) {
    led_loopcancel(&l.swaps);
    // The count is taken from l.macro, not a.macro, because a package exchange may have replaced
    // the definition that the loop holds.
    ldm_entry(l.macro)->REFCNT--;
    ldm_dropentry(l.entry);
    led_abortedit();
    return nullptr;
  }
  setrecord(l.entry, px, py, l.angle, a.layer, l.mirror);
  LdmNode *n = placeentry(l.entry);
  // Package and pin swaps become final only when the node exists. If memory runs out, placeentry
  // has already dropped the entry, and the swaps are taken back here.
  if (n)
    led_loopaccept(&l.swaps);
  else
    led_loopcancel(&l.swaps);
  ldm_entry(l.macro)->REFCNT--;
  return n;
}

// Unlike led_placepart, the pad rests at a point (first the origin) while popup 121 changes
// position, layer, rotation or mirror, and only the cross entry moves it with the pointer. The
// popup comes back until done or cancel. Null is returned for a wrong definition, a cancel or lack
// of memory.
LdmNode *led_placepad(const LedPlaceArgs &a) {
  LdmEntry *mac = ldm_entry(a.macro);
  if (!mac || mac->TYP != LDM_ITEM_MACRO) return nullptr;
  const LedState &s = led_st();
  double x = s.originx, y = s.originy, angle = a.angle;
  int quarter = led_angquadrant(a.angle), mirror = a.mirror, layer = a.layer;
  mac->REFCNT++;
  LedPlaceArgs at0 = a;
  // Forces the LdmVia form: pads in a padstack carry no name, whatever the caller filled in.
  at0.named = 0;
  const int entry = newplacement(at0, 0, 0);
  if (entry < 0) {
    ldm_entry(a.macro)->REFCNT--;
    vis_errnomem();
    return nullptr;
  }
  int result = 0;
  while (!result) {
    setrecord(entry, 0, 0, angle, layer, mirror);
    // Drawn before the menu and again with identical arguments after it. Position and pose may
    // therefore change only after the second call, or the two drawings wouldn't match.
    led_drawdefat(entry, 3, x, y);
    vis_prompt(a.prompt);
    const int c = led_menuinput(kPopPad, -1, 1);
    led_drawdefat(entry, 3, x, y);
    switch (c) {
      case D_DONE: result = 1; break;
      case D_ORIGIN: x = s.originx, y = s.originy; break;
      case D_JUMPABS:
        // The point counts only when the input succeeds; a negative result leaves the pad where it
        // was.
        if (led_coordabs(x, y, 0) >= 0) x = vis_pointer.x, y = vis_pointer.y;
        break;
      case D_CROSS:
        if (led_inputplace(entry, 0, 0, x, y, kNoLayer, nullptr) == LED_IN_POINT)
          x = vis_pointer.x, y = vis_pointer.y;
        break;
      case D_LAYER:
        if (led_asklayerdoc(&layer) == 0) vis_statmsg(led_layername(layer));
        break;
      case D_LEFT:
      case D_RIGHT:
        quarter = (quarter + (c == D_LEFT ? 1 : 3)) % 4;
        angle = quarter * kHalfPi;
        break;
      case D_ANGLE:
        if (led_askangle(&angle, led_msg(LED_M_CDROTATE)) == 0) quarter = led_angquadrant(angle);
        break;
      case D_MIRROFF: mirror = 0; break;
      case D_MIRRON: mirror = 1; break;
      case D_ABORT:
      case LED_MENU_CANCEL: result = -1; break;
      default: break;
    }
  }
  ldm_entry(a.macro)->REFCNT--;
  if (result < 0) {
    ldm_dropentry(entry);
    led_abortedit();
    return nullptr;
  }
  setrecord(entry, x, y, angle, layer, mirror);
  return placeentry(entry);
}

// Returns an empty string, not null, when the entry is missing or no macro. Otherwise the pointer
// leads into the macro record and holds only as long as that record does.
const char *lyt_defname(int entry) {
  const LdmEntry *m = ldm_entry(entry);
  return m && m->data && m->TYP == LDM_ITEM_MACRO ? static_cast<const LdmMacro *>(m->data)->NAME
                                                  : "";
}

// ---- Initial rules ------------------------------------------------------------------------

namespace {

// Plain ASCII letters, digits and the underscore, at least one character. The explicit ranges
// don't depend on the locale, so umlauts are refused. Colons, quotes and semicolons are refused
// too, since they have a meaning in the rule text built below.
bool rulename(const char *s) {
  if (!s || !*s) return false;
  for (; *s; ++s) {
    const char c = *s;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

}  // namespace

// Turns a text variable and its initial value into a rule call: "$?s:Width" with value 0.2 gives
// ":pcb_rules:width='0.2';". The name is lowered to small letters, the value is kept as it is.
// Returns 1 with the text in out, or 0 when the text lacks the prefix or a part of it doesn't fit
// the form.
int led_iniruletext(const char *text, const char *inival, char *out, int cap) {
  if (!text || !inival || !out || cap <= 0 || std::strncmp(text, "$?s:", 4) != 0) return 0;
  char name[LDM_NAMELEN + 1];
  std::snprintf(name, sizeof name, "%s", text + 4);
  for (char *p = name; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
  if (!rulename(name)) return 0;
  size_t n = 0;
  for (const char *p = inival; *p; ++p, ++n) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The value stands between single quotes in the result, so a quote inside it would end it
    // early; control characters are refused as well.
    if (c == '\'' || c < 0x20 || c == 0x7f) return 0;
  }
  if (n > size_t(LDM_VALUELEN)) return 0;
  const int len = std::snprintf(out, size_t(cap), ":%s:%s='%s';", "pcb_rules", name, inival);
  if (len < 0 || len >= cap) {
    // snprintf reports the length it needed, so len >= cap means the text was cut. A shortened
    // rule call must not be used, and out is emptied.
    out[0] = 0;
    return 0;
  }
  return 1;
}

// Collects the rules of a new placement, first those from the definition's texts with an "inival",
// then its "ref_rule", and attaches them to the node in one call. Returns -1 only for lack of
// memory or when applying the attributes fails; a definition without such rules gives 0 and leaves
// the node unchanged.
int led_inirules(LdmNode *node, int macro) {
  const LdmEntry *m = ldm_entry(macro);
  if (!node || !m || m->TYP != LDM_ITEM_MACRO) return 0;
  std::vector<std::string> texts;
  // Room for the longest result of led_iniruletext: the fixed characters take 15 and the final
  // null 1, which fits in the extra 32.
  char buf[LDM_NAMELEN + LDM_VALUELEN + 32];
  // The definition's elements follow its macro entry along NXT until a negative index. The guard
  // ends the walk if the chain should run in a circle.
  for (int i = m->NXT, guard = 0; i >= 0 && guard < (1 << 24); ++guard) {
    const LdmEntry *e = ldm_entry(i);
    if (!e) break;
    if (e->TYP == LDM_ITEM_TEXT && e->data) {
      const char *v = ldm_rulestr(LDM_ROBJ_ENTRY, i, "inival");
      if (v && led_iniruletext(static_cast<const LdmText *>(e->data)->STR, v, buf, sizeof buf))
        texts.push_back(buf);
    }
    i = e->NXT;
  }
  const char *ref = ldm_rulestr(LDM_ROBJ_ENTRY, macro, "ref_rule");
  if (ref && std::strlen(ref) <= size_t(LDM_NAMELEN) && rulename(ref)) texts.push_back(ref);
  if (texts.empty()) return 0;
  std::vector<const char *> names;
  // These pointers lead into texts, which must not grow from here until rul_attach is done.
  for (const std::string &t : texts) names.push_back(t.c_str());
  int slot = -1;
  if (rul_attach(LDM_ROBJ_ITEM, -1, names.data(), int(names.size()), ldm_rulecallback, &slot) !=
      0) {
    ldm_saverulerr();
    // Any other rule error is recorded by ldm_saverulerr, and the placement stays without its
    // initial rules.
    return rul_errcode() == RUL_ERR_NOMEM ? -1 : 0;
  }
  // The slot must be in the node before the rules are loaded and ldm_applyruleattrs looks at the
  // node.
  node->RULEOBJID = slot;
  if (ldm_loadrules(1) != 0 && rul_errcode() == RUL_ERR_NOMEM) return -1;
  ldm_rules.changed |= LDM_RCHG_ITEM;
  return ldm_applyruleattrs(node) != 0 ? -1 : 0;
}

// ---- Commands -----------------------------------------------------------------------------

namespace {

// The name of a named placement into *name; false when the command ends.
bool placename(int next, const char *given, std::string *name) {
  // Takes the name from the argument, from the dialog, or from the sequence. The sequence serves
  // "next" and also an empty dialog answer: in a layout it is the first unplaced part, elsewhere
  // the name that led_nextname makes from the last one.
  const LedState &s = led_st();
  const bool layout = s.elemclass == DDB_CLASS_LAYOUTPLAN;
  if (!next && given && given[0]) return led_nextname(name, given) == 0;
  if (!next) {
    char buf[LDM_NAMELEN + 1] = "", notfound[LDM_NAMELEN + 1] = "";
    int index = -1;
    const int r = led_askpartname(buf, notfound, nullptr, &index, 1, LED_PART_ANY, layout ? 1 : 0);
    if (r < 0) return false;
    // A name the dialog didn't find is still accepted and replaces the answer; a part outside the
    // netlist can be placed this way.
    if (r == 1) std::snprintf(buf, sizeof buf, "%s", notfound);
    if (buf[0]) {
      if (layout && led_namereserved(buf, "$vpname")) {
        vis_errmsg(lyt_partmsgs(LYT_PM_VARIANT, buf).c_str());
        return false;
      }
      *name = buf;
      return true;
    }
  }
  if (layout) {
    if (led_firstunplaced(name) != 0) {
      bool unplaced = false;
      // Bit 1 of USED marks a placed part. If one without it remains although led_firstunplaced
      // found none, the message speaks of the selected parts being placed, otherwise of all parts.
      for (int i = 0; i < ldm_net.nparts && !unplaced; ++i) unplaced = !(ldm_net.parts[i].USED & 1);
      vis_errmsg(lyt_partmsg(unplaced ? LYT_PM_ALLSELPL : LYT_PM_ALLPL));
      return false;
    }
    vis_statmsg(lyt_partmsgs(LYT_PM_STATUS, name->c_str()).c_str());
    return true;
  }
  if (g_place.lastname.empty()) {
    vis_errname();
    return false;
  }
  return led_nextname(name, g_place.lastname.c_str()) == 0;
}

// An existing placement of the name: true when the placement may go on (old one deleted).
bool replaceexisting(const std::string &name) {
  LdmNode *old = nullptr;
  if (ldm_findnamedref(name.c_str(), &old) != 1) return true;
  // A fixed placement is refused before the question, so it can't be moved by confirming.
  if (old->flags & LDM_NODE_GLUED) {
    led_msgfixed();
    return false;
  }
  if (!vis_msgboxverify(lyt_partmsgs(LYT_PM_EXISTSMOVE, name.c_str()).c_str(), "")) {
    vis_errmsg(lyt_partmsgs(LYT_PM_OLDSTAYS, name.c_str()).c_str());
    return false;
  }
  led_erasenode(old);
  ldm_delnode(old);
  if (led_shellops().aftercmd && led_shellops().aftercmd() != 0) return false;
  led_undocommit();
  return true;
}

// The angle and mirror of a new placement from the definition's rules or the standard.
void defaultpose(int macro, int via, double *angle, int *mirror) {
  // The limits are 0 and 360 degrees widened by 0.0001 radian (about 0.00573 degrees), so values
  // rounded at the ends still count. A result below lo is taken as no rule and leads to the
  // standard angle. A rule value of 90 becomes about 1.5708 radians.
  const double lo = -0.005729577951308232, hi = 360.0057295779513;
  const double deg = ldm_ruledbl(LDM_ROBJ_ENTRY, macro, "part_defangle", lo, hi);
  if (via)
    *angle = 0;
  else if (deg >= lo)
    *angle = deg * kRadPerDeg;
  else
    *angle = *lyt_dblparref(kStdAnglePar);
  // The mirror rule also applies to vias, whose angle is always 0; only the fallback differs
  // between vias and parts.
  const int m = ldm_ruleint(LDM_ROBJ_ENTRY, macro, "part_defmirr", 0, 1);
  *mirror = m >= 0 ? m : (via ? 0 : *lyt_intparref(kStdMirrorPar));
}

// Runs the placement event program "_plc" with command id 101, one nesting level lower.
void runplcevent() {
  LedState &s = led_st();
  if (!led_shellops().runulprog) return;
  const int id = s.cmdid;
  // The event program sees command id 101. Id and level belong to the command still running and
  // are put back after it.
  s.cmdid = 101;
  s.cmdlevel--;
  led_shellops().runulprog(1, LYT_EV_PLC, nullptr);
  s.cmdlevel++;
  s.cmdid = id;
}

// True only when vis_peekiact succeeds and reports a nonzero second value. led_placecmd then
// leaves the undo step unnamed.
bool keepflag() {
  int use = 0;
  return vis_peekiact(nullptr, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
         use;
}

}  // namespace

// Finds name, definition and start pose in this order, runs the placement loop, then copies the
// definition, attaches the initial rules and remembers the result for the next call. A cancel at
// any question returns 0 like a success; -1 comes from a failed definition copy.
int led_placecmd(int next, int via, const char *name, const char *libname) {
  LedState &s = led_st();
  const int cls = s.elemclass;
  const bool layout = cls == DDB_CLASS_LAYOUTPLAN, partdef = cls == DDB_CLASS_LAYOUTPART,
             padstack = cls == DDB_CLASS_LAYOUTPADSTACK;
  if (!(layout || partdef || padstack) || (next && padstack)) return led_msgbadlevel();
  led_undocommit();
  // The definition's class: a pad in a padstack, a part in a layout, else a padstack.
  const int defcls = padstack ? DDB_CLASS_LAYOUTPAD
                              : (layout && !via ? DDB_CLASS_LAYOUTPART : DDB_CLASS_LAYOUTPADSTACK);
  const bool named = !padstack && !via;
  std::string pname;
  if (named) {
    if (!placename(next, name, &pname)) return 0;
    if (!replaceexisting(pname)) return 0;
  }
  // The definition.
  const int part = layout && named ? ldm_findpart(pname.c_str()) : -1;
  char def[LDM_NAMELEN + 1] = "", libfile[LYT_PATHMAX + 1] = "";
  const std::string deflib = lyt_set().library;
  std::snprintf(libfile, sizeof libfile, "%s", deflib.c_str());
  int macro = -1, fromlib = 0;
  // A netlist part whose package is loaded uses that package. libname is then ignored, nothing is
  // asked, and fromlib stays 0.
  if (part >= 0 && ldm_entry(ldm_net.parts[part].MACRO)) {
    macro = ldm_net.parts[part].MACRO;
    std::snprintf(def, sizeof def, "%s", lyt_defname(macro));
  } else {
    if (libname && libname[0]) {
      std::snprintf(def, sizeof def, "%s", libname);
    } else if (next && !layout) {
      // "Next" inside a part repeats the last definition from the same library file without
      // asking. In a layout it doesn't come here, because the definition depends on the part.
      std::snprintf(def, sizeof def, "%s", g_place.lastlib.c_str());
      if (!g_place.lastlibfile.empty())
        std::snprintf(libfile, sizeof libfile, "%s", g_place.lastlibfile.c_str());
    } else {
      const std::string q = named ? lyt_partmsgs(LYT_PM_LIBASK, pname.c_str()) : "";
      if (vis_asklibpart(def, libfile, defcls, lyt_set().librarydir.c_str(), deflib.c_str(),
                         g_place.lastlib.c_str(), 0, q.c_str()) != 0)
        return 0;
    }
    macro = led_loadmacro(defcls, def, &fromlib, libfile);
    if (macro < 0) return 0;
  }
  char prompt[LYT_PMMSGMAX];
  if (named)
    std::snprintf(prompt, sizeof prompt, lyt_partmsg(LYT_PM_PLNAMED), vis_classname(defcls),
                  pname.c_str(), def);
  else
    std::snprintf(prompt, sizeof prompt, lyt_partmsg(LYT_PM_PLUNNAMED), vis_classname(defcls), def);
  // Stored before the loop, so a cancelled placement still sets the default for the next library
  // question and the name that "next" counts on from.
  g_place.lastlib = def;
  if (named) g_place.lastname = pname;
  // Pose and start point.
  LedPlaceArgs a;
  // name and prompt are only pointers to pname and the local buffer, both of which live until the
  // placement is over.
  a.macro = macro, a.named = named, a.name = pname.c_str(), a.prompt = prompt, a.via = via;
  const bool nextpin = next && partdef;
  if (nextpin) {
    a.angle = g_place.lastangle, a.mirror = g_place.lastmirror;
  } else {
    defaultpose(macro, via, &a.angle, &a.mirror);
  }
  if (part >= 0) {
    if (ldm_bindpartpins(part) != 0) led_msgnopins();
    // The side given for the netlist part overrides rule and standard: 1 mirrors, any other
    // nonzero value doesn't, and 0 keeps the default.
    if (ldm_net.parts[part].side != 0) a.mirror = ldm_net.parts[part].side == 1 ? 1 : 0;
  }
  a.x = nextpin || via ? g_place.lastx : s.originx;
  a.y = nextpin || via ? g_place.lasty : s.originy;
  LdmNode *node = padstack ? led_placepad(a) : led_placepart(a);
  if (!node) return 0;
  // After the placement.
  vis_clrmsg();
  if (fromlib) {
    // The design file must hold the definition before the saved layout refers to it.
    if (led_copymacro(defcls, def, libfile) != 0) {
      led_abortedit();
      return -1;
    }
    g_place.lastlibfile = libfile;
  } else {
    g_place.lastlibfile.clear();
  }
  // The definition is read back from the node, because a package exchange in the loop can make it
  // differ from macro.
  if (led_inirules(node, ldm_ownerpart(node->POOL)) != 0) vis_errnomem();
  if (layout) runplcevent();
  const LdmEntry *e = ldm_entry(node->POOL);
  if (partdef && named) {
    const auto *r = static_cast<const LdmRef *>(e->data);
    // Read from the record rather than from a, since the user may have moved, turned or mirrored
    // it in the loop. Parts of a layout aren't remembered.
    g_place.lastx = r->X, g_place.lasty = r->Y, g_place.lastangle = r->ANGLE;
    g_place.lastmirror = r->MIRROR;
  } else if (via) {
    const auto *v = static_cast<const LdmVia *>(e->data);
    // Vias share this memory with pins: a "next" pin after a via starts at the via, unrotated and
    // unmirrored.
    g_place.lastx = v->X, g_place.lasty = v->Y, g_place.lastangle = 0, g_place.lastmirror = 0;
  }
  led_drawnode(node, 2);
  if (named && !keepflag()) led_undonamefmt(kUndoPlace, pname.c_str());
  return 0;
}

int led_deletepart() {
  const LedState &s = led_st();
  const int cls = s.elemclass;
  if (cls != DDB_CLASS_LAYOUTPLAN && cls != DDB_CLASS_LAYOUTPART && cls != DDB_CLASS_LAYOUTPADSTACK)
    return led_msgbadlevel();
  vis_prompt(lyt_partmsg(LYT_PM_DELPICK));
  LdmNode *node = nullptr;
  const int named = cls != DDB_CLASS_LAYOUTPADSTACK;
  if (led_pickpart(&node, named, -1) < 0 || !node) return 0;
  if (node->flags & LDM_NODE_GLUED) return led_msgfixed();
  const LdmEntry *e = ldm_entry(node->POOL);
  if (!e || !e->data) return 0;
  // def, and name below, can point into the records of the placement, so the messages and the undo
  // name are made before ldm_delnode.
  const char *def = lyt_defname(ldm_ownerpart(node->POOL));
  if (e->TYP == LDM_ITEM_NREF) {
    const char *name = static_cast<const LdmRef *>(e->data)->NAME;
    vis_statmsg(lyt_partmsgs(LYT_PM_DELPART, name, def).c_str());
    led_undonamefmt(kUndoDelete, name);
  } else {
    std::string layer;
    led_layershort(static_cast<const LdmVia *>(e->data)->LAYOFF, &layer);
    vis_statmsg(lyt_partmsgs(LYT_PM_DELPAD, def, layer.c_str()).c_str());
  }
  led_undocommit();
  led_erasenode(node);
  ldm_delnode(node);
  led_drawgrids();
  return 0;
}

// Deletes the placements whose definition is no longer the package the netlist gives their part,
// so they can be placed anew. Returns the number deleted, 0 when the user declines, or -1 in a
// class other than the layout.
int led_deleteupdated() {
  if (led_st().elemclass != DDB_CLASS_LAYOUTPLAN) {
    led_msgbadlevel();
    return -1;
  }
  int count = 0;
  for (LdmNode *n = ldm_tab.livehead, *nx = nullptr; n; n = nx) {
    // The successor is fetched first, as n may be gone after ldm_delnode.
    nx = n->next;
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data) break;
    if (e->TYP == LDM_ITEM_VIADEF) continue;
    if (e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE)
      continue;
    // The walk relies on the order of the live list: via definitions and the outline are skipped,
    // but the first other element that isn't a named reference ends the search.
    if (e->TYP != LDM_ITEM_NREF) break;
    const int part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
    if (part < 0 || ldm_ownerpart(n->POOL) == ldm_net.parts[part].MACRO) continue;
    // The question comes once, at the first mismatch, before anything is changed. Without a
    // mismatch nothing is asked and the count shown is 0.
    if (count == 0) {
      if (!vis_msgboxverify(lyt_partmsg(LYT_PM_UPDASK), "")) return 0;
      led_undocommit();
    }
    led_erasenode(n);
    ldm_delnode(n);
    ++count;
  }
  char t[LYT_PMMSGMAX];
  std::snprintf(t, sizeof t, lyt_partmsg(LYT_PM_UPDDONE), count);
  vis_statmsg(t);
  return count;
}

// The present mode goes in as the preset entry. Only answers 0 to 2 are stored, so a cancel or
// another command leaves the display as it was.
int led_airlinemode() {
  int &mode = led_st().airlinedisp;
  const int c = led_menuinput(kPopAirline, mode, 1);
  if (c >= 0 && c <= 2) mode = c;
  return 0;
}

// ---- Wiring -------------------------------------------------------------------------------

namespace {

// One handler for three commands: 303 places the next part, 413 a via, 300 a single part or pad.
// The empty strings stand for nothing given, so name and definition are asked for or derived.
int h_place(int id, int, int) { return led_placecmd(id == 303 ? 1 : 0, id == 413 ? 1 : 0, "", ""); }
int h_delete(int, int, int) { return led_deletepart(); }
int h_rename(int, int tonetlist, int) { return led_renamepart(tonetlist); }
int h_deleteupdated(int, int, int) { return led_deleteupdated(); }
int h_stdangle(int, int, int) {
  return led_stdangle(lyt_dblparref(kStdAnglePar), lyt_intparref(kStdMirrorPar));
}
int h_airline(int, int, int) { return led_airlinemode(); }

}  // namespace

void lyt_placewire() {
  lyt_sethandler(300, h_place);
  lyt_sethandler(302, h_delete);
  lyt_sethandler(303, h_place);
  lyt_sethandler(304, h_rename);
  lyt_sethandler(305, h_rename);
  lyt_sethandler(307, h_deleteupdated);
  lyt_sethandler(309, h_stdangle);
  lyt_sethandler(310, h_airline);
  lyt_sethandler(413, h_place);
  led_cmdhelpers().nextname = led_nextname;
}
