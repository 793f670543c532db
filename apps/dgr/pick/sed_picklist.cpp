// Pick candidates: the list, the chooser with its selection filter, the information windows and
// the polygon type names.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "led_pick.h"
#include "led_state.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_net.h"
#include "sed_pick.h"
#include "sed_pickmsg.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_table.h"
#include "vis_cmd.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

// Holds the candidates of a pick in one growing list and lets the user settle on one of them.
// sed_pickadd hands out list entries, sed_pickknown tells whether a node is already among them,
// and sed_pickchoose returns an index into the list, which it may have re-sorted, so that index
// must be read against the list as it stands after the call. The text slots in g_st are cleared by
// sed_infoclear, filled by sed_infoset and written into a menu by sed_infomenu. List and state are
// shared by all callers through sed_picklist and sed_pickst.
SedPickList g_list;
SedPickState g_st;

// The information windows: menu, first message of its texts, number of line formats.
struct InfoMenu {
  int menu, first, lines;
};
// Each window takes lines + 2 consecutive messages, so 201 with 9 lines covers offsets 0 to 10 and
// 202 starts at 11. The last one ends at 39 + 2 + 4 = 45, which matches SED_PM_INFOEND. Adding a
// line to one window shifts the offsets of those after it.
constexpr InfoMenu kInfo[] = {
    {201, SED_PM_INFO + 0, 9},  {202, SED_PM_INFO + 11, 2}, {203, SED_PM_INFO + 15, 6},
    {204, SED_PM_INFO + 23, 3}, {205, SED_PM_INFO + 28, 4}, {206, SED_PM_INFO + 34, 3},
    {207, SED_PM_INFO + 39, 4},
};

void copytext(char *out, int size, const char *text) {
  std::snprintf(out, size_t(size), "%s", text ? text : "");
}

// 1 when the candidate's macro, else its placement, carries "picksel_dis" above 0.
int selfiltered(const SedPickCand &c) {
  if (!c.node) return 0;
  int mac = sed_objmacro(c.node->object);
  // A macro value of 0 does not settle the matter: the placement's own rule is still asked below.
  if (mac >= 0 && sed_ruleint(SED_ROBJ_MACRO, mac, "picksel_dis", 0, 1) > 0) return 1;
  if (c.node->rule >= 0 && sed_ruleint(SED_ROBJ_FIG, c.node->rule, "picksel_dis", 0, 1) > 0)
    return 1;
  return 0;
}

// One wait of the chooser: 27 Escape, 13 Return, else the key code.
int choosekey() {
  for (;;) {
    vis_useiactmouse();  // a queued mouse interaction (with its key) may answer
    int r = vis_getinput();
    // Compared as a whole value before the single bits are tested. Among the bits the order
    // decides: a key wins over the rest, and 0x40 opens the popup and waits again, whatever else
    // was set.
    if (r == VIS_INPUT_CANCEL) return 27;
    if (r & VIS_INPUT_KEY) return vis_cmdin.lastkey;
    if (r & 0x40) {
      if (g_st.viewpopup) g_st.viewpopup();
      continue;
    }
    if (r & 0x20) return 27;
    if (r & 0x10) return 13;
  }
}

