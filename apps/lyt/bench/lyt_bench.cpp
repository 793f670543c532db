// lyt_bench: the layout editor's element commands on the synthetic board of the data model's
// fixtures (2,000 parts, 60,000 trace segments, 8,000 vias at scale 1). lyt starts in this
// process on the offscreen platform without an element; at the command loop's first wait its
// idle routine times, each as the median of the runs:
//   load        led_cmdload as the command line loads (command 200): a pristine copy of the
//               board without connectivity cache (the load generates and stores it), and the
//               board with its cache
//   save        led_saveelem(0) inside command 201
//   update 9000 one loop pass of command 9000 (dispatch and post-command update: connectivity
//               only, no airline or check work)
//   update flag one loop pass of command 9000 with the connectivity flagged as pending (the
//               update takes the change path: airlines of the dirty nets, the check of the new
//               items and the redraw passes; no item changed, so both find nothing to do)
//   report      the report's lines alone (lyt_reportlines: counts, layer scan, file lookups), and
//               command 905 in its text form (a queued space selects it and ends the wait)
//   batch check command 906: the check of the whole element and the report that ends it
//   overlap     command 910: the question answered "j", the scan and the report
//   (both checks are timed alone as well, without markers and progress display)
//   matrix      1,000 parts taken off the board and selected: their matrix placement (command
//               313 with its update), a selection by macro pattern, the part list lines and a
//               rename into the netlist (command 305 with its change record and update)
//   then the sections of the other files, the router's last (lyt_bench_router.cpp)
//
// Usage: lyt_bench [scale] [runs]   (default 1 and 5). Exit code 0, 1 when a step failed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drc.h"
#include "ldm_conn.h"
#include "ldm_elem.h"
#include "ldm_fx_synth.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_hooks.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_batch.h"
#include "lyt_benchfx.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "lyt_matrix.h"
#include "lyt_partset.h"
#include "lyt_report.h"
#include "lyt_via.h"
#include "utl_start.h"
#include "vis_entry.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_msgline.h"

namespace lytbench {

int g_runs = 5;
std::string g_dir;

void queueanswers(const char *text) {
  vis_clriactqueue();
  if (text) vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0);
  for (int k = 0; k < 40; ++k) vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0);
}

void standardvia() {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    LdmEntry *e = ldm_entry(n->POOL);
    if (e && e->TYP == LDM_ITEM_VIADEF && e->data) static_cast<LdmViaDef *>(e->data)->TYP = 0;
  }
  if (led_viadefpstk(0) < 0) fail("via definition");
}

}  // namespace lytbench

namespace {

using namespace lytbench;

double g_scale = 1;

// ---- Report, batch check and overlap scan ----------------------------------------------------

void reportbench() {
  auto nothing = [] {};
  std::vector<std::string> lines;
  median(
      "report lines", [&] { lines.clear(); }, [&] { return lyt_reportlines(&lines) == 0; });
  std::printf("  %zu lines\n", lines.size());
  median(
      "report 905 (text form)", [] { queueanswers(nullptr); },
      [] { return incommand(905, [] { return led_report(); }) == 0; });
  median(
      "batch check 906 with report", [] { queueanswers(nullptr); },
      [] { return incommand(906, [] { return led_batchdrc(); }) == 0; });
  median(
      "overlap scan 910 with report", [] { queueanswers("j"); },
      [] { return incommand(910, [] { return led_overlapscan(); }) == 0; });
  vis_clriactqueue();
  // The checks alone, without markers and progress display.
  const LedState &st = led_st();
  median("  batch check alone (drc_batch)", nothing,
         [&] { return drc_batch(st.selfexcl, st.keepoutmask, nullptr, nullptr) == 0; });
  median("  overlap scan alone (drc_overlapscan)", nothing,
         [] { return drc_overlapscan(nullptr, nullptr) == 0; });
}

// ---- Matrix placement, part set and rename -------------------------------------------------

// The live placement of a netlist part's name, found by walking the live list: the synthetic
// board stores its parts after other items and not in byte order of their names, so the
// ordered name search of the data model does not find them there. Null when none.
LdmNode *placementof(const char *name) {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e && e->TYP == LDM_ITEM_NREF && e->data &&
        std::strcmp(static_cast<const LdmRef *>(e->data)->NAME, name) == 0)
      return n;
  }
  return nullptr;
}

