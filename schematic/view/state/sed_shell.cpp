// The shell's command state and the editor parameters.
#include "sed_shell.h"

namespace {

SedShell g_shell;
SedEditOpts g_opts;

}  // namespace

SedShell &sed_shell() { return g_shell; }
SedEditOpts &sed_editopts() { return g_opts; }

void sed_shellreset() {
  g_shell = SedShell();
  g_opts = SedEditOpts();
}
