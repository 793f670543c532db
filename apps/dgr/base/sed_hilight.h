// Net highlight of the loaded plan, remembered by name across loads of the same design file.
//
// A net item (SedNet row) belongs to net number n when it has a name entry and its first name
// entry carries number n. Each request is remembered in the model's named highlight list
// (sed_hlnetset: mark a the highlight value, mark b the colour) under a name that can be found
// again after another plan of the design file was loaded:
//   plain name          a global net name
//   "&", "?", "/&" ...  in a sub-block plan: a block-local name, remembered as the name, one
//                       blank and the block name (at most 40 bytes kept by the list)
//   "@..."              a generated name: remembered under the "$net" attribute value of the
//                       first placed symbol's pin on the net (nothing without one)
//   byte 3, parts       a path through buses: the net name, then the labels of the bus levels
//                       outwards, each part at most 40 bytes, at most five parts
// Not reentrant; process-global through the model.
#pragma once

// sed_nethighlight: colour 0 sets the highlight value h of net n (0 switches it off); colour c
// gives the net colour c, or removes it when the net already has colour c. Redraws what changed.
// 1 when a colour request removed the colour, else 0.
int sed_nethighlight(int n, int h, int c);
// sed_nethighlightname: applies a remembered name that is no plain global name (length counts
// the terminator; the byte at length - 1 ends the name; below 2 nothing). Remembers the name with
// (h, h) first. 0.
int sed_nethighlightname(const char *name, int length, int h);
// sed_hlrestore: applies every remembered entry to the loaded plan, in list order.
void sed_hlrestore();
// sed_framerefresh: the main window frame rebuilt and the view redrawn (after a display
// parameter changed).
void sed_framerefresh();
