// Window program entry, message dispatch, pumps and keyboard polling.
#include "vis_entry.h"

#include <unistd.h>

#include <cstring>

#include "utl_start.h"
#include "vis_display.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_noanswer.h"

// Starts a window program and carries its input from the platform queue to the main window
// procedure. The entry function stores arguments and callbacks in vis_entry, runs the program's
// main function, then serves the queue. The pumps and the keyboard pair pull messages through
// vis_dispatch, which notes Shift and Ctrl first. They then read what the window procedure left in
// vis_input, so results travel through that shared state, not through return values.
VisEntryState vis_entry;

namespace {

// Mouse messages whose first parameter carries the Shift and Ctrl bits.
bool ismousekeys(unsigned m) {
  switch (m) {
    case PLQ_WM_MOUSEMOVE:
    case PLQ_WM_LBUTTONDOWN:
    case PLQ_WM_LBUTTONUP:
    case PLQ_WM_RBUTTONDOWN:
    case PLQ_WM_RBUTTONUP:
    case PLQ_WM_MBUTTONDOWN:
    case PLQ_WM_MBUTTONUP:
    case PLQ_WM_MOUSEWHEEL:
    case PLQ_WM_XBUTTONDOWN:
    case PLQ_WM_XBUTTONUP:
    case PLQ_WM_MOUSEHWHEEL: return true;
    default: return false;
  }
}

// The pointer shape over the client area (or anywhere while the help pointer is active).
void pointershape() {
  if (vis_main.inclient || vis_main.cursor == 2) plq_setcursor(vis_main.cursor);
}

// The argv pointers are taken only after args is complete, because a later push_back may move the
// strings. Any change to args therefore needs argv rebuilt.
void setargs(const std::vector<std::string> &rest) {
  vis_entry.args.clear();
  vis_entry.args.push_back(vis_entry.progpath);
  for (const std::string &a : rest) {
    // Argument 0 already counts here, so at most nine entries of rest are taken.
    if (vis_entry.args.size() >= VIS_MAXARGS) break;
    vis_entry.args.push_back(a);
  }
  vis_entry.argc = int(vis_entry.args.size());
  for (int i = 0; i <= VIS_MAXARGS; ++i)
    vis_entry.argv[i] = i < vis_entry.argc ? vis_entry.args[size_t(i)].data() : nullptr;
}

}  // namespace

int vis_winmain(int argc, char **argv, VisMainFunc mainfn, VisIdleFunc idlefn) {
  plq_init(&argc, argv);
  vis_unattended = plq_offscreen();  // nobody sees the window nor answers its questions
  // readlink writes no terminator; reading at most 199 bytes leaves index 199 free for the zero
  // stored below.
  ssize_t n = readlink("/proc/self/exe", vis_entry.progpath, VIS_PATHLEN - 1);
  if (n < 0) {
    std::strncpy(vis_entry.progpath, argc > 0 ? argv[0] : "", VIS_PATHLEN - 1);
    n = ssize_t(std::strlen(vis_entry.progpath));
  }
  vis_entry.progpath[n] = 0;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) rest.push_back(argv[i]);
  setargs(rest);
  // Both callbacks are stored before mainfn runs, since waiting loops inside it may already call
  // vis_appidle.
  vis_entry.mainfn = mainfn;
  vis_entry.idlefn = idlefn;
  mainfn(vis_entry.argc, vis_entry.argv);
  VisMsg m;
  while (plq_getmessage(&m, 0, 0)) vis_dispatch(m);
  return int(int64_t(m.wparam));
}

int vis_splitcmdline(const char *line, std::vector<std::string> *out) {
  std::vector<std::string> all = utl_splitcmdline(line ? line : "");
  if (all.size() > VIS_MAXARGS - 1) all.resize(VIS_MAXARGS - 1);
  *out = all;
  return int(all.size()) + 1;
}

int vis_appidle() { return vis_entry.idlefn ? vis_entry.idlefn() : 0; }

