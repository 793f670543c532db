// Message line, message history, progress window and info window.
#include "vis_msgline.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "plq_window.h"
#include "vis_display.h"
#include "vis_frame.h"
#include "vis_mainwin.h"
#include "vis_place.h"
#include "vis_popup.h"

// Keeps the state of the message line, the progress window and the info window. vis_errmsg stores
// and draws a text in swapped colours and sets a deadline; vis_msgcheck has to be called
// repeatedly afterwards, as it is what brings the normal colours back. The progress and info
// functions work on flags and texts in vis_progress and vis_info, and text updates are dropped
// while the window concerned does not exist.
VisMsgLine vis_msgline = {};
VisProgress vis_progress;
VisInfoWin vis_info;

namespace {

// Replaces plq_ticks as the clock while set; passing null to vis_setticksource goes back to
// plq_ticks.
uint32_t (*ticksource)() = nullptr;

uint32_t now() { return ticksource ? ticksource() : plq_ticks(); }

// Copies at most 200 bytes with every control character turned into a blank.
void copymsg(char *dst, const char *src) {
  int n = 0;
  for (; src && src[n] && n < VIS_MSGLEN; ++n) {
    // Without the unsigned cast, bytes above 127 could be negative, pass the c < 32 test and turn
    // into blanks.
    unsigned char c = static_cast<unsigned char>(src[n]);
    dst[n] = c < 32 || c == 127 ? ' ' : char(c);
  }
  dst[n] = 0;
}

// The message text drawn on its rectangle: fg on bg (colour codes).
void drawline(int fg, int bg) {
  vis_selmsgline();
  const VisRect &m = vis_layout.g.msg;
  vis_fillpixrect(0, 0, m.right - m.left, m.top - m.bottom, bg, 0);
  // A background code outside 0 to 21 is replaced by 0 for the text, while the fill above still
  // gets the code itself.
  vis_pixtext(0, 0, vis_msgline.text, fg, bg >= 0 && bg < 22 ? bg : 0);
}

}  // namespace

void vis_setticksource(uint32_t (*ticks)()) { ticksource = ticks; }

void vis_errmsg(const char *text) {
  VisMsgLine &m = vis_msgline;
  copymsg(m.text, text);
  drawline(m.backcolor, m.textcolor);
  vis_showframe();
  m.highlight = 1;
  uint32_t t = now();
  // If the tick sum wraps, the deadline becomes 0 and the next check ends the highlight early: t =
  // 4294967200 plus 250 gives 154, which is less than t.
  m.deadline = t + 250u < t ? 0u : t + 250u;
  // The history is a ring: after vis_msgreset newest is -1, so the first message lands in slot 0,
  // and once the ring is full the oldest is overwritten.
  m.newest = (m.newest + 1) % VIS_MSGHIST;
  if (m.count < VIS_MSGHIST) ++m.count;
  std::memcpy(m.hist[m.newest], m.text, sizeof m.text);
  // browse counts positions from the oldest message, not ring slots, so count - 1 is the newest
  // one.
  m.browse = m.count - 1;
  vis_msghisttip();
  vis_popinvalidtarget();
  vis_selmsgline();
}

void vis_errmsgf(const char *format, ...) {
  char buf[1000];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  vis_errmsg(buf);
}

void vis_msgblank() {
  vis_selmsgline();
  const VisRect &m = vis_layout.g.msg;
  vis_fillpixrect(-1, -1, m.right - m.left + 1, m.top - m.bottom + 1, vis_msgline.backcolor, 0);
  vis_msgline.highlight = 0;
}

void vis_msgrestore() {
  drawline(vis_msgline.textcolor, vis_msgline.backcolor);
  vis_showframe();
}

void vis_msgcheck() {
  VisMsgLine &m = vis_msgline;
  if (!m.highlight || now() <= m.deadline) return;
  m.highlight = 0;
  vis_msgrestore();
}

void vis_sethisttitle(const char *format) { vis_msgline.histtitle = format; }

void vis_msghisttip() {
  VisMsgLine &m = vis_msgline;
  if (!m.histtitle) return;
  m.tipadded = 0;
  // The title format must take two ints: the one-based position and the number of messages kept.
  std::snprintf(m.tiptext, sizeof m.tiptext, m.histtitle, m.browse + 1, m.count);
  m.tipadded = 1;
}

