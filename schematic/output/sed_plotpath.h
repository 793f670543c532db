// Edges of a plot point list, shared by the writers, the hatching and the page rasteriser.
// A list is read from its first corner; a centre between two corners makes the edge between
// them an arc (GEO_PT_CCW, GEO_PT_CW). Closed lists wrap around to their first corner.
#pragma once

#include <cmath>
#include <vector>

#include "geo_point.h"

struct SedEdge {
  double ax, ay, bx, by;  // start, end
  double cx, cy;          // centre of an arc
  int kind;               // 0 straight, GEO_PT_CCW, GEO_PT_CW
};

// sed_firstcorner: index of the first corner, n when there is none.
inline int sed_firstcorner(const GeoPoint *p, int n) {
  int s = 0;
  while (s < n && p[s].type != GEO_PT_CORNER) ++s;
  return s;
}

// sed_edges: calls fn(edge) for each edge; the first non-zero answer ends the walk and is
// returned.
template <class F>
int sed_edges(const GeoPoint *p, int n, bool closed, F fn) {
  int s = sed_firstcorner(p, n);
  if (s >= n) return 0;
  int i = s;
  for (int k = 0; k < n;) {
    if (!closed && i + 1 >= n) break;
    int j = (i + 1) % n;
    SedEdge e{p[i].x, p[i].y, 0, 0, 0, 0, 0};
    if (p[j].type != GEO_PT_CORNER) {
      int t = (i + 2) % n;
      if (!closed && i + 2 >= n) break;
      e.bx = p[t].x, e.by = p[t].y, e.cx = p[j].x, e.cy = p[j].y, e.kind = p[j].type;
      i = t, k += 2;
    } else {
      e.bx = p[j].x, e.by = p[j].y;
      i = j, k += 1;
    }
    if (int r = fn(e)) return r;
    if (closed && i == s) break;
  }
  return 0;
}

// sed_reversed: the list in the other direction (arc senses exchanged).
inline std::vector<GeoPoint> sed_reversed(const GeoPoint *p, int n) {
  std::vector<GeoPoint> out(p, p + n);
  for (int i = 0; i < n; ++i) {
    GeoPoint g = p[n - 1 - i];
    if (g.type == GEO_PT_CCW)
      g.type = GEO_PT_CW;
    else if (g.type == GEO_PT_CW)
      g.type = GEO_PT_CCW;
    out[i] = g;
  }
  return out;
}

// sed_ccwlist: whether the closed list runs counter-clockwise (shoelace over the corners, an
// arc counted by its chord and its circular segment).
inline bool sed_ccwlist(const GeoPoint *p, int n) {
  double a = 0;
  sed_edges(p, n, true, [&](const SedEdge &e) {
    a += e.ax * e.by - e.bx * e.ay;
    if (e.kind) {
      double r = std::hypot(e.ax - e.cx, e.ay - e.cy);
      double a0 = std::atan2(e.ay - e.cy, e.ax - e.cx), a1 = std::atan2(e.by - e.cy, e.bx - e.cx);
      double sw = a1 - a0;
      if (e.kind == GEO_PT_CCW) {
        while (sw <= 0) sw += 2 * M_PI;
      } else {
        while (sw >= 0) sw -= 2 * M_PI;
      }
      a += r * r * (sw - std::sin(sw));
    }
    return 0;
  });
  return a >= 0;
}
