// fremdin_bench: times the board conversions on generated input of a large board:
// fremdin's reader (plain and fast joins) and writers on a board of 5,000 four-pin parts
// (20,000 pins) and 5,000 connection lines, and linkport's reader and writer on a connection
// list of the same parts with 5,000 statements. Prints one line per step with its time in ms.
//
// Usage: fremdin_bench [directory]   (scratch files go there, default the temporary directory)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ddb.h"
#include "fdi_int.h"
#include "linkport.h"

namespace {

// list() takes four pins for each of its kLines statements from a table of kParts * 4, so kLines
// must not exceed kParts. With both at 5000 the last index used is 19999, the last one in the
// table.
constexpr int kParts = 5000, kLines = 5000;

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void writetext(const std::string &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Builds the Redac text in memory: one pad code, one four-pin macro L1, then the parts on a grid
// 100 wide. Part 4321 lands at x 2100, y 4300, and the pitch of 100 keeps the 40 by 40 bodies
// apart.
std::string board(std::mt19937 &rng) {
  std::string s =
      ".PCB\n.ASS\nPAD 1 - 60 1 35\n.LIB\nL1 40 40 4\n0 0 1\n40 0 1\n40 40 1\n0 40 1\n.COM\n";
  for (int i = 0; i < kParts; i++)
    s += "P" + std::to_string(i) + " 0 0 0 L1 0 " + std::to_string(i % 4) + " " +
         std::to_string((i % 100) * 100) + " " + std::to_string((i / 100) * 100) + "\n";
  s += ".CON\n";
  for (int l = 0; l < kLines; l++) {
    // Two to four pins a line, at most 32 bytes ("P4999 4 " four times), well within the reader's
    // 80. Pins are drawn with repetition, so lines share pins and their groups have to be merged,
    // which is the work the two join modes differ in.
    int n = 2 + static_cast<int>(rng() % 3);
    for (int k = 0; k < n; k++)
      s += "P" + std::to_string(rng() % kParts) + " " + std::to_string(1 + rng() % 4) + " ";
    s += "\n";
  }
  return s + ".EOD\n";
}

// Every pin once, in random statements of four pins.
std::string list(std::mt19937 &rng) {
  std::vector<int> pins(kParts * 4);
  for (int i = 0; i < kParts * 4; i++) pins[static_cast<size_t>(i)] = i;
  std::shuffle(pins.begin(), pins.end(), rng);
  std::string s = "LAYOUT board;\nPARTS\nP(0-" + std::to_string(kParts - 1) + ") : m4;\nCONNECT\n";
  for (int l = 0; l < kLines; l++) {
    s += "/n" + std::to_string(l) + "/ ";
    for (int k = 0; k < 4; k++) {
      // One number holds part and pin: 4711 gives P1177.4, as 4711 / 4 is 1177 and the remainder 3
      // counts from pin 1.
      int pin = pins[static_cast<size_t>(l * 4 + k)];
      s += (k > 0 ? " = P" : "P") + std::to_string(pin / 4) + "." + std::to_string(1 + pin % 4);
    }
    s += ";\n";
  }
  return s + "END.\n";
}

// Writes the macro m4 that list() assigns to every part; its pin names "1" to "4" must match the
// pin numbers written there. The padstack "ps" is only referenced, no element is created for it.
void library(const std::string &path) {
  DdbHandle h = ddb_open(path.c_str(), 1);
  ddb_elemcreate(h, DDB_CLASS_LAYOUTPART, "m4", 1);
  for (int i = 0; i < 6; i++) ddb_writedbl(h, 0);
  for (const char *p : {"1", "2", "3", "4"}) {
    ddb_writeint(h, 3);
    ddb_writestr(h, p, 40);
    for (int i = 0; i < 3; i++) ddb_writedbl(h, 0);
    ddb_writeref(h, DDB_CLASS_LAYOUTPADSTACK, "ps");
  }
  ddb_writeint(h, 0);
  ddb_elemclose(h);
  ddb_close(h);
}

}  // namespace

int main(int argc, char **argv) {
  std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  // The process id keeps the scratch files of runs side by side apart.
  std::string base = dir + "/fdibench." + std::to_string(getpid());
  std::string cdi = base + ".cdi", ddb = base + ".ddb", con = base + ".con", lib = base + "lib.ddb";
  // Timings go to stderr for this reason.
  std::freopen("/dev/null", "w", stdout);  // the converters' messages
  // The fixed seed repeats the same input on each run. Both generators draw from this one
  // sequence, so swapping their calls changes both files.
  std::mt19937 rng(46);
  writetext(cdi, board(rng));
  writetext(con, list(rng));
  library(lib);
  ctl_reset();
  ctl_loadmsgs("fremdinmsg", fdi_msgs, FDI_MSGCOUNT);
  // The plain pass comes first and meets no design file yet; the fast pass leaves the model that
  // the write step below stores.
  for (bool fast : {false, true}) {
    fdi_model.fast = fast;
    auto t0 = std::chrono::steady_clock::now();
    int r = fdi_read(ddb.c_str(), "", cdi.c_str());
    std::fprintf(stderr, "fremdin read, %s joins: %.1f ms (%s, %zu nets)\n",
                 fast ? "fast" : "plain", since(t0), r == 0 ? "ok" : "failed",
                 fdi_model.nets.size());
  }
  auto t0 = std::chrono::steady_clock::now();
  int r = ctl_writedesign(ddb.c_str(), [](DdbHandle h) {
    // Bitwise or calls all four writers even when one fails, and 0 and -1 combine to 0 only if all
    // succeeded.
    return fdi_writepads(h) | fdi_writeparts(h) | fdi_writelayout(h, "board") |
           fdi_writenetlist(h, "board");
  });
  std::fprintf(stderr, "fremdin write: %.1f ms (%s)\n", since(t0), r == 0 ? "ok" : "failed");
  size_t nets = 0;
  t0 = std::chrono::steady_clock::now();
  r = lkp_readnets(ddb.c_str(), lib.c_str(), con.c_str(), &nets);
  std::fprintf(stderr, "linkport read: %.1f ms (%s, %zu nets)\n", since(t0),
               r == 0 ? "ok" : "failed", nets);
  t0 = std::chrono::steady_clock::now();
  r = lkp_writenets(ddb.c_str());
  std::fprintf(stderr, "linkport write: %.1f ms (%s)\n", since(t0), r == 0 ? "ok" : "failed");
  for (const std::string &f : {cdi, ddb, con, lib}) std::remove(f.c_str());
  // A failed step shows only in its printed line, not in the exit code.
  return 0;
}
