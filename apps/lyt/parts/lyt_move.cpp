// Part name, attribute and pin moves of one placement.
#include "lyt_move.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_cmd.h"
#include "lyt_place.h"
#include "lyt_text.h"
#include "utl_mem.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kNoLayer = LDM_LAYER_NONE;  // layer of a name entry
constexpr int kPinLayer = -1;             // layer of a pin entry
constexpr int kStyleBits = 0xFC0;         // text mode bits 6-11

constexpr char kAttrPick[] = "Zu verschiebendes Attribut selektieren!";
constexpr char kNamePick[] = "Bauteil fuer die Namensverschiebung selektieren!";
// Formatted twice: the first pass inserts both names and turns "%%s" into "%s" for the second.
// Names go in through literal(), or a "%" in one would be read as a conversion later.
constexpr char kAttrPlace[] = "Neue Position fuer Attribut '%s'/'%%s' Bauteil '%s' setzen!";
constexpr char kNameWarn[] = "WARNUNG: $ ist mit vorrangigem Attribut bewegen verschoben!";
constexpr char kNamePlace[] = "Neue Namensposition fuer Bauteil '%s' setzen!";
constexpr char kPinPick[] = "Pin fuer die Verschiebung selektieren!";
constexpr char kPinLocked[] = "Bauteil '%s' Pin '%s'/'%s' Verschiebung nicht freigegeben!";
constexpr char kPinPlace[] = "Neue Pinposition fuer '%s'/'%s' setzen!";
constexpr char kPinDone[] = "Pin '%s'/'%s' verschoben.";

// An angle in 0..2pi; values within 1e-6 of a full turn count as 0.
double norm(double a) {
  // fmod keeps the sign of its argument, so a negative result is lifted by one turn before the
  // snap. For example -1e-7 becomes about 6.2831852, less than 1e-6 short of a full turn, and ends
  // as 0.
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  if (a < 1e-6 || kTwoPi - a < 1e-6) a = 0;
  return a;
}

// A name made safe for a text that is formatted once more: "%" doubled.
std::string literal(const char *s) {
  std::string out;
  for (; s && *s; ++s) {
    out += *s;
    if (*s == '%') out += '%';
  }
  return out;
}

const LdmRefText *reftext(const LdmEntry *e) {
  return e && e->TYP == LDM_ITEM_REFTEXT && e->data ? static_cast<const LdmRefText *>(e->data)
                                                    : nullptr;
}

// The placement record and definition of a placement entry; false when it is none.
bool placement(int entry, const LdmRef **ref, const LdmMacro **def, int *defentry) {
  // The outputs are written only on success, and defentry may be null. The pointers lead to the
  // records themselves, not to copies.
  const LdmEntry *e = ldm_entry(entry);
  const int m = ldm_ownerpart(entry);
  const LdmEntry *me = ldm_entry(m);
  if (!e || e->TYP != LDM_ITEM_NREF || !e->data || !me || me->TYP != LDM_ITEM_MACRO || !me->data)
    return false;
  *ref = static_cast<const LdmRef *>(e->data);
  *def = static_cast<const LdmMacro *>(me->data);
  if (defentry) *defentry = m;
  return true;
}

// The first moved-text entry of the placement's chain for which match is true.
template <class F>
const LdmRefText *findmoved(int entry, F match) {
  // The chain runs from the placement's REF over NXT through the moved-text entries to the
  // definition, whose different type ends the loop. With nothing moved, REF is the definition
  // itself and the result is null. led_storemoved adds entries in front, so the newest match is
  // found first.
  const LdmEntry *e = ldm_entry(entry);
  for (int i = e ? e->REF : -1, guard = 0; guard < (1 << 20); ++guard) {
    const LdmEntry *t = ldm_entry(i);
    const LdmRefText *r = reftext(t);
    if (!r) return nullptr;
    if (match(*r)) return r;
    i = t->NXT;
  }
  return nullptr;
}

