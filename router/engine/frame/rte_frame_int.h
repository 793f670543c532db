// Router engine, frame/: private declarations of the host hooks as the engine calls them and the
// dumps. The common types, the engine state and the frame: rte_int.h.
#pragma once

#include <cstdio>

// ---- Host hooks (frame/rte_hooks.cpp) ----

// Each calls the host's hook of that role (nothing when the host gave none) with caller units;
// a failing answer records kind 7 (kept as it is while a fatal error is being handled) and
// unwinds. rte_idlepoll answers 0..3.
void rte_statusline(int total, int routed, int best, int pins, int vias, int deepest, int net,
                    int channel, int vialimit, int ripup, int swaps, int blocked);

int rte_idlepoll();

void rte_drawbegin(int store);

void rte_drawend();

void rte_pathbegin(int net, int owner, int mode, int layer, double width, int disponly, double x,
                   double y, int type);

void rte_pathpoint(double x, double y, int type);

void rte_pathend();

void rte_drawvia(int net, int owner, int mode, int padstack, int disponly, double x, double y);

void rte_swapnotify(int part1, int pin1, int part2, int pin2);

void rte_supplypin(int net, int layer, int connected, double radius, double x, double y);

void rte_outlinebegin(int count, int mode, int layer, int kind);

void rte_outlinepoint(double x, double y, int arc);

void rte_outlineend();

void rte_searchdisplay(double x, double y, double half, int colour);

// ---- Dumps (frame/rte_dump.cpp) ----

//
// Matrix window (rte_dumpmatrix and trkerr.log):
//   "Matrix size %04x,%04x (%d,%d) Layers %d\n"   width, height (cells), layers
//   the position line
//   per layer L from 1: "Layer %d\n    ", " %02x" per column number (mod 256) from
//   max(0, px - half) up to but not including min(W - 1, px + half), "\n"; then per row from
//   min(H - 1, py + half) down to max(0, py - half): "%04x" row (mod 65536), " %02x" per cell of
//   those columns, "\n"; "\n" after the layer.
void rte_matrixwindow(std::FILE *f, int px, int py, int half, const char *posline);

// rte_dumpcell: the cell of the caller point (x, y) (floor((x x scale + origin) / cell)),
// clamped to +-2^30 before it becomes an int. 0, or -1 for a coordinate that is not finite.
int rte_dumpcell(double x, double y, int *px, int *py);