// The number of live placements of netlist parts.
int placedparts() {
  int n = 0;
  for (LdmNode *k = ldm_tab.livehead; k; k = k->next) {
    const LdmEntry *e = ldm_entry(k->POOL);
    n += e && e->TYP == LDM_ITEM_NREF && e->data &&
         ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME) >= 0;
  }
  return n;
}

// On the loaded board: `count` parts taken off the board and selected (the others not
// selected), then their matrix placement (command 313 with popup answers "Matrix &platzieren",
// "%Fertig": placements, dispatch and post-command update; undone before each run), the
// selection by a macro pattern, the part list and a rename into the netlist (command 305 with
// a queued pick and name; its change record and the post-command update; undone before each
// run).
void matrixbench(int count) {
  if (ldm_net.nparts < count) count = ldm_net.nparts;
  for (int k = 0; k < ldm_net.nparts; ++k) ldm_net.parts[k].USED &= ~2;
  led_undocommit();
  for (int k = 0; k < count; ++k) {
    LdmNode *n = placementof(ldm_net.parts[k].NAME);
    if (!n) fail("finding a placed part");
    led_erasenode(n);
    ldm_delnode(n);
    ldm_net.parts[k].USED |= 2;
  }
  if (lyt_looppass(9000) != 0) fail("the update after taking parts off");
  const int before = placedparts();
  std::printf("matrix placement: %d parts unplaced and selected, %d placed\n", count, before);
  // The matrix inside the workspace, one part per synthetic cell.
  const LedState &st = led_st();
  const int nx = std::max(1, int((st.wsux - st.wslx) / ldmfix::LDMSYN_CELLW) - 1);
  led_st().matrix = LedPlaceMatrix{1,
                                   nx,
                                   (count + nx - 1) / nx,
                                   ldmfix::LDMSYN_CELLW,
                                   ldmfix::LDMSYN_CELLH,
                                   st.wslx + ldmfix::LDMSYN_CELLW / 2,
                                   st.wsly + ldmfix::LDMSYN_CELLH / 2};
  bool placed = false;
  auto undoplaced = [&] {
    if (placed && lyt_looppass(9003) != 0) fail("undo of the matrix placement");
    placed = false;
    vis_clriactqueue();
    vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 1, 0, 0x10);  // "Matrix &platzieren"
    vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, 3, 0, 0x10);  // "%Fertig"
  };
  median("matrix placement 313 with update", undoplaced, [&] {
    placed = lyt_looppass(313) == 0;
    return placed && placedparts() == before + count;
  });
  auto nothing = [] {};
  int matched = 0;
  median("selection by macro pattern (lyt_psetmatch)", nothing,
         [&] { return (matched = lyt_psetmatch(0, "SYN1?", 1)) > 0; });
  std::printf("  %d parts matched\n", matched);
  std::vector<std::string> lines;
  median("part list lines (lyt_partlistlines)", nothing, [&] {
    lines = lyt_partlistlines();
    return !lines.empty();
  });
  std::printf("  %zu lines\n", lines.size());
  // The rename picks the last part at its origin: the layers shown, so that the pick finds it.
  for (int l = -8; l < 100; ++l) led_setcolorpat(l, 0xff00);
  for (int l = 1024; l < 1024 + 300; ++l) led_setcolorpat(l, 0xff00);
  const int last = ldm_net.nparts - 1;
  LdmNode *node = placementof(ldm_net.parts[last].NAME);
  if (!node) fail("finding the renamed part");
  const auto *r = static_cast<const LdmRef *>(ldm_entry(node->POOL)->data);
  const double px = r->X, py = r->Y;
  bool renamed = false;
  auto undorename = [&] {
    if (renamed && lyt_looppass(9003) != 0) fail("undo of the rename");
    renamed = false;
    vis_clriactqueue();
    vis_storeiact(VIS_IACT_MOUSE, 1, px, py, nullptr, 0, 0, 0x10);
    vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "zz9999", 0, 0, 0);
  };
  median("rename into the netlist 305 with update", undorename, [&] {
    renamed = lyt_looppass(305) == 0 && ldm_findpart("zz9999") >= 0;
    if (!renamed) std::printf("  %s\n", vis_msgline.text);
    return renamed;
  });
  vis_clriactqueue();
}

