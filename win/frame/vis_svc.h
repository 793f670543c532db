// Program services: module name, clipboard text, callbacks, waits and posted input, drawing
// switches (dashes, path groups, grouped redraw, back buffer, pointer text), focus, help and the
// two primitives of the text output window.
#pragma once

#include "plq_window.h"

typedef void (*VisDropCall)(const char *file);
typedef void (*VisMoveCall)(double x, double y, int state);
typedef int (*VisHoverCall)(char *buf, int size, double x, double y, int id);

struct VisSvc {
  const char *module;      // module name (the program's text, not copied)
  const char *basemodule;  // first module name set
  VisDropCall drop;
  VisMoveCall move;
  VisHoverCall hover;
  int *unsaved;
  int posted;      // posted code, -1 none, -2 special
  int postedflag;  // waits return at once
  double dashlen, dashratio, popdashlen, popdashratio;
  int pathnest;
  int tracking;  // the pointer is tracked with the move callback
  int textwin;   // the text output window is shown (back-buffer drawing on)
  int textrow, textcol;
  int inmenuupdate;
  char hovertext[580];
  // Placement of the next popup menu (screen pixels): wanted top-left, pointer mode (bits 0-1;
  // 2 = onto the preselected entry), preselected entry, and the flag that asks the caller to
  // open the menu again at the corrected place.
  int popx, popy, popptrmode, popsel, popreopen;
  // Set while an open of a design file waits for another program's lock (vis_init.cpp): the
  // wait for the next message returns at once, so the file layer's steps go on and its bound
  // ends the wait even when no message ever comes (headless).
  int lockwait;
};
extern VisSvc vis_svc;

int vis_setmoduleid(const char *text);
const char *vis_getmoduleid();
// vis_basemoduleid: the first module name set (placement names).
const char *vis_basemoduleid();
void vis_setunsavedref(int *flag);
void vis_close();
int vis_getinvcolor();

// vis_setclipboard: puts the text on the clipboard with every bare line feed turned into
// carriage return + line feed. 0, or -1 (no clipboard, failure).
int vis_setclipboard(const char *text);
// vis_getclipboard: heap copy of the clipboard text (caller frees with free) with one single
// trailing line end removed; null when there is none.
char *vis_getclipboard();

void vis_setdropcall(VisDropCall cb);
void vis_setmovecall(VisMoveCall cb);
void vis_sethovercall(VisHoverCall cb);
// vis_hovertext: the tooltip text of the work area at client column, bottom-up row; *text is set
// to the callback's text when it wrote one.
void vis_hovertext(int column, int row, char **text, int id);

int vis_waitmessage();
int vis_postinput(int code);
int vis_mousenop();

void vis_setdash(double length, double ratio);
void vis_setpopdash(double length, double ratio);
void vis_pathopen();
int vis_pathclose();
int vis_pathdraw();
void vis_drawgroupbegin();
int vis_drawgroupend();
// vis_drawgrouppass: selects the group that the next pass of grouped drawing draws (-1: the
// collecting pass).
void vis_drawgrouppass(int index);
void vis_backbufon();
int vis_settextcursor(const char *text);

int vis_setfocus(int target);
// vis_winhelp: opens the help page of the help file (its name with ".html", looked up as a data
// file) with the desktop's opener. Returns 0.
int vis_winhelp(const char *helpfile, int context);
// vis_helpfailmsg: the failure message shown when no help page can be opened.
extern const char *vis_helpfailmsg;

// Popup menu placement. The popup menu code records the wanted position and starts window timer
// 3 (10 ms) when it opens a popup menu; the timer's tick runs vis_popplacetimer.
// vis_popplaceset: records the wanted top-left (screen pixels), the pointer mode and the
// preselected entry, and clears the reopen flag.
void vis_popplaceset(int x, int y, int ptrmode, int presel);
// vis_popplacetimer: the timer procedure: looks for the open popup menu with vis_popplacehook.
void vis_popplacetimer();
// vis_popplacehook: for the open popup menu (none: 1): when the window system moved it away from
// the wanted position to fit the screen, the wanted position becomes the corrected one (the
// menu's far edge one pixel inside the monitor's work area), the menu is cancelled and the
// reopen flag set; the pointer is put onto the first or the preselected entry when the pointer
// mode asks for it; timer 3 is stopped. 0 when a popup menu was found.
int vis_popplacehook();
// vis_popplacefix: the correction of vis_popplacehook on plain numbers: the menu rectangle r
// (screen pixels, right and bottom exclusive) against the wanted *x, *y and the bounds b; 1 and
// the corrected position in *x, *y when the menu was moved, else 0.
int vis_popplacefix(const PlqRect &r, const PlqRect &b, int *x, int *y);
// vis_popplacereopen: returns and clears the reopen flag.
int vis_popplacereopen();

void vis_textwinstart();
// vis_textwinput: writes text at a row (from the top) and column of the text output window
// (opening it) and marks the work area overwritten (vis_pop.areadirty). 0.
int vis_textwinput(int row, int column, const char *text);
// vis_textwinredraw: while the text output window is shown, its screen drawn again as it was
// written (rows from the top; those below a smaller work area are kept, not drawn), after the
// frame was drawn anew at another size.
void vis_textwinredraw();
// vis_textwinbufend: ends the back-buffer drawing of the text output window when it is on (the
// screen, its rows and the scroll-back store stay as they are; vis_textwinend clears them).
void vis_textwinbufend();

// vis_svcreset: tests: start values.
void vis_svcreset();
