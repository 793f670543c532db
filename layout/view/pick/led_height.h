// Height check of a moved element against the placed ones: each keepout area (kind 2) of the
// moved element is compared with the keepout areas of the placed nodes it meets, by the height
// rules of the design rule check; conflicting areas are filled in the colour of layer -10.
//
// The moved element is the entry that the element scanner walks at the pointer: a part
// reference (the innermost part of the scan's frames) or a single item (the entry being
// processed). A live node placed from that entry is the element itself: it is passed over as
// a placed node and lends the moved side its rule object.
//
// Drawing (exclusive-or, colour of layer -10, nothing while that layer is hidden): each
// conflicting placed area in pattern style 323, then the moved area in pattern style 259 when
// it had any conflict.
#pragma once

#include "geo_point.h"

struct LdmPoly;

// led_heightcheckpoly: polygon callback of the element scanner (LdmScanPolyFn) run over the
// moved element placed at the pointer; nonzero aborts the scan (lack of memory).
int led_heightcheckpoly(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                        int *level);
// led_heightconflict: polygon callback of the nested scan over one placed node: compares each of
// its keepout areas on the moved area's layer (a negative layer on either side matches) that
// overlaps the moved area; no conflict when the placed part's "partdrcexc" names the moved
// part. Nonzero aborts the scan (lack of memory). Only meaningful inside led_heightcheckpoly.
int led_heightconflict(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                       int *level);
