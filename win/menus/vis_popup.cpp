// Popup areas, drawing targets and clickable choices.
#include "vis_popup.h"

#include <algorithm>
#include <cmath>

#include "plq_widgets.h"
#include "utl_path.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_picture.h"
#include "vis_svc.h"
#include "vis_view.h"

// Manages the drawing areas of the main window and the clickable rectangles on them. Area 0 is a
// popup inside the work area, area 1 the tool bar, and areas from 2 on are pictures sized by
// vis_dialbmpalloc. vis_popsetarea copies the chosen area's size and clip into vis_pop, and the
// text and choice calls then work on that area. Character rows count from the top, pixels from the
// bottom. vis_pop.target caches which viewport is set, with -1 for unknown, so code that changes a
// viewport or an area must reset it.
VisPopState vis_pop;

namespace {

int rnd(double v) { return int(v + 0.5); }

// States are 0 work area, 1 side list, 2 message line and 3 + n for area n. A matching state skips
// the viewport call.
void select(int state, const VisRect &r) {
  if (vis_pop.target == state) return;
  vis_setviewport(r.left, r.bottom, r.right, r.top);
  vis_pop.target = state;
}

double cellw(int n) { return n <= 1 ? vis_layout.cellw : vis_layout.bmpcw; }
double cellh(int n) { return n <= 1 ? vis_layout.cellh : vis_layout.bmpch; }

void clipbottom() {
  VisPopState &p = vis_pop;
  const VisPopArea &a = p.area[p.cur];
  if (!a.clip) {
    p.curclipbottom = 0;
    return;
  }
  // Distance from the area's bottom to the lower clip edge: 10 rows of 16 pixels, clipy 32 and
  // cliph 64 give 160 - 64 - 32 = 64.
  double v = p.currows * cellh(p.cur) - a.cliph - a.clipy;
  p.curclipbottom = p.cur == 0 ? rnd(v) : int(v);
}

// Only areas 0 and 1 keep choices; for others the null makes vis_tbbutton return 0 without adding
// anything.
std::vector<VisChoice> *listof(int n) {
  return n == 0 ? &vis_pop.work : (n == 1 ? &vis_pop.tool : nullptr);
}

constexpr int kEdge2 = 4;  // twice the 3-D edge of a button (pixels), both axes

int clientheight() {
  int w, h;
  vis_getdrawsize(&w, &h);
  return h;
}

// A choice's rectangle in client pixels (rows from the top) for area n (0 or 1).
PlqRect choicerect(const VisChoice &c, int n) {
  // Choice coordinates are relative to the area's lower left corner, so they stay valid when the
  // area moves.
  const VisPopArea &a = vis_pop.area[n];
  return vis_clientrect(VisRect{c.x1 + a.left, c.y1 + a.bottom, c.x2 + a.left, c.y2 + a.bottom},
                        clientheight());
}

// The button window of a tool bar choice with a face; 1 when one was made.
int makebutton(VisChoice &c) {
  c.haswin = 0;
  const std::string &f = c.facetext;
  if (f.empty()) return 0;
  PlqRect r = choicerect(c, 1);
  int w = c.x2 - c.x1 + 1, h = c.y2 - c.y1 + 1;
  int made;
  // One character is a letter face. Longer texts begin with "b" for a bitmap or "i" for an icon,
  // followed by the file name to look up; other texts get no button window.
  if (f.size() == 1) {
    made = plq_buttoncreate(c.id, PLQ_FACE_LETTER, f.c_str(), nullptr, r, 0, 0);
  } else if (f[0] == 'b' || f[0] == 'i') {
    char path[401];
    utl_findconfig(path, utl_progdir(), f.c_str() + 1, nullptr, 400, 0);
    int pw = w - kEdge2, ph = h - kEdge2;
    // An icon with less than 16 pixels of width inside the edges is requested with size 0, 0.
    if (f[0] == 'i' && c.x2 - c.x1 - kEdge2 < 15) pw = ph = 0;
    made = plq_buttoncreate(c.id, f[0] == 'b' ? PLQ_FACE_BITMAP : PLQ_FACE_ICON, nullptr, path, r,
                            pw, ph);
  } else {
    return 0;
  }
  if (made != 0) return 0;
  c.haswin = 1;
  c.face = f.size() == 1 ? 1 : (f[0] == 'b' ? 2 : 3);
  vis_pumpmessages();
  // Handling messages can run drawing code, so the cached target no longer counts.
  vis_pop.target = -1;
  return 1;
}

// The choice's tooltip: bound to its button window, else to its rectangle.
void bindtip(const VisChoice &c, int n) {
  if (!c.hastip) return;
  plq_tipadd(c.id, choicerect(c, n), c.tooltip.c_str(), c.haswin ? c.id : -1, 0);
}

// Releases only the tips and windows, which are found through the ids in the list; the callers
// empty the list afterwards.
void droptools(std::vector<VisChoice> &list) {
  for (const VisChoice &c : list) {
    plq_tipremove(c.id);
    if (c.haswin) plq_buttondestroy(c.id);
  }
}

}  // namespace

