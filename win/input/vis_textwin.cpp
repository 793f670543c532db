// Text output window.
#include "vis_textwin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vis_frame.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_view.h"

// Draws text into a grid of character cells at the shared cursor vis_svc.textrow / textcol and
// turns the page when the rows run out. Text arrives either as a stream with control characters or
// line by line, and the line path can also append to the store from which the scroll functions
// redraw. vis_textwinstart leaves that store alone while vis_textwinend empties it, so the one a
// page turn calls decides whether older lines can still be scrolled to.
VisTextStore vis_textstore;

namespace {

enum { TABSTEP = 8, STORESTEP = 50 };

// Marks the window shown (back-buffer drawing on) without drawing.
void shown() { vis_textwinput(0, 0, ""); }

// The screen is full: with wait a key is awaited first; then a new page.
void linefeed(int rows, int wait) {
  // The key wait comes before the clearing, so the full page stays readable until a key is
  // pressed.
  vis_svc.textcol = 0;
  if (++vis_svc.textrow < rows) return;
  if (wait) vis_waitkey(0);
  vis_textwinend();
}

}  // namespace

void vis_textwinsize(int *rows, int *cols) {
  *rows = std::max(1, vis_layout.workrows);
  *cols = std::max(1, vis_layout.workcols);
}

void vis_textwinend() {
  vis_textwinstart();
  vis_textstore.lines.clear();
  vis_textstore.lines.shrink_to_fit();
  vis_textstore.longest = 0;
}

void vis_textout(const char *text) {
  int rows, cols;
  vis_textwinsize(&rows, &cols);
  shown();
  if (!text) return;
  std::string run;  // printable characters not yet drawn, starting at runcol
  int runcol = vis_svc.textcol;
  // Must run before the row or column changes, because it draws at the current row.
  auto flush = [&] {
    if (!run.empty()) vis_textwinput(vis_svc.textrow, runcol, run.c_str());
    run.clear();
  };
  for (const char *p = text; *p; ++p) {
    // Unsigned, so that bytes above 127 do not turn negative and pass the c < 32 test.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      flush();
      linefeed(rows, 1);
      continue;
    }
    if (c == '\r') {
      flush();
      vis_svc.textcol = 0;
    } else if (c == '\t') {
      flush();
      // Column 3 goes to 8 and column 8 to 16; a stop at or beyond cols ends the row below.
      vis_svc.textcol = (vis_svc.textcol / TABSTEP + 1) * TABSTEP;
    } else if (c == 8) {
      flush();
      vis_svc.textcol = std::max(0, vis_svc.textcol - 1);
    } else if (c < 32 || c == 127) {
      continue;
    } else {
      if (run.empty()) runcol = vis_svc.textcol;
      run += char(c);
      ++vis_svc.textcol;
    }
    if (vis_svc.textcol >= cols) {
      flush();
      linefeed(rows, 1);
    }
  }
  flush();
}

void vis_textwinline(const char *line) {
  int rows, cols;
  vis_textwinsize(&rows, &cols);
  // A full screen is turned only when the next line arrives, so the finished page stays visible
  // until then.
  if (vis_svc.textrow >= rows) vis_textwinend();
  shown();
  if (line && *line) {
    int room = cols - vis_svc.textcol;
    if (room > 0) {
      std::string t(line, std::min(std::strlen(line), size_t(room)));
      vis_textwinput(vis_svc.textrow, vis_svc.textcol, t.c_str());
    }
  }
  ++vis_svc.textrow;
  vis_svc.textcol = 0;
}

void vis_textoutline(const char *line) {
  if (vis_getframestyle() != 2) {
    vis_textwinline(line);
    return;
  }
  int rows, cols;
  vis_textwinsize(&rows, &cols);
  VisTextStore &s = vis_textstore;
  // Turning the page here, before vis_textwinline would do it, saves the store from
  // vis_textwinend.
  if (vis_svc.textrow >= rows && int(s.lines.size()) >= rows) {
    vis_textwinstart();  // a new screen; the store is kept
    vis_textwinline(s.lines.back().c_str());
  }
  vis_textwinline(line);
  try {
    // If memory runs out, the line is already drawn but not stored, and the scroll data keeps its
    // old values.
    if (s.lines.size() == s.lines.capacity()) s.lines.reserve(s.lines.size() + STORESTEP);
    s.lines.emplace_back(line ? line : "");
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return;
  }
  s.longest = std::max(s.longest, int(s.lines.back().size()));
  VisTextScroll &t = vis_textscroll;
  t.textmode = 1;
  t.cols = cols, t.rows = rows;
  t.longest = s.longest;
  t.lines = int(s.lines.size());
  vis_setscrollbars(cols / 2, std::min(int(s.lines.size()), rows / 2));
}

double vis_textscrollcentre(int len, int vis, int pos, int page) {
  // Avoids dividing by zero. With len 200 and vis 80, pos 0 gives 40 and the far end, pos = range
  // - page, gives 160.
  if (page >= VIS_SCROLLRANGE) return len / 2.0;
  return vis / 2.0 + double(len - vis) * pos / (VIS_SCROLLRANGE - page);
}

int vis_textscrollline(int row, double centre) {
  int rows, cols;
  vis_textwinsize(&rows, &cols);
  int n = int(vis_textstore.lines.size());
  int k = int(std::trunc(n + row - centre - rows / 2));
  return k >= 0 && k < n ? k : -1;
}

void vis_textscrollback(int px, int py, int pagex, int pagey) {
  int rows, cols;
  vis_textwinsize(&rows, &cols);
  VisTextStore &s = vis_textstore;
  double cx = vis_textscrollcentre(s.longest, cols, px, pagex);
  double cy = vis_textscrollcentre(int(s.lines.size()), rows, py, pagey);
  vis_setscrollbars(cx, cy);
  vis_textwinstart();
  int first = int(std::max(0.0, cx - cols / 2.0));
  for (int i = 0; i < rows; ++i) {
    int k = vis_textscrollline(i, cy);
    if (k < 0) continue;
    const std::string &l = s.lines[size_t(k)];
    // Lines that end at or before first leave their row blank; the test also keeps the pointer
    // inside the string.
    if (size_t(first) < l.size()) vis_textwinput(i, 0, l.c_str() + first);
  }
}
