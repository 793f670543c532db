// Seeded placer jobs for the oracle tests, the replay test and place_bench: a board outline
// (rectangle, with rounded corners on request), keep-outs per side, parts of common footprints
// (DIP and SOIC with gates, QFP, two-pin parts, connectors; SMD on both sides, through-hole),
// fixed connectors placed along the left edge, mostly local nets with a few global ones, about
// 60 % of the board filled. Lengths are internal units (1/960 inch); the job is passed with
// unit 1/960, so caller units equal internal units.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "rte_plc.h"

namespace plcgen {

struct Pt {
  double x, y;
  int kind;  // 0 corner, 1 / 2 arc centre
};

struct Pin {
  double dx, dy;
  int net;
  int gate = -1, gequc = -1, gequp = -1, ggrpc = -1, gpnum = -1;
};

struct Part {
  int number, package;
  double x, y, angle;  // the random start (placed parts: their place)
  int mirror, modebits, state, fixed, equiv;
  double ox, oy, w, h;
  std::vector<Pin> pins;
  std::string kind;  // footprint name
};

// A placement result: per part its origin, angle and mirror flag (-1 not placed).
struct Pose {
  double x, y, angle;
  int mirror;
};

struct Area {
  int mask;
  std::vector<Pt> pts;
};

struct Job {
  std::vector<Pt> outline;
  std::vector<Area> areas;
  std::vector<Part> parts;
  double x0, y0, x1, y1;  // outline box
  double gridx = 0, gridy = 0, expansion = 0;
  int snap = 0;
  int nets = 0;
};

struct Options {
  bool arcs = true;        // rounded outline corners
  bool keepouts = true;    // keep-out areas per side
  bool fixedparts = true;  // connectors placed and fixed along the left edge
  bool bothsides = true;   // SMD parts on layer 0 too
  double expansion = 0;    // box expansion (internal units)
  double grid = 0;         // placement grid; snap when not 0
  double fill = 0.6;       // part area / board area
};

// One footprint: box, origin offsets, pins (offsets from the origin) and side mask.
inline void footprint(Part &p, const std::string &kind, int n) {
  p.kind = kind;
  p.pins.clear();
  auto pin = [&](double x, double y) { p.pins.push_back(Pin{x, y, -1}); };
  if (kind == "DIP") {
    // Pins 0.1 inch apart in two rows 0.3 inch apart; origin at pin 1.
    int half = n / 2;
    for (int k = 0; k < half; ++k) pin(k * 96, 0);
    for (int k = 0; k < half; ++k) pin((half - 1 - k) * 96, 288);
    p.w = (half - 1) * 96 + 100, p.h = 288 + 100, p.ox = 50, p.oy = 50, p.modebits = 7;
  } else if (kind == "SOIC") {
    int half = n / 2;
    for (int k = 0; k < half; ++k) pin(k * 48, 0);
    for (int k = 0; k < half; ++k) pin((half - 1 - k) * 48, 200);
    p.w = (half - 1) * 48 + 60, p.h = 260, p.ox = 30, p.oy = 30, p.modebits = 2;
  } else if (kind == "QFP") {
    int side = n / 4;  // 0.8 mm pitch, centred origin
    double span = (side - 1) * 30;
    for (int k = 0; k < side; ++k) pin(-span / 2 + k * 30, -span / 2 - 60);
    for (int k = 0; k < side; ++k) pin(span / 2 + 60, -span / 2 + k * 30);
    for (int k = 0; k < side; ++k) pin(span / 2 - k * 30, span / 2 + 60);
    for (int k = 0; k < side; ++k) pin(-span / 2 - 60, span / 2 - k * 30);
    p.w = p.h = span + 160, p.ox = p.oy = (span + 160) / 2, p.modebits = 2;
  } else if (kind == "CHIP") {
    pin(-40, 0), pin(40, 0);
    p.w = 130, p.h = 70, p.ox = 65, p.oy = 35, p.modebits = 2;
  } else if (kind == "AXIAL") {
    pin(0, 0), pin(384, 0);
    p.w = 480, p.h = 110, p.ox = 48, p.oy = 55, p.modebits = 7;
  } else {  // CONN: 1 x n header
    for (int k = 0; k < n; ++k) pin(0, k * 96);
    p.w = 116, p.h = (n - 1) * 96 + 116, p.ox = 58, p.oy = 58, p.modebits = 7;
  }
}

// Gates of a DIP-14 like a quad gate: gate g has pins 3g, 3g+1 (equivalent inputs) and 3g+2.
inline void quad_gates(Part &p) {
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < 3; ++k) {
      Pin &q = p.pins[g * 3 + k];
      q.gate = g, q.gequc = 1, q.gequp = k < 2 ? 1 : 2, q.ggrpc = -1, q.gpnum = k;
    }
  p.equiv = 1;
}

