// Router control: the pieces of the router start (rte_start.h).
#include "rte_start.h"

#include <cstdio>
#include <cstring>

#include "geo_point.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rte_param.h"

namespace {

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

int areacb(LdmPoly *poly, const GeoPoint *, int layer, int, int, int *) {
  if ((poly->TYP == LDM_POLY_DOCAREA || poly->TYP == LDM_POLY_FILL) && typelayer(layer))
    g_hasarea = true;
  return 0;
}

}  // namespace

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

void rte_seterrname(const char *name) {
  std::snprintf(rte_ctl().errname, sizeof rte_ctl().errname, "%s", name ? name : "");
}

int rte_setfixedpars() {
  const int pars[][2] = {{21, 1}, {28, 1}, {29, 0}, {56, ldm_elem.viapadtrc ? 1 : 0}};
  for (const auto &p : pars)
    if (r_setpar(p[0], p[1]) != 0) return -2;
  return 0;
}

int rte_nettypes(char names[][41], int *count) {
  NetTypes found;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const char *v =
        n->RULEOBJID >= 0 ? ldm_rulestr(LDM_ROBJ_ITEM, n->RULEOBJID, "net_type") : nullptr;
    if (!v || !v[0]) continue;
    char value[41];
    std::snprintf(value, sizeof value, "%s", v);  // the rule's text lives until the next query
    g_hasarea = false;
    ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, areacb, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!g_hasarea) continue;
    bool known = false;
    for (int k = 0; k < found.count && k < RTE_MAXNETTYPES; ++k)
      known |= !std::strcmp(found.names[k], value);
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

int rte_supplynets(int *list) {
  int n = 0;
  for (int i = 0; i < LDM_POWERLAYERS; ++i) {
    int net = ldm_elem.state.pownet[i];
    if (net >= 0 && net < ldm_net.nnets) list[n++] = ldm_net.nets[net].NUMBER;
  }
  return n;
}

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
  return index >= 0 && index < t.count && index < RTE_MAXNETTYPES ? t.names[index] : "";
}

int rte_passpoly(int count, const GeoPoint *points) {
  if (r_clrpoly() != 0) return -1;
  for (int k = 0; k < count; ++k)
    if (r_polypoint(points[k].x, points[k].y, points[k].type) != 0) return -1;
  return 0;
}

int rte_passborder() {
  if (!ldm_outlinefirst()) return -2;
  const LdmEntry *e = ldm_entry(ldm_tab.livehead->POOL);
  const LdmPoly *poly = static_cast<const LdmPoly *>(e->data);
  if (rte_passpoly(poly->PN, poly->P) != 0) return -1;
  return r_border() != 0 ? -1 : 0;
}
