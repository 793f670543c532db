// Menu records and definitions.
//
// Every menu is one VisMenu kept in a process-wide array sorted by menu number; its entries
// (VisMenuEntry) are sorted by entry number and may carry cascaded sub-entries up to 5 levels.
// Entry texts of at most 20 bytes live inside the entry record, longer ones are owned heap
// copies. Records are held through stable pointers, so moving an entry within its array never
// invalidates a text, a parent pointer or the sub-entry table.
//
// Command ids: menus of types 0..3 give the entry number; selection menus (types 100..147) give
// (type - 99) * 100 + entry in the classic frame style and 9800 - 100 * type - entry in the
// menu-bar frame style; cascaded sub-entry k of the sub-entry table gives 20000 + k.
#pragma once

#include <memory>
#include <vector>

enum {
  VIS_MENUTEXTINLINE = 20,  // longest text kept inside the entry record (bytes)
  VIS_MENULEVELS = 5,       // cascade levels below a top-level entry
  VIS_MAXSUBENTRIES = 10000,
  VIS_MENUSLOTS = 49,  // popup slots 0..48
  VIS_SUBIDBASE = 20000,
};
inline constexpr unsigned VIS_ALWAYSBIT = 0x80000000u;  // the always-enabled bit

struct VisMenuEntry {
  int number = 0;
  int position = 0;  // item position in the popup menu (separators counted)
  int id = 0;        // command id
  int key = -1;      // key bound to the entry, -1 none
  unsigned mask = 0;
  std::vector<std::unique_ptr<VisMenuEntry>> subs;  // cascade, sorted by number
  VisMenuEntry *parent = nullptr;
  int textline = 0;  // made as an empty text line (takes vis_setmenutext)
  int changed = 0;   // the label changed since the menu was last shown
  int owned = 0;     // the text is a heap copy
  int hastext = 0;
  int submenu = 0;   // pull-down of a cascading entry (menu-bar frame style), 0 none
  int treeitem = 0;  // its item in the menu tree, 0 none
  char inl[VIS_MENUTEXTINLINE + 1] = {};
  char *heap = nullptr;
  VisMenuEntry() = default;
  VisMenuEntry(const VisMenuEntry &) = delete;
  VisMenuEntry &operator=(const VisMenuEntry &) = delete;
  ~VisMenuEntry();
  // text: the label, or null for a text line without text.
  const char *text() const { return !hastext ? nullptr : owned ? heap : inl; }
};

struct VisMenu {
  std::vector<std::unique_ptr<VisMenuEntry>> entries;  // sorted by number
  int number = 0;
  int type = 0;      // 0 side list, 1 main bar, 2/3 list menus, 100..147 selection menus
  int current = -1;  // -1 until the definition ends
  int highest = -1;
  int slot = -1;
  int lastpick = -1;
  int redraw = 0;
  int change = 0;  // 1 structure changed, 2 only texts changed
  int popup = 0;   // its popup menu (list menus) in the menu-bar frame style, 0 none
};

// Definition phase and process-wide menu state.
struct VisMenuState {
  std::vector<std::unique_ptr<VisMenu>> menus;  // sorted by number
  std::vector<VisMenuEntry *> subtable;         // cascaded sub-entries by index
  std::vector<int> classkeys;                   // at most 31
  unsigned enablemask = VIS_ALWAYSBIT;
  int maskchanged = 0;
  int mainmenu = -1;
  int open = 0, keep = 0, error = 0;
  VisMenu *defining = nullptr;
  int deftype = 0;
  int level = 0;                          // current cascade level
  int levelnum[VIS_MENULEVELS + 1] = {};  // [0] last top-level entry, [1..5] next numbers
  int histprog = -1;  // history entry whose program the last repeat ran (-1 none)
};
extern VisMenuState vis_menus;

// Command-history record (the history itself belongs to the command input).
struct VisHistRec {
  int id = 0;
  int tree = 0;
  char *keytext = nullptr;
  char *calltext = nullptr;
};

int vis_menudefbegin(int keep);
VisMenu *vis_menurec(int number, int type, int slot, int keep);
VisMenuEntry *vis_menuentryadd(VisMenu *menu, int number, int id, unsigned mask, int textline,
                               int changed, const char *text);
int vis_menuentrytext(VisMenuEntry *entry, const char *text);
VisMenuEntry *vis_subentryadd(VisMenuEntry *parent, int number, unsigned mask, int keep,
                              const char *text);
// vis_menudefend: the menu being defined is complete (starting the next menu does this too).
void vis_menudefend();
// vis_endmainmenu: closes the definition phase; after an error every menu is dropped and -1
// returned; else the last defined main-bar menu becomes the main menu and 0 is returned.
int vis_endmainmenu();
unsigned vis_getclassbit(int key);
// vis_menucmdid: the command id of entry e of a menu of the given type in the current frame
// style.
int vis_menucmdid(int type, int e);

int vis_setmenutext(int menu, int entry, const char *text);
VisMenu *vis_setmenucur(int menu, int line);
void vis_setmenuitem(int menu, int entry, int id, unsigned mask);
void vis_setmenuid(int menu, int entry, int id);
VisMenu *vis_setmenudefault(int menu, int id);
const char *vis_getmenutext(int menu, int entry);
unsigned vis_getmenubits(int menu, int entry);
void vis_menuclrall();
void vis_menureset();

// vis_findmenu: the menu with that number or null; *insert (when not null) the insertion index.
VisMenu *vis_findmenu(int number, int *insert = nullptr);
int vis_findmenuentry(const VisMenu *menu, int number, int *insert = nullptr);
int vis_findsubentry(const VisMenuEntry *parent, int number, int *insert = nullptr);
const char *vis_findmenucmd(int id, VisMenu **menu);
int vis_histrecset(VisHistRec *rec, int id, int tree, const char *keytext, const char *calltext);
void vis_histrecfree(VisHistRec *rec);

// Entry adding inside a definition phase (refused outside one; a failure sets the error flag,
// after which the phase adds nothing more).
// vis_defmenu: starts menu number of type 0..3 (type -1: re-opens the existing menu keeping its
// type and entries).
VisMenu *vis_defmenu(int number, int type);
// vis_defselmenu: starts selection menu number of type 100..147 in popup slot index.
VisMenu *vis_defselmenu(int number, int type, int index);
// vis_menuadd: adds entry number with its command id; a text starting with "?" adds a sub-entry
// one level per "?" below the last entry added at the level above (the character after the last
// "?" is skipped, at most 5 levels).
VisMenuEntry *vis_menuadd(int entry, const char *text, unsigned mask);
VisMenuEntry *vis_menuaddalways(int entry, const char *text);
// vis_menuaddsep: an empty text line (menus of types 0 and 3 only).
VisMenuEntry *vis_menuaddsep(int entry);
// The list popup of the editors and the packager: type 3, lines without text.
enum { VIS_MENU_LIST = 52, VIS_LISTLINES = 48 };
// led_menulist: inside a definition pass: the list popup 52 (48 lines without text) that every
// editor's menu builder defines. 0, or -1 when the menu or a line was refused (the pass then
// adds nothing more).
int led_menulist();
// vis_menucascadeoff: VUX_DCASCAD set to "TRUE": "?" texts are ignored.
extern int vis_menucascadeoff;