void vis_selworkarea() { select(0, vis_layout.g.work); }
void vis_selsidelist() { select(1, vis_layout.g.side); }
void vis_selmsgline() { select(2, vis_layout.g.msg); }
void vis_popinvalidtarget() { vis_pop.target = -1; }

void vis_selpoparea() {
  VisPopState &p = vis_pop;
  const int n = p.cur;
  if (p.target == 3 + n) return;
  const VisPopArea &a = p.area[n];
  if (a.clip) {
    // Subtracting slack gives the top of row 0, since the pixels that don't fill a whole row are
    // left above it.
    vis_setviewport(a.left + a.clipx, a.top - a.slack - a.clipy - a.cliph,
                    a.left + a.clipx + a.clipw, a.top - a.slack - a.clipy);
    if (n >= 1)
      vis_clippicture(n, a.clipx, int(p.currows * cellh(n)) - a.clipy - a.cliph, a.clipw, a.cliph);
  } else {
    vis_setviewport(a.left, a.bottom, a.right, a.top - a.slack);
  }
  vis_settarget(n);
  p.target = 3 + n;
}

// Numbers out of range are ignored. The target is dropped even when the same area is chosen again,
// because its size or clip may have changed.
void vis_popsetarea(int n) {
  if (n < 0 || n >= VIS_NAREAS) return;
  VisPopState &p = vis_pop;
  p.cur = n;
  p.curclipx = p.area[n].clipx;
  p.curclipy = p.area[n].clipy;
  if (n == 0) {
    p.curcols = p.cols0, p.currows = p.rows0;
  } else if (n == 1) {
    p.curcols = p.tbcols, p.currows = p.tbrows;
  } else {
    p.curcols = p.area[n].cols, p.currows = p.area[n].rows;
  }
  clipbottom();
  p.target = -1;
}

