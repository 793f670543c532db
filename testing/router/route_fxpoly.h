// Seeded random polygons for the router's rasterisation tests and benchmark: star-shaped,
// concave, with circular arcs bulging outwards and inwards, closed and checked by the geometry
// kernel (counterclockwise, no self-crossing).
#pragma once

#include <random>
#include <vector>

#include "geo_point.h"

// rt_randpoly: a polygon of n corners (3 or more) around (cx, cy), radii between 0.3 r and r;
// with arcs, about every third edge becomes an arc. Same generator state, same polygon.
std::vector<GeoPoint> rt_randpoly(std::mt19937 &rng, int n, double cx, double cy, double r,
                                  bool arcs);
