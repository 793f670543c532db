// The window library's share of the User Language editor parameters: the numbers whose values
// live in the library's state. An editor's parameter functions (vux_getintpar, vux_setintpar,
// vux_getdblpar, ...) hand these numbers here after their own table.
//
// Integer parameters:
//   no.  value                                               write
//   4    display state of the work area (vis_view.state)     0..2 (vis_setviewstate)
//   6    list-view mode of the file dialogs                  any int
//   7    sort and date options of the element selection     any int
//   8    layout option of the element selection             any int
//   11   command-history recording off (vis_cmdhist)         boolean (stores 0 or 1)
//   12   input option bits (vis_cmdloop.inputopts)           0..15
//   16   dialog whose stored position double 8 reports      any int (-1 none)
//   26   menu input display option (vis_cmdloop.keyrecord)   any int
//   36   preview in the element selection ("Vorschau")       boolean
//   37   fatal-box mode of database errors (vis_fatalbox)    boolean
//   41   feature bit set (vis_capabilities)                  read only
//   42   progress shown in the progress window               boolean
//   43   cancel request of the progress window; reading      boolean
//        first handles the pending window messages
//   52   default button of the next question box             any int (boxes reset it to -1)
// Double parameters (dialog character units unless stated):
//   0, 1   default dialog width and height                   vis_setdialwidth / height
//   8, 9   stored position of the dialog named by int 16     ignored; reading 8 resets 16 to -1
//   11     split factor of the element selection (0.75)      0.05..0.95 stores 1 - v, else 0.75
//   12, 13 width and height of a dialog character unit       ignored
// String parameters:
//   4      (write only) text shown beside the pointer, at most 260 bytes
//   10     clipboard text
//   20, 21 labels of the library scopes ("lokal", "global"), at most 200 bytes
#pragma once
#include <string>

// vis_getintpar: 0 and the value, or -1 for a number that is not the library's.
int vis_getintpar(int number, int *value);
// vis_setintpar: 0, or -1 for a number that is not the library's, a read-only one or a value out
// of range (the parameter keeps its value).
int vis_setintpar(int number, int value);
// vis_ulparowns: 1 when the number is one of the library's (kind 0 int, 1 double, 2 string).
int vis_ulparowns(int kind, int number);
// vis_getdblpar, vis_setdblpar: as the integer forms for the double parameters.
int vis_getdblpar(int number, double *value);
int vis_setdblpar(int number, double value);
// vis_getstrpar: 0 with the text, -1 for a number that is not the library's or not readable.
int vis_getstrpar(int number, std::string *value);
// vis_setstrpar: 0, or -1 (not the library's, read only, or the library refused the text).
int vis_setstrpar(int number, const char *text);
