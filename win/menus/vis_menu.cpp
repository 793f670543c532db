// Menu records and definitions.
#include "vis_menu.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vis_cmd.h"
#include "vis_frame.h"
#include "vis_menudisp.h"

// Builds the menus as records sorted by number, each owning sorted entries that can nest
// sub-entries, and later finds or changes them by menu and entry number or by id. A definition
// runs vis_menudefbegin, then vis_defmenu or vis_defselmenu, then the calls that add entries, then
// vis_endmainmenu; starting a menu completes the one before it. The steps share vis_menus: once
// its error flag is set, further definition calls fail and vis_endmainmenu discards the menus.
VisMenuState vis_menus;

namespace {

char *dupstr(const char *s) {
  if (!s) return nullptr;
  size_t n = std::strlen(s) + 1;
  char *d = static_cast<char *>(std::malloc(n));
  if (d) std::memcpy(d, s, n);
  return d;
}

// Frees the text only if the entry owns it, then clears the flags, so a second call or the
// destructor cannot free it again.
void dropowned(VisMenuEntry *e) {
  if (e->owned) std::free(e->heap);
  e->heap = nullptr;
  e->owned = 0;
  e->hastext = 0;
}

// Binary search over records sorted by number: index or -1, *insert the insertion index.
template <class T>
int findnum(const std::vector<std::unique_ptr<T>> &v, int number, int *insert) {
  // With numbers 10, 20, 30, looking for 20 gives 1; looking for 25 gives -1 with *insert 2, the
  // place that keeps the vector sorted. The search relies on that order.
  auto it = std::lower_bound(v.begin(), v.end(), number,
                             [](const std::unique_ptr<T> &r, int n) { return r->number < n; });
  int at = int(it - v.begin());
  if (insert) *insert = at;
  return it != v.end() && (*it)->number == number ? at : -1;
}

// Removes a sub-entry tree from the sub-entry table (its slots become null).
void untable(VisMenuEntry *e) {
  // Slots are set to null, not erased, because a sub-entry's id is VIS_SUBIDBASE plus its slot
  // index; erasing one would shift the ids of those after it.
  for (auto &s : e->subs) {
    untable(s.get());
    if (s->id >= VIS_SUBIDBASE && size_t(s->id - VIS_SUBIDBASE) < vis_menus.subtable.size())
      vis_menus.subtable[size_t(s->id - VIS_SUBIDBASE)] = nullptr;
  }
}

int isselmenu(int type) { return type >= 100 && type <= 147; }

}  // namespace

VisMenuEntry::~VisMenuEntry() {
  if (owned) std::free(heap);
}

// Entries of selection menus (types 100 to 147) get ids in blocks of 100 per type. Type 101, entry
// 5 gives (101 - 99) * 100 + 5 = 205 in frame style 1 and -100 - 205 = -305 otherwise. Other types
// use the entry number itself.
int vis_menucmdid(int type, int e) {
  if (!isselmenu(type)) return e;
  int classic = (type - 99) * 100 + e;
  return vis_getframestyle() == 1 ? classic : -100 - classic;
}

int vis_menudefbegin(int keep) {
  VisMenuState &m = vis_menus;
  m.error = 0;
  m.open = 1;
  m.keep = keep != 0;
  // With keep, the level counters survive, so sub-entries added next still attach below the last
  // top-level entry.
  if (!m.keep) {
    m.level = 0;
    m.levelnum[0] = 0;
  }
  return keep;
}

VisMenu *vis_findmenu(int number, int *insert) {
  int at = findnum(vis_menus.menus, number, insert);
  return at < 0 ? nullptr : vis_menus.menus[size_t(at)].get();
}

int vis_findmenuentry(const VisMenu *menu, int number, int *insert) {
  return menu ? findnum(menu->entries, number, insert) : -1;
}

