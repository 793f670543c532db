// Menu display: side list, menu bar, pull-down and popup menus, menu tree.
#include "vis_menudisp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plq_menu.h"
#include "plq_widgets.h"
#include "plq_window.h"
#include "vis_cmd.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_menulabel.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_noanswer.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_svc.h"

// Draws the menu records in two frame styles: as text rows of a side list in the classic style,
// and as a bar with pull-downs, popups and a tree in the other. After definitions change,
// vis_menulayout sizes the row ranges (side menu, main menu, list menus, from the top down),
// repaints them and brings bar, popups and tree up to date. vis_menushow draws one menu into its
// range, and vis_askmenu puts a list menu to the user and returns the picked command id. They
// share vis_side, with range heights, shown menus, page and marked rows, and the handle tables
// slotmenu and slotitem. Row conversions and picks need a preceding vis_menushow of the list,
// which sets its height and paging.
VisSideList vis_side;

namespace {

int classic() { return vis_frameform.style == 0; }
int isselmenu(int type) { return type >= 100 && type <= 147; }
int islist(int type) { return type == 2 || type == 3 || isselmenu(type); }
// Takes the highest entry number, not the entry count, since an entry's number is its row: entries
// 0, 1 and 5 need 6 rows, with 2 to 4 blank.
int rowcount(const VisMenu *m) { return m->entries.empty() ? 0 : m->entries.back()->number + 1; }

// Pull-down menus of the popup slots (menu-bar frame style), 0 not yet made.
int slotmenu[VIS_MENUSLOTS];
// Index 0 stands for "no root item"; vis_treebuild zeroes the table before it refills it, so items
// of a cleared tree are not used as parents.
int slotitem[VIS_MENUSLOTS];  // tree root item of each main-bar entry number

// 16 and 8 pixels stand in while the layout has no character cell size yet, so row and column
// arithmetic does not collapse to zero.
int rowh() { return vis_layout.in.ch > 0 ? vis_layout.in.ch : 16; }
int charw() { return vis_layout.in.cw > 0 ? vis_layout.in.cw : 8; }
int sidewidth() { return vis_layout.g.side.right - vis_layout.g.side.left + 1; }

// Bottom pixel row of row r inside the side list (viewport-relative).
int rowbottom(int r) { return (vis_listrows() - r - 1) * rowh(); }

// Skips at most one of each mark, and only in the order comma, percent, exclamation mark: ",%Open"
// gives "Open", but "%,Open" gives ",Open".
const char *skipmarks(const char *t) {
  if (*t == ',') ++t;
  if (*t == '%') ++t;
  if (*t == '!') ++t;
  return t;
}

// The label of a Qt menu item: the entry text with its key name, without the leading marks.
std::string itemlabel(const VisMenuEntry *e) {
  const char *t = e->text();
  if (!t) return std::string();
  return skipmarks(vis_menukeytext(t, e->key));
}

VisMenu *mainbar() { return vis_menus.mainmenu >= 0 ? vis_findmenu(vis_menus.mainmenu) : nullptr; }

// Menus with current still at -1 are passed over because their definition has not ended. When
// several menus share a slot, the one with the lowest number wins.
VisMenu *slotselmenu(int slot) {
  for (auto &m : vis_menus.menus)
    if (isselmenu(m->type) && m->slot == slot && m->current >= 0) return m.get();
  return nullptr;
}

int barready() { return !classic() && plq_haswindow(); }

// Creates the slot's popup on first use and then keeps its handle. The bar can therefore be linked
// to a slot before that slot's entries are filled in; vis_menubuildpopup later fills the same
// handle.
int slothandle(int slot) {
  if (slot < 0 || slot >= VIS_MENUSLOTS) return 0;
  if (!slotmenu[slot]) slotmenu[slot] = plq_menucreate();
  return slotmenu[slot];
}

// Fills a popup menu with the entries of a list (recursively for cascades).
void fillpopup(int handle, const std::vector<std::unique_ptr<VisMenuEntry>> &list) {
  plq_menuclear(handle);
  for (const VisPopupItem &it : vis_popupitems(list)) {
    if (it.separator) {
      plq_menuappendsep(handle);
      continue;
    }
    // The const is cast away because the pull-down handle of a cascading entry is stored in the
    // entry itself.
    VisMenuEntry *e = const_cast<VisMenuEntry *>(it.entry);
    std::string label = itemlabel(e);
    if (it.cascade) {
      // An existing pull-down is reused; the recursive call clears it before filling, so a rebuild
      // does not double its items.
      if (!e->submenu) e->submenu = plq_menucreate();
      fillpopup(e->submenu, e->subs);
      plq_menuappend(handle, 0, label.c_str(), it.greyed, 0, e->submenu);
    } else {
      plq_menuappend(handle, it.id, label.c_str(), it.greyed, 0, 0);
    }
  }
}

// Modifies the items of a built popup menu by position (greyed state and label).
void updatepopup(int handle, const std::vector<std::unique_ptr<VisMenuEntry>> &list) {
  for (auto &e : list) {
    // Relies on the stored position matching the built menu, so it serves changes of state or
    // text. After entries are added or removed the popup has to be rebuilt instead.
    if (!e->mask) continue;
    plq_menumodify(handle, e->position, itemlabel(e.get()).c_str(), !vis_entryenabled(e.get()));
    if (!e->subs.empty() && e->submenu) updatepopup(e->submenu, e->subs);
  }
}

// Menu tree picks: a leaf picked with the left button or Enter is the pending pick of the
// command loop; with the right button it is a help pick.
void treepick(int kind, int id, int hassub) {
  // -1 is the id given to tree nodes that merely open further nodes, so picking one does not
  // produce a command.
  if (hassub || id == -1) return;
  vis_input.menucmd = id;
  // The id is set for both kinds of pick; treepick tells them apart, being 0 for help so that the
  // command is not taken as pending.
  if (kind == 1) {
    vis_input.treepick = 0;
    vis_entry.shift = 2;
    return;
  }
  vis_input.treepick = 1;
  // The pointer place is recorded for the left button only; other kinds leave the earlier
  // coordinates as they are.
  if (kind == 0) {
    int x, y;
    plq_cursorpos(&x, &y);
    vis_input.treepickx = x, vis_input.treepicky = y;
  }
}

void addtree(int parent, const std::vector<std::unique_ptr<VisMenuEntry>> &list) {
  for (auto &e : list) {
    if (!e->mask) continue;
    char label[64];
    vis_plainlabel(e->text(), label, 60);
    // A node with sub-entries gets -1 in place of its command id, which treepick ignores; leaves
    // carry the real id.
    e->treeitem = plq_treeadd(parent, label, e->subs.empty() ? e->id : -1);
    if (!e->subs.empty()) addtree(e->treeitem, e->subs);
  }
}

// Maps code 0 to 1 and code 1 to 0; other codes become -1.
int expandflag(int code) { return code == 0 ? 1 : code == 1 ? 0 : -1; }

void expandbelow(const std::vector<std::unique_ptr<VisMenuEntry>> &list, int code) {
  for (auto &e : list) {
    if (e->subs.empty()) continue;
    if (e->treeitem) plq_treeexpand(e->treeitem, expandflag(code));
    expandbelow(e->subs, code);
  }
}

// The display path search of vis_getmenuitem below a found entry.
int searchpath(const VisMenuEntry *e, const char *path, std::string *disp, std::string *cas) {
  // Walks the cascade depth first, building a path such as ":s2:s1" and comparing it as text. For
  // that path, sub-entry 2 gives ":s2", which is shorter than the target, so its own subs are
  // tried and number 1 completes the match. On success both strings stay extended for the caller.
  for (auto &s : e->subs) {
    size_t dl = disp->size(), cl = cas->size();
    char label[64];
    vis_plainlabel(s->text(), label, 40);
    if (disp->size() < 180) *disp += std::string(" -> ") + label;
    if (disp->size() > 300) disp->resize(300);
    char num[16];
    std::snprintf(num, sizeof num, ":s%d", s->number);
    *cas += num;
    if (*cas == path) return 1;
    // Going deeper only lengthens the path, so a branch already as long as the target cannot match
    // and is cut off.
    if (!s->subs.empty() && cas->size() < std::strlen(path) && searchpath(s.get(), path, disp, cas))
      return 1;
    // Both strings go back to their length before this sub-entry, so that a failed branch leaves
    // nothing in front of the next sibling's text.
    disp->resize(dl);
    cas->resize(cl);
  }
  return 0;
}

// Changes every entry with the id, in cascades too, as several entries may share one command. A
// refused text stops the current level at once, while a failure inside a cascade is remembered and
// the siblings are still handled. With handle 0 only the records change.
int settext(std::vector<std::unique_ptr<VisMenuEntry>> &list, VisMenu *menu, int id,
            const char *text, int handle) {
  int r = 0;
  for (auto &e : list) {
    if (e->mask && e->id == id) {
      if (vis_menuentrytext(e.get(), text) < 0) return -1;
      e->changed = 1;
      // A pending 1 must survive: lowering it to 2 would make vis_menulayout take a structural
      // change for a mere text change and skip the tree rebuild.
      if (menu->change == 0) menu->change = 2;
      if (handle && barready())
        plq_menumodifyid(handle, id, itemlabel(e.get()).c_str(), !vis_entryenabled(e.get()));
    }
    // A cascade without its own pull-down yet passes on the handle of the menu above it.
    if (!e->subs.empty() && settext(e->subs, menu, id, text, e->submenu ? e->submenu : handle) < 0)
      r = -1;
  }
  return r;
}

}  // namespace

