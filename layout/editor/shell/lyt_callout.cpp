// The User Language call-out of lyt and the small shell commands that end in the runtime or the
// window library: the start-up program, the action callback of modeless dialogs, help, the
// command line and pasted coordinates.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ldm_layer.h"
#include "ldm_types.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "uli.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_cmd.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_svc.h"

namespace {

constexpr double kUnitsPerMm = LDM_UNITS_PER_MM;  // internal units (1/960 inch) per mm

void aftercmd() {
  if (led_shellops().aftercmd) led_shellops().aftercmd();
}

}  // namespace

LytProcOps &lyt_procops() {
  static LytProcOps ops{vis_runwait, vis_launch};
  return ops;
}

int &lyt_pointmode() {
  static int mode = 0;
  return mode;
}

// ---- Running programs -----------------------------------------------------------------------

int led_runulprog(int type, int code, const char *name) {
  char prog[LYT_PATHMAX + 1] = "";
  int r = 0;
  switch (type) {
    case 1: r = uli_findeventprog(-1, code, 0, "lyt", prog, LYT_PATHMAX); break;
    case 2: r = uli_findeventprog(-1, -1, 1, "lyt", prog, LYT_PATHMAX); break;
    case 3: r = uli_findeventprog(code, -1, 0, "lyt", prog, LYT_PATHMAX); break;
    case 4: {
      const char *p = vis_takemenuprog();
      if (!p) return 0;
      std::snprintf(prog, sizeof prog, "%s", p);
      break;
    }
    case 5:
      if (!name || !*name) return 0;
      std::snprintf(prog, sizeof prog, "%s", name);
      break;
    default: r = vis_askprogname(prog); break;
  }
  if (r != 0) return r;
  LedState &st = led_st();
  if (st.formmode != 0) {
    vis_postinput(-2);
    vis_getinput();
  }
  vis_cmdin.lastkey = -1;
  int ignoremissing = type == 0 || type > 5 || type < 0 ? 0 : 1;
  r = uli_runcmdstring(uli_proglibpath(), prog, ignoremissing, nullptr);
  if (r != 0) {
    aftercmd();
    led_ulerror(prog);
    return r;
  }
  if (type == 0 || type > 5 || type < 0) return 0;
  if (!vis_outofmem && st.cmdlevel <= 0) aftercmd();
  return 0;
}

void led_runstartprog() {
  led_runulprog(2, 0, nullptr);
  vis_clriactqueue();
}

int led_ondialog(int event, int flag, int item, int value, const char *text) {
  // Each text goes to the head of the queue: stored last-first, the queue then starts with
  // event, flag, item index, value, text.
  char num[4][16];
  std::snprintf(num[0], sizeof num[0], "%d", value);
  std::snprintf(num[1], sizeof num[1], "%d", item);
  std::snprintf(num[2], sizeof num[2], "%d", flag);
  std::snprintf(num[3], sizeof num[3], "%d", event);
  const char *texts[5] = {text ? text : "", num[0], num[1], num[2], num[3]};
  for (const char *t : texts) {
    if (vis_storeiact(1, 3, 0.0, 0.0, t, 0, 0, 0) < 0) {
      vis_errnomem();
      return -1;
    }
  }
  led_runulprog(1, LYT_EV_DIAL, nullptr);
  return 0;
}

// ---- Help and command line ------------------------------------------------------------------

int led_help(int mode) {
  char file[LYT_PATHMAX + 1];
  utl_helpfile(file, lyt_buf().progdir, "hlklyt", LYT_PATHMAX);
  if (mode == 0) return vis_winhelp(file, 0);
  int id = 0;
  char display[512] = "", cascade[512] = "", helpkey[512] = "";
  if (vis_pickmenuitem(&id, display, cascade, helpkey) != 0) return 0;
  return vis_winhelp(file, id);
}

int led_cmdline(int mode) {
  static char line[LYT_CMDLINEMAX + 1] = "";  // the text of the last call is offered again
  vis_readedittext(lyt_msg(LYT_M_CMDLINE), line, LYT_CMDLINEMAX);
  if (line[0] == 3 || line[0] == 0) return 0;  // cancelled (abort text) or empty
  return mode == 0 ? lyt_procops().runwait(line) : lyt_procops().launch(line);
}

