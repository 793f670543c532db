// Router control: the pieces of the router start (rte_start.h).
#include "rte_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "geo_point.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_state.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rte_param.h"
#include "vis_mbox.h"

namespace {

// Shown once by rte_passparts after the last item, with the count summed over the whole layout.
const char kIgnored[] = "%d Flaeche(n) auf undefinierten Versorgungslagen ignoriert!";

// Net type names of at most 40 characters plus terminator. count can reach RTE_MAXNETTYPES + 1 as
// the mark for "too many", so a loop over names must be bounded by both count and RTE_MAXNETTYPES.
struct NetTypes {
  char names[RTE_MAXNETTYPES][41];
  int count = 0;
};
NetTypes &types() {
  static NetTypes t;
  return t;
}

// The scan state of rte_nettypes: whether the item holds an area that names a net type.
bool g_hasarea = false;

bool typelayer(int layer) {
  return (layer >= 0 && layer < RTE_LAYOUTLAYERS) || layer == -1 || layer == -5 || layer == -6;
}

// Only ever sets g_hasarea, so the caller has to clear the flag before each item's scan or one
// item's area would count for the next.
int areacb(LdmPoly *poly, const GeoPoint *, int layer, int, int, int *) {
  if ((poly->TYP == LDM_POLY_DOCAREA || poly->TYP == LDM_POLY_FILL) && typelayer(layer))
    g_hasarea = true;
  return 0;
}

}  // namespace

// The top layer code -5 is replaced before the range tests, so it takes the same way through the
// table as a plain signal layer. Results can be negative in two senses, a passed-through code such
// as -1 or RTE_NOTROUTED, so callers test for both.
int rte_routerlayer(int code) {
  const RteLayerMap &m = rte_lp().layers;
  if (code == -5) code = ldm_elem.state.T;
  if (code >= RTE_LAYOUTLAYERS) return RTE_NOTROUTED;
  if (code < 0) return code;
  return m.rlayer[code] >= 0 ? m.rlayer[code] : RTE_NOTROUTED;
}

int rte_layoutlayer(int rlayer) {
  if (rlayer < 0) return rlayer;
  if (rlayer >= RTE_ROUTERLAYERS) return -1;
  return rte_lp().layers.llayer[rlayer];
}

// Callers set the name before the engine calls for an object and clear it only after success. An
// early return thus leaves the failing object's name in place for the error message.
void rte_seterrname(const char *name) {
  std::snprintf(rte_ctl().errname, sizeof rte_ctl().errname, "%s", name ? name : "");
}

int rte_setfixedpars() {
  const int pars[][2] = {{21, 1}, {28, 1}, {29, 0}, {56, ldm_elem.viapadtrc ? 1 : 0}};
  // Stops at the first refused parameter; those set before it keep their new values.
  for (const auto &p : pars)
    if (r_setpar(p[0], p[1]) != 0) return -2;
  return 0;
}

// Collects into a local table first and copies out at the end, so names beyond the kept ones are
// left untouched. count must not be null.
int rte_nettypes(char names[][41], int *count) {
  NetTypes found;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const char *v =
        n->RULEOBJID >= 0 ? ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "net_type") : nullptr;
    if (!v || !v[0]) continue;
    // Names are compared after the cut to 40 characters, so two values that differ only beyond
    // that count as one type.
    char value[41];
    std::snprintf(value, sizeof value, "%s", v);  // the rule's text lives until the next query
    g_hasarea = false;
    ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, areacb, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!g_hasarea) continue;
    bool known = false;
    for (int k = 0; k < found.count && k < RTE_MAXNETTYPES; ++k)
      known |= !std::strcmp(found.names[k], value);
    // With 8 names kept, a ninth distinct value passes this test, is not stored and raises count
    // to 9. From then on further unknown values stop here, so count stays at 9 however many
    // follow.
    if (known || found.count > RTE_MAXNETTYPES) continue;
    if (found.count < RTE_MAXNETTYPES) std::snprintf(found.names[found.count], 41, "%s", value);
    ++found.count;
  }
  if (names)
    for (int k = 0; k < found.count && k < RTE_MAXNETTYPES; ++k)
      std::memcpy(names[k], found.names[k], 41);
  *count = found.count;
  return found.count;
}

