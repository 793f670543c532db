// Command input of the command loop.
//
// Every wait here runs the same pass until something ends it: pending window messages are
// handled (menu picks arrive through the main window procedure as vis_input.menucmd), new mouse
// buttons end the wait, a key ends it (flags bit 0) or is read and dropped (Esc then cancels),
// a posted input ends it (flags bit 1), and the program's idle routine runs once. The state
// the program reads afterwards is vis_cmdin (last key, new buttons) and vis_svc.posted. When
// nobody can answer (vis_noanswer, after the first pass) a wait ends as Esc ends it.
#include "vis_getcmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "plq_window.h"
#include "vis_cmd.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_menulabel.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_noanswer.h"
#include "vis_pointer.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_view.h"

VisCmdLoop vis_cmdloop;

namespace {

enum { ESC = 27 };

// How a wait ended.
enum End { END_PICK, END_BUTTONS, END_KEY, END_POSTED, END_ESC, END_GONE, END_ENTER };

bool classicstyle() { return vis_frameform.style == 0; }

// The shown main menu (type 1), or null.
VisMenu *shownmain() {
  VisMenu *m = vis_side.mainmenu >= 0 ? vis_findmenu(vis_side.mainmenu) : nullptr;
  return m && m->type == 1 ? m : nullptr;
}

// The selection menu shown under the main menu, or null.
VisMenu *shownsel() {
  VisMenu *m = vis_side.selmenu >= 0 ? vis_findmenu(vis_side.selmenu) : nullptr;
  return m && m->type >= 100 && m->type <= 147 ? m : nullptr;
}

// The pointer's pixel position in the client area, row counted from the bottom.
void pointerpix(int *col, int *row) {
  *col = vis_input.ptrx;
  *row = vis_main.drawh - vis_input.ptry - 1;
}

bool inside(const VisRect &r, int col, int row) {
  return r.left <= col && col <= r.right && r.bottom <= row && row <= r.top;
}

// The tool bar button under the pointer or clicked last: 1 with its text (empty when the
// button has none) when the pointer is inside the tool bar or a button was clicked, else 0.
int toolbartext(std::string *text) {
  text->clear();
  const VisRect &t = vis_layout.g.tool;
  int col, row;
  pointerpix(&col, &row);
  int id = vis_frame.toolchoice;
  vis_frame.toolchoice = -1;
  if (id >= 0) {
    for (const VisChoice &c : vis_pop.tool)
      if (c.id == id) {
        *text = c.result;
        return 1;
      }
  }
  bool hastool = vis_pop.tbrows > 0 && vis_pop.tbcols > 0;
  if (!hastool || !inside(t, col, row)) return id >= 0;
  char *r = nullptr;
  if (vis_tbhit(row - t.bottom, col - t.left, &r) && r) *text = r;
  return 1;
}

// Queues a tool bar text as a text interaction ("!" appended for the right button). 0, or -1
// when the queue refused it or the button has no text.
int queuetooltext(const std::string &text, bool right) {
  if (text.empty()) return -1;
  std::string t = right ? text + "!" : text;
  return vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, t.c_str(), 0, 0, 0) < 0 ? -1 : 0;
}

// One pass of a wait: handles pending messages and looks for the end of the wait. Returns -1
// while it goes on. *key receives a key that ended the wait.
// enter: Return (or a line feed) ends the pass as END_ENTER where keys are not wanted (the side
// list's row picks); elsewhere such keys are dropped like every key but Esc.
int waitpass(int flags, int *buttons, int *key, bool enter = false) {
  vis_pumpmessages();
  if (vis_input.menucmd != VIS_NOPICK) return END_PICK;
  *buttons = vis_newclicks();
  if (*buttons) return END_BUTTONS;
  if ((flags & 1) && vis_kbhit()) {
    *key = vis_getchr();
    return END_KEY;
  }
  if ((flags & 2) && vis_svc.postedflag) return END_POSTED;
  if (!(flags & 1) && vis_kbhit()) {
    int c = vis_getchr();
    if (c == ESC) return END_ESC;
    if (enter && (c == 13 || c == 10)) return END_ENTER;
  }
  return -1;
}

