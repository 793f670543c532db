// Part and net selection of the layout editor: the part name question with its selection dialog
// (five lists, select and deselect buttons, next free names) and its message-line prompt, the net
// name question with its selection dialog and prompt, the net pick, the library part pattern and
// circuit block name prompts and their name normalisation.
//
// Forms: a question shows its parameter dialog unless the window library refuses to clear the
// modal dialog (vis_dialclr fails while a queued answer of a User Language program waits); then
// the message-line prompt reads the answer. Without a queued answer the prompt shows the paged
// name list window (led_partlistwin, led_netlistwin) and reads again on "?" (next page), "<"
// (previous page) and "?text" (list from text on). The answer of the single character 0x03
// cancels.
//
// Names: at most LED_SEL_NAMELEN bytes; every name buffer of these functions holds
// LED_SEL_NAMELEN + 1 bytes, and every copy into one is bounded and terminated, whatever the
// length of the typed or queued answer. Names are matched against patterns ignoring ASCII case
// ("*" any run, "?" one byte, "#m-n#" a number range).
//
// Part flags: bit 0 of a netlist part's USED byte means placed, bit 1 selected for the group.
// The dialog's buttons change bit 1 at once; the changes stay after Cancel.
//
// Dialog numbers (keys of the remembered sizes): 1015 part selection, 1017 net selection. Both
// dialogs are resizable; a resize rebuilds them keeping the typed text.
#pragma once

#include <string>

constexpr int LED_SEL_NAMELEN = 40;    // bytes of a name without the terminator
constexpr int LED_SEL_FIELDLEN = 100;  // bytes of a net answer read before it is bounded
constexpr int LED_DLG_PARTSEL = 1015;  // part selection dialog
constexpr int LED_DLG_NETSEL = 1017;   // net selection dialog

// Choice filters of led_askpartname (nonzero also allows name patterns in the dialog).
enum { LED_PART_ANY = 0, LED_PART_SELECTED = 1, LED_PART_UNSELECTED = 2 };

// Result values of the part selection dialog's buttons and lists.
enum {
  LED_PSEL_PATSEL = 1,     // "Muster selektieren"
  LED_PSEL_PATDESEL = 2,   // "Muster deselektieren"
  LED_PSEL_ALLSEL = 3,     // "Alle selektieren"
  LED_PSEL_ALLDESEL = 4,   // "Alle deselektieren"
  LED_PSEL_NEXTFREE = 5,   // "Naechste freie Nummer zu Name"
  LED_PSEL_CONSTRUCT = 6,  // a constructive part taken from the third list
  LED_PSEL_GRPSEL = 7,     // "Gruppe selektieren"
  LED_PSEL_GRPDESEL = 8,   // "Gruppe deselektieren"
};

// led_askpartname: asks for a netlist part. name (in: default, out: chosen name); notfound (or
// null) receives a name that is not a netlist part; macname (or null) the macro of a chosen
// constructive or placed part; *index (or null) the part table index. With a loaded layout whose
// netlist has parts and netlist set: filter LED_PART_SELECTED without a selected part shows the
// error box "Keine selektierten Bauteile vorhanden!", LED_PART_UNSELECTED with every part
// selected "Keine unselektierten Bauteile vorhanden!" (both -1); then led_partseldialog, or
// led_askpartprompt when the dialog cannot be used. Otherwise the placed part name dialog
// (led_askpartnamedlg), or the message line "Bauteilname (%s) ? " / "%Bauteilname ? " (a default
// of "#" starts empty): empty gives 0 and an empty name, an answer that is no name "Ungueltiger
// Name '%s'!" and -1. Results: 0 chosen, 1 a name not in the netlist copied into notfound, -1
// cancelled or failed.
int led_askpartname(char *name, char *notfound, char *macname, int *index, int preset, int filter,
                    int netlist);

// led_partseldialog: the part selection dialog 1015 (title "!Bauteilname(nsmuster)" with
// patterns, else "!%Bauteilname :"). With preset the field starts with the first part that is
// selected and not placed. Lists: selected unplaced, selected placed, constructive parts (placed
// references not in the netlist), unselected unplaced, unselected placed. OK with a pattern
// (without notfound) selects the matching parts, or deselects the others when all are selected,
// and shows the dialog again; LED_PSEL_* buttons as named; LED_PSEL_NEXTFREE and
// LED_PSEL_CONSTRUCT end with the next free name of the field's prefix ("0" or "1" appended to a
// name that does not end in a digit). Results as led_askpartname.
int led_partseldialog(char *name, char *notfound, char *macname, int *index, int preset,
                      int filter);

// led_partrow: the row of netlist part k in a part list whose name column is width bytes wide:
// name, macro name ("" without one), "+" for alternative packages, value, and with "$blkname"
// the block type and reference ("-" when missing) as "type/reference".
std::string led_partrow(int k, int width);

// led_askpartprompt: the message-line form: "Bauteilname (%s) ? " with the current name,
// "Bauteilname(nsmuster) ? " (filter nonzero) or "%Bauteilname ? " (40 bytes), paged by the part
// list window of the filter's kind unless a queued answer waits. The cancel answer gives -1, an
// empty one 0 with an empty name; else as OK of the dialog. Closes the popup area afterwards and
// redraws the layout when it was overwritten.
int led_askpartprompt(char *name, char *notfound, int *index, int filter);

