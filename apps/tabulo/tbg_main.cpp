// tabulo: writes lists of a layout netlist as a list description says.
//
// Command line: tabulo scriptfile projectfile jobname. The description is scriptfile with
// ".usf" cut (case ignored) and appended again, the design file projectfile with ".ddb"; the job
// name, reduced to its first word in lower case, names the layout netlist (class 200) listed.
// The list is written to the design file's name without ".ddb" followed by the extension the
// description declares. Exit code 0 on success, -1 (255) otherwise; every text goes to
// standard output.
#include <cstring>

#include "tbg_int.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

// Argument checks; the names into the buffers (201 bytes each, the job 41). 0 or -1 after
// printing the refusal.
int names(char **argv, char *script, char *design, char *base, char *job) {
  for (int i = 1; i <= 3; i++) {
    size_t limit = i == 3 ? 40 : CTL_NAMEARGLEN;
    if (std::strlen(argv[i]) > limit) {
      ctl_printf(tbg_text(TBG_FNAMELEN), argv[i]);
      return -1;
    }
  }
  int empty = ctl_cutname(script, argv[1], ".usf");
  empty |= ctl_cutname(design, argv[2], ".ddb");
  utl_strncpy(job, argv[3], 40);
  if (utl_firstword(job) == nullptr || job[0] == 0) empty = -1;
  if (empty != 0) {
    ctl_print(tbg_text(TBG_FNAMECHR));
    return -1;
  }
  std::memcpy(base, design, CTL_PATHLEN + 1);
  ctl_addext(script, ".usf");
  ctl_addext(design, ".ddb");
  return 0;
}

}  // namespace

int tbg_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (ctl_loadmsgs("tabulomsg", tbg_msgs, TBG_MSGCOUNT) != 0) return CTL_EXIT_FAIL;
  ctl_banner(tbg_text(TBG_START0), tbg_text(TBG_START1), tbg_text(TBG_START2),
             tbg_text(TBG_START3));
  if (argc != 4 || utl_helpasked(argc, argv)) {
    ctl_print(tbg_text(TBG_BADCALL));
    return CTL_EXIT_FAIL;
  }
  char script[CTL_PATHLEN + 1], design[CTL_PATHLEN + 1], base[CTL_PATHLEN + 1], job[41];
  if (names(argv, script, design, base, job) != 0) return CTL_EXIT_FAIL;
  if (tbg_compile(script) != 0) {
    ctl_print(tbg_text(TBG_READSTOP));
    return CTL_EXIT_FAIL;
  }
  // The netlist is no line of the description: its errors are reported with line 0.
  ctl_state.line = 0;
  if (tbg_readnetlist(design, job) != 0) {
    ctl_ddberror();
    ctl_print(tbg_text(TBG_READSTOP));
    return CTL_EXIT_FAIL;
  }
  tbg_run.job = job;
  if (tbg_output(base) != 0) {
    ctl_print(tbg_text(TBG_WRITEFAIL));
    return CTL_EXIT_FAIL;
  }
  ctl_print(tbg_text(TBG_NOERRS));
  return CTL_EXIT_OK;
}
