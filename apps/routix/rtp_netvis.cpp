// routix's net and pin visibility (rtp_netvisibility, rtp_shell.h) over the layout programs'
// shared selections (led_airvis.h): deferred while integer parameter 1 of the program functions
// is set, nets chosen by rtp_asknet, the layout marked modified after pin changes; the net choice
// with routix's net dialog.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_airvis.h"
#include "led_msg.h"
#include "led_select.h"
#include "led_state.h"
#include "rtp_ar.h"
#include "rtp_helpers.h"
#include "rtp_runs.h"
#include "rtp_shell.h"
#include "vis_dialstash.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"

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

// ---- Net choice ---------------------------------------------------------------------------------

namespace {

constexpr int kNameMax = LED_SEL_NAMELEN;  // bytes of a net name or pattern
constexpr int kNoNet = 1;                  // result: the selection ended
constexpr double kMaxListCols = 200;       // widest second net list taken from a program

int nonet(char *name) {
  led_st().remembernet.clear();
  if (name) name[0] = 0;
  return kNoNet;
}

// An answer (at most LED_SEL_FIELDLEN bytes) taken as a net, "-" or a pattern; a net chosen in
// the dialog of mode 0 is remembered.
int takeanswer(const char *answer, char *name, int *net, int listmode, bool dialog) {
  char text[kNameMax + 1];
  std::snprintf(text, sizeof text, "%s", answer);
  if (name) {
    for (char *p = text; *p; ++p) *p = char(std::tolower(static_cast<unsigned char>(*p)));
  } else if (vis_inputname(text) == 0) {
    text[0] = 0;  // refused as a name
  }
  if (!text[0]) {
    if (name)
      vis_errname();
    else
      vis_errmsgf("Ungueltiger Name '%s'!", answer);
    return -1;
  }
  if (!std::strcmp(text, "-")) return nonet(name);
  const int k = ldm_findnet(text);
  if (k >= 0) {
    if (net) *net = k;
    if (name) std::snprintf(name, kNameMax + 1, "%s", ldm_net.nets[k].NAME);
    if (dialog && listmode == 0) led_st().remembernet = ldm_net.nets[k].NAME;
    return 0;
  }
  if (!name) return rtp_msgnonet(text), -1;
  std::snprintf(name, kNameMax + 1, "%s", text);
  return 2;
}

}  // namespace

int rtp_netdialog(int listmode, char *name, int *net) {
  if (listmode < 0 || listmode > 2) return -1;
  char field[LED_SEL_FIELDLEN + 1] = "";
  if (net && *net >= 0 && *net < ldm_net.nnets)
    std::snprintf(field, sizeof field, "%s", ldm_net.nets[*net].NAME);
  else if (listmode == 0)
    std::snprintf(field, sizeof field, "%.*s", kNameMax, led_st().remembernet.c_str());
  LedNetDlgLook look;
  look.pickbutton = 0, look.loadsave = 0, look.endbutton = 1;
  look.askname = rtp_msg(RTP_M_NETASK);
  look.hiddenrow = rtp_msg(RTP_M_NETROUTDIS);
  // The list width comes from programs (ar real 0): a width outside 1..kMaxListCols columns
  // leaves the display's own.
  const double width = rtp_arst().listsize;
  look.listwidth = width >= 1 && width <= kMaxListCols ? width : 0;
  look.listcols = rtp_arst().netdlgswitch;
  for (;;) {
    switch (led_netdialogrun(field, listmode, look)) {
      case 0:
        if (listmode == 0 && !std::strcmp(field, "-")) return nonet(name);
        if (listmode != 0 && !field[0]) return -1;
        return takeanswer(field, name, net, listmode, true);
      case kNoNet: return nonet(name);
      case -2: break;  // resized: shown again
      case LED_NETDLG_NOMEM: vis_errnomem(); return -1;
      default: return -1;
    }
  }
}

int rtp_asknet(char *name, int *net, int listmode) {
  if (listmode < 0 || listmode > 2) return -1;
  if (rtp_neednets(listmode) != 0) return -1;
  VisDialStash *stash = vis_dialstashout();
  if (!stash) return vis_errnomem(), -1;
  if (vis_dialclr() == 0) {
    const int r = rtp_netdialog(listmode, name, net);
    vis_dialclr();
    vis_dialstashin(stash);
    return r;
  }
  vis_dialstashin(stash);
  char answer[kNameMax + 1] = "";
  const char *prompt = name ? led_msg(LED_M_NETASKPAT) : rtp_msg(RTP_M_NETASK);
  if (led_netanswer(prompt, answer, kNameMax, listmode) != 0) return -1;
  if (answer[0] == VIS_CANCELCHAR && !answer[1]) return -1;
  return takeanswer(answer, name, net, listmode, false);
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