// Marks candidate c (node and segment) as selected; answers what to restore.
struct Marked {
  // The was fields hold the earlier group flags, nonzero if set, so unmark leaves alone what was
  // already in the group. seg stays -1 when no segment was marked.
  SedNode *node = nullptr;
  int wasnode = 0, seg = -1, wasseg = 0;
};
Marked mark(const SedPickCand &c) {
  Marked m;
  m.node = c.node;
  if (!m.node) return m;
  m.wasnode = m.node->flags & SED_NODE_GROUP;
  m.node->flags |= SED_NODE_GROUP;
  auto *l = static_cast<SedConLine *>(sed_objrec(m.node->object, SED_OBJ_CONLINE));
  if (l && c.seg >= 0 && c.seg < l->count) {
    m.seg = c.seg;
    m.wasseg = l->segs[c.seg].flags & SED_SEG_GROUP;
    l->segs[c.seg].flags |= SED_SEG_GROUP;
  }
  if (!m.wasnode) {
    // The highlight mask belongs to the shared view, so it is narrowed to the group flag for this
    // one draw and then put back.
    int keep = sed_view().hlmask;
    sed_view().hlmask = SED_NODE_GROUP;
    sed_drawnode(m.node, 2);
    sed_view().hlmask = keep;
  }
  return m;
}
void unmark(const Marked &m) {
  if (!m.node) return;
  // The order matters: the mode 1 draw needs the group flag still set, while the mode 2 draw at
  // the end comes after the node and segment flags are cleared.
  if (!m.wasnode) {
    int keep = sed_view().hlmask;
    sed_view().hlmask = SED_NODE_GROUP;
    sed_drawnode(m.node, 1);
    sed_view().hlmask = keep;
    m.node->flags &= static_cast<unsigned char>(~SED_NODE_GROUP);
  }
  // Looked up again and checked against the count, because input was handled between mark and
  // unmark.
  auto *l = static_cast<SedConLine *>(sed_objrec(m.node->object, SED_OBJ_CONLINE));
  if (l && m.seg >= 0 && m.seg < l->count && !m.wasseg)
    l->segs[m.seg].flags &= static_cast<unsigned char>(~SED_SEG_GROUP);
  if (!m.wasnode) sed_drawnode(m.node, 2);
}

}  // namespace

SedPickList &sed_picklist() { return g_list; }
SedPickState &sed_pickst() { return g_st; }

// Converts the tolerance by the zoom: a picktol of 8 at zoom 2 gives 4. A zoom of 0 or less leaves
// it undivided.
double sed_picktol() {
  double z = led_st().zoom;
  return z > 0 ? sed_st().picktol / z : sed_st().picktol;
}

int sed_pickmulti() { return sed_ipar(SED_IP_PICKMODE) == 1 ? 1 : 0; }

void sed_pickreset() {
  sed_pickfree();
  g_st = SedPickState{};
}

// Returns the index of a reset entry, or -1 without memory, in which case the list is unchanged.
// Entries are allocated ahead in steps of 10 and used again when count is set back.
int sed_pickadd() {
  SedPickList &l = g_list;
  if (l.count >= l.cap) {
    int cap = l.cap + 10;
    auto **a = new (std::nothrow) SedPickCand *[cap];
    if (!a) return -1;
    int made = l.cap;
    for (int i = 0; i < l.cap; i++) a[i] = l.cand[i];
    for (; made < cap; made++) {
      a[made] = new (std::nothrow) SedPickCand;
      if (!a[made]) break;
    }
    if (made < cap) {
      // Frees just the entries made in this call; those below l.cap still belong to the old array.
      for (int i = l.cap; i < made; i++) delete a[i];
      delete[] a;
      return -1;
    }
    // Only the pointer array is replaced. The candidates stay where they are, so a pointer to one
    // survives growth.
    delete[] l.cand;
    l.cand = a;
    l.cap = cap;
  }
  *l.cand[l.count] = SedPickCand{};
  l.cand[l.count]->x = sed_elem.hdr.ox;
  l.cand[l.count]->y = sed_elem.hdr.oy;
  return l.count++;
}

void sed_pickfree() {
  SedPickList &l = g_list;
  // Runs to cap, not count, since the entries beyond count are allocated too.
  for (int i = 0; i < l.cap; i++) delete l.cand[i];
  delete[] l.cand;
  l = SedPickList{};
}

int sed_pickknown(const SedNode *node, int tap) {
  for (int i = 0; i < g_list.count; i++) {
    const SedPickCand &c = *g_list.cand[i];
    // For bus tap picks the tap must match as well, so two taps on one node count as two
    // candidates.
    if (c.node == node && (g_st.type != SED_PK_BUSTAP || c.tap == tap)) return 1;
  }
  return 0;
}

