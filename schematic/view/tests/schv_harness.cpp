// schv_harness: test program of the schematic display. Loads a schematic element, draws it into
// the work area of an offscreen main window in the colours of dgr.dat's table "standard" and
// writes the frame buffer as a PNG.
//
//   schv_harness FILE CLASS ELEMENT OUT.png [zoom] [options]
//     zoom     magnification relative to the whole element boundary in the work area (1)
//     options  letters: h every node highlighted with highlight focus on, p pick point
//              display 3, g the background grid as dots every 2.54 mm
// Exit codes: 0 written; 255 the element could not be loaded (database error text on stdout) or
// the arguments are wrong; 1 the PNG could not be written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_rule.h"
#include "plq_window.h"
#include "rul_rules.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_state.h"
#include "sed_table.h"
#include "utl_start.h"
#include "vis_dberr.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_open.h"
#include "vis_place.h"
#include "vis_view.h"

namespace {

const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr double kTrue = 0.1;  // pixels per unit at true size

int harness_idle() {
  plq_waitmessage();
  if (vis_closereq()) utl_exit(0);
  return 0;
}

int usage() {
  std::printf("usage: schv_harness FILE CLASS ELEMENT OUT.png [zoom] [options]\n");
  utl_exit(255);
  return 255;
}

int harness_main(int argc, char **argv) {
  argc = utl_unquoteargs(argc, argv);
  if (argc < 5) return usage();
  int cls = std::atoi(argv[2]);
  double zoom = argc > 5 ? std::atof(argv[5]) : 1;
  std::string opts = argc > 6 ? argv[6] : "";
  if (cls < SED_CLASS_PLAN || cls > SED_CLASS_LABEL || !(zoom > 0)) return usage();
  plq_pinfonts(kFont, 13, 8, 16);
  std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "VUX Schematic");
  VisPlacement p;
  p.left = 40, p.top = 30, p.right = 40 + 480, p.bottom = 30 + 360;
  int flags;
  vis_saveplacement("$schv", &p, &flags, 0, -1);
  vis_createmainwin();
  vis_openwin();
  vis_uicolors();
  vis_relayout();

  sed_statereset();
  sed_shellops().runevent = [](int) { return 0; };
  ldm_ruleinit();
  sed_fig.levels = SED_DEFLEVELS;
  sed_undoinit();
  sed_clearelem();
  if (sed_readelem(argv[1], cls, argv[3], 0, 0, 0, 0, 0, 0) < 0) {
    std::printf("%s\n", vis_ddberrtext().c_str());
    std::fflush(stdout);
    sed_closeelem();
    sed_modelreset();
    utl_exit(255);
  }
  sed_loadcolors("");
  SedDisplaySettings &d = sed_disp();
  if (opts.find('p') != std::string::npos) d.pickdisplay = 3;
  if (opts.find('g') != std::string::npos) d.gridx = d.gridy = 96;
  if (opts.find('h') != std::string::npos) {
    d.focus = 1;
    for (SedNode *n = sed_fig.head; n; n = n->next) n->flags |= SED_NODE_MARK1;
    sed_view().hlmask = SED_NODE_MARK1;
  }
  const SedHeader &h = sed_elem.hdr;
  double w = std::max(h.x2 - h.x1, 1.0), ht = std::max(h.y2 - h.y1, 1.0);
  // True size: 96 pixels per inch, 0.1 pixels per unit; zoom 1 fits the boundary.
  double ppu = 0.9 * std::min(vis_view.vieww / w, vis_view.viewh / ht);
  vis_view.truex = vis_view.truey = kTrue;
  vis_setwslimits(h.x1, h.y1, h.x2, h.y2);
  vis_setscale(zoom * ppu / kTrue);
  vis_setscrollbars((h.x1 + h.x2) / 2, (h.y1 + h.y2) / 2);
  sed_borderinview();
  sed_view().zoompending = 0;
  sed_redraw();
  int fw, fh;
  const uint32_t *px = vis_framebuffer(&fw, &fh);
  int rc = !px || plq_savepng(argv[4], px, fw, fh) < 0 ? 1 : 0;
  if (rc) std::printf("cannot write %s\n", argv[4]);
  std::fflush(stdout);
  sed_closeelem();
  sed_modelreset();
  utl_exit(rc);
  return 0;
}

}  // namespace

int main(int argc, char **argv) { return vis_winmain(argc, argv, harness_main, harness_idle); }
