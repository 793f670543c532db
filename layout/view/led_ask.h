// Value prompts of the layout editor: lengths, angles, real numbers, integers, drill classes,
// single letters and the wait for the space bar.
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

// led_askdist: asks for a length (value in/out, internal units). format is filled with the
// value in mm (a real, or with LED_ASK_STR its 5-decimal text). Result 1 for "@" or
// "r" / "Ecken abrunden" as the flags allow (value unchanged then).
int led_askdist(double *value, const char *format, int flags);
// led_askangle: asks for an angle (radians in/out) with the prompt.
int led_askangle(double *angle, const char *prompt);
// led_askreal: asks for a real number (in/out); format is filled with the value. A result of
// magnitude at most 1e-20 is refused as invalid.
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
