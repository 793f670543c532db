// The new area commands: class, net and layer of each command from one table, the polygon loop
// with its undo steps, the board outline and the connection rules of fill areas.
#include "lyt_area.h"

#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_layerask.h"
#include "led_msg.h"
#include "led_select.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_dispsw.h"
#include "lyt_fillrun.h"
#include "lyt_poly.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

constexpr char kReplaceOutline[] = "Alte Umrandung ersetzen ?";
constexpr char kOutlineStays[] = "Die alte Umrandung bleibt bestehen!";

// Element classes a command accepts (bit per class 100..103).
enum { C_LAYOUT = 1, C_PART = 2, C_PADSTACK = 4, C_PAD = 8, C_ANY = 15 };

// One area command: the element classes, the layer bits a default layer needs, the question
// otherwise, the kind, whether a layout asks the net, and the question the input passes on.
struct AreaCmd {
  int id;
  const char *menutext;
  int classes;
  int bits;
  int ask;  // LED_PLQ_* of the layer question
  int kind;
  bool asknet;
  int layerask;
};
constexpr AreaCmd kCmds[] = {
    {500, "Neue &Kupferflaeche", C_LAYOUT | C_PART | C_PAD, LYT_ALB_SIGMULTI, LED_PLQ_LAYER,
     LDM_POLY_COPPER, false, LED_PLQ_LAYER},
    {501, "&Potentialflaeche", C_LAYOUT | C_PART | C_PADSTACK, LYT_ALB_SIGMULTI | LYT_ALB_POWER,
     LED_PLQ_LAYERPOW, LDM_POLY_POWER, true, LED_PLQ_LAYERPOW},
    {502, "Neue &Sperrflaeche", C_LAYOUT | C_PART | C_PADSTACK, LYT_ALB_NOPOWER, LED_PLQ_LAYERDOC,
     LDM_POLY_KEEPOUT, false, LED_PLQ_LAYERDOC},
    {504, "Dokumentar&linie", C_ANY, LYT_ALB_DOC, LED_PLQ_DOCLAYER, LDM_POLY_DOCLINE, false,
     LED_PLQ_DOCLAYER},
    {505, "&Dokumentarflaeche", C_ANY, LYT_ALB_DOC, LED_PLQ_DOCLAYER, LDM_POLY_DOCAREA, false,
     LED_PLQ_DOCLAYER},
    {5014, "Neuer &Fuellbereich", C_LAYOUT | C_PART, LYT_ALB_NOPOWER, LED_PLQ_LAYERDOC,
     LDM_POLY_FILL, true, LED_PLQ_LAYERDOC},
};

const AreaCmd *findcmd(int id) {
  for (const AreaCmd &c : kCmds)
    if (c.id == id) return &c;
  return nullptr;
}

int classbit(int cls) {
  return cls >= DDB_CLASS_LAYOUTPLAN && cls <= DDB_CLASS_LAYOUTPAD ? 1 << (cls - 100) : 0;
}

// The layer of the layer default mode, or none.
int defaultlayer() {
  switch (lyt_laydefmode()) {
    case 1: return led_st().picklayer;
    case 2: return lyt_polyst().lastlayer;
    default: return LDM_LAYER_NONE;
  }
}

// Asks the layer by question kind; 0 with *layer, else cancelled.
int asklayer(int ask, int *layer) {
  switch (ask) {
    case LED_PLQ_LAYER: return led_asklayer(layer);
    case LED_PLQ_LAYERPOW: return led_asklayerpow(layer);
    case LED_PLQ_LAYERDOC: return led_asklayerdoc(layer);
    case LED_PLQ_POWLAYER: return led_askpowlayer(layer);
    default: {
      int l = LDM_LAYER_NONE;
      if (led_askdoclayer(&l, 0) != 0) return -1;
      *layer = l;
      return 0;
    }
  }
}

// The net question of a layout: 0 with *net (number, -1 none) and its name, -1 cancelled.
int asknet(int *net, char *name) {
  int idx = -1;
  const int r = led_asknet(name, &idx, LED_NETQ_ANY);
  if (r == 1) {
    *net = -1;
    name[0] = 0;
    return 0;
  }
  if ((r != 0 && r != 3) || idx < 0 || idx >= ldm_net.nnets) return -1;
  *net = ldm_net.nets[idx].NUMBER;
  std::snprintf(name, LDM_NAMELEN + 1, "%s", ldm_net.nets[idx].NAME);
  return 0;
}

