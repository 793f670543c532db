// Test-only writer of the generated boards as layout files (rtctl_fxlayout.h).
#include "rtctl_fxlayout.h"

#include <algorithm>
#include <cmath>

#include "ddb.h"
#include "ldm_types.h"

namespace {

using ldmfix::Pt;
using ldmtok::Toks;

// Turns a generated board held in memory into the elements of one layout file: small builders make
// token streams, and rtctl_writefx stores each stream under a class and a name. Elements find each
// other by these names, built from a prefix and a number, so an element and the records that refer
// to it must use the same prefix. Pads, stacks and part macros are written before the layout,
// traces, design rule parameters and netlist. The first failed write ends the run, with the
// earlier elements already stored.
constexpr int kFixedLine = 17 | 0x40;  // a trace record with the fixed bit
constexpr double kMargin = 24;         // footprint beyond the pads, a package's courtyard

std::vector<Pt> rect(double x0, double y0, double x1, double y1) {
  return {{0, x0, y0}, {0, x1, y0}, {0, x1, y1}, {0, x0, y1}};
}

std::string named(const char *prefix, int n) { return prefix + std::to_string(n); }

// The pad of a stack: a square (shape 1), an octagon (2) of half size hx, or a rectangle (3).
Toks padelem(const FxPadStack &p) {
  Toks t = ldmfix::header(-p.hx, -p.hy, p.hx, p.hy);
  if (p.shape == 2) {
    // tan(22.5 degrees) makes the eight sides equal: with hx = 10, c is 4.14, so the upright sides
    // run from -4.14 to 4.14 and the slanted ones are as long, 8.28. hy plays no part in this
    // outline.
    const double a = p.hx, c = p.hx * std::tan(M_PI / 8);
    t.add(ldmfix::poly(16, 0, 1, "",
                       {{0, a, -c},
                        {0, a, c},
                        {0, c, a},
                        {0, -c, a},
                        {0, -a, c},
                        {0, -a, -c},
                        {0, -c, -a},
                        {0, c, -a}}));
  } else {
    // Shapes 1 and 3 both end here; shape 1 comes out square only when hx equals hy.
    t.add(ldmfix::poly(16, 0, 1, "", rect(-p.hx, -p.hy, p.hx, p.hy)));
  }
  return t.add(ldmfix::end());
}

// The stack places its pad on every signal layer when drilled, else on layer 0.
Toks stackelem(const FxPadStack &p) {
  Toks t = ldmfix::header(-p.hx, -p.hy, p.hx, p.hy);
  t.i(5).f(0).f(0).f(0).i(p.drill > 0 ? LDM_LAYER_ALL : 0).i(0);
  t.r(DDB_CLASS_LAYOUTPAD, named("fxpad", p.number));
  if (p.drill > 0) t.add(ldmfix::drill(0, 0, p.drill / 2, 0));
  return t.add(ldmfix::end());
}

const FxPadStack *stackof(const FxBoard &b, int number) {
  for (const FxPadStack &p : b.padstacks)
    if (p.number == number) return &p;
  return nullptr;
}

// p is an index into b.parts, as FxPin::part is, not a part number. The pins stay unrotated here;
// the angle is given by the layout's part record.
Toks macroelem(const FxBoard &b, int p) {
  double x0, y0, x1, y1;
  rtctl_fxbox(b, p, &x0, &y0, &x1, &y1);
  Toks t = ldmfix::header(x0, y0, x1, y1);
  // Pins in name order, as the netlist's pins are bound to them.
  std::vector<const FxPin *> pins;
  for (const FxPin &q : b.pins)
    if (q.part == p) pins.push_back(&q);
  // The names compare as text, so pins 1, 2, 10 come out as 1, 10, 2; netlistelem has to sort the
  // same way.
  std::sort(pins.begin(), pins.end(), [](const FxPin *x, const FxPin *y) {
    return std::to_string(x->pin) < std::to_string(y->pin);
  });
  for (const FxPin *q : pins)
    t.add(ldmfix::part(true, std::to_string(q->pin), q->x, q->y, 0, 0, 0,
                       named("fxps", q->padstack), false, DDB_CLASS_LAYOUTPADSTACK));
  return t.add(ldmfix::end());
}

// The net of pin key k, 0 when none.
int netof(const FxBoard &b, int k) {
  for (const FxNet &n : b.nets)
    if (std::find(n.keys.begin(), n.keys.end(), k) != n.keys.end()) return n.number;
  // netlistelem takes 0 as unconnected and leaves the pin out, so net numbers must not be 0.
  return 0;
}

Toks netlistelem(const FxBoard &b, const std::string &macro) {
  std::vector<ldmfix::FNet> nets;
  for (const FxNet &n : b.nets) nets.push_back({named("n", n.number), n.number});
  std::vector<ldmfix::FPart> parts;
  for (size_t p = 0; p < b.parts.size(); ++p) {
    const int number = b.parts[p].number;
    ldmfix::FPart fp{named("p", number), named(macro.c_str(), number), -1, -1, {}, {}, {}};
    for (const FxPin &q : b.pins)
      if (q.part == int(p))
        if (int net = netof(b, q.key)) fp.pins.push_back({std::to_string(q.pin), net});
    // The netlist keeps a part's pins in name order.
    std::sort(fp.pins.begin(), fp.pins.end(),
              [](const ldmfix::FPin &x, const ldmfix::FPin &y) { return x.name < y.name; });
    parts.push_back(fp);
  }
  // Text order again: p10 stands before p2. The nets keep the board's order.
  std::sort(parts.begin(), parts.end(),
            [](const ldmfix::FPart &x, const ldmfix::FPart &y) { return x.name < y.name; });
  return ldmfix::netlist(true, nets, parts, nullptr);
}

}  // namespace

