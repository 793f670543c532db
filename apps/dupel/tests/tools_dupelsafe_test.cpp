// dupel under faults: the patch mode never harms the destination, the run log never follows a
// planted link, the recover mode saves every whole element whatever the header's block count
// says, a copy killed or failing at any write leaves the library whole with its old or its new
// content, and writers running side by side on one library (dupel, defmake, a User Language
// program writing through SQL) never lose or damage anything.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ctl_testddb.h"
#include "ddb.h"
#include "ddb_check.h"
#include "ddb_hooks.h"
#include "dupel.h"
#include "sql.h"
#include "tst_ctlrun.h"

namespace {

using namespace ctltest;

const std::string kNoErrors = "\nEs wurden keine Fehler festgestellt.\n";

// A library of n parts, each with its padstack and pad (3 n elements).
std::vector<Elem> Library(const std::string &prefix, int n) {
  std::vector<Elem> out;
  for (int i = 0; i < n; ++i) {
    std::string p = prefix + std::to_string(i);
    out.push_back({101, p, {{102, "s" + p}}, {i, 2 * i}, std::string(150, 'p')});
    out.push_back({102, "s" + p, {{103, "d" + p}}, {i}});
    out.push_back({103, "d" + p, {}, {i, 7}, "pad"});
  }
  return out;
}

int Count(const std::string &file) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return -1;
  int n = 0;
  for (int cls : {101, 102, 103}) {
    for (int rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
      ++n;
      ddb_elemclose(h);
    }
  }
  ddb_close(h);
  return n;
}

// Every bad source leaves the destination as it was, byte for byte, and no file beside it.
TEST(ToolsDupelSafe, PatchLeavesTheDestinationOnEveryBadSource) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("dst.ddb"), Library("q", 3)));
  ASSERT_TRUE(writeElems(dir.file("good.ddb"), Library("p", 10)));
  const std::string dst = readFile(dir.file("dst.ddb")), good = readFile(dir.file("good.ddb"));
  std::mt19937 rng(7);
  std::string random(4096, '\0');
  for (char &c : random) c = static_cast<char>(rng());
  std::string rootout = good, countbig = good;
  rootout.replace(24, 4, std::string("\xff\xff\x0f\x00", 4));   // directory root past the end
  countbig.replace(16, 4, std::string("\x00\x10\x00\x00", 4));  // 4096 blocks claimed
  struct Case {
    const char *what, *file;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"100 bytes", "short", std::string(100, 'x'), "Dateizugriff fehlgeschlagen: '"},
      {"4 KB of random bytes", "random", random, "Datei ('"},
      {"directory root outside the file", "rootout", rootout,
       "Die Dateistruktur ist beschaedigt: '"},
      {"block count beyond the file", "countbig", countbig, "Die Dateistruktur ist beschaedigt: '"},
  };
  for (const Case &c : cases) {
    writeFile(dir.file(std::string(c.file) + ".ddb"), c.bytes);
    RunResult r = runProgram(dir.path().string(), "dupel", {c.file, "dst", "-ms", "-patch"});
    EXPECT_EQ(r.code, 255) << c.what;
    EXPECT_NE(r.out.find("FEHLER : " + c.error), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(readFile(dir.file("dst.ddb")), dst) << c.what;
  }
  fs::create_directory(dir.file("folder.ddb"));
  RunResult r = runProgram(dir.path().string(), "dupel", {"folder", "dst", "-ms", "-patch"});
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(readFile(dir.file("dst.ddb")), dst);
  int files = 0;
  for (const auto &e : fs::directory_iterator(dir.path()))
    files += e.path().filename().string().rfind("dst.ddb", 0) == 0;
  EXPECT_EQ(files, 1);
  // A good source replaces it.
  r = runProgram(dir.path().string(), "dupel", {"good", "dst", "-ms", "-patch"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(readFile(dir.file("dst.ddb")), good);
}

TEST(ToolsDupelSafe, RunLogIsAppendedAndNeverFollowsALink) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("src.ddb"), Library("p", 2)));
  writeFile(dir.file("victim"), "keep me\n");
  ASSERT_EQ(symlink("victim", dir.file("vux.log").c_str()), 0);
  RunResult r = runProgram(dir.path().string(), "dupel", {"src", "dst", "-ms", "-lp"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("FEHLER : Datei \"vux.log\" kann nicht geoeffnet werden!\n"),
            std::string::npos);
  EXPECT_EQ(readFile(dir.file("victim")), "keep me\n");
  EXPECT_EQ(Count(dir.file("dst.ddb")), 6);
  fs::remove(dir.file("vux.log"));
  for (int run = 0; run < 2; ++run)
    runProgram(dir.path().string(), "dupel", {"src", "dst", "-ms", "-lp"});
  std::string log = readFile(dir.file("vux.log"));
  EXPECT_EQ(log.find(kNoErrors), log.rfind(kNoErrors) - log.size() / 2) << log;
  EXPECT_EQ(fs::status(dir.file("vux.log")).permissions() & fs::perms::others_write,
            fs::perms::none);
}