// list needs room for LDM_POWERLAYERS entries. pownet holds indexes into the net table, while the
// result holds net numbers; a net that feeds two power layers is listed twice.
int rte_supplynets(int *list) {
  int n = 0;
  for (int i = 0; i < LDM_POWERLAYERS; ++i) {
    int net = ldm_elem.state.pownet[i];
    if (net >= 0 && net < ldm_net.nnets) list[n++] = ldm_net.nets[net].NUMBER;
  }
  return n;
}

// The net types are collected before r_init because the engine is told at its start whether there
// are any. They stay in the static table for rte_nettypename, which the area and connection
// transfers use later. Too many types are no error here: the caller compares *ntypes with its
// limit.
int rte_initengine(int *ntypes) {
  NetTypes &t = types();
  rte_nettypes(t.names, &t.count);
  if (ntypes) *ntypes = t.count;
  int supply[LDM_POWERLAYERS];
  int nsupply = rte_supplynets(supply);
  const RteLayoutParams &p = rte_lp();
  if (r_init(RTE_UNITINCH, p.gridcode, p.stdclear, p.stdwidth, p.layers.count, nsupply, supply, 0,
             t.count > 0 ? 1 : 0, 0, 0) != 0)
    return -1;
  rte_ctl().started = 1;
  return 0;
}

const char *rte_nettypename(int index) {
  const NetTypes &t = types();
  // After an overflow count is 9 while only 8 names exist, hence the second upper bound. Unused
  // indexes give "", which lets callers loop over all RTE_MAXNETTYPES slots and skip the empty
  // ones.
  return index >= 0 && index < t.count && index < RTE_MAXNETTYPES ? t.names[index] : "";
}

// Clears the engine's buffer first, so the points never join those of an earlier polygon. The
// engine call that uses the shape takes no points itself and must come after this one.
int rte_passpoly(int count, const GeoPoint *points) {
  if (r_clrpoly() != 0) return -1;
  for (int k = 0; k < count; ++k)
    if (r_polypoint(points[k].x, points[k].y, points[k].type) != 0) return -1;
  return 0;
}

int rte_passborder() {
  // The cast of the entry's data to a polygon below relies on this test. The separate code -2 lets
  // the caller report a missing outline in its own words instead of an engine error.
  if (!ldm_outlinefirst()) return -2;
  const LdmEntry *e = ldm_entry(ldm_tab.livehead->POOL);
  const LdmPoly *poly = static_cast<const LdmPoly *>(e->data);
  if (rte_passpoly(poly->PN, poly->P) != 0) return -1;
  return r_border() != 0 ? -1 : 0;
}

// ---- Padstacks --------------------------------------------------------------------------

