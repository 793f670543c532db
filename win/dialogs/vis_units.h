// Values of the numeric dialog fields: display in the dialog's length unit or in degrees,
// conversion of typed text (unit suffixes, "=" to evaluate, live range refusal) and the read-back
// with its range checks. Pure functions of the field's values and the text; the dialog procedure
// reads the control's text, shows the text or error box these functions produce and selects the
// reported part of the text.
//
// Units: a length field keeps its values in the program's length units; the dialog's unit scale
// is program units per millimetre (37.795275590551185 for units of 1/960 inch) and the unit code
// chooses the unit shown: 1 inch (25.4 mm), 2 mil (0.0254 mm), 3 micrometre (0.001 mm), any
// other code millimetres. An angle field keeps radians in 0 .. 2 pi and shows degrees.
//
// A value that is not a finite number (log(0), an overflow) is never stored: it is refused with
// the range message of the limit it lies beyond (not-a-number counts as below the minimum),
// whether or not the field checks its limits. The same holds for an integer field whose value
// does not fit an int.
#pragma once

// Option bits of a numeric field (the dialog item's flag word).
inline constexpr unsigned VIS_DF_LENGTH = 0x20;     // real: a length in the dialog's length unit
inline constexpr unsigned VIS_DF_ANGLE = 0x40;      // real: an angle in radians, shown in degrees
inline constexpr unsigned VIS_DF_CHECKMIN = 0x80;   // the minimum is checked at read-back
inline constexpr unsigned VIS_DF_CHECKMAX = 0x100;  // the maximum is checked at read-back
inline constexpr unsigned VIS_DF_LIVEMIN =
    0x200;  // a typed value below the minimum is replaced at once
inline constexpr unsigned VIS_DF_LIVEMAX =
    0x400;  // a typed value above the maximum is replaced at once
inline constexpr unsigned VIS_DF_UNSET =
    0x800;  // text field: the text "\001" shows as "!nicht_gesetzt!"

// The values of an integer or real field of a dialog item.
struct VisNumField {
  int real;                 // 1 real field (rval, rmin, rmax), 0 integer field (ival, aux, action)
  unsigned flags;           // VIS_DF_* bits
  int aux;                  // integer field: minimum
  int action;               // integer field: maximum; real field: decimals shown
  int ival;                 // integer field: value
  double rmin, rmax, rval;  // real field: limits and value (program units, radians)
};

// What a conversion asks the dialog to show: an error box text and the part of the field's text
// to select (sellen -1: the whole text).
struct VisFieldReport {
  char message[320];  // empty when there is nothing to report
  int selstart, sellen;
};

// Results of vis_fieldtype.
enum {
  VIS_TYPE_KEEP = 0,     // the text stays as it is
  VIS_TYPE_TEXT = 1,     // show the new text with the caret at its end
  VIS_TYPE_ERROR = 2,    // error box; show the new text (without its suffix), select as reported
  VIS_TYPE_SKIPERR = 3,  // as VIS_TYPE_ERROR after "=" or focus loss: the field becomes the
                         // skipped field and, on focus loss, gets the focus back
};

enum { VIS_FIELDTEXT = 81 };  // capacity of a field text: 80 bytes and the terminating zero

// vis_unitfactor: millimetres per unit of a unit code (1 inch 25.4, 2 mil 0.0254,
// 3 micrometre 0.001, others 1).
double vis_unitfactor(int unitcode);

// vis_fieldtext: the text a field shows for its value: an integer field "%d", a real field its
// value in the display unit with `action` decimals (vis_numstring). out: VIS_FIELDTEXT bytes.
void vis_fieldtext(char *out, const VisNumField *f, int unitcode, double scale);

// vis_evalfield: evaluates a field's text: 0 and *value when it is one complete expression
// (the value may be non-finite); -1 with the 0-based position of the offending token's first
// byte and its text (at most 200 bytes; "Termende" when the text ended too early) otherwise.
// token: 201 bytes.
int vis_evalfield(const char *text, int *pos, char *token, double *value);

// vis_fieldread: reads a confirmed field text back into f. Every "," is read as "."; an empty
// text leaves an integer field unchanged and is an error ("Termende") for a real field. 0 when
// the value was stored; -1 with the expression message (offending token selected) or the range
// message (whole text selected) in *rep and f unchanged. A real field whose text is still the
// one shown for its value keeps the value exactly (not its rounding to the shown decimals).
int vis_fieldread(VisNumField *f, const char *text, int unitcode, double scale,
                  VisFieldReport *rep);

// vis_fieldtype: conversion while the user types (focuslost 0) or when the field loses the
// focus (1): a length ending in a double quote under unit code 0 is inches, a length ending in
// "m" under another unit code millimetres, an angle ending in "r" or "R" radians, each shown at
// once in the field's unit; a text ending in "=" (any text on focus loss) is evaluated and shown;
// with VIS_DF_LIVEMIN / VIS_DF_LIVEMAX a value beyond the limit shows the stored value again.
// The caller handles the skipped field (a field whose error was just reported) before calling.
// Returns a VIS_TYPE_* code; newtext (VIS_FIELDTEXT bytes) holds the text to show.
int vis_fieldtype(const VisNumField *f, const char *text, int unitcode, double scale, int focuslost,
                  char *newtext, VisFieldReport *rep);

// vis_unsetshow: the text a VIS_DF_UNSET text field shows: "!nicht_gesetzt!" for the one-byte
// text "\001", else the text itself.
const char *vis_unsetshow(const char *text);
// vis_unsetread: the text read back from a VIS_DF_UNSET field: "\001" for exactly
// "!nicht_gesetzt!", else the text itself.
const char *vis_unsetread(const char *text);
