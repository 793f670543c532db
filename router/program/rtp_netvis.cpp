// routix's net and pin visibility (rtp_netvisibility, rtp_shell.h). A change of net visibility
// runs the two-step airline update: the airlines of the nets marked dirty are erased with
// airline mode 0, the visibilities set, the mode restored and the airlines of the visible nets
// drawn.
#include "ldm_airline.h"
#include "ldm_net.h"
#include "led_state.h"
#include "rtp_display.h"
#include "rtp_runs.h"
#include "rtp_shell.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

// The two-step update around set, which changes the visibilities. 0, or -1 after "Zu wenig
// Speicherplatz!".
template <class F>
int twostep(F set) {
  auto notify = [](int head, int code) { rtp_airlinecb(head, code); };
  const int mode = ldm_getminconmode();
  for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
  ldm_setminconmode(0);
  int rc = ldm_updmincon(notify);
  set();
  for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].dirty = 1;
  ldm_setminconmode(mode);
  if (rc == 0) rc = ldm_updmincon(notify);
  if (rc != 0) vis_errnomem();
  return rc;
}

}  // namespace

int rtp_setallnets(int flag) {
  return twostep([flag] {
    for (int i = 0; i < ldm_net.nnets; ++i) ldm_net.nets[i].VIS = char(flag);
  });
}

int rtp_setallpins(int flag) {
  const int rc = twostep([flag] {
    for (int k = 0; k < ldm_net.nparts; ++k)
      for (int j = 0; j < ldm_net.parts[k].PINN; ++j) ldm_net.parts[k].pins[j].VIS = char(flag);
  });
  led_st().modified = 1;
  return rc;
}

int rtp_netvisibility(int mode) {
  switch (mode) {
    case 2:
    case 3: return rtp_setallnets(mode == 2);
    case 14:
    case 15: return rtp_setallpins(mode == 14);
    default: vis_errmsg(rtp_msg(RTP_M_NOTIMPL)); return -1;
  }
}
