// Design rule check: what the files of the check share.
//
// The check state of one run (process-global; a run is one call of an entry point): the checked
// element and its current item, the other node whose items are being compared, the mode and
// the run's conflict count. It is set up by the entry point (drc_run*.cpp) and by the
// checked-side callbacks (drc_copper*.cpp) and overwritten by the next run.
#pragma once

// Private to vux_layout: built only in its folder (VUX_OWN_vux_layout, cmake/vux.cmake).
#ifndef VUX_OWN_vux_layout
#error "drc_int.h is private to vux_layout: include its public header"
#endif

#include <cassert>
#include <cstdint>
#include <vector>

#include "drc.h"
#include "geo_point.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_types.h"

// Item types of the checked item.
enum { DRC_CK_POLY = LDM_ITEM_POLY, DRC_CK_PATH = LDM_ITEM_LINE };

struct DrcSettings {
  int keepoutmask = 5;
  int selfexcl = 0;
  int conflictlist = 0;
  int onlineoff = 0;
};
extern DrcSettings drc_set;

struct DrcState {
  // Run settings (set by every entry point).
  int mode = DRC_MODE_RECORD;  // DRC_MODE_*
  int shortsonly = 0;          // counting modes: only found distances <= 0.01 count
  int keepoutmask = 5;         // keepout type bits ignored on signal layers in this run
  int conflicts = 0;           // the run's conflict count
  int counting = 0;            // the walk takes only nodes with a computed raster box

  // The checked element.
  LdmNode *checked = nullptr;   // node of the checked element (a temporary one when not placed)
  LdmNode *excluded = nullptr;  // never compared, or null
  int ispart = 0, ispoly = 0;   // the checked node's entry is LDM_ITEM_NREF / LDM_ITEM_POLY
  int ruleobj = -1;             // the checked node's RULEOBJID, -1 none
  // The checked item (set by the checked-side callbacks).
  int itemtype = DRC_CK_POLY;  // DRC_CK_*
  int kind = 0, flags = 0;     // polygon kind (LDM_POLY_*) and flag byte (SUBTYP)
  int layer = 0;               // plan layer
  int level = DRC_NOLEVEL;     // connectivity level, DRC_NOLEVEL none
  int *levelptr = nullptr;     // the level pointer the scanner gave, null none
  int net = -1;                // net of the checked item, -1 none
  double netdist = 0;          // drc_netdist(net)
  double width = 0;            // width of a checked path or stroke
  const GeoPoint *points = nullptr;
  int npoints = 0;
  int partref = -1;       // part reference that contains a checked path, -1 none
  int viapad = 0;         // the checked polygon is via pad copper
  int rulemac = -1;       // macro-table index of the macro holding the checked polygon
  int textbox = 0;        // the checked polygon is a text box (no text callback for candidates)
  LdmNode *textnode;      // node of a checked text stroke (never a candidate), null otherwise
  double win[4] = {};     // search window: min x, min y, max x, max y
  int16_t range[4] = {};  // raster cells of the window: low x, high x, low y, high y

  // Via pad tracking of the checked side (rule "viapad_trc" 1).
  int ckvia = 0;        // the last padstack entered was a via
  int ckpadset = 0;     // a pad of a via was entered
  int ckpaddepth = -1;  // scan depth of that pad

  // The other node.
  LdmNode *other = nullptr;
  int otherpart = 0, otherpoly = 0;  // the other node's entry is a part / a polygon
  int otherrule = -1;                // the other node's RULEOBJID
  int othervia = 0, otherpadset = 0, otherpaddepth = -1;  // via pad tracking

  std::vector<GeoPoint> ckpts;  // own copy of the checked points (drc_st.points)
  double ckbox[4] = {};         // box of the checked polygon or path
  int failed = 0;               // a comparison inside a candidate scan failed

  GeoWork work;   // geometry work of the comparisons
  int plain = 0;  // 1: plain candidate walk and merge (the fast paths must give the same)
};
extern DrcState drc_st;

