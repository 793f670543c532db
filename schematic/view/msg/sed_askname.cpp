// Name prompts of the schematic commands.
#include "sed_askname.h"

#include <cstring>

#include "ddb.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_prompt.h"

// Both functions return 0 to go on and -1 to stop. The symbol name prompt reads into a local
// buffer and copies only a normalised answer back to the caller.
int sed_asksymname(char name[SED_SYMNAMEMAX + 1]) {
  if (vis_setmousetext("") < 0) {
    vis_errnomem();
    return -1;
  }
  char answer[SED_SYMNAMEMAX + 1] = "";
  if (std::strcmp(name, "#") == 0) {
    name[0] = 0;
    vis_readtextf("%%Symbolname (%s) ? ", answer, SED_SYMNAMEMAX, "...");
  } else if (name[0]) {
    vis_readtextf("%%Symbolname (%s) ? ", answer, SED_SYMNAMEMAX, name);
  } else {
    vis_readtext("%Symbolname ? ", answer, SED_SYMNAMEMAX);
  }
  if (answer[0] == VIS_CANCELCHAR) return -1;
  // An empty answer is a success with an empty name, so callers must test name[0] as well as the
  // result.
  if (!answer[0]) {
    name[0] = 0;
    return 0;
  }
  if (vis_inputname(answer) <= 0) {
    vis_errnameinput();
    return -1;
  }
  std::strncpy(name, answer, SED_SYMNAMEMAX);
  name[SED_SYMNAMEMAX] = 0;
  return 0;
}

int sed_nodotddb(const char *name) {
  if (!ddb_isddbname(name)) return 0;
  vis_errname();
  return -1;
}
