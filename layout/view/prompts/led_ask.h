// Value prompts of the layout editor: lengths, angles, real numbers, integers, drill classes,
// single letters, texts, the wait for the space bar and the small popup choices
// (led_ask.cpp); the placement matrix and grid dialogs, the grid popups, the element kind of a
// group selection, the trace width, the go-on question and small numbers (led_ask2.cpp).
//
// Forms: a routine uses its text form (answer typed on the message line or taken from a text
// interaction queued by a User Language program) when the window library refuses to clear the
// modal dialog (vis_dialclr fails while a queued answer waits) or the caller forces it; else it
// shows a parameter dialog. A text answer consisting of the single character 0x03 is the cancel
// answer everywhere.
//
// Units: lengths are internal units of 1/960 inch (37.795275590551185 per millimetre); the
// text forms read typed lengths in the editor's coordinate display unit (led_st().unit: 0 mm,
// 1 inch); angles are radians in [0, 2 pi).
//
// Numeric text: the answer is normalised as a name input (first blank-separated word, lower
// case); then one leading "-" where allowed, the rest digits (at least one) with at most one
// decimal point, "," counting as ".". Anything else shows "Ungueltiger numerischer Wert!".
//
// Results: 0 answered, -1 cancelled or invalid (the value stays unchanged), unless stated.
#pragma once

// Flags of led_askdist.
constexpr int LED_ASK_NEG = 1;    // negative lengths allowed
constexpr int LED_ASK_TEXT = 2;   // text form forced; the answer "@" gives 1
constexpr int LED_ASK_STR = 4;    // the prompt format takes the value as a string ("%s")
constexpr int LED_ASK_ROUND = 8;  // the answer "r" / button "Ecken abrunden" gives 1

// Length of a text answer read by the number prompts (bytes without the terminator).
constexpr int LED_ASK_NUMLEN = 10;
// Capacity of led_asktext's text (bytes without the terminator).
constexpr int LED_ASK_TEXTLEN = 200;

// led_parsenum: the numeric text rules on answer (at most 200 bytes are looked at): 0 and
// *value when it is a number (negative only with allowneg), -1 otherwise (no message).
int led_parsenum(const char *answer, int allowneg, double *value);

// Results of led_parsedist.
enum { LED_PD_VALUE = 0, LED_PD_SPECIAL = 1, LED_PD_EMPTY = -1, LED_PD_BAD = -2 };
// led_parsedist: a typed length answer with the flags of led_askdist and the input unit (inch
// 1, mm 0): LED_PD_VALUE with *value in internal units; LED_PD_SPECIAL for "@" (flag
// LED_ASK_TEXT) or "r" (flag LED_ASK_ROUND); LED_PD_EMPTY for an empty or cancel answer;
// LED_PD_BAD for anything else. A trailing "mm" selects mm under inch input, a trailing double
// quote inch under mm input.
int led_parsedist(const char *answer, int flags, int inch, double *value);
// led_parseangle: a typed angle answer: 0 and *angle in [0, 2 pi) radians (degrees, or radians
// with a trailing "r"), -1 for an empty or cancel answer, -2 for an invalid one.
int led_parseangle(const char *answer, double *angle);

// Dialog keys of the prompts are the program's (LedProfile: dlglength, dlgangle, dlgreal,
// dlggrid).
// led_askdist: asks for a length (value in/out, internal units). format is filled with the
// value in mm (a real, or with LED_ASK_STR its 5-decimal text). Result 1 for "@" or
// "r" / "Ecken abrunden" as the flags allow (value unchanged then).
int led_askdist(double *value, const char *format, int flags);
// led_askangle: asks for an angle (radians in/out) with the prompt.
int led_askangle(double *angle, const char *prompt);
// led_parsereal: a typed real answer: 0 and *value when it is a number whose magnitude exceeds
// min; -1 for an empty or cancel answer; -2 for anything else (value unchanged).
int led_parsereal(const char *answer, double min, double *value);
// led_askreal: asks for a real number (in/out); format is filled with the value. A result whose
// magnitude is at most the program's minimum (LedProfile realmin: 1e-20 in the layout editor)
// is refused as invalid.
int led_askreal(double *value, const char *format);

