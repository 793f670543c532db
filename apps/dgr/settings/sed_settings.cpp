// dgr's parameter table, the parameter set commands and the motion display dialog.
#include "sed_settings.h"

#include <cassert>
#include <cstdio>

#include "ldm_layer.h"
#include "led_msg.h"
#include "led_state.h"
#include "rtp_settings.h"
#include "sed_basehooks.h"
#include "sed_cmd.h"
#include "sed_elem.h"
#include "sed_libcfg.h"
#include "sed_setup.h"
#include "sed_st.h"
#include "sed_store.h"
#include "uli.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

// One inch holds 960 internal units, so a millimetre is 960 / 25.4 = 37.795.
constexpr double kMm = 37.795275590551185;  // internal units per mm
constexpr int kMotionKey = 1020;            // placement key of the motion display dialog
constexpr int kActSaveDefaults = 1;         // "Defaults Speichern" of the motion dialog

// Integer parameters of the sets, in stored order.
constexpr int kInts[] = {0,  1,  2,  5,  6,  9,  13, 15, 17, 18, 19, 20, 21,
                         22, 23, 24, 29, 30, 31, 32, 36, 37, 38, 41, 42};
// Double parameters: plot scale, speed, pen width, standard angle, text height and angle.
constexpr int kDbls[] = {0, 1, 2, 5, 6, 7};
constexpr int kNInts = sizeof kInts / sizeof kInts[0];
constexpr int kNDbls = sizeof kDbls / sizeof kDbls[0];
constexpr int kNStrs = 5;
constexpr int kNGrids = 8;
// 25 integers, 6 doubles, 5 strings and 8 grid entries make 44 rows. The first two counts follow
// their arrays; the last two are kept by hand and must match the setdesc calls in sed_paramtable.
constexpr int kNRows = kNInts + kNDbls + kNStrs + kNGrids;

void setdesc(LdmParamDesc &d, void *dest, int type, int id, int maxlen) {
  assert(dest);
  d = LdmParamDesc{dest, type, id, maxlen, 0};
}

int needelem() {
  if (sed_elem.cls >= 0) return 0;
  led_msgbadlevel();
  return -1;
}

}  // namespace

// The table is static and refilled with the same addresses on each call, so callers may keep the
// pointer. Its entries point at the live settings, not at copies.
const LdmParamDesc *sed_paramtable() {
  static LdmParamDesc table[kNRows + 1];
  SedEditorState &s = sed_st();
  LedState &l = led_st();
  int i = 0;
  // The id comes from the parameter number, not the row: integer 24 gets 4024 wherever it stands
  // in kInts. Inserting a number therefore leaves the other ids unchanged.
  for (int n : kInts) setdesc(table[i++], &sed_ipar(n), LDM_PAR_INT, 4000 + n, 0);
  for (int n : kDbls) setdesc(table[i++], &sed_dpar(n), LDM_PAR_DOUBLE, 4100 + n, 0);
  setdesc(table[i++], s.libfile, LDM_PAR_STRING, 4200, SED_PATHMAX);
  setdesc(table[i++], s.pinmacro, LDM_PAR_STRING, 4201, SED_NAMEMAX);
  setdesc(table[i++], s.labelmacro, LDM_PAR_STRING, 4202, SED_NAMEMAX);
  setdesc(table[i++], s.tapmacro, LDM_PAR_STRING, 4203, SED_NAMEMAX);
  setdesc(table[i++], s.portmacro, LDM_PAR_STRING, 4204, SED_NAMEMAX);
  setdesc(table[i++], &l.gridx, LDM_PAR_DOUBLE, 4300, 0);
  setdesc(table[i++], &l.gridy, LDM_PAR_DOUBLE, 4301, 0);
  setdesc(table[i++], &l.bgridx, LDM_PAR_DOUBLE, 4302, 0);
  setdesc(table[i++], &l.bgridy, LDM_PAR_DOUBLE, 4303, 0);
  setdesc(table[i++], &l.gridmode, LDM_PAR_INT, 4304, 0);
  setdesc(table[i++], &l.gridlines, LDM_PAR_INT, 4305, 0);
  setdesc(table[i++], &s.gridfree, LDM_PAR_INT, 4306, 0);
  setdesc(table[i++], &s.anglefree, LDM_PAR_INT, 4307, 0);
  // Checked only in builds with assertions; one row too few would leave an empty entry before the
  // end mark.
  assert(i == kNRows);
  table[kNRows] = LdmParamDesc{nullptr, LDM_PAR_END, -1, 0, 0};
  return table;
}