// The end of a wait pass that found nothing: END_ESC when nobody can answer, else -1 (wait).
int unanswered() { return vis_noanswer(vis_msgline.text) ? END_ESC : -1; }

// Pointer tracking with the pointer-move callback while the command wait runs: with Ctrl held
// and no button down, or always with moveopts bit 0.
void trackpointer() {
  VisCmdLoop &L = vis_cmdloop;
  bool want = vis_svc.move && plq_hasfocus() &&
              ((vis_entry.ctrl && !vis_input.lheld && !vis_input.rheld && !vis_input.mheld) ||
               (L.moveopts & 1));
  if (!want) {
    vis_endtracking();
    return;
  }
  L.tracking = 1;
  vis_svc.tracking = 1;
  vis_input.dragenabled = 0;
  vis_readpointer();
  double x, y;
  vis_pixtoworld(vis_view.left + vis_snap.ptrcol, vis_view.bottom + vis_snap.ptrrow, &x, &y);
  if (x == vis_pointer.x && y == vis_pointer.y) return;
  // A shown crosshair is taken off while the callback draws and shown again where the pointer is.
  bool cross = vis_snap.crosshair == 1;
  if (cross) vis_showcursor(0);
  vis_pointer.x = x, vis_pointer.y = y;
  vis_svc.move(x, y, 1);
  if (cross) vis_showcursor(1);
}

}  // namespace

void vis_endtracking() {
  VisCmdLoop &L = vis_cmdloop;
  if (!L.tracking) return;
  L.tracking = 0;
  vis_svc.tracking = 0;
  if (vis_snap.crosshair == 1) vis_showcursor(0);
  if (vis_svc.move) vis_svc.move(0, 0, 0);
  vis_input.dragenabled = vis_menus.enablemask != VIS_ALWAYSBIT;
}