namespace {

// A side list width that a VUX_MENUCOLS text gives, into *k; false when it gives none.
bool menucols(const char *text, int *k) {
  // A leading number is enough, so trailing text does not matter. Numbers outside the range are
  // refused rather than clamped, and *k may then hold the refused number, so callers must look at
  // the result first.
  return text && std::sscanf(text, "%d", k) == 1 && *k >= VIS_MENUCOLSMIN && *k <= VIS_MENUCOLSMAX;
}

}  // namespace

// Missing, unreadable and out-of-range texts all end in the smallest width.
int vis_menucolsvalue(const char *text) {
  int k;
  return menucols(text, &k) ? k : VIS_MENUCOLSMIN;
}

// Fits the side list to the longest top-level label, kept between VIS_MENUCOLSMIN and
// VIS_MENUCOLSMAX. Cascaded entries do not count. Returns the width in force, whether or not it
// changed.
int vis_menufitcols() {
  int user;
  if (menucols(std::getenv("VUX_MENUCOLS"), &user)) return vis_side.cols;  // the user's width
  size_t longest = VIS_MENUCOLSMIN;
  for (const auto &m : vis_menus.menus) {
    for (const auto &e : m->entries) {
      char plain[VIS_MENUCOLSMAX + 8];
      vis_plainlabel(e->text(), plain, VIS_MENUCOLSMAX);
      std::string t = plain;
      // Only the part before a tab counts towards the width; without a tab find returns npos and
      // the whole label stays.
      t = t.substr(0, t.find('\t'));
      while (!t.empty() && t.back() == ' ') t.pop_back();
      longest = std::max(longest, t.size());
    }
  }
  int cols = int(std::min(longest, size_t(VIS_MENUCOLSMAX)));
  if (cols != vis_side.cols) {
    // The width is held in two places, one for drawing and one for the layout computation; they
    // must change together or text and frame would disagree.
    vis_side.cols = vis_layout.in.menucols = cols;
    // Before the display is open it is enough to store the width; there is nothing to lay out or
    // repaint yet.
    if (vis_open.opened) {
      vis_relayout();
      vis_menurepaint(1, 1);  // the rows of the wider side list
    }
  }
  return cols;
}

