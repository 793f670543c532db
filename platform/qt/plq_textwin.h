// Qt text input dialog of the window library: a single-line or multi-line edit with the buttons
// " &OK ", "&Laden", "&Speichern" and "&Abbruch". No Qt type appears here.
#pragma once

#include <string>

// What the dialog shows: multi 0 single-line, 1 multi-line, 2 multi-line read-only; namemode:
// each character typed is turned by namefix (blank, control, "?", "*" to "_", else lower case);
// max: edit limit in bytes; (x, y, w, h): screen rectangle (w <= 0: the dialog's own size).
struct PlqEdit {
  int multi;
  int namemode;
  const char *title;
  int max;
  int x, y, w, h;
  char (*namefix)(char c);
};

// Button results of plq_editpoll.
enum { PLQ_EDIT_OK = 1, PLQ_EDIT_CANCEL = 2, PLQ_EDIT_SAVE = 201, PLQ_EDIT_LOAD = 202 };

// plq_editopen: opens the dialog (modeless) with the text, all of it selected unless read-only.
// 0, or -1 without application.
int plq_editopen(const PlqEdit *e, const char *text);
// plq_editpoll: handles Qt's pending events; the button pressed since the last poll, or 0.
int plq_editpoll();
std::string plq_edittext();
void plq_editsettext(const char *text);
// plq_editgeometry: the dialog's screen rectangle now.
void plq_editgeometry(int *x, int *y, int *w, int *h);
void plq_editclose();
int plq_editopened();
// plq_editpress: tests: clicks a button (PLQ_EDIT_*); plq_edittype: types the text (bytes
// UTF-8) at the caret with synthesized key presses.
void plq_editpress(int button);
void plq_edittype(const char *text);
