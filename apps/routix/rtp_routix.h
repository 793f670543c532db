// What routix sets at start for the front end it shares with the layout editor: its profile of
// the display library's routines (LedProfile) and its record of the User Language call-out
// (RtpProgram).
//
//   profile   dialog keys: angle 1010, length 1011, real 1020, X/Y grid 1014; the jump dialog
//             1012, its polar pages 1013 (relative) and 1015 (absolute), the file contents
//             listing 1001; a real number refused up to 0.01; points outside the element
//             boundary refused ("Position ausserhalb der Elementgrenzen!"; clicks ignored); the
//             alternative configuration preference for every colour table; the reduced display;
//             corner marks as pattern sample 2; answers of the layer panels that name no layer
//             refused; the millimetre grid popup 136
//   record    module prefix "ar", help "hlkar", pointer input flushed before every program
#pragma once

#include "rtp_callout.h"

// rtp_routixprofile: routix's profile into the display state (after led_statereset).
void rtp_routixprofile();
// rtp_routixprogram: routix's call-out record; the post-command update of the shell operations
// (led_shellops().aftercmd) until the shell registers its own.
RtpProgram rtp_routixprogram();
// rtp_routixsetup: the profile set and the record registered.
void rtp_routixsetup();
