// Group delete, fix and release, and the macro change of the group.
#include "lyt_groupedit.h"

#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_box.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_table.h"
#include "led_choose.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_groupsel.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

constexpr const char *kDeleted = "%d Elemente geloescht.";
constexpr const char *kDeletedLeft = "%d Element(e) geloescht, %d verankerte(s) unveraendert!";
constexpr const char *kFixed = "%d Elemente fixiert.";
constexpr const char *kReleased = "%d Elemente freigegeben.";

std::string g_lastmacro;  // name chosen last in the macro change

// The live members, collected before the list changes.
std::vector<LdmNode *> members() {
  std::vector<LdmNode *> v;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->flags & LDM_NODE_GROUP) v.push_back(n);
  return v;
}

// Deletes a node under the undo step; with force or the anchor override also an anchored one.
void delnode(LdmNode *n, bool force = false) {
  led_erasenode(n);
  if (force || lyt_anchoroverride())
    ldm_delnode(n);
  else
    ldm_delitem(n);
}

// A new placed item for entry in place of old (old's flags and rule attachment); old deleted
// (anchored too with force). The new node, or null: -1 in *rc for lack of memory (reported),
// -2 for a failed attribute copy (reported by it).
LdmNode *replace(LdmNode *old, int entry, int *rc, bool force = false) {
  LdmNode *nn = ldm_newnode(old, entry);
  if (!nn) {
    vis_errnomem();
    *rc = -1;
    return nullptr;
  }
  if (led_copynodeattr(nn, old) != 0) {
    ldm_delnode(nn);
    *rc = -2;
    return nullptr;
  }
  delnode(old, force);
  return nn;
}

// A copy of the placement entry `entry` (a named or unnamed reference, with the chain of moved
// texts of a named one) that refers to macro. Its index, or -1 for lack of memory (nothing
// left behind).
int copyref(int entry, int macro) {
  const LdmEntry *e = ldm_entry(entry);
  const size_t size = e->TYP == LDM_ITEM_NREF ? sizeof(LdmRef) : sizeof(LdmVia);
  // The moved texts between the reference and its macro, in chain order.
  std::vector<int> texts;
  for (int t = e->REF; t >= 0 && ldm_entry(t) && ldm_entry(t)->TYP == LDM_ITEM_REFTEXT;
       t = ldm_entry(t)->NXT)
    texts.push_back(t);
  int next = macro;
  for (size_t k = texts.size(); k-- > 0;) {
    void *rec = ldm_duprec(ldm_entry(texts[k])->data, 1, sizeof(LdmRefText), 0);
    const int t = rec ? ldm_newentry(rec, LDM_ITEM_REFTEXT) : -1;
    if (t < 0) {
      utl_free(rec);
      if (next != macro) ldm_dropentry(next);
      return -1;
    }
    ldm_entry(t)->NXT = next;
    if (next == macro) ldm_entry(macro)->REFCNT++;
    next = t;
  }
  void *rec = ldm_duprec(e->data, 1, int(size), 0);
  const int n = rec ? ldm_newentry(rec, e->TYP) : -1;
  if (n < 0) {
    utl_free(rec);
    if (next != macro) ldm_dropentry(next);
    return -1;
  }
  if (next == macro) ldm_entry(macro)->REFCNT++;
  ldm_entry(n)->REF = next;
  ldm_entry(n)->NXT = -1;
  return n;
}

// 1 when name is one of the alternative packages of netlist part pi.
bool isalternative(int pi, const char *name) {
  for (const std::string &p : led_altpackages(pi))
    if (p == name) return true;
  return false;
}

}  // namespace

int led_groupdelete() {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel(), 0;
  s.modifiedsaved = ldm_getmodified();
  led_undocommit();
  int deleted = 0, left = 0;
  for (LdmNode *n : members()) {
    if (lyt_locked(n)) {
      ++left;
      continue;
    }
    delnode(n);
    ++deleted;
  }
  led_drawgrids();
  if (left)
    vis_errmsgf(kDeletedLeft, deleted, left);
  else
    vis_statmsgf(kDeleted, deleted);
  return 0;
}

