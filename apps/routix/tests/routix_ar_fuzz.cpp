// Fuzz target of routix's own User Language functions: a sequence of calls decoded from the
// input runs on a fresh copy of the router tests' fixture board, every argument built from the
// input after the function's signature (integers, reals, names from a small set or raw bytes,
// L_FIGURE indexes of placed items or any number). Whatever the values, every handler returns
// 0 or -1, no interaction stays queued and the layout stays whole: every placed node has its
// record, every placed via and part names a loaded definition.
//
// Input: per call one byte choosing the function (modulo the non-interactive functions), then
// per parameter: an int as 1 byte (the high bit set: 4 more bytes), a real as 1 byte picking a
// value from a table (or 8 raw bytes), a string as 1 byte picking a name (or up to 60 raw
// bytes), an index as 1 byte picking a placed item (or 4 raw bytes).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ddb.h"
#include "fuzz_tmp.h"
#include "routix_routerfx.h"
#include "rtp_ar.h"
#include "rtp_runs.h"
#include "ul_call.h"
#include "ule.h"
#include "uli.h"
#include "ull.h"

namespace {

struct Setup {
  std::string dir, board;
};

const Setup &setup() {
  static const Setup s = [] {
    Setup r;
    r.dir = rtxtest::fuzzsetup(vux_fuzztmp("routixarfuzzXXXXXX"));
    uli_init(16, led_undocommit);
    ule_install();
    ull_install();
    rtp_arinstall();
    rtp_registerhost();
    r.board = r.dir + "/d.ddb";
    return r;
  }();
  return s;
}

void checkat(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "routix_ar_fuzz: check of line %d failed\n", line);
  abort();
}
#define check(ok) checkat(ok, __LINE__)

// The functions a fuzzed call may run: every one that does not wait for the user.
std::vector<int> callable() {
  std::vector<int> v;
  for (const UliFuncDef *g : {rtp_arparfuncs, rtp_arstorefuncs}) {
    const int n = g == rtp_arparfuncs ? rtp_narparfuncs : rtp_narstorefuncs;
    for (int i = 0; i < n; i++)
      if (std::strcmp(g[i].name, "ar_asklayer") != 0 && std::strcmp(g[i].name, "ar_pickelem") != 0)
        v.push_back(opk_findsysfunc(g[i].name));
  }
  return v;
}

struct Reader {
  const uint8_t *d;
  size_t n, at = 0;
  bool more() const { return at < n; }
  uint8_t byte() { return at < n ? d[at++] : 0; }
  template <class T>
  T raw() {
    T v{};
    uint8_t b[sizeof(T)] = {};
    for (uint8_t &x : b) x = byte();
    std::memcpy(&v, b, sizeof v);
    return v;
  }
};

const double kReals[] = {0.0,
                         -1.0,
                         0.0003,
                         0.001,
                         0.0254,
                         -0.02,
                         1e-30,
                         1e30,
                         5e10,
                         0.5,
                         31.0,
                         std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(),
                         3.14159,
                         2.0};
const char *const kNames[] = {"",     "u1",    "u2", "u7", "n1",     "n2",
                              "via1", "dip14", "x9", "#",  "nosuch", "a"};

// A placed item's entry index, chosen by k among the live nodes (-1 when none).
int placed(int k) {
  std::vector<int> v;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) v.push_back(n->POOL);
  return v.empty() ? -1 : v[size_t(k) % v.size()];
}

UliCell argument(Reader &r, const OpkParam &prm, std::string &keep) {
  const uint8_t b = r.byte();
  switch (prm.type) {
    case 2: return UlCall::D(b & 0x80 ? r.raw<double>() : kReals[b % std::size(kReals)]);
    case 4:
      if (b & 0x80) {
        keep.clear();
        for (int i = 0, len = b & 0x3F; i < len && r.more(); i++) keep += char(r.byte() | 1);
      } else {
        keep = kNames[b % std::size(kNames)];
      }
      return UlCall::S(keep.c_str());
    case 5: {
      UliCell c = UlCall::I(b & 0x80 ? r.raw<int32_t>() : placed(b));
      c.type = ULI_IDX;
      return c;
    }
    default: return UlCall::I(b & 0x80 ? r.raw<int32_t>() : int(int8_t(b << 1) >> 1));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const Setup &s = setup();
  static const std::vector<int> funcs = callable();
  for (int k : funcs) check(k >= 0);
  check(rtxtest::fuzzfreshboard(s.board) == 0);
  rtp_arinstall();
  ule_reset();
  ule_install();
  // A few points for the trace store.
  for (int i = 0; i < 3; i++) geo_addpoint(ule_points(), 960.0 * i, 480.0 * (i & 1), 0);

  Reader r{data, size};
  for (int calls = 0; r.more() && calls < 32; calls++) {
    const int k = funcs[r.byte() % funcs.size()];
    const OpkSysFunc &f = opk_sysfuncs[k];
    std::vector<std::string> keep(size_t(f.nparams));
    std::vector<UliCell> args;
    for (int i = 0; i < f.nparams; i++) args.push_back(argument(r, f.params[i], keep[size_t(i)]));
    UlCall c;
    const int rc = c.call(f.name, args);
    check(rc == 0 || rc == -1);
    c.clear();
    led_undocommit();
  }
  check(vis_iactcount() == 0);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    check(e != nullptr && e->data != nullptr);
    if (e->TYP == LDM_ITEM_UREF || e->TYP == LDM_ITEM_NREF) {
      const LdmEntry *m = ldm_entry(ldm_ownerpart(n->POOL));
      check(m != nullptr && m->TYP == LDM_ITEM_MACRO && m->REFCNT > 0);
    }
  }
  return 0;
}
