// Test helper: the copper of a layout as GEOS geometry, for the oracles that compare a layout
// with one made from it (the manufacturing data read back, the demo's round trip). Built only
// when GEOS (C API geos_c) is installed.
//
// A layout's copper per signal layer (0 and 1) is the union of its copper polygons (also the
// pads of padstacks and the copper of hatch areas), its paths buffered to their width with
// round ends and its texts as strokes of the vector font with their line width, arcs densified
// into 64 chords; items of layer -1 count on both layers. Lengths in the layout's units.
#pragma once

#include <geos_c.h>

#include <array>
#include <string>
#include <vector>

namespace ldmfix {

// The copper and holes (x, y, diameter, sorted) of one layout, its geometry owned by h.
struct Copper {
  GEOSGeometry *layer[2] = {nullptr, nullptr};
  std::vector<std::array<double, 3>> holes;
  double area[2] = {0, 0}, length[2] = {0, 0};  // copper area and outline length per layer
  double outline[4] = {0, 0, -1, -1};           // box of the board outline polygons (x0 > x1: none)
};

// readcopper: loads layout name of file with the model's reader and collects its copper into
// *out (geometry created in h; the caller destroys layer[0] and layer[1]). 0, or -1 when the
// load or a scan failed (the model's tables reset either way).
int readcopper(GEOSContextHandle_t h, const std::string &file, const std::string &name,
               Copper *out);

// One layer's comparison: the area of the symmetric difference and the bound it must stay
// below. The files of the manufacturing data carry coordinates in steps of 0.0001 inch (0.096
// units), so an outline may move by half a step, which changes the area by at most 0.048 units
// per unit of outline length (0.05 in the bound); arcs arrive as arcs and round flashes as
// circles, which the two sides densify differently: 0.1 % of the copper. The bound:
// 0.05 x outline length + 0.001 x copper area of the source.
struct CopperDiff {
  double diff = 0, bound = 0;
};
CopperDiff comparecopper(GEOSContextHandle_t h, const Copper &src, const Copper &gen, int layer);

// matchholes: every source hole has its own generated hole within 0.096 units (one file unit)
// and a diameter between the source's less the drill tool tolerance (3.78 units, 0.1 mm, by
// which the drill file merges diameters into the smallest) and the source's (0.1 slack each
// way), and the counts are equal. An empty string, or what does not match.
std::string matchholes(const Copper &src, const Copper &gen);

}  // namespace ldmfix
