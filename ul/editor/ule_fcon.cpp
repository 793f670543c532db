// Console input and output on the editor's screen: kbhit, kbstate, getchr, getstr, perror,
// printf, putchr, puts, putstr, askstr, askint, askdbl, askcoord, askdist.
//
// Output goes to the editor's text screen (ule_host.textout, which opens the screen on first
// output), messages to the message line. Prompts use the window library's text input on the
// message line; askint and askdbl ask in a small parameter dialog and fall back to the text
// input when no dialog can be built (the dialog slot is not usable, or the interaction queue
// holds answers, which then answer the prompt). Coordinates and lengths are the editor's inputs
// in metres.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "ule_int.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_getcmd.h"
#include "vis_msgline.h"
#include "vis_noanswer.h"
#include "vis_prompt.h"

namespace {

constexpr const char *kNoPrompt = " ? ";  // prompt of the ask functions without one
constexpr int kDialKeyInt = 3;            // placement keys of the value dialogs
constexpr int kDialKeyDbl = 4;
constexpr int kRealDecimals = 5;

void textout(const char *text) {
  if (ule_host.textout && *text) ule_host.textout(text);
}

// The prompt argument n, or " ? " when it is missing or empty.
const char *prompt(UliProgram *p, int n) {
  const char *t = uli_astr(p, n);
  return *t ? t : kNoPrompt;
}

// A cancelled text input leaves the single character 3.
bool cancelled(const char *answer) { return answer[0] == VIS_CANCELCHAR && answer[1] == 0; }

int f_kbhit(UliProgram *, UliCell *res) { return uli_resint(res, vis_kbhit()); }

int f_kbstate(UliProgram *, UliCell *res) { return uli_resint(res, vis_kbstate()); }

// Waits for a key; the editor's idle routine runs while none is waiting. Nobody can type one in
// a headless run: Escape then (vis_getchr).
int f_getchr(UliProgram *, UliCell *res) {
  while (!vis_kbhit() && !vis_unattended) {
    vis_waitidle();
    if (vis_kbhit()) break;
    plq_waitmessage();
  }
  uli_setchr(res, vis_getchr());
  return 0;
}

// The first argument must be a text variable: a string or char, or one never assigned (void).
int f_getstr(UliProgram *p, UliCell *res) {
  UliCell *text = uli_param(p, 1);
  bool textvar =
      text && (text->type == ULI_STR || text->type == ULI_CHAR || text->type == ULI_VOID);
  if (!textvar) return uli_resint(res, -1);
  if (uli_resstr(text, "") < 0) return -1;
  int len = uli_aint(p, 2);
  if (!uli_has(p, 2) || len <= 0) return uli_resint(res, -1);
  std::vector<char> buf(size_t(len), 0);  // at most len - 1 bytes and the terminator
  vis_readtext("> ", buf.data(), len - 1);
  if (uli_resstr(text, buf.data()) < 0) return -1;
  return uli_resint(res, 0);
}

int f_perror(UliProgram *p, UliCell *) {
  if (ule_host.drawdefer) *ule_host.drawdefer = 0;
  const char *t = uli_astr(p, 1);
  if (*t)
    vis_errmsg(t);
  else
    vis_clrmsg();
  return 0;
}

// The conversions of sprintf, except that a precision of 1 gets no rounding of its own.
int f_printf(UliProgram *p, UliCell *) {
  const char *fmt = uli_astr(p, 1);
  if (!*fmt) return 0;
  std::string out;
  if (uli_formatx(p, fmt, 2, out, ULI_FMT_PLAINPREC1) < 0) return -1;
  textout(out.c_str());
  return 0;
}

int f_putchr(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  char c[2] = {char(uli_cellchr(uli_param(p, 1))), 0};
  textout(c);
  return uli_resint(res, 0);
}

int f_puts(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  textout((std::string(uli_astr(p, 1)) + "\n").c_str());
  return uli_resint(res, 0);
}

int f_putstr(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  textout(uli_astr(p, 1));
  return uli_resint(res, 0);
}

int f_askstr(UliProgram *p, UliCell *res) {
  int len = uli_aint(p, 2);
  if (!uli_has(p, 2) || len <= 0) return uli_resstr(res, "");
  std::vector<char> buf(size_t(len) + 1, 0);
  vis_readtext(prompt(p, 1), buf.data(), len);
  return uli_resstr(res, buf.data());
}

// --- value prompts ---------------------------------------------------------------------------

// The value asked by askint (real false) or askdbl (real true).
struct Value {
  bool real;
  int i;
  double d;
  bool taken = false;  // a value was entered (also one with characters after it)
};

// Dialog form: a value field, OK, Cancel and a line under the field, run with the prompt as
// title. 0 taken, 1 cancelled, -1 when an item could not be added (memory). The program's
// modeless box stays current: the prompt is modal.
int askdialog(const char *title, Value &v) {
  unsigned kind = v.real ? VIS_DK_REAL : VIS_DK_INT;
  int field = vis_dialadd(kind, 0, v.real ? kRealDecimals : 0, v.i, 0, 0, v.d, nullptr, 0, 0, 0, 40,
                          0, nullptr);
  bool ok = field >= 0 &&
            vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 1.4, 0, 0, nullptr) >= 0 &&
            vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 6, 1.4, 0, 0, nullptr) >= 0 &&
            vis_dialadd(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0.9999999999999999, 40, 0,
                        nullptr) >= 0;
  if (!ok) return -1;
  if (vis_dialkey == -1) vis_dialkey = v.real ? kDialKeyDbl : kDialKeyInt;
  if (vis_dialask(title, 0, 1.0, 41.2, 3) < 0) return 1;
  int n = 0;
  const VisDialItem *items = vis_dialitems(0, &n);
  if (items && field < n) v.i = items[field].ival, v.d = items[field].rval, v.taken = true;
  return 0;
}

