// Back netlist: the layout netlist (class 200) derived from the connectivity that the loaded
// layout has, written under a chosen name into a chosen design file (command 908).
//
// Element written (tokens of the element stream):
//   header  int 3, int 6, int 2, string element name (at most 40)
//   nets    per used connection group, in group order: int 1, string "@<n>", int net number
//           (0-based), int 0
//   parts   per placed part with pins, in item list order: int 2, string part name, string
//           definition name, int number of named references of the definition, int 0; then per
//           named padstack reference met in the part's scan: string pin name, int net number
//           (-1: the pin lies in no connection group), int 0
//   end     int 0
// A connection group is used when a pin (a named padstack reference inside a placed part) lies
// in it. Net names are "@" and the net number plus one with as many digits as the count of used
// groups has, leading zeros filled in (10 to 99 groups: "@01" .. "@99").
//
// An older netlist of the name is copied with its assignment list into the backup file first;
// when a write fails the element is not completed, so the older netlist stays in the file.
#pragma once

// Message slots of the back netlist (keys BNL*).
enum LytBacknetMsgId {
  LYT_BNL_SAVED,  // BNLSAVED "%s '%s' in Datei '%s' gespeichert."
  LYT_BNL_COUNT
};
constexpr int LYT_BNLMSGMAX = 600;  // bytes of one formatted message
// lyt_bnlmsg: the text of a slot (a printf format); "" outside the table.
const char *lyt_bnlmsg(int id);
// lyt_bnlkey: the key of a slot ("BNLSAVED"); "" outside the table.
const char *lyt_bnlkey(int id);

// led_cmdbacknet: command 908; layouts only (else the refusal message and -1). Asks the target
// design file and the element name; 0 written or cancelled, -1 when the write failed (the
// database error shown).
int led_cmdbacknet();
// led_writebacknet: writes the back netlist of the loaded layout as (200, name) into file
// (created when missing); every connectivity cache (class 151) of the file is deleted. 0, or
// -1 with ddb_error set (1 for lack of memory).
int led_writebacknet(const char *file, const char *name);

// lyt_backnetwire: wires command 908 into the dispatcher's table.
void lyt_backnetwire();
