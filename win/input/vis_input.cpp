// Main window procedure: records input, moves scroll bar thumbs, draws the XOR feedbacks and
// arranges repaints. It never runs a command.
//
// Button state machine (left button; right and middle alike without chords):
//   press      -> held (press-event mode: click at once; two-click state 1: click, state 2)
//   release    -> held cleared and, in this order: two-click sequence: nothing more; right held:
//                 chord bit 1; chord bit 0 set: middle click; drag rectangle shown: click plus
//                 drag result; direction line shown: view command 3; Ctrl without Shift:
//                 view command 2; else a click.
// Key order: key-down records the scan code, a character message produces the pending key and
// marks the key as seen; a key-up of a key that produced no character produces the function
// key, Delete or the cursor-key actions.
#include "vis_input.h"

#include <algorithm>
#include <cstring>

#include "plq_window.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_place.h"

// Turns window messages into single-slot records in vis_input that other code reads and clears
// later. Each pending key, view command or cursor move has one slot, not a queue, so a newer event
// overwrites one that has not been taken. vis_mainwndproc is the entry: it first runs a deferred
// repaint that has come due, then passes the message to one handler. Key messages refresh the
// Shift and Ctrl state in vis_entry before their handler runs, and the button and wheel handlers
// read that stored state. Thumb moves go through movebar, which posts the scroll command that
// vis_takeviewcmd later turns into positions.
VisInputState vis_input;
int vis_mirrormode = 0;

