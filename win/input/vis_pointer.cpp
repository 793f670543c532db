// Pointer input, the crosshair and scrolling of the work area.
//
// Edge reports: a read inside the 10-pixel band of an edge reports that edge and sets the edge
// report state; while the state is set nothing is reported, and the first read outside every
// band clears it. So an edge is reported once on entering its band.
#include "vis_pointer.h"

#include <algorithm>
#include <cmath>

#include "plq_window.h"
#include "vis_cmd.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_msgline.h"
#include "vis_noanswer.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_textwin.h"
#include "vis_view.h"

VisPointer vis_pointer;

namespace {

enum { ESC = 27, CROSSCOLOR = 7, XORMODE = 3 };

// Both crosshair lines through the work-area pixel (exclusive or: a second call removes them).
void crosslines(int row, int col) {
  vis_selworkarea();
  vis_fillpixrect(0, row, vis_view.vieww, row, CROSSCOLOR, XORMODE);
  vis_fillpixrect(col, 0, col, vis_view.viewh, CROSSCOLOR, XORMODE);
}

void setcrossstate(int s) {
  vis_snap.crosshair = s;
  vis_input.crosshair = s;
}

void worldofpointer(double *x, double *y) {
  vis_pixtoworld(vis_view.left + vis_snap.ptrcol, vis_view.bottom + vis_snap.ptrrow, x, y);
}

// Clamps a coordinate into 0 .. size - 1 and gives the edge flags of its two bands; *outside
// is set when it lay beyond an edge.
int band(int *v, int size, int low, int high, int *outside) {
  int flags = 0;
  if (*v < VIS_EDGEBAND) {
    flags |= low;
    if (*v < 0) *v = 0, *outside = 1;
  }
  if (*v >= size - VIS_EDGEBAND) {
    flags |= high;
    if (*v >= size) *v = size - 1, *outside = 1;
  }
  return flags;
}

int swapbits(int f, int a, int b) {
  int r = f & ~(a | b);
  if (f & a) r |= b;
  if (f & b) r |= a;
  return r;
}

// The result of a read that found key (a real or a queued one): Escape cancels the input and
// every read still asked for; any other key is left in vis_cmdin.lastkey.
int keyread(int key, int result) {
  VisCmdInput &in = vis_cmdin;
  if (key == ESC) {
    vis_abortinput();
    --vis_abortcount;
    in.lastkey = -1;
    return VIS_INPUT_CANCEL;
  }
  in.lastkey = key;
  return result | VIS_INPUT_KEY;
}

// Takes a queued mouse interaction for the pointer read (step 3 of vis_getinput): 1 with the
// result in *result, 0 when none was taken. A queued key answers the read as a typed key does.
int iactmouse(int *result) {
  int kind = -1;
  if (vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      kind == VIS_IACT_KEY) {
    VisIact *k = vis_popiact(VIS_IACT_KEY);
    if (!k) return 0;
    *result = keyread(k->key, 0);
    vis_freeiact(k);
    return 1;
  }
  VisIact *ia = vis_popiact(VIS_IACT_MOUSE);
  if (!ia) return 0;
  VisPointer &p = vis_pointer;
  int opt = ia->value & 3;
  if (opt == 0 || opt == 2) {
    p.x = ia->x, p.y = ia->y;
    if (opt == 2) vis_snap.suspended = 1;
  }
  if (ia->state & 0x80) vis_cmdin.lastkey = ia->key;
  if (ia->value & 4)
    vis_setpointer(vis_view.left + vis_worldtocol(p.x), vis_view.bottom + vis_worldtorow(p.y));
  if (ia->value & 8) vis_toforeground();
  *result = ia->state;
  vis_freeiact(ia);
  return 1;
}

// A key is waiting: the queued key messages are handled until one leaves a key pending.
bool keywaiting() {
  PlqMsg m;
  for (;;) {
    if (vis_kbhit()) return true;
    if (!plq_peekmessage(&m, PLQ_WM_KEYDOWN, PLQ_WM_KEYLAST, 0)) return false;
  }
}

}  // namespace

int vis_readpointer() {
  VisPointer &p = vis_pointer;
  VisSnap &s = vis_snap;
  int c, r;
  vis_pumpmoves(&c, &r);
  int col = c - vis_view.left, row = r - vis_view.bottom, outside = 0;
  int edges = band(&col, vis_view.vieww, VIS_EDGE_LEFT, VIS_EDGE_RIGHT, &outside) |
              band(&row, vis_view.viewh, VIS_EDGE_BOTTOM, VIS_EDGE_TOP, &outside);
  if (outside && vis_frameform.style) p.edgestate = 1;
  if (vis_view.mirror == 2) edges = swapbits(edges, VIS_EDGE_LEFT, VIS_EDGE_RIGHT);
  if (vis_view.mirror == 1) edges = swapbits(edges, VIS_EDGE_BOTTOM, VIS_EDGE_TOP);
  bool movedfromcross = col != p.drawncol || row != p.drawnrow;
  if (movedfromcross || col != p.prevcol || row != p.prevrow) p.moved = 1;
  s.ptrcol = col, s.ptrrow = row;
  p.prevcol = col, p.prevrow = row;
  if (s.crosshair == 2 || (s.crosshair == 1 && movedfromcross)) {
    if (s.crosshair == 1) crosslines(p.drawnrow, p.drawncol);
    vis_drawcrosshair(row, col);
    setcrossstate(1);
  }
  if (p.edgestate) {
    if (!edges) p.edgestate = 0;
    return 0;
  }
  if (edges) p.edgestate = 1;
  return vis_entry.ctrl ? 0 : edges;
}

