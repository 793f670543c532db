// The post-command connectivity update and the net merge warning.
#include "sed_netupd.h"

#include <cstring>
#include <new>

#include "ldm_rule.h"
#include "led_msg.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_lists.h"
#include "sed_net.h"
#include "sed_st.h"
#include "vis_mbox.h"
#include "vis_open.h"
#include "vis_svc.h"
#include "vis_view.h"

int (*sed_tagupdatehook)() = nullptr;

namespace {

// Keeps one drawing path group open for the lifetime of the scope.
class PathGroup {
 public:
  PathGroup() { vis_pathopen(); }
  ~PathGroup() { vis_pathclose(); }
  PathGroup(const PathGroup &) = delete;
  PathGroup &operator=(const PathGroup &) = delete;
};

void drawcb(SedNode *node, int mode) { sed_drawnode(node, mode); }

bool usable(const SedNetName *e) { return e && e->name[0] && e->name[0] != '@'; }

// Warns about every join of two differently named nets this rebuild made, once per pair.
int warnjoins() {
  int count = sed_netnamecount();
  for (int i = 0; i < count; i++) {
    const SedNetName *a = sed_netnameat(i);
    if (!usable(a) || a->number == a->prev) continue;
    for (int j = 0; j < count; j++) {
      const SedNetName *b = sed_netnameat(j);
      if (j == i || !usable(b) || b->number != a->number || std::strcmp(a->name, b->name) == 0)
        continue;
      if (!sed_netpairknown(a->name, b->name)) {
        vis_msgboxf(1, "WARNUNG: Netze '%s' und '%s' wurden zusammengefasst!", "", a->name,
                    b->name);
        if (sed_netpairadd(a->name, b->name) != 0) return -1;
      }
      break;
    }
  }
  for (int k = sed_netpaircount() - 1; k >= 0; k--) {
    const SedNetPair *p = sed_netpairat(k);
    int ia = sed_findnetname(p->first, -1), ib = sed_findnetname(p->second, -1);
    if (ia < 0 || ib < 0 || sed_netname(ia)->number != sed_netname(ib)->number) sed_netpairdel(k);
  }
  return 0;
}

int nomem() {
  vis_errnomem();
  return -1;
}

}  // namespace

namespace {

int update() {
  if (vis_open.redrawreq) {
    if (sed_elem.cls < 0)
      led_startscreen();
    else
      sed_redraw();
  }
  // The rebuild keeps every name entry's number of the last rebuild as its previous number.
  bool armed = sed_ipar(SED_IP_NETJOIN) != 0;
  int rebuilt;
  {
    PathGroup group;
    rebuilt = sed_netbuild(drawcb);
    if (rebuilt < 0 || rebuilt > 1) {
      sed_ipar(SED_IP_NETJOIN) = 0;
      return nomem();
    }
    if (rebuilt == 1 && armed && !(sed_msgmask & SED_MSGMASK_NOJOINWARN) && warnjoins() != 0) {
      sed_ipar(SED_IP_NETJOIN) = 0;
      return nomem();
    }
    sed_ipar(SED_IP_NETJOIN) = 0;
    if (sed_tagupdatehook) {
      int t = sed_tagupdatehook();
      if (t < 0) return -1;
      int again = sed_netbuild(drawcb);
      if (again < 0) return nomem();
      if (again == 1 || t == 1) rebuilt = 1;
    }
    if (sed_elem.cls < 0) sed_elem.modified = 0;
    if (rebuilt) {
      vis_setwslimits(sed_elem.hdr.x1, sed_elem.hdr.y1, sed_elem.hdr.x2, sed_elem.hdr.y2);
      if (sed_elem.cls == SED_CLASS_PLAN) {
        sed_redrawnets(3);
        sed_redrawflagged();
      }
    }
  }
  if (ldm_restrulerr() != 0) led_ruleerror();
  return rebuilt ? 1 : 0;
}

}  // namespace

int sed_netupdate() {
  // Lack of memory anywhere in the update (the messages and redraws included) ends it with the
  // memory message; the path group has been closed on the way out.
  try {
    return update();
  } catch (const std::bad_alloc &) {
    sed_ipar(SED_IP_NETJOIN) = 0;
    return nomem();
  }
}
