// Menu definition tables: a program describes its menus as rows of items (texts with their slot
// keys and enable conditions, lines without text, the program's own kinds such as layer name
// lists) and defines them in one pass; the text slots merge the program's message set.
//
// Entry numbers follow from the order of the items: every item adds its entries at the next
// numbers. A menu may begin with the first nfrom items of another menu of the table (shared
// definitions).
//
// Enabling: the table names the program's classes in registration order; condition bit i is
// class i (its bit from vis_getclassbit), VIS_MC_ANY every registered class (0x7fffffff),
// VIS_MC_ALWAYS the always-enabled bit alone.
//
// Texts: every text item is a 64-byte slot with the built-in text under its key, merged from the
// table's message set. Slots hold printf formats: an entry text is a format without conversions,
// its "%" marks doubled ("%%&Abbruch"); a status panel format has one "%s".
#pragma once

// Kinds of the items; kinds from VIS_MI_PROGRAM on are the program's (VisMenuTable::additem).
enum VisMenuItemKind {
  VIS_MI_TEXT,   // one entry with the slot's text
  VIS_MI_BLANK,  // count entries without text (list menus: texts set when shown)
  VIS_MI_EMPTY,  // one entry with an empty text
  VIS_MI_PROGRAM,
};
// Enable conditions: OR of class bits (bit i: class i of the table), VIS_MC_ANY, or 0 always.
enum VisMenuCond : unsigned {
  VIS_MC_ALWAYS = 0,
  VIS_MC_ANY = 1u << 16,  // any registered class
};
inline constexpr unsigned VIS_MASK_ANY = 0x7fffffffu;  // the enable mask of VIS_MC_ANY

struct VisMenuItem {
  int kind;          // VisMenuItemKind or a program kind
  unsigned cond;     // VisMenuCond flags
  int count;         // VIS_MI_BLANK: entries
  const char *key;   // text slot key (VIS_MI_TEXT), else null
  const char *text;  // built-in text (VIS_MI_TEXT), else null
};
// One menu: type 0 side list, 1 menu bar, 2 popup, 3 list menu, 100..108 pull-down (selection
// menu in popup slot number); a negative type is defined by the program (VisMenuTable::special).
// The first nfrom items of menu `from` come first, then the menu's own items.
struct VisMenuDef {
  int number, type;
  int from, nfrom;
  const VisMenuItem *items;
  int nitems;
};

struct VisMenuTable {
  const VisMenuDef *defs;  // in the order of definition
  int ndefs;
  const VisMenuItem *formats;  // status panel formats (one "%s" each)
  int nformats;
  const char *msgset;  // message set merged into the slots ("lytmsg")
  const int *classes;  // classes of the condition bits, in registration order (at most 16)
  int nclasses;
  // The entries of a program kind from entry *e on (*e moves past them). 0 or -1.
  int (*additem)(const VisMenuItem &it, int *e, unsigned mask);
  // Defines the menus of a negative type. 0 or -1.
  int (*special)(int type);
  // The menu-bar entry number whose pull-down is selection menu 1: selection menu n drops down
  // from entry n - 1 + selbar and is named by it. 1 where the bar begins with an entry of its
  // own ("Undo, Redo"), 0 where selection menu 1 belongs to the bar's first entry.
  int selbar = 1;
};

// vis_menutabset: the program's table (kept, not copied); the text slots start from its
// built-in texts.
void vis_menutabset(const VisMenuTable *table);

// vis_menutabclasses: registers the table's classes in their order (vis_getclassbit; a class
// already registered keeps its bit) and gives their bits in bits[0..nclasses-1] when bits is not
// null.
void vis_menutabclasses(unsigned *bits);

// vis_menutabdefine: inside a definition pass: the menu of the table with this number. 0, or -1
// when it is not in the table or the window library refused the menu or an entry.
int vis_menutabdefine(int number);
// vis_menutabbuild: inside a definition pass: every menu of the table whose type is neither 0
// nor 1, in table order. 0, or -1 at the first refusal.
int vis_menutabbuild();

// vis_menutabaddname: adds an entry with a name of the program's data. A name beginning with "?"
// would be taken as a cascaded sub-entry and leave its entry number out (the entries after it
// would no longer be where the program looks), one beginning with "," would be greyed for good:
// such a name is given with a leading blank. 0 or -1.
int vis_menutabaddname(int entry, const char *name, unsigned mask);

// vis_menutabtext: the current text of a slot (the format), null for an unknown key.
const char *vis_menutabtext(const char *key);
// vis_menutabformat: the current text of status panel format i, null when there is none.
const char *vis_menutabformat(int i);
// vis_menutabloadmsgs: merges the table's message set into the slots the first time
// (la_msgloadonce); later calls give the first outcome. 0 or -1.
int vis_menutabloadmsgs();
// vis_menutabmsgreset: the built-in texts again, and the next vis_menutabloadmsgs merges.
void vis_menutabmsgreset();
