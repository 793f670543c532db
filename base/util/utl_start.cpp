// Module start and program arguments.
#include "utl_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plt_spawn.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

// Holds what passes between building a command line and starting it. utl_buildcmdline fills
// cmdline, the text to show, and cmdargs, the vector that utl_runcmdline really starts, so a build
// must come first. utl_startshell is a build with fixed arguments plus shellfile.
struct StartState {
  std::string cmdline;               // at most UTL_CMDLINELEN bytes
  std::vector<std::string> cmdargs;  // the argument vector of cmdline
  char shellfile[UTL_PATHLEN + 1] = "";
  int lastchild = 0;
  UtlTimerStart timerstart = nullptr;
};
StartState g;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Appends s to the command line within its limit.
void append(const std::string &s) {
  // The inner minimum keeps the unsigned subtraction from wrapping; once the text is full, room is
  // 0 and nothing more is added.
  size_t room = UTL_CMDLINELEN - std::min<size_t>(g.cmdline.size(), UTL_CMDLINELEN);
  g.cmdline.append(s, 0, std::min(room, s.size()));
}

}  // namespace

int utl_unquoteargs(int argc, char **argv) {
  for (int i = 0; i < argc; ++i) {
    char *a = argv[i];
    size_t len = std::strlen(a);
    if (a[0] == '"') {
      // The last byte goes whether or not it is a quote; a lone quote becomes an empty argument.
      size_t keep = len >= 2 ? len - 2 : 0;
      std::memmove(a, a + 1, keep);
      a[keep] = '\0';
      len = keep;
    }
    if (len >= 2 && a[len - 1] == '\\') {
      // Finds the byte before the trailing run, then moves the last backslash and the terminator
      // down: "abc" with three backslashes has length 6, k stops at 2, and one backslash remains
      // at index 3.
      size_t k = len - 2;
      while (k >= 1 && a[k] == '\\') --k;
      // a[k + 1 .. len - 2] are the extra backslashes of the trailing run.
      std::memmove(a + k + 1, a + len - 1, 2);
    }
  }
  return argc;
}

int utl_helpasked(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], "--help") == 0) return 1;
  return 0;
}

std::vector<std::string> utl_splitcmdline(const char *line) {
  std::vector<std::string> args;
  size_t n = std::strlen(line), i = 0;
  while (i < n && is_blank(line[i])) ++i;
  while (i < n) {
    size_t start = i;
    if (line[i] == '"') {
      const char *close = std::strchr(line + i + 1, '"');
      size_t end = close ? (size_t)(close - line) : n;
      args.emplace_back(line + i + 1, end - i - 1);
      i = close ? end + 1 : n;
    } else {
      if (line[i] == '(') {
        const char *close = std::strchr(line + i, ')');
        i = close ? (size_t)(close - line) + 1 : n;
      }
      // The argument runs to the next blank, tab or the end (past a closing parenthesis too).
      size_t end = i;
      while (end < n && !is_blank(line[end])) ++end;
      // After a "(" group, i stays just behind the ")", so "(a b)c d" gives "(a b)c", "c" and "d".
      if (line[start] != '(') i = end;
      args.emplace_back(line + start, end - start);
    }
    while (i < n && is_blank(line[i])) ++i;
  }
  return args;
}

int utl_buildcmdline(const char *module, const char *const *args) {
  std::string dir = utl_progdir();
  std::string program = dir + (std::strcmp(module, "shell") == 0 ? "vuxshell" : module);
  g.cmdline.clear();
  g.cmdargs.assign(1, program);
  // Only this text is cut at UTL_CMDLINELEN; the vector keeps its arguments in full.
  append("\"" + program + "\"");
  for (const char *const *a = args; a && *a; ++a) {
    std::string arg = *a;
    append(" ");
    if (arg == "%pdir%") {
      append("\"" + dir + "\\\"");
      g.cmdargs.push_back(dir + "\\");
    } else if (arg[0] == '"') {
      append(arg);
      // Splitting removes the quotes and may yield several arguments from one.
      for (std::string &piece : utl_splitcmdline(arg.c_str())) g.cmdargs.push_back(piece);
    } else {
      append("\"" + arg + "\"");
      g.cmdargs.push_back(arg);
    }
  }
  return 0;
}

const char *utl_cmdline() { return g.cmdline.c_str(); }

const std::vector<std::string> &utl_cmdargs() { return g.cmdargs; }

void utl_settimerstart(UtlTimerStart start) { g.timerstart = start; }

int utl_runcmdline() {
  pid_t pid = 0;
  // An empty vector means nothing has been built yet.
  if (g.cmdargs.empty() || plt_spawn(g.cmdargs, &pid) != 0) return -1;
  g.lastchild = (int)pid;
  return g.timerstart ? g.timerstart(500, utl_timerexit) : 0;
}

int utl_lastchild() { return g.lastchild; }

void utl_timerexit() { utl_exit(0); }

void utl_setshellfile(const char *path) { utl_copypath(g.shellfile, path ? path : ""); }

int utl_startshell() {
  // The leading quote makes utl_buildcmdline take this as pre-quoted, so the new process receives
  // the directory followed by one backslash.
  std::string quoted = std::string("\"") + utl_progdir() + "\\\"";
  if (quoted.size() > 400) quoted.resize(400);
  // Without a shell file the third entry is null and ends the list there.
  const char *args[] = {"*runsh*", quoted.c_str(), g.shellfile[0] ? g.shellfile : nullptr, nullptr};
  return utl_buildcmdline("shell", args);
}

void utl_exit(int code) {
  std::fflush(nullptr);
  std::exit(code & 0xff);
}

int utl_sessionno() { return 0; }

void utl_startreset() { g = StartState(); }
