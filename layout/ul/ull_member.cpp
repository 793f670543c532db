// Member readers of the layout index types: one reader per type, each reading the record of a
// valid index and converting lengths to metres. A reader that finds the index outside its table,
// an entry of another item type or an entry without data leaves the preset value.
#include <cstring>

#include "drc.h"
#include "ldm_box.h"
#include "ldm_conn.h"
#include "ull_int.h"

// Turns a layout index type, an index and a member number into a value, and holds the lookups that
// this relies on. The exported entry points call templated readers that are built once for a
// runtime cell and once for a plain value; readmember picks the reader by type. Each reader checks
// its index, finds the record in the net list, the entry pool or the node pool, and hands the
// result to an overloaded setter. The helpers at the end resolve entries, macros, nodes and pins,
// and two of them keep the position of their last hit, which is tested against the tables before
// it is used.
const LdmParamDesc *ull_params = nullptr;

namespace {

// Factor for lengths held in layout units. Cell coordinates and text sizes have factors of their
// own, so a new reader must choose the one that fits how its field is stored.
constexpr double M = ULI_TOMETRES;

// Node box coordinates wrap at 16384: values above 8192 stand for negative cells. So 16383 becomes
// -1 and 8193 becomes -8191, while 8192 and values already below zero pass unchanged, before the
// scaling to metres.
double cell(int16_t v) { return (v > 8192 ? v - 16384 : v) * ULL_METRES_PER_CELL; }

// The two ways a reader hands its value over: into a cell (loadiv), or as a plain value
// (loadivval) whose text stays the layout's own. A text made up for the read (settmpstr) has no
// place to live in a plain value: that read answers 1, and the caller reads through a cell.
void setint(UliCell *c, int v) { uli_setint(c, v); }
// The overloads for UliCell and UliIdxVal must keep matching names and argument order, since the
// reader templates choose between them only through the type of their output pointer.
void setdbl(UliCell *c, double v) { uli_setdbl(c, v); }
void setidx(UliCell *c, int v) { uli_setidx(c, v); }
int setstr(UliCell *c, const char *text) { return ull_setstr(c, text); }
int settmpstr(UliCell *c, const char *text) { return ull_setstr(c, text); }
int globalvar(int idx, int member, UliCell *c) { return uli_globalvarmember(idx, member, c); }

void setint(UliIdxVal *v, int i) {
  v->type = ULI_INT;
  v->i = i;
}
void setdbl(UliIdxVal *v, double d) {
  v->type = ULI_DBL;
  v->d = d;
}
void setidx(UliIdxVal *v, int i) {
  v->type = ULI_IDX;
  v->i = i;
}
int setstr(UliIdxVal *v, const char *text) {
  v->type = ULI_STR;
  // Null and empty text both end up as a null pointer, so whoever takes the plain value has to
  // accept null in s. Other text is stored as a pointer and is valid only as long as the layout
  // record it came from.
  v->s = text && *text ? text : nullptr;
  return 0;
}
int settmpstr(UliIdxVal *, const char *) { return 1; }
// Answering 1 leaves the value untouched and tells the caller to repeat the read with a cell.
int globalvar(int, int, UliIdxVal *) { return 1; }  // the runtime's names: through a cell

// Reads a parameter descriptor. The valid range comes from ull_paramcount, which gives 0 while no
// table is set, so ull_params is not dereferenced when it is null.
template <class Out>
int readparam(int idx, int member, Out *c) {
  if (idx < 0 || idx >= ull_paramcount()) return 0;
  const LdmParamDesc &d = ull_params[idx];
  // Code for the value type, which also guards the casts below: members 2, 3 and 4 hand out a
  // value only for a double, an int or a string respectively. Any other type gives -1 and matches
  // none of them.
  int typ = d.type == LDM_PAR_INT      ? 1
            : d.type == LDM_PAR_DOUBLE ? 2
            : d.type == LDM_PAR_STRING ? 4
                                       : -1;
  switch (member) {
    case 0: setint(c, d.id); return 0;
    case 1: setint(c, typ); return 0;
    case 2:
      if (typ == 2 && d.dest) {
        double v = *static_cast<const double *>(d.dest);
        // Only a parameter whose user field is 1 counts as a length in layout units; other doubles
        // are not converted to metres.
        if (d.user == 1) v *= M;
        if (d.id == 3012) v *= 96;
        setdbl(c, v);
      }
      return 0;
    case 3:
      if (typ == 1 && d.dest) setint(c, *static_cast<const int *>(d.dest));
      return 0;
    case 4: return typ == 4 && d.dest ? setstr(c, static_cast<const char *>(d.dest)) : 0;
    default: return 0;
  }
}

// Members 0 and 1 have no case here and leave the preset value, as do numbers past the last case.
template <class Out>
int readnet(int idx, int member, Out *c) {
  if (idx < 0 || idx >= ldm_net.nnets) return 0;
  const LdmNet &n = ldm_net.nets[idx];
  switch (member) {
    case 2: return setstr(c, n.NAME);
    case 3: setint(c, n.NUMBER); return 0;
    // The pin count is not stored with the net. It is counted on each read by comparing the TREE
    // of every pin of every part with the net number, so the cost grows with the whole net list,
    // not with the size of the net.
    case 4: {
      int count = 0;
      for (int j = 0; j < ldm_net.nparts; j++)
        for (int k = 0; k < ldm_net.parts[j].PINN; k++)
          count += ldm_net.parts[j].pins[k].TREE == n.NUMBER;
      setint(c, count);
      return 0;
    }
    case 5: setint(c, n.PRIOR); return 0;
    case 6: setdbl(c, n.RDIST * M); return 0;
    case 7: setidx(c, n.UNRPOOL); return 0;
    case 8: setint(c, n.VIS); return 0;
    default: return 0;
  }
}

// The member number indexes the array directly, so it must be 0 to 4, and the order of the array
// is the member order.
template <class Out>
int readchange(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_NETCHANGE);
  if (!e) return 0;
  const LedNetChange &r = *static_cast<const LedNetChange *>(e->data);
  const int v[] = {r.ITEM1, r.ITEM2, r.MODE, r.PART1, r.PART2};
  setint(c, v[member]);
  return 0;
}

