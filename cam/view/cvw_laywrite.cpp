// Layout generation: pads, padstacks, the traces element and the layout element written from
// the loaded data (cvw_writelayout), through the file layer only.
//
// Records (tokens through ddb_writeint / ddb_writedbl / ddb_writestr / ddb_writeref; a point is
// int type, double x, double y):
//   polygon 16, count, layer, kind, points        path 17, count, layer, width, -1, points
//   via 2, x, y, 0, -1, ref 102                    via definition 4, 0, ref 102 "via"
//   pad placement 5, 0, 0, 0, layer, 0, ref 103    drill 19, 0, 0, radius, 0
//   rule 31, -1, "pcb_rules", "plotwidth", 21, value, 5, 0               end 0
// Elements of pads and padstacks begin with the box -xsize/2, -ysize/2, xsize/2, ysize/2 and the
// origin 0, 0.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cvw_apt.h"
#include "cvw_drill.h"
#include "cvw_host.h"
#include "cvw_layout.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "ddb_output.h"
#include "geo_poly.h"
#include "utl_mem.h"

namespace {

// Turns the loaded photoplot and drill data into pads, padstacks, a traces element and a layout
// element of one design file. Control runs from cvw_writelayout: the padstacks first, then the
// traces element that places them as vias, then the layout with its polygons; the first failure
// skips the rest. In connectivity mode the polylines are optimised beforehand and a sorted flash
// table is built, which pairs holes with the flashes around them and marks the flashes a via
// stands for. That table and the list of hole padstacks are shared state, freed at the end of a
// run.
constexpr int kPad = 103, kStack = 102, kLayout = 100, kTraces = 150;
constexpr double kInset = 94.48818897637795;     // 2.5 mm
constexpr double kDrcDist = 11.338582677165356;  // 0.3 mm
constexpr double kMetres = 0.00002645833333333333;

// The position in stacks is the number n of "stk<n>", so entries are appended and not moved. The
// tool and the pads, in flash table order, are the key by which cvw_holestack finds a stack again.
struct HoleStack {
  std::vector<std::pair<int, int>> pads;  // layer, D-code
  int tool;
  double diameter;
};
std::vector<HoleStack> stacks;

// Returns from the function it stands in, which inside a lambda would be the lambda alone. The
// byset callbacks that write therefore carry a failure out in rc, and the caller tests it
// afterwards.
#define TRY(x) \
  do { \
    if ((x) != 0) return -1; \
  } while (0)

int wint(DdbHandle h, int v) { return ddb_writeint(h, v); }
// Every number of these records is a coordinate or a size (and one plot width in metres): a
// value beyond the layout's coordinate space (or no number) is not stored, the layout not made.
int wdbl(DdbHandle h, double v) {
  // The comparison is negated so that NaN, for which it is false, is refused along with values
  // that are too large.
  if (!(std::fabs(v) <= GEO_COORDMAX)) return ddb_seterror(DDB_ERR_LIMIT, nullptr, ddb_filename(h));
  return ddb_writedbl(h, v);
}

int head(DdbHandle h, double x1, double y1, double x2, double y2) {
  TRY(wdbl(h, x1));
  TRY(wdbl(h, y1));
  TRY(wdbl(h, x2));
  TRY(wdbl(h, y2));
  TRY(wdbl(h, 0));
  return wdbl(h, 0);
}

// The points follow without an end mark of their own, so n must equal the number of points the
// caller writes next.
int polyhead(DdbHandle h, int n, int layer, int kind) {
  TRY(wint(h, 16));
  TRY(wint(h, n));
  TRY(wint(h, layer));
  return wint(h, kind);
}

int wrpoints(DdbHandle h, const GeoPoint *p, int n) {
  for (int i = 0; i < n; i++) TRY(cvw_wrpoint(h, p[i].type & 3, p[i].x, p[i].y));
  return 0;
}

int wrvia(DdbHandle h, double x, double y, const char *stack) {
  TRY(wint(h, 2));
  TRY(wdbl(h, x));
  TRY(wdbl(h, y));
  TRY(wdbl(h, 0));
  TRY(wint(h, -1));
  return ddb_writeref(h, kStack, stack);
}

bool isdoc(int layer) { return layer >= 1024; }
// Layer 1023 gives kind 1, layer 1024 gives kind 6.
int areakind(int layer) { return isdoc(layer) ? 6 : 1; }

// The position in the dataset list is not the Gerber index, hence the search. Null for an index
// without a dataset, which byset skips.
CvwDataset *gerberds(int index) {
  for (int i = 0; i < cvw_model.datasets.count; i++) {
    CvwDataset *d = cvw_model.datasets[i];
    if (d->kind == 0 && d->index == index) return d;
  }
  return nullptr;
}

// Calls fn(dataset, first, end) for every Gerber dataset's range of items of record r.
template <class F>
void byset(const CvwArray<int> &start, int total, F fn) {
  // A range ends where the next one starts, the last one at total: with starts 0, 4, 4 and total
  // 9, index 0 gets items 0 to 3, index 1 an empty range and index 2 items 4 to 8.
  for (int g = 0; g < start.count; g++) {
    CvwDataset *d = gerberds(g);
    if (!d) continue;
    int e = g + 1 < start.count ? start[g + 1] : total;
    fn(*d, start[g], e);
  }
}

bool hasshape(const CvwDcode &r) { return r.shapecount > 0; }

}  // namespace