int vis_emptyreads = 0;

int vis_getinput() {
  VisCmdInput &in = vis_cmdin;
  in.buttons = 0;
  vis_snap.suspended = 0;
  if (vis_abortcount > 0) {
    --vis_abortcount;
    return VIS_INPUT_CANCEL;
  }
  int result;
  if (vis_snap.useiactmouse && vis_svc.posted != -2 && iactmouse(&result)) {
    vis_emptyreads = 0;
    return result;
  }
  vis_snap.useiactmouse = 0;
  vis_svc.postedflag = 0;
  if (vis_svc.posted == -2) {
    vis_svc.posted = -1;
  } else {
    // A read that follows one that found nothing is a loop waiting for the user; in a headless
    // run nobody will point at anything: it is cancelled as by Escape (the queue kept). A single
    // read of where the pointer is stays a read.
    if (vis_emptyreads > 0 && !keywaiting() && vis_noanswer(vis_msgline.text)) {
      vis_emptyreads = 0;
      vis_abortcount = VIS_ABORTREADS - 1;
      in.lastkey = -1;
      return VIS_INPUT_CANCEL;
    }
    vis_waitidle();
  }
  result = vis_readpointer();
  worldofpointer(&vis_pointer.x, &vis_pointer.y);
  in.buttons = vis_newclicks();
  result |= in.buttons << 4;
  if (!keywaiting()) {
    vis_emptyreads = in.buttons ? 0 : vis_emptyreads + 1;
    return result;
  }
  vis_emptyreads = 0;
  return keyread(vis_getchr(), result);
}

void vis_drawcrosshair(int row, int column) {
  crosslines(row, column);
  vis_pointer.drawncol = column;
  vis_pointer.drawnrow = row;
}

void vis_showcursor(int on) {
  VisSnap &s = vis_snap;
  VisPointer &p = vis_pointer;
  if (s.crosshair == 1 && !on) crosslines(p.drawnrow, p.drawncol);
  if (s.crosshair != 1 && on) {
    if (on == 1 && vis_frameform.style == 0) {
      s.ptrcol = s.crossx, s.ptrrow = s.crossrow;
      vis_setpointer(vis_view.left + s.ptrcol, vis_view.bottom + s.ptrrow);
    } else if (on == 1) {
      setcrossstate(0);  // a crosshair still to be drawn is drawn below, not by the read
      vis_readpointer();
      double x, y;
      worldofpointer(&x, &y);
      int kind = -1, state = 0;
      vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &state);
      bool queuedclick = kind == VIS_IACT_MOUSE && (state & 0x70);
      if ((x != p.x || y != p.y) && !queuedclick) p.x = x, p.y = y, p.moved = 1;
    }
    vis_drawcrosshair(s.ptrrow, s.ptrcol);
  }
  setcrossstate(on ? 1 : 0);
  vis_setcursor(on ? 0 : 1);
}