namespace {

// Puts the pointer back where the last menu-tree pick was made (input option bit 2).
void backtotreepick() {
  if (vis_input.treepick && (vis_cmdloop.inputopts & 4))
    plq_setcursorpos(vis_input.treepickx, vis_input.treepicky);
}

// The left or right button ended vis_waitinput without a pick (step 6 of the wait).
int buttonend(int buttons) {
  VisCmdInput &in = vis_cmdin;
  int col, row;
  pointerpix(&col, &row);
  std::string text;
  if (toolbartext(&text)) {
    bool right = (buttons & 2) && !(buttons & 1);
    if (right) in.buttons = 1;
    if (queuetooltext(text, right) < 0) {
      in.lastkey = -1;
      return -1;
    }
    in.lastkey = VIS_KEY_TOOLTEXT;
    return 0;
  }
  const VisRect &w = vis_layout.g.work;
  if (!inside(w, col, row)) return -1;
  int startcol = vis_input.dragresx, startrow = vis_input.dragresrow;
  if (vis_input.dragged && (buttons & 1) && inside(w, startcol, startrow)) {
    vis_input.dragged = 0;
    double x1, y1, x2, y2;
    vis_pixtoworld(startcol, startrow, &x1, &y1);
    vis_pixtoworld(col, row, &x2, &y2);
    if (vis_storeiact(VIS_IACT_MOUSE, 1, x1, y1, nullptr, 0, 0, 0x10) < 0 ||
        vis_storeiact(VIS_IACT_MOUSE, 1, x2, y2, nullptr, 0, 0, 0x10) < 0)
      return -1;
    in.buttons = 0;
    in.lastkey = VIS_KEY_DRAGRECT;
    return 0;
  }
  if (vis_frameform.style & 2)
    in.buttons = (buttons & ~3) | ((buttons & 1) << 1) | ((buttons >> 1) & 1);
  in.lastkey = (in.buttons & 1) ? VIS_KEY_WORKPRESS : -1;
  return 0;
}

// The names of a picked entry: the plain label of its menu's main entry (empty for the menu
// bar and the popups), its own plain label and its cascade path.
struct PickNames {
  char menu[201] = "", label[201] = "";
  std::string sub;
};
PickNames picknames(int id) {
  PickNames n;
  int top = vis_subpath(id, &n.sub);
  VisMenu *menu = nullptr;
  const char *etext = vis_findmenucmd(top, &menu);
  if (!menu && top >= 100) etext = vis_findmenucmd(-100 - top, &menu);
  vis_plainlabel(etext, n.label, 200);
  if (menu && menu->type != 1) vis_mainentrylabel(menu->slot, n.menu, 200);
  return n;
}

// The title of a picked entry that is not recorded (mode-0 form for the pick id).
void picktitle(int id) {
  const char *prog = vis_cmdtitle.progtitle ? vis_cmdtitle.progtitle : "";
  PickNames n = picknames(id);
  vis_cmdtitle.changed = 1;
  if (shownsel() && *n.menu)
    vis_cmdtitle.text =
        vis_format("%-.40s - [%.40s -> %.40s%s]", prog, n.menu, n.label, n.sub.c_str());
  else
    vis_cmdtitle.text = vis_format("%-.40s - [%.40s]", prog, n.label);
}

// A command the user picked from the menus, echoed (vis_echo) as "<main entry> -> <entry>",
// or the entry alone when it lies in no selection menu.
void echopick(int id) {
  PickNames n = picknames(id);
  std::string text = *n.menu ? std::string(n.menu) + " -> " + n.label : std::string(n.label);
  vis_echo("Befehl", (text + n.sub).c_str());
}

// The key's name as the title and history show it.
std::string keyname(int key) {
  const char *k = std::strchr(vis_menukeytext("", key), '\t');
  return k ? k + 1 : "";
}

// The history keys of the main window procedure (pressed while the right button is held).
void historykeys(int code) { vis_cmdhistbrowse(code); }

// Steps 1-2 of vis_getcommand: the start of every command wait.
void commandstart() {
  VisCmdLoop &L = vis_cmdloop;
  vis_sethistbrowse(historykeys);
  L.kept = 0;
  if (!L.keepinfo) vis_infoclose();
  vis_progressterm();
  vis_infonewcommand();
  vis_abortcount = 0;
  vis_pickpath.entrytext.clear();
  vis_settitle(1);
}

// Start row of a menu: the row of the entry whose id is the menu's last pick, else 0.
int startrow(const VisMenu *m) {
  if (m->lastpick >= 0)
    for (auto &e : m->entries)
      if (e->id == m->lastpick) return e->number;
  return 0;
}

// The classic frame style's command wait (step 4 of vis_getcommand).
int classiccommand(int flags, VisMenu *main) {
  const VisSideList &s = vis_side;
  VisMenu *sel = shownsel();
  int first = s.s, last = sel ? vis_listlastrow() : s.s + s.m - 1;
  int row, start = s.s + startrow(main);
  const int noanswers = vis_noanswers;  // questions cancelled before this wait
  do {
    row = vis_listpick(flags, first, last, start);
    if (!shownmain() || (row < 0 && vis_noanswers != noanswers)) return -1;
    if (row >= 0 && row == vis_listpagerow() && sel && vis_cmdin.lastkey == -1 &&
        vis_svc.posted == -1) {
      vis_listturn(1);  // the page row shows the next page of the selection menu
      start = s.s + s.m, row = -1;
    }
  } while (row < 0);
  VisCmdInput &in = vis_cmdin;
  if (in.lastkey != -1 || vis_svc.posted != -1) {
    // A key or a posted input ended the wait: no row was picked.
    vis_settitle(0);
    return 0;
  }
  int id = -1;
  const VisMenu *m = row < s.s + s.m ? main : sel;
  int number = row < s.s + s.m ? row - s.s : vis_listrownumber(row);
  if (m) {
    int i = vis_findmenuentry(m, number);
    if (i >= 0) id = m->entries[size_t(i)]->id;
  }
  main->lastpick = id;
  if (id >= 0) echopick(id);
  if (id > 0 && !in.buttons)
    vis_cmdhistadd(id, vis_input.treepick, nullptr, nullptr);
  else
    vis_settitle(0);
  return id;
}

// Step 5 of vis_getcommand after the wait: what the end of the wait makes of the pick.
int menubarresult(int pick) {
  VisCmdHist &h = vis_cmdhist;
  VisCmdInput &in = vis_cmdin;
  int result;
  if (in.buttons & 2) {
    int tree = 0;
    int id = vis_cmdrepeat(&tree);
    vis_input.treepick = tree;
    result = vis_menupath(nullptr, 0, id);
  } else if (!in.buttons && in.lastkey == -1 && vis_svc.posted == -1) {
    result = vis_menupath(nullptr, 0, pick);
    if (result > 0) echopick(result);
    if (result > 0 && !h.recordoff && !vis_pickpath.nohist)
      vis_cmdhistadd(result, vis_input.treepick, nullptr, nullptr);
    else if (result > 0)
      picktitle(result);
  } else {
    result = vis_menupath(nullptr, 0, pick < 0 ? 0 : pick);
  }
  if (in.lastkey == -1) {
    vis_menupath(nullptr, 3, result);
  } else if (!h.recordoff && (vis_cmdloop.keyrecord & 1) && !(in.lastkey & 0x4000) &&
             unsigned(result) != VIS_HELP_HOTKEYS) {
    char key[24];
    std::snprintf(key, sizeof key, ":k%d", in.lastkey);
    vis_storecmdbuf(key, keyname(in.lastkey).c_str());
  }
  return result;
}

// The menu-bar frame style's command wait (step 5 of vis_getcommand).
int menubarcommand(int flags, VisMenu *main, int helpon) {
  VisCmdHist &h = vis_cmdhist;
  vis_menubarupdate(1, 0);
  h.browse = 0;
  h.waiting = vis_side.waiting = 1;
  int pick;
  const int noanswers = vis_noanswers;
  do {
    pick = vis_waitinput(flags);
    main = shownmain();
  } while (pick < 0 && main && vis_noanswers == noanswers);
  h.waiting = vis_side.waiting = 0;
  vis_menubarupdate(0, 0);
  if (!main) return -1;
  int result = menubarresult(pick);
  main->lastpick = result;
  if (!helpon && vis_entry.shift) {
    VisCmdLoop &L = vis_cmdloop;
    L.kept = 1;
    L.keptpick = result;
    if (vis_cmdin.lastkey != -1 && !(vis_cmdin.lastkey & 0x4000)) {
      L.keptpick = int(VIS_HELP_HOTKEYS);
      vis_cmdin.lastkey = -1;
    }
    if (vis_entry.shift == 2) vis_entry.shift = 0;
    return VIS_CMD_HELP;
  }
  return result;
}

}  // namespace

