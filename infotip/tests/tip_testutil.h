// Test support of the info tip: design files written with the DDB layer, the newest-element
// text as the tip shows it, a scratch directory and a run of the program vuxinfo.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"

namespace tiptest {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vuxtip.XXXXXX").string();
    char *p = mkdtemp(tmpl.data());
    path_ = p != nullptr ? fs::path(p) : fs::path();
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  std::string file(const std::string &name) const { return (path_ / name).string(); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// An element: class, name, and a comment text (written as its comment element) when not empty.
struct Elem {
  int cls;
  std::string name;
  std::string comment = "";
};

// writeElems: adds the elements to file (created when missing); false on any failure.
inline bool writeElems(const std::string &file, const std::vector<Elem> &elems) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return false;
  bool ok = true;
  for (const Elem &e : elems) {
    ok = ok && ddb_elemcreate(h, e.cls, e.name.c_str(), 1) == 0 && ddb_writeint(h, 0) == 0 &&
         ddb_elemclose(h) == 0;
    if (!e.comment.empty())
      ok = ok && ddb_elemcreate(h, e.cls + DDB_CLASS_COMMENT, e.name.c_str(), 1) == 0 &&
           ddb_writeint(h, 1) == 0 && ddb_writestr(h, e.comment.c_str(), 200) == 0 &&
           ddb_elemclose(h) == 0;
  }
  return ddb_close(h) == 0 && ok;
}

// The tip's text of element (cls, name) as stored in file: "shown [comment ](date)".
inline std::string newest(const std::string &file, int cls, const std::string &name,
                          const std::string &shown, const std::string &comment = "") {
  int s = 0, mi = 0, h = 0, d = 0, mo = 0, y = 0;
  DdbHandle f = ddb_open(file.c_str(), 0);
  if (f >= 0 && ddb_elemopen(f, cls, name.c_str()) == 0) {
    if (ddb_elemhasdate(f) == 1) ddb_elemdate(f, &s, &mi, &h, &d, &mo, &y);
    ddb_elemclose(f);
  }
  ddb_close(f);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%s%s%s (%02d.%02d.%04d %02d:%02d:%02d)", shown.c_str(),
                comment.empty() ? "" : " ", comment.c_str(), d, mo, y, h, mi, s);
  return buf;
}

inline std::string newest(const std::string &file, int cls, const std::string &name) {
  return newest(file, cls, name, name);
}

inline std::string programPath(const std::string &name) {
  const char *bin = std::getenv("VUX_BIN_DIR");
  return std::string(bin != nullptr ? bin : "build/bin") + "/" + name;
}

struct RunResult {
  std::string out;
  int code;
};

// Runs vuxinfo with args; standard output and error in order, the exit code.
inline RunResult runVuxinfo(const std::string &dir, const std::vector<std::string> &args) {
  int fds[2];
  if (pipe(fds) != 0) return {"", -1};
  std::string prog = programPath("vuxinfo");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("VUX_LANG", (dir + "/.no-language.vdb").c_str(), 1);
    std::vector<char *> argv{const_cast<char *>(prog.c_str())};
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

// Waits until the wall clock has passed into a new second, so that the next element written
// carries a later date than the ones before.
inline void nextSecond() {
  time_t t0 = time(nullptr);
  while (time(nullptr) == t0) usleep(20000);
}

inline void writeFile(const std::string &path, const std::string &data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

}  // namespace tiptest
