// Value prompts of the window programs: the display library's prompts under their front-end
// names.
#include "rtp_ask.h"

#include "led_ask.h"

static_assert(RTP_ASK_NEG == LED_ASK_NEG && RTP_ASK_TEXT == LED_ASK_TEXT &&
                  RTP_ASK_STR == LED_ASK_STR,
              "the flags are the display library's");

int rtp_asklength(double *value, const char *format, int flags) {
  return led_askdist(value, format, flags & (RTP_ASK_NEG | RTP_ASK_TEXT | RTP_ASK_STR));
}

int rtp_askangle(double *angle, const char *prompt) { return led_askangle(angle, prompt); }

int rtp_askreal(double *value, const char *format) { return led_askreal(value, format); }

int rtp_gridxydialog(const char *title, double *gridx, double *gridy) {
  return led_askgriddlg(title, gridx, gridy);
}
