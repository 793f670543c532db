// Qt 6 window-system layer of the window library (no Qt type appears in this header).
//
// The window library is written against a message model: the one main window of a program
// receives its input as messages with the classic window-message numbers below, queued in
// arrival order and taken by the library's pumps (plq_peekmessage, plq_getmessage). This layer
// owns the Qt application object, the main window widget and that queue. Qt's event handlers
// translate key, mouse, wheel, drop, focus, size, move and close events into queued messages;
// timers queue PLQ_WM_TIMER. The widget shows a 32-bit frame buffer (0xFFRRGGBB per pixel, rows
// from the top) that the library owns and draws with its own rasteriser; text is drawn into such
// buffers with Qt's painter (plq_drawtext).
//
// Key messages carry the virtual-key code in wparam and the set-1 scan code in bits 16 to 23 of
// lparam (bit 30: the key was down before, bit 31: key release). Mouse messages carry the
// PLQ_MK_* button and modifier bits in wparam (wheel: the signed distance in its high 16 bits)
// and the client position as two signed 16-bit values in lparam (x low, y high; rows from the
// top). Every message also records the modifier keys held when it was made; taking a message
// from the queue makes those the current key state (plq_keydown).
//
// Single-threaded: every function must be called on the program's one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Message numbers (the classic window-message values, so that ranges keep their meaning).
enum : unsigned {
  PLQ_WM_NULL = 0x0000,
  PLQ_WM_DESTROY = 0x0002,
  PLQ_WM_MOVE = 0x0003,
  PLQ_WM_SIZE = 0x0005,
  PLQ_WM_SETFOCUS = 0x0007,
  PLQ_WM_KILLFOCUS = 0x0008,
  PLQ_WM_PAINT = 0x000F,
  PLQ_WM_CLOSE = 0x0010,
  PLQ_WM_QUERYENDSESSION = 0x0011,  // sent synchronously (plq_setsessionquery)
  PLQ_WM_QUIT = 0x0012,
  PLQ_WM_CONTEXTMENU = 0x007B,
  PLQ_WM_NCHITTEST = 0x0084,  // wparam 1: the pointer entered the client area, 0: left it
  PLQ_WM_KEYDOWN = 0x0100,
  PLQ_WM_KEYUP = 0x0101,
  PLQ_WM_CHAR = 0x0102,
  PLQ_WM_SYSKEYDOWN = 0x0104,
  PLQ_WM_SYSKEYUP = 0x0105,
  PLQ_WM_KEYLAST = 0x0108,
  PLQ_WM_COMMAND = 0x0111,
  PLQ_WM_TIMER = 0x0113,
  PLQ_WM_HSCROLL = 0x0114,
  PLQ_WM_VSCROLL = 0x0115,
  PLQ_WM_MOUSEMOVE = 0x0200,
  PLQ_WM_LBUTTONDOWN = 0x0201,
  PLQ_WM_LBUTTONUP = 0x0202,
  PLQ_WM_LBUTTONDBLCLK = 0x0203,
  PLQ_WM_RBUTTONDOWN = 0x0204,
  PLQ_WM_RBUTTONUP = 0x0205,
  PLQ_WM_RBUTTONDBLCLK = 0x0206,
  PLQ_WM_MBUTTONDOWN = 0x0207,
  PLQ_WM_MBUTTONUP = 0x0208,
  PLQ_WM_MBUTTONDBLCLK = 0x0209,
  PLQ_WM_MOUSEWHEEL = 0x020A,
  PLQ_WM_XBUTTONDOWN = 0x020B,
  PLQ_WM_XBUTTONUP = 0x020C,
  PLQ_WM_MOUSEHWHEEL = 0x020E,
  PLQ_WM_DROPFILES = 0x0233,
  PLQ_WM_USER = 0x0400,
};

// Button and modifier bits of mouse messages.
enum : unsigned {
  PLQ_MK_LBUTTON = 0x01,
  PLQ_MK_RBUTTON = 0x02,
  PLQ_MK_SHIFT = 0x04,
  PLQ_MK_CONTROL = 0x08,
  PLQ_MK_MBUTTON = 0x10,
};

