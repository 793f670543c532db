// Test helper of the launch programs: a temporary program directory holding copies of the module
// stub (vux_modstub, build/tests) and of programs of the build, and the argument vectors the
// stubs record when they are started.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tst_files.h"

namespace launchtest {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Directory of the running test program (build/tests).
inline std::string testbindir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return exe.parent_path().string() + "/";
}

// A program of the build in build/bin (VUX_BIN_DIR); the test fails when it is missing.
inline std::string buildprogram(const std::string &name) {
  const char *bin = std::getenv("VUX_BIN_DIR");
  std::string path = std::string(bin ? bin : "") + "/" + name;
  EXPECT_TRUE(fs::exists(path)) << "program of the build missing: " << path;
  return path;
}

// The module stub of the build; the test fails when it is missing.
inline std::string stubprogram() {
  std::string path = testbindir() + "vux_modstub";
  EXPECT_TRUE(fs::exists(path)) << "module stub missing: " << path;
  return path;
}

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir() : path_(dir_.path()) {}
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  // The directory with a trailing "/".
  std::string dir() const { return path_ + "/"; }
  // Copies program from into the directory as name (executable).
  void install(const std::string &from, const std::string &name) const {
    std::error_code ec;
    fs::copy_file(from, dir() + name, fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << from << ": " << ec.message();
    fs::permissions(dir() + name, fs::perms::owner_all, ec);
  }
  // Copies the module stub in under each of the names.
  void stubs(const std::vector<std::string> &names) const {
    std::string stub = stubprogram();
    for (const std::string &n : names) install(stub, n);
  }
  void touch(const std::string &name, const std::string &content = "") const {
    std::ofstream(dir() + name, std::ios::binary) << content;
  }

 private:
  TstDir dir_{"launch"};
  std::string path_;
};

// Reads a file of zero-terminated arguments.
inline Args readargs(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Args out;
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\0') out.push_back(all.substr(start, i - start)), start = i + 1;
  return out;
}

// The argument vector recorded by the stub installed as program (waits up to 10 s for it);
// empty when it did not start.
inline Args waitargs(const std::string &program, int ms = 10000) {
  std::string file = program + ".args";
  for (int waited = 0; waited < ms; waited += 20) {
    if (fs::exists(file)) return readargs(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

// Result of a program run as a process.
struct RunResult {
  int code = -1;    // exit code, -1 when it did not end normally
  std::string out;  // standard output
};

// Runs argv as a process with the environment changes env ("NAME=value"), in directory cwd when
// not empty, and collects its standard output and exit code.
inline RunResult runprogram(const Args &argv, const Args &env = {}, const std::string &cwd = "") {
  RunResult r;
  int pipefd[2];
  if (pipe(pipefd) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char *> v;
    for (const std::string &a : argv) v.push_back(const_cast<char *>(a.c_str()));
    v.push_back(nullptr);
    execv(v[0], v.data());
    _exit(127);
  }
  close(pipefd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
  return r;
}

}  // namespace launchtest
