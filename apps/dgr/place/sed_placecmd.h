// The placement commands of menu 3: a new symbol (or pin in a symbol or label) with its name
// found or generated, a label or module port, and the repetition of the last placement. Each
// places with sed_placesymbol, copies a library macro into the design file, registers a new part
// name, initialises "inival" attributes and runs the "_plc" event program.
#pragma once

#include <cstddef>

// sed_newsymbol: command 300 (follow 0) and the symbol kind of 303 (follow 1: automatic name,
// last macro). 0, or a negative value after a refusal, cancel or failure (reported).
int sed_newsymbol(int follow);
// sed_newlabel: commands 301 (port 0) and 302 (port 1) and their kinds of 303 (follow 1: the last
// label name). 0 or negative.
int sed_newlabel(int port, int follow);
// sed_nextplacement: command 303: the kind of the last placement (integer parameter 3) again;
// -1 after "Aktueller Symbol/Labelname noch nicht gesetzt!" before any.
int sed_nextplacement();

// sed_attrsetcmd: the command string "attrset:'?last':'<name>'" into out (size bytes, cut
// there), every "'" of name written "\'" so that the whole name stays one text item. The length
// written.
size_t sed_attrsetcmd(char *out, size_t size, const char *name);

// sed_autoconnect: the automatic connections after a placement on a plan: the pins (markers) of
// node whose placement or marker macro has pin flag 8 ("pin_con") ask for one. None asking: 0.
// Otherwise the pending step is named name (formatted with elemname) unless quiet, kept in the
// undo-name history and closed after the net update, the new-connection command starts at each
// asking pin whose contact area is open (no connection passes the pin), and the step that follows
// is named "Neue &Verbindung" unless quiet: 1, or -1 when the net update ran out of memory.
struct SedNode;
int sed_autoconnect(SedNode *node, int quiet, const char *name, const char *elemname);
// sed_startconnection: the new-connection command at (x, y) (internal units), or "Nicht
// implementiert!" while it is not built. Its result, -1 for the message.
int sed_startconnection(double x, double y);

// sed_placewire: the handlers of 300 to 303 in the command table.
void sed_placewire();