void vis_menuenv() {
  vis_side.cols = vis_menucolsvalue(std::getenv("VUX_MENUCOLS"));
  vis_layout.in.menucols = vis_side.cols;
  const char *c = std::getenv("VUX_DCASCAD");
  vis_menucascadeoff = c && std::strcmp(c, "TRUE") == 0;
  double fx, fy;
  const char *p = std::getenv("VUX_MENUPOS");
  // fx and fy hold values only when both numbers were read, so the range tests must follow the
  // sscanf test, and the two assignments below read them only when menupos is set.
  vis_side.menupos =
      p && std::sscanf(p, "%lf %lf", &fx, &fy) == 2 && fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1;
  vis_side.fx = vis_side.menupos ? fx : 0;
  vis_side.fy = vis_side.menupos ? fy : 0;
}

// A leading comma greys the entry whatever its mask says. Otherwise one common bit suffices: with
// enablemask 0x80000004 a mask of 4 is enabled and a mask of 2 is not. VIS_ALWAYSBIT is in every
// enable mask set here, so entries carrying it stay enabled.
int vis_entryenabled(const VisMenuEntry *e) {
  if (!e) return 0;
  const char *t = e->text();
  if (t && t[0] == ',') return 0;
  return (e->mask & vis_menus.enablemask) != 0;
}

// The bit is the key's index in classkeys: the third key gives 0x80000004. An unknown class leaves
// just the always bit. With at most 31 keys the shift stays below bit 31, so a class cannot
// collide with the always bit.
unsigned vis_setmenuclass(int cls) {
  VisMenuState &m = vis_menus;
  unsigned mask = VIS_ALWAYSBIT;
  for (size_t i = 0; i < m.classkeys.size(); ++i)
    if (m.classkeys[i] == cls) mask |= 1u << i;
  m.enablemask = mask;
  // If the bar is not refreshed right here, this flag stays set and the next vis_menubarupdate
  // that finds a bar applies the new mask to the pull-downs.
  m.maskchanged = 1;
  if (vis_cmdhist.waiting && barready()) {
    vis_menubarupdate(1, 0);
    vis_setcursor(0);
  }
  return mask;
}

// Sets the text of a command in every menu that has it. Disabling works through the text: a comma
// is put in front, unless one is there, and vis_entryenabled then reports the entry as greyed. A
// failure in one menu gives -1, but the remaining menus are still changed.
int vis_menusettext(int id, const char *text, int enabled) {
  std::string t = text ? text : "";
  // Reading t[0] of an empty string is defined and gives the null character, so an empty text
  // becomes ",".
  if (!enabled && t[0] != ',') t = "," + t.substr(0, 200);
  int r = 0;
  for (auto &m : vis_menus.menus) {
    int handle = isselmenu(m->type) && m->slot >= 0 ? slotmenu[m->slot] : m->type == 1 ? 0 : -1;
    if (settext(m->entries, m.get(), id, t.c_str(), handle < 0 ? 0 : handle) < 0) r = -1;
  }
  // The tree has no in-place update here, so a changed label means building it anew.
  if (!classic() && plq_treeitems() > 0) vis_treebuild();
  return r;
}

// Looks for a command in the main bar and the selection menus, and returns 0 when found, else -1.
// An empty path accepts the first entry with the id; otherwise the cascade below it must contain
// the path. display must have room for 301 bytes and stays untouched on failure or when no_texts
// is set.
int vis_getmenuitem(int no_texts, int id, const char *path, char *display) {
  if (!path) path = "";
  for (auto &m : vis_menus.menus) {
    if (!(m->type == 1 || isselmenu(m->type))) continue;
    std::string disp;
    if (!no_texts && isselmenu(m->type)) {
      char title[64];
      vis_mainentrylabel(m->slot, title, 40);
      disp = title;
    }
    for (auto &e : m->entries) {
      if (e->id != id) continue;
      std::string d = disp, cas;
      if (*path && !searchpath(e.get(), path, &d, &cas)) continue;
      if (display && !no_texts) std::snprintf(display, 301, "%s", d.c_str());
      return 0;
    }
  }
  return -1;
}

// --- Side list -----------------------------------------------------------------------------------

int vis_listrows() { return vis_layout.g.sidelistrows; }

// Works as a switch: marking a row that is already marked records it as unmarked, which is how
// vis_listtext and vis_listclear take a mark off. Just one row per kind is remembered, so the old
// row has to be switched off before another is marked.
void vis_listmark(int row, int which) {
  if (row < 0 || !classic()) return;
  const int *p = vis_frameform.param;
  int frame = which == VIS_MARKCURRENT ? p[3] : p[2];
  int fill = which == VIS_MARKCURRENT ? p[8] : p[7];
  if (which == VIS_MARKCURRENT) vis_side.markrow = vis_side.markrow == row ? -1 : row;
  if (which == VIS_MARKPOINTER) vis_side.ptrrow = vis_side.ptrrow == row ? -1 : row;
  vis_selsidelist();
  int w = sidewidth(), y0 = rowbottom(row), y1 = y0 + rowh() - 1;
  if (fill) {
    // With equal colours one rectangle covers the whole row; otherwise the fill stays one pixel
    // inside to leave room for the frame.
    if (fill == frame)
      vis_fillpixrect(0, y0, w - 1, y1, fill, 3);
    else
      vis_fillpixrect(1, y0 + 1, w - 2, y1 - 1, fill, 3);
  }
  if (frame && fill != frame) {
    vis_fillpixrect(0, y0, w, y0, frame, 3);
    vis_fillpixrect(0, y1, w, y1, frame, 3);
    vis_fillpixrect(0, y0 + 1, 0, y1, frame, 3);
    vis_fillpixrect(w - 1, y0 + 1, w - 1, y1, frame, 3);
  }
}

void vis_listtext(int row, int column, const char *text) {
  if (!classic() || row < 0 || !text) return;
  // Marks come off before the text is drawn, while the pixels beneath are still those the mark was
  // drawn over. They are not put back, so the caller marks the row again if needed.
  if (vis_side.markrow == row) vis_listmark(row, VIS_MARKCURRENT);
  if (vis_side.ptrrow == row) vis_listmark(row, VIS_MARKPOINTER);
  vis_selsidelist();
  int fg, bg;
  vis_listzonefind(row, &fg, &bg);
  char plain[VIS_MENUCOLSMAX + 8];
  // The label may use just the columns right of its start; with none left nothing is drawn.
  int n = vis_side.cols - column;
  if (n <= 0) return;
  vis_plainlabel(text, plain, std::min(n, int(VIS_MENUCOLSMAX)));
  vis_pixtext(column * charw(), rowbottom(row), plain, fg, bg);
}

