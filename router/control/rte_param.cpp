// Router control: the layout's router settings (class 301), the grid table, the default layer
// table and the hand-over of the settings to the engine. Format: rte_param.h.
#include "rte_param.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "ddb.h"
#include "rte_api.h"
#include "rte_paramio.h"
#include "utl_path.h"

namespace {

struct GridRow {
  int code;
  double grid;  // RTE_UNIT; 0 for the codes that keep the entered grid
  const char *name;
};
// Codes 6 to 9 repeat grids of codes 1, 3, 4 and 5 and differ from them only in the offset, so a
// grid value alone does not lead back to its code.
const GridRow kGrids[] = {
    {0, 48, "1/&20 Zoll (1.27  mm) Standard"},
    {1, 24, "1/&40 Zoll (0.635 mm) Standard"},
    {2, 19.2, "1/&50 Zoll (0.508 mm) Standard"},
    {3, 16, "1/&60 Zoll (0.4233 mm) Standard"},
    {4, 12, "1/&80 Zoll (0.3175 mm) Standard"},
    {5, 9.6, "1/&100 Zoll (0.254 mm) Standard"},
    {6, 24, "1/40 Zoll (0.635 mm) ohne Versatz"},
    {7, 16, "1/60 Zoll (0.4233 mm) ohne Versatz"},
    {8, 12, "1/80 Zoll (0.3175 mm) ohne Versatz"},
    {9, 9.6, "1/100 Zoll (0.254 mm) &mit Versatz"},
    {-1, 0, "Anderes &Raster"},
    {-2, 0, "Anderes Raster mit &Versatz"},
};

// Searches by code, since a row's position is not its code for the negative ones. The result
// points into the static table; nullptr for an unknown code.
const GridRow *gridrow(int code) {
  for (const GridRow &g : kGrids)
    if (g.code == code) return &g;
  return nullptr;
}

struct CtlFiles {
  std::string main, alt;
};
// Built at the first call, so the references that rte_trkmain and rte_trkalt hand out stay valid
// until the program ends.
CtlFiles &files() {
  static CtlFiles f;
  return f;
}

void clearlayers(RteLayerMap &m) {
  m.rlayer.fill(-1);
  m.dir.fill(-1);
  m.llayer.fill(-1);
  m.count = 0;
}

// The format error of a class 301 element: its class and names recorded.
int formaterror(DdbHandle h) {
  ddb_seterror(DDB_ERR_FORMAT, ddb_elemname(h), ddb_filename(h));
  ddb_error.elemclass = DDB_CLASS_ROUTERPARAM;
  return -1;
}

// The router layer itself is not stored: the reader takes it from the pair's position. Layout
// layers 0 and 5 with directions 1 and 2 give 0 1 5 2 -1 and come back as router layers 0 and 1. A
// map keeps its numbering only when its router layers run from 0 without gaps in layout layer
// order.
int writelayers(DdbHandle h, const RteLayerMap &m) {
  for (int l = 0; l < RTE_LAYOUTLAYERS; ++l)
    if (m.rlayer[l] >= 0 && (ddb_writeint(h, l) != 0 || ddb_writeint(h, m.dir[l]) != 0)) return -1;
  return ddb_writeint(h, -1);
}

int writeparams(DdbHandle h, const RteLayoutParams &p) {
  if (ddb_writeint(h, 1) || ddb_writeint(h, p.gridcode) || ddb_writedbl(h, p.stdclear) ||
      ddb_writedbl(h, p.stdwidth))
    return -1;
  // Must match the condition in readrecord: a float written for code 0..9 would be taken there for
  // the next tag.
  if (p.gridcode < 0 && ddb_writedbl(h, p.gridvalue)) return -1;
  if (ddb_writeint(h, 2) || ddb_writeint(h, p.viagrid)) return -1;
  if (ddb_writeint(h, 3) || writelayers(h, p.layers)) return -1;
  if (ddb_writeint(h, 4) || ddb_writeint(h, p.maxvias) || ddb_writeint(h, p.ongrid) ||
      ddb_writeint(h, p.pincorner))
    return -1;
  if (ddb_writeint(h, 5) || ddb_writeint(h, p.halfgrid)) return -1;
  if (ddb_writeint(h, 6) || ddb_writeint(h, p.gridmode)) return -1;
  if (ddb_writeint(h, 7) || ddb_writedbl(h, p.pinviadist) || ddb_writedbl(h, p.maxsupplen) ||
      ddb_writedbl(h, p.maxfanout) || ddb_writedbl(h, p.borderdist) || ddb_writeint(h, p.pinentry))
    return -1;
  return ddb_writeint(h, 0);
}

// One record of class 301 after its tag; 1 for the end record, 0 for another, -1 on failure.
int readrecord(DdbHandle h, int tag, RteLayoutParams &p) {
  switch (tag) {
    case 0: return 1;
    case 1:
      if (ddb_readint(h, &p.gridcode) || ddb_readdbl(h, &p.stdclear) || ddb_readdbl(h, &p.stdwidth))
        return -1;
      if (p.gridcode < 0) return ddb_readdbl(h, &p.gridvalue);
      // The file holds no grid for these codes, so it comes from the table; a code above 9 keeps
      // the grid already set.
      p.gridvalue = rte_gridvalue(p.gridcode, p.gridvalue);
      return 0;
    case 2: return ddb_readint(h, &p.viagrid);
    // Fills rte_lp() directly and not p, which works because rte_readparams passes rte_lp() as p.
    case 3: return rte_readlayers(h);
    case 4:
      return ddb_readint(h, &p.maxvias) || ddb_readint(h, &p.ongrid) || ddb_readint(h, &p.pincorner)
                 ? -1
                 : 0;
    case 5: return ddb_readint(h, &p.halfgrid);
    case 6: return ddb_readint(h, &p.gridmode);
    case 7:
      return ddb_readdbl(h, &p.pinviadist) || ddb_readdbl(h, &p.maxsupplen) ||
                     ddb_readdbl(h, &p.maxfanout) || ddb_readdbl(h, &p.borderdist) ||
                     ddb_readint(h, &p.pinentry)
                 ? -1
                 : 0;
  }
  return formaterror(h);
}

}  // namespace

