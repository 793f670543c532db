// Program bindings: the binding table (UliBinding), its lookup for the runtime, the key names
// that key bindings put on menu entries, and vux_deffuncprog, vux_defkeyprog, vux_getfuncprog,
// vux_getkeyprog, vux_getmenuprog, vux_defmenuprog, vux_resetmenuprog.
//
// Table invariant: sorted by (command id, key code), both ascending and signed, no pair twice;
// key bindings have command id -1 and come first, menu bindings have key -1. Only names are
// kept: a bound program is loaded when it runs.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ule_int.h"
#include "vis_menu.h"
#include "vis_menudisp.h"

namespace {

constexpr int kFirstMenuId = 10000;   // command ids of menu bindings start here
constexpr int kFuncKeyBase = 0x8000;  // function key n: kFuncKeyBase + (n - 1) * 256
constexpr int kFuncKeys = 128;
constexpr int kKeyMin = -127, kKeyMax = 282;  // key codes of vux_defkeyprog (negative: + 256)
constexpr size_t kProgPartMax = 200;          // program part of a key binding's text (bytes)
constexpr size_t kGrow = 20;                  // the table grows by this many entries

std::vector<std::unique_ptr<UliBinding>> table;

bool before(const UliBinding &b, int cmdid, int key) {
  return b.cmdid != cmdid ? b.cmdid < cmdid : b.key < key;
}

// Shows key on the menu entries that the text of a key binding names.
void showkey(int key, const std::string &t) {
  size_t colon = t.find(':');
  size_t len = std::min(colon == std::string::npos ? t.size() : colon, kProgPartMax);
  if (len < t.size() && t[len] == ':' && (len + 1 >= t.size() || t[len + 1] != 's') &&
      t.size() <= kProgPartMax)
    len = t.size();
  std::string prog = t.substr(0, len), rest = t.substr(len);
  if (!t.empty() && t[0] == '#') vis_menukeyset(key, std::atoi(t.c_str() + 1), rest.c_str());
  for (const auto &b : table) {
    if (b->cmdid < 0) continue;
    if (b->text == prog)
      vis_menukeyset(key, b->cmdid, rest.c_str());
    else if (b->text == t)
      vis_menukeyset(key, b->cmdid, "");
  }
}

// The text bound to (cmdid, key), or "".
const char *boundtext(int cmdid, int key) {
  int i = uli_bindfind(cmdid, key);
  return i < 0 ? "" : table[size_t(i)]->text.c_str();
}

// Binds or (empty program) unbinds key code key: 0, -1 (no binding to remove); memory failure
// stops the program.
int bindkey(UliCell *res, int key, const char *prog) {
  if (!*prog) return uli_resint(res, uli_binddel(key, -1));
  if (uli_bindset(-1, key, prog, -1, -1) < 0) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, 0);
}

// Key code of vux_defkeyprog / vux_getkeyprog, or -1 outside the range.
int keycode(int key) {
  if (key < kKeyMin || key > kKeyMax) return -1;
  return key < 0 ? key + 256 : key;
}

int funccode(int n) { return n >= 1 && n <= kFuncKeys ? kFuncKeyBase + (n - 1) * 256 : -1; }

int f_deffuncprog(UliProgram *p, UliCell *res) {
  int code = funccode(uli_aint(p, 1));
  if (!uli_has(p, 2) || code < 0) return uli_resint(res, -1);
  return bindkey(res, code, uli_astr(p, 2));
}

int f_defkeyprog(UliProgram *p, UliCell *res) {
  int code = keycode(uli_aint(p, 1));
  if (!uli_has(p, 2) || code < 0) return uli_resint(res, -1);
  return bindkey(res, code, uli_astr(p, 2));
}

int f_getfuncprog(UliProgram *p, UliCell *res) {
  int code = funccode(uli_aint(p, 1));
  return uli_resstr(res, uli_has(p, 1) && code >= 0 ? boundtext(-1, code) : "");
}

int f_getkeyprog(UliProgram *p, UliCell *res) {
  int code = keycode(uli_aint(p, 1));
  return uli_resstr(res, uli_has(p, 1) && code >= 0 ? boundtext(-1, code) : "");
}

// The first binding (table order) of menu entry (menu, item), or null.
const UliBinding *menubinding(int menu, int item) {
  for (const auto &b : table)
    if (b->menu == menu && b->item == item) return b.get();
  return nullptr;
}

int f_getmenuprog(UliProgram *p, UliCell *res) {
  int m = uli_aint(p, 1), e = uli_aint(p, 2);
  const UliBinding *b = uli_has(p, 2) && m >= 0 && e >= 0 ? menubinding(m, e) : nullptr;
  return uli_resstr(res, b ? b->text.c_str() : "");
}

