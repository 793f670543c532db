// Layout data model: what the modules of the library share.
#pragma once

// Private to vux_layout: built only in its folder (VUX_OWN_vux_layout, cmake/vux.cmake).
#ifndef VUX_OWN_vux_layout
#error "ldm_int.h is private to vux_layout: include its public header"
#endif

#include "ddb.h"
#include "geo_point.h"
#include "ldm_table.h"
#include "ldm_types.h"

// Context of one element read or write (process-global, valid during one element).
struct LdmIo {
  DdbHandle h = -1;
  int state = 0;                // LDM_IO_*: sticky error state
  int merge = 0;                // the element is merged into the loaded one
  double dx = 0, dy = 0;        // merge offsets (internal units)
  int macro = 0;                // the element is read as a library macro
  int mainelem = 0;             // neither merging nor reading a macro
  int fixed = 0;                // fixed bit of the last record
  int ruleowner = -1;           // rule object class of the owner, -1 none
  int ruleobj = 0;              // its object (entry index, layer position)
  LdmNode *rulenode = nullptr;  // the placed node when ruleowner is 1
  GeoWork work;                 // polygon and path points are built and closed in work.list
};
extern LdmIo ldm_io;

// ldm_corrupt: the format error of a damaged element (one breakpoint for every corruption).
void ldm_corrupt();

// ldm_strdup: a utl_malloc copy of s; null on lack of memory.
char *ldm_strdup(const char *s);
// ldm_indexfind: the lowest live entry of type typ (LDM_ITEM_MACRO: class cls and name;
// LDM_ITEM_ATTRNAME: text name) from the name indexes; -1 none, -2 when the caller must search
// the table itself (plain search set, or lack of memory for the index). ldm_indexadd: enters
// an entry the caller has just created.
int ldm_indexfind(int typ, int cls, const char *name);
void ldm_indexadd(int typ, int index);
// ldm_setplainsearch: 1 makes ldm_internattr and ldm_findmacro search the table linearly and
// ldm_freeunused run full passes (the behaviour the indexes and the worklist must reproduce;
// for tests and the benchmark); 0 (the default) uses the indexes and the worklist.
void ldm_setplainsearch(int on);

// ---- Scanner internals shared with the text dispatch ---------------------------------------

struct LdmScanFrame;
typedef int (*LdmScanTextFn)(LdmText *text, double x, double y, double angle, int mirror, int layer,
                             double size, const char *shown, int marker);
typedef int (*LdmScanLayerFn)(int layer);
struct LdmPin;

// The walk of the running scan: what a dispatch needs besides the frames.
struct LdmScanWalk {
  LdmNode *node = nullptr;  // the scanned placed item (temporary node for an entry scan)
  int marker = 0;           // the scan's marker argument
  int tree = -1;            // tree of the current via or pin, -1 none
  int treedepth = -1;       // depth at which it was set, -1 none
  LdmPin *pin = nullptr;    // netlist pin found for the current padstack (with the tree)
  int netpart = -1;         // remembered netlist part, -1 none
  int netpartdepth = -1;
  int lastpin = -1;      // pin index of the last pin found in netpart
  int *level = nullptr;  // current level, valid down to leveldepth
  int leveldepth = -1;
  int slot = 0;  // next level slot
  LdmScanLayerFn layerfn = nullptr;
};

// ldm_scanwalk: the walk of the running scan (null outside a scan).
LdmScanWalk *ldm_scanwalk();
// ldm_scaninner: the innermost frame when the scan has frames of its own, else null.
const LdmScanFrame *ldm_scaninner();
// ldm_scanouter: the frame one further out than the innermost (any scan), null when none.
const LdmScanFrame *ldm_scanouter();
// ldm_scanplanpt: a macro-local point through the innermost frame (unchanged without frames of
// the running scan).
void ldm_scanplanpt(double lx, double ly, double *px, double *py);
// ldm_scanitemlayer: plan layer of an item layer: -5 as the top layer, then mapped through the
// frames of the running scan.
int ldm_scanitemlayer(int layer);
// ldm_scanvarok: the documentary variant visibility (VAR) of an item on plan layer `layer`
// (only in a layout; the caller tests the layer range). index: the item's macro-table entry.
int ldm_scanvarok(int var, int layer, int index);
// ldm_scanmarker: the marker passed to callbacks.
int ldm_scanmarker();
// ldm_scansettextpos: sets (on 1) or clears the moved text position.
void ldm_scansettextpos(int on, double x, double y);
// ldm_scantext: the text dispatch (ldm_text.cpp) of entry index.
int ldm_scantext(int index, LdmText *t, LdmScanTextFn fn);
// ldm_resetelemvalues: the element-wide values of an empty element (the point check and outline
// layer settings kept), the layer setup and stack, the scanner, the design rule parameters and
// the power areas; the font too unless keepfont.
void ldm_resetelemvalues(int keepfont);
// Resets of the modules' element-wide state (ldm_resetdata).
void ldm_fontreset();
void ldm_drcparreset();
void ldm_powerreset();
