// dupel under faults: the patch mode never harms the destination, the run log never follows a
// planted link, the recover mode saves every whole element whatever the header's block count
// says, and writers running side by side on one library never lose or damage anything.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "../../common/tests/ctl_testddb.h"
#include "../../common/tests/ctl_testrun.h"
#include "ddb_check.h"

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

// Four writers on one library at the same time, many rounds: three dupel runs copying disjoint
// libraries and one defmake run. The library is always whole, and every writer that ends with
// 0 has all its elements in it.
TEST(ToolsDupelSafe, FourWritersOnOneLibrary) {
  TempDir dir;
  for (int w = 0; w < 3; ++w)
    ASSERT_TRUE(writeElems(dir.file("src" + std::to_string(w) + ".ddb"),
                           Library("w" + std::to_string(w) + "r", 12)));
  std::string def = "defmake\n";
  for (int i = 0; i < 40; ++i) def += "part lp" + std::to_string(i) + " : dil14 { pin (a, b); }\n";
  writeFile(dir.file("parts.def"), def + "end.\n");
  for (int round = 0; round < 6; ++round) {
    fs::remove(dir.file("lib.ddb"));
    std::vector<pid_t> pids;
    std::vector<std::string> outs;
    // Each writer in its own process with its own output file.
    for (int w = 0; w < 4; ++w) {
      pid_t pid = fork();
      if (pid == 0) {
        std::vector<std::string> args =
            w < 3 ? std::vector<std::string>{"../src" + std::to_string(w), "../lib", "-ms", "-al"}
                  : std::vector<std::string>{"../parts", "../lib"};
        fs::create_directory(dir.file("run" + std::to_string(w)));
        RunResult r =
            runProgram(dir.file("run" + std::to_string(w)), w < 3 ? "dupel" : "defmake", args);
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
    DdbHandle h = ddb_open(dir.file("lib.ddb").c_str(), 0);
    ASSERT_GE(h, 0);
    for (int w = 0; w < 4; ++w) {
      std::string out = readFile(dir.file("out" + std::to_string(w)));
      if (codes[w] != 0) {
        // A writer that gave up says why: the other programs held the file too long.
        EXPECT_NE(out.find("wird von einem anderen Programm benutzt"), std::string::npos) << out;
        continue;
      }
      for (int i = 0; i < (w < 3 ? 12 : 40); ++i) {
        std::string p =
            w < 3 ? "w" + std::to_string(w) + "r" + std::to_string(i) : "lp" + std::to_string(i);
        int cls = w < 3 ? 101 : 900;
        EXPECT_EQ(ddb_elemopen(h, cls, p.c_str()), 0) << "round " << round << " " << p;
        ddb_elemclose(h);
      }
    }
    ddb_close(h);
  }
}

}  // namespace