// Text form: the answer converted as strtol with base 0 or strtod would; characters after the
// number give 1 (the number read so far is taken). A cancelled input gives 1 and keeps the value;
// an empty answer keeps it (the shown value taken unchanged).
int asktext(const char *title, int len, Value &v) {
  std::vector<char> buf(size_t(len) + 1, 0);
  vis_readtext(title, buf.data(), len);
  if (cancelled(buf.data())) return 1;
  if (!buf[0]) return 0;
  char *end = buf.data();
  if (v.real) {
    v.d = std::strtod(buf.data(), &end);
  } else {
    long l = std::strtol(buf.data(), &end, 0);
    v.i = l > INT_MAX ? INT_MAX : l < INT_MIN ? INT_MIN : int(l);
  }
  v.taken = true;
  return *end ? 1 : 0;
}

int askvalue(UliProgram *p, UliCell *res, bool real) {
  UliCell *ref = uli_param(p, 1);
  int len = uli_aint(p, 3);
  if (!ref || !uli_has(p, 3) || len <= 0) return uli_resint(res, 0);
  Value v{real, uli_cellint(ref), uli_celldbl(ref)};
  const char *title = prompt(p, 2);
  int keep = vis_dialslot, rc;
  if (keep >= 1 && keep <= 9) vis_dialslot = 0;
  // A running modal dialog (a callback asks) cannot take a second list: the text form asks.
  if (!vis_dialwindow(0) && vis_dialclr() == 0) {
    rc = askdialog(title, v);
    vis_dialclr();
  } else {
    rc = asktext(title, len, v);
  }
  vis_dialslot = keep;
  if (rc < 0) return uli_fail(ULI_ERR_NOMEM);
  if (v.taken) real ? uli_setdbl(ref, v.d) : uli_setint(ref, v.i);
  return uli_resint(res, rc);
}

int f_askint(UliProgram *p, UliCell *res) { return askvalue(p, res, false); }
int f_askdbl(UliProgram *p, UliCell *res) { return askvalue(p, res, true); }

int f_askcoord(UliProgram *p, UliCell *res) {
  int mode = uli_aint(p, 3);
  if (!uli_has(p, 3) || (mode != 0 && mode != 1) || !ule_host.askcoord) return uli_resint(res, -1);
  double x = uli_adbl(p, 1), y = uli_adbl(p, 2);
  int rc = ule_host.askcoord(&x, &y, mode);
  uli_refdbl(p, 1, x);
  uli_refdbl(p, 2, y);
  return uli_resint(res, rc);
}

int f_askdist(UliProgram *p, UliCell *res) {
  int mode = uli_aint(p, 3);
  if (!uli_has(p, 3) || mode < 0 || mode > 15 || !ule_host.askdistmetres)
    return uli_resint(res, -1);
  double d = uli_adbl(p, 1);
  int rc = ule_host.askdistmetres(&d, uli_astr(p, 2), mode);
  uli_refdbl(p, 1, d);
  return uli_resint(res, rc);
}

const UliFuncDef kDefs[] = {
    {"kbhit", f_kbhit},       {"kbstate", f_kbstate}, {"getchr", f_getchr}, {"getstr", f_getstr},
    {"perror", f_perror},     {"printf", f_printf},   {"putchr", f_putchr}, {"puts", f_puts},
    {"putstr", f_putstr},     {"askstr", f_askstr},   {"askint", f_askint}, {"askdbl", f_askdbl},
    {"askcoord", f_askcoord}, {"askdist", f_askdist},
};

}  // namespace

const UliFuncGroup ule_grp_con = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
