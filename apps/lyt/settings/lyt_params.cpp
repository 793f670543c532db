// Parameter sets and the element parameter commands: ids 801 to 805, 807 to 809, 811 to 813,
// 9045 and 9046.
#include "lyt_params.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_box.h"
#include "ldm_drcpar.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_load.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_prim.h"
#include "led_rubber.h"
#include "led_select.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

// Message slots: key and text.
struct ParMsg {
  const char *key;
  const char *text;
};
// lyt_parmsg indexes this table directly with LytParMsgId, so the entries must keep the order of
// that enum; a row missing at the end would leave a null text.
constexpr ParMsg kMsgs[LYT_PAR_M_COUNT] = {
    {"PARLOWER", "Neue linke untere Elementgrenze setzen!"},
    {"PARUPPER", "Neue rechte obere Elementgrenze setzen!"},
    {"PARMOVEORIGIN", "Nullpunkt verschieben ?"},
    {"PARDISTTT", "Mindestabstand Bahn/Bahn (%smm) ? "},
    {"PARDISTTC", "Mindestabstand Bahn/Kupfer (%smm) ? "},
    {"PARDISTCC", "Mindestabstand Kupfer/Kupfer (%smm) ? "},
};

constexpr double kEps = 1e-20;  // corner comparison tolerance (internal units)

int elemclass() { return led_st().elemclass; }

// Refusals: no element, or not a layout. 0 when the command may run.
int needelem() { return elemclass() < 0 ? (led_msgbadlevel(), -1) : 0; }
// led_msgbadlevel runs first in the comma expression, whose value is the -1 after it, so callers
// return without a message of their own.
int needlayout() { return elemclass() != DDB_CLASS_LAYOUTPLAN ? (led_msgbadlevel(), -1) : 0; }

// A popup answer: the entry, or -1 for cancel and entries outside 0..count-1.
int popupchoice(int menu, int def, int count) {
  int v;
  // LED_MENU_AGAIN opens the popup again with the same default, so callers see only a final
  // answer.
  do v = led_menuinput(menu, def, 1);
  while (v == LED_MENU_AGAIN);
  return v >= 0 && v < count ? v : -1;
}

// Boundary commands: the corner that moves and the opposite one.
int setbound(bool upper) {
  if (needelem() != 0) return -1;
  led_undocommit();
  LdmState &m = ldm_elem.state;
  vis_prompt(lyt_parmsg(upper ? LYT_PAR_M_UPPER : LYT_PAR_M_LOWER));
  const double cx = upper ? m.MUX : m.MLX, cy = upper ? m.MUY : m.MLY;
  const double ox = upper ? m.MLX : m.MUX, oy = upper ? m.MLY : m.MUY;
  // Dynamic element limits (User Language integer parameter 0) while the corner is read: it
  // may leave the workspace.
  int &dyn = led_st().dynlimits;
  const int keep = dyn;
  dyn = 1;
  int r = led_inputpoint(LED_RK_NONE, cx, cy, ox, oy);
  // Restored before the result is looked at, so a cancelled input leaves the setting as it was
  // too.
  dyn = keep;
  if (r != 0) return 0;
  const double x = vis_pointer.x, y = vis_pointer.y;
  // Touching counts as beyond: with the opposite corner at (100, 100) a new upper corner at (100,
  // 100) is refused, before anything in the state record has changed.
  const bool beyond = upper ? x <= ox + kEps && y <= oy + kEps : x >= ox - kEps && y >= oy - kEps;
  if (beyond) {
    led_msgbadworkspace();
    return -1;
  }
  (upper ? m.MUX : m.MLX) = x;
  (upper ? m.MUY : m.MLY) = y;
  // Runs after the corner is stored and before the origin is compared, because it may push the
  // corner out again to hold every item; the origin tests below need the resulting box.
  if (ldm_planbox() != 0) {
    vis_errnomem();
    return -1;
  }
  if (upper) {
    // Each axis is clamped on its own: with the corner at (50, 80) an origin of (60, 20) becomes
    // (50, 20).
    if (m.MNX > m.MUX) m.MNX = m.MUX;
    if (m.MNY > m.MUY) m.MNY = m.MUY;
  } else if (m.MNX < m.MLX || m.MNY < m.MLY) {
    if (vis_msgboxverify(lyt_parmsg(LYT_PAR_M_MOVEORIGIN), "")) {
      if (m.MNX < m.MLX) m.MNX = m.MLX;
      if (m.MNY < m.MLY) m.MNY = m.MLY;
    } else {
      // The corner gives way only on the axis where the origin lies outside: corner (10, 10) and
      // origin (4, 30) give the corner (4, 10). The box has changed again, so ldm_planbox has to
      // run a second time.
      if (m.MNX < m.MLX) m.MLX = m.MNX;
      if (m.MNY < m.MLY) m.MLY = m.MNY;
      if (ldm_planbox() != 0) {
        vis_errnomem();
        return -1;
      }
    }
  }
  led_boxchanged();
  return 0;
}

