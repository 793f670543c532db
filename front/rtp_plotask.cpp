// The pen width and plotter speed prompts of the control plot settings.
#include "rtp_plotask.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "rtp_ask.h"
#include "vis_mbox.h"
#include "vis_prompt.h"

// strtod finds the end of the number; errno is cleared first because strtod sets it only on
// failure. Range errors, "inf" and "nan" are refused, and *v stays unchanged on false.
bool rtp_parsereal(const char *s, double *v) {
  char *end = nullptr;
  errno = 0;
  double d = std::strtod(s, &end);
  while (end && *end == ' ') ++end;
  if (end == s || !end || *end || errno || !std::isfinite(d)) return false;
  *v = d;
  return true;
}

int rtp_askpenwidth(double *width) {
  double v = *width;
  if (rtp_asklength(&v, "Plotter Stiftbreite (%smm) ? ", RTP_ASK_STR) != 0) return -1;
  // The negated test also refuses NaN; the 1e-9 slack lets the limits themselves pass despite
  // rounding in the unit conversion.
  if (!(v >= RTP_PENMIN - 1e-9 && v <= RTP_PENMAX + 1e-9)) {
    vis_errnumval();
    return -1;
  }
  *width = v;
  return 0;
}

int rtp_askplotspeed(double *speed) {
  char prompt[64], answer[21] = "";
  if (*speed < 0)
    std::snprintf(prompt, sizeof prompt, "Plotter Geschwindigkeit (cm/s,S) ? ");
  else
    std::snprintf(prompt, sizeof prompt, "Plotter Geschwindigkeit (%4.1fcm/s,S) ? ", *speed);
  vis_readedittext(prompt, answer, 20);
  if (!answer[0] || answer[0] == 3) {
    vis_errnumval();
    return -1;
  }
  if ((answer[0] == 'S' || answer[0] == 's') && !answer[1]) {
    *speed = -1;
    return 0;
  }
  double v;
  // A typed "-1" is refused, so the stored -1 for the maximum comes only from "S".
  if (!rtp_parsereal(answer, &v) || v < 0 || v > 99) {
    vis_errnumval();
    return -1;
  }
  *speed = v;
  return 0;
}
