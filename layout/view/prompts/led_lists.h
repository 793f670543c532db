// Status texts, rule check progress, element choices and settings keys of the layout editor:
// the trace status line, net name lines, the progress callbacks of the design rule check and of
// the post-command update, the newest element of a class in a design file and the settings key
// of a layer code.
//
// Units: trace widths are internal units of 1/960 inch; shown in millimetres with 3 decimals.
#pragma once

#include <string>
#include <vector>

#include "ldm_types.h"

// Net number of the short circuit (items of several nets joined).
constexpr int LED_NET_SHORT = -16384;

// led_netlabel: the text that names net number net: its name when the netlist has it,
// "-- Kurzschluss --" for LED_NET_SHORT, "-" otherwise.
std::string led_netlabel(int net);
// led_tracestatus: the status line "Netzname : %s, Lage %d aktuelle Breite %smm. %s" with the
// net's label (led_netlabel), layer + 1 (layer -5 stands for the top signal layer), the width
// in mm with 3 decimals and text. Formatted bounded to LED_MSGMAX bytes.
void led_tracestatus(const char *text, int net, int layer, double width);
// led_tracestatustext: the text led_tracestatus shows.
std::string led_tracestatustext(const char *text, int net, int layer, double width);
// led_shownetname: the status line formatted from format (one "%s") with the net's name,
// "-- Kurzschluss --" for LED_NET_SHORT or -1, "-" for a net number not in the netlist.
void led_shownetname(const char *format, int net);

// led_drcprogress: progress callback of the design rule check (drc_batch, drc_overlapscan).
// Pumps window messages (led_pump). With total > 0 reports "Design Rule Check : %d%%. %d
// Fehler." (percentage rounded down; position in hundredths of a percent) at counts 1, 51,
// 101, ..., at count == total and whenever the error count differs from the previous call's;
// the progress-busy mark stays set while count < total. Count 0 starts a run: the previous
// error count is forgotten. With a node, count 1 clears the work area and every node is drawn
// (draw mode 2). A waiting key (read and discarded) or the progress window's cancel request
// (cleared) asks "DRC abbrechen ?": 1 when confirmed (the check stops), else 0.
int led_drcprogress(int count, int total, int errors, LdmNode *node);
// led_pollcb: progress callback of the post-command update: pumps window messages; 0.
int led_pollcb();

// led_newestelem: the name of the newest element of class cls in file (latest header date;
// elements without a date count as 0; the first in name order on ties) into *name, empty when
// the class has none. 0; -1 after the database error message (file not opened, walk failed).
int led_newestelem(const char *file, int cls, std::string *name);

// led_layerkey: the settings key of a layer code: "layer_s%d" (code + 1) for 0..1023,
// "layer_d%d_1", "layer_d%d_2", "layer_d%d_a" (n + 1) for 1024 + 16 n + side with side 0, 1,
// 2, "layer_all" for -1 and "layer_def" for every other code.
void led_layerkey(int layer, std::string *key);

// Paged name list windows of the popup area (opened at the work area fractions (0.1, 0.5) to
// (0.9, 0.9)) that help typing a part or net name. Row 0 holds the title; rows 2 to rows - 3
// the entries in 18-character columns, each a clickable text answering its name; after the
// last entry " - Ende -"; the last row "> " and the buttons 10 columns apart. Paging: 0 the
// page shown last again, 1 the next page (after the end: the first), 2 the previous page; a
// non-empty prefix starts at the first entry not below it (lower-cased, name order). The page
// state (LedState partpage, netpage) is kept between calls.
//
// led_partlistwin: kind 0 all netlist parts, 1 selected, 2 unselected ones. Entries: the name
// in upper case, " < %s >" unplaced, " ( %s )" placed, " : %s" unplaced and selected,
// " [ %s ]" placed and selected. Buttons: "(Weiter)" ("?" while entries follow), "(Zurueck)"
// ("<" unless the page starts at the first entry), "(Unplatz.)" (the empty answer with
// unplaced set), "(Abbruch)" (the cancel answer "\3"); buttons without answer are plain text.
// 0 shown; -1 after "Zu wenig Speicherplatz!".
int led_partlistwin(const char *prefix, int paging, int unplaced, int kind);
// led_netlistwin: kind 0 all nets, 1 visible ones (airline visibility not 0), 2 invisible
// ones (visibility not 1). Entries " %s" with the name in upper case. Buttons "(Weiter)",
// "(Zurueck)", "(None)" (answer "-", kind 0 only), "(Abbruch)". 0 or -1 as above.
int led_netlistwin(const char *prefix, int paging, int kind);

// One text of a list window: position in character cells of the popup area (row from the
// top), the text, and with click set the answer a click on it gives.
struct LedListCell {
  int row = 0, col = 0;
  std::string text, answer;
  int click = 0;
};
// led_partlistcells / led_netlistcells: the texts of the list window for a popup area of rows
// x cols cells, the page state moved on as by led_partlistwin / led_netlistwin (which draw
// them).
std::vector<LedListCell> led_partlistcells(const char *prefix, int paging, int unplaced, int kind,
                                           int rows, int cols);
std::vector<LedListCell> led_netlistcells(const char *prefix, int paging, int kind, int rows,
                                          int cols);