// Adds entry (item, text, mask) to an existing menu: the definition reopened keeping the
// entries, the entry added, the definition closed and the menu bar rebuilt. A menu that does
// not exist is left alone (reopening it would fail the definition pass, which drops every menu).
void addentry(int menu, int item, const char *text, unsigned mask) {
  if (!vis_findmenu(menu)) return;
  vis_menudefbegin(1);
  vis_defmenu(menu, -1);
  vis_menuadd(item, text, mask);
  vis_endmainmenu();
}

int f_defmenuprog(UliProgram *p, UliCell *res) {
  int m = uli_aint(p, 1), e = uli_aint(p, 2);
  if (!uli_has(p, 5) || m < 0 || e < 0) return uli_resint(res, -1);
  const char *text = uli_astr(p, 3), *prog = uli_astr(p, 4);
  unsigned mask = unsigned(uli_aint(p, 5));
  if (!*prog) {
    const UliBinding *b = menubinding(m, e);
    if (!b) return uli_resint(res, -1);
    int id = b->cmdid;
    uli_binddel(-1, id);
    return uli_resint(res, id);
  }
  int high = table.empty() ? -1 : table.back()->cmdid;
  if (high == INT_MAX) return uli_resint(res, -1);  // no id left
  int id = std::max(kFirstMenuId, high + 1);
  if (*text) addentry(m, e, text, mask);
  vis_setmenuitem(m, e, id, mask);
  if (uli_bindset(id, -1, prog, m, e) < 0) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, id);
}

int f_resetmenuprog(UliProgram *, UliCell *res) {
  uli_bindclear();
  if (ule_host.rebuildmenus) ule_host.rebuildmenus();
  return uli_resint(res, 0);
}

const UliFuncDef kDefs[] = {
    {"vux_deffuncprog", f_deffuncprog},     {"vux_defkeyprog", f_defkeyprog},
    {"vux_getfuncprog", f_getfuncprog},     {"vux_getkeyprog", f_getkeyprog},
    {"vux_getmenuprog", f_getmenuprog},     {"vux_defmenuprog", f_defmenuprog},
    {"vux_resetmenuprog", f_resetmenuprog},
};

}  // namespace

int uli_bindfind(int cmdid, int key, int *insert) {
  auto it = std::lower_bound(
      table.begin(), table.end(), 0,
      [&](const std::unique_ptr<UliBinding> &b, int) { return before(*b, cmdid, key); });
  if (insert) *insert = int(it - table.begin());
  if (it == table.end() || (*it)->cmdid != cmdid || (*it)->key != key) return -1;
  return int(it - table.begin());
}

int uli_bindset(int cmdid, int key, const char *text, int menu, int item) {
  bool keybinding = cmdid < 0;
  std::string t = text ? text : "";
  try {
    int at = 0, i = uli_bindfind(cmdid, key, &at);
    if (i >= 0) {
      UliBinding &b = *table[size_t(i)];
      b.text.swap(t);
      b.menu = menu, b.item = item;
      if (keybinding) vis_menukeyclr(key);
    } else {
      auto b = std::make_unique<UliBinding>(UliBinding{std::move(t), cmdid, key, menu, item});
      if (table.size() == table.capacity()) table.reserve(table.size() + kGrow);
      table.insert(table.begin() + at, std::move(b));
    }
    assert(at == 0 || before(*table[size_t(at) - 1], cmdid, key));
  } catch (const std::bad_alloc &) {
    return -1;
  }
  try {
    if (keybinding && text && text[0] != ':') showkey(key, text);
  } catch (const std::bad_alloc &) {
    // The binding stands; only its key names are missing on the menu entries.
  }
  return 0;
}

int uli_binddel(int key, int cmdid) {
  int i = uli_bindfind(cmdid, key);
  if (i < 0) return -1;
  if (cmdid < 0) vis_menukeyclr(key);
  table.erase(table.begin() + i);
  if (table.empty()) table.shrink_to_fit();
  return 0;
}

void uli_bindclear() {
  table.clear();
  table.shrink_to_fit();
}

int uli_bindcount() { return int(table.size()); }

const UliBinding *uli_bindat(int i) {
  return i >= 0 && size_t(i) < table.size() ? table[size_t(i)].get() : nullptr;
}

int ule_bindlookup(int cmdid, int key, char *out, int limit) {
  int i = cmdid >= 0 ? uli_bindfind(cmdid, -1) : uli_bindfind(-1, key);
  if (i < 0 || limit < 0) return -1;
  const std::string &t = table[size_t(i)]->text;
  size_t n = std::min(t.size(), size_t(limit));
  std::memcpy(out, t.data(), n);
  out[n] = 0;
  return 0;
}

const UliFuncGroup ule_grp_bind = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
