// Element tooltips and the element query.
#include "sed_tip.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "led_state.h"
#include "sed_attr.h"
#include "sed_elem.h"
#include "sed_names.h"
#include "sed_net.h"
#include "sed_pick.h"
#include "sed_pickmsg.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

// Finds out which element lies at a point and describes it, either as a tooltip or as a status
// line with an information window. Both ways try the element kinds in turn through Picker, whose
// picks go into the shared candidate list, so a candidate pointer should be used before the next
// pick. sed_elemtip returns at the first kind that yields a text. sed_elemquery can instead
// collect candidates of several kinds and let sed_pickchoose decide, then fills the information
// slots and returns the number of the menu that sed_infomenu can write them to.
constexpr double kMmPerUnit = 0.02645833333333333;

// A bounded text: every append stops at the buffer's size.
struct Text {
  // len excludes the terminator and stays below size: with size 4, appending "abcdef" leaves
  // "abc".
  char *p;
  int size;
  int len = 0;
  Text(char *buf, int n) : p(buf), size(n) {
    if (size > 0) p[0] = 0;
  }
  Text &operator<<(const char *s) {
    // A null text appends nothing, which lets callers stream the result of macroname without
    // testing it.
    if (!s || size <= 0) return *this;
    while (*s && len < size - 1) p[len++] = *s++;
    p[len] = 0;
    return *this;
  }
};

const char *M(int id) { return sed_pickmsg(id); }

// The names of the net that net index carries, "" when it carries none.
bool netnames(int net, char *out, int size) {
  // out is emptied first, so it is a valid string on failure too; it needs room for at least one
  // byte.
  out[0] = 0;
  if (net < 0) return false;
  int num = sed_netfirstnum(net);
  if (num < 0) return false;
  sed_netnames(out, size, "%s", num, 0);
  return true;
}

// The cross-reference text of a name, null without one.
const char *crossref(const char *name) {
  int i = sed_findnetref(name);
  const SedNetRef *r = i >= 0 ? sed_netref(i) : nullptr;
  return r && r->plans[0] ? r->plans : nullptr;
}

const char *macroname(int object) {
  auto *m = static_cast<const SedMacro *>(sed_objrec(sed_objmacro(object), SED_OBJ_MACRO));
  return m ? m->name : nullptr;
}
int macroclass(int object) {
  auto *m = static_cast<const SedMacro *>(sed_objrec(sed_objmacro(object), SED_OBJ_MACRO));
  return m ? m->cls : -1;
}

const char *attr(int object, const char *name) {
  const char *v = nullptr;
  // An empty value counts as missing, so callers need to test only the pointer.
  if (sed_getattr(object, name, &v) != 0 || !v || !v[0]) return nullptr;
  return v;
}
const char *pinattr(int object, const char *pin, const char *name) {
  const char *v = nullptr;
  if (!pin || !pin[0] || sed_getpinattr(object, pin, name, &v) != 0 || !v || !v[0]) return nullptr;
  return v;
}

// A length in mm with 5 decimals, trailing zeros removed; a negative width as a multiple of the
// plot pen width ("0.5*Plotstiftbreite").
void width(char *out, int size, double w, const char *mmsuffix) {
  // The sign selects the unit. With the built-in text, 48 gives "1.27" plus mmsuffix and -48 gives
  // "1.27*Plotstiftbreite"; mmsuffix is not used for negative widths.
  char num[64];
  if (w < 0) {
    vis_numstring(num, 5, -w * kMmPerUnit);
    std::snprintf(out, size_t(size), "%s*%s", num, M(SED_PM_PENWIDTH));
  } else {
    vis_numstring(num, 5, w * kMmPerUnit);
    std::snprintf(out, size_t(size), "%s%s", num, mmsuffix);
  }
}

const char *alignname(int mode) {
  // Bits 5 to 7 of mode select one of 8 entries that share 6 names: 5 reads as 1 and 7 as 3. A
  // mode of 0xC0 gives entry 6, hence the last name slot.
  static const int kIdx[8] = {0, 1, 2, 3, 4, 1, 5, 3};
  return M(SED_PM_ALIGN + kIdx[(mode >> 5) & 7]);
}

