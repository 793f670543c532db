// routix_bench's family section (familybench, run by the routix child after the load and save
// figures), on members of the router's generated boards written as unrouted layout files
// (rtctl_fxlayout.h) into the child's folder; each figure the median of the runs:
//   transfer    the router start on the loaded member with the reload mark set (checks, the
//               layout handed to the engine)
//   write-back  one initial pass on the member routed once by the full router: the pass finds
//               nothing open, so the time is its display refresh and the write-back (the
//               unfixed routing deleted, the engine's result stored again), drawing on and off
//   batch       the batch "Einlesen", "Vollrouter", "Optimierer (Fertigung)" with 2 passes
//               (304) on a fresh copy of the member (the copy loaded before each run, untimed);
//               after the runs the open connections, vias and wire length of the result, and
//               one more run timed step by step
//   placement   one placement attempt of the member at scale 3 with every part unplaced (the
//               transfer, the placer, the swap passes, the placed parts stored), undone before
//               each run
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_benchfx.h"
#include "lyt_routefx.h"
#include "rtctl_fxlayout.h"
#include "rte_api.h"
#include "rte_batch.h"
#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_param.h"
#include "rtp_placer.h"
#include "rtp_router.h"
#include "rtp_shell.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_msgline.h"

namespace lytbench {

namespace {

// Writes the member into file as layout "board" (a pristine copy beside it).
FxBoard writemember(const std::string &file, const char *member, double scale, bool unplaced) {
  FxBoard b = rt_board(member, 1, scale);
  FxLayoutOpts o;
  o.unplaced = unplaced;
  o.macro = unplaced ? "plpart" : "fxpart";
  if (rtctl_writefx(file, b, o) != 0) fail("writing a family board");
  std::filesystem::copy_file(file, file + ".pristine",
                             std::filesystem::copy_options::overwrite_existing);
  std::printf("family board %s at scale %g: %zu parts, %zu pins, %zu nets, %d connections\n",
              member, scale, b.parts.size(), b.pins.size(), b.nets.size(), b.connections);
  return b;
}

// Loads the pristine copy of file's member as the command line loads.
void loadmember(const std::string &file) {
  std::filesystem::copy_file(file + ".pristine", file,
                             std::filesystem::copy_options::overwrite_existing);
  incommand(200, [&] { return rtp_loadelem(file.c_str(), 1, "board", 100); });
  if (led_st().elemclass != 100 || rtp_aftercmd() != 0) fail("loading a family board");
}

// The open connections (airlines), vias and wire length (mm) of the loaded layout.
void result(const char *what) {
  int vias = 0;
  double wire = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data) continue;
    if (e->TYP == LDM_ITEM_UREF) ++vias;
    if (e->TYP != LDM_ITEM_LINE) continue;
    const auto *l = static_cast<const LdmLine *>(e->data);
    for (int k = 1; k < l->PN; ++k)
      wire += std::hypot(l->P[k].x - l->P[k - 1].x, l->P[k].y - l->P[k - 1].y);
  }
  const int open = lyttest::openconnections();
  std::printf("  %s: %d open connections, %d vias, wire %.0f mm\n", what, open, vias,
              wire / LDM_UNITS_PER_MM);
}

void routebench(const char *member) {
  const std::string file = g_dir + "/" + member + ".ddb";
  writemember(file, member, 1, false);
  loadmember(file);
  median(
      "router transfer", [] { rtp_paramchanged() = 1; }, [] { return rtp_loadrouter(0) == 0; });
  if (incommand(300, rte_cmdfull) != 0) fail("routing the family board");
  for (int on : {1, 0}) {
    char name[64];
    std::snprintf(name, sizeof name, "write-back, drawing %s", on ? "on" : "off");
    median(
        name, [on] { rte_display().on = on; },
        [] {
          return incommand(302, [] { return rtp_loadrouter(0) == 0 && r_iroute(0, 0) == 0; });
        });
  }
  rte_display().on = 1;
  rte_routerstop();
  auto &steps = rte_batch();
  steps.fill(RteBatchStep{});
  steps[0].type = rte_steptype('e');
  steps[1].type = rte_steptype('v');
  steps[2].type = rte_steptype('o'), steps[2].arg1 = 2;
  median(
      "batch e, v, o(2)",
      [&file] {
        rte_routerstop();
        loadmember(file);
      },
      [] { return incommand(304, rte_batchrun) == 0; });
  result("batch result");
  // One more run on a fresh copy, each step alone as a batch of one step, in order.
  rte_routerstop();
  loadmember(file);
  const std::array<RteBatchStep, RTE_BATCHSTEPS> all = steps;
  const char *names[] = {"e", "v", "o(2)"};
  for (int k = 0; k < 3; ++k) {
    steps.fill(RteBatchStep{});
    steps[0] = all[size_t(k)];
    const double t0 = nowms();
    if (incommand(304, rte_batchrun) != 0) fail("a batch step");
    std::printf("  of one run the step %-5s %9.1f ms\n", names[k], nowms() - t0);
  }
  steps = all;
  rte_routerstop();
}

void placebench(const char *member) {
  const std::string file = g_dir + "/place.ddb";
  writemember(file, member, 3, true);
  loadmember(file);
  bool placed = false;
  auto undo = [&] {
    if (placed) led_undo();
    placed = false;
    vis_clriactqueue();  // queued input or a waiting key would abort the placer
    while (vis_kbhit()) vis_getchr();
  };
  median("placement attempt", undo, [&] {
    placed = incommand(200, [] { return rtp_autoplacecmd(0); }) == 0;
    if (!placed) std::printf("  %s\n", vis_msgline.text);
    return placed;
  });
}

}  // namespace

void familybench() {
  for (const char *member : {"easy2", "mid2"}) routebench(member);
  placebench("mid2");
}

}  // namespace lytbench
