// Fuzz target: draw lists through the layout generation. The first byte chooses the mode, the
// plot unit and the via D-code; then records of 6 bytes: kind (low 3 bits; the rest picks one of
// eight D-codes 10..17 whose aperture type and size the record's first use sets), then x and y
// as 16-bit values scaled by the kind's upper bits (small, large or huge coordinates):
//   0 point of the current polyline, 1 start of a new polyline, 2 flash, 3 point of a G36/G37
//   area, 4 hole of one of four tools, 5 a new Gerber dataset (layers: the low bits of the x
//   and y bytes), 6/7 a point repeated. The conversion and the writer run into a temporary
//   design file, which must pass the file check and load with the layout model's reader.
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cvw_apt.h"
#include "cvw_fixture.h"
#include "cvw_layout.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "ddb.h"
#include "ddb_check.h"
#include "fuzz_tmp.h"
#include "ldm_elem.h"

namespace {

std::string scratchfile() {
  return vux_fuzztmp("camlaygen_fuzz_" + std::to_string(getpid()) + ".ddb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cvwfx::reset(1);
  if (size == 0) return 0;
  int mode = data[0] & 1;
  cvw_set.plotunit = (data[0] >> 1) & 1 ? 1.0 : 1000.0 / 960;
  cvw_set.viadcode = 10 + ((data[0] >> 2) & 7);
  if (cvw_gerberregister(0, 0, "a.gbr") != 0) return 0;
  bool defined[8] = {};
  int cur = -1, curd = 10;
  std::string drill;
  double holes[64][3];
  int nholes = 0;
  for (size_t i = 1; i + 6 <= size; i += 6) {
    int kind = data[i] & 7, d = 10 + ((data[i] >> 3) & 7), scale = data[i] >> 6;
    double x = (int16_t)(data[i + 1] | data[i + 2] << 8),
           y = (int16_t)(data[i + 3] | data[i + 4] << 8);
    double f = scale == 0 ? 1 : scale == 1 ? 0.01 : scale == 2 ? 100 : 1e6;
    x *= f, y *= f;
    CvwDcode &r = cvw_model.dcodes[d];
    if (!defined[d - 10]) {
      int type = data[i + 5] % 11;
      double s = 1 + data[i + 5] / 4;
      r.type = type, r.xsize = s, r.ysize = type == 3 || type == 2 ? s : s / 2 + 1;
      r.shapecount = cvw_aptshape(r.shape, 0, 0, type, r.xsize, r.ysize);
      defined[d - 10] = true;
    }
    cvw_boundsadd(x, y);
    switch (kind) {
      case 1:
        cur = cvw_newline(r);
        curd = d;
        [[fallthrough]];
      case 0:
      case 6:
      case 7:
        if (cur >= 0) {
          CvwDcode &c = cvw_model.dcodes[curd];
          if (c.lines.count > cur) cvw_addpoint(c.lines[cur], c.linepoints[cur], x, y, 0);
          if (kind >= 6) cvw_addpoint(c.lines[cur], c.linepoints[cur], x, y, 0);
        }
        break;
      case 2: r.flashes.push(CvwFlash{(float)x, (float)y}, 100); break;
      case 3: {
        CvwDcode &a = cvw_model.dcodes[CVW_AREADCODE];
        if (a.lines.count == 0 || (data[i + 5] & 1)) cvw_newline(a);
        int l = a.lines.count - 1;
        if (l >= 0) cvw_addpoint(a.lines[l], a.linepoints[l], x, y, 0);
        break;
      }
      case 4:
        if (nholes < 64)
          holes[nholes][0] = x, holes[nholes][1] = y, holes[nholes++][2] = data[i + 5] & 3;
        break;
      case 5:
        cvw_gerberregister(data[i + 1] & 3, data[i + 3] & 3, "b.gbr");
        cur = -1;
        break;
    }
  }
  if (nholes > 0) {
    // Holes come through the drill reader: metric 0.01 mm, then moved onto the wanted places.
    drill = "M48\nMETRIC\nT1C0.8\nT2C1.0\nT3C0.3\nT4C2.5\n%\n";
    for (int k = 0; k < nholes; k++)
      drill += "T" + std::to_string((int)holes[k][2] + 1) + "\nX0Y0\n";
    drill += "M30\n";
    cvwfx::drill(drill);
    int k = 0;
    for (int t = 0; t < cvw_model.tools.count; t++)
      for (int h = 0; h < cvw_model.tools[t]->holes.count && k < nholes; h++, k++)
        cvw_model.tools[t]->holes[h].x = (float)holes[k][0],
        cvw_model.tools[t]->holes[h].y = (float)holes[k][1];
  }
  std::string file = scratchfile();
  std::remove(file.c_str());
  if (cvw_writelayout(file.c_str(), "fz", mode) == 0) {
    char report[256];
    if (ddb_check(file.c_str(), 0, report, sizeof report) != 0) std::abort();
    if (ldm_loadelem(file.c_str(), 100, "fz", nullptr, 0, 0, 0) < 0 && ddb_error.code != 1)
      std::abort();
  }
  std::remove(file.c_str());
  return 0;
}