void vis_poplayout() {
  VisPopState &p = vis_pop;
  const VisRect &w = vis_layout.g.work;
  const int ww = w.right - w.left, wh = w.top - w.bottom;
  VisPopArea &a = p.area[0];
  a.left = w.left + int(ww * p.fl);
  a.bottom = w.bottom + int(wh * p.fb);
  a.right = w.left + int(ww * p.fr);
  a.top = w.bottom + int(wh * p.ft);
  // Left and bottom are settled first because right and top depend on them. A work area from 0 to
  // 800 with fractions 0 and 1 gives 4 to 796; the minimum extent of 4 wins over the right and top
  // margins.
  a.left = std::max(w.left + 4, std::min(a.left, w.right - 4));
  a.bottom = std::max(w.bottom + 4, std::min(a.bottom, w.top - 4));
  a.right = std::min(a.right, w.right - 4);
  if (a.right < a.left + 4) a.right = a.left + 4;
  a.top = std::min(a.top, w.top - 4);
  if (a.top < a.bottom + 4) a.top = a.bottom + 4;
  const int cw = std::max(1, int(vis_layout.cellw)), ch = std::max(1, int(vis_layout.cellh));
  p.cols0 = (a.right - a.left + 1) / cw;
  p.rows0 = (a.top - a.bottom + 1) / ch;
  // With bottom 100, top 265 and a cell height of 16, 10 rows fit and 265 - 260 = 5 pixels are
  // left over.
  a.slack = a.top - int(ch * p.rows0 + a.bottom);
  if (p.cur == 0) p.curcols = p.cols0, p.currows = p.rows0;
  // The tool bar's record follows the frame.
  const VisRect &t = vis_layout.g.tool;
  p.area[1].left = t.left, p.area[1].bottom = t.bottom, p.area[1].right = t.right;
  p.area[1].top = t.top;
}

void vis_popcenter(double fl, double fb, double fr, double ft, double cols, double rows,
                   double *left, double *bottom, double *right, double *top) {
  if (cols > 0 && vis_layout.workcols > 0) {
    // One column is added as a margin, and the range only shrinks: 49 columns in a work area of
    // 100 turn 0..1 into 0.25..0.75.
    double d = (fr - fl) - (cols + 1) / vis_layout.workcols;
    if (d > 0) fl += d / 2, fr -= d / 2;
  }
  if (rows > 0 && vis_layout.workrows > 0) {
    double d = (ft - fb) - (rows + 1) / vis_layout.workrows;
    if (d > 0) fb += d / 2, ft -= d / 2;
  }
  *left = fl, *bottom = fb, *right = fr, *top = ft;
}

int vis_poprestore() {
  VisPopState &p = vis_pop;
  if (!p.open && p.saveslot < 0) return 1;
  // The area is open but has no saved pixels: 0 tells the caller that nothing was put back, and
  // open stays set.
  if (p.saveslot < 0) return 0;
  vis_backbuffer(0);
  vis_restorepixels(p.saveslot);
  vis_freepixels(p.saveslot);
  p.saveslot = -1;
  p.covered = 0;
  p.open = 0;
  return 1;
}

// Drops the saved pixels without restoring them, so the screen keeps what the popup drew.
void vis_popclose() {
  VisPopState &p = vis_pop;
  if (p.saveslot >= 0) vis_freepixels(p.saveslot);
  p.saveslot = -1;
  p.open = 0;
}

void vis_popreset() {
  VisPopState &p = vis_pop;
  p.open = 0;
  p.saveslot = -1;
  p.fl = p.fb = 0, p.fr = p.ft = 1;
  for (auto &a : p.area) {
    // The layout below recomputes areas 0 and 1, so the kept right and top edges matter for the
    // picture areas.
    int r = a.right, t = a.top;
    a = VisPopArea{};
    a.right = r, a.top = t;
  }
  vis_poplayout();
  p.cur = 0;
  p.curclipx = p.curclipy = p.curclipbottom = 0;
  // Set here as well because vis_poplayout refreshes them only if area 0 was already current.
  p.curcols = p.cols0, p.currows = p.rows0;
  p.target = -1;
}

// Records the size and hands it to the frame layout input with negatives as 0; the frame itself is
// not laid out here. vis_tbsizechanged instead leaves that input alone and updates the current
// area's size.
void vis_settbsize(double rows, double cols) {
  vis_pop.tbrows = rows, vis_pop.tbcols = cols;
  vis_layout.in.toolrows = rows > 0 ? rows : 0;
  vis_layout.in.toolcols = cols > 0 ? cols : 0;
}

void vis_gettbsize(double *rows, double *cols) {
  if (rows) *rows = vis_pop.tbrows;
  if (cols) *cols = vis_pop.tbcols;
}