int led_groupfix(int fix) {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel(), 0;
  s.modifiedsaved = ldm_getmodified();
  led_undocommit();
  int changed = 0;
  for (LdmNode *n : members()) {
    LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data) continue;
    e->REFCNT++;
    int rc = 0;
    LdmNode *nn = replace(n, n->POOL, &rc, true);
    if (!nn) {
      e->REFCNT--;
      return -1;
    }
    const uint8_t was = nn->flags & LDM_NODE_FIXED;
    if (fix)
      nn->flags |= LDM_NODE_FIXED;
    else
      nn->flags &= uint8_t(~LDM_NODE_FIXED);
    if ((nn->flags & LDM_NODE_FIXED) != was) ++changed;
    led_drawnode(nn, 2);
  }
  vis_statmsgf(fix ? kFixed : kReleased, changed);
  return 0;
}

int led_groupmacro() {
  LedState &s = led_st();
  int mcls = 0, itemtype = 0;
  switch (s.elemclass) {
    case DDB_CLASS_LAYOUTPLAN: mcls = DDB_CLASS_LAYOUTPART, itemtype = LDM_ITEM_NREF; break;
    case DDB_CLASS_LAYOUTPART: mcls = DDB_CLASS_LAYOUTPADSTACK, itemtype = LDM_ITEM_NREF; break;
    case DDB_CLASS_LAYOUTPADSTACK: mcls = DDB_CLASS_LAYOUTPAD, itemtype = LDM_ITEM_UREF; break;
    default: return led_msgbadlevel(), 0;
  }
  s.modifiedsaved = ldm_getmodified();
  led_undocommit();
  char name[LDM_NAMELEN + 1] = "", libfile[LYT_PATHMAX + 1] = "";
  const std::string deflib = lyt_set().library;
  std::snprintf(libfile, sizeof libfile, "%s", deflib.c_str());
  if (vis_asklibpart(name, libfile, mcls, lyt_set().librarydir.c_str(), deflib.c_str(),
                     g_lastmacro.c_str(), 0, "") != 0)
    return 0;
  int fromlib = 0;
  const int macro = led_loadmacro(mcls, name, &fromlib, libfile);
  if (macro < 0) return 0;
  g_lastmacro = name;
  // The design file holds the macro before the layout refers to it.
  if (fromlib && led_copymacro(mcls, name, libfile) != 0) {
    ldm_freeunused();
    led_abortedit();
    return -1;
  }
  const bool layout = s.elemclass == DDB_CLASS_LAYOUTPLAN;
  for (LdmNode *n : members()) {
    LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data || e->TYP != itemtype || lyt_locked(n)) continue;
    int pi = -1, olddef = -1;
    if (layout) {
      const int part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
      if (part >= 0) {
        LdmPart &p = ldm_net.parts[part];
        if (p.MACRO != macro) {
          if (!isalternative(part, name)) continue;
          pi = part, olddef = p.MACRO;
          if (LdmEntry *old = ldm_entry(p.MACRO)) old->REFCNT--;
          ldm_entry(macro)->REFCNT++;
          p.MACRO = p.bound = macro;
        }
        if (ldm_bindpartpins(part) != 0) led_msgnopins();
      }
    }
    const int ne = copyref(n->POOL, macro);
    if (ne < 0) {
      vis_errnomem();
      return -1;
    }
    int rc = 0;
    LdmNode *nn = replace(n, ne, &rc);
    if (!nn) {
      ldm_dropentry(ne);
      return -1;
    }
    led_drawnode(nn, 2);
    if (pi >= 0 && led_addpkgrec(pi, olddef, macro) != 0) {
      vis_errnomem();
      return -1;
    }
  }
  ldm_freeunused();
  if (ldm_planbox() != 0) {
    vis_errnomem();
    return -1;
  }
  ldm_undosavestate();
  led_redraw();
  return 0;
}

namespace {

int h_delete(int, int, int) { return led_groupdelete(); }
int h_fix(int id, int, int) { return led_groupfix(id == 709 ? 1 : 0); }
int h_macro(int, int, int) { return led_groupmacro(); }

}  // namespace

void lyt_groupeditwire() {
  lyt_sethandler(705, h_delete);
  lyt_sethandler(708, h_macro);
  lyt_sethandler(709, h_fix);
  lyt_sethandler(710, h_fix);
}
