// The bus tap command 402 ("&Bus anzapfen"): one bus tap, or a numbered series of them, on the
// run of a bus, named by a typed name or range (the net name dialog with the names already on
// the bus as candidates, or its prompt when queued answers keep dialogs closed), by the pin or
// the text the command started on.
#pragma once

#include <string>
#include <vector>

#include "sed_net.h"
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

// sed_taprange: reads text as the net name dialog does (sed_parsenetrange: a single name, or
// "base(first-last[,step][+])suffix" with numbers of 1 to 4 digits and a step above 0; the step's
// sign follows the direction). 0, or -1 for an empty text, a malformed range or a base or suffix
// longer than 40 bytes.
int sed_taprange(const char *text, SedTapRange *r);
// sed_tapcount: the numbers of the range in order into out (at most max), the count: the loop
// ends after the last number; a step of 0 gives one tap.
int sed_tapcount(const SedTapRange &r, int *out, int max);
// sed_tapname: base, n and suffix ("%s%d%s") into out (SED_NAMELEN + 1 bytes, cut there).
void sed_tapname(char *out, const SedTapRange &r, int n);

// sed_bustapnames: the candidates of the tap name dialog on the plan's bus net of number busnum,
// from a walk of every figure-list node: the names of the labels on the bus net and, for every
// symbol pin on it, " Bussymbolpin: %s %s" (symbol, pin), sorted and each once; *answer the
// names of the labels attached to the bus joined by "," while the text is shorter than 39 bytes
// (at most 40; answer may be null). Bus tap labels are the bus's members, not on it. 0, or -1
// on lack of memory.
int sed_bustapnames(int busnum, std::vector<std::string> *cands, std::string *answer);

// sed_busnet: the net of segment seg of the connection line node; null without one.
const SedNet *sed_busnet(SedNode *node, int seg);
// sed_asktapname: the tap name from the net name dialog (sed_asknetrange; dialog 0: its prompt
// form) over the bus's names and the candidates: name (SED_NETRANGEMAX + 1 bytes) in as the
// default, out as given ("?" when the prompt form was answered so); the range into *r. 0, or -1
// when cancelled or invalid (after the message).
int sed_asktapname(char *name, const char *bus, const std::vector<std::string> &cands, int dialog,
                   SedTapRange *r);

// sed_bustap: command 402. 0, or the negative result of the step that ended it.
int sed_bustap();
// sed_bustapwire: the handler of 402 in the command table.
void sed_bustapwire();