// led_waitspace: shows "Weiter mit <Leertaste>." and reads keys until a space is typed or the
// key read gives nothing (cancelled); then clears the message line.
void led_waitspace();
// led_askletter: reads one character with the prompt; the index of the (lower-cased) character
// in letters, -2 for the cancel answer, -1 for an empty answer; another character asks again.
int led_askletter(const char *prompt, const char *letters);
// led_askdrillclass: asks for a drill class (in/out): "-" 0, "A".."Z" (either case) 1..26.
// An empty or cancel answer gives -1; anything else shows "Ungueltige
// Bohrungsklassenbezeichnung '%s'!" and gives -1.
int led_askdrillclass(int *drillclass);
// led_drillletter: the letter of a drill class: '-' for 0, 'A'..'Z' for 1..26, '?' else.
char led_drillletter(int drillclass);

// led_parseint: the value of a text of at most 4 decimal digits ("" gives 0); -1 for a longer
// text or one with another character.
int led_parseint(const char *text);
// led_angletext: "Winkel 0 Grad." .. "Winkel 270 Grad." for 0..3 quarter turns; null else.
const char *led_angletext(int quarters);

// led_askpopup: the answer of popup menu (entry def preselected, -1 none) through
// led_menuinput; shown again while it answers LED_MENU_AGAIN when again is set.
int led_askpopup(int menu, int def, int again);

// Popup choices. Each reads its popup with led_menuinput (entry numbers below, in the order
// of the popup's entries); a cancelled menu or another entry gives -1, and the answer
// LED_MENU_AGAIN shows the popup again where noted. The popups are defined at start-up.
//   115 select mode: 0 select (1), 1 deselect (0); 168 the same and 2 toggle (2); again
//   127 trace or net: 0 trace (0), 1 net (1); again
//   119 standard width: 0 narrow (0), 1 wide (1)
//   132 text mirror mode: 0..4 modes 0, 1, 2, 17, 18, the current mode preselected; again
//   184 pin mode: 0 pin nets (0), 1 single pins (1); again
//   131 class: 0..5 classes 100, 101, 102, 103, 200, 501; again
//   130 element class: see led_askelemclass; again
int led_askselmode(int *mode, int toggle);
int led_asktracenet(int *choice);
int led_askstdwidth(int *choice);
int led_asktextmirror(int *mode);
int led_askpinmode(int *choice);
// led_askclass: the class code (100 layout, 101 part, 102 padstack, 103 pad, 200 netlist, 501
// colour table) or -1.
int led_askclass();
// led_askclassin: the same over popup menu (its entries as 131's).
int led_askclassin(int menu);
// Source modes of led_askelemclass.
enum {
  LED_SRC_ASK = 0,         // the name is asked
  LED_SRC_PROJECT = 1,     // from the project file
  LED_SRC_DEFAULT = 2,     // the default layout
  LED_SRC_PRJDEFAULT = 3,  // the project's default layout
  LED_SRC_NEWEST = 4,      // the newest element of the file
  LED_SRC_PRJNEWEST = 5,   // the newest layout of the project file
};
// led_askelemclass: the class code 100..103 or -1; *mode (when not null) the source mode.
// Entries of popup 130: 0..3 layout, part, padstack, pad (ask); 4 default layout; 5 project
// default layout; 6..9 the four classes from the project; 10 newest project layout; 11..14 the
// newest element of the four classes; 15 cancel.
int led_askelemclass(int *mode);
// led_askelemclassin: the same over popup menu (its entries as 130's).
int led_askelemclassin(int menu, int *mode);

// led_defineaskmenus: defines the popups read by the routines here (115, 168, 127, 119, 132,
// 184, 131, 130, 104, 140, 113, 114, 182) with their entry texts from the message table, inside
// the start-up menu definition phase (vis_menudefbegin). 0, or -1 when a menu or an entry could
// not be added.
int led_defineaskmenus();

// led_asktext: asks "Text ? " with text (size bytes, at most LED_ASK_TEXTLEN of them used) as
// default. An empty or cancel answer gives -1 (text unchanged). The answer "#" lets the user
// pick two points (the first with the crosshair from the element origin, the second with a line
// band from the first); text becomes their distance, "%5.1f" and a double quote in inch
// display, else "%5.1fmm" (-1 when a pick is cancelled). Otherwise text takes the answer; 0.
int led_asktext(char *text, int size = LED_ASK_TEXTLEN + 1);
// led_askangleend: "Winkelendpunkt platzieren!" and a point input with a line band from
// (sx, sy) held to the direction angle (radians); the view popup and key programs run meanwhile
// and the input goes on. 0 with the point in *x, *y; -1 when cancelled. The published input
// state and the band direction are back at their idle values afterwards.
int led_askangleend(double *x, double *y, double sx, double sy, double angle);

