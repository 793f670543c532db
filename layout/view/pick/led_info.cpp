// Info texts, tooltip, element query and status coordinates of the layout editor.
//
// Info text pieces, in order (S the separator ", " or "\n"):
//   pin         net S, "fix. ", "Bauteil " name ["/" macro] ["+"] [" " value] S,
//               "Pin " name [" (" part $llname [" / " pin $llname] ")"] | "Via " padstack,
//               [" (" macro ")" outside a layout], [S "verankert"], [S part $info], [S net $info]
//   connection  net S | viafillnet S, "fix. ", "Pad "/"Via " macro | "Bahn " w "mm" S layer |
//               "Bauteil " name S ["Bahn " w "mm" S] layer | "Bohrung " d "mm",
//               [S "verankert"], [S net $info]
//   polygon     net S, type name, [S layer [S w "mm "]], [S "verankert"], [S net $info]
//   text        "Text " stored S layer S size "mm " alignment [S "verankert"]
#include "led_info.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_pick_int.h"
#include "led_state.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

// These scales share one base: 960 units make an inch, since 960 * 0.0264583 = 25.4 mm. The drill
// factor is twice kMmPerUnit because records hold a radius while the texts show a diameter.
constexpr double kMmPerUnit = 0.02645833333333333;
constexpr double kInchPerUnit = 0.0010416666666666667;
constexpr double kMmPerRadius = 0.05291666666666666;  // drill diameter in mm per radius unit
constexpr double kMmPerTextSize = 2.5399999999999996;
constexpr double kDegPerRad = 57.29577951308232;
constexpr int kStatusMenu = 51;

// Result of the last query. led_querytext resets and fills it, led_elemquery writes it into the
// menu. What field[i] means depends on the menu number returned by the query, so the two must be
// changed together.
LedQuery g_query;
double g_keepheight = 0;  // largest keepout height of the scan (metres)

// A number with at most 5 decimals, trailing zeros and a trailing point removed ("6", "0.26458").
std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.5f", v);
  char *dot = std::strchr(b, '.');
  // Trace: 6 prints as "6.00000"; the loop strips zeros down to the point, then the point itself
  // is cut, leaving "6". 0.5 becomes "0.5" and keeps its point.
  if (dot) {
    char *end = b + std::strlen(b);
    while (end > dot + 1 && end[-1] == '0') *--end = 0;
    if (end == dot + 1) *dot = 0;
  }
  // A tiny negative value such as -0.000001 prints as "-0.00000" and is stripped to "-0"; the sign
  // is dropped here.
  if (std::strcmp(b, "-0") == 0) std::strcpy(b, "0");
  return b;
}
std::string mm(double units) { return num(units * kMmPerUnit) + "mm"; }

int toplayer() { return ldm_elem.state.T; }

// The long name of a hit layer; an item stored on the top layer code names it so.
const char *hitlayername(int layer, int stored) {
  return led_layername(stored == LDM_LAYER_TOP && layer == toplayer() ? LDM_LAYER_TOP : layer);
}
std::string hitlayershort(int layer, int stored) {
  std::string s;
  led_layershort(stored == LDM_LAYER_TOP && layer == toplayer() ? LDM_LAYER_TOP : layer, &s);
  return s;
}

// The net table index of net number n, -1 unknown.
int netindex(int n) { return n >= 0 ? ldm_findnetnum(n) : -1; }

// The net number of a connectivity level, -2 none.
int levelnet(int level) {
  // The bounds test protects the treemap access. The -2 needs no special handling by callers,
  // because netindex turns any negative number into "unknown".
  if (level < 0 || level >= ldm_net.ntrees || !ldm_net.treemap) return -2;
  return ldm_net.treemap[level];
}

// Takes a net table index as netindex returns it, not a net number. An index of -1, a failing
// query and an empty attribute all give an empty string, which the callers leave out together with
// its separator.
std::string netinfo(int net) {
  const char *v = nullptr;
  if (net >= 0 && ldm_netattrib(net, "$info", &v) == 0 && v && *v) return v;
  return "";
}

// Null when the node, its pool entry or the entry's data is missing. The text and query builders
// dereference the result unchecked, so infotext and led_querytext test it before calling them.
const LdmEntry *entryof(const LdmNode *n) {
  const LdmEntry *e = n ? ldm_entry(n->POOL) : nullptr;
  return e && e->data ? e : nullptr;
}

