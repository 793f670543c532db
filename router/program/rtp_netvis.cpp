// routix's net and pin visibility (rtp_netvisibility, rtp_shell.h) over the layout programs'
// shared selections (led_airvis.h): deferred while integer parameter 1 of the program functions
// is set, nets chosen by rtp_asknet, the layout marked modified after pin changes.
#include <new>
#include <vector>

#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_airvis.h"
#include "led_select.h"
#include "led_state.h"
#include "rtp_ar.h"
#include "rtp_helpers.h"
#include "rtp_runs.h"
#include "rtp_shell.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

constexpr int kAttrPopup = 137;  // attribute kind: parts, pins, nets (LED_ATTR_*)

// routix's part of the shared selections.
void useops() {
  LedAirVisOps &ops = led_airvisops();
  ops.deferred = [] { return rtp_arst().netvisswitch; };
  ops.asknet = rtp_asknet;
  ops.pinschanged = [] {
    led_st().modified = 1;
    return 0;
  };
  ops.askpinmode = rtp_askpinmode;
  ops.attrpopup = kAttrPopup;
  ops.pinmodelast = 1;
  ops.strictpicks = 1;
}

// Board sides of a part (rtp_layerside's bits): 1 solder side, 2 component side, 3 both.
constexpr int kSolder = 1, kComponent = 2, kBoth = 3;

// The scanner asks the layer filter only for items with a callback of their kind.
int anypoly(LdmPoly *, const GeoPoint *, int, int, int, int *) { return 0; }

// The sides of every netlist part from the layers of its placed items (0 for an unplaced part);
// false when a scan failed.
bool partsides(std::vector<int> *sides) {
  sides->assign(size_t(ldm_net.nparts), 0);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || e->TYP != LDM_ITEM_NREF || !e->data) continue;
    int part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
    if (part < 0) continue;
    rtp_sidemark() = 0;
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, anypoly, nullptr, nullptr, nullptr, rtp_layerside,
                     nullptr) != 0)
      return false;
    (*sides)[size_t(part)] |= rtp_sidemark();
  }
  return true;
}

// Modes 4 (solder side) and 5 (component side): the nets or pins of the parts of that side (with
// single pins also of the parts of both sides) visible, all others invisible.
int sidesel(int mode) {
  int pinmode = 0;
  if (rtp_askpinmode(&pinmode) != 0) return -1;
  std::vector<int> sides, parts;
  try {
    if (!partsides(&sides)) {
      vis_errnomem();
      return -1;
    }
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
  const int want = mode == 4 ? kSolder : kComponent;
  for (int p = 0; p < ldm_net.nparts; ++p)
    if (sides[size_t(p)] == want || (pinmode == 1 && sides[size_t(p)] == kBoth)) parts.push_back(p);
  return led_airsideset(parts, pinmode);
}

}  // namespace

int rtp_asknet(char *name, int *net, int listmode) {
  if (listmode < 0 || listmode > 2) return -1;
  return led_asknet(name, net, listmode);
}

int rtp_setallnets(int flag) {
  useops();
  return led_airnetchange(led_airallnets(), flag, false);
}

int rtp_setallpins(int flag) {
  useops();
  return led_airallpins(flag);
}

int rtp_netvisibility(int mode) {
  useops();
  const int vis = (mode & 1) ? 0 : 1;
  switch (mode) {
    case 0:
    case 1: return led_airnetloop(vis);
    case 2:
    case 3: return rtp_setallnets(vis);
    case 4:
    case 5: return sidesel(mode);
    case 6:
    case 7: return led_airpickparts(false, vis);
    case 8:
    case 9: return led_airpinnetloop(vis);
    case 10:
    case 11: return led_airattrsel(vis);
    case 12:
    case 13: return led_airpinloop(vis);
    case 14:
    case 15: return rtp_setallpins(vis);
    default: return -1;
  }
}