void vis_tbsizechanged(double rows, double cols) {
  vis_pop.tbrows = rows, vis_pop.tbcols = cols;
  if (vis_pop.cur == 1) vis_pop.curcols = cols, vis_pop.currows = rows;
}

void vis_popareaclipclear(int n) {
  VisPopArea &a = vis_pop.area[n];
  a.clip = a.clipx = a.clipy = 0;
  if (vis_pop.cur == n) vis_pop.curclipx = vis_pop.curclipy = vis_pop.curclipbottom = 0;
  if (n >= 1) vis_unclippicture(n);
}

void vis_charsize(double *w, double *h) {
  if (w) *w = cellw(vis_pop.cur);
  if (h) *h = cellh(vis_pop.cur);
}

void vis_popmouse(double *col, double *row) {
  const VisPopState &p = vis_pop;
  const VisPopArea &o = p.cur == 0 ? p.area[0] : p.area[1];
  // Pointer rows count from the top, so they are flipped first. With 10 rows of 16 pixels, a
  // height of 40 above the area's bottom is row 7.5.
  int pc = vis_input.ptrx, pr = vis_main.drawh - vis_input.ptry - 1;
  double x = pc - o.left, y = pr - o.bottom;
  *col = x / vis_layout.cellw;
  *row = p.currows - y / vis_layout.cellh;
}

