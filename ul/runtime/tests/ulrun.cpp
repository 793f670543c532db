// ulrun: console host of the User Language interpreter for tests. Runs a program (or a command
// string) of a program database and supplies the host hooks with console forms: printf, puts
// and perror write to stdout, the interaction queue and the dispatcher print what they receive.
//
//   ulrun [-m MODULEBIT] [-t SECONDS] [-c] DBFILE NAME|COMMANDSTRING
//
// -m: module bit of the interpreter (default 0x40); -t: fixed clock for the time functions
// (seconds since 1970-01-01 00:00 UTC); -c: the last argument is a command string. Exit code 0
// after a successful run; 1 with the editor's error message "UL(%4d): %s!" on stderr (and, when
// the program database cannot be read, a line with its name and the reason); 2 for a usage
// error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../common/ul_tables.h"
#include "../uli_int.h"
#include "ddb.h"
#include "ddb_errname.h"
#include "ul_console.h"

namespace {

int64_t fixedclock = -1;
int64_t clockhook() { return fixedclock; }

int iact(int kind, int use, double x, double y, const char *text, int i1, int i2, int i3) {
  std::printf("iact %d %d %g %g '%s' %d %d %d\n", kind, use, x, y, text ? text : "", i1, i2, i3);
  return 0;
}

void dispatch(int cmd, int nesting) { std::printf("dispatch %d %d\n", cmd, nesting); }

int usage() {
  std::fprintf(stderr, "Aufruf: ulrun [-m modulbit] [-t sekunden] [-c] datei programm\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  int modulebit = 0x40, i = 1;
  bool cmdstring = false;
  for (; i < argc && argv[i][0] == '-'; i++) {
    if (!std::strcmp(argv[i], "-c"))
      cmdstring = true;
    else if (!std::strcmp(argv[i], "-m") && i + 1 < argc)
      modulebit = static_cast<int>(std::strtol(argv[++i], nullptr, 0));
    else if (!std::strcmp(argv[i], "-t") && i + 1 < argc)
      fixedclock = std::strtoll(argv[++i], nullptr, 10);
    else
      return usage();
  }
  if (argc - i != 2) return usage();
  uli_init(modulebit, nullptr);
  uli_host.iactappend = iact;
  uli_host.dispatch = dispatch;
  if (fixedclock >= 0) uli_host.now = clockhook;
  uli_sethandler(opk_findsysfunc("printf"), ulcon_printf);
  uli_sethandler(opk_findsysfunc("puts"), ulcon_puts);
  uli_sethandler(opk_findsysfunc("perror"), ulcon_perror);
  int errpos = -1;
  int rc = cmdstring ? uli_runcmd(argv[i], argv[i + 1], &errpos)
                     : uli_run(&errpos, argv[i + 1], argv[i], 0);
  std::fflush(stdout);
  if (rc < 0) {
    char msg[600];
    uli_errtext(argv[i + 1], msg, sizeof msg);
    std::fprintf(stderr, "%s\n", msg);
    // A program database that cannot be read: its name and the reason as well.
    DdbHandle h = ddb_open(argv[i], 0);
    if (h >= 0)
      ddb_close(h);
    else
      std::fprintf(stderr, "%s: %s\n", argv[i], ddb_errname(ddb_error.code));
    uli_reset();
    return 1;
  }
  uli_reset();
  return 0;
}
