// Schematic data model: pin tests at a point: whether a point reached by a connection command
// already connects (to a pin's contact area or to a connection line), and the walk callbacks
// that test the contact areas of pins.
//
// A pin is a placed marker macro (class 802); its contact areas are its polygons of type 4. A
// point lies in or on an area when its signed distance from the outline is 0 or less. Points are
// in internal units; figure-list boxes in connection units (a coordinate v becomes
// floor(v * SED_UNITCON + 0.5)).
#pragma once

#include "sed_types.h"

// sed_pointonbus: 1 when (x, y) lies in or on the contact area of a pin whose integer rule
// "auto_bus_con" is 1; 0 when none; -1 on a walk or rule failure.
int sed_pointonbus(double x, double y);
// sed_pointconnects: 1 when more than one connection segment meets the point, one passes it
// without ending there, or the point lies in or on a pin's contact area; else 0; -1 on a walk
// failure.
int sed_pointconnects(double x, double y);

// Walk callbacks of the pin tests over the point of sed_pintestat: sed_pinobjidx notes the
// object index of every pin entered (and enters every macro); sed_pininarea and sed_autobuscon
// test the contact areas of the noted pin and end the walk with a hit (answer 1, hit noted);
// sed_autobuscon also asks the pin's rule "auto_bus_con" (rule class 2), ending the walk with a
// failed query (answer -1, failure noted).
void sed_pintestat(double x, double y);
int sed_pintesthit();  // 1 hit, 0 none, -1 a failed rule query
int sed_pinobjidx(SedMacro *macro, int index, int inside, const char *name, int *pinnet,
                  int *busnet);
int sed_pininarea(SedPoly *poly, const GeoPoint *points, int inside, int *net, int cls, int bustap);
int sed_autobuscon(SedPoly *poly, const GeoPoint *points, int inside, int *net, int cls,
                   int bustap);