const char *sed_polytypename(int type) {
  switch (type) {
    case 0: return sed_pickmsg(SED_PM_POLY0);
    case 1: return sed_pickmsg(SED_PM_POLY1);
    case 4: return sed_pickmsg(SED_PM_POLY4);
    case 5: return sed_pickmsg(SED_PM_POLY5);
    case 17: return sed_pickmsg(SED_PM_POLY17);
    default: return sed_pickmsg(SED_PM_POLYX);
  }
}

// Leaves out empty when there is no node or object data. The caller must pass a valid index and a
// size of at least 1.
int sed_pickdescribe(int i, char *out, int size) {
  const SedPickCand &c = *g_list.cand[i];
  out[0] = 0;
  if (!c.node) return 0;
  int objidx = c.node->object;
  SedObject *o = sed_obj(objidx);
  if (!o || !o->data) return 0;
  auto *mac = static_cast<const SedMacro *>(sed_objrec(sed_objmacro(objidx), SED_OBJ_MACRO));
  const char *macname = mac ? mac->name : "";
  char buf[SED_TEXTLEN + 1];
  switch (o->kind) {
    case SED_OBJ_PLACE:
      std::snprintf(out, size_t(size), sed_pickmsg(SED_PM_MARKER), macname);
      break;
    case SED_OBJ_NAMEDPLACE: {
      auto *p = static_cast<const SedNamedPlace *>(o->data);
      std::snprintf(out, size_t(size), sed_pickmsg(SED_PM_SYMBOL), p->name, macname);
      // Describing a named placement also overwrites information slots 1 and 2.
      sed_infoset(1, p->name);
      sed_infoset(2, macname);
      break;
    }
    case SED_OBJ_POLY: {
      auto *p = static_cast<const SedPoly *>(o->data);
      const char *name = sed_polytypename(p->type);
      if (p->type == SED_POLY_AREA && p->netarea) {
        const char *v =
            c.node->rule >= 0 ? sed_rulestr(SED_ROBJ_FIG, c.node->rule, "tag_netarea") : nullptr;
        if (v)
          std::snprintf(buf, sizeof buf, sed_pickmsg(SED_PM_NAMEVAL), sed_pickmsg(SED_PM_NETAREA),
                        v);
        else
          copytext(buf, sizeof buf, name);
      } else {
        copytext(buf, sizeof buf, name);
      }
      std::snprintf(out, size_t(size), "%s.", buf);
      break;
    }
    case SED_OBJ_TEXT: {
      auto *t = static_cast<const SedText *>(o->data);
      std::snprintf(out, size_t(size), sed_pickmsg((t->mode & 1) ? SED_PM_COMMENT : SED_PM_TEXT),
                    t->text);
      break;
    }
    case SED_OBJ_CONLINE: {
      // Must come before the connection text: a tap candidate carries the connection line as its
      // node's object.
      if (c.tap >= 0) {
        auto *b = static_cast<const SedBusTap *>(sed_objrec(c.tap, SED_OBJ_BUSTAP));
        std::snprintf(out, size_t(size), sed_pickmsg(SED_PM_BUSTAP), b ? b->name : "");
        break;
      }
      auto *l = static_cast<const SedConLine *>(o->data);
      bool bus = c.seg >= 0 && c.seg < l->count && l->segs[c.seg].bus;
      const SedNet *n = c.netitem >= 0 ? sed_netrec(c.netitem) : nullptr;
      sed_netnames(buf, sizeof buf, "%s", n ? n->number : -1, 0);
      std::snprintf(out, size_t(size), sed_pickmsg(bus ? SED_PM_BUSCON : SED_PM_CON), buf);
      break;
    }
    default: break;
  }
  return 0;
}