namespace {

// The state of one padstack's scans.
struct PstkScan {
  int key = 0;
  int mirrored = 0;
  int failed = 0;
  // The kept drill hole: the largest (the first of equal ones); the class of the last one.
  int hasdrill = 0, drillclass = 0;
  double x = 0, y = 0, diameter = 0;
};
PstkScan g_pstk;

int drillcb(LdmDrill *d, double x, double y, int, int, int *) {
  PstkScan &s = g_pstk;
  double dia = 2.0 * d->RAD;
  // The strict comparison keeps the first of equal holes, while the class below is taken from
  // every hole. Radii 0.3, 0.5, 0.5 give the second hole's position, diameter 1.0 and the third
  // hole's class.
  if (!s.hasdrill || dia > s.diameter) s.x = x, s.y = y, s.diameter = dia;
  s.hasdrill = 1;
  s.drillclass = d->CLASS;
  return 0;
}

// The answer 2 makes the scan go into the macro, so that shapes and holes nested in a padstack
// definition are met too.
int entermacro(LdmMacro *, int, int, const char *, void *, int *) { return 2; }

// The router layers of a layout layer code into out; their count.
int routerlayers(int code, int *out) {
  // out needs room for RTE_LAYOUTLAYERS entries. A count of 0 means that the router has no use for
  // the layer; callers then hand over nothing and report no error.
  const LdmState &st = ldm_elem.state;
  if (code == -6) {
    int n = 0;
    // Both ends are left out: with B = 0 and L = 3 the candidates are layers 1 and 2, and those
    // the router does not route are dropped.
    for (int l = st.B + 1; l < st.L && l < RTE_LAYOUTLAYERS; ++l) {
      int r = rte_routerlayer(l);
      if (r >= 0) out[n++] = r;
    }
    return n;
  }
  int r = rte_routerlayer(code);
  // Code -1 is kept as a single entry, so a shape on all layers goes to the engine once with -1
  // and not once per layer.
  if (r == RTE_NOTROUTED || (r < 0 && r != -1)) return 0;
  out[0] = r;
  return 1;
}

// Pad shapes of a padstack (kinds 1 and 2), side-filtered by their mirror visibility.
int padshapecb(LdmPoly *poly, const GeoPoint *pts, int layer, int, int, int *) {
  PstkScan &s = g_pstk;
  if (poly->TYP != LDM_POLY_COPPER && poly->TYP != LDM_POLY_KEEPOUT) return 0;
  // Values 0 and 3 pass in every case. With mirrored 0, as rte_passpadstacks hands it over, shapes
  // of value 1 pass and shapes of value 2 are dropped, whatever the view.
  int vis = poly->MVIS & 3;
  int areaview = ldm_elem.state.mirror == 0;  // "Flaeche Spiegel-Sicht"
  if (vis == 1 && !(areaview || s.mirrored == 0)) return 0;
  if (vis == 2 && !(!areaview && s.mirrored != 0)) return 0;
  int rl[RTE_LAYOUTLAYERS];
  int n = routerlayers(layer, rl);
  for (int k = 0; k < n; ++k) {
    // The buffer is filled anew for each layer, since every definition call works on the polygon
    // passed just before it.
    if (rte_passpoly(poly->PN, pts) != 0) return s.failed = 1, -1;
    int rc = poly->TYP == LDM_POLY_COPPER ? r_paddef(s.key, rl[k]) : r_padfarea(s.key, rl[k]);
    if (rc != 0) return s.failed = 1, -1;
  }
  return 0;
}

// The first item of the definition of macro entry i (its NXT chain), -1 when empty.
int firstitem(int i) { return ldm_entry(i)->NXT; }

// Serves as both filter and lookup: null for any entry that is not a layout padstack definition.
// The entry type is tested before the cast because it decides what data points to.
const LdmMacro *padstackdef(int i) {
  const LdmEntry *e = ldm_entry(i);
  if (!e || e->TYP != LDM_ITEM_MACRO) return nullptr;
  const LdmMacro *m = static_cast<const LdmMacro *>(e->data);
  return m && m->CLASS == DDB_CLASS_LAYOUTPADSTACK ? m : nullptr;
}

}  // namespace

std::vector<RtePstkKey> &rte_pstkkeys() {
  static std::vector<RtePstkKey> k;
  return k;
}

// The pointer leads into the vector and is valid only until the next padstack is added or the list
// is cleared.
const RtePstkKey *rte_keyfind(int key) {
  for (const RtePstkKey &k : rte_pstkkeys())
    if (k.key == key) return &k;
  return nullptr;
}

int rte_passpadstack(int key, int entry, const char *name, int mirrored, int drillclass,
                     int hasdrill, double drillx, double drilly, double diameter) {
  // The key is recorded before the engine is called, so a padstack the engine refuses is in the
  // list as well.
  RtePstkKey k{key, entry, ""};
  std::snprintf(k.name, sizeof k.name, "%s", name);
  rte_pstkkeys().push_back(k);
  rte_seterrname(name);
  if (r_padstack(key, hasdrill ? drillx : 0, hasdrill ? drilly : 0, hasdrill ? diameter : -1) != 0)
    return -1;
  if (hasdrill) {
    long mask = 0;
    int numbered = 0;
    for (int slot = 0; slot < LDM_POWERLAYERS; ++slot) {
      if (ldm_elem.state.pownet[slot] < 0) continue;
      // Bits are numbered over the power layers that have a net, not over slots, so numbered
      // advances for excluded layers too. With nets on slots 0, 2 and 5 and a drill class of 4
      // (slot 2), bits 0 and 2 are set and the mask is 5.
      if (!(drillclass & (1 << slot))) mask |= 1L << numbered;
      ++numbered;
    }
    if (r_padstkpowinfo(key, &mask) != 0) return -1;
  }
  PstkScan s;
  s.key = key;
  s.mirrored = mirrored;
  g_pstk = s;
  int first = firstitem(entry);
  if (first >= 0 && ldm_scanentry(first, 0, 0, 0, 0, 0, entermacro, padshapecb, nullptr, nullptr,
                                  nullptr, nullptr, nullptr) != 0)
    return -1;
  rte_seterrname(nullptr);
  return 0;
}

