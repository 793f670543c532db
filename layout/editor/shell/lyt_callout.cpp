// lyt's record of the User Language call-out (the call-out, help, dialog callback and command
// line are the front end's, rtp_callout.h) with the start-up program and pasted coordinates.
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

// Hands the front end one record of lyt's callbacks, used to run programs and help, and turns
// clipboard text into queued editor input. A paste starts in led_pastecoords, which takes the mode
// held by lyt_pointmode and has lyt_pastescan read the text as number pairs into a list of
// actions. The list is queued only after the scan, so scanning touches no editor state.
constexpr double kUnitsPerMm = LDM_UNITS_PER_MM;  // internal units (1/960 inch) per mm

// The hook may be unset; the result is then 0.
int aftercmd() { return led_shellops().aftercmd ? led_shellops().aftercmd() : 0; }
int depth() { return led_st().cmdlevel; }
int outofmem() { return vis_outofmem; }
int flushinput() { return led_st().formmode != 0; }  // pointer input flushed only in form mode
const char *progdir() { return lyt_buf().progdir; }

}  // namespace

const RtpProgram &lyt_program() {
  static const RtpProgram p{"lyt", "hlklyt", aftercmd,   led_ulerror,
                            depth, outofmem, flushinput, progdir};
  return p;
}

// Returns a reference, so callers set the mode through it: 0 pastes nothing, 1 the first pair, 2
// every pair with its markers.
int &lyt_pointmode() {
  static int mode = 0;
  return mode;
}

// ---- Running programs -----------------------------------------------------------------------

int led_runulprog(int type, int code, const char *name) {
  return rtp_runulprogas(lyt_program(), type, code, name);
}

void led_runstartprog() {
  led_runulprog(2, 0, nullptr);
  // Drops interactions still queued after the program, so that they don't act as input to the
  // editor.
  vis_clriactqueue();
}

// ---- Help -----------------------------------------------------------------------------------

int led_help(int mode) { return rtp_helpas(lyt_program(), mode); }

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
    // A point starts a number only before a digit: ".5" counts, a full stop in prose doesn't.
    if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(t[i + 1])))) break;
    if (allowmarker && c == ':' && t[i + 1]) {
      char m = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i + 1])));
      if (m == 'l' || m == 'r' || m == 'n') {
        *marker = m == 'l' ? 1 : m == 'r' ? 2 : 3;
        i += 2;
        continue;
      }
    }
    // A marker holds only if nothing but blanks and signs stand between it and the number: ":r -5"
    // keeps 2, ":right 5" loses it at the "i".
    if (c != ' ' && c != '-' && c != '+') *marker = 0;
    i++;
  }
  std::string text;
  // Only a minus directly before the number counts, and the test against *pos keeps the look back
  // inside the text not yet read.
  if (i > *pos && t[i - 1] == '-') text += '-';
  int seps = 0;
  size_t digits = 0;
  while (t[i]) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (std::isdigit(c)) {
      // Surplus characters are skipped but not stored, so the rest of a long number isn't read as
      // the next one.
      if (digits++ < LYT_PASTENUMMAX) text += static_cast<char>(c);
    } else if ((c == '.' || c == ',') && seps == 0) {
      // A comma is a decimal separator too: "10,20" is the single number 10.20, while "10, 20"
      // gives 10 and 20.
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
    // Blanks are passed only when a unit follows them.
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
    // An x without a y ends the scan and is dropped together with its marker.
    if (scannumber(text, &pos, 1, &marker, &x) < 0 ||
        scannumber(text, &pos, 0, &nomarker, &y) < 0) {
      // However many "N" markers came, entry 0 is picked once, after the last point.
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
        // With 2 layers, ":l" gives entry 1 + 2 + 11 = 14 under the four commands above, otherwise
        // 1 + 4 = 5.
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
  // The actions hold numbers only, so the text can go before they are queued.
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
