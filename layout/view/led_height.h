// Height check of a moved element against the placed ones: each keepout area (kind 2) of the
// moved element is compared with the keepout areas of the placed nodes it meets, by the height
// rules of the design rule check; conflicting areas are filled in the colour of layer -10.
#pragma once

#include "geo_point.h"

struct LdmPoly;

// led_heightcheckpoly: polygon callback of the element scanner (LdmScanPolyFn) run over the
// moved element placed at the pointer; nonzero aborts the scan (lack of memory).
int led_heightcheckpoly(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                        int *level);