CvwFlashRef *cvw_flashtab = nullptr;
int cvw_flashcount = 0;

int cvw_wrpoint(DdbHandle h, int type, double x, double y) {
  TRY(wint(h, type));
  TRY(wdbl(h, x));
  return wdbl(h, y);
}

int cvw_wrshapepoly(DdbHandle h, double x, double y, const GeoPoint *shape, int n, int kind,
                    int layer) {
  // The count must include the repeated point: a square of 4 points goes out as 5 in kind 5.
  TRY(polyhead(h, kind == 5 ? n + 1 : n, layer, kind));
  for (int i = 0; i < n; i++)
    TRY(cvw_wrpoint(h, shape[i].type & 3, shape[i].x + x, shape[i].y + y));
  if (kind == 5 && n > 0) TRY(cvw_wrpoint(h, shape[0].type & 3, shape[0].x + x, shape[0].y + y));
  return 0;
}

int cvw_squareseg(GeoWork *w, double x1, double y1, double x2, double y2, double wd) {
  // The offsets point away from the other end of the segment, so the six points are the outline
  // around the squares at both ends. From (0,0) to (10,5) with width 2 both are -1, giving
  // (-1,-1), (-1,1), (9,6), (11,6), (11,4), (1,-1). For equal coordinates the positive offset is
  // taken, and the outline of a level or upright segment is a rectangle with extra points on its
  // sides.
  double rx = x1 < x2 ? -wd / 2 : wd / 2, ry = y1 < y2 ? -wd / 2 : wd / 2;
  const double p[6][2] = {{x1 + rx, y1 + ry}, {x1 + rx, y1 - ry}, {x2 + rx, y2 - ry},
                          {x2 - rx, y2 - ry}, {x2 - rx, y2 + ry}, {x1 - rx, y1 + ry}};
  geo_clearpoly(&w->list);
  for (const auto &q : p) {
    int rc = geo_addpoint(&w->list, q[0], q[1], GEO_PT_CORNER);
    if (rc) return rc;
  }
  return 0;
}

// A segment whose outline degenerates (no width) is left out; only a lack of memory fails.
int cvw_wrsquareseg(DdbHandle h, double x1, double y1, double x2, double y2, double wd, int kind,
                    int layer) {
  GeoWork w;
  int rc = cvw_squareseg(&w, x1, y1, x2, y2, wd);
  if (rc == 0) rc = geo_closepoly(&w);
  if (rc == 0)
    rc = polyhead(h, w.list.count, layer, kind) || wrpoints(h, w.list.points, w.list.count);
  else if (rc == -2)
    rc = ddb_seterror(1);
  else
    rc = 0;
  // Reached on success and failure alike; a TRY further up would return past it and leave the
  // point list uncleared.
  geo_clearpoly(&w.list);
  return rc ? -1 : 0;
}

