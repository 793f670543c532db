// Airline mode and airline visibility: command 806 and its visibility selections.
#include "lyt_airline.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ldm_airline.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_airvis.h"
#include "led_ask.h"
#include "led_choose.h"
#include "led_draw.h"
#include "led_menu.h"
#include "led_pick.h"
#include "led_select.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "rtp_shellcmd.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

constexpr int kDeferPar = 8;     // layout integer parameter: deferred airline update
constexpr int kAttrPopup = 169;  // attribute kind (0 parts, 1 pins, 2 nets as LED_ATTR_*)

// Popup 180: the part selections of modes 6 and 7.
constexpr int kPartPopup = 180;
enum {
  kPickNets = 0,   // picked parts: their nets
  kPickPins = 1,   // picked parts: their pins
  kSetMin1 = 2,    // part set: nets with at least one pin on its parts
  kSetAll1 = 3,    // nets with all pins but at most one on them
  kSetAll = 4,     // nets with all pins on them
  kSetPins = 5,    // pins of the parts of the part set
  kGroupMin1 = 6,  // group parts: nets with at least one pin on them
  kGroupAll1 = 7,  // nets with all pins but at most one on them
  kGroupAll = 8,   // nets with all pins on them
  kGroupPins = 9,  // pins of the group parts
};

// Netlist part indexes of the placed parts that are group members.
std::vector<int> groupparts() {
  std::vector<int> parts;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!(n->flags & LDM_NODE_GROUP) || !e || e->TYP != LDM_ITEM_NREF || !e->data) continue;
    int p = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
    if (p >= 0) parts.push_back(p);
  }
  return parts;
}

// Netlist part indexes of the parts of the part set (selected mark, bit value 2).
std::vector<int> setparts() {
  std::vector<int> parts;
  for (int p = 0; p < ldm_net.nparts; ++p)
    if (ldm_net.parts[p].USED & 2) parts.push_back(p);
  return parts;
}

// Nets by the share of their pins on the parts: entry kGroupMin1, kGroupAll1 or kGroupAll
// (or the part set's kSetMin1, kSetAll1, kSetAll).
std::vector<int> netsbyshare(const std::vector<int> &parts, int entry) {
  if (entry < kGroupMin1) entry += kGroupMin1 - kSetMin1;
  std::vector<int> total(size_t(ldm_net.nnets), 0), onparts(size_t(ldm_net.nnets), 0);
  std::vector<char> chosen(size_t(ldm_net.nparts), 0);
  for (int p : parts) chosen[size_t(p)] = 1;
  for (int p = 0; p < ldm_net.nparts; ++p)
    for (int k = 0; k < ldm_net.parts[p].PINN; ++k) {
      int net = ldm_findnetnum(ldm_net.parts[p].pins[k].TREE);
      if (net < 0) continue;
      total[size_t(net)]++;
      onparts[size_t(net)] += chosen[size_t(p)];
    }
  std::vector<int> nets;
  for (int i = 0; i < ldm_net.nnets; ++i) {
    int t = total[size_t(i)], o = onparts[size_t(i)];
    bool take = entry == kGroupMin1   ? o >= 1
                : entry == kGroupAll1 ? o >= 1 && o >= t - 1
                                      : o >= 1 && o == t;
    if (take) nets.push_back(i);
  }
  return nets;
}

// Modes 6 and 7.
int partsel(int vis) {
  int entry = LED_MENU_AGAIN;
  while (entry == LED_MENU_AGAIN) entry = led_menuinput(kPartPopup, -1, 0);
  switch (entry) {
    case kPickNets:
    case kPickPins: return led_airpickparts(entry == kPickPins, vis);
    case kGroupMin1:
    case kGroupAll1:
    case kGroupAll: return led_airnetchange(netsbyshare(groupparts(), entry), vis, false);
    case kGroupPins: return led_airpartschange(groupparts(), true, vis);
    case kSetMin1:
    case kSetAll1:
    case kSetAll: return led_airnetchange(netsbyshare(setparts(), entry), vis, false);
    case kSetPins: return led_airpartschange(setparts(), true, vis);
    default: return 0;  // cancelled
  }
}

// ---- Board side (modes 4 and 5) ----------------------------------------------------------------

// Sides a pin's copper pads lie on (bit values).
constexpr unsigned char kSolder = 1;     // layer 1 (code 0)
constexpr unsigned char kComponent = 2;  // the top layer

// Scan state of sideofpins: the part being walked and the pin whose padstack frame is open.
struct SideScan {
  std::vector<std::vector<unsigned char>> *sides = nullptr;  // per part, per pin
  int part = -1;
  int pin = -1;
  int pindepth = 0;  // scan depth of the open padstack frame
} g_side;

int sidemacro(LdmMacro *macro, int, int, const char *, void *netrec, int *) {
  if (macro->CLASS == DDB_CLASS_LAYOUTPART) {
    g_side.part = -1, g_side.pin = -1;
    if (!netrec) return 0;
    int part = static_cast<int>(static_cast<LdmPart *>(netrec) - ldm_net.parts);
    if (part < 0 || part >= ldm_net.nparts) return 0;
    g_side.part = part;
    return 2;
  }
  if (macro->CLASS != DDB_CLASS_LAYOUTPADSTACK) return 2;
  g_side.pin = -1;
  if (g_side.part < 0 || !netrec) return 0;
  const LdmPart &part = ldm_net.parts[g_side.part];
  int pin = static_cast<int>(static_cast<LdmPin *>(netrec) - part.pins);
  if (pin < 0 || pin >= part.PINN) return 0;
  g_side.pin = pin;
  g_side.pindepth = ldm_scandepth();
  return 2;
}

