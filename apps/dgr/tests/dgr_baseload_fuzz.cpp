// Fuzz target of dgr's load back end. The input: a choice byte, a count byte, then NUL-separated
// highlight names, and after a byte 0xFF the tokens (ldm_tokens.h) of a companion of the plans
// chosen by choice % 5: the logical netlist of "p2" (901), the part list entry of "r1" (850), the
// parameter set "[plan]" (402), the layout netlist "board" (200) or the assignment list "board"
// (201). Plan p1 is loaded, the names are remembered as highlights, p2 is loaded (the highlights
// applied again), the net update runs with the merge check armed and the report is built. Nothing
// crashes or hangs; no design file stays open.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sch_fixdesc.h"
#include "sch_fuzzenv.h"
#include "sed_basehooks.h"
#include "sed_lists.h"
#include "sed_load.h"
#include "sed_modmenu.h"
#include "sed_netupd.h"
#include "sed_st.h"
#include "sed_state.h"
#include "vis_view.h"

using schfuzz::check;

namespace {

const char *kDesign =
    "font standard\n"
    "marker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
    "label lab\n  mode 2\n  pin \"#\" 0 0\nend\n"
    "symbol res\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n"
    "plan p1\n  header 0 0 500 300\n  block blk 0\n  label a lab 0 0\n  label &l lab 0 20\n"
    "  wire 0 0 50 0\n  wire 0 20 50 20\n  part r1 res 100 100\n  bus 0 60 40 60\nend\n"
    "plan p2\n  header 0 0 500 300\n  block blk 0\n  label &l lab 0 0\n  label a lab 0 40\n"
    "  wire 0 0 50 0\n  wire 0 40 50 40\n  wire 50 0 50 40\n  part r2 res 200 200\nend\n";

int noevent(int) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  schfuzz::reset();
  vis_view.truex = vis_view.truey = 0.1;
  vis_view.vieww = 800;  // a work area of 800 x 600 pixels
  vis_view.viewh = 600;  // true size: 96 pixels per inch
  sed_streset();
  sed_basehooksreset();
  sed_basehooks().sql = nullptr;
  sed_shellops().runevent = noevent;
  sed_hlnetfree();
  sed_freenetpairs();
  const int choice = data[0] % 5;
  const int count = data[1] % 8;
  size_t at = 2;
  std::vector<std::string> names;
  while (at < size && data[at] != 0xFF && int(names.size()) < count) {
    size_t end = at;
    while (end < size && data[end] != 0 && data[end] != 0xFF && end - at < 300) end++;
    names.emplace_back(reinterpret_cast<const char *>(data + at), end - at);
    at = end < size && data[end] == 0 ? end + 1 : end;
  }
  while (at < size && data[at] != 0xFF) at++;
  if (at < size) at++;
  std::vector<schfix::Elem> elems;
  std::string err;
  check(sch_readfixdesc(kDesign, &elems, &err) == 0);
  static const schfix::Elem companions[] = {{901, "p2", {}},
                                            {850, "r1", {}},
                                            {402, "[plan]", {}},
                                            {200, "board", {}},
                                            {201, "board", {}}};
  schfix::Elem c = companions[choice];
  c.toks = ldmtok::decode(data + at, size - at);
  elems.push_back(c);
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) != 0) return 0;

  int rc = sed_loadelem(file.c_str(), 800, "p1");
  check(rc >= -1 && rc <= 2);
  for (const std::string &n : names) check(sed_hlnetset(n.c_str(), 1, 1, n.size() & 7) >= -1);
  rc = sed_loadelem(file.c_str(), 800, "p2");
  check(rc >= -1 && rc <= 2);
  sed_ipar(SED_IP_NETJOIN) = 1;
  check(sed_netupdate() >= -1);
  std::vector<std::string> info, counts;
  sed_reportlines(&info, &counts);
  sed_hlnetfree();
  sed_freenetpairs();
  schfuzz::finish();
  return 0;
}