// The first item of the definition's own chain of type typ for which match is true.
template <class T, class F>
const T *finddefitem(int defentry, int typ, F match, int *at = nullptr) {
  // The definition's items hang on its NXT and end at a negative index. at, when given, receives
  // the entry index, which led_pinmove needs to get from a pin to its padstack.
  const LdmEntry *m = ldm_entry(defentry);
  for (int i = m ? m->NXT : -1, guard = 0; i >= 0 && guard < (1 << 24); ++guard) {
    const LdmEntry *e = ldm_entry(i);
    if (!e) break;
    if (e->TYP == typ && e->data && match(*static_cast<const T *>(e->data))) {
      if (at) *at = i;
      return static_cast<const T *>(e->data);
    }
    i = e->NXT;
  }
  return nullptr;
}

// Whether an older moved-text entry gives way to the new one under match rule match
// (LED_MOVED_*), besides the same string.
bool replaces(const LdmRefText &fresh, const LdmRefText &old, int match) {
  // Under LED_MOVED_MODE the MODE must be equal, and the layer counts just for MODE 1. Otherwise
  // MODE 1 and 2 form one class with equal layers required: a fresh MODE 2 entry on layer 5 then
  // replaces a MODE 1 entry of the same string there, which LED_MOVED_MODE would keep.
  if (match == LED_MOVED_MODE) {
    if (fresh.MODE != old.MODE || (fresh.MODE == 1 && fresh.LAYER != old.LAYER)) return false;
  } else {
    if ((fresh.MODE == 0) != (old.MODE == 0)) return false;
    if (fresh.MODE != 0 && fresh.LAYER != old.LAYER) return false;
  }
  return std::strcmp(fresh.STR, old.STR) == 0;
}

// led_storemoved for the move commands: the old node erased and deleted; null after
// "Zu wenig Speicherplatz!".
LdmNode *storemoved(LdmNode *node, const LdmRefText &rec) {
  // The old placement is deleted only after the copy exists, so a failure leaves it in place.
  // After success callers must go on with the returned node.
  LdmNode *copy = led_storemoved(node, rec, LED_MOVED_CLASS);
  if (!copy) {
    vis_errnomem();
    return nullptr;
  }
  led_erasenode(node);
  ldm_delnode(node);
  return copy;
}

// Takes a temporary placed item away again.
void droptemp(LdmNode *tmp) {
  led_erasenode(tmp);
  ldm_delnode(tmp);
}

bool keepflag() {
  int use = 0;
  return vis_peekiact(nullptr, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
         use;
}

}  // namespace

// ---- Moved-text entries --------------------------------------------------------------------

LdmNode *led_storemoved(LdmNode *node, const LdmRefText &rec, int match) {
  assert(match == LED_MOVED_CLASS || match == LED_MOVED_MODE);
  // The new entry is made before the placement is copied, so a failure here leaves the chain
  // alone. Until ldm_newentry succeeds the record is freed here directly; afterwards it is given
  // up through ldm_dropentry.
  auto *data = static_cast<LdmRefText *>(ldm_allocrec(1, sizeof(LdmRefText), sizeof(LdmPoint)));
  const int fresh = data ? ldm_newentry(data, LDM_ITEM_REFTEXT) : -1;
  if (fresh < 0) {
    utl_free(data);
    return nullptr;
  }
  *data = rec;
  const char *name = static_cast<const LdmRef *>(ldm_entry(node->POOL)->data)->NAME;
  LdmNode *copy = led_copyplacement(node, name);
  if (!copy) {
    ldm_dropentry(fresh);
    return nullptr;
  }
  // The copied chain: entries the new one replaces are taken out (each held once, by its link).
  LdmEntry *head = ldm_entry(copy->POOL);
  // link addresses the index field leading to the current entry: first the copy's REF, then the
  // NXT of the last entry kept. The first entry is thus unlinked like a later one.
  int *link = &head->REF;
  for (int guard = 0; guard < (1 << 20); ++guard) {
    LdmEntry *t = ldm_entry(*link);
    const LdmRefText *r = reftext(t);
    if (!r) break;
    if (replaces(rec, *r, match)) {
      // With a chain A, B, definition and A replaced, REF is set to B and A's count drops by one.
      // B's count stays, since its holder merely changes from A to the placement. Clearing A's NXT
      // cuts it off from the rest, and link does not advance, so B is tested next.
      const int gone = *link;
      *link = t->NXT;
      t->NXT = -1;
      ldm_entry(gone)->REFCNT--;
    } else {
      link = &t->NXT;
    }
  }
  ldm_entry(fresh)->NXT = head->REF;
  head->REF = fresh;
  // Runs once the chain is whole again; the entries taken out have by now lost the count the chain
  // held.
  ldm_freeunused();
  if (led_copynodeattr(copy, node) == -2) return nullptr;
  return copy;
}