// Distance commands: standard distance i (0 trace/trace, 1 trace/copper, 2 copper/copper).
int setdist(int i, int prompt) {
  double *d = ldm_drcdistance(i);
  assert(d && i >= 0 && i < 3);
  // Asked into a local copy, so a cancelled input leaves the distance untouched.
  double v = *d;
  if (led_askdist(&v, lyt_parmsg(prompt), LED_ASK_STR) != 0) return 0;
  LedState &s = led_st();
  // Design files keep the distances in single precision: a loaded value and the same value typed
  // again differ below it and are the same distance.
  if (static_cast<float>(v) != static_cast<float>(*d)) {
    *d = v;
    s.drccomplete = 0;
  }
  if (s.elemclass == DDB_CLASS_LAYOUTPLAN || s.elemclass == DDB_CLASS_LAYOUTPART) {
    s.modified = 1;
    ldm_setmodified(ldm_getmodified() | 1);
  }
  return 0;
}

int cmd(int id, int, int) {
  switch (id) {
    case 801: return led_setorigin();
    case 802: return led_setupperbound();
    case 803: return led_setlowerbound();
    case 804: return led_settoplayer();
    case 805: return led_setpowernets();
    case 807: return led_setdisttrace();
    case 808: return led_setdisttracecopper();
    case 809: return led_setdistcopper();
    case 811: return led_coorddisp(LYT_PAR_COORDPOPUP);
    case 812: return led_autosaveint();
    case 813: return led_setareamirror();
    case 9045: return led_loadparamswith(lyt_recordtable(), lyt_legacytable(), lyt_paramstrings);
    case 9046: return led_saveparamswith(lyt_recordtable(), lyt_paramstrings);
    default: return -1;
  }
}

}  // namespace

const char *lyt_parmsg(int id) { return id >= 0 && id < LYT_PAR_M_COUNT ? kMsgs[id].text : ""; }

int lyt_readparams(const char *file, int cls, const char *name) {
  return led_readparamset(lyt_recordtable(), lyt_legacytable(), lyt_paramstrings, file, cls, name);
}

int lyt_writeparams() { return led_writeparamset(lyt_recordtable(), lyt_paramstrings); }

int led_setlowerbound() { return setbound(false); }
int led_setupperbound() { return setbound(true); }

int led_settoplayer() {
  if (needlayout() != 0) return -1;
  led_undocommit();
  LdmState &m = ldm_elem.state;
  int layer = m.T;
  // Recovers the inner layer count from the stored code: T 1 and L 6 give 4, which was stored
  // below as 4 + 2. L equal to T means no inner layers.
  int inner = m.L != m.T ? m.L - m.T - 1 : 0;
  if (led_asksiglayer(&layer, &inner) != 0) return 0;
  assert(layer >= 0 && layer < LDM_LAYER_SIGNALS);
  m.T = layer;
  const bool stack = layer == 1 && inner > 0;  // layer 2 above n inner layers
  m.L = stack ? inner + 2 : layer;
  m.B = stack ? 1 : 0;
  ldm_undosavestate();
  led_redrawnested();
  return 0;
}

int led_setpowernets() {
  if (needlayout() != 0) return -1;
  bool committed = false;
  for (;;) {
    // The entry texts are set again before each showing, so a net assigned in the last round
    // appears in the popup.
    for (int p = 0; p < LDM_POWERLAYERS; ++p) led_powermenutext(LYT_PAR_POWERPOPUP, p, p, 0);
    const int p = popupchoice(LYT_PAR_POWERPOPUP, -1, LDM_POWERLAYERS);
    if (p < 0) return 0;  // "&Ende" or cancelled
    int net = ldm_elem.state.pownet[p];
    const int r = led_asknet(nullptr, &net, LED_NETQ_ANY);
    // Answers other than 0, 1 and 3 change nothing and lead back to the popup; 1 clears the layer,
    // 0 and 3 take the net.
    if (r != 0 && r != 1 && r != 3) continue;
    // The pending step is committed once, before the first real change: a run left without an
    // assignment commits nothing, and the assignments of one run belong to the same undo step.
    if (!committed) led_undocommit();
    committed = true;
    ldm_elem.state.pownet[p] = r == 1 ? -1 : net;
    ldm_undosavestate();
  }
}

int led_setareamirror() {
  if (needlayout() != 0) return -1;
  const int v = popupchoice(LYT_PAR_MIRRORPOPUP, ldm_elem.state.mirror, 2);
  if (v < 0) return 0;
  led_undocommit();
  ldm_elem.state.mirror = static_cast<unsigned char>(v);
  ldm_undosavestate();
  led_redraw();
  return 0;
}

int led_setdisttrace() { return setdist(0, LYT_PAR_M_DISTTT); }
int led_setdisttracecopper() { return setdist(1, LYT_PAR_M_DISTTC); }
int led_setdistcopper() { return setdist(2, LYT_PAR_M_DISTCC); }

void lyt_paramswire() {
  // This list and the cases of cmd must agree: an id wired without a case returns -1, and a case
  // whose id is not wired here is not reached through the dispatcher.
  for (int id : {801, 802, 803, 804, 805, 807, 808, 809, 811, 812, 813, 9045, 9046})
    lyt_sethandler(id, cmd);
}
