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

// Message slots: key and text.
struct AirMsg {
  const char *key;
  const char *text;
};
constexpr AirMsg kMsgs[LYT_AIR_M_COUNT] = {
    {"AIRPINPICK", "Netzpin selektieren!"},
    {"AIRPINNONL", "Bauteil '%s' Pin '%s' ist nicht in der Netzliste definiert!"},
    {"AIRPINNOCON", "Bauteil '%s' Pin '%s' besitzt keine Verbindung!"},
    {"AIRPARTNAME", "%Bauteilname ? "},
    {"AIRPARTPICK", "Bauteil selektieren!"},
    {"AIRPARTNOCON", "Bauteil '%s' besitzt keine Verbindung(en)!"},
};

constexpr int kDeferPar = 8;  // layout integer parameter: deferred airline update

bool deferred() {
  const int *p = lyt_intparref(kDeferPar);
  return p && *p != 0;
}

// Marks the nets of the table indexes dirty (all nets for null).
void markdirty(const std::vector<int> *nets) {
  if (!nets) {
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
    return;
  }
  for (int i : *nets)
    if (i >= 0 && i < ldm_net.nnets) ldm_net.nets[i].dirty = 1;
}

// Recomputes the dirty visible nets; "Zu wenig Speicherplatz!" and -1 on failure.
int recompute() {
  if (ldm_updmincon(led_drawdefcb) != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

// Removes the airlines of the nets (all for null) by a recomputation with mode 0; the mode
// stays 0 until restore. *oldmode receives the mode to restore.
int dropairlines(const std::vector<int> *nets, int *oldmode) {
  *oldmode = ldm_getminconmode();
  ldm_setminconmode(0);
  markdirty(nets);
  int r = recompute();
  if (r != 0) ldm_setminconmode(*oldmode);
  return r;
}

// Restores the mode and recomputes the nets (all for null).
int restore(const std::vector<int> *nets, int oldmode) {
  ldm_setminconmode(oldmode);
  markdirty(nets);
  return recompute();
}

void setnets(const std::vector<int> &nets, int vis) {
  for (int i : nets)
    if (i >= 0 && i < ldm_net.nnets) ldm_net.nets[i].VIS = char(vis);
}

// The update protocol around one change of the nets' flags; with deferred update the caller
// removed and recomputes all nets itself.
int netchange(const std::vector<int> &nets, int vis, bool defer) {
  if (defer) {
    setnets(nets, vis);
    return 0;
  }
  int oldmode = 0;
  if (dropairlines(&nets, &oldmode) != 0) return -1;
  setnets(nets, vis);
  return restore(&nets, oldmode);
}

// Modes 0 and 1: nets asked among those of the other kind, a name pattern matching every net of
// that name, until cancelled; after a pick further nets are picked in a loop.
int netloop(int vis) {
  bool defer = deferred();
  int oldmode = 0;
  if (defer && dropairlines(nullptr, &oldmode) != 0) return -1;
  int picked = 0, r = 0;
  for (;;) {
    char name[LED_SEL_NAMELEN + 1] = "";
    int net = -1;
    int mode = picked ? LED_NETQ_PICK : (vis ? LED_NETQ_HIDDEN : LED_NETQ_SHOWN);
    int a = led_asknet(name, &net, mode);
    if (a < 0 || a == 1) break;
    std::vector<int> nets;
    if (a == 2) {
      for (int i = 0; i < ldm_net.nnets; ++i)
        if (ldm_net.nets[i].VIS != vis && utl_wildmatch(ldm_net.nets[i].NAME, name))
          nets.push_back(i);
    } else if (net >= 0 && net < ldm_net.nnets) {
      nets.push_back(net);
    }
    if (a == 3) picked = 1;
    if (netchange(nets, vis, defer) != 0) {
      r = -1;
      break;
    }
    // Nothing left to choose: the loop ends without the "no nets" box of a further question.
    bool left = false;
    for (int i = 0; i < ldm_net.nnets && !left; ++i) left = ldm_net.nets[i].VIS != vis;
    if (!left) break;
  }
  if (defer && restore(nullptr, oldmode) != 0) r = -1;
  return r;
}

std::vector<int> allnets() {
  std::vector<int> v(size_t(ldm_net.nnets > 0 ? ldm_net.nnets : 0));
  for (int i = 0; i < ldm_net.nnets; ++i) v[size_t(i)] = i;
  return v;
}

// Shows the message of slot id with the part and pin names (bounded).
void pinmsg(int id, const char *part, const char *pin) {
  char text[LYT_AIR_MSGMAX];
  std::snprintf(text, sizeof text, lyt_airmsg(id), part, pin);
  vis_errmsg(text);
}

// The netlist pin of the part and pin names: *part and *pin the table indexes; false with the
// message "not in the netlist" when there is none.
bool findpin(const char *partname, const char *pinname, int *part, int *pin) {
  *part = ldm_findpart(partname);
  *pin = *part >= 0 ? ldm_findpartpin(*part, pinname) : -1;
  if (*pin >= 0) return true;
  pinmsg(LYT_AIR_M_PINNONL, partname, pinname);
  return false;
}

// Modes 8 and 9: the nets of picked pins until the pick is cancelled; a pin without a net ends.
int pinnetloop(int vis) {
  bool defer = deferred();
  int oldmode = 0;
  if (defer && dropairlines(nullptr, &oldmode) != 0) return -1;
  int r = 0;
  for (;;) {
    vis_prompt(lyt_airmsg(LYT_AIR_M_PINPICK));
    const char *partname = nullptr, *pinname = nullptr;
    if (led_pickpin(&partname, &pinname) != 0 || !partname || !pinname) break;
    int part = -1, pin = -1;
    if (!findpin(partname, pinname, &part, &pin)) continue;
    int net = ldm_findnetnum(ldm_net.parts[part].pins[pin].TREE);
    if (net < 0) {
      pinmsg(LYT_AIR_M_PINNOCON, partname, pinname);
      break;
    }
    if (netchange({net}, vis, defer) != 0) {
      r = -1;
      break;
    }
  }
  if (defer && restore(nullptr, oldmode) != 0) r = -1;
  return r;
}

// Sets one pin's flag under the update protocol of its net (pins without a net need no update).
int pinchange(int part, int pin, int vis, bool defer) {
  LdmPin &p = ldm_net.parts[part].pins[pin];
  int net = ldm_findnetnum(p.TREE);
  if (defer || net < 0) {
    p.VIS = char(vis);
    return 0;
  }
  std::vector<int> nets{net};
  int oldmode = 0;
  if (dropairlines(&nets, &oldmode) != 0) return -1;
  p.VIS = char(vis);
  return restore(&nets, oldmode);
}

// Reads a name answer (LED_SEL_NAMELEN bytes); false for an empty or abort answer.
bool readname(char *name) {
  vis_readtext(lyt_airmsg(LYT_AIR_M_PARTNAME), name, LED_SEL_NAMELEN);
  name[LED_SEL_NAMELEN] = 0;
  return name[0] && !(name[0] == VIS_CANCELCHAR && name[1] == 0);
}

// Modes 12 and 13: single pins, picked, or by part and pin name with deferred update, until
// cancelled or an empty answer; then the router mode ends when a pin changed.
int pinloop(int vis) {
  bool defer = deferred();
  int oldmode = 0;
  if (defer && dropairlines(nullptr, &oldmode) != 0) return -1;
  int r = 0, changed = 0;
  for (;;) {
    char partname[LED_SEL_NAMELEN + 1] = "", pinname[LED_SEL_NAMELEN + 1] = "";
    if (defer) {
      if (!readname(partname) || !readname(pinname)) break;
    } else {
      vis_prompt(lyt_airmsg(LYT_AIR_M_PINPICK));
      const char *a = nullptr, *b = nullptr;
      if (led_pickpin(&a, &b) != 0 || !a || !b) break;
      std::snprintf(partname, sizeof partname, "%s", a);
      std::snprintf(pinname, sizeof pinname, "%s", b);
    }
    int part = -1, pin = -1;
    if (!findpin(partname, pinname, &part, &pin)) continue;
    if (pinchange(part, pin, vis, defer) != 0) {
      r = -1;
      break;
    }
    changed = 1;
  }
  if (defer && restore(nullptr, oldmode) != 0) r = -1;
  if (changed && lyt_endroutermode() != 0) r = -1;
  return r;
}

// Popup 169: attribute kind (0 parts, 1 pins, 2 nets as LED_ATTR_*).
constexpr int kAttrPopup = 169;

// found: the result of the attribute lookup that stored value (0 found); a separate statement
// from this call, since the order in which arguments are evaluated is the compiler's.
bool matches(int found, const char *value, const char *pattern) {
  return found == 0 && value && utl_wildmatch(value, pattern);
}

// Modes 10 and 11: the nets or pins chosen by an attribute value pattern.
int attrsel(int vis) {
  int kind = LED_MENU_AGAIN;
  while (kind == LED_MENU_AGAIN) kind = led_menuinput(kAttrPopup, -1, 0);
  if (kind < LED_ATTR_PARTS || kind > LED_ATTR_NETS) return 0;
  int pinmode = 0;  // 0 pin nets, 1 single pins
  if (kind != LED_ATTR_NETS && led_askpinmode(&pinmode) < 0) return 0;
  char name[LED_CHOOSE_NAMELEN + 1] = "", value[LED_CHOOSE_VALUELEN + 1] = "";
  int a = led_askattrval(kind, name, value);
  if (a != 1) return a < 0 ? -1 : 0;
  std::vector<int> nets;
  std::vector<std::pair<int, int>> pins;
  const char *v = nullptr;
  if (kind == LED_ATTR_NETS) {
    for (int i = 0; i < ldm_net.nnets; ++i) {
      int found = ldm_netattrib(i, name, &v);
      if (matches(found, v, value)) nets.push_back(i);
    }
  } else {
    for (int p = 0; p < ldm_net.nparts; ++p) {
      bool part = false;
      if (kind == LED_ATTR_PARTS) {
        int found = ldm_partattrib(p, name, &v);
        part = matches(found, v, value);
      }
      for (int k = 0; k < ldm_net.parts[p].PINN; ++k) {
        bool pin = false;
        if (!part && kind == LED_ATTR_PINS) {
          int found = ldm_pinattrib(p, k, name, &v);
          pin = matches(found, v, value);
        }
        if (!part && !pin) continue;
        pins.push_back({p, k});
        int net = ldm_findnetnum(ldm_net.parts[p].pins[k].TREE);
        if (net >= 0) nets.push_back(net);
      }
    }
  }
  if (kind == LED_ATTR_NETS || pinmode == 0) return netchange(nets, vis, false);
  int oldmode = 0;
  if (dropairlines(&nets, &oldmode) != 0) return -1;
  for (const auto &pk : pins) ldm_net.parts[pk.first].pins[pk.second].VIS = char(vis);
  int r = restore(&nets, oldmode);
  if (!pins.empty() && lyt_endroutermode() != 0) r = -1;
  return r;
}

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

// Sets the flags of the pins of the parts (netlist part indexes) or of their nets.
int partschange(const std::vector<int> &parts, bool pinsonly, int vis) {
  std::vector<int> nets;
  for (int p : parts)
    for (int k = 0; k < ldm_net.parts[p].PINN; ++k) {
      int net = ldm_findnetnum(ldm_net.parts[p].pins[k].TREE);
      if (net >= 0) nets.push_back(net);
    }
  if (!pinsonly) return netchange(nets, vis, false);
  int oldmode = 0;
  if (dropairlines(&nets, &oldmode) != 0) return -1;
  for (int p : parts)
    for (int k = 0; k < ldm_net.parts[p].PINN; ++k) ldm_net.parts[p].pins[k].VIS = char(vis);
  int r = restore(&nets, oldmode);
  if (!parts.empty() && lyt_endroutermode() != 0) r = -1;
  return r;
}

// Picked parts, repeatedly until the pick is cancelled; a part without connections ends.
int pickparts(bool pinsonly, int vis) {
  for (;;) {
    vis_prompt(lyt_airmsg(LYT_AIR_M_PARTPICK));
    LdmNode *node = nullptr;
    if (led_pickpart(&node, 1, -1) < 0 || !node) return 0;
    const LdmEntry *e = ldm_entry(node->POOL);
    if (!e || e->TYP != LDM_ITEM_NREF || !e->data) return 0;
    const char *name = static_cast<const LdmRef *>(e->data)->NAME;
    int part = ldm_findpart(name);
    bool connected = false;
    for (int k = 0; part >= 0 && k < ldm_net.parts[part].PINN && !connected; ++k)
      connected = ldm_findnetnum(ldm_net.parts[part].pins[k].TREE) >= 0;
    if (!connected) {
      char text[LYT_AIR_MSGMAX];
      std::snprintf(text, sizeof text, lyt_airmsg(LYT_AIR_M_PARTNOCON), name);
      vis_errmsg(text);
      return 0;
    }
    if (partschange({part}, pinsonly, vis) != 0) return -1;
  }
}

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
    case kPickPins: return pickparts(entry == kPickPins, vis);
    case kGroupMin1:
    case kGroupAll1:
    case kGroupAll: return netchange(netsbyshare(groupparts(), entry), vis, false);
    case kGroupPins: return partschange(groupparts(), true, vis);
    case kSetMin1:
    case kSetAll1:
    case kSetAll: return netchange(netsbyshare(setparts(), entry), vis, false);
    case kSetPins: return partschange(setparts(), true, vis);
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
  int oldmode = 0;
  if (dropairlines(nullptr, &oldmode) != 0) return -1;
  if (pinmode == 0) {
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].VIS = 0;
    for (int p : parts)
      for (int k = 0; k < ldm_net.parts[p].PINN; ++k) {
        int net = ldm_findnetnum(ldm_net.parts[p].pins[k].TREE);
        if (net >= 0) ldm_net.nets[net].VIS = 1;
      }
  } else {
    for (int p = 0; p < ldm_net.nparts; ++p)
      for (int k = 0; k < ldm_net.parts[p].PINN; ++k) ldm_net.parts[p].pins[k].VIS = 0;
    for (int p : parts)
      for (int k = 0; k < ldm_net.parts[p].PINN; ++k) ldm_net.parts[p].pins[k].VIS = 1;
  }
  int r = restore(nullptr, oldmode);
  if (pinmode != 0 && lyt_endroutermode() != 0) r = -1;
  return r;
}

