// Popup areas, drawing targets and clickable choices (work area and tool bar).
//
// 32 character-cell areas: 0 the popup area inside the work area, 1 the tool bar, 2..31 off-screen
// bitmap areas (pictures of the display layer). Rows inside an area count from the top in
// character cells; pixel rows count from the bottom. A choice is a pixel rectangle of area 0 or 1
// (rows from the bottom of the area) with the text a click on it yields and an optional tooltip.
#pragma once

#include <string>
#include <vector>

enum { VIS_NAREAS = 32 };

struct VisPopArea {
  int right, top, left, bottom;  // pixel rectangle in the client area (rows from the bottom)
  int slack;                     // pixels at the top not filled by whole rows
  int clip;                      // a clip rectangle is set
  int clipx, clipy;              // its offset from the left edge and from the top edge
  int clipw, cliph;              // its size (bitmap areas: also the bitmap's size)
  double cols, rows;             // size in cells (bitmap areas)
};

struct VisChoice {
  std::string result;
  std::string tooltip;  // empty: none
  int hastip = 0;
  int face = 0;  // 0 rectangle only, 1 letter, 2 bitmap, 3 icon button
  std::string facetext;
  int haswin = 0;  // a button window shows the face
  int id = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct VisPopState {
  VisPopArea area[VIS_NAREAS];
  double fl, fb, fr, ft;  // area 0 fractions of the work area
  int cols0, rows0;       // area 0 size in cells
  int open;               // a popup is open
  int saveslot;           // saved work-area picture, -1 none
  int cur;                // current area
  double curcols, currows;
  int curclipx, curclipy, curclipbottom;
  int target;  // 0 work area, 1 side list, 2 message line, 3 + n area n, -1 unknown
  std::vector<VisChoice> work, tool;
  const char *pendingtip;  // taken over by the next choice
  const char *face;        // button face text of the next tool bar choice
  double tbrows, tbcols;
  int lastid;
  int tbheight;  // tool bar height in pixels at the last layout, 0 none
  int covered;   // the work area is covered (popup or text window)
  // The work area's overwritten flag: set by every popup shown and every text-window write;
  // closing the popup leaves it set (so that the program can tell that the work area needs a
  // redraw), only the program clears it (its start screen, the normal content of the empty
  // work area).
  int areadirty;
};
extern VisPopState vis_pop;

void vis_selworkarea();
void vis_selsidelist();
void vis_selmsgline();
void vis_selpoparea();
// vis_popinvalidtarget: the next selection is made in any case.
void vis_popinvalidtarget();

void vis_popsetarea(int n);
void vis_poplayout();
void vis_popcenter(double fl, double fb, double fr, double ft, double cols, double rows,
                   double *left, double *bottom, double *right, double *top);
int vis_poprestore();
void vis_popclose();
void vis_popreset();
void vis_settbsize(double rows, double cols);
void vis_gettbsize(double *rows, double *cols);
// vis_tbsizechanged: the frame layout's derived tool bar size.
void vis_tbsizechanged(double rows, double cols);
// vis_popareaclipclear: removes area n's clip rectangle (and the current offsets when current).
void vis_popareaclipclear(int n);
void vis_charsize(double *w, double *h);
void vis_popmouse(double *col, double *row);
int vis_dialbmpalloc(double rows, double cols, int n, int *width, int *height);
void vis_popcliparea(int on, double row1, double col1, double row2, double col2);
void vis_pixline(int x0, int x1, int y0, int y1, int color, int mode);
int vis_newclicks();

void vis_poptext(double row, double col, const char *text);
void vis_popdrawtext(double row, double col, const char *text, int fg, int bg);
int vis_popareachoice(double row1, double col1, double row2, double col2, const char *result);
int vis_setmousetext(const char *result);
int vis_tbbutton(const char *result, int x1, int y1, int x2, int y2);
int vis_settooltip(int id, const char *text);
// vis_settbtip / vis_settbface: the pending tooltip text and the button face text of the next
// choice (pointers kept, not copied). Faces: one character: a letter button; "b" + name: a
// bitmap, "i" + name: an icon, read from the image file found by the data-file lookup of name,
// scaled to the choice less twice the 3-D edge (icons narrower than 15 pixels keep their own
// size); none, an empty text or one starting with byte 1: no button.
void vis_settbtip(const char *text);
void vis_settbface(const char *face);
void vis_choiceclr();
void vis_tbclr();
int vis_choicehit(int y, int x, char **result);
int vis_tbhit(int y, int x, char **result);
void vis_popclrtool(int prepare);
// vis_tbrelayout: after a frame layout: the tool bar choices keep their distance from the tool
// bar's top, their buttons follow (made again when remade is set) and so do their tooltips.
void vis_tbrelayout(int remade);
void vis_splashwork(int ignored, int stretch);
