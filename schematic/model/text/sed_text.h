// Schematic data model: texts: the counted characters, boxes, the boundary tests, plan variables
// and the vectoriser. The text driver of the object walk (sed_walktext, sed_walk.h) resolves
// what a text shows.
//
// Mode byte of a text:
//   0x01 comment text                        0x10 always upright (angle taken as 0)
//   0x02 frame, margin 6 glyph units         0x20 centred along the text direction
//   0x04 frame, margin 12 glyph units        0x40 centred across the text direction
//   0x08 the frame open on the side of the   0x80 right-aligned (without 0x20)
//        reference point
// Glyph units: one is 2 |size| internal units; a character cell is 32 wide, so n counted
// characters are 64 |size| n long; the cell height is 47 for glyphs and bars, 48 for boxes and
// vertical centring.
//
// Counted characters: a leading "?" followed by a non-blank is not counted, nor a "/" after it
// that a non-blank follows; without "?", a leading "/" is not counted unless a blank follows it
// (it asks for a bar over the whole text; the vectoriser skips a "/" before a blank all the same,
// so stored drawings keep their look). "\/" (a bar over the next character), "\(" and, after it,
// "\)" (a bar from the one to the other) are not counted; every other byte counts 1.
//
// Plan variables (a plan's texts that begin with "$"): "$plt" + name shows the variable's value,
// "$Plt" + name the same upper-cased (an unknown name leaves the text): time, datede, date2de,
// dateus, date2us (now), the same after "s" (the element's date in its file), "p" (the newest
// layout netlist) and "c" (the newest assignment list); pname, cname (their names); fname,
// fdname, fbname, fsname, fbsname (the design file name, its directory, without extension,
// without directory, without both); ename; pagecnt (plans of the design); ecomment;
// "ecomment:" + plan (that plan's sheet title); vuxversion, vuxbuild; pagespec (the name the
// element was loaded or created under). "$?s:" + predicate shows the predicate's string value of
// the figure's rules, else the element's; "$llname" the current symbol macro's name, upper-cased.
#pragma once

#include "sed_types.h"

// sed_textlen: the counted characters of a text.
int sed_textlen(const char *text);
// sed_textbox: the element box of a text at (x, y) with angle and mirror (mode bits, |size|,
// counted characters: length l = 64 |size| n, height 96 |size|, frame margin m): along the text
// -m..l+m (0x20: -l/2-m..l/2+m; 0x80: -l-m..m), across -m..96 |size|+m (0x40: -m-48 |size|..
// m+48 |size|); a width that is not negative widens it by half on every side. 0, or -1 when the
// transform stack is full.
int sed_textbox(double x, double y, double angle, int mirror, int mode, double size, double width,
                const char *text, double *minx, double *miny, double *maxx, double *maxy);
// sed_textinbound: 1 when the text's box lies within the element boundary (inclusive), else 0.
int sed_textinbound(double x, double y, double angle, int mirror, int mode, double size,
                    double width, const char *text);
// sed_placeinbounds: 1 when the stored box of the macro object placed so lies within the element
// boundary, else 0 (also for an object that is no macro).
int sed_placeinbounds(double x, double y, double angle, int mirror, int macro);
// sed_textvar: the plan variable expansion of a shown text into out (201 bytes): "$plt" and
// "$Plt" variables, "$?s:" with the figure's rule object rule (-1 none), "$llname". 1 when
// expanded, else 0 (out untouched).
int sed_textvar(const char *text, int rule, char *out);

// Stroke callback of the vectoriser: (x1, y1, x2, y2) in internal units; non-zero stops it.
typedef int (*SedStrokeFn)(double x1, double y1, double x2, double y2);
// sed_vectext: the strokes of a text with the loaded font (ldm_loadfont): prefixes "?" and "/"
// skipped (the "/" asking for a bar over the whole text), a mirrored text hung below its line
// (47 glyph units), a text at a half turn or with a negative cosine drawn from its other end,
// each character in its cell (a code outside the font leaves it empty), the bars of "\/", "\("
// and "\)" at height 47, the frames of modes 0x02 and 0x04 (bottom, right, top, left; 0x08 leaves
// out the left edge, the right one for a text drawn from its other end). 0, or -1 when the
// callback answered non-zero.
int sed_vectext(double x, double y, double angle, int mirror, double size, int mode,
                const char *text, SedStrokeFn stroke);