int vis_waitidle() {
  vis_cmdloop.idlewait = 1;
  int r = vis_appidle();
  vis_cmdloop.idlewait = 0;
  return r;
}

int vis_getcommand(int flags) {
  int helpon = vis_entry.shift != 0;
  commandstart();
  VisMenu *main = shownmain();
  if (!main) return -1;
  const VisSideList &s = vis_side;
  int current = s.s + startrow(main);
  VisMenu *second = shownsel();
  if (!classicstyle()) {
    // Every selection menu is reachable through the menu bar: a queued pick of one of their
    // entries is looked up in the menu that holds it.
    int kind, value;
    VisMenu *holder = nullptr;
    if (vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, &value, nullptr, nullptr) == 0 &&
        kind == VIS_IACT_MENU && vis_pickentry(value, &holder) >= 0 && holder != main)
      second = holder;
  }
  int v = vis_listiact(flags, main, s.s, s.s + s.m + s.l - 1, current, 1, s.s, second, s.s + s.m);
  int result;
  const int noanswers = vis_noanswers;
  if (v >= 0) {
    main->lastpick = v;
    result = v;
  } else if (classicstyle()) {
    result = classiccommand(flags, main);
  } else {
    result = menubarcommand(flags, main, helpon);
  }
  vis_abortcount = 0;
  if (vis_noanswers != noanswers) {
    // Nobody picked a command (in the command loop itself vis_noanswerend ended the program).
    vis_cmdin.lastkey = -1;
    vis_cmdin.buttons = 0;
    return -1;
  }
  return result;
}

