// Message boxes, confirmations and the standard input error messages.
//
// Every box first looks into the interaction queue: questions and confirmations take a queued
// text answer ("j" accepts, "n" denies, compared in lower case by the first character); a plain
// box takes only a queued key interaction, so a text answer queued for a later question is left
// for it. Otherwise the box is shown through the platform's box routine, which runs the library's
// own modal loop (calling the program's idle routine on every pass).
#pragma once

#include <cstdarg>
#include <string>

// Box kinds of vis_msgbox.
enum { VIS_BOX_INFO = 0, VIS_BOX_WARNING = 1, VIS_BOX_ERROR = 2, VIS_BOX_FATAL = 3 };
// Icons, button sets and answers of a shown box.
enum { VIS_ICON_NONE = 0, VIS_ICON_INFO, VIS_ICON_EXCLAMATION, VIS_ICON_QUESTION, VIS_ICON_STOP };
enum { VIS_BUTTONS_OK = 0, VIS_BUTTONS_OKCANCEL = 1, VIS_BUTTONS_YESNOCANCEL = 2 };
enum { VIS_ANS_OK = 1, VIS_ANS_CANCEL = 2, VIS_ANS_YES = 6, VIS_ANS_NO = 7 };

// What the platform shows: the box's texts, icon, buttons (labels in order, count buttons) and
// the index of the default button; owner 1 when a modal dialog is open (the box goes above it),
// 0 for the main window.
struct VisBoxReq {
  const char *text;
  const char *title;
  int icon;
  int buttons;  // VIS_BUTTONS_*
  int count;
  const char *labels[3];
  int answers[3];  // VIS_ANS_* of each button
  int defbutton;   // index into labels
  int owner;
};

// vis_boxshow: the platform's box routine (installed by the window-system layer); returns the
// VIS_ANS_* of the pressed button, VIS_ANS_CANCEL when the box was closed otherwise. Without one
// (console use) the default button answers.
extern int (*vis_boxshow)(const VisBoxReq *req);
// vis_qtboxshow: the box routine of the window system (the default): a Qt message box run in the
// library's own modal loop, which hands queued window messages to the main window procedure and
// calls the program's idle routine on every pass. Without a main window the default button
// answers.
int vis_qtboxshow(const VisBoxReq *req);
// vis_boxmodalopen: a modal dialog is open (boxes are owned by it).
extern int vis_boxmodalopen;
// vis_mboxdefault: default button of the next question box (-1 normal; 0 the accepting
// button). Every box sets it back to -1.
extern int vis_mboxdefault;
// vis_outofmem: set by vis_errnomem; the programs test it after their commands.
extern int vis_outofmem;

// Box placement. A rectangle in screen pixels, right and bottom exclusive; empty when it has no
// width or no height (nothing lies inside it).
struct VisBoxRect {
  int left, top, right, bottom;
};
// vis_boxlast: the rectangle of the last box that was placed (empty at start). Only boxes above
// the main window are placed; one above a modal dialog opens where the window system puts it.
extern VisBoxRect vis_boxlast;
// vis_boxplace: where a box goes when it opens. box: its frame now; anchor: its Cancel button
// (else OK, else Yes) in the same coordinates, null when it has none; (px, py): the pointer;
// last: the last box rectangle; work: the work area of the pointer's screen. The box keeps its
// size. When last is empty or the pointer lies outside it, the anchor's centre (without anchor
// the box's centre) goes to the pointer; when the pointer lies inside it, the box is centred on
// it. The result is then moved into the work area. 1 with *out set, 0 when the box does not fit
// into the work area in the direction it sticks out (it then stays where it is).
int vis_boxplace(const VisBoxRect &box, const VisBoxRect *anchor, int px, int py,
                 const VisBoxRect &last, const VisBoxRect &work, VisBoxRect *out);

std::string vis_vformat(const char *format, va_list ap);
std::string vis_format(const char *format, ...) __attribute__((format(printf, 1, 2)));

// vis_msgbox: an OK box of kind 0..3 (default titles "Info", "Warnung", "Fehler",
// "Fataler Fehler" for an empty or null title; other kinds have no icon and " " as null title).
int vis_msgbox(int kind, const char *text, const char *title);
int vis_msgboxf(int kind, const char *format, const char *title, ...)
    __attribute__((format(printf, 2, 4)));
// vis_msgboxverify: "Ja"/"Nein" question; 1 accepted, 0 otherwise.
int vis_msgboxverify(const char *text, const char *title);
int vis_msgboxverifyf(const char *format, const char *title, ...)
    __attribute__((format(printf, 1, 3)));
// vis_msgboxverifyquit: yes/no/cancel question; 1 yes, 0 no, -1 cancel.
int vis_msgboxverifyquit(const char *text, const char *title);
int vis_msgboxverifyquitf(const char *format, const char *title, ...)
    __attribute__((format(printf, 1, 3)));
// vis_confirmcmd: command confirmation ("Befehl freigeben ?"); 1 confirmed.
int vis_confirmcmd(const char *text);

// Standard messages, highlighted on the message line.
void vis_errdiraccess(const char *name);
void vis_errname();
void vis_errnameinput();
void vis_errnumval();
void vis_errnomem();