namespace {

// The 16 bits are reinterpreted as signed, because coordinates can be negative, for example on a
// monitor left of the main one: 0xFF56 gives -170.
int16_t lo16(int64_t v) { return int16_t(uint16_t(uint64_t(v) & 0xFFFF)); }
int16_t hi16(int64_t v) { return int16_t(uint16_t((uint64_t(v) >> 16) & 0xFFFF)); }

bool helpactive() { return vis_main.cursor == 2; }

// Default processing: the help pointer is set again; a right button release brings the
// context-menu message as the window system's default handling does.
int64_t defproc(unsigned msg, uint64_t, int64_t lparam) {
  if (helpactive()) plq_setcursor(2);
  if (msg == PLQ_WM_RBUTTONUP) {
    int ox, oy;
    plq_clientorigin(&ox, &oy);
    // The message carries screen coordinates, so the client origin is added here and contextmenu
    // subtracts it again. With origin -200, client x 30 travels as -170 (0xFF56) and comes back as
    // 30. The nested call ends in defproc too, but with another message number, so it does not
    // recurse further.
    vis_mainwndproc(PLQ_WM_CONTEXTMENU, 0,
                    int64_t((uint32_t(lo16(lparam) + ox) & 0xFFFF) |
                            ((uint32_t(hi16(lparam) + oy) & 0xFFFF) << 16)));
  }
  return 0;
}

// Erases a shown drag rectangle and direction line.
void removefeedback() {
  // Drawing with XOR a second time restores the pixels, so each shape must be erased exactly once
  // and its flag cleared with it. A stale flag would make the next erase draw the shape instead.
  if (vis_input.dragshown) vis_dragrectxor(), vis_input.dragshown = 0;
  if (vis_input.dirshown) vis_dirlinexor(), vis_input.dirshown = 0;
}

// Moves a scroll bar's thumb to v (clamped); a change sets view command 1.
void movebar(VisScrollBar &bar, int v) {
  if (!bar.exists) return;
  // The position is the thumb's upper or left edge, so its largest value is the range less the
  // page: a page of 7500 allows 0..22500. The inner max keeps the clamp bounds in order if the
  // page exceeds the range.
  v = std::clamp(v, 0, std::max(0, VIS_SCROLLRANGE - bar.page));
  // A move that ends where the thumb already stands posts no command, so pressing on against the
  // end of the range causes no view change.
  if (v == bar.pos) return;
  bar.pos = v;
  vis_input.viewcmd = VIS_VIEW_SCROLL;
}

// A right or middle button event breaks off a two-click sequence. The left button's held state and
// pending click go with it, so the half-finished sequence leaves no click behind.
void resettwoclick() {
  if (!vis_input.twoclick) return;
  vis_input.twoclick = 0;
  vis_input.lheld = vis_input.lclick = 0;
  vis_input.toolbutton = -1;
}

void setpointer(int64_t lparam) {
  vis_input.ptrx = lo16(lparam);
  vis_input.ptry = hi16(lparam);
}

// A press is ignored while an activation swallow is due.
bool swallowed() {
  if (!vis_input.swallowarmed) return false;
  // The swallow is disarmed by the first press whether or not that press is in time, so at most
  // one press is lost. The signed difference keeps the comparison right when the tick counter
  // wraps around.
  vis_input.swallowarmed = 0;
  return int32_t(plq_ticks() - vis_input.swallowdue) < 0;
}

// --- Keys --------------------------------------------------------------------------------------

void keystate() {
  // A shift value of 2 is left alone here, so it survives key messages until other code changes
  // it. Ctrl is stored as 2 or 0, and the code here tests it only for zero or non-zero.
  if (vis_entry.shift != 2) vis_entry.shift = plq_keydown(PLQ_VK_SHIFT);
  vis_entry.ctrl = plq_keydown(PLQ_VK_CONTROL) ? 2 : 0;
}

void keydown(int scan) {
  vis_input.charseen = 0;
  vis_input.lastscan = scan;
  if (!vis_entry.shift) return;
  int dir = scan == 0x48 ? 1 : scan == 0x50 ? 2 : scan == 0x4B ? 3 : scan == 0x4D ? 4 : 0;
  if (!dir) return;
  // The first Shift+arrow key-down only arms its direction, and auto-repeat key-downs of the same
  // arrow then post moves. A short tap gets its single move from cursorkey at the release, which
  // also disarms. Posting at the first key-down as well would let one tap move twice.
  if (vis_input.armed == dir)
    vis_input.cursormove = dir;
  else
    vis_input.armed = dir;
}

void character(int c) {
  // This tells the coming key-up that the key is already dealt with; otherwise keyup would treat
  // it as a function or cursor key.
  vis_input.charseen = 1;
  removefeedback();
  // While the right button is held and a browser is registered, characters steer the command
  // history and never become the pending key.
  if (vis_input.rheld && vis_input.histbrowse) {
    vis_input.histbrowse(c == 0x6C ? 3 : c == 0x73 ? 2 : 0);
    return;
  }
  vis_input.key = c;
  // Ctrl+Enter arrives as 10 and plain Enter as 13, so both are tested. Shift is checked first and
  // wins when both modifiers are down. Without a modifier the code stays pending as an ordinary
  // key.
  if (c == 13 || c == 10) {
    if (vis_entry.shift)
      vis_input.lclick = 1, vis_input.key = 0;
    else if (vis_entry.ctrl)
      vis_input.viewcmd = VIS_VIEW_ZOOM, vis_input.key = 0;
  }
  // Shift+Ctrl+A arrives as 1 and becomes 0x101, which sets it apart from plain Ctrl+A. An Enter
  // that was turned into a click above has set the key to 0 and so fails the range test.
  if (vis_entry.shift && vis_entry.ctrl && vis_input.key >= 1 && vis_input.key <= 26)
    vis_input.key += 0x100;
}

// The cursor and page keys at their release (scan code of the key-down).
void cursorkey(int s) {
  VisScrollBar &h = vis_input.hbar, &v = vis_input.vbar;
  bool sh = vis_entry.shift != 0;
  bool browse = vis_input.rheld && !vis_input.wheel && vis_input.histbrowse;
  // The vertical keys are recorded for the side list in addition to the thumb move below, so one
  // key press can serve whichever of the two the program reads.
  if (!sh && !browse &&
      (s == 0x47 || s == 0x48 || s == 0x49 || s == 0x4F || s == 0x50 || s == 0x51))
    vis_input.listkey = s;
  // Shift switches Home, End and the page keys to the horizontal bar, whereas with the arrows it
  // posts a cursor move instead of scrolling. Arrows scroll by half a page, page keys by a full
  // one.
  switch (s) {
    case 0x47: sh ? movebar(h, 0) : movebar(v, 0); break;
    case 0x48:
      if (browse)
        vis_input.histbrowse(1);
      else if (sh)
        vis_input.cursormove = 1, vis_input.armed = 0;
      else
        movebar(v, v.pos - v.page / 2);
      break;
    case 0x49: sh ? movebar(h, h.pos - h.page) : movebar(v, v.pos - v.page); break;
    case 0x4B:
      if (sh)
        vis_input.cursormove = 3, vis_input.armed = 0;
      else
        movebar(h, h.pos - h.page / 2);
      break;
    case 0x4D:
      if (sh)
        vis_input.cursormove = 4, vis_input.armed = 0;
      else
        movebar(h, h.pos + h.page / 2);
      break;
    case 0x4F:
      sh ? movebar(h, VIS_SCROLLRANGE - h.page) : movebar(v, VIS_SCROLLRANGE - v.page);
      break;
    case 0x50:
      if (browse)
        vis_input.histbrowse(-1);
      else if (sh)
        vis_input.cursormove = 2, vis_input.armed = 0;
      else
        movebar(v, v.pos + v.page / 2);
      break;
    case 0x51: sh ? movebar(h, h.pos + h.page) : movebar(v, v.pos + v.page); break;
    case 0x53: vis_input.key = VIS_KEY_DELETE; break;
    default: break;
  }
}

void keyup(int ownscan) {
  // These are the two Shift keys and Ctrl. Their release forgets the last key-down, so an arrow
  // released after Shift reaches cursorkey with scan code 0 and does nothing.
  if (ownscan == 0x2A || ownscan == 0x36 || ownscan == 0x1D) {
    vis_input.lastscan = 0;
    return;
  }
  if (vis_input.charseen) {
    vis_input.charseen = 0;
    vis_input.lastscan = 0;
    return;
  }
  int s = vis_input.lastscan, before = vis_input.key;
  if (s >= 0x3B && s <= 0x44) {
    // F1 (0x3B) gives 0x8000 and F10 (0x44) gives 0x8900. F11 and F12 have scan codes outside that
    // run, so the next branch continues the series by hand with 0x8A00 and 0x8B00.
    if (!vis_entry.shift) vis_input.key = VIS_KEY_F1 + (s - 0x3B) * 0x100;
  } else if (s == 0x57 || s == 0x58) {
    if (!vis_entry.shift) vis_input.key = s == 0x57 ? 0x8A00 : 0x8B00;
  } else {
    cursorkey(s);
  }
  if (vis_input.key != before && vis_input.key) removefeedback();
  vis_input.lastscan = 0;
}

// --- Pointer
// ---------------------------------------------------------------------------------------

void pointermove(int64_t lparam) {
  setpointer(lparam);
  // The old rectangle must be erased before its corner fields change below, because the second XOR
  // has to hit the same pixels as the first.
  if (vis_input.dragshown) vis_dragrectxor(), vis_input.dragshown = 0;
  int thr = std::max(1, vis_input.dragthreshold);
  // Both distances are compared strictly: with a threshold of 4, a pointer 4 pixels from the press
  // shows nothing and one 5 pixels away on either axis starts the rectangle. Moving back within
  // the threshold removes it, and the release is then a plain click.
  if (vis_input.dragenabled && vis_input.lheld &&
      (std::abs(vis_input.ptrx - vis_input.pressx) > thr ||
       std::abs(vis_input.ptry - vis_input.pressy) > thr)) {
    vis_input.cornerx = vis_input.ptrx;
    vis_input.cornery = vis_input.ptry;
    vis_dragrectxor();
    vis_input.dragshown = 1;
  }
  if (vis_input.dirshown) vis_dirlinexor(), vis_input.dirshown = 0;
  int dx = vis_input.ptrx - vis_frame.padx;
  // Rows in the message count from the top and padrow from the bottom, so the pointer row is
  // flipped first. With a drawing height of 500 and padrow 40, row 459 gives dy 0, and positive
  // values point up.
  int dy = vis_main.drawh - vis_frame.padrow - vis_input.ptry - 1;
  if (vis_input.dragenabled && vis_frame.padhalf > 0 && vis_frame.cellh > 0 &&
      std::abs(dx) <= vis_frame.padhalf && std::abs(dy) <= vis_frame.padhalf) {
    int l, b, r, t;
    vis_getviewport(&l, &b, &r, &t);
    // The offset inside the pad is scaled up to the viewport: with a viewport 800 wide, cellh 100
    // and dx 25, the line is 200 long. Both axes divide by cellh, which the condition above
    // guarantees is positive.
    vis_input.dirdx = (r - l + 1) * dx / vis_frame.cellh;
    vis_input.dirdy = (t - b + 1) * dy / vis_frame.cellh;
    vis_dirlinexor();
    vis_input.dirshown = 1;
  }
  if (vis_main.inclient || helpactive()) plq_setcursor(vis_main.cursor);
}

// --- Buttons
// ---------------------------------------------------------------------------------------

void leftdown() {
  vis_input.pressx = vis_input.ptrx;
  vis_input.pressy = vis_input.ptry;
  if (vis_input.twoclick == 1) {
    vis_input.lclick = 1;
    vis_input.twoclick = 2;
  } else if (!vis_main.pressevent) {
    vis_input.lheld = 1;
  } else if (vis_entry.ctrl == 0 || vis_frame.style == 1) {
    vis_input.lclick = 1;
  } else {
    vis_input.viewcmd = VIS_VIEW_ZOOM;
  }
  // Decided at each press, since the double-click message that may follow has to know whether this
  // press permitted it.
  vis_input.dblallowed = vis_input.crosshair != 0 && vis_input.dblrole != 1;
}

void leftdouble() {
  if (!vis_input.dblallowed) {
    leftdown();
    return;
  }
  if (vis_input.crosshair && vis_input.dblrole != 1) {
    vis_input.rclick = 1;
    // With role 0 the right click is accompanied by a queued menu interaction: flag 1 means its
    // stored values are used, and state 0x10 puts button state 1 into bits 4..6. Storing it also
    // clears vis_abortcount.
    if (vis_input.dblrole == 0) vis_storeiact(2, 1, 0, 0, nullptr, 0, 0, 0x10);
  }
  vis_input.dblactive = 1;
}

void clearheld() {
  vis_input.lheld = vis_input.rheld = vis_input.mheld = 0;
  vis_input.wheel = 0;
}

void leftup() {
  VisInputState &s = vis_input;
  // The release that ends an accepted double click must not produce a click of its own. It also
  // drops a left click still pending from the first press.
  if (s.dblactive) {
    s.dblactive = s.lheld = s.lclick = 0;
    s.toolbutton = -1;
    return;
  }
  // The held button served as a modifier for the wheel, so its release is no click.
  if (s.wheel) {
    clearheld();
    return;
  }
  if (!s.lheld) return;
  s.lheld = 0;
  if (s.twoclick != 0 && s.twoclick != 3) return;
  // The release of the first button of a chord only leaves a mark, and the second release makes
  // the middle click. Left released first sets 2, which rightup tests; right released first sets
  // 1, which the next branch here tests.
  if (s.rheld) {
    s.chord = 2;
  } else if (s.chord & 1) {
    s.chord = 0;
    s.mclick = 1;
  } else if (s.dragshown) {
    vis_dragrectxor();
    s.dragshown = 0;
    s.dragresx = s.pressx;
    // The row is stored counted from the bottom: with a drawing height of 500, a press at 20 from
    // the top gives 479. The opposite corner is the pointer position at the pending click.
    s.dragresrow = vis_main.drawh - s.pressy - 1;
    s.dragged = 1;
    s.lclick = 1;
  } else if (s.dirshown) {
    s.viewcmd = VIS_VIEW_DIRDRAG;
    vis_dirlinexor();
    s.dirshown = 0;
  } else if (vis_entry.ctrl && !vis_entry.shift && vis_frame.style != 1) {
    s.viewcmd = VIS_VIEW_ZOOM;
  } else {
    s.lclick = 1;
  }
}

void rightdown() {
  vis_input.pressx = vis_input.ptrx;
  vis_input.pressy = vis_input.ptry;
  resettwoclick();
  if (!vis_main.pressevent)
    vis_input.rheld = 1;
  else
    vis_input.rclick = 1;
}

void rightup() {
  VisInputState &s = vis_input;
  if (s.wheel) clearheld();
  resettwoclick();
  if (!s.rheld) return;
  s.rheld = 0;
  if (s.lheld) {
    s.chord = 1;
  } else if (s.chord & 2) {
    s.chord = 0;
    s.mclick = 1;
  } else if (s.dragshown) {
    vis_dragrectxor();
    // A right release during a left-style drag only takes the rectangle away; this branch itself
    // posts neither a click nor a drag result.
    s.dragshown = 0;
  } else if (vis_entry.ctrl && !vis_entry.shift && !s.dirshown && vis_frame.style == 1) {
    s.viewcmd = VIS_VIEW_ZOOM;
  } else {
    s.rclick = 1;
  }
}

void middledown() {
  vis_input.pressx = vis_input.ptrx;
  vis_input.pressy = vis_input.ptry;
  resettwoclick();
  if (!vis_main.pressevent)
    vis_input.mheld = 1;
  else if (vis_entry.ctrl == 0 || vis_frame.style != 1)
    vis_input.mclick = 1;
  else
    vis_input.viewcmd = VIS_VIEW_ZOOM;
}

void middleup() {
  if (vis_input.wheel) clearheld();
  resettwoclick();
  if (!vis_input.mheld) return;
  if (vis_input.dragshown) vis_dragrectxor(), vis_input.dragshown = 0;
  vis_input.mclick = 1;
  vis_input.mheld = 0;
}

void contextmenu(int64_t lparam) {
  // This message also follows each right release through defproc. With the left button still held
  // a chord is under way, and a pending middle click means one has just completed, so a right
  // click must not be added in either case.
  if (vis_input.lheld || vis_input.mclick) return;
  int ox, oy;
  plq_clientorigin(&ox, &oy);
  vis_input.ptrx = vis_input.pressx = lo16(lparam) - ox;
  vis_input.ptry = vis_input.pressy = hi16(lparam) - oy;
  vis_input.rclick = 1;
  vis_input.rheld = 0;
}

// Handles a button message; returns false when the press was swallowed.
void button(unsigned msg, int64_t lparam) {
  bool press = msg == PLQ_WM_LBUTTONDOWN || msg == PLQ_WM_LBUTTONDBLCLK ||
               msg == PLQ_WM_RBUTTONDOWN || msg == PLQ_WM_RBUTTONDBLCLK ||
               msg == PLQ_WM_MBUTTONDOWN || msg == PLQ_WM_MBUTTONDBLCLK;
  // Tested ahead of the swallow, so a switched-off middle button does not use up the one press
  // that is to be ignored.
  if ((msg == PLQ_WM_MBUTTONDOWN || msg == PLQ_WM_MBUTTONUP || msg == PLQ_WM_MBUTTONDBLCLK) &&
      vis_input.middleoff)
    return;
  if (press && swallowed()) return;
  setpointer(lparam);
  switch (msg) {
    case PLQ_WM_LBUTTONDOWN: leftdown(); break;
    case PLQ_WM_LBUTTONDBLCLK: leftdouble(); break;
    case PLQ_WM_LBUTTONUP: leftup(); break;
    case PLQ_WM_RBUTTONDOWN:
    case PLQ_WM_RBUTTONDBLCLK: rightdown(); break;
    case PLQ_WM_RBUTTONUP: rightup(); break;
    case PLQ_WM_MBUTTONDOWN:
    case PLQ_WM_MBUTTONDBLCLK: middledown(); break;
    case PLQ_WM_MBUTTONUP: middleup(); break;
    default: break;
  }
}

// --- Wheel
// -----------------------------------------------------------------------------------------

void wheel(int d) {
  VisInputState &s = vis_input;
  VisScrollBar &h = s.hbar, &v = s.vbar;
  if (s.lheld || s.pickchoice) {
    s.wheel = s.lheld ? 1 : 0;
    s.key = d >= 1 ? VIS_KEY_WHEELLFWD : VIS_KEY_WHEELLBACK;
    s.pressx = s.ptrx, s.pressy = s.ptry;
  } else if (s.mheld) {
    // The drag vector is taken at the first turn only. Later turns reuse it, because the press
    // position is moved to the pointer below and the distance would otherwise shrink to nothing.
    if (!s.wheel) s.wheeldx = s.ptrx - s.pressx, s.wheeldy = s.ptry - s.pressy;
    if (s.wheeldy != 0 && v.exists && vis_main.drawh > 0) {
      // The drag length sets the speed and its sign the direction: 50 pixels of a 600 pixel
      // drawing height with page 6000 give 500, times the wheel step. The division truncates
      // before the multiplication, so a very short drag can give step 0.
      int step = int(int64_t(s.wheeldy) * v.page / vis_main.drawh) * vis_main.wheelstep;
      movebar(v, d >= 0 ? v.pos + step : v.pos - step);
    }
    if (s.wheeldx != 0 && h.exists && vis_main.draww > 0) {
      int step = int(int64_t(s.wheeldx) * h.page / vis_main.draww) * vis_main.wheelstep;
      movebar(h, d >= 0 ? h.pos + step : h.pos - step);
    }
    s.wheel = 1;
    s.pressx = s.ptrx, s.pressy = s.ptry;
  } else if (s.rheld) {
    s.wheel = 1;
    s.key = d >= 1 ? VIS_KEY_WHEELRFWD : VIS_KEY_WHEELRBACK;
    s.pressx = s.ptrx, s.pressy = s.ptry;
  } else if (vis_entry.ctrl) {
    s.key = d >= 1 ? VIS_KEY_CTRLFWD : VIS_KEY_CTRLBACK;
  } else if (vis_entry.shift) {
    movebar(h, d < 0 ? h.pos + h.page / 4 : h.pos - h.page / 4);
  } else {
    movebar(v, d < 0 ? v.pos + v.page / 4 : v.pos - v.page / 4);
  }
}

// Dialogs stored relative to the main window follow it when it moves (those still reachable).
void movedialogs() {
  for (int i = 0; i < VIS_NDIALOGS; ++i) {
    const VisDialogPlace &d = vis_dialogplace[i];
    if (!d.place) continue;
    // Placement and flags are adjusted in local copies, so a dialog whose new place does not fit
    // keeps its stored values and stays where it is.
    VisPlacement p = *d.place;
    int flags = d.flags;
    vis_placerelative(0, &p, &flags);
    if (vis_fitplacement(&p, 1) == 0) vis_movedialog(i, p);
  }
}

// --- Scroll bars, paint, size
// ----------------------------------------------------------------------

void scroll(VisScrollBar &bar, int code, int track) {
  // The order matters: the values 0 to 7 match the window system's scroll codes. Other codes, such
  // as the end-of-scroll notice, leave through the default case.
  enum { LINEUP, LINEDOWN, PAGEUP, PAGEDOWN, THUMBPOSITION, THUMBTRACK, TOP, BOTTOM };
  if (!bar.exists) return;
  int p = bar.pos;
  switch (code) {
    case LINEUP: p -= bar.page / 10; break;
    case LINEDOWN: p += bar.page / 10; break;
    case PAGEUP: p -= bar.page; break;
    case PAGEDOWN: p += bar.page; break;
    case THUMBPOSITION:
    case THUMBTRACK: p = track; break;
    case TOP: p = 0; break;
    case BOTTOM: p = VIS_SCROLLRANGE - bar.page; break;
    default: return;
  }
  movebar(bar, p);
}

void deferrepaint(int state) {
  vis_main.deferred = state;
  // Each call pushes the due time back, so a run of paints is gathered into one repaint. The timer
  // only makes sure that some message arrives; the repaint itself is started by the due check in
  // vis_mainwndproc.
  vis_main.due = plq_ticks() + 200;
  plq_settimer(1, 200, 0);
}

void paint() {
  int cw = vis_main.clientw, ch = vis_main.clienth;
  int *d = vis_main.dirty;
  if (vis_main.deferred == 1) {
    d[0] = std::min(d[0], 0), d[1] = std::min(d[1], 0);
    d[2] = std::max(d[2], cw), d[3] = std::max(d[3], ch);
  } else {
    d[0] = 0, d[1] = 0, d[2] = cw, d[3] = ch;
  }
  // Without focus and without a layout the repaint waits. Either way the dirty rectangle now
  // covers at least the whole client area.
  if (!plq_hasfocus() && !vis_frame.layout) {
    deferrepaint(1);
  } else {
    vis_main.deferred = 0;
    vis_repaint();
  }
}

void size(uint64_t kind, int64_t lparam) {
  // 1 while minimized, 2 once a normal size follows. It stays 2 on later sizes, as nothing here
  // sets it back.
  vis_main.minimized = kind == PLQ_SIZE_MINIMIZED ? 1 : vis_main.minimized ? 2 : 0;
  if (kind != PLQ_SIZE_MINIMIZED) {
    vis_main.clientw = lo16(lparam);
    vis_main.clienth = hi16(lparam);
    vis_resizeframe(vis_main.clientw, vis_main.clienth);
  }
  // Until the frame layout creates the bars again, thumb moves are ignored and a pending scroll
  // command cannot be taken.
  vis_input.hbar.exists = vis_input.vbar.exists = 0;
  if (vis_main.deferred) deferrepaint(2);
}

}  // namespace

