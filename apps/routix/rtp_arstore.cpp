// routix's User Language functions that store traces, vias, pads and parts, and that change,
// draw and delete placed items named by L_FIGURE indexes (layer, position, angle, size,
// mirroring, fixed flag, part names).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_table.h"
#include "led_copy.h"
#include "led_hooks.h"
#include "led_shellcmd.h"
#include "led_state.h"
#include "led_undo.h"
#include "rtp_ar.h"
#include "rtp_display.h"
#include "rtp_placer.h"
#include "rtp_shell.h"
#include "ule.h"
#include "ull.h"
#include "utl_mem.h"

namespace {

// Changes, draws, deletes and stores placed items on behalf of User Language programs. A change
// runs through changeable, which yields the node or sets -1, then through the checks of arguments
// and item kind, and last through change, which applies a small edit function to a copy. Storing
// by name first gets the definition through loaddef and then places an item that refers to its
// table entry. The codes of loaddef are internal, and each caller translates them into its own
// results. Drawing goes through drawnode.
constexpr int kLayout = DDB_CLASS_LAYOUTPLAN, kPart = DDB_CLASS_LAYOUTPART,
              kPadstack = DDB_CLASS_LAYOUTPADSTACK, kPad = DDB_CLASS_LAYOUTPAD;
constexpr int kMaxDrillClass = 8095;  // drill class word of a drill hole
constexpr int kPolyMirrorBits = 3;    // the mirror mode bits of a polygon's mode byte
constexpr double kTextUnits = 96.0;   // internal units per text size unit

int elemclass() { return led_st().elemclass; }
bool refused() { return led_ulmaychange() != 0; }
bool finite(double v) { return std::fabs(v) <= ULI_MAXUNITS; }  // false for NaN too
int lclass(int layer) { return rtp_layerclass(layer); }
bool signalorspecial(int layer) {
  return lclass(layer) == RTP_LC_SIGNAL || lclass(layer) == RTP_LC_SPECIAL;
}

void drawnode(LdmNode *n, int mode) {
  // Nothing is drawn while led_ulcovered reports the drawing covered; the model change itself goes
  // on regardless.
  if (!led_ulcovered()) rtp_drawnode(n, mode);
}

LdmNode *figure(UliProgram *p, int n) { return ull_figurearg(p, n); }
int itemtype(const LdmNode *n) { return led_ulitemtype(n); }
template <class T>
T *rec(const LdmNode *n) {
  // Callers settle the kind with itemtype before they name T, since T must match the record behind
  // the node.
  return led_ulrec<T>(n);
}

// The figure of argument 1 when changes are allowed; null with the result -1 set otherwise.
LdmNode *changeable(UliProgram *p, UliCell *res) {
  // Refusal is tested first, so the figure argument is not even looked up while changes are
  // locked.
  LdmNode *n = refused() ? nullptr : figure(p, 1);
  if (!n) uli_resint(res, -1);
  return n;
}

// A change of figure argument 1 on a copy (led_ulchange).
template <class F>
int change(UliProgram *p, UliCell *res, LdmNode *old, F edit) {
  // The edit receives the copy, so the edit functions below capture plain values and never the old
  // node.
  return led_ulchange(p, res, old, nullptr, edit);
}

// ---- Changing ------------------------------------------------------------------------------

// The layer test of a change for the item's kind: 0 accepted, -1 refused, -2 not for this kind.
int laytest(const LdmNode *n, int layer) {
  // The result goes to the program unchanged, so -1 (wrong layer) and -2 (wrong kind of item) must
  // stay distinct.
  const int c = lclass(layer);
  switch (itemtype(n)) {
    case LDM_ITEM_UREF:
      // Such a reference takes a layer only inside a padstack; in the other element classes the
      // change does not apply to it.
      if (elemclass() != kPadstack) return -2;
      return c == RTP_LC_SIGNAL || c == RTP_LC_SPECIAL || c == RTP_LC_DOC ? 0 : -1;
    case LDM_ITEM_TEXT:
      return c == RTP_LC_SIGNAL || c == RTP_LC_SPECIAL || c == RTP_LC_DOC ? 0 : -1;
    case LDM_ITEM_LINE: return c == RTP_LC_SIGNAL || layer == LDM_LAYER_TOP ? 0 : -1;
    // For a drill hole the number is its drill class, not a layer code, so the layer classes play
    // no part.
    case LDM_ITEM_DRILL: return layer >= 0 && layer <= kMaxDrillClass ? 0 : -1;
    case LDM_ITEM_POLY:
      // The polygon's type decides: split power areas take 768..779 and nothing else, while
      // keepouts are the only type to take signal, special and documentary layers alike.
      switch (rec<LdmPoly>(n)->TYP) {
        case LDM_POLY_COPPER:
        case LDM_POLY_POWER:
        case LDM_POLY_FILL: return signalorspecial(layer) ? 0 : -1;
        case LDM_POLY_KEEPOUT: return signalorspecial(layer) || c == RTP_LC_DOC ? 0 : -1;
        case LDM_POLY_OUTLINE: return layer == LDM_LAYER_OUTLINE ? 0 : -1;
        case LDM_POLY_DOCLINE:
        case LDM_POLY_DOCAREA: return c == RTP_LC_DOC ? 0 : -1;
        case LDM_POLY_SPLITPOWER: return c == RTP_LC_POWER ? 0 : -1;
        default: return -1;
      }
    default: return -2;
  }
}

// Bits 0-3 of a text's mode on layer: the documentary layer's text mode, else 0.
int textmode(int layer) {
  if (lclass(layer) != RTP_LC_DOC) return 0;
  // The division drops the side: an offset of 33, which is n 2 and side 1, gives entry 2. The
  // class test above keeps the index within 0..99.
  return ldm_setup.doc[(layer - LDM_LAYER_DOC) / 16].mode & 15;
}

int elemlaychg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  int layer;
  if (!n || !uli_argint(p, 2, &layer)) return uli_resint(res, -1);
  // Any nonzero answer of laytest ends the call before a copy is made.
  if (const int t = laytest(n, layer)) return uli_resint(res, t);
  // Holds the text mode bits in spite of its name; it is worked out for every kind of item and is
  // 0 off the documentary layers.
  const int side = textmode(layer);
  return change(p, res, n, [layer, side](LdmNode *c) { led_ulsetlayer(c, layer, side); });
}

int elemposchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  double x, y;
  // The conversion writes back into x and y, so from here on both are internal units.
  if (!n || !uli_argdbl(p, 2, &x) || !uli_argdbl(p, 3, &y) || !uli_tounits(x, &x) ||
      !uli_tounits(y, &y))
    return uli_resint(res, -1);
  // Arguments are judged before the kind: a bad coordinate answers -1 even for an item that cannot
  // be moved.
  if (!led_ulmovable(itemtype(n))) return uli_resint(res, -2);
  return change(p, res, n, [x, y](LdmNode *c) { led_ulmoveto(c, x, y); });
}

int elemangchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  double a;
  // The bound also keeps the later narrowing to float in range.
  if (!n || !uli_argdbl(p, 2, &a) || !finite(a)) return uli_resint(res, -1);
  if (!led_ulturnable(itemtype(n))) return uli_resint(res, -2);
  const float fa = float(a);
  return change(p, res, n, [fa](LdmNode *c) { led_ulsetangle(c, fa); });
}

int elemsizechg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  double size;
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!n || !uli_argdbl(p, 2, &size) || !uli_tounits(size, &size) || !(size > 0))
    return uli_resint(res, -1);
  const int t = itemtype(n);
  if (t != LDM_ITEM_LINE && t != LDM_ITEM_TEXT && t != LDM_ITEM_DRILL) return uli_resint(res, -2);
  // A text stores its size in units of 96: 192 internal units become a SIZE of 2. Lines and drill
  // holes take the converted value as it is.
  const float fs = float(size), h = float(size / kTextUnits);
  return change(p, res, n, [fs, h](LdmNode *c) {
    switch (itemtype(c)) {
      case LDM_ITEM_LINE: rec<LdmLine>(c)->WIDTH = fs; break;
      case LDM_ITEM_TEXT: rec<LdmText>(c)->SIZE = h; break;
      case LDM_ITEM_DRILL: rec<LdmDrill>(c)->RAD = fs; break;
    }
  });
}

int elemmirrchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  int m;
  if (!n || !uli_argint(p, 2, &m)) return uli_resint(res, -1);
  const int t = itemtype(n);
  // The kind is judged before the value, so mirroring a line answers -2 whatever the mode.
  if (t != LDM_ITEM_UREF && t != LDM_ITEM_NREF && t != LDM_ITEM_TEXT && t != LDM_ITEM_POLY)
    return uli_resint(res, -2);
  // Polygons have a third mode, 2, which still fits the two bits of kPolyMirrorBits.
  if (m < 0 || m > (t == LDM_ITEM_POLY ? 2 : 1)) return uli_resint(res, -1);
  return change(p, res, n, [m](LdmNode *c) { led_ulsetmirror(c, m, kPolyMirrorBits); });
}

int elemfixchg(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  int fixed;
  if (!n || !uli_argint(p, 2, &fixed)) return uli_resint(res, -1);
  const int t = itemtype(n);
  // Only references and lines carry the fixed flag here; a text answers -2 even with a valid
  // value.
  if (t != LDM_ITEM_UREF && t != LDM_ITEM_NREF && t != LDM_ITEM_LINE) return uli_resint(res, -2);
  if (fixed < 0 || fixed > 1) return uli_resint(res, -1);
  return change(p, res, n, [fixed](LdmNode *c) { led_ulsetfixed(c, fixed); });
}

int delelem(UliProgram *p, UliCell *res) {
  LdmNode *n = changeable(p, res);
  // The result is already -1, set by changeable.
  if (!n) return 0;
  // Read now, because the node must not be used after the delete.
  const bool glued = (n->flags & LDM_NODE_GLUED) != 0;
  // A glued item goes only while the program has switched the guard off.
  if (glued && !ule_guardoff()) return uli_resint(res, -1);
  // Drawn before the delete, while the node still exists.
  drawnode(n, 1);
  if (glued)
    ldm_delnode(n);  // the model's undoable delete keeps glued items
  else
    ldm_delitem(n);
  // Cleared so that the program's variable does not go on naming the deleted item.
  led_ulsetfigure(p, 1, -1);
  return 0;
}

int drawelem(UliProgram *p, UliCell *) {
  LdmNode *n = figure(p, 1);
  int mode;
  // Bad arguments are passed over silently: this function sets no result. It does not ask whether
  // changes are allowed, as it only draws.
  if (!n || !uli_argint(p, 2, &mode) || mode < 0 || mode > 3) return 0;
  drawnode(n, mode);
  return 0;
}

// ---- Storing -------------------------------------------------------------------------------

int storepath(UliProgram *p, UliCell *res) {
  int layer;
  double width, w;
  const int cls = elemclass();
  // Traces can be stored in layouts and parts only; other element classes answer -1, bad arguments
  // -2.
  if (refused() || (cls != kLayout && cls != kPart)) return uli_resint(res, -1);
  if (!uli_argint(p, 1, &layer) || !uli_argdbl(p, 2, &width) ||
      !(lclass(layer) == RTP_LC_SIGNAL || layer == LDM_LAYER_TOP) || !uli_tounits(width, &w) ||
      !(w > 0))
    return uli_resint(res, -2);
  // The points are not arguments: they come from the interpreter's point list, which the program
  // must have filled before the call.
  const int rc = led_storepathpts(ule_points(), layer, w);
  // This -2 means lack of memory and stops the program, so a -2 that the program sees always means
  // bad arguments.
  if (rc == -2) return uli_nomem();
  return rc ? uli_resint(res, rc) : 0;
}