int sed_paramload() {
  if (needelem() != 0) return -1;
  char file[VIS_FNAMELEN + 1] = "";
  // Leaving the file question returns before anything is reset, so the current settings survive.
  if (vis_askddbfile(file, 1) != 0) return 0;
  // Must precede the read, which fills the same name arrays; done afterwards it would wipe the
  // names just loaded. After a failed read the names stay reset.
  sed_resetmacronames();
  if (sed_readclassparams(file, sed_elem.cls, sed_elem.name, sed_paramtable()) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  char text[VIS_FNAMELEN + 64];
  std::snprintf(text, sizeof text, led_msg(LED_M_PARLOADED), file);
  vis_statmsg(text);
  return 0;
}

int sed_paramsave() {
  if (needelem() != 0) return -1;
  if (sed_classparams(sed_paramtable()) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  vis_statmsg(led_msg(LED_M_PARSAVED));
  return 0;
}

int sed_motiondialog() {
  if (vis_dialclr() != 0) return -1;
  // References to the live parameters: they supply the starting values here and take the results
  // after the dialog closes.
  int &motion = sed_ipar(SED_IP_DRAGDISP), &angle = sed_ipar(SED_IP_ANGLEREL);
  auto add = [](unsigned flags, int aux, int action, int ival, double x, double y, double w,
                double h, const char *label) {
    return vis_dialadd(flags, aux, action, ival, 0, 0, 0, nullptr, 0, x, y, w, h, label);
  };
  int icombo = -1, iradio = -1;
  // After the first failed add, ok stays false and skips the rest, so one cleanup below covers
  // every failure.
  bool ok = add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, 0, "Bewegtdarstellung :") >= 0;
  // The result is kept as the item's index, needed to find the chosen value in the item list
  // later.
  if (ok) ok = (icombo = add(VIS_DK_COMBO, 0, 0, motion, 16, 0, 19, 4, nullptr)) >= 0;
  const char *entries[3] = {"&Bewegtbild ein", "Bewegtbild a&lles", "Bewegtbild &kontinuierlich"};
  for (int e = 0; ok && e < 3; e++)
    ok = add(VIS_DK_COMBOENTRY, 0, 0, e, 0, 0, 0, 0, entries[e]) >= 0;
  if (ok) ok = add(VIS_DK_LABEL, 0, 0, 0, 0, 1.4, 0, 0, "Winkelfreigabe :") >= 0;
  if (ok) ok = (iradio = add(VIS_DK_RADIO, 0, 0, angle, 16, 1.4, 0, 0, "&Manuell")) >= 0;
  if (ok) ok = add(VIS_DK_RADIONEXT, 1, 0, 0, 26, 1.4, 0, 0, "&Automatisch") >= 0;
  if (ok) ok = add(VIS_DK_HLINE, 0, 0, 0, 0, 2.6, 35, 0, nullptr) >= 0;
  if (ok) ok = add(VIS_DK_OK, 0, 0, 0, 0, 3, 0, 0, nullptr) >= 0;
  if (ok) ok = add(VIS_DK_CANCEL, 0, 0, 0, 5, 3, 0, 0, nullptr) >= 0;
  // Calls vis_dialadd directly because add always passes a null text where this button needs its
  // explanation.
  if (ok)
    ok = vis_dialadd(VIS_DK_BUTTON, 0, kActSaveDefaults, 0, 0, 0, 0,
                     "Diese Einstellungen als Default in vux.ini eintragen", 0, 20, 3, 0, 0,
                     "Defaults Speichern") >= 0;
  if (!ok) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  vis_dialkey = kMotionKey;
  int r = vis_dialask("Gruppenbearbeitung Parameter", 0, kMm, 35.7, 4.2);
  // Only 0 and the save button accept the dialog; any other result drops the items with both
  // parameters untouched.
  if (r != 0 && r != kActSaveDefaults) {
    vis_dialclr();
    return -1;
  }
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  // The values are copied out before vis_dialclr discards the items. Without a list, or with an
  // index outside it, both parameters keep their old values.
  if (it && icombo < n && iradio < n) motion = it[icombo].ival, angle = it[iradio].ival;
  vis_dialclr();
  // Runs after the assignment, so the new values are already in place when the defaults are
  // offered.
  if (r == kActSaveDefaults) rtp_inidefaults("dgrgrpset");
  vis_statmsg("Parameter gesetzt.");
  return 0;
}

// Until this runs, these ids have no handler here and the loop answers "Nicht implementiert!".
// Afterwards sed_dispatch ignores the handlers' results, so the -1 of a cancelled dialog does not
// trigger that message.
void sed_settingswire() {
  const LdmParamDesc *t = sed_paramtable();
  sed_basehooks().params = t;
  sed_storeparams(t);
  led_st().paramtable = t;
  sed_sethandler(5000, [](int, int, int) { return sed_inputoptions(); });
  sed_sethandler(5001, [](int, int, int) { return sed_settings(); });
  sed_sethandler(5002, [](int, int, int) { return sed_plotdialog(); });
  sed_sethandler(5016, [](int, int, int) { return sed_motiondialog(); });
  sed_sethandler(9045, [](int, int, int) { return sed_paramload(); });
  sed_sethandler(9046, [](int, int, int) { return sed_paramsave(); });
}
