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
constexpr ParMsg kMsgs[LYT_PAR_M_COUNT] = {
    {"PARORIGIN", "Neuen Nullpunkt setzen!"},
    {"PARLOWER", "Neue linke untere Elementgrenze setzen!"},
    {"PARUPPER", "Neue rechte obere Elementgrenze setzen!"},
    {"PARMOVEORIGIN", "Nullpunkt verschieben ?"},
    {"PARDISTTT", "Mindestabstand Bahn/Bahn (%smm) ? "},
    {"PARDISTTC", "Mindestabstand Bahn/Kupfer (%smm) ? "},
    {"PARDISTCC", "Mindestabstand Kupfer/Kupfer (%smm) ? "},
    {"PARAUTOSAVE", "Autosave Intervall (%d min.) ? "},
    {"PARLOADEDSET", "Parameter '%s'/'%s' geladen."},
    {"PARLOADED", "Parameter aus '%s' geladen."},
    {"PARSAVED", "Parameter gespeichert."},
};

constexpr int kMsgMax = 600;    // bytes of one formatted message
constexpr double kEps = 1e-20;  // corner comparison tolerance (internal units)
// Bytes read for the autosave answer: more than its 4 digits, so that a longer number is
// refused instead of being cut to a different value.
constexpr int kAutosaveRead = LED_ASK_NUMLEN;

int elemclass() { return led_st().elemclass; }

// Refusals: no element, or not a layout. 0 when the command may run.
int needelem() { return elemclass() < 0 ? (led_msgbadlevel(), -1) : 0; }
int needlayout() { return elemclass() != DDB_CLASS_LAYOUTPLAN ? (led_msgbadlevel(), -1) : 0; }

// The end of an undoable change of box or origin: the state into the undo slot, the editor's
// copy, the whole-element-in-view state and a full redraw.
void boxchanged() {
  ldm_undosavestate();
  led_takeelemstate();
  led_elemviewtest();
  led_redraw();
}

// A popup answer: the entry, or -1 for cancel and entries outside 0..count-1.
int popupchoice(int menu, int def, int count) {
  int v;
  do v = led_menuinput(menu, def, 1);
  while (v == LED_MENU_AGAIN);
  return v >= 0 && v < count ? v : -1;
}

// Size of the value behind a table entry's destination (bytes).
size_t valsize(const LdmParamDesc &d) {
  switch (d.type) {
    case LDM_PAR_INT: return sizeof(int);
    case LDM_PAR_LONG: return sizeof(int32_t);
    case LDM_PAR_DOUBLE: return sizeof(double);
    default: return static_cast<size_t>(d.maxlen) + 1;
  }
}

// The values behind every destination of the table, to put back after a failed read.
std::vector<std::string> snapshot(const LdmParamDesc *t) {
  std::vector<std::string> v;
  for (; t->type != LDM_PAR_END; ++t)
    v.emplace_back(static_cast<const char *>(t->dest), valsize(*t));
  return v;
}
void restore(const LdmParamDesc *t, const std::vector<std::string> &v) {
  for (size_t i = 0; t->type != LDM_PAR_END; ++t, ++i) {
    assert(i < v.size() && v[i].size() == valsize(*t));
    std::memcpy(t->dest, v[i].data(), v[i].size());
  }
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
  dyn = keep;
  if (r != 0) return 0;
  const double x = vis_pointer.x, y = vis_pointer.y;
  const bool beyond = upper ? x <= ox + kEps && y <= oy + kEps : x >= ox - kEps && y >= oy - kEps;
  if (beyond) {
    led_msgbadworkspace();
    return -1;
  }
  (upper ? m.MUX : m.MLX) = x;
  (upper ? m.MUY : m.MLY) = y;
  if (ldm_planbox() != 0) {
    vis_errnomem();
    return -1;
  }
  if (upper) {
    if (m.MNX > m.MUX) m.MNX = m.MUX;
    if (m.MNY > m.MUY) m.MNY = m.MUY;
  } else if (m.MNX < m.MLX || m.MNY < m.MLY) {
    if (vis_msgboxverify(lyt_parmsg(LYT_PAR_M_MOVEORIGIN), "")) {
      if (m.MNX < m.MLX) m.MNX = m.MLX;
      if (m.MNY < m.MLY) m.MNY = m.MLY;
    } else {
      if (m.MNX < m.MLX) m.MLX = m.MNX;
      if (m.MNY < m.MLY) m.MLY = m.MNY;
      if (ldm_planbox() != 0) {
        vis_errnomem();
        return -1;
      }
    }
  }
  boxchanged();
  return 0;
}

