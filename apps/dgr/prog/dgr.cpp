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
#include "vis_noanswer.h"

namespace {

// A backannotation that stopped leaves its design file as it was: a batch run that met one
// failed, as one whose file could not be written.
struct FailureCount {
  int before = sed_backannofailures();
  ~FailureCount() {
    if (sed_backannofailures() != before) ++vis_dberrors;
  }
};

int backanno(const char *file, int query, char *layout) {
  FailureCount count;
  char name[SED_NAMELEN + 1] = "";
  int rc = sed_backanno(file, name, query);
  if (layout) utl_copyname(layout, name);
  return query == 1 ? rc : rc < 0;
}

// The run is one change of the design file: a failed run leaves it as it was.
int backannorun(const char *file, const char *layout) {
  FailureCount count;
  char f[SED_TEXTLEN + 1], l[SED_NAMELEN + 1];
  utl_copypath(f, file);
  utl_copyname(l, layout);
  return sed_backannorun(f, l) == 0 ? 0 : 1;
}

int backannoend(int ok) {
  FailureCount count;
  return sed_backannoend(ok);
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
  sed_basehooks().backannoend = backannoend;
  return vis_winmain(argc, argv, sed_main, led_idle);
}
