// Fuzz target of the layout index hooks and lookups: arbitrary ints (types, indexes of any
// table, also of deleted and unplaced items, member numbers) drive the index hooks and the figure
// node lookup on the fixture layout. No input may crash or read freed memory, and a member's
// plain value (loadivval) must be the value its cell gets (loadiv).
//
// Input: a sequence of records of 8 bytes (little-endian): byte 0 the operation (modulo 7),
// bytes 1..7 operands taken as signed bytes and 16-bit values. Operation 6 calls a lookup
// function (byte 1 chooses it) with int arguments made of the operand bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_tmp.h"
#include "ldm_elem.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "rul_rules.h"
#include "ul_tables.h"
#include "uli_host.h"
#include "uli_test.h"
#include "ull.h"
#include "ullay_fixture.h"

namespace {

bool loaded = false;
UliTestProg prog;

// Lookup functions whose parameters are all ints or indexes (functions without callbacks; the
// scans get -1 for every function reference).
const char *const lookups[] = {
    "lay_figboxtest",     "lay_getpowpolystat",  "lay_findconpartpin", "lay_gettreeidx",
    "lay_getlevtreenum",  "lay_doclayname",      "lay_doclayside",     "zz0051_lay_doclayindex",
    "lay_doclaytext",     "lay_menulaylinename", "lay_menulaylinelay", "lay_getrulecnt",
    "lay_getrulename",    "lay_lastfigelem",     "lay_macrelease",     "lay_scanfelem",
    "lay_scanpool",       "lay_maccoords",       "lay_rulefigdet",     "lay_rulelaysdet",
    "lay_getplanchkparam"};

// Calls lookup k with n int arguments taken from v (cycled; references -1).
void calllookup(int k, const int *v) {
  int f = opk_findsysfunc(lookups[k]);
  const OpkSysFunc &sf = opk_sysfuncs[f];
  for (int i = sf.nparams - 1; i >= 0; i--)
    uli_pushint(prog, sf.params[i].mode == -1 ? -1 : v[i % 4]);
  UliCell res;
  uli_celltemplate(&res);
  res.ptr = nullptr;
  res.slab = -1;
  uli_gethandler(f)(prog, &res);
  uli_setint(&res, 0);
  uli_popn(prog, uli_depth(prog));
}

std::string fuzzdir;
void removedir() { std::filesystem::remove_all(fuzzdir); }

void setup() {
  std::string tmpl = vux_fuzztmp("ullayfuzzXXXXXX");
  if (!mkdtemp(tmpl.data())) std::abort();
  fuzzdir = tmpl;
  std::atexit(removedir);
  const std::string &dir = fuzzdir;
  std::string file = dir + "/fixture.ddb";
  setenv("VUXTMP", dir.c_str(), 1);
  if (ullfix::writeboard(file) != 0) std::abort();
  ldm_resetsetup();
  ldm_ruleinit();
  if (ldm_loadelem(file.c_str(), 100, "board", nullptr, 0, 0, 0) < 0) std::abort();
  if (ullfix::prepare() != 0) std::abort();
  // One deleted part: its index stays in the macro table without a live node.
  LdmNode *n = nullptr;
  if (ldm_findnamedref("ic2", &n) && n) {
    ldm_undotrim();
    ldm_delnode(n);
  }
  uli_init(0x40, nullptr);
  ull_install();
  loaded = true;
}

// Whether cell c and the plain value v hold the same type and value (doubles bit for bit).
bool samevalue(const UliCell &c, const UliIdxVal &v) {
  if (c.type != v.type) return false;
  switch (v.type) {
    case ULI_INT:
    case ULI_IDX: return c.ival == v.i;
    case ULI_DBL: return std::memcmp(&c.real, &v.d, sizeof v.d) == 0;
    case ULI_STR: return std::strcmp(uli_cellstr(&c), v.s ? v.s : "") == 0;
    default: return true;
  }
}

int s16(const uint8_t *p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!loaded) setup();
  ull_reset();
  for (size_t k = 0; k + 8 <= size; k += 8) {
    const uint8_t *r = data + k;
    int op = r[0] % 7;
    int type = static_cast<int8_t>(r[1]) & 0x7F, ptype = r[2] % 80,
        member = static_cast<int8_t>(r[3]);
    int idx = s16(r + 4), pidx = s16(r + 6);
    int out = 0;
    UliCell c;
    uli_celltemplate(&c);
    c.ptr = nullptr;
    c.slab = -1;
    switch (op) {
      case 0: uli_idxnext(type, idx, &out); break;
      case 1: uli_idxofnext(ptype, pidx, type, idx, &out); break;
      case 2: uli_idxcast(ptype, pidx, type, idx, &out); break;
      case 3: {
        // The plain value of the same member is what the cell holds.
        c.type = ULI_VOID;
        uli_idxmember(type, idx, member, &c);
        UliIdxVal v;
        v.type = ULI_VOID;
        if (uli_idxmemberval(type, idx, member, &v) == 0 && !samevalue(c, v)) std::abort();
        break;
      }
      case 4: uli_idxofmember(ptype, pidx, type, idx, member, &c); break;
      case 5: uli_figurenode(idx); break;
      default: {
        const int v[4] = {idx, pidx, member, ptype};
        calllookup(r[1] % (sizeof lookups / sizeof lookups[0]), v);
        break;
      }
    }
    // A forall walk from the index that was handed out: every step stays in the tables.
    if (op == 0)
      for (int n = 0, cur = out; cur >= 0 && n < 50; n++) uli_idxnext(type, cur, &cur);
    uli_setint(&c, 0);
  }
  return 0;
}