template <class Out>
int readpart(int idx, int member, Out *c) {
  if (idx < 0 || idx >= ldm_net.nparts) return 0;
  const LdmPart &p = ldm_net.parts[idx];
  switch (member) {
    // Counts the pins with a negative TREE. With TREE values 5, -1, 7 and -1 the answer is 2.
    case 3: {
      int count = 0;
      for (int k = 0; k < p.PINN; k++) count += p.pins[k].TREE < 0;
      setint(c, count);
      return 0;
    }
    case 4: setint(c, p.IDNUM); return 0;
    case 5: setidx(c, p.MACRO); return 0;
    case 6: return setstr(c, p.NAME);
    case 7: setint(c, p.PEQUC); return 0;
    case 8: setint(c, p.PINN); return 0;
    // The macro name comes from the pool entry that MACRO refers to. A part whose index finds no
    // macro entry with data leaves the preset value instead of a name.
    case 9: {
      const LdmEntry *e = ldm_entry(p.MACRO);
      if (!e || !e->data || e->TYP != LDM_ITEM_MACRO) return 0;
      return setstr(c, static_cast<const LdmMacro *>(e->data)->NAME);
    }
    case 10: setint(c, p.USED); return 0;
    default: return 0;
  }
}

template <class Out>
int readdrcerr(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_DRCERR);
  if (!e) return 0;
  const DrcError &r = *static_cast<const DrcError *>(e->data);
  switch (member) {
    case 0: setdbl(c, r.CHKDIST * M); return 0;
    case 1: setdbl(c, r.ERRDIST * M); return 0;
    case 2:
    case 3: {
      // Members 2 and 3 are the first and second figure of the error. An error may have fewer than
      // two figures, and a figure may have no node; both cases leave the preset value.
      int k = member - 2;
      if (r.figcount > k && r.fig[k].node) setidx(c, r.fig[k].node->POOL);
      return 0;
    }
    case 4: setint(c, r.LAYER); return 0;
    case 5: setdbl(c, r.RLX * M); return 0;
    case 6: setdbl(c, r.RLY * M); return 0;
    case 7: setdbl(c, r.RUX * M); return 0;
    case 8: setdbl(c, r.RUY * M); return 0;
    // Packs three fields into one integer: kind in the low 16 bits, hidden in bit 16 and flags
    // from bit 17 up. Kind 3, hidden, with flags 1 gives 0x30003. The shift is done on an unsigned
    // value because shifting a set bit into the sign of an int is not portable.
    case 9:
      setint(c, (r.kind & 0xFFFF) | (r.hidden ? 0x10000 : 0) |
                    static_cast<int>(static_cast<unsigned>(r.flags) << 17));
      return 0;
    case 10: {
      // The text is built in a local buffer that ends with this call, which is why it goes through
      // settmpstr and not setstr: a plain value would otherwise keep a pointer to dead storage.
      char buf[DRC_IDMAX + 64];
      drc_errorid(&r, buf);
      return settmpstr(c, buf);
    }
    default: return 0;
  }
}

