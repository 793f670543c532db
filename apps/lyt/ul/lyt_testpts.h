// Test point generation for in-circuit testing of the loaded layout.
//
// Grid modes (0, 2, 3): every pin of a part with a pad on the bottom side (signal layer 0 or all
// layers) gets a free position of a regular probe grid (X count by Y count positions, pitch
// apart, position (0, 0) at the plan origin) near it, and a test point part is placed there.
// Mode 0 assigns the cheapest free position pin after pin, mode 2 does the same and keeps the
// four quadrants of the grid alike (every taken position blocks its copies in the other three
// quadrants), mode 3 assigns from the centre out and then exchanges and moves positions so that
// the connections from pins to their positions do not cross.
//
// List mode (1): every net gets test points on its suitable pads (circles, axis-parallel
// rectangles, point-symmetric polygons) where traces connect; one line per test point goes to
// the bottom file (layer 0 and all-layer pads) or the probe-side file (pads on the probe-side
// layer): "%.4f %.4f " centre relative to the element origin in inch, then "C %.4f %.4f" (circle
// and other shapes) or "R %.4f %.4f" (rectangles and polygons) with width and height in inch,
// 80 % of the pad size unless the pad is drilled. A test point part is placed on each pad too.
//
// Lengths in internal units (1/960 inch).
#pragma once

#include <string>

// LytTestPtArgs: the generator's arguments. pattern names the test point parts: grid modes one
// "%d" (the record number from 1), list mode two (side + 1, running number); flags "-+ 0" and a
// width of at most two digits are allowed, "%%" is a percent sign; at most 40 bytes are used.
struct LytTestPtArgs {
  double pitch = 0;        // grid pitch, above 0
  int nx = 0, ny = 0;      // grid positions in X and Y, above 0
  double probe = 0;        // probe size, also the clearance added around pads; above 0
  std::string pattern;     // part name pattern
  std::string macro;       // test point part definition (layout part class)
  int mode = 0;            // 0..3
  int probelayer = 0;      // list mode: the probe-side signal layer
  std::string bottomfile;  // list mode: file of the bottom side (path-expanded, written new)
  std::string probefile;   // list mode: file of the probe-side layer
  std::string reserved;    // list mode: must not be empty, otherwise unused
};

// Results of lyt_gentestpoints.
enum {
  LYT_TP_OK = 0,
  LYT_TP_FAIL = -1,   // refused argument, no layout, nested call, file or placement failure
  LYT_TP_NOMEM = -2,  // out of memory (the caller stops the program)
};

// lyt_gentestpoints: generates the test points of the loaded layout (above). Parts placed before
// a failure stay. LYT_TP_*. *unplaced (may be null): grid-mode pins left without a position.
int lyt_gentestpoints(const LytTestPtArgs &a, int *unplaced);

// lyt_tpname: formats pattern (first 40 bytes) with the values (nvals 1 or 2) into out (cap
// bytes, at most 40 used). 0, or -1 when the pattern holds a conversion other than "%d" with
// flags "-+ 0" and a width of at most two digits, or "%%", or not exactly nvals "%d".
int lyt_tpname(const char *pattern, int nvals, int v1, int v2, char *out, int cap);

// lyt_placetestpoint: places the part `name` at (x, y), angle 0, mirrored when mirror is set.
// A placed part of that name is deleted first (refused when anchored and the anchor override is
// off). The definition is the netlist part's package when the name is a netlist part (its pins
// bound), else `macro`; a library definition is copied into the design file before the layout
// refers to it. LYT_TP_*.
int lyt_placetestpoint(const char *name, const char *macro, double x, double y, int mirror);