void vis_msgreset() {
  VisMsgLine &m = vis_msgline;
  m.text[0] = 0;
  m.count = 0;
  m.newest = -1;
  m.browse = -1;
  m.highlight = 0;
}

int vis_textwidth(const char *text) {
  int w = 0, h = 0;
  plq_textsize(vis_main.propfont, text ? text : "", &w, &h);
  // When measuring yields no width for a nonempty text, the width is estimated from its byte
  // count, with at least one pixel per byte.
  if (w <= 0 && text && *text) return int(std::strlen(text)) * std::max(1, vis_main.charw);
  return w + 1;
}

void vis_progressinit(const char *line2, const char *line1, const char *line3, unsigned style,
                      int minchars) {
  VisProgress &p = vis_progress;
  int w = vis_textwidth(line1), lines = 1;
  if (line2 && *line2) {
    lines = 2;
    w = std::max(w, vis_textwidth(line2));
    if (line3 && *line3) lines = 3;
  }
  w = std::max({w, 200, minchars * vis_main.charw});
  if (p.off) return;
  // A window of the same style, width and line count stays as it is, including its texts and
  // position.
  if (p.exists && p.style == style && p.width == w && p.lines == lines) return;
  p.exists = 1;
  ++p.created;
  p.style = style, p.width = w, p.lines = lines;
  std::snprintf(p.line[0], sizeof p.line[0], "%s", line1 ? line1 : "");
  std::snprintf(p.line[1], sizeof p.line[1], "%s", line2 ? line2 : "");
  std::snprintf(p.line[2], sizeof p.line[2], "%s", line3 ? line3 : "");
  p.pos = 0;
}

void vis_progressrep(const char *text, int pos) {
  VisProgress &p = vis_progress;
  if (!p.exists) return;
  std::snprintf(p.line[0], sizeof p.line[0], "%s", text ? text : "");
  // Only styles whose low byte is 1 carry a position, which is kept within 0 to 10000.
  if ((p.style & 0xFF) == 1) p.pos = std::clamp(pos, 0, 10000);
}

void vis_progressdestroy() {
  VisProgress &p = vis_progress;
  // The window goes away only in frame style 2, but the off flag is cleared in either case, so a
  // later vis_progressinit can work again.
  if (vis_getframestyle() == 2 && p.exists) {
    p.exists = 0;
    p.style = 0;
  }
  p.off = 0;
}

void vis_progressterm() {
  vis_progressdestroy();
  vis_progress.cancel = 0;
}

namespace {
void saveinfoplace() {
  char name[64];
  vis_placename(name, "info");
  VisPlacement pl;
  vis_getmainplacement(&pl);
  int flags = 0;
  vis_saveplacement(name, &pl, &flags, 0, -1);
}
void clearinfo() {
  for (auto &t : vis_info.text) t[0] = 0;
}
}  // namespace

// Returns 0 when it opens a window and the passed value when it leaves things as they are. An open
// window is reused if the line count matches and it is wide enough: one 40 wide serves a request
// for 30, but not for 50.
int vis_infowin(int value, int lines, int width) {
  VisInfoWin &w = vis_info;
  if (w.closedbyuser) return value;
  lines = std::clamp(lines, 0, int(VIS_INFOLINES));
  if (w.open && w.lines == lines && w.width >= width) return value;
  if (w.open) {
    saveinfoplace();
    clearinfo();
    w.open = 0;
  }
  w.placeknown = 1;
  w.open = 1;
  w.lines = lines;
  w.width = width;
  return 0;
}

void vis_infotext(int line, const char *text) {
  VisInfoWin &w = vis_info;
  if (!w.open || line < 0 || line >= VIS_INFOLINES || !text) return;
  char buf[VIS_INFOCHARS + 1];
  std::snprintf(buf, sizeof buf, "%s", text);
  if (std::strcmp(buf, w.text[line]) != 0) std::memcpy(w.text[line], buf, sizeof buf);
}

void vis_infoclose() {
  VisInfoWin &w = vis_info;
  if (vis_getframestyle() != 2 || !w.open) return;
  saveinfoplace();
  clearinfo();
  w.open = 0;
}

void vis_infouserclose() {
  VisInfoWin &w = vis_info;
  clearinfo();
  w.lines = 0;
  w.width = 18;
  w.open = 0;
  // Keeps vis_infowin from opening the window again until vis_infonewcommand clears the flag.
  w.closedbyuser = 1;
}

void vis_infonewcommand() { vis_info.closedbyuser = 0; }
