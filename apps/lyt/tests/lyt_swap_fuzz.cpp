// Fuzz target of the swap rules over netlist gate codes as a netlist file may carry them: up to
// four parts of up to six pins with arbitrary PEQUC, GATE, GEQUC, GEQUP, GGRPC and GPNUM. Every
// pin pair gives a kind; a refused one no pairs; each pair names valid pins of the two picked
// parts, at most one pair per pin of the first part.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ldm_net.h"
#include "lyt_swap.h"

namespace {

struct Reader {
  const uint8_t *p;
  size_t n;
  int16_t next() {
    int16_t v = 0;
    if (n >= 2) {
      std::memcpy(&v, p, 2);
      p += 2, n -= 2;
    }
    return v % 8;  // small codes so that equal values meet often; negatives stay
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Reader r{data, size};
  const int nparts = 1 + (size ? data[0] % 4 : 0);
  std::vector<std::vector<LdmPin>> pins(static_cast<size_t>(nparts));
  std::vector<LdmPart> parts(static_cast<size_t>(nparts));
  for (int i = 0; i < nparts; ++i) {
    LdmPart &p = parts[size_t(i)];
    std::memset(&p, 0, sizeof p);
    p.PEQUC = r.next();
    const int n = (r.next() & 7) % 7;
    pins[size_t(i)].resize(size_t(n));
    for (LdmPin &q : pins[size_t(i)]) {
      std::memset(&q, 0, sizeof q);
      q.GATE = r.next(), q.GEQUC = r.next(), q.GEQUP = r.next();
      q.GGRPC = r.next(), q.GPNUM = r.next();
    }
    p.pins = pins[size_t(i)].data();
    p.PINN = n;
  }
  LdmPart *saved = ldm_net.parts;
  const int savedn = ldm_net.nparts;
  ldm_net.parts = parts.data();
  ldm_net.nparts = nparts;
  std::vector<LedSwapPair> out;
  for (int a = 0; a < nparts; ++a)
    for (int b = 0; b < nparts; ++b)
      for (int i = -1; i <= parts[size_t(a)].PINN; ++i)
        for (int j = -1; j <= parts[size_t(b)].PINN; ++j) {
          const int kind = led_swappairs(a, i, b, j, &out);
          assert(kind >= LED_SWAP_REFUSED && kind <= LED_SWAP_GROUP);
          if (kind == LED_SWAP_REFUSED) assert(out.empty());
          if (kind == LED_SWAP_PIN) assert(out.size() == 1 && a == b && i != j);
          assert(out.size() <= size_t(parts[size_t(a)].PINN));
          for (const LedSwapPair &w : out) {
            assert(w.part1 == a && w.part2 == b);
            assert(w.pin1 >= 0 && w.pin1 < parts[size_t(a)].PINN);
            assert(w.pin2 >= 0 && w.pin2 < parts[size_t(b)].PINN);
          }
        }
  ldm_net.parts = saved;
  ldm_net.nparts = savedn;
  return 0;
}