// A library of 90 elements whose header holds a wrong block count (a writer killed while the
// file grew, by an earlier version): every element is saved, in both directions.
TEST(ToolsDupelSafe, RecoverSavesEveryElementWhateverTheBlockCount) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("lib.ddb"), Library("p", 30)));
  const std::string lib = readFile(dir.file("lib.ddb"));
  int count = static_cast<int>(lib.size() / 512);
  for (int wrong : {count - 7, 1, count + 9, count * 50}) {
    std::string b = lib;
    for (int i = 0; i < 4; ++i)
      b[16 + i] = static_cast<char>(static_cast<unsigned>(wrong) >> (8 * i));
    b[152] = 1;
    writeFile(dir.file("crashed.ddb"), b);
    fs::remove(dir.file("rec.ddb"));
    RunResult r = runProgram(dir.path().string(), "dupel", {"crashed", "rec", "-ms", "-recover"});
    EXPECT_EQ(r.code, 0) << wrong << "\n" << r.out;
    EXPECT_NE(r.out.find("\t90 Elemente gerettet.\n\t0 Elemente verloren.\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(Count(dir.file("rec.ddb")), 90) << wrong;
  }
}

// What a library holds: class and name of every element of the classes of Library, with its
// size; {} when it does not open or read.
using Content = std::map<std::pair<int, std::string>, long>;
Content Contents(const std::string &file) {
  Content out;
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return {};
  for (int cls : {101, 102, 103}) {
    int rc = ddb_elemfirst(h, cls);
    for (; rc == 0; rc = ddb_elemnext(h)) {
      out[{cls, ddb_elemname(h)}] = ddb_elemsize(h);
      ddb_elemclose(h);
    }
    if (ddb_error.code != DDB_ERR_NOTFOUND) out.clear();
  }
  ddb_close(h);
  return out;
}

// A copy "dupel ../src lib -ms -al" run in a child process of the test, in folder run, with the
// file layer's faults armed there: arm (killat, writefail: 0 off) and a file-size limit (0 none).
// The child's output is in out (the file run/out too); killed when the kill point ended it.
struct CopyRun {
  int code = -1;
  bool killed = false;
  std::string out;
};
CopyRun ForkedCopy(const std::string &run, long killat, long writefail, long sizelimit,
                   void (*atend)() = nullptr) {
  const std::string prog = programPath("dupel");
  TstRun r = tst_runforked(run, [&] {
    ddb_setfaults(0, writefail);
    ddb_setkill(killat);
    if (sizelimit > 0) {
      struct rlimit rl = {static_cast<rlim_t>(sizelimit), static_cast<rlim_t>(sizelimit)};
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    if (atend) std::atexit(atend);
    const char *argv[] = {prog.c_str(), "../src", "lib", "-ms", "-al", nullptr};
    dpl_main(5, const_cast<char **>(argv));
  });
  writeFile(run + "/out", r.out);
  return {r.code, r.signal == SIGKILL, r.out};
}

// Writes the file layer's count of writes and syncs (the kill points) and of writes (the points
// a write can fail at) into "counts" of the working folder, at the end of a child's copy.
void WriteCounts() {
  long killpoints = 0, writes = 0;
  ddb_faultcounts(&killpoints, &writes);
  std::string counts = std::to_string(killpoints) + " " + std::to_string(writes);
  writeFile("counts", counts);
}

// A dupel copy into a library of 90 elements, killed at every write (and sync) of the file
// layer, failing at every write, or under a file-size limit. Opening the library afterwards rolls
// back what the crash cut off; then it passes the integrity check and holds the old content or
// the new one (a failing write: the old elements and a whole copy of some of the new ones), and
// a run that ended with 0 copied everything. The copies run in children of the test that arm the
// file layer's fault hooks themselves, so every kill point is reached in every build, whatever
// the speed of the copy: a copy unhindered first counts the points.
TEST(ToolsDupelSafe, CopyKilledOrFailingAtAnyWriteLeavesTheLibraryWhole) {
  TempDir dir;
  ASSERT_TRUE(writeElems(dir.file("src.ddb"), Library("p", 10)));
  ASSERT_TRUE(writeElems(dir.file("lib.ddb"), Library("q", 30)));
  const std::string lib = readFile(dir.file("lib.ddb"));
  const Content before = Contents(dir.file("lib.ddb")), src = Contents(dir.file("src.ddb"));
  Content after = before;
  after.insert(src.begin(), src.end());
  ASSERT_EQ(after.size(), 120u);
  // The copy unhindered: its kill points (writes and syncs) and its writes.
  const std::string count = dir.file("count");
  fs::create_directories(count);
  writeFile(count + "/lib.ddb", lib);
  CopyRun plain = ForkedCopy(count, LONG_MAX, LONG_MAX, 0, WriteCounts);
  ASSERT_EQ(plain.code, 0) << plain.out;
  ASSERT_EQ(Contents(count + "/lib.ddb"), after);
  long killpoints = 0, writepoints = 0;
  ASSERT_EQ(std::sscanf(readFile(count + "/counts").c_str(), "%ld %ld", &killpoints, &writepoints),
            2);
  ASSERT_GT(killpoints, 0);
  ASSERT_GT(writepoints, 0);
  const int kParallel = 6;
  // how: 'k' kill at write n, 'w' fail write n, 'l' limit the file size to n bytes.
  struct Round {
    char how;
    long n;
  };
  std::vector<Round> rounds;
  // Every kill point and every write, and one past the last (the copy runs through).
  for (long n = 1; n <= killpoints + 1; ++n) rounds.push_back({'k', n});
  for (long n = 1; n <= writepoints + 1; ++n) rounds.push_back({'w', n});
  for (long extra = 0; extra <= 40; extra += 8)
    rounds.push_back({'l', static_cast<long>(lib.size()) + extra * 512});
  // VUX_CRASH_ROUNDS (the long run, scripts/crash-long.sh) adds a twentieth of its rounds, kills
  // at points drawn at random.
  std::mt19937 rng(99);
  const char *env = std::getenv("VUX_CRASH_ROUNDS");
  for (long i = 0, more = env ? std::atol(env) / 20 : 0; i < more; ++i)
    rounds.push_back({'k', 1 + static_cast<long>(rng() % static_cast<unsigned long>(killpoints))});
  // Rounds by how they ended: killed, refused with an error, copied whole.
  std::map<char, int> killed, refused, copied;
  for (size_t first = 0; first < rounds.size() && !::testing::Test::HasFailure();
       first += kParallel) {
    std::vector<pid_t> pids;
    size_t end = std::min(rounds.size(), first + kParallel);
    for (size_t i = first; i < end; ++i) {
      // A fresh folder each round: the run log appended to by the rounds before would reach a
      // file-size limit of its own (the long run makes a thousand rounds and more).
      std::string run = dir.file("run" + std::to_string(i - first));
      fs::remove_all(run);
      fs::create_directories(run);
      writeFile(run + "/lib.ddb", lib);
      pid_t pid = fork();
      if (pid == 0) {
        const Round &r = rounds[i];
        CopyRun c =
            ForkedCopy(run, r.how == 'k' ? r.n : 0, r.how == 'w' ? r.n : 0, r.how == 'l' ? r.n : 0);
        _exit(c.killed ? 100 : c.code < 0 ? 101 : c.code);
      }
      pids.push_back(pid);
    }
    for (size_t i = first; i < end; ++i) {
      int status = 0;
      waitpid(pids[i - first], &status, 0);
      const Round &round = rounds[i];
      std::string run = dir.file("run" + std::to_string(i - first));
      std::string what = std::string(1, round.how) + " " + std::to_string(round.n);
      ASSERT_TRUE(WIFEXITED(status)) << what;
      int code = WEXITSTATUS(status);
      Content got = Contents(run + "/lib.ddb");  // opening rolls back a crashed change
      EXPECT_FALSE(fs::exists(run + "/lib.ddb-journal")) << what;
      char report[2048];
      EXPECT_EQ(ddb_check((run + "/lib.ddb").c_str(), 0, report, sizeof report), 0) << what << "\n"
                                                                                    << report;
      if (code == 0) {
        EXPECT_EQ(got, after) << what << "\n" << readFile(run + "/out");
        copied[round.how]++;
      } else if (code == 100) {
        EXPECT_TRUE(got == before || got == after) << what;
        killed[round.how]++;
      } else {
        // Refused with an error: the old elements all there, the new ones whole or absent.
        for (const auto &[key, size] : got) {
          auto it = after.find(key);
          EXPECT_TRUE(it != after.end() && it->second == size) << what << " " << key.second;
        }
        for (const auto &[key, size] : before) EXPECT_EQ(got.count(key), 1u) << what;
        EXPECT_NE(readFile(run + "/out").find("FEHLER"), std::string::npos) << what;
        refused[round.how]++;
      }
      // Within the copy's points the fault always fires; one past them it never does.
      bool inside = round.how == 'k' ? round.n <= killpoints : round.n <= writepoints;
      if (round.how == 'k') {
        EXPECT_EQ(code == 100, inside) << what << " (code " << code << ")";
      } else if (round.how == 'w') {
        EXPECT_EQ(code != 0, inside) << what << " (code " << code << ")";
      }
    }
  }
  // Every kill point killed the copy, every failing write stopped it, the last round of each
  // ran through, and a file-size limit both stopped a copy and let one through.
  EXPECT_GE(killed['k'], killpoints);
  EXPECT_EQ(copied['k'], 1);
  EXPECT_EQ(refused['w'], writepoints);
  EXPECT_EQ(copied['w'], 1);
  EXPECT_GT(refused['l'], 0);
  EXPECT_GT(copied['l'], 0);
  ::testing::Test::RecordProperty("rounds", static_cast<int>(rounds.size()));
  ::testing::Test::RecordProperty("killpoints", static_cast<int>(killpoints));
  ::testing::Test::RecordProperty("writepoints", static_cast<int>(writepoints));
}

// The User Language writer: prepares the SQL database of the library, creates its table and
// inserts 25 rows one statement at a time; "fertig" at the end, the SQL error on a failure.
const char kSqlWriter[] =
    R"(int onrow(string text, int ival, double rval, int notnull, int dtype, string tname, string cname, int number)
{
  return 0;
}

void main()
{
  int i, code;
  string cmd, text;
  if (sqlinit("../lib.ddb", 1) < 0) {
    sqlerr(code, text);
    printf("FEHLER %d %s\n", code, text);
    exit(1);
  }
  if (sqlcmd("../lib.ddb", "create table ulw (n integer, s string);", onrow) != 0) {
    sqlerr(code, text);
    printf("FEHLER %d %s\n", code, text);
    exit(1);
  }
  for (i = 0; i < 25; i++) {
    sprintf(cmd, "insert into ulw values (%d, 'zeile %d');", i, i);
    if (sqlcmd("../lib.ddb", cmd, onrow) != 0) {
      sqlerr(code, text);
      printf("FEHLER %d %s\n", code, text);
      exit(1);
    }
  }
  printf("fertig\n");
}
)";

int CountRows(const std::string &file) {
  static int rows;
  rows = 0;
  auto fn = [](const char *, int, double, int, int, const char *, const char *, int) {
    ++rows;
    return 0;
  };
  if (sqe_exec(file.c_str(), "select n from ulw;", fn) < 0) return -1;
  return rows;
}

// Four writers on one library at the same time, many rounds: two dupel runs copying disjoint
// libraries, a defmake run and a User Language program writing rows through SQL. The library
// is always whole, every writer that ends with 0 has all its elements or rows in it, and one
// that gave up says that another program held the file.
TEST(ToolsDupelSafe, FourWritersOnOneLibrary) {
  TempDir dir;
  if (!tst_needprogram("opk") || !tst_needprogram("ulrun")) return;
  for (int w = 0; w < 2; ++w)
    ASSERT_TRUE(writeElems(dir.file("src" + std::to_string(w) + ".ddb"),
                           Library("w" + std::to_string(w) + "r", 12)));
  std::string def = "defmake\n";
  for (int i = 0; i < 40; ++i) def += "part lp" + std::to_string(i) + " : dil14 { pin (a, b); }\n";
  writeFile(dir.file("parts.def"), def + "end.\n");
  writeFile(dir.file("ulw.opk"), kSqlWriter);
  RunResult cc =
      runProgram(dir.path().string(), "opk", {"ulw.opk", "-cp", "ulw", "-ulp", "prog.vdb"});
  ASSERT_EQ(cc.code, 0) << cc.out;
  for (int round = 0; round < 6; ++round) {
    fs::remove(dir.file("lib.ddb"));
    std::vector<pid_t> pids;
    // Each writer in its own process with its own output file.
    for (int w = 0; w < 4; ++w) {
      pid_t pid = fork();
      if (pid == 0) {
        std::string run = dir.file("run" + std::to_string(w));
        fs::create_directory(run);
        RunResult r =
            w < 2 ? runProgram(run, "dupel", {"../src" + std::to_string(w), "../lib", "-ms", "-al"})
            : w == 2 ? runProgram(run, "defmake", {"../parts", "../lib"})
                     : runProgram(run, "ulrun", {"../prog.vdb", "ulw"});
        writeFile(dir.file("out" + std::to_string(w)), r.out);
        _exit(r.code);
      }
      pids.push_back(pid);
    }
    std::vector<int> codes;
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    char report[2048];
    ASSERT_EQ(ddb_check(dir.file("lib.ddb").c_str(), 0, report, sizeof report), 0) << report;
    EXPECT_FALSE(fs::exists(dir.file("lib.ddb-journal")));
    std::string ul = readFile(dir.file("out3"));
    bool ulok = codes[3] == 0 && ul.find("fertig\n") != std::string::npos;
    if (ulok)
      EXPECT_EQ(CountRows(dir.file("lib.ddb")), 25) << "round " << round;
    else  // the engine's code for a file another program held ("other file layer failure")
      EXPECT_NE(ul.find("FEHLER 35 ../lib.ddb"), std::string::npos) << ul;
    DdbHandle h = ddb_open(dir.file("lib.ddb").c_str(), 0);
    ASSERT_GE(h, 0);
    for (int w = 0; w < 3; ++w) {
      std::string out = readFile(dir.file("out" + std::to_string(w)));
      if (codes[w] != 0) {
        // A writer that gave up says why: the other programs held the file too long.
        EXPECT_NE(out.find("wird von einem anderen Programm benutzt"), std::string::npos) << out;
        continue;
      }
      for (int i = 0; i < (w < 2 ? 12 : 40); ++i) {
        std::string p =
            w < 2 ? "w" + std::to_string(w) + "r" + std::to_string(i) : "lp" + std::to_string(i);
        int cls = w < 2 ? 101 : 900;
        EXPECT_EQ(ddb_elemopen(h, cls, p.c_str()), 0) << "round " << round << " " << p;
        ddb_elemclose(h);
      }
    }
    ddb_close(h);
  }
}

}  // namespace
