// The layout pieces every program's dialogs share: the label column sized to the widest of its
// texts, the button row of OK, Cancel and a third button each as wide as its text; their pixel
// forms for dialogs laid out in pixels on the platform dialogs of their own; and the layout
// check of a running dialog on every page of its tab control.
#pragma once

#include <string>
#include <vector>

// vis_dlglabelcols: the columns a label column needs for the widest of texts in the dialog font,
// plus one column of space before the controls.
double vis_dlglabelcols(const char *const *texts, int n);
// vis_dlgbuttons: OK and Cancel and, with text non-null, the button text (action; tip its tooltip
// or null) in row y from column 0, each one column wider than its text with one column between
// them; false when an item could not be added. *right receives the column where the row ends.
bool vis_dlgbuttons(double y, const char *text, int action, const char *tip, double *right);

// vis_dlglabelneed: the columns a label showing text takes in the dialog font before the next
// control of its row (as the engine's layout gives them; more than vis_dialtextlen where the
// font's letters are wider than a column).
double vis_dlglabelneed(const char *text);

// vis_dlgbuttonneed: the columns a push button showing text takes in the dialog font (as the
// engine's layout widens it to its text).
double vis_dlgbuttonneed(const char *text);

// vis_dlgwrap: text broken into lines ("\n" between them) at its spaces so that each line's
// vis_dlglabelneed stays within cols where a break allows it: a line takes words while they fit,
// a word alone wider than cols stays whole on its line. *lines (when non-null) receives the
// number of lines. For headings over narrow columns (lists side by side).
std::string vis_dlgwrap(const char *text, double cols, int *lines);
// vis_dlglabelrows: the rows a label of lines lines takes in the dialog font (one line: the
// engine's label height of 0.6875 rows; each further line one line spacing more).
double vis_dlglabelrows(int lines);

// VisDlgHeads: the headings of n lists side by side, each wrapped (vis_dlgwrap) within cols, all
// as high as the one of most lines.
struct VisDlgHeads {
  std::vector<std::string> text;  // the headings, their lines separated by "\n"
  double rows = 0;  // the labels' height: 0 (the engine's) for one line, else vis_dlglabelrows
  double down = 0;  // the rows the lists start lower than under headings of one line
};
VisDlgHeads vis_dlgheads(const char *const *texts, int n, double cols);

// vis_dlgscreencols: the columns and rows of a dialog's client area that the screen's work area
// holds (the dialog's frame taken off), for dialogs that lay out as many entries as fit.
void vis_dlgscreencols(double *cols, double *rows);

// vis_dlgwidthfit: the width to give the modal dialog's item list (slot 0) of width columns so
// that the engine's layout of it, its columns given way to their texts, fits the screen's work
// area (vis_dlgscreencols): width less what the texts add beyond it; width when it fits.
double vis_dlgwidthfit(double width);

// vis_dlgrowfit: the factor (at most 1) by which a dialog of rows rows spaces its rows closer so
// that it fits the screen's work area (vis_dlgscreencols).
double vis_dlgrowfit(double rows);

// vis_dlglabelpx: the pixels a label column needs in font (a font number of plq_window.h): the
// widest of texts ("&" marks dropped) plus one average character of space before the controls.
int vis_dlglabelpx(int font, const char *const *texts, int n);
// vis_dlgbuttonpx: the width of a push button showing text in font: its text with one average
// character on either side (at least four), as vis_dlgbuttons gives its buttons.
int vis_dlgbuttonpx(int font, const char *text);

// vis_dlglayoutfaults: the layout faults of the running modal dialog (slot 0) against a screen of
// maxw x maxh pixels, on each page of its tab control ("page N: " before the faults of page N
// when it has one; the first page is shown again afterwards): plq_dlgfaults with the controls
// named "INDEX 'LABEL'" by their items. None: an empty list.
std::vector<std::string> vis_dlglayoutfaults(int maxw, int maxh);

// vis_dlgcheckshown: the layout check of every dialog the engine shows, for the checks over all
// dialogs: with the environment variable VUX_DLGCHECK naming a file, the dialog of slot just
// shown is checked against a 1024 x 768 screen and "dialog 'TITLE' site FILE:LINE: sound" or
// "dialog 'TITLE' site FILE:LINE:" with its faults, one indented line each, appended to that
// file (FILE:LINE: the place in the source that asked for the dialog, file as compiled). Without
// it nothing happens.
void vis_dlgcheckshown(int slot, const char *title, const char *file, int line);
// vis_dlgcheckwindow: the same check and record for a platform dialog dlg (plq_dialog.h) that a
// program lays out and runs itself, just shown: its controls named by their texts; its site the
// caller's place (sitefile, siteline: filled in by the compiler as default arguments).
void vis_dlgcheckwindow(int dlg, const char *title, const char *sitefile = __builtin_FILE(),
                        int siteline = __builtin_LINE());
