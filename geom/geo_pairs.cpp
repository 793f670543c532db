// Edge lists of closed point lists and the box sweep that finds candidate edge pairs.
#include <algorithm>
#include <cmath>

#include "geo_int.h"

void geo_edgerefs(const GeoPoint *points, int n, std::vector<GeoEdgeRef> &out) {
  out.clear();
  for (int i = 0; i < n; ++i) {
    if (points[i].type != GEO_PT_CORNER) continue;
    int k = (i + 1) % n;
    GeoEdgeRef e{i, k, -1, {}};
    const GeoPoint &s = points[i];
    if (geo_iscentre(points[k])) {
      e.centre = k;
      e.end = (k + 1) % n;
      const GeoPoint &c = points[k];
      double r = geo_hypot((double)s.x - c.x, (double)s.y - c.y);
      e.box = {c.x - r, c.y - r, c.x + r, c.y + r};
    } else {
      const GeoPoint &t = points[k];
      e.box = {std::fmin(s.x, t.x), std::fmin(s.y, t.y), std::fmax(s.x, t.x), std::fmax(s.y, t.y)};
    }
    out.push_back(e);
  }
}

// A box widened by a margin far above the rounding of any meeting point computed on its edge.
static GeoBox widened(const GeoBox &b) {
  double big = std::fmax(std::fmax(std::fabs(b.xmin), std::fabs(b.xmax)),
                         std::fmax(std::fabs(b.ymin), std::fabs(b.ymax)));
  double m = 0.05 + big * 1e-6;
  return {b.xmin - m, b.ymin - m, b.xmax + m, b.ymax + m};
}

void geo_boxpairs(const std::vector<GeoEdgeRef> &a, const std::vector<GeoEdgeRef> *b,
                  std::vector<std::pair<int, int>> &out) {
  out.clear();
  struct Item {
    GeoBox box;
    int set, index;
  };
  std::vector<Item> items;
  items.reserve(a.size() + (b ? b->size() : 0));
  for (size_t i = 0; i < a.size(); ++i) items.push_back({widened(a[i].box), 0, (int)i});
  if (b)
    for (size_t i = 0; i < b->size(); ++i) items.push_back({widened((*b)[i].box), 1, (int)i});
  std::sort(items.begin(), items.end(),
            [](const Item &p, const Item &q) { return p.box.xmin < q.box.xmin; });
  // Sweep along x: each set keeps the items whose x range still reaches the sweep position.
  std::vector<const Item *> active[2];
  for (const Item &it : items) {
    int other = b ? 1 - it.set : 0;
    std::vector<const Item *> &act = active[other];
    for (size_t k = 0; k < act.size();) {
      const Item *o = act[k];
      if (o->box.xmax < it.box.xmin) {
        act[k] = act.back();
        act.pop_back();
        continue;
      }
      if (o->box.ymin <= it.box.ymax && it.box.ymin <= o->box.ymax) {
        if (!b)
          out.emplace_back(std::min(o->index, it.index), std::max(o->index, it.index));
        else if (it.set == 0)
          out.emplace_back(it.index, o->index);
        else
          out.emplace_back(o->index, it.index);
      }
      ++k;
    }
    active[it.set].push_back(&it);
  }
  std::sort(out.begin(), out.end());
}
