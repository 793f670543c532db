// GEOS counterparts of generated placer jobs, shared by the oracle test and place_bench: the
// outline, keep-outs and footprint boxes as GEOS polygons, the overlap count of placed parts
// and the checks of a placement.
#pragma once

#include <geos_c.h>

#include <string>
#include <vector>

#include "geo_oracle.h"
#include "place_gen.h"

namespace plcgen {

inline GEOSGeometry *geos_poly(const std::vector<Pt> &pts) {
  std::vector<GeoPoint> g;
  for (const Pt &p : pts) g.push_back({(float)p.x, (float)p.y, (signed char)p.kind});
  return oracle_geom(g.data(), (int)g.size());
}

inline GEOSGeometry *geos_box(const double *b, double shrink) {
  std::vector<Pt> pts = {{b[0] + shrink, b[1] + shrink, 0},
                         {b[2] - shrink, b[1] + shrink, 0},
                         {b[2] - shrink, b[3] - shrink, 0},
                         {b[0] + shrink, b[3] - shrink, 0}};
  return geos_poly(pts);
}

inline int side_mask(const Part &p, int mirror) {
  int m = p.modebits & 7;
  if (mirror == 1) m = (m & ~3) | ((m & 1) << 1) | ((m & 2) >> 1);
  return m;
}

// Pairs of footprint boxes (x0, y0, x1, y1; empty: not placed) whose side masks share a bit
// and which, shrunk by 0.01, intersect (GEOS).
inline int geos_box_overlaps(const std::vector<std::vector<double>> &boxes,
                             const std::vector<int> &masks) {
  Geos start;
  int n = (int)boxes.size(), count = 0;
  for (int i = 0; i < n; ++i) {
    if (boxes[i].empty()) continue;
    const double *a = boxes[i].data();
    for (int k = i + 1; k < n; ++k) {
      if (boxes[k].empty() || (masks[i] & masks[k]) == 0) continue;
      const double *b = boxes[k].data();
      if (a[2] < b[0] || b[2] < a[0] || a[3] < b[1] || b[3] < a[1]) continue;  // far apart
      GEOSGeometry *ga = geos_box(a, 0.01), *gb = geos_box(b, 0.01);
      count += GEOSIntersects(ga, gb) == 1;
      GEOSGeom_destroy(ga);
      GEOSGeom_destroy(gb);
    }
  }
  return count;
}

// geos_box_overlaps of the parts of a job at their poses.
inline int geos_overlaps(const Job &job, const std::vector<Pose> &pose) {
  int n = (int)job.parts.size();
  std::vector<std::vector<double>> boxes(n);
  std::vector<int> masks(n);
  for (int i = 0; i < n; ++i) {
    masks[i] = side_mask(job.parts[i], pose[i].mirror);
    if (pose[i].mirror < 0) continue;
    boxes[i].resize(4);
    box_at(job.parts[i], pose[i].x, pose[i].y, pose[i].angle, pose[i].mirror, boxes[i].data());
  }
  return geos_box_overlaps(boxes, masks);
}

// The faults of a placement: parts placed by the placer outside the outline grown by 0.01 or
// meeting a keep-out of their side (their box shrunk by 0.01), one text each.
inline std::vector<std::string> geos_misplaced(const Job &job, const std::vector<Pose> &pose) {
  Geos start;
  std::vector<std::string> faults;
  GEOSGeometry *outline = geos_poly(job.outline);
  GEOSGeometry *grown = GEOSBuffer(outline, 0.01, 8);
  std::vector<GEOSGeometry *> areas;
  for (const Area &a : job.areas) areas.push_back(geos_poly(a.pts));
  for (size_t i = 0; i < job.parts.size(); ++i) {
    const Part &p = job.parts[i];
    if (p.state != 0 || pose[i].mirror < 0) continue;
    double b[4];
    box_at(p, pose[i].x, pose[i].y, pose[i].angle, pose[i].mirror, b);
    GEOSGeometry *box = geos_box(b, 0), *inner = geos_box(b, 0.01);
    if (GEOSContains(grown, box) != 1) faults.push_back("outside: part " + std::to_string(i));
    int m = side_mask(p, pose[i].mirror);
    for (size_t k = 0; k < areas.size(); ++k)
      if ((job.areas[k].mask & m) && GEOSIntersects(areas[k], inner) == 1)
        faults.push_back("keep-out: part " + std::to_string(i));
    GEOSGeom_destroy(box);
    GEOSGeom_destroy(inner);
  }
  for (GEOSGeometry *a : areas) GEOSGeom_destroy(a);
  GEOSGeom_destroy(grown);
  GEOSGeom_destroy(outline);
  return faults;
}

}  // namespace plcgen
