// File dialog and folder browser of the Qt layer (no Qt type appears in this header).
//
// Both are Qt's own (non-native) dialogs, owned by the main window when there is one. They run in
// the layer's own event-pumping loop (never a nested exec of the dialog): every pass handles the
// pending Qt events and, with an idle routine given, calls it; a 50 ms timer keeps the loop
// turning while nothing happens. Texts are UTF-8 bytes.
#pragma once

#include <string>

// A file dialog request.
struct PlqFileReq {
  const char *title;   // caption
  const char *filter;  // one pattern, both description and filter ("*.ddb"); null or "": "*"
  const char *start;   // name shown at first (a folder part selects the start folder)
  const char *dir;     // start folder when start has none (null or "": the current directory)
  int save;            // 1: save dialog, 0: open dialog (existing files are not required)
  int view;            // 0 default, 1 list, 2 details
  int (*idle)();       // called on every pass of the loop (null: none)
};

// plq_filedialog: shows the file dialog and waits for its end. 1 with the chosen name (absolute)
// in *out, 0 when cancelled, -1 when no application object exists.
int plq_filedialog(const PlqFileReq &req, std::string *out);

// plq_dirdialog: the folder browser (folders only) with the title, starting at start (null or
// "": the current directory). 1 with the chosen folder in *out, 0 cancelled, -1 no application.
int plq_dirdialog(const char *title, const char *start, int (*idle)(), std::string *out);

// --- Synthesized input (tests and reference runs) ------------------------------------------

// plq_filedlgopen: 1 while a file dialog or folder browser of this layer is open.
int plq_filedlgopen();
// plq_filedlgtitle: the open dialog's caption ("" when none).
std::string plq_filedlgtitle();
// plq_filedlgrect: the open dialog's frame in screen pixels (right and bottom exclusive) into the
// outs; 0, or -1 without an open dialog.
int plq_filedlgrect(int *left, int *top, int *right, int *bottom);
// plq_filedlgdir: the folder the open dialog shows ("" when none).
std::string plq_filedlgdir();
// plq_filedlgname: the text of the open dialog's name field ("" when none).
std::string plq_filedlgname();
// plq_filedlgtype: puts text into the open dialog's name field as typed keys. 0 or -1.
int plq_filedlgtype(const char *text);
// plq_filedlgkey: a key press on the open dialog's name field: 0 Return, 1 Escape. 0 or -1.
int plq_filedlgkey(int which);
