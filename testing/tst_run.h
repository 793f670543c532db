// Programs of the build for tests: where they are, a check that fails the test when one is
// missing (a test that needs opk, ulrun, kanonc ... never skips), and a runner with a controlled
// environment that captures standard output and standard error and the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TstRun {
  std::string out;  // standard output and standard error, in order (tst_runsplit: output only)
  int code = -1;    // exit code 0..255, or -1 when the program did not exit normally
  std::string err;  // tst_runsplit: standard error; else empty
  int signal = 0;   // the signal that ended the program, else 0
};

// tst_programpath: the path of program name in the build's program folder (VUX_BIN_DIR, else
// build/bin).
std::string tst_programpath(const std::string &name);
// tst_needprogram: true when program name is built and executable; otherwise a test failure
// naming it, and false (the caller returns).
bool tst_needprogram(const std::string &name);
// tst_runprogram: runs program name with args in dir, as tst_needprogram requires it. The
// environment is the test's, with the message-language file pointed at a file that does not
// exist (the built-in texts are used), the application-data folders and the temporary folder
// inside dir, VUX_PROGDIR removed, and the entries of env ("NAME=value") on top.
TstRun tst_runprogram(const std::string &dir, const std::string &name,
                      const std::vector<std::string> &args,
                      const std::vector<std::string> &env = {});
// tst_runsplit: as tst_runprogram, with standard output in out and standard error in err
// (written to "<dir>/.stderr" while the program runs, removed afterwards).
TstRun tst_runsplit(const std::string &dir, const std::string &name,
                    const std::vector<std::string> &args, const std::vector<std::string> &env = {});
// tst_runforked: runs body in a child process of the test, in dir and the environment of
// tst_runprogram, with standard output and standard error captured; the child ends with 0 when
// body returns. The test's code runs there as it is, with the faults the test arms in the child
// (the file layer's fault hooks are there in every build, unlike their environment variables).
// tst_compileprograms: compiles every NAME.opk of folder src with opk into the program database
// db (run in dir, each program under its name). "" when all compiled, else the failing one's name
// and opk's output.
std::string tst_compileprograms(const std::string &dir, const std::string &src,
                                const std::string &db);
TstRun tst_runforked(const std::string &dir, const std::function<void()> &body,
                     const std::vector<std::string> &env = {});