// Accepts a macro entry only when the low two bits of COMP equal 1: COMP 5 passes (5 & 3 = 1),
// COMP 3 does not. On null the callers drop the macro piece or look for the name elsewhere.
const LdmMacro *loadedmacro(int index) {
  const LdmEntry *e = ldm_entry(index);
  if (!e || e->TYP != LDM_ITEM_MACRO || !e->data) return nullptr;
  const LdmMacro *m = static_cast<const LdmMacro *>(e->data);
  return (m->COMP & 3) == 1 ? m : nullptr;
}

// Gives "" rather than null for other entries, so the result can be appended without a test.
const char *partname(const LdmNode *n) {
  const LdmEntry *e = entryof(n);
  return e && e->TYP == LDM_ITEM_NREF ? static_cast<const LdmRef *>(e->data)->NAME : "";
}

bool fixed(const LdmNode *n) { return n->flags & LDM_NODE_FIXED; }
bool anchored(const LdmNode *n) { return n->flags & LDM_NODE_GLUED; }

// Reports lack of memory and returns -1, so a caller can pass the result straight on as its own
// failure code.
int corefail() {
  vis_errnomem();
  return -1;
}

// One pick of the info text (mode 1, no question): 1 found, 0 none, -1 failure.
struct Hit {
  LdmNode *node = nullptr;
  int layer = -1, net = -1, level = LDM_LAYER_NONE;
  // A pinwidth of exactly -1 stands for "no width"; conntext compares against that value before it
  // writes the track piece.
  double size = -1, pinwidth = -1;
  const char *pinname = nullptr, *name = nullptr;
};
int pick(int kind, double x, double y, Hit *h) {
  *h = Hit{};
  // The Hit was reset just before, so a value the pick leaves alone keeps its default instead of
  // one from an earlier pick of another kind.
  return led_picknearest(x, y, -1, kind, 1, -1, led_picktol(), &h->node, nullptr, nullptr, nullptr,
                         nullptr, &h->size, nullptr, nullptr, &h->layer, &h->net, &h->level,
                         &h->pinwidth, &h->pinname, &h->name, nullptr);
}

// Net piece: name and S when known; its "$info" remembered. Returns whether a name was written.
bool netpiece(int net, const char *S, std::string *t, std::string *info) {
  // Expects a net number and looks up the index itself. For an unknown net neither *t nor *info is
  // touched, so the caller can try another source.
  int i = netindex(net);
  if (i < 0) return false;
  *t += ldm_net.nets[i].NAME;
  *t += S;
  *info = netinfo(i);
  return true;
}

void tail(const LdmNode *n, const char *S, const std::string &partinfo, const std::string &ninfo,
          std::string *t) {
  // Each piece brings its own leading separator, so an absent one leaves no doubled or trailing
  // separator behind.
  if (anchored(n)) *t += S, *t += led_msg(LED_M_PKIANCHOR);
  if (!partinfo.empty()) *t += S, *t += partinfo;
  if (!ninfo.empty()) *t += S, *t += ninfo;
}

void pintext(const Hit &h, const char *S, std::string *t) {
  const LdmEntry *e = entryof(h.node);
  std::string ninfo, pinfo;
  int net = h.net;
  // A hit without a pin name, such as a via, may still belong to a net through its connectivity
  // level. A named pin without a net is left without one.
  if (!h.pinname && net < 0) net = levelnet(h.level);
  netpiece(net, S, t, &ninfo);
  if (fixed(h.node)) *t += led_msg(LED_M_PKIFIX);
  // Stays -1 outside a layout, for entries that are not part references and for names without a
  // part in the net list. The attribute lookups below depend on that test.
  int part = -1;
  int mac = ldm_ownerpart(h.node->POOL);
  // In a layout the macro follows the part name after a slash; in other element classes there is
  // no part piece and the macro is put in brackets near the end.
  if (ldm_elem.cls == 100) {
    const char *name = partname(h.node);
    *t += led_msg(LED_M_PKIPART);
    *t += name;
    if (const LdmMacro *m = loadedmacro(mac)) *t += "/", *t += m->NAME;
    part = e->TYP == LDM_ITEM_NREF ? ldm_findpart(name) : -1;
    if (part >= 0) {
      const LdmPart &p = ldm_net.parts[part];
      if (p.nplans > 1) *t += "+";
      std::string v;
      led_partvalue(part, &v, 0);
      // A value of a single blank counts as no value, just as in querypart.
      if (!v.empty() && v != " ") *t += " ", *t += v;
      const char *info = nullptr;
      if (ldm_partattrib(part, "$info", &info) == 0 && info && *info) pinfo = info;
    }
    *t += S;
  }
  if (h.pinname) {
    *t += led_msg(LED_M_PKIPIN);
    *t += h.pinname;
    const char *ll = nullptr;
    if (part >= 0 && ldm_partattrib(part, "$llname", &ll) == 0 && ll) {
      *t += " (";
      *t += ll;
      const LdmPart &p = ldm_net.parts[part];
      for (int i = 0; i < p.PINN; i++) {
        const char *pl = nullptr;
        // The search goes on past a matching pin without "$llname", so a later pin of the same
        // name can still supply it; the first one found ends the loop.
        if (std::strcmp(p.pins[i].NAME, h.pinname) != 0) continue;
        if (ldm_pinattrib(part, i, "$llname", &pl) == 0 && pl && *pl) {
          *t += " / ";
          *t += pl;
          break;
        }
      }
      *t += ")";
    }
  } else if (h.name) {
    *t += led_msg(LED_M_PKIVIA);
    *t += h.name;
  }
  if (ldm_elem.cls != 100) {
    if (const LdmMacro *m = loadedmacro(mac)) *t += " (", *t += m->NAME, *t += ")";
  }
  tail(h.node, S, pinfo, ninfo, t);
}

