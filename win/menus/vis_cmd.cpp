// Command history of the command loop.
#include "vis_cmd.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_menulabel.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_svc.h"

// Keeps the commands that were run, replays them for the repeat button, and turns command ids back
// into menu texts for the history query and the window title. New entries go in at the end of
// vis_cmdhist, where cur and wrap select what a repeat runs, and vis_menus.histprog carries the
// index of the repeated entry to vis_takemenuprog. A queued pick is decoded into a row or id, with
// its key and buttons left in vis_cmdin, which the title code reads later.
VisCmdHist vis_cmdhist;
VisCmdInput vis_cmdin;
VisCmdTitle vis_cmdtitle;

namespace {

// Copies src into dst (texts, id and flag); -1 when a text could not be copied.
int copyrec(VisHistRec *dst, const VisHistRec &src) {
  return vis_histrecset(dst, src.id, src.tree, src.keytext, src.calltext);
}

// Makes room for one more entry at the end, dropping the oldest when the history is full.
VisHistRec *appendslot() {
  VisCmdHist &h = vis_cmdhist;
  if (h.count == VIS_HISTMAX) {
    vis_histrecfree(&h.ent[0]);
    for (int i = 1; i < VIS_HISTMAX; ++i) h.ent[i - 1] = h.ent[i];
    // Slots 48 and 49 hold the same entry after the shift; blanking the last one keeps its texts
    // from belonging to both.
    h.ent[VIS_HISTMAX - 1] = VisHistRec{};
    h.count = VIS_HISTMAX - 1;
    // histprog is an index, so it moves down with its entry; if it named the dropped entry 0 it
    // becomes -1, meaning none.
    if (vis_menus.histprog >= 0) --vis_menus.histprog;
  }
  return &h.ent[h.count++];
}

}  // namespace

void vis_cmdhistreset() {
  VisCmdHist &h = vis_cmdhist;
  for (auto &e : h.ent) vis_histrecfree(&e);
  for (auto &e : h.save) vis_histrecfree(&e);
  // recordoff is not touched, so a recording switch-off outlasts the reset.
  h.count = h.saved = h.browse = h.waiting = 0;
  h.cur = h.wrap = -1;
  vis_menus.histprog = -1;
}

int vis_cmdhistadd(int id, int tree, const char *keytext, const char *calltext) {
  VisCmdHist &h = vis_cmdhist;
  VisHistRec *r = appendslot();
  // Set before the texts are copied, so the new entry is the current one even when the copy fails
  // and -1 is returned.
  h.cur = h.wrap = h.count - 1;
  if (vis_histrecset(r, id, tree, keytext, calltext) < 0) return -1;
  vis_settitle(0);
  return 0;
}

int vis_storecmdbuf(const char *keytext, const char *calltext) {
  return vis_cmdhistadd(VIS_CMD_PROGRAM, 0, keytext, calltext);
}

int vis_cmdrepeat(int *tree) {
  VisCmdHist &h = vis_cmdhist;
  if (tree) *tree = 0;
  // Once browsing has started, nothing is repeated until a step of -1 or 1 clears browse.
  if (h.count == 0 || h.browse || h.cur < 0) return VIS_CMD_NOREPEAT;
  const VisHistRec &e = h.ent[h.cur];
  if (tree) *tree = e.tree;
  vis_menus.histprog = h.cur;
  // Repeats cycle from wrap to the newest entry: with count 5 and wrap 3 they run entries 3, 4, 3,
  // 4. After vis_cmdhistadd wrap is the newest, so the same command repeats.
  h.cur = h.cur >= h.count - 1 ? h.wrap : h.cur + 1;
  return e.id;
}

const char *vis_takemenuprog() {
  int i = vis_menus.histprog;
  // Cleared on reading, so a second call without another repeat gives null.
  vis_menus.histprog = -1;
  if (i < 0 || i >= vis_cmdhist.count) return nullptr;
  return vis_cmdhist.ent[i].keytext;
}

int vis_cmdhistbrowse(int op) {
  VisCmdHist &h = vis_cmdhist;
  if (!h.waiting) return 0;
  int rc = 0;
  if (op == -1 || op == 1) {
    if (h.count) {
      int p = h.cur + op;
      if (p < 0) p = 0;
      if (p > h.count - 1) p = h.count - 1;
      // wrap follows cur, so the repeat cycle now begins at the entry stepped to.
      h.cur = h.wrap = p;
    }
    h.browse = 0;
  } else if (op == 2) {
    // The previously saved texts are released first, since the copies below reuse the same slots.
    for (int i = 0; i < h.saved; ++i) vis_histrecfree(&h.save[i]);
    h.saved = 0;
    for (int i = h.wrap < 0 ? 0 : h.wrap; i < h.count && rc == 0; ++i)
      rc = copyrec(&h.save[h.saved++], h.ent[i]);
  } else if (op == 3) {
    // Behind the newest; a full history drops its oldest entries so that it ends with them.
    for (int i = 0; i < h.saved && rc == 0; ++i) rc = copyrec(appendslot(), h.save[i]);
    // The repeat then replays the saved sequence from its start: 48 entries plus 4 saved drop the
    // two oldest, leaving count 50 and cur 46.
    if (h.saved) h.cur = h.wrap = h.count - h.saved;
  } else {
    h.browse = 1;
    h.cur = h.wrap = h.count - 1;
  }
  if (rc < 0) vis_outofmem = 1;
  vis_settitle(0);
  return rc;
}