void vis_listsepline(int row, int upper) {
  if (!classic() || row < 0) return;
  vis_selsidelist();
  // Pixel rows count upwards while list rows count downwards. With 10 rows of 16 pixels, row 2
  // starts at (10 - 2 - 1) * 16 = 112, and its upper edge is 127.
  int y = rowbottom(row) + (upper ? rowh() - 1 : 0);
  vis_fillpixrect(0, y, sidewidth(), y, 7, 0);
}

// A negative or too large last means down to the bottom row, so (0, -1) clears the whole list. The
// background of the first row's zone is used for the full range.
void vis_listclear(int first, int last) {
  if (!classic()) return;
  int rows = vis_listrows();
  if (last < 0 || last >= rows) last = rows - 1;
  if (first < 0) first = 0;
  if (first > last) return;
  if (vis_side.markrow >= first && vis_side.markrow <= last)
    vis_listmark(vis_side.markrow, VIS_MARKCURRENT);
  if (vis_side.ptrrow >= first && vis_side.ptrrow <= last)
    vis_listmark(vis_side.ptrrow, VIS_MARKPOINTER);
  vis_selsidelist();
  int fg, bg;
  vis_listzonefind(first, &fg, &bg);
  // From row 0 the clearing reaches the top of the side area, including a strip left over when its
  // height is no multiple of the row height.
  int top =
      first == 0 ? vis_layout.g.side.top - vis_layout.g.side.bottom : rowbottom(first) + rowh() - 1;
  vis_fillpixrect(0, rowbottom(last), sidewidth() - 1, top, bg, 0);
}

void vis_listzone(int zone, int first, int last) {
  if (zone < 0 || zone >= VIS_ZONES) return;
  VisFrameForm &f = vis_frameform;
  f.zonefirst[zone] = first;
  f.zonelast[zone] = last;
  if (zone > f.zonehigh) f.zonehigh = zone;
  // An empty range arrives with last one below first. Without this test an empty zone 0, given as
  // (0, -1), would clear the whole side list.
  if (first <= last) vis_listclear(first, last);
}

void vis_listrowredraw(int row, const char *text) {
  if (!classic()) return;
  vis_listclear(row, row);
  vis_listtext(row, 0, text);
}

// --- Paged list menus ----------------------------------------------------------------------------

namespace {

int listbase() { return vis_side.s + vis_side.m; }

// The paging of the list range for a list of sl.l rows: pagerows (0 when it fits in the rows
// left below the main menu, or when fewer than two rows are left) and a pagefirst on a page.
void pagelayout() {
  // One of the available rows is given up for the page row. With 30 rows and a list base of 10, a
  // list of 25 gets 20 - 1 = 19 entry rows per page. A pagefirst of 22 is then moved back to 22 -
  // 22 % 19 = 19, the start of the second page.
  VisSideList &sl = vis_side;
  int avail = vis_listrows() - listbase();
  sl.pagerows = classic() && sl.l > avail && avail >= 2 ? avail - 1 : 0;
  if (sl.pagerows == 0 || sl.pagefirst >= sl.l || sl.pagefirst < 0)
    sl.pagefirst = 0;
  else
    sl.pagefirst -= sl.pagefirst % sl.pagerows;
}

int pagecount() {
  const VisSideList &sl = vis_side;
  // Rounds up so that a partly filled last page counts: 25 rows at 19 a page give 2.
  return sl.pagerows > 0 ? (sl.l + sl.pagerows - 1) / sl.pagerows : 1;
}

// The page row under the last shown entry row: "Weiter (Seite n/N)".
void pagerowtext() {
  // Call it for a paged list only, since it divides by pagerows. The library text serves as the
  // format and must take two integers, page and page count.
  const VisSideList &sl = vis_side;
  char text[80];
  std::snprintf(text, sizeof text, vis_libtext(VIS_TXT_PAGE), sl.pagefirst / sl.pagerows + 1,
                pagecount());
  int row = listbase() + sl.pagerows;
  vis_listclear(row, row);
  vis_listtext(row, 0, text);
  vis_listsepline(row, 1);
}

// Redraws the shown list menu on its current page.
void redrawlist() {
  VisSideList &sl = vis_side;
  VisMenu *m = sl.listmenu >= 0 ? vis_findmenu(sl.listmenu) : nullptr;
  if (!m) return;
  // repaint forces the full drawing even though this menu is already the shown one. The old value
  // is put back because the redraw can happen inside a caller that has set the flag itself.
  int keep = sl.repaint;
  sl.repaint = 1;
  vis_menushow(0, m);
  sl.repaint = keep;
}

}  // namespace

int vis_listpagerow() { return vis_side.pagerows > 0 ? listbase() + vis_side.pagerows : -1; }

// For an empty list this is the row above the list range, so a loop from here up to the base does
// not run.
int vis_listlastrow() {
  return vis_side.pagerows > 0 ? vis_listpagerow() : listbase() + vis_side.l - 1;
}

// Gives the entry number shown in a row, or -1 for the page row and for rows outside the list. On
// a second page starting at 19, the fourth list row gives 22. Numbers may have gaps, so the result
// still has to be looked up in the menu.
int vis_listrownumber(int row) {
  const VisSideList &sl = vis_side;
  int k = row - listbase();
  if (k < 0) return -1;
  if (sl.pagerows == 0) return k < sl.l ? k : -1;
  return k < sl.pagerows && sl.pagefirst + k < sl.l ? sl.pagefirst + k : -1;
}