void conntext(const Hit &h, const char *S, std::string *t) {
  const LdmEntry *e = entryof(h.node);
  std::string ninfo;
  // Unlike in pintext, the connectivity level is consulted for any hit without a net of its own.
  int net = h.net < 0 ? levelnet(h.level) : h.net;
  bool named = netpiece(net, S, t, &ninfo);
  // "viafillnet" is a fallback for vias and pads with no named net; a real net name takes
  // precedence. Without a rule object there is nothing to ask.
  if (!named && e->TYP == LDM_ITEM_UREF && h.node->RULEOBJID >= 0) {
    const char *fill = ldm_rulestr(LDM_ROBJ_ITEM, h.node->RULEOBJID, "viafillnet");
    if (fill && *fill) *t += fill, *t += S;
  }
  if (fixed(h.node)) *t += led_msg(LED_M_PKIFIX);
  if (e->TYP == LDM_ITEM_UREF) {
    // Macro class 103 is worded as a pad, any other class as a via. When the macro is not
    // available the whole piece is omitted.
    if (const LdmMacro *m = loadedmacro(e->REF)) {
      *t += led_msg(m->CLASS == 103 ? LED_M_PKIPAD : LED_M_PKIVIA);
      *t += m->NAME;
    }
  } else if (e->TYP == LDM_ITEM_LINE) {
    const LdmLine *l = static_cast<const LdmLine *>(e->data);
    *t += led_msg(LED_M_PKITRACE);
    *t += mm(h.pinwidth);
    *t += S;
    *t += hitlayername(h.layer, l->LAYER);
  } else if (e->TYP == LDM_ITEM_NREF && ldm_elem.cls == 100) {
    *t += led_msg(LED_M_PKIPART);
    *t += partname(h.node);
    *t += S;
    if (h.pinwidth != -1.0) *t += led_msg(LED_M_PKITRACE), *t += mm(h.pinwidth), *t += S;
    *t += led_layername(h.layer);
  } else if (e->TYP == LDM_ITEM_DRILL && ldm_elem.cls == 102) {
    *t += led_msg(LED_M_PKIDRILL);
    *t += num(static_cast<const LdmDrill *>(e->data)->RAD * kMmPerRadius) + "mm";
  }
  tail(h.node, S, "", ninfo, t);
}

void polytext(const Hit &h, const char *S, std::string *t) {
  const LdmPoly *p = static_cast<const LdmPoly *>(entryof(h.node)->data);
  std::string ninfo;
  // A fill area carries its net number in TREE; for other polygon types the net found by the pick
  // is used.
  int net = p->TYP == LDM_POLY_FILL ? p->TREE : h.net;
  if (!netpiece(net, S, t, &ninfo)) {
    // led_pinnet yields a table index while netpiece wants a net number, hence the detour through
    // NUMBER.
    int i = led_pinnet(h.node);
    if (i >= 0) netpiece(ldm_net.nets[i].NUMBER, S, t, &ninfo);
  }
  *t += led_polytypename(p->TYP, 0);
  // An outline is described by its type name alone, without layer or width.
  if (p->TYP != LDM_POLY_OUTLINE) {
    *t += S;
    *t += hitlayername(h.layer, p->LAYER);
    if ((p->TYP == LDM_POLY_DOCLINE || p->TYP == LDM_POLY_SPLITPOWER) && p->WIDTH != 0)
      *t += S, *t += mm(p->WIDTH), *t += " ";
  }
  tail(h.node, S, "", ninfo, t);
}

