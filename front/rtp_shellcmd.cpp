// Shell commands that the window programs share with routix.
#include "rtp_shellcmd.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_airline.h"
#include "ldm_net.h"
#include "led_menu.h"
#include "led_state.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "rtp_input.h"
#include "sql.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

constexpr int kShortMax = 20;     // bytes of a library name shown in full
constexpr int kLibEditMax = 196;  // bytes of the current name given as the edit text
constexpr int kPathMax = 200;     // bytes of a library name

// The answer of a popup with def preselected, shown again while a bound program ran instead.
int popup(int menu, int def) {
  int e;
  do e = led_menuinput(menu, def, 0);
  while (e == LED_MENU_AGAIN);
  return e;
}

}  // namespace

void rtp_zoomall(int flag) { led_zoomall(flag); }

// The tail of the name is kept: 25 bytes give "..." and the bytes from offset 8 on, 3 + 17 = 20.
void lyt_libshort(const char *name, char *out) {
  assert(name && out);
  size_t n = std::strlen(name);
  if (n <= size_t(kShortMax))
    std::snprintf(out, kShortMax + 1, "%s", name);
  else
    std::snprintf(out, kShortMax + 1, "...%s", name + n - (kShortMax - 3));
}

int lyt_libanswer(const char *answer, const char *setupdef, char *out) {
  assert(answer && out);
  out[0] = 0;
  // The setup name replaces "." before the other tests, so an empty or "-" setup name also means
  // no library, and a real one is cleaned like typed text.
  if (std::strcmp(answer, ".") == 0) answer = setupdef ? setupdef : "";
  if (!answer[0] || std::strcmp(answer, "-") == 0) return LYT_LIB_NONE;
  utl_strncpy(out, answer, kPathMax);
  vis_inputfname(out);
  if (!out[0]) return LYT_LIB_BAD;
  utl_setext(out, ".ddb", 0);
  return LYT_LIB_NAME;
}

int rtp_librarycmd(std::string *lib, const char *setupdef, const char *askfmt, const char *nolib) {
  char shown[kShortMax + 1], prompt[kShortMax + 200];
  lyt_libshort(lib->c_str(), shown);
  std::snprintf(prompt, sizeof prompt, askfmt, shown);
  char answer[VIS_FNAMELEN + 1], name[kPathMax + 1];
  utl_strncpy(answer, lib->c_str(), kLibEditMax);
  // An empty answer ends here like a cancel, before lyt_libanswer could take it for "no library"
  // and the name would be cleared.
  if (vis_askddbfname(answer, 3, prompt) != 0 || !answer[0]) return -1;
  switch (lyt_libanswer(answer, setupdef, name)) {
    case LYT_LIB_NONE:
      lib->clear();
      vis_statmsg(nolib);
      return 0;
    case LYT_LIB_BAD: vis_errnameinput(); return -1;
    default: break;
  }
  // The file is opened and closed only to prove that the name works; *lib changes after that, so a
  // failure keeps the old library.
  DdbHandle h = ddb_open(name, 0);
  if (h < 0 || ddb_close(h) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  *lib = name;
  return 0;
}

int rtp_minconcmd(int menu, int (*visibility)(int mode), void (*notify)(int head, int code)) {
  int e = popup(menu, ldm_getminconmode() + 1);
  if (e >= 1 && e < 1 + LDM_MINCON_MODES) {
    ldm_setminconmode(e - 1);
    // The mode is already set when the nets are marked and recomputed; if the update fails, it is
    // not set back.
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
    if (ldm_updmincon(notify) != 0) {
      vis_errnomem();
      return -1;
    }
    return 0;
  }
  // With nine airline functions, entry 10 becomes visibility mode 0 and entry 25 mode 15. Without
  // a visibility routine these entries change nothing.
  if (e >= 1 + LDM_MINCON_MODES && e < 1 + LDM_MINCON_MODES + 16 && visibility)
    return visibility(e - 1 - LDM_MINCON_MODES);
  return 0;
}

int rtp_colorstoragecmd(int menu, int *setting) {
  int e = popup(menu, *setting);
  if (e == 0 || e == 1) *setting = e;
  return 0;
}

int rtp_gridlockcmd(int menu, void (*inputgrid)(), void (*backgrid)()) {
  LedState &s = led_st();
  for (;;) {
    // Bit 0 is the free angle, bit 1 the free grid: entry 2 locks the angle and frees the grid.
    // The preselection is worked out anew on each pass, so it shows the locks as they stand after
    // inputgrid or backgrid.
    int e = popup(menu, (s.anglefree ? 1 : 0) + (vis_snap.off ? 2 : 0));
    if (e >= 0 && e <= 3) {
      s.anglefree = e & 1;
      vis_snap.off = (e & 2) ? 1 : 0;
      rtp_runulprog(1, RTP_EV_ZOOM, nullptr);
      return 0;
    }
    if (e == 4 && inputgrid)
      inputgrid();
    else if (e == 5 && backgrid)
      backgrid();
    else
      return 0;
  }
}

int rtp_pointjump(int menu, int color, double x, double y, double a, double b) {
  int layer = color == -1 || color == -12 ? -8 : -16384;
  for (;;) {
    if (rtp_getpointref(-1, x, y, layer, a, b, -16384) == 0) {
      vis_clrmsg();
      return 0;
    }
    int e = popup(menu, -1);
    if (e == 0) break;
    if (e == 1) continue;
    // A jump that succeeds ends the loop with 0. One that fails reaches the next line, which
    // repeats the point input from the same x and y.
    if ((e == 2 && rtp_coordrel(x, y) == 0) || (e == 3 && rtp_coordabs(x, y) == 0)) break;
    if (e == 2 || e == 3) continue;
    vis_clrmsg();
    return -1;
  }
  vis_clrmsg();
  return 0;
}

int rtp_centrecmd(int menu) {
  if (!led_zoomloaded()) return 0;
  if (rtp_pointjump(menu, -16384, vis_pointer.x, vis_pointer.y, vis_pointer.x, vis_pointer.y) != 0)
    return 0;
  // The view being left must be recorded before led_viewcenter moves it.
  led_viewsnap();
  led_viewcenter(vis_pointer.x, vis_pointer.y);
  return 0;
}

void rtp_shutdown() {
  vis_close();
  // A negative handle means that no SQL database is cached, so there is nothing to close.
  if (sqe_cachehandle() >= 0) sqe_cacheclose();
  ddb_closeall();
}
