// fill_bench: the copper fill on the synthetic board of the data model's fixtures with its fill
// areas (ground over both outer layers, vcc over inner layer 3, vcc2 over the middle of inner
// layer 4; heat traps at the ground and vcc pins). lyt starts in this process on the offscreen
// platform; at the command loop's first wait its idle routine loads the board and, for every
// fill area and layer, times (median of the runs, each run's changes undone untimed):
//   solid   led_filldriver as the fill command calls it
//   hatch   the same in hatch form (hatch entry collecting the lines)
//   refill  led_unfillarea of the old fill, then led_filldriver again
// and prints the counts of one staged run (obstacles, breakpoints, strips, trapezoids, output
// polygons) with the time of each stage. Beside it the same region in GEOS, in this process:
// the area shrunk by S + 0.01, minus the union of the foreign copper on the layer grown by E,
// opened by S + 0.01 (shrunk and grown again); its time and the ratio of the copper areas
// (union of the fill polygons of the run / GEOS region).
//
// Usage: fill_bench [scale] [runs]   (default 0.05 and 3). Exit code 0, 1 when a step failed.
#include <geos_c.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ldm_fx_synth.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_benchfx.h"
#include "lyt_cmd.h"
#include "lyt_fillrun.h"
#include "vis_entry.h"
#include "vis_getcmd.h"

namespace lytbench {

int g_runs = 3;
std::string g_dir;

}  // namespace lytbench

