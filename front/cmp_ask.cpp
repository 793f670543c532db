// Value prompts and the background grid command of the CAM programs.
#include "cmp_ask.h"

#include "rtp_ask.h"

int cmp_asklength(double *value, const char *format, int flags) {
  return rtp_asklength(value, format, flags);
}

int cmp_askangle(double *angle, const char *prompt) { return rtp_askangle(angle, prompt); }

int cmp_bgridcmd(int (*choose)(const char *title, double *gridx, double *gridy), double *gridx,
                 double *gridy, void (*redraw)()) {
  double x = *gridx, y = *gridy;
  if (choose("Hintergrundraster", &x, &y) != 0) return 0;
  *gridx = x, *gridy = y;
  if (redraw) redraw();
  return 1;
}
