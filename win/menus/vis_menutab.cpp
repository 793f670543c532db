// Menu definition tables: the definition pass over a program's rows and the text slots.
#include "vis_menutab.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "la_msg.h"
#include "vis_menu.h"

namespace {

constexpr int MAXCLASSES = 16;  // condition bits below VIS_MC_ANY

struct State {
  const VisMenuTable *table = nullptr;
  std::vector<LaKeyedMsg> msgs;  // the slots, sorted by key, keys unique
  int loaded = 0;                // la_msgloadonce's outcome
};
State &st() {
  static State s;
  return s;
}

// A slot holds a printf format: an entry text is kept as a format without conversions ("%"
// doubled, so that a message set can replace "%&Abbruch" by "%%&Cancel"), a status panel
// format as it is (its one "%s").
void addslot(std::vector<LaKeyedMsg> &v, const VisMenuItem &it, bool entrytext) {
  if (it.kind != VIS_MI_TEXT) return;
  assert(it.key && std::strlen(it.key) <= LA_MAXKEY);
  LaKeyedMsg m{};
  m.key = it.key;
  size_t n = 0;
  for (const char *p = it.text; *p && n + 2 < sizeof m.text; ++p) {
    if (*p == '%' && entrytext) m.text[n++] = '%';
    m.text[n++] = *p;
  }
  assert(n <= size_t(LA_MAXTEXT));
  v.push_back(m);
}

// The slots with the built-in texts of the table, sorted by key.
std::vector<LaKeyedMsg> builtins(const VisMenuTable *t) {
  std::vector<LaKeyedMsg> v;
  if (!t) return v;
  for (int d = 0; d < t->ndefs; ++d)
    for (int i = 0; i < t->defs[d].nitems; ++i) addslot(v, t->defs[d].items[i], true);
  for (int i = 0; i < t->nformats; ++i) addslot(v, t->formats[i], false);
  std::sort(v.begin(), v.end(),
            [](const LaKeyedMsg &a, const LaKeyedMsg &b) { return std::strcmp(a.key, b.key) < 0; });
  for (size_t i = 1; i < v.size(); ++i) assert(std::strcmp(v[i - 1].key, v[i].key) < 0);
  return v;
}

const char *slottext(const VisMenuItem &it) {
  const char *t = vis_menutabtext(it.key);
  assert(t);
  return t ? t : it.text;
}

// The entry text of a slot: its format without conversions written out ("%%" gives "%").
const char *entrytext(const VisMenuItem &it) {
  static char text[LA_TEXTSIZE];
  return la_plaintext(slottext(it), text, sizeof text);
}

const VisMenuDef *finddef(int number) {
  const VisMenuTable *t = st().table;
  for (int d = 0; t && d < t->ndefs; ++d)
    if (t->defs[d].number == number) return &t->defs[d];
  return nullptr;
}

// The enable mask of a condition with the registered class bits (order of the table's classes).
unsigned condmask(unsigned cond, const unsigned *bits) {
  if (cond == VIS_MC_ALWAYS) return VIS_ALWAYSBIT;
  if (cond & VIS_MC_ANY) return VIS_MASK_ANY;
  unsigned mask = 0;
  for (int i = 0; i < st().table->nclasses; ++i)
    if (cond & (1u << i)) mask |= bits[i];
  return mask;
}

// Adds the entries of one item from entry *e on; *e moves past them. 0 or -1.
int additem(const VisMenuItem &it, int *e, const unsigned *bits) {
  unsigned mask = condmask(it.cond, bits);
  switch (it.kind) {
    case VIS_MI_TEXT: return vis_menuadd((*e)++, entrytext(it), mask) ? 0 : -1;
    case VIS_MI_EMPTY: return vis_menuadd((*e)++, "", mask) ? 0 : -1;
    case VIS_MI_BLANK:
      for (int i = 0; i < it.count; ++i)
        if (!vis_menuaddsep((*e)++)) return -1;
      return 0;
    default: {
      const VisMenuTable *t = st().table;
      assert(it.kind >= VIS_MI_PROGRAM && t->additem);
      return it.kind >= VIS_MI_PROGRAM && t->additem ? t->additem(it, e, mask) : -1;
    }
  }
}

// Defines one menu of the table. 0 or -1.
int definemenu(const VisMenuDef &def, const unsigned *bits) {
  if (def.type < 0) {
    const VisMenuTable *t = st().table;
    return t->special ? t->special(def.type) : -1;
  }
  bool sel = def.type >= 100;
  const int slot = def.number - 1 + st().table->selbar;
  if (!(sel ? vis_defselmenu(def.number, def.type, slot) : vis_defmenu(def.number, def.type)))
    return -1;
  int e = 0, r = 0;
  if (def.from) {
    const VisMenuDef *src = finddef(def.from);
    assert(src && def.nfrom <= src->nitems);
    for (int i = 0; src && r == 0 && i < def.nfrom; ++i) r = additem(src->items[i], &e, bits);
  }
  for (int i = 0; r == 0 && i < def.nitems; ++i) r = additem(def.items[i], &e, bits);
  vis_menudefend();
  return r;
}

}  // namespace

void vis_menutabset(const VisMenuTable *table) {
  assert(!table || table->nclasses <= MAXCLASSES);
  State &s = st();
  s.table = table;
  s.msgs = builtins(table);
  s.loaded = 0;
}

void vis_menutabclasses(unsigned *bits) {
  const VisMenuTable *t = st().table;
  for (int i = 0; t && i < t->nclasses; ++i) {
    unsigned b = vis_getclassbit(t->classes[i]);
    if (bits) bits[i] = b;
  }
}

int vis_menutabdefine(int number) {
  unsigned bits[MAXCLASSES] = {};
  vis_menutabclasses(bits);
  const VisMenuDef *def = finddef(number);
  return def ? definemenu(*def, bits) : -1;
}

int vis_menutabbuild() {
  const VisMenuTable *t = st().table;
  if (!t) return -1;
  unsigned bits[MAXCLASSES] = {};
  vis_menutabclasses(bits);
  for (int d = 0; d < t->ndefs; ++d) {
    const VisMenuDef &def = t->defs[d];
    if (def.type == 0 || def.type == 1) continue;
    if (definemenu(def, bits) < 0) return -1;
  }
  return 0;
}

int vis_menutabaddname(int entry, const char *name, unsigned mask) {
  char text[LA_TEXTSIZE + 2];
  bool mark = name[0] == '?' || name[0] == ',';
  std::snprintf(text, sizeof text, "%s%s", mark ? " " : "", name);
  return vis_menuadd(entry, text, mask) ? 0 : -1;
}

const char *vis_menutabtext(const char *key) {
  if (!key) return nullptr;
  State &s = st();
  return la_msgfind(s.msgs.data(), int(s.msgs.size()), key);
}

const char *vis_menutabformat(int i) {
  const VisMenuTable *t = st().table;
  return t && i >= 0 && i < t->nformats ? slottext(t->formats[i]) : nullptr;
}

int vis_menutabloadmsgs() {
  State &s = st();
  if (!s.table) return -1;
  return la_msgloadonce(s.table->msgset, s.msgs.data(), int(s.msgs.size()), &s.loaded);
}

void vis_menutabmsgreset() {
  State &s = st();
  s.msgs = builtins(s.table);
  s.loaded = 0;
}
