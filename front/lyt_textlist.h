// Lists and reports of the window programs shown as text: in a resizable dialog with label lines
// over one read-only text and an OK button, or on the text screen, page by page.
//
// Sizes are in dialog columns and rows. A dialog's size is remembered under its key by the
// window library; the default applies until then, and neither side goes below its minimum.
#pragma once

#include <string>
#include <vector>

// The dialog of a list: key (dialog number), title (without the "!" of a resizable dialog),
// default and minimum size.
struct LytTextDlg {
  int key;
  const char *title;
  double w, h;        // default size
  double minw, minh;  // minimum size
  int fixedfont = 0;  // 1: the text in the fixed-pitch font (columns line up)
};

// lyt_textdialog: shows lines as one read-only text below the labels (one per row) until OK,
// Cancel or the close box; a resize builds it again in the new size. 0, or -1 after "Zu wenig
// Speicherplatz!" when it could not be built.
int lyt_textdialog(const LytTextDlg &dlg, const std::vector<std::string> &labels,
                   const std::vector<std::string> &lines);

// lyt_textcolumns: the cells side by side in columns of width bytes, as many as fit into cols
// screen columns (at least one), one line per row; a cell longer than its column pushes the
// next one on. Lines carry no trailing blanks.
std::vector<std::string> lyt_textcolumns(const std::vector<std::string> &cells, int width,
                                         int cols);

// lyt_textpages: writes lines to the text screen (through lyt_textsink) page by page, endmark
// (when not null) as the last line; before a line that does not fit on the page any more it
// asks "Weiter mit <Return>, Abbruch mit <A>." (A stops). A page is the window's rows but the
// last (a line end there would wait for a key of its own); a line takes a row for every full
// window width and one for its end; a line longer than a page is cut. Unless stopped, wait set
// ends with "Weiter mit <Leertaste>.". The layout is drawn again with redraw set. 1 when the
// user stopped it, else 0.
int lyt_textpages(const std::vector<std::string> &lines, const char *endmark, int wait, int redraw);

// Where the text screen output goes: led_textout at the start; tests record it.
typedef void (*LytTextSink)(const char *text);
LytTextSink &lyt_textsink();