// Size message kinds (wparam of PLQ_WM_SIZE).
enum : int { PLQ_SIZE_RESTORED = 0, PLQ_SIZE_MINIMIZED = 1, PLQ_SIZE_MAXIMIZED = 2 };

// Keys that plq_keydown answers for.
enum : int { PLQ_VK_SHIFT = 0x10, PLQ_VK_CONTROL = 0x11, PLQ_VK_LMENU = 0xA4, PLQ_VK_RMENU = 0xA5 };

// Show commands of a placement.
enum : int { PLQ_SW_HIDE = 0, PLQ_SW_NORMAL = 1, PLQ_SW_MINIMIZED = 2, PLQ_SW_MAXIMIZED = 3 };

// Pointer shapes.
enum : int { PLQ_CURSOR_ARROW = 0, PLQ_CURSOR_WAIT = 1, PLQ_CURSOR_HELP = 2 };

// One queued message. mods: bit 0 Shift, bit 1 Ctrl, bit 2 left Alt, bit 3 right Alt.
struct PlqMsg {
  unsigned msg = 0;
  uint64_t wparam = 0;
  int64_t lparam = 0;
  unsigned mods = 0;
};

// A rectangle in screen or client pixels: left and top inclusive, right and bottom exclusive.
struct PlqRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// --- Application and main window -------------------------------------------------------------

// plq_init: creates the application object once (later calls do nothing). argc/argv are the
// process arguments; Qt may take its own options out of them. Returns 0.
int plq_init(int *argc, char **argv);
// plq_hasapp: 1 once plq_init made the application object; without it no window, box or key
// of the window system can reach the process.
int plq_hasapp();

// plq_registerclipboard: registers the desktop clipboard with the platform layer's clipboard
// (plq_init does it).
void plq_registerclipboard();

// plq_createwindow: creates and shows the main window (title bytes UTF-8) with its client area
// of w x h pixels whose top-left corner is at screen (x, y); show is a PLQ_SW_* command. At
// most one main window exists; returns 0, -1 when it exists already or no application exists.
int plq_createwindow(const char *title, int x, int y, int w, int h, int show);

// plq_destroywindow: destroys the main window and queues PLQ_WM_DESTROY. No effect without one.
void plq_destroywindow();

// plq_setsessionquery: the function asked when the desktop session is about to end; when it
// answers 0 the program asks the session manager to cancel the end.
void plq_setsessionquery(int (*query)());

// plq_querysession: asks the registered function as the session manager would (tests);
// returns its answer (1 without one).
int plq_querysession();

// plq_haswindow: 1 while the main window exists.
int plq_haswindow();
// plq_offscreen: 1 on the offscreen platform, where nobody sees the window or answers it.
int plq_offscreen();

// plq_settitle: the main window's title (UTF-8); nothing without a window. plq_title: the
// title shown ("" without a window).
void plq_settitle(const char *title);
std::string plq_title();

// plq_mainwidget / plq_clientwidget: the main window and its client area as QWidget pointers
// (nullptr without a window), for the other files of this layer that place Qt widgets, menus
// and dialogs on the main window. Outside platform/qt they are opaque.
void *plq_mainwidget();
void *plq_clientwidget();

// plq_setframe: the frame buffer that the client area shows (w x h pixels, rows from the top,
// no padding). The buffer stays the caller's; it must stay valid until the next plq_setframe or
// plq_setframe(nullptr, 0, 0). Pixels outside it show black.
void plq_setframe(const uint32_t *pixels, int w, int h);

// plq_flush: asks for the client rectangle (client pixels, rows from the top) to be shown anew.
void plq_flush(int x, int y, int w, int h);

// plq_clientsize: the client area's size now.
void plq_clientsize(int *w, int *h);

// plq_clientorigin: the screen position of the client area's top-left pixel.
void plq_clientorigin(int *x, int *y);