// The last case is the default, so any member other than 0, 1 and 2 reads Y; callers have to pass
// 0 to 3. The macro, text and reference readers end the same way.
template <class Out>
int readdrill(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_DRILL);
  if (!e) return 0;
  const LdmDrill &d = *static_cast<const LdmDrill *>(e->data);
  switch (member) {
    case 0: setint(c, d.CLASS); return 0;
    case 1: setdbl(c, d.RAD * M); return 0;
    case 2: setdbl(c, d.X * M); return 0;
    default: setdbl(c, d.Y * M); return 0;
  }
}

// The item kind (TYP member) of an entry type.
int figkind(int typ) {
  switch (typ) {
    case LDM_ITEM_POLY: return 1;
    case LDM_ITEM_LINE: return 2;
    case LDM_ITEM_NREF: return 3;
    case LDM_ITEM_UREF: return 4;
    case LDM_ITEM_TEXT: return 5;
    case LDM_ITEM_DRILL: return 6;
    default: return 7;
  }
}

// Entry-based members of an L_FIGURE (ANGLE, DRILL, LAYER, LINE, MIRROR, NAME, NREF, POLY,
// SIZE, TEXT, TYP, UREF, X, Y).
template <class Out>
int readfigentry(int idx, int member, Out *c) {
  const LdmEntry *e = ldm_entry(idx);
  if (!e) return 0;
  // An entry without data is treated as free, so none of the casts below is reached with a null
  // pointer. Such an entry still writes some members: layer, mirror, kind and the coordinates get
  // their neutral values rather than the preset.
  int typ = e->data ? e->TYP : LDM_ITEM_FREE;
  const void *d = e->data;
  // Members that name an item type return the figure's own index when the entry is of that type.
  // On any other type nothing is written, so the caller sees the preset value and can use it as a
  // type test.
  auto self = [&](int t) {
    if (typ == t) setidx(c, idx);
  };
  switch (member) {
    case 0:
      if (typ == LDM_ITEM_UREF) setdbl(c, static_cast<const LdmVia *>(d)->ANGLE);
      if (typ == LDM_ITEM_NREF) setdbl(c, static_cast<const LdmRef *>(d)->ANGLE);
      if (typ == LDM_ITEM_TEXT) setdbl(c, static_cast<const LdmText *>(d)->ANGLE);
      return 0;
    case 2: self(LDM_ITEM_DRILL); return 0;
    // The layer comes from a different field for each type. A named reference, or an entry of a
    // type not listed, gives LDM_LAYER_NONE.
    case 6: {
      int v = LDM_LAYER_NONE;
      if (typ == LDM_ITEM_UREF) v = static_cast<const LdmVia *>(d)->LAYOFF;
      if (typ == LDM_ITEM_POLY) v = static_cast<const LdmPoly *>(d)->LAYER;
      if (typ == LDM_ITEM_LINE) v = static_cast<const LdmLine *>(d)->LAYER;
      if (typ == LDM_ITEM_TEXT) v = static_cast<const LdmText *>(d)->LAYER;
      if (typ == LDM_ITEM_DRILL) v = static_cast<const LdmDrill *>(d)->CLASS;
      setint(c, v);
      return 0;
    }
    case 8: self(LDM_ITEM_LINE); return 0;
    case 9: {
      int v = 0;
      if (typ == LDM_ITEM_UREF) v = static_cast<const LdmVia *>(d)->MIRROR;
      if (typ == LDM_ITEM_NREF) v = static_cast<const LdmRef *>(d)->MIRROR;
      if (typ == LDM_ITEM_POLY) v = static_cast<const LdmPoly *>(d)->MVIS;
      if (typ == LDM_ITEM_TEXT) v = static_cast<const LdmText *>(d)->MIRROR;
      setint(c, v);
      return 0;
    }
    case 10:
      if (typ == LDM_ITEM_NREF) return setstr(c, static_cast<const LdmRef *>(d)->NAME);
      if (typ == LDM_ITEM_TEXT) return setstr(c, static_cast<const LdmText *>(d)->STR);
      // A via definition has no name of its own here, so the name of the macro it refers to is
      // used. ull_macroof answers only with an entry that has data, so the cast needs no further
      // test.
      if (typ == LDM_ITEM_VIADEF) {
        const LdmEntry *m = ldm_entry(ull_macroof(idx));
        if (m) return setstr(c, static_cast<const LdmMacro *>(m->data)->NAME);
      }
      return 0;
    case 11: self(LDM_ITEM_NREF); return 0;
    case 12: self(LDM_ITEM_POLY); return 0;
    case 19:
      if (typ == LDM_ITEM_LINE) setdbl(c, static_cast<const LdmLine *>(d)->WIDTH * M);
      if (typ == LDM_ITEM_TEXT)
        setdbl(c, static_cast<const LdmText *>(d)->SIZE * ULL_METRES_PER_TENTH);
      if (typ == LDM_ITEM_DRILL) setdbl(c, static_cast<const LdmDrill *>(d)->RAD * M);
      return 0;
    case 20: self(LDM_ITEM_TEXT); return 0;
    case 22: setint(c, figkind(typ)); return 0;
    case 23: self(LDM_ITEM_UREF); return 0;
    // Placed items give their own position; polygons and lines give their first point. One with no
    // points gives 0, as does a type without a position, so 0 alone does not prove that a
    // coordinate exists.
    case 24:
    case 25: {
      bool x = member == 24;
      double v = 0;
      if (typ == LDM_ITEM_UREF)
        v = x ? static_cast<const LdmVia *>(d)->X : static_cast<const LdmVia *>(d)->Y;
      if (typ == LDM_ITEM_NREF)
        v = x ? static_cast<const LdmRef *>(d)->X : static_cast<const LdmRef *>(d)->Y;
      if (typ == LDM_ITEM_TEXT)
        v = x ? static_cast<const LdmText *>(d)->X : static_cast<const LdmText *>(d)->Y;
      if (typ == LDM_ITEM_DRILL)
        v = x ? static_cast<const LdmDrill *>(d)->X : static_cast<const LdmDrill *>(d)->Y;
      if (typ == LDM_ITEM_POLY && static_cast<const LdmPoly *>(d)->PN > 0)
        v = x ? static_cast<const LdmPoly *>(d)->P[0].x : static_cast<const LdmPoly *>(d)->P[0].y;
      if (typ == LDM_ITEM_LINE && static_cast<const LdmLine *>(d)->PN > 0)
        v = x ? static_cast<const LdmLine *>(d)->P[0].x : static_cast<const LdmLine *>(d)->P[0].y;
      setdbl(c, v * M);
      return 0;
    }
    default: return 0;
  }
}

