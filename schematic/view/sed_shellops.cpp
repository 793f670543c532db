// The services table's harmless defaults, the shell state and the editor parameters.
#include "sed_shellops.h"

namespace {

int noprog(int, int, const char *) { return 0; }
int nonet() { return 0; }
int nomenu() { return 0; }
void noinfo(double, double, int) {}
int forward() { return 1; }

const SedShellOps kDefaults = {noprog, nonet, nomenu, noinfo, forward};

SedShellOps g_ops = kDefaults;
SedShell g_shell;
SedEditOpts g_opts;

}  // namespace

SedShellOps &sed_shellops() { return g_ops; }
SedShell &sed_shell() { return g_shell; }
SedEditOpts &sed_editopts() { return g_opts; }

void sed_shellreset() {
  g_ops = kDefaults;
  g_shell = SedShell();
  g_opts = SedEditOpts();
}