int cvw_wrpad(DdbHandle h, double xsize, double ysize, const GeoPoint *shape, int n,
              const char *name) {
  TRY(ddb_elemcreate(h, kPad, name, 1));
  TRY(head(h, -xsize / 2, -ysize / 2, xsize / 2, ysize / 2));
  TRY(cvw_wrshapepoly(h, 0, 0, shape, n, 1, 0));
  TRY(wint(h, 0));
  return ddb_elemclose(h);
}

static int padplace(DdbHandle h, int layer, const char *pad) {
  TRY(wint(h, 5));
  TRY(wdbl(h, 0));
  TRY(wdbl(h, 0));
  TRY(wdbl(h, 0));
  TRY(wint(h, layer));
  TRY(wint(h, 0));
  return ddb_writeref(h, kPad, pad);
}
static int drill(DdbHandle h, double radius) {
  TRY(wint(h, 19));
  TRY(wdbl(h, 0));
  TRY(wdbl(h, 0));
  TRY(wdbl(h, radius));
  return wint(h, 0);
}

int cvw_wrpadstack(DdbHandle h, int type, double xsize, double ysize, const GeoPoint *shape, int n,
                   double radius, int layer, const char *name) {
  // Outside type 11 the shape becomes a pad of the same name, which the stack then places. It is
  // written and closed first, because the handle must be back in state 0 before the stack is
  // created. Type 11 has no pad: its shape goes into the stack itself as a polygon.
  if (type != 11) TRY(cvw_wrpad(h, xsize, ysize, shape, n, name));
  TRY(ddb_elemcreate(h, kStack, name, 1));
  TRY(head(h, -xsize / 2, -ysize / 2, xsize / 2, ysize / 2));
  if (type != 11) TRY(padplace(h, layer, name));
  // A radius up to 0.01, such as the 0 passed for the stacks of single flashes, leaves the drill
  // record out.
  if (radius > 0.01) TRY(drill(h, radius));
  if (type == 11) TRY(cvw_wrshapepoly(h, 0, 0, shape, n, 2, layer));
  TRY(wint(h, 0));
  return ddb_elemclose(h);
}

int cvw_wrlayouthead(DdbHandle h) {
  const CvwBounds &b = cvw_model.bounds;
  TRY(head(h, b.xmin, b.ymin, b.xmax, b.ymax));
  TRY(wint(h, 32));
  TRY(wint(h, 1));
  TRY(wint(h, 33));
  TRY(wint(h, 12));
  for (int i = 0; i < 12; i++) TRY(ddb_writestr(h, "", 40));
  TRY(wint(h, 34));
  TRY(wint(h, 3));
  for (int i = 0; i < 3; i++) TRY(wdbl(h, kDrcDist));
  // Corners of a rectangle set in from the data's bounds: bounds of 0 to 960 give 94.488 and
  // 865.512.
  double x1 = b.xmin + kInset, y1 = b.ymin + kInset, x2 = b.xmax - kInset, y2 = b.ymax - kInset;
  TRY(polyhead(h, 4, -2, 3));
  TRY(cvw_wrpoint(h, 0, x1, y1));
  TRY(cvw_wrpoint(h, 0, x2, y1));
  TRY(cvw_wrpoint(h, 0, x2, y2));
  return cvw_wrpoint(h, 0, x1, y2);
}

// ---------------------------------------------------------------------------------------------
// Flash table and hole padstacks

static int flashcmp(const void *a, const void *b) {
  // cvw_flashfind searches by x and then y, so these two must stay the leading keys. Layer and
  // D-code then give flashes at one point a fixed sequence, which cvw_holestack relies on when it
  // compares pads position by position.
  const CvwFlashRef &p = *(const CvwFlashRef *)a, &q = *(const CvwFlashRef *)b;
  const CvwFlash &fp = cvw_model.dcodes[p.dcode].flashes[p.flash];
  const CvwFlash &fq = cvw_model.dcodes[q.dcode].flashes[q.flash];
  if (fp.x != fq.x) return fp.x < fq.x ? -1 : 1;
  if (fp.y != fq.y) return fp.y < fq.y ? -1 : 1;
  if (p.layer != q.layer) return p.layer < q.layer ? -1 : 1;
  return p.dcode < q.dcode ? -1 : p.dcode > q.dcode;
}