// All definitions go in before the first r_viastack, because via stacks name padstacks by the keys
// given here. The key is the entry index itself.
int rte_passpadstacks() {
  rte_pstkkeys().clear();
  const int count = ldm_entrycount();
  for (int i = 0; i < count; ++i) {
    const LdmMacro *m = padstackdef(i);
    if (!m) continue;
    if (std::strlen(m->NAME) > 39) {
      rte_seterrname(m->NAME);
      return -2;
    }
    // Reset for each padstack; one without items or holes then keeps hasdrill 0 and is defined
    // with diameter -1.
    g_pstk = PstkScan();
    int first = firstitem(i);
    if (first >= 0 && ldm_scanentry(first, 0, 0, 0, 0, 0, entermacro, nullptr, nullptr, nullptr,
                                    drillcb, nullptr, nullptr) != 0)
      return -1;
    // Copied out, since rte_passpadstack overwrites g_pstk for its own scan of the pad shapes.
    PstkScan d = g_pstk;
    if (rte_passpadstack(i, i, m->NAME, 0, d.drillclass, d.hasdrill, d.x, d.y, d.diameter) != 0)
      return -1;
  }
  // The slots have no fixed upper bound; the first negative answer ends the list.
  for (int slot = 0;; ++slot) {
    int pstk = led_cmdhelpers().viadefpstk(slot);
    if (pstk < 0) break;
    const LdmMacro *m = padstackdef(pstk);
    rte_seterrname(m ? m->NAME : "");
    if (r_viastack(pstk) != 0) return -1;
  }
  bool netvias = false;
  for (int n = 0; n < ldm_net.nnets; ++n) netvias |= ldm_net.nets[n].viastk >= 0;
  if (netvias)
    for (int j = 0; j < count; ++j) {
      // Walking the table and not the nets hands each padstack over once, even when several nets
      // name it.
      bool named = false;
      for (int n = 0; n < ldm_net.nnets && !named; ++n) named = ldm_net.nets[n].viastk == j;
      if (!named || !padstackdef(j)) continue;
      rte_seterrname(padstackdef(j)->NAME);
      // The negative form sets net-specific via stacks apart from the standard ones above, and
      // works for key 0 too: 0 becomes -1, 4 becomes -5.
      if (r_viastack(-1 - j) != 0) return -1;
    }
  rte_seterrname(nullptr);
  return 0;
}

// ---- Parts and pins --------------------------------------------------------------------------