// The members of a figure come from two sources. Those listed in the first switch live in the
// figure's node, which must be found first; all others are answered from the pool entry by
// readfigentry. A new node member must be added to both switches, or it never reaches the second
// one.
template <class Out>
int readfigure(int idx, int member, Out *c) {
  switch (member) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 21: break;
    default: return readfigentry(idx, member, c);
  }
  const LdmNode *n = uli_figurenode(idx);
  if (!n) return 0;
  switch (member) {
    case 1: setint(c, n->DELAGE); return 0;
    case 3:
      setint(c, (n->flags & LDM_NODE_FIXED ? 1 : 0) | (n->flags & LDM_NODE_GLUED ? 2 : 0));
      return 0;
    case 4: setint(c, n->flags & LDM_NODE_GROUP ? 1 : 0); return 0;
    case 5: setint(c, n->INSAGE); return 0;
    case 7: setint(c, n->LEVN); return 0;
    case 13: setidx(c, n->POOL); return 0;
    case 14: setdbl(c, cell(n->RLX)); return 0;
    case 15: setdbl(c, cell(n->RLY)); return 0;
    case 16: setint(c, n->RULEOBJID); return 0;
    case 17: setdbl(c, cell(n->RUX)); return 0;
    case 18: setdbl(c, cell(n->RUY)); return 0;
    default: setint(c, n->TREE); return 0;
  }
}

template <class Out>
int readline(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_LINE);
  if (!e) return 0;
  const LdmLine &l = *static_cast<const LdmLine *>(e->data);
  switch (member) {
    case 1: setint(c, l.LAYER); return 0;
    case 2: setint(c, l.PN); return 0;
    case 3: setint(c, l.TREE); return 0;
    case 4: setdbl(c, l.WIDTH * M); return 0;
    default: return 0;
  }
}

template <class Out>
int readmacro(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_MACRO);
  if (!e) return 0;
  const LdmMacro &m = *static_cast<const LdmMacro *>(e->data);
  // Members 2 to 7 map onto this array as member - 2, so 2 is MLX and 7 is MUY. Changing the order
  // of the array changes what programs read.
  const float v[] = {m.MLX, m.MLY, m.MNX, m.MNY, m.MUX, m.MUY};
  switch (member) {
    case 0: setint(c, m.CLASS); return 0;
    case 1: setint(c, m.COMP); return 0;
    case 8: return setstr(c, m.NAME);
    default: setdbl(c, v[member - 2] * M); return 0;
  }
}