void anglestr(char *out, int size, double angle, int mirror) {
  // Turns radians into degrees: pi/2 becomes "90.0", or "m 90.0" when mirrored.
  std::snprintf(out, size_t(size), mirror ? "m %.1f" : "%.1f", angle * 57.29577951308232);
}

bool anchored(const SedNode *n) { return n && (n->flags & SED_NODE_GLUED); }

// The first pick of a kind at (x, y) into the list; returns the hit candidate or null; *fail on
// lack of memory. Best pick: a fresh list, single best. With collect: list mode 2 for the first
// pick, 3 (segments: keep and collect) for the others.
struct Picker {
  double x, y, tol;
  int collect;
  // Cleared by the first pick whether it hit or not, so the later picks of a collecting run add to
  // the list. A Picker therefore serves one query.
  bool firstpick = true;
  int fail = 0;
  // When collecting, the result is the head of the list and may stem from an earlier kind, so it
  // tells only that something was hit so far.
  const SedPickCand *at(int type) {
    int mode = collect ? (firstpick ? 2 : 3) : 1;
    firstpick = false;
    int r = sed_pickat(x, y, type, mode, -1, tol, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Stays set once a pick has failed; the caller has to look at it, since hit() may still find
    // an earlier candidate.
    if (r < 0) fail = 1;
    return hit();
  }
  const SedPickCand *seg() {
    int mode = collect ? (firstpick ? 2 : 4) : 0;
    firstpick = false;
    if (sed_pickconseg(x, y, 0, mode, -1, tol) < 0) fail = 1;
    return hit();
  }
  const SedPickCand *hit() const {
    const SedPickList &l = sed_picklist();
    return l.count > 0 && l.cand[0]->node ? l.cand[0] : nullptr;
  }
};

}  // namespace

char *sed_hovertip(char *buf, int size, double x, double y, int area) {
  if (size > 0) buf[0] = 0;
  // The early return leaves the text empty. Otherwise flag 2 asks for line breaks as separators,
  // and the result code can be ignored because a miss leaves the buffer empty too.
  if (area != 0x20000 || (led_st().idispflags & 2)) return buf;
  sed_elemtip(size, buf, x, y, 2);
  return buf;
}

