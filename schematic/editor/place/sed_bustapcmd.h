// The bus tap command 402 ("&Bus anzapfen"): one bus tap, or a numbered series of them, on the
// run of a bus, named by a typed name or range, by the pin or the text the command started on.
#pragma once

#include "sed_types.h"

// A tap name range: base, first to last by step (negative when last < first; 0 one tap), suffix;
// spaced: equal spacing ("+" before the closing parenthesis). A single name has first = last = 0,
// range 0 and the whole name as base.
struct SedTapRange {
  char base[SED_NAMELEN + 1] = "";
  char suffix[SED_NAMELEN + 1] = "";
  int first = 0, last = 0, step = 1;
  int range = 0, spaced = 0;
};

// sed_taprange: reads text as "base(first-last[,step][+])suffix" (numbers of at most 9 digits,
// step of at least 0; the step's sign follows the direction) or a single name. 0, or -1 for an
// empty text or a base or suffix longer than 40 bytes.
int sed_taprange(const char *text, SedTapRange *r);
// sed_tapcount: the numbers of the range in order into out (at most max), the count: the loop
// ends after the last number; a step of 0 gives one tap.
int sed_tapcount(const SedTapRange &r, int *out, int max);
// sed_tapname: base, n and suffix ("%s%d%s") into out (SED_NAMELEN + 1 bytes, cut there).
void sed_tapname(char *out, const SedTapRange &r, int n);

// sed_bustap: command 402. 0, or the negative result of the step that ended it.
int sed_bustap();
// sed_bustapwire: the handler of 402 in the command table.
void sed_bustapwire();