void texttext(const Hit &h, const char *S, std::string *t) {
  const LdmText *x = static_cast<const LdmText *>(entryof(h.node)->data);
  *t += led_msg(LED_M_PKITEXT);
  *t += x->STR;
  *t += S;
  *t += hitlayername(h.layer, x->LAYER);
  *t += S;
  *t += num(x->SIZE * kMmPerTextSize) + "mm ";
  *t += led_alignword(x->MODE);
  if (anchored(h.node)) *t += S, *t += led_msg(LED_M_PKIANCHOR);
}

// Builds the info text: 0 with *t, -1 nothing found, -2 failure.
int infotext(double x, double y, int flags, std::string *t) {
  // Bit 2 of flags selects line breaks as separator. Bit 1 restricts the polygon step to power
  // fills and ends the search before texts.
  const char *S = flags & 2 ? "\n" : ", ";
  Hit h;
  // The order of the picks is the priority: a pin wins over a connection, that over a polygon, and
  // text comes last. The first usable hit ends the search; a failed pick aborts it.
  int r = pick(LED_PICK_PIN, x, y, &h);
  if (r < 0) return -2;
  if (r == 1 && entryof(h.node)) {
    pintext(h, S, t);
    return 0;
  }
  r = pick(LED_PICK_CONNECT, x, y, &h);
  if (r < 0) return -2;
  // The connection pick can also return a polygon. That hit is passed over here so that the
  // polygon pick below describes it with its type and layer.
  if (r == 1 && entryof(h.node) && entryof(h.node)->TYP != LDM_ITEM_POLY) {
    conntext(h, S, t);
    return 0;
  }
  r = pick(flags & 1 ? LED_PICK_POWERFILL : LED_PICK_POLY, x, y, &h);
  if (r < 0) return -2;
  if (r == 1 && entryof(h.node) && entryof(h.node)->TYP == LDM_ITEM_POLY) {
    polytext(h, S, t);
    return 0;
  }
  if (flags & 1) return -1;
  r = pick(LED_PICK_TEXT, x, y, &h);
  if (r < 0) return -2;
  if (r != 1 || !entryof(h.node) || entryof(h.node)->TYP != LDM_ITEM_TEXT) return -1;
  texttext(h, S, t);
  return 0;
}

// ---- Query ------------------------------------------------------------------------------------

char classchar(int c) {
  // Class 1 gives 'A' and 26 gives 'Z'; 27 and above, or a negative class, give '?'. Class 0 gives
  // a blank.
  if (c == 0) return ' ';
  if (c >= 1 && c <= 26) return static_cast<char>('A' + c - 1);
  return '?';
}

std::string drilltext(double radius, int cls) {
  // Zero and the -1 of an unset size give an empty field. Otherwise radius 10 with class 2 reads
  // "0.52917mm B".
  if (!(radius > 1e-20)) return "";
  return num(radius * kMmPerRadius) + "mm " + classchar(cls);
}
std::string angletext(double angle, int mirror) {
  char b[64];
  // A quarter turn reads "90.0", mirrored "m 90.0".
  std::snprintf(b, sizeof b, mirror ? "m %.1f" : "%.1f", angle * kDegPerRad);
  return b;
}
// Zero and the -1 of a missing width give an empty field instead of "0mm" or a negative length.
std::string mmpos(double units) { return units > 1e-20 ? mm(units) : ""; }

double ruleheight(int cls, int obj, const char *pred) {
  if (obj < 0) return 0;
  // Any negative result, such as the -0.01 passed in, counts as no height. The callers can
  // therefore compare with 0 and add heights without further tests.
  double v = ldm_ruledbl(cls, obj, pred, -0.01, 1);
  return v < 0 ? 0 : v;
}

