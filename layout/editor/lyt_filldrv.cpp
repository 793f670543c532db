// Copper fill driver: parameters, boundary and obstacles of one run, the abort poll.
#include "lyt_fillrun.h"

// Placeholder until the driver lands.
LedFillRun &led_fillrun() {
  static LedFillRun run;
  return run;
}
LedFillTotals &led_filltotals() {
  static LedFillTotals totals;
  return totals;
}
void led_fillrunreset() { led_fillrun() = LedFillRun(); }
int led_fillpoll() { return 0; }
int led_filldriver(LdmNode *, const GeoPoint *, int, int, int, int, int, int, int, int, int) {
  return -1;
}