// Returns 0 with a text, or -1 with an empty one. Bit 2 of flags separates the parts by line
// breaks instead of commas; bit 1 ends the search before polygons and texts. The order of the
// tests is the precedence: at a point where both a pin and its symbol are hit, the pin is
// described.
int sed_elemtip(int size, char *buf, double x, double y, int flags) {
  Text t(buf, size);
  if (size < SED_TIPMIN) return -1;
  const char *sep = (flags & 2) ? "\n" : ", ";
  double tol = sed_picktol();
  char names[SED_TEXTLEN + 1], num[128];
  Picker p{x, y, tol, 0};
  // Used for pins, named placements, polygons and texts; the bus tap and segment branches return
  // without it.
  auto suffix = [&](const SedNode *n) {
    if (anchored(n)) t << sep << M(SED_PM_ANCHORED);
  };
  // 1. A pin of a placed symbol.
  if (const SedPickCand *c = p.at(SED_PK_PIN)) {
    int o = c->node->object;
    auto *pl = static_cast<const SedNamedPlace *>(sed_objrec(o, SED_OBJ_NAMEDPLACE));
    t << (pl ? pl->name : "");
    if (const char *part = attr(o, "$")) t << " (" << part << ")";
    t << sep << macroname(o);
    // Without a pin name both the pin and the net part are left out.
    if (c->pinname[0]) {
      t << sep << M(SED_PM_TPIN) << c->pinname;
      if (const char *lp = pinattr(o, c->pinname, "$")) t << " (" << lp << ")";
      if (netnames(c->netitem, names, sizeof names)) t << sep << M(SED_PM_TNET) << names;
    }
    suffix(c->node);
    return 0;
  }
  // 2. A bus tap.
  const SedPickCand *c = p.at(SED_PK_BUSTAP);
  // A candidate without a tap falls through to the segment pick.
  if (c && c->tap >= 0) {
    auto *b = static_cast<const SedBusTap *>(sed_objrec(c->tap, SED_OBJ_BUSTAP));
    t << M(SED_PM_TBUSTAP) << (b ? b->name : "");
    t << sep << M(SED_PM_TMACRO) << macroname(c->tap);
    if (netnames(c->netitem, names, sizeof names)) t << sep << M(SED_PM_TNET) << names;
    return 0;
  }
  // 3. A connection segment.
  if ((c = p.seg()) != nullptr && c->seg >= 0) {
    auto *l = static_cast<const SedConLine *>(sed_objrec(c->node->object, SED_OBJ_CONLINE));
    bool bus = l && c->seg < l->count && l->segs[c->seg].bus;
    // Without a net the name is still produced by sed_netnames, from the number -1, so the text
    // does not end after the title.
    if (!netnames(c->netitem, names, sizeof names)) sed_netnames(names, sizeof names, "%s", -1, 0);
    t << M(bus ? SED_PM_TBUS : SED_PM_TCON) << names;
    if (const char *ref = crossref(names)) t << sep << M(SED_PM_TSEE) << ref;
    return 0;
  }
  // 4. A symbol or label.
  if ((c = p.at(SED_PK_NAMED)) != nullptr) {
    int o = c->node->object;
    auto *pl = static_cast<const SedNamedPlace *>(sed_objrec(o, SED_OBJ_NAMEDPLACE));
    const char *name = pl ? pl->name : "";
    if (macroclass(o) == SED_CLASS_LABEL) {
      // A leading '?' marks a module port and is not shown: "?CLK" reads as port "CLK". The
      // cross-reference below is looked up with the full name, '?' included.
      if (name[0] == '?')
        t << M(SED_PM_TPORT) << name + 1;
      else
        t << M(SED_PM_TLABEL) << name;
      t << " (" << macroname(o) << ")";
      if (const char *ref = crossref(name)) t << sep << M(SED_PM_TSEE) << ref;
    } else {
      // In an element that is not of the plan class, a named placement that is no label is titled
      // as a pin.
      t << M(sed_elem.cls == SED_CLASS_PLAN ? SED_PM_TSYMBOL : SED_PM_TPIN) << name;
      if (const char *part = attr(o, "$")) t << " (" << part << ")";
      t << sep << macroname(o);
    }
    suffix(c->node);
    return 0;
  }
  if (flags & 1) {
    t << "";
    buf[0] = 0;
    return -1;
  }
  // 6. A polygon.
  if ((c = p.at(SED_PK_POLY)) != nullptr) {
    // The candidate's own object goes before that of its node.
    int o = c->object >= 0 ? c->object : c->node->object;
    auto *poly = static_cast<const SedPoly *>(sed_objrec(o, SED_OBJ_POLY));
    if (poly) {
      const char *v = nullptr;
      if (poly->type == SED_POLY_AREA && poly->netarea && c->node->rule >= 0)
        v = sed_rulestr(SED_ROBJ_FIG, c->node->rule, "tag_netarea");
      if (v)
        t << M(SED_PM_NETAREA) << " " << v;
      else
        t << sed_polytypename(poly->type);
      // A line width of 0 is left out; a negative one appears as a multiple of the pen width.
      if (poly->type == SED_POLY_LINE && poly->width != 0) {
        width(num, sizeof num, poly->width, "mm ");
        t << sep << num;
      }
    }
    suffix(c->node);
    return 0;
  }
  // 7. A text node.
  c = p.at(SED_PK_TEXT);
  if (c) {
    auto *tx = static_cast<const SedText *>(sed_objrec(c->node->object, SED_OBJ_TEXT));
    if (tx) {
      t << M(SED_PM_TTEXT) << c->text;
      // Text sizes use the factor 2.54, not kMmPerUnit as widths do: a size of 0.5 is shown as
      // 1.27mm.
      vis_numstring(num, 5, tx->size * 2.54);
      t << sep << num << "mm " << alignname(tx->mode);
      if (tx->width != 0) {
        width(num, sizeof num, tx->width, "mm ");
        t << sep << num;
      }
      suffix(c->node);
      return 0;
    }
  }
  buf[0] = 0;
  return -1;
}

