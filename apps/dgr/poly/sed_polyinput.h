// The polygon input of the schematic editor: new graphic lines, dotted lines, graphic and contact
// areas (500 to 503) and selection areas, and the corner insert and move (507, 508). Units:
// internal units.
#pragma once

#include "geo_point.h"
#include "sed_types.h"

// What a selection area input (type 17) left: the crossing flag of popup 148.
int &sed_polycrossing();

// sed_polyinput: a polygon of type entered point by point (clicks; popup 102, or 148 for a
// selection area without points: finish, back, finish and new, jumps, arcs left and right,
// direction, symmetric completions, polygon pick, crossing, cancel), from the count points given:
// with edit the point at index is entered anew, else new points go in after index. The points
// finish through the kernel (a corner and an arc centre of an open line become the full circle;
// an invalid closed outline may become a graphic line after "Ungueltiges Polygon als Grafiklinie
// placieren ?", else "Das definierte Polygon ist ungueltig!"). The new node (drawn), or null when
// nothing was created or the input was cancelled (the command taken back). *repeat is set by
// "Fertig &+ Neu".
SedNode *sed_polyinput(int type, const GeoPoint *points, int count, int index, int edit,
                       int *repeat);

// sed_newpoly (500 to 503: type 0, 5, 1, 4; contact areas in markers only): polygon inputs while
// "Fertig &+ Neu" repeats them, each its own undo step. 0, or -1.
int sed_newpoly(int type);
// sed_polycorner (507 mode 0 insert, 508 mode 1 move): a picked polygon's corner entered anew
// or a corner inserted after the picked segment's start. 0, or -1.
int sed_polycorner(int mode);
