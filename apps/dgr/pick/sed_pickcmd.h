// The pick commands of the schematic editor: each waits for a point (sed_waitpoint with mode 1),
// picks one element of the kind a command needs at the cursor point with the pick tolerance of
// the editor state, clears the message line on a hit and shows "Kein Pickelement gefunden!" on
// a miss (not when a queued User Language interaction gave the point). Lack of memory shows
// "Zu wenig Speicherplatz!". No member changes the plan.
#pragma once

#include "sed_types.h"

// sed_pickplaced: kind 1 symbols and labels, 2 symbols, 3 labels, other values unnamed
// placements. 0 with *node, -1.
int sed_pickplaced(SedNode **node, int kind, int filter);
// sed_pickpin: 0 with the pin name and the placed symbol's name, -1.
int sed_pickpin(const char **pinname, const char **symname);
// sed_pickplacedtext: a name or attribute text of a placed symbol or label: 0 with its node,
// position, angle, mode byte, size, flags, shown text and stored text; -1.
int sed_pickplacedtext(SedNode **node, double *x, double *y, double *angle, int *mode, double *size,
                       int *tflags, const char **text, const char **stored);
// sed_picktext: 0 with the node of a text, -1.
int sed_picktext(SedNode **node, int filter);
// sed_pickconsegwait: the end flag (0 or 1) of the chosen connection segment with its node and
// index; -1. quiet: the message line is left alone in every case.
int sed_pickconsegwait(SedNode **node, int *seg, int endmode, int quiet, int filter);
// sed_pickpolypt: the corner (mode 1), segment middle (2), segment (0) or segment's nearer
// corner (3) index of a polygon with its node; -1.
int sed_pickpolypt(SedNode **node, int mode, int filter);
// sed_pickpolyat: the polygon point pick at (x, y) without wait into the candidate list: 1 when
// its first entry holds an index, 0 none, -1 lack of memory.
int sed_pickpolyat(double x, double y, int mode, int filter, double tol);
// sed_picknet: the net number of a connection segment, else of a pin, else of a bus tap, with
// its net (SedNet index) in *netitem; -1 (also for a net without number, then silently).
int sed_picknet(int *netitem);