// ---- Via choice -----------------------------------------------------------------------------

// On the loaded board with its via definition made a standard via (data byte 0): `calls` via
// choices (led_viaforwidth) alternating a through connection and the layer pair 0/1 over widths
// from 0.1 to 0.6 mm, without a net via.
void viachoicebench(int calls) {
  standardvia();
  char name[64];
  std::snprintf(name, sizeof name, "via choice, %d calls", calls);
  median(
      name, [] {},
      [calls] {
        for (int k = 0; k < calls; ++k) {
          const bool through = k % 2 == 0;
          const double width = (0.1 + 0.5 * (k % 100) / 100.0) * 37.795275590551185;
          if (led_viaforwidth(through ? -1 : 0, through ? -1 : 1, -1, width) == -2) return false;
        }
        return true;
      });
}

void run() {
  const std::string pristine = g_dir + "/pristine.ddb", file = g_dir + "/synth.ddb";
  double t0 = nowms();
  ldmfix::SynthParams params;
  params.scale = g_scale;
  ldmfix::SynthBoard b = ldmfix::synthboard(params);
  if (ldmfix::writesynth(pristine, b) != 0) fail("writing the board");
  std::printf(
      "synthetic board: %d parts, %d pins, %d trace segments, %d vias, %d nets (generated and "
      "written in %.0f ms)\nmedian of %d runs\n",
      b.parts, b.pins, b.segments, b.vias, b.nets, nowms() - t0, g_runs);
  const char *name = b.name.c_str();
  auto fresh = [&] {
    std::filesystem::copy_file(pristine, file, std::filesystem::copy_options::overwrite_existing);
  };
  auto load = [&] {
    return incommand(200, [&] { return led_cmdload(1, file.c_str(), name, 100); }) >= 0 &&
           led_st().elemclass == 100;
  };
  auto nothing = [] {};
  median("load, no connectivity cache", fresh, load);
  median("load, connectivity cache", nothing, load);
  median("save", nothing, [] { return incommand(201, [] { return led_saveelem(0); }) == 0; });
  lyt_updstats() = LytUpdateStats{};
  median("loop pass 9000 (nothing changed)", nothing, [] { return lyt_looppass(9000) == 0; });
  const LytUpdateStats quiet = lyt_updstats();
  std::printf("  connectivity runs %d, airline runs %d, check runs %d\n", quiet.connect,
              quiet.mincon, quiet.drc);
  lyt_updstats() = LytUpdateStats{};
  median(
      "loop pass 9000, connectivity flagged", [] { ldm_elem.connpending = 1; },
      [] { return lyt_looppass(9000) == 0; });
  const LytUpdateStats changed = lyt_updstats();
  std::printf("  connectivity runs %d, airline runs %d, check runs %d\n", changed.connect,
              changed.mincon, changed.drc);
  reportbench();
  matrixbench(1000);
  viachoicebench(100000);
  tracebench();
  groupbench();
  ulbench();
  routertransferbench();
  routerbench();
}

}  // namespace

int main(int argc, char **argv) {
  return lytbench::benchmain(argc, argv, "lyt_bench", "lytbench", &g_scale, run);
}