inline Job make_job(unsigned seed, int nparts, const Options &o = Options()) {
  std::mt19937 rng(seed);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  Job job;
  job.expansion = o.expansion;
  job.gridx = job.gridy = o.grid;
  job.snap = o.grid > 0 ? 1 : 0;
  int nconn = o.fixedparts ? std::max(1, nparts / 25) : 0;
  double area = 0;
  for (int i = 0; i < nparts; ++i) {
    Part p{};
    p.number = i;
    p.equiv = -1;
    if (i < nconn) {
      footprint(p, "CONN", 4 + pick(6));
      p.package = 100 + (int)p.pins.size();
    } else {
      switch (pick(10)) {
        case 0: footprint(p, "DIP", 14), quad_gates(p), p.package = 1; break;
        case 1: footprint(p, "DIP", 16), p.package = 2; break;
        case 2: footprint(p, "SOIC", 8), p.package = 3; break;
        case 3: footprint(p, "SOIC", 14), quad_gates(p), p.package = 4; break;
        case 4: footprint(p, "QFP", 32), p.package = 5; break;
        case 5: footprint(p, "AXIAL", 2), p.package = 6; break;
        default: footprint(p, "CHIP", 2), p.package = 7; break;
      }
      // A footprint on the other side is another package: only equal footprints on equal
      // sides may exchange places.
      if (o.bothsides && (p.modebits & 7) == 2 && pick(3) == 0) p.modebits = 1, p.package += 50;
    }
    area += (p.w + 2 * o.expansion) * (p.h + 2 * o.expansion);
    job.parts.push_back(p);
  }
  // Board: 4:3, filled to o.fill.
  double h = std::sqrt(area / o.fill * 3 / 4), w = h * 4 / 3;
  w = std::round(w), h = std::round(h);
  job.x0 = 0, job.y0 = 0, job.x1 = w, job.y1 = h;
  double r = o.arcs ? std::min(w, h) / 10 : 0;
  if (r > 0) {
    job.outline = {{r, 0, 0},     {w - r, 0, 0},     {w - r, r, 1}, {w, r, 0},
                   {w, h - r, 0}, {w - r, h - r, 1}, {w - r, h, 0}, {r, h, 0},
                   {r, h - r, 1}, {0, h - r, 0},     {0, r, 0},     {r, r, 1}};
  } else {
    job.outline = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
  }
  // Fixed connectors along the left edge, from the bottom up, clear of the rounded corners.
  double cy = r + 20;
  for (int i = 0; i < nconn; ++i) {
    Part &p = job.parts[i];
    if (cy + p.h > h - r - 20) break;
    p.x = 20 + p.ox, p.y = cy + p.oy;
    p.state = 1, p.fixed = 1;
    cy += p.h + 40;
  }
  // Keep-outs: one per side in the interior (mask 1, 2 and 7), small.
  if (o.keepouts) {
    const int masks[] = {1, 2, 7};
    for (int k = 0; k < 3; ++k) {
      double kw = w * uni(0.03, 0.06), kh = h * uni(0.03, 0.06);
      double kx = uni(0.3, 0.9) * w - kw, ky = uni(0.15, 0.85) * h - kh / 2;
      job.areas.push_back(
          {masks[k], {{kx, ky, 0}, {kx + kw, ky, 0}, {kx + kw, ky + kh, 0}, {kx, ky + kh, 0}}});
    }
  }
  // Nets: groups of about five neighbouring parts share local nets; two global nets (ground and
  // supply) reach a pin of most ICs; a few nets join neighbouring groups.
  int net = 0;
  const int gnd = net++, vcc = net++;
  int ngroups = std::max(1, nparts / 5);
  std::vector<std::vector<int>> groups(ngroups);
  for (int i = 0; i < nparts; ++i) groups[std::min(ngroups - 1, i * ngroups / nparts)].push_back(i);
  auto free_pin = [&](Part &p) -> Pin * {
    std::vector<int> free;
    for (int k = 0; k < (int)p.pins.size(); ++k)
      if (p.pins[k].net < 0) free.push_back(k);
    return free.empty() ? nullptr : &p.pins[free[pick((int)free.size())]];
  };
  for (Part &p : job.parts)
    if (p.pins.size() >= 8 && p.kind != "CONN") {
      p.pins[p.pins.size() / 2 - 1].net = gnd;
      p.pins.back().net = vcc;
    }
  for (int g = 0; g < ngroups; ++g) {
    std::vector<int> &members = groups[g];
    int local = (int)members.size() * 2;
    for (int k = 0; k < local; ++k) {
      int n = net++;
      int fan = 2 + pick(3);
      for (int f = 0; f < fan; ++f) {
        Pin *q = free_pin(job.parts[members[pick((int)members.size())]]);
        if (q) q->net = n;
      }
    }
    if (g + 1 < ngroups) {
      int n = net++;
      Pin *a = free_pin(job.parts[members[pick((int)members.size())]]);
      Pin *b = free_pin(job.parts[groups[g + 1][pick((int)groups[g + 1].size())]]);
      if (a) a->net = n;
      if (b) b->net = n;
    }
  }
  job.nets = net;
  // Random start of the parts to be placed: anywhere on the board, any quarter turn.
  for (Part &p : job.parts) {
    if (p.state) continue;
    p.x = std::round(uni(0, w)), p.y = std::round(uni(0, h));  // whole units: exact in logs
    p.angle = pick(4) * M_PI / 2;
  }
  return job;
}