std::string partheight(LdmNode *n, int *fail) {
  // The part's own "height" rule comes first; without it the largest keepout height within the
  // part is used. "partheightoff" is added in both cases. Heights are in metres: 0.002 with offset
  // 0.0005 reads "2.5mm (0.5mm+2mm)".
  double h = ruleheight(LDM_ROBJ_ITEM, n->RULEOBJID, "height");
  double o = ruleheight(LDM_ROBJ_ITEM, n->RULEOBJID, "partheightoff");
  if (h == 0) {
    // The callback only ever raises this maximum, so it must be cleared before the scan or the
    // height of an earlier part would remain.
    g_keepheight = 0;
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, led_keepoutheightcb, nullptr, nullptr, nullptr,
                     led_doclayercb, nullptr) != 0) {
      *fail = 1;
      return "";
    }
    h = g_keepheight;
  }
  if (!(h > 1e-20) && !(o > 1e-20)) return "";
  std::string s = num((h + o) * 1000) + "mm";
  if (o > 1e-20) s += " (" + num(o * 1000) + "mm+" + num(h * 1000) + "mm)";
  return s;
}

std::string keepoutheight(const LdmNode *n) {
  // A fixed "height" takes precedence; "heightlimit" is shown only without one and is marked
  // "lim.".
  double h = ruleheight(LDM_ROBJ_ITEM, n->RULEOBJID, "height");
  if (h > 1e-20) return num(h * 1000) + "mm";
  h = ruleheight(LDM_ROBJ_ITEM, n->RULEOBJID, "heightlimit");
  if (h > 1e-20) return num(h * 1000) + "mm lim.";
  return "";
}

std::string netname(int net) {
  int i = netindex(net);
  return i >= 0 ? ldm_net.nets[i].NAME : "";
}

void addinfo(std::string *s, const std::string &info) {
  if (!info.empty()) *s += ", " + info;
}

std::string orelse(const std::string &v) { return v.empty() ? "-" : v; }

int querypart(const LedPickCand &c, int net) {
  LedQuery &q = g_query;
  LdmNode *n = c.node;
  const LdmRef *r = static_cast<const LdmRef *>(entryof(n)->data);
  const LdmMacro *mac = loadedmacro(ldm_ownerpart(n->POOL));
  // The entry is fetched again without the COMP test, so the query can still show the name of a
  // macro that loadedmacro rejects.
  const LdmEntry *me = ldm_entry(ldm_ownerpart(n->POOL));
  const char *macname =
      mac ? mac->NAME
          : (me && me->data && me->TYP == LDM_ITEM_MACRO ? static_cast<LdmMacro *>(me->data)->NAME
                                                         : "");
  if (ldm_elem.cls == 100) q.field[0] = r->NAME;
  q.field[1] = macname;
  int part = ldm_findpart(r->NAME);
  std::string pinfo;
  if (part >= 0) {
    const char *v = nullptr;
    if (ldm_partattrib(part, "$llname", &v) == 0 && v) q.field[2] = v;
    std::string val;
    led_partvalue(part, &val, 0);
    if (val != " ") q.field[3] = val;
    if (ldm_partattrib(part, "$info", &v) == 0 && v && *v) pinfo = v;
  }
  q.field[4] = angletext(r->ANGLE, r->MIRROR);
  if (c.pinname) q.field[5] = c.pinname;
  if (c.name) q.field[6] = c.name;
  if (part >= 0 && c.pinname) {
    int pin = ldm_findpartpin(part, c.pinname);
    const char *v = nullptr;
    if (pin >= 0 && ldm_pinattrib(part, pin, "$llname", &v) == 0 && v) q.field[7] = v;
  }
  q.field[8] = drilltext(c.size, c.drillclass);
  // Same rule as in pintext: only a hit without a pin name borrows the net of its connectivity
  // level.
  if (!c.pinname && net < 0) net = levelnet(c.level);
  q.field[9] = netname(net);
  q.field[10] = mmpos(c.pinwidth);
  int ni = netindex(net);
  if (ni >= 0) q.field[11] = mmpos(ldm_net.nets[ni].RDIST);
  int fail = 0;
  // The height may need a nested scan. If that fails the query is given up with -1, which
  // led_querytext reports as lack of memory.
  q.field[12] = partheight(n, &fail);
  if (fail) return -1;
  q.summary = led_msg(LED_M_PKQSMACRO) + orelse(q.field[1]) + ", " + led_msg(LED_M_PKQSNET) +
              orelse(q.field[9]);
  addinfo(&q.summary, pinfo);
  addinfo(&q.summary, netinfo(ni));
  // The builders return the number of the menu whose lines match the fields they filled;
  // led_elemquery derives its line range from it.
  return 201;
}

