// Pointer input, the crosshair and scrolling of the work area.
//
// Pointer pixel positions are columns and rows of the work area (row 0 at the bottom,
// vis_snap.ptrcol / ptrrow); world positions are derived through the view transform. The
// crosshair is two full-size lines through a pixel position drawn in colour 7 by exclusive or,
// so drawing them again removes them; its state lives in vis_snap.crosshair (0 hidden, 1 shown,
// 2 to be drawn at the next pointer read).
//
// Result of vis_getinput: bits 0-3 edge flags (1 left, 2 right, 4 bottom, 8 top in screen
// terms), bits 4-6 new mouse buttons (0x10 left, 0x20 right, 0x40 middle), 0x80 a key was read
// (its code is in vis_cmdin.lastkey). 32 alone means the read was cancelled (Esc or a pending
// abort). While queued mouse interactions are taken, a queued key answers a read as a typed key
// does.
#pragma once

enum {
  VIS_EDGE_LEFT = 1,
  VIS_EDGE_RIGHT = 2,
  VIS_EDGE_BOTTOM = 4,
  VIS_EDGE_TOP = 8,
  VIS_INPUT_KEY = 0x80,
  VIS_INPUT_CANCEL = 32,
  VIS_EDGEBAND = 10,  // pixels
};

struct VisPointer {
  double x = 0, y = 0;               // pointer world position
  int moved = 0;                     // the last read found a new pixel position
  int prevcol = -1, prevrow = -1;    // pixel position of the previous read
  int drawncol = -1, drawnrow = -1;  // where the crosshair lines are drawn
  int edgestate = 0;                 // an edge was reported (or the pointer was outside)
  double viewx = 0, viewy = 0;       // view request of vis_scrollupdate
  int freemove = 0;                  // User Language parameter 20: cursor keys move by pixels
};
extern VisPointer vis_pointer;

// vis_getinput: one pointer read (above).
int vis_getinput();
// vis_readpointer: reads the pointer into vis_snap.ptrcol / ptrrow (clamped to the work area),
// moves the crosshair along and returns the edge flags (reported once on entering a band).
int vis_readpointer();
// vis_showcursor: 0 hides the crosshair; 1 shows it, taking the pointer position; 2 shows it
// where it is without reading the pointer.
void vis_showcursor(int on);
// vis_drawcrosshair: draws both crosshair lines through the work-area pixel (exclusive or) and
// remembers the position.
void vis_drawcrosshair(int row, int column);
// vis_scrollupdate: turns the pending view event or cursor-key move into a view request
// (vis_pointer.viewx / viewy) or a new pointer position. 1 when a new view centre is requested.
int vis_scrollupdate();

// vis_pointerreset: tests: start values.
void vis_pointerreset();