// The reverse of vis_listrownumber, but with a side effect: an entry on another page makes that
// page current and redraws the list. With 19 rows per page, entry 22 turns to pagefirst 19 and
// lies 3 rows below the base.
int vis_listentryrow(int n) {
  VisSideList &sl = vis_side;
  if (n < 0 || n >= sl.l) return -1;
  if (sl.pagerows > 0 && (n < sl.pagefirst || n >= sl.pagefirst + sl.pagerows)) {
    sl.pagefirst = n - n % sl.pagerows;
    redrawlist();
  }
  return listbase() + n - sl.pagefirst;
}

int vis_listlastentry() {
  const VisSideList &sl = vis_side;
  VisMenu *m = sl.listmenu >= 0 ? vis_findmenu(sl.listmenu) : nullptr;
  if (!m) return -1;
  // Searches from the bottom up; the page row and rows without an entry fail the test and are
  // passed over.
  for (int row = vis_listlastrow(); row >= listbase(); --row) {
    int n = vis_listrownumber(row);
    if (n >= 0 && vis_findmenuentry(m, n) >= 0) return row;
  }
  return -1;
}

int vis_listturn(int dir) {
  VisSideList &sl = vis_side;
  if (sl.pagerows == 0) return -1;
  int pages = pagecount(), page = sl.pagefirst / sl.pagerows;
  // Wraps at both ends. The second addition is needed because % keeps the sign in C++: going back
  // from page 0 of 2 gives -1, then 1, the last page. A dir of 0 counts as forward.
  page = ((page + (dir < 0 ? -1 : 1)) % pages + pages) % pages;
  sl.pagefirst = page * sl.pagerows;
  redrawlist();
  return 0;
}

// --- Showing menus -------------------------------------------------------------------------------

namespace {

// Menu-bar frame style: the side menu's first texts in one line over the side list band.
void bandline(const VisMenu *menu, int rows) {
  std::string line;
  int n = 0;
  for (auto &e : menu->entries) {
    // Entries without text use up one of the five places too, though they add nothing to the line.
    if (n >= 5 || n >= rows) break;
    ++n;
    if (!e->text()) continue;
    char plain[VIS_MENUCOLSMAX + 8];
    vis_plainlabel(e->text(), plain, VIS_MENUCOLSMAX);
    std::string t = plain;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (!line.empty()) line += ", ";
    line += t;
  }
  while (!line.empty() && (line.back() == ',' || line.back() == ' ')) line.pop_back();
  vis_selsidelist();
  const VisRect &s = vis_layout.g.side;
  vis_fillpixrect(0, 0, s.right - s.left, s.top - s.bottom, vis_frameform.param[11], 0);
  int bg = vis_frameform.param[11];
  vis_pixtext(0, 0, line.c_str(), vis_frameform.param[9], bg >= 0 && bg < 22 ? bg : 0);
}

// Writes row by row instead of entry by entry, so that numbers without an entry or text become
// empty lines and later lines keep their place.
void infolines(const VisMenu *menu) {
  int rows = rowcount(menu);
  size_t width = 18;
  for (auto &e : menu->entries)
    if (e->text()) width = std::max(width, std::strlen(e->text()));
  vis_infowin(0, rows, int(width) + 1);
  for (int r = 0; r < rows; ++r) {
    int i = vis_findmenuentry(menu, r);
    const char *t = i >= 0 ? menu->entries[size_t(i)]->text() : nullptr;
    vis_infotext(r, t ? t : "");
  }
}

}  // namespace

// Redraws either the whole range or just the entries marked as changed. The drawing calls do
// nothing outside the classic style, yet heights, paging and changed marks are still updated, and
// other routines read them. With as_popup 0 and the menu-bar style, a list menu is not recorded as
// shown.
void vis_menushow(int as_popup, VisMenu *menu) {
  if (!menu || menu->entries.empty()) return;
  VisSideList &sl = vis_side;
  // Remembered so that vis_closemenu can bring this selection menu back when a list menu over it
  // is closed.
  if (isselmenu(menu->type)) sl.selmenu = menu->number;
  int base, count, all;
  if (menu->type == 0 || menu->type == 1) {
    int &shown = menu->type == 0 ? sl.sidemenu : sl.mainmenu;
    base = menu->type == 0 ? 0 : sl.s;
    count = menu->type == 0 ? sl.s : sl.m;
    all = shown != menu->number || sl.repaint;
    if (all) {
      shown = menu->number;
      if (count > 0) vis_listclear(base, base + count - 1);
      if (!classic() && menu->type == 0) bandline(menu, count);
    }
  } else if (islist(menu->type)) {
    base = sl.s + sl.m;
    all = sl.listmenu != menu->number || sl.repaint || menu->change;
    // Another list starts on its first page; this must precede pagelayout, which would otherwise
    // keep the old list's page.
    if (sl.listmenu != menu->number) sl.pagefirst = 0;
    if (classic() || as_popup) sl.listmenu = menu->number;
    sl.l = rowcount(menu);
    count = sl.l;
    int pagerows = sl.pagerows;
    pagelayout();
    // If the page height changed, the old rows no longer fit their entries, so a partial redraw is
    // not enough.
    all = all || sl.pagerows != pagerows;
    // Clears down to the bottom, not just count rows, because the list shown before may have been
    // longer.
    if (all) vis_listclear(base, -1);
    if (!classic() && as_popup && menu->type == 3) infolines(menu);
  } else {
    return;
  }
  // A paged list shows the entries of its page only, from the list range's first row.
  bool paged = islist(menu->type) && sl.pagerows > 0;
  int first = paged ? sl.pagefirst : 0, end = paged ? std::min(count, first + sl.pagerows) : count;
  int lastredrawn = 0;
  for (auto &e : menu->entries) {
    // Entries on other pages are left before their changed mark is reset. They lose it when their
    // page is shown, and a page turn draws the page in full anyway.
    if (e->number < first || e->number >= end || !e->text()) continue;
    int row = base + e->number - first;
    if (all) {
      vis_listtext(row, 0, e->text());
    } else if (e->changed) {
      vis_listrowredraw(row, e->text());
      // Redrawing a row clears it completely, including a separation line on its lower edge, so
      // the line has to be drawn again afterwards.
      if (e->number == end - 1) lastredrawn = 1;
    }
    e->changed = 0;
  }
  if (all || lastredrawn) {
    if (menu->type == 0)
      vis_listsepline(sl.s - 1, 0);
    else if (menu->type == 1)
      sl.l > 0 ? vis_listsepline(sl.s + sl.m - 1, 0) : vis_listsepline(sl.s + sl.m, 1);
    else if (paged)
      pagerowtext();
    else
      vis_listsepline(sl.s + sl.m + sl.l, 1);
  }
  menu->change = 0;
}