namespace {

// Made afresh for each placed item; only ignored is carried on. part stays -1 until partpincb
// meets a part, and pins seen before that go out in plan coordinates.
struct PartScan {
  int fixed = 0;
  int part = -1;                // part number of the current part
  const LdmPart *np = nullptr;  // its netlist part, null outside the netlist
  int node = 0;                 // entry index of the placed item
  int lasthash = 0;             // the last pin was named "#"
  int rc = 0;
  int via = 0;       // the placed item is a via
  int ruleobj = -1;  // the placed item's rule object
  int ignored = 0;   // areas on power layers without a net
  // The current part's placement and definition reference point: the engine places a pin at
  // placement + turn(pin - reference), so pins go to it in definition coordinates.
  double px = 0, py = 0, pangle = 0, refx = 0, refy = 0;
  int pmirror = 0;
};

PartScan g_part;

int pincb(LdmMacro *m, int index, const char *refname, void *netrec) {
  PartScan &s = g_part;
  if (m->COMP != 1) return s.rc = -2, -1;
  double x, y, angle;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &angle, &mirror, &layoff);
  const LdmPin *pin = static_cast<const LdmPin *>(netrec);
  int number = -1;
  // The pin number is its offset in the part's pin array. The range test keeps a record from
  // elsewhere from giving a meaningless difference.
  if (s.np && pin && pin >= s.np->pins && pin < s.np->pins + s.np->PINN)
    number = int(pin - s.np->pins);
  bool hash = std::strcmp(refname, "#") == 0;
  // In a run of pins named "#" only the first keeps its number: "#", "#", "1" gives the second pin
  // -1 and the others their index.
  if (hash && s.lasthash) number = -1;
  s.lasthash = hash;
  int net = pin && pin->TREE >= 0 ? pin->TREE : -1;
  // net >= 0 implies that pin is not null, so the order of the two tests matters.
  int own = net >= 0 && pin->RWIDTH > 1e-20;
  double width = own ? pin->RWIDTH : rte_lp().stdwidth;
  if (s.part >= 0) {
    // Plan coordinates back into the definition's: turned back, then unmirrored.
    double c = std::cos(s.pangle), n = std::sin(s.pangle);
    // Quarter turns get exact factors, since the cosine of a rounded 90 degrees is not quite 0 and
    // would shift pins slightly. The double modulo handles negative angles: -90 degrees gives q =
    // -1 and k = 3, the same as 270.
    const double q = s.pangle / (M_PI / 2);
    if (std::fabs(q - std::round(q)) < 1e-9) {
      const int k = ((int(std::round(q)) % 4) + 4) % 4;
      c = k == 0 ? 1 : k == 2 ? -1 : 0, n = k == 1 ? 1 : k == 3 ? -1 : 0;
    }
    // Example: a part at (10, 20) turned by 90 degrees with reference (0, 0) and a pin at (10, 25)
    // gives dx = 0, dy = 5, so lx = 5, ly = 0 and the pin goes out as (5, 0).
    const double dx = x - s.px, dy = y - s.py;
    const double lx = c * dx + n * dy, ly = -n * dx + c * dy;
    x = s.refx + lx, y = s.refy + (s.pmirror ? -ly : ly);
    angle = s.pmirror ? s.pangle - angle : angle - s.pangle;
    // From here on mirror is relative to the part: a pin mirrored together with its part counts as
    // not mirrored.
    mirror = mirror != s.pmirror;
  }
  int padlayer = mirror ? ldm_elem.state.T : -1;
  if (r_plcpin(net >= 0 ? net + 1 : 0, number, s.part, x, y, layoff, angle, padlayer, index, width,
               own, 0) != 0)
    return s.rc = -1, -1;
  // Only pins with a netlist number have swap data; number >= 0 also guarantees that pin is not
  // null.
  if (s.part >= 0 && number >= 0 && pin->GATE != -1 &&
      r_setpingateswap(number, s.part, pin->GATE, pin->GEQUC, pin->GEQUP, pin->GGRPC, pin->GPNUM) !=
          0)
    return s.rc = -1, -1;
  return 0;
}

int partpincb(LdmMacro *m, int index, int, const char *refname, void *netrec, int *) {
  PartScan &s = g_part;
  if (m->CLASS == DDB_CLASS_LAYOUTPART && refname) {
    s.np = static_cast<const LdmPart *>(netrec);
    // Adding nparts keeps the numbers of parts outside the netlist clear of the netlist indexes:
    // with 50 netlist parts, entry 7 becomes part 57.
    s.part = s.np ? int(s.np - ldm_net.parts) : s.node + ldm_net.nparts;
    s.lasthash = 0;
    double x, y, angle;
    int mirror, layoff;
    ldm_scanmacpos(&x, &y, &angle, &mirror, &layoff);
    rte_seterrname(refname);
    // Must be stored before the scan goes on into the part, because pincb turns each pin back with
    // these values. The reference point is the same one r_plcpart receives.
    s.px = x, s.py = y, s.pangle = angle, s.pmirror = mirror != 0;
    s.refx = m->MNX, s.refy = m->MNY;
    if (r_plcpart(s.part, index, x, y, m->MNX, m->MNY, angle, mirror ? ldm_elem.state.T : -1,
                  s.fixed, s.np ? s.np->PEQUC : -1) != 0)
      return s.rc = -1, -1;
    return 2;
  }
  if (m->CLASS == DDB_CLASS_LAYOUTPADSTACK && refname) return pincb(m, index, refname, netrec);
  return 0;
}

