// The commands of artscope over the data library: Gerber load and output (200, 201), aperture
// tables (202, 203, 211), drill data load and output (204, 205), tool tables (206, 210), the
// D-code report (402), the hole sort (405); the layer choice (popup 100) and the drill class
// prompt they ask with.
#pragma once

#include <string>
#include <vector>

// cvw_datacmdswire: the commands wired into the command table.
void cvw_datacmdswire();

// cvw_loadgerber, cvw_loaddrill: the loads of the Gerber command (200) and the drill data
// command (204) and of the command-line forms (cvw_gerberopen, cvw_drillload). A file that could
// not be read, or drill data that gave neither a tool nor a hole ("Eingabedatei '%s'
// Dateilesefehler!"), fails a batch run (vis_fileerrors). 0, or -1 after the message.
int cvw_loadgerber(int flashlayer, const char *name, int linelayer);
int cvw_loaddrill(const char *name, int dclass, int excellon);

// cvw_parsesiglayer: a typed answer to "Signallage (1..100/(A)lle) ? ": 0 with *code (1..100 give
// 0..99, "A" -1 all layers, "B" -5 top, "M" -6 inner layers; letters in either case); -1 empty
// or the abort answer; -2 anything else.
int cvw_parsesiglayer(const char *text, int *code);
// cvw_parsepowlayer: a typed answer to "Versorgungslage (1..12) ? ": 0 with *code (768..779),
// -1 empty or abort, -2 anything else.
int cvw_parsepowlayer(const char *text, int *code);
// cvw_asklayer: the layer choice (popup 100, asked again on 9001): a named signal layer, the
// power layers 1 and 2 (768, 769), another signal or power layer typed, all layers (-1), inner
// layers (-6), a documentary layer, the outline (-2). 0 with *layer, -1 cancelled.
int cvw_asklayer(int *layer);
// cvw_parsedrillclass: a typed drill class: 0 with *dclass ("-" 0, a letter 1..26 in either
// case), -1 empty, -2 anything else.
int cvw_parsedrillclass(const char *text, int *dclass);
// cvw_askdrillclass: the dialog "Bohrungsklasse" (a drop-down of "- (Default)" and "A" to "Z",
// preset to the class in *dclass), or, when no dialog can be opened (a queued answer), "Neue
// Bohrungsklasse (-,A..Z) (%c) ? " on the message line; with usedonly only the classes of loaded
// drill datasets are offered or taken. 0 with *dclass, or -1 cancelled or invalid ("Ungueltige
// Bohrungsklassenbezeichnung '%c'!").
int cvw_askdrillclass(int *dclass, int usedonly);
// cvw_outputname: the name check of the output commands: a design database name (".ddb" in any
// case, or an existing design database file) is refused with "Ungueltiger Ausgabedateiname
// '%s'!". 0 when it may be written, -1 refused.
int cvw_outputname(const char *name);
// cvw_savefile, cvw_savename: the names the "_save" and "_savd" event programs see.
const char *cvw_savefile();
const char *cvw_savename();
// cvw_textlines: the lines of a text (line ends "\n"; no empty line after the last end).
std::vector<std::string> cvw_textlines(const std::string &text);
// cvw_showtext: a text shown read-only in a dialog titled title until it is closed.
void cvw_showtext(const char *title, const std::string &text);
// cvw_aptdialog: the aperture table dialog "&Blenden aendern" (pages of 30 entries, the unit,
// the listing, the three sorts, paging; every button but Cancel and the unit checks the page and
// stores it with the draw records of its D-codes). 0; -1 when no dialog can be opened or built.
int cvw_aptdialog();
// cvw_aptedit (303): cvw_aptdialog, or, when no dialog can be opened (a queued answer), the
// editor on the text screen: "Gerber Blende Index (1..900,+,-) ? " ("+", "-" page, empty ends),
// the type, sizes, mode and D-code of the entry (a cancelled answer keeps it); the previous
// D-code's draw record loses its aperture. The display is redrawn at the end. 0.
int cvw_aptedit();
