// Router engine, clearance/: private declarations of the clearance objects and their index. The
// common types, the engine state and the frame: rte_int.h.
#pragma once

#include "rte_int.h"

// ---- Clearance objects and index (clearance/) ----

// rte_clrbox: fills the object boxes of the object; nonzero when it has a box on some layer;
// *net the net of its handle.
int rte_clrbox(int kind, int index, int row, int *net);

// rte_clroutline: the outline of the tested object (rte_en.clr kind, index, row) on the current
// layer, shifted by (dx, dy) when either is not 0.
void rte_clroutline(double dx, double dy);

// rte_clroutlinefree: releases an allocated outline; the count becomes 0.
void rte_clroutlinefree();

// rte_padlike: 1 when the object counts as a pad for the distance rules.
int rte_padlike(int kind, int index, int row);

// rte_handlenew: a pool node holding a fresh clearance handle (all fields 0).
RteNode *rte_handlenew();

// rte_clrhandle: the handle slot of an object (fatal 1311 .. 1317 when it has none).
RteClrHandle *rte_clrhandle(int kind, int index, int row);

// rte_clrdims: the index takes the matrix size.
void rte_clrdims();

// rte_clrinsert: enters the object's boxes (nothing without a box); an object entered again
// keeps one node per box and takes the new net.
void rte_clrinsert(int kind, int index, int row);

// rte_clrremove: withdraws the object's boxes; 0 when found in some strip, else -1.
int rte_clrremove(int kind, int index, int row);

// rte_pstquery: adds every handle under the primary root whose box meets the query box (closed
// intervals) to the result list, once per stamp.
void rte_pstquery(RteNode *root);

// rte_clrquery: a new stamp and an empty result list, then the trees of the strips of layer
// that the query box meets are queried (from strip 16 when its lower edge lies above bound
// 16). The result list.
RteClrHandle *rte_clrquery(int layer);

// rte_clrfree: gives the cells of every candidate list back to the pool.
void rte_clrfree();

// ---- Clearance check (clearance/rte_clrcheck.cpp) ----
// rte_clrcheck: 1 when the object (kind, index, row; the probe rte_en.clr.probe for kinds 6
// and 7) shifted by (dx, dy) comes nearer than the required distance (engine units: dist, at
// least distance parameter 8 for a via type against pads; the design-rule blocks' pair distance
// when they are in force) to copper of the index on one of its layers; objects of net are
// ignored (not by a via type against pads and areas), and with traces 0 route segments (but
// their via points) and stored traces too; openends exempts routes with an open end. *path
// (when given): the one route in the way (several of one net: the first), else -1. A rectangle
// probe (kind 6) is shrunk across its run (orient) to its free part; all four coordinates 0:
// nothing is free.
int rte_clrcheck(int kind, int index, int row, double dist, double dx, double dy, int net,
                 int traces, int openends, int *path);

// rte_clrcollect: the candidates of the index near the object, tested against its outline on
// each of its layers: the conflicting ones stay in the candidate lists (rte_en.clr.cand).
void rte_clrcollect(int kind, int index, int row, double dist, double dx, double dy, int net,
                    int openends);

// rte_clrtest: 1 when the candidate comes nearer than d to the outline buffer on the current
// layer (rte_en.clr.layer; the tested object's kind decides the rectangle-probe forms).
int rte_clrtest(RteClrHandle *h, double d, int openends);

// rte_clrdist: the design-rule distance between the candidate and the tested object (kind,
// index, row of net) on the layer: the trace, trace-pad or pad column of their blocks (the
// group pair's block when both nets have groups); the smaller of the two with an own block of a
// pad or stored trace, else the largest of both net clearances and both block values.
double rte_clrdist(const RteClrHandle *h, int layer, int kind, int index, int row, int net);

// rte_pstinsert: inserts the element into the non-empty tree at c (the element with the lower
// low end stays in c); sizes and splits of the tree stay right.
void rte_pstinsert(RteNode *c, RtePstElem e);

// rte_pstremove: removes the node with exactly the key from the tree at *root (freeing the root
// of a tree of one node: *root becomes null); sizes and splits stay right. 0, or -1 when not
// found; fatal 1190 when the node carries a chain.
int rte_pstremove(RteNode **root, float low, float high);

// rte_pstsplit: the highest high end of the left subtree (0 without one); rte_pstlow: the lowest
// high end of the subtree (0 when empty).
float rte_pstsplit(const RteNode *n);

float rte_pstlow(const RteNode *n);

// rte_pstfind: the node with exactly the key, or null.
RteNode *rte_pstfind(RteNode *n, float low, float high);