static const CvwFlash &flashat(int i) {
  const CvwFlashRef &f = cvw_flashtab[i];
  return cvw_model.dcodes[f.dcode].flashes[f.flash];
}

int cvw_flashtabbuild() {
  // Also sets the count back to 0, which the fill below needs because it appends at
  // cvw_flashcount.
  cvw_flashtabfree();
  long total = 0;
  for (int d = 10; d < CVW_DCODES; d++) total += cvw_model.dcodes[d].flashes.count;
  // No flashes is a success: the table stays null and cvw_flashfind answers -1.
  if (total == 0) return 0;
  // total is an upper bound. byset skips an index without a dataset, so cvw_flashcount may end
  // below it, and the sort uses the count actually filled.
  cvw_flashtab = (CvwFlashRef *)utl_malloc(sizeof(CvwFlashRef) * (size_t)total);
  if (!cvw_flashtab) return -1;
  for (int d = 10; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    byset(r.flashstart, r.flashes.count, [&](const CvwDataset &ds, int s, int e) {
      for (int i = s; i < e; i++)
        cvw_flashtab[cvw_flashcount++] = CvwFlashRef{ds.flashlayer, d, i, 0};
    });
  }
  utl_heapsort(cvw_flashtab, cvw_flashcount, sizeof(CvwFlashRef), flashcmp);
  return 0;
}

void cvw_flashtabfree() {
  utl_free(cvw_flashtab);
  cvw_flashtab = nullptr;
  cvw_flashcount = 0;
}

int cvw_flashfind(double x, double y) {
  int lo = 0, hi = cvw_flashcount;
  // Used for the binary search alone; the tolerance tests take x and y unrounded. The split point
  // only divides the table, as both directions are walked from there.
  float fx = (float)x, fy = (float)y;
  while (lo < hi) {  // first entry at or after (x, y)
    int m = (lo + hi) / 2;
    const CvwFlash &f = flashat(m);
    if (f.x < fx || (f.x == fx && f.y < fy))
      lo = m + 1;
    else
      hi = m;
  }
  auto near = [&](int i) {
    const CvwFlash &f = flashat(i);
    return std::fabs(f.x - x) <= CVW_HOLETOL && std::fabs(f.y - y) <= CVW_HOLETOL;
  };
  int found = -1;
  // Goes on after a match, so that found ends as the lowest index. The walk stops at the edge of
  // the x window, while inside it an entry may still fail in y.
  for (int i = lo - 1; i >= 0 && std::fabs(flashat(i).x - x) <= CVW_HOLETOL; i--)
    if (near(i)) found = i;
  if (found >= 0) return found;
  // Indexes rise here, so the first match is already the lowest.
  for (int i = lo; i < cvw_flashcount && std::fabs(flashat(i).x - x) <= CVW_HOLETOL; i++)
    if (near(i)) return i;
  return -1;
}

static std::vector<int> flashesat(double x, double y) {
  std::vector<int> at;
  int i = cvw_flashfind(x, y);
  if (i < 0) return at;
  // The walk starts at the lowest match and therefore misses none before it. y is tested again for
  // each entry, since inside the x window the entries are sorted by x first and their y values may
  // jump.
  for (; i < cvw_flashcount && std::fabs(flashat(i).x - x) <= CVW_HOLETOL; i++)
    if (std::fabs(flashat(i).y - y) <= CVW_HOLETOL) at.push_back(i);
  return at;
}

void cvw_holestacksfree() { stacks.clear(); }

static void stackname(char *buf, int n) { std::snprintf(buf, 41, "stk%d", n); }
// D-code 10 gives "d010". The buffer must hold 41 bytes, as for stackname.
static void padname(char *buf, int dcode) { std::snprintf(buf, 41, "d%03d", dcode); }

