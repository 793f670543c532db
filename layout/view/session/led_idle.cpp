// The idle routine: autosave, refresh after size and scroll events, the close request.
#include "led_idle.h"

#include "ldm_table.h"
#include "led_load.h"
#include "led_state.h"
#include "led_view.h"
#include "utl_start.h"
#include "vis_dberr.h"
#include "vis_input.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_svc.h"

namespace {

constexpr int kEventExit = 16395;  // "_exit"

// The close request: the end command at the main menu, else a confirmed end of the process.
void closerequest() {
  LedState &s = led_st();
  if (s.cmdlevel <= 0) {
    s.closemark = 1;
    vis_postinput(-1);
    return;
  }
  if (!vis_confirmquit(ldm_getmodified() != 0 || s.modified != 0)) return;
  led_shellops().runulprog(1, kEventExit, nullptr);
  led_leavemodule();
  utl_exit(0);
}

}  // namespace

int led_idle() {
  vis_waitmessage();
  if (led_shellops().autosavecheck)
    led_shellops().autosavecheck();
  else
    led_autosavecheck();
  LedState &s = led_st();
  if (vis_idleupdate()) {
    if (s.elemclass != -1) s.zoompending = 1;
    led_viewrefresh();
  }
  if (vis_scrollupdate()) led_viewcenter(vis_pointer.viewx, vis_pointer.viewy);
  if (vis_closereq()) closerequest();
  return 0;
}
