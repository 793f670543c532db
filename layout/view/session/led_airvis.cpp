// Net and pin airline visibility shared by the layout programs (led_airvis.h).
#include "led_airvis.h"

#include <cstdio>
#include <vector>

#include "ldm_airline.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_choose.h"
#include "led_draw.h"
#include "led_menu.h"
#include "led_pick.h"
#include "led_select.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

// Message slots: key and text.
struct AirMsg {
  const char *key;
  const char *text;
};
static constexpr AirMsg kMsgs[LED_AIR_M_COUNT] = {
    {"AIRPINPICK", "Netzpin selektieren!"},
    {"AIRPINNONL", "Bauteil '%s' Pin '%s' ist nicht in der Netzliste definiert!"},
    {"AIRPINNOCON", "Bauteil '%s' Pin '%s' besitzt keine Verbindung!"},
    {"AIRPARTNAME", "%Bauteilname ? "},
    {"AIRPARTPICK", "Bauteil selektieren!"},
    {"AIRPARTNOCON", "Bauteil '%s' besitzt keine Verbindung(en)!"},
};

static LedAirVisOps g_ops;

static bool deferred() { return g_ops.deferred && g_ops.deferred() != 0; }
static int pinschanged() { return g_ops.pinschanged ? g_ops.pinschanged() : 0; }

// Marks the nets of the table indexes dirty (all nets for null).
static void markdirty(const std::vector<int> *nets) {
  if (!nets) {
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
    return;
  }
  for (int i : *nets)
    if (i >= 0 && i < ldm_net.nnets) ldm_net.nets[i].dirty = 1;
}