int vis_waitinput(int flags) {
  VisCmdInput &in = vis_cmdin;
  vis_setcursor(0);
  vis_svc.postedflag = 0;
  backtotreepick();
  vis_input.menucmd = VIS_NOPICK;
  vis_input.dragged = 0;
  vis_frame.toolchoice = -1;
  vis_input.dragenabled = vis_menus.enablemask != VIS_ALWAYSBIT;
  vis_selworkarea();
  int buttons = 0, key = -1, end;
  while ((end = waitpass(flags, &buttons, &key)) < 0 && (end = unanswered()) < 0) {
    trackpointer();
    vis_waitidle();
  }
  vis_endtracking();
  vis_setcursor(1);
  int pick = vis_input.menucmd;
  vis_input.menucmd = VIS_NOPICK;
  bool picked = pick != VIS_NOPICK;
  if (picked) pick = vis_cmdpickid(pick);
  in.buttons = buttons;
  int result;
  if (!picked && buttons == 4) {
    in.lastkey = -1;
    result = 0;
  } else if (end == END_KEY) {
    in.lastkey = key;
    result = picked ? pick : 0;
  } else if (picked || !(buttons & 3)) {
    in.lastkey = end == END_ESC ? ESC : -1;
    result = picked ? pick : end == END_POSTED ? 0 : -1;
  } else {
    result = buttonend(buttons);
  }
  if (in.lastkey == ESC) {
    in.lastkey = -1;
    result = -1;
  }
  backtotreepick();
  return result;
}

int vis_listselect(int flags, int first, int last, int current) {
  int v = vis_listiact(flags, nullptr, first, last, current, 0, 0, nullptr, 0);
  if (v >= 0) return v;
  int row;
  const int noanswers = vis_noanswers;
  while ((row = vis_listpick(flags, first, last, current)) < 0) {
    if (vis_noanswers != noanswers) return -1;  // nobody can pick
  }
  return row;
}

int vis_listselectplain(int first, int last, int current) {
  return vis_listselect(0, first, last, current);
}

namespace {

// Side-list row under the pointer, clamped to first .. last.
int rowunderpointer(int first, int last) {
  const VisRect &r = vis_layout.g.side;
  int rows = vis_listrows(), h = vis_layout.in.ch;
  int col, prow;
  pointerpix(&col, &prow);
  int row = h > 0 ? rows - 1 - (prow - r.bottom) / h : first;
  if (prow < r.bottom) row = rows;
  return row < first ? first : row > last ? last : row;
}

// Moves the pointer to the middle of a side-list row.
void pointertorow(int row) {
  const VisRect &r = vis_layout.g.side;
  int rows = vis_listrows(), h = vis_layout.in.ch;
  vis_setpointer((r.left + r.right) / 2, r.bottom + (rows - row - 1) * h + h / 2);
}

}  // namespace

namespace {

// The pointer-row mark on row alone (a frame drawn anew, which clears the side list, takes the
// mark off; it comes back here).
void markpointer(int row) {
  if (vis_side.ptrrow == row) return;
  if (vis_side.ptrrow >= 0) vis_listmark(vis_side.ptrrow, VIS_MARKPOINTER);
  vis_listmark(row, VIS_MARKPOINTER);
}

// The row a cursor or page key (scan code) moves the mark to from row: Up and Down one row,
// Home to the first row, End to the last row that shows an entry (else the last row); Down on a
// paged list's page row, Page Down and Page Up turn its page (the mark then goes to the list's
// first row).
int keyrow(int scan, int row, int first, int last) {
  int page = vis_listpagerow();
  bool turn = (scan == 0x50 && row == page && page >= 0) || scan == 0x51 || scan == 0x49;
  if (turn && page >= first && page <= last && vis_listturn(scan == 0x49 ? -1 : 1) == 0)
    return std::max(first, vis_side.s + vis_side.m);
  switch (scan) {
    case 0x48: return std::max(first, row - 1);
    case 0x50: return std::min(last, row + 1);
    case 0x47: return first;
    case 0x4F: {
      int entry = vis_listlastentry();
      return entry >= first && entry <= last ? entry : last;
    }
    default: return row;
  }
}

}  // namespace

