// routix's profile of the shared display routines and its call-out record.
#include "rtp_routix.h"

#include "led_state.h"

namespace {

int flushalways() { return 1; }

}  // namespace

// Assigning a fresh LedProfile first drops every earlier setting, so a field not named below ends
// up at its default; changes made to the profile before this call are lost.
void rtp_routixprofile() {
  LedProfile &p = led_st().profile;
  p = LedProfile{};
  p.dlgangle = 1010, p.dlglength = 1011, p.dlgreal = 1020, p.dlggrid = 1014;
  p.dlgcoord = 1012, p.dlgpolarrel = 1013, p.dlgpolarabs = 1015;
  p.dlgcontents = 1001;
  p.realmin = 0.01;
  p.limitask = 0;
  p.altconfall = 1;
  p.reduced = 1;
  p.samplecorners = 1;
  p.strictpanels = 1;
  p.menugridmm = 136;
  p.fontfailbang = 1;
}

// Only the fields assigned here differ from the record rtp_defaultprogram gives.
RtpProgram rtp_routixprogram() {
  RtpProgram p = rtp_defaultprogram();
  p.prefix = "ar";
  p.helpstem = "hlkar";
  p.flushinput = flushalways;
  return p;
}

void rtp_routixsetup() {
  rtp_routixprofile();
  rtp_setprogram(rtp_routixprogram());
}
