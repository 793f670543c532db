// The independent copper check of routed boards (see route_fx_check.h).
#include "route_fx_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>

#if VUX_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

// A piece of copper: its net (a negative number for a pin without net), the layers it covers
// (bit n: layer n), its outline per layer (one shape for all) and whether it is a pin.
struct Item {
  int net;
  unsigned layers;
  int pin;  // the pin's index, -1 for traces and vias
  bool drilled;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounding box
#if VUX_HAVE_GEOS
  // The vector of items owns these geometries through plain pointers that copies of an Item share,
  // so they are destroyed once, at the end of rt_fxcheck.
  GEOSGeometry *g = nullptr;
#endif
};

// One recorded host call taken apart: "pathpoint(10.5,20)" gives the role "pathpoint" and a =
// {10.5, 20}.
struct Call {
  std::string role;
  std::vector<double> a;
};

// Expects the form name(number,number,...) with its closing parenthesis. Arguments go through
// atof, so one that is no number counts as 0.
Call parse(const std::string &s) {
  Call c;
  size_t open = s.find('(');
  c.role = s.substr(0, open);
  size_t i = open + 1;
  while (i < s.size() && s[i] != ')') {
    size_t j = s.find_first_of(",)", i);
    c.a.push_back(std::atof(s.substr(i, j - i).c_str()));
    i = j + (s[j] == ',' ? 1 : 0);
  }
  return c;
}

// Disjoint sets of item indices. An index that is its own parent is a root, so up must be filled
// with 0, 1, 2, ... before the first find; find shortens the chains it walks.
struct Union {
  std::vector<int> up;
  int find(int i) { return up[i] == i ? i : up[i] = find(up[i]); }
  void join(int a, int b) { up[find(a)] = find(b); }
};

}  // namespace

std::vector<std::pair<double, double>> rt_padshape(const FxPadStack &p, double x, double y,
                                                   double angle) {
  std::vector<std::pair<double, double>> v;
  double hx = p.hx, hy = p.shape == 3 ? p.hy : p.hx;
  if (p.shape == 2) {
    // The factor is the square root of two less one, which makes all eight sides equal: hx 10
    // gives t 4.14, straight sides of 8.28 and slanted ones of 5.86 times 1.414, again 8.28.
    double t = hx * 0.41421356237309503;
    v = {{hx, -t}, {hx, t}, {t, hx}, {-t, hx}, {-hx, t}, {-hx, -t}, {-t, -hx}, {t, -hx}};
  } else {
    v = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  }
  double c = std::cos(angle), s = std::sin(angle);
  // Both new coordinates are computed from the old pair before it is assigned, so the turned x
  // does not leak into y.
  for (auto &q : v) q = {x + q.first * c - q.second * s, y + q.first * s + q.second * c};
  return v;
}

