// The reference pick of a tag symbol's link.
#include "sed_tagref.h"

#include <cstring>

#include "led_menu.h"
#include "led_msg.h"
#include "sed_net.h"
#include "sed_pickcmd.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_types.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

constexpr int kPopup = 125;  // "&Weiter", "&Naechstes", "%&Abbruch"
enum { P_GOON = 0, P_NEXT = 1, P_ABORT = 2 };
constexpr char kSelf[] = "Tagsymbol darf nicht auf sich selbst verweisen!";
constexpr char kNoArea[] = "Der Flaeche ist kein Netzbereichsnamen zugewiesen!";

// The first name of net number net in the net table that is not generated; null without one.
const char *netname(int net) {
  for (int i = 0; i < sed_netcount(); ++i) {
    const SedNet *n = sed_netrec(i);
    if (!n || n->number != net) continue;
    for (int k = 0; k < n->nnames; ++k) {
      const SedNetName *nm = sed_netname(n->names[k]);
      if (nm && nm->name[0] && nm->name[0] != '@') return nm->name;
    }
  }
  return nullptr;
}

// One pick of the mode: 1 picked, 0 failed.
int pickonce(int mode, const char **name, const char **name2) {
  *name2 = "";
  switch (mode) {
    case SED_TAGREF_SYMBOL: {
      SedNode *node = nullptr;
      if (sed_pickplaced(&node, 2, -1) != 0 || !node) return 0;
      const SedObject *o = sed_obj(node->object);
      if (!o || o->kind != SED_OBJ_NAMEDPLACE) return 0;
      *name = static_cast<const SedNamedPlace *>(o->data)->name;
      return 1;
    }
    case SED_TAGREF_PIN:
    case SED_TAGREF_NETPIN: return sed_pickpin(name2, name) == 0 ? 1 : 0;
    case SED_TAGREF_NET: {
      int item = -1;
      const int net = sed_picknet(&item);
      if (net < 0) return 0;
      const char *n = netname(net);
      if (!n) {
        led_msgnopick();
        return 0;
      }
      *name = n;
      return 1;
    }
    default: {  // the two area modes
      SedNode *node = nullptr;
      if (sed_pickpolypt(&node, 0, -1) < 0 || !node) return 0;
      const char *v =
          node->rule >= 0 ? sed_rulestr(SED_ROBJ_FIG, node->rule, "tag_netarea") : nullptr;
      if (!v) {
        vis_errmsg(kNoArea);
        return 0;
      }
      *name = v;
      return 1;
    }
  }
}

}  // namespace

int sed_picktagref(const char *self, int mode, const char **name, const char **name2) {
  if (mode < SED_TAGREF_SYMBOL || mode > SED_TAGREF_PARTAREA) return 1;
  const bool symbolic =
      mode == SED_TAGREF_SYMBOL || mode == SED_TAGREF_PIN || mode == SED_TAGREF_NETPIN;
  const int oom = vis_outofmem;  // the state before: only a new lack of memory ends the loop
  for (;;) {
    const char *n = "", *n2 = "";
    if (pickonce(mode, &n, &n2)) {
      if (symbolic && self && std::strcmp(n, self) == 0) {
        vis_errmsg(kSelf);
        continue;  // at once, without the popup
      }
      *name = n, *name2 = n2;
      return 0;
    }
    if (vis_outofmem && !oom) return -1;
    const int e = led_menuinput(kPopup, -1, 0);
    if (e == P_NEXT) return 1;
    if (e == P_ABORT || e == LED_MENU_CANCEL) return -1;
  }
}