// Returns the menu number of the information window, or -1 if nothing was hit, the choice was
// given up, memory ran out or the object has no window.
int sed_elemquery(double x, double y) {
  // Must come first, since each window sets only its own slots. The chooser may write slots 1 and
  // 2 while describing candidates, but every window branch below sets both again.
  sed_infoclear();
  char msg[SED_QUERYMSG + 1];
  Text t(msg, sizeof msg);
  Picker p{x, y, sed_picktol(), sed_pickmulti()};
  bool hit = false;
  // -1 stands for the connection segment pick. Named placements come last, unlike in sed_elemtip,
  // so without collecting, a polygon or text at the point wins over a symbol.
  const int order[] = {SED_PK_PIN, SED_PK_BUSTAP, -1, SED_PK_POLY, SED_PK_TEXT, SED_PK_NAMED};
  for (int type : order) {
    const SedPickCand *c = type < 0 ? p.seg() : p.at(type);
    if (p.fail) {
      vis_errnomem();
      return -1;
    }
    if (c) hit = true;
    // Without collecting the first kind that hits ends the search; otherwise all kinds are tried
    // and the list grows.
    if (hit && !p.collect) break;
  }
  int i = hit ? sed_pickchoose() : -1;
  if (i < 0) {
    vis_statmsg("");
    return -1;
  }
  // Read only after the choice, because sed_pickchoose may have sorted the list.
  const SedPickCand &c = *sed_picklist().cand[i];
  SedNode *n = c.node;
  SedPickState &st = sed_pickst();
  // Fixed counts 1 and anchored 2, so both give 3; sed_infomenu uses the sum to pick the header's
  // status word.
  st.status = ((n->flags & SED_NODE_FIXED) ? 1 : 0) | ((n->flags & SED_NODE_GLUED) ? 2 : 0);
  char names[SED_TEXTLEN + 1], num[128];
  int o = n->object;
  SedObject *obj = sed_obj(o);
  int window = -1;
  // Tested before the object kind, because a tap candidate's node refers to the connection line
  // and would otherwise be reported as a connection.
  if (c.tap >= 0) {
    auto *b = static_cast<const SedBusTap *>(sed_objrec(c.tap, SED_OBJ_BUSTAP));
    const char *mac = macroname(c.tap);
    t << M(SED_PM_TBUSTAP) << (b ? b->name : "") << ", " << M(SED_PM_TMACRO) << mac;
    bool net = netnames(c.netitem, names, sizeof names);
    if (net) t << ", " << M(SED_PM_TNET) << names;
    sed_infoset(1, b ? b->name : "");
    sed_infoset(2, mac);
    sed_infoset(3, net ? names : "");
    window = 206;
  } else if (obj && obj->kind == SED_OBJ_NAMEDPLACE) {
    auto *pl = static_cast<const SedNamedPlace *>(obj->data);
    const char *mac = macroname(o);
    anglestr(num, sizeof num, pl->angle, pl->mirror & 1);
    if (macroclass(o) == SED_CLASS_LABEL) {
      bool port = pl->name[0] == '?';
      t << M(port ? SED_PM_TPORT : SED_PM_TLABEL) << (port ? pl->name + 1 : pl->name) << ", "
        << M(SED_PM_TMACRO) << mac;
      if (const char *ref = crossref(pl->name)) t << ", " << M(SED_PM_TSEE) << ref;
      // A label's net comes from the first net of its node, not from the candidate. names is
      // filled only if net is true.
      const int *nets = sed_nodenets(n);
      bool net = nets && netnames(nets[0], names, sizeof names);
      sed_infoset(1, pl->name);
      sed_infoset(2, mac);
      sed_infoset(3, num);
      sed_infoset(4, net ? names : "");
      window = port ? 207 : 205;
    } else {
      const char *part = attr(o, "$");
      t << M(sed_elem.cls == SED_CLASS_PLAN ? SED_PM_TSYMBOL : SED_PM_TPIN) << pl->name;
      if (part) t << " (" << part << ")";
      if (mac) t << ", " << M(SED_PM_TMACRO) << mac;
      // Null when no pin was hit, as pinattr rejects an empty pin name; slot 8 then shows "---".
      const char *laypin = pinattr(o, c.pinname, "$");
      bool net = false;
      if (c.pinname[0]) {
        t << ", " << M(SED_PM_TPIN) << c.pinname;
        if (laypin) t << " (" << laypin << ")";
        net = netnames(c.netitem, names, sizeof names);
        if (net) t << ", " << M(SED_PM_TNET) << names;
      }
      sed_infoset(1, pl->name);
      sed_infoset(2, part ? part : "---");
      sed_infoset(3, mac ? mac : "-");
      char lib[SED_TEXTLEN + 1];
      // "$rlname" takes precedence. Otherwise the name is built from the macro and "$rlext": macro
      // "NAND" with "A" gives "NAND_A", and without the attribute just "NAND".
      if (const char *rl = attr(o, "$rlname")) {
        std::snprintf(lib, sizeof lib, "%s", rl);
      } else {
        const char *ext = attr(o, "$rlext");
        std::snprintf(lib, sizeof lib, "%s%s%s", mac ? mac : "", ext ? "_" : "", ext ? ext : "");
      }
      sed_infoset(4, lib);
      sed_infoset(5, num);
      sed_infoset(6, c.pinname);
      sed_infoset(7, c.pinmacro ? c.pinmacro : "");
      sed_infoset(8, laypin ? laypin : "---");
      sed_infoset(9, net ? names : "");
      window = 201;
    }
  } else if (obj && obj->kind == SED_OBJ_POLY) {
    auto *poly = static_cast<const SedPoly *>(obj->data);
    const char *v = nullptr;
    if (poly->type == SED_POLY_AREA && poly->netarea && n->rule >= 0)
      v = sed_rulestr(SED_ROBJ_FIG, n->rule, "tag_netarea");
    if (v) {
      t << M(SED_PM_NETAREA) << " " << v;
      sed_infoset(1, M(SED_PM_NETAREA));
      sed_infoset(2, v);
    } else {
      t << sed_polytypename(poly->type);
      sed_infoset(1, sed_polytypename(poly->type));
      sed_infoset(2, "---");
    }
    // Unlike the tooltip, a width of 0 is shown here; other polygon types get "---".
    if (poly->type == SED_POLY_LINE) {
      width(num, sizeof num, poly->width, "mm");
      sed_infoset(3, num);
    } else {
      sed_infoset(3, "---");
    }
    window = 204;
  } else if (obj && obj->kind == SED_OBJ_TEXT) {
    auto *tx = static_cast<const SedText *>(obj->data);
    // Bit 0 of mode marks a comment, while alignname reads bits 5 to 7 of the same value.
    bool comment = tx->mode & 1;
    t << M(SED_PM_TTEXT) << tx->text;
    if (comment) t << " " << M(SED_PM_TCOMMENT);
    sed_infoset(1, tx->text);
    anglestr(num, sizeof num, tx->angle, tx->mirror & 1);
    sed_infoset(2, num);
    vis_numstring(num, 5, tx->size * 2.54);
    // The limit leaves room for the terminator, which strncat writes in addition to the characters
    // counted.
    std::strncat(num, "mm", sizeof num - std::strlen(num) - 1);
    sed_infoset(3, num);
    width(num, sizeof num, tx->width, "mm");
    sed_infoset(4, num);
    sed_infoset(5, M(comment ? SED_PM_TCOMMENT : SED_PM_TSTANDARD));
    sed_infoset(6, alignname(tx->mode));
    window = 203;
  } else if (obj && obj->kind == SED_OBJ_CONLINE && c.seg >= 0) {
    auto *l = static_cast<const SedConLine *>(obj->data);
    bool bus = c.seg < l->count && l->segs[c.seg].bus;
    if (!netnames(c.netitem, names, sizeof names)) sed_netnames(names, sizeof names, "%s", -1, 0);
    t << M(bus ? SED_PM_TBUS : SED_PM_TCON) << names;
    if (const char *ref = crossref(names)) t << ", " << M(SED_PM_TSEE) << ref;
    sed_infoset(1, names);
    sed_infoset(2, M(bus ? SED_PM_TBUS : SED_PM_TCON));
    window = 202;
  }
  // Reached with -1 by objects of other kinds and by a connection line without a segment; the
  // status line is cleared so that no chooser prompt remains.
  if (window < 0) {
    vis_statmsg("");
    return -1;
  }
  vis_statmsg(msg);
  return window;
}
