// Shell commands of routix that the other window programs link as well: the zoom to the whole
// element, the library file command over the caller's library name, the colour storage popup,
// the grid and angle lock popup, the point input with the jump popup and the coordinate readout
// of the title menu (led_statuscoords of the display library).
//
// Lengths are internal units of 1/960 inch; 1 mm is 37.795275590551185 units.
#pragma once

#include <string>

// rtp_zoomall: flag 0 the command "&Zoom Uebersicht" (the workspace fitted to 0.95 of the work
// area, centred, redrawn, the zoom shown); non-zero only sets scale, centre and scroll bars.
// Without a loaded element led_msgbadlevel.
void rtp_zoomall(int flag);

// rtp_librarycmd: the library file command over *lib (at most 200 bytes). Asks askfmt ("Bibliothek
// ('%s') ? ") with the current name shortened to at most 20 characters (lyt_libshort) and the
// full name (at most 196 bytes) as the edit text. "-" (or "." without a setup library setupdef)
// clears the name (status nolib, "Es wird keine Bibliothek benutzt."); "." takes setupdef;
// another name is cleaned as a file name, gets ".ddb" when it has no extension and becomes the
// name when the design file opens. 0 changed or cleared; -1 cancelled, empty, invalid
// ("Ungueltiger Name '%s'!") or not openable (the database error shown): the name stays.
int rtp_librarycmd(std::string *lib, const char *setupdef, const char *askfmt, const char *nolib);
// What an answer to the library question stands for (lyt_libanswer).
enum LytLibAnswer {
  LYT_LIB_NONE = 0,  // no library: "-", or "." without a setup library
  LYT_LIB_NAME = 1,  // a design file name
  LYT_LIB_BAD = -1,  // nothing left of the name as a file name
};
// lyt_libanswer: "." stands for setupdef (may be null); "-" and an empty text for no library
// (out empty); any other answer is cleaned as a file name (vis_inputfname: trailing blanks
// removed, nothing left when it holds a control character, "?" or "*") and gets ".ddb" when it
// has no extension. out: 200 + 1 bytes, the name cut at 200 bytes.
int lyt_libanswer(const char *answer, const char *setupdef, char *out);
// lyt_libshort: the shown form of a library name into out (at least 21 bytes): the name when
// it has at most 20 bytes, else "..." and its last 17 bytes.
void lyt_libshort(const char *name, char *out);

// rtp_minconcmd: the airline function popup menu ("Keine Aenderun&g", the nine airline functions,
// the sixteen visibility modes, "%&Abbruch"; led_menumincon's rows) with the entry airline
// function + 1 preselected, asked again while a bound program ran: entries 1..9 set the function
// (entry - 1), mark every net for recomputation and recompute the airlines with notify ("Zu
// wenig Speicherplatz!" and -1 on failure); entries 10..25 run visibility(entry - 10) and give
// its result; anything else changes nothing (0).
int rtp_minconcmd(int menu, int (*visibility)(int mode), void (*notify)(int head, int code));

// rtp_colorstoragecmd: popup menu ("Farb&tabellennamen", "Farben mit &Element", "%&Abbruch")
// with *setting preselected, asked again while a bound program ran; a choice 0 or 1 becomes
// *setting. 0.
int rtp_colorstoragecmd(int menu, int *setting);

// rtp_gridlockcmd: the grid and angle lock popup menu (rtp_menugridlock's rows) with the entry
// (angle free ? 1 : 0) + (grid free ? 2 : 0) preselected: entries 0..3 set both locks and run
// the "_zoom" event program; 4 runs inputgrid, 5 backgrid, then the popup comes again; 6 and a
// cancel end it. 0.
int rtp_gridlockcmd(int menu, void (*inputgrid)(), void (*backgrid)());

// rtp_pointjump: repeats a point input from (x, y) (band colour -8 for colour -1 or -12, else
// -16384); an aborted input shows the jump popup menu (rtp_menujump's rows): "&Fertig" 0, "&Weiter"
// repeats, the relative and absolute jumps end with 0 when given, "%&Abbruch" and a cancel -1.
// 0 with the point at the pointer, -1 aborted. The message line is cleared at the end.
int rtp_pointjump(int menu, int color, double x, double y, double a, double b);

// rtp_centrecmd: the new-centre command: a point of rtp_pointjump (jump popup menu, no band)
// from the pointer becomes the view centre, the scale stays and the view left becomes the
// previous one; nothing without a loaded element (led_zoomloaded) or when the input ends. 0.
int rtp_centrecmd(int menu);

// rtp_shutdown: the clean-up before every end and module switch of a window program: the window
// library's drawing resources, every open design file and the cached SQL database (the group
// clipboard file stays).
void rtp_shutdown();

// The coordinate readout of the title menu is the display library's led_statuscoords.