namespace {

using lytbench::fail;
using lytbench::g_dir;
using lytbench::g_runs;
using lytbench::leave;
using lytbench::nowms;

double g_scale = 0.05;
GEOSContextHandle_t g_geos = nullptr;

constexpr double kPi = 3.14159265358979323846;

// The GEOS context ended when the process ends (lytbench::leave).
void finishgeos() {
  if (g_geos) GEOS_finish_r(g_geos);
}

// The median of g_runs runs of step; prepare and cleanup run untimed before and after each.
template <class P, class S, class C>
double median(P prepare, S step, C cleanup) {
  std::vector<double> t;
  for (int i = 0; i < g_runs; ++i) {
    prepare();
    const double t0 = nowms();
    if (!step()) fail("a timed step");
    t.push_back(nowms() - t0);
    cleanup();
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// A fresh undo level for the next run, and its changes taken back.
void openlevel() {
  ldm_tab.newlevel = 1;
  led_undocommit();
}
void undolevel() { led_undo(); }

// ---- Geometry shared by both sides -----------------------------------------------------------

// The outline of a point list with its arcs as chords of at most 10 degrees (arc centres of
// sense 1 counterclockwise, 2 clockwise). A closed list gives a closed ring (first point again).
std::vector<GeoPoint> densify(const GeoPoint *p, int n) {
  std::vector<GeoPoint> out;
  for (int i = 0; i < n; ++i) {
    if (p[i].type == 0) {
      out.push_back(p[i]);
      continue;
    }
    const GeoPoint &a = p[(i + n - 1) % n], &b = p[(i + 1) % n], &c = p[i];
    const double r = std::hypot(a.x - c.x, a.y - c.y);
    double a0 = std::atan2(a.y - c.y, a.x - c.x), a1 = std::atan2(b.y - c.y, b.x - c.x);
    double sweep = a1 - a0;
    if (p[i].type == 1 && sweep <= 0) sweep += 2 * kPi;
    if (p[i].type != 1 && sweep >= 0) sweep -= 2 * kPi;
    const int steps = std::max(2, static_cast<int>(std::fabs(sweep) / (kPi / 18)));
    for (int k = 1; k < steps; ++k) {
      const double t = a0 + sweep * k / steps;
      out.push_back(GeoPoint{float(c.x + r * std::cos(t)), float(c.y + r * std::sin(t)), 0});
    }
  }
  return out;
}

GEOSGeometry *geospoly(const std::vector<GeoPoint> &r) {
  GEOSCoordSequence *s = GEOSCoordSeq_create_r(g_geos, r.size() + 1, 2);
  for (size_t i = 0; i <= r.size(); ++i)
    GEOSCoordSeq_setXY_r(g_geos, s, i, r[i % r.size()].x, r[i % r.size()].y);
  GEOSGeometry *ring = GEOSGeom_createLinearRing_r(g_geos, s);
  return GEOSGeom_createPolygon_r(g_geos, ring, nullptr, 0);
}

// ---- Foreign copper of a layer, for GEOS ------------------------------------------------------

struct Copper {
  int layer = 0, net = -1;
  int pinnet = -1;               // net of the padstack being walked
  double box[4] = {0, 0, 0, 0};  // the area's box grown by E: copper outside is left out
  std::vector<GEOSGeometry *> parts;
};
Copper g_copper;

bool samelayer(int l) {
  return l == g_copper.layer || (l == LDM_LAYER_ALL && g_copper.layer < LDM_LAYER_SIGNALS);
}
// Whether the points, grown by g, meet the box.
bool nearby(const GeoPoint *pts, int n, double g) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 0; i < n; ++i) {
    x0 = std::min(x0, double(pts[i].x)), x1 = std::max(x1, double(pts[i].x));
    y0 = std::min(y0, double(pts[i].y)), y1 = std::max(y1, double(pts[i].y));
  }
  const double *b = g_copper.box;
  return x1 + g >= b[0] && x0 - g <= b[2] && y1 + g >= b[1] && y0 - g <= b[3];
}
int copmacro(LdmMacro *m, int, int, const char *, void *netrec, int *) {
  if (m->CLASS == 102) g_copper.pinnet = netrec ? static_cast<LdmPin *>(netrec)->TREE : -1;
  return 2;
}
int coppoly(LdmPoly *p, const GeoPoint *pts, int layer, int, int, int *) {
  if (!samelayer(layer) || p->PN < 3) return 0;
  if (p->TYP != LDM_POLY_COPPER && p->TYP != LDM_POLY_POWER && p->TYP != LDM_POLY_KEEPOUT) return 0;
  const int net = p->TREE >= 0 ? p->TREE : g_copper.pinnet;
  if ((net >= 0 && net == g_copper.net) || !nearby(pts, p->PN, 0)) return 0;
  g_copper.parts.push_back(geospoly(densify(pts, p->PN)));
  return 0;
}
int coppath(LdmLine *l, const GeoPoint *pts, int layer, int, int *) {
  if (!samelayer(layer) || l->PN < 2) return 0;
  const int net = l->TREE >= 0 ? l->TREE : g_copper.pinnet;
  if ((net >= 0 && net == g_copper.net) || !nearby(pts, l->PN, l->WIDTH / 2)) return 0;
  GEOSCoordSequence *s = GEOSCoordSeq_create_r(g_geos, l->PN, 2);
  for (int i = 0; i < l->PN; ++i) GEOSCoordSeq_setXY_r(g_geos, s, i, pts[i].x, pts[i].y);
  GEOSGeometry *line = GEOSGeom_createLineString_r(g_geos, s);
  g_copper.parts.push_back(GEOSBuffer_r(g_geos, line, l->WIDTH / 2, 8));
  GEOSGeom_destroy_r(g_geos, line);
  return 0;
}

// The GEOS region of one area and layer: its time (ms) and area (square units). Foreign copper
// is taken when its box meets the area's box grown by E (as the driver's scan window does).
void geosregion(LdmNode *area, const LdmPoly *p, int layer, double s, double e, double *ms,
                double *copper) {
  const double t0 = nowms();
  g_copper = Copper{};
  g_copper.layer = layer, g_copper.net = p->TREE;
  double *b = g_copper.box;
  b[0] = b[1] = 1e300, b[2] = b[3] = -1e300;
  for (int i = 0; i < p->PN; ++i) {
    b[0] = std::min(b[0], p->P[i].x - e), b[2] = std::max(b[2], p->P[i].x + e);
    b[1] = std::min(b[1], p->P[i].y - e), b[3] = std::max(b[3], p->P[i].y + e);
  }
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (n == area) continue;
    g_copper.pinnet = -1;
    ldm_scanelem(n, 0, 0, 0, 0, 1, copmacro, coppoly, coppath, nullptr, nullptr, nullptr, nullptr);
  }
  std::vector<GEOSGeometry *> grown;
  for (GEOSGeometry *g : g_copper.parts) {
    grown.push_back(GEOSBuffer_r(g_geos, g, e, 8));
    GEOSGeom_destroy_r(g_geos, g);
  }
  GEOSGeometry *coll = GEOSGeom_createCollection_r(g_geos, GEOS_GEOMETRYCOLLECTION, grown.data(),
                                                   static_cast<unsigned>(grown.size()));
  GEOSGeometry *obst = GEOSUnaryUnion_r(g_geos, coll);
  GEOSGeometry *a = geospoly(densify(p->P, p->PN));
  GEOSGeometry *shrunk = GEOSBuffer_r(g_geos, a, -(s + 0.01), 8);
  GEOSGeometry *rest = GEOSDifference_r(g_geos, shrunk, obst);
  GEOSGeometry *in = GEOSBuffer_r(g_geos, rest, -(s + 0.01), 8);
  GEOSGeometry *open = GEOSBuffer_r(g_geos, in, s + 0.01, 8);
  *ms = nowms() - t0;
  GEOSArea_r(g_geos, open, copper);
  for (GEOSGeometry *g : {coll, obst, a, shrunk, rest, in, open}) GEOSGeom_destroy_r(g_geos, g);
}