// The item's rule text of predicate ("" when none).
std::string itemrule(const char *predicate) {
  const PartScan &s = g_part;
  const char *v = s.ruleobj >= 0 ? ldm_rulestr(LDM_ROBJ_ITEM, s.ruleobj, predicate) : nullptr;
  return v ? v : "";
}

// Hands the polygon to the engine once per router layer of its layer code with call.
template <class F>
int perlayer(const LdmPoly *poly, const GeoPoint *pts, int layer, F call) {
  // A polygon on no routed layer leaves the loop empty and counts as success. A refusal is noted
  // in g_part.rc, from which rte_passparts takes its result.
  int rl[RTE_LAYOUTLAYERS];
  int n = routerlayers(layer, rl);
  for (int k = 0; k < n; ++k)
    if (rte_passpoly(poly->PN, pts) != 0 || call(rl[k]) != 0) return g_part.rc = -1, -1;
  return 0;
}

int areapasscb(LdmPoly *poly, const GeoPoint *pts, int layer, int, int, int *level) {
  PartScan &s = g_part;
  switch (poly->TYP) {
    case LDM_POLY_COPPER: {
      // Copper takes its net from the connectivity tree, not from the polygon; a missing tree and
      // a short both end as -1.
      int tree = level && *level >= 0 && *level < ldm_net.ntrees ? ldm_net.treemap[*level] : -1;
      int net = tree < 0 ? -1 : tree;
      return perlayer(poly, pts, layer, [net](int rl) { return r_plcjctcop(rl, net); });
    }
    case LDM_POLY_KEEPOUT:
      // Subtype 0 passes, 1 to 3 are dropped, and 5 to 7 pass because bit 4 is set.
      if ((poly->SUBTYP & 3) && !(poly->SUBTYP & 4)) return 0;  // a keep-out of another purpose
      return perlayer(poly, pts, layer, [](int rl) { return r_plcfarea(rl); });
    case LDM_POLY_POWER: {
      int net = poly->TREE;
      return perlayer(poly, pts, layer, [net](int rl) { return r_plccopper(rl, net); });
    }
    case LDM_POLY_DOCAREA: {
      std::string type = itemrule("net_type");
      if (type.empty()) return 0;
      int bits = 0;
      // The bit matches the mask rte_passconns gives the nets: the third type is 4 in both. A type
      // that is not in the table still hands the area over, with 0.
      for (int k = 0; k < RTE_MAXNETTYPES; ++k)
        if (rte_nettypename(k)[0] && type == rte_nettypename(k)) bits = 1 << k;
      return perlayer(poly, pts, layer, [bits](int rl) { return r_plcrarea(rl, bits); });
    }
    case LDM_POLY_FILL: {
      std::string mask = itemrule("poly_routbitmask");
      int v = std::atoi(mask.c_str());
      // atoi gives 0 for text that is no number, so such a rule is turned away by the lower limit.
      // The value only decides whether the area counts and is not itself handed on.
      if (mask.empty() || v < 1 || v > 255) return 0;
      return perlayer(poly, pts, layer, [](int rl) { return r_plcfarea(rl); });
    }
    case LDM_POLY_HATCH:
      if (s.via && !s.fixed) return 0;
      return perlayer(poly, pts, layer, [](int rl) { return r_plcfarea(rl); });
    case LDM_POLY_SPLITPOWER: {
      if (layer < LDM_LAYER_POWER || layer >= LDM_LAYER_POWER + LDM_POWERLAYERS) return 0;
      int slot = layer - LDM_LAYER_POWER;
      // Returning 0 lets the scan go on; the area is only counted for the message at the end.
      if (ldm_elem.state.pownet[slot] < 0) return ++s.ignored, 0;
      if (rte_passpoly(poly->PN, pts) != 0 || r_plcpowarea(slot, poly->TREE) != 0)
        return s.rc = -1, -1;
      return 0;
    }
  }
  return 0;  // outlines and documentary lines are not the router's
}