RteLayoutParams &rte_lp() {
  static RteLayoutParams p;
  return p;
}

std::array<RteBatchStep, RTE_BATCHSTEPS> &rte_batch() {
  static std::array<RteBatchStep, RTE_BATCHSTEPS> b;
  return b;
}

std::string &rte_trkmain() { return files().main; }
std::string &rte_trkalt() { return files().alt; }

int rte_issetpar(int index) {
  // The binary search needs RTE_SETPARS in ascending order; a new index must go in at its place.
  return std::binary_search(RTE_SETPARS.begin(), RTE_SETPARS.end(), index) ? 1 : 0;
}
int rte_issetdist(int index) {
  return std::binary_search(RTE_SETDISTS.begin(), RTE_SETDISTS.end(), index) ? 1 : 0;
}

void rte_initparams() {
  // A fresh RteLayoutParams has zeros in its layer arrays, which would read as every layout layer
  // routed in router layer 0. The default layer table therefore has to follow at once.
  rte_lp() = RteLayoutParams();
  rte_deflayers(2);
  rte_batch().fill(RteBatchStep());
  char path[DDB_FILENAMELEN + 1];
  files().main = utl_finddatafile(path, DDB_FILENAMELEN, UTL_DATA_TRKLIB) == 0 ? path : "";
  files().alt =
      utl_altconfdir()[0] ? utl_altconfpath(path, UTL_DATA_TRKLIB.file, DDB_FILENAMELEN) : "";
  // The settings the suite ships for a layout that brings none of its own; what the file does
  // not hold keeps the start value above (a damaged element: the start values throughout).
  if (!files().main.empty() && rte_readparams(files().main.c_str(), RTE_SHIPPEDPARAMS) != 0) {
    // A failed read leaves the records it got through in place, so settings, layer table and
    // engine directions are all set again. A missing element returns 0 and does not come here.
    rte_lp() = RteLayoutParams();
    rte_deflayers(2);
  }
}

double rte_gridvalue(int code, double current) {
  // The negative codes have rows too, with grid 0; without the test they would return 0 instead of
  // the entered grid. Code 5 with current 24 gives 9.6, code -1 with current 30 gives 30.
  const GridRow *g = code >= 0 ? gridrow(code) : nullptr;
  return g ? g->grid : current;
}