// The common course of the table's commands.
int newarea(int id) {
  const AreaCmd &c = *findcmd(id);
  LedState &s = led_st();
  const int cls = s.elemclass;
  if (!(classbit(cls) & c.classes)) return led_msgbadlevel();
  const bool layout = cls == DDB_CLASS_LAYOUTPLAN;
  const bool padstack = cls == DDB_CLASS_LAYOUTPADSTACK;
  // Net.
  int net = -1;
  char netname[LDM_NAMELEN + 1] = "";
  if (c.asknet && layout && asknet(&net, netname) != 0) return 0;
  // Layer.
  int bits = c.bits, ask = c.ask;
  if (id == 501 && padstack) bits = LYT_ALB_POWER, ask = LED_PLQ_POWLAYER;
  int layer = defaultlayer();
  if (id == 500 && cls == DDB_CLASS_LAYOUTPAD && !ldm_setup.padlayer) {
    layer = 0;
  } else if (!(lyt_arealayerbits(layer) & bits)) {
    if (asklayer(ask, &layer) != 0) return 0;
  }
  // Kind.
  int kind = c.kind, layerask = c.layerask;
  if (id == 501) {
    const bool power = layer >= LDM_LAYER_POWER;
    kind = power ? LDM_POLY_SPLITPOWER : net >= 0 ? LDM_POLY_POWER : LDM_POLY_COPPER;
    layerask = power ? LED_PLQ_POWLAYER : LED_PLQ_LAYERPOW;
  }
  // One polygon per undo step while "Fertig &+ Neu" is chosen.
  int cont = 0;
  do {
    s.modifiedsaved = ldm_getmodified();
    led_storependingname(ldm_tab.newlevel);
    led_undocommit();
    lyt_pointmode() = 2;
    LdmNode *node =
        led_drawpoly(kind, 0, layer, net, net, nullptr, 0, 0, 0, layerask, nullptr, &cont);
    lyt_pointmode() = 0;
    if (node) {
      if (id == 5014 && net >= 0 && led_fillpartrules(node, net) != 0) {
        vis_errnomem();
        return -1;
      }
      const bool named = (id == 501 || id == 5014) && net >= 0;
      led_undonamefmt(c.menutext, named ? netname : "");
    }
    if (cont && led_shellops().aftercmd() != 0) return 0;
  } while (cont);
  return 0;
}

int run(int id, int, int) {
  if (id == 503) return led_cmdnewoutline();
  return newarea(id);
}

}  // namespace

int lyt_arealayerbits(int l) {
  if (l >= 0 && l < LDM_LAYER_SIGNALS) return LYT_ALB_SIGNAL | LYT_ALB_SIGMULTI | LYT_ALB_NOPOWER;
  if (l == LDM_LAYER_ALL || l == LDM_LAYER_TOP || l == LDM_LAYER_INNER)
    return LYT_ALB_SIGMULTI | LYT_ALB_NOPOWER;
  if (l >= LDM_LAYER_POWER && l < LDM_LAYER_POWER + LDM_POWERLAYERS) return LYT_ALB_POWER;
  if (l >= LDM_LAYER_DOC) return LYT_ALB_DOC | LYT_ALB_NOPOWER;
  if (l == LDM_LAYER_NONE) return 0;
  return LYT_ALB_NOPOWER;
}

int led_cmdnewcopper() { return newarea(500); }
int led_cmdnewpotential() { return newarea(501); }
int led_cmdnewkeepout() { return newarea(502); }
int led_cmdnewdocline() { return newarea(504); }
int led_cmdnewdocarea() { return newarea(505); }
int led_newfillarea() { return newarea(5014); }

int led_cmdnewoutline() {
  LedState &s = led_st();
  if (s.elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel();
  s.modifiedsaved = ldm_getmodified();
  led_undocommit();
  if (ldm_outlinefirst()) {
    LdmNode *old = ldm_tab.livehead;
    if (!vis_msgboxverify(kReplaceOutline, "")) {
      vis_errmsg(kOutlineStays);
      return 0;
    }
    if (old->flags & LDM_NODE_GLUED) return led_msgfixed(), 0;
    led_erasenode(old);
    ldm_delnode(old);
  }
  lyt_pointmode() = 2;
  led_drawpoly(LDM_POLY_OUTLINE, 0, LDM_LAYER_OUTLINE, -1, -1, nullptr, 0, 0, 0, LED_PLQ_SELECT,
               nullptr, nullptr);
  lyt_pointmode() = 0;
  return 0;
}

void lyt_areawire() {
  for (int id : {500, 501, 502, 503, 504, 505, 5014}) lyt_sethandler(id, run);
}