template <class Out>
int readnref(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_NREF);
  if (!e) return 0;
  const LdmRef &r = *static_cast<const LdmRef *>(e->data);
  switch (member) {
    case 1: setdbl(c, r.ANGLE); return 0;
    case 2: setint(c, r.LAYOFF); return 0;
    case 3: setidx(c, ull_macroof(idx)); return 0;
    case 4: setint(c, r.MIRROR); return 0;
    case 5: return setstr(c, r.NAME);
    case 6: setdbl(c, r.X * M); return 0;
    case 7: setdbl(c, r.Y * M); return 0;
    default: return 0;
  }
}

template <class Out>
int readpoly(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_POLY);
  if (!e) return 0;
  const LdmPoly &p = *static_cast<const LdmPoly *>(e->data);
  switch (member) {
    case 1: setdbl(c, p.DASHLEN * M); return 0;
    case 2: setdbl(c, p.DASHSPC); return 0;
    case 3: setint(c, p.LAYER); return 0;
    case 4: setint(c, p.MVIS); return 0;
    case 5: setint(c, p.PN); return 0;
    case 6: setint(c, p.SUBTYP); return 0;
    case 7: setint(c, p.TREE); return 0;
    case 8: setint(c, p.TYP); return 0;
    case 9: setint(c, p.VAR); return 0;
    case 10: setdbl(c, p.WIDTH * M); return 0;
    default: return 0;
  }
}

bool isitem(const LdmEntry *e, int typ) { return e->data && e->TYP == typ; }

// Unlike the typed readers, this one accepts an entry of any type, even one without data, because
// the link and type members describe the entry itself.
template <class Out>
int readpool(int idx, int member, Out *c) {
  const LdmEntry *e = ldm_entry(idx);
  if (!e) return 0;
  // Indexed by member number, from 0 to 15. The zeros at 4, 8, 10, 11 and 14 are placeholders for
  // the members that have their own case below and so never reach the lookup.
  static const int selftype[] = {LDM_ITEM_NETCHANGE,
                                 LDM_ITEM_DRCERR,
                                 LDM_ITEM_DRILL,
                                 LDM_ITEM_VIADEF,
                                 0,
                                 LDM_ITEM_LINE,
                                 LDM_ITEM_MACRO,
                                 LDM_ITEM_NREF,
                                 0,
                                 LDM_ITEM_POLY,
                                 0,
                                 0,
                                 LDM_ITEM_REFTEXT,
                                 LDM_ITEM_TEXT,
                                 0,
                                 LDM_ITEM_UREF};
  switch (member) {
    case 4: setint(c, ldm_itemlayer(idx)); return 0;
    case 8: setidx(c, e->NXT); return 0;
    case 10: setidx(c, e->REF); return 0;
    case 11: setint(c, e->REFCNT); return 0;
    case 14: setint(c, e->TYP); return 0;
    default:
      if (isitem(e, selftype[member])) setidx(c, idx);
      return 0;
  }
}

template <class Out>
int readpowlayer(int idx, int member, Out *c) {
  if (idx < 0 || idx >= LDM_POWERLAYERS) return 0;
  switch (member) {
    case 0: setidx(c, ldm_elem.state.pownet[idx]); return 0;
    case 1: setint(c, LDM_LAYER_POWER + idx); return 0;
    // Any negative tree is reduced to -1, so callers have one value to test for a layer without a
    // tree.
    default: setidx(c, ldm_net.powtree[idx] >= 0 ? ldm_net.powtree[idx] : -1); return 0;
  }
}

template <class Out>
int readtext(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_TEXT);
  if (!e) return 0;
  const LdmText &t = *static_cast<const LdmText *>(e->data);
  switch (member) {
    case 0: setdbl(c, t.ANGLE); return 0;
    case 1: setint(c, t.LAYER); return 0;
    case 2: setint(c, t.MIRROR); return 0;
    case 3: setint(c, t.MODE); return 0;
    case 4: setdbl(c, t.SIZE * ULL_METRES_PER_TENTH); return 0;
    case 5: return setstr(c, t.STR);
    case 6: setint(c, t.VAR); return 0;
    case 7: setdbl(c, t.WIDTH * M); return 0;
    case 8: setdbl(c, t.X * M); return 0;
    default: setdbl(c, t.Y * M); return 0;
  }
}

template <class Out>
int readuref(int idx, int member, Out *c) {
  const LdmEntry *e = ull_entry(idx, LDM_ITEM_UREF);
  if (!e) return 0;
  const LdmVia &v = *static_cast<const LdmVia *>(e->data);
  switch (member) {
    case 0: setdbl(c, v.ANGLE); return 0;
    case 1: setint(c, v.LAYOFF); return 0;
    case 2: setidx(c, ull_macroof(idx)); return 0;
    case 3: setint(c, v.MIRROR); return 0;
    case 4: setint(c, v.TREE); return 0;
    case 5: setdbl(c, v.X * M); return 0;
    default: setdbl(c, v.Y * M); return 0;
  }
}

