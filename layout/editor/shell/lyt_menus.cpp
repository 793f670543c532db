// Menus of lyt: the definition pass over the menu tables, the text slots, the class enabling
// and the view popup.
#include "lyt_menus.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "la_msg.h"
#include "ldm_layer.h"
#include "led_ask.h"
#include "led_info.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_svc.h"

namespace {

constexpr int CLASSES[] = {100, 101, 102, 103, LYT_CLASS_ROUTER};  // registration order
constexpr int NCLASSES = int(std::size(CLASSES));
constexpr int DOCLIMLAST = 11;  // last entry that popup 174 gives a documentary layer
constexpr int VIEWFIRST = 100;  // command id of view popup entry 0

// ---- Text slots ----------------------------------------------------------------------------

struct Slots {
  std::vector<LaKeyedMsg> msgs;  // sorted by key, keys unique
  int loaded = 0;                // la_msgloadonce's outcome
};

// A slot holds a printf format: an entry text is kept as a format without conversions ("%"
// doubled, so that a message set can replace "%&Abbruch" by "%%&Cancel"), a status panel
// format as it is (its one "%s").
void addslot(std::vector<LaKeyedMsg> &v, const LytMenuItem &it, bool entrytext) {
  if (it.kind != LYT_MI_TEXT) return;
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

// The slots with the built-in texts, sorted by key.
std::vector<LaKeyedMsg> builtins() {
  std::vector<LaKeyedMsg> v;
  int count = 0;
  const LytMenuDef *defs = lyt_menudefs(&count);
  for (int d = 0; d < count; ++d)
    for (int i = 0; i < defs[d].nitems; ++i) addslot(v, defs[d].items[i], true);
  const LytMenuItem *fmts = lyt_statusformats(&count);
  for (int i = 0; i < count; ++i) addslot(v, fmts[i], false);
  std::sort(v.begin(), v.end(),
            [](const LaKeyedMsg &a, const LaKeyedMsg &b) { return std::strcmp(a.key, b.key) < 0; });
  for (size_t i = 1; i < v.size(); ++i) assert(std::strcmp(v[i - 1].key, v[i].key) < 0);
  return v;
}

Slots &slots() {
  static Slots s{builtins(), 0};
  return s;
}

const char *slottext(const LytMenuItem &it) {
  const char *t = lyt_menutext(it.key);
  assert(t);
  return t ? t : it.text;
}

// The entry text of a slot: its format without conversions written out ("%%" gives "%").
const char *entrytext(const LytMenuItem &it) {
  static char text[LA_TEXTSIZE];
  const char *f = slottext(it);
  size_t n = 0;
  for (const char *p = f; *p && n + 1 < sizeof text; ++p) {
    if (p[0] == '%' && p[1] == '%') ++p;
    text[n++] = *p;
  }
  text[n] = 0;
  return text;
}

// ---- Definition ----------------------------------------------------------------------------

const LytMenuDef *finddef(int number) {
  int count = 0;
  const LytMenuDef *defs = lyt_menudefs(&count);
  for (int d = 0; d < count; ++d)
    if (defs[d].number == number) return &defs[d];
  return nullptr;
}

// The enable mask of a condition with the registered class bits (order of CLASSES).
unsigned condmask(unsigned cond, const unsigned *bits) {
  if (cond == LYT_MC_ALWAYS) return VIS_ALWAYSBIT;
  if (cond & LYT_MC_ANY) return LYT_MASK_ANY;
  static const unsigned flags[NCLASSES] = {LYT_MC_LAYOUT, LYT_MC_PART, LYT_MC_PADSTACK, LYT_MC_PAD,
                                           LYT_MC_ROUTER};
  unsigned mask = 0;
  for (int i = 0; i < NCLASSES; ++i)
    if (cond & flags[i]) mask |= bits[i];
  return mask;
}

int clampcount(int n) { return n < 0 ? 0 : n > LDM_MENULINES ? LDM_MENULINES : n; }

const char *docname(int d) { return d >= 0 && d < LDM_DOCLAYERS ? ldm_setup.doc[d].name : ""; }

// Adds the entry of a layer name of the setup. A name beginning with "?" would be taken as a
// cascaded sub-entry and leave its entry number out (the entries after it would no longer be
// where the layer questions look), one beginning with "," would be greyed for good: such a
// name is given with a leading blank. 0 or -1.
int addname(int entry, const char *name, unsigned mask) {
  char text[LDM_NAMELEN + 2];
  bool mark = name[0] == '?' || name[0] == ',';
  std::snprintf(text, sizeof text, "%s%s", mark ? " " : "", name);
  return vis_menuadd(entry, text, mask) ? 0 : -1;
}

// Adds the entries of one item from entry *e on; *e moves past them. 0 or -1.
int additem(const LytMenuItem &it, int *e, const unsigned *bits) {
  unsigned mask = condmask(it.cond, bits);
  auto name = [&](const char *text) { return addname((*e)++, text, mask); };
  switch (it.kind) {
    case LYT_MI_TEXT: return vis_menuadd((*e)++, entrytext(it), mask) ? 0 : -1;
    case LYT_MI_EMPTY: return vis_menuadd((*e)++, "", mask) ? 0 : -1;
    case LYT_MI_TOP: return name(ldm_setup.topname);
    case LYT_MI_LINES:
      for (int i = 0; i < clampcount(ldm_setup.nsig); ++i)
        if (name(ldm_setup.sig[i].name) < 0) return -1;
      return 0;
    case LYT_MI_DOCS:
      for (int j = 0; j < clampcount(ldm_setup.ndocmenu); ++j)
        if (name(docname(ldm_setup.docmenu[j])) < 0) return -1;
      return 0;
    case LYT_MI_DOCLIM:
      for (int k = 0; k < LDM_DOCLAYERS && *e <= DOCLIMLAST; ++k) {
        int d = ldm_setup.order[k];
        if (d < 0 || d >= LDM_DOCLAYERS || !ldm_setup.doc[d].name[0]) continue;
        if (name(ldm_setup.doc[d].name) < 0) return -1;
      }
      return 0;
    case LYT_MI_BLANK:
      for (int i = 0; i < it.count; ++i)
        if (!vis_menuaddsep((*e)++)) return -1;
      return 0;
    default: assert(!"menu item kind"); return -1;
  }
}

// Defines one menu of the tables. 0 or -1.
int definemenu(const LytMenuDef &def, const unsigned *bits) {
  if (def.type == -2) return led_defineaskmenus();
  if (def.type < 0) return led_definepointmenus();
  bool sel = def.type >= 100;
  if (!(sel ? vis_defselmenu(def.number, def.type, def.number) : vis_defmenu(def.number, def.type)))
    return -1;
  int e = 0, r = 0;
  if (def.from) {
    const LytMenuDef *src = finddef(def.from);
    assert(src && def.nfrom <= src->nitems);
    for (int i = 0; src && r == 0 && i < def.nfrom; ++i) r = additem(src->items[i], &e, bits);
  }
  for (int i = 0; r == 0 && i < def.nitems; ++i) r = additem(def.items[i], &e, bits);
  vis_menudefend();
  return r;
}

int defineone(int number) {
  unsigned bits[NCLASSES];
  led_menuclasses(bits);
  const LytMenuDef *def = finddef(number);
  assert(def);
  return def ? definemenu(*def, bits) : -1;
}

// Status panel lines 0 and 1: the formats with the program version and the build year.
void statuslines() {
  int count = 0;
  const LytMenuItem *fmts = lyt_statusformats(&count);
  static const int kinds[] = {0, 2};  // utl_versiontext: version, build year
  for (int i = 0; i < count && i < int(std::size(kinds)); ++i) {
    char line[LA_TEXTSIZE + 16];
    std::snprintf(line, sizeof line, "%s", utl_versiontext(slottext(fmts[i]), kinds[i]));
    vis_setmenutext(LYT_MENU_STATUS, i, line);
  }
  vis_setmenutext(LYT_MENU_STATUS, 2, "");
}

// ---- View popup ----------------------------------------------------------------------------

// Entries whose view command's result the view popup passes back.
bool passesresult(int entry) {
  static const int entries[] = {2, 3, 5, 12, 13, 15, 17, 22, 23};
  return std::find(std::begin(entries), std::end(entries), entry) != std::end(entries);
}

// Runs the view command of entry; its result.
int runview(int entry) {
  if (entry == LYT_VIEWCANCEL || entry == LED_MENU_CANCEL || entry == LED_MENU_AGAIN) return 0;
  const LytCmd *cmd =
      entry >= 0 && entry < LYT_VIEWCANCEL ? lyt_cmdfind(VIEWFIRST + entry) : nullptr;
  if (!cmd || !cmd->fn) {
    vis_errmsg(lyt_msg(LYT_M_NOTIMPL));
    return 0;
  }
  int r = cmd->fn(cmd->id, cmd->arg1, cmd->arg2);
  return passesresult(entry) ? r : 0;
}

}  // namespace

const char *lyt_menutext(const char *key) {
  if (!key) return nullptr;
  Slots &s = slots();
  return la_msgfind(s.msgs.data(), int(s.msgs.size()), key);
}

int lyt_menuloadmsgs() {
  Slots &s = slots();
  return la_msgloadonce("lytmsg", s.msgs.data(), int(s.msgs.size()), &s.loaded);
}

void lyt_menumsgreset() {
  Slots &s = slots();
  s.msgs = builtins();
  s.loaded = 0;
}

void led_menuclasses(unsigned *bits) {
  for (int i = 0; i < NCLASSES; ++i) {
    unsigned b = vis_getclassbit(CLASSES[i]);
    if (bits) bits[i] = b;
  }
}

unsigned led_menuclass(int elemclass, int routermode) {
  return vis_setmenuclass(routermode ? LYT_CLASS_ROUTER : elemclass);
}

int led_menulist() { return defineone(LYT_MENU_LIST); }

int led_buildmenus() {
  unsigned bits[NCLASSES];
  led_menuclasses(bits);
  int count = 0;
  const LytMenuDef *defs = lyt_menudefs(&count);
  for (int d = 0; d < count; ++d) {
    const LytMenuDef &def = defs[d];
    if (def.type == 0 || def.type == 1 || def.number == LYT_MENU_LIST) continue;
    if (definemenu(def, bits) < 0) return -1;
  }
  return 0;
}

int led_definemenus() {
  lyt_menuloadmsgs();
  vis_menudefbegin(0);
  int r = defineone(LYT_MENU_STATUS);
  if (r == 0) r = defineone(LYT_MENU_BAR);
  if (r == 0) r = led_menulist();
  if (r == 0) r = led_buildmenus();
  if (vis_endmainmenu() < 0 || r < 0) return -1;
  vis_menufitcols();  // every entry of the side list whole
  statuslines();
  vis_showmenu(LYT_MENU_STATUS);
  vis_setmovecall(led_statuscoords);
  vis_sethovercall(led_statuscb);
  return 0;
}

int led_viewpopup() {
  int entry = led_menuinput(LYT_MENU_VIEW, -1, 0);
  LedState &s = led_st();
  int saved = s.cmdid;
  ++s.cmdlevel;
  s.cmdid = entry + VIEWFIRST;
  int r = runview(entry);
  --s.cmdlevel;
  s.cmdid = saved;
  if (!vis_outofmem && s.cmdlevel <= 0 && led_shellops().aftercmd) led_shellops().aftercmd();
  return r;
}

void lyt_menuhooks() {
  led_shellops().menubar = [] { led_definemenus(); };
  led_shellops().viewpopup = [] { led_viewpopup(); };
}