// A text on a copper layer: the rectangle of its extent, turned and mirrored like the text, as
// a keep-out.
int textcb(LdmText *t, double x, double y, double angle, int mirror, int layer, double size,
           const char *shown, int) {
  if (!shown || !shown[0] || !typelayer(layer)) return 0;
  double x0, y0, x1, y1;
  // The box is taken unturned around the origin; the loop below then applies mirror, turn and
  // shift in that order.
  ldm_textbox(0, 0, 0, 0, t->MODE, size, t->WIDTH, shown, &x0, &y0, &x1, &y1);
  const double cs = std::cos(angle), sn = std::sin(angle);
  GeoPoint rect[4];
  const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
  for (int k = 0; k < 4; ++k) {
    // With the text at (10, 10) and 90 degrees, the corner (4, 0) lands at (10, 14), or at (10, 6)
    // when mirrored. Mirroring after the turn would give other places.
    double px = mirror ? -cx[k] : cx[k], py = cy[k];
    rect[k].x = float(x + px * cs - py * sn);
    rect[k].y = float(y + px * sn + py * cs);
    rect[k].type = 0;
  }
  int rl[RTE_LAYOUTLAYERS];
  int n = routerlayers(layer, rl);
  for (int k = 0; k < n; ++k)
    if (rte_passpoly(4, rect) != 0 || r_plcfarea(rl[k]) != 0) return g_part.rc = -1, -1;
  return 0;
}

}  // namespace

int rte_passparts() {
  int ignored = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e) continue;
    PartScan s;
    s.fixed = (n->flags & (LDM_NODE_FIXED | LDM_NODE_GLUED)) ? 1 : 0;
    s.node = n->POOL;
    s.via = e->TYP == LDM_ITEM_UREF;
    s.ruleobj = n->RULEOBJID;
    // g_part is replaced for every item, so the running count has to be put in here and fetched
    // back after the scan.
    s.ignored = ignored;
    g_part = s;
    if (ldm_scanelem(n, 0, 0, 0, 0, 1, partpincb, areapasscb, nullptr, textcb, nullptr, nullptr,
                     nullptr) != 0)
      return g_part.rc < 0 ? g_part.rc : -1;
    ignored = g_part.ignored;
  }
  rte_seterrname(nullptr);
  if (ignored > 0) vis_msgboxf(1, kIgnored, nullptr, ignored);
  return 0;
}

// ---- Connections -----------------------------------------------------------------------------

int rte_passconns() {
  // Indexed by position in the net table, whereas pins carry net numbers; ldm_findnetnum
  // translates, and a pin without a known net is not counted.
  std::vector<int> placed(size_t(ldm_net.nnets), 0);
  for (int p = 0; p < ldm_net.nparts; ++p) {
    const LdmPart &part = ldm_net.parts[p];
    if (!(part.USED & 1)) continue;
    for (int k = 0; k < part.PINN; ++k) {
      int net = ldm_findnetnum(part.pins[k].TREE);
      if (net >= 0) ++placed[size_t(net)];
    }
  }
  int longest = 0;
  for (int i = 0; i < ldm_net.nnets; ++i) {
    // Nets without placed pins get no connection. The reuse of loaded data applies the same
    // condition before it changes a connection.
    if (!placed[size_t(i)]) continue;
    const LdmNet &net = ldm_net.nets[i];
    const char *type = nullptr, *routdis = nullptr;
    int mask = 0;
    if (ldm_netattrib(i, "$nettype", &type) == 0 && type)
      for (int k = 0; k < RTE_MAXNETTYPES; ++k)
        if (rte_nettypename(k)[0] && !std::strcmp(rte_nettypename(k), type)) mask = 1 << k;
    int excluded =
        !net.VIS || (ldm_netattrib(i, "$routdis", &routdis) == 0 && routdis && routdis[0]);
    rte_seterrname(net.NAME);
    // The same key pincb gives the net's pins, number + 1, since 0 there stands for unconnected.
    int key = net.NUMBER + 1;
    double reals[2] = {net.RDIST, 0.0};
    int ints[8] = {mask, 0, -1, excluded, net.viastk >= 0 ? net.viastk : -1, -1, 0, -1};
    if (r_storecon(net.NUMBER, net.PRIOR, 1, &key, 2, reals, 8, ints) != 0) return -1;
    longest = std::max(longest, int(std::strlen(net.NAME)));
  }
  rte_ctl().netfield = longest;
  rte_seterrname(nullptr);
  return 0;
}

