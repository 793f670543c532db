// Undo steps of the layout editor: name ring, commit, undo and redo, cancellation of an
// interactive edit, and the helpers around a changed placed item.
#include "led_undo.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_state.h"
#include "rul_rules.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_svc.h"

namespace {

// The data model's undo depth N; the name ring follows it (N + 1 slots).
int depth() { return ldm_tab.depth; }

// Mirrors the data model's state slot indexes and keeps the ring at N + 1 slots. 1 when the ring
// has them; 0 after "Zu wenig Speicherplatz!" when it could not grow (names are then left alone).
int syncring() {
  LedUndoStep &u = led_st().undo;
  u.current = ldm_tab.curslot;
  u.previous = ldm_tab.prevslot;
  const size_t want = static_cast<size_t>(depth()) + 1;
  if (u.names.size() == want) return 1;
  try {
    u.names.resize(want);
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return 0;
  }
  return 1;
}

// The pending name becomes the name of the current slot (nothing when the ring lacks it).
void pendingfromslot() {
  LedUndoStep &u = led_st().undo;
  if (u.current < 0 || u.current >= static_cast<int>(u.names.size())) return;
  try {
    u.pending = u.names[static_cast<size_t>(u.current)];
  } catch (const std::bad_alloc &) {
    vis_errnomem();
  }
}

// Names: one step down (a < 0), i - a (a > 0), unchanged (a = 0); slot N cleared in every case,
// so that the fresh level N never keeps the name of a discarded step. Moves only: a source slot
// i - a >= 1 is overwritten later in the loop, slot 0 is never a destination (copied; when that
// copy fails for lack of memory the slot stays empty).
void shiftnames(int a) {
  std::vector<std::string> &names = led_st().undo.names;
  const int n = depth();
  assert(static_cast<int>(names.size()) == n + 1);
  if (a < 0) {
    for (int i = 0; i < n; ++i) names[i].swap(names[i + 1]);
  } else if (a > 0) {
    for (int i = n - 1; i >= 1; --i) {
      names[i].clear();
      if (i - a > 0) {
        names[i].swap(names[i - a]);
      } else if (i - a == 0) {
        try {
          names[i] = names[0];
        } catch (const std::bad_alloc &) {
          vis_errnomem();
        }
      }
    }
  }
  names[n].clear();
}

// Element state records: the same shift as the names; then record N takes record N - 1.
void shiftstates(int a) {
  const int n = depth();
  if (a < 0) {
    for (int i = 0; i < n; ++i) ldm_undocopystate(i, std::min(i + 1, n));
  } else if (a > 0) {
    for (int i = n - 1; i >= 1; --i) ldm_undocopystate(i, i - a > 0 ? i - a : 0);
  }
  ldm_undocopystate(n, n - 1);
}

// Draws (mode 2) or erases (mode 1) every live node alive now and not at the previous level,
// inside one path group.
void drawchanged(int mode) {
  vis_pathopen();
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_itemalive(n) && !ldm_itemaliveprev(n)) led_drawnode(n, mode);
  vis_pathclose();
}

// Reports the rule system's error; -2 for lack of memory, else -1.
int ruleerror() {
  int code = rul_errcode();
  led_ruleerror();
  return code == RUL_ERR_NOMEM ? -2 : -1;
}

}  // namespace

