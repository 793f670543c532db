// Program services: module name, clipboard text, callbacks, waits and posted input, drawing
// switches (dashes, path groups, grouped redraw, back buffer, pointer text), focus, help and the
// two primitives of the text output window.
#pragma once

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
  int tracking;    // the pointer is tracked with the move callback
  int textwin;     // the text output window is shown (back-buffer drawing on)
  int textrow, textcol;
  int inmenuupdate;
  char hovertext[580];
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
void vis_backbufon();
int vis_settextcursor(const char *text);

int vis_setfocus(int target);
// vis_winhelp: opens the help page of the help file (its name with ".html", looked up as a data
// file) with the desktop's opener. Returns 0.
int vis_winhelp(const char *helpfile, int context);
// vis_helpfailmsg: the failure message shown when no help page can be opened.
extern const char *vis_helpfailmsg;

void vis_textwinstart();
int vis_textwinput(int row, int column, const char *text);
// vis_textwinend: ends the text output window's back-buffer drawing when it is shown.
void vis_textwinend();

// vis_svcreset: tests: start values.
void vis_svcreset();
