// Info tip of design files: the summary text of a design database file that the desktop shows
// while the pointer rests on it (shared by the program vuxinfo and the component libvuxinfo.so).
//
// Text (UTF-8 bytes, at most TIP_TEXTMAX; every append is cut there at a character boundary):
//   "VUX DDB-Datei"
//   a name longer than 200 bytes: "\nDatei+Pfadnamenslaenge <n> nicht von VUX ladbar (max. 200)!"
//   a file that does not open: the line of its database error ("\nDatei ist leer ...")
//   else, each line only when its class has elements:
//     backannotation requests (202)        "\nWARNUNG: Backannotation fuerLayout <newest> ..."
//     plans (800): one / several; without plans symbols (801), labels (803), markers (802),
//       or "\nKeine Schaltplanelemente"
//     layouts (100): one / several; without layouts parts (101), padstacks (102), pads (103),
//       or "\nKeine Layoutelemente"
//     layout netlists named "..._log" (200)  "\nLetzter Packagerlauf fuer Layout: <newest>"
//     without plans: logical definitions (900)
// <newest> is the newest element of the class by its stored date (an element without date
// counts as 0.0.0000 00:00:00; on equal dates the first in name order), shown as
// "name comment (DD.MM.YYYY hh:mm:ss)" or without comment when the comment element
// (class + 8192, int 1 and a text) is missing. A class whose element dates or comment cannot be
// read counts 0.
//
// Thread safety: the design database layer is process-global and not reentrant; all work on
// files and on the message table runs under one mutex, so tips may be built from any thread.
#pragma once

#include <string>

enum {
  TIP_TEXTMAX = 3480,  // bytes of a tip
  TIP_NAMEMAX = 200,   // longest file name that is opened (bytes)
};

// tip_init: sets the program directory (where language.vdb is looked for; null keeps it) and
// merges the message set "vuximsg" into the message table (a missing file or set keeps the
// built-in texts). Safe to call from any thread and more than once.
void tip_init(const char *progdir);

// tip_buildlen: the tip of the file name whose length is namelen (the length decides the long
// name case: a name may be stored empty with the length of the name it stands for).
std::string tip_buildlen(const char *name, int namelen, int *failed = nullptr,
                         std::string *cause = nullptr);
// (failed, when not null: 1 when the tip holds an error line instead of the summary, or when a
// count of the summary met a failure reading the file (a damaged or cut-off file: its lines are
// left out); else 0. cause, when not null: that failure's error line, "" for the first kind.)
// tip_build: tip_buildlen with the name's own length.
std::string tip_build(const char *name, int *failed = nullptr, std::string *cause = nullptr);

// tip_text: the text of message key (for tests), "" for an unknown key.
const char *tip_text(const char *key);