// Loads definition (cls, name); a library definition is copied into the design file. The
// entry; -1 not loadable; -2 the copy failed; -3 the program stops (database lack of memory).
int loaddef(int cls, const char *name) {
  int fromlib = 0;
  const int m = rtp_loadmacro(cls, name, &fromlib);
  // The error code is looked at directly after the load, before another database call could change
  // it.
  if (m < 0) return ddb_error.code == DDB_ERR_NOMEM ? -3 : -1;
  if (fromlib && led_copymacro(cls, name, rtp_shell().library.c_str()) != 0) return -2;
  return m;
}

int storeuref(UliProgram *p, UliCell *res) {
  const char *name;
  double x, y, angle;
  int layer, mirror;
  if (refused() || !uli_argstr(p, 1, &name) || !uli_argdbl(p, 2, &x) || !uli_argdbl(p, 3, &y) ||
      !uli_argdbl(p, 4, &angle) || !uli_argint(p, 5, &layer) || !uli_argint(p, 6, &mirror))
    return uli_resint(res, -1);
  const int cls = elemclass();
  if (cls != kLayout && cls != kPart && cls != kPadstack) return uli_resint(res, -1);
  if (!uli_tounits(x, &x) || !uli_tounits(y, &y)) return uli_resint(res, -1);
  // Angle, layer and mirroring count only for a pad in a padstack. In layouts and parts they are
  // set to 0 instead of being checked, so odd values there cause no refusal.
  if (cls == kPadstack) {
    const int c = lclass(layer);
    if (!finite(angle) || mirror < 0 || mirror > 1 ||
        (c != RTP_LC_SIGNAL && c != RTP_LC_SPECIAL && c != RTP_LC_DOC))
      return uli_resint(res, -1);
  } else {
    angle = 0, layer = 0, mirror = 0;
  }
  if (!name[0]) return uli_resint(res, -2);
  // A padstack is built from pads; layouts and parts take padstacks.
  const int m = loaddef(cls == kPadstack ? kPad : kPadstack, name);
  if (m == -3) return uli_nomem();
  // Shifted by one, as -1 already stands for bad arguments: not loadable becomes -2, a failed copy
  // -3.
  if (m < 0) return uli_resint(res, m == -2 ? -3 : -2);
  return led_storevia(x, y, angle, layer, mirror, m) != 0 ? uli_nomem() : 0;
}

int storepart(UliProgram *p, UliCell *res) {
  const char *given, *macname;
  double x, y, angle;
  int mirror;
  const int cls = elemclass();
  if (refused() || !uli_argstr(p, 1, &given) || !uli_argstr(p, 2, &macname) ||
      !uli_argdbl(p, 3, &x) || !uli_argdbl(p, 4, &y) || !uli_argdbl(p, 5, &angle) ||
      !uli_argint(p, 6, &mirror) || (cls != kLayout && cls != kPart && cls != kPadstack) ||
      mirror < 0 || mirror > 1 || !uli_tounits(x, &x) || !uli_tounits(y, &y) || !finite(angle) ||
      std::strlen(given) > size_t(LDM_NAMELEN) || std::strlen(macname) > size_t(LDM_NAMELEN))
    return uli_resint(res, -1);
  const bool layout = cls == kLayout;
  std::string name = given;
  // An empty name asks for the next part of the net list that is not placed yet, which only a
  // layout has; with none left the answer is -2.
  if (name.empty()) {
    if (!layout) return uli_resint(res, -1);
    const int i = led_firstunplaced();
    if (i < 0) return uli_resint(res, -2);
    name = ldm_net.parts[i].NAME;
  }
  LdmNode *placed = nullptr;
  // A name may be placed once only; this also guards the name just taken from the net list.
  if (ldm_findnamedref(name.c_str(), &placed) == 1) return uli_resint(res, -3);
  // Stays -1 outside a layout and for a name the net list does not know; such a part is placed
  // without pin binding.
  const int part = layout ? ldm_findpart(name.c_str()) : -1;
  std::string macro = macname;
  // The definition named by the net list wins over the argument, so the argument may be empty for
  // a listed part.
  if (part >= 0) {
    const LdmEntry *me = ldm_entry(ldm_net.parts[part].MACRO);
    if (me && me->TYP == LDM_ITEM_MACRO && me->data)
      macro = static_cast<const LdmMacro *>(me->data)->NAME;
  }
  if (macro.empty()) return uli_resint(res, -1);
  // Relies on the class numbers following each other: a layout takes parts, a part padstacks, a
  // padstack pads.
  const int m = loaddef(cls + 1, macro.c_str());
  if (m == -3) return uli_nomem();
  if (m == -2) return uli_resint(res, -6);
  if (m < 0) return uli_resint(res, -4);
  if (part >= 0) {
    // Bound before the item is created, so pins that do not fit the definition answer -5 with
    // nothing placed.
    ldm_net.parts[part].bound = m;
    if (ldm_bindpartpins(part) != 0) return uli_resint(res, -5);
  }
  auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
  if (!r) return uli_nomem();
  r->X = float(x), r->Y = float(y), r->ANGLE = float(angle), r->MIRROR = char(mirror);
  std::snprintf(r->NAME, sizeof r->NAME, "%s", name.c_str());
  LdmNode *node = ldm_placerec(r, LDM_ITEM_NREF);
  if (!node) return uli_nomem();
  // The reference and the use count belong together: the count has to match the number of items
  // that refer to the definition.
  ldm_entry(node->POOL)->REF = m;
  ldm_entry(m)->REFCNT++;
  drawnode(node, 2);
  return 0;
}