// led_askmatrix: the placement matrix dialog (1023 "Platzierungsmatrix :"): counts nx, ny
// (non-negative) and, when given, the steps stepx, stepy (lengths of at least 1e-20). "Y=X OK"
// copies the x step into the y step and ends as OK; a unit change shows the dialog again with
// the values typed so far. 0 with every value written; -1 when cancelled (nothing written) or
// when no dialog can be shown (queued answers: this question has no text form).
int led_askmatrix(double *stepx, double *stepy, int *nx, int *ny);
// led_askgriddlg: the grid dialog (key LedProfile dlggrid, title given) with the x and y grid
// (lengths, negative allowed; either may be null and is then not shown). "Y=X OK" takes the x value
// for both. 0 with the values written; -1 as for led_askmatrix.
int led_askgriddlg(const char *title, double *gridx, double *gridy);

// Grid popups: 104 inch grids, 140 millimetre grids (LedProfile menugridinch, menugridmm); 1..11
// the standard grids, 0 "Keine &Aenderung", 12 switch to the other popup, 13 "Anderes &Grid", 14
// "&Kein Grid".
enum {
  LED_GRID_NOCHANGE = 0,
  LED_GRID_SWITCH = 12,
  LED_GRID_OTHER = 13,
  LED_GRID_NONE = 14,
};
// led_gridpreset: the popup (*menu: 104 or 140) and entry that a grid of x by y preselects:
// x and y differing by more than 0.01 "Anderes &Grid" of 104; x within 0.01 of 0 "&Kein Grid"
// of 104; else the first millimetre grid within 0.01 of x, then the first inch grid, else
// "Anderes &Grid" of 104.
int led_gridpreset(double x, double y, int *menu);
// led_gridvalue: the grid of entry 1..11 of popup menu (104 or 140) in internal units; -1 for
// another entry or menu.
double led_gridvalue(int menu, int entry);
// led_askgrid: the grid popups (starting with the one that holds the current grid); a standard
// grid sets both values, "&Kein Grid" both to 0, "Anderes &Grid" asks with led_askgriddlg or,
// when no dialog can be shown, with the two length prompts "X-Richtung Raster (mm/\") ? " and
// "Y-Richtung Raster (mm/\") ? " (either cancelled: -1, values unchanged). 0 chosen; -1 for
// "Keine &Aenderung" or a cancelled popup.
int led_askgrid(const char *title, double *gridx, double *gridy);

// led_askelemkind: the element kind of a group selection from popup 113 (popup113 nonzero) or
// 114: *kind an item type (6 parts, 17 traces, 16 areas, 18 texts, 19 drill holes) or -1 for
// every kind; *scope 0 everything, 1 only visible (popup 114: whole trace runs), 2 only
// invisible, or the group selection scope setting. Parts and traces only on a layout or a part,
// drill holes only on a padstack: otherwise the refusal message and -1. 0 chosen, -1 cancelled
// or refused (outputs unchanged).
int led_askelemkind(int *kind, int *scope, int popup113);
// led_askgroupscope: popup 182 ("&Alles" 0, "&Nur sichtbar" 1, the current one preselected)
// sets the group selection scope. 0, or -1 when cancelled.
int led_askgroupscope();
// led_asktracewidth: "Leiterbreite (%smm) ? " (led_askdist with LED_ASK_STR) from *width; a
// cancelled question or a width of 0.01 units or less gives -1 (no message, width unchanged).
int led_asktracewidth(double *width);
// led_askcontinue: "Weiter mit <Return>, Abbruch mit <A>." (led_askletter with "a"): 0 for
// "a", 1 for an empty or cancel answer (other letters ask again).
int led_askcontinue();
// led_parsesmallnum: a small number answer: normalised as a name input, at most 4 digits, not
// above 999: the value; -1 for an empty or cancel answer; -2 for anything else (also an answer
// that normalises to nothing).
int led_parsesmallnum(const char *answer);
// led_asknumber: asks with the prompt (empty default, 5 characters) for a number 0..999. 0 and
// *value; -1 for an empty or cancel answer; "Ungueltiger numerischer Wert!" and -1 otherwise.
int led_asknumber(int *value, const char *prompt);
