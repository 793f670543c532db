// Fuzz target of the backannotation: a generated design, packaged and edited as a layout editor
// would (renames, pin swaps, the request), whose assignment list (first input byte mod 3 = 0),
// layout netlist (1) or a part list (2) holds the input's tokens (ncv_fuzztokens.h), goes
// through a whole run. Any input ends in a result, never a crash, a hang or a sanitizer report;
// a run that fails leaves the design file byte for byte as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_tmp.h"
#include "ncv_fuzztokens.h"
#include "pkg_format.h"
#include "pkg_gen.h"
#include "pkg_host.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "sed_backanno.h"
#include "sql.h"

namespace {

std::string readfile(const std::string &f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writefile(const std::string &f, const std::string &s) {
  std::ofstream(f, std::ios::binary | std::ios::trunc) << s;
}

char g_dir[64];  // the fixture's folder, removed at exit

struct Fixture {
  std::string dir, design, packaged, symbol;
};

// The packaged and edited design, made once per process in a folder of its own (the run writes
// "vux.log" into the current folder).
const Fixture &fixture() {
  static Fixture f = [] {
    Fixture x;
    x.dir = vux_fuzztmp("pkgbafuzz." + std::to_string(getpid()));
    mkdir(x.dir.c_str(), 0700);
    if (chdir(x.dir.c_str()) != 0) std::abort();
    x.design = x.dir + "/d.ddb";
    std::string lib = x.dir + "/lib.ddb";
    if (pkggen::generate(x.design, lib, 7, 12) != 0 ||
        pkg_run(x.design.c_str(), lib.c_str(), "", "board", "", "", 0) != 0 ||
        pkggen::layoutedits(x.design, "board") != 0)
      std::abort();
    DdbHandle h = ddb_open(x.design.c_str(), 0);
    std::vector<std::string> lists;
    if (h < 0 || pkg_classnames(h, DDB_CLASS_DGRPARTLIST, &lists) != 0 || lists.empty())
      std::abort();
    ddb_close(h);
    x.symbol = lists.front();
    x.packaged = readfile(x.design);
    std::snprintf(g_dir, sizeof g_dir, "%s", x.dir.c_str());
    std::atexit([] { std::filesystem::remove_all(g_dir); });
    return x;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  ddb_setsync(0);
  pkg_hostreset();
  const Fixture &f = fixture();
  writefile(f.design, f.packaged);
  ddb_reset();
  ddb_setsync(0);
  const int which = data[0] % 3;
  const int cls = which == 0   ? DDB_CLASS_PHYSASSIGN
                  : which == 1 ? DDB_CLASS_PHYSNETLIST
                               : DDB_CLASS_DGRPARTLIST;
  const char *name = which == 2 ? f.symbol.c_str() : "board";
  DdbHandle h = ddb_open(f.design.c_str(), 1);
  if (h < 0) return 0;
  if (ddb_elemcreate(h, cls, name, 1) == 0) {
    ncvfuzz::writetokens(h, data + 1, size - 1);
    ddb_elemclose(h);
  }
  if (ddb_close(h) != 0) return 0;
  const std::string before = readfile(f.design);
  char design[PKG_PATHLEN + 1] = "d", layout[PKG_NAMELEN + 1] = "board";
  if (sed_backannorun(design, layout) != 0 && readfile(f.design) != before) {
    std::fprintf(stderr, "a failed backannotation changed the design file\n");
    std::abort();
  }
  pkg_hostreset();  // the recording host's log would grow with every input
  return 0;
}