int vis_listpick(int flags, int first, int last, int current) {
  VisCmdLoop &L = vis_cmdloop;
  VisCmdInput &in = vis_cmdin;
  vis_setcursor(0);
  vis_frame.toolchoice = -1;
  int marked = current < first || current > last ? first : current;
  vis_takelistkey();  // keys pressed before the pick do not move its mark
  for (;;) {
    if (vis_side.markrow >= 0) vis_listmark(vis_side.markrow, VIS_MARKCURRENT);
    markpointer(marked);
    if (!L.leavealone) pointertorow(marked);
    // The mark follows the pointer when it moves, and the keys between its moves.
    int seenx = vis_input.ptrx, seeny = vis_input.ptry;
    int buttons = 0, key = -1, end;
    while ((end = waitpass(flags, &buttons, &key, true)) < 0 && (end = unanswered()) < 0) {
      if (int scan = vis_takelistkey()) {
        marked = keyrow(scan, marked, first, last);
        pointertorow(marked);
        seenx = vis_input.ptrx, seeny = vis_input.ptry;
      } else if (vis_input.ptrx != seenx || vis_input.ptry != seeny) {
        marked = rowunderpointer(first, last);
        seenx = vis_input.ptrx, seeny = vis_input.ptry;
      }
      markpointer(marked);
      vis_waitidle();
    }
    if (end == END_PICK) vis_input.menucmd = VIS_NOPICK;
    if (vis_side.ptrrow >= 0) vis_listmark(vis_side.ptrrow, VIS_MARKPOINTER);
    bool moved = vis_input.ptrx != seenx || vis_input.ptry != seeny;
    if (end == END_BUTTONS && moved) marked = rowunderpointer(first, last);
    if (end == END_ENTER) end = END_BUTTONS, buttons = 1;  // Return picks the marked row
    vis_listmark(marked, VIS_MARKCURRENT);
    in.buttons = buttons;
    std::string text;
    if (end == END_KEY) {
      in.lastkey = key;
      L.leavealone = 1;
    } else if (end == END_ESC) {
      in.lastkey = ESC;
      L.leavealone = 0;
    } else if (end == END_BUTTONS && toolbartext(&text)) {
      bool right = (buttons & 2) && !(buttons & 1);
      if (right) in.buttons = 1;
      if (queuetooltext(text, right) < 0) continue;
      in.lastkey = VIS_KEY_TOOLTEXT;
      L.leavealone = 1;
    } else {
      in.lastkey = -1;
      L.leavealone = 0;
    }
    if (end == END_POSTED)
      L.leavealone = 1;
    else
      vis_svc.posted = -1;
    break;
  }
  vis_setcursor(1);
  if (in.lastkey == ESC) {
    in.lastkey = -1;
    return -1;
  }
  return marked;
}

int vis_menupath(VisMenu *, int mode, int id) {
  VisPickPath &p = vis_pickpath;
  p.nohist = 0;
  switch (mode) {
    case 0: p.code = 0; break;
    case 1: p.title.clear(); break;
    case 2: p.display.clear(), p.help.clear(), p.cascade.clear(), p.code = 0; break;
    default: p.entrytext.clear(); break;
  }
  size_t k = size_t(id - VIS_SUBIDBASE);
  if (id >= VIS_SUBIDBASE && k < vis_menus.subtable.size() && vis_menus.subtable[k])
    return vis_cmdpickid(vis_subentrypath(vis_menus.subtable[k], mode));
  VisMenu *menu = nullptr;
  const char *t = vis_findmenucmd(id, &menu);
  if (!menu && id >= 100) t = vis_findmenucmd(-100 - id, &menu);
  if (!menu) return id;
  if (mode == 3) p.entrytext = t ? t : "";
  if (t && (t[0] == '!' || (t[0] && t[1] == '!'))) p.nohist = 1;
  return id;
}