FxShape rt_fxshape(const std::vector<std::string> &calls) {
  FxShape r;
  std::vector<std::pair<double, double>> line;
  int net = 0, layer = -1, disponly = 0;
  double width = 0;
  char buf[160];
  // Measures the collected points and clears them. It runs at a pathend, before the next pathbegin
  // and after the last call; with no points it does nothing, so a repeated run counts nothing
  // twice.
  auto endpath = [&] {
    // One point left means that no later point was far enough from it to be kept. The counter goes
    // on past eight, only the messages stop there.
    if (layer >= 0 && line.size() == 1 && !disponly) {
      if (r.empty++ < 8) {
        std::snprintf(buf, sizeof buf, "net %d layer %d: (%.2f, %.2f)", net, layer, line[0].first,
                      line[0].second);
        r.emptyat.push_back(buf);
      }
    }
    if (layer < 0 || line.size() < 2) {
      line.clear();  // a connection line, or no step
      return;
    }
    ++r.paths;
    if ((int)r.layerlen.size() <= layer) r.layerlen.resize(layer + 1);
    for (size_t i = 1; i < line.size(); ++i) {
      const double dx = line[i].first - line[i - 1].first, dy = line[i].second - line[i - 1].second;
      const double len = std::hypot(dx, dy);
      ++r.segments;
      // The comparison adds 0 or 1. With width 12 a segment of 11.98 is short, one of 11.995 is
      // not.
      r.shortsegs += len < width - 0.01;
      r.layerlen[layer] += len;
      r.netlen[net] += len;
      if (i + 1 >= line.size()) continue;
      const double ex = line[i + 1].first - line[i].first, ey = line[i + 1].second - line[i].second;
      // The dot product over both lengths is the cosine of the turn. From (10, 0) to (0, 10) it is
      // 0, a plain right angle and no spike; from (10, 0) to (-1, 10) the product is -10, below
      // -0.05 * 10 * 10.05 = -5.02, so it counts.
      if (dx * ex + dy * ey < -0.05 * len * std::hypot(ex, ey)) {
        if (r.spikes++ < 8) {
          std::snprintf(buf, sizeof buf,
                        "net %d layer %d: (%.2f, %.2f) -> (%.2f, %.2f) -> (%.2f, %.2f)", net, layer,
                        line[i - 1].first, line[i - 1].second, line[i].first, line[i].second,
                        line[i + 1].first, line[i + 1].second);
          r.where.push_back(buf);
        }
      }
    }
    // Jogs: segment i..i+1 between two parallel runs of the same way, offset sideways.
    for (size_t i = 1; i + 2 < line.size(); ++i) {
      const double ax = line[i].first - line[i - 1].first, ay = line[i].second - line[i - 1].second;
      const double bx = line[i + 1].first - line[i].first, by = line[i + 1].second - line[i].second;
      const double cx = line[i + 2].first - line[i + 1].first,
                   cy = line[i + 2].second - line[i + 1].second;
      const double la = std::hypot(ax, ay), lb = std::hypot(bx, by), lc = std::hypot(cx, cy);
      // Passes on only a middle segment shorter than the width whose neighbours are parallel
      // (cross product near 0) and run the same way (dot product above 0).
      if (lb >= width - 0.01 || std::fabs(ax * cy - ay * cx) > 1e-6 * la * lc ||
          ax * cx + ay * cy <= 0)
        continue;
      // The cross product over la is the sideways offset; a straight continuation gives 0. With
      // width 12, (0,0) (100,0) (105,5) (200,5) has a middle segment of 7.07 and an offset of 5: a
      // jog.
      if (std::fabs(ax * by - ay * bx) / la > 0.01) ++r.jogs;
    }
    line.clear();
  };
  for (const std::string &s : calls) {
    Call c = parse(s);
    if (c.role == "pathbegin" && c.a.size() >= 9) {
      // The open path has to be measured before net, layer and width are overwritten, since
      // endpath reads them.
      endpath();
      net = (int)c.a[0], layer = (int)c.a[3], width = c.a[4], disponly = (int)c.a[5];
      line.push_back({c.a[6], c.a[7]});
    } else if (c.role == "pathpoint" && c.a.size() >= 2) {
      const std::pair<double, double> p{c.a[0], c.a[1]};
      // The distance is taken from the last point kept, not the last one received, so small steps
      // add up: of two steps of 0.006 along x the second is kept, at 0.012.
      if (line.empty() || std::fabs(p.first - line.back().first) > 0.01 ||
          std::fabs(p.second - line.back().second) > 0.01)
        line.push_back(p);
    } else if (c.role == "pathend") {
      endpath();
    } else if (c.role == "drawvia") {
      ++r.vias;
    }
  }
  endpath();
  return r;
}

double rt_spantree(const std::vector<std::pair<double, double>> &pts) {
  // Prim's algorithm over the complete graph.
  const size_t n = pts.size();
  if (n < 2) return 0;
  // best holds each outside point's distance to the nearest point of the tree. Every round takes
  // the closest point in and updates the rest, so time grows with the square of n. For (0,0),
  // (3,4), (3,0) the total is 3 + 4 = 7.
  std::vector<double> best(n, 1e300);
  std::vector<bool> in(n, false);
  double total = 0;
  best[0] = 0;
  for (size_t k = 0; k < n; ++k) {
    size_t u = n;
    for (size_t i = 0; i < n; ++i)
      if (!in[i] && (u == n || best[i] < best[u])) u = i;
    in[u] = true;
    total += best[u];
    for (size_t i = 0; i < n; ++i)
      if (!in[i])
        best[i] = std::min(best[i],
                           std::hypot(pts[i].first - pts[u].first, pts[i].second - pts[u].second));
  }
  return total;
}