// Runs twice for a hole: wrstacks creates the stack, wrtraces asks again for its number. The
// second call must find it, because the traces element is then open and no other element can be
// created. The flash table and the holes must stay unchanged in between.
int cvw_holestack(DdbHandle h, double x, double y, double d, int tool) {
  std::vector<int> at = flashesat(x, y);
  GeoPoint round[CVW_SHAPEMAX];
  int rn = cvw_aptshape(round, 0, 0, 1, d, d);
  char name[41];
  for (size_t s = 0; s < stacks.size(); s++) {
    // Holes share a stack when the tool is the same and the flashes around them match in number,
    // layer and D-code, in table order. A hole without flashes matches an entry with an empty pad
    // list.
    const HoleStack &k = stacks[s];
    if (k.tool != tool || k.pads.size() != at.size()) continue;
    bool same = true;
    for (size_t i = 0; i < at.size() && same; i++)
      same = k.pads[i].first == cvw_flashtab[at[i]].layer &&
             k.pads[i].second == cvw_flashtab[at[i]].dcode;
    if (same) return (int)s;
  }
  int n = (int)stacks.size();
  stacks.push_back(HoleStack{{}, tool, d});
  stackname(name, n);
  // Writes the plain round stack and, on the way, the pad "stk<n>". With flashes at the hole the
  // stack is created once more with overwrite and places that pad together with the pads of the
  // flashes.
  if (cvw_wrpadstack(h, 1, d, d, round, rn, d / 2, -1, name)) return -1;
  if (at.empty()) return n;
  TRY(ddb_elemcreate(h, kStack, name, 1));
  TRY(head(h, -d, -d, d, d));
  TRY(padplace(h, -1, name));
  for (int i : at) {
    char pad[41];
    padname(pad, cvw_flashtab[i].dcode);
    TRY(padplace(h, cvw_flashtab[i].layer, pad));
    // Recorded in the order of at, the order in which later holes are compared.
    stacks[n].pads.emplace_back(cvw_flashtab[i].layer, cvw_flashtab[i].dcode);
  }
  if (d > 0.01) TRY(drill(h, d / 2));
  TRY(wint(h, 0));
  TRY(ddb_elemclose(h));
  return n;
}

// ---------------------------------------------------------------------------------------------
// The writer

