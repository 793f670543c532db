// Start values of the CAM view settings and the standard coordinate formats.
#include "cvw_settings.h"

#include <cmath>
#include <cstring>

// Holds the settings object shared by the CAM view and converts internal lengths to file integers.
// cvw_fileunit settles the stated decimal unit through cvw_decunit, and cvw_tofile rounds lengths
// with its result. Only cvw_setdefaults changes the shared state here.
CvwSettings cvw_set;

// Row order is fixed: fmtindex stores the row, and cvw_fmtfind searches the first eight.
const CvwFormat cvw_formats[CVW_FORMATS] = {
    {"Gerber 2.&3 Inch", "2.3 zoellig", 1.0416666666666667, 0.96, 5},
    {"Gerber 2.&4 Inch", "2.4 zoellig", 10.416666666666666, 0.096, 6},
    {"Gerber 2.&5 Inch", "2.5 zoellig", 104.16666666666667, 0.0096, 7},
    {"Gerber 2.&6 Inch", "2.6 zoellig", 1041.6666666666667, 0.00096, 8},
    {"Gerber 3.3 Metrisch", "3.3 metrisch", 26.458333333333332, 0.03779527559055119, 6},
    {"Gerber 3.4 Metrisch", "3.4 metrisch", 264.5833333333333, 0.0037795275590551186, 7},
    {"Gerber 3.5 Metrisch", "3.5 metrisch", 2645.833333333333, 0.0003779527559055118, 8},
    {"Gerber 3.6 Metrisch", "3.6 metrisch", 26458.33333333333, 0.000037795275590551187, 9},
    {"Anderes &Format", "Anderes &Format", 0, 0, 0},
};

void cvw_setdefaults(int dispunits) {
  CvwSettings &s = cvw_set;
  // Clearing bytes requires that CvwSettings keeps to plain members; it also leaves fmtindex at 0,
  // matching the 2.3 inch plotunit below.
  std::memset(&s, 0, sizeof s);
  s.plotunit = s.drlplotunit = 1.0416666666666667;
  s.drlinch = 1;
  s.thermangle = 1;
  // 0.3 mm; widthlimit below is 1.5 mm and the grids are 0.05 inch.
  s.thermiso = 11.338582677165356;
  s.viadcode = -1;
  s.dispunits = dispunits;
  s.widthlimit = 56.69291338582678;
  s.inpgridx = s.inpgridy = s.bgridx = s.bgridy = 48;
}

int cvw_fmtfind(double u) {
  for (int i = 0; i < 8; i++)
    if (std::fabs(u - cvw_formats[i].plotunit) <= 0.01) return i;
  return 8;
}

double cvw_decplotunit(int metric, int decimals) {
  return std::pow(10.0, decimals) / (metric ? CVW_MM : CVW_INCH);
}

CvwDecUnit cvw_decunit(double u) {
  for (int metric = 0; metric < 2; metric++)
    for (int d = 0; d <= 8; d++) {
      double v = cvw_decplotunit(metric, d);
      if (std::fabs(u - v) <= 1e-6 * v) return {metric, d};
    }
  return {0, -1};
}

long cvw_tofileunits(double perunit, double v) {
  double r = std::floor(perunit * v + 0.5);
  constexpr double kMax = 4e18;
  // Limits come before the cast, since converting a double that long cannot hold is undefined; r
  // == r fails only for NaN.
  return r > kMax ? (long)kMax : (r < -kMax ? (long)-kMax : (r == r ? (long)r : 0));
}

CvwFileUnit cvw_fileunit(double chosen, const int lo[2], int hi) {
  CvwDecUnit d = cvw_decunit(chosen);
  if (d.decimals < 0) d = {0, 6};
  if (d.decimals < lo[d.metric]) d.decimals = lo[d.metric];
  if (d.decimals > hi) d.decimals = hi;
  const double per = cvw_decplotunit(d.metric, d.decimals);
  const bool same = std::fabs(chosen - per) <= 1e-6 * per;
  // Passing chosen itself makes grid and perunit exactly equal, so cvw_tofile rounds once.
  return {d, same ? chosen : per, chosen};
}

long cvw_tofile(const CvwFileUnit &fu, double v) {
  if (fu.grid == fu.perunit) return cvw_tofileunits(fu.perunit, v);
  // With grid 2.3 inch and perunit 2.4 inch, v = 2 gives 2 steps, 1.92 units, then 20; direct
  // rounding would give 21.
  return cvw_tofileunits(fu.perunit, cvw_tofileunits(fu.grid, v) / fu.grid);
}
