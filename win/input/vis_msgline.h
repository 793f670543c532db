// Message line, message history, progress window and info window.
//
// The message line shows one text of at most 200 bytes (control characters stored as blanks).
// An error message is drawn inverted (background colour on the text colour) and stays so until
// the first window message that arrives more than 250 ms later (vis_msgcheck, called for every
// window message). The last 50 messages are kept in a ring for browsing.
#pragma once

#include <cstdint>

#include "vis_place.h"

enum { VIS_MSGLEN = 200, VIS_MSGHIST = 50, VIS_INFOLINES = 48, VIS_INFOCHARS = 58 };

struct VisMsgLine {
  char text[VIS_MSGLEN + 1];
  int textcolor, backcolor;  // VisColor codes
  int highlight;             // highlight pending
  uint32_t deadline;         // tick count after which the highlight ends
  char hist[VIS_MSGHIST][VIS_MSGLEN + 1];
  int count;              // filled slots 0..50
  int newest;             // slot of the newest message, -1 empty
  int browse;             // browse position 0..count - 1 (from the oldest kept message), -1 empty
  const char *histtitle;  // format with (browse + 1, count), null: no tooltip
  int tipadded;
  char tiptext[128];
};
extern VisMsgLine vis_msgline;

struct VisProgress {
  int exists;      // the window exists
  unsigned style;  // 0 none; low byte 1 position bar, 2 marquee; bit 8 cancel button
  int width;       // text width in pixels
  int lines;       // 1..3
  int cancel;      // the user pressed the cancel button
  int off;         // progress display suppressed
  int winon = 1;   // progress window switched on (User Language integer parameter 42)
  int created;     // windows made so far (tests)
  int haswin;      // the window could be made
  char line[3][VIS_MSGLEN + 1];
  int pos;  // bar position 0..10000
};
extern VisProgress vis_progress;

struct VisInfoWin {
  int open, closedbyuser;
  int lines, width;
  int placeknown;      // the stored placement "info" was looked up
  int placefound;      // ... and found
  VisPlacement place;  // the placement (screen pixels of the window's client rectangle)
  char text[VIS_INFOLINES][VIS_INFOCHARS + 1];
};
extern VisInfoWin vis_info;

// vis_setticksource: the tick counter the highlight timing reads (null: the platform's clock).
void vis_setticksource(uint32_t (*ticks)());

void vis_errmsg(const char *text);
// vis_msgecho: with the environment variable VUX_MSGECHO set (end-to-end runs, where nobody reads
// the window), the message line's new text as a line "Meldung: <text>" on standard error; the
// error and status messages call it.
void vis_msgecho(const char *text);
// vis_echo: the same for other news of the window: a line "<what>: <text>" ("Befehl" for a
// command the user picked from the menus, vis_getcommand).
void vis_echo(const char *what, const char *text);
void vis_errmsgf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void vis_msgblank();
void vis_msghisttip();
void vis_msgreset();
// vis_msgrestore: draws the message text again in normal colours.
void vis_msgrestore();
// vis_msgcheck: called for every window message: ends an expired highlight.
void vis_msgcheck();
// vis_sethisttitle: the history title format (null: no tooltip).
void vis_sethisttitle(const char *format);

void vis_progressinit(const char *line2, const char *line1, const char *line3, unsigned style,
                      int minchars);
void vis_progressterm();
void vis_progressdestroy();
// vis_progressrep: reports progress: in the classic frame style or with the progress window
// switched off the text goes to the message line (vis_statmsg); otherwise the progress window
// is opened with style mode and at least width characters (kept when it has that style), its
// first line shows text and, for a position bar (low byte of mode 1), the bar stands at pos
// (0..10000).
void vis_progressrep(const char *text, int mode, int pos, int width);
int vis_textwidth(const char *text);
int vis_infowin(int value, int lines, int width);
void vis_infotext(int line, const char *text);
void vis_infoclose();
// vis_infouserclose: the user closed the info window (its close box).
void vis_infouserclose();
// vis_infonewcommand: a command is read (the closed-by-user mark ends).
void vis_infonewcommand();