int vis_pickentry(int id, VisMenu **menu) {
  *menu = nullptr;
  for (auto &m : vis_menus.menus) {
    if (m->current < 0 || !(m->type == 1 || (m->type >= 100 && m->type <= 147))) continue;
    for (size_t i = 0; i < m->entries.size(); ++i) {
      int e = m->entries[i]->id;
      // An entry may carry the id mirrored as -100 - id: command 205 also matches an entry with id
      // -305, which vis_cmdpickid turns back into 205.
      if (e == id || (id >= 100 && e == -100 - id)) {
        *menu = m.get();
        return int(i);
      }
    }
  }
  return -1;
}

std::string vis_pickdisplay(int id, int cut) {
  const std::string &sub = vis_pickpath.display;
  VisMenu *menu;
  int i = vis_pickentry(id, &menu);
  if (i < 0) return sub;
  char label[201], mtitle[201] = "";
  vis_plainlabel(menu->entries[size_t(i)]->text(), label, 200);
  // For the main bar mtitle stays empty, so the result starts with " -> ".
  if (menu->type != 1) vis_mainentrylabel(menu->slot, mtitle, 200);
  return sub.empty() ? vis_format("%.*s -> %.*s", cut, mtitle, cut, label)
                     : vis_format("%.*s -> %.*s %s", cut, mtitle, cut, label, sub.c_str());
}

int vis_getcmdbuf(int n, int *id, char *keytext, char *text) {
  VisCmdHist &h = vis_cmdhist;
  if (n < 0) {
    const VisMsgLine &m = vis_msgline;
    // n = -1 asks for the newest message (k = 0), n = -2 for the one before it.
    int k = -1 - n;
    if (k >= m.count || m.newest < 0) return -1;
    // Adding VIS_MSGHIST keeps the ring index from going negative: newest 0 with k = 1 reads the
    // last slot.
    if (text) std::snprintf(text, 201, "%s", m.hist[(m.newest - k + VIS_MSGHIST) % VIS_MSGHIST]);
    return 0;
  }
  if (n >= h.count) return -1;
  const VisHistRec &e = h.ent[h.count - 1 - n];
  if (e.id == VIS_CMD_PROGRAM) {
    if (id) *id = e.id;
    if (keytext) std::snprintf(keytext, 201, "%s", e.keytext ? e.keytext : "");
    if (text) std::snprintf(text, 201, "%s", e.calltext ? e.calltext : "");
    return 0;
  }
  // Has to run before the lines below, because it fills the cascade and display texts of
  // vis_pickpath that they read.
  int top = vis_menupath(nullptr, 2, e.id);
  if (id) *id = top;
  if (keytext) std::snprintf(keytext, 201, "%s", vis_pickpath.cascade.c_str());
  if (text) std::snprintf(text, 201, "%s", vis_pickdisplay(top, 40).c_str());
  return 0;
}

int vis_cmdpickid(int v) { return v < -99 ? -100 - v : v; }

int vis_listiact(int flags, const VisMenu *menu, int first, int last, int current, int byid,
                 int base, const VisMenu *second, int secondbase) {
  VisCmdInput &in = vis_cmdin;
  if (flags & 1) {
    int kind, key;
    // Only looks at the head of the queue; a mouse interaction without a key stays queued and the
    // menu pick is tried next.
    if (vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, &key, nullptr) == 0 &&
        kind == VIS_IACT_MOUSE && key) {
      VisIact *ia = vis_popiact(VIS_IACT_MOUSE);
      if (ia) {
        in.lastkey = ia->key;
        vis_freeiact(ia);
        return 0;
      }
    }
  }
  VisIact *ia = vis_popiact(VIS_IACT_MENU);
  if (!ia) return -1;
  // Bits 4 to 6 of the state hold the buttons, so state 0x10 gives 1, the left button.
  int stored = (ia->state >> 4) & 7;
  if ((flags & 1) || stored) {
    in.buttons = stored;
    in.lastkey = stored ? -1 : ia->key;
  } else {
    // When keys are not wanted and no button was stored, the pick counts as a left click.
    in.buttons = 1;
    in.lastkey = -1;
  }
  vis_svc.posted = -1;
  // Read out before the interaction is freed.
  int value = ia->value;
  vis_freeiact(ia);
  int fallback = current < 0 ? first : current;
  int row = value, result = value;
  if (byid) {
    // Returns the row of the entry whose id is value, directly or in its mirrored -100 form, or -1
    // if the menu is null or lacks it.
    auto rowof = [value](const VisMenu *m, int rowbase) {
      if (m)
        for (auto &e : m->entries)
          if (e->id == value || (value >= 100 && e->id == -100 - value)) return rowbase + e->number;
      return -1;
    };
    row = rowof(menu, base);
    if (row < 0) row = rowof(second, secondbase);
    if (row < 0) row = result = fallback;
  }
  // With byid a known id is still returned when its row lies outside the range; only the marked
  // row falls back.
  if (row < first || row > last) {
    row = fallback;
    if (!byid) result = fallback;
  }
  // The picked row carries the current-row mark (side list of the classic frame style).
  if (vis_side.markrow >= 0) vis_listmark(vis_side.markrow, VIS_MARKCURRENT);
  vis_listmark(row, VIS_MARKCURRENT);
  return result;
}

