// View transform, scroll bars, grids and input snapping of the work area.
//
// The work area shows a rectangle of the design's world plane. World values are doubles in the
// program's internal length unit (960 units per inch at start); pixel values are ints with
// column 0 at the work area's left edge and row 0 at its bottom edge (rows grow upward).
//
//   column = trunc((x - visible x min) * pixels per unit x + 0.5), mirror mode 2: width - c - 1
//   row    = trunc((y - visible y min) * pixels per unit y + 0.5), mirror mode 1: height - r - 1
//
// Scroll bars cover the workspace limits with the range 0..30000 (page = visible share).
// The explicit grid lists are sorted ascending with no two entries within 0.01.
#pragma once

#include <vector>

struct VisView {
  double cx, cy;                          // view centre
  double xmin, ymin, xmax, ymax;          // visible window
  double zoom;                            // magnification relative to true size
  double truex, truey;                    // pixels per unit at zoom 1 (frame layout)
  double ppux, ppuy;                      // pixels per unit
  int vieww, viewh;                       // work area in pixels
  int left, bottom, right, top;           // work area in the client area (rows from the bottom)
  int mirror;                             // 0 none, 1 y flipped, 2 x flipped
  double wsxmin, wsymin, wsxmax, wsymax;  // workspace limits
  double unitsmm;                         // internal units per millimetre
  int state;                              // display state 0..3 kept for the program
  // scroll bars as last set (page, position; vertical already inverted)
  int hpage, hpos, vpage, vpos;
};
extern VisView vis_view;

// Input snapping state (also read and written by the program and the pointer input).
struct VisSnap {
  double gridx, gridy;  // snapping steps, 0 = none
  int off;              // non-zero: snapping returns its argument
  int suspended;        // non-zero: snapping returns its argument
  int xlock, ylock;
  double xlockval, ylockval;
  int gridmode;  // explicit grid: 0 off, 1 on, 2/3 on and vis_gridadd ignores invisible points
  std::vector<double> xlist, ylist;
  int lastins;           // insertion index of the last failed search
  int crossx, crossrow;  // crosshair position (classic frame style)
  int crosshair;         // crosshair state 0 hidden, 1 shown, 2 to be drawn again
  int ptrcol, ptrrow;    // pointer position in the work area
  int useiactmouse;      // the next pointer read may take a queued mouse interaction
  int lastbuttons;       // previous button state of vis_newclicks
  int dragthreshold;     // pixels
};
extern VisSnap vis_snap;

// Text-mode scrolling values of the text output window (columns x rows, longest line, lines).
struct VisTextScroll {
  int shown, textmode;
  int cols, rows, longest, lines;
  double xmin, ymin, xmax, ymax;
};
extern VisTextScroll vis_textscroll;

int vis_worldtocol(double x);
int vis_worldtorow(double y);
// vis_pixtoworld: client column c and bottom-up row r to world x, y (no rounding).
void vis_pixtoworld(int c, int r, double *x, double *y);
int vis_inview(double x, double y);
void vis_setscrollbars(double cx, double cy);
void vis_setwslimits(double xmin, double ymin, double xmax, double ymax);
void vis_setscale(double zoom);
void vis_setunitsmm(double u);
int vis_setviewstate(int s);

void vis_clearscreen();
void vis_fillrect(double x1, double y1, double x2, double y2, int color, int mode);
void vis_drawgrid(double x0, double y0, double dx, double dy, int lines, int color, int mode);
void vis_drawgridlist(double x0, double y0, double dx, double dy, int color, int mode);
void vis_setcrosspos(double x, double y);
int vis_setmousepos(double x, double y);

int vis_gridadd(double x, double y);
void vis_gridclr();
int vis_gridfindx(double x);
int vis_gridfindy(double y);
double vis_snapx(double x);
double vis_snapy(double y);

// vis_viewinputreset: the start of the input state when the main window opens.
void vis_viewinputreset();
// vis_viewreset: tests: every view, snapping and text-scroll value back to process start.
void vis_viewreset();