void vis_dispatch(const VisMsg &m) {
  if (m.msg == PLQ_WM_KEYDOWN || m.msg == PLQ_WM_SYSKEYDOWN || m.msg == PLQ_WM_KEYUP ||
      m.msg == PLQ_WM_SYSKEYUP) {
    // State 2 is sticky: neither key nor mouse messages overwrite it here.
    if (vis_entry.shift != 2) vis_entry.shift = plq_keydown(PLQ_VK_SHIFT);
    bool down = m.msg == PLQ_WM_KEYDOWN || m.msg == PLQ_WM_SYSKEYDOWN;
    // Bits 16..23 equal to 0x38, as in lparam 0x00380001, clear ctrl on a key-down even if
    // plq_keydown reports Ctrl as held.
    if (down && ((m.lparam >> 16) & 0xFF) == 0x38)
      vis_entry.ctrl = 0;
    else
      vis_entry.ctrl = plq_keydown(PLQ_VK_CONTROL) ? 2 : 0;
  } else if (ismousekeys(m.msg)) {
    if (vis_entry.shift != 2) vis_entry.shift = (m.wparam & PLQ_MK_SHIFT) ? 1 : 0;
    vis_entry.ctrl = (m.wparam & PLQ_MK_CONTROL) ? 1 : 0;
  }
  if (m.msg == PLQ_WM_TIMER && m.lparam == 1) {
    vis_ticktimer();
    return;
  }
  vis_mainwndproc(m.msg, m.wparam, m.lparam);
}

int vis_pumpmessages() {
  vis_showframe();
  VisMsg m;
  while (plq_peekmessage(&m, 0, 0, 1)) vis_dispatch(m);
  return 0;
}

// Rows are flipped from top-based to bottom-based: with drawh 600, ptry 0 gives row 599.
void vis_pumpmoves(int *col, int *row) {
  vis_showframe();
  pointershape();
  VisMsg m;
  while (plq_peekmessage(&m, PLQ_WM_MOUSEMOVE, PLQ_WM_MOUSEMOVE, 1)) vis_dispatch(m);
  *col = vis_input.ptrx;
  *row = vis_main.drawh - vis_input.ptry - 1;
}

int vis_pumpclicks() {
  vis_showframe();
  VisMsg m;
  while (plq_peekmessage(&m, PLQ_WM_MOUSEMOVE, PLQ_WM_MBUTTONDBLCLK, 1)) vis_dispatch(m);
  int r = 0;
  if (plq_hasfocus()) {
    if (vis_input.lclick) {
      r |= 1;
      vis_frame.toolchoice = vis_input.toolbutton;
      if (vis_input.twoclick == 2) vis_input.lheld = 1, vis_input.twoclick = 0;
    }
    if (vis_input.rclick) r |= 2;
    if (vis_input.mclick) r |= 4;
  }
  // Cleared even without focus, so clicks gathered then are dropped rather than reported later.
  vis_input.lclick = vis_input.rclick = vis_input.mclick = 0;
  vis_input.toolbutton = -1;
  return r;
}

int vis_dispatchkey(const VisMsg &m) {
  vis_dispatch(m);
  return vis_input.key & 0xFF;
}

int vis_kbhit() {
  vis_showframe();
  pointershape();
  if (vis_input.key) return 1;
  VisMsg m;
  if (!plq_peekmessage(&m, PLQ_WM_KEYDOWN, PLQ_WM_KEYLAST, 1)) return 0;
  int r = vis_dispatchkey(m);
  if (!r) return 0;
  // Only the low byte is kept for the next vis_getchr: 0x141 becomes 0x41.
  vis_input.key = r;
  return 1;
}

int vis_getchr() {
  vis_showframe();
  if (vis_input.key) {
    // A key already pending is returned whole, while one waited for below is cut to 8 bits.
    int r = vis_input.key;
    vis_input.key = 0;
    return r;
  }
  // The peek leaves its message queued for plq_getmessage, and vis_noanswer is asked only when no
  // key message waits.
  VisMsg m;
  // Nobody can type the key a headless run waits for: it reads Escape.
  if (!plq_peekmessage(&m, PLQ_WM_KEYDOWN, PLQ_WM_KEYLAST, 0) && vis_noanswer(vis_msgline.text))
    return 27;
  if (!plq_getmessage(&m, PLQ_WM_KEYDOWN, PLQ_WM_KEYLAST)) return 0;
  int r = vis_dispatchkey(m);
  if (r) vis_input.key = 0;  // handed out now; a function key's code stays pending
  return r;
}

int vis_kbstate() {
  return (plq_keydown(PLQ_VK_SHIFT) ? 1 : 0) | (plq_keydown(PLQ_VK_CONTROL) ? 2 : 0) |
         (plq_keydown(PLQ_VK_LMENU) ? 4 : 0) | (plq_keydown(PLQ_VK_RMENU) ? 8 : 0);
}

void vis_toforeground() { plq_raise(); }

void vis_ticktimer() {}

// progpath and argv are not rewritten; argv is usable again only after setargs has run.
void vis_entryreset() {
  vis_entry.shift = vis_entry.ctrl = 0;
  vis_entry.mainfn = nullptr;
  vis_entry.idlefn = nullptr;
  vis_entry.args.clear();
  vis_entry.argc = 0;
}