namespace {

// hittest: the pointer is inside the client area or not. Leaving it drops pending clicks and
// held buttons (not during a wheel turn).
void hittest(bool inside) {
  vis_main.inclient = inside;
  if (!inside && !vis_input.wheel) {
    // With the held flags cleared, a release that arrives later finds no matching press and is
    // ignored by leftup and middleup.
    vis_input.lclick = vis_input.rclick = vis_input.mclick = 0;
    vis_input.lheld = vis_input.rheld = vis_input.mheld = 0;
    vis_input.chord = 0;
    vis_input.toolbutton = -1;
  }
  if (helpactive()) plq_setcursor(2);
}

// command: a menu bar pick (lparam 0: the command in the low 16 bits of wparam) or a tool bar
// button (wparam 0x10000 + its number).
void command(uint64_t wparam, int64_t lparam) {
  if (lparam == 0) {
    vis_input.menucmd = int16_t(uint16_t(wparam & 0xFFFF));
    vis_input.treepick = 0;  // a pick in the menu bar
  } else if (wparam >= 0x10000 && wparam <= 0x1FFFF) {
    // Button number 5 arrives as 0x10005. The left click is posted with it so that a loop waiting
    // for clicks notices the pick.
    vis_input.toolbutton = int(wparam - 0x10000);
    vis_input.lclick = 1;
  }
}

// wheelturn: a turn of d (wheel units, 120 a notch) of the vertical wheel, or of the horizontal
// one, which moves the horizontal bar by a quarter page.
void wheelturn(bool vertical, int d) {
  if (vertical) {
    wheel(d);
    return;
  }
  VisScrollBar &h = vis_input.hbar;
  movebar(h, d < 1 ? h.pos - h.page / 4 : h.pos + h.page / 4);
}

// sidebutton: release of side button which (1 forward, 2 back) becomes the key Ctrl+forward /
// Ctrl+back; 1 when it did, else 0.
int64_t sidebutton(int which) {
  if (which != 1 && which != 2) return 0;
  vis_input.key = which == 1 ? VIS_KEY_CTRLFWD : VIS_KEY_CTRLBACK;
  return 1;
}

// dropfiles: one dropped file (count in wparam) whose name fits is taken while drops are
// accepted.
void dropfiles(uint64_t count) {
  const std::vector<std::string> &names = plq_dropnames();
  // The buffer has room for VIS_DROPLEN characters and the terminator, which the copy includes. A
  // longer name is rejected whole, never cut, and several files at once are ignored.
  if (vis_input.dropaccept && count == 1 && names.size() == 1 && names[0].size() <= VIS_DROPLEN) {
    std::memcpy(vis_input.dropname, names[0].c_str(), names[0].size() + 1);
    vis_input.viewcmd = VIS_VIEW_DROP;
  }
}

}  // namespace