namespace {

// Help keyword of a pick outside the menus (step 3 of vis_pickmenuitem): the code, or -1.
long long helpkeyword(int pick, int buttons, int key, const char **word) {
  if (pick == -2) return *word = "_Scrollbars", VIS_HELP_SCROLLBARS;
  if (pick == -3) return *word = "_MWheel", VIS_HELP_MWHEEL;
  if (buttons & 4) return *word = "_MMButton", VIS_HELP_MMBUTTON;
  if (buttons & 2) return *word = "_RMButton", VIS_HELP_RMBUTTON;
  if (key == ESC) return -1;
  if (key >= 0) return *word = "_Hotkeys", VIS_HELP_HOTKEYS;
  if (!(buttons & 1)) return -1;
  int col, row;
  pointerpix(&col, &row);
  const VisFrameGeom &g = vis_layout.g;
  if (vis_pop.tbrows > 0 && vis_pop.tbcols > 0 && inside(g.tool, col, row))
    return *word = "_Toolbar", VIS_HELP_TOOLBAR;
  if (inside(g.work, col, row)) return *word = "_Workarea", VIS_HELP_WORKAREA;
  if (inside(g.msg, col, row) || inside(g.side, col, row))
    return *word = "_Message", VIS_HELP_MESSAGE;
  return -1;
}

// Waits for the help pick (step 2 of vis_pickmenuitem): the pick (VIS_NOPICK for none), the new
// buttons and the key read (-1 none).
int helpwait(int *buttons, int *key) {
  vis_menubarupdate(1, 0);
  vis_setcursor(2);
  vis_input.menucmd = VIS_NOPICK;
  *buttons = 0;
  *key = -1;
  int end;
  while ((end = waitpass(1, buttons, key)) < 0 && unanswered() < 0) vis_waitidle();
  vis_setcursor(1);
  vis_menubarupdate(0, 0);
  int pick = vis_input.menucmd;
  vis_input.menucmd = VIS_NOPICK;
  return pick == VIS_NOPICK || pick < 0 ? pick : vis_cmdpickid(pick);
}

void copyout(char *out, const std::string &s) {
  if (out) std::snprintf(out, 301, "%s", s.c_str());
}

}  // namespace

int vis_pickmenuitem(int *code, char *display, char *cascade, char *helpkey) {
  if (display) *display = 0;
  if (cascade) *cascade = 0;
  if (helpkey) *helpkey = 0;
  if (classicstyle()) return -1;
  VisCmdLoop &L = vis_cmdloop;
  int pick;
  if (L.kept) {
    L.kept = 0;
    pick = L.keptpick;
    if (unsigned(pick) == VIS_HELP_HOTKEYS) {
      if (code) *code = pick;
      copyout(helpkey, "_Hotkeys");
      return 0;
    }
  } else {
    int buttons, key;
    pick = helpwait(&buttons, &key);
    if (pick == VIS_NOPICK || pick == -2 || pick == -3) {
      const char *word = nullptr;
      long long c = helpkeyword(pick, buttons, key, &word);
      if (c < 0) return -1;
      if (code) *code = int(unsigned(c));
      copyout(helpkey, word);
      return 0;
    }
  }
  int top = vis_menupath(nullptr, 2, pick);
  const VisPickPath &p = vis_pickpath;
  VisMenu *menu = nullptr;
  int index = vis_pickentry(top, &menu);
  if (!menu) {
    if (code) *code = pick;
    copyout(display, p.display);
    copyout(helpkey, p.help);
    copyout(cascade, p.cascade);
    return 0;
  }
  const char *t = menu->entries[size_t(index)]->text();
  if (code)
    *code = cascade ? top
                    : int((p.code << 10) + unsigned((index + 1) << 5) + unsigned(menu->type - 100));
  char mtitle[201] = "";
  if (menu->type != 1) vis_mainentrylabel(menu->slot, mtitle, 200);
  copyout(display, vis_pickdisplay(top, 200));
  char k1[61], k2[61];
  vis_helpkey(mtitle, k1);
  vis_helpkey(t, k2);
  copyout(helpkey, std::string(k1) + k2 + p.help);
  copyout(cascade, p.cascade);
  return 0;
}

void vis_cmdloopreset() { vis_cmdloop = VisCmdLoop(); }