void vis_showmenu(int number) { vis_menushow(1, vis_findmenu(number)); }

// Acts only if the given list menu of type 2 or 3 is the one recorded as shown. The last selection
// menu is drawn again if there is one; otherwise the list range is emptied.
void vis_closemenu(int number) {
  VisSideList &sl = vis_side;
  if (number != sl.listmenu || number < 0) return;
  VisMenu *menu = vis_findmenu(number);
  if (!menu || (menu->type != 2 && menu->type != 3)) return;
  VisMenu *sel = sl.selmenu >= 0 ? vis_findmenu(sl.selmenu) : nullptr;
  if (sel) {
    vis_menushow(0, sel);
  } else {
    vis_listclear(sl.s + sl.m, -1);
    sl.listmenu = -1;
  }
  if (menu->type == 3) {
    vis_info.closedbyuser = 0;
    vis_infoclose();
  }
}

// clear wipes the side list and redraws side and main menu in full; force does the same job for
// the list menu. Clearing with force 0 does not by itself redraw a shown, unchanged list over the
// wiped rows, which is why vis_menufitcols passes 1 for both.
void vis_menurepaint(int clear, int force) {
  VisSideList &sl = vis_side;
  sl.repaint = clear;
  if (clear) vis_listclear(0, -1);
  if (sl.sidemenu >= 0) vis_menushow(0, vis_findmenu(sl.sidemenu));
  if (sl.mainmenu >= 0) vis_menushow(0, vis_findmenu(sl.mainmenu));
  sl.repaint = force;
  if (sl.listmenu >= 0) vis_menushow(0, vis_findmenu(sl.listmenu));
  sl.repaint = 0;
}

// Each range becomes as high as the tallest menu of its kind, so switching between menus does not
// move the ranges below. With update set, the upper ranges are redone only if a side or main menu
// changed. Afterwards no list menu counts as shown.
int vis_menulayout(int update) {
  VisSideList &sl = vis_side;
  int oldl = sl.l;
  sl.s = sl.m = sl.l = 0;
  sl.sidemenu = sl.mainmenu = sl.listmenu = -1;
  int sidechanged = 0;
  // The changed marks are taken before the repaint (showing a menu clears its mark).
  std::vector<std::pair<VisMenu *, int>> changed;
  for (auto &m : vis_menus.menus) {
    if (m->change) changed.emplace_back(m.get(), m->change);
    if (m->entries.empty()) continue;
    int n = rowcount(m.get());
    if (m->type == 0) {
      sl.s = std::max(sl.s, n);
      sl.sidemenu = m->number;
      sidechanged |= m->change != 0;
    } else if (m->type == 1) {
      sl.m = std::max(sl.m, n);
      sl.mainmenu = m->number;
      sidechanged |= m->change != 0;
    } else if (islist(m->type)) {
      sl.l = std::max(sl.l, n);
    }
  }
  // A new height of the upper ranges moves everything below, so it redoes all three zones; a
  // change of the list height alone touches zone 2 only.
  int redo = !update || sidechanged, force = 0;
  if (redo) {
    vis_listzone(0, 0, sl.s - 1);
    vis_listzone(1, sl.s, sl.s + sl.m - 1);
    vis_listzone(2, sl.s + sl.m, sl.s + sl.m + sl.l - 1);
  } else if (sl.l != oldl) {
    vis_listzone(2, sl.s + sl.m, sl.s + sl.m + sl.l - 1);
    force = 1;
  }
  // The number may belong to a removed menu or one of another type by now, and vis_closemenu must
  // not return to that.
  if (sl.selmenu >= 0) {
    VisMenu *sel = vis_findmenu(sl.selmenu);
    if (!sel || !isselmenu(sel->type)) sl.selmenu = -1;
  }
  vis_menurepaint(redo, force);
  if (classic()) {
    for (auto &c : changed) c.first->change = 0;
    if (plq_haswindow()) plq_menubarshow(0);
    return 0;
  }
  int tree = 0;
  for (auto &c : changed) {
    VisMenu *m = c.first;
    m->change = 0;
    if (redo && m->number == vis_menus.mainmenu && m->type == 1) {
      if (barready()) {
        vis_menubarupdate(1, 1);
        // Rebuilding the bar may change its height and so the view. The size is taken before the
        // new layout, and a redraw is requested only if it differs.
        int w0 = vis_layout.vieww, h0 = vis_layout.viewh;
        vis_relayout();
        vis_menurepaint(1, 0);  // the new frame drawing covered the side band
        if (vis_layout.vieww != w0 || vis_layout.viewh != h0) {
          vis_open.redrawreq = 1;
          vis_appidle();
        }
      }
    } else if (isselmenu(m->type) && m->slot >= 0) {
      vis_menubuildpopup(m);
    }
    if (c.second == 1) tree = 1;
  }
  if (redo && tree) vis_treebuild();
  return 0;
}

// --- Menu bar and tree ---------------------------------------------------------------------------

void vis_menubuildpopup(VisMenu *menu) {
  // A slot out of range yields handle 0 and is ignored.
  if (!menu || !barready()) return;
  int h = slothandle(menu->slot);
  if (h) fillpopup(h, menu->entries);
}

