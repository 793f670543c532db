// Text output window: a screen of R rows by C columns of character cells over the whole work
// area (rows from the top), written line by line or with control characters, paged with a key
// wait, and in the menu-bar frame style kept in a scroll-back store for scrolling back.
//
// The cells are drawn by vis_textwinput (row, column) in system colour 19 on 18; the current
// row and column are vis_svc.textrow / textcol.
#pragma once

#include <string>
#include <vector>

struct VisTextStore {
  std::vector<std::string> lines;  // lines written with vis_textoutline (capacity steps of 50)
  int longest = 0;                 // length of the longest line
};
extern VisTextStore vis_textstore;

// vis_textwinsize: the screen's rows and columns (work area in character cells, at least 1).
void vis_textwinsize(int *rows, int *cols);
// vis_textout: writes text: LF ends the line, CR goes to column 0, TAB to the next multiple of
// 8, Backspace one column back, other control characters are ignored; a line end in the last
// row waits for a key (vis_waitkey) and starts a new page.
void vis_textout(const char *text);
// vis_textwinline: writes a line from the current column and moves to the next row; a full
// screen starts a new page first (without waiting).
void vis_textwinline(const char *line);
// vis_textoutline: vis_textwinline; in the menu-bar frame style the line is also kept for
// scrolling back (a full screen then keeps the store and starts with its last line).
void vis_textoutline(const char *line);
// vis_textwinend: clears the text screen (row and column 0, work area in colour 18) and
// empties the scroll-back store.
void vis_textwinend();
// vis_textscrollback: shows the stored lines for scroll positions px, py (0..30000) with the
// page sizes pagex, pagey (menu-bar frame style while the window is shown).
void vis_textscrollback(int px, int py, int pagex, int pagey);
// vis_textscrollline: the store index that row i shows for a vertical centre (-1 none).
int vis_textscrollline(int row, double centre);
// vis_textscrollcentre: the text centre of one axis for a scroll position: (vis / 2) + (len -
// vis) * pos / (30000 - page), or len / 2 when the page is 30000.
double vis_textscrollcentre(int len, int vis, int pos, int page);
