// A run of the compiler whose n-th heap allocation fails: it ends with the fatal error
// "Zu wenig Speicherplatz" and exit code 255, never with a crash, and leaves the program database
// it would have written untouched. Each run is opk_main in a child process (it ends the process),
// in a fresh directory, its standard output into a file there.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "opk.h"
#include "opk_testutil.h"
#include "tst_alloc.h"

using namespace opktest;

namespace {

struct Outcome {
  int code = -1;       // exit code, -1 when the child did not exit
  int signal = 0;      // the signal that ended it
  bool fired = false;  // the armed allocation failed
  std::string out;     // its standard output
};

// In the child: whether the armed failure happened, written at its exit.
std::string g_firedfile;
void notefired() {
  if (FILE *f = std::fopen(g_firedfile.c_str(), "w")) {
    std::fputs(tst_allocfired() ? "1" : "0", f);
    std::fclose(f);
  }
}

// Compiles "prog.opk" into "opkprog.vdb" with the n-th allocation failing (0: none).
Outcome compile(const TempDir &dir, long n) {
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open((dir.path() + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || chdir(dir.path().c_str()) != 0) _exit(100);
    dup2(fd, 1);
    close(fd);
    const std::string db = dir.path() + "/opkprog.vdb";
    char a0[] = "opk", a1[] = "prog.opk", a2[] = "-ulp";
    std::vector<char> a3(db.begin(), db.end());
    a3.push_back(0);
    char *argv[] = {a0, a1, a2, a3.data(), nullptr};
    g_firedfile = dir.path() + "/fired.txt";
    std::atexit(notefired);
    tst_failalloc(n);
    opk_main(4, argv);
    std::exit(101);  // opk_main returned instead of ending the process
  }
  int status = 0;
  Outcome o;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return o;
  if (WIFEXITED(status)) o.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
  o.out = dir.read("out.txt");
  o.fired = dir.read("fired.txt") == "1";
  return o;
}

TEST(OpkNoMemory, EveryFailedAllocationIsReportedAndEndsTheRun) {
  const std::string source =
      "string names[];\n"
      "int count(int n) { int k, s = 0; for (k = 0; k < n; k++) s += k; return s; }\n"
      "main() { names[0] = \"a\"; printf(\"%d %s\\n\", count(3), names[0]); }\n";
  TempDir dir;
  dir.write("prog.opk", source);
  // Without a failure the program is compiled and stored.
  Outcome ok = compile(dir, 0);
  ASSERT_EQ(ok.code, 0) << ok.out;
  ASSERT_TRUE(dir.exists("opkprog.vdb"));
  // Every allocation early in the run, then in steps of about 2 % until the run completes.
  std::string stored = dir.read("opkprog.vdb");
  int startup = 0, failed = 0;
  bool completed = false;
  for (long n = 1; !completed && n < (1L << 24); n += std::max(1L, n / 50)) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    Outcome o = compile(dir, n);
    ASSERT_EQ(o.signal, 0) << o.out;
    if (o.code == 0) {
      // The run needed fewer allocations, or one that failed was done without.
      completed = !o.fired;
      EXPECT_NE(o.out.find("erfolgreich kompiliert"), std::string::npos) << o.out;
      stored = dir.read("opkprog.vdb");  // stored again
      continue;
    }
    EXPECT_TRUE(o.fired);
    if (o.code == 101) {
      // opk_main returned: the message set could not be loaded, which start-up reports.
      ++startup;
      EXPECT_NE(o.out.find("ERROR: Language load failed!\n"), std::string::npos) << o.out;
    } else {
      ++failed;
      EXPECT_EQ(o.code, 255) << o.out;
      EXPECT_NE(o.out.find("FEHLER  : Zu wenig Speicherplatz!\n"), std::string::npos) << o.out;
      EXPECT_NE(o.out.find("User Language Compiler-Lauf abgebrochen!\n"), std::string::npos)
          << o.out;
    }
    EXPECT_EQ(dir.read("opkprog.vdb"), stored);  // a failed run leaves the database as it was
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(startup, 0);
  EXPECT_GT(failed, 0);
}

}  // namespace
