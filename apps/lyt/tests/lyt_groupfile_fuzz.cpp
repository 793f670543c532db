// Fuzz target of the group load: a fuzzed group element (layout, class 100) with its traces
// element (class 150) in a group file is merged into a fixture layout (a part u1, a netlist part
// u2 whose alternative package alt14 the group may use, areas, texts, a drill hole, a via and a
// path) at an offset with a rotation, mirror and scale, fresh text identifiers and the package
// changes. Nothing may crash, the group file and the design file are closed afterwards, a
// failed load leaves the layout as it was, and every placed part and text stays finite.
//
// Input: byte 0 the placement (bits 0-1 quarter turns, bit 2 mirror, bit 3 negative scale,
// bit 4 a general angle of 30 degrees, bit 5 the offset (-700, 300) instead of (700, 300)),
// bytes 1-2 the length n of the first part (16-bit, little endian); then n bytes of the group
// element's tokens and the rest the traces element's (ldm_tokens.h encoding).
#include <unistd.h>

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ldm_elem.h"
#include "ldm_table.h"
#include "ldm_tokens.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_groupfile.h"
#include "lyt_groupxf.h"
#include "vis_mbox.h"

namespace {

int yes(const VisBoxReq *) { return VIS_ANS_OK; }

// Tokens from their listing: entries separated by '|': "i N", "f X", "s TEXT", "r CLASS NAME".
ldmtok::Toks parse(const std::string &listing) {
  ldmtok::Toks t;
  std::stringstream in(listing);
  std::string e;
  while (std::getline(in, e, '|')) {
    if (e.size() < 2) continue;
    const std::string v = e.substr(2);
    if (e[0] == 'i') t.i(std::atoi(v.c_str()));
    if (e[0] == 'f') t.f(std::atof(v.c_str()));
    if (e[0] == 's') t.s(v);
    if (e[0] == 'r') t.r(std::atoi(v.c_str()), v.substr(v.find(' ') + 1));
  }
  return t;
}

const char kDip14[] =
    "f -500|f -500|f 500|f 500|f 0|f 0|i 3|s 1|f -300|f 0|f 0|r 102 via1|i 3|s 2|f 300|f 0|f 0|"
    "r 102 via1|i 18|s $name|f 0|f 300|f 0|f 1|i 1026|i 32|i 0";
const char kAlt14[] =
    "f -500|f -500|f 500|f 500|f 0|f 0|i 3|s 1|f -300|f 0|f 0|r 102 via1|i 3|s 2|f 300|f 0|f 0|"
    "r 102 via1|i 0";
const char kVia1[] =
    "f -50|f -50|f 50|f 50|f 0|f 0|i 3|s p|f 0|f 0|f 0|r 103 pad1|i 19|f 0|f 0|f 10|i 1|i 0";
const char kPad1[] =
    "f -20|f -20|f 20|f 20|f 0|f 0|i 16|i 4|i 0|i 1|i 0|f 20|f 0|i 1|f 0|f 0|i 0|f -20|f 0|i 1|"
    "f 0|f 0|i 17|i 2|i 1|f 2|i -1|i 0|f -20|f 0|i 0|f 20|f 0|i 0";
const char kBoard[] =
    "f 0|f 0|f 5000|f 4000|f 0|f 0|i 31|i 0|i 32|i 2|i 33|i 12|s |s |s |s |s |s |s |s |s |s |s |"
    "s |i 34|i 0|i 35|s std|i 16|i 4|i -2|i 3|i 0|f 0|f 0|i 0|f 4000|f 0|i 0|f 4000|f 4000|i 0|"
    "f 0|f 4000|i 4|i 1|r 102 via1|i 3|s u1|f 1000|f 1000|f 0|r 101 dip14|i 16|i 4|i 0|i 1|i 0|"
    "f 1500|f 1500|i 0|f 1700|f 1500|i 0|f 1700|f 1700|i 0|f 1500|f 1700|i 18|s T|f 100|f 100|"
    "f 0|f 1|i 1024|i 32|i 19|f 3000|f 3000|f 10|i 0|i 18|s T2|f 100|f 50|f 0|f 1|i 1024|i 32|"
    "i 0";
const char kTraces[] =
    "i 2|f 2000|f 2000|f 0|i -1|r 102 via1|i 17|i 2|i 0|f 10|i -1|i 0|f 2000|f 2000|i 0|f 2500|"
    "f 2000|i 0";
const char kRules[] =
    "i 2|i 1|i 1|i 0|i 1|i -1|i 0|i 2|f 11.338583|i 1|i 1|i 1|i -1|i 0|i 2|f 11.338583|i 1|i 2|"
    "i 1|i -1|i 0|i 2|f 11.338583|i 1|i 6|i 1|i -1|i 0|i 2|f 0|i 0";
const char kNetlist[] =
    "i 3|i 1|s n1|i 1|i 0|i 1|s n2|i 2|i 0|i 2|s u1|s dip14|i 2|i 0|s 1|i 1|i 0|s 2|i 2|i 0|i 2|"
    "s u2|s dip14|i 2|i 4|i 1|s alt14|i 0|s 1|i 1|i 0|s 2|i 2|i 0|i 0";

// The fixture design file; false when it cannot be written.
bool writefixture(const std::string &file) {
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  const struct {
    int cls;
    const char *name, *listing;
  } elems[] = {
      {101, "dip14", kDip14}, {101, "alt14", kAlt14},   {102, "via1", kVia1},
      {103, "pad1", kPad1},   {100, "board", kBoard},   {150, "board", kTraces},
      {160, "board", kRules}, {200, "board", kNetlist},
  };
  bool ok = true;
  for (const auto &e : elems) ok = ok && ldmtok::writeelem(h, e.cls, e.name, parse(e.listing)) == 0;
  return ddb_close(h) == 0 && ok;
}

bool allclosed() {
  for (int h = 0; h < DDB_MAXFILES; h++)
    if (ddb_elemstate(h) != DDB_ELEM_NOFILE) return false;
  return true;
}

// Every placed part and text has a finite position.
void checkfinite() {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data) continue;
    if (e->TYP == LDM_ITEM_NREF) {
      const auto *r = static_cast<const LdmRef *>(e->data);
      assert(std::isfinite(r->X) && std::isfinite(r->Y) && std::isfinite(r->ANGLE));
    } else if (e->TYP == LDM_ITEM_TEXT) {
      const auto *t = static_cast<const LdmText *>(e->data);
      assert(std::isfinite(t->X) && std::isfinite(t->Y) && std::isfinite(t->ANGLE));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string dir = [] {
    ddb_setsync(0);  // durability is not under test
    return vux_fuzztmp("lyt_groupfile_fuzz_" + std::to_string(getpid()));
  }();
  static const std::string design = dir + "_d.ddb", group = dir + "_g.ddb";
  if (size < 3 || !writefixture(design)) return 0;  // the merge may add to the design file
  const int flags = data[0];
  const size_t n = std::min<size_t>(size - 3, data[1] | (data[2] << 8));
  const ldmtok::Toks elem = ldmtok::decode(data + 3, n);
  const ldmtok::Toks traces = ldmtok::decode(data + 3 + n, size - 3 - n);

  unlink(group.c_str());
  DdbHandle h = ddb_open(group.c_str(), 1);
  if (h < 0) return 0;
  for (const char *lib : {"alt14", "via1", "pad1"}) {
    const char *listing = lib[0] == 'a' ? kAlt14 : lib[0] == 'v' ? kVia1 : kPad1;
    ldmtok::writeelem(h, lib[0] == 'a' ? 101 : lib[0] == 'v' ? 102 : 103, lib, parse(listing));
  }
  ldmtok::writeelem(h, 100, "group", elem);
  ldmtok::writeelem(h, 150, "group", traces);
  ddb_close(h);

  led_statereset();
  vis_boxshow = yes;
  const int loaded = ldm_loadelem(design.c_str(), 100, "board", nullptr, 0, 0, 0);
  if (loaded < 0) return 0;
  LedState &s = led_st();
  s.elemclass = 100;
  s.file = design;
  s.elemname = "board";
  s.suppressed = 1;  // nothing is drawn
  s.cmdlevel = 1;
  s.cmdid = 706;
  led_xformreset();
  LedGroupXf &xf = led_groupxf();
  xf.tx = flags & 32 ? -700 : 700;
  xf.ty = 300;
  xf.mirror = (flags >> 2) & 1;
  xf.scale = flags & 8 ? -1 : 1;
  led_setrotation(flags & 16 ? M_PI / 6 : (flags & 3) * M_PI / 2);
  int before = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++before;
  led_storependingname(ldm_tab.newlevel);  // the step of the load command
  led_undocommit();
  const int r = led_groupmerge(group.c_str(), "group", 0);
  assert(r == 0 || r == -1);
  if (r != 0) {  // nothing of a failed load stays
    int after = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) ++after;
    assert(after == before);
  }
  assert(allclosed());
  assert(led_groupstamp()[0] == 0);
  checkfinite();
  s.cmdlevel = 0;
  s.cmdid = -1;
  led_xformreset();
  ldm_discard();
  unlink(group.c_str());
  unlink(design.c_str());
  return 0;
}