// plq_getplacement: the normal (restored) rectangle of the whole window in screen pixels, the
// show command now (PLQ_SW_NORMAL, _MINIMIZED or _MAXIMIZED) and the frame sizes (how much the
// window rectangle exceeds the client area on each side).
void plq_getplacement(PlqRect *normal, int *show);

// plq_setplacement: moves and sizes the window's normal rectangle and shows it with show.
void plq_setplacement(const PlqRect &normal, int show);

// plq_raise: brings the main window to the front and activates it (best effort).
void plq_raise();

// plq_hasfocus: 1 when a window of this program has the keyboard focus, else 0.
int plq_hasfocus();

// plq_isminimized: 1 while the main window is minimized.
int plq_isminimized();

// plq_acceptdrops: switches the acceptance of dropped files on (flag != 0) or off.
void plq_acceptdrops(int flag);

// plq_dropnames: the local file names of the last drop (as delivered with PLQ_WM_DROPFILES,
// whose wparam is their count).
const std::vector<std::string> &plq_dropnames();

// --- Message queue -----------------------------------------------------------------------------

// plq_peekmessage: handles Qt's pending events without waiting, then takes (remove != 0) or
// looks at the oldest queued message whose number lies in lo..hi (lo = hi = 0: any). Returns 1
// with *m filled, 0 when there is none.
int plq_peekmessage(PlqMsg *m, unsigned lo, unsigned hi, int remove);

// plq_getmessage: as plq_peekmessage with removal, but waits until such a message arrives.
// Returns 0 for PLQ_WM_QUIT (its code in m->wparam), else 1.
int plq_getmessage(PlqMsg *m, unsigned lo, unsigned hi);

// plq_waitmessage: when no message is queued, one pass of Qt's event processing that waits for
// more events (a timer tick at the latest).
void plq_waitmessage();

// plq_postmessage: queues a message (with the current key state).
void plq_postmessage(unsigned msg, uint64_t wparam, int64_t lparam);

// plq_postquit: queues PLQ_WM_QUIT with the exit code.
void plq_postquit(int code);

// plq_queuelength: number of queued messages (tests).
int plq_queuelength();

// plq_keydown: 1 when the key (PLQ_VK_*) was down when the last taken message was made.
int plq_keydown(int vk);

// plq_settimer: (re)starts a repeating timer; each tick queues PLQ_WM_TIMER with wparam = id
// and lparam = 1 for a thread timer (no window), 0 for a window timer. Returns id.
int plq_settimer(int id, int ms, int thread);

// plq_killtimer: stops the timer (a tick already queued stays). No effect when not running.
void plq_killtimer(int id, int thread);

// plq_ticks: milliseconds of a monotonic clock (wraps like a 32-bit tick count).
uint32_t plq_ticks();

// --- Fonts and text ------------------------------------------------------------------------------

// plq_fontcreate: a font of pixel height size (0: the system font) and weight (100..900) with the
// face name (empty: the system's fixed or proportional font); fixed != 0 asks for fixed pitch.
// Returns a font number >= 0.
int plq_fontcreate(const char *face, int size, int weight, int fixed);

// plq_stockfont: the system fixed (fixed != 0) or proportional font.
int plq_stockfont(int fixed);

// plq_pinfonts: tests and reference runs: from now on both stock fonts are the font file's
// face at the pixel size, every font reports the character cell cw x ch (0: measured), and the
// text caret no longer blinks.
// Returns 0, -1 when the font file cannot be loaded.
int plq_pinfonts(const char *fontfile, int size, int cw, int ch);

// plq_fontobject: the font object (a QFont) of a font number, for the layer's other Qt files
// (dialog controls take the program's fonts from it); an unknown number gives the fixed stock
// font. Valid until the next font is created.
const void *plq_fontobject(int font);

// plq_fontmetrics: average character width, height (ascent + descent) and descent in pixels.
void plq_fontmetrics(int font, int *avgwidth, int *height, int *descent);

// plq_textsize: width and height in pixels of the text (bytes, UTF-8) in the font.
void plq_textsize(int font, const char *text, int *w, int *h);

