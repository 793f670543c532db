// The copy stamp of both editors.
#include "led_stamp.h"

#include <cstdio>

#include "ldm_text.h"
#include "vis_namelist.h"

namespace {

char g_stamp[15] = "";

}  // namespace

void led_grouptimestamp() {
  int sec = 0, min = 0, hour = 0, day = 0, mon = 0, year = 0;
  ldm_localtime(&sec, &min, &hour, &day, &mon, &year);
  std::snprintf(g_stamp, sizeof g_stamp, "%04d%02d%02d%02d%02d%02d", year % 10000, mon % 100,
                day % 100, hour % 100, min % 100, sec % 100);
  vis_nameclr();
}

void led_groupclearstamp() { g_stamp[0] = 0; }

char *led_groupstamp() { return g_stamp; }