template <class Out>
int readpin(int part, int pin, int member, Out *c) {
  const LdmPin *p = ull_pin(part, pin);
  if (!p) return 0;
  switch (member) {
    // The pin stores a net number, while the member is an index into the nets, so it is looked up.
    // Member 13 returns the stored number itself.
    case 1: setidx(c, ldm_findnetnum(p->TREE)); return 0;
    case 2: setidx(c, part); return 0;
    case 3: setint(c, p->GATE); return 0;
    case 4: setint(c, p->GEQUC); return 0;
    case 5: setint(c, p->GEQUP); return 0;
    case 6: setint(c, p->GGRPC); return 0;
    case 7: setint(c, p->GPNUM); return 0;
    case 8: setint(c, p->IDNUM1); return 0;
    case 9: setint(c, p->IDNUM2); return 0;
    case 10: return setstr(c, p->NAME);
    case 11: setidx(c, p->NREF); return 0;
    case 12: setdbl(c, p->RWIDTH * M); return 0;
    case 13: setint(c, p->TREE); return 0;
    default: return 0;
  }
}

// Member 1 is the text of the value entry. Any other member follows the REF link to the entry with
// the attribute's name, and leaves the preset value if that link does not lead to a name entry
// with data.
template <class Out>
int readattr(int entry, int member, Out *c) {
  const LdmEntry *e = ull_entry(entry, LDM_ITEM_ATTRVAL);
  if (!e) return 0;
  if (member == 1) return setstr(c, static_cast<const char *>(e->data));
  const LdmEntry *n = ull_entry(e->REF, LDM_ITEM_ATTRNAME);
  return n ? setstr(c, static_cast<const char *>(n->data)) : 0;
}

template <class Out>
int readplan(int plan, Out *c) {
  if (plan < 0 || plan >= ldm_net.nplans) return 0;
  return setstr(c, ldm_net.plans[plan]);
}

template <class Out>
int readreftext(int entry, int member, Out *c) {
  const LdmEntry *e = ull_entry(entry, LDM_ITEM_REFTEXT);
  if (!e) return 0;
  const LdmRefText &t = *static_cast<const LdmRefText *>(e->data);
  switch (member) {
    case 0: setdbl(c, t.ANGLE); return 0;
    case 1: setint(c, t.LAYER); return 0;
    case 2: setint(c, t.MIRROR); return 0;
    case 3: setint(c, t.MODE); return 0;
    // In mode 2 the size is returned negative, so the sign carries the mode: a stored SIZE of 50
    // gives minus 50 tenths in metres.
    case 4: setdbl(c, t.SIZE * ULL_METRES_PER_TENTH * (t.MODE == 2 ? -1 : 1)); return 0;
    case 5: return setstr(c, t.STR);
    case 6: setdbl(c, t.X * M); return 0;
    default: setdbl(c, t.Y * M); return 0;
  }
}

// Only ULL_LINE selects a line; every other ptype is looked up as a polygon. Coordinates are
// converted to metres, while the point type in member 0 stays an integer.
template <class Out>
int readpoint(int ptype, int pidx, int point, int member, Out *c) {
  const GeoPoint *pts = nullptr;
  int n = 0;
  const void *rec = nullptr;
  if (ptype == ULL_LINE) {
    const LdmEntry *e = ull_entry(pidx, LDM_ITEM_LINE);
    if (!e) return 0;
    rec = e->data;
    pts = static_cast<const LdmLine *>(rec)->P, n = static_cast<const LdmLine *>(rec)->PN;
  } else {
    const LdmEntry *e = ull_entry(pidx, LDM_ITEM_POLY);
    if (!e) return 0;
    rec = e->data;
    pts = static_cast<const LdmPoly *>(rec)->P, n = static_cast<const LdmPoly *>(rec)->PN;
  }
  // When a scan holds points for this same record, they replace the record's own, and the count
  // must change with them because the range check below uses it. The comma keeps both assignments
  // under the condition.
  if (ull_scanpts.record == rec && ull_scanpts.points)
    pts = ull_scanpts.points, n = ull_scanpts.count;
  if (point < 0 || point >= n) return 0;
  const GeoPoint &p = pts[point];
  if (member == 0)
    setint(c, p.type);
  else
    setdbl(c, (member == 1 ? p.x : p.y) * M);
  return 0;
}

