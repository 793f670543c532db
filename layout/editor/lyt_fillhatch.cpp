// Copper fill: hatch lines, fill removal and the "fill_done" marker.
#include "lyt_fillrun.h"

// Placeholder until hatching and removal land.
int led_hatchpolys(int, const std::vector<std::vector<GeoPoint>> &, double, double, double, double,
                   double, int, int, int) {
  return -1;
}
int led_storerun(int, const GeoPoint *, int, int, int, int, double, double, double) { return -1; }
int led_unfillarea(LdmNode *, int, double, double, int, int) { return -1; }
int led_filldoneset(LdmNode *, int) { return -1; }
const char *led_fillgroupname(LdmNode *) { return nullptr; }
