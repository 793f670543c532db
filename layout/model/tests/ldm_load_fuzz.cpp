// Fuzz target of the load of a layout: a fixture design file (library part, padstack and pad,
// font) whose layout "L" has its comment, netlist, element, traces, design rule parameters and
// connectivity cache taken from the input. The input is six sections, one per element in that
// order, each a 16-bit little-endian length and that many bytes of encoded tokens
// (ldm_tokens.h); the length 0xffff leaves the element out, a missing section keeps the
// fixture's own element. The load must succeed or fail with a database error code, close the
// design file and leave the model consistent enough to be discarded.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "drc.h"
#include "fuzz_tmp.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "ldm_tokens.h"
#include "rul_rules.h"

namespace {

using ldmtok::Toks;

std::vector<ldmfix::Pt> square(double x, double y, double d) {
  return {{0, x, y}, {0, x + d, y}, {0, x + d, y + d}, {0, x, y + d}};
}

// The fixture's own elements of "L", in section order.
std::vector<std::pair<int, Toks>> fixture() {
  Toks body = ldmfix::header(0, 0, 5000, 4000);
  body.add(ldmfix::layers(2)).add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
  body.add(ldmfix::viadef(1, "via1"));
  body.add(ldmfix::poly(16, -2, 3, "", square(0, 0, 4000)));
  body.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
  body.add(ldmfix::poly(16, 0, 1, "", square(1500, 1500, 200)));
  body.add(ldmfix::drill(3000, 3000, 10, 0)).add(ldmfix::end());
  Toks traces = ldmfix::via(true, 2000, 2000, 0, 0, 0, "via1", false, true, -1);
  traces.add(ldmfix::line(17, 0, 10, -1, {{0, 2000, 2000}, {0, 2500, 2000}})).add(ldmfix::end());
  std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
  std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}};
  Toks cache;
  cache.i(LDM_CACHEHEAD);
  for (int i = 0; i < 12; i++) cache.i(0);
  for (int i = 0; i < 6; i++) cache.i(i % 3);
  cache.i(LDM_CACHEEND);
  return {{100 + 8192, ldmfix::comment("fixture")},
          {200, ldmfix::netlist(true, nets, parts)},
          {100, body},
          {150, traces},
          {160, ldmfix::drcparams(1, {{{0, 1, -1, 0}, 2, 12.5}})},
          {151, cache}};
}

// The library and the font, written once per process into dir.
void library(const std::string &dir) {
  for (const ldmfix::Sample &s : ldmfix::samples())
    if (s.cls >= 101 && s.cls <= 103) ldmfix::write(dir + "/lib.ddb", s.cls, s.name, s.toks);
  ldmfix::write(dir + "/lyt.fnt", 400, "standard", ldmfix::fontelem(ldmfix::samplefont()));
  setenv("VUX_FONTLIB", (dir + "/lyt.fnt").c_str(), 1);
  setenv("VUX_RULELIB", (dir + "/vrules.vdb").c_str(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The scratch directory of the process, removed at its end.
  static const struct Scratch {
    std::string dir = vux_fuzztmp("ldm_load_fuzz_" + std::to_string(getpid()));
    Scratch() {
      std::filesystem::create_directories(dir);
      ddb_setsync(0);
      library(dir);
    }
    ~Scratch() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } scratch;
  const std::string &dir = scratch.dir;
  const std::string file = dir + "/d.ddb";
  // The fuzzer's timer signal can interrupt the copy (EINTR): copied again from the start.
  std::error_code ec;
  for (int tries = 0; tries < 10; ++tries) {
    std::filesystem::copy_file(dir + "/lib.ddb", file,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec != std::errc::interrupted) break;
  }
  if (ec) return 0;
  std::vector<std::pair<int, Toks>> elems = fixture();
  size_t at = 0;
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  for (auto &[cls, toks] : elems) {
    if (size - at >= 2) {
      size_t n = data[at] | data[at + 1] << 8;
      at += 2;
      if (n == 0xffff) continue;
      if (n > size - at) n = size - at;
      toks = ldmtok::decode(data + at, n);
      at += n;
    }
    ldmtok::writeelem(h, cls, "L", toks);
  }
  ddb_close(h);
  rul_init();
  int rc = ldm_loadelem(file.c_str(), 100, "L", nullptr, 0, 0, 0);
  if (rc < -1 || rc > 3) std::abort();
  if (rc == -1 && (ddb_error.code <= 0 || ldm_elem.cls != -1)) std::abort();
  for (int k = 0; k < DDB_MAXFILES; k++)
    if (ddb_elemstate(k) != DDB_ELEM_NOFILE) std::abort();
  // What the load made is checked, saved and discarded as the editor would: the batch design
  // rule check and the overlap scan run on every layout that loads.
  if (rc >= 0) {
    if (drc_batch(0, 5, nullptr, nullptr) < -1 || drc_overlapscan(nullptr, nullptr) < -1)
      std::abort();
    ldm_saveelem(file.c_str(), "L", 0, 0, 0);
  }
  ldm_reset();
  rul_reset();
  ddb_error.code = 0;
  return 0;
}