// The main window's message dispatch: one case per message, each handled by a routine above
// or in a line or two (a dispatch switch, long by its nature).
int64_t vis_mainwndproc(unsigned msg, uint64_t wparam, int64_t lparam) {
  // Messages that arrive while the window is still being created get default handling only, so
  // they leave no input records.
  if (!vis_main.created) return defproc(msg, wparam, lparam);
  vis_msgcheck();  // a highlighted error message older than 250 ms returns to normal colours
  if (vis_main.deferred && int32_t(plq_ticks() - vis_main.due) >= 0) {
    vis_main.deferred = 0;
    vis_repaint();
  }
  switch (msg) {
    case PLQ_WM_DESTROY: plq_postquit(0); return defproc(msg, wparam, lparam);
    case PLQ_WM_MOVE:
      vis_main.originx = lo16(lparam);
      vis_main.originy = hi16(lparam);
      vis_screenscale();
      if (vis_input.placemode == 1) movedialogs();
      return defproc(msg, wparam, lparam);
    case PLQ_WM_SIZE: size(wparam, lparam); return 0;
    case PLQ_WM_TIMER: vis_timertick(int(wparam)); return defproc(msg, wparam, lparam);
    case PLQ_WM_PAINT: paint(); return 0;
    case PLQ_WM_CLOSE:
      if (helpactive()) return 0;
      vis_input.closereq = 1;
      removefeedback();
      return 0;
    case PLQ_WM_QUERYENDSESSION:  // unsaved changes refuse the end of the session
      if (vis_frame.unsaved && *vis_frame.unsaved) return 0;
      return 1;
    case PLQ_WM_CONTEXTMENU: contextmenu(lparam); return defproc(msg, wparam, lparam);
    case PLQ_WM_NCHITTEST: hittest(wparam != 0); return 0;
    case PLQ_WM_KEYDOWN:
    case PLQ_WM_SYSKEYDOWN:
      // F10 (0x44) arrives as a system key and is treated like the other function keys. The
      // remaining system keys, such as Alt combinations, go to default processing.
      if (msg == PLQ_WM_SYSKEYDOWN && ((lparam >> 16) & 0xFF) != 0x44) break;
      keystate();
      keydown(int((lparam >> 16) & 0xFF));
      return defproc(msg, wparam, lparam);
    case PLQ_WM_KEYUP:
    case PLQ_WM_SYSKEYUP:
      if (msg == PLQ_WM_SYSKEYUP && ((lparam >> 16) & 0xFF) != 0x44) break;
      keystate();
      keyup(int((lparam >> 16) & 0xFF));
      return 0;
    case PLQ_WM_CHAR:
      keystate();
      character(int(wparam & 0xFF));
      return 0;
    case PLQ_WM_COMMAND: command(wparam, lparam); return 0;
    case PLQ_WM_HSCROLL:
    case PLQ_WM_VSCROLL:
      // With the help pointer a scroll bar is a topic to ask about, so the request is posted as a
      // menu code and the thumb stays put.
      if (helpactive()) {
        vis_input.menucmd = -2;
        return 0;
      }
      scroll(msg == PLQ_WM_HSCROLL ? vis_input.hbar : vis_input.vbar, int(wparam & 0xFFFF),
             int(wparam >> 16));
      return 0;
    case PLQ_WM_MOUSEMOVE: pointermove(lparam); return defproc(msg, wparam, lparam);
    case PLQ_WM_LBUTTONDOWN:
    case PLQ_WM_LBUTTONUP:
    case PLQ_WM_LBUTTONDBLCLK:
    case PLQ_WM_RBUTTONDOWN:
    case PLQ_WM_RBUTTONUP:
    case PLQ_WM_RBUTTONDBLCLK:
    case PLQ_WM_MBUTTONDOWN:
    case PLQ_WM_MBUTTONUP:
    case PLQ_WM_MBUTTONDBLCLK: button(msg, lparam); return defproc(msg, wparam, lparam);
    case PLQ_WM_MOUSEWHEEL:
    case PLQ_WM_MOUSEHWHEEL:
      if (helpactive()) {
        vis_input.menucmd = -3;
        return 0;
      }
      wheelturn(msg == PLQ_WM_MOUSEWHEEL, int16_t(uint16_t((wparam >> 16) & 0xFFFF)));
      return defproc(msg, wparam, lparam);
    case PLQ_WM_XBUTTONUP: return sidebutton(int((wparam >> 16) & 0xFFFF));
    case PLQ_WM_DROPFILES: dropfiles(wparam); return 0;
    default: break;
  }
  return defproc(msg, wparam, lparam);
}