// Passes the job to the placer (after a_init with unit, inches per caller unit) and sets its
// length parameters; 0, or the first failing call's -1.
inline int pass_job(const Job &job, double unit = 1.0 / 960) {
  if (a_init(unit, 0) != 0) return -1;
  double g = job.gridx, gy = job.gridy, e = job.expansion;
  if (a_setdist(0, &g) || a_setdist(1, &gy) || a_setdist(2, &e) || a_setpar(3, job.snap) < 0)
    return -1;
  if (a_clrpoly() != 0) return -1;
  for (const Pt &p : job.outline)
    if (a_polypoint(p.x, p.y, p.kind) != 0) return -1;
  if (a_border() != 0) return -1;
  for (const Area &a : job.areas) {
    if (a_clrpoly() != 0) return -1;
    for (const Pt &p : a.pts)
      if (a_polypoint(p.x, p.y, p.kind) != 0) return -1;
    if (a_plcfarea(a.mask) != 0) return -1;
  }
  for (const Part &p : job.parts) {
    if (a_plcpart(p.number, p.package, p.x, p.y, p.angle, p.mirror, p.modebits, p.state, p.fixed,
                  p.equiv, p.ox, p.oy, p.w, p.h) != 0)
      return -1;
    for (int k = 0; k < (int)p.pins.size(); ++k) {
      const Pin &q = p.pins[k];
      if (a_plcpin(k, p.number, q.dx, q.dy, q.net, q.gate, q.gequc, q.gequp, q.ggrpc, q.gpnum) != 0)
        return -1;
    }
  }
  return 0;
}

// Absolute position of pin q of part p at (x, y, angle, mirror) (quarter turns exact).
inline void pin_at(const Pin &q, double x, double y, double angle, int mirror, double *px,
                   double *py) {
  double dx = q.dx, dy = mirror ? -q.dy : q.dy;
  double a = angle / (M_PI / 2);
  double r = std::round(a);
  if (std::fabs(a - r) * (M_PI / 2) <= 0.0001) {
    int t = ((int)r % 4 + 4) % 4;
    double rx = t == 0 ? dx : t == 1 ? -dy : t == 2 ? -dx : dy;
    double ry = t == 0 ? dy : t == 1 ? dx : t == 2 ? -dy : -dx;
    *px = x + rx, *py = y + ry;
    return;
  }
  *px = x + dx * std::cos(angle) - dy * std::sin(angle);
  *py = y + dx * std::sin(angle) + dy * std::cos(angle);
}

// The footprint box of part p at (x, y, angle, mirror) for quarter turns: x0, y0, x1, y1.
inline void box_at(const Part &p, double x, double y, double angle, int mirror, double *b) {
  Pin c0{-p.ox, -p.oy, -1}, c1{p.w - p.ox, p.h - p.oy, -1};
  double ax, ay, bx, by;
  pin_at(c0, x, y, angle, mirror, &ax, &ay);
  pin_at(c1, x, y, angle, mirror, &bx, &by);
  b[0] = std::min(ax, bx), b[1] = std::min(ay, by), b[2] = std::max(ax, bx),
  b[3] = std::max(ay, by);
}

// The net of every pin as passed (part, pin index).
inline std::vector<std::vector<int>> pin_nets(const Job &job) {
  std::vector<std::vector<int>> nets;
  for (const Part &p : job.parts) {
    nets.emplace_back();
    for (const Pin &q : p.pins) nets.back().push_back(q.net);
  }
  return nets;
}

// The total estimated wire length as the placer sums it: per net (in order of first use) the
// half perimeter of the box of its pins on placed parts; where[part] = {x, y, angle, mirror},
// mirror -1 for a part not placed.
template <class Pose>
double half_perimeter(const Job &job, const std::vector<Pose> &where,
                      const std::vector<std::vector<int>> &nets) {
  std::vector<int> slot(job.nets + 1, -1), order;
  std::vector<std::vector<double>> box;
  for (size_t i = 0; i < job.parts.size(); ++i)
    for (size_t k = 0; k < job.parts[i].pins.size(); ++k) {
      int n = job.parts[i].pins[k].net;  // first use is by the nets as passed
      if (n >= 0 && slot[n] < 0) slot[n] = (int)order.size(), order.push_back(n);
    }
  box.assign(order.size(), {});
  for (size_t i = 0; i < job.parts.size(); ++i) {
    if (where[i].mirror < 0) continue;
    for (size_t k = 0; k < job.parts[i].pins.size(); ++k) {
      int n = nets[i][k];
      if (n < 0) continue;
      double x, y;
      pin_at(job.parts[i].pins[k], where[i].x, where[i].y, where[i].angle, where[i].mirror, &x, &y);
      std::vector<double> &b = box[slot[n]];
      if (b.empty()) {
        b = {x, y, x, y};
      } else {
        b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
        b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
      }
    }
  }
  double sum = 0;
  for (const std::vector<double> &b : box)
    if (!b.empty()) sum += (b[2] - b[0]) + (b[3] - b[1]);
  return sum;
}

}  // namespace plcgen