int querypoly(const LedPickCand &c, int net) {
  LedQuery &q = g_query;
  const LdmPoly *p = static_cast<const LdmPoly *>(entryof(c.node)->data);
  q.field[0] = led_polytypename(p->TYP, 1);
  // Two nets are shown: the polygon's own one, from TREE for a fill area, and the one led_pinnet
  // finds for the node.
  int own = p->TYP == LDM_POLY_FILL ? p->TREE : net;
  q.field[1] = netname(own);
  int ci = led_pinnet(c.node);
  if (ci >= 0) q.field[2] = ldm_net.nets[ci].NAME;
  q.field[3] = hitlayershort(c.layer, p->LAYER);
  if (p->TYP == LDM_POLY_KEEPOUT) q.field[4] = keepoutheight(c.node);
  q.summary = led_msg(LED_M_PKQSPOT) + orelse(q.field[1]) + ", " + led_msg(LED_M_PKQSNET) +
              orelse(q.field[2]);
  int ni = netindex(own);
  // Info comes from the polygon's own net if known, otherwise from the connected one. ci may be -1
  // here, which netinfo answers with an empty string.
  addinfo(&q.summary, netinfo(ni >= 0 ? ni : ci));
  return 204;
}

int querytrace(const LedPickCand &c, int net) {
  LedQuery &q = g_query;
  const LdmEntry *e = entryof(c.node);
  std::string macro;
  if (e->TYP == LDM_ITEM_UREF) {
    const LdmEntry *m = ldm_entry(e->REF);
    if (m && m->data && m->TYP == LDM_ITEM_MACRO) macro = static_cast<LdmMacro *>(m->data)->NAME;
  }
  // A line record has a stored layer; for a via or pad the layer of the hit stands in for it.
  int stored = e->TYP == LDM_ITEM_LINE ? static_cast<const LdmLine *>(e->data)->LAYER : c.layer;
  // Class 102 elements have no net, width or drill fields in this query; a shorter menu with only
  // layer and macro is used.
  if (ldm_elem.cls == 102) {
    q.field[0] = hitlayershort(c.layer, stored);
    q.field[1] = macro;
    q.summary = led_msg(LED_M_PKQSMACRO) + orelse(q.field[1]);
    return 206;
  }
  q.field[0] = netname(net);
  if (q.field[0].empty() && e->TYP == LDM_ITEM_UREF && c.node->RULEOBJID >= 0) {
    const char *fill = ldm_rulestr(LDM_ROBJ_ITEM, c.node->RULEOBJID, "viafillnet");
    if (fill) q.field[0] = fill;
  }
  q.field[1] = mmpos(c.pinwidth);
  int ni = netindex(net);
  if (ni >= 0) q.field[2] = mmpos(ldm_net.nets[ni].RDIST);
  q.field[3] = hitlayershort(c.layer, stored);
  q.field[4] = macro;
  q.field[5] = drilltext(c.size, c.drillclass);
  q.summary = led_msg(LED_M_PKQSNET) + orelse(q.field[0]) + ", " + led_msg(LED_M_PKQSMACRO) +
              orelse(q.field[4]);
  addinfo(&q.summary, netinfo(ni));
  return 202;
}

int querytext(const LedPickCand &c) {
  LedQuery &q = g_query;
  const LdmText *t = static_cast<const LdmText *>(entryof(c.node)->data);
  q.field[0] = t->STR;
  q.field[1] = angletext(t->ANGLE, t->MIRROR);
  q.field[2] = num(t->SIZE * kMmPerTextSize) + "mm";
  q.field[3] = mm(t->WIDTH);
  q.field[4] = hitlayershort(c.layer, t->LAYER);
  q.field[5] = led_alignword(t->MODE);
  q.summary = led_msg(LED_M_PKITEXT) + q.field[0];
  return 203;
}

int querydrill(const LedPickCand &c) {
  LedQuery &q = g_query;
  const LdmDrill *d = static_cast<const LdmDrill *>(entryof(c.node)->data);
  // The hit's size is only set in a padstack element; the record holds the radius everywhere.
  double r = c.size > 1e-20 ? c.size : d->RAD;
  // Only the low five bits of CLASS are the drill class: 33 & 31 = 1, shown as 'A'.
  q.field[0] = drilltext(r, d->CLASS & 31);
  q.summary = led_msg(LED_M_PKIDRILL);
  return 205;
}