int vis_findsubentry(const VisMenuEntry *parent, int number, int *insert) {
  return parent ? findnum(parent->subs, number, insert) : -1;
}

VisMenu *vis_menurec(int number, int type, int slot, int keep) {
  int at;
  VisMenu *menu = vis_findmenu(number, &at);
  try {
    if (!menu) {
      auto rec = std::make_unique<VisMenu>();
      rec->number = number;
      rec->change = 1;
      menu = rec.get();
      vis_menus.menus.insert(vis_menus.menus.begin() + at, std::move(rec));
    } else if (!keep) {
      // The table holds plain pointers to the sub-entries, so they must leave it before clear()
      // destroys them.
      for (auto &e : menu->entries) untable(e.get());
      menu->entries.clear();
      menu->change = 1;
    }
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  menu->type = type;
  menu->slot = slot;
  // -1 marks the menu as not completed; vis_menudefend puts in the real values, and until then
  // vis_findmenucmd skips the menu.
  menu->current = -1;
  menu->highest = -1;
  menu->lastpick = -1;
  menu->redraw = 0;
  return menu;
}

// Text of up to VIS_MENUTEXTINLINE characters goes into the record, longer text into an owned heap
// copy. The old text is released first, so text must not point into this entry. Null text succeeds
// and leaves the entry without text; a failed copy leaves it so too, but returns -1.
int vis_menuentrytext(VisMenuEntry *entry, const char *text) {
  if (!entry) return -1;
  dropowned(entry);
  if (!text) return 0;
  size_t n = std::strlen(text);
  if (n <= VIS_MENUTEXTINLINE) {
    std::memcpy(entry->inl, text, n + 1);
  } else {
    entry->heap = dupstr(text);
    if (!entry->heap) return -1;
    entry->owned = 1;
  }
  entry->hastext = 1;
  return 0;
}

VisMenuEntry *vis_menuentryadd(VisMenu *menu, int number, int id, unsigned mask, int textline,
                               int changed, const char *text) {
  if (!menu) return nullptr;
  int at;
  int idx = vis_findmenuentry(menu, number, &at);
  VisMenuEntry *e;
  // A number already in use reuses its record, so the entry keeps its sub-entries and only its own
  // values are replaced.
  if (idx >= 0) {
    e = menu->entries[size_t(idx)].get();
    dropowned(e);
  } else {
    try {
      auto rec = std::make_unique<VisMenuEntry>();
      e = rec.get();
      menu->entries.insert(menu->entries.begin() + at, std::move(rec));
    } catch (const std::bad_alloc &) {
      return nullptr;
    }
    e->number = number;
  }
  e->id = id;
  e->key = -1;
  e->mask = mask;
  e->textline = textline;
  e->changed = changed;
  menu->change = menu->type == 1 || isselmenu(menu->type) ? 1 : 2;
  if (vis_menuentrytext(e, text) < 0) return nullptr;
  return e;
}

VisMenuEntry *vis_subentryadd(VisMenuEntry *parent, int number, unsigned mask, int keep,
                              const char *text) {
  if (!parent) return nullptr;
  VisMenuEntry *e = nullptr;
  // In a kept definition, a sub-entry with the same text, ignoring case, is reused with its number
  // and id instead of being added twice. If several match, the last one is taken.
  if (keep && text) {
    for (auto &s : parent->subs)
      if (s->text() && strcasecmp(s->text(), text) == 0) e = s.get();
  }
  if (!e) {
    int at;
    int idx = vis_findsubentry(parent, number, &at);
    if (idx >= 0) {
      e = parent->subs[size_t(idx)].get();
    } else {
      // The limit counts slots, including those untable has set to null, since slots are not
      // reused.
      if (vis_menus.subtable.size() >= VIS_MAXSUBENTRIES) return nullptr;
      try {
        auto rec = std::make_unique<VisMenuEntry>();
        e = rec.get();
        // The slot is taken before the parent gets the record, so a failed insert has to take it
        // back; otherwise the table would point to a destroyed entry.
        vis_menus.subtable.push_back(e);
        try {
          parent->subs.insert(parent->subs.begin() + at, std::move(rec));
        } catch (const std::bad_alloc &) {
          vis_menus.subtable.pop_back();
          return nullptr;
        }
      } catch (const std::bad_alloc &) {
        return nullptr;
      }
      e->number = number;
      // The new entry sits in the last slot: with three slots in the table its id is VIS_SUBIDBASE
      // + 2.
      e->id = VIS_SUBIDBASE + int(vis_menus.subtable.size()) - 1;
    }
  }
  dropowned(e);
  e->mask = mask;
  e->key = -1;
  e->textline = 0;
  e->changed = keep;
  e->parent = parent;
  if (vis_menuentrytext(e, text) < 0) return nullptr;
  return e;
}

void vis_menudefend() {
  VisMenuState &m = vis_menus;
  if (m.defining && !m.error) {
    VisMenu *menu = m.defining;
    // Entries are sorted, so the last one has the highest number: entries 0, 4 and 9 give 9, an
    // empty menu gives -1.
    int hi = menu->entries.empty() ? -1 : menu->entries.back()->number;
    if (m.keep && hi != menu->highest) menu->redraw = 1;
    menu->current = hi;
    menu->highest = hi;
  }
  m.defining = nullptr;
}

int vis_endmainmenu() {
  VisMenuState &m = vis_menus;
  vis_menudefend();
  m.open = 0;
  if (m.error) {
    // One failed step drops all menus, including those completed earlier, and leaves no main menu.
    m.menus.clear();
    m.subtable.clear();
    m.mainmenu = -1;
    return -1;
  }
  // Menus are visited in number order and later matches overwrite earlier ones, so the non-empty
  // type 1 menu with the highest number becomes the main menu.
  for (auto &menu : m.menus)
    if (menu->type == 1 && menu->current >= 0) m.mainmenu = menu->number;
  return vis_menulayout(m.keep);
}

// A key's position in classkeys is its bit, so the third distinct key gets 1 << 2 = 4 and keeps it
// until vis_menureset. After 31 distinct keys, new ones are not stored and get VIS_ALWAYSBIT.
unsigned vis_getclassbit(int key) {
  auto &keys = vis_menus.classkeys;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return 1u << i;
  if (keys.size() >= 31) return VIS_ALWAYSBIT;
  keys.push_back(key);
  return 1u << (keys.size() - 1);
}

namespace {

VisMenuEntry *findentry(int menu, int entry, VisMenu **owner = nullptr) {
  VisMenu *m = vis_findmenu(menu);
  // The owner is reported even when the entry is missing, and is null when the menu is.
  if (owner) *owner = m;
  int idx = vis_findmenuentry(m, entry);
  return idx < 0 ? nullptr : m->entries[size_t(idx)].get();
}

}  // namespace

int vis_setmenutext(int menu, int entry, const char *text) {
  VisMenu *m;
  VisMenuEntry *e = findentry(menu, entry, &m);
  // Only entries with textline set, such as those from vis_menuaddsep, can change their text here.
  // Others, and unknown entries, are left alone and still return 0.
  if (!e || !e->textline) return 0;
  e->changed = 1;
  m->change = 2;
  return vis_menuentrytext(e, text) < 0 ? -1 : 0;
}

VisMenu *vis_setmenucur(int menu, int line) {
  VisMenu *m = vis_findmenu(menu);
  if (m && m->type == 3 && line >= 1 && line <= m->highest + 1) {
    m->current = line - 1;
    m->redraw = 1;
  }
  return m;
}

void vis_setmenuitem(int menu, int entry, int id, unsigned mask) {
  VisMenuEntry *e = findentry(menu, entry);
  if (!e || id < 0) return;
  e->id = id;
  e->key = -1;
  e->mask = mask;
}

void vis_setmenuid(int menu, int entry, int id) { vis_setmenuitem(menu, entry, id, VIS_ALWAYSBIT); }

VisMenu *vis_setmenudefault(int menu, int id) {
  VisMenu *m = vis_findmenu(menu);
  // -1 is accepted and clears the default pick; lower ids are ignored.
  if (m && id >= -1) m->lastpick = id;
  return m;
}

const char *vis_getmenutext(int menu, int entry) {
  VisMenuEntry *e = findentry(menu, entry);
  return e ? e->text() : nullptr;
}

unsigned vis_getmenubits(int menu, int entry) {
  VisMenuEntry *e = findentry(menu, entry);
  return e ? e->mask : 0;
}

void vis_menuclrall() {
  auto &v = vis_menus.menus;
  // Menus of other types, such as the type 3 list, stay. Emptying the sub-entry table makes the
  // next sub-entry id start at VIS_SUBIDBASE again.
  v.erase(std::remove_if(
              v.begin(), v.end(),
              [](const std::unique_ptr<VisMenu> &m) { return m->type == 1 || isselmenu(m->type); }),
          v.end());
  vis_menus.subtable.clear();
  vis_menus.subtable.shrink_to_fit();
}

void vis_menureset() {
  VisMenuState &m = vis_menus;
  m.open = m.error = m.keep = 0;
  m.defining = nullptr;
  m.menus.clear();
  m.subtable.clear();
  m.classkeys.clear();
  m.enablemask = VIS_ALWAYSBIT;
  m.maskchanged = 0;
  m.mainmenu = -1;
  m.level = 0;
  std::fill(std::begin(m.levelnum), std::end(m.levelnum), 0);
  vis_cmdhistreset();  // the command history refers to the menus' entries
}

// Searches top-level entries only, so the id of a sub-entry is not found. A null result can also
// mean an entry without text; *menu tells the two apart, being null only when nothing matched.
const char *vis_findmenucmd(int id, VisMenu **menu) {
  for (auto &m : vis_menus.menus) {
    if (m->current < 0 || !(m->type == 1 || isselmenu(m->type))) continue;
    for (auto &e : m->entries)
      if (e->id == id) {
        if (menu) *menu = m.get();
        return e->text();
      }
  }
  if (menu) *menu = nullptr;
  return nullptr;
}

void vis_histrecfree(VisHistRec *rec) {
  std::free(rec->keytext);
  std::free(rec->calltext);
  rec->keytext = rec->calltext = nullptr;
}

int vis_histrecset(VisHistRec *rec, int id, int tree, const char *keytext, const char *calltext) {
  // The old texts are freed before the new ones are copied, so the arguments must not be the
  // record's own strings.
  vis_histrecfree(rec);
  rec->id = id;
  rec->tree = tree;
  rec->keytext = dupstr(keytext);
  rec->calltext = dupstr(calltext);
  // A null copy is a failure only when a text was given; null texts are valid and stay null.
  if ((keytext && !rec->keytext) || (calltext && !rec->calltext)) return -1;
  return 0;
}

// While nonzero, vis_menuadd turns down sub-entries without setting the error flag, so the rest of
// the menu can still be defined.
int vis_menucascadeoff = 0;

namespace {

int phaseok() { return vis_menus.open && !vis_menus.error; }

VisMenu *startmenu(int number, int type, int slot, int update) {
  VisMenuState &m = vis_menus;
  // This must come before defining is replaced, because it works on the menu defining points to.
  vis_menudefend();  // the menu defined before is complete
  VisMenu *menu = nullptr;
  if (update) {
    // An update keeps the type of the existing menu; if the number is unknown, menu stays null and
    // the whole definition fails.
    menu = vis_findmenu(number);
    if (menu) type = menu->type;
  }
  if (!update || menu) menu = vis_menurec(number, type, slot, update);
  if (!menu) {
    m.error = 1;
    m.defining = nullptr;
    return nullptr;
  }
  m.defining = menu;
  m.deftype = type;
  return menu;
}

}  // namespace

VisMenu *vis_defmenu(int number, int type) {
  if (!phaseok() || number < 0 || type < -1 || type > 3) {
    if (vis_menus.open) vis_menus.error = 1;
    return nullptr;
  }
  // Type -1 asks for an update of an existing menu, which keeps its entries.
  return startmenu(number, type, -1, type == -1);
}

VisMenu *vis_defselmenu(int number, int type, int index) {
  if (number < 0 || !isselmenu(type) || !phaseok()) return nullptr;
  // An index outside 0 .. VIS_MENUSLOTS - 1 is not an error; the menu just gets slot -1.
  return startmenu(number, type, index >= 0 && index < VIS_MENUSLOTS ? index : -1, 0);
}

VisMenuEntry *vis_menuaddsep(int entry) {
  VisMenuState &m = vis_menus;
  if (!phaseok() || !m.defining) return nullptr;
  if (m.defining->type != 0 && m.defining->type != 3) return nullptr;
  // The entry starts without text, but its textline of 1 lets vis_setmenutext fill it later.
  VisMenuEntry *e = vis_menuentryadd(m.defining, entry, entry, VIS_ALWAYSBIT, 1, 0, nullptr);
  if (!e) m.error = 1;
  return e;
}

int led_menulist() {
  if (!vis_defmenu(VIS_MENU_LIST, 3)) return -1;
  int r = 0;
  for (int i = 0; r == 0 && i < VIS_LISTLINES; ++i)
    if (!vis_menuaddsep(i)) r = -1;
  vis_menudefend();
  return r;
}

VisMenuEntry *vis_menuaddalways(int entry, const char *text) {
  return vis_menuadd(entry, text, VIS_ALWAYSBIT);
}

VisMenuEntry *vis_menuadd(int number, const char *text, unsigned mask) {
  VisMenuState &m = vis_menus;
  if (!phaseok() || !m.defining || !text) return nullptr;
  VisMenu *menu = m.defining;
  int depth = 0;
  while (text[depth] == '?') ++depth;
  if (depth && vis_menucascadeoff) return nullptr;
  VisMenuEntry *e = nullptr;
  if (depth == 0) {
    e = vis_menuentryadd(menu, number, vis_menucmdid(menu->type, number), mask, 0, 0, text);
    if (e) {
      m.levelnum[0] = number;
      m.level = 0;
      // A new top-level entry restarts the numbering of its sub-entries at 0.
      for (int l = 1; l <= VIS_MENULEVELS; ++l) m.levelnum[l] = 0;
    }
  } else {
    if (depth > VIS_MENULEVELS) return nullptr;
    // The parent: the last top-level entry, then the last sub-entry added at each level above.
    int idx = vis_findmenuentry(menu, m.levelnum[0]);
    if (idx < 0) return nullptr;
    VisMenuEntry *parent = menu->entries[size_t(idx)].get();
    for (int l = 1; l < depth; ++l) {
      // levelnum holds the next free number, so the last sub-entry added is one less. If none was
      // added at this level, the search for -1 fails and a text that skips a level is refused.
      int si = vis_findsubentry(parent, m.levelnum[l] - 1);
      if (si < 0) return nullptr;
      parent = parent->subs[size_t(si)].get();
    }
    for (int l = depth + 1; l <= VIS_MENULEVELS; ++l) m.levelnum[l] = 0;
    const char *rest = text + depth;
    // The one character after the marks is a separator and is dropped, so "? Move" is stored as
    // "Move".
    if (*rest) ++rest;
    e = vis_subentryadd(parent, m.levelnum[depth], mask, m.keep, rest);
    if (e) {
      ++m.levelnum[depth];
      m.level = depth;
    }
  }
  if (!e) m.error = 1;
  return e;
}
