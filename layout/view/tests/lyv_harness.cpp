// lyv_harness: test program of the layout display. Loads a layout element, draws it into the
// work area of an offscreen (or real) main window and writes the frame buffer as a PNG.
//
//   lyv_harness FILE ELEMENT OUT.png [view] [zoom] [wait]
//     view  0 component side (default), 1 solder side x axis, 2 solder side y axis
//     zoom  magnification relative to the whole workspace in the work area (default 1)
//     wait  keep the window open until it is closed (screenshots)
// Exit codes: 0 written; 255 the element could not be loaded (database error text on stdout)
// or the arguments are wrong; 1 the PNG could not be written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_elem.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_prim.h"
#include "led_state.h"
#include "led_view.h"
#include "lyv_palette.h"
#include "plq_window.h"
#include "utl_start.h"
#include "vis_dberr.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_open.h"
#include "vis_place.h"
#include "vis_popup.h"
#include "vis_view.h"

namespace {

const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
int g_wait = 0;

// The palette of the harness: every layer kind visible in its own colour.
void palette() {
  led_colorreset();
  lyvtest::harnesspalette();
}

int harness_idle() {
  plq_waitmessage();
  if (vis_closereq()) utl_exit(0);
  return 0;
}

int harness_main(int argc, char **argv) {
  argc = utl_unquoteargs(argc, argv);
  if (argc < 4) {
    std::printf("usage: lyv_harness FILE ELEMENT OUT.png [view] [zoom] [wait]\n");
    utl_exit(255);
  }
  int view = argc > 4 ? std::atoi(argv[4]) : 0;
  double zoom = argc > 5 ? std::atof(argv[5]) : 1;
  g_wait = argc > 6 && std::strcmp(argv[6], "wait") == 0;
  if (view < 0 || view > 2 || !(zoom > 0)) {
    std::printf("usage: lyv_harness FILE ELEMENT OUT.png [view] [zoom] [wait]\n");
    utl_exit(255);
  }
  plq_pinfonts(kFont, 13, 8, 16);
  std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "VUX Layout");
  VisPlacement p;
  p.left = 40, p.top = 30, p.right = 40 + 480, p.bottom = 30 + 360;
  int flags;
  vis_saveplacement("$lyv", &p, &flags, 0, -1);
  vis_createmainwin();
  vis_openwin();
  vis_uicolors();
  vis_relayout();

  led_statereset();
  palette();
  if (ldm_loadelem(argv[1], DDB_CLASS_LAYOUTPLAN, argv[2], nullptr, 0, 0, 0) < 0) {
    std::printf("%s\n", vis_ddberrtext().c_str());
    std::fflush(stdout);
    utl_exit(255);
  }
  LedState &s = led_st();
  const LdmState &st = ldm_elem.state;
  s.elemclass = DDB_CLASS_LAYOUTPLAN;
  s.file = argv[1];
  s.elemname = argv[2];
  s.wslx = st.MLX, s.wsly = st.MLY, s.wsux = st.MUX, s.wsuy = st.MUY;
  s.originx = st.MNX, s.originy = st.MNY;
  s.markersize = 10;
  double w = s.wsux - s.wslx, h = s.wsuy - s.wsly;
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  double ppu = 0.95 * std::min(vis_view.vieww / w, vis_view.viewh / h);
  vis_view.truex = vis_view.truey = ppu;
  vis_view.mirror = view;
  s.mirror = view;
  s.zoom = zoom;
  vis_setscale(zoom);
  vis_setscrollbars((s.wslx + s.wsux) / 2, (s.wsly + s.wsuy) / 2);
  led_elemviewtest();
  led_redraw();
  int fw, fh;
  const uint32_t *px = vis_framebuffer(&fw, &fh);
  if (!px || plq_savepng(argv[3], px, fw, fh) < 0) {
    std::printf("cannot write %s\n", argv[3]);
    utl_exit(1);
  }
  std::fflush(stdout);
  while (g_wait) {
    vis_appidle();
    vis_pumpmessages();
  }
  utl_exit(0);
}

}  // namespace

int main(int argc, char **argv) { return vis_winmain(argc, argv, harness_main, harness_idle); }