void rtctl_fxbox(const FxBoard &b, int p, double *x0, double *y0, double *x1, double *y1) {
  *x0 = *y0 = 1e30, *x1 = *y1 = -1e30;
  for (const FxPin &q : b.pins) {
    if (q.part != p) continue;
    const FxPadStack *s = stackof(b, q.padstack);
    // A pin whose stack number is unknown counts as a point.
    const double hx = s ? s->hx : 0, hy = s ? s->hy : 0;
    *x0 = std::min(*x0, q.x - hx), *y0 = std::min(*y0, q.y - hy);
    *x1 = std::max(*x1, q.x + hx), *y1 = std::max(*y1, q.y + hy);
  }
  // Without pins the limits are still crossed; zeroing them gives a box from -24 to 24 both ways
  // instead of a huge inverted one.
  if (*x0 > *x1) *x0 = *y0 = *x1 = *y1 = 0;
  *x0 -= kMargin, *y0 -= kMargin, *x1 += kMargin, *y1 += kMargin;
}

int rtctl_writefx(const std::string &file, const FxBoard &b, const FxLayoutOpts &o,
                  std::vector<FxStub> *stubs) {
  for (const FxPadStack &p : b.padstacks) {
    if (ldmfix::write(file, DDB_CLASS_LAYOUTPAD, named("fxpad", p.number), padelem(p)) != 0 ||
        ldmfix::write(file, DDB_CLASS_LAYOUTPADSTACK, named("fxps", p.number), stackelem(p)) != 0)
      return -1;
  }
  for (size_t p = 0; p < b.parts.size(); ++p)
    if (ldmfix::write(file, DDB_CLASS_LAYOUTPART, named(o.macro.c_str(), b.parts[p].number),
                      macroelem(b, int(p))) != 0)
      return -1;
  Toks t = ldmfix::header(0, 0, b.w, b.h);
  t.add(ldmfix::layers(b.layers - 1));
  t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
  t.add(ldmfix::poly(16, -2, 3, "", rect(0, 0, b.w, b.h)));
  if (o.stdvia && !b.viastacks.empty()) t.add(ldmfix::viadef(0, named("fxps", b.viastacks[0])));
  if (!o.unplaced)
    for (const FxPart &p : b.parts)
      t.add(ldmfix::part(true, named("p", p.number), p.x, p.y, p.angle, 0, 0,
                         named(o.macro.c_str(), p.number)));
  // A polygon record names one layer, so each box is repeated per layer: 3 boxes on a 2-layer
  // board give 6 polygons.
  for (const FxArea &a : o.keepouts)
    for (int layer = 0; layer < b.layers; ++layer)
      t.add(ldmfix::poly(16, layer, 2, "", rect(a.x0, a.y0, a.x1, a.y1)));
  Toks traces;
  // fixedstubs counts nets looked at, not stubs written: a net without a pin is skipped and no
  // later net takes its place.
  for (int i = 0; i < o.fixedstubs && i < int(b.nets.size()); ++i) {
    const FxNet &n = b.nets[i];
    const FxPin *pin = nullptr;
    for (const FxPin &q : b.pins)
      if (!n.keys.empty() && q.key == n.keys[0]) pin = &q;
    if (!pin) continue;
    double x, y;
    // The pin's own x and y are part coordinates, while the trace needs its position on the board.
    rt_pinpos(b, *pin, &x, &y);
    const FxStub s{n.number, x, y, x + o.stublen, y};
    traces.add(ldmfix::line(kFixedLine, 1, b.width, n.number, {{0, s.x0, s.y0}, {0, s.x1, s.y1}}));
    // Stubs are appended, and before the traces element is stored, so after a -1 the list can name
    // stubs the file lacks.
    if (stubs) stubs->push_back(s);
  }
  if (ldmfix::write(file, DDB_CLASS_LAYOUTPLAN, o.name, t.add(ldmfix::end())) != 0 ||
      ldmfix::write(file, DDB_CLASS_LAYOUTTRACES, o.name, traces.add(ldmfix::end())) != 0 ||
      ldmfix::write(file, DDB_CLASS_LAYOUTDRCPARAM, o.name, ldmfix::drcparams(1, {})) != 0)
    return -1;
  return ldmfix::write(file, DDB_CLASS_PHYSNETLIST, o.name, netlistelem(b, o.macro));
}
