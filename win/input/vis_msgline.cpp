// Message line, message history, progress window and info window.
#include "vis_msgline.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plq_widgets.h"
#include "plq_window.h"
#include "vis_display.h"
#include "vis_frame.h"
#include "vis_mainwin.h"
#include "vis_place.h"
#include "vis_popup.h"
#include "vis_prompt.h"

VisMsgLine vis_msgline = {};
VisProgress vis_progress;
VisInfoWin vis_info;

namespace {

uint32_t (*ticksource)() = nullptr;

uint32_t now() { return ticksource ? ticksource() : plq_ticks(); }

// Copies at most 200 bytes with every control character turned into a blank.
void copymsg(char *dst, const char *src) {
  int n = 0;
  for (; src && src[n] && n < VIS_MSGLEN; ++n) {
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
  vis_pixtext(0, 0, vis_msgline.text, fg, bg >= 0 && bg < 22 ? bg : 0);
}

}  // namespace

void vis_setticksource(uint32_t (*ticks)()) { ticksource = ticks; }

void vis_echo(const char *what, const char *text) {
  const char *on = std::getenv("VUX_MSGECHO");
  if (!on || !*on) return;
  std::fprintf(stderr, "%s: %s\n", what, text);
  std::fflush(stderr);
}

void vis_msgecho(const char *text) { vis_echo("Meldung", text); }

void vis_errmsg(const char *text) {
  VisMsgLine &m = vis_msgline;
  copymsg(m.text, text);
  vis_msgecho(m.text);
  drawline(m.backcolor, m.textcolor);
  vis_showframe();
  m.highlight = 1;
  uint32_t t = now();
  m.deadline = t + 250u < t ? 0u : t + 250u;
  m.newest = (m.newest + 1) % VIS_MSGHIST;
  if (m.count < VIS_MSGHIST) ++m.count;
  std::memcpy(m.hist[m.newest], m.text, sizeof m.text);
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
  PlqCtlInfo spin = plq_spininfo();
  if (spin.exists) plq_spinset(0, m.count - 1, m.browse);
  if (!m.histtitle) return;
  if (m.tipadded) plq_tipremove(VIS_ID_SPIN);
  m.tipadded = 0;
  std::snprintf(m.tiptext, sizeof m.tiptext, m.histtitle, m.browse + 1, m.count);
  if (!spin.exists) return;
  // The lower right corner of the client area, from beside the work area down to the bottom.
  int w, h;
  vis_getdrawsize(&w, &h);
  const VisFrameGeom &g = vis_layout.g;
  VisRect corner{g.work.right + 2, 0, w - 1, g.side.top};
  plq_tipadd(VIS_ID_SPIN, vis_clientrect(corner, h), m.tiptext, -1, 0);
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
  if (w <= 0 && text && *text) return int(std::strlen(text)) * std::max(1, vis_main.charw);
  return w + 1;
}

namespace {

constexpr int kLineFactor = 8;  // dialog line factor: dialog units per text line
constexpr int kCharFactor = 4;  // dialog character width factor: dialog units per character

// Dialog units of the progress and info windows in pixels: a horizontal unit is a quarter, a
// vertical one an eighth of the dialog font's average character width and height.
struct DialUnits {
  int bx, by;
  int x(int du) const { return du * bx / 4; }
  int y(int du) const { return du * by / 8; }
};

DialUnits dialunits() {
  int bx = 0, by = 0, d;
  plq_fontmetrics(vis_main.propfont, &bx, &by, &d);
  return DialUnits{std::max(1, bx), std::max(1, by)};
}

PlqRect rectat(int x, int y, int w, int h) { return PlqRect{x, y, x + w, y + h}; }

void progresscancel() { vis_progress.cancel = 1; }

// The progress window: w + 20 pixels wide, centred over the client area, its top three quarters
// down; the text lines, the bar below them and the cancel button (style bit 8).
void openprogress() {
  VisProgress &p = vis_progress;
  const DialUnits u = dialunits();
  const int dc = kLineFactor, ch = std::max(1, vis_main.charh);
  int cw, chh;
  vis_getdrawsize(&cw, &chh);
  const int cancel = (p.style & 0x100) != 0;
  PlqProgressSpec s;
  int ox, oy;
  plq_clientorigin(&ox, &oy);
  int x = u.x((2 * cw - 2 * p.width - 40) / u.bx), y = u.y(int(chh * dc * 0.75 / u.by));
  int width = u.x((4 * p.width + 80) / u.bx);
  int height = u.y(int(3.3 * dc * p.lines + (cancel ? 2 * dc : 0)) + 3);
  s.frame = rectat(ox + x, oy + y, width, height);
  s.lines = p.lines;
  for (int i = 0; i < p.lines; ++i) {
    s.line[i] =
        rectat(u.x(40 / u.bx), u.y(1 + int((i + 0.5) * dc * 1.1)), p.width, u.y(int(dc * 1.1)));
    s.text[i] = p.line[i];
  }
  // The bar stands below the last line as far as it stands below the first one in a window of
  // one line (two character heights from the top), so that it never covers a text line.
  int bary = 2 * ch + (s.line[p.lines - 1].bottom - s.line[0].bottom);
  s.bar = rectat(10, bary, p.width, ch * 3 / 2);
  s.marquee = (p.style & 0xFF) == 2;
  s.cancel = cancel;
  s.button = rectat(u.x(40 / u.bx), u.y(1 + int((p.lines + 2.5) * dc * 1.1)),
                    u.x(int(7.5 * kCharFactor)), u.y(int(1.5 * dc)));
  s.title = "Info";
  s.buttontext = "&Abbruch";
  plq_progresscallback(progresscancel);
  p.haswin = plq_progressopen(s) == 0;
}

}  // namespace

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
  if (p.exists && p.style == style && p.width == w && p.lines == lines) return;
  if (p.haswin) plq_progressclose();
  p.exists = 1;
  ++p.created;
  p.style = style, p.width = w, p.lines = lines;
  std::snprintf(p.line[0], sizeof p.line[0], "%s", line1 ? line1 : "");
  std::snprintf(p.line[1], sizeof p.line[1], "%s", line2 ? line2 : "");
  std::snprintf(p.line[2], sizeof p.line[2], "%s", line3 ? line3 : "");
  p.pos = 0;
  openprogress();
}

