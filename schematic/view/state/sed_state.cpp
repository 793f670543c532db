// Process-global display state and the editor services table.
#include "sed_state.h"

#include <cstdlib>

#include "led_view.h"
#include "rtp_callout.h"

namespace {

SedDisplaySettings g_disp;
SedViewState g_view;
SedShellOps g_ops;

int defevent(int code) { return rtp_runulprog(1, code, nullptr); }
int defnetupdate() { return 0; }
void defmenubar() {}
int defcheck(int, int) { return 0; }
int deftapcheck(SedNode *, int) { return 0; }
int defjunction() { return -1; }
int definfo(double, double, int, char *out, int size) {
  if (size > 0) out[0] = 0;
  return 0;
}
int defpolydir() { return 0; }
const char *defname() { return ""; }
int defattrnames(int) { return 0; }
const std::vector<std::string> &defattrlist() {
  static const std::vector<std::string> none;
  return none;
}
int defsetattr(SedNode *, const char *, const char *, SedNode **) { return -1; }
int defevaltags() { return 0; }
void defcmdbegin() {}
void deferase(SedNode *) {}

}  // namespace

SedDisplaySettings &sed_disp() { return g_disp; }
SedViewState &sed_view() { return g_view; }
SedShellOps &sed_shellops() { return g_ops; }

void sed_resethlmask() { g_view.hlmask = 0; }

int sed_setfreeze(int value) {
  int old = g_view.freeze;
  g_view.freeze = value;
  return old;
}

int sed_displistsize() {
  // The layout display reads and checks the variable the same way; its answer is kept here so
  // that a later change of the variable is not seen.
  if (g_view.displist < 0) g_view.displist = led_displistsize();
  return g_view.displist;
}

int sed_fastnetmode() {
  if (g_view.fastnet < 0) g_view.fastnet = std::getenv("VUX_DGRFDRAW") ? 1 : 0;
  return g_view.fastnet;
}

void sed_statereset() {
  g_disp = SedDisplaySettings{};
  g_view = SedViewState{};
  g_ops = SedShellOps{defevent,   defnetupdate, defmenubar,  defcheck, deftapcheck,  defjunction,
                      definfo,    defpolydir,   defname,     defname,  defattrnames, defattrlist,
                      defsetattr, defevaltags,  defcmdbegin, deferase};
}

namespace {
struct Init {
  Init() { sed_statereset(); }
} g_init;
}  // namespace
