// Connectivity: what the update (ldm_conn.cpp), the generation (ldm_conngen.cpp) and the change
// records (ldm_connchg.cpp) share.
//
// Connection points: a node's level list holds one tree number per point (LEVN points, in scan
// walk order). Values: >= 0 a tree; LDM_UNSET not computed yet; -1 dropped (its tree was
// removed, to be computed again); CONN_PENDING while the generation searches contacts for it.
// Every negative value other than CONN_PENDING counts as unset for the generation.
//
// Pieces: the copper of a node as the generation sees it, extracted once per update with the
// scanner (plan coordinates, layers of the connectivity only): paths, copper polygons (kinds 1
// and 4), split power plane areas (kind 9) and drill holes, each tagged with the point it
// belongs to. A padstack instance is one point with several pieces (its pads and its drill).
#pragma once

// Private to vux_layout: built only in its folder (VUX_OWN_vux_layout, cmake/vux.cmake).
#ifndef VUX_OWN_vux_layout
#error "ldm_conn_int.h is private to vux_layout: include its public header"
#endif

#include <cstdint>
#include <vector>

#include "geo_point.h"
#include "ldm_conn.h"
#include "ldm_types.h"

inline constexpr int CONN_PENDING = -2;

enum { CONN_PATH = 0, CONN_POLY = 1, CONN_SPLIT = 2, CONN_DRILL = 3 };

struct ConnPiece {
  int point;                  // index in the node's level list
  int kind;                   // CONN_*
  int layer;                  // plan layer (drills: -1)
  int entry;                  // macro-table entry of the item
  int net;                    // drills: the net of the pin or via (the scan's tree), -1 none
  int powmask;                // drills: bit i excludes power layer 768 + i
  float width;                // paths: full width
  double x, y, rad;           // drills: plan position and radius
  double bx0, by0, bx1, by1;  // box, widened by half the width
  int off, n;                 // points in ConnGeo::pts (paths and polygons)
};

struct ConnGeo {
  int built = 0;
  std::vector<ConnPiece> pieces;  // in walk order (so in point order)
  std::vector<GeoPoint> pts;
};

// State of the connectivity (the run state is valid during one update), process-global like the
// rest of the model.
struct ConnRun {
  int plain = 0;     // ldm_setconnplain
  int regen = 0;     // the next update is ldm_regenconnect's (records stay)
  int indexed = 0;   // uses valid (indexed path, built on the first tree removal of an update)
  int bucketed = 0;  // bucket index valid (built on the first contact search of an update)
  std::vector<LdmNode *> byord;              // live nodes in list order
  std::vector<ConnGeo> geo;                  // by ordinal
  std::vector<std::vector<LdmNode *>> uses;  // indexed path: nodes that may hold tree t
  std::vector<uint32_t> stamp;               // by ordinal, dedupe of candidate lists
  uint32_t stampno = 0;
  int refused = -1, nrefused = 0;  // refused renames (ldm_takeconnrefused)
  std::vector<int> swapped;        // netlist parts whose pins were swapped in this update
  LdmSwapHook swaphook = nullptr;
  LdmAirlineNotify airnotify = nullptr;
};
extern ConnRun conn_run;

// conn_ordinal: the ordinal of a live node in byord (during an update), -1 for none.
int conn_ordinal(const LdmNode *node);

// conn_begin: the live nodes by ordinal and the pieces cache (the bucket index and the tree uses
// of the indexed path are built when first needed). -1 on lack of memory. conn_end releases
// them.
int conn_begin();
void conn_end();
// conn_geo: the pieces of the node of ordinal k (extracted on first use); null on failure.
const ConnGeo *conn_geo(int k);

// conn_droptree: ldm_droptree(tree, replacement, 0) through the tree uses on the indexed path.
void conn_droptree(int tree, int replacement);
// conn_dropnode: conn_droptree of every tree of the node's points.
void conn_dropnode(LdmNode *node);
// conn_settree: point k of node takes tree t (keeps the uses index).
void conn_settree(LdmNode *node, int k, int t);
// conn_newtree: a new tree (map entry -2); -1 on lack of memory.
int conn_newtree();

// conn_generate: the generation over every live node with an unset point, after the power
// layer trees are set up; progress as ldm_connect's. 0, or -1.
int conn_generate(int full, LdmProgress progress);
// conn_powersweep: every drill of a via, part or drill node checked against power layer i.
int conn_powersweep(int i);
// conn_drillnet: net of a drill piece of node for power joins.
int conn_drillnet(const LdmNode *node, const ConnPiece &p);

// conn_marktrees: every live node with a point in a tree marked -3 gets work flag bit 0, and
// the marks become -2.
void conn_marktrees();
// conn_pointcount: gives the node its points (all LDM_UNSET). 0, or -1 on lack of memory.
int conn_pointcount(LdmNode *node);
// conn_freepoints: frees the node's points (count LDM_UNSET).
void conn_freepoints(LdmNode *node);
