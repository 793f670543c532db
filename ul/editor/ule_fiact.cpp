// Interaction queue and interactive input: vux_storemouseiact, vux_storetextiact,
// vux_storemenuiact, vux_storekeyiact, vux_peekiact, vux_wsmouse, vux_inpoint, vux_readtext,
// vux_readedittext, vux_setmousetext.
//
// The mode argument of the store functions (0..3) is the queue's flags: bit 0 use flag (the
// queued values answer the request), bit 1 put in front. Invalid arguments queue nothing and
// raise nothing; a queue that cannot grow stops the program with error -1.
#include <vector>

#include "ule_int.h"
#include "vis_iact.h"
#include "vis_pointer.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

// Result codes of a pointer read: left, middle, right button (right also Escape), key.
constexpr int kButtonCode[] = {0, 16, 64, 32};
constexpr int kKeyCode = 128;

int store(int kind, int mode, double x, double y, const char *text, int value, int key, int state) {
  if (vis_storeiact(kind, mode, x, y, text, value, key, state) < 0) return uli_fail(ULI_ERR_NOMEM);
  return 0;
}

bool modeok(int mode) { return mode >= 0 && mode <= 3; }

int f_storemouseiact(UliProgram *p, UliCell *) {
  if (!uli_has(p, 5)) return 0;
  int mode = uli_aint(p, 1), flags = uli_aint(p, 4), button = uli_aint(p, 5);
  if (!modeok(mode) || flags < 0 || flags > 15 || button < 0 || button > 3) return 0;
  if (!ule_host.metrestounits) return 0;
  int key = 0, state = kButtonCode[button];
  UliCell *k = button == 0 ? uli_param(p, 6) : nullptr;
  if (k && (k->type == ULI_INT || k->type == ULI_INT2)) {
    key = k->ival;
    state = kKeyCode;
  } else if (k && k->type == ULI_CHAR) {
    key = static_cast<unsigned char>(k->chr);
    state = kKeyCode;
  }
  double x = 0, y = 0;
  ule_host.metrestounits(uli_adbl(p, 2), uli_adbl(p, 3), &x, &y);
  return store(VIS_IACT_MOUSE, mode, x, y, nullptr, flags, key, state);
}

int f_storetextiact(UliProgram *p, UliCell *) {
  if (!uli_has(p, 1) || !modeok(uli_aint(p, 1))) return 0;
  return store(VIS_IACT_TEXT, uli_aint(p, 1), 0, 0, uli_astr(p, 2), 0, 0, 0);
}

int f_storemenuiact(UliProgram *p, UliCell *) {
  if (!uli_has(p, 3)) return 0;
  int mode = uli_aint(p, 1), entry = uli_aint(p, 2), button = uli_aint(p, 3);
  if (!modeok(mode) || entry < 0 || button < 1 || button > 3) return 0;
  return store(VIS_IACT_MENU, mode, 0, 0, nullptr, entry, 0, kButtonCode[button]);
}

int f_storekeyiact(UliProgram *p, UliCell *) {
  if (!uli_has(p, 2) || !modeok(uli_aint(p, 1))) return 0;
  return store(VIS_IACT_KEY, uli_aint(p, 1), 0, 0, nullptr, 0, uli_aint(p, 2), kKeyCode);
}

// 1 mouse, 2 text, 3 menu, 4 key; 0 for an empty queue or a first entry without use flag.
int f_peekiact(UliProgram *, UliCell *res) {
  int kind = 0, use = 0;
  if (vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) < 0 || !use)
    return uli_resint(res, 0);
  return uli_resint(res, kind + 1);
}

// Reads the pointer now: a direct read, without the queue and the idle routine.
int f_wsmouse(UliProgram *p, UliCell *) {
  vis_postinput(-2);
  int buttons = vis_getinput();
  uli_refdbl(p, 1, vis_pointer.x * ULI_TOMETRES);
  uli_refdbl(p, 2, vis_pointer.y * ULI_TOMETRES);
  uli_refint(p, 3, buttons);
  return 0;
}

int f_inpoint(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 5) || !ule_host.inpoint) return uli_resint(res, -1);
  if (ule_textscreen() && ule_host.refresh) ule_host.refresh();
  double x = 0, y = 0;
  int rc = ule_host.inpoint(uli_adbl(p, 1), uli_adbl(p, 2), &x, &y, uli_aint(p, 5));
  uli_refdbl(p, 3, x);
  uli_refdbl(p, 4, y);
  return uli_resint(res, rc);
}

int f_readtext(UliProgram *p, UliCell *res) {
  int max = uli_aint(p, 2);
  if (!uli_has(p, 2) || max <= 0) return uli_resstr(res, "");
  std::vector<char> buf(size_t(max) + 1, 0);
  vis_readtext(uli_astr(p, 1), buf.data(), max);
  return uli_resstr(res, buf.data());
}

int f_readedittext(UliProgram *p, UliCell *res) {
  int max = uli_aint(p, 3);
  if (!uli_has(p, 3) || max <= 0) return uli_resstr(res, "");
  std::string init = ule_cut(uli_astr(p, 2), size_t(max));
  std::vector<char> buf(size_t(max) + 1, 0);
  init.copy(buf.data(), init.size());
  vis_readedittext(uli_astr(p, 1), buf.data(), max);
  return uli_resstr(res, buf.data());
}

int f_setmousetext(UliProgram *p, UliCell *res) {
  const char *t = uli_astr(p, 1);
  if (vis_setmousetext(*t ? t : nullptr) < 0 && *t) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, 0);
}

const UliFuncDef kDefs[] = {
    {"vux_storemouseiact", f_storemouseiact},
    {"vux_storetextiact", f_storetextiact},
    {"vux_storemenuiact", f_storemenuiact},
    {"vux_storekeyiact", f_storekeyiact},
    {"vux_peekiact", f_peekiact},
    {"vux_wsmouse", f_wsmouse},
    {"vux_inpoint", f_inpoint},
    {"vux_readtext", f_readtext},
    {"vux_readedittext", f_readedittext},
    {"vux_setmousetext", f_setmousetext},
};

}  // namespace

const UliFuncGroup ule_grp_iact = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