// Turns pads, traces and vias into items, compares near pairs in a sweep along x, and joins
// touching items of one net into groups. The islands are counted last, because every join can
// still change a group's root.
FxCheck rt_fxcheck(const FxBoard &b, const std::vector<std::string> &calls, double edge,
                   double clearance) {
  FxCheck r;
#if VUX_HAVE_GEOS
  r.measured = true;
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<Item> items;
  // GEOS wants a closed ring, so the modulo enters the first corner again at the end. The ring
  // takes over the sequence and the polygon the ring; the caller owns the polygon.
  auto polygon = [&](const std::vector<std::pair<double, double>> &pts) {
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(pts.size() + 1), 2);
    for (unsigned i = 0; i <= pts.size(); ++i)
      GEOSCoordSeq_setXY_r(h, seq, i, pts[i % pts.size()].first, pts[i % pts.size()].second);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  };
  // Takes over the geometry and stores its bounding box, which lets the sweep skip most exact
  // distance measurements.
  auto add = [&](Item it, GEOSGeometry *g) {
    double x0, y0, x1, y1;
    GEOSGeom_getXMin_r(h, g, &x0), GEOSGeom_getYMin_r(h, g, &y0);
    GEOSGeom_getXMax_r(h, g, &x1), GEOSGeom_getYMax_r(h, g, &y1);
    it.x0 = x0, it.y0 = y0, it.x1 = x1, it.y1 = y1, it.g = g;
    items.push_back(it);
  };
  const unsigned all = (1u << b.layers) - 1;
  std::map<int, const FxPadStack *> stacks;
  for (const FxPadStack &p : b.padstacks) stacks[p.number] = &p;
  std::map<int, int> netofkey;
  for (const FxNet &n : b.nets)
    for (int k : n.keys) netofkey[k] = n.number;
  // Pads.
  for (size_t i = 0; i < b.pins.size(); ++i) {
    const FxPin &q = b.pins[i];
    const FxPadStack &p = *stacks.at(q.padstack);
    double x, y;
    rt_pinpos(b, q, &x, &y);
    auto it = netofkey.find(q.key);
    // Each pin without a net gets a number of its own (pin 0 gives -1, pin 4 gives -5), so two
    // such pins are held to the clearance like different nets.
    int net = it == netofkey.end() ? -1 - (int)i : it->second;
    bool drilled = p.drill > 0;
    add(Item{net, drilled ? all : 1u, (int)i, drilled},
        polygon(rt_padshape(p, x, y, b.parts[q.part].angle)));
  }
  // Traces and vias as the host received them.
  std::vector<std::pair<double, double>> line;
  int pnet = 0, player = 0;
  double pwidth = 0;
  auto endpath = [&] {
    // Connection lines (layer -1 or -2) are no copper.
    if (player < 0) line.clear();
    if (line.empty()) return;
    // A line string needs two points, so a path of a single point has that point entered twice.
    GEOSCoordSequence *seq =
        GEOSCoordSeq_create_r(h, unsigned(std::max<size_t>(line.size(), 2)), 2);
    for (unsigned i = 0; i < std::max<size_t>(line.size(), 2); ++i) {
      const auto &p = line[std::min<size_t>(i, line.size() - 1)];
      GEOSCoordSeq_setXY_r(h, seq, i, p.first, p.second);
    }
    GEOSGeometry *ls = GEOSGeom_createLineString_r(h, seq);
    // Half the width on either side of the centre line, with round ends drawn as 8 segments per
    // quarter circle.
    GEOSGeometry *g = GEOSBuffer_r(h, ls, pwidth / 2, 8);
    GEOSGeom_destroy_r(h, ls);
    add(Item{pnet, 1u << player, -1, false}, g);
    line.clear();
  };
  for (const std::string &s : calls) {
    Call c = parse(s);
    if (c.role == "pathbegin" && c.a.size() >= 9) {
      endpath();
      pnet = (int)c.a[0], player = (int)c.a[3], pwidth = c.a[4];
      line.push_back({c.a[6], c.a[7]});
    } else if (c.role == "pathpoint" && c.a.size() >= 2) {
      line.push_back({c.a[0], c.a[1]});
    } else if (c.role == "pathend") {
      endpath();
    } else if (c.role == "drawvia" && c.a.size() >= 7) {
      auto st = stacks.find((int)c.a[3]);
      if (st == stacks.end()) {
        r.faults.push_back("a via of an unknown pad stack: " + s);
        continue;
      }
      // A via covers all layers and counts as drilled, so it links traces of different layers and
      // can join a supply plane.
      add(Item{(int)c.a[0], all, -1, true}, polygon(rt_padshape(*st->second, c.a[5], c.a[6], 0)));
    }
  }
  endpath();
  // Copper of two nets too close; copper outside the outline or within its edge distance; in
  // keep-outs.
  const int n = (int)items.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int c) { return items[a].x0 < items[c].x0; });
  Union u{std::vector<int>(n)};
  std::iota(u.up.begin(), u.up.end(), 0);
  char buf[256];
  for (int i = 0; i < n; ++i) {
    const Item &a = items[order[i]];
    // Items are sorted by left edge, so the first one beyond reach ends the search: with a.x1 at
    // 100 and clearance 8, nothing starting right of 108 can be too near.
    for (int j = i + 1; j < n && items[order[j]].x0 <= a.x1 + clearance; ++j) {
      const Item &c = items[order[j]];
      if (!(a.layers & c.layers) || c.y0 > a.y1 + clearance || c.y1 < a.y0 - clearance) continue;
      double d = -1;
      GEOSDistance_r(h, a.g, c.g, &d);
      if (a.net == c.net) {
        // Copper of one net is never a fault, but it is joined only when it touches. The union
        // works on item indices, hence order[i] and not i.
        if (d <= 1e-9) u.join(order[i], order[j]);
      } else if (d < clearance - 0.01) {
        // Where: the nearest points of the two (the first net's, then the second's).
        double p[4] = {std::max(a.x0, c.x0), std::max(a.y0, c.y0), 0, 0};
        // Until GEOS gives the nearest points, p holds the larger of the two lower left
        // coordinates as a rough place for the message.
        if (GEOSCoordSequence *np = GEOSNearestPoints_r(h, a.g, c.g)) {
          GEOSCoordSeq_getXY_r(h, np, 0, &p[0], &p[1]);
          GEOSCoordSeq_getXY_r(h, np, 1, &p[2], &p[3]);
          GEOSCoordSeq_destroy_r(h, np);
        }
        std::snprintf(buf, sizeof buf, "nets %d and %d %.3f apart at (%.2f, %.2f) - (%.2f, %.2f)",
                      a.net, c.net, d, p[0], p[1], p[2], p[3]);
        r.faults.push_back(buf);
      }
    }
    // The outline is an upright rectangle, so the bounding box is enough. Pins are exempt, as
    // their place comes from the board description and not from the router.
    if (a.x0 < edge - 0.01 || a.y0 < edge - 0.01 || a.x1 > b.w - edge + 0.01 ||
        a.y1 > b.h - edge + 0.01) {
      if (a.pin < 0) {
        std::snprintf(buf, sizeof buf,
                      "net %d copper beyond the outline's edge distance at (%.2f, %.2f)", a.net,
                      a.x0, a.y0);
        r.faults.push_back(buf);
      }
    }
    for (const FxArea &k : b.areas) {
      if (k.kind != 0 || !(a.layers & (1u << k.layer)) || a.pin >= 0) continue;
      GEOSGeometry *box = polygon({{k.x0, k.y0}, {k.x1, k.y0}, {k.x1, k.y1}, {k.x0, k.y1}});
      // GEOS answers 2 on an error, so only 1 counts as a hit; touching the box's edge is one too.
      if (GEOSIntersects_r(h, box, a.g) == 1) {
        std::snprintf(buf, sizeof buf, "net %d copper in a keep-out at (%.2f, %.2f)", a.net, a.x0,
                      a.y0);
        r.faults.push_back(buf);
      }
      GEOSGeom_destroy_r(h, box);
    }
  }
  // Supply planes join the drilled copper of their nets.
  for (int net : b.supplynets) {
    // The plane itself is no item: the first drilled item of the net stands for it. A pad on layer
    // 0 alone reaches the plane only through copper leading to a drilled item.
    int first = -1;
    for (int i = 0; i < n; ++i)
      if (items[i].net == net && items[i].drilled) {
        if (first < 0) first = i;
        u.join(i, first);
      }
  }
  // Islands per net: the groups holding a pin.
  std::map<int, std::pair<int, std::vector<int>>> pernet;  // pins, island roots
  for (int i = 0; i < n; ++i) {
    // Traces and vias only connect; islands are counted by the pins in them, and a group without a
    // pin is none.
    if (items[i].pin < 0 || items[i].net < 0) continue;
    auto &e = pernet[items[i].net];
    ++e.first;
    int root = u.find(i);
    if (std::find(e.second.begin(), e.second.end(), root) == e.second.end())
      e.second.push_back(root);
  }
  int possible = 0;
  for (auto &[net, e] : pernet) {
    if (e.first < 2) continue;
    ++r.nets;
    r.pins += e.first;
    r.islands += (int)e.second.size();
    r.netislands[net] = (int)e.second.size();
    // A net of 5 pins in 2 islands has 3 of its 4 needed joins, a completion of 0.75 if it is the
    // only net.
    r.joined += e.first - (int)e.second.size();
    possible += e.first - 1;
  }
  r.completion = possible > 0 ? (double)r.joined / possible : 1;
  // The geometries have to go before the context they were made in is finished.
  for (Item &it : items) GEOSGeom_destroy_r(h, it.g);
  GEOS_finish_r(h);
#else
  (void)b, (void)calls, (void)edge, (void)clearance;
#endif
  return r;
}