// Guard of an entry point: asserts that no other check runs (a check may not be started from a
// callback of another) and marks the run in ldm_tab.drcrun for its lifetime.
struct DrcRunGuard {
  int saved;
  DrcRunGuard() : saved(ldm_tab.drcrun) {
    assert(ldm_tab.drcrun == 0 && "design rule check started from a callback of another");
    ldm_tab.drcrun = 1;
  }
  ~DrcRunGuard() { ldm_tab.drcrun = saved; }
  DrcRunGuard(const DrcRunGuard &) = delete;
  DrcRunGuard &operator=(const DrcRunGuard &) = delete;
};

// ---- Copper checks (drc_copper*.cpp) ------------------------------------------------------

// drc_levelnet: the net of a level in the level table (ldm_net.treemap): -1 for no level, a
// level outside the table or a level without net; -1 also for a short.
int drc_levelnet(int level);
// drc_levelnetp: drc_levelnet of *level, -1 for null.
int drc_levelnetp(const int *level);
// drc_scanchecked: the common set-up and scan of the checked element: element facts and rule
// object from node, via pad tracking cleared, ldm_scanelem(node, x, y, angle) with textflag 1,
// the checked-side callbacks and the checked layer filter (the macro callback only when
// "viapad_trc" is 1 or bindchanged is set). The caller has set mode, shorts-only, keepout mask,
// conflict count, checked and excluded node. 0, or -1 when the scan or a comparison failed.
int drc_scanchecked(LdmNode *node, double x, double y, double angle, int bindchanged);
// drc_checklayerfilter: the checked side's layer filter (0 and above, -1, and -6 with inner
// layers).
int drc_checklayerfilter(int layer);
// drc_walkcands: calls fn(node) for every live node, tail to head, that may meet the search
// window (drc_st.range) on the checked layer (drc_st.layer): raster layer, raster cells, a
// computed raster box in the counting modes, not drc_st.excluded nor drc_st.textnode. With
// earlystop, in the counting modes the walk ends after a node once drc_st.conflicts is above 0,
// unless the conflict list mode is on. fn returns 0 to go on, nonzero to fail (-1 is returned
// then). 0 or -1. Uses the bucket index when one is built (and drc_st.plain is 0).
int drc_walkcands(int (*fn)(LdmNode *node), int earlystop);
// drc_setwindow: the search window (drc_st.win and the scanner's check window) and its raster
// range from a box grown by margin on all sides.
void drc_setwindow(double minx, double miny, double maxx, double maxy, double margin);
// drc_scanother: scans candidate node n with the other-side callbacks and drc_layerpair (sets
// the other-node facts first). 0, or -1 (drc_st.failed is set when a comparison failed).
int drc_scanother(LdmNode *n);
// drc_skipkeepout: a keepout (kind 2) below layer 1024 whose type bits (flags 0..2) are not zero
// and all in the run's keepout mask is not checked.
bool drc_skipkeepout(int kind, int flags, int layer);
// drc_segbox: box of segment i of a path (an arc's full circle). 1 arc, 0 straight, -1 point i
// starts no segment.
int drc_segbox(const GeoPoint *p, int n, int i, double *box);
// drc_textcorners: the four corners of a text's box (alignment flags cleared, turned and
// mirrored, moved to (x, y)) as the scanner's text callback gives it. 0, or -1.
int drc_textcorners(const LdmText *text, double x, double y, double angle, int mirror, double size,
                    const char *shown, GeoPoint *out);
// drc_dist: the element's standard distance i (0 trace/trace, 1 trace/copper, 2 copper/copper,
// 3 default trace width).
double drc_dist(int i);

// ---- Documentary keepouts, heights and parts (drc_place*.cpp) -------------------------------

// drc_docpair: the documentary pair of the checked keepout (drc_st) and the other keepout
// (opoly with plan points opts, on, plan layer olayer), called from the other side's polygon
// callback (ldm_scanmacidx names the macro that holds the other area). 0, or -1.
int drc_docpair(LdmPoly *opoly, const GeoPoint *opts, int on, int olayer);
// drc_partcheck: part side and part type of a part macro (class 101) that the checked-side macro
// callback enters with its netlist part (LdmPart). 0, or -1.
int drc_partcheck(LdmMacro *macro, int index, void *netrec);
