// The layout report of lyt (command 905, and the end of the batch check and the overlap scan):
// design file and element, the last packager run and name update, schematics changed since,
// a pending backannotation request, the state of the design rule check, the net, connection
// and airline counts, every kind of error found and the power and signal layers in use.
//
// Lines, in this order (bracketed ones only when their condition holds):
//    1 "Datei : <design file>"
//    2 "Typ : <class display name> / Element : <name>"
//    3 [packager run recorded] "Letzter Packagerlauf : <name> (<date>)"
//    4 [name update recorded] "Letzter Namensupdate : <name> (<date>)"
//    5 [layout, request in its file] "Backannotation fuer Layoutaenderung '<name>' ..."
//    6 [layout, packager run recorded] one line per logical netlist dated after the run
//    7 "", "DRC-Status ...: <off | 100% | only changes of this session>"
//    8 "", "Anzahl Netze ...: <nets>"
//    9 open connections (missing netlist pins + open level groups), with the first reason
//      that applies (shorts, unplaced parts, missing pins, part type errors)
//   10 [airlines] the airline count, with the hidden nets and pins
//   11 [count > 0] each error count of the check (the data model's report lines without the
//      duplicate segments), then the missing netlist pins
//   12 the used power layers 1..12 ("-" none)
//   13 "1-<top layer number>" and the used signal layers above the top layer (10 on the first
//      line, 12 on each further line)
//   14 [duplicate segments] their count
// Dates: "%02d.%02d.%04d / %02d:%02d:%02d" (day, month, year, hour, minute, second).
//
// Layer usage: power layer j (1..12) is used when a net is assigned to it or an item lies on
// it; a signal layer above the top layer when an item lies on it. Counted are areas of the
// kinds 1, 4, 8 and 9 (on a power layer only with a net), paths and texts of every placed
// item; items and macro definitions with the rule "nolayerscan" set are left out.
//
// Results: 0 shown, -1 refused or failed with the reason shown.
#pragma once

#include <string>
#include <vector>

// ---- Messages --------------------------------------------------------------------------------

enum LytReportMsgId {
  LYT_R_FILE,        // "Datei : %s"
  LYT_R_TYPE,        // "Typ : %s / Element : %s"
  LYT_R_PACKRUN,     // "Letzter Packagerlauf : %s (%s)"
  LYT_R_NAMEUPD,     // "Letzter Namensupdate : %s (%s)"
  LYT_R_BAREQ,       // "Backannotation fuer Layoutaenderung '%s' nicht ausgefuehrt!"
  LYT_R_PLANCHG,     // "Schaltplan '%s' %s nach letztem Packagerlauf geaendert!"
  LYT_R_DRC,         // "DRC-Status .....................: %s"
  LYT_R_DRCOFF,      // "DRC deaktiviert!"
  LYT_R_DRCFULL,     // "100%"
  LYT_R_DRCPART,     // "Nur Aenderungen dieser Sitzung geprueft!"
  LYT_R_NETS,        // "Anzahl Netze ...................: %d"
  LYT_R_OPENSHORT,   // "Anzahl offene Verbindungen .....: >=%d (Kurzschluesse!)"
  LYT_R_OPENPARTS,   // "Anzahl offene Verbindungen .....: >=%d (fehlende Bauteile!)"
  LYT_R_OPENPINS,    // "Anzahl offene Verbindungen .....: >=%d (fehlende Pins!)"
  LYT_R_OPENTYPE,    // "Anzahl offene Verbindungen .....: >=%d (Bauteiltypfehler!)"
  LYT_R_OPEN,        // "Anzahl offene Verbindungen .....: %d"
  LYT_R_AIR,         // "Anzahl Airlines ................: %d"
  LYT_R_AIRBOTH,     // "Anzahl Airlines ................: %d (%d Netze, %d %s"
  LYT_R_AIRPINSEND,  // "Pins ausgeblendet)"
  LYT_R_AIRNETS,     // "Anzahl Airlines ................: %d (%d Netze ausgeblendet)"
  LYT_R_AIRPINS,     // "Anzahl Airlines ................: %d (%d Pins ausgeblendet)"
  LYT_R_NLPINS,      // "Anzahl fehlender Netzlistenpins : %d"
  LYT_R_POWER,       // "Benutzte Versorgungslagen ......: "
  LYT_R_SIGNAL,      // "Benutzte Signallagen ...........: "
  LYT_R_TITLE,       // "Planreport"
  LYT_R_COUNT
};
// lyt_rmsg: the text of a slot ("" outside the table); lyt_rmsgkey: its key ("REP...").
const char *lyt_rmsg(int id);
const char *lyt_rmsgkey(int id);

// ---- The report --------------------------------------------------------------------------------

constexpr int LYT_REPORT_DLG = 1013;   // dialog number (remembered placement)
constexpr double LYT_REPORT_W = 81.5;  // default size in columns and rows
constexpr double LYT_REPORT_H = 13.8;
constexpr double LYT_REPORT_MINW = 50;  // smallest size
constexpr double LYT_REPORT_MINH = 6.2;

// lyt_reportlines: the report lines of the loaded element (without line ends) into *lines.
// 0; -1 when the class has no display name (nothing shown) or after "Zu wenig
// Speicherplatz!" (the check's power supply count or the layer scan failed).
int lyt_reportlines(std::vector<std::string> *lines);

// led_report: the report of the loaded element (else led_msgbadlevel and -1). Dialog form: the
// lines in one read-only multi-line field with OK, titled "Planreport" (dialog 1013, its
// remembered size, else 81.5 x 13.8, at least 50 x 6.2; built again after a resize). Prompt
// form (vis_dialclr refuses, a queued answer waits): the lines written into the text output
// window, "Weiter mit <Leertaste>." awaited, then the work area redrawn.
int led_report();

// led_findbarequest: 1 with the name of the backannotation request element (class 202) of
// file in name (LYT_NAMEMAX + 1 bytes), 0 when the file holds none (also for a missing file);
// other database errors are shown and give 0.
int led_findbarequest(const char *file, char *name);

// lyt_changedplans: the line of every logical netlist (class 901) of file whose stored date is
// later than the given packager run (second, minute, hour, day, month, year), in the class's
// order, appended to *lines. A database error ends the list (not shown). 0, or -1 when the
// file could not be opened.
int lyt_changedplans(const char *file, const int run[6], std::vector<std::string> *lines);

// ---- Wiring ----------------------------------------------------------------------------------

// lyt_reportwire: command 905 in the command table and led_report as the report at the end of
// the batch check and the overlap scan.
void lyt_reportwire();
