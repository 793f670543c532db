// Bus tap rename, move and delete.
#include "sed_bustapeng.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sed_abort.h"
#include "sed_attrint.h"
#include "sed_bustapcmd.h"
#include "sed_con.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_junction.h"
#include "sed_msg.h"
#include "sed_net.h"
#include "sed_netrange.h"
#include "sed_netupd.h"
#include "sed_pick.h"
#include "sed_placeeng.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

// The picked tap and the new version of its line without it.
struct TapEdit {
  SedNode *old = nullptr, *line = nullptr;  // old line node, its new version
  int oldtap = -1, seg = -1;
  SedBusTap tap{};
  char macro[SED_NAMELEN + 1] = "bustap";
};

const SedBusTap *taprec(int i) {
  return static_cast<const SedBusTap *>(sed_objrec(i, SED_OBJ_BUSTAP));
}

// Step 1: the tap at (x, y). false when none was picked.
bool picktap(double x, double y, TapEdit *e) {
  SedNode *node = nullptr;
  int tap = -1, seg = -1;
  if (sed_pickat(x, y, SED_PK_BUSTAP, 0, -1, sed_picktol(), &node, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, &tap, &seg, nullptr, nullptr, nullptr, nullptr) != 1)
    return false;
  if (!node || !sed_objrec(node->object, SED_OBJ_CONLINE) || !taprec(tap)) return false;
  e->old = node;
  e->oldtap = tap;
  e->tap = *taprec(tap);
  e->seg = e->tap.seg;
  const auto *m = static_cast<const SedMacro *>(sed_objrec(sed_obj(tap)->first, SED_OBJ_MACRO));
  if (m && m->name[0]) utl_copyname(e->macro, m->name);
  return true;
}

// Step 5: the new version of the line with its rules and every tap but the picked one, erased
// and drawn. false on lack of memory.
bool newline(TapEdit *e) {
  const auto *l = static_cast<const SedConLine *>(sed_objrec(e->old->object, SED_OBJ_CONLINE));
  auto *rec = static_cast<SedConLine *>(sed_recdup(l, l->count, SED_LINEHEAD, SED_LINEITEM));
  const int obj = rec ? sed_objnew(rec, SED_OBJ_CONLINE) : -1;
  if (obj < 0) {
    utl_free(rec);
    return false;
  }
  for (int i = 0; i < rec->count; ++i) rec->segs[i].rule = -1;
  SedNode *n = sed_copysegrules(rec, l) == 0 ? sed_nodenew(sed_insertpos(obj), obj) : nullptr;
  if (!n) {
    sed_obj(obj)->refcount = 0;
    return false;
  }
  if (sed_copybustaps(n, e->old, -1, 0, 0, nullptr) != 0) {
    sed_noderetire(n);
    return false;
  }
  // The copy of the picked tap leaves the new line's chain.
  for (int *link = &sed_obj(n->object)->first; *link >= 0; link = &sed_obj(*link)->next) {
    const SedBusTap *t = taprec(*link);
    if (t && t->pos == e->tap.pos && t->mirror == e->tap.mirror &&
        std::strcmp(t->name, e->tap.name) == 0) {
      const int drop = *link;
      *link = sed_obj(drop)->next;
      sed_obj(drop)->next = -1;
      sed_obj(drop)->refcount--;
      break;
    }
  }
  e->line = n;
  sed_erasenode(e->old);
  sed_noderetire(e->old);
  sed_drawnode(n, 2);
  return true;
}

// Steps 6 and 7's restore: the new line goes, the old one comes back.
void restore(TapEdit *e) {
  sed_erasenode(e->line);
  sed_noderetire(e->line);
  e->old->end = static_cast<signed char>(sed_fig.n + 1);
  sed_relink();
  sed_drawnode(e->old, 2);
}

