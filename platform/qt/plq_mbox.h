// Qt message boxes of the window library. No Qt type appears here.
#pragma once

#include <string>

// What a box shows: text and title (bytes UTF-8), icon 0 none, 1 information, 2 exclamation,
// 3 question, 4 stop; count buttons (at most 3) with their labels and results; the index of the
// default button; onmodal: the box opens above the running modal dialog, else above the main
// window.
struct PlqBox {
  const char *text;
  const char *title;
  int icon;
  int count;
  const char *labels[3];
  int results[3];
  int defbutton;
  int onmodal;
};

// plq_boxopen: opens the box (window modal, not yet answered). 0, or -1 without application.
// On the offscreen platform nobody can answer a box: unless plq_boxoffscreen(1) asked for it,
// the box is not opened, its title, text and the label of its last button (the answer that
// closing it gives) go to standard error as one line "title: text (label)", and the result is
// -1: callers take the last button's result.
int plq_boxopen(const PlqBox *box);
// plq_boxanswered: a box that took its answer, button i, without being shown (from the
// interaction queue): on the offscreen platform, unless plq_boxoffscreen(1), it leaves the line
// of an unanswered box with that button's label, so that a headless run records every box it
// met and its answer.
void plq_boxanswered(const PlqBox *box, int i);
// plq_boxoffscreen: 1 lets plq_boxopen open boxes on the offscreen platform too (tests that
// answer the box themselves), 0 (the start value) not.
void plq_boxoffscreen(int open);
// plq_boxheadless: 1 when nobody can answer a box (the offscreen platform without
// plq_boxoffscreen(1)), else 0.
int plq_boxheadless();
// plq_headlessline: the line a headless run leaves on standard error for a question that nobody
// answered or that took its answer from the interaction queue: "title: text (answer)". A blank
// title (null, empty or " ") is the one plq_headlesstitle set (the program's module name); with
// none set either the line is "text (answer)".
void plq_headlessline(const char *title, const char *text, const char *answer);
void plq_headlesstitle(const char *title);
// plq_boxrect: the open box's frame (i -1) or its button i in screen pixels (right and bottom
// exclusive) into the outs; 0, or -1 without box or button.
int plq_boxrect(int i, int *left, int *top, int *right, int *bottom);
// plq_boxmove: moves the open box so that its frame's top-left corner is at screen (x, y).
void plq_boxmove(int x, int y);
// plq_boxpoll: handles Qt's pending events without waiting; the result of the pressed button,
// or 0 while the box is open (closing the box by its title bar answers the last button's
// result).
int plq_boxpoll();
// plq_boxclose: removes the box.
void plq_boxclose();
// plq_boxopened: tests: 1 while a box is open; its title, text, icon and default button and the
// label of button i into the non-null outs.
int plq_boxopened();
const char *plq_boxlabel(int i);
const char *plq_boxtitle();
const char *plq_boxtext();
int plq_boxicon();
int plq_boxdefault();
// plq_boxshown: tests: what the open box shows: its window title, the heading inside it and the
// text under the heading (the box's text alone, heading empty, for a box without a title).
void plq_boxshown(std::string *window, std::string *heading, std::string *text);
// plq_boxactive: tests: 1 while the open box is the active window (it has the keyboard).
int plq_boxactive();
// plq_boxpress: tests: presses button i of the open box (by a synthesized click); -1 presses
// the default button with the Enter key, -2 the Escape key.
void plq_boxpress(int i);
// plq_boxkey: tests: the letter key (a..z, A..Z with Shift; with Alt when alt is set) pressed
// on the open box's focused button. A box's buttons show their letters as accelerators, and the
// letter alone, with Shift or with Alt presses the button: "Ja", "Nein", "Abbrechen" take j, n
// and a.
void plq_boxkey(char letter, int alt);