void setline(int menu, int line, const char *format, const std::string &field) {
  // Room for a longest message plus a longest field. led_querytext cuts the fields to
  // LED_QFIELDMAX; snprintf cuts whatever would still exceed the buffer.
  char b[LED_QFIELDMAX + LED_MSGMAX + 1];
  std::snprintf(b, sizeof b, format, field.c_str());
  vis_setmenutext(menu, line, b);
}

}  // namespace

LedQuery &led_query() { return g_query; }

const char *led_alignword(int mode) {
  // Only these three bits decide: 0xA13 & 0xE00 = 0xA00 gives word 1. With 0x200 set the 0x800 bit
  // makes no difference, and with all three clear the default word 0 applies.
  switch (mode & 0xE00) {
    case 0x200:
    case 0xA00: return led_msg(LED_M_PKALIGN0 + 1);
    case 0x400: return led_msg(LED_M_PKALIGN0 + 2);
    case 0x600:
    case 0xE00: return led_msg(LED_M_PKALIGN0 + 3);
    case 0x800: return led_msg(LED_M_PKALIGN0 + 4);
    case 0xC00: return led_msg(LED_M_PKALIGN0 + 5);
    default: return led_msg(LED_M_PKALIGN0);
  }
}

// On failure the buffer is left as an empty string, provided it exists at all. A size below
// LED_INFOMIN or a pick already in progress is refused before anything is searched. Finding
// nothing and running out of memory both return -1, but only the latter shows a message.
int led_infotext(char *out, int size, double x, double y, int flags) {
  if (!out || size <= 0) return -1;
  out[0] = 0;
  if (size < LED_INFOMIN || led_pickbusy()) return -1;
  std::string t;
  int r = infotext(x, y, flags, &t);
  if (r == -2) return corefail();
  if (r < 0) return -1;
  std::snprintf(out, size, "%s", t.c_str());
  return 0;
}

int led_statuscb(char *out, int size, double x, double y, int event) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  // Text is produced only for event 0x20000 and while bit 2 of idispflags is clear; otherwise the
  // buffer stays empty. The 2 passed on asks for one piece per line.
  if (!(led_st().idispflags & 2) && event == 0x20000) led_infotext(out, size, x, y, 2);
  return 0;
}

int led_showinfo(double x, double y, int flags) {
  // LED_INFOMIN is the smallest size led_infotext accepts, so this buffer must not be made
  // smaller.
  char buf[LED_INFOMIN];
  if (led_infotext(buf, sizeof buf, x, y, flags) == 0 && buf[0]) {
    vis_settextcursor(buf);
    return 0;
  }
  // Removes the text of an earlier hit when the pointer now has nothing under it.
  vis_settextcursor(nullptr);
  return -1;
}

void led_statuscoords(double x, double y, int inside) {
  if (!inside) {
    vis_settextcursor(nullptr);
    return;
  }
  const LedState &s = led_st();
  if (s.elemclass < 0) return;
  char b[64];
  bool inch = s.unit != 0;
  double f = inch ? kInchPerUnit : kMmPerUnit;
  // Coordinates are relative to the user's origin: 960 units from it show as 25.4 in mm or 1 in
  // inches.
  std::snprintf(b, sizeof b, led_msg(inch ? LED_M_PKSTATXI : LED_M_PKSTATX), (x - s.originx) * f);
  vis_setmenutext(kStatusMenu, 0, b);
  std::snprintf(b, sizeof b, led_msg(inch ? LED_M_PKSTATYI : LED_M_PKSTATY), (y - s.originy) * f);
  vis_setmenutext(kStatusMenu, 1, b);
  vis_showmenu(kStatusMenu);
  // The info text follows the pointer when the display is switched on or while bit 2 of the
  // keyboard state is set; otherwise any old text is cleared.
  if (s.infodisplay || (vis_kbstate() & 2))
    led_showinfo(x, y, 0);
  else
    vis_settextcursor(nullptr);
}

