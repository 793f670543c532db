// Test support for the console tools: runs a built program (VUX_BIN_DIR) in a directory with a
// controlled environment and captures its standard output and exit code; temporary
// directories; small file helpers.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ctltest {

namespace fs = std::filesystem;

// A directory below the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vuxtool.XXXXXX").string();
    char *p = mkdtemp(tmpl.data());
    path_ = p != nullptr ? fs::path(p) : fs::path();
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const fs::path &path() const { return path_; }
  std::string file(const std::string &name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

struct RunResult {
  std::string out;  // standard output and standard error, in order
  int code;         // exit code 0..255, or -1 when the program did not exit normally
};

// The path of a program of the suite.
inline std::string programPath(const std::string &name) {
  const char *bin = std::getenv("VUX_BIN_DIR");
  return std::string(bin != nullptr ? bin : "build/bin") + "/" + name;
}

// runProgram: runs program name with args in directory dir. The environment is the test's,
// with the message-language file pointed at a file that does not exist (the built-in texts are
// used), the application-data folders and the temporary directory inside dir, and the entries
// of env ("NAME=value") on top.
inline RunResult runProgram(const std::string &dir, const std::string &name,
                            const std::vector<std::string> &args,
                            const std::vector<std::string> &env = {}) {
  int fds[2];
  if (pipe(fds) != 0) return {"", -1};
  std::string prog = programPath(name);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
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
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string &path, const std::string &data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// Lines of text that begin with prefix.
inline std::vector<std::string> linesWith(const std::string &text, const std::string &prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

}  // namespace ctltest