// Distance commands: standard distance i (0 trace/trace, 1 trace/copper, 2 copper/copper).
int setdist(int i, int prompt) {
  double *d = ldm_drcdistance(i);
  assert(d && i >= 0 && i < 3);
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
    case 811: return led_coorddisp();
    case 812: return led_autosaveint();
    case 813: return led_setareamirror();
    case 9045: return led_loadparams();
    case 9046: return led_saveparams();
    default: return -1;
  }
}

}  // namespace

const char *lyt_parmsg(int id) { return id >= 0 && id < LYT_PAR_M_COUNT ? kMsgs[id].text : ""; }

int lyt_readparams(const char *file, int cls, const char *name) {
  const LdmParamDesc *t = lyt_paramtable();
  lyt_paramstrings(1);  // ids the set lacks keep the current strings
  std::vector<std::string> before = snapshot(t);
  if (ldm_loadclassparams(file, cls, name, t) != 0) {
    restore(t, before);
    return -1;
  }
  lyt_paramstrings(0);
  return 0;
}

int lyt_writeparams() {
  lyt_paramstrings(1);
  return ldm_storeelemparams(lyt_paramtable());
}

int led_loadparams() {
  if (needelem() != 0) return -1;
  const LedState &s = led_st();
  char file[VIS_FNAMELEN + 1] = "";
  if (vis_askddbfile(file, 1) != 0) return 0;
  const bool layout = s.elemclass == DDB_CLASS_LAYOUTPLAN;
  char name[LYT_NAMEMAX + 1] = "";
  if (layout) {
    if (s.file == file) utl_strncpy(name, s.elemname.c_str(), LYT_NAMEMAX);
    if (vis_askelemname(name, file, DDB_CLASS_PARAMSETUP) != 0) return 0;
  }
  if (lyt_readparams(file, s.elemclass, name) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  char text[kMsgMax];
  if (layout)
    std::snprintf(text, sizeof text, lyt_parmsg(LYT_PAR_M_LOADEDSET), file, name);
  else
    std::snprintf(text, sizeof text, lyt_parmsg(LYT_PAR_M_LOADED), file);
  vis_statmsg(text);
  return 0;
}

int led_saveparams() {
  if (needelem() != 0) return -1;
  if (lyt_writeparams() != 0) {
    vis_ddberrmsg();
    return -1;
  }
  vis_statmsg(lyt_parmsg(LYT_PAR_M_SAVED));
  return 0;
}

int led_setorigin() {
  if (needelem() != 0) return -1;
  led_undocommit();
  vis_prompt(lyt_parmsg(LYT_PAR_M_ORIGIN));
  const LdmState &m = ldm_elem.state;
  if (led_inputpoint(LED_RK_NONE, m.MNX, m.MNY, m.MNX, m.MNY) != 0) return 0;
  ldm_elem.state.MNX = vis_pointer.x;
  ldm_elem.state.MNY = vis_pointer.y;
  boxchanged();
  return 0;
}

int led_setlowerbound() { return setbound(false); }
int led_setupperbound() { return setbound(true); }

int led_settoplayer() {
  if (needlayout() != 0) return -1;
  led_undocommit();
  LdmState &m = ldm_elem.state;
  int layer = m.T;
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
    for (int p = 0; p < LDM_POWERLAYERS; ++p) led_powermenutext(LYT_PAR_POWERPOPUP, p, p, 0);
    const int p = popupchoice(LYT_PAR_POWERPOPUP, -1, LDM_POWERLAYERS);
    if (p < 0) return 0;  // "&Ende" or cancelled
    int net = ldm_elem.state.pownet[p];
    const int r = led_asknet(nullptr, &net, LED_NETQ_ANY);
    if (r != 0 && r != 1 && r != 3) continue;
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

int led_coorddisp() {
  LedState &s = led_st();
  const int v = popupchoice(LYT_PAR_COORDPOPUP, s.unit, 2);
  if (v >= 0) s.unit = v;
  return 0;
}

int led_autosaveint() {
  LedState &s = led_st();
  char answer[kAutosaveRead + 1] = "";
  vis_readtextf(lyt_parmsg(LYT_PAR_M_AUTOSAVE), answer, kAutosaveRead, s.autosave);
  if (!answer[0] || answer[0] == VIS_CANCELCHAR) return 0;
  int v = 0;
  if (std::strcmp(answer, "-") != 0) {
    v = vis_inputname(answer) > 0 ? led_parseint(answer) : -1;
    if (v < 0) {
      vis_errnumval();
      return -1;
    }
  }
  s.autosave = v;
  led_autosavereset();
  return 0;
}

void lyt_paramswire() {
  for (int id : {801, 802, 803, 804, 805, 807, 808, 809, 811, 812, 813, 9045, 9046})
    lyt_sethandler(id, cmd);
}