namespace {

// State of one run. viawritten is set once the padstack "via" has been written, so that wrtraces
// and wrlayout refer to it only when it exists; undefshown limits the message about undefined
// apertures to one per run.
struct Writer {
  DdbHandle h = -1;
  int mode = 0;
  bool viawritten = false;
  bool undefshown = false;
};

int wrstacks(Writer &w) {
  DdbHandle h = w.h;
  char name[41];
  if (w.mode == 0) {
    int v = cvw_set.viadcode;
    // viadcode indexes the D-code table, so a value outside 10 to CVW_DCODES - 1 means that there
    // is no via D-code.
    if (v >= 10 && v < CVW_DCODES) {
      const CvwDcode &r = cvw_model.dcodes[v];
      if (r.type == 1 || r.type == 2) {
        // A quarter of the size as radius makes the hole half as wide as the pad: size 40 gives
        // radius 10, a hole of 20.
        TRY(cvw_wrpadstack(h, r.type, r.xsize, r.ysize, r.shape, r.shapecount, r.xsize / 4, -1,
                           CVW_VIANAME));
        w.viawritten = true;
      }
    }
    for (int t = 0; t < cvw_model.tools.count; t++) {
      const CvwTool &tl = *cvw_model.tools[t];
      GeoPoint round[CVW_SHAPEMAX];
      int rn = cvw_aptshape(round, 0, 0, 1, tl.diameter, tl.diameter);
      std::snprintf(name, sizeof name, "tool%d", tl.number);
      // Type 11 puts the tool's circle into the stack as a polygon, so no pad "tool<n>" comes into
      // being.
      TRY(cvw_wrpadstack(h, 11, tl.diameter, tl.diameter, round, rn, tl.diameter / 2, -1, name));
    }
    return 0;
  }
  for (int d = 10; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    if (r.flashes.count == 0) continue;
    padname(name, d);
    TRY(cvw_wrpad(h, r.xsize, r.ysize, r.shape, r.shapecount, name));
    for (int k = 0; k < cvw_model.datasets.count; k++) {
      const CvwDataset &ds = *cvw_model.datasets[k];
      int layer = ds.kind == 0 ? ds.flashlayer : 0;
      // The layer is written in hexadecimal: D-code 12 on layer 1024 gives "d012l400". wrtraces
      // builds the same name for its pad vias, so both formats must stay alike.
      std::snprintf(name, sizeof name, "d%03dl%x", d, (unsigned)layer);
      // Datasets on the same layer lead to the same name. A stack that can be opened is kept and
      // just closed again, so that the handle is free for the next element.
      if (ddb_elemopen(h, kStack, name) == 0) {
        TRY(ddb_elemclose(h));
        continue;
      }
      // Code 128 lets the stack be created; with another code the run ends.
      if (ddb_error.code != 128) return -1;
      TRY(cvw_wrpadstack(h, r.type, r.xsize, r.ysize, r.shape, r.shapecount, 0, layer, name));
    }
  }
  for (int t = 0; t < cvw_model.tools.count; t++) {
    const CvwTool &tl = *cvw_model.tools[t];
    // All hole stacks are made here, before wrtraces opens the traces element. Repeated
    // combinations return a number without writing anything.
    for (int i = 0; i < tl.holes.count; i++)
      if (cvw_holestack(h, tl.holes[i].x, tl.holes[i].y, tl.diameter, tl.number) < 0) return -1;
  }
  return 0;
}

int wrtraces(Writer &w, const char *lname) {
  DdbHandle h = w.h;
  TRY(ddb_elemcreate(h, kTraces, lname, 1));
  for (int d = 10; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    // Lines of type 2 are not paths; wrlines writes them as polygons.
    if (r.type != 1 && r.type != 3) continue;
    int rc = 0;
    byset(r.linestart, r.lines.count, [&](const CvwDataset &ds, int s, int e) {
      if (ds.linelayer < 0 || ds.linelayer > 99) return;
      for (int l = s; l < e && rc == 0; l++) {
        int n = r.linepoints[l];
        // Leaves out emptied slots with count 0 and single points, and also the negative counts of
        // area outlines, which wrlines writes.
        if (n < 2) continue;
        rc = wint(h, 17) || wint(h, n) || wint(h, ds.linelayer) || wdbl(h, r.xsize) ||
             wint(h, -1) || wrpoints(h, r.lines[l].pts, n);
      }
    });
    TRY(rc);
  }
  char name[41];
  if (w.mode == 0) {
    int v = cvw_set.viadcode;
    if (w.viawritten) {
      const CvwDcode &r = cvw_model.dcodes[v];
      if (r.flashstart.count > 0) {
        // Takes the flashes of Gerber index 0 alone: with starts 0 and 5 these are flashes 0 to 4.
        int e = r.flashstart.count > 1 ? r.flashstart[1] : r.flashes.count;
        for (int i = r.flashstart[0]; i < e; i++)
          TRY(wrvia(h, r.flashes[i].x, r.flashes[i].y, CVW_VIANAME));
      }
    }
    for (int t = 0; t < cvw_model.tools.count; t++) {
      const CvwTool &tl = *cvw_model.tools[t];
      std::snprintf(name, sizeof name, "tool%d", tl.number);
      for (int i = 0; i < tl.holes.count; i++) TRY(wrvia(h, tl.holes[i].x, tl.holes[i].y, name));
    }
  } else {
    for (int t = 0; t < cvw_model.tools.count; t++) {
      const CvwTool &tl = *cvw_model.tools[t];
      for (int i = 0; i < tl.holes.count; i++) {
        double x = tl.holes[i].x, y = tl.holes[i].y;
        int n = cvw_holestack(h, x, y, tl.diameter, tl.number);
        if (n < 0) continue;
        stackname(name, n);
        TRY(wrvia(h, x, y, name));
        // Must be done for all holes before the loop below, which places a via for each flash
        // still unmarked. A flash at a hole is already part of that hole's padstack.
        for (int f : flashesat(x, y)) cvw_flashtab[f].written = 1;
      }
    }
    for (int i = 0; i < cvw_flashcount; i++) {
      if (cvw_flashtab[i].written) continue;
      std::snprintf(name, sizeof name, "d%03dl%x", cvw_flashtab[i].dcode,
                    (unsigned)cvw_flashtab[i].layer);
      TRY(wrvia(h, flashat(i).x, flashat(i).y, name));
    }
  }
  TRY(wint(h, 0));
  return ddb_elemclose(h);
}

int wrlines(Writer &w) {
  DdbHandle h = w.h;
  // Visits CVW_AREADCODE first and then jumps to 10 and counts up.
  for (int d = CVW_AREADCODE; d < CVW_DCODES; d = d == CVW_AREADCODE ? 10 : d + 1) {
    const CvwDcode &r = cvw_model.dcodes[d];
    int rc = 0;
    byset(r.linestart, r.lines.count, [&](const CvwDataset &ds, int s, int e) {
      int layer = ds.linelayer;
      for (int l = s; l < e && rc == 0; l++) {
        int n = r.linepoints[l];
        const GeoPoint *p = r.lines[l].pts;
        if (d == CVW_AREADCODE) {
          if (n < 1) continue;
          // Drops a last point that repeats the first: a closed square of 5 points is written with
          // 4. The test n > 1 keeps a single point from being compared with itself and removed.
          if (n > 1 && p[n - 1].x == p[0].x && p[n - 1].y == p[0].y) n--;
          rc = polyhead(h, n, layer, areakind(layer)) || wrpoints(h, p, n);
        } else if (n < 0) {
          // A negative count marks an area outline made by cvw_convdcode. It has to be handled
          // before the branches below, which take n as the length of a line.
          rc = polyhead(h, -n, layer, areakind(layer)) || wrpoints(h, p, -n);
        } else if (r.type == 2) {
          // Each pair of neighbouring points becomes an outline of its own, so n points give n - 1
          // polygons. A failure in one stops the rest through rc.
          for (int i = 0; i + 1 < n && rc == 0; i++)
            rc = cvw_wrsquareseg(h, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, r.xsize,
                                 areakind(layer), layer);
        } else if (isdoc(layer) && n >= 1) {
          rc = polyhead(h, n, layer, 5) || wrpoints(h, p, n);
          // The line polygon has no field for a width, so the width follows as a rule in metres:
          // 9.6 units become 0.000254. Widths up to 0.01 get no rule.
          if (rc == 0 && r.xsize > 0.01)
            rc = wint(h, 31) || wint(h, -1) || ddb_writestr(h, "pcb_rules", 40) ||
                 ddb_writestr(h, "plotwidth", 40) || wint(h, 21) || wdbl(h, r.xsize * kMetres) ||
                 wint(h, 5) || wint(h, 0);
        }
      }
    });
    TRY(rc);
  }
  return 0;
}

int wrflashes(Writer &w) {
  DdbHandle h = w.h;
  for (int d = 10; d < CVW_DCODES; d++) {
    if (d == cvw_set.viadcode) continue;
    const CvwDcode &r = cvw_model.dcodes[d];
    // A flash can be drawn when its aperture has one of these types and also outline points; both
    // are needed because the polygon is a copy of the shape.
    bool ok = ((r.type >= 0 && r.type <= 5) || r.type == 9 || r.type == 10) && hasshape(r);
    int rc = 0;
    byset(r.flashstart, r.flashes.count, [&](const CvwDataset &ds, int s, int e) {
      int layer = ds.flashlayer;
      // On layers from 1024 up doclayermode chooses between kind 6 and kind 5, and with kind 5
      // cvw_wrshapepoly adds the closing point. Lower layers get kind 1.
      int kind = isdoc(layer) ? (cvw_set.doclayermode ? 6 : 5) : 1;
      for (int i = s; i < e && rc == 0; i++) {
        // A flash without a usable shape is left out with a message, and the rest of the data is
        // still written.
        if (!ok) {
          if (!w.undefshown) cvw_error(CVW_MSG_UNDEFAPT);
          w.undefshown = true;
          continue;
        }
        rc = cvw_wrshapepoly(h, r.flashes[i].x, r.flashes[i].y, r.shape, r.shapecount, kind, layer);
      }
    });
    TRY(rc);
  }
  return 0;
}

int wrlayout(Writer &w, const char *lname) {
  DdbHandle h = w.h;
  TRY(ddb_elemcreate(h, kLayout, lname, 1));
  TRY(cvw_wrlayouthead(h));
  // Written only when wrstacks made the padstack, as the record refers to it by name.
  if (w.mode == 0 && w.viawritten) {
    TRY(wint(h, 4));
    TRY(wint(h, 0));
    TRY(ddb_writeref(h, kStack, CVW_VIANAME));
  }
  TRY(wrlines(w));
  // In connectivity mode the flashes are already in the traces element, through hole stacks or as
  // pad vias; polygons here would draw them twice.
  if (w.mode == 0) TRY(wrflashes(w));
  TRY(wint(h, 0));
  return ddb_elemclose(h);
}

}  // namespace

