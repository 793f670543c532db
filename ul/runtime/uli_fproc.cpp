// Process, environment, program information and named variable functions. Processes are
// started from an argument vector (utl_splitcmdline) through posix_spawn, never through a shell.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "plt_spawn.h"
#include "uli_int.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

constexpr int ULI_ENVMAX = 400;  // name + value of an environment entry (bytes)

const char *sarg(UliProgram *p, int n) { return uli_cellstr(uli_param(p, n)); }

// The argument vector of a command line (path macros expanded); empty for an empty line.
std::vector<std::string> launchargs(const char *line) {
  if (!line || !*line) return {};
  return utl_splitcmdline(utl_expandpath(line));
}

// Starts the command line from its argument vector. 0 or -1.
int spawnline(const char *line, pid_t *pid) {
  std::vector<std::string> argv = launchargs(line);
  if (argv.empty()) return -1;
  return plt_spawn(argv, pid) < 0 ? -1 : 0;
}

int f_launch(UliProgram *p, UliCell *res) {
  std::vector<std::string> argv = launchargs(sarg(p, 1));
  uli_setint(res, argv.empty() || plt_spawndetached(argv) < 0 ? -1 : 0);
  return 0;
}

// system(command): runs the command and waits for it while the idle routine runs; the result
// is its exit code (8 bits), -1 when it cannot be started.
int f_system(UliProgram *p, UliCell *res) {
  pid_t pid;
  uli_setint(res, -1);
  if (spawnline(sarg(p, 1), &pid) < 0) return 0;
  int code = -1;
  for (;;) {
    int st = plt_childstatus(pid, false, &code);
    if (st != 0) break;
    uli_host.idle();
    usleep(2000);
  }
  uli_setint(res, code);
  return 0;
}

// setprio(n): priority class of the process as the window library sets it: 0 normal (nice 0),
// negative high (nice -10, needs the privilege; refused silently without it), positive idle
// (nice 19).
int f_setprio(UliProgram *p, UliCell *) {
  int v = uli_cellint(uli_param(p, 1));
  setpriority(PRIO_PROCESS, 0, v < 0 ? -10 : v > 0 ? 19 : 0);
  return 0;
}

int f_uliptype(UliProgram *, UliCell *res) { return uli_setint(res, uli_modulebit()), 0; }
int f_ulipversion(UliProgram *, UliCell *res) { return uli_setint(res, 56), 0; }

int f_ulproginfo(UliProgram *p, UliCell *res) {
  const char *arg = sarg(p, 1);
  if (!*arg) return uli_setint(res, uli_progcount()), 0;
  uli_setint(res, -1);
  std::string name(arg, strnlen(arg, DDB_NAMELEN));
  uli_lower(name);
  DdbHandle h = ddb_open(uli_proglibpath(), 0);
  if (h < 0) return 0;
  int v[4] = {0, 0, 0, 0};
  bool ok = ddb_elemopen(h, 1200, name.c_str()) == 0;
  for (int i = 0; i < 4 && ok; i++) ok = ddb_readint(h, &v[i]) == 0;
  ddb_close(h);
  if (!ok) return 0;
  if (UliCell *c = uli_param(p, 2)) uli_setint(c, v[0]);
  if (UliCell *c = uli_param(p, 3)) uli_setint(c, v[3]);
  uli_setint(res, 0);
  return 0;
}

