// Class names, key names of menu labels, number texts, name normalisation and process start.
#pragma once

#include <vector>

#include "la_msg.h"

// The class display names and the key names of menu labels are message slots of the window
// library's message set "visifmsg": keys "MSGCLASS" + the class number in four digits (e.g.
// "MSGCLASS0100", "MSGCLASS4096"), and "MSGKEYFN" ("F%d"), "MSGKEYTAB", "MSGKEYENTER",
// "MSGKEYESC", "MSGKEYDEL", "MSGKEYCHAR" ("%c"), "MSGKEYCTRL" ("Strg+%c"), "MSGKEYSHCTRL"
// ("Shift+Strg+%c").
// vis_nameslots: appends these slots to the library's message table (unsorted; the library's
// start sorts the whole table by key before it merges the set).
void vis_nameslots(std::vector<LaMsgEntry> *table);
// vis_namesreset: the built-in German texts in every slot again (tests).
void vis_namesreset();

// vis_classname: the display name of a database element class ("Element" for others).
const char *vis_classname(int cls);
// vis_classnamechk: 0 and the name for a class with a display name, -1 (result unchanged) else.
int vis_classnamechk(int cls, const char **result);
// vis_menukeytext: the label without its leading ",", "%" and "!" marks, a tab and the key's
// name (static 400-byte result; key -1 returns the label itself).
const char *vis_menukeytext(const char *label, int key);
// vis_plainmenutext: the label without marks and mnemonics up to a tab or limit bytes.
char vis_plainmenutext(char *out, const char *label, int limit);
// vis_numstring: the shortest text of value with at most decimals decimals (out: 64 bytes).
void vis_numstring(char *out, int decimals, double value);
// vis_inputname: first blank-separated word in lower case, in place; its length, 0 refused.
int vis_inputname(char *text);
// vis_inputfname: file-name form in place (trailing blanks removed; emptied when it holds a
// control character, "?" or "*").
void vis_inputfname(char *text);
// vis_lastinput: the text given to the last vis_inputname / vis_inputfname (200 bytes).
const char *vis_lastinput();
// vis_runwait: starts the command line (path expansion, split by the library's rules, no shell)
// and waits for its end, calling the program's idle routine meanwhile; its exit code, or -1.
int vis_runwait(const char *cmdline);
// vis_launch: starts the command line without waiting; 0, or -1.
int vis_launch(const char *cmdline);
// vis_setprio: scheduling priority of the own process: 0 normal, negative high, positive idle.
// Non-zero on success.
int vis_setprio(int mode);