int cvw_writelayout(const char *file, const char *lname, int mode) {
  Writer w;
  w.mode = mode;
  if (mode == 1) {
    for (int k = 0; k < cvw_model.datasets.count; k++) {
      const CvwDataset &ds = *cvw_model.datasets[k];
      if (ds.kind != 0) continue;
      for (int d = 10; d < CVW_DCODES; d++) cvw_convdcode(d, ds.index);
    }
    // Built after the polylines are converted and before the file is opened, so a lack of memory
    // here leaves the file untouched.
    if (cvw_flashtabbuild() != 0) {
      cvw_nomem();
      ddb_seterror(1);
      return -1;
    }
  }
  int rc = -1;
  w.h = ddb_open(file, 1);
  if (w.h >= 0) {
    // The order is fixed: wrstacks sets viawritten and makes the stacks that the other two refer
    // to.
    rc = wrstacks(w);
    if (rc == 0) rc = wrtraces(w, lname);
    if (rc == 0) rc = wrlayout(w, lname);
    if (rc != 0) {
      ddb_giveup(w.h);  // the elements written before the failure go too
    } else {
      rc = ddb_close(w.h);
    }
  }
  cvw_flashtabfree();
  // Stacks left over from this run would match holes of the next one and give it numbers of
  // padstacks its file does not hold.
  cvw_holestacksfree();
  return rc == 0 ? 0 : -1;
}

