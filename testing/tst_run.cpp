// Programs of the build for tests (tst_run.h).
#include "tst_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tst_files.h"

std::string tst_programpath(const std::string &name) {
  const char *bin = std::getenv("VUX_BIN_DIR");
  return std::string(bin != nullptr && *bin ? bin : "build/bin") + "/" + name;
}

bool tst_needprogram(const std::string &name) {
  std::string path = tst_programpath(name);
  if (access(path.c_str(), X_OK) == 0) return true;
  ADD_FAILURE() << "program " << name << " of the build is missing: " << path;
  return false;
}

namespace {

// Runs the program; standard error goes with standard output into the pipe, or into the file
// errfile when one is named.
TstRun run(const std::string &dir, const std::string &name, const std::vector<std::string> &args,
           const std::vector<std::string> &env, const std::string &errfile) {
  if (!tst_needprogram(name)) return {};
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::string prog = tst_programpath(name);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    if (errfile.empty()) {
      dup2(fds[1], 2);
    } else {
      int e = open(errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (e < 0) _exit(127);
      dup2(e, 2);
    }
    close(fds[0]);
    close(fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("VUX_LANG", (dir + "/.no-language.vdb").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/.xdg-home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir + "/.xdg-dirs").c_str(), 1);
    setenv("VUXTMP", dir.c_str(), 1);
    unsetenv("VUX_PROGDIR");
    for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(prog.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  TstRun r;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

TstRun tst_runprogram(const std::string &dir, const std::string &name,
                      const std::vector<std::string> &args, const std::vector<std::string> &env) {
  return run(dir, name, args, env, "");
}

TstRun tst_runsplit(const std::string &dir, const std::string &name,
                    const std::vector<std::string> &args, const std::vector<std::string> &env) {
  std::string errfile = dir + "/.stderr";
  TstRun r = run(dir, name, args, env, errfile);
  r.err = tst_readfile(errfile);
  unlink(errfile.c_str());
  return r;
}
