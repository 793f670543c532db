// The one interactive input loop of the layout editor and its wrappers: every command that asks
// for a position waits in led_inputloop, which reads the pointer (vis_getinput only: queued
// mouse interactions and real events alike), snaps it to the input grid, applies the coordinate
// locks and the octagonal angle constraint, scrolls the view at the work-area edges, keeps the
// coordinate display of side menu 51 up to date and lets a rubber-band callback draw its
// feedback in exclusive-or mode.
//
// Current point: the window library's pointer position (vis_pointer.x, y), which the pointer
// read stores; the loop snaps and constrains it, and on return it holds the accepted point.
// The raw position of the last read stays in led_st().rawx, rawy.
//
// Rubber-band protocol (LedRubberFunc, codes LED_RUB_*): START once before the first read;
// DRAW at the current point when it changed or the band must be shown anew; ERASE at the
// remembered point before the band is drawn elsewhere or the input ends (drawing the same
// figure again removes it); STAY in a pass where the figure stays; MARK with the old point
// (removal) and the new one when the snapped point moved; END once after the last erase (may
// replace the accepted point). The band's drawn state is kept by the loop; a redraw of the work
// area (led_redraw) clears it through led_st().rubbershown.
//
// Coordinates in internal units (1/960 inch).
#pragma once

enum {
  LED_RUB_ERASE = 0,
  LED_RUB_DRAW = 1,
  LED_RUB_START = 2,
  LED_RUB_END = 3,
  LED_RUB_STAY = 4,
  LED_RUB_MARK = 5,
};

// Results of the input loop and its wrappers.
enum {
  LED_IN_POINT = 0,   // a point was accepted
  LED_IN_CANCEL = 1,  // right button or Escape
  LED_IN_POPUP = 2,   // middle button (view popup)
  LED_IN_KEY = 3,     // a key that runs a program (code in the window library's last key)
};

// LedRubberFunc: (code, &x, &y, record) -> 0, or -1 after a reported failure (the input goes
// on). The record belongs to the wrapper that started the input.
typedef int (*LedRubberFunc)(int code, double *x, double *y, void *rec);

// LedInputData: the published state of the running input, read field by field by the User
// Language (in this order; reals in internal units). Between inputs kind is -11, the layers and
// the rule check layer -16384, everything else 0.
struct LedInputData {
  double x1 = 0, y1 = 0;  // start point A, or the reference point of a placement
  double width1 = 0;      // trace width
  int layer1 = -16384;    // first layer (placement: -9 with a reference line)
  double x2 = 0, y2 = 0;  // second point B
  double width2 = 0;
  int layer2 = -16384;
  int kind = -11;                // band kind or entry index; -11 no input runs
  int checklayer = -16384;       // layer of the online check of a placed element
  double aux[4] = {0, 0, 0, 0};  // points before A
  int arc1 = 0;
  double aux2[4] = {0, 0, 0, 0};  // points after B
  int arc2 = 0;
};
LedInputData &led_inputdata();
// led_inputdatareset: the state between inputs.
void led_inputdatareset();

// led_inputloop: one input (above). snap 0 takes raw positions (picking); angle 1 asks for the
// octagonal constraint from the first reference point (x1, y1) or, by the angle direction mode,
// the second (x2, y2); swapped: the caller exchanged the two. The accepted point goes to *ox, *oy
// and the current point. A left click outside the workspace, unless the dynamic limits are on,
// asks "Arbeitsbereich ueberschritten. Dynamische Elementgrenzen ?" (yes switches them on and
// takes the point); a program whose profile refuses such points (LedProfile limitask 0) ignores
// the click. LED_IN_*.
int led_inputloop(LedRubberFunc cb, void *rec, int snap, int angle, double x1, double y1, double x2,
                  double y2, int swapped, double *ox, double *oy);

// led_initview: zoom 1, the highlighted nets cleared, the view centred on the workspace.
void led_initview();
// led_inputplain: input without feedback and snapping; forcelimits sets the dynamic element
// limits for the input. LED_IN_*.
int led_inputplain(int forcelimits, int unused);
// led_waitpoint: led_inputplain until a point (0) or a cancel (1); the view popup and key
// programs run meanwhile.
int led_waitpoint(int forcelimits, int unused);
// led_runkeyprog: runs the program of the last key when it still runs something (input level
// raised meanwhile; a text page shown afterwards is redrawn over). 1 when it ran.
int led_runkeyprog();

// led_inputline: one input with the line and shape band (LED_RK_* kind or an entry index that
// hangs at the pointer). aux1 .. aux4 are the points before A and after B (x, y each).
int led_inputline(int kind, int always, double ax, double ay, const double aux1[4], int arc1,
                  int layer1, double bx, double by, const double aux2[4], int arc2, int layer2,
                  const char *ptrtext);
// led_inputpolypt: led_inputline with LedInputData published (also while the view popup and key
// programs run), repeated after them. LED_IN_POINT or LED_IN_CANCEL.
int led_inputpolypt(int kind, int always, double ax, double ay, const double aux1[4], int arc1,
                    int layer1, double bx, double by, const double aux2[4], int arc2, int layer2,
                    const char *ptrtext);
// led_inputmove: one input with the moved-element band; the angle constraint from the reference
// point when angle is set.
int led_inputmove(int angle, int refline, int entry, double rx, double ry, const char *ptrtext);
// led_inputplace: the placement input, repeated after the view popup and key programs, with the
// display flags of the online checks set meanwhile. LED_IN_POINT or LED_IN_CANCEL.
int led_inputplace(int entry, int refline, int angle, double rx, double ry, int checklayer,
                   const char *ptrtext);

// Point input (led_inpoint.cpp).
// led_definepointmenus: defines the popups 103 (point input) and 139 (polygon input). 0 or -1.
int led_definepointmenus();
// led_inputpoint: a point with the band of kind (or the polygon entry hanging at the pointer)
// from the start point; right button menus 103 / 139. 0 with the current point, -1 cancelled.
int led_inputpoint(int kind, double pickx, double picky, double startx, double starty);
// led_inputsegpos: a position along A-B: 0 with *t in 0 .. 1, or -1 (cancelled, degenerate).
int led_inputsegpos(double ax, double ay, double bx, double by, int layer, int unused, double *t);
// led_inpoint: host hook of the User Language point input (metres in and out; type 1 .. 14).
int led_inpoint(double x, double y, double *ox, double *oy, int type);
// LedInpointFunc: the user function of led_inpointmenu: (&x, &y in metres) -> answer.
typedef int (*LedInpointFunc)(double *x, double *y, void *ctx);
// led_inpointmenu: as led_inpoint with the user function answering right clicks.
int led_inpointmenu(double x, double y, double *ox, double *oy, int type, LedInpointFunc fn,
                    void *ctx);
// led_setinpointlist: the internal point list that types 9 and 10 hang at the pointer (the
// User Language's list; set by the program at start).
struct GeoPointList;
void led_setinpointlist(GeoPointList *list);
// led_edgescroll: the automatic scrolling of a point input at the edges of the view. For each
// edge bit of in (VIS_EDGE_LEFT, _RIGHT, _BOTTOM, _TOP) whose axis holds the point (px, py)
// inside the work area x1..x2, y1..y2, the view moves by half its width or height that way; the
// cursor is hidden meanwhile and shown again at the point, which becomes the mouse position
// (mouse 1) or the cross's (mouse 0). 1 when the view moved, else 0.
int led_edgescroll(int in, double px, double py, double x1, double y1, double x2, double y2,
                   int mouse);
// led_inpointlist: that list, null when none was set.
GeoPointList *led_inpointlist();
