// Messages, boxes, progress and clipboard: vux_msgbox, vux_msgboxverify, vux_msgboxverifyquit,
// vux_msgprogressinit, vux_msgprogressrep, vux_msgprogressterm, vux_prtdialog,
// vux_inittextscreen, vux_setclipboard, vux_numstring, vux_sendmsg, vux_getmsg.
//
// vux_msgprogressinit, vux_sendmsg and vux_getmsg are the forms of an editor that opens no
// progress window for programs and exchanges no messages with other programs; another editor
// replaces them with uli_sethandler.
#include "ule_int.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

int f_msgbox(UliProgram *p, UliCell *) {
  if (!uli_has(p, 3)) return 0;
  vis_msgbox(uli_aint(p, 1), uli_astr(p, 2), uli_astr(p, 3));
  return 0;
}

int f_msgboxverify(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 2)) return uli_resint(res, -1);
  return uli_resint(res, vis_msgboxverify(uli_astr(p, 1), uli_astr(p, 2)) == 1 ? 1 : 0);
}

int f_msgboxverifyquit(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 2)) return uli_resint(res, -1);
  return uli_resint(res, vis_msgboxverifyquit(uli_astr(p, 1), uli_astr(p, 2)));
}

int f_msgprogressinit(UliProgram *, UliCell *res) { return uli_resint(res, -1); }

// text, mode 0..258, position 0..10000, extra 0 and above.
int f_msgprogressrep(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 4)) return uli_resint(res, -1);
  int mode = uli_aint(p, 2), pos = uli_aint(p, 3), extra = uli_aint(p, 4);
  if (mode < 0 || mode > 258 || pos < 0 || pos > 10000 || extra < 0) return uli_resint(res, -1);
  vis_progressrep(uli_astr(p, 1), mode, pos, extra);
  return uli_resint(res, 0);
}

int f_msgprogressterm(UliProgram *, UliCell *) {
  vis_progressterm();
  return 0;
}

int f_prtdialog(UliProgram *p, UliCell *) {
  if (uli_has(p, 1))
    vis_statmsg(uli_astr(p, 1));
  else
    vis_clrmsg();
  return 0;
}

int f_inittextscreen(UliProgram *, UliCell *) {
  if (ule_host.opentextscreen) ule_host.opentextscreen();
  return 0;
}

int f_setclipboard(UliProgram *p, UliCell *res) {
  const char *t = uli_astr(p, 1);
  if (!*t) return uli_resint(res, -1);
  return uli_resint(res, vis_setclipboard(t));
}

// The value with the given decimals, trailing zeros after the point removed but one digit kept,
// "-0.0" and "-0" without their sign.
int f_numstring(UliProgram *p, UliCell *res) {
  int dec = uli_aint(p, 2);
  if (!uli_has(p, 2) || dec < 0) return uli_resstr(res, "");
  char buf[64];  // vis_numstring writes at most 64 bytes (30 decimals at most)
  vis_numstring(buf, dec, uli_adbl(p, 1));
  return uli_resstr(res, buf);
}

int f_sendmsg(UliProgram *, UliCell *res) { return uli_resint(res, 1); }
int f_getmsg(UliProgram *, UliCell *res) { return uli_resstr(res, ""); }

const UliFuncDef kDefs[] = {
    {"vux_msgbox", f_msgbox},
    {"vux_msgboxverify", f_msgboxverify},
    {"vux_msgboxverifyquit", f_msgboxverifyquit},
    {"vux_msgprogressinit", f_msgprogressinit},
    {"vux_msgprogressrep", f_msgprogressrep},
    {"vux_msgprogressterm", f_msgprogressterm},
    {"vux_prtdialog", f_prtdialog},
    {"vux_inittextscreen", f_inittextscreen},
    {"vux_setclipboard", f_setclipboard},
    {"vux_numstring", f_numstring},
    {"vux_sendmsg", f_sendmsg},
    {"vux_getmsg", f_getmsg},
};

}  // namespace

const UliFuncGroup ule_grp_msg = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