// The copper area (square units) of the polygons created at the current undo level: the area
// of their union, since neighbouring fill polygons overlap (each is grown by S + 0.01 after the
// trapezoids are assembled); the plain sum of their areas counts the overlaps twice.
double newcopper() {
  std::vector<GEOSGeometry *> parts;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (ldm_itemaliveprev(n)) continue;
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || e->TYP != LDM_ITEM_POLY) continue;
    const auto *p = static_cast<const LdmPoly *>(e->data);
    if (p->TYP != LDM_POLY_POWER && p->TYP != LDM_POLY_COPPER) continue;
    GEOSGeometry *g = geospoly(densify(p->P, p->PN));
    parts.push_back(GEOSMakeValid_r(g_geos, g));
    GEOSGeom_destroy_r(g_geos, g);
  }
  GEOSGeometry *coll = GEOSGeom_createCollection_r(g_geos, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                   static_cast<unsigned>(parts.size()));
  GEOSGeometry *all = GEOSUnaryUnion_r(g_geos, coll);
  double area = 0;
  GEOSArea_r(g_geos, all, &area);
  GEOSGeom_destroy_r(g_geos, coll);
  GEOSGeom_destroy_r(g_geos, all);
  return area;
}

// ---- One area and layer ---------------------------------------------------------------------

int hatchentry(const LdmPoly *p) {
  auto *rec = static_cast<LdmPoly *>(ldm_duprec(p, p->PN, sizeof(LdmPoly), sizeof(LdmPoint)));
  rec->TYP = LDM_POLY_HATCH, rec->SUBTYP = 0;
  return ldm_newentry(rec, LDM_ITEM_POLY);
}