// Asks the user only if nothing else decides: an empty list gives -1, a single candidate is taken
// even if its rule filters it, then the preferred node, then a sole unfiltered candidate.
int sed_pickchoose() {
  SedPickList &l = g_list;
  if (l.count <= 0) return -1;
  if (l.count == 1) return 0;
  if (g_st.prefnode)
    for (int i = 0; i < l.count; i++)
      if (l.cand[i]->node == g_st.prefnode &&
          (g_st.prefseg == -1 || g_st.prefseg == l.cand[i]->seg))
        return i;
  int free = -1, nfree = 0;
  for (int i = 0; i < l.count; i++) {
    l.cand[i]->filtered = selfiltered(*l.cand[i]);
    if (!l.cand[i]->filtered) free = i, ++nfree;
  }
  // With three candidates of which two are filtered, the third is returned unasked. If all are
  // filtered, nfree is 0 and all are offered.
  if (nfree == 1) return free;
  // Unfiltered entries come first, nearer ones before farther, and ties keep their pick order.
  // Distances 5, 1 (filtered) and 3 end up as 3, 5, 1. Indices taken before this sort no longer
  // fit.
  std::stable_sort(l.cand, l.cand + l.count, [](const SedPickCand *a, const SedPickCand *b) {
    if (a->filtered != b->filtered) return a->filtered < b->filtered;
    return a->dist < b->dist;
  });
  double px = vis_pointer.x, py = vis_pointer.y;
  int i = 0, result = -1;
  for (;;) {
    char desc[SED_TEXTLEN + 1], text[2 * SED_TEXTLEN + 80];
    if (sed_pickdescribe(i, desc, sizeof desc) != 0) return -1;
    std::snprintf(text, sizeof text, sed_pickmsg(SED_PM_CHOOSE), i + 1, l.count, desc);
    vis_statmsg(text);
    Marked m = mark(*l.cand[i]);
    int key = choosekey();
    unmark(m);
    // A negative step gives up, a positive one takes the current candidate, and 0 continues with
    // the i that the call may have changed.
    int step = led_choosestep(key, &i, l.count);
    if (step < 0) break;
    if (step > 0) {
      result = i;
      break;
    }
  }
  vis_pointer.x = px, vis_pointer.y = py;
  vis_setmousepos(px, py);
  sed_drawgrid();
  return result;
}

void sed_infoclear() {
  for (auto &s : g_st.slots) s[0] = 0;
  g_st.status = 0;
}

void sed_infoset(int slot, const char *text) {
  // Slots count from 1 here but from 0 in the array; other numbers are ignored.
  if (slot < 1 || slot > 9) return;
  copytext(g_st.slots[slot - 1], sizeof g_st.slots[0], text);
}

void sed_infomenu(int menu) {
  for (const InfoMenu &m : kInfo) {
    if (m.menu != menu) continue;
    char line[SED_INFOSLOTMAX + LA_TEXTSIZE + 1];
    static const int kStatus[] = {0, SED_PM_FIXED, SED_PM_ANCHORED, SED_PM_FIXANCH};
    // 1 is fixed, 2 anchored, 3 both; any other value selects the header without status.
    int st = g_st.status;
    if (st >= 1 && st <= 3)
      std::snprintf(line, sizeof line, sed_pickmsg(m.first), sed_pickmsg(kStatus[st]));
    else
      copytext(line, sizeof line, sed_pickmsg(m.first + 1));
    vis_setmenutext(menu, 0, line);
    for (int k = 0; k < m.lines; k++) {
      // For menu 202 the formats at offsets 13 and 14 take slots 1 and 2 and go to menu items 2
      // and 3. Item 0 is the header, and item 1 is left as it is.
      std::snprintf(line, sizeof line, sed_pickmsg(m.first + 2 + k), g_st.slots[k]);
      vis_setmenutext(menu, 2 + k, line);
    }
  }
}

void sed_picksetpref(SedNode *node, int seg) {
  g_st.prefnode = node;
  // Without a node the segment is reset too, so no stale segment number remains.
  g_st.prefseg = node ? seg : -1;
}