namespace {

// Shows message history entry pos (0 = oldest kept) without recording it again.
void showhistory(int pos) {
  VisMsgLine &m = vis_msgline;
  int slot = (m.newest - m.count + pos + 1 + VIS_MSGHIST) % VIS_MSGHIST;
  char text[VIS_MSGLEN + 1];
  std::snprintf(text, sizeof text, "%s", m.hist[slot]);
  int count = m.count, newest = m.newest;
  char saved[VIS_MSGLEN + 1];
  std::snprintf(saved, sizeof saved, "%s", m.hist[(newest + 1) % VIS_MSGHIST]);
  vis_statmsg(text);
  m.count = count, m.newest = newest;
  std::snprintf(m.hist[(newest + 1) % VIS_MSGHIST], VIS_MSGLEN + 1, "%s", saved);
  m.browse = pos;
  vis_msghisttip();
}

// Message history back (dir -1) or forward (1).
void browsehistory(int dir) {
  VisMsgLine &m = vis_msgline;
  if (m.count == 0) return;
  if (m.browse < 0) m.browse = m.count - 1;
  int pos = m.browse;
  if (dir < 0) {
    if (!(pos == m.count - 1 && m.text[0] == 0) && pos > 0) --pos;
  } else if (pos < m.count - 1) {
    ++pos;
  }
  showhistory(pos);
}

// View centre of one axis for a scroll position (0 .. 30000) with the bar's page.
double scrollcentre(int pos, int page, double wsmin, double wsmax, double vmin, double vmax) {
  double w = vmax - vmin, s = wsmax - wsmin;
  if (page < VIS_SCROLLRANGE) return wsmin + w / 2 + (s - w) * pos / (VIS_SCROLLRANGE - page);
  return wsmin + s / 2;
}

// One cursor-key step of one axis: v moved by dir (+1 / -1) pixels, with the grid and the
// explicit grid list of the axis.
double keystep(double v, int dir, double ppu, double grid, const std::vector<double> &list) {
  double n = v + dir / ppu;
  bool snapping = !vis_snap.off && !vis_snap.suspended;
  if (!snapping || grid == 0) return n;
  n = dir > 0 ? std::ceil(n / grid) * grid : std::floor(n / grid) * grid;
  if (vis_snap.gridmode && !list.empty()) {
    if (dir > 0) {
      auto it = std::upper_bound(list.begin(), list.end(), v + 0.01);
      if (it != list.end() && *it < n) n = *it;
    } else {
      auto it = std::lower_bound(list.begin(), list.end(), v - 0.01);
      if (it != list.begin() && *(it - 1) > n) n = *(it - 1);
    }
  }
  return n;
}

// A Shift+arrow move of the pointer (1 up, 2 down, 3 left, 4 right).
void cursorkeymove(int dir) {
  VisPointer &p = vis_pointer;
  const VisView &v = vis_view;
  double x = p.x, y = p.y;
  bool vertical = dir <= 2;
  int sign = dir == 1 || dir == 4 ? 1 : -1;
  if (p.freemove) {
    if (vertical)
      y += sign / v.ppuy;
    else
      x += sign / v.ppux;
  } else if (vertical) {
    x = vis_snapx(x);
    y = keystep(y, sign, v.ppuy, vis_snap.gridy, vis_snap.ylist);
  } else {
    y = vis_snapy(y);
    x = keystep(x, sign, v.ppux, vis_snap.gridx, vis_snap.xlist);
  }
  if (!(x > v.wsxmin && x < v.wsxmax && y > v.wsymin && y < v.wsymax)) return;
  int col = vis_worldtocol(x), row = vis_worldtorow(y);
  if (col <= VIS_EDGEBAND || v.vieww - 1 - col <= VIS_EDGEBAND || row <= VIS_EDGEBAND ||
      v.viewh - 1 - row <= VIS_EDGEBAND)
    return;
  p.x = x, p.y = y;
  vis_snap.crossx = col, vis_snap.crossrow = row;
  vis_snap.ptrcol = col, vis_snap.ptrrow = row;
  if (vis_snap.crosshair == 1) {
    crosslines(p.drawnrow, p.drawncol);
    vis_drawcrosshair(row, col);
  }
  vis_setpointer(v.left + col, v.bottom + row);
}

}  // namespace

int vis_scrollupdate() {
  VisPointer &p = vis_pointer;
  const VisView &v = vis_view;
  int h, vv;
  if (vis_svc.textwin) {
    // The text output window owns the scroll bars: while it is shown they scroll its text.
    if (vis_textscroll.shown && vis_frameform.style) {
      vis_takeviewcmd(&h, &vv);
      if (h >= 0 && vv >= 0) vis_textscrollback(h, vv, vis_input.hbar.page, vis_input.vbar.page);
    }
    return 0;
  }
  vis_takeviewcmd(&h, &vv);
  switch (h) {
    case -VIS_VIEW_ZOOM:
      vis_endtracking();
      vis_postinput(-2);
      vis_getinput();
      p.viewx = p.x, p.viewy = p.y;
      vis_setpointer(v.left + v.vieww / 2, v.bottom + v.viewh / 2);
      return 1;
    case -VIS_VIEW_DIRDRAG: {
      double jx = v.vieww > 0 ? double(vis_input.dirdx) / v.vieww : 0;
      double jy = v.viewh > 0 ? double(vis_input.dirdy) / v.viewh : 0;
      jx = std::clamp(jx, -1.0, 1.0), jy = std::clamp(jy, -1.0, 1.0);
      p.viewx = (v.xmin + v.xmax) / 2 + (v.xmax - v.xmin) * jx;
      p.viewy = (v.ymin + v.ymax) / 2 + (v.ymax - v.ymin) * jy;
      return 1;
    }
    case -VIS_VIEW_STEPUP: browsehistory(-1); return 0;
    case -VIS_VIEW_STEPDOWN: browsehistory(1); return 0;
    case -VIS_VIEW_DROP:
      if (vis_svc.drop) vis_svc.drop(vis_dropname());
      return 0;
    default: break;
  }
  if (h >= 0 && vv >= 0) {
    p.viewx = scrollcentre(h, vis_input.hbar.page, v.wsxmin, v.wsxmax, v.xmin, v.xmax);
    p.viewy = scrollcentre(vv, vis_input.vbar.page, v.wsymin, v.wsymax, v.ymin, v.ymax);
    return 1;
  }
  int dir = vis_takecursormove();
  if (dir) cursorkeymove(dir);
  return 0;
}

void vis_pointerreset() { vis_pointer = VisPointer(); }