// ---- Poses --------------------------------------------------------------------------------

void led_deftoworld(const LdmRef *place, const LdmMacro *def, int conv, double *x, double *y,
                    double *angle, int *mirror) {
  const double a = place->ANGLE;
  const int m = place->MIRROR ? 1 : 0;
  led_reftoworld(place->X, place->Y, a, m, *x - def->MNX, *y - def->MNY, x, y);
  const int shown = (*mirror ? 1 : 0) ^ m;
  // Texts subtract the placement angle when they are shown mirrored; pins turn backwards when the
  // placement itself is mirrored. With the placement at pi/2 and the item at pi/4, a text gives
  // 3pi/4 unmirrored and 7pi/4 shown mirrored, and a pin in a mirrored placement gives pi/4.
  const double r = *angle;
  if (conv == LED_POSE_TEXT)
    *angle = norm(shown ? r - a : a + r);
  else
    *angle = r == 0 ? norm(a) : norm(m ? a + kTwoPi - r : a + r);
  *mirror = shown;
}

// Undoes led_deftoworld for the same placement and conv. The move commands store the resulting
// definition coordinates, so a moved text or pin stays relative to its part.
void led_worldtodef(const LdmRef *place, const LdmMacro *def, int conv, double *x, double *y,
                    double *angle, int *mirror) {
  const double a = place->ANGLE;
  const int m = place->MIRROR ? 1 : 0;
  double lx = 0, ly = 0;
  led_worldtoref(place->X, place->Y, a, m, *x, *y, &lx, &ly);
  *x = def->MNX + lx, *y = def->MNY + ly;
  // The incoming mirror is already the one shown on the board, so it selects the text rule
  // directly. In the mirrored examples of led_deftoworld, 7pi/4 + pi/2 comes back to pi/4 for the
  // text, and pi/2 - pi/4 gives pi/4 for the pin.
  const int shown = *mirror ? 1 : 0;
  const double w = *angle;
  if (conv == LED_POSE_TEXT)
    *angle = norm(shown ? w + a : w - a);
  else
    *angle = norm(m ? a - w : w - a);
  *mirror = shown ^ m;
}

// Gives the pose in definition coordinates. A moved name entry (MODE 0) wins over the definition's
// "$" text; without either, the name sits at MNX, MNY with size 1. mode comes from the
// definition's text even for a moved name, and is 0 without one. Returns -1, outputs untouched,
// when entry is no placement.
int led_nametextpos(int entry, double *x, double *y, double *angle, int *mirror, double *size,
                    int *mode) {
  const LdmRef *ref = nullptr;
  const LdmMacro *def = nullptr;
  int defentry = -1;
  if (!placement(entry, &ref, &def, &defentry)) return -1;
  const LdmText *t = finddefitem<LdmText>(defentry, LDM_ITEM_TEXT, [](const LdmText &d) {
    return (d.MODE & 0xf) == 1 && std::strcmp(d.STR, "$") == 0;
  });
  *mode = t ? t->MODE : 0;
  if (const LdmRefText *r = findmoved(entry, [](const LdmRefText &d) { return d.MODE == 0; })) {
    *x = r->X, *y = r->Y, *angle = r->ANGLE, *mirror = r->MIRROR, *size = r->SIZE;
  } else if (t) {
    *x = t->X, *y = t->Y, *angle = t->ANGLE, *mirror = t->MIRROR, *size = t->SIZE;
  } else {
    *x = def->MNX, *y = def->MNY, *angle = 0, *mirror = 0, *size = 1;
  }
  return 0;
}