// ---- Existing traces and vias ----------------------------------------------------------------

namespace {

struct TraceScan {
  int loadmode = 0;
  int fixed = 0;
  int marker = -1;  // 0 inside a part, -1 for a free item
  int rc = 0;
};
TraceScan g_trace;

// The net of connectivity tree *level: -1 for a short, -2 for none.
int treenet(const int *level) {
  // A missing or out-of-range tree must be told apart from a short (-1), because tracecb treats
  // only the short specially.
  if (!level || *level < 0 || *level >= ldm_net.ntrees) return -2;
  return ldm_net.treemap[*level];
}

bool passed() { return g_trace.marker == 0 || g_trace.fixed || g_trace.loadmode == 1; }

int tracecb(LdmLine *path, const GeoPoint *pts, int layer, int, int *level) {
  TraceScan &s = g_trace;
  int rl = rte_routerlayer(layer);
  // Any negative router layer drops the trace, including codes that rte_routerlayer passes through
  // unchanged.
  if (rl < 0 || !passed()) return 0;
  int tree = treenet(level);
  // A free trace on a shorted tree goes in without a net, as its own may be the wrong one there.
  // Without a known tree (-2) it keeps its own net.
  int net = s.marker == 0 ? tree : (tree == -1 ? -1 : path->TREE);
  if (net < 0) net = -1;
  if (r_clrpath() != 0) return s.rc = -1, -1;
  for (int k = 0; k < path->PN; ++k)
    if (r_pathpoint(pts[k].x, pts[k].y, pts[k].type) != 0) return s.rc = -1, -1;
  if (r_conpath(net, s.marker, rl, path->WIDTH, s.fixed, 0) != 0) return s.rc = -1, -1;
  return 0;
}

int viacb(LdmMacro *m, int index, int, const char *refname, void *, int *level) {
  TraceScan &s = g_trace;
  if (m->CLASS != DDB_CLASS_LAYOUTPADSTACK) return 2;  // parts: their vias and traces follow
  if (refname) return 0;                               // a pin
  double x, y, angle;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &angle, &mirror, &layoff);
  // Vias take their net from the tree even when free, unlike free traces.
  int net = treenet(level);
  if (net < 0) net = -1;
  // Vias inside a part skip the passed() test and go with angle and mirror layer; free ones carry
  // their fixed flag instead.
  if (s.marker == 0) {
    if (r_conpartvia(net, s.marker, x, y, angle, mirror ? ldm_elem.state.T : -1, index, 0) != 0)
      return s.rc = -1, -1;
  } else if (passed()) {
    if (r_convia(net, -1, x, y, index, s.fixed, 0) != 0) return s.rc = -1, -1;
  }
  return 0;
}

}  // namespace

int rte_passtraces(int loadmode) {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e) continue;
    TraceScan s;
    s.loadmode = loadmode;
    s.marker = e->TYP == LDM_ITEM_NREF ? 0 : -1;
    // Part contents count as fixed whatever the node's flags say; glued items count like fixed
    // ones.
    s.fixed = s.marker == 0 || (n->flags & (LDM_NODE_FIXED | LDM_NODE_GLUED)) ? 1 : 0;
    g_trace = s;
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, viacb, nullptr, tracecb, nullptr, nullptr, nullptr,
                     nullptr) != 0)
      return -1;
  }
  return 0;
}