void vis_takeviewcmd(int *x, int *y) {
  int c = vis_input.viewcmd;
  *x = *y = -1;
  switch (c) {
    // Also reached with nothing pending, in which case the caller sees -1, -1. Other commands come
    // back as negative numbers that cannot be confused with a thumb position, which is never below
    // 0.
    case VIS_VIEW_NONE: return;
    case VIS_VIEW_ZOOM:
    case VIS_VIEW_DIRDRAG:
    case VIS_VIEW_STEPUP:
    case VIS_VIEW_STEPDOWN:
    case VIS_VIEW_DROP:
      *x = -c;
      vis_input.viewcmd = 0;
      return;
    default: break;
  }
  const VisScrollBar &h = vis_input.hbar, &v = vis_input.vbar;
  // The command is deliberately not cleared here, so a scroll made just before a resize is
  // reported once the bars exist again.
  if (!h.exists || !v.exists) return;
  *x = vis_mirrormode == 2 ? VIS_SCROLLRANGE - h.page - h.pos : h.pos;
  *y = vis_mirrormode != 1 ? VIS_SCROLLRANGE - v.page - v.pos : v.pos;
  vis_input.viewcmd = 0;
}

int vis_takelistkey() {
  int r = vis_input.listkey;
  vis_input.listkey = 0;
  return r;
}

