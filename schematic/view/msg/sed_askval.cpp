// Value prompts of the schematic commands (see sed_askval.h).
#include "sed_askval.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "led_ask.h"
#include "vis_names.h"
#include "vis_prompt.h"

// The three prompts edit a local buffer and write to the caller's variable only after the checks
// pass. The pen prompt repeats on a bad number, while the other two return -1 at once.
int sed_askpennum(int *pen) {
  for (;;) {
    char answer[3] = "1";
    vis_readedittext("Plotter Stiftnummer (1..99) ? ", answer, 2);
    if (!answer[0] || answer[0] == VIS_CANCELCHAR) return -1;
    if (vis_inputname(answer) <= 0) continue;
    const int v = led_parseint(answer);
    if (v >= 1 && v <= 99) {
      *pen = v;
      return 0;
    }
  }
}

int sed_asknumrange(double *value, const char *format, double min, double max) {
  char def[64];
  vis_numstring(def, 4, *value);
  def[6] = 0;
  char answer[64];
  std::memcpy(answer, def, sizeof answer);
  vis_readedittextf(format, answer, 6, def);
  if (!answer[0] || answer[0] == VIS_CANCELCHAR || vis_inputname(answer) <= 0) return -1;
  int separators = 0;
  // Commas become points before strtod sees them: "2,5" is passed on as "2.5", while "1.2.3" fails
  // at its second separator and "-1" at the sign.
  for (char *p = answer; *p; ++p) {
    if (*p == ',') *p = '.';
    if (*p == '.' ? ++separators > 1 : !std::isdigit(static_cast<unsigned char>(*p))) return -1;
  }
  const double v = std::strtod(answer, nullptr);
  if (v < min || v > max) return -1;
  *value = v;
  return 0;
}

int sed_asktext(char *text) {
  char answer[SED_ASKTEXTMAX + 1];
  std::snprintf(answer, sizeof answer, "%s", text);
  vis_readedittext("Text ? ", answer, SED_ASKTEXTMAX);
  if (!answer[0] || answer[0] == VIS_CANCELCHAR) return -1;
  // The whole buffer is copied, whatever the length of the answer.
  std::memcpy(text, answer, sizeof answer);
  return 0;
}