// Returns 0 when the read is done, including when the preset value was left alone, -1 when text
// could not be stored in a cell, and 1 when a plain value cannot hold the result.
template <class Out>
int readmember(int type, int idx, int member, Out *c) {
  switch (type) {
    case ULL_VUXPARAM: return readparam(idx, member, c);
    case ULL_GLOBALVAR: return globalvar(idx, member, c);
    case ULL_ALTPLNAME: return readplan(idx, c);
    case ULL_ATTRIBUTE: return readattr(idx, member, c);
    case ULL_CNET: return readnet(idx, member, c);
    case ULL_CONCHANGE: return readchange(idx, member, c);
    case ULL_CPART: return readpart(idx, member, c);
    // A pin index counts through the pins of all parts in order, so it is split into part and pin
    // first; an index past the last pin leaves the preset value.
    case ULL_CPIN: {
      int part, pin;
      return ull_pinsplit(idx, &part, &pin) == 0 ? readpin(part, pin, member, c) : 0;
    }
    case ULL_DRCERROR: return readdrcerr(idx, member, c);
    case ULL_DRILL: return readdrill(idx, member, c);
    case ULL_FIGURE: return readfigure(idx, member, c);
    case ULL_INIREF: {
      const LdmEntry *e = ull_entry(idx, LDM_ITEM_VIADEF);
      if (e) setint(c, static_cast<const LdmViaDef *>(e->data)->TYP);
      return 0;
    }
    case ULL_LEVEL:
      if (idx >= 0 && idx < ldm_net.ntrees && ldm_net.treemap) setint(c, ldm_net.treemap[idx]);
      return 0;
    case ULL_LINE: return readline(idx, member, c);
    case ULL_MACRO: return readmacro(idx, member, c);
    case ULL_NREF: return readnref(idx, member, c);
    case ULL_POLY: return readpoly(idx, member, c);
    case ULL_POOL: return readpool(idx, member, c);
    case ULL_POWLAYER: return readpowlayer(idx, member, c);
    case ULL_REFTEXT: return readreftext(idx, member, c);
    case ULL_TEXT: return readtext(idx, member, c);
    case ULL_UREF: return readuref(idx, member, c);
    case ULL_DRCERROROK:
      if (idx >= 0 && idx < drc_hidden.count) return setstr(c, drc_hidden.ids[idx]->text);
      return 0;
    default: return 0;  // L_POINT has no index of its own
  }
}

}  // namespace

int ull_readmember(int type, int idx, int member, UliCell *c) {
  return readmember(type, idx, member, c);
}
int ull_readmemberval(int type, int idx, int member, UliIdxVal *v) {
  return readmember(type, idx, member, v);
}
int ull_readpin(int part, int pin, int member, UliCell *c) { return readpin(part, pin, member, c); }
int ull_readattr(int entry, int member, UliCell *c) { return readattr(entry, member, c); }
int ull_readplan(int plan, UliCell *c) { return readplan(plan, c); }
int ull_readreftext(int entry, int member, UliCell *c) { return readreftext(entry, member, c); }
int ull_readpoint(int ptype, int pidx, int point, int member, UliCell *c) {
  return readpoint(ptype, pidx, point, member, c);
}

// ---- Shared helpers ---------------------------------------------------------------------------

int ull_setstr(UliCell *c, const char *text) { return uli_setstr(c, text) < 0 ? -1 : 0; }

// The typed lookup behind most readers. A result that is not null has the requested type and data,
// and that is what makes the unchecked casts of e->data in the callers valid.
LdmEntry *ull_entry(int i, int type) {
  LdmEntry *e = ldm_entry(i);
  return e && e->TYP == type && e->data ? e : nullptr;
}

// The node pool block where the last node checked lay: walks meet their nodes block by block,
// so that most checks cost one comparison.
namespace {
// Only a hint: it is compared with the current number of blocks and the block's address range
// before use, so it needs no reset when the pool changes.
int lastblock = 0;
}  // namespace

int ull_nodeok(const LdmNode *node) {
  if (!node) return 0;
  const LdmPool &p = ldm_tab.nodes;
  const char *q = reinterpret_cast<const char *>(node);
  size_t span = static_cast<size_t>(p.recsize) * static_cast<size_t>(p.blocksize);
  auto inblock = [&](int b) {
    const char *base = static_cast<const char *>(p.blocks[b]);
    return q >= base && q < base + span;
  };
  // Tries the remembered block first; the loop below searches the others only if that fails. A
  // pointer outside all blocks is rejected by its address alone, without being read.
  int b = lastblock < p.nblocks && inblock(lastblock) ? lastblock : -1;
  for (int i = 0; b < 0 && i < p.nblocks; i++)
    if (inblock(i)) b = i;
  if (b < 0) return 0;
  lastblock = b;
  const char *base = static_cast<const char *>(p.blocks[b]);
  // The address must fall on a record boundary: with records of 40 bytes, an offset of 80 passes
  // and 90 does not. The test comes first so that ldm_itemalive sees only pointers to whole
  // records.
  return (q - base) % p.recsize == 0 && ldm_itemalive(node) ? 1 : 0;
}

