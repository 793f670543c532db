// Geometry kernel: the radial projection of a point onto a circle, which the arc inputs of both
// editors use. Units: internal units.
#pragma once

// led_circlepoint: the pointer P projected radially onto the circle about the centre C through
// the start point S: C + (P - C) |S - C| / |P - C|; C itself when |S - C|^2 or |P - C|^2 is at
// most 1e-20.
void led_circlepoint(double sx, double sy, double px, double py, double cx, double cy, double *x,
                     double *y);
