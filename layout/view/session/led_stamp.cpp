// The copy stamp of both editors.
#include "led_stamp.h"

#include <cstdio>

#include "ldm_text.h"
#include "vis_namelist.h"

namespace {

// Holds the one shared stamp buffer, which is filled from the model clock, emptied, or handed out
// as a writable pointer.
char g_stamp[15] = "";

}  // namespace

void led_grouptimestamp() {
  int sec = 0, min = 0, hour = 0, day = 0, mon = 0, year = 0;
  ldm_localtime(&sec, &min, &hour, &day, &mon, &year);
  // The remainders keep each number within its field width, so 14 digits and the terminator
  // exactly fill the 15 bytes.
  std::snprintf(g_stamp, sizeof g_stamp, "%04u%02u%02u%02u%02u%02u",
                static_cast<unsigned>(year) % 10000u, static_cast<unsigned>(mon) % 100u,
                static_cast<unsigned>(day) % 100u, static_cast<unsigned>(hour) % 100u,
                static_cast<unsigned>(min) % 100u, static_cast<unsigned>(sec) % 100u);
  vis_nameclr();
}

void led_groupclearstamp() { g_stamp[0] = 0; }

char *led_groupstamp() { return g_stamp; }
