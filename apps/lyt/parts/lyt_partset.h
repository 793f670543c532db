// The part set of a loaded layout: the selected mark of every netlist part (bit value 2 of the
// part's USED byte; bit value 1 is placed), set or cleared by all parts, part names, package
// macro names, circuit block types or references and attribute values; and the reports of the
// part list and the block lists. The matrix placement places the selected parts.
//
// Every operation works on a loaded layout only; on any other class (or without an element) it
// shows why (led_msgbadlevel) and returns -1. Results: 0 done (also cancelled or nothing to
// do), -1 refused or failed (the reason shown). Marks changed before a failure stay.
#pragma once

#include <string>
#include <vector>

// Dialog numbers (keys of the remembered sizes).
constexpr int LYT_PSET_DLGMACRO = 1006;    // selection by package macro
constexpr int LYT_PSET_DLGBLOCK = 1007;    // selection by circuit block type or reference
constexpr int LYT_PSET_DLGLIST = 1008;     // part list
constexpr int LYT_PSET_DLGBLKLIST = 1009;  // block type and block reference lists

// led_partsetmenu: command 311: popup 156 in a loop until "%Fertig", a cancel, another answer or
// a command picked from the main menu meanwhile.
int led_partsetmenu();

int led_setselall();           // every part, after the confirmation
int led_setselname();          // part names or name patterns, repeatedly
int led_setselmacro();         // package macro name patterns (dialog 1006 or the text form)
int led_setselblock(int ref);  // "$blkname" (0) or "$blkrname" (1) patterns (dialog 1007)
int led_setselattr();          // part, pin or net attribute values
int led_partlist();            // the part list (dialog 1008 or the text form)
int led_blocklist(int ref);    // block types (0) or block references (1) (dialog 1009)

// lyt_psetmatch: sets (on 1) or clears (on 0) the mark of every part whose key matches pattern
// ignoring case: key 0 the macro name (parts without a macro never match), 1 the block type,
// 2 the block reference ("-" when missing; a comma-separated reference list also matches one of
// its names). The number of parts matched.
int lyt_psetmatch(int key, const char *pattern, int on);

// The report texts as the dialogs show them (one entry per line).
std::vector<std::string> lyt_partlistlines();
std::vector<std::string> lyt_blocklistlines(int ref);

// lyt_partsetwire: command 311 in the command table.
void lyt_partsetwire();