int cmd806(int, int, int) { return led_minconmode(); }

}  // namespace

int lyt_airnetsvis(const int *nets, int count, int vis) {
  assert(vis == 0 || vis == 1);
  std::vector<int> v;
  for (int k = 0; nets && k < count; ++k)
    if (nets[k] >= 0 && nets[k] < ldm_net.nnets) v.push_back(nets[k]);
  return netchange(v, vis, false);
}

int lyt_airpinsvis(int vis) {
  assert(vis == 0 || vis == 1);
  int oldmode = 0;
  if (dropairlines(nullptr, &oldmode) != 0) return -1;
  for (int p = 0; p < ldm_net.nparts; ++p)
    for (int k = 0; k < ldm_net.parts[p].PINN; ++k) ldm_net.parts[p].pins[k].VIS = char(vis);
  int r = restore(nullptr, oldmode);
  // Pin visibility is router data: a running router mode ends.
  if (lyt_endroutermode() != 0) r = -1;
  return r;
}

int led_airlinevis(int mode) {
  if (mode < 0 || mode >= LYT_AIR_VISMODES) return -1;
  int vis = (mode & 1) ? 0 : 1;
  switch (mode & ~1) {
    case LYT_AIR_NET: return netloop(vis);
    case LYT_AIR_ALLNETS: {
      std::vector<int> v = allnets();
      return netchange(v, vis, false);
    }
    case LYT_AIR_PINNET: return pinnetloop(vis);
    case LYT_AIR_PIN: return pinloop(vis);
    case LYT_AIR_ATTR: return attrsel(vis);
    case LYT_AIR_PARTS: return partsel(vis);
    case LYT_AIR_ALLPINS: return lyt_airpinsvis(vis);
    default: return sidesel(mode);  // LYT_AIR_SOLDER
  }
}

int led_minconmode() {
  static_assert(LYT_AIR_FIRSTVIS == 1 + LDM_MINCON_MODES, "the visibility entries follow");
  return rtp_minconcmd(LYT_AIR_POPUP, led_airlinevis, led_drawdefcb);
}

const char *lyt_airmsg(int id) { return id >= 0 && id < LYT_AIR_M_COUNT ? kMsgs[id].text : ""; }

void lyt_airlinewire() { lyt_sethandler(806, cmd806); }