int vis_dialbmpalloc(double rows, double cols, int n, int *width, int *height) {
  // A refused number also returns 0 and leaves width and height untouched, so the result does not
  // tell the two apart.
  if (n < 2 || n >= VIS_NAREAS) return 0;
  int w = int(vis_layout.bmpcw * cols), h = int(vis_layout.bmpch * rows);
  vis_makepicture(n, w, h, 0);
  VisPopArea &a = vis_pop.area[n];
  a.rows = rows, a.cols = cols, a.clip = 0;
  a.left = a.bottom = 0;
  a.right = w - 1, a.top = h - 1;
  a.clipw = w, a.cliph = h;
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

void vis_popcliparea(int on, double row1, double col1, double row2, double col2) {
  VisPopState &p = vis_pop;
  VisPopArea &a = p.area[p.cur];
  if (!on) {
    vis_popareaclipclear(p.cur);
    p.target = -1;
    return;
  }
  // Row1 and col1 must name the upper left corner, since clipx and clipy are taken from them.
  col1 = std::clamp(col1, 0.0, p.curcols), col2 = std::clamp(col2, 0.0, p.curcols);
  row1 = std::clamp(row1, 0.0, p.currows), row2 = std::clamp(row2, 0.0, p.currows);
  const double cw = cellw(p.cur), ch = cellh(p.cur);
  a.clipx = rnd(cw * col1);
  a.clipy = rnd(ch * row1);
  a.clipw = rnd(col2 * cw) - a.clipx;
  // Uses the same rounding as the text rows in vis_popdrawtext, so clip edges and rows agree with
  // fractional cell heights. Rows 2 to 6 of 10 at 16 pixels give 112 - 48 = 64.
  a.cliph = std::abs(rnd(ch * (p.currows - 1 - row1)) - rnd(ch * (p.currows - 1 - row2)));
  a.clip = 1;
  p.curclipx = a.clipx, p.curclipy = a.clipy;
  clipbottom();
  p.target = -1;
}

// The argument order is both x values, then both y values.
void vis_pixline(int x0, int x1, int y0, int y1, int color, int mode) {
  VisPixPoint pts[2] = {{x0, y0, 0}, {x1, y1, 0}};
  vis_pixpolygon(pts, 2, VIS_FIG_POLYLINE, 1000, 1000, color, mode);
}

int vis_newclicks() {
  int now = vis_pumpclicks();
  // Keeps only buttons that were up at the last call: 1 before and 3 now gives 2. A held button is
  // therefore reported once.
  int fresh = now & ~vis_snap.lastbuttons;
  vis_snap.lastbuttons = now;
  return fresh;
}

void vis_poptext(double row, double col, const char *text) {
  vis_popdrawtext(row, col, text, vis_frameform.param[9], vis_frameform.param[11]);
}

void vis_popdrawtext(double row, double col, const char *text, int fg, int bg) {
  VisPopState &p = vis_pop;
  const double cw = cellw(p.cur), ch = cellh(p.cur);
  vis_selpoparea();
  int x = rnd(col * cw) - p.curclipx, y = rnd((p.currows - 1 - row) * ch) - p.curclipy;
  // A background outside 0..21 is replaced by colour 0.
  vis_pixtext(x, y, text, fg, bg >= 0 && bg < 22 ? bg : 0);
}

int vis_popareachoice(double row1, double col1, double row2, double col2, const char *result) {
  const VisPopState &p = vis_pop;
  const double cw = vis_layout.cellw, ch = vis_layout.cellh;
  // The 1 taken off the right and top edges keeps neighbours from sharing a pixel: at 8 pixels a
  // column, columns 2 to 5 cover 16..39 and the next choice starts at 40.
  return vis_tbbutton(result, rnd(cw * col1), rnd((p.currows - row2) * ch), rnd(cw * col2 - 1),
                      rnd((p.currows - row1) * ch - 1));
}

// Makes the popup area fill the work area and replaces the former choices by one covering it all.
// Area 0 has to be current, as vis_tbbutton files the choice under the current area.
int vis_setmousetext(const char *result) {
  VisPopState &p = vis_pop;
  p.fl = p.fb = 0, p.fr = p.ft = 1;
  vis_poplayout();
  vis_choiceclr();
  return vis_tbbutton(result, 0, 0, p.area[0].right - p.area[0].left,
                      p.area[0].top - p.area[0].bottom);
}

int vis_tbbutton(const char *result, int x1, int y1, int x2, int y2) {
  VisPopState &p = vis_pop;
  // This result text adds no choice: it gives the pending tip to the last tool bar choice with the
  // same rectangle, or to the newest one if none matches.
  if (result && std::string(result) == "?tooltip?") {
    if (p.cur == 1 && !p.tool.empty() && p.pendingtip) {
      VisChoice *c = &p.tool.back();
      for (auto &t : p.tool)
        if (t.x1 == x1 && t.y1 == y1 && t.x2 == x2 && t.y2 == y2) c = &t;
      c->tooltip = p.pendingtip;
      c->hastip = 1;
      bindtip(*c, 1);
    }
    if (p.cur == 1) p.pendingtip = nullptr;
    return 0;
  }
  std::vector<VisChoice> *list = listof(p.cur);
  if (!list || !result) return 0;
  VisChoice c;
  try {
    c.result = result;
    if (p.pendingtip) c.tooltip = p.pendingtip, c.hastip = 1;
    // The index makes ids unique within a list, and bit 0x10000 marks the tool bar, which
    // vis_settooltip relies on. The third tool bar choice gets 0x10002.
    c.id = int(list->size()) + (p.cur == 1 ? 0x10000 : 0);
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
    if (p.cur == 1 && p.face && p.face[0] && p.face[0] != 1) c.facetext = p.face;
    if (list->size() == list->capacity()) list->reserve(list->size() + 20);
    list->push_back(std::move(c));
  } catch (...) {
    return -1;
  }
  // A tip serves one choice, while the face stays set for the following ones.
  p.pendingtip = nullptr;
  VisChoice &made = list->back();
  p.lastid = made.id;
  int win = p.cur == 1 ? makebutton(made) : 0;
  // Follows makebutton because the tip is bound to the button window if there is one.
  bindtip(made, p.cur);
  return win;
}

// A null text removes the tip; an unknown id gives -1.
int vis_settooltip(int id, const char *text) {
  VisPopState &p = vis_pop;
  std::vector<VisChoice> &list = (id & 0x10000) ? p.tool : p.work;
  for (auto &c : list) {
    if (c.id != id) continue;
    if (!text) {
      c.tooltip.clear();
      c.hastip = 0;
      plq_tipremove(c.id);
    } else {
      c.tooltip = text;
      c.hastip = 1;
      bindtip(c, (id & 0x10000) ? 1 : 0);
    }
    return 0;
  }
  return -1;
}

// Only the pointer is kept, so the text must stay alive until the next choice has taken it.
void vis_settbtip(const char *text) { vis_pop.pendingtip = text; }
// The pointer is read for each new tool bar choice, so the text must live until another face is
// set.
void vis_settbface(const char *face) { vis_pop.face = face; }

void vis_choiceclr() {
  droptools(vis_pop.work);
  // Swapping with an empty list also gives its memory back, which clear() need not do.
  std::vector<VisChoice>().swap(vis_pop.work);
}

void vis_tbclr() {
  droptools(vis_pop.tool);
  std::vector<VisChoice>().swap(vis_pop.tool);
}

void vis_tbrelayout(int remade) {
  VisPopState &p = vis_pop;
  const VisRect &t = vis_layout.g.tool;
  int h = p.tbrows > 0 && p.tbcols > 0 ? t.top - t.bottom + 1 : 0;
  // Choices are measured from the bottom, so they shift by the growth to keep their distance from
  // the top: from height 30 to 50, y 5..25 becomes 25..45. A first layout or a hidden bar shifts
  // nothing.
  int growth = p.tbheight > 0 && h > 0 ? h - p.tbheight : 0;
  p.tbheight = h;
  for (VisChoice &c : p.tool) {
    c.y1 += growth, c.y2 += growth;
    // With remade set, the buttons are created again; otherwise existing ones are only moved.
    if (!c.facetext.empty() && (remade || !c.haswin))
      makebutton(c);
    else if (c.haswin)
      plq_buttonmove(c.id, choicerect(c, 1));
    bindtip(c, 1);
  }
}

namespace {
int hit(std::vector<VisChoice> &list, int y, int x, char **result) {
  // Searched from the newest choice back, so where rectangles overlap the later one wins. The
  // result points into the choice's own string and holds only until the list changes.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->x1 <= x && x <= it->x2 && it->y1 <= y && y <= it->y2) {
      *result = it->result.data();
      return 1;
    }
  }
  return 0;
}
}  // namespace

