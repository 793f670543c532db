// Program services, callbacks and clipboard text.
#include "vis_svc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "plq_mbox.h"
#include "plq_widgets.h"
#include "plq_window.h"
#include "plt_clipboard.h"
#include "plt_spawn.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_picture.h"
#include "vis_popup.h"
#include "vis_record.h"
#include "vis_view.h"

// Keeps program-wide service state in vis_svc, which the setters fill and the hover, wait, path
// and popup functions consult. Popup placement runs in steps: vis_popplaceset records the wish,
// the timer tick compares it with where the menu really opened, and vis_popplacereopen hands the
// result to the opener. The text output window keeps what was written in textrows next to drawing
// it, so a redraw can replay it without the program.
VisSvc vis_svc;

const char *vis_helpfailmsg = "Hilfeseite %s nicht gefunden!";

namespace {
constexpr const char *kTextMime = "text/plain";
}  // namespace

// The pointer is stored, so the text must outlive its use here. The first call fixes basemodule
// for good; later calls change only module, and the frame's copy keeps the first name.
int vis_setmoduleid(const char *text) {
  if (!text) return 0;
  vis_svc.module = text;
  if (!vis_svc.basemodule) vis_svc.basemodule = text;
  plq_headlesstitle(text);  // the title of headless lines of questions without their own
  std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "%s", vis_svc.basemodule);
  return 0;
}

const char *vis_getmoduleid() { return vis_svc.module; }

const char *vis_basemoduleid() {
  return vis_svc.basemodule ? vis_svc.basemodule : vis_frame.modulename;
}

void vis_setunsavedref(int *flag) { vis_svc.unsaved = flag; }

void vis_close() { vis_closedisplay(); }

int vis_getinvcolor() { return vis_darkest() != 0; }

int vis_setclipboard(const char *text) {
  // Null is tested before the clipboard is opened, so this return has nothing to close.
  if (!text || plt_clipopen() != 0) return -1;
  std::string out;
  try {
    for (size_t i = 0; text[i]; ++i) {
      // "a\nb\r\nc" becomes "a\r\nb\r\nc": a line feed that already follows a carriage return is
      // copied as it is.
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
      out.push_back(text[i]);
    }
  } catch (...) {
    plt_clipclose();
    return -1;
  }
  int r = plt_clipput(kTextMime, out.data(), out.size());
  plt_clipclose();
  return r == 0 ? 0 : -1;
}

char *vis_getclipboard() {
  if (plt_clipopen() != 0) return nullptr;
  // A first read without a buffer yields the length, which sizes the allocation; the clipboard
  // stays open until the second read is done.
  long n = plt_clipget(kTextMime, nullptr, 0);
  if (n <= 0) {
    plt_clipclose();
    return nullptr;
  }
  char *buf = static_cast<char *>(std::malloc(size_t(n) + 1));
  if (!buf) {
    plt_clipclose();
    return nullptr;
  }
  long got = plt_clipget(kTextMime, buf, size_t(n));
  plt_clipclose();
  if (got < 0) {
    std::free(buf);
    return nullptr;
  }
  // The smaller of the two lengths keeps the terminator inside the n + 1 bytes allocated.
  size_t len = size_t(got < n ? got : n);
  buf[len] = 0;
  len = std::strlen(buf);  // the text format ends at its first zero byte
  // Strips the line end only if no other line feed comes before it: "abc\r\n" gives "abc", while
  // "a\nb\n" keeps both of its line feeds.
  if (len > 0 && buf[len - 1] == '\n' && std::memchr(buf, '\n', len - 1) == nullptr) {
    buf[--len] = 0;
    if (len >= 2 && buf[len - 1] == '\r') buf[--len] = 0;
  }
  return buf;
}

// A null callback also turns off the acceptance of dropped files.
void vis_setdropcall(VisDropCall cb) {
  vis_svc.drop = cb;
  vis_acceptdrop(cb != nullptr);
}

void vis_setmovecall(VisMoveCall cb) { vis_svc.move = cb; }
void vis_sethovercall(VisHoverCall cb) { vis_svc.hover = cb; }

void vis_hovertext(int column, int row, char **text, int id) {
  if (!vis_svc.hover || vis_svc.tracking || vis_pop.open || vis_snap.crosshair == 1) return;
  double x, y;
  vis_pixtoworld(column, row, &x, &y);
  // Emptied first, so a callback that writes nothing leaves *text as the caller set it. The text
  // lives in vis_svc and is overwritten by the next hover.
  vis_svc.hovertext[0] = 0;
  vis_svc.hover(vis_svc.hovertext, int(sizeof vis_svc.hovertext), x, y, id);
  vis_svc.hovertext[sizeof vis_svc.hovertext - 1] = 0;
  if (vis_svc.hovertext[0] && text) *text = vis_svc.hovertext;
}

int vis_waitmessage() {
  if (vis_svc.postedflag || vis_svc.lockwait) return 0;
  plq_waitmessage();
  return 0;
}