int sidepoly(LdmPoly *poly, const GeoPoint *, int layer, int, int, int *) {
  if (g_side.pin < 0 || ldm_scandepth() < g_side.pindepth || poly->TYP != LDM_POLY_COPPER) return 0;
  unsigned char bits = 0;
  if (layer == 0 || layer == LDM_LAYER_ALL) bits |= kSolder;
  if (layer == ldm_elem.state.T || layer == LDM_LAYER_ALL) bits |= kComponent;
  (*g_side.sides)[size_t(g_side.part)][size_t(g_side.pin)] |= bits;
  return 0;
}

// The sides of every pin of every placed netlist part (0 for pins of unplaced parts); false on
// a failing scan.
bool sideofpins(std::vector<std::vector<unsigned char>> *sides) {
  sides->assign(size_t(ldm_net.nparts), {});
  for (int p = 0; p < ldm_net.nparts; ++p)
    (*sides)[size_t(p)].assign(size_t(ldm_net.parts[p].PINN), 0);
  g_side = SideScan{};
  g_side.sides = sides;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || e->TYP != LDM_ITEM_NREF) continue;
    if (ldm_scanelem(n, 0, 0, 0, 0, 1, sidemacro, sidepoly, nullptr, nullptr, nullptr, nullptr,
                     nullptr) != 0)
      return false;
  }
  return true;
}

// Modes 4 and 5: every net (or pin) hidden, then the nets (or pins) of the parts whose pins
// all lie on the solder side (mode 4) or all on the component side (mode 5) made visible; with
// single pins also those of parts with pins on both sides.
int sidesel(int mode) {
  int pinmode = 0;  // 0 pin nets, 1 single pins
  if (led_askpinmode(&pinmode) < 0) return 0;
  std::vector<std::vector<unsigned char>> sides;
  try {
    if (!sideofpins(&sides)) {
      vis_errnomem();
      return -1;
    }
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
  const unsigned char want = mode == LYT_AIR_SOLDER ? kSolder : kComponent;
  std::vector<int> parts;
  for (int p = 0; p < ldm_net.nparts; ++p) {
    unsigned char any = 0, all = kSolder | kComponent;
    for (unsigned char b : sides[size_t(p)]) any |= b, all &= b;
    if (!any || !(all & want)) continue;          // unplaced, or a pin off the chosen side
    if ((any & ~want) && pinmode == 0) continue;  // pins on the other side too
    parts.push_back(p);
  }
  return led_airsideset(parts, pinmode);
}

int cmd806(int, int, int) { return led_minconmode(); }

// lyt's part of the shared selections, installed before each of them (routix installs its own
// in the same process of a test): deferred by layout integer parameter 8, lyt's net choice, the
// router mode ended after pin changes.
void useops() {
  LedAirVisOps &ops = led_airvisops();
  ops.deferred = [] {
    const int *p = lyt_intparref(kDeferPar);
    return p ? *p : 0;
  };
  ops.asknet = led_asknet;
  ops.pinschanged = lyt_endroutermode;
  ops.askpinmode = led_askpinmode;
  ops.attrpopup = kAttrPopup;
  ops.pinmodelast = 0;
  ops.strictpicks = 0;
}

}  // namespace

int lyt_airnetsvis(const int *nets, int count, int vis) {
  assert(vis == 0 || vis == 1);
  std::vector<int> v;
  for (int k = 0; nets && k < count; ++k)
    if (nets[k] >= 0 && nets[k] < ldm_net.nnets) v.push_back(nets[k]);
  useops();
  return led_airnetchange(v, vis, false);
}

int lyt_airpinsvis(int vis) {
  assert(vis == 0 || vis == 1);
  useops();
  return led_airallpins(vis);
}

int led_airlinevis(int mode) {
  if (mode < 0 || mode >= LYT_AIR_VISMODES) return -1;
  useops();
  int vis = (mode & 1) ? 0 : 1;
  switch (mode & ~1) {
    case LYT_AIR_NET: return led_airnetloop(vis);
    case LYT_AIR_ALLNETS: {
      std::vector<int> v = led_airallnets();
      return led_airnetchange(v, vis, false);
    }
    case LYT_AIR_PINNET: return led_airpinnetloop(vis);
    case LYT_AIR_PIN: return led_airpinloop(vis);
    case LYT_AIR_ATTR: return led_airattrsel(vis);
    case LYT_AIR_PARTS: return partsel(vis);
    case LYT_AIR_ALLPINS: return lyt_airpinsvis(vis);
    default: return sidesel(mode);  // LYT_AIR_SOLDER
  }
}

int led_minconmode() {
  static_assert(LYT_AIR_FIRSTVIS == 1 + LDM_MINCON_MODES, "the visibility entries follow");
  return rtp_minconcmd(LYT_AIR_POPUP, led_airlinevis, led_drawdefcb);
}

void lyt_airlinewire() { lyt_sethandler(806, cmd806); }
