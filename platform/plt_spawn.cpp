// Process start without a shell (posix_spawn) and the state of a started process.
#include "plt_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

extern char **environ;

int plt_spawn(const std::vector<std::string> &argv, pid_t *pid, unsigned options) {
  if (argv.empty() || argv[0].empty()) {
    errno = EINVAL;
    return -1;
  }
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  // Only standard input, output and error reach the new program.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (options & PLT_SPAWN_QUIETERR) {
    int rc = posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (rc != 0) {
      posix_spawn_file_actions_destroy(&actions);
      errno = rc;
      return -1;
    }
  }
  // The new program starts with no blocked signals and every signal at its default action,
  // whatever the caller (a window program) has set up for itself.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  bool search = argv[0].find('/') == std::string::npos;
  int rc = search ? posix_spawnp(&child, args[0], &actions, &attr, args.data(), environ)
                  : posix_spawn(&child, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  if (pid) *pid = child;
  return 0;
}

int plt_childstatus(pid_t pid, bool wait, int *code) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, wait ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  if (r == 0) return 0;
  int c = WIFEXITED(status)     ? WEXITSTATUS(status)
          : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                : 255;
  if (code) *code = c;
  return 1;
}

namespace {
std::vector<pid_t> g_detached;  // started by plt_spawndetached, not yet collected
}

int plt_reapdetached() {
  std::vector<pid_t> running;
  for (pid_t pid : g_detached)
    if (plt_childstatus(pid, false, nullptr) == 0) running.push_back(pid);
  g_detached.swap(running);
  return static_cast<int>(g_detached.size());
}

int plt_spawndetached(const std::vector<std::string> &argv) {
  plt_reapdetached();
  pid_t pid;
  if (plt_spawn(argv, &pid) != 0) return -1;
  g_detached.push_back(pid);
  return 0;
}