// ---- Pasted coordinates ---------------------------------------------------------------------

namespace {

// One number of the clipboard text: *pos moves past it. -1 when the text ends first.
int scannumber(const char *t, size_t *pos, int allowmarker, int *marker, double *value) {
  size_t i = *pos;
  for (;;) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (!c) {
      *pos = i;
      return -1;
    }
    if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(t[i + 1])))) break;
    if (allowmarker && c == ':' && t[i + 1]) {
      char m = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i + 1])));
      if (m == 'l' || m == 'r' || m == 'n') {
        *marker = m == 'l' ? 1 : m == 'r' ? 2 : 3;
        i += 2;
        continue;
      }
    }
    if (c != ' ' && c != '-' && c != '+') *marker = 0;
    i++;
  }
  std::string text;
  if (i > *pos && t[i - 1] == '-') text += '-';
  int seps = 0;
  size_t digits = 0;
  while (t[i]) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (std::isdigit(c)) {
      if (digits++ < LYT_PASTENUMMAX) text += static_cast<char>(c);
    } else if ((c == '.' || c == ',') && seps == 0) {
      seps++;
      if (digits++ < LYT_PASTENUMMAX) text += '.';
    } else {
      break;
    }
    i++;
  }
  // The unit: letters (and the inch marks) after optional blanks.
  size_t j = i;
  while (t[j] == ' ') j++;
  auto unitchar = [](unsigned char c) { return std::isalpha(c) || c == '"' || c == '\''; };
  if (unitchar(static_cast<unsigned char>(t[j]))) {
    size_t n = 0;
    while (t[j] && unitchar(static_cast<unsigned char>(t[j]))) {
      if (n++ < LYT_PASTENUMMAX) text += t[j];
      j++;
    }
    i = j;
  }
  *pos = i;
  *value = utl_atoflen(text.c_str(), kUnitsPerMm);
  return 0;
}

}  // namespace

std::vector<LytPasteAct> lyt_pastescan(const char *text, int mode, int running, int layercount) {
  std::vector<LytPasteAct> acts;
  if (!text || (mode != 1 && mode != 2)) return acts;
  size_t pos = 0;
  int nextmarks = 0;  // "N" markers queued
  for (;;) {
    int marker = 0, nomarker = 0;
    double x = 0, y = 0;
    if (scannumber(text, &pos, 1, &marker, &x) < 0 ||
        scannumber(text, &pos, 0, &nomarker, &y) < 0) {
      if (nextmarks > 0) {
        acts.push_back({0, 0.0, 0.0, 1, 32});
        acts.push_back({2, 0.0, 0.0, 0, 16});
      }
      break;
    }
    if (mode == 2) {
      if (marker == 3) {
        acts.push_back({0, 0.0, 0.0, 1, 32});
        acts.push_back({2, 0.0, 0.0, 2, 16});
        nextmarks++;
      } else if (marker == 1 || marker == 2) {
        bool trace = running == 400 || running == 401 || running == 402 || running == 419;
        int entry = trace ? marker + layercount + 11 : marker + 4;
        acts.push_back({0, 0.0, 0.0, 1, 32});
        acts.push_back({2, 0.0, 0.0, entry, 16});
      }
    }
    acts.push_back({0, x, y, 2, 16});
    if (mode == 1) break;
  }
  return acts;
}

int led_pastecoords(int running) {
  int mode = lyt_pointmode();
  if (mode == 0) return 0;
  char *clip = vis_getclipboard();
  if (!clip) return 0;
  std::vector<LytPasteAct> acts = lyt_pastescan(clip, mode, running, ldm_setup.nsig);
  std::free(clip);
  const LedState &st = led_st();
  for (const LytPasteAct &a : acts) {
    int r = a.kind == 2    ? vis_storeiact(2, 1, 0.0, 0.0, nullptr, a.value, 0, a.flags)
            : a.value == 2 ? vis_storeiact(0, 1, st.originx + a.x, st.originy + a.y, nullptr,
                                           a.value, 0, a.flags)
                           : vis_storeiact(0, 1, 0.0, 0.0, nullptr, a.value, 0, a.flags);
    if (r < 0) {
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}
