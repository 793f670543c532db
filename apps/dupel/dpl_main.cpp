// dupel: copies design database elements between files, and repairs files left modified.
//
// Command line: dupel srcfile dstfile mode class [pattern [-xmode]]
//   srcfile, dstfile  ".ddb" appended when the name has no extension; refused when empty or
//                     longer than 200 bytes with ".ddb"; the two must not be the same file;
//   mode              -ms copy all selected elements, -md keep existing ones, -mr only replace
//                     existing ones (case ignored);
//   class             a class switch (case ignored; see dpl_copy.cpp), with "-xmode" also a
//                     switch of the extended table, which copies the one class alone ("-xall":
//                     every class); group and repair switches are refused with "-xmode";
//   pattern           element names to copy (dpl_match: "*" ends the comparison, "?" any byte
//                     or the name's end; case counts), lower-cased, at most 40 bytes, default
//                     "*".
// Exit code 0 when the run found no error, -1 (255) otherwise.
#include <cstring>

#include "dpl_int.h"
#include "dupel.h"
#include "utl_log.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

// dpl_end: closes the log and ends the process.
[[noreturn]] void dpl_end(int code) {
  if (dpl_state.log != nullptr && std::fclose(dpl_state.log) != 0 && code == CTL_EXIT_OK)
    code = CTL_EXIT_FAIL;
  dpl_state.log = nullptr;
  ctl_exit(code);
}

// dpl_filename: the file name from its argument (buf: 201 bytes); -1 when refused.
int dpl_filename(char *buf, const char *arg) {
  size_t n = std::strlen(arg);
  if (n == 0 || n + 4 > CTL_PATHLEN) return -1;
  utl_copypath(buf, arg);
  utl_setext(buf, ".ddb", 0);
  return 0;
}

// dpl_mode: the mode of its switch, -1 for an unknown one.
int dpl_mode(const char *arg) {
  char m[8];
  if (std::strlen(arg) >= sizeof m) return -1;
  std::strcpy(m, arg);
  utl_strlower(m);
  if (std::strcmp(m, "-ms") == 0) return DPL_MODE_ALL;
  if (std::strcmp(m, "-md") == 0) return DPL_MODE_KEEP;
  if (std::strcmp(m, "-mr") == 0) return DPL_MODE_EXIST;
  return -1;
}

// dpl_args: checks the command line and fills the run state; ends the run on an error.
void dpl_args(int argc, char **argv) {
  int n = argc - 1;
  if (n < 4 || n > 6 || utl_helpasked(argc, argv)) {
    dpl_usage(1);
    dpl_end(CTL_EXIT_FAIL);
  }
  if (n == 6) {
    if (std::strcmp(argv[6], "-xmode") != 0) {
      dpl_usage(0);
      dpl_end(CTL_EXIT_FAIL);
    }
    dpl_state.extended = 1;
  }
  if (dpl_filename(dpl_state.src, argv[1]) != 0 || dpl_filename(dpl_state.dst, argv[2]) != 0) {
    dpl_print(dpl_text(DPL_FNAMEINV));
    dpl_end(CTL_EXIT_FAIL);
  }
  // Decided by device and inode: another spelling of the source must not be overwritten.
  if (ctl_samefile(dpl_state.src, dpl_state.dst)) {
    dpl_print(dpl_text(DPL_FNAMEEQU));
    dpl_end(CTL_EXIT_FAIL);
  }
  dpl_state.mode = dpl_mode(argv[3]);
  if (dpl_state.mode < 0) {
    dpl_usage(0);
    dpl_end(CTL_EXIT_FAIL);
  }
  char sw[CTL_PATHLEN + 1];
  utl_copypath(sw, argv[4]);
  utl_strlower(sw);
  dpl_state.code = dpl_switch(sw, dpl_state.extended);
  if (dpl_state.code == 0) {
    dpl_print(dpl_text(DPL_BADCLASS));
    dpl_end(CTL_EXIT_FAIL);
  }
  // With "-xmode" one class is copied alone: a group or repair switch names none.
  if (dpl_state.extended && dpl_state.code < 0 && dpl_state.code != DPL_CODE_XALL) {
    dpl_usage(0);
    dpl_end(CTL_EXIT_FAIL);
  }
  utl_copyname(dpl_state.pattern, n >= 5 ? argv[5] : "*");
  utl_strlower(dpl_state.pattern);
}

}  // namespace

void dpl_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (ctl_loadmsgs("dupelmsg", dpl_msgs, DPL_MSGCOUNT) != 0) ctl_exit(CTL_EXIT_FAIL);
  // The run log is appended to; one that cannot be opened (a link in its place, no right to
  // write) is a warning, and the run goes on without it.
  dpl_state.log = utl_logopen("vux.log");
  if (dpl_state.log == nullptr) ctl_printf(dpl_text(DPL_FOPENERR), "vux.log");
  ctl_banner(dpl_text(DPL_START0), dpl_text(DPL_START1), dpl_text(DPL_START2), dpl_text(DPL_START3),
             dpl_print);
  dpl_state.errors = 0;
  dpl_state.out = -1;
  dpl_args(argc, argv);
  ctl_setfile(dpl_state.dst);
  if (dpl_run() != 0) {
    dpl_error(dpl_text(DPL_FERRCDDB));
    dpl_end(CTL_EXIT_FAIL);
  }
  if (dpl_state.errors == 0) {
    dpl_print(dpl_text(DPL_NOERRS));
  } else {
    char count[16];
    std::snprintf(count, sizeof count, "%d", dpl_state.errors);
    dpl_printf(dpl_text(DPL_SOMEERRS), count);
  }
  dpl_end(dpl_state.errors == 0 ? CTL_EXIT_OK : CTL_EXIT_FAIL);
}