void vis_progressrep(const char *text, int mode, int pos, int width) {
  VisProgress &p = vis_progress;
  if (!vis_frameform.style || !p.winon) {
    vis_statmsg(text ? text : "");
    return;
  }
  // A window of another style is made again; one of the same style is kept as it is, whatever
  // the width of the new text.
  if (!p.exists || p.style != unsigned(mode))
    vis_progressinit("", text ? text : "", "", unsigned(mode), width);
  if (!p.exists) return;
  std::snprintf(p.line[0], sizeof p.line[0], "%s", text ? text : "");
  plq_progresstext(0, p.line[0]);
  if ((p.style & 0xFF) == 1) {
    p.pos = std::clamp(pos, 0, 10000);
    plq_progresspos(p.pos);
  }
}

// An existing progress window goes in either frame style: one opened in the classic style
// would otherwise stay on the screen for good.
void vis_progressdestroy() {
  VisProgress &p = vis_progress;
  if (p.exists) {
    if (p.haswin) plq_progressclose();
    p.exists = p.haswin = 0;
    p.style = 0;
  }
  p.off = 0;
}

void vis_progressterm() {
  vis_progressdestroy();
  vis_progress.cancel = 0;
}

namespace {

// Stores the info window's placement under "info" (its client rectangle on the screen).
void saveinfoplace() {
  VisInfoWin &w = vis_info;
  PlqRect r;
  if (!plq_infoframe(&r)) return;
  w.place.left = r.left, w.place.top = r.top, w.place.right = r.right, w.place.bottom = r.bottom;
  w.place.showcmd = 1;
  char name[64];
  vis_placename(name, "info");
  int flags = 0;
  vis_saveplacement(name, &w.place, &flags, 0, -1);
  w.placefound = 1;
}

void clearinfo() {
  for (auto &t : vis_info.text) t[0] = 0;
}

// The user's close box: the window goes as the close message of its procedure says.
void infoclosed() { vis_infouserclose(); }

// The info window: at the right edge of the client area, 20 pixels down, or at its stored
// position; lines rows of width characters.
void openinfo(int lines, int width) {
  VisInfoWin &w = vis_info;
  const DialUnits u = dialunits();
  const int dc = kLineFactor, dw = kCharFactor;
  int cw, ch, ox, oy;
  vis_getdrawsize(&cw, &ch);
  plq_clientorigin(&ox, &oy);
  PlqRect frame = rectat(ox + u.x(4 * cw / u.bx), oy + u.y(10), u.x(int(dw * width) + 2),
                         u.y(3 + int(1.1 * dc * lines)));
  if (w.placefound) {
    VisPlacement p = w.place;
    p.right = p.left + (frame.right - frame.left);
    p.bottom = p.top + (frame.bottom - frame.top);
    if (vis_fitplacement(&p, 0) == 0) frame = PlqRect{p.left, p.top, p.right, p.bottom};
  }
  std::vector<PlqRect> rows;
  for (int i = 0; i < lines; ++i)
    rows.push_back(
        rectat(u.x(2), u.y(1 + int(1.1 * dc * i)), u.x(int(dw * width)), u.y(int(1.1 * dc))));
  plq_infocallback(infoclosed);
  if (plq_infoopen("Info", frame, lines, rows.data()) != 0) return;
  w.open = 1;
  w.lines = lines;
  w.width = width;
  if (w.placefound) saveinfoplace();
}

}  // namespace

int vis_infowin(int value, int lines, int width) {
  VisInfoWin &w = vis_info;
  if (w.closedbyuser) return value;
  lines = std::clamp(lines, 0, int(VIS_INFOLINES));
  if (w.open && w.lines == lines && w.width >= width) return value;
  if (w.open) {
    saveinfoplace();
    plq_infoclose();
    clearinfo();
    w.open = 0;
  }
  if (!w.placeknown) {
    char name[64];
    vis_placename(name, "info");
    int flags;
    w.placefound = vis_loadplacement(name, &w.place, &flags, 1) == 0;
    w.placeknown = 1;
  }
  openinfo(lines, width);
  return 0;
}

void vis_infotext(int line, const char *text) {
  VisInfoWin &w = vis_info;
  if (!w.open || line < 0 || line >= VIS_INFOLINES || !text) return;
  char buf[VIS_INFOCHARS + 1];
  std::snprintf(buf, sizeof buf, "%s", text);
  if (std::strcmp(buf, w.text[line]) == 0) return;
  std::memcpy(w.text[line], buf, sizeof buf);
  plq_infotext(line, buf);
}

void vis_infoclose() {
  VisInfoWin &w = vis_info;
  if (vis_getframestyle() != 2 || !w.open) return;
  saveinfoplace();
  plq_infoclose();
  clearinfo();
  w.open = 0;
}

void vis_infouserclose() {
  VisInfoWin &w = vis_info;
  if (w.open) saveinfoplace();
  plq_infoclose();
  clearinfo();
  w.lines = 0;
  w.width = 18;
  w.open = 0;
  w.closedbyuser = 1;
}

void vis_infonewcommand() { vis_info.closedbyuser = 0; }
