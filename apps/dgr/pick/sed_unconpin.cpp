// Pin bookkeeping of the unconnected-pin display.
#include "sed_unconpin.h"

#include <cstring>
#include <new>

#include "sed_net.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_walk.h"

namespace {

// Collects the positions of pins that share their net with no other connection point.
// sed_unconpinnote walks one placed symbol, the walk hands its pins to onpin, and hits are
// appended to a list that grows over several calls until sed_unconpinclear. The name filter and
// the failure mark reach the callback through file variables, so one note must finish before the
// next begins.
int g_display = 0;
std::vector<SedUnconPin> g_pins;
const char *g_name = nullptr;
bool g_failed = false;

// The connection points of the live nodes on net number `number`, counted up to two.
int pointson(int number) {
  int count = 0;
  for (SedNode *n = sed_fig.head; n && count < 2; n = n->next) {
    const int *nets = sed_nodenets(n);
    for (int k = 0; nets && k < n->netcount && count < 2; k++) {
      const SedNet *net = nets[k] >= 0 ? sed_netrec(nets[k]) : nullptr;
      if (net && net->number == number) count++;
    }
  }
  return count;
}

int onpin(SedMacro *macro, int, int, const char *name, int *pinnet, int *) {
  if (macro->cls != SED_CLASS_MARKER || !pinnet) return 2;
  if (g_name && (!name || std::strcmp(name, g_name) != 0)) return 2;
  const SedNet *net = *pinnet >= 0 ? sed_netrec(*pinnet) : nullptr;
  // The count takes in the pin's own connection point, so 1 still means alone; 2 is enough to
  // decide, which is why pointson stops there.
  if (net && pointson(net->number) > 1) return 2;
  const SedXform &t = sed_walk.stack[sed_walk.depth - 1];
  try {
    g_pins.push_back({t.x, t.y});
  } catch (const std::bad_alloc &) {
    g_failed = true;
    return -1;
  }
  return 2;
}

}  // namespace

int &sed_unconpindisp() { return g_display; }

int sed_unconpinnote(SedNode *node, const char *name) {
  if (!g_display || !node) return 0;
  g_name = name;
  g_failed = false;
  const int rc = sed_walkobject(node, 0, 0, 0, 0, onpin, nullptr, nullptr, nullptr);
  g_name = nullptr;
  return rc != 0 || g_failed ? -1 : 0;
}

const std::vector<SedUnconPin> &sed_unconpins() { return g_pins; }

void sed_unconpinclear() { g_pins.clear(); }
