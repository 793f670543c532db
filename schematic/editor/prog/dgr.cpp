// The program dgr: the schematic editor, with the packager's backannotation behind its base
// hooks (the editor library itself never links the packager).
#include "led_idle.h"
#include "pkw.h"
#include "sed_backanno.h"
#include "sed_basehooks.h"
#include "sed_cmd.h"
#include "sed_elem.h"
#include "sed_types.h"
#include "utl_text.h"
#include "vis_entry.h"

namespace {

int backanno(const char *file, int query, char *layout) {
  char name[SED_NAMELEN + 1] = "";
  int rc = sed_backanno(file, name, query);
  if (layout) utl_copyname(layout, name);
  return query == 1 ? rc : rc < 0;
}

// The run is one change of the design file: a failed run leaves it as it was.
int backannorun(const char *file, const char *layout) {
  char f[SED_TEXTLEN + 1], l[SED_NAMELEN + 1];
  utl_copypath(f, file);
  utl_copyname(l, layout);
  return sed_backannorun(f, l) == 0 ? 0 : 1;
}

// The packager's host: the window's text window, message line and questions (which take a
// program's queued answers), with the design file of the loaded plan. Without it the question
// before a plan's load with a pending backannotation request would always be cancelled, and so
// the load.
const char *curdesign() { return sed_elem.file; }

void packagerhost() {
  PkgHost host = pkw_host();
  host.curdesign = curdesign;
  pkg_sethost(&host);
}

}  // namespace

int main(int argc, char **argv) {
  packagerhost();
  sed_basehooks().backanno = backanno;
  sed_basehooks().backannorun = backannorun;
  sed_basehooks().backannoend = sed_backannoend;
  return vis_winmain(argc, argv, sed_main, led_idle);
}
