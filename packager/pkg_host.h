// The packager's window, as a table of functions: the text window, the message line, the
// boxes and waits, the element choice and the database error text. vux_packager links no window
// library; a program installs the window form (packager/win, pkw_install) and the tests keep the
// recording host, which writes every call as a line into pkg_hostlog and answers from
// pkg_hostanswers.
//
// Recording host lines (one per call):
//   "text <line>"  "clear"  "msg <text>"  "err <text>"  "yesno <title>|<text>"
//   "ync <title>|<text>"  "info <text>"  "key <prompt>"  "choose <class> <file>"  "dberr"
//   "space"  "redraw"
// Answers are taken from the front of pkg_hostanswers: yesno 1 or 0, ync 1, 0 or -1, key the key
// code (0: cancelled), choose 0 (the name in pkg_hostchoice) or -1. Without an answer: yesno 0,
// ync -1, key 32 (blank), choose -1. Its current design file is pkg_hostdesign, its print-load
// flag pkg_hostprintload.
//
// The last four slots belong to the schematic editor's backannotation (its space-key wait, its
// redraw, its current design file, its flag of plans loaded for printing); a table may leave
// them null (no wait, no redraw, no design file, not printing).
#pragma once

#include <deque>
#include <string>
#include <vector>

enum { PKG_HOSTNAMELEN = 40 };

struct PkgHost {
  void (*textline)(const char *line);                       // writes a line into the text window
  void (*textclear)();                                      // empties the text window
  void (*message)(const char *text, int error);             // message line; error 1: highlighted
  int (*yesno)(const char *text, const char *title);        // 1 yes, 0 no
  int (*yesnocancel)(const char *text, const char *title);  // 1 yes, 0 no, -1 cancel
  void (*info)(const char *text);                           // information box
  int (*keywait)(const char *prompt);  // shows the prompt and waits for a key: its code, 0 cancel
  // element choice: an element of class cls in file; name (PKG_HOSTNAMELEN + 1 bytes) holds the
  // default and gets the answer. 0 chosen, -1 none.
  int (*elemchoice)(char *name, const char *file, int cls);
  std::string (*dberrtext)();  // the message of the current database error (ddb_error)
  void (*spacewait)();         // "Weiter mit <Leertaste>." and a wait for the space key
  void (*redraw)();            // redraws the loaded element
  const char *(*curdesign)();  // the current design file name ("" none)
  int (*printload)();          // 1 while plans are loaded one after another for printing
};

// The optional slots through their defaults.
void pkg_hostspacewait();
void pkg_hostredraw();
const char *pkg_hostcurdesign();
int pkg_hostisprinting();

// pkg_host: the installed table (the recording host until another one is installed).
const PkgHost &pkg_host();
// pkg_sethost: installs host (copied); null installs the recording host.
void pkg_sethost(const PkgHost *host);
// pkg_recordhost: the recording host's table.
const PkgHost &pkg_recordhost();

// The recording host's log, its queued answers and the name its element choice gives.
extern std::vector<std::string> pkg_hostlog;
extern std::deque<int> pkg_hostanswers;
extern std::string pkg_hostchoice;
extern std::string pkg_hostdesign;
extern int pkg_hostprintload;
// pkg_hostreset: the recording host installed, its log and answers emptied.
void pkg_hostreset();