int led_querytext(double x, double y) {
  LedQuery &q = g_query;
  q = LedQuery{};
  const LedState &s = led_st();
  // The pointer position is copied before the picks. The pin pick uses the position given by the
  // caller, the three others use this copy.
  double px = vis_pointer.x, py = vis_pointer.y, tol = led_picktol();
  bool collect = s.pickmode == 1;
  const int kinds[] = {LED_PICK_PIN, LED_PICK_CONNECT, LED_PICK_POLY, LED_PICK_TEXT};
  bool found = false;
  for (int k = 0; k < 4; k++) {
    // Without collecting, the first kind with a hit ends the search, so the order in kinds is the
    // priority. With pickmode 1 all four kinds are searched, the first with mode 2 and the rest
    // with mode 3.
    if (!collect && found) break;
    double qx = k == 0 ? x : px, qy = k == 0 ? y : py;
    int mode = collect ? (k == 0 ? 2 : 3) : 0;
    LdmNode *n = nullptr;
    int r = led_picknearest(qx, qy, -1, kinds[k], mode, -1, tol, &n, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
    if (r < 0) return corefail();
    const LdmEntry *e = entryof(n);
    // A polygon returned by the connection pick does not count, so the polygon pick still gets its
    // turn, as in infotext.
    found = r == 1 && !(kinds[k] == LED_PICK_CONNECT && e && e->TYP == LDM_ITEM_POLY);
  }
  const LedPickList &l = led_picklist();
  bool any = false;
  for (int i = 0; i < l.count && !any; i++) any = l.cand[i]->node != nullptr;
  // When collecting, found reflects just the last kind searched, so the candidate list decides
  // instead. A negative choice clears the message and ends the query.
  int i = any && (collect || found) ? led_choosepick(-1) : -1;
  if (i < 0 || !entryof(l.cand[i]->node)) {
    vis_clrmsg();
    return -1;
  }
  const LedPickCand &c = *l.cand[i];
  // Bit 1 is fixed and bit 2 is glued, so both give 3; led_elemquery uses the value as an index
  // into its word table.
  q.state = (c.node->flags & LDM_NODE_FIXED ? 1 : 0) | (c.node->flags & LDM_NODE_GLUED ? 2 : 0);
  int net = led_pickcandnet(c);
  int menu = -1;
  switch (entryof(c.node)->TYP) {
    case LDM_ITEM_NREF: menu = querypart(c, net); break;
    case LDM_ITEM_POLY: menu = querypoly(c, net); break;
    case LDM_ITEM_LINE:
    case LDM_ITEM_UREF: menu = querytrace(c, net); break;
    case LDM_ITEM_TEXT: menu = querytext(c); break;
    case LDM_ITEM_DRILL: menu = querydrill(c); break;
    default: vis_clrmsg(); return -1;
  }
  // Of the builders only querypart can return a negative number, when its height scan fails.
  if (menu < 0) return corefail();
  if (q.summary.size() > LED_QSUMMAX) q.summary.resize(LED_QSUMMAX);
  for (std::string &f : q.field)
    if (f.size() > LED_QFIELDMAX) f.resize(LED_QFIELDMAX);
  vis_statmsg(q.summary.c_str());
  return menu;
}

void led_elemquery(int menu) {
  // Start of each menu's field texts within the LED_M_PKQLINE0 messages; the last number closes
  // the final range. Menu 204 has k = 3 and takes texts 25 to 29 for field[0] to field[4]. A field
  // added to a menu shifts every later start.
  static const int first[] = {0, 13, 19, 25, 30, 31, 33};
  if (menu < 201 || menu > 206) return;
  int k = menu - 201;
  const LedQuery &q = g_query;
  if (q.state == 0) {
    vis_setmenutext(menu, 0, led_msg(LED_M_PKQHEAD0 + 2 * k));
  } else {
    static const int word[] = {0, LED_M_PKQFIXED, LED_M_PKQANCHOR, LED_M_PKQBOTH};
    setline(menu, 0, led_msg(LED_M_PKQHEAD0 + 2 * k + 1), led_msg(word[q.state & 3]));
  }
  for (int f = first[k]; f < first[k + 1]; f++)
    setline(menu, 2 + f - first[k], led_msg(LED_M_PKQLINE0 + f), q.field[f - first[k]]);
}

int led_keepoutheightcb(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                        int *level) {
  (void)points, (void)layer, (void)marker, (void)tree, (void)level;
  if (poly->TYP != LDM_POLY_KEEPOUT) return 0;
  // The height is read from the rule object class for entries, keyed by the entry being scanned,
  // not from the placed node's rule object. Without such an entry the area adds nothing. Returning
  // 0 lets the scan go on to the next polygon.
  int mac = ldm_scanmacidx();
  double h = mac >= 0 ? ruleheight(LDM_ROBJ_ENTRY, mac, "height") : 0;
  if (h > g_keepheight) g_keepheight = h;
  return 0;
}

// Passed to the scan in partheight; yields 1 for layers from LDM_LAYER_DOC upwards and 0 below.
int led_doclayercb(int layer) { return layer >= LDM_LAYER_DOC ? 1 : 0; }
