// The window library's share of the User Language integer parameters: the numbers whose
// values live in the library's state. An editor's parameter table (vux_getintpar /
// vux_setintpar) hands these numbers here.
//
//   no.  value                                               write
//   11   command-history recording off (vis_cmdhist)          boolean (stores 0 or 1)
//   12   input option bits (vis_cmdloop.inputopts)            0..15
//   26   menu input display option (vis_cmdloop.keyrecord)    any int
//   37   fatal-box mode of database errors (vis_fatalbox)     boolean
//   52   default button of the next question box              any int (boxes reset it to -1)
#pragma once

// vis_getintpar: 0 and the value, or -1 for a number that is not the library's.
int vis_getintpar(int number, int *value);
// vis_setintpar: 0, or -1 for a number that is not the library's or a value out of range (the
// parameter keeps its value).
int vis_setintpar(int number, int value);
