// The loaded photoplot and drill data: start state, datasets, box, polylines, delete, move, clear.
#include "cvw_model.h"

#include <cmath>
#include <cstring>
#include <new>

#include "cvw_apt.h"
#include "cvw_host.h"
#include "cvw_settings.h"

// Holds the one process-wide model and the operations that fill, shift and empty it. A load
// records the current item counts as a dataset's start entries and then appends polylines and
// points behind them, so each dataset owns a contiguous range in every record or tool. Delete and
// move find that range again through the dataset's index and apply the same step to every record
// or tool. The lists store raw pointers, so point arrays, tools and file names are freed
// explicitly before their slots go. The box is shared by all datasets and widened as coordinates
// arrive.
CvwModel cvw_model;

namespace {

const char *const kTypeNames[11] = {"spez.", "rund ", "quad.", "ther.", "rech.", "oblong",
                                    "hex l", "hex s", "okt.",  "raute", "makro"};

void freedataset(CvwDataset *d) {
  if (!d) return;
  std::free(d->filename);
  std::free(d);
}

void freepaths(CvwArray<CvwLine> &a) {
  for (int i = 0; i < a.count; i++) std::free(a[i].pts);
  a.release();
}

// Removes range [s, e) of the per-dataset lists: items, their parallel lists, start entry i.
template <class T>
void droprange(CvwArray<T> &items, CvwArray<int> &start, int i, int s, int e) {
  items.erase(s, e - s);
  for (int j = i + 1; j < start.count; j++) start[j] -= e - s;
  start.erase(i, 1);
}

// The range of dataset i in a list with the given start entries and item count.
void range(const CvwArray<int> &start, int count, int i, int *s, int *e) {
  *s = start[i];
  *e = i + 1 < start.count ? start[i + 1] : count;
}

void deletegerber(int i) {
  for (int d = 0; d < CVW_DCODES; d++) {
    CvwDcode &r = cvw_model.dcodes[d];
    int s, e;
    range(r.linestart, r.lines.count, i, &s, &e);
    // The point arrays are owned through raw pointers, so they must be freed while the slots still
    // exist.
    for (int l = s; l < e; l++) std::free(r.lines[l].pts);
    // The parallel list uses the same s and e, and must be cut before the second range call
    // overwrites them.
    r.linepoints.erase(s, e - s);
    droprange(r.lines, r.linestart, i, s, e);
    range(r.flashstart, r.flashes.count, i, &s, &e);
    droprange(r.flashes, r.flashstart, i, s, e);
  }
  // Lowered once, after every record has lost one start entry, so the count matches the list
  // lengths again.
  cvw_model.gerbercount--;
}

void deletedrill(int i) {
  for (int t = 0; t < cvw_model.tools.count; t++) {
    CvwTool &tl = *cvw_model.tools[t];
    int s, e;
    range(tl.holestart, tl.holes.count, i, &s, &e);
    droprange(tl.holes, tl.holestart, i, s, e);
    range(tl.pathstart, tl.paths.count, i, &s, &e);
    for (int p = s; p < e; p++) std::free(tl.paths[p].pts);
    tl.pathpoints.erase(s, e - s);
    tl.pathcomp.erase(s, e - s);
    droprange(tl.paths, tl.pathstart, i, s, e);
  }
  cvw_model.drillcount--;
}

void movepoints(CvwLine &l, int n, float dx, float dy) {
  // A closed outline stores its count negated, so -5 still means five points to shift; 0 shifts
  // none.
  for (int p = 0; p < std::abs(n); p++) {
    l.pts[p].x += dx, l.pts[p].y += dy;
    cvw_boundsadd(l.pts[p].x, l.pts[p].y);
  }
}

}  // namespace

const char *cvw_typename(int type) { return type >= 0 && type <= 10 ? kTypeNames[type] : "undef."; }

void CvwDcode::freelines() {
  freepaths(lines);
  linepoints.release();
}

CvwTool::~CvwTool() { freepaths(paths); }

int cvw_camdefaults(int dispunits) {
  cvw_setdefaults(dispunits);
  cvw_clearall();
  cvw_model.drlincr = 0;
  cvw_model.bounds = CvwBounds{};
  // The records survive cvw_clearall, so later calls reuse them and only reset colours and
  // counters.
  if (!cvw_model.dcodes) {
    cvw_model.dcodes = new (std::nothrow) CvwDcode[CVW_DCODES];
    if (!cvw_model.dcodes) return cvw_nomem();
  }
  for (int d = 0; d < CVW_DCODES; d++) {
    CvwDcode &r = cvw_model.dcodes[d];
    r.bordercolor = 12, r.flashcolor = 7, r.flashfill = 1, r.linecolor = 8, r.linefill = 1;
    r.zerolines = r.originpoints = 0;
  }
  cvw_aptreset();
  return 0;
}

