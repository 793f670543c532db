// Programs of the build for tests (tst_run.h).
#include "tst_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// The child's side of a run: standard output (and standard error, unless errfile is named) into
// the pipe's write end out, dir the working directory, the controlled environment of
// tst_runprogram. False when it cannot be set up.
bool childsetup(int out, const std::string &dir, const std::vector<std::string> &env,
                const std::string &errfile) {
  dup2(out, 1);
  if (errfile.empty()) {
    dup2(out, 2);
  } else {
    int e = open(errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (e < 0) return false;
    dup2(e, 2);
  }
  close(out);
  if (chdir(dir.c_str()) != 0) return false;
  setenv("VUX_LANG", (dir + "/.no-language.vdb").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir + "/.xdg-home").c_str(), 1);
  setenv("XDG_DATA_DIRS", (dir + "/.xdg-dirs").c_str(), 1);
  setenv("VUXTMP", dir.c_str(), 1);
  unsetenv("VUX_PROGDIR");
  for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
  return true;
}

// Forks; the child sets itself up (childsetup) and runs body, which ends the process; the parent
// collects what it wrote and how it ended.
template <class Body>
TstRun forked(const std::string &dir, const std::vector<std::string> &env,
              const std::string &errfile, Body body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  // Buffered output of the test would otherwise be written a second time by the child.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (!childsetup(fds[1], dir, env, errfile)) _exit(127);
    body();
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
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return r;
}

// Runs the program; standard error goes with standard output into the pipe, or into the file
// errfile when one is named.
TstRun run(const std::string &dir, const std::string &name, const std::vector<std::string> &args,
           const std::vector<std::string> &env, const std::string &errfile) {
  if (!tst_needprogram(name)) return {};
  std::string prog = tst_programpath(name);
  return forked(dir, env, errfile, [&] {
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(prog.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
  });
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

TstRun tst_runforked(const std::string &dir, const std::function<void()> &body,
                     const std::vector<std::string> &env) {
  return forked(dir, env, "", [&] {
    body();
    std::fflush(nullptr);
    _exit(0);
  });
}

std::string tst_compileprograms(const std::string &dir, const std::string &src,
                                const std::string &db) {
  DIR *d = opendir(src.c_str());
  if (!d) return "no folder " + src;
  std::vector<std::string> names;
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && n.substr(n.size() - 4) == ".opk")
      names.push_back(n.substr(0, n.size() - 4));
  }
  closedir(d);
  for (const std::string &n : names) {
    TstRun c = tst_runprogram(dir, "opk", {src + "/" + n + ".opk", "-cp", n, "-ulp", db});
    if (c.code != 0) return n + ": " + c.out;
  }
  return "";
}
