// Fuzz target of the design-wide name tables: a fixture design file (the netlists of plans "a"
// and "b", a comment of "a", plan elements "a", "b" and "m") in which the logical netlist of "m"
// (input bit 0 of the first byte) and the comment of "m" (bit 1) hold the fuzzed tokens
// (ldm_tokens.h, the rest of the input); bit 2 makes "m" the loaded plan, whose netlist is passed
// over. The tables are built and every entry is looked up: each is found at its index, lists stay
// within their 200 bytes, kinds are valid, and no file stays open.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "sch_fixture.h"
#include "sed_elem.h"
#include "sed_names.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  ddb_setsync(0);  // durability is not under test
  static const std::string file =
      vux_fuzztmp("sch_nametab_fuzz_" + std::to_string(getpid()) + ".ddb");
  unlink(file.c_str());
  const int choice = data[0];
  ldmtok::Toks fuzzed = ldmtok::decode(data + 1, size - 1);
  using schfix::Net;
  std::vector<schfix::Elem> elems = {
      {DDB_CLASS_LOGNETLIST, "a", schfix::lognet({{"D", 1}, {"D.1", 2}, {"GND", 3}})},
      {DDB_CLASS_LOGNETLIST, "b", schfix::lognet({{"D.10", 1}, {"D.2", 2}, {"@10001", 3}})},
      {DDB_CLASS_DGRPLAN + DDB_CLASS_COMMENT, "a", schfix::comment("Sheet A")},
      {DDB_CLASS_DGRPLAN, "a", ldmtok::Toks().i(0)},
      {DDB_CLASS_DGRPLAN, "b", ldmtok::Toks().i(0)},
      {DDB_CLASS_DGRPLAN, "m", ldmtok::Toks().i(0)},
  };
  if (choice & 1) elems.push_back({DDB_CLASS_LOGNETLIST, "m", fuzzed});
  if (choice & 2) elems.push_back({DDB_CLASS_DGRPLAN + DDB_CLASS_COMMENT, "m", fuzzed});
  if (schfix::write(file, elems) != 0) {
    unlink(file.c_str());
    return 0;
  }
  std::strcpy(sed_elem.file, file.c_str());
  std::strcpy(sed_elem.name, (choice & 4) ? "m" : "x");
  if (sed_loadnametables() == 0) {
    for (int i = 0; i < sed_netrefcount(); i++) {
      const SedNetRef *r = sed_netref(i);
      check(sed_findnetref(r->name) == i);
      check(std::strlen(r->plans) <= SED_TEXTLEN && std::strlen(r->sheets) <= SED_TEXTLEN);
      check(r->kind >= SED_NETREF_PLAIN && r->kind <= SED_NETREF_SIGNAL);
    }
    for (int i = 0; i < sed_sheetcount(); i++) {
      check(sed_findsheet(sed_sheet(i)->plan) == i);
      check(i == 0 || std::strcmp(sed_sheet(i - 1)->plan, sed_sheet(i)->plan) < 0);
    }
    for (const ldmtok::Tok &t : fuzzed.v)
      if (t.kind == ldmtok::Tok::STR) sed_findnetref(t.s.c_str());
  }
  for (int h = 0; h < DDB_MAXFILES; h++) check(ddb_elemstate(h) == DDB_ELEM_NOFILE);
  sed_freenetrefs();
  sed_freesheets();
  unlink(file.c_str());
  return 0;
}