// A tap object like e's named name on macro, at the head of the new line's chain. -1 on lack
// of memory.
int linktap(TapEdit *e, int macro, const char *name, int pos, int seg, int mirror, float angle) {
  auto *t = static_cast<SedBusTap *>(sed_recdup(&e->tap, 1, sizeof e->tap, sizeof e->tap));
  const int obj = t ? sed_objnew(t, SED_OBJ_BUSTAP) : -1;
  if (obj < 0) {
    utl_free(t);
    return -1;
  }
  utl_copyname(t->name, name);
  t->pos = pos, t->seg = seg, t->mirror = static_cast<unsigned char>(mirror), t->angle = angle;
  sed_obj(obj)->first = macro;
  sed_obj(macro)->refcount++;
  SedObject *lo = sed_obj(e->line->object);
  sed_obj(obj)->next = lo->first;
  lo->first = obj;
  return obj;
}

}  // namespace

int sed_renamebustap(double x, double y) {
  TapEdit e;
  if (!picktap(x, y, &e)) return 0;
  // The new name from the net name dialog over the names on the bus, the old one as default.
  char bus[SED_TEXTLEN + 1] = "";
  std::vector<std::string> cands;
  if (const SedNet *net = sed_busnet(e.old, e.seg)) {
    sed_netnames(bus, sizeof bus, "%s", net->number, 1);
    if (sed_bustapnames(net->number, &cands, nullptr) != 0) return vis_errnomem(), -1;
  }
  char name[SED_NETRANGEMAX + 1];
  utl_copyname(name, e.tap.name);
  SedTapRange r;
  if (sed_asktapname(name, bus, cands, 1, &r) != 0 || std::strcmp(name, "?") == 0) return 0;
  if (r.range) return vis_errmsgf("Ungueltiger Name '%s'!", name), 0;  // one tap, one name
  const int over = int(std::strlen(bus) + std::strlen(name) + 1) - SED_NAMELEN;
  if (over > 0) {
    char text[SED_TEXTLEN * 2];
    std::snprintf(text, sizeof text, sed_msg(SED_M_TAPLONG), bus, name, over);
    vis_msgbox(VIS_BOX_ERROR, text, "");
    return 2;
  }
  sed_cmdbegin();
  if (!newline(&e)) return vis_errnomem(), -1;
  int fromlib = 0;
  const int macro = sed_macroload(SED_CLASS_LABEL, e.macro, &fromlib);
  if (macro < 0 || linktap(&e, macro, name, e.tap.pos, e.tap.seg, e.tap.mirror, e.tap.angle) < 0 ||
      (fromlib && sed_macrocopy(SED_CLASS_LABEL, e.macro) != 0)) {
    restore(&e);
    return 1;
  }
  vis_statmsgf("Bustap '%s' nach '%s' umbenannt.", e.tap.name, name);
  sed_drawnode(e.line, 2);
  return sed_netupdate() < 0 ? -1 : 1;
}

int sed_movebustap(double x, double y, int del) {
  TapEdit e;
  if (!picktap(x, y, &e)) return 0;
  sed_cmdbegin();
  if (!newline(&e)) return vis_errnomem(), -1;
  if (del) {
    vis_statmsgf("Bustap '%s' geloescht.", e.tap.name);
    return sed_netupdate() < 0 ? -1 : 1;
  }
  sed_bustapmirror() = e.tap.mirror;
  int fromlib = 0;
  int macro = sed_macroload(SED_CLASS_LABEL, e.macro, &fromlib);
  if (macro < 0) {
    restore(&e);
    return 1;
  }
  vis_statmsgf("Neue Position fuer Bustap '%s', Makro '%s' selektieren!", e.tap.name, e.macro);
  const auto *line = static_cast<const SedConLine *>(sed_objrec(e.line->object, SED_OBJ_CONLINE));
  int pos = e.tap.pos, lib = 0;
  const int placed = sed_placebustap(e.tap.name, &macro, line, e.seg, 0, &pos, &lib);
  if (placed < 0) return 1;  // cancelled: the command is taken back
  if (fromlib && sed_macrocopy(SED_CLASS_LABEL, e.macro) != 0) {
    restore(&e);
    return 1;
  }
  SedObject *lo = sed_obj(e.line->object);
  sed_obj(placed)->next = lo->first;
  lo->first = placed;
  sed_drawnode(e.line, 2);
  if (sed_netupdate() < 0) return -1;
  if (!(sed_elem.bustapmode & 4) &&
      sed_confollow(1, e.line->object, placed, e.old->object, e.oldtap, 1, 0, 0, 0) != 0) {
    vis_errnomem();
    return -1;
  }
  return 1;
}
