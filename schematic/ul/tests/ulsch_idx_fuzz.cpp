// Fuzz target of the schematic index hooks: the fixture plan "top" (or "tags") is loaded once per
// input; the bytes are a stream of hook calls with arbitrary types, indexes (also -1, stale and
// huge), members and parents, mixed with edits of the connection lines that retire the nodes
// and segments a cursor or the running segment sums may still hold. Every call answers without a
// crash or a sanitizer report, and a global list step never answers an index below -1.
#include <cstdint>

#include "sed_con.h"
#include "sed_net.h"
#include "uli_host.h"
#include "ulsch_fuzzenv.h"

namespace {

using ulschfuzz::Reader;

int anyint(Reader &r) {
  static const int kInts[] = {-1, 0, 1, 2, 3, 4, 5, 7, 12, 18, 20, 100000, -100000, 2147483647};
  const uint8_t b = r.byte();
  return b < 200 ? kInts[b % (sizeof kInts / sizeof kInts[0])] : b - 200;
}

int anytype(Reader &r) { return r.byte() % 34 - 1; }

void release(UliCell *c) { uli_cellclear(c); }

UliCell fresh() {
  UliCell c;
  uli_celltemplate(&c);
  c.type = ULI_VOID;
  c.slab = -1;
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Reader r{data, size};
  std::string file;
  if (!ulschfuzz::load(r, &file)) return 0;
  ulsch_segcache(r.byte() & 1);
  while (r.more()) {
    const uint8_t op = r.byte();
    int out = -1;
    UliCell c = fresh();
    switch (op % 6) {
      case 0: {
        const int type = anytype(r);
        uli_idxhooks.getidx(type, anyint(r), &out);
        schfuzz::check(out >= -1);
        break;
      }
      case 1: {
        const int ptype = anytype(r), pidx = anyint(r);
        uli_idxhooks.getidxof(ptype, pidx, anytype(r), anyint(r), &out);
        break;
      }
      case 2: {
        const int ptype = anytype(r), pidx = anyint(r);
        uli_idxhooks.castoiv(ptype, pidx, anytype(r), anyint(r), &out);
        break;
      }
      case 3: {
        const int type = anytype(r), idx = anyint(r);
        uli_idxhooks.loadiv(type, idx, r.byte() % 30 - 2, &c);
        break;
      }
      case 4: {
        const int ptype = anytype(r), pidx = anyint(r), type = anytype(r), idx = anyint(r);
        uli_idxhooks.loadoiv(ptype, pidx, type, idx, r.byte() % 30 - 2, &c);
        break;
      }
      default: {
        // a segment through the model, as a command adds it: new line versions, old ones retired
        const int x = r.byte() * 10, y = r.byte() * 10, d = (r.byte() % 20 + 1) * 10;
        const bool vertical = r.byte() & 1;
        sed_addconseg(x, y, vertical ? x : x + d, vertical ? y + d : y, -1, 0, nullptr, nullptr);
        break;
      }
    }
    release(&c);
  }
  sed_netclear();  // the net tables freed before the process may end
  schfuzz::finish();
  return 0;
}
