// Fuzz target: the input is decoded as a sequence of a_* calls with arbitrary arguments (NaN,
// infinities, huge values, degenerate polygons, any order); hooks answer from the input too and
// try calls of their own. Every call must answer 0, a value, or -1 with an error kind; no crash,
// hang or sanitizer report.
//
// Input: byte 0 hook behaviour (bits 0-1: abort answers 1 at the n-th question, n from byte 1;
// bit 2: draw answers 1 at the n-th call; bit 3: hooks try a call of their own), then calls:
// one opcode byte each followed by its arguments (ints as 1 signed byte, reals as 1 selector
// byte: an entry of a table of awkward values, or 8 raw bytes after a selector >= 240).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "rte_plc.h"
#include "rte_plc_int.h"

namespace {

struct Reader {
  const uint8_t *p;
  size_t n, at = 0;
  bool more() const { return at < n; }
  uint8_t byte() { return at < n ? p[at++] : 0; }
  int small() { return (int)(int8_t)byte(); }
  double real() {
    static const double table[] = {0,
                                   1,
                                   -1,
                                   0.5,
                                   24,
                                   100,
                                   1e9,
                                   1e10,
                                   -50,
                                   1000,
                                   3.25,
                                   1e-30,
                                   1e300,
                                   -1e300,
                                   0.0001,
                                   16000,
                                   1.005,
                                   1.02,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   1.5707963267948966};
    uint8_t s = byte();
    if (s >= 240) {
      double v = 0;
      uint8_t raw[8];
      for (uint8_t &b : raw) b = byte();
      std::memcpy(&v, raw, sizeof v);
      return v;
    }
    const int count = sizeof table / sizeof table[0];
    if (s < count) return table[s];
    return (double)(s - count) * 37.5 - 2000;  // a spread of ordinary coordinates
  }
};

int g_mode = 0, g_limit = 0, g_calls = 0;

int maybe_reenter() {
  if (g_mode & 8) {
    // Calls from inside a hook are refused and change nothing.
    if (a_term() != -1 || a_plcfarea(1) != -1 || a_autoswap() != -1) std::abort();
  }
  return 0;
}

int h_progress(int, int, int, int, int) { return maybe_reenter(); }
int h_draw(double, double, double, double, int, int) {
  ++g_calls;
  if ((g_mode & 4) && g_calls == g_limit) return 1;
  return 0;
}
int h_abort() {
  ++g_calls;
  if ((g_mode & 3) == 1 && g_calls >= g_limit) return 1;
  if ((g_mode & 3) == 2 && g_calls == g_limit) return 7;
  return 0;
}
int h_begin(int) { return maybe_reenter(); }
int h_store(int, double, double, double, int, int) { return 0; }
int h_swap(int, int, int, int) { return 0; }
int h_end() { return 0; }

void expect(int r) {
  if (r >= 0) return;
  int kind = 0;
  rte_plcerror(&kind, nullptr);
  if (r != -1 || kind == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  rte_plcreset();
  Reader in{data, size};
  g_mode = in.byte();
  g_limit = in.byte();
  g_calls = 0;
  RtePlcHooks hooks{h_progress, h_draw, h_abort, h_begin, h_store, h_swap, h_end};
  rte_plcsethooks(&hooks);
  // Bounds that keep one input fast: parts, pins, points and runs.
  int parts = 0, pins = 0, points = 0, runs = 0;
  for (int calls = 0; in.more() && calls < 600; ++calls) {
    switch (in.byte() % 16) {
      case 0: expect(a_init(in.real(), in.small())); break;
      case 1: expect(a_term()); break;
      case 2: {
        int index = in.small();
        expect(a_setpar(index, in.small()));
        break;
      }
      case 3: {
        int index = in.small();
        double v = in.real();
        expect(a_setdist(index, &v));
        break;
      }
      case 4: expect(a_clrpoly()); break;
      case 5:
        if (++points > 200) break;
        {
          double x = in.real(), y = in.real();
          expect(a_polypoint(x, y, in.small()));
        }
        break;
      case 6: expect(a_border()); break;
      case 7: {
        if (++parts > 60) break;
        int part = in.small(), package = in.small();
        double x = in.real(), y = in.real(), angle = in.real();
        int mirror = in.small(), modebits = in.small(), state = in.small(), fixed = in.small(),
            equiv = in.small();
        double ox = in.real(), oy = in.real(), w = in.real(), h = in.real();
        expect(a_plcpart(part, package, x, y, angle, mirror, modebits, state, fixed, equiv, ox, oy,
                         w, h));
        break;
      }
      case 8: {
        if (++pins > 400) break;
        int pin = in.small(), part = in.small();
        double dx = in.real(), dy = in.real();
        int net = in.small(), gate = in.small(), gequc = in.small(), gequp = in.small(),
            ggrpc = in.small(), gpnum = in.small();
        expect(a_plcpin(pin, part, dx, dy, net, gate, gequc, gequp, ggrpc, gpnum));
        break;
      }
      case 9: expect(a_plcfarea(in.small())); break;
      case 10: {
        int part = in.small();
        expect(a_plcpartarea(part, in.small()));
        break;
      }
      case 11: {
        if (++runs > 4) break;
        int mode = in.small();
        double x = in.real(), y = in.real();
        int unplaced = -7;
        int r = a_autoplc(mode, x, y, &unplaced);
        expect(r);
        if (r == 0 && (unplaced < 0 || unplaced > parts)) std::abort();
        break;
      }
      case 12:
        if (++runs > 4) break;
        expect(a_autoswap());
        break;
      case 13:
        if (++runs > 4) break;
        expect(a_multiswap());
        break;
      case 14: {
        // A run of pins on one part, so that gates and groups meet.
        int part = in.small(), count = in.byte() % 16;
        for (int k = 0; k < count && pins < 400; ++k, ++pins)
          expect(a_plcpin(k, part, k * 10.0, 0, in.small() % 8, k / 4, 1, k % 4, in.small() % 3,
                          k % 4 == 0 ? 0 : k % 4));
        break;
      }
      default: rte_plcsetkind(in.small()); break;
    }
  }
  rte_plcreset();
  return 0;
}