// With rebuild the bar is made anew and each item's position stored; without it, items are
// modified at those positions, so a change in the set of entries needs rebuild. enable 0 greys the
// whole bar. Returns what vis_appidle gives, or 0 without a bar.
int vis_menubarupdate(int enable, int rebuild) {
  VisMenu *bar = mainbar();
  if (!bar || !barready()) return 0;
  if (rebuild) plq_menuclear(0);
  for (auto &e : bar->entries) {
    if (!e->mask) continue;
    VisMenu *sel = slotselmenu(e->number);
    int greyed = !(enable && vis_entryenabled(e.get()));
    char label[256];
    std::snprintf(label, sizeof label, "%s", skipmarks(e->text() ? e->text() : ""));
    if (rebuild) {
      e->position =
          plq_menuappend(0, sel ? 0 : e->id, label, greyed, 0, sel ? slothandle(sel->slot) : 0);
    } else {
      plq_menumodify(0, e->position, label, greyed);
    }
  }
  // Only pull-downs that already exist are adjusted. Clearing the flag here keeps later calls from
  // going through all of them again.
  if (vis_menus.maskchanged) {
    for (auto &m : vis_menus.menus)
      if (isselmenu(m->type) && m->slot >= 0 && m->current >= 0 && slotmenu[m->slot])
        updatepopup(slotmenu[m->slot], m->entries);
    vis_menus.maskchanged = 0;
  }
  plq_menubarshow(1);
  // The flag is up just while vis_appidle runs, so that code reached from there can tell it is
  // inside a menu update.
  vis_svc.inmenuupdate = 1;
  int r = vis_appidle();
  vis_svc.inmenuupdate = 0;
  return r;
}

// Works in two passes: bar entries first become root items and are noted in slotitem, then each
// finished selection menu is hung below the root of its slot. A menu whose slot has no bar entry
// is left out.
void vis_treebuild() {
  VisMenu *bar = mainbar();
  if (!bar || !barready() || !plq_treeinfo().exists) return;
  plq_treecallback(treepick);
  plq_treeclear();
  std::fill(std::begin(slotitem), std::end(slotitem), 0);
  for (auto &e : bar->entries) {
    if (!e->mask) continue;
    char label[64];
    vis_plainlabel(e->text(), label, 60);
    VisMenu *sel = slotselmenu(e->number);
    e->treeitem = plq_treeadd(0, label, sel ? -1 : e->id);
    if (e->number >= 0 && e->number < VIS_MENUSLOTS) slotitem[e->number] = e->treeitem;
  }
  for (auto &m : vis_menus.menus) {
    if (!isselmenu(m->type) || m->slot < 0 || m->current < 0 || !slotitem[m->slot]) continue;
    addtree(slotitem[m->slot], m->entries);
  }
}

// The item may be an entry of a menu or the root of a pull-down, so both are checked. A root's
// lower levels lie in the selection menu of its slot rather than in the bar entry's own subs.
void vis_treeexpand(int item, int code) {
  if (!item) return;
  for (auto &m : vis_menus.menus) {
    for (auto &e : m->entries) {
      if (e->treeitem != item) continue;
      plq_treeexpand(item, expandflag(code));
      expandbelow(e->subs, code);
    }
    if (isselmenu(m->type) && m->slot >= 0 && slotitem[m->slot] == item) {
      plq_treeexpand(item, expandflag(code));
      expandbelow(m->entries, code);
    }
  }
}

namespace {

void keyclr(std::vector<std::unique_ptr<VisMenuEntry>> &list, int key, int handle) {
  for (auto &e : list) {
    // The test for key >= 0 matters because unbound entries hold -1; clearing -1 would otherwise
    // match all of them.
    if (e->key == key && key >= 0) {
      e->key = -1;
      if (handle)
        plq_menumodify(handle, e->position, itemlabel(e.get()).c_str(), !vis_entryenabled(e.get()));
    }
    keyclr(e->subs, key, e->submenu);
  }
}

// Follows the same ":s<number>" path as searchpath but binds a key at the end of it. Returns 1 at
// the first match, which ends the search on the levels above.
int keyset(VisMenuEntry *e, int key, const char *path, std::string *cas, int handle) {
  for (auto &s : e->subs) {
    size_t cl = cas->size();
    if (cas->size() < 176) {
      char num[16];
      std::snprintf(num, sizeof num, ":s%d", s->number);
      *cas += num;
    }
    if (*cas == path) {
      s->key = key;
      if (handle)
        plq_menumodify(handle, s->position, itemlabel(s.get()).c_str(), !vis_entryenabled(s.get()));
      return 1;
    }
    if (!s->subs.empty() && cas->size() < std::strlen(path) &&
        keyset(s.get(), key, path, cas, s->submenu))
      return 1;
    cas->resize(cl);
  }
  return 0;
}

// The main bar gives 0, so its items are not modified when a key changes; bar labels are built
// without key names.
int menuhandle(const VisMenu *m) {
  if (m->number == 99 && m->type == 2) return m->popup;
  return isselmenu(m->type) && m->slot >= 0 ? slotmenu[m->slot] : 0;
}

}  // namespace

// vis_menukeyset does not take a key away from earlier holders, so moving a key means calling this
// first.
void vis_menukeyclr(int key) {
  for (auto &m : vis_menus.menus)
    if (m->type == 1 || isselmenu(m->type) || (m->number == 99 && m->type == 2))
      keyclr(m->entries, key, barready() ? menuhandle(m.get()) : 0);
}

void vis_menukeyset(int key, int id, const char *path) {
  for (auto &m : vis_menus.menus) {
    if (!(m->type == 1 || isselmenu(m->type) || (m->number == 99 && m->type == 2))) continue;
    // Menu 99 numbers these commands from 0: id 105 is looked up there as 5, while the other menus
    // keep 105.
    int want = m->number == 99 && m->type == 2 && id >= 100 && id <= 147 ? id - 100 : id;
    int handle = barready() ? menuhandle(m.get()) : 0;
    for (auto &e : m->entries) {
      if (e->id != want) continue;
      if (!path || !*path) {
        e->key = key;
        if (handle)
          plq_menumodify(handle, e->position, itemlabel(e.get()).c_str(),
                         !vis_entryenabled(e.get()));
      } else {
        std::string cas;
        keyset(e.get(), key, path, &cas, e->submenu);
      }
    }
  }
}

// --- Questions -----------------------------------------------------------------------------------