// ---- Name and attribute move -----------------------------------------------------------------

namespace {

// What the move drags: start pose (board), text, size, style and the moved entry to make.
struct Drag {
  LdmNode *node = nullptr;
  double x = 0, y = 0, angle = 0, size = 1;
  int mirror = 0, style = 0;
  std::string text, prompt;
  // The pick fills in LAYER, MODE and, for an attribute, STR; led_attrmove adds pose and size from
  // the placed text.
  LdmRefText rec{};
};

// The attribute picked, with its current position in the definition's coordinates: the moved
// entry of its layer and string, else the first name entry, else the definition's text. false
// when nothing (usable) was picked.
bool pickattr(Drag *d) {
  vis_prompt(kAttrPick);
  LdmNode *node = nullptr;
  double px, py, pa, ps;
  int pm = 0, mode = 0, layer = 0;
  const char *shown = nullptr, *stored = nullptr;
  if (led_pickattrtext(&node, &px, &py, &pa, &pm, &ps, &mode, &layer, &shown, &stored) != 0 ||
      !node || !stored)
    return false;
  const LdmRef *ref = nullptr;
  const LdmMacro *def = nullptr;
  int defentry = -1;
  if (!placement(node->POOL, &ref, &def, &defentry)) return false;
  std::string name = stored;
  const LdmText *t = finddefitem<LdmText>(
      defentry, LDM_ITEM_TEXT, [&](const LdmText &x) { return x.LAYER == layer && name == x.STR; });
  // The style comes from the definition's text, so the move needs one even when a moved entry
  // supplies the pose.
  if (!t) return false;
  const auto same = [&](const LdmRefText &r) {
    return r.MODE != 0 && r.LAYER == layer && name == r.STR;
  };
  const LdmRefText *moved = findmoved(node->POOL, same);
  if (!moved) moved = findmoved(node->POOL, [](const LdmRefText &r) { return r.MODE == 0; });
  d->node = node;
  d->x = moved ? moved->X : t->X, d->y = moved ? moved->Y : t->Y;
  d->angle = moved ? moved->ANGLE : t->ANGLE;
  d->mirror = moved ? moved->MIRROR : t->MIRROR;
  // Kept positive, because led_attrmove uses the sign of the size to pass on MODE 2.
  d->size = std::fabs(moved ? moved->SIZE : t->SIZE);
  d->style = t->MODE & kStyleBits;
  d->text = shown ? shown : "";
  d->rec.LAYER = layer;
  // same accepts MODE 1 and 2 alike, so a separate search asks whether a MODE 2 entry exists.
  d->rec.MODE =
      findmoved(node->POOL, [&](const LdmRefText &r) { return same(r) && r.MODE == 2; }) ? 2 : 1;
  std::snprintf(d->rec.STR, sizeof d->rec.STR, "%s", stored);
  led_deftoworld(ref, def, LED_POSE_TEXT, &d->x, &d->y, &d->angle, &d->mirror);
  d->prompt = vis_format(kAttrPlace, literal(stored).c_str(), literal(ref->NAME).c_str());
  return true;
}

// The part picked for its name, with the name's current position. false when nothing was
// picked.
bool pickname(Drag *d) {
  vis_prompt(kNamePick);
  LdmNode *node = nullptr;
  if (led_pickpart(&node, 1, -1) < 0 || !node) return false;
  const LdmRef *ref = nullptr;
  const LdmMacro *def = nullptr;
  if (!placement(node->POOL, &ref, &def, nullptr)) return false;
  // A moved "$" attribute causes just a warning; the name move goes on.
  if (findmoved(node->POOL,
                [](const LdmRefText &r) { return r.MODE == 1 && !std::strcmp(r.STR, "$"); }))
    vis_msgbox(VIS_BOX_WARNING, kNameWarn, nullptr);
  int mode = 0;
  led_nametextpos(node->POOL, &d->x, &d->y, &d->angle, &d->mirror, &d->size, &mode);
  d->node = node;
  d->size = std::fabs(d->size);
  d->style = mode & kStyleBits;
  // Only a to z are raised: "ic1" is dragged as "IC1", while the prompt and the placement keep the
  // name as it is.
  for (const char *c = ref->NAME; *c; ++c)
    d->text += (*c >= 'a' && *c <= 'z') ? char(*c - 'a' + 'A') : *c;
  d->rec.LAYER = kNoLayer;
  d->rec.MODE = 0;
  led_deftoworld(ref, def, LED_POSE_TEXT, &d->x, &d->y, &d->angle, &d->mirror);
  d->prompt = vis_format(kNamePlace, literal(ref->NAME).c_str());
  return true;
}

}  // namespace

