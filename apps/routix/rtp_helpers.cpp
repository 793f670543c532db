// Small services of routix: choice popups, the net list page, the board side collector, the
// clean-up, the progress pump and the messages.
#include "rtp_helpers.h"

#include <iterator>

#include "ddb.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_lists.h"
#include "led_msg.h"
#include "sql.h"
#include "vis_mbox.h"
#include "vis_svc.h"

namespace {

// Turns the answers of shared popups, windows and message calls into routix's own codes. The net
// list opens only after a check that a net of the wanted kind exists, and that check shows the
// error box itself. Board sides are gathered in one static bit mask that grows from call to call,
// so a scan has to start from a cleared mask.
constexpr int kLoadClassMenu = 127, kPinModeMenu = 140;
constexpr int kNetsVisible = 1, kNetsHidden = 2;

int sidemark = 0;

// A VIS value other than 0 and 1 passes both tests, so such a net counts as visible and as hidden.
bool ofkind(const LdmNet &n, int kind) {
  return kind == kNetsVisible ? n.VIS != 0 : kind == kNetsHidden ? n.VIS != 1 : true;
}

}  // namespace

int rtp_askloadclass(int *mode) {
  struct Choice {
    int cls, mode;
  };
  static const Choice table[] = {
      {DDB_CLASS_LAYOUTPLAN, 0}, {DDB_CLASS_LAYOUTPART, 0}, {DDB_CLASS_LAYOUTPLAN, 2},
      {DDB_CLASS_LAYOUTPLAN, 3}, {DDB_CLASS_LAYOUTPLAN, 1}, {DDB_CLASS_LAYOUTPART, 1},
      {DDB_CLASS_LAYOUTPLAN, 5}, {DDB_CLASS_LAYOUTPLAN, 4}, {DDB_CLASS_LAYOUTPART, 4},
  };
  int e = led_askpopup(kLoadClassMenu, -1, 1);
  // Entry 5 gives the part class with mode 1. An entry outside the table gives -1 with mode 0, so
  // mode 0 alone does not prove a choice.
  bool chosen = e >= 0 && e < int(std::size(table));
  if (mode) *mode = chosen ? table[e].mode : 0;
  return chosen ? table[e].cls : -1;
}

int rtp_askpinmode(int *choice) {
  int e = led_askpopup(kPinModeMenu, -1, 1);
  if (e != 0 && e != 1) return -1;
  if (choice) *choice = e;
  return 0;
}

int rtp_neednets(int kind) {
  // Kind 0 passes even when the layout has no nets at all.
  if (kind != kNetsVisible && kind != kNetsHidden) return 0;
  for (int i = 0; i < ldm_net.nnets; ++i)
    if (ofkind(ldm_net.nets[i], kind)) return 0;
  vis_msgbox(VIS_BOX_ERROR, led_msg(kind == kNetsVisible ? LED_M_NETNOVIS : LED_M_NETNOINVIS), "");
  return -1;
}

int rtp_netlistpage(const char *start, int paging, int kind) {
  if (rtp_neednets(kind) != 0) return -1;
  return led_netlistwin(start ? start : "", paging, kind);
}

int &rtp_sidemark() { return sidemark; }

int rtp_layerside(int layer) {
  const int top = ldm_elem.state.T;
  // With top 0, layer 0 meets this test and the next one, and the mark becomes 3.
  if (layer == 0) sidemark |= 1;
  if (layer == -5 || layer == top) sidemark |= 2;
  if (layer == -1 || (layer == -6 && top > 0)) sidemark |= 3;
  return 0;
}

int rtp_genconnpump() { return led_pollcb(); }

void rtp_msgnopick() { led_msgnopick(); }

void rtp_msgnolibpart(const char *name) { led_msgshow(LED_M_NOLIBPART, name ? name : ""); }

void rtp_msgnonet(const char *name) { led_msgshow(LED_M_NONET, name ? name : ""); }
