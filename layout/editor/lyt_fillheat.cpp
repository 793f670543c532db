// Copper fill: heat traps and direct connections of the fill net's pads.
#include "lyt_fillrun.h"

// Placeholder until the heat trap pass lands.
int led_fillpadselect(int) { return 0; }
int led_heattraps() { return 0; }
int led_heattrapspokes(double, double, double, double, double) { return 0; }