int vis_choicehit(int y, int x, char **result) { return hit(vis_pop.work, y, x, result); }
int vis_tbhit(int y, int x, char **result) { return hit(vis_pop.tool, y, x, result); }

void vis_popclrtool(int prepare) {
  VisPopState &p = vis_pop;
  if (!(p.tbrows > 0 && p.tbcols > 0)) return;
  const VisRect &t = vis_layout.g.tool;
  int color = vis_frameform.style ? vis_frameform.param[11] : 7;
  int w = t.right - t.left + 1, h = t.top - t.bottom + 1;
  if (prepare)
    vis_makepicture(1, w, h, color);
  else
    vis_clearpicture(1, color);
  vis_settarget(0);
  int cw, ch;
  vis_getdrawsize(&cw, &ch);
  // The fill reaches one pixel beyond the tool bar on each side, so it needs the viewport of the
  // whole drawing area.
  vis_setviewport(0, 0, cw - 1, ch - 1);
  vis_fillpixrect(t.left - 1, t.bottom - 1, t.right + 1, t.top + 1, color, 0);
  p.target = -1;
  // The old choices go with the old picture, so the tool bar's buttons have to be added again
  // after this call.
  vis_tbclr();
}

void vis_splashwork(int ignored, int stretch) {
  vis_selworkarea();
  // Clears the work area to colour 0 first, so earlier drawing does not remain around the splash.
  vis_fillpixrect(0, 0, vis_view.vieww - 1, vis_view.viewh - 1, 0, 0);
  vis_splash(ignored, stretch);
}
