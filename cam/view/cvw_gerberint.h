// Private state of the Gerber reader (cvw_gerberread.cpp, cvw_gerberparam.cpp).
#pragma once

#include "cvw_input.h"
#include "geo_point.h"

// Reader state of the file being read (reset per file).
struct CvwGerberReader {
  CvwInput in;
  int dflag = 0, gflag = 0, cflag = 0, ijflag = 0;  // words seen in the block (cleared at "*")
  int dnum = 0;                                     // the last D word's number (modal)
  int curap = 10;                                   // the record that receives data
  int newpoly = 1;                                  // the next D01 starts a polyline
  double cx = 0, cy = 0;                            // current point (internal units)
  double px = 0, py = 0;                            // previous point
  double ii = 0, jj = 0;                            // arc offsets of the block
  int bdc = -1, bline = -1;  // the polyline being built: record and index (-1 none)
  // Arc mode of the file: the settings' arcmode for standard Gerber; a file that states its
  // format (%FS) starts in single-quadrant mode, the Gerber rules' default, until a G74 or G75
  // (which set the settings' arcmode too).
  int arcmode = 0;
  int arcstated = 0;  // a G74 or G75 was read
  int macrorest = 0;  // the rest of the parameter block holds the primitives of a stored macro
  int notes = 0;      // CvwNote bits of the file (cvw_notes.h)
  // Statements: blocks ended by "*" holding a word, parameter blocks closed by "%".
  CvwTally tally;
};

extern CvwGerberReader cvw_gb;

// cvw_gerberparam: one parameter block, the "%" being current; reads up to and past the closing
// "%". 0, or -1 after a reported failure.
int cvw_gerberparam();
// cvw_gerbermacro: the outline of a macro primitive from its evaluated modifiers (file units),
// scaled by unit (internal units per file unit); the number of points (0: no outline).
int cvw_gerbermacro(GeoPoint *shape, const double *values, int prim, double unit);