int vis_takecursormove() {
  int r = vis_input.cursormove;
  vis_input.cursormove = 0;
  return r;
}

int vis_closereq() {
  int r = vis_input.closereq;
  vis_input.closereq = 0;
  return r;
}

void vis_acceptdrop(int flag) {
  vis_input.dropaccept = flag != 0;
  plq_acceptdrops(flag);
}

char *vis_dropname() { return vis_input.dropname; }

void vis_inputreset() {
  VisHistBrowse hb = vis_input.histbrowse;
  VisScrollBar h = vis_input.hbar, v = vis_input.vbar;
  int dragthreshold = vis_input.dragthreshold > 0 ? vis_input.dragthreshold : 1;
  int dblrole = vis_input.dblrole, middleoff = vis_input.middleoff;
  int act = vis_input.activateonptr, place = vis_input.placemode, accept = vis_input.dropaccept;
  // The empty parentheses zero all fields, after which menucmd gets its -1 from the declaration.
  // Whatever has to outlive a reset must therefore be saved above and put back below; a new
  // setting needs both steps.
  vis_input = VisInputState();
  // 0 would be a valid button number, so the "none" value has to be set explicitly.
  vis_input.toolbutton = -1;
  vis_input.histbrowse = hb;
  vis_input.hbar = h, vis_input.vbar = v;
  vis_input.dragthreshold = dragthreshold;
  vis_input.dblrole = dblrole, vis_input.middleoff = middleoff;
  vis_input.activateonptr = act, vis_input.placemode = place, vis_input.dropaccept = accept;
}
