// Test fixture of the CAM view data library: a recording host, the start state, readers of small
// inline texts, dumps of the model for goldens, and a generator of random Gerber and Excellon
// data of the supported subset (used by the oracle tests, the fuzz seeds and the benchmark).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cvw_model.h"

namespace cvwfx {

// The messages shown since the last reset, "E:text" (error), "S:text" (status), "N:" (lack of
// memory, shown as its text), "D:<code>" (database error), "F:" (view fit), "R:" (redraw),
// "W:text" (a note: what a read assumed or left out).
std::vector<std::string> &log();
// The last error text, "" when none.
std::string lasterror();
// reset: recording host, built-in texts, settings and data to the start state (dispunits 0),
// modal Gerber state forgotten, empty log; ulint22 set when quiet.
void reset(int quiet = 0);

// gerber: reads text as a new Gerber dataset (line and flash layer given); the reader's result.
int gerber(const std::string &text, int linelayer = 1, int flashlayer = -1);
// drill: reads text as a new drill dataset (Excellon or Sieb & Meyer).
int drill(const std::string &text, int excellon = 1, int dclass = 0);

// Text dumps of the model: one line per polyline "D<n> L <count>: x,y[,t] ..." and per flash
// "D<n> F x,y" (coordinates with %.3f), per record definition "D<n> def type x y shape n"; per
// tool "T<n> d=<mm> holes: x,y/class ..." and its paths.
std::string dumpgerber();
std::string dumpdrill();

// writegerber: the writer's output of layer as text.
std::string writegerber(int layer);

// A polyline or flash of a draw list in internal units (generator and property tests).
struct Draw {
  int dcode;
  std::vector<GeoPoint> pts;  // one point: a flash
};
// Generated Gerber data: the text in the current settings' format and the geometry it draws.
struct GenGerber {
  std::string text;
  std::vector<Draw> draws;
};
// gengerber: random extended Gerber of count draws (lines, arcs, flashes, regions) with round,
// rectangular and oblong apertures, in format fmt (0..7) with arcs in arcmode (0, 1); the
// settings are left as the text declares them. roundlines: lines only with the round aperture
// (D10), the others only flashed.
GenGerber gengerber(std::mt19937 &rng, int count, int fmt, int arcmode, bool regions = true,
                    bool roundlines = false);
// genexcellon: random Excellon drill data of count holes over four tools, trailing zeros kept:
// metric in 0.01 mm, or (inch) in the 2.4 inch format that the inch settings of format 1 read;
// the expected holes (tool diameter and position in internal units) into holes.
struct GenHole {
  double dia, x, y;
};
std::string genexcellon(std::mt19937 &rng, int count, std::vector<GenHole> *holes,
                        bool inch = false);

}  // namespace cvwfx
