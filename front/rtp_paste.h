// The clipboard text of pasted coordinates as interactions for a running point input: one
// scanner for the window programs (the layout editor and the schematic editor).
//
// Numbers: a number begins with a digit, or "." and a digit; a "-" directly before it makes it
// negative; at most one decimal separator ("." or ","); letters of a unit may follow after
// blanks (utl_atoflen: mm by default). At most RTP_PASTENUMMAX characters of a number or a unit
// count. Two numbers make one point (x, y) relative to the element origin (internal units).
// In a point sequence, ":L", ":R" (arc left, right) and ":N" (finish and start the next) before
// a point queue a right-button click and a popup choice ahead of it; any character other than
// a blank, "+" or "-" between the marker and the number cancels the marker; after the last
// point, when any ":N" was used, a right-button click and entry 0 ("&Fertig") follow.
#pragma once

#include <vector>

// One interaction: kind 0 pointer (x, y, button code 1 marker click or 2 point, flags), kind 2
// menu choice (the entry, flags 16).
struct RtpPasteAct {
  int kind;
  double x, y;
  int value;
  int flags;  // 16 or 32
};
constexpr int RTP_PASTENUMMAX = 200;  // characters of one number text

// rtp_pastescan: the interactions of text for point input mode 1 (a single point: the first
// point only) or 2 (a point sequence); other modes nothing. arcentry gives the popup entry of
// the arc markers (1 left, 2 right); the finish-and-next marker chooses entry 2. Bounded by the
// text.
std::vector<RtpPasteAct> rtp_pastescan(const char *text, int mode,
                                       int (*arcentry)(int marker, void *ctx), void *ctx);
