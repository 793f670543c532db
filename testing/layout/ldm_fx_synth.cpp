// Test-only synthetic board generator (see ldm_fx_synth.h for the geometry).
#include "ldm_fx_synth.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "ddb.h"
#include "ldm_types.h"

namespace ldmfix {

namespace {

constexpr int NGND = 1, NVCC = 2, NVCC2 = 3, NSIG = 4;
constexpr double PADR = 20, VIAR = 16, TRACEW = 8;
constexpr int SIGLAYERS = 8;

std::vector<Pt> circle(double r) { return {{0, r, 0}, {1, 0, 0}, {0, -r, 0}, {1, 0, 0}}; }
std::vector<Pt> rect(double x0, double y0, double x1, double y1) {
  return {{0, x0, y0}, {0, x1, y0}, {0, x1, y1}, {0, x0, y1}};
}

// The pad (class 103) and padstack (class 102) elements: a round pad placed on all signal
// layers and a drill hole.
Toks padelem(double r) {
  Toks t = header(-r, -r, r, r);
  t.add(poly(16, 0, 1, "", circle(r)));
  return t.add(end());
}
// The padstack places its pad with a long via record (code 5, layer offset LDM_LAYER_ALL) whose
// reference names the pad element of class 103.
Toks stackelem(const std::string &pad, double r, double drillr) {
  Toks t = header(-r, -r, r, r);
  t.i(5).f(0).f(0).f(0).i(LDM_LAYER_ALL).i(0).r(DDB_CLASS_LAYOUTPAD, pad);
  t.add(drill(0, 0, drillr, 0));
  return t.add(end());
}
// prefix followed by the decimal number n.
std::string prefixed(const char *prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// The package "syn16": pins "A0".."A7" at (96 i, 0) and "B0".."B7" at (96 i, 300), the body.
Toks packageelem() {
  Toks t = header(-40, -40, 712, 340);
  for (int row = 0; row < 2; row++)
    for (int i = 0; i < 8; i++)
      t.add(part(true, prefixed(row ? "B" : "A", i), 96 * i, 300 * row, 0, 0, 0, "synpin", false,
                 102));
  t.add(poly(16, LDMSYN_BODYLAYER, 2, "", rect(-40, -40, 712, 340)));
  return t.add(end());
}

std::string pinname(int k) { return prefixed(k < 8 ? "A" : "B", k % 8); }

// The split area region of a cell: 0 outer (vcc), 1 inner (vcc2), 2 island (vcc).
int region(int col, int row, int cols, int rows) {
  auto in = [](int v, int n, int a, int b) { return v >= n * a / 8 && v < n * b / 8; };
  if (in(col, cols, 3, 5) && in(row, rows, 3, 5)) return 2;
  if (in(col, cols, 2, 6) && in(row, rows, 2, 6)) return 1;
  return 0;
}

// The outline of cells [c0, c1) x [r0, r1) on the power layer: borders in the gaps.
std::vector<Pt> cellsarea(int c0, int c1, int r0, int r1) {
  return rect(c0 * LDMSYN_CELLW - 60, r0 * LDMSYN_CELLH - 190, c1 * LDMSYN_CELLW - 60,
              r1 * LDMSYN_CELLH - 190);
}

struct Builder {
  const SynthParams &params;
  SynthBoard &b;
  std::mt19937 rng;
  std::vector<std::vector<int>> pinnet;  // per part, 16 net numbers
  int nsignal = 0;                       // signal nets NSIG .. NSIG + nsignal - 1
  Toks layout, traces;

  Builder(const SynthParams &s, SynthBoard &board) : params(s), b(board), rng(s.seed) {}

  int randsignal() { return NSIG + static_cast<int>(rng() % static_cast<unsigned>(nsignal)); }
  void cell(int p, double *x0, double *y0) const { synthcell(b, p, x0, y0); }

  void assignnets() {
    pinnet.assign(b.parts, std::vector<int>(16, -1));
    int net = NSIG - 1, left = 0;
    for (int p = 0; p < b.parts; p++) {
      const int reg = region(p % b.cols, p / b.cols, b.cols, b.rows);
      pinnet[p][0] = NGND;
      pinnet[p][1] = reg == 1 ? NVCC2 : NVCC;
      for (int k = 2; k < 16; k++) {
        if (left == 0) net++, left = 2 + static_cast<int>(rng() % 5);
        pinnet[p][k] = net, left--;
      }
    }
    nsignal = net - NSIG + 1;
  }

  void line(Toks &t, int layer, int net, std::vector<Pt> pts) {
    b.segments += static_cast<int>(pts.size()) - 1;
    t.add(ldmfix::line(17, layer, TRACEW, net, pts));
  }
  void addvia(double x, double y, int net) {
    b.vias++;
    traces.add(via(true, x, y, 0, 0, 0, "synvia", false, true, net));
  }
  std::vector<Pt> piece(double x0, double y, double mid) {
    return {{0, x0 - 10, y}, {0, x0 + mid, y}, {0, x0 + 900, y}};
  }

  void cellcopper(int p) {
    double x0, y0;
    cell(p, &x0, &y0);
    const std::vector<int> &pn = pinnet[p];
    // Pins B0..B7: a stub on layer i down to the track-0 piece of layer i.
    for (int i = 0; i < SIGLAYERS; i++) {
      line(traces, i, pn[8 + i], {{0, x0 + 96 * i, y0 + 300}, {0, x0 + 96 * i, y0 + 380}});
      line(traces, i, pn[8 + i], piece(x0, y0 + 380, 96 * i == 0 ? 445 : 96 * i));
    }
    // Vias: A7 and B7 joined by stubs on layer 0, two others of other nets.
    line(traces, 0, pn[7], {{0, x0 + 672, y0}, {0, x0 + 800, y0}});
    line(traces, 0, pn[15], {{0, x0 + 672, y0 + 300}, {0, x0 + 800, y0 + 300}});
    addvia(x0 + 800, y0, pn[7]);
    addvia(x0 + 800, y0 + 100, randsignal());
    addvia(x0 + 800, y0 + 200, randsignal());
    addvia(x0 + 800, y0 + 300, pn[15]);
  }

  void extrapieces(int target) {
    for (int t = 1; t < 8 && b.segments < target; t++)
      for (int layer = 0; layer < SIGLAYERS && b.segments < target; layer++)
        for (int p = 0; p < b.parts && b.segments < target; p++) {
          double x0, y0;
          cell(p, &x0, &y0);
          line(traces, layer, randsignal(), piece(x0, y0 + 380 + 40 * t, 445));
        }
  }

  void adderrors() {
    for (int j = 0; j < params.errors; j++) {
      const int p = static_cast<int>((static_cast<long long>(j) * 7919 + 13) % b.parts);
      const int layer = j % SIGLAYERS;
      double x0, y0;
      cell(p, &x0, &y0);
      const int other = randsignal();
      SynthError e{j % 3, layer, 0, 0, pinnet[p][8 + layer], other};
      if (e.net2 == e.net1) e.net2 = e.net1 == NSIG ? NSIG + 1 : NSIG;
      switch (e.kind) {
        case 0:  // 12 units beside the track-0 piece: edges 4 units apart
          e.x = x0 + 200, e.y = y0 + 392;
          line(traces, layer, e.net2, {{0, x0 + 150, y0 + 392}, {0, x0 + 250, y0 + 392}});
          break;
        case 1:  // the stub of pin B<layer> again, with another net
          e.x = x0 + 96 * layer, e.y = y0 + 340;
          line(traces, layer, e.net2,
               {{0, x0 + 96 * layer, y0 + 300}, {0, x0 + 96 * layer, y0 + 380}});
          break;
        default:  // a keepout overlapping the body by 100 units
          e.layer = LDMSYN_BODYLAYER, e.net1 = e.net2 = -1;
          e.x = x0 + 300, e.y = y0 + 300;
          layout.add(
              poly(16, LDMSYN_BODYLAYER, 2, "", rect(x0 + 200, y0 + 240, x0 + 400, y0 + 440)));
          break;
      }
      b.errors.push_back(e);
    }
  }

  // The fill areas of the option, added to the layout after everything else.
  void fillareas(double w, double h) {
    const int c = b.cols, r = b.rows;
    const double x0 = c * 2 / 8 * LDMSYN_CELLW - 60, y0 = r * 2 / 8 * LDMSYN_CELLH - 190;
    const double x1 = c * 6 / 8 * LDMSYN_CELLW - 60, y1 = r * 6 / 8 * LDMSYN_CELLH - 190;
    b.fills = {{0, "gnd", -300, -300, w + 300, h + 300},
               {SIGLAYERS - 1, "gnd", -300, -300, w + 300, h + 300},
               {3, "vcc", -300, -300, w + 300, h + 300}};
    if (c >= 4 && r >= 4) b.fills.push_back({4, "vcc2", x0, y0, x1, y1});
    for (const SynthFill &f : b.fills)
      layout.add(poly(16, f.layer, 7, f.net, rect(f.x0, f.y0, f.x1, f.y1)));
  }

  Toks netlist() {
    std::vector<FNet> nets = {{"gnd", NGND}, {"vcc", NVCC}, {"vcc2", NVCC2}};
    if (params.fillareas) {  // heat traps at pins and vias of the ground and vcc fills
      nets[0].attrs.push_back({"$fill_htmode", "1"});
      nets[1].attrs.push_back({"$fill_htmode", "1"});
    }
    const int attrs = static_cast<int>(std::lround(5000 * params.scale));
    for (int i = 0; i < nsignal; i++) {
      FNet n{prefixed("s", i), NSIG + i};
      for (int k = i; k < attrs; k += nsignal)
        n.attrs.push_back({prefixed("cls", k / nsignal), prefixed("c", i % 7)});
      b.netattrs += static_cast<int>(n.attrs.size());
      nets.push_back(n);
    }
    std::vector<FPart> parts;
    for (int p = 0; p < b.parts; p++) {
      FPart fp{prefixed("u", p), "syn16", -1, -1, {}, {}, {}};
      for (int k = 0; k < 16; k++) fp.pins.push_back({pinname(k), pinnet[p][k]});
      std::sort(fp.pins.begin(), fp.pins.end(),
                [](const FPin &x, const FPin &y) { return x.name < y.name; });
      parts.push_back(fp);
    }
    std::sort(parts.begin(), parts.end(),
              [](const FPart &x, const FPart &y) { return x.name < y.name; });
    b.nets = static_cast<int>(nets.size());
    return ldmfix::netlist(true, nets, parts);
  }

  void build() {
    b.parts = std::max(4, static_cast<int>(std::lround(2000 * params.scale)));
    b.cols = std::max(2, static_cast<int>(std::lround(std::sqrt(b.parts * 1.25))));
    b.rows = (b.parts + b.cols - 1) / b.cols;
    b.pins = 16 * b.parts;
    b.gndpins = b.parts;
    assignnets();
    const double w = b.cols * LDMSYN_CELLW, h = b.rows * LDMSYN_CELLH;
    layout = header(-500, -500, w + 500, h + 500);
    layout.add(layers(SIGLAYERS - 1));
    layout.add(powlayers(2, {"gnd", "vcc"}));
    layout.add(drcdefaults(0));
    layout.add(viadef(1, "synvia"));
    layout.add(poly(16, -2, 3, "", rect(-400, -400, w + 400, h + 400)));
    // Split areas of layer 769: vcc over the board, vcc2 inside, an island of vcc inside that.
    const int c = b.cols, r = b.rows;
    layout.add(poly(16, 769, 9, "vcc", cellsarea(0, c + 1, 0, r + 1)));
    if (c >= 4 && r >= 4) {
      layout.add(poly(16, 769, 9, "vcc2", cellsarea(c * 2 / 8, c * 6 / 8, r * 2 / 8, r * 6 / 8)));
      if (c * 5 / 8 > c * 3 / 8 && r * 5 / 8 > r * 3 / 8)
        layout.add(poly(16, 769, 9, "vcc", cellsarea(c * 3 / 8, c * 5 / 8, r * 3 / 8, r * 5 / 8)));
    }
    for (int p = 0; p < b.parts; p++) {
      double x0, y0;
      cell(p, &x0, &y0);
      layout.add(part(true, prefixed("u", p), x0, y0, 0, 0, 0, "syn16"));
    }
    for (int p = 0; p < b.parts; p++) cellcopper(p);
    extrapieces(static_cast<int>(std::lround(60000 * params.scale)));
    adderrors();
    if (params.fillareas) fillareas(w, h);
    layout.add(end());
    traces.add(end());
    b.elements = {{DDB_CLASS_PHYSNETLIST, b.name, netlist()},
                  {DDB_CLASS_LAYOUTPLAN, b.name, layout},
                  {DDB_CLASS_LAYOUTTRACES, b.name, traces},
                  {DDB_CLASS_LAYOUTDRCPARAM, b.name, drcparams(1, {})},
                  {DDB_CLASS_LAYOUTPART, "syn16", packageelem()},
                  {DDB_CLASS_LAYOUTPADSTACK, "synpin", stackelem("synpad", PADR, 8)},
                  {DDB_CLASS_LAYOUTPADSTACK, "synvia", stackelem("synviapad", VIAR, 6)},
                  {DDB_CLASS_LAYOUTPAD, "synpad", padelem(PADR)},
                  {DDB_CLASS_LAYOUTPAD, "synviapad", padelem(VIAR)}};
  }
};

}  // namespace

void synthcell(const SynthBoard &board, int p, double *x0, double *y0) {
  *x0 = (p % board.cols) * LDMSYN_CELLW;
  *y0 = (p / board.cols) * LDMSYN_CELLH;
}

SynthBoard synthboard(const SynthParams &params) {
  SynthBoard b;
  Builder(params, b).build();
  return b;
}

int writesynth(const std::string &file, const SynthBoard &board) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return -1;
  int rc = 0;
  for (const Sample &s : board.elements)
    if (rc == 0) rc = ldmtok::writeelem(h, s.cls, s.name, s.toks);
  return ddb_close(h) == 0 ? rc : -1;
}

}  // namespace ldmfix
