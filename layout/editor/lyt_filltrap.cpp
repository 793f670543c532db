// Copper fill: breakpoints, strips, trapezoids and output polygons.
#include "lyt_fillrun.h"

// Placeholder until the decomposition lands.
int led_fillbreaks() { return -1; }
int led_fillstrips() { return -1; }
int led_fillstrip(double, double, int) { return -1; }
int led_fillassemble(int, int) { return -1; }
int led_newpoly(const GeoPoint *, int, int, int, int, int, int) { return -1; }