// plq_drawtext: draws the text into a frame buffer (w x h pixels, rows from the top) with the
// top-left corner of its cell at (x, y): the cell (text width x font height) is filled with bg
// when opaque, then the glyphs in fg (0xRRGGBB), without antialiasing. Only pixels inside the
// clip rectangle change. Returns the text width.
int plq_drawtext(uint32_t *pixels, int w, int h, const PlqRect &clip, int x, int y,
                 const char *text, int font, uint32_t fg, uint32_t bg, int opaque);

// --- Screen, pointer, palette, images
// --------------------------------------------------------------

// plq_screensize: the primary screen's size in pixels and in millimetres.
void plq_screensize(int *w, int *h, int *wmm, int *hmm);

// plq_workarea: the available area of the screen nearest to the rectangle (screen pixels).
PlqRect plq_workarea(const PlqRect &r);

// plq_setcursor: shows a PLQ_CURSOR_* shape over the client area.
void plq_setcursor(int shape);

// plq_setcursorpos / plq_cursorpos: the pointer's screen position.
void plq_setcursorpos(int x, int y);
void plq_cursorpos(int *x, int *y);

// plq_syscolor: colour 0xRRGGBB of the application palette for: 0 window frame, 1 active border,
// 2 window background, 3 window text, 4 button face, 5 button text.
uint32_t plq_syscolor(int which);

// plq_savepng: writes the pixels (w x h, rows from the top) as an RGB PNG file. 0 or -1.
int plq_savepng(const char *path, const uint32_t *pixels, int w, int h);

// plq_loadpng: reads a PNG file into 0xFFRRGGBB pixels. 0 or -1.
int plq_loadpng(const char *path, std::vector<uint32_t> *pixels, int *w, int *h);

// plq_grabwindow: the main window's client area as the screen shows it (0 or -1).
int plq_grabwindow(std::vector<uint32_t> *pixels, int *w, int *h);

// --- Synthesized Qt events (tests and reference runs)
// --------------------------------------------- Each builds the Qt event and delivers it to the
// main window through Qt's event dispatch, so that it takes the same translation as a real one.
// mods as in PlqMsg.

// Key names for plq_synthkey: a printable ASCII character stands for its key; these for others.
enum : int {
  PLQ_KEY_F1 = 0x1001,  // F1 .. F12 = PLQ_KEY_F1 + 0 .. 11
  PLQ_KEY_UP = 0x1020,
  PLQ_KEY_DOWN,
  PLQ_KEY_LEFT,
  PLQ_KEY_RIGHT,
  PLQ_KEY_HOME,
  PLQ_KEY_END,
  PLQ_KEY_PGUP,
  PLQ_KEY_PGDN,
  PLQ_KEY_DELETE,
  PLQ_KEY_RETURN,
  PLQ_KEY_ESCAPE,
  PLQ_KEY_SHIFT,
  PLQ_KEY_CONTROL,
};

// plq_synthkey: a key press (press != 0) or release; autorepeat marks a repeated press.
void plq_synthkey(int key, int press, unsigned mods, int autorepeat);

// plq_synthmouse: kind 0 move, 1 press, 2 release, 3 double click; button 1 left, 2 right,
// 3 middle, 4 and 5 the extra buttons; (x, y) client pixels from the top; held: buttons down
// after the event (PLQ_MK_LBUTTON | ...).
void plq_synthmouse(int kind, int button, int x, int y, unsigned held, unsigned mods);

// plq_synthwheel: a wheel turn of dy (vertical) and dx (horizontal) eighths of a degree.
void plq_synthwheel(int x, int y, int dx, int dy, unsigned held, unsigned mods);

// plq_synthdrop: a drop of the local files at client (x, y).
void plq_synthdrop(const std::vector<std::string> &files, int x, int y);

// plq_synthclose: the window manager's close request.
void plq_synthclose();

// plq_synthresize: the client area resized to w x h.
void plq_synthresize(int w, int h);