// ulsystem(command string, int &error position): the error code of the run; the caller goes on
// unless the run failed with a negative code.
int f_ulsystem(UliProgram *p, UliCell *res) {
  UliCell *c = uli_param(p, 1), *pos = uli_param(p, 2);
  if (!c || !pos) return uli_setint(res, 3), 0;
  const char *text = uli_cellstr(c);
  std::string cmd(text, strnlen(text, ULI_ENVMAX));
  size_t colon = cmd.find(':');
  std::string head = cmd.substr(0, colon);
  uli_lower(head);
  cmd = head + (colon == std::string::npos ? "" : cmd.substr(colon));
  int ep = -1;
  std::string followup = uli_rs.followup;  // the caller's own follow-up survives
  uli_runcmd(uli_proglibpath(), cmd.c_str(), &ep);
  uli_rs.followup = followup;
  uli_setint(pos, ep);
  int code = uli_err.code;
  if (code < 0) return -1;
  uli_err.code = ULI_ERR_NONE;
  uli_setint(res, code);
  return 0;
}

int f_ulsystem_exit(UliProgram *p, UliCell *) {
  uli_setfollowup(sarg(p, 1));
  return 0;
}

// Sets NAME=VALUE in the environment with a block that stays allocated for the process.
int setenvtext(const char *name, const char *value) {
  if (!*name || std::strlen(name) + std::strlen(value) > ULI_ENVMAX || std::strchr(name, '='))
    return -1;
  return setenv(name, value, 1) == 0 ? 0 : -1;
}

int f_getenv(UliProgram *p, UliCell *res) {
  const char *name = sarg(p, 1);
  UliCell *val = uli_param(p, 2);
  uli_setint(res, -1);
  if (!*name || !val) return 0;
  if (*name == '!') {
    uli_setint(res, setenvtext(name + 1, uli_cellstr(val)));
    return 0;
  }
  uli_setstr(val, nullptr);
  const char *v = std::getenv(name);
  if (!v || std::strlen(v) > ULI_ENVMAX) return 0;
  if (uli_setstr(val, v) < 0) return -1;
  uli_setint(res, 0);
  return 0;
}

int f_putenv(UliProgram *p, UliCell *res) {
  uli_setint(res, setenvtext(sarg(p, 1), sarg(p, 2)));
  return 0;
}

int f_getextprog(UliProgram *p, UliCell *res) {
  UliCell *out = uli_param(p, 2);
  const char *cmd = utl_extappl(sarg(p, 1));
  uli_setint(res, -1);
  if (!cmd || !*cmd || !out) return 0;
  std::string s = cmd;
  for (size_t i = 0; i + 1 < s.size(); i++)
    if (s[i] == '%' && s[i + 1] >= '0' && s[i + 1] <= '9') {
      s.resize(i && s[i - 1] == '"' ? i - 1 : i);
      break;
    }
  if (uli_setstr(out, s.c_str()) < 0) return -1;
  uli_setint(res, 0);
  return 0;
}

int f_varset(UliProgram *p, UliCell *res) {
  int rc = uli_varsetcell(sarg(p, 1), uli_param(p, 2));
  if (rc == -1 && uli_err.code == ULI_ERR_NOMEM) return -1;
  uli_setint(res, rc);
  return 0;
}

int f_varget(UliProgram *p, UliCell *res) {
  int rc = uli_vargetcell(sarg(p, 1), uli_param(p, 2));
  if (rc == -1 && uli_err.code == ULI_ERR_NOMEM) return -1;
  uli_setint(res, rc);
  return 0;
}

int f_vardelete(UliProgram *p, UliCell *res) {
  uli_setint(res, uli_vardelete(sarg(p, 1)));
  return 0;
}

const UliFuncDef defs[] = {
    {"launch", f_launch},           {"system", f_system},
    {"setprio", f_setprio},         {"uliptype", f_uliptype},
    {"ulipversion", f_ulipversion}, {"ulproginfo", f_ulproginfo},
    {"ulsystem", f_ulsystem},       {"ulsystem_exit", f_ulsystem_exit},
    {"getenv", f_getenv},           {"putenv", f_putenv},
    {"getextprog", f_getextprog},   {"varset", f_varset},
    {"varget", f_varget},           {"vardelete", f_vardelete},
};

}  // namespace

const UliFuncGroup uli_grp_proc = {defs, sizeof defs / sizeof defs[0]};