// led_partinfo: the action callback of the part selection dialog: writes led_partinfotext of the
// part in the dialog's name field (or of the first word of text) into the information line.
void led_partinfo(int slot, int action, int flag, int value, const char *text);
// led_partinfotext: "%s, Gehaeuse %s, Symbol %s, Seite %s, Wert %s" with the part's package,
// "$llname", "$pagename" and value ("-" where missing), ", Netz %s" for a part of one pin and
// ", Netze %s / %s" for one of two; "%s nicht in Netzliste" for a name not in the netlist.
std::string led_partinfotext(const char *name);

// Modes of led_asknet.
enum {
  LED_NETQ_ANY = 0,      // any net; "-" or "Keine Netzvorgabe" answers no net (1)
  LED_NETQ_SHOWN = 1,    // among nets with shown airlines (patterns allowed)
  LED_NETQ_HIDDEN = 2,   // among nets with hidden airlines (patterns allowed)
  LED_NETQ_NONONE = 3,   // any net, no "no net" answer
  LED_NETQ_PICK = 4,     // the net of picked elements
  LED_NETQ_PATTERN = 5,  // any net, patterns allowed
};

// led_asknet: asks for a net. name (or null) receives the chosen name or, for result 2, the text
// entered; *net (in: a net table index to start with, or -1; out: the chosen net's index). Mode
// LED_NETQ_PICK prompts "Netzelemente selektieren (Schleife)!" and picks (led_picknet). Modes 1
// and 2 need a net of their kind ("Keine sichtbaren Netze vorhanden!", "Keine unsichtbaren Netze
// vorhanden!"). Then led_netseldialog (the modal item list set aside and restored), or the
// message line "Netzname oder Namensmuster ? " (with name) / "%Netzname ? ". A net chosen in
// modes 0 and 3 or picked is remembered (led_st().remembernet): the default of the next mode-0
// dialog; "-" and "Keine Netzvorgabe" forget it. Results: 0 chosen, 1 no net, 2 a text that is
// not a net copied into name, 3 picked, -1 cancelled or failed.
int led_asknet(char *name, int *net, int mode);

// led_netseldialog: the net selection dialog 1017 for modes 0, 1, 2, 3 and 5: name field, "Keine
// Netzvorgabe" (mode 0), "Netzpick", the net list (modes 1 and 2: shown and hidden nets in two
// lists, the second led_st().netlistwidth columns wide, with "Laden" and "Speichern", which run the
// User Language commands "conutil:s0:s10" and "conutil:s0:s11" and give 0). Results as
// led_asknet.
int led_netseldialog(char *name, int *net, int mode);

// The look of the net selection dialog: lyt's by default; another program passes its own.
struct LedNetDlgLook {
  int pickbutton = 1;               // "Netzpick" (result 2)
  int loadsave = 1;                 // modes 1 and 2: "Laden" (3) and "Speichern" (4)
  int endbutton = 0;                // modes 1, 2, 5: "Beenden" a button of result 1, no Cancel
  const char *askname = nullptr;    // prompt and title of modes 0 and 3 (null: "%Netzname ? ")
  const char *hiddenrow = nullptr;  // mode 0 row of a hidden net (null: "%s (Unroutes unsichtbar)")
  double listwidth = 0;             // second list width in columns (0: led_st().netlistwidth)
  int listcols = -1;                // second list in columns (-1: led_st().netlistcols)
};
constexpr int LED_NETDLG_NOMEM = -101;  // led_netdialogrun: an item could not be added
// led_netdialogrun: builds and runs the net selection dialog once in mode (0..3, 5) with look
// (layout above); field (LED_SEL_FIELDLEN + 1 bytes) starts the name field and receives its text.
// The dialog's result: 0 OK, 1 "Keine Netzvorgabe" or the end button, 2 "Netzpick", 3 "Laden",
// 4 "Speichern", -2 resized (build it again), -1 cancelled or no dialog possible (a queued
// answer waits), LED_NETDLG_NOMEM (nothing shown).
int led_netdialogrun(char *field, int mode, const LedNetDlgLook &look);
// led_netanswer: reads a net answer of at most max bytes into answer (max + 1 bytes) with the
// prompt on the message line, paging the net list window of kind (0 all, 1 shown, 2 hidden
// nets) meanwhile unless a queued answer waits. 0, or -1 when the list could not be shown.
int led_netanswer(const char *prompt, char *answer, int max, int kind);

// led_asklibpattern: "Bibliotheksteilname(nsmuster) ? " (40 bytes) into buf (41 bytes): an empty
// or cancel answer stays as it is (0); else led_namefirstword of it, 0, or "Ungueltiger Name!"
// and -1 when nothing remains.
int led_asklibpattern(char *buf);
// led_askblockname: the same with "Schaltungsblockreferenz ? " (flag 1) or "Schaltungsblockname
// ? " (flag 0).
int led_askblockname(char *buf, int flag);
// led_namefirstword: reduces text in place to its first blank-separated word (leading spaces
// skipped, only the space character separates) in lower case; a control character anywhere
// empties it.
void led_namefirstword(char *text);
