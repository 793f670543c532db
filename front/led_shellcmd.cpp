// Shell pieces shared by the window programs: the copy of a library element and the crash frame.
#include "led_shellcmd.h"

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_text.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

int nomodified() { return 0; }
const char *notarget() { return ""; }
void nocancel() {}
int nosave() { return -1; }

// The hooks are called without a null check, so the table starts with working defaults; with
// these, led_crashsave finds nothing modified and returns 0.
LedCrashHooks g_crash{nomodified, notarget, nocancel, nosave};

}  // namespace

int led_copymacro(int cls, const char *name, const char *library) {
  if (!name) name = "";
  if (!library) library = "";
  DdbHandle dst = ddb_open(led_st().file.c_str(), 1);
  if (dst < 0) {
    vis_ddberrmsg();
    return -1;
  }
  DdbHandle src = ddb_open(library, 0);
  if (src < 0) {
    // Closing dst may overwrite ddb_error, so the reason the library did not open is kept for the
    // message.
    DdbError keep = ddb_error;
    ddb_close(dst);
    ddb_error = keep;
    vis_ddberrmsg();
    return -1;
  }
  int r = ddb_elemcopy(dst, src, cls, name, 0);
  DdbError keep = ddb_error;
  // Both closes run before any result is tested, so a failed copy or a failed first close leaves
  // no handle open.
  int c1 = ddb_close(src);
  int c2 = ddb_close(dst);
  if (r != 0) {
    ddb_error = keep;  // the copy's error, not a later close's
    vis_ddberrmsg();
    return -1;
  }
  if (c1 != 0 || c2 != 0) {
    vis_ddberrmsg();
    return -1;
  }
  return 0;
}

void led_setcrashhooks(const LedCrashHooks &h) {
  g_crash = h;
  if (!g_crash.modified) g_crash.modified = nomodified;
  if (!g_crash.target) g_crash.target = notarget;
  if (!g_crash.cancel) g_crash.cancel = nocancel;
  if (!g_crash.save) g_crash.save = nosave;
}

// Returns 0 when nothing is modified or the prompt is not confirmed, 1 after a successful save and
// -1 when the save hook fails.
int led_crashsave() {
  if (!g_crash.modified()) return 0;
  if (vis_msgboxverifyf(led_msg(LED_M_CRASH), "", g_crash.target()) != 1) return 0;
  if (led_st().cmdlevel > 0) g_crash.cancel();
  return g_crash.save() == 0 ? 1 : -1;
}

void led_oncrash(int sig) {
  std::signal(sig, SIG_DFL);  // a second fault ends the process
  led_crashsave();
  // _exit skips the atexit handlers and stdio flushing, which could fault again on damaged state.
  _exit(255);
}

void led_installcrash() {
  std::signal(SIGSEGV, led_oncrash);
  std::signal(SIGBUS, led_oncrash);
}

// ---- Standard angle and font ----------------------------------------------------------------

int led_angquadrant(double angle) {
  constexpr double kPi = 3.14159265358979323846;
  // Adding a quarter of pi rounds to the nearest quadrant: pi/2 gives 1.5, floored to 1; -pi/2
  // gives -0.5, floored to -1.
  const double q = std::floor((angle + kPi / 4) * 2 / kPi);
  // Written as a negated comparison so that NaN, which fails every comparison, also returns 0.
  if (!(std::fabs(q) < 1e9)) return 0;  // not finite or far beyond any typed angle
  // The remainder of a negative q is negative, so 4 is added before the second modulo: -1 becomes
  // 3.
  return int((long long)q % 4 + 4) % 4;
}

int led_stdangle(double *angle, int *mirror) {
  constexpr int kPopStdAngle = 105;
  constexpr double kHalfPi = 1.57079632679489661923;
  // Entries 1 to 4 are the plain quadrants, 5 to 8 the mirrored ones: mirrored pi preselects 2 + 5
  // = 7. Other answers leave angle and mirror unchanged.
  const int cur = led_angquadrant(*angle) + (*mirror ? 5 : 1);
  const int c = led_menuinput(kPopStdAngle, cur, 1);
  if (c >= 1 && c <= 4) {
    *angle = (c - 1) * kHalfPi;
    *mirror = 0;
  } else if (c >= 5 && c <= 8) {
    *angle = (c - 5) * kHalfPi;
    *mirror = 1;
  }
  return 0;
}

int led_selectfont(const char *prompt, char *font, int size) {
  constexpr int kFontNameMax = 40;
  char name[kFontNameMax + 1];
  std::snprintf(name, sizeof name, "%s", ldm_fontname()[0] ? ldm_fontname() : font);
  vis_readedittext(prompt, name, kFontNameMax);
  name[kFontNameMax] = 0;
  if (name[0] == VIS_CANCELCHAR && name[1] == 0) return 0;
  if (vis_inputname(name) <= 0) {
    vis_errnameinput();
    return 0;
  }
  // The font is loaded before its name is stored, so a failed load leaves the caller's buffer as
  // it was.
  if (ldm_loadfont(name) != 0) {
    vis_ddberrmsg();
    return 0;
  }
  std::snprintf(font, static_cast<size_t>(size), "%s", name);
  led_redraw();
  return 0;
}