int cvw_findexisting(const char *file, int mode, const char **clsname, char *name) {
  // Tests for existence first, so that a missing file answers 0 and a file that cannot be opened
  // as a database answers -1.
  FILE *f = std::fopen(file, "rb");
  if (!f) return 0;
  std::fclose(f);
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  int found = 0;
  // Does nothing once a name was found, so the first hit stays in name and clsname. An element
  // that opens is closed again before the next probe.
  auto probe = [&](int cls, const char *n) {
    if (found || ddb_elemopen(h, cls, n) != 0) return;
    ddb_elemclose(h);
    *clsname = cls == kPad ? "Pad" : "Padstack";
    std::snprintf(name, 41, "%s", n);
    found = 1;
  };
  char n[41];
  if (mode == 0) {
    int v = cvw_set.viadcode;
    if (v >= 10 && v < CVW_DCODES &&
        (cvw_model.dcodes[v].type == 1 || cvw_model.dcodes[v].type == 2)) {
      probe(kPad, CVW_VIANAME);
      probe(kStack, CVW_VIANAME);
    }
    for (int t = 0; t < cvw_model.tools.count && !found; t++) {
      std::snprintf(n, sizeof n, "tool%d", cvw_model.tools[t]->number);
      probe(kStack, n);
    }
  } else {
    for (int d = 10; d < CVW_DCODES && !found; d++) {
      if (cvw_model.dcodes[d].flashes.count == 0) continue;
      padname(n, d);
      probe(kPad, n);
    }
    // stk<n> names are numbered from 0 upwards: the first existing one is the one to report.
    if (!found && ddb_elemfirst(h, kStack) == 0) {
      do {
        char en[41] = "";
        ddb_eleminfo(h, en);
        int k = 0;
        char rest = 0;
        // Exactly one conversion means a number with nothing behind it: "stk12" gives 1, "stk12a"
        // gives 2 and "stack" gives 0.
        if (std::sscanf(en, "stk%d%c", &k, &rest) == 1 && k >= 0) {
          *clsname = "Padstack";
          std::snprintf(name, 41, "%s", en);
          found = 1;
        }
      } while (!found && ddb_elemnext(h) == 0);
      ddb_elemclose(h);
    }
  }
  ddb_close(h);
  return found;
}
