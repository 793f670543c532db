// lyt_bench's router section (routerbench), each figure the median of the runs:
//   transfer    the router start on the loaded synthetic board in load mode 0 (fixed routing
//               only) and 1 (all routing), router mode ended before each run
//   reuse       the router start with the data loaded (swaps made permanent, exclusions renewed)
//   write-back  one initial pass on a routed board of the router's generated family ("mid2",
//               placed; routed once by the full router first): the pass finds nothing open, so
//               the time is its display refresh and the write-back (the unfixed routing deleted
//               and the engine's result stored again), with the router's drawing on and off
//   placement   300 parts of the family ("mid2" at scale 3, every part unplaced) selected and
//               placed by the full autoplacement (bridge, placer, swap passes, take-over into
//               the layout), undone before each run
// The transfer figures (routertransferbench) run on the synthetic board after the other
// sections: load mode 1 ends in the engine's write-back, which replaces the unfixed routing by
// the evaluated result (pieces joined to no connection go). The family boards are written into
// the benchmark's folder (rtctl_fxlayout.h) and loaded by routerbench, which runs last.
#include <cstdio>
#include <string>

#include "ldm_net.h"
#include "ldm_table.h"
#include "led_state.h"
#include "lyt_benchfx.h"
#include "lyt_cmd.h"
#include "rtctl_fxlayout.h"
#include "rte_api.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_placer.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_msgline.h"

namespace lytbench {

namespace {

// Writes the family member into file as layout "board" and loads it.
void loadfamily(const std::string &file, const char *member, double scale, bool unplaced,
                FxBoard *b) {
  *b = rt_board(member, 1, scale);
  FxLayoutOpts o;
  o.unplaced = unplaced;
  o.macro = unplaced ? "plpart" : "fxpart";  // the boards' macros apart
  if (rtctl_writefx(file, *b, o) != 0) fail("writing a family board");
  if (incommand(200, [&] { return led_cmdload(1, file.c_str(), "board", 100); }) < 0 ||
      led_st().elemclass != 100)
    fail("loading a family board");
  std::printf("family board %s at scale %g: %zu parts, %zu pins, %zu nets\n", member, scale,
              b->parts.size(), b->pins.size(), b->nets.size());
}

void writebackbench() {
  FxBoard b;
  loadfamily(g_dir + "/family.ddb", "mid2", 1, false, &b);
  rte_display().on = 0;
  if (incommand(5017, rte_cmdfull) != 0 || !led_st().routermode) fail("routing the family board");
  for (int on : {1, 0}) {
    char name[64];
    std::snprintf(name, sizeof name, "write-back of the routed board, drawing %s",
                  on ? "on" : "off");
    median(
        name, [on] { rte_display().on = on; },
        [] {
          return incommand(5020, [] { return rte_startcheck(0) == 0 && r_iroute(0, 0) == 0; });
        });
  }
  rte_display().on = 1;
  rte_routerstop();
}

void placementbench() {
  FxBoard b;
  loadfamily(g_dir + "/place.ddb", "mid2", 3, true, &b);
  bool placed = false;
  auto undo = [&] {
    if (placed && lyt_looppass(9003) != 0) fail("undo of the placement");
    placed = false;
    vis_clriactqueue();  // queued input or a waiting key would abort the placer
    while (vis_kbhit()) vis_getchr();
    for (int k = 0; k < ldm_net.nparts; ++k) ldm_net.parts[k].USED |= 2;
  };
  char name[64];
  std::snprintf(name, sizeof name, "autoplacement of %d parts", ldm_net.nparts);
  median(name, undo, [&] {
    placed = incommand(312, [] { return led_autoplace(0); }) == 0;
    if (!placed)
      std::printf("  placer error %d (%d) %s\n", led_st().placererr.code, led_st().placererr.detail,
                  led_st().placererr.name.c_str());
    return placed;
  });
  vis_clriactqueue();
}

}  // namespace

void routertransferbench() {
  standardvia();
  // The router takes the board outline from the head of the live list, where the editor keeps
  // it; the synthetic board stores its via definition first.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e && e->data && e->TYP == LDM_ITEM_POLY &&
        static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE) {
      ldm_unlinknode(n);
      ldm_linknode(n, nullptr);
      break;
    }
  }
  for (int mode : {0, 1}) {
    char name[64];
    std::snprintf(name, sizeof name, "router transfer, load mode %d", mode);
    median(
        name, [] { rte_routerstop(); },
        [mode] {
          if (rte_startcheck(mode) == 0) return true;
          std::printf("  %s\n", vis_msgline.text);
          return false;
        });
  }
  median(
      "router start reusing the transfer", [] {}, [] { return rte_startcheck(0) == 0; });
  rte_routerstop();
}

void routerbench() {
  placementbench();
  writebackbench();
}

}  // namespace lytbench
