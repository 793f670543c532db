// routix's own User Language functions (names beginning with "ar_", caller bit 16): numbered
// parameters, router parameters, the preferred pick layer, picks and layer prompts, highlights,
// and the storing, changing and deleting of placed items named by L_FIGURE indexes.
//
// Conventions of every handler: the result cell starts as 0; an ordinary failure answers -1 or
// another negative code and the program goes on; lack of memory stops the program with User
// Language error -1. Indexes and numbers come from untrusted programs: each is checked against
// the current tables before use. Changes are refused (-1) while led_ulmaychange refuses them;
// a changed item is replaced by a copy (led_copyelem), so each change is one undoable step, and
// the L_FIGURE argument names the copy afterwards. Lengths cross in metres (ULI_TOUNITS,
// ULI_TOMETRES); router distances reach the engine in inch.
#pragma once

#include "uli.h"

// The program state that only the functions and the net visibility commands keep.
struct RtpArState {
  int netvisswitch = 0;  // integer 1: switch of the net visibility commands (0 or 1)
  int netdlgswitch = 0;  // integer 4: switch of the net choice dialog (0 or 1)
  double listsize = 13;  // real 0: list size of the net choice dialog
  int ulswitch = 1;      // integer 10: a switch kept for programs (0 or 1)
};
RtpArState &rtp_arst();

// rtp_layerclass: the class of a layer code for the change functions.
enum {
  RTP_LC_NONE = 0,
  RTP_LC_SIGNAL,   // 0..99
  RTP_LC_SPECIAL,  // -1, -5, -6
  RTP_LC_DOC,      // 1024 + 16 n + side, n 0..99, side 0..2
  RTP_LC_POWER,    // 768..779
};
int rtp_layerclass(int layer);

// The groups: parameters, picks and prompts (rtp_arpar.cpp); storing, changing and deleting
// (rtp_arstore.cpp).
extern const UliFuncDef rtp_arparfuncs[];
extern const int rtp_narparfuncs;
extern const UliFuncDef rtp_arstorefuncs[];
extern const int rtp_narstorefuncs;

// rtp_arinstall: installs both groups for the slots of module bit 16 (after uli_init); the
// state back to its start values.
void rtp_arinstall();