// The body runs before the members are destroyed, so the lists can still be walked to free what
// they point to.
CvwModel::~CvwModel() { cvw_modelfree(); }

void cvw_modelfree() {
  cvw_clearall();
  delete[] cvw_model.dcodes;
  // The null pointer makes a repeated call harmless and lets cvw_camdefaults allocate the records
  // anew.
  cvw_model.dcodes = nullptr;
}

int cvw_hasdata() {
  if (cvw_model.dcodes)
    for (int d = 0; d < CVW_DCODES; d++)
      if (cvw_model.dcodes[d].lines.count || cvw_model.dcodes[d].flashes.count) return 1;
  for (int t = 0; t < cvw_model.tools.count; t++)
    if (cvw_model.tools[t]->holes.count) return 1;
  return 0;
}

// Call it before the first item of a load is appended; once data exist, the box is kept.
void cvw_boundsstart() {
  if (cvw_hasdata()) return;
  cvw_model.bounds = CvwBounds{-CVW_MARGIN, CVW_MARGIN, -CVW_MARGIN, CVW_MARGIN};
}

void cvw_boundsaddx(double x) {
  CvwBounds &b = cvw_model.bounds;
  // Each limit is tested on its own. From the start box of about -189..189, x = 1000 leaves xmin
  // alone and raises xmax to about 1189.
  if (x - CVW_MARGIN < b.xmin) b.xmin = x - CVW_MARGIN;
  if (x + CVW_MARGIN > b.xmax) b.xmax = x + CVW_MARGIN;
}

void cvw_boundsaddy(double y) {
  CvwBounds &b = cvw_model.bounds;
  if (y - CVW_MARGIN < b.ymin) b.ymin = y - CVW_MARGIN;
  if (y + CVW_MARGIN > b.ymax) b.ymax = y + CVW_MARGIN;
}

void cvw_boundsadd(double x, double y) {
  cvw_boundsaddx(x);
  cvw_boundsaddy(y);
}

int cvw_datasetnew(int linelayer, int flashlayer, int index, int kind, double xoffset,
                   double yoffset, int mirror, const char *filename) {
  size_t len = std::strlen(filename);
  CvwDataset *d = (CvwDataset *)std::malloc(sizeof(CvwDataset));
  char *name = (char *)std::malloc(len + 1);
  // The list slot is requested last, so a failed allocation never leaves an unfilled entry in the
  // list.
  if (!d || !name || cvw_model.datasets.add(2) < 0) {
    std::free(d);
    std::free(name);
    return cvw_nomem();
  }
  std::memcpy(name, filename, len + 1);
  *d = CvwDataset{linelayer, flashlayer, index, kind, xoffset, yoffset, mirror, name, 0, {}};
  cvw_model.datasets[cvw_model.datasets.count - 1] = d;
  return 0;
}

int cvw_gerberregister(int linelayer, int flashlayer, const char *filename) {
  int done = 0;
  // Must run before the file's items are appended, because the counts taken here become the
  // dataset's starts. done counts only records that received both entries.
  for (; done < CVW_DCODES; done++) {
    CvwDcode &r = cvw_model.dcodes[done];
    if (r.linestart.push(r.lines.count, 2) < 0) break;
    if (r.flashstart.push(r.flashes.count, 2) < 0) {
      // Takes back the first entry of the half-registered record, which the rollback below does
      // not reach.
      r.linestart.erase(r.linestart.count - 1, 1);
      break;
    }
  }
  if (done == CVW_DCODES) {
    int idx = cvw_model.gerbercount;
    if (cvw_datasetnew(linelayer, flashlayer, idx, 0, cvw_set.readoffx, cvw_set.readoffy,
                       cvw_set.mirror, filename) == 0) {
      cvw_model.gerbercount++;
      return 0;
    }
  } else {
    cvw_nomem();
  }
  for (int d = 0; d < done; d++) {
    CvwDcode &r = cvw_model.dcodes[d];
    r.linestart.erase(r.linestart.count - 1, 1);
    r.flashstart.erase(r.flashstart.count - 1, 1);
  }
  return -1;
}

int cvw_newline(CvwDcode &r, int step) {
  // The two lists share one index, so nothing is appended once their lengths differ.
  if (r.lines.count != r.linepoints.count) return -1;
  int i = r.lines.push(CvwLine{nullptr, 0}, step);
  if (i < 0) return -1;
  if (r.linepoints.push(0, step) < 0) {
    // The new slot owns no points yet, so lowering the count is enough to undo it.
    r.lines.count--;
    return -1;
  }
  return i;
}

