// Labels, help keys and popup positions derived from the menu records.
#pragma once

#include <string>

#include "vis_menu.h"

enum { VIS_HELPKEYLEN = 10 };

// vis_plainlabel: the text without a leading ",", then "%", then "!"; "&&" becomes "&", a
// single "&" is dropped; at most n bytes plus the terminator. A null text gives "".
void vis_plainlabel(const char *text, char *out, int n);
// vis_mainentrylabel: the plain label of entry number of the defined main-bar menu ("" none).
void vis_mainentrylabel(int number, char *out, int n);
// vis_helpkey: "_" and the plain label (below 10 bytes) or "_" and 9 sampled characters; blanks
// and punctuation become "_" ("&" is written as "&amp;" first). out holds at least 61 bytes.
void vis_helpkey(const char *label, char *out);
// One item of a popup menu built from a list of entries.
struct VisPopupItem {
  int separator;  // 1: a separator line (no entry)
  int id;         // command id
  int greyed;
  int cascade;  // the entry has sub-entries
  const VisMenuEntry *entry;
};
// vis_popupitems: the items of a popup menu for the entries with a non-zero mask in entry order
// ("%" or ",%" texts get a separator before them unless first); sets each entry's position.
// Greyed unless the mask shares a bit with the current enable mask and the text does not begin
// with ",".
std::vector<VisPopupItem> vis_popupitems(const std::vector<std::unique_ptr<VisMenuEntry>> &list);

// Path texts of the last pick (display path below 180 bytes, at most 300; title path below
// 120; cascade path ":s" and the entry number per level below 176; 5 bits a level in code).
struct VisPickPath {
  std::string display, title, help, cascade;
  unsigned code = 0;
  int nohist = 0;         // the entry text begins with "!" or has "!" second
  std::string entrytext;  // kept for the program (mode 3)
};
extern VisPickPath vis_pickpath;

// vis_subentrypath: walks from a sub-entry up to its top-level entry and returns that entry's
// command id; on the way back down each level packs its entry number + 1 into the cascade code
// and, by mode, 0 queues a menu interaction with the level's entry number (left button; -1
// when the queue refuses it), 1 extends the title path, 2 the display, help-key and cascade
// paths, 3 keeps the entry's text.
int vis_subentrypath(const VisMenuEntry *entry, int mode);
