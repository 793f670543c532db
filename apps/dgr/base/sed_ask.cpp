// Shared prompts and refusals of the schematic commands.
#include "sed_ask.h"

#include <cstring>
#include <string>

#include "sed_elem.h"
#include "sed_types.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"

int sed_refuse() {
  // A negative class means no element is loaded, so vis_classname is asked only for a class that
  // exists.
  if (sed_elem.cls < 0)
    vis_errmsg("Befehl ohne geladenes Element nicht erlaubt!");
  else
    vis_errmsgf("Befehl auf %sebene nicht erlaubt!", vis_classname(sed_elem.cls));
  return -1;
}

int sed_askparname(char *name, const char *prompt) {
  // The answer is read into its own buffer, so name keeps its old value on each return of -1.
  char answer[SED_TEXTLEN + 1] = "";
  // The prompt's one "%s" takes the current name.
  std::string text = prompt;
  // Replaced as text, not used as a format, so a percent sign in the current name does no harm.
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name[0] ? name : "-");
  vis_readtext(text.c_str(), answer, SED_TEXTLEN);
  if (!answer[0] || answer[0] == VIS_CANCELCHAR) return -1;
  if (vis_inputname(answer) == 0) {
    vis_errnameinput();
    return -1;
  }
  utl_copyname(name, answer);
  return 0;
}