// Code -2 is stored without raising postedflag, so it does not cut waits short as the other codes
// do.
int vis_postinput(int code) {
  vis_svc.posted = code;
  if (code == -2) return -2;
  vis_svc.postedflag = 1;
  return 0;
}

int vis_mousenop() { return 0; }

void vis_setdash(double length, double ratio) {
  VisRecScope rec_("setdash", {length, ratio});
  // Each value is checked by itself, so a length of 0 with a ratio of 0.3 changes the ratio alone.
  if (length > 1e-20) vis_svc.dashlen = length;
  if (ratio > -0.5 && ratio < 0.5) vis_svc.dashratio = ratio;
}

void vis_setpopdash(double length, double ratio) {
  if (length > 1e-20) vis_svc.popdashlen = length;
  if (ratio > -0.5 && ratio < 0.5) vis_svc.popdashratio = ratio;
}

void vis_pathopen() {
  VisRecScope rec_("pathopen", {});
  ++vis_svc.pathnest;
}

// Only the close that brings the nesting back to 0 flushes: after two opens the first close
// returns 0 and the second draws. A close without an open leaves the count at 0.
int vis_pathclose() {
  VisRecScope rec_("pathclose", {});
  if (vis_svc.pathnest <= 0) return 0;
  if (--vis_svc.pathnest == 0) return vis_pathflush();
  return 0;
}

int vis_pathdraw() { return vis_pathflush(); }

void vis_drawgrouppass(int index) {
  VisRecScope rec_("drawgrouppass", {double(index)});
  vis_group.index = index;
}

void vis_drawgroupbegin() {
  VisRecScope rec_("drawgroupbegin", {});
  if (!vis_main.pathdraw) return;
  vis_group.active = 1;
  vis_group.count = 0;
  vis_group.index = -1;
}

// Resets the group state even when vis_drawgroupbegin returned early because path drawing is off.
int vis_drawgroupend() {
  VisRecScope rec_("drawgroupend", {});
  vis_group.index = 0;
  vis_group.count = 0;
  vis_group.active = 0;
  vis_group.drawn = 1;
  return 0;
}

void vis_backbufon() { vis_backbuffer(1); }

int vis_settextcursor(const char *text) { return vis_textpicture(text && *text ? text : nullptr); }

// Returns whether the focus was held before the call. For target 1 the window is raised only if
// the tree did not take the focus.
int vis_setfocus(int target) {
  int had = plq_hasfocus();
  if (target == 1 && plq_treefocus()) return had;
  plq_raise();
  return had;
}

int vis_winhelp(const char *helpfile, int context) {
  (void)context;
  std::string name = helpfile ? helpfile : "";
  size_t dot = name.rfind('.');
  size_t slash = name.find_last_of('/');
  // A dot counts as an extension only after the last slash: "docs/manual.hlp" becomes
  // "docs/manual.html", but "a.b/manual" keeps its folder name and becomes "a.b/manual.html".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  name += ".html";
  std::string base =
      name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  char path[401];
  utl_findconfig(path, utl_progdir(), base.c_str(), "VUX_HELPPAGE", 400, 0);
  const char *opener = utl_extappl(".html");
  // Opened only to learn whether the page can be read; it is closed again before the opener
  // starts.
  FILE *f = std::fopen(path, "rb");
  bool started = false;
  if (f && opener) {
    std::fclose(f);
    std::vector<std::string> argv = utl_splitcmdline(opener);
    // Added after the split, so a path with blanks stays one argument.
    argv.push_back(path);
    started = plt_spawndetached(argv) == 0;
  } else if (f) {
    std::fclose(f);
  }
  if (!started) vis_errmsgf(vis_helpfailmsg, base.c_str());
  return 0;
}

void vis_popplaceset(int x, int y, int ptrmode, int presel) {
  vis_svc.popx = x, vis_svc.popy = y;
  vis_svc.popptrmode = ptrmode, vis_svc.popsel = presel;
  vis_svc.popreopen = 0;
}

void vis_popplacetimer() { vis_popplacehook(); }

// An axis that was not moved keeps its place. With wanted x 1900, a menu 200 wide and bounds
// ending at 1920, a menu found at 1720 gives 1920 - 1 - 200 = 1719.
int vis_popplacefix(const PlqRect &r, const PlqRect &b, int *x, int *y) {
  if (r.left == *x && r.top == *y) return 0;
  int left = r.left, top = r.top;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (r.left < *x) left = b.right - 1 - w;
  if (r.left > *x) left = b.left + 1;
  if (r.top < *y) top = b.bottom - 1 - h;
  if (r.top > *y) top = b.top + 1;
  *x = left, *y = top;
  return 1;
}

