// Element choosers of the layout editor: the part name dialog with the next free name of a
// prefix, the alternative package of a netlist part, the router control set and the attribute
// name and value question.
//
// Forms: like the value prompts (led_ask.h), a chooser uses its popup-menu or name-chooser form
// when the window library refuses to clear the modal dialog (vis_dialclr fails while a queued
// answer of a User Language program waits), else its parameter dialog. Dialog numbers (keys of
// the remembered dialog sizes): 1014 part name, 1016 alternative package, 1028 control set,
// 1030 attribute.
//
// Names are at most LED_CHOOSE_NAMELEN bytes (buffers of LED_CHOOSE_NAMELEN + 1), file names at
// most LED_CHOOSE_FILELEN bytes, attribute values at most LED_CHOOSE_VALUELEN bytes; every copy
// into a caller's buffer is bounded and terminated.
#pragma once

#include <string>
#include <vector>

constexpr int LED_CHOOSE_NAMELEN = 40;
constexpr int LED_CHOOSE_FILELEN = 200;
constexpr int LED_CHOOSE_VALUELEN = 200;

// Dialog numbers of the choosers.
constexpr int LED_DLG_PARTNAME = 1014;
constexpr int LED_DLG_ALTPACKAGE = 1016;
constexpr int LED_DLG_CTRLSET = 1028;
constexpr int LED_DLG_ATTR = 1030;

// Popup of the alternative packages and its page size.
constexpr int LED_MENU_ALTPACKAGE = 136;
constexpr int LED_ALTPAGE = 12;
// Entry numbers of the paging entries of that popup (package entries are 0..11).
enum { LED_ALT_PREV = 12, LED_ALT_NEXT = 13, LED_ALT_ABORT = 14 };

// led_nextfreename: the next free name after name: name normalised as a name input (first
// word, lower case), "0" appended when it is empty or does not end in a digit (and is shorter
// than LED_CHOOSE_NAMELEN bytes), then the command helper nextname applied until the result is
// neither a netlist part nor a placed part reference. 0 with *out; -1 when nextname fails,
// gives a name longer than LED_CHOOSE_NAMELEN bytes or keeps giving taken names beyond the
// number of parts and placed references (a helper that does not advance).
int led_nextfreename(const char *name, std::string *out);

// One placed part of the part name dialog's list: the part reference's name and the name of
// its package macro (empty when it has none).
struct LedPlacedPart {
  std::string name, package;
};
// led_placedparts: the placed part references at the head of the live item list (after the
// board outlines and via definitions, in name order).
std::vector<LedPlacedPart> led_placedparts();

// led_askpartnamedlg: the part name dialog (dialog 1014, "!Bauteilname", remembered size or at
// least 60 x 6.2 columns and rows). name (in/out, LED_CHOOSE_NAMELEN + 1 bytes) starts the
// field; package (LED_CHOOSE_NAMELEN + 1 bytes or null) receives the package of a chosen placed
// part. OK: the field as a name input; an empty one shows "Ungueltiger Name '%s'!". The button
// "Naechste freie Nummer zu Name": led_nextfreename of the field. A placed part chosen in the
// list (double click): its package copied out, then led_nextfreename of its name. A resized
// dialog is built again. 0 answered, -1 cancelled or failed (name unchanged then).
int led_askpartnamedlg(char *name, char *package);

// led_altpackages: the alternative package names of netlist part `part` (its plan names in
// order); empty for a part index outside the table.
std::vector<std::string> led_altpackages(int part);
// led_askaltpackage: the choice of an alternative package of netlist part `part`: *choice the
// index into led_altpackages(part). The current package (name of the part's package macro) is
// preselected. Popup form: popup 136 with up to 12 packages a page (entries 0..11), then
// "%&Vorherige" (LED_ALT_PREV, not on the first page), "%&Naechste" (LED_ALT_NEXT, when more
// follow) and "%&Abbruch" (LED_ALT_ABORT); LED_MENU_AGAIN shows the page again. Dialog form:
// dialog 1016 "Alternativbauform" of 49.2 x 3.2 with the drop-down "Bauformname :". 0 chosen;
// -1 cancelled, nothing chosen, no packages in the dialog, lack of memory or a bad part index.
int led_askaltpackage(int *choice, int part);

// led_ctrlsetfiles: the router parameter file (trkparam.dat, found through VUX_TRKLIB) into
// main and the same file in the alternative configuration directory into alt (empty when that
// directory is not set); both LED_CHOOSE_FILELEN + 1 bytes.
void led_ctrlsetfiles(char *main, char *alt);
// led_askctrlset: a router control set (class 302). file (out, LED_CHOOSE_FILELEN + 1 bytes)
// receives the file holding the set, name (in/out, LED_CHOOSE_NAMELEN + 1 bytes) the set.
// Queued answers: the element chooser vis_asksymname over the parameter file and the
// alternative one (a redraw follows when the text screen is shown). Dialog form: dialog 1028
// "!Steuerung/Strategieparameter Datensatz ? " (remembered size or at least 40 x 6.2): the name
// field; with a layout loaded the button "Aktuelles Layout" (the loaded element's name and
// design file); the sets of the parameter file, and with both set and an alternative
// configuration directory known, under the labels "lokal" and "global" (vis_lib), the sets of
// the alternative file, whose choice gives that file. OK takes the field as a name input (empty:
// "Ungueltiger Name '%s'!"). 0 chosen; -1 cancelled, invalid or after a database error message.
int led_askctrlset(char *file, char *name, int both);

// Object kinds of led_askattrval.
enum { LED_ATTR_PARTS = 0, LED_ATTR_PINS = 1, LED_ATTR_NETS = 2 };
// led_attrnames / led_attrvalues: the distinct attribute names present on the objects of kind
// (byte order), the distinct non-empty values of attribute `attr` on them (byte order).
std::vector<std::string> led_attrnames(int kind);
std::vector<std::string> led_attrvalues(int kind, const char *attr);
// led_askattrval: asks an attribute name ("Attributname ? ", 40 bytes, the one name present as
// default) from the names on the objects of kind, then a value ("Attributwert ? ", 200 bytes)
// from the values of that attribute, both through the name chooser vis_askname (dialog 1030;
// a queued answer is taken instead). name: LED_CHOOSE_NAMELEN + 1 bytes, value:
// LED_CHOOSE_VALUELEN + 1 bytes. 1 when both were answered, 0 when not, -1 after "Zu wenig
// Speicherplatz!" (or for a kind outside 0..2).
int led_askattrval(int kind, char *name, char *value);
