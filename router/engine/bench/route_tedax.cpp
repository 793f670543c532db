// The bridge to route-rnd's tEDAx route request and route result (see route_tedax.h).
#include "route_tedax.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "route_fx_check.h"

namespace {

// An inch is 960 caller units, so 960 units become 25.4 mm. The request multiplies by MM and the
// result divides by it.
constexpr double MM = 25.4 / 960;   // millimetres per caller unit
// tdx_calls writes this number into each drawvia, so its calls only resolve on a board from
// tdx_checkboard.
constexpr int TDX_VIASTACK = 9990;  // the pad stack tdx_checkboard adds for route-rnd's vias

// Four layers give top, in1, in2, bottom. tdx_result builds its lookup with this same function, so
// the names written and the names read back must stay identical.
std::string layername(int layer, int layers) {
  if (layer == 0) return "top";
  if (layer == layers - 1) return "bottom";
  return "in" + std::to_string(layer);
}

// The leading space separates the number from the word before it, so callers add none.
void num(std::string &out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %.6f", v);
  out += buf;
}

// The pin's copper layers: every layer when drilled, else layer 0.
bool onlayer(const FxPadStack &p, int layer) { return p.drill > 0 || layer == 0; }

// Returns the first stack with the number, or null. The pointer points into b.padstacks and dies
// if that vector grows.
const FxPadStack *stackof(const FxBoard &b, int number) {
  for (const FxPadStack &p : b.padstacks)
    if (p.number == number) return &p;
  return nullptr;
}

// Splits a line into its words (spaces and tabs).
std::vector<std::string> words(const std::string &line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// The whole word must parse: "12x", "nan" and magnitudes from 1e7 up are refused. *v is written
// even when the answer is false.
bool number(const std::string &s, double *v) {
  char *end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == 0 && std::isfinite(*v) && std::fabs(*v) < 1e7;
}

// Disjoint sets: up[i] is the parent and a root is its own parent. A join can change a group's
// root, so roots serve as map keys only after the last join.
struct Union {
  std::vector<int> up;
  int find(int i) {
    while (up[i] != i) i = up[i] = up[up[i]];
    return i;
  }
  void join(int a, int b) { up[find(a)] = find(b); }
};

}  // namespace

// The via diameter starts as twice the trace width and is replaced by 2 * hx when the first via
// stack exists: width 12 gives 24, a stack with hx 15 gives 30.
TedaxSettings tdx_settings(const FxBoard &b, double edge) {
  TedaxSettings s{b.width, b.clearance, 2 * b.width, b.clearance, edge};
  if (!b.viastacks.empty())
    if (const FxPadStack *v = stackof(b, b.viastacks[0])) s.via_dia = 2 * v->hx;
  return s;
}

std::string tdx_request(const FxBoard &b, const TedaxSettings &s) {
  std::string out = "tEDAx v1\n";
  std::map<int, int> netofkey;
  // A net counts as supply when it is listed in supplynets or carries its own flag; both sources
  // are merged here.
  std::set<int> supply(b.supplynets.begin(), b.supplynets.end());
  for (const FxNet &n : b.nets) {
    if (n.supply) supply.insert(n.number);
    for (int k : n.keys) netofkey[k] = n.number;
  }
  // A key without a net and a key on a supply net both give "-", which turns the pin into an
  // obstacle instead of a terminal.
  auto netname = [&](int key) -> std::string {
    auto it = netofkey.find(key);
    if (it == netofkey.end() || supply.count(it->second)) return "-";
    return "n" + std::to_string(it->second);
  };
  auto polyline = [&](const std::string &name, const std::vector<std::pair<double, double>> &v) {
    out += "\nbegin polyline v1 " + name + "\n";
    for (const auto &p : v) {
      out += " v";
      num(out, p.first * MM), num(out, p.second * MM);
      out += "\n";
    }
    out += "end polyline\n";
  };
  // The shapes: one polyline per pin (absolute corners), per area and the outline.
  for (const FxPin &q : b.pins) {
    const FxPadStack *p = stackof(b, q.padstack);
    // The layer loop below skips these pins by the same test, so no poly statement names a
    // polyline that was not written.
    if (!p) continue;
    double x, y;
    rt_pinpos(b, q, &x, &y);
    polyline("pad" + std::to_string(q.key), rt_padshape(*p, x, y, b.parts[q.part].angle));
  }
  for (size_t i = 0; i < b.areas.size(); ++i) {
    const FxArea &a = b.areas[i];
    polyline("area" + std::to_string(i), {{a.x0, a.y0}, {a.x1, a.y0}, {a.x1, a.y1}, {a.x0, a.y1}});
  }
  const double e = s.edge;
  // With w and h 960 and an edge of 96 the corners run from 96 to 864, that is 2.54 to 22.86 mm.
  polyline("outline", {{e, e}, {b.w - e, e}, {b.w - e, b.h - e}, {e, b.h - e}});
  out += "\nbegin stackup v1 stk\n";
  for (int l = 0; l < b.layers; ++l)
    out += " layer " + layername(l, b.layers) + " " +
           (l == 0              ? "top"
            : l == b.layers - 1 ? "bottom"
                                : "inner") +
           " copper\n";
  out += " layer outline all boundary\nend stackup\n";
  for (int l = 0; l < b.layers; ++l) {
    out += "\nbegin layernet v1 " + layername(l, b.layers) + "\n";
    for (const FxPin &q : b.pins) {
      const FxPadStack *p = stackof(b, q.padstack);
      if (!p || !onlayer(*p, l)) continue;
      std::string net = netname(q.key);
      // Only a pin with a written net gets the terminal flag. The offset is 0 0 because the
      // polyline already holds absolute corners.
      out += " poly p" + std::to_string(q.key) + " " + net + " " + (net == "-" ? "-" : "t") +
             " pad" + std::to_string(q.key) + " 0 0\n";
    }
    for (size_t i = 0; i < b.areas.size(); ++i) {
      const FxArea &a = b.areas[i];
      // Keep-outs as copper of no net; copper areas of their net; supply areas are planes.
      if (a.kind == 2 || (a.layer >= 0 && a.layer != l)) continue;
      std::string net = a.kind == 1 && !supply.count(a.net) ? "n" + std::to_string(a.net) : "-";
      out += " poly a" + std::to_string(i) + " " + net + " - area" + std::to_string(i) + " 0 0\n";
    }
    out += "end layernet\n";
  }
  out += "\nbegin layernet v1 outline\n poly board - - outline 0 0\nend layernet\n";
  out += "\nbegin route_req v1 -\n stackup stk\n route_all\n";
  // The edge distance is not among these keys, since the outline polygon has already been shrunk
  // by it.
  const std::pair<const char *, double> conf[] = {{"wire_thick", s.wire_thick},
                                                  {"wire_clr", s.wire_clr},
                                                  {"via_dia", s.via_dia},
                                                  {"via_clr", s.via_clr}};
  for (const auto &c : conf) {
    out += std::string(" conf ") + c.first;
    num(out, c.second * MM);
    out += "\n";
  }
  out += "end route_req\n";
  return out;
}

TedaxResult tdx_result(const std::string &text, int layers) {
  TedaxResult r;
  std::map<std::string, int> layerof;
  for (int l = 0; l < layers; ++l) layerof[layername(l, layers)] = l;
  std::istringstream in(text);
  std::string line;
  int state = 0;  // 0 before the header, 1 before the block, 2 inside, 3 after its end
  // Counts blank and comment lines too, so error messages give the true line of the text.
  int at = 0;
  // Drops what was read so far, so a failed result never carries part of a routing.
  auto fail = [&](const std::string &what) {
    r.error = "line " + std::to_string(at) + ": " + what;
    r.wires.clear(), r.vias.clear();
    return r;
  };
  while (std::getline(in, line)) {
    ++at;
    std::vector<std::string> w = words(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (state == 0) {
      if (w.size() != 2 || w[0] != "tEDAx" || w[1] != "v1") return fail("no tEDAx v1 header");
      state = 1;
    } else if (state == 1) {
      // Other lines after the header are passed over until the route_res block begins.
      if (w.size() >= 3 && w[0] == "begin" && w[1] == "route_res") state = 2;
    } else if (state == 2) {
      if (w[0] == "end") {
        if (w.size() < 2 || w[1] != "route_res") return fail("a block ends unmatched");
        state = 3;
        // Nothing after the first complete block is read.
        break;
      }
      if (w[0] != "add") continue;  // log, confkey
      double v[8];
      // Tested before the layer lookup because a via has "-" for its layer. A via with another
      // word count falls through and fails there as an unknown layer.
      if (w.size() == 9 && w[1] == "-" && w[2] == "via") {
        for (int i = 0; i < 4; ++i)
          if (!number(w[5 + i], &v[i])) return fail("a via's number is no number");
        if (v[2] <= 0) return fail("a via of no diameter");
        r.vias.push_back({v[0] / MM, v[1] / MM, v[2] / MM, w[4]});
        continue;
      }
      if (w.size() < 3) return fail("a short add");
      auto ly = layerof.find(w[1]);
      if (ly == layerof.end()) return fail("an unknown layer '" + w[1] + "'");
      // Words 5 to 10 are x1, y1, x2, y2, width and clearance. The clearance must be a number but
      // is not kept, nor is the net.
      if (w[2] == "line" && w.size() == 11) {
        for (int i = 0; i < 6; ++i)
          if (!number(w[5 + i], &v[i])) return fail("a line's number is no number");
        if (v[4] <= 0) return fail("a line of no width");
        r.wires.push_back({ly->second, v[0] / MM, v[1] / MM, v[2] / MM, v[3] / MM, v[4] / MM});
      } else if (w[2] == "arc" && w.size() == 12) {
        for (int i = 0; i < 7; ++i)
          if (!number(w[5 + i], &v[i])) return fail("an arc's number is no number");
        // v[5] is the width, v[2] the radius and v[4] the sweep, whose sign gives the direction.
        if (v[5] <= 0 || v[2] < 0 || std::fabs(v[4]) > 360) return fail("an arc out of range");
        const double cx = v[0], cy = v[1], rad = v[2], a0 = v[3] * M_PI / 180,
                     da = v[4] * M_PI / 180;
        // A sweep of 95 degrees gives 10 chords of 9.5 degrees; a sweep of 0 still gives one
        // chord, of no length.
        const int n = std::max(1, (int)std::ceil(std::fabs(v[4]) / 10));
        for (int i = 0; i < n; ++i) {
          // Each chord ends at the angle where the next one starts, so tdx_calls finds the ends
          // together and joins the arc into one group.
          double t0 = a0 + da * i / n, t1 = a0 + da * (i + 1) / n;
          r.wires.push_back({ly->second, (cx + rad * std::cos(t0)) / MM,
                             (cy + rad * std::sin(t0)) / MM, (cx + rad * std::cos(t1)) / MM,
                             (cy + rad * std::sin(t1)) / MM, v[5] / MM});
        }
      } else {
        return fail("an unknown object '" + w[2] + "'");
      }
    }
  }
  // Also catches empty text and a block cut off before its end. A complete block without objects
  // is a valid, empty result.
  if (state != 3) return fail("no complete route_res block");
  return r;
}

FxBoard tdx_checkboard(const FxBoard &b, const TedaxResult &r) {
  FxBoard c = b;
  double dia = 0;
  // One stack serves all vias, sized from the largest: a diameter of 30 gives a half size of
  // 13.86, which puts the octagon's corners on the circle of radius 15.
  for (const TedaxVia &v : r.vias) dia = std::max(dia, v.dia);
  // An octagon of apothem r cos(22.5 degrees) lies inside the disc of radius r.
  c.padstacks.push_back({TDX_VIASTACK, 2, dia / 2 * 0.9238795325, 0, 1, -1});
  return c;
}

std::vector<std::string> tdx_calls(const FxBoard &b, const TedaxResult &r, int *vias,
                                   double *length) {
  // Nodes: the pins, the vias, then the wires; wire ends join what they touch.
  const int P = (int)b.pins.size(), V = (int)r.vias.size(), W = (int)r.wires.size();
  // With 10 pins and 3 vias, the vias are nodes 10 to 12 and wire 0 is node 13.
  Union u{std::vector<int>(P + V + W)};
  std::iota(u.up.begin(), u.up.end(), 0);
  std::map<int, int> netofkey;
  for (const FxNet &n : b.nets)
    for (int k : n.keys) netofkey[k] = n.number;
  std::vector<double> px(P), py(P), pr(P);
  for (int i = 0; i < P; ++i) {
    rt_pinpos(b, b.pins[i], &px[i], &py[i]);
    const FxPadStack *p = stackof(b, b.pins[i].padstack);
    // The touch test uses a disc around the pin's centre. For shape 3 its radius is the smaller
    // half side: 30 by 10 gives 10.
    pr[i] = p ? std::min(p->hx, p->shape == 3 ? p->hy : p->hx) : 0;
  }
  const double eps = 1e-3 / MM;  // a micrometre
  auto near = [&](double x, double y, double cx, double cy, double d) {
    return std::hypot(x - cx, y - cy) <= d + eps;
  };
  std::map<std::pair<long, long>, std::vector<int>> ends;  // wire ends by rounded position+layer
  auto key = [&](double x, double y) {
    // The cells are ten micrometres wide, so wire ends are matched by cell and not by exact
    // coordinates.
    return std::make_pair(std::lround(x / (10 * eps)), std::lround(y / (10 * eps)));
  };
  for (int k = 0; k < W; ++k) {
    const TedaxWire &w = r.wires[k];
    for (int e = 0; e < 2; ++e) {
      double x = e ? w.x2 : w.x1, y = e ? w.y2 : w.y1;
      for (int i = 0; i < P; ++i) {
        const FxPadStack *p = stackof(b, b.pins[i].padstack);
        if (p && onlayer(*p, w.layer) && near(x, y, px[i], py[i], pr[i])) u.join(P + V + k, i);
      }
      // No layer test here: a via reaches every layer, and this is what joins wires of different
      // layers.
      for (int i = 0; i < V; ++i)
        if (near(x, y, r.vias[i].x, r.vias[i].y, r.vias[i].dia / 2)) u.join(P + V + k, P + i);
      auto kk = key(x, y);
      // Packs the layer into the x cell, so cell 5 on layer 2 becomes 42. This keeps layer indices
      // 0 to 7 apart.
      kk.first = kk.first * 8 + w.layer;
      // Only ends are entered, so a wire that meets another in mid-run is not joined to it.
      for (int o : ends[kk]) u.join(P + V + k, o);
      ends[kk].push_back(P + V + k);
    }
  }
  // The net of each group: the net of a pin in it, else of a via that names one.
  std::map<int, int> netofroot;
  // emplace keeps the first entry, so a group with pins of several nets takes the net of the
  // lowest pin index.
  for (int i = 0; i < P; ++i) {
    auto it = netofkey.find(b.pins[i].key);
    if (it != netofkey.end()) netofroot.emplace(u.find(i), it->second);
  }
  for (int i = 0; i < V; ++i) {
    const std::string &n = r.vias[i].net;
    // Runs after the pins, so a via's name counts only where no pin gave a net. "n12" reads as 12,
    // and "-" is too short to pass.
    if (n.size() > 1 && n[0] == 'n') netofroot.emplace(u.find(P + i), std::atoi(n.c_str() + 1));
  }
  auto netof = [&](int node) {
    auto it = netofroot.find(u.find(node));
    // A group without a net gets a negative number made from its root, the same for all its
    // members and different from other groups: root 13 gives -100013.
    return it == netofroot.end() ? -100000 - u.find(node) : it->second;
  };
  std::vector<std::string> calls;
  char buf[256];
  double len = 0;
  for (int k = 0; k < W; ++k) {
    const TedaxWire &w = r.wires[k];
    std::snprintf(buf, sizeof buf, "pathbegin(%d,0,0,%d,%.6f,0,%.6f,%.6f,0)", netof(P + V + k),
                  w.layer, w.width, w.x1, w.y1);
    calls.push_back(buf);
    std::snprintf(buf, sizeof buf, "pathpoint(%.6f,%.6f,0)", w.x2, w.y2);
    calls.push_back(buf);
    calls.push_back("pathend()");
    // Summed in caller units and turned into millimetres at the end. Arcs count as the sum of
    // their chords, and vias add nothing.
    len += std::hypot(w.x2 - w.x1, w.y2 - w.y1);
  }
  for (int i = 0; i < V; ++i) {
    const TedaxVia &v = r.vias[i];
    const int net = netof(P + i);
    // A path with a start and no further point stands for the via's disc, so each layer gets one
    // with the via's diameter as its width.
    for (int l = 0; l < b.layers; ++l) {
      std::snprintf(buf, sizeof buf, "pathbegin(%d,0,0,%d,%.6f,0,%.6f,%.6f,0)", net, l, v.dia, v.x,
                    v.y);
      calls.push_back(buf);
      calls.push_back("pathend()");
    }
    std::snprintf(buf, sizeof buf, "drawvia(%d,0,0,%d,0,%.6f,%.6f)", net, TDX_VIASTACK, v.x, v.y);
    calls.push_back(buf);
  }
  // Either output pointer may be null when the caller does not want the value.
  if (vias) *vias = V;
  if (length) *length = len * MM;
  return calls;
}
