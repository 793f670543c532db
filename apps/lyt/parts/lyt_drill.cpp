// Drill holes: the interactive drill placement and the drill commands.
#include "lyt_drill.h"

#include <cstdio>
#include <string>

#include "ddb.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_coord.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_place.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr double kMinDiam = 0.01;     // internal units: smaller diameters are refused
constexpr double kWsSlack = 0.01;     // internal units a hole may pass the workspace by
constexpr double kDashLen = 75.5906;  // display values of a fresh polygon record (2 mm)
constexpr double kDashSpc = 0.4;
constexpr int kDrillLayerFirst = -12, kDrillLayerLast = -38;
constexpr int kDrillColour = 15;
constexpr int kPopDrill = 110;
enum { D_DONE, D_ORIGIN, D_JUMPABS, D_CROSS, D_DIAM, D_CLASS, D_MIRRCLASS, D_ABORT };

// Messages (keys DRL*).
enum { M_DIAMASK, M_DIAMWS, M_CHGPICK, M_DELPICK, M_DELETED, M_POSITION, M_KEEPOUT, M_COUNT };
struct DrillMsg {
  const char *key;
  const char *text;
};
constexpr DrillMsg kMsgs[M_COUNT] = {
    {"DRLDIAMASK", "Bohrdurchmesser (%smm) ? "},
    {"DRLDIAMWS", "Bohrungdurchmesser ueberschreitet Arbeitsbereich!"},
    {"DRLCHGPICK", "Zu aendernde Bohrung selektieren!"},
    {"DRLDELPICK", "Zu loeschende Bohrung selektieren!"},
    {"DRLDELETED", "Bohrung geloescht."},
    {"DRLPOSITION", "Bohrungsposition setzen!"},
    {"DRLKEEPOUT", "Sperrflaeche fuer Alle Lagen erzeugen ?"},
};

double g_lastdiam = 0;
int g_signal = 0;  // led_drillhassignal found a signal item

// The definition names last placed per element level (layout 0, part definition 1).
std::string g_names[2], g_libs[2];

void showdrilllayers() {
  for (int l = kDrillLayerFirst; l >= kDrillLayerLast; --l) led_showlayer(l, kDrillColour, 0);
  led_redrawnested();
}

// Whether a hole of diameter d at (x, y) stays within the workspace (by 0.01 units).
bool holeinws(double x, double y, double d) {
  const LedState &s = led_st();
  const double r = d / 2;
  return x - r >= s.wslx - kWsSlack && x + r <= s.wsux + kWsSlack && y - r >= s.wsly - kWsSlack &&
         y + r <= s.wsuy + kWsSlack;
}

// "%Bohrdu&rchmesser": the new radius into *rad when the answer is taken.
void askdiameter(double x, double y, double *rad) {
  double d = *rad * 2;
  if (led_askdist(&d, kMsgs[M_DIAMASK].text, LED_ASK_STR) != 0) return;
  if (d <= 1e-20) {
    vis_errnumval();
    return;
  }
  LedState &s = led_st();
  if (!s.dynlimits && !holeinws(x, y, d)) {
    if (!vis_msgboxverify(led_msg(LED_M_WSEXCEEDED), "")) {
      vis_errnumval();
      return;
    }
    s.dynlimits = 1;
  }
  *rad = d / 2;
  g_lastdiam = d;
}

// "&Bohrungsklasse" (mirror 0) and "Sp&iegelbohrungsklasse" (mirror 1) on the class word.
void askclass(int *cls, int mirror) {
  if (!mirror) {
    int c = *cls & LYT_DRL_CLASS;
    if (led_askdrillclass(&c) == 0) *cls = (*cls & ~LYT_DRL_CLASS) | c;
    return;
  }
  int c = (*cls & LYT_DRL_HASMIRROR) ? (*cls & LYT_DRL_MIRROR) >> LYT_DRL_MIRRORSHIFT : 0;
  if (led_askdrillclass(&c) == 0)
    *cls = (*cls & ~LYT_DRL_MIRROR) | (c << LYT_DRL_MIRRORSHIFT) | LYT_DRL_HASMIRROR;
}

