// Fuzz target of the connection list: the input is the tokens (ldm_tokens.h) of the layout
// netlist "n" (class 200), written beside the good netlist "g". After "g" was loaded, "n" is
// loaded; a failed load leaves the list and its names of "g". Then every lookup and every member
// of every index, sub-list and child runs, also with indexes outside the tables.
#include <cstdint>
#include <string>

#include "sch_design.h"
#include "sch_fuzzenv.h"
#include "ul_fuzzcall.h"
#include "uli_host.h"
#include "uli_idxcell.h"
#include "ulsch.h"
#include "ulsch_int.h"

using schfuzz::check;

namespace {

UliCell cell(int type, int v) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = static_cast<uint8_t>(type);
  c.ival = v;
  c.real = v;
  return c;
}

UliCell str(const std::string &s) {
  UliCell c = cell(ULI_STR, 0);
  c.ptr = const_cast<char *>(s.c_str());  // copied by the push
  return c;
}

// Every member of index idx of type (and as a child of the parent), the value released.
void members(int ptype, int pidx, int type, int idx) {
  for (int m = -1; m < 12; m++) {
    UliCell v = cell(ULI_VOID, 0);
    v.slab = -1;
    if (ptype < 0)
      uli_idxhooks.loadiv(type, idx, m, &v);
    else
      uli_idxhooks.loadoiv(ptype, pidx, type, idx, m, &v);
    uli_cellclear(&v);
  }
}

// Every index of type, bounded, with its members and children.
void walk(int type) {
  int idx = -1, steps = 0;
  while (uli_idxhooks.getidx(type, idx, &idx) == 0 && idx >= 0 && steps++ < 2000) {
    members(-1, -1, type, idx);
    for (int child = 1; child <= 5; child++) {
      int c = -1, n = 0;
      while (uli_idxhooks.getidxof(type, idx, child, c, &c) == 0 && c >= 0 && n++ < 2000) {
        int cast = -1;
        uli_idxhooks.castoiv(type, idx, child, c, &cast);
        members(type, idx, child, c);
      }
    }
  }
  members(-1, -1, type, -1);
  members(-1, -1, type, 1 << 30);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  schfuzz::reset();
  static bool started = (uli_init(0x80, nullptr), ulsch_install(), true);
  (void)started;
  using schfix::Toks;
  const Toks good = Toks()
                        .i(3)
                        .i(6)
                        .i(1)
                        .s("g")
                        .i(1)
                        .s("N")
                        .i(1)
                        .i(0)
                        .i(2)
                        .s("P")
                        .s("m")
                        .i(1)
                        .i(0)
                        .s("1")
                        .i(1)
                        .i(0)
                        .i(0);
  std::vector<schfix::Elem> elems = {{200, "g", good}, {200, "n", ldmtok::decode(data, size)}};
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) != 0) return 0;
  ulsch_conlistreset();
  check(ulsch_layconload(file.c_str(), "g") == 0);
  const int rc = ulsch_layconload(file.c_str(), "n");
  std::string f, l;
  ulsch_layconnames(&f, &l);
  check(rc == 0 || rc == -1);
  check(f == file && l == (rc == 0 ? "n" : "g"));
  for (int type = 1; type <= 5; type++) walk(type);
  UliTestProg p;
  for (const char *name : {"N", "P", "1", "", "x"}) {
    ulfuzz::call(p, "cap_findlayconpart", {str(name), cell(ULI_IDX, -1)});
    ulfuzz::call(p, "cap_findlaycontree", {str(name), cell(ULI_IDX, -1)});
    for (int part : {-1, 0, 1, 1 << 30})
      ulfuzz::call(p, "cap_findlayconpartpin", {str(name), cell(ULI_IDX, part), cell(ULI_IDX, -1)});
  }
  for (int n : {-2, -1, 0, 1, 2})
    ulfuzz::call(p, "cap_getlaytreeidx", {cell(ULI_INT, n), cell(ULI_IDX, -1)});
  uli_stackfree(p);
  schfuzz::finish();
  return 0;
}
