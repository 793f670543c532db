// Test support of the schematic data model: the fixture description, a text naming the elements
// of a design file record by record, turned into the fixture builder's elements (sch_fixture.h),
// which schfix::write stores through the design database layer. The text is outside data: every
// word is checked, nothing it holds sizes an allocation beyond its own length.
//
// One statement a line; "#" starts a comment up to the end of the line (outside quotes); words
// are separated by blanks, a word in double quotes may hold blanks ("\"" and "\\" escaped).
// Coordinates are connection units (placements and boxes stored as internal units), angles
// degrees, at most 1e6 in size; names hold 1 to 40 bytes, texts at most 200.
//
// Top level:
//   plan|symbol|marker|label NAME   begins an element of class 800|801|802|803, up to "end"
//   font NAME                       a font (class 400) of two glyphs
//   comment PLAN TEXT               the plan's comment (class 8992)
// Inside an element, in the order written (the header and an empty rule record come first when
// not given as the first statements; connection lines follow the other records, one line record
// for each row or column of wires, its segments in order):
//   header X1 Y1 X2 Y2 [OX OY]      the element's box and origin
//   rules [NAME...] [SUBJECT:PREDICATE=INT...]
//                                   the element's rule names and inline integer assignments
//   font NAME                       the plan's font
//   block NAME KIND                 the plan's block record
//   mode M                          macro mode (0 plain, 1 virtual, 2 label or tag)
//   pattern TEXT                    name pattern of new placements
//   pin NAME X Y [ANGLE [MARKER [TAGTYPE]]]
//                                   a named placement of marker MARKER (default "pin"); a tag
//                                   pin with TAGTYPE 1..6
//   part NAME SYMBOL X Y [ANGLE [MIRROR]]
//   label NAME LABEL X Y [ANGLE [MIRROR]]
//                                   a named placement of a symbol or label
//   place CLASS MACRO X Y [ANGLE [MIRROR]]
//                                   a placement without name
//   markerref ROLE MARKER           a marker reference
//   text TEXT X Y [ANGLE [SIZE [MODE [MIRROR]]]]
//   textpos [NAME] X Y              the position of the plan's texts, of NAME's when given
//   poly TYPE X Y X Y...            a polygon of plain points (type 0 to 5)
//   contact X1 Y1 X2 Y2             the rectangular contact area of a marker (polygon type 4)
//   wire X1 Y1 X2 Y2                a connection segment, horizontal or vertical
//   bus X1 Y1 X2 Y2                 a bus segment, horizontal or vertical
//   group                           the group mark
#pragma once

#include <string>
#include <vector>

#include "sch_fixture.h"

// The elements the description text describes, in the order of the text. 0, or -1 with
// "LINE: message" in *err.
int sch_readfixdesc(const std::string &text, std::vector<schfix::Elem> *out, std::string *err);