// "Faden&kreuz": drags the hole; the accepted point into (*x, *y).
void dragdrill(int entry, int change, double *x, double *y) {
  vis_prompt(kMsgs[M_POSITION].text);
  LedState &s = led_st();
  const int anglefree = s.anglefree;
  s.anglefree = 1;
  const int in =
      led_inputpolypt(entry, change, *x, *y, nullptr, 0, change ? LDM_LAYER_ORIGIN : LDM_LAYER_NONE,
                      0, 0, nullptr, 0, LDM_LAYER_NONE, nullptr);
  s.anglefree = anglefree;
  if (in == LED_IN_POINT) *x = vis_pointer.x, *y = vis_pointer.y;
}

int polycb(LdmPoly *, const GeoPoint *, int layer, int, int, int *) {
  return led_drillhassignal(layer);
}
int pathcb(LdmLine *, const GeoPoint *, int layer, int, int *) { return led_drillhassignal(layer); }
int textcb(LdmText *, double, double, double, int, int layer, double, const char *, int) {
  return led_drillhassignal(layer);
}

// Whether an item of the element lies on a signal layer, all layers or the inner layers; -1 when
// a scan failed.
int hassignal() {
  g_signal = 0;
  for (LdmNode *n = ldm_tab.livehead; n && !g_signal; n = n->next)
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, polycb, pathcb, textcb, nullptr, nullptr,
                     nullptr) != 0)
      return -1;
  return g_signal;
}

// The keepout area on all layers over the hole: a full circle of four points. 0, -1 without
// memory.
int keepout(double x, double y, double r) {
  auto *p = static_cast<LdmPoly *>(ldm_allocrec(4, sizeof(LdmPoly), sizeof(LdmPoint)));
  if (!p) return -1;
  p->WIDTH = 0, p->DASHLEN = float(kDashLen), p->DASHSPC = float(kDashSpc);
  p->LAYER = LDM_LAYER_ALL, p->TREE = -1, p->TYP = LDM_POLY_KEEPOUT, p->SUBTYP = 0, p->MVIS = 0;
  p->VAR = 100, p->PN = 4;
  const float fx = float(x), fy = float(y), fr = float(r);
  p->P[0] = {fx + fr, fy, 0};
  p->P[1] = {fx, fy, 1};
  p->P[2] = {fx - fr, fy, 0};
  p->P[3] = {fx, fy, 1};
  LdmNode *n = ldm_placerec(p, LDM_ITEM_POLY);
  if (!n) return -1;
  led_drawnode(n, 2);
  return 0;
}

}  // namespace

double &lyt_drilldiam() { return g_lastdiam; }

int led_drillhassignal(int layer) {
  if ((layer >= 0 && layer < LDM_LAYER_SIGNALS) || layer == LDM_LAYER_ALL ||
      layer == LDM_LAYER_INNER)
    g_signal = 1;
  return 0;
}