namespace {

// The common end of a question without an answer: it drops the last key and posted pick, so that
// they are not taken for the answer to the next question.
int cancelled() {
  vis_clrmsg();
  vis_abortinput();
  vis_cmdin.lastkey = -1;
  vis_svc.posted = -1;
  --vis_abortcount;
  vis_cmdin.buttons = 1;
  return VIS_CMD_CANCEL;
}

// What a list menu asks, for the line of an unanswered question: its entries ("a | b | c").
std::string menuasked(const VisMenu *menu) {
  std::string asked;
  for (auto &e : menu->entries) {
    char label[201];
    vis_plainlabel(e->text() ? e->text() : "", label, 200);
    if (!label[0]) continue;
    if (!asked.empty()) asked += " | ";
    asked += label;
  }
  return asked;
}

// Menu-bar frame style: the list menu as a popup menu at the pointer.
int popupask(VisMenu *menu) {
  vis_newclicks();
  if (!menu->popup) menu->popup = plq_menucreate();
  int h = menu->popup;
  plq_menuclear(h);
  int n = 0;
  for (auto &e : menu->entries) {
    // Entries with mask 0 are left out, and the number of items is held to the list height that
    // vis_menushow set.
    if (!e->mask || n >= vis_side.l) continue;
    const char *t = e->text() ? e->text() : "";
    // A percent mark, also behind a comma, draws a separator before the entry, but not above the
    // first item, where it would divide nothing.
    if (n > 0 && (t[0] == '%' || (t[0] == ',' && t[1] == '%'))) plq_menuappendsep(h);
    std::string label = itemlabel(e.get());
    e->position = plq_menuappend(h, e->id, label.c_str(), !vis_entryenabled(e.get()),
                                 e->id == menu->lastpick, 0);
    ++n;
  }
  vis_setcursor(0);
  // Kept before the pointer jumps to the configured place, so that it can return to where the user
  // had it once the menu closes.
  int keepx = vis_input.ptrx, keepy = vis_input.ptry;
  if (vis_side.menupos) {
    const VisRect &w = vis_layout.g.work;
    vis_setpointer(int(vis_side.fx * (w.left + w.right)), int(vis_side.fy * (w.bottom + w.top)));
  }
  int pick = plq_menutrack(h, vis_input.ptrx - 40, vis_input.ptry - 10,
                           vis_side.menupos && vis_side.fx > 0.5);
  vis_setcursor(1);
  if (vis_side.menupos) {
    vis_input.ptrx = keepx, vis_input.ptry = keepy;
    vis_setpointer(keepx, vis_main.drawh - keepy - 1);
  }
  if (pick == PLQ_NOPICK) return -1;
  // Picks below -99 carry the id in mirrored form: -100 gives 0 and -105 gives 5. PLQ_NOPICK has
  // to be tested first so that it is not converted into an id.
  if (pick < -99) pick = -100 - pick;
  vis_cmdin.lastkey = -1;
  return pick;
}

}  // namespace

// Returns the id of the picked entry or VIS_CMD_CANCEL. -1 means that no such list menu exists,
// that a key ended the question (possible with bit 0 of flags), or that the row had no entry.
// vis_listiact is tried first; failing that, the user is asked through list rows or a popup,
// depending on the style.
int vis_askmenu(int number, int flags) {
  int keys = flags & 1;
  if (!vis_cmdloop.keepinfo) vis_infoclose();
  vis_progressterm();
  // An abort already pending answers the question at once and is used up by it, before the menu is
  // shown.
  if (vis_abortcount > 0) {
    --vis_abortcount;
    vis_cmdin.buttons = 1;
    vis_cmdin.lastkey = -1;
    vis_svc.posted = -1;
    vis_clrmsg();
    return VIS_CMD_CANCEL;
  }
  VisMenu *menu = vis_findmenu(number);
  if (!menu || (menu->type != 2 && menu->type != 3)) return -1;
  int start = 0;
  // The question opens on the entry picked last time; if that id is gone, it starts at 0.
  for (auto &e : menu->entries)
    if (e->id == menu->lastpick) {
      start = e->number;
      break;
    }
  // Needed in both styles: it sets the list height that the row range and popupask depend on.
  vis_menushow(0, menu);
  int base = vis_side.s + vis_side.m;
  int v = vis_listiact(keys, menu, base, base + vis_side.l - 1, base + start, 1, base, nullptr, 0);
  if (v >= 0) {
    vis_clrmsg();
    return keys && vis_cmdin.lastkey != -1 ? -1 : v;
  }
  if (vis_noanswer(menuasked(menu).c_str())) return cancelled();
  int pick;
  if (classic()) {
    int row = vis_listentryrow(start);
    // Outside paging vis_listpagerow is -1, the same as a cancelled pick may return; the row >= 0
    // test keeps that from turning pages. The lastkey test makes sure that a key pressed on the
    // page row ends the question instead.
    while ((row = vis_listpick(keys, base, vis_listlastrow(), row)) == vis_listpagerow() &&
           row >= 0 && vis_cmdin.lastkey == -1) {
      vis_listturn(1);  // the page row shows the next page; the pick goes on there
      row = base;
    }
    if (row < 0) return cancelled();
    if (keys && vis_cmdin.lastkey != -1) return -1;  // a key ended the question
    // The row must be converted through the current page, which may no longer be the one the
    // question started on.
    int i = vis_findmenuentry(menu, vis_listrownumber(row));
    return i >= 0 ? menu->entries[size_t(i)]->id : -1;
  }
  pick = popupask(menu);
  if (pick >= 0) {
    vis_clrmsg();
    return pick;
  }
  return cancelled();
}

// Forgets the widget handles without destroying the menus behind them; slothandle creates new ones
// on next use. The environment settings in vis_side are reset too, so vis_menuenv has to run again
// for them to apply.
void vis_menudispreset() {
  if (plq_haswindow()) plq_menubarshow(0);
  vis_side = VisSideList{};
  std::fill(std::begin(slotmenu), std::end(slotmenu), 0);
  std::fill(std::begin(slotitem), std::end(slotitem), 0);
}