int led_undoalloc(int depthwanted) {
  int n = std::clamp(depthwanted, 0, LDM_MAXDEPTH);
  LedUndoStep &u = led_st().undo;
  try {
    std::vector<std::string> names(static_cast<size_t>(n) + 1);
    u.names.swap(names);
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
  u.pending.clear();
  u.nameschanged = 1;
  u.current = u.previous = n;
  led_st().undodepth = n;
  return 0;
}

void led_undonameclean(char *out, const char *name, const char *elemname) {
  if (!elemname || !elemname[0]) {
    vis_plainmenutext(out, name ? name : "", LED_UNDONAME_MAX);
    return;
  }
  // The label is cut where the cleaned name would end anyway.
  char text[2 * LED_UNDONAME_MAX + 1];
  std::snprintf(text, sizeof text, "%s '%s'", name ? name : "", elemname);
  vis_plainmenutext(out, text, LED_UNDONAME_MAX);
}

void led_setundoname(const char *name) { led_undonamefmt(name, nullptr); }

void led_undonamefmt(const char *name, const char *elemname) {
  char buf[LED_UNDONAME_MAX + 1];
  led_undonameclean(buf, name, elemname);
  try {
    led_st().undo.pending = buf;
  } catch (const std::bad_alloc &) {
    vis_errnomem();
  }
}

int led_undoname(int redo, int n, char *name, int limit) {
  const LedUndoStep &u = led_st().undo;
  const int top = static_cast<int>(u.names.size()) - 1;
  long slot = redo ? static_cast<long>(u.current) + n + 1 : static_cast<long>(u.current) - n;
  if (limit < 0) limit = 0;
  if (name) name[0] = 0;
  if (slot < 0 || slot > top) return -1;
  if (name) {
    const std::string &s = u.names[static_cast<size_t>(slot)];
    size_t len = std::min(s.size(), static_cast<size_t>(limit));
    std::memcpy(name, s.data(), len);
    name[len] = 0;
  }
  return 0;
}

void led_clearundonames() {
  syncring();
  LedUndoStep &u = led_st().undo;
  for (std::string &s : u.names) s.clear();
  u.pending.clear();
  u.nameschanged = 1;
}

void led_undocommit() { led_undocommitas(1); }

void led_undocommitas(int names) {
  if (!ldm_tab.newlevel) return;
  LedState &s = led_st();
  const int n = depth();
  const int a = n - ldm_tab.curslot - 1;
  if (names && !s.routewriting && syncring()) {
    s.undo.nameschanged = 1;
    shiftnames(a);
  }
  ldm_undotrim();
  ldm_tab.prevslot = n - 1;
  ldm_tab.curslot = n;
  shiftstates(a);
  ldm_takenewlevel();
  ldm_freefigcache();
  syncring();
  assert(s.undo.current == n && ldm_tab.current == n);
}

void led_undo() {
  ldm_undostep();
  syncring();
  if (!led_st().routewriting) pendingfromslot();
}

void led_redo() {
  ldm_redostep();
  syncring();
  pendingfromslot();
}

int led_abortedit() {
  LedState &s = led_st();
  led_setintpar(35, 1);
  drawchanged(1);
  if (int rc = led_shellops().aftercmd()) return rc;
  led_undo();
  s.bendtoggle = 0;
  s.bothbends = 0;
  if (int rc = led_shellops().aftercmd()) return rc;
  drawchanged(2);
  led_drawgrids();
  ldm_setmodified(s.modifiedsaved);
  s.modified = s.modifiedsaved;
  led_undocommit();
  vis_clriactqueue();
  return 0;
}

void led_erasenode(LdmNode *node) { led_drawnode(node, 1); }

int led_copynodeattr(LdmNode *node, const LdmNode *tmpl) {
  node->flags = static_cast<uint8_t>(tmpl->flags & ~LDM_NODE_EDIT);
  if (node->RULEOBJID >= 0) {
    int id = node->RULEOBJID;
    node->RULEOBJID = -1;
    if (rul_detach(-1, id) != 0) return ruleerror();
  }
  if (tmpl->RULEOBJID < 0) return 0;
  int slot = -1;
  if (rul_copyattach(LDM_ROBJ_ITEM, -1, -1, tmpl->RULEOBJID, &slot) != 0) return ruleerror();
  node->RULEOBJID = slot;
  if (led_cmdhelpers().restampids(node) != 0) return -2;
  ldm_rules.changed |= LDM_RCHG_ITEM;
  if (ldm_applyruleattrs(node) != 0) return -2;
  return 0;
}
