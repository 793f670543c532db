// Vector font element (class 400): the format every font reader and writer of the suite shares.
//
// Element of class 400 named with the font name (1 to 40 bytes, lower case when glyphin wrote
// it); content as integer tokens of the element stream:
//   int N                          code count: highest code defined + 1, 1..256
//   per code c = 0 .. N-1:
//     int k                        point count of character c, 0..32
//     k times: int x, int y        the points of its polylines, one polyline after another
// The last point of every polyline stores its x as the bitwise complement ~x = -(x + 1) (a
// negative number); every other x is the plain coordinate. Coordinates are glyph grid units
// (a cell is 32 wide, y 0..47 with 47 at the top); the layout's font loader keeps them in 7 bits,
// so a font for the layout holds only coordinates 0..127.
#pragma once

#include "ddb.h"

inline constexpr int GLI_CLASS_FONT = 400;
inline constexpr int GLI_MAXCODES = 256;  // codes 0..255
inline constexpr int GLI_MAXPOINTS = 32;  // points of one character, all its polylines together
inline constexpr int GLI_MAXCOORD = 127;  // largest coordinate the font loader holds

// A font as its element stores it: x values with the polyline-end complement.
struct GliFont {
  int count;                           // N, 1..256
  int points[GLI_MAXCODES];            // k per code (codes from N on: 0)
  int x[GLI_MAXCODES][GLI_MAXPOINTS];  // stored x (negative: last point of a polyline)
  int y[GLI_MAXCODES][GLI_MAXPOINTS];
};

// gli_fontread: reads the content of the font element open for reading on h into font.
// 0, or -1 with the database error: 6 for a code count outside 1..256 or a point count outside
// 0..32, the token reader's error otherwise. Reads nothing beyond the last point.
int gli_fontread(DdbHandle h, GliFont *font);

// gli_fontwrite: writes font as the content of the element open for writing on h. 0 or -1 with
// the database error.
int gli_fontwrite(DdbHandle h, const GliFont *font);