const char *rte_gridname(int code) {
  const GridRow *g = gridrow(code);
  return g ? g->name : "";
}

void rte_deflayermap(int n, RteLayerMap *m) {
  // Above 16 the loop would run past the end of llayer.
  assert(n >= 2 && n <= RTE_ROUTERLAYERS);
  clearlayers(*m);
  for (int i = 0; i < n; ++i) {
    m->rlayer[i] = i;
    m->dir[i] = i % 2 == 0 ? 1 : 2;
    m->llayer[i] = i;
  }
  m->count = n;
}

void rte_deflayers(int n) {
  RteLayerMap &m = rte_lp().layers;
  rte_deflayermap(n, &m);
  // Only router layers 0 to n-1 are told; the engine's attributes of higher layers are not touched
  // here.
  for (int i = 0; i < n; ++i) r_setlayat(i, m.dir[i]);
}

// Each pair goes to the engine and the table at once, so a failure leaves the pairs before it in
// force.
int rte_readlayers(int h) {
  RteLayerMap &m = rte_lp().layers;
  clearlayers(m);
  for (int n = 0;; ++n) {
    int layer, dir;
    if (ddb_readint(h, &layer) != 0) return -1;
    if (layer < 0) return 0;
    if (ddb_readint(h, &dir) != 0) return -1;
    // A layout layer that is no signal layer would index outside the tables.
    if (layer >= RTE_LAYOUTLAYERS) return formaterror(h);
    // Surplus pairs are still read to the -1, or the next tag would be taken from the middle of
    // the list.
    if (n >= RTE_ROUTERLAYERS) continue;
    if (r_setlayat(n, dir) != 0) return formaterror(h);
    // With layout layer 3 at positions 0 and 2, llayer[0] becomes -1, rlayer[3] is 2 and count is
    // 3: the freed router layer still counts.
    if (m.rlayer[layer] >= 0) m.llayer[m.rlayer[layer]] = -1;  // a layer named twice: last wins
    m.rlayer[layer] = n;
    m.dir[layer] = dir;
    m.llayer[n] = layer;
    m.count = n + 1;
  }
}

int rte_saveparams(const char *file, const char *name) {
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return -1;
  int rc = ddb_elemcreate(h, DDB_CLASS_ROUTERPARAM, name, 1) || writeparams(h, rte_lp()) ||
                   ddb_elemclose(h)
               ? -1
               : 0;
  if (rc != 0) ddb_abandon(h);
  // Closing comes last on both paths, and its failure alone makes the save fail.
  if (ddb_close(h) != 0) rc = -1;
  return rc;
}

int rte_readparams(const char *file, const char *name) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  if (ddb_elemopen(h, DDB_CLASS_ROUTERPARAM, name) != 0) {
    // Taken before ddb_close, which may set an error of its own.
    int missing = ddb_error.code == DDB_ERR_NOTFOUND;
    ddb_close(h);
    return missing ? 0 : -1;
  }
  int rc;
  for (;;) {
    int tag;
    if (rte_readtag(h, &tag) != 0) {
      rc = -1;
      break;
    }
    // 0 goes on to the next record, 1 is the end record and -1 a failure. Records may come in any
    // order, and a setting without a record keeps its value.
    rc = readrecord(h, tag, rte_lp());
    if (rc != 0) break;
  }
  rc = rc < 0 ? -1 : ddb_elemclose(h);
  ddb_close(h);
  return rc;
}

int rte_applyparams() {
  const RteLayoutParams &p = rte_lp();
  // ongrid feeds two parameters: 23 gets the value, 24 whether there is a rule at all. ongrid 2
  // gives 23 = 2 and 24 = 1.
  const int pars[][2] = {{12, p.viagrid},   {2, p.maxvias},   {23, p.ongrid},   {24, p.ongrid != 0},
                         {30, p.pincorner}, {54, p.pinentry}, {31, p.halfgrid}, {36, p.gridmode}};
  for (const auto &q : pars)
    if (r_setpar(q[0], q[1]) != 0) return -1;
  const double dists[][2] = {
      {4, p.gridvalue}, {8, p.pinviadist}, {3, p.maxsupplen}, {7, p.maxfanout}, {0, p.borderdist}};
  for (const auto &d : dists)
    if (r_setdist(int(d[0]), d[1] / 960.0) != 0) return -1;
  return 0;
}