// Recomputes the dirty visible nets; "Zu wenig Speicherplatz!" and -1 on failure.
static int recompute() {
  if (ldm_updmincon(led_drawdefcb) != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

// Removes the airlines of the nets (all for null) by a recomputation with mode 0; the mode
// stays 0 until restore. *oldmode receives the mode to restore.
int led_airdrop(const std::vector<int> *nets, int *oldmode) {
  *oldmode = ldm_getminconmode();
  ldm_setminconmode(0);
  markdirty(nets);
  int r = recompute();
  if (r != 0) ldm_setminconmode(*oldmode);
  return r;
}

// Restores the mode and recomputes the nets (all for null).
int led_airrestore(const std::vector<int> *nets, int oldmode) {
  ldm_setminconmode(oldmode);
  markdirty(nets);
  return recompute();
}

static void setnets(const std::vector<int> &nets, int vis) {
  for (int i : nets)
    if (i >= 0 && i < ldm_net.nnets) ldm_net.nets[i].VIS = char(vis);
}

// The update protocol around one change of the nets' flags; with deferred update the caller
// removed and recomputes all nets itself.
int led_airnetchange(const std::vector<int> &nets, int vis, bool defer) {
  if (defer) {
    setnets(nets, vis);
    return 0;
  }
  int oldmode = 0;
  if (led_airdrop(&nets, &oldmode) != 0) return -1;
  setnets(nets, vis);
  return led_airrestore(&nets, oldmode);
}

// Modes 0 and 1: nets asked among those of the other kind, a name pattern matching every net of
// that name, until cancelled; after a pick further nets are picked in a loop.
int led_airnetloop(int vis) {
  bool defer = deferred();
  int oldmode = 0;
  if (defer && led_airdrop(nullptr, &oldmode) != 0) return -1;
  int picked = 0, r = 0;
  for (;;) {
    char name[LED_SEL_NAMELEN + 1] = "";
    int net = -1;
    int mode = picked ? LED_NETQ_PICK : (vis ? LED_NETQ_HIDDEN : LED_NETQ_SHOWN);
    int a = g_ops.asknet ? g_ops.asknet(name, &net, mode) : -1;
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
    if (led_airnetchange(nets, vis, defer) != 0) {
      r = -1;
      break;
    }
    // Nothing left to choose: the loop ends without the "no nets" box of a further question.
    bool left = false;
    for (int i = 0; i < ldm_net.nnets && !left; ++i) left = ldm_net.nets[i].VIS != vis;
    if (!left) break;
  }
  if (defer && led_airrestore(nullptr, oldmode) != 0) r = -1;
  return r;
}

std::vector<int> led_airallnets() {
  std::vector<int> v(size_t(ldm_net.nnets > 0 ? ldm_net.nnets : 0));
  for (int i = 0; i < ldm_net.nnets; ++i) v[size_t(i)] = i;
  return v;
}

// Shows the message of slot id with the part and pin names (bounded).
static void pinmsg(int id, const char *part, const char *pin) {
  char text[LED_AIR_MSGMAX];
  std::snprintf(text, sizeof text, led_airmsg(id), part, pin);
  vis_errmsg(text);
}

// The netlist pin of the part and pin names: *part and *pin the table indexes; false with the
// message "not in the netlist" when there is none.
bool led_airfindpin(const char *partname, const char *pinname, int *part, int *pin) {
  *part = ldm_findpart(partname);
  *pin = *part >= 0 ? ldm_findpartpin(*part, pinname) : -1;
  if (*pin >= 0) return true;
  pinmsg(LED_AIR_M_PINNONL, partname, pinname);
  return false;
}

// Modes 8 and 9: the nets of picked pins until the pick is cancelled; a pin without a net ends.
int led_airpinnetloop(int vis) {
  bool defer = deferred();
  int oldmode = 0;
  if (defer && led_airdrop(nullptr, &oldmode) != 0) return -1;
  int r = 0;
  for (;;) {
    vis_prompt(led_airmsg(LED_AIR_M_PINPICK));
    const char *partname = nullptr, *pinname = nullptr;
    if (led_pickpin(&partname, &pinname) != 0 || !partname || !pinname) break;
    int part = -1, pin = -1;
    if (!led_airfindpin(partname, pinname, &part, &pin)) {
      if (g_ops.strictpicks) break;
      continue;
    }
    int net = ldm_findnetnum(ldm_net.parts[part].pins[pin].TREE);
    if (net < 0) {
      pinmsg(LED_AIR_M_PINNOCON, partname, pinname);
      break;
    }
    if (led_airnetchange({net}, vis, defer) != 0) {
      r = -1;
      break;
    }
  }
  if (defer && led_airrestore(nullptr, oldmode) != 0) r = -1;
  return r;
}

// Sets one pin's flag under the update protocol of its net (pins without a net need no update).
static int pinchange(int part, int pin, int vis, bool defer) {
  LdmPin &p = ldm_net.parts[part].pins[pin];
  int net = ldm_findnetnum(p.TREE);
  if (defer || net < 0) {
    p.VIS = char(vis);
    return 0;
  }
  std::vector<int> nets{net};
  int oldmode = 0;
  if (led_airdrop(&nets, &oldmode) != 0) return -1;
  p.VIS = char(vis);
  return led_airrestore(&nets, oldmode);
}

// Reads a name answer (LED_SEL_NAMELEN bytes); false for an empty or abort answer.
static bool readname(char *name) {
  vis_readtext(led_airmsg(LED_AIR_M_PARTNAME), name, LED_SEL_NAMELEN);
  name[LED_SEL_NAMELEN] = 0;
  return name[0] && !(name[0] == VIS_CANCELCHAR && name[1] == 0);
}

// Modes 12 and 13: single pins, picked, or by part and pin name with deferred update, until
// cancelled or an empty answer; then the router mode ends when a pin changed.
int led_airpinloop(int vis) {
  bool defer = deferred();
  int oldmode = 0;
  if (defer && led_airdrop(nullptr, &oldmode) != 0) return -1;
  int r = 0, changed = 0;
  for (;;) {
    char partname[LED_SEL_NAMELEN + 1] = "", pinname[LED_SEL_NAMELEN + 1] = "";
    if (defer) {
      if (!readname(partname) || !readname(pinname)) break;
    } else {
      vis_prompt(led_airmsg(LED_AIR_M_PINPICK));
      const char *a = nullptr, *b = nullptr;
      if (led_pickpin(&a, &b) != 0 || !a || !b) break;
      std::snprintf(partname, sizeof partname, "%s", a);
      std::snprintf(pinname, sizeof pinname, "%s", b);
    }
    int part = -1, pin = -1;
    if (g_ops.strictpicks && defer) {
      // A named pair that names no pin is skipped silently.
      part = ldm_findpart(partname);
      pin = part >= 0 ? ldm_findpartpin(part, pinname) : -1;
      if (pin < 0) continue;
    } else if (!led_airfindpin(partname, pinname, &part, &pin)) {
      if (g_ops.strictpicks) break;
      continue;
    }
    if (pinchange(part, pin, vis, defer) != 0) {
      r = -1;
      break;
    }
    changed = 1;
  }
  if (defer && led_airrestore(nullptr, oldmode) != 0) r = -1;
  if (changed && pinschanged() != 0) r = -1;
  return r;
}

LedAirVisOps &led_airvisops() { return g_ops; }

const char *led_airmsg(int id) { return id >= 0 && id < LED_AIR_M_COUNT ? kMsgs[id].text : ""; }

int led_airallpins(int vis) {
  int oldmode = 0;
  if (led_airdrop(nullptr, &oldmode) != 0) return -1;
  for (int p = 0; p < ldm_net.nparts; ++p)
    for (int k = 0; k < ldm_net.parts[p].PINN; ++k) ldm_net.parts[p].pins[k].VIS = char(vis);
  int r = led_airrestore(nullptr, oldmode);
  if (pinschanged() != 0) r = -1;
  return r;
}

int led_airpinschange(const std::vector<std::pair<int, int>> &pins, int vis) {
  std::vector<int> nets;
  for (const auto &pk : pins) {
    int net = ldm_findnetnum(ldm_net.parts[pk.first].pins[pk.second].TREE);
    if (net >= 0) nets.push_back(net);
  }
  int oldmode = 0;
  if (led_airdrop(&nets, &oldmode) != 0) return -1;
  for (const auto &pk : pins) ldm_net.parts[pk.first].pins[pk.second].VIS = char(vis);
  int r = led_airrestore(&nets, oldmode);
  if (!pins.empty() && pinschanged() != 0) r = -1;
  return r;
}

// Every pin of the parts (netlist part indexes).
static std::vector<std::pair<int, int>> pinsofparts(const std::vector<int> &parts) {
  std::vector<std::pair<int, int>> pins;
  for (int p : parts)
    for (int k = 0; k < ldm_net.parts[p].PINN; ++k) pins.push_back({p, k});
  return pins;
}

// The nets of the pins (each pin's net, pins without a net left out).
static std::vector<int> netsofpins(const std::vector<std::pair<int, int>> &pins) {
  std::vector<int> nets;
  for (const auto &pk : pins) {
    int net = ldm_findnetnum(ldm_net.parts[pk.first].pins[pk.second].TREE);
    if (net >= 0) nets.push_back(net);
  }
  return nets;
}

int led_airpartschange(const std::vector<int> &parts, bool pinsonly, int vis) {
  std::vector<std::pair<int, int>> pins = pinsofparts(parts);
  if (!pinsonly) return led_airnetchange(netsofpins(pins), vis, false);
  return led_airpinschange(pins, vis);
}

int led_airpickparts(bool pinsonly, int vis) {
  for (;;) {
    vis_prompt(led_airmsg(LED_AIR_M_PARTPICK));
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
      char text[LED_AIR_MSGMAX];
      std::snprintf(text, sizeof text, led_airmsg(LED_AIR_M_PARTNOCON), name);
      vis_errmsg(text);
      return 0;
    }
    if (led_airpartschange({part}, pinsonly, vis) != 0) return -1;
  }
}

// found: the result of the attribute lookup that stored value (0 found); a separate statement
// from this call, since the order in which arguments are evaluated is the compiler's.
static bool matches(int found, const char *value, const char *pattern) {
  return found == 0 && value && utl_wildmatch(value, pattern);
}

// The pin mode of the attribute selection; false when cancelled.
static bool askpinmode(int *pinmode) {
  *pinmode = 0;
  return !g_ops.askpinmode || g_ops.askpinmode(pinmode) >= 0;
}

int led_airattrsel(int vis) {
  int kind = LED_MENU_AGAIN;
  while (kind == LED_MENU_AGAIN) kind = led_menuinput(g_ops.attrpopup, -1, 0);
  if (kind < LED_ATTR_PARTS || kind > LED_ATTR_NETS) return 0;
  int pinmode = 0;  // 0 pin nets, 1 single pins
  const bool pinmodeasked = kind != LED_ATTR_NETS;
  if (pinmodeasked && !g_ops.pinmodelast && !askpinmode(&pinmode)) return 0;
  char name[LED_CHOOSE_NAMELEN + 1] = "", value[LED_CHOOSE_VALUELEN + 1] = "";
  int a = led_askattrval(kind, name, value);
  if (a != 1) return a < 0 ? -1 : 0;
  if (pinmodeasked && g_ops.pinmodelast && !askpinmode(&pinmode)) return 0;
  std::vector<int> nets;
  std::vector<std::pair<int, int>> pins;
  const char *v = nullptr;
  if (kind == LED_ATTR_NETS) {
    for (int i = 0; i < ldm_net.nnets; ++i) {
      int found = ldm_netattrib(i, name, &v);
      if (matches(found, v, value)) nets.push_back(i);
    }
    return led_airnetchange(nets, vis, false);
  }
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
      if (part || pin) pins.push_back({p, k});
    }
  }
  if (pinmode == 0) return led_airnetchange(netsofpins(pins), vis, false);
  return led_airpinschange(pins, vis);
}

int led_airsideset(const std::vector<int> &parts, int pinmode) {
  int oldmode = 0;
  if (led_airdrop(nullptr, &oldmode) != 0) return -1;
  if (pinmode == 0) {
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].VIS = 0;
    for (int net : netsofpins(pinsofparts(parts))) ldm_net.nets[net].VIS = 1;
  } else {
    for (int p = 0; p < ldm_net.nparts; ++p)
      for (int k = 0; k < ldm_net.parts[p].PINN; ++k) ldm_net.parts[p].pins[k].VIS = 0;
    for (int p : parts)
      for (int k = 0; k < ldm_net.parts[p].PINN; ++k) ldm_net.parts[p].pins[k].VIS = 1;
  }
  int r = led_airrestore(nullptr, oldmode);
  if (pinmode != 0 && pinschanged() != 0) r = -1;
  return r;
}