int vis_subpath(int id, std::string *path) {
  path->clear();
  if (id < VIS_SUBIDBASE || size_t(id - VIS_SUBIDBASE) >= vis_menus.subtable.size()) return id;
  const VisMenuEntry *e = vis_menus.subtable[size_t(id - VIS_SUBIDBASE)];
  if (!e) return id;
  // Collected from the picked entry upwards and written out in reverse, so the path reads from the
  // top down. The top-level entry has no parent and stays out of the path; its id is the result.
  std::vector<const VisMenuEntry *> chain;
  for (; e->parent; e = e->parent) chain.push_back(e);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    char label[201];
    vis_plainlabel((*it)->text(), label, 200);
    std::string piece = std::string(" -> ") + label;
    // Stops at the first level that would not fit, so the path never skips a level; the returned
    // id is unaffected.
    if (path->size() + piece.size() >= 120) break;
    *path += piece;
  }
  return e->id;
}

void vis_settitle(int mode) {
  VisCmdTitle &t = vis_cmdtitle;
  const VisCmdHist &h = vis_cmdhist;
  const VisCmdInput &in = vis_cmdin;
  // The cases below go in order of priority: a key in mode 0 comes before the history entry, and a
  // posted input is considered only when there is a usable entry.
  t.changed = 1;
  const char *prog = t.progtitle ? t.progtitle : "";
  const char *file = t.filename && *t.filename ? t.filename : nullptr;
  std::string plain = file ? vis_format("%-.40s %s", prog, file) : vis_format("%-.40s", prog);
  const char *side = (vis_frameform.style & 2) ? "LM:" : "RM:";
  bool classic = vis_getframestyle() == 1;
  // Null for an empty history, a position out of range or an entry with a negative id; the title
  // then falls back to the plain form unless a key is shown.
  const VisHistRec *cur =
      h.cur >= 0 && h.cur < h.count && h.ent[h.cur].id >= 0 ? &h.ent[h.cur] : nullptr;
  if (classic && mode == 1) {
    t.text = plain;
  } else if (mode == 0 && in.lastkey != -1) {
    if (in.lastkey & 0x4000) {
      t.text =
          file ? vis_format("%-.40s - [OPK] %s", prog, file) : vis_format("%-.40s - [OPK]", prog);
    } else {
      // The key's name is the part behind the tab in the menu text; without a tab the brackets
      // stay empty.
      const char *k = std::strchr(vis_menukeytext("", in.lastkey), '\t');
      t.text = vis_format("%-.40s - [%s]", prog, k ? k + 1 : "");
    }
  } else if (!cur) {
    t.text = plain;
  } else if (mode == 0 && vis_svc.posted != -1) {
    t.text = cur->id == VIS_CMD_PROGRAM
                 ? vis_format("%-.40s - %s%s", prog, side, cur->calltext ? cur->calltext : "")
                 : plain;
  } else if (cur->id == VIS_CMD_PROGRAM) {
    if (!cur->calltext)
      t.text = plain;
    else
      t.text = mode == 1 ? vis_format("%-.40s - %s%s", prog, side, cur->calltext)
                         : vis_format("%-.40s - [%s]", prog, cur->calltext);
  } else {
    std::string sub;
    int top = vis_subpath(cur->id, &sub);
    VisMenu *menu = nullptr;
    const char *etext = vis_findmenucmd(top, &menu);
    // A selection-menu pick is reported as (type - 99) * 100 + e; in the menu-bar frame style
    // the entry carries its menu item identifier -100 minus that.
    if (!menu && top >= 100 && !classic) etext = vis_findmenucmd(-100 - top, &menu);
    if (!menu) {
      t.text = plain;
    } else {
      char label[201], mtitle[201] = "";
      vis_plainlabel(etext, label, 200);
      if (menu->type != 1) vis_mainentrylabel(menu->slot, mtitle, 200);
      // With program title Plot, menu File and entry Open, mode 1 gives "Plot - RM:File -> Open"
      // and mode 0 "Plot - [File -> Open]"; a main-bar entry has no menu title and shows its label
      // alone.
      if (*mtitle)
        t.text = mode == 1
                     ? vis_format("%-.40s - %s%s -> %s%s", prog, side, mtitle, label, sub.c_str())
                     : vis_format("%-.40s - [%s -> %s%s]", prog, mtitle, label, sub.c_str());
      else
        t.text = mode == 1 ? vis_format("%-.40s - %s%s", prog, side, label)
                           : vis_format("%-.40s - [%s]", prog, label);
    }
  }
}
