// The pin bookkeeping of the unconnected-pin display: while the display is on, the commands that
// take a placed symbol away from its place (move, pin move) first note where its pins stood that
// were alone on their net, so that the display can clear their marks there.
// Process-global; not reentrant.
#pragma once

#include <vector>

struct SedNode;

struct SedUnconPin {
  double x, y;  // element coordinates (internal units)
};

// sed_unconpindisp: the unconnected-pin display: 1 on, 0 off (the start value).
int &sed_unconpindisp();
// sed_unconpinnote: while the display is on, appends the position of every pin of node (only the
// pin named name, unless name is null) whose connection point is the only one of its net, or has
// no net. 0, or -1 when the walk failed.
int sed_unconpinnote(SedNode *node, const char *name);
// sed_unconpins: the positions noted, oldest first; sed_unconpinclear empties the list.
const std::vector<SedUnconPin> &sed_unconpins();
void sed_unconpinclear();