int cvw_addpoint(CvwLine &line, int &count, double x, double y, int type) {
  GeoPoint p{(float)x, (float)y, (signed char)type};
  if (count > 0) {
    const GeoPoint &q = line.pts[count - 1];
    // Compared after rounding to float: 96000000 and 96000001 both store as 96000000, so the
    // second is dropped. A different type keeps the point.
    if (q.x == p.x && q.y == p.y && q.type == p.type) return 0;
  }
  if (count >= line.cap) {
    if (line.cap > (1 << 28)) return -1;
    // The result goes to a temporary, so on failure the line still owns its old points. A null pts
    // with cap 0 gets its first two places here.
    void *n = std::realloc(line.pts, (size_t)(line.cap + 2) * sizeof(GeoPoint));
    if (!n) return -1;
    line.pts = (GeoPoint *)n;
    line.cap += 2;
  }
  line.pts[count++] = p;
  return 0;
}

void cvw_datasetdelete(int k) {
  CvwArray<CvwDataset *> &ds = cvw_model.datasets;
  CvwDataset *d = ds[k];
  if (d->kind == 1)
    deletedrill(d->index);
  else
    deletegerber(d->index);
  // Indices count per kind. With Gerber 0, drill 0, Gerber 1, deleting the first turns the last
  // into Gerber 0 and leaves the drill at 0. d is read here, so it is freed only afterwards.
  for (int j = k + 1; j < ds.count; j++)
    if (ds[j]->kind == d->kind) ds[j]->index--;
  freedataset(d);
  ds.erase(k, 1);
}

void cvw_datasetmove(int k, double dx, double dy) {
  if (std::fabs(dx) <= 1e-20 && std::fabs(dy) <= 1e-20) return;
  CvwDataset *d = cvw_model.datasets[k];
  // The offset accumulates in double precision, while the points shift by the float values.
  d->xoffset += dx, d->yoffset += dy;
  float fx = (float)dx, fy = (float)dy;
  int i = d->index, s, e;
  if (d->kind == 1) {
    for (int t = 0; t < cvw_model.tools.count; t++) {
      CvwTool &tl = *cvw_model.tools[t];
      range(tl.holestart, tl.holes.count, i, &s, &e);
      for (int h = s; h < e; h++) {
        tl.holes[h].x += fx, tl.holes[h].y += fy;
        cvw_boundsadd(tl.holes[h].x, tl.holes[h].y);
      }
      range(tl.pathstart, tl.paths.count, i, &s, &e);
      for (int p = s; p < e; p++) movepoints(tl.paths[p], tl.pathpoints[p], fx, fy);
    }
    return;
  }
  for (int dc = 0; dc < CVW_DCODES; dc++) {
    CvwDcode &r = cvw_model.dcodes[dc];
    range(r.linestart, r.lines.count, i, &s, &e);
    for (int l = s; l < e; l++) movepoints(r.lines[l], r.linepoints[l], fx, fy);
    range(r.flashstart, r.flashes.count, i, &s, &e);
    for (int f = s; f < e; f++) {
      r.flashes[f].x += fx, r.flashes[f].y += fy;
      cvw_boundsadd(r.flashes[f].x, r.flashes[f].y);
    }
  }
}

void cvw_clearall() {
  if (cvw_model.dcodes)
    for (int d = 0; d < CVW_DCODES; d++) {
      CvwDcode &r = cvw_model.dcodes[d];
      r.freelines();
      r.linestart.release();
      r.flashes.release();
      r.flashstart.release();
    }
  for (int i = 0; i < cvw_model.datasets.count; i++) freedataset(cvw_model.datasets[i]);
  cvw_model.datasets.release();
  cvw_model.macros.release();
  // The counts must fall to 0 together with the start lists, which hold one entry per dataset of
  // their kind.
  cvw_model.gerbercount = cvw_model.drillcount = 0;
  cvw_toolsfree();
  cvw_toolmapclear();
  cvw_set.readoffx = cvw_set.readoffy = 0;
  cvw_model.loadedclass = -1;
}

void cvw_toolsfree() {
  // The list holds only pointers; deleting each tool runs its destructor, which frees the path
  // points.
  for (int t = 0; t < cvw_model.tools.count; t++) delete cvw_model.tools[t];
  cvw_model.tools.release();
  cvw_model.toolmax = 0;
}

void cvw_toolmapclear() { cvw_model.toolmap.release(); }