int partnamechg(UliProgram *p, UliCell *res) {
  const char *oldname, *newname;
  if (refused() || elemclass() != kLayout || !uli_argstr(p, 1, &oldname) ||
      !uli_argstr(p, 2, &newname) || !oldname[0] || !newname[0] ||
      std::strlen(newname) > size_t(LDM_NAMELEN))
    return uli_resint(res, -1);
  // Must come before the search for the new name, which would find the part itself and answer -4.
  if (std::strcmp(oldname, newname) == 0) return 0;
  LdmNode *node = nullptr;
  // The new name has to be free both among the placed items and in the net list.
  if (ldm_findnamedref(newname, &node) == 1 || ldm_findpart(newname) >= 0)
    return uli_resint(res, -4);
  // Reset because the search for the new name shares this variable.
  node = nullptr;
  if (ldm_findnamedref(oldname, &node) != 1) return uli_resint(res, -2);
  const int part = ldm_findpart(oldname);
  if (part < 0) return uli_resint(res, -3);
  // A part with a pin swap still pending cannot be renamed; the answer is -5.
  if (led_partrecpending(part, 1u << LDM_NETCHG_PINSWAP)) return uli_resint(res, -5);
  // The old item stays until the copy, its attributes and the rename record all exist.
  LdmNode *copy = led_copyplacement(node, newname);
  if (!copy) return uli_nomem();
  const int rc = led_copynodeattr(copy, node);
  if (rc != 0) {
    // Takes the half finished copy out again, so the part keeps its old name and place.
    ldm_delnode(copy);
    return rc == -2 ? uli_nomem() : uli_resint(res, -6);
  }
  // The record takes the pool indexes of both items, so it is written while both nodes exist.
  if (led_addrenamerec(part, node->POOL, copy->POOL) != 0) return uli_nomem();
  drawnode(node, 1);
  ldm_delnode(node);
  rtp_shell().newnodes = 1;
  return 0;
}

}  // namespace

// The entry for net attributes goes straight to a handler of the front end; the others are defined
// above.
const UliFuncDef rtp_arstorefuncs[] = {
    {"ar_delelem", delelem},         {"ar_drawelem", drawelem},
    {"ar_elemangchg", elemangchg},   {"ar_elemfixchg", elemfixchg},
    {"ar_elemlaychg", elemlaychg},   {"ar_elemmirrchg", elemmirrchg},
    {"ar_elemposchg", elemposchg},   {"ar_elemsizechg", elemsizechg},
    {"ar_partnamechg", partnamechg}, {"ar_setnetattrib", led_ulsetnetattrib},
    {"ar_storepart", storepart},     {"ar_storepath", storepath},
    {"ar_storeuref", storeuref},
};
const int rtp_narstorefuncs = int(sizeof rtp_arstorefuncs / sizeof rtp_arstorefuncs[0]);