int led_placedrill(double x, double y, double rad, int cls, int change) {
  auto *d = static_cast<LdmDrill *>(ldm_allocrec(1, sizeof(LdmDrill), sizeof(LdmPoint)));
  const int entry = d ? ldm_newentry(d, LDM_ITEM_DRILL) : -1;
  if (entry < 0) {
    utl_free(d);
    vis_errnomem();
    return -1;
  }
  // The entry is held (count 1) while it is dragged and released when no node takes it.
  g_lastdiam = rad * 2;
  const LedState &s = led_st();
  int result = 0;  // 1 placed, -1 aborted
  while (!result) {
    d->RAD = float(rad), d->CLASS = cls;
    led_drawdefat(entry, 3, x, y);
    const int c = led_menuinput(kPopDrill, -1, 1);
    led_drawdefat(entry, 3, x, y);
    switch (c) {
      case D_DONE: result = 1; break;
      case D_ORIGIN: x = s.originx, y = s.originy; break;
      case D_JUMPABS:
        if (led_coordabs(s.originx, s.originy, 0) >= 0) x = vis_pointer.x, y = vis_pointer.y;
        break;
      case D_CROSS: dragdrill(entry, change, &x, &y); break;
      case D_DIAM: askdiameter(x, y, &rad); break;
      case D_CLASS: askclass(&cls, 0); break;
      case D_MIRRCLASS: askclass(&cls, 1); break;
      case D_ABORT:
      case LED_MENU_CANCEL: result = -1; break;
      default: break;
    }
  }
  if (result < 0) {
    ldm_dropentry(entry);
    led_abortedit();
    return 1;
  }
  d->X = float(x), d->Y = float(y), d->RAD = float(rad), d->CLASS = cls;
  LdmNode *n = ldm_newnode(ldm_entrynode(entry), entry);
  if (!n) {
    ldm_dropentry(entry);
    vis_errnomem();
    return -1;
  }
  led_drawnode(n, 2);
  const int sig = hassignal();
  if (sig < 0) {
    vis_errnomem();
    return -1;
  }
  if (sig || !vis_msgboxverify(kMsgs[M_KEEPOUT].text, "")) {
    led_drawgrids();
    return 0;
  }
  if (keepout(x, y, rad) != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

// ---- Commands -----------------------------------------------------------------------------

int led_cmdsetdrill() {
  LedState &s = led_st();
  const int cls = s.elemclass;
  if (cls == DDB_CLASS_LAYOUTPLAN || cls == DDB_CLASS_LAYOUTPART) {
    // The ordinary placement with the names last placed on this element level.
    const int k = cls == DDB_CLASS_LAYOUTPART;
    const int r = led_placecmd(0, 0, g_names[k].c_str(), g_libs[k].c_str());
    g_names[k] = lyt_placest().lastname, g_libs[k] = lyt_placest().lastlib;
    return r;
  }
  if (cls != DDB_CLASS_LAYOUTPADSTACK) return led_msgbadlevel();
  double diam = g_lastdiam;
  if (led_askdist(&diam, kMsgs[M_DIAMASK].text, LED_ASK_STR) != 0) return 0;
  if (diam <= kMinDiam ||
      (!s.dynlimits && (diam > s.wsux - s.wslx + kWsSlack || diam > s.wsuy - s.wsly + kWsSlack))) {
    vis_errmsg(kMsgs[M_DIAMWS].text);
    return 0;
  }
  showdrilllayers();
  s.modifiedsaved = ldm_getmodified();
  led_undocommit();
  return led_placedrill(s.originx, s.originy, diam / 2, 0, 0) < 0 ? -1 : 0;
}

namespace {

// The drill hole picked for a change or delete; null when none or refused.
LdmNode *pickhole(int prompt) {
  if (led_st().elemclass != DDB_CLASS_LAYOUTPADSTACK) {
    led_msgbadlevel();
    return nullptr;
  }
  showdrilllayers();
  vis_prompt(kMsgs[prompt].text);
  LdmNode *node = nullptr;
  if (led_pickdrill(&node, -1) != 0 || !node) return nullptr;
  if (node->flags & LDM_NODE_GLUED) {
    led_msgfixed();
    return nullptr;
  }
  const LdmEntry *e = ldm_entry(node->POOL);
  return e && e->TYP == LDM_ITEM_DRILL && e->data ? node : nullptr;
}

}  // namespace

int led_changedrill() {
  LdmNode *node = pickhole(M_CHGPICK);
  if (!node) return 0;
  const LdmDrill old = *static_cast<const LdmDrill *>(ldm_entry(node->POOL)->data);
  led_st().modifiedsaved = ldm_getmodified();
  led_undocommit();
  led_erasenode(node);
  ldm_delnode(node);
  return led_placedrill(old.X, old.Y, old.RAD, old.CLASS, 1) < 0 ? -1 : 0;
}

int led_deletedrill() {
  LdmNode *node = pickhole(M_DELPICK);
  if (!node) return 0;
  led_undocommit();
  led_erasenode(node);
  ldm_delnode(node);
  led_drawgrids();
  vis_statmsg(kMsgs[M_DELETED].text);
  return 0;
}

// ---- Wiring -------------------------------------------------------------------------------

namespace {

int h_set(int, int, int) { return led_cmdsetdrill(); }
int h_delete(int, int, int) { return led_deletedrill(); }
int h_change(int, int, int) { return led_changedrill(); }

}  // namespace

void lyt_drillwire() {
  lyt_sethandler(607, h_set);
  lyt_sethandler(608, h_delete);
  lyt_sethandler(610, h_change);
}