void areabench(LdmNode *area, int layer) {
  const auto *p = static_cast<const LdmPoly *>(ldm_entry(area->POOL)->data);
  const int net = p->TREE;
  auto drive = [&](int entry, int hatch) {
    return led_filldriver(area, p->P, p->PN, layer, layer, LDM_POLY_POWER, net, 0, entry, hatch,
                          area->RULEOBJID) == 0;
  };
  // A staged run for the counts and where the time goes.
  openlevel();
  led_fillrunreset();
  LedFillRun &r = led_fillrun();
  r.areanode = area, r.area = p->P, r.areacount = p->PN, r.layer = r.dstlayer = layer;
  r.dstkind = LDM_POLY_POWER, r.net = net, r.ruleobj = area->RULEOBJID;
  double t[6];
  t[0] = nowms();
  if (led_fillparams() != 0 || led_fillboundary() != 0) fail("parameters and boundary");
  t[1] = nowms();
  if (led_fillobstacles() != 0) fail("obstacle scan");
  const size_t obstacles = r.obst.size() - 1;
  t[2] = nowms();
  if (led_fillbreaks() != 0) fail("breakpoints");
  const size_t breaks = r.breaks.size();
  t[3] = nowms();
  if (led_fillstrips() != 0) fail("strips");
  const size_t traps = r.traps.size();
  t[4] = nowms();
  if (led_fillassemble(-1, 0) != 0) fail("assembly");
  t[5] = nowms();
  const double s = r.minsize, e = r.grow;
  int polys = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) polys += !ldm_itemaliveprev(n);
  led_fillrunreset();
  undolevel();
  std::printf(
      "  layer %d net %d: %zu obstacles, %zu breakpoints, %zu strips, %zu trapezoids, "
      "%d polygons\n",
      layer, net, obstacles, breaks, breaks > 0 ? breaks - 1 : 0, traps, polys);
  std::printf(
      "    stages: parameters+boundary %.1f, obstacles %.1f, breakpoints %.1f, strips "
      "%.1f, assembly %.1f ms\n",
      t[1] - t[0], t[2] - t[1], t[3] - t[2], t[4] - t[3], t[5] - t[4]);

  double copper = 0;
  const double solid = median(
      openlevel, [&] { return drive(-1, 0); },
      [&] {
        if (copper == 0) copper = newcopper();  // once: the union takes long at full scale
        undolevel();
      });
  int entry = -1;
  const double hatch = median(
      [&] {
        openlevel();
        entry = hatchentry(p);
      },
      [&] { return drive(entry, 1); },
      [&] {
        ldm_dropentry(entry);
        undolevel();
      });
  const double refill = median(
      [&] {
        openlevel();
        drive(-1, 0);
      },
      [&] { return led_unfillarea(area, layer, 0, 0, 0, 0) == 0 && drive(-1, 0); }, undolevel);
  double geosms = 0, geoscopper = 0;
  std::vector<double> gt;
  for (int i = 0; i < g_runs; ++i) {
    geosregion(area, p, layer, s, e, &geosms, &geoscopper);
    gt.push_back(geosms);
  }
  std::sort(gt.begin(), gt.end());
  std::printf(
      "    solid %.1f ms, hatch %.1f ms, refill %.1f ms; GEOS %.1f ms (%zu obstacles); "
      "copper ratio %.4f\n",
      solid, hatch, refill, gt[gt.size() / 2], g_copper.parts.size(),
      geoscopper > 0 ? copper / geoscopper : 0.0);
  std::fflush(stdout);
}

void run() {
  const std::string file = g_dir + "/synth.ddb";
  ldmfix::SynthParams params;
  params.scale = g_scale;
  params.fillareas = true;
  const ldmfix::SynthBoard b = ldmfix::synthboard(params);
  if (ldmfix::writesynth(file, b) != 0) fail("writing the board");
  std::printf(
      "synthetic board: %d parts, %d pins, %d trace segments, %d vias, %zu fill areas\n"
      "median of %d runs\n",
      b.parts, b.pins, b.segments, b.vias, b.fills.size(), g_runs);
  led_st().cmdlevel = 1, led_st().cmdid = 200;
  if (led_cmdload(1, file.c_str(), b.name.c_str(), 100) < 0 || led_st().elemclass != 100)
    fail("loading the board");
  led_st().cmdid = 506;  // the driver runs inside the fill command
  g_geos = GEOS_init_r();
  std::vector<LdmNode *> areas;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e && e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_FILL)
      areas.push_back(n);
  }
  for (LdmNode *a : areas)
    areabench(a, static_cast<const LdmPoly *>(ldm_entry(a->POOL)->data)->LAYER);
}

}  // namespace

int main(int argc, char **argv) {
  lytbench::g_atleave = finishgeos;
  return lytbench::benchmain(argc, argv, "fill_bench", "fillbench", &g_scale, run);
}
