// Settings commands shared by the window programs: parameter sets of class 402, the origin, the
// coordinate display unit, the autosave interval and the grid commands.
#include "led_params.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmp_ask.h"
#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_hooks.h"
#include "led_input.h"
#include "led_load.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_prim.h"
#include "led_rubber.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_view.h"

namespace {

constexpr int kMsgMax = 600;  // bytes of one formatted message
constexpr int kNameMax = 40;  // bytes of an element name
// Bytes read for the autosave answer: more than its 4 digits, so that a longer number is
// refused instead of being cut to a different value.
constexpr int kAutosaveRead = LED_ASK_NUMLEN;

// Refusal without an element. 0 when the command may run.
int needelem() { return led_st().elemclass < 0 ? (led_msgbadlevel(), -1) : 0; }

void nostrings(int) {}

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

constexpr char kInpTitle[] = "Eingaberaster";
// A full redraw that serves the grid hooks' redraw request.
void redrawall() {
  led_colors().dispchanged = 1;
  led_redraw();
  led_st().viewredraw = 0;
}

// A popup answer: the entry, or -1 for cancel and entries outside 0..count-1.
int popupchoice(int menu, int def, int count) {
  int v;
  do v = led_menuinput(menu, def, 1);
  while (v == LED_MENU_AGAIN);
  return v >= 0 && v < count ? v : -1;
}

// The program's table and string copy.
const LdmParamDesc *progtable() { return led_st().paramtable; }
void (*progstrings())(int) {
  return led_shellops().paramstrings ? led_shellops().paramstrings : nostrings;
}

}  // namespace

int led_readparamset(const LdmParamDesc *t, const LdmParamDesc *legacy, void (*strings)(int),
                     const char *file, int cls, const char *name) {
  if (!t) return 0;
  strings(1);  // ids the set lacks keep the current strings
  std::vector<std::string> before = snapshot(t);
  if (ldm_loadmarkedparams(file, cls, name, t, legacy, &led_st().parammark) != 0) {
    restore(t, before);
    return -1;
  }
  strings(0);
  return 0;
}

int led_writeparamset(const LdmParamDesc *t, void (*strings)(int)) {
  if (!t) return 0;
  strings(1);
  return ldm_storeelemparams(t);
}

int led_loadparamswith(const LdmParamDesc *t, const LdmParamDesc *legacy, void (*strings)(int)) {
  if (needelem() != 0) return -1;
  const LedState &s = led_st();
  char file[VIS_FNAMELEN + 1] = "";
  if (vis_askddbfile(file, 1) != 0) return 0;
  const bool layout = s.elemclass == DDB_CLASS_LAYOUTPLAN;
  char name[kNameMax + 1] = "";
  if (layout) {
    if (s.file == file) utl_strncpy(name, s.elemname.c_str(), kNameMax);
    if (vis_askelemname(name, file, DDB_CLASS_PARAMSETUP) != 0) return 0;
  }
  if (led_readparamset(t, legacy, strings, file, s.elemclass, name) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  char text[kMsgMax];
  if (layout)
    std::snprintf(text, sizeof text, led_msg(LED_M_PARLOADEDSET), file, name);
  else
    std::snprintf(text, sizeof text, led_msg(LED_M_PARLOADED), file);
  vis_statmsg(text);
  return 0;
}

int led_loadparams() {
  return led_loadparamswith(progtable(), led_st().legacytable, progstrings());
}

int led_saveparamswith(const LdmParamDesc *t, void (*strings)(int)) {
  if (needelem() != 0) return -1;
  if (led_writeparamset(t, strings) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  vis_statmsg(led_msg(LED_M_PARSAVED));
  return 0;
}

int led_saveparams() { return led_saveparamswith(progtable(), progstrings()); }

int led_setorigin() {
  if (needelem() != 0) return -1;
  led_undocommit();
  vis_prompt(led_msg(LED_M_PARORIGIN));
  void (*other)(double, double) = led_shellops().setorigin;
  const LdmState &m = ldm_elem.state;
  const double ox = other ? led_st().originx : m.MNX, oy = other ? led_st().originy : m.MNY;
  if (led_inputpoint(LED_RK_NONE, ox, oy, ox, oy) != 0) return 0;
  if (other) {
    other(vis_pointer.x, vis_pointer.y);
    return 0;
  }
  ldm_elem.state.MNX = vis_pointer.x;
  ldm_elem.state.MNY = vis_pointer.y;
  led_boxchanged();
  return 0;
}

int led_coorddisp(int menu) {
  LedState &s = led_st();
  const int v = popupchoice(menu, s.unit, 2);
  if (v >= 0) s.unit = v;
  return 0;
}

int led_autosaveint() {
  LedState &s = led_st();
  char answer[kAutosaveRead + 1] = "";
  vis_readtextf(led_msg(LED_M_PARAUTOSAVE), answer, kAutosaveRead, s.autosave);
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

void led_gridsnapsync() {
  vis_snap.gridx = led_st().gridx;
  vis_snap.gridy = led_st().gridy;
}

int led_inpgriddialog() {
  LedState &s = led_st();
  double x = s.gridx, y = s.gridy;
  if (led_askgrid(kInpTitle, &x, &y) != 0) return 0;
  led_setinpgrid(x * LED_METRES_PER_UNIT, y * LED_METRES_PER_UNIT);
  if (x != 0 && y != 0) vis_snap.off = 0;
  led_gridsnapsync();
  redrawall();
  return 0;
}

int led_backgrid() {
  LedState &s = led_st();
  double x = s.bgridx, y = s.bgridy;
  if (cmp_bgridcmd(led_askgrid, &x, &y, nullptr) != 1) return 0;
  led_setbackgrid(x * LED_METRES_PER_UNIT, y * LED_METRES_PER_UNIT);
  led_gridsnapsync();
  redrawall();
  return 0;
}