int vis_popplacehook() {
  VisSvc &s = vis_svc;
  // Stopped before the search, so each start of the timer gives one tick, whether a menu is found
  // or not.
  plq_killtimer(3, 0);
  PlqRect r;
  if (!plq_popupfind(&r)) return 1;
  PlqRect bounds = plq_workarea(PlqRect{s.popx, s.popy, s.popx + 1, s.popy + 1});
  if (vis_popplacefix(r, bounds, &s.popx, &s.popy)) {
    plq_popupcancel();
    s.popreopen = 1;
  }
  // Read after the correction, so the pointer goes to where the reopened menu will stand.
  int row = s.popy;
  PlqRect first, sel;
  // With the first entry at 400 and the preselected one at 460, the pointer goes 60 pixels further
  // down. Modes 1 and 3 stay at the first entry.
  if ((s.popptrmode & 3) == 2 && s.popsel > 0 && plq_popupitemrect(0, &first) &&
      plq_popupitemrect(s.popsel, &sel))
    row = s.popy + sel.top - first.top;
  if (s.popptrmode & 3) plq_setcursorpos(s.popx + 39, row + 9);
  return 0;
}

int vis_popplacereopen() {
  int r = vis_svc.popreopen;
  vis_svc.popreopen = 0;
  return r;
}

namespace {

// The text output window's screen as written: row 0 the top row, each row as long as its last
// written column, blanks where nothing was written. A new screen empties it; a redraw of the
// frame (vis_textwinredraw) draws it again.
std::vector<std::string> textrows;

// Writing over a row replaces just the columns the text covers. "xyz" at column 4 of the row "ab"
// gives "ab  xyz", and "J" at column 0 of "hello" gives "Jello".
void keeptext(int row, int column, const char *text) {
  if (row < 0 || column < 0) return;
  try {
    if (size_t(row) >= textrows.size()) textrows.resize(size_t(row) + 1);
    std::string &r = textrows[size_t(row)];
    size_t n = std::strlen(text);
    if (r.size() < size_t(column) + n) r.resize(size_t(column) + n, ' ');
    r.replace(size_t(column), n, text);
  } catch (const std::bad_alloc &) {
    textrows.clear();  // a later redraw shows an empty screen rather than part of it
  }
}

// Draws text at row (from the top) and column of the text screen.
void drawtext(int row, int column, const char *text) {
  vis_selworkarea();
  vis_pop.areadirty = 1;
  int cw = int(vis_layout.cellw), ch = int(vis_layout.cellh);
  // Text rows count from the top but pixel rows from the bottom: with 25 work rows 16 pixels high,
  // row 0 is drawn at 24 * 16 = 384.
  vis_pixtext(column * cw, (vis_layout.workrows - row - 1) * ch, text, 19, 18);
}

}  // namespace

void vis_textwinstart() {
  textrows.clear();
  // Tested before textwin is set, so a restart of an open window does not switch the back buffer
  // on again.
  if (!vis_svc.textwin) vis_backbuffer(1);
  vis_svc.textwin = 1;
  vis_textscroll.shown = 1;
  vis_svc.textrow = vis_svc.textcol = 0;
  vis_selworkarea();
  vis_fillpixrect(-1, -1, vis_view.vieww, vis_view.viewh, 18, 0);
  vis_choiceclr();
  vis_popclose();
  if (!vis_svc.inmenuupdate) vis_setcursor(1);
}

int vis_textwinput(int row, int column, const char *text) {
  // Opening the window here keeps the rows written earlier, where vis_textwinstart empties them.
  if (!vis_svc.textwin) {
    vis_backbuffer(1);
    vis_svc.textwin = 1;
    vis_textscroll.shown = 1;
  }
  if (!text) text = "";
  keeptext(row, column, text);
  drawtext(row, column, text);
  return 0;
}

void vis_textwinredraw() {
  if (!vis_svc.textwin || !vis_textscroll.shown) return;
  vis_selworkarea();
  vis_fillpixrect(-1, -1, vis_view.vieww, vis_view.viewh, 18, 0);
  // Calls drawtext directly rather than vis_textwinput, so textrows is not written while it is
  // being walked.
  for (size_t i = 0; i < textrows.size(); ++i)
    if (!textrows[i].empty()) drawtext(int(i), 0, textrows[i].c_str());
}

void vis_textwinbufend() {
  if (!vis_svc.textwin) return;
  vis_backbuffer(0);
  vis_svc.textwin = 0;
}

void vis_svcreset() {
  textrows.clear();
  vis_svc = VisSvc{};
  vis_svc.posted = -1;
  // 960 units per inch / 25.4, that is one millimetre in internal units.
  vis_svc.dashlen = vis_svc.popdashlen = 37.795275590551185;
  vis_svc.dashratio = vis_svc.popdashratio = 0.4;
}

namespace {
// Sets the start values before main. It must stay below vis_svc and textrows, since objects of one
// file are constructed in the order of their definition.
struct SvcInit {
  SvcInit() { vis_svcreset(); }
} svcinit;
}  // namespace