// Follows the entry's REF and then the NXT links until a macro entry turns up. Returns its index,
// or -1 if the chain ends, breaks, or reaches a macro without data.
int ull_macroof(int index) {
  const LdmEntry *e = ldm_entry(index);
  if (!e) return -1;
  // A chain without a loop cannot be longer than the number of entries, so this bound ends the
  // walk if damaged links form a cycle.
  int guard = ldm_entrycount() + 1;
  for (int i = e->REF; i >= 0 && guard-- > 0;) {
    const LdmEntry *x = ldm_entry(i);
    if (!x) return -1;
    if (x->TYP == LDM_ITEM_MACRO) return x->data ? i : -1;
    i = x->NXT;
  }
  return -1;
}

int ull_pincount() {
  int n = 0;
  for (int j = 0; j < ldm_net.nparts; j++) n += ldm_net.parts[j].PINN;
  return n;
}

// Subtracts the pin count of each part until the rest fits. With parts of 3 and 5 pins, index 4
// becomes part 1, pin 1, and index 8 is past the end and gives -1. The outputs are written only on
// success.
int ull_pinsplit(int gpin, int *part, int *pin) {
  if (gpin < 0) return -1;
  for (int j = 0; j < ldm_net.nparts; j++) {
    int n = ldm_net.parts[j].PINN;
    if (gpin < n) return *part = j, *pin = gpin, 0;
    gpin -= n;
  }
  return -1;
}

// The inverse of ull_pinsplit: pin 1 of part 1 after a part of 3 pins gives 4. The pin number is
// not checked against the part.
int ull_pinglobal(int part, int pin) {
  int g = pin;
  for (int j = 0; j < part && j < ldm_net.nparts; j++) g += ldm_net.parts[j].PINN;
  return g;
}

// The pin found last by ull_netpin: a loop over the pins of a net asks for ordinal c + 1 next,
// which continues from there instead of counting from the first part again. Checked against the
// tables before use.
namespace {
struct NetPinPos {
  int net = -1, c = -1, part = -1, pin = -1;
};
NetPinPos netpinpos;
}  // namespace

// Finds the pin with ordinal c, counted from 0, among the pins of a net in part and pin order.
// Returns 0 with part and pin set, or -1 if the net has fewer pins.
int ull_netpin(int net, int c, int *part, int *pin) {
  if (c < 0) return -1;
  int j = 0, k = 0, n = 0;
  const NetPinPos &q = netpinpos;
  const LdmPin *cached = ull_pin(q.part, q.pin);
  // The remembered position helps only for the same net and an ordinal at or after it; an earlier
  // ordinal starts again from the first part. After a hit at ordinal 2, a request for 3 resumes at
  // the next pin with n at 3, so the next match is the answer.
  if (q.net == net && q.c >= 0 && q.c <= c && cached && cached->TREE == net) {
    if (q.c == c) return *part = q.part, *pin = q.pin, 0;
    j = q.part, k = q.pin + 1, n = q.c + 1;
  }
  // The pin is set back to 0 in the loop step, not at the start of the body, so that a resumed
  // search keeps its starting pin in the first part.
  for (; j < ldm_net.nparts; j++, k = 0) {
    const LdmPart &p = ldm_net.parts[j];
    for (; k < p.PINN; k++)
      if (p.pins[k].TREE == net && n++ == c) {
        netpinpos = {net, c, j, k};
        return *part = j, *pin = k, 0;
      }
  }
  return -1;
}

// The check in ull_netpin proves only that the remembered pin is still on the net, not that its
// ordinal is unchanged. Code that changes which pins belong to a net should call this before the
// next search.
void ull_netpinreset() { netpinpos = NetPinPos{}; }

// Returns null for any part or pin out of range, including the -1 pair of an empty remembered
// position, which ull_netpin passes in without a test of its own.
LdmPin *ull_pin(int part, int pin) {
  if (part < 0 || part >= ldm_net.nparts) return nullptr;
  LdmPart &p = ldm_net.parts[part];
  return pin >= 0 && pin < p.PINN ? &p.pins[pin] : nullptr;
}

int ull_collectmode() { return drc_getconflictlist(); }

// The table has no stored length, so it must end with an LDM_PAR_END entry. That entry is not
// counted.
int ull_paramcount() {
  int n = 0;
  if (ull_params)
    while (ull_params[n].type != LDM_PAR_END) n++;
  return n;
}