// Nonzero attribute moves an attribute text, 0 the part name. Either way a temporary text is
// dragged, its final pose read, the text removed and the placement swapped for a copy with a new
// moved-text entry. Returns 0 when done or cancelled and -1 on lack of memory.
int led_attrmove(int attribute) {
  const int cls = led_st().elemclass;
  if (cls != DDB_CLASS_LAYOUTPLAN && cls != DDB_CLASS_LAYOUTPART) return led_msgbadlevel();
  Drag d;
  if (!(attribute ? pickattr(&d) : pickname(&d))) return 0;
  const auto *ref = static_cast<const LdmRef *>(ldm_entry(d.node->POOL)->data);
  // Comes after the pick, so a cancelled pick does not reach it.
  led_undocommit();
  LedTextArgs t;
  t.text = d.text.c_str();
  t.prompt = d.prompt.c_str();
  t.layer = LDM_LAYER_ORIGIN;
  t.x = d.x, t.y = d.y, t.angle = d.angle;
  // The sign carries MODE 2 through the placement: size 50 goes in as -50, and -50 coming back
  // gives MODE 2 with SIZE 50. A positive size coming back makes the attribute MODE 1. A name
  // keeps MODE 0.
  t.size = d.rec.MODE == 2 ? -d.size : d.size;
  t.mirror = d.mirror, t.style = d.style;
  t.refx = ref->X, t.refy = ref->Y;
  t.mode = attribute ? LYT_TP_NAME : LYT_TP_PLAIN;
  LdmNode *tmp = led_placetext(t);
  if (!tmp) return 0;
  const auto *placed = static_cast<const LdmText *>(ldm_entry(tmp->POOL)->data);
  // Copied out, because droptemp deletes the item that placed points to.
  double x = placed->X, y = placed->Y, angle = placed->ANGLE;
  int mirror = placed->MIRROR;
  LdmRefText rec = d.rec;
  rec.SIZE = std::fabs(placed->SIZE);
  if (attribute) rec.MODE = placed->SIZE < 0 ? 2 : 1;
  const LdmMacro *def = static_cast<const LdmMacro *>(ldm_entry(ldm_ownerpart(d.node->POOL))->data);
  led_worldtodef(ref, def, LED_POSE_TEXT, &x, &y, &angle, &mirror);
  rec.X = float(x), rec.Y = float(y), rec.ANGLE = float(angle), rec.MIRROR = char(mirror);
  droptemp(tmp);
  LdmNode *fresh = storemoved(d.node, rec);
  if (!fresh) return -1;
  led_drawnode(fresh, 2);
  led_drawgrids();
  return 0;
}

// ---- Pin move --------------------------------------------------------------------------------

