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

#include "tst_files.h"
#include "tst_run.h"

namespace ctltest {

namespace fs = std::filesystem;

// A directory below the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() : path_(dir_.path()) {}
  const fs::path &path() const { return path_; }
  std::string file(const std::string &name) const { return dir_.file(name); }

 private:
  TstDir dir_{"vuxtool."};
  fs::path path_;
};

using RunResult = TstRun;

// The path of a program of the suite.
inline std::string programPath(const std::string &name) { return tst_programpath(name); }

// runProgram: runs program name with args in directory dir (see tst_runsplit): out holds what
// the tool printed on standard output (its texts), err the lines it told on standard error.
inline RunResult runProgram(const std::string &dir, const std::string &name,
                            const std::vector<std::string> &args,
                            const std::vector<std::string> &env = {}) {
  return tst_runsplit(dir, name, args, env);
}

inline std::string readFile(const std::string &path) { return tst_readfile(path); }

inline void writeFile(const std::string &path, const std::string &data) {
  tst_writefile(path, data);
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