int led_pinmove() {
  if (led_st().elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel();
  vis_prompt(kPinPick);
  if (led_waitpoint(0, 0) != 0) return 0;
  LdmNode *node = nullptr;
  const char *pinname = nullptr;
  const int r =
      led_picknearest(vis_pointer.x, vis_pointer.y, -1, LED_PICK_PIN, 0, -1, led_picktol(), &node,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, &pinname, nullptr, nullptr);
  if (r < 0) {
    vis_errnomem();
    return -1;
  }
  const LdmRef *ref = nullptr;
  const LdmMacro *def = nullptr;
  int defentry = -1;
  if (r != 1 || !node || !pinname || !placement(node->POOL, &ref, &def, &defentry)) {
    if (!keepflag()) led_msgnopick();
    return 0;
  }
  const std::string pin = pinname;
  int pinentry = -1;
  // A pin is a named placement inside the part's definition; the definition it refers to in turn
  // is its padstack.
  const LdmRef *pinref = finddefitem<LdmRef>(
      defentry, LDM_ITEM_NREF, [&](const LdmRef &p) { return pin == p.NAME; }, &pinentry);
  if (!pinref) {
    led_msgnopick();
    return 0;
  }
  const int pstk = ldm_ownerpart(pinentry);
  const LdmEntry *pe = ldm_entry(pstk);
  const LdmMacro *pm = pe && pe->data ? static_cast<const LdmMacro *>(pe->data) : nullptr;
  // The pin's own flag or that of its padstack permits the move. Without a padstack definition the
  // pin is refused in any case, as there is nothing to drag.
  const bool allowed = pinref->pinmove || (pm ? pm->pinmove : def->pinmove);
  if (!allowed || !pm) {
    vis_errmsg(vis_format(kPinLocked, ref->NAME, pin.c_str(), pm ? pm->NAME : "").c_str());
    return 0;
  }
  const auto same = [&](const LdmRefText &t) {
    return t.MODE == 1 && t.LAYER == kPinLayer && pin == t.STR;
  };
  double x = pinref->X, y = pinref->Y, angle = pinref->ANGLE;
  int mirror = pinref->MIRROR;
  if (const LdmRefText *moved = findmoved(node->POOL, same))
    x = moved->X, y = moved->Y, angle = moved->ANGLE, mirror = moved->MIRROR;
  led_deftoworld(ref, def, LED_POSE_PIN, &x, &y, &angle, &mirror);
  const std::string prompt = vis_format(kPinPlace, ref->NAME, pin.c_str());
  led_undocommit();
  LedPlaceArgs a;
  a.macro = pstk, a.named = 1, a.name = pin.c_str(), a.prompt = prompt.c_str();
  a.x = x, a.y = y, a.angle = angle, a.mirror = mirror, a.layer = pinref->LAYOFF;
  LdmNode *tmp = led_placepart(a);
  if (!tmp) return 0;
  const auto *placed = static_cast<const LdmRef *>(ldm_entry(tmp->POOL)->data);
  x = placed->X, y = placed->Y, angle = placed->ANGLE, mirror = placed->MIRROR;
  led_worldtodef(ref, def, LED_POSE_PIN, &x, &y, &angle, &mirror);
  LdmRefText rec{};
  // A pin entry has no text size, so SIZE is 0. Layer -1, MODE 1 and the pin name are what the
  // search above looks for on the next move.
  rec.X = float(x), rec.Y = float(y), rec.ANGLE = float(angle), rec.SIZE = 0;
  rec.LAYER = kPinLayer, rec.MIRROR = char(mirror), rec.MODE = 1;
  std::snprintf(rec.STR, sizeof rec.STR, "%s", pin.c_str());
  // storemoved deletes the old placement that ref belongs to, so the name for the status line is
  // saved first.
  const std::string part = ref->NAME;
  droptemp(tmp);
  LdmNode *fresh = storemoved(node, rec);
  if (!fresh) return -1;
  vis_statmsg(vis_format(kPinDone, part.c_str(), pin.c_str()).c_str());
  led_drawnode(fresh, 2);
  led_drawgrids();
  return 0;
}

// ---- Wiring -------------------------------------------------------------------------------

namespace {

// Commands 605 and 609 share this handler; its second argument tells an attribute move from a name
// move.
int h_attrmove(int, int attribute, int) { return led_attrmove(attribute); }
int h_pinmove(int, int, int) { return led_pinmove(); }

}  // namespace

void lyt_movewire() {
  lyt_sethandler(314, h_pinmove);
  lyt_sethandler(605, h_attrmove);
  lyt_sethandler(609, h_attrmove);
}
